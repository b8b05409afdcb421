#pragma once
// Doubly linked lists of values. Each link carries its own copy of a block
// of bytes; the list may name a release function that is called on a link's
// bytes whenever the list disposes of the link. The lists have no lock:
// their owners serialise access.
//
// Unless said otherwise an operation answers 1 on success and 0 when a
// required pointer argument is missing.

#include <cstdint>

struct UTL_links_link_type;  // one heap block: prev, next, length, bytes

// Releases whatever the element bytes at `data` refer to (not the bytes).
using UTL_links_release_fn = void (*)(void* data);
// Search: 1 for a match, 0 for none, anything else stops the search.
using UTL_links_compare_fn = int (*)(const void* key, void* data);
// Fold and filter: called with the caller's context and a link's bytes.
using UTL_links_visit_fn = int (*)(void* context, void* data);

struct UTL_links_list_type {
    uint32_t count;
    UTL_links_link_type* head;
    UTL_links_link_type* tail;
    UTL_links_release_fn release;
};

constexpr uint32_t UTL_LINKS_AT_TAIL = 1;  // bit 0 of the push and pop flags

int UTL_links_init_list(UTL_links_list_type* list, UTL_links_release_fn release);

// A detached link of `length` (at least 1) bytes, copied from `source` when
// given (zeroed otherwise).
int UTL_links_create_link(uint32_t length, const void* source, UTL_links_link_type** link);

// Releases the bytes (when `release` is given), frees *link and clears it;
// answers whether there was a link.
int UTL_links_free_link(UTL_links_link_type** link, UTL_links_release_fn release);

int UTL_links_push(UTL_links_list_type* list, uint32_t flags, uint32_t length, const void* source);

// Takes the tail (flags bit 0) or head link off the list and frees it. Its
// bytes are copied to `destination` when they fit in `capacity` (answer 1);
// otherwise they are released and the answer is 0. 0 for an empty list.
int UTL_links_pop(UTL_links_list_type* list, uint32_t flags, uint32_t capacity, void* destination);

// Before `link`, or at the tail when `link` is null.
int UTL_links_insert_before(UTL_links_list_type* list, UTL_links_link_type* link,
                            UTL_links_link_type* new_link);
// After `link`, or at the head when `link` is null.
int UTL_links_insert_after(UTL_links_list_type* list, UTL_links_link_type* link,
                           UTL_links_link_type* new_link);

// Unlinks `link`; with dispose 1 also releases its bytes and frees it,
// otherwise the detached link belongs to the caller.
int UTL_links_remove_link(UTL_links_list_type* list, UTL_links_link_type* link, int dispose);

// Releases and frees every link in list order; the release function stays.
int UTL_links_free_list(UTL_links_list_type* list);

// The next link (the head for a null link) and the previous one (the tail
// for a null link); null past the end.
int UTL_links_get_next_link(const UTL_links_list_type* list, UTL_links_link_type* link,
                            UTL_links_link_type** next);
int UTL_links_get_prev_link(const UTL_links_list_type* list, UTL_links_link_type* link,
                            UTL_links_link_type** prev);

int UTL_links_get_link_data(UTL_links_link_type* link, void** data);
int UTL_links_get_link_data_size(const UTL_links_link_type* link, uint32_t* length);
int UTL_links_lock_link(UTL_links_link_type* link, void** data);  // no locking takes place
int UTL_links_unlock_link(UTL_links_link_type* link);

// Compares `start` first (when given), then the links after it (or from the
// head). A match stores the link in *found (when given) and answers 1; any
// other non-zero answer of `compare` is returned as it is; the end answers 0.
int UTL_links_search_list(UTL_links_list_type* list, UTL_links_link_type* start,
                          UTL_links_compare_fn compare, const void* key,
                          UTL_links_link_type** found);

// Calls function(context, bytes) from the head while it answers 1; answers
// the last answer (1 for an empty list).
int UTL_links_fold_list(UTL_links_list_type* list, UTL_links_visit_fn function, void* context);

// Keeps, in order, the links for which function(context, bytes) answers 1;
// the others are released. Answers 0 and leaves the list as it was when a
// copy cannot be made.
int UTL_links_filter_list(UTL_links_list_type* list, UTL_links_visit_fn function, void* context);
