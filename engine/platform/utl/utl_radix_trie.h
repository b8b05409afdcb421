#pragma once
// Radix trie: a compressed prefix tree mapping NUL-terminated byte-string
// keys (1 to 255 bytes, compared bytewise and case-sensitively) to the
// trie's own copy of the caller's data, with listing of all keys or of the
// keys that share a prefix. No lock: callers serialise access.
//
// A level is a small array of edge slots; each edge carries a label (one or
// more key bytes) and may lead to a child level. A key is the concatenation
// of the labels from the root; the edge where it ends is terminal and holds
// its data. Within a level, the labels of the edges in use begin with
// different bytes; a non-terminal edge always has a child; no level but the
// root is empty or holds a single edge below a non-terminal parent edge.
//
// Results: UTL_RADIX_OK, UTL_RADIX_NOT_FOUND (a lookup that misses, a
// listing without keys), UTL_RADIX_NO_MEMORY, UTL_RADIX_INVALID (no trie,
// key already stored on insert, key not stored on remove, freeing an empty
// key list).

#include <cstdint>

constexpr int UTL_RADIX_OK = 0;
constexpr int UTL_RADIX_NOT_FOUND = 1;
constexpr int UTL_RADIX_NO_MEMORY = 2;
constexpr int UTL_RADIX_INVALID = 3;

constexpr uint8_t UTL_RADIX_FREE_SLOT = 255;     // edge index of a free slot
constexpr uint8_t UTL_RADIX_ROOT_INDEX = 255;    // parent edge index of the root
constexpr uint32_t UTL_RADIX_MAX_KEY = 255;      // bytes, without the NUL
constexpr uint32_t UTL_RADIX_INPLACE_LABEL = 3;  // longer labels are allocated

// Called with a stored data block just before the trie frees it.
using UTL_radix_release_fn = void (*)(void* data);

struct UTL_radix_level;

struct UTL_radix_edge {
    uint8_t index;  // the slot's own index; UTL_RADIX_FREE_SLOT when free
    uint8_t label_length;
    union {
        char text[8];  // labels of up to 3 bytes, NUL-terminated
        char* heap;    // longer labels: an allocated NUL-terminated copy
    } label;
    UTL_radix_level* child;
    uint8_t terminal;  // 1 when a stored key ends here
    void* data;        // the trie's copy of the key's data, or none
    UTL_radix_release_fn release;
};

struct UTL_radix_level {
    uint8_t edges_in_use;
    uint8_t slots;  // a multiple of 3, at most 255
    UTL_radix_level* parent;
    uint8_t parent_edge_index;  // UTL_RADIX_ROOT_INDEX for the root
    UTL_radix_edge* edges;
};

struct UTL_radix_trie {
    UTL_radix_level* root;
};

// Owned by the caller; free with UTL_radix_key_list_free.
struct UTL_radix_key_list {
    char** keys;  // allocated copies
    void** data;  // the trie's data pointers, not copies
    uint32_t count;
    uint32_t capacity;
};

int UTL_radix_trie_init(UTL_radix_trie* handle);

// Stores `key`, with a copy of `size` bytes of `data` when data is given.
int UTL_radix_trie_insert(UTL_radix_level* root, const char* key, const void* data, uint32_t size,
                          UTL_radix_release_fn release);

// With out_data none the call is an existence test.
int UTL_radix_trie_lookup(UTL_radix_level* root, const char* key, void** out_data);

int UTL_radix_trie_remove(UTL_radix_level* root, const char* key);

// Keys in depth-first pre-order, siblings in slot order.
int UTL_radix_trie_enumerate_all(UTL_radix_level* root, UTL_radix_key_list* list);
// The keys that begin with `prefix`; an empty prefix lists nothing.
int UTL_radix_trie_enumerate_by_prefix(UTL_radix_level* root, const char* prefix,
                                       UTL_radix_key_list* list);

int UTL_radix_key_list_free(UTL_radix_key_list* list);

int UTL_radix_trie_free(UTL_radix_trie* handle);
