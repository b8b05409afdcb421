#pragma once
// Buffered readers of the map sub-files' bit streams and byte records, and
// the map format's two variable-size number encodings.
//
// The bit buffer reads one stream in one of three orders through a 128-byte
// window: forwards least significant bit first, forwards most significant bit
// first, and backwards (from a record's end) most significant bit first. Hot
// record readers take short fields from `word` themselves (see
// mdb_fbitbuf_take) and call the fetch functions only when the word runs out.
//
// Status results: 0 success, 1 a window that could not be filled, else the
// file layer's error. Nothing throws.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_file.h"

struct mdb_fbitbuf_tag_type;
using mdb_fbitbuf_rebuffer = void (*)(mdb_fbitbuf_tag_type* buffer);

struct mdb_fbitbuf_tag_type {
    // Least-significant-first: bits of `word` not yet read (its top bits).
    // Most-significant-first, both directions: bits of `word` already read
    // from its top; 32 means the word is used up.
    uint32_t bit_count = 0;
    uint32_t word = 0;
    // Forward: file offset of the byte under `cursor` (the next to take).
    // Backward: the same going down.
    int32_t file_pos = 0;
    MDB_file_handle file;
    // Position in `buffer` of file_pos; null when the last refill failed.
    uint8_t* cursor = nullptr;
    // Forward: file offset just past the window; backward: just below it.
    int32_t buffer_limit = 0;
    uint8_t buffer[132] = {};
    mdb_fbitbuf_rebuffer rebuffer = nullptr;
    void* user_data = nullptr;
};

// The two refill functions: 128 bytes (or what is left) after file_pos, or
// ending at file_pos going backwards.
void forward_rebuffer(mdb_fbitbuf_tag_type* buffer);
void reverse_rebuffer(mdb_fbitbuf_tag_type* buffer);

// Starts a forward stream at start, dropping the first skip bits (at most 32).
int mdb_fbitbuf_init(const MDB_file_handle& file, int32_t start, uint32_t skip,
                     mdb_fbitbuf_tag_type* buffer);
int mdb_fbitbuf_init_custom(const MDB_file_handle& file, int32_t start, uint32_t skip,
                            mdb_fbitbuf_rebuffer rebuffer, void* user_data,
                            mdb_fbitbuf_tag_type* buffer);

// The next n bits (1 to 32), least significant first; for n above bit_count.
int mdb_fbitbuf_fetch(mdb_fbitbuf_tag_type* buffer, uint32_t* value, uint32_t n);
// The next n bits, most significant first, forwards; for n above 32 - bit_count.
int mdb_fbitbuf_fetch_rev(mdb_fbitbuf_tag_type* buffer, uint32_t* value, uint32_t n);
// The next count whole bytes of a byte-aligned least-significant-first stream.
int mdb_fbitbuf_fetch_bytes(mdb_fbitbuf_tag_type* buffer, uint8_t* out, uint32_t count);
int mdb_fbitbuf_get_var_sz(mdb_fbitbuf_tag_type* buffer, uint32_t* value);
int mdb_fbitbuf_get_sm_var_sz(mdb_fbitbuf_tag_type* buffer, uint32_t* first, uint32_t* second,
                              uint32_t* width);
// Gives back the unread whole bytes of `word` and puts the n low bits of
// value (n 1 to 32; else nothing happens) in front of them.
int mdb_fbitbuf_prepend(mdb_fbitbuf_tag_type* buffer, uint32_t value, uint32_t n);

// Backward streams from end (the last byte of the record, above 0).
int mdb_fbitbuf_rev_init(const MDB_file_handle& file, int32_t end, uint32_t skip,
                         mdb_fbitbuf_tag_type* buffer);
// The next n bits going down, most significant first; for n above 32 - bit_count.
int mdb_fbitbuf_rev_fetch(mdb_fbitbuf_tag_type* buffer, uint32_t* value, uint32_t n);
int mdb_fbitbuf_rev_get_bytes(mdb_fbitbuf_tag_type* buffer, uint8_t* out, uint32_t count);
int mdb_fbitbuf_rev_get_var_sz(mdb_fbitbuf_tag_type* buffer, uint32_t* value);
int mdb_fbitbuf_rev_get_sm_var_sz(mdb_fbitbuf_tag_type* buffer, uint32_t* first, uint32_t* second,
                                  uint32_t* width);

// Reads n bits (1 to 32) of a least-significant-first stream, from `word`
// when it holds them, else through mdb_fbitbuf_fetch.
inline int mdb_fbitbuf_take(mdb_fbitbuf_tag_type* buffer, uint32_t* value, uint32_t n) {
    if (n <= buffer->bit_count) {
        *value = static_cast<uint32_t>(
            (uint64_t{buffer->word} << (buffer->bit_count - n) & 0xFFFFFFFFu) >> (32 - n));
        buffer->bit_count -= n;
        return 0;
    }
    return mdb_fbitbuf_fetch(buffer, value, n);
}

// Reads n bits (1 to 32) of a most-significant-first stream, forwards or
// backwards, from `word` when it holds them, else through fetch (pass
// mdb_fbitbuf_fetch_rev or mdb_fbitbuf_rev_fetch).
inline int mdb_fbitbuf_take_msb(mdb_fbitbuf_tag_type* buffer, uint32_t* value, uint32_t n,
                                int (*fetch)(mdb_fbitbuf_tag_type*, uint32_t*, uint32_t)) {
    if (n <= 32 - buffer->bit_count) {
        *value = static_cast<uint32_t>(
            (uint64_t{buffer->word} << buffer->bit_count & 0xFFFFFFFFu) >> (32 - n));
        buffer->bit_count += n;
        return 0;
    }
    return fetch(buffer, value, n);
}

// A byte reader through a window of at most 255 bytes of the caller's storage.
struct mdb_fbuf_type {
    MDB_file_handle file;
    // File offset just past the last byte loaded into storage.
    int32_t file_pos = 0;
    int32_t file_size = 0;
    // Bytes of storage used (at most 255) and the next one to hand out;
    // index == capacity when nothing is held.
    uint8_t capacity = 0;
    uint8_t index = 0;
    uint8_t* storage = nullptr;
    // Bytes at the end of storage that hold file data (those below file_pos);
    // a seek back only lands in them.
    uint8_t loaded = 0;
};

int mdb_fbuf_init(mdb_fbuf_type* buffer, const MDB_file_handle& file, int32_t start,
                  uint8_t* storage, uint32_t capacity);
int mdb_fbuf_fetch(mdb_fbuf_type* buffer, uint8_t* destination, uint32_t count);
int mdb_fbuf_seek(mdb_fbuf_type* buffer, int32_t offset);
int mdb_fbuf_get_var_fld_size(mdb_fbuf_type* buffer, uint32_t* value);

// A variable-size field length decoded from bytes in memory (room bytes
// readable): its value and its size in bytes. False when it does not fit.
bool mdb_var_fld_size_from_bytes(const uint8_t* bytes, uint32_t room, uint32_t* value,
                                 unsigned* size);

// A variable-size field length read at *offset straight from the file; the
// offset moves past every byte tried.
int mdb_get_var_fld_size(const MDB_file_handle& file, int32_t* offset, uint32_t* value);
