// Identifier lists: heap arrays of 65-byte item names. Every change builds a
// new array, so a failure leaves the list as it was.

#include <cstdlib>
#include <cstring>

#include "engine/storage/cfg/cfg.h"

namespace {

using Identifier = char[CFG_ID_SIZE];

}  // namespace

// The zeroed block is already a valid empty list: count 0 and a null array. On failure `*out` is
// null.
int CFG_item_id_list_init(CFG_item_id_list** out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = static_cast<CFG_item_id_list*>(std::calloc(1, sizeof(CFG_item_id_list)));
    return *out != nullptr ? CFG_OK : CFG_NO_MEMORY;
}

// Takes the address of the caller's pointer so that it can be nulled; a second call then does
// nothing.
void CFG_item_id_list_free(CFG_item_id_list** list) {
    if (list == nullptr || *list == nullptr) {
        return;
    }
    std::free((*list)->ids);
    std::free(*list);
    *list = nullptr;
}

// `*out` is cleared before the source is checked, so it is null after a failure unless `out`
// itself was null.
int CFG_item_id_list_copy(CFG_item_id_list** out, const CFG_item_id_list* list) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    if (list == nullptr) {
        return CFG_INVALID;
    }
    CFG_item_id_list* copy =
        static_cast<CFG_item_id_list*>(std::calloc(1, sizeof(CFG_item_id_list)));
    if (copy == nullptr) {
        return CFG_NO_MEMORY;
    }
    // An empty list keeps a null array. This avoids malloc(0), whose result may be null and would
    // be taken for lack of memory.
    if (list->count != 0) {
        copy->ids = static_cast<Identifier*>(std::malloc(sizeof(Identifier) * list->count));
        if (copy->ids == nullptr) {
            std::free(copy);
            return CFG_NO_MEMORY;
        }
        std::memcpy(copy->ids, list->ids, sizeof(Identifier) * list->count);
        copy->count = list->count;
    }
    *out = copy;
    return CFG_OK;
}

// Order counts: "a", "b" differs from "b", "a". Two null lists are identical, but a null list and
// an empty one are not.
int CFG_item_id_list_identical(const CFG_item_id_list* a, const CFG_item_id_list* b) {
    if (a == nullptr || b == nullptr) {
        return a == b ? 1 : 0;
    }
    if (a->count != b->count) {
        return 0;
    }
    for (uint32_t i = 0; i < a->count; ++i) {
        if (std::strncmp(a->ids[i], b->ids[i], CFG_ID_SIZE) != 0) {
            return 0;
        }
    }
    return 1;
}

int CFG_item_id_list_cnt(const CFG_item_id_list* list, uint32_t* count) {
    if (list == nullptr || count == nullptr) {
        return CFG_INVALID;
    }
    *count = list->count;
    return CFG_OK;
}

// A buffer too short for the name gives CFG_INVALID and an empty string, not a cut-off name.
int CFG_item_id_list_get_id(const CFG_item_id_list* list, uint32_t index, char* buffer,
                            uint32_t length) {
    if (list == nullptr || index >= list->count) {
        return CFG_INVALID;
    }
    return CFG_setting_id_copy(buffer, length, list->ids[index]);
}

// An index equal to the count appends; a larger one is refused.
int CFG_item_id_list_insert_id(CFG_item_id_list* list, uint32_t index, const char* name) {
    if (list == nullptr) {
        return CFG_INVALID;
    }
    if (index == CFG_ID_LIST_APPEND) {
        index = list->count;
    }
    if (index > list->count) {
        return CFG_INVALID;
    }
    // Checks the name and its length before anything is allocated or changed.
    Identifier entry;
    if (CFG_setting_id_copy(entry, sizeof(entry), name) != CFG_OK) {
        return CFG_INVALID;
    }
    // One more entry would wrap the 32-bit count to 0.
    if (list->count == UINT32_MAX) {
        return CFG_NO_MEMORY;
    }
    Identifier* ids =
        static_cast<Identifier*>(std::malloc(sizeof(Identifier) * (list->count + size_t{1})));
    if (ids == nullptr) {
        return CFG_NO_MEMORY;
    }
    // Also keeps memcpy away from the null array of an empty list, where the index can only be 0.
    if (index != 0) {
        std::memcpy(ids, list->ids, sizeof(Identifier) * index);
    }
    std::memcpy(ids[index], entry, sizeof(Identifier));
    // With 3 entries and index 1, entry 0 stays in place, the new name becomes entry 1, and the
    // old entries 1 and 2 become 2 and 3.
    if (index < list->count) {
        std::memcpy(ids + index + 1, list->ids + index, sizeof(Identifier) * (list->count - index));
    }
    // The old array goes only now, when nothing can fail any more.
    std::free(list->ids);
    list->ids = ids;
    list->count += 1;
    return CFG_OK;
}

int CFG_item_id_list_remove_id(CFG_item_id_list* list, uint32_t index) {
    if (list == nullptr || index >= list->count) {
        return CFG_INVALID;
    }
    // With 4 entries and index 1, two entries follow and move down by one. Source and target
    // overlap, hence memmove.
    const uint32_t after = list->count - index - 1;
    if (after != 0) {
        std::memmove(list->ids + index, list->ids + index + 1, sizeof(Identifier) * after);
    }
    list->count -= 1;
    // Removing the last entry restores the state of a new list; otherwise the array keeps its
    // allocated size.
    if (list->count == 0) {
        std::free(list->ids);
        list->ids = nullptr;
    }
    return CFG_OK;
}
