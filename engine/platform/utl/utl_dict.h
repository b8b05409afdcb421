#pragma once
// Hash dictionary of caller-owned records (intrusive): the caller's record
// embeds a UTL_dict_entry_type, which the dictionary links into its table.
// Keys are text (NUL-terminated) or fixed-length byte strings, copied into
// the dictionary or left in the caller's keeping.
//
// Every bucket node and every entry sit on one circular list: bucket 0's
// node, then bucket 0's entries in ascending key order, then bucket 1's node
// and its entries, and so on; with no buckets, only the entries in ascending
// key order. A node whose key is 0 is a bucket node (or the list head).
//
// Walking every entry: UTL_dict_lock_buckets, follow next from list_head
// until list_head comes back, skip nodes whose key is 0, take the next
// pointer before handling a node (it may be removed), UTL_dict_unlock_buckets.
//
// No lock: the caller serialises every call on one dictionary.
//
// A dictionary can be defined statically without a call:
//     UTL_dict_type table = {flags, {&table.list_head, &table.list_head}};

#include <cstdarg>
#include <cstdint>

struct UTL_dict_type;

struct UTL_dict_entry_type {
    UTL_dict_entry_type* next = nullptr;
    UTL_dict_entry_type* prev = nullptr;
    const void* key = nullptr;       // 0 while the entry is in no dictionary
    UTL_dict_type* owner = nullptr;  // 0 while the entry is in no dictionary
};

// Hash of a key; text keys get length 0 and run to their NUL.
using UTL_dict_hash_fn = uint32_t (*)(const void* key, uint32_t length);

// Flags: bit 0 set keeps keys in the caller's keeping; bits 1-16 hold the
// fixed key length in bytes (0: text keys); bits 17-31 are ignored.
constexpr uint32_t UTL_DICT_CALLER_KEYS = 1u;
constexpr uint32_t UTL_dict_fixed_key_flags(uint32_t key_length) {
    return (key_length & 0xFFFFu) << 1;
}

struct UTL_dict_type {
    uint32_t flags = 0;
    UTL_dict_entry_type list_head;  // sentinel: next and prev; key and owner stay 0
    UTL_dict_entry_type* buckets = nullptr;
    uint32_t bucket_count = 0;
    uint32_t entry_count = 0;
    uint32_t minimum_size = 0;        // the table is never sized below this many entries
    UTL_dict_hash_fn hash = nullptr;  // 0: the default for the key kind, stored at first use
    int32_t lock_count = 0;           // above 0 the bucket array is frozen
};

// The default hashes (djb2 over signed bytes).
uint32_t UTL_dict_default_str_hash(const void* key, uint32_t length);
uint32_t UTL_dict_default_fixed_hash(const void* key, uint32_t length);

void UTL_dict_init(UTL_dict_type* dictionary, uint32_t flags);

// 0 on success; 1 when no key results (a null key, or no memory for the
// copy), with nothing linked.
int UTL_dict_insert(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const void* key);

// The first entry in list order whose key equals `key`, or 0.
UTL_dict_entry_type* UTL_dict_find(UTL_dict_type* dictionary, const void* key);

// Takes the entry out of its dictionary; nothing for an entry in none.
void UTL_dict_remove(UTL_dict_entry_type* entry);

// Removes every entry (the records themselves are untouched), frees the
// buckets and returns the dictionary to its initialised state.
void UTL_dict_free(UTL_dict_type* dictionary);

void UTL_dict_lock_buckets(UTL_dict_type* dictionary);
void UTL_dict_unlock_buckets(UTL_dict_type* dictionary);

// Install a hash function (0: the default) and rehash, for text-key or
// fixed-length-key dictionaries respectively; ignored for the other kind
// and while the buckets are locked.
void UTL_dict_change_str_hash(UTL_dict_type* dictionary, UTL_dict_hash_fn hash);
void UTL_dict_change_fixed_hash(UTL_dict_type* dictionary, UTL_dict_hash_fn hash);

// Formatted text keys. Insert works on a text-key dictionary that owns its
// keys (flags bits 0-16 clear) and answers 0, or 1 otherwise or when the key
// cannot be made. Find answers 0 on anything but a text-key dictionary.
int UTL_dict_vinsertf(UTL_dict_type* dictionary, UTL_dict_entry_type* entry, const char* format,
                      va_list values) __attribute__((format(printf, 3, 0)));
UTL_dict_entry_type* UTL_dict_vfindf(UTL_dict_type* dictionary, const char* format, va_list values)
    __attribute__((format(printf, 2, 0)));
