#include "engine/platform/utl/utl_links.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

struct UTL_links_link_type {
    UTL_links_link_type* prev;
    UTL_links_link_type* next;
    uint32_t length;
};

namespace {

// The element bytes follow the header, aligned for any type the caller may
// keep in them.
constexpr size_t kDataOffset = (sizeof(UTL_links_link_type) + alignof(std::max_align_t) - 1) /
                               alignof(std::max_align_t) * alignof(std::max_align_t);

void* link_data(UTL_links_link_type* link) {
    return reinterpret_cast<unsigned char*>(link) + kDataOffset;
}

void unlink(UTL_links_list_type* list, UTL_links_link_type* link) {
    if (link->prev != nullptr) {
        link->prev->next = link->next;
    } else {
        list->head = link->next;
    }
    if (link->next != nullptr) {
        link->next->prev = link->prev;
    } else {
        list->tail = link->prev;
    }
    link->prev = nullptr;
    link->next = nullptr;
    --list->count;
}

void link_at_tail(UTL_links_list_type* list, UTL_links_link_type* link) {
    link->next = nullptr;
    link->prev = list->tail;
    if (list->tail != nullptr) {
        list->tail->next = link;
    } else {
        list->head = link;
    }
    list->tail = link;
    ++list->count;
}

// Frees every link of a chain without release calls.
void free_chain(UTL_links_link_type* link) {
    while (link != nullptr) {
        UTL_links_link_type* next = link->next;
        std::free(link);
        link = next;
    }
}

}  // namespace

int UTL_links_init_list(UTL_links_list_type* list, UTL_links_release_fn release) {
    if (list == nullptr) {
        return 0;
    }
    list->count = 0;
    list->head = nullptr;
    list->tail = nullptr;
    list->release = release;
    return 1;
}

int UTL_links_create_link(uint32_t length, const void* source, UTL_links_link_type** link) {
    if (length == 0 || link == nullptr) {
        return 0;
    }
    void* block = std::malloc(kDataOffset + length);
    if (block == nullptr) {
        return 0;
    }
    UTL_links_link_type* created = static_cast<UTL_links_link_type*>(block);
    created->prev = nullptr;
    created->next = nullptr;
    created->length = length;
    if (source != nullptr) {
        std::memcpy(link_data(created), source, length);
    } else {
        std::memset(link_data(created), 0, length);
    }
    *link = created;
    return 1;
}

int UTL_links_free_link(UTL_links_link_type** link, UTL_links_release_fn release) {
    if (link == nullptr || *link == nullptr) {
        return 0;
    }
    if (release != nullptr) {
        release(link_data(*link));
    }
    std::free(*link);
    *link = nullptr;
    return 1;
}

int UTL_links_push(UTL_links_list_type* list, uint32_t flags, uint32_t length, const void* source) {
    UTL_links_link_type* link = nullptr;
    if (!UTL_links_create_link(length, source, &link)) {
        return 0;
    }
    if (list == nullptr) {
        std::free(link);
        return 0;
    }
    if ((flags & UTL_LINKS_AT_TAIL) != 0) {
        return UTL_links_insert_before(list, nullptr, link);
    }
    return UTL_links_insert_after(list, nullptr, link);
}

int UTL_links_pop(UTL_links_list_type* list, uint32_t flags, uint32_t capacity, void* destination) {
    if (list == nullptr || (capacity > 0 && destination == nullptr)) {
        return 0;
    }
    UTL_links_link_type* link = (flags & UTL_LINKS_AT_TAIL) != 0 ? list->tail : list->head;
    if (link == nullptr) {
        return 0;
    }
    unlink(list, link);
    int answer = 0;
    if (link->length <= capacity) {
        std::memcpy(destination, link_data(link), link->length);
        answer = 1;
    } else if (list->release != nullptr) {
        list->release(link_data(link));
    }
    std::free(link);
    return answer;
}

int UTL_links_insert_before(UTL_links_list_type* list, UTL_links_link_type* link,
                            UTL_links_link_type* new_link) {
    if (list == nullptr || new_link == nullptr) {
        return 0;
    }
    if (link == nullptr) {
        link_at_tail(list, new_link);
        return 1;
    }
    new_link->next = link;
    new_link->prev = link->prev;
    if (link->prev != nullptr) {
        link->prev->next = new_link;
    } else {
        list->head = new_link;
    }
    link->prev = new_link;
    ++list->count;
    return 1;
}

int UTL_links_insert_after(UTL_links_list_type* list, UTL_links_link_type* link,
                           UTL_links_link_type* new_link) {
    if (list == nullptr || new_link == nullptr) {
        return 0;
    }
    if (link == nullptr) {
        new_link->prev = nullptr;
        new_link->next = list->head;
        if (list->head != nullptr) {
            list->head->prev = new_link;
        } else {
            list->tail = new_link;
        }
        list->head = new_link;
        ++list->count;
        return 1;
    }
    new_link->prev = link;
    new_link->next = link->next;
    if (link->next != nullptr) {
        link->next->prev = new_link;
    } else {
        list->tail = new_link;
    }
    link->next = new_link;
    ++list->count;
    return 1;
}

int UTL_links_remove_link(UTL_links_list_type* list, UTL_links_link_type* link, int dispose) {
    if (list == nullptr || link == nullptr || list->count == 0 || list->head == nullptr) {
        return 0;
    }
    // A link without prev must be the head, or it is not in this list.
    if (link->prev == nullptr && link != list->head) {
        return 0;
    }
    unlink(list, link);
    if (dispose == 1) {
        UTL_links_free_link(&link, list->release);
    }
    return 1;
}

int UTL_links_free_list(UTL_links_list_type* list) {
    if (list == nullptr) {
        return 0;
    }
    UTL_links_link_type* link = list->head;
    while (link != nullptr) {
        UTL_links_link_type* next = link->next;
        UTL_links_free_link(&link, list->release);
        link = next;
    }
    list->count = 0;
    list->head = nullptr;
    list->tail = nullptr;
    return 1;
}

int UTL_links_get_next_link(const UTL_links_list_type* list, UTL_links_link_type* link,
                            UTL_links_link_type** next) {
    if (list == nullptr || next == nullptr) {
        return 0;
    }
    *next = link != nullptr ? link->next : list->head;
    return 1;
}

int UTL_links_get_prev_link(const UTL_links_list_type* list, UTL_links_link_type* link,
                            UTL_links_link_type** prev) {
    if (list == nullptr || prev == nullptr) {
        return 0;
    }
    *prev = link != nullptr ? link->prev : list->tail;
    return 1;
}

int UTL_links_get_link_data(UTL_links_link_type* link, void** data) {
    if (link == nullptr || data == nullptr) {
        return 0;
    }
    *data = link_data(link);
    return 1;
}

int UTL_links_get_link_data_size(const UTL_links_link_type* link, uint32_t* length) {
    if (link == nullptr || length == nullptr) {
        return 0;
    }
    *length = link->length;
    return 1;
}

int UTL_links_lock_link(UTL_links_link_type* link, void** data) {
    return UTL_links_get_link_data(link, data);
}

int UTL_links_unlock_link(UTL_links_link_type* link) { return link != nullptr ? 1 : 0; }

int UTL_links_search_list(UTL_links_list_type* list, UTL_links_link_type* start,
                          UTL_links_compare_fn compare, const void* key,
                          UTL_links_link_type** found) {
    if (list == nullptr || compare == nullptr) {
        return 0;
    }
    UTL_links_link_type* link = list->head;
    if (start != nullptr) {
        const int answer = compare(key, link_data(start));
        if (answer == 1) {
            if (found != nullptr) {
                *found = start;
            }
            return 1;
        }
        if (answer != 0) {
            return answer;
        }
        link = start->next;
    }
    for (; link != nullptr; link = link->next) {
        const int answer = compare(key, link_data(link));
        if (answer == 1) {
            if (found != nullptr) {
                *found = link;
            }
            return 1;
        }
        if (answer != 0) {
            return answer;
        }
    }
    return 0;
}

int UTL_links_fold_list(UTL_links_list_type* list, UTL_links_visit_fn function, void* context) {
    if (list == nullptr || function == nullptr) {
        return 0;
    }
    int answer = 1;
    for (UTL_links_link_type* link = list->head; link != nullptr && answer == 1;
         link = link->next) {
        answer = function(context, link_data(link));
    }
    return answer;
}

int UTL_links_filter_list(UTL_links_list_type* list, UTL_links_visit_fn function, void* context) {
    if (list == nullptr || function == nullptr) {
        return 0;
    }
    if (list->head == nullptr) {
        return 1;
    }
    UTL_links_list_type kept;
    UTL_links_list_type dropped;
    UTL_links_init_list(&kept, nullptr);
    UTL_links_init_list(&dropped, nullptr);
    for (UTL_links_link_type* link = list->head; link != nullptr; link = link->next) {
        const int answer = function(context, link_data(link));
        UTL_links_link_type* copy = nullptr;
        if (!UTL_links_create_link(link->length, link_data(link), &copy)) {
            free_chain(kept.head);
            free_chain(dropped.head);
            return 0;
        }
        link_at_tail(answer == 1 ? &kept : &dropped, copy);
    }
    // The dropped values end here; the kept ones live on in their copies.
    UTL_links_link_type* link = dropped.head;
    while (link != nullptr) {
        UTL_links_link_type* next = link->next;
        UTL_links_free_link(&link, list->release);
        link = next;
    }
    free_chain(list->head);
    list->count = kept.count;
    list->head = kept.head;
    list->tail = kept.tail;
    return 1;
}
