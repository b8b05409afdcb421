#include "engine/platform/utl/utl_varray.h"

#include <cstdlib>
#include <cstring>

namespace {

unsigned char* bytes_of(const UTL_varray_type* array) {
    return static_cast<unsigned char*>(array->data);
}

unsigned char* element_at(const UTL_varray_type* array, uint64_t index) {
    return bytes_of(array) + index * array->element_size;
}

// count * size in bytes, refusing products that do not fit.
bool block_size(uint64_t count, uint64_t element_size, size_t* bytes) {
    if (element_size != 0 && count > SIZE_MAX / element_size) {
        return false;
    }
    *bytes = static_cast<size_t>(count * element_size);
    return true;
}

bool is_set_up(const UTL_varray_type* array) {
    return array != nullptr && array->element_size != 0;
}

// An address inside the block, at or before the last element, at a whole
// element from the start.
bool position_index(const UTL_varray_type* array, const void* position, uint64_t* index) {
    if (array == nullptr || array->count == 0 || array->element_size == 0 || position == nullptr) {
        return false;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(array->data);
    const uintptr_t at = reinterpret_cast<uintptr_t>(position);
    if (at < start) {
        return false;
    }
    const uint64_t offset = at - start;
    if (offset % array->element_size != 0 || offset / array->element_size >= array->count) {
        return false;
    }
    *index = offset / array->element_size;
    return true;
}

void set_up_elements(UTL_varray_type* array, uint64_t from, uint64_t to) {
    for (uint64_t i = from; i < to; ++i) {
        if (array->initialiser != nullptr) {
            array->initialiser(element_at(array, i));
        } else {
            std::memset(element_at(array, i), 0, array->element_size);
        }
    }
}

void finalise_elements(UTL_varray_type* array, uint64_t from, uint64_t to) {
    if (array->finaliser == nullptr) {
        return;
    }
    for (uint64_t i = from; i < to; ++i) {
        array->finaliser(element_at(array, i));
    }
}

// Reallocates the block to `count` elements after the count has dropped; a
// refused shrink keeps the larger block.
void shrink_block(UTL_varray_type* array) {
    if (array->count == 0) {
        std::free(array->data);
        array->data = nullptr;
        return;
    }
    void* smaller =
        std::realloc(array->data, static_cast<size_t>(array->count * array->element_size));
    if (smaller != nullptr) {
        array->data = smaller;
    }
}

void zero_record(UTL_varray_type* array) {
    array->count = 0;
    array->element_size = 0;
    array->initialiser = nullptr;
    array->finaliser = nullptr;
    array->data = nullptr;
}

int visit_all(UTL_varray_type* array, UTL_varray_visit_fn function, void* user_data) {
    if (array == nullptr || function == nullptr) {
        return 0;
    }
    int result = 1;
    for (uint64_t i = 0; i < array->count && result == 1; ++i) {
        result = function(user_data, element_at(array, i));
    }
    return result;
}

int compare_sign(int64_t difference) { return difference > 0 ? 1 : (difference < 0 ? -1 : 0); }

}  // namespace

int UTL_varray_init(UTL_varray_type* array, uint32_t /*growth_step*/, uint64_t count,
                    uint64_t element_size, UTL_varray_element_fn initialiser,
                    UTL_varray_element_fn finaliser) {
    if (array == nullptr) {
        return 0;
    }
    zero_record(array);
    size_t bytes = 0;
    if (element_size == 0 || !block_size(count, element_size, &bytes)) {
        return 0;
    }
    if (count != 0) {
        array->data = std::malloc(bytes);
        if (array->data == nullptr) {
            return 0;
        }
    }
    array->count = count;
    array->element_size = element_size;
    array->initialiser = initialiser;
    array->finaliser = finaliser;
    set_up_elements(array, 0, count);
    return 1;
}

int UTL_varray_free(UTL_varray_type* array) {
    if (array == nullptr) {
        return 1;
    }
    finalise_elements(array, 0, array->count);
    std::free(array->data);
    zero_record(array);
    return 1;
}

int UTL_varray_clear(UTL_varray_type* array) {
    if (array == nullptr) {
        return 0;
    }
    finalise_elements(array, 0, array->count);
    std::free(array->data);
    array->data = nullptr;
    array->count = 0;
    return 1;
}

int UTL_varray_copy(UTL_varray_type* destination, const UTL_varray_type* source,
                    UTL_varray_copy_fn copy) {
    if (destination == nullptr) {
        return 0;
    }
    if (!is_set_up(source)) {
        zero_record(destination);
        return 0;
    }
    if (!UTL_varray_init(destination, 0, source->count, source->element_size, source->initialiser,
                         source->finaliser)) {
        return 0;
    }
    if (source->count == 0) {
        return 1;
    }
    if (copy == nullptr) {
        std::memcpy(destination->data, source->data,
                    static_cast<size_t>(source->count * source->element_size));
        return 1;
    }
    for (uint64_t i = 0; i < source->count; ++i) {
        const int result = copy(element_at(destination, i), element_at(source, i));
        if (result == 0) {
            UTL_varray_free(destination);
            return 0;
        }
        if (result != 1) {
            return result;
        }
    }
    return 1;
}

int UTL_varray_grow(UTL_varray_type* array, uint64_t added) {
    if (!is_set_up(array)) {
        return 0;
    }
    if (added == 0) {
        return 1;
    }
    size_t bytes = 0;
    if (added > UINT64_MAX - array->count ||
        !block_size(array->count + added, array->element_size, &bytes)) {
        return 0;
    }
    void* grown = std::realloc(array->data, bytes);
    if (grown == nullptr) {
        return 0;
    }
    array->data = grown;
    const uint64_t old_count = array->count;
    array->count += added;
    set_up_elements(array, old_count, array->count);
    return 1;
}

int UTL_varray_resize(UTL_varray_type* array, uint64_t count) {
    if (!is_set_up(array)) {
        return 0;
    }
    if (count >= array->count) {
        return UTL_varray_grow(array, count - array->count);
    }
    finalise_elements(array, count, array->count);
    array->count = count;
    shrink_block(array);
    return 1;
}

int UTL_varray_get_new_element(UTL_varray_type* array, void** element) {
    if (element == nullptr || !UTL_varray_grow(array, 1)) {
        return 0;
    }
    *element = element_at(array, array->count - 1);
    return 1;
}

int UTL_varray_insert(UTL_varray_type* array, const void* position, const void* source) {
    if (!is_set_up(array) || source == nullptr) {
        return 0;
    }
    uint64_t slot = 0;  // where the copy goes
    if (position != nullptr) {
        uint64_t index = 0;
        if (!position_index(array, position, &index)) {
            return 0;
        }
        slot = index + 1;
    }
    size_t bytes = 0;
    if (array->count == UINT64_MAX || !block_size(array->count + 1, array->element_size, &bytes)) {
        return 0;
    }
    // The block may move: a source inside it is followed by its offset.
    const uintptr_t start = reinterpret_cast<uintptr_t>(array->data);
    const uintptr_t from = reinterpret_cast<uintptr_t>(source);
    const size_t old_bytes = static_cast<size_t>(array->count * array->element_size);
    const bool inside = array->data != nullptr && from >= start && from - start < old_bytes;
    uint64_t source_offset = inside ? from - start : 0;

    void* grown = std::realloc(array->data, bytes);
    if (grown == nullptr) {
        return 0;
    }
    array->data = grown;
    ++array->count;
    set_up_elements(array, array->count - 1, array->count);
    unsigned char* at = element_at(array, slot);
    const uint64_t moved = array->count - 1 - slot;
    std::memmove(at + array->element_size, at, static_cast<size_t>(moved * array->element_size));
    if (inside) {
        if (source_offset >= slot * array->element_size) {
            source_offset += array->element_size;  // moved up with its neighbours
        }
        std::memcpy(at, bytes_of(array) + source_offset, static_cast<size_t>(array->element_size));
    } else {
        std::memcpy(at, source, static_cast<size_t>(array->element_size));
    }
    return 1;
}

int UTL_varray_append(UTL_varray_type* array, const void* source) {
    if (!is_set_up(array)) {
        return 0;
    }
    const void* last = array->count != 0 ? element_at(array, array->count - 1) : nullptr;
    return UTL_varray_insert(array, last, source);
}

int UTL_varray_sorted_insert(UTL_varray_type* array, const void* source,
                             UTL_varray_compare_fn compare) {
    if (!is_set_up(array) || compare == nullptr) {
        return 0;
    }
    uint64_t before = 0;
    while (before < array->count && compare(source, element_at(array, before)) > 0) {
        ++before;
    }
    const void* position = before == 0 ? nullptr : element_at(array, before - 1);
    return UTL_varray_insert(array, position, source);
}

int UTL_varray_remove(UTL_varray_type* array, void* position) {
    uint64_t index = 0;
    if (!position_index(array, position, &index)) {
        return 0;
    }
    finalise_elements(array, index, index + 1);
    unsigned char* at = element_at(array, index);
    const uint64_t moved = array->count - 1 - index;
    std::memmove(at, at + array->element_size, static_cast<size_t>(moved * array->element_size));
    --array->count;
    shrink_block(array);
    return 1;
}

int UTL_varray_filter(UTL_varray_type* array, UTL_varray_visit_fn keep, void* user_data) {
    if (array == nullptr || keep == nullptr) {
        return 0;
    }
    uint64_t kept = 0;
    for (uint64_t i = 0; i < array->count; ++i) {
        unsigned char* element = element_at(array, i);
        if (keep(user_data, element) != 0) {
            if (kept != i) {
                std::memcpy(element_at(array, kept), element,
                            static_cast<size_t>(array->element_size));
            }
            ++kept;
        } else if (array->finaliser != nullptr) {
            array->finaliser(element);
        }
    }
    if (kept != array->count) {
        array->count = kept;
        shrink_block(array);
    }
    return 1;
}

int UTL_varray_map(UTL_varray_type* array, UTL_varray_visit_fn function, void* user_data) {
    return visit_all(array, function, user_data);
}

int UTL_varray_fold(UTL_varray_type* array, UTL_varray_visit_fn function, void* user_data) {
    return visit_all(array, function, user_data);
}

int UTL_varray_search(const UTL_varray_type* array, UTL_varray_match_fn match, const void* key,
                      void** element) {
    if (element != nullptr) {
        *element = nullptr;
    }
    if (array == nullptr || match == nullptr) {
        return 0;
    }
    for (uint64_t i = 0; i < array->count; ++i) {
        if (match(key, element_at(array, i)) == 1) {
            if (element != nullptr) {
                *element = element_at(array, i);
            }
            return 1;
        }
    }
    return 0;
}

int UTL_varray_binary_search(const UTL_varray_type* array, UTL_varray_compare_fn compare,
                             const void* key, void** element) {
    if (element != nullptr) {
        *element = nullptr;
    }
    if (array == nullptr || compare == nullptr || array->count == 0) {
        return 0;
    }
    void* found = std::bsearch(key, array->data, static_cast<size_t>(array->count),
                               static_cast<size_t>(array->element_size), compare);
    if (found == nullptr) {
        return 0;
    }
    if (element != nullptr) {
        *element = found;
    }
    return 1;
}

int UTL_varray_qsort(UTL_varray_type* array, UTL_varray_compare_fn compare) {
    if (array == nullptr || compare == nullptr) {
        return 0;
    }
    if (array->count != 0) {
        std::qsort(array->data, static_cast<size_t>(array->count),
                   static_cast<size_t>(array->element_size), compare);
    }
    return 1;
}

int UTL_varray_get_count(const UTL_varray_type* array, int32_t* count) {
    if (array == nullptr || count == nullptr) {
        return 0;
    }
    *count = static_cast<int32_t>(array->count);
    return 1;
}

int UTL_varray_get_index(const UTL_varray_type* array, const void* element, uint64_t* index) {
    uint64_t found = 0;
    if (index == nullptr || !position_index(array, element, &found)) {
        return 0;
    }
    *index = found;
    return 1;
}

int UTL_varray_get_raw_pointer(const UTL_varray_type* array, void** data) {
    if (data == nullptr) {
        return 0;
    }
    if (array == nullptr || array->count == 0) {
        *data = nullptr;
        return 0;
    }
    *data = array->data;
    return 1;
}

int UTL_varray_util_u32_compare(const void* a, const void* b) {
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return compare_sign(static_cast<int32_t>(x - y));
}

int UTL_varray_util_u64_compare(const void* a, const void* b) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return compare_sign(static_cast<int64_t>(x - y));
}
