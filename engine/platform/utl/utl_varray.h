#pragma once
// Growable arrays of fixed-size elements in one heap block. The array keeps
// no spare capacity: every change reallocates the block to exactly the new
// count, so element addresses are valid only until the next change.
//
// Positions are element addresses inside the block. Results are 1 for
// success and 0 for failure unless said otherwise; a failure leaves the
// array as it was.

#include <cstdint>

using UTL_varray_element_fn = void (*)(void* element);
// Copies one element while copying an array: 1 goes on, 0 undoes the whole
// copy, anything else stops and is the copy's result.
using UTL_varray_copy_fn = int (*)(void* destination, const void* source);
// qsort-style order: negative, 0 or positive.
using UTL_varray_compare_fn = int (*)(const void* a, const void* b);
// Visits for filter, map and fold.
using UTL_varray_visit_fn = int (*)(void* user_data, void* element);
// Linear search: 1 for a match.
using UTL_varray_match_fn = int (*)(const void* key, const void* element);

struct UTL_varray_type {
    uint64_t count;
    uint64_t element_size;              // never 0 in an initialised array
    UTL_varray_element_fn initialiser;  // none: new elements are zero-filled
    UTL_varray_element_fn finaliser;    // called for each element that leaves
    void* data;                         // none when the count is 0
};

// `growth_step` is accepted for callers that name one; the array never keeps
// spare capacity, so it is not used. 0 with the record zeroed for size 0 or
// no memory.
int UTL_varray_init(UTL_varray_type* array, uint32_t growth_step, uint64_t count,
                    uint64_t element_size, UTL_varray_element_fn initialiser,
                    UTL_varray_element_fn finaliser);
int UTL_varray_free(UTL_varray_type* array);
int UTL_varray_clear(UTL_varray_type* array);
int UTL_varray_copy(UTL_varray_type* destination, const UTL_varray_type* source,
                    UTL_varray_copy_fn copy);

int UTL_varray_grow(UTL_varray_type* array, uint64_t added);
int UTL_varray_resize(UTL_varray_type* array, uint64_t count);
int UTL_varray_get_new_element(UTL_varray_type* array, void** element);

// Inserts a copy of `source` after the element at `position`, or first when
// position is none.
int UTL_varray_insert(UTL_varray_type* array, const void* position, const void* source);
int UTL_varray_append(UTL_varray_type* array, const void* source);
// Before the first element e with compare(source, e) <= 0.
int UTL_varray_sorted_insert(UTL_varray_type* array, const void* source,
                             UTL_varray_compare_fn compare);
int UTL_varray_remove(UTL_varray_type* array, void* position);

int UTL_varray_filter(UTL_varray_type* array, UTL_varray_visit_fn keep, void* user_data);
// Call function(user_data, element) in order while it returns 1; the result
// is the last value returned (1 for an empty array).
int UTL_varray_map(UTL_varray_type* array, UTL_varray_visit_fn function, void* user_data);
int UTL_varray_fold(UTL_varray_type* array, UTL_varray_visit_fn function, void* user_data);

int UTL_varray_search(const UTL_varray_type* array, UTL_varray_match_fn match, const void* key,
                      void** element);
// bsearch with compare(key, element); the array must be sorted in that order.
int UTL_varray_binary_search(const UTL_varray_type* array, UTL_varray_compare_fn compare,
                             const void* key, void** element);
int UTL_varray_qsort(UTL_varray_type* array, UTL_varray_compare_fn compare);

int UTL_varray_get_count(const UTL_varray_type* array, int32_t* count);
int UTL_varray_get_index(const UTL_varray_type* array, const void* element, uint64_t* index);
int UTL_varray_get_raw_pointer(const UTL_varray_type* array, void** data);

// Order by the sign of the wrapping difference a - b (serial-number order,
// not an unsigned comparison): 1, 0 or -1.
int UTL_varray_util_u32_compare(const void* a, const void* b);
int UTL_varray_util_u64_compare(const void* a, const void* b);
