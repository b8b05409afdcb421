#include "engine/platform/utl/utl_dict.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/utl/utl_fmt_str.h"

namespace {

constexpr uint32_t kDjb2Seed = 5381;
constexpr uint32_t kKeyFlagsMask = 0x1FFFFu;  // bit 0 and the key length

uint32_t key_length(const UTL_dict_type* dictionary) { return (dictionary->flags >> 1) & 0xFFFFu; }

bool owns_keys(const UTL_dict_type* dictionary) {
    return (dictionary->flags & UTL_DICT_CALLER_KEYS) == 0;
}

UTL_dict_hash_fn default_hash(const UTL_dict_type* dictionary) {
    return key_length(dictionary) == 0 ? UTL_dict_default_str_hash : UTL_dict_default_fixed_hash;
}

int compare_keys(const UTL_dict_type* dictionary, const void* a, const void* b) {
    const uint32_t length = key_length(dictionary);
    if (length == 0) {
        return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
    }
    return std::memcmp(a, b, length);
}

UTL_dict_entry_type* bucket_of(UTL_dict_type* dictionary, const void* key) {
    if (dictionary->hash == nullptr) {
        dictionary->hash = default_hash(dictionary);
    }
    const uint32_t hash = dictionary->hash(key, key_length(dictionary));
    return &dictionary->buckets[hash % dictionary->bucket_count];
}

void link_before(UTL_dict_entry_type* node, UTL_dict_entry_type* before) {
    node->next = before;
    node->prev = before->prev;
    before->prev->next = node;
    before->prev = node;
}

void unlink(UTL_dict_entry_type* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

void empty_list(UTL_dict_entry_type* head) {
    head->next = head;
    head->prev = head;
}

// Links one entry at its place in key order (see the header's list order).
void link_entry(UTL_dict_type* dictionary, UTL_dict_entry_type* entry) {
    UTL_dict_entry_type* const head = &dictionary->list_head;
    UTL_dict_entry_type* at;
    if (dictionary->bucket_count != 0) {
        // Equal keys keep their insertion order inside a bucket.
        at = bucket_of(dictionary, entry->key)->next;
        while (at != head && at->key != nullptr &&
               compare_keys(dictionary, at->key, entry->key) <= 0) {
            at = at->next;
        }
    } else {
        // Without buckets an equal key goes before the ones already there.
        at = head->next;
        while (at != head && compare_keys(dictionary, at->key, entry->key) < 0) {
            at = at->next;
        }
    }
    link_before(entry, at);
    entry->owner = dictionary;
}

// Moves every entry (in list order) off the dictionary's list onto `parked`
// and drops the bucket nodes from the list.
void park_entries(UTL_dict_type* dictionary, UTL_dict_entry_type* parked) {
    UTL_dict_entry_type* const head = &dictionary->list_head;
    empty_list(parked);
    UTL_dict_entry_type* node = head->next;
    while (node != head) {
        UTL_dict_entry_type* next = node->next;
        if (node->key != nullptr) {
            link_before(node, parked);
        }
        node = next;
    }
    empty_list(head);
}

// Chains the bucket nodes in index order and re-inserts the parked entries.
void rebuild(UTL_dict_type* dictionary, UTL_dict_entry_type* parked) {
    UTL_dict_entry_type* const head = &dictionary->list_head;
    for (uint32_t i = 0; i < dictionary->bucket_count; ++i) {
        UTL_dict_entry_type* bucket = &dictionary->buckets[i];
        bucket->key = nullptr;
        bucket->owner = dictionary;
        link_before(bucket, head);
    }
    UTL_dict_entry_type* entry = parked->next;
    while (entry != parked) {
        UTL_dict_entry_type* next = entry->next;
        link_entry(dictionary, entry);
        entry = next;
    }
}

// Entries per bucket allowed for n entries.
uint32_t load_factor(uint32_t entries) {
    if (entries <= 10000) {
        return 2;
    }
    if (entries <= 1000000) {
        return 10;
    }
    return 1000;
}

// Resizes the bucket array for `added` more entries: halves it when it holds
// more than twice as many buckets as entries, doubles it when the entries
// exceed the load factor. One step per check.
void resize(UTL_dict_type* dictionary, uint32_t added) {
    if (dictionary->lock_count > 0) {
        return;
    }
    uint64_t wanted = static_cast<uint64_t>(dictionary->entry_count) + added;
    if (dictionary->minimum_size > wanted) {
        wanted = dictionary->minimum_size;
    }
    const uint32_t n = wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted);
    const uint32_t old_count = dictionary->bucket_count;
    uint32_t new_count = old_count;
    if (old_count > 2 * static_cast<uint64_t>(n)) {
        new_count = old_count / 2;
    } else if (n / load_factor(n) > old_count) {
        new_count = old_count == 0 ? 1 : old_count * 2;
    }
    if (new_count == old_count) {
        return;
    }

    UTL_dict_entry_type parked;
    park_entries(dictionary, &parked);
    if (new_count == 0) {
        std::free(dictionary->buckets);
        dictionary->buckets = nullptr;
        dictionary->bucket_count = 0;
    } else {
        void* grown = std::realloc(dictionary->buckets, sizeof(UTL_dict_entry_type) * new_count);
        if (grown != nullptr) {
            // The old nodes were unlinked above, so moving them is harmless.
            dictionary->buckets = static_cast<UTL_dict_entry_type*>(grown);
            dictionary->bucket_count = new_count;
        }
    }
    rebuild(dictionary, &parked);
}

void change_hash(UTL_dict_type* dictionary, UTL_dict_hash_fn hash) {
    if (dictionary->lock_count > 0) {
        return;
    }
    dictionary->hash = hash;
    UTL_dict_entry_type parked;
    park_entries(dictionary, &parked);
    rebuild(dictionary, &parked);
}

// Links `entry` under `key`, which the caller has already made into the
// dictionary's own copy when the dictionary owns keys.
void insert_key(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const void* key) {
    entry->key = key;
    resize(dictionary, 1);
    link_entry(dictionary, entry);
    ++dictionary->entry_count;
}

void detach(UTL_dict_type* dictionary, UTL_dict_entry_type* entry) {
    if (owns_keys(dictionary)) {
        std::free(const_cast<void*>(entry->key));
    }
    entry->key = nullptr;
    entry->owner = nullptr;
    entry->next = nullptr;
    entry->prev = nullptr;
}

}  // namespace

uint32_t UTL_dict_default_str_hash(const void* key, uint32_t /*length*/) {
    uint32_t value = kDjb2Seed;
    for (const signed char* byte = static_cast<const signed char*>(key); *byte != 0; ++byte) {
        value = value * 33u + static_cast<uint32_t>(static_cast<int32_t>(*byte));
    }
    return value;
}

uint32_t UTL_dict_default_fixed_hash(const void* key, uint32_t length) {
    uint32_t value = kDjb2Seed;
    const signed char* bytes = static_cast<const signed char*>(key);
    for (uint32_t i = 0; i < length; ++i) {
        value = value * 33u + static_cast<uint32_t>(static_cast<int32_t>(bytes[i]));
    }
    return value;
}

void UTL_dict_init(UTL_dict_type* dictionary, uint32_t flags) {
    dictionary->flags = flags;
    empty_list(&dictionary->list_head);
    dictionary->list_head.key = nullptr;
    dictionary->list_head.owner = nullptr;
    dictionary->buckets = nullptr;
    dictionary->bucket_count = 0;
    dictionary->entry_count = 0;
    dictionary->minimum_size = 0;
    dictionary->lock_count = 0;
    dictionary->hash = default_hash(dictionary);
}

int UTL_dict_insert(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const void* key) {
    if (key == nullptr) {
        return 1;
    }
    const void* stored = key;
    if (owns_keys(dictionary)) {
        const uint32_t length = key_length(dictionary);
        const size_t size = length != 0 ? length : std::strlen(static_cast<const char*>(key)) + 1;
        void* copy = std::malloc(size);
        if (copy == nullptr) {
            return 1;
        }
        std::memcpy(copy, key, size);
        stored = copy;
    }
    insert_key(dictionary, entry, stored);
    return 0;
}

UTL_dict_entry_type* UTL_dict_find(UTL_dict_type* dictionary, const void* key) {
    if (key == nullptr) {
        return nullptr;
    }
    UTL_dict_entry_type* const head = &dictionary->list_head;
    UTL_dict_entry_type* at =
        dictionary->bucket_count != 0 ? bucket_of(dictionary, key)->next : head->next;
    while (at != head && at->key != nullptr) {
        const int order = compare_keys(dictionary, at->key, key);
        if (order == 0) {
            return at;
        }
        if (order > 0) {
            break;
        }
        at = at->next;
    }
    return nullptr;
}

void UTL_dict_remove(UTL_dict_entry_type* entry) {
    if (entry == nullptr || entry->key == nullptr || entry->owner == nullptr) {
        return;
    }
    UTL_dict_type* dictionary = entry->owner;
    unlink(entry);
    --dictionary->entry_count;
    detach(dictionary, entry);
    resize(dictionary, 0);
}

void UTL_dict_free(UTL_dict_type* dictionary) {
    UTL_dict_entry_type* const head = &dictionary->list_head;
    UTL_dict_entry_type* node = head->next;
    while (node != head) {
        UTL_dict_entry_type* next = node->next;
        if (node->key != nullptr) {
            detach(dictionary, node);
        }
        node = next;
    }
    std::free(dictionary->buckets);
    UTL_dict_init(dictionary, dictionary->flags);
}

void UTL_dict_lock_buckets(UTL_dict_type* dictionary) { ++dictionary->lock_count; }

void UTL_dict_unlock_buckets(UTL_dict_type* dictionary) {
    if (dictionary->lock_count > 0 && --dictionary->lock_count == 0) {
        resize(dictionary, 0);
    }
}

void UTL_dict_change_str_hash(UTL_dict_type* dictionary, UTL_dict_hash_fn hash) {
    if (key_length(dictionary) == 0) {
        change_hash(dictionary, hash);
    }
}

void UTL_dict_change_fixed_hash(UTL_dict_type* dictionary, UTL_dict_hash_fn hash) {
    if (key_length(dictionary) != 0) {
        change_hash(dictionary, hash);
    }
}

int UTL_dict_vinsertf(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const char* format,
                      va_list values) {
    if ((dictionary->flags & kKeyFlagsMask) != 0) {
        return 1;
    }
    char* key = nullptr;
    if (UTL_vasprintf(&key, format, values) < 0) {
        return 1;
    }
    insert_key(dictionary, entry, key);  // the dictionary owns the formatted key
    return 0;
}

UTL_dict_entry_type* UTL_dict_vfindf(UTL_dict_type* dictionary, const char* format,
                                     va_list values) {
    if (key_length(dictionary) != 0) {
        return nullptr;
    }
    char* key = nullptr;
    if (UTL_vasprintf(&key, format, values) < 0) {
        return nullptr;
    }
    UTL_dict_entry_type* found = UTL_dict_find(dictionary, key);
    std::free(key);
    return found;
}
