/*
 * Turns bytes from an open map file into bit fields, whole bytes and variable-size numbers, going
 * up or down the file through a small window. An init function must run first: it sets file_pos
 * and fills the window. Bit fetches then move four bytes at a time into a 32-bit word, byte reads
 * use up what that word still holds before touching the window, and a refill reloads the window at
 * file_pos. The number decoders take a next-byte callable, so the same code serves both
 * directions, memory and direct file reads. A null cursor means that no window is loaded.
 */
#include "engine/mapdb/mdb/mdb_bitbuf.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/utl/utl_le_bytes.h"

namespace {

// Has to stay within the 132 bytes of the tag's buffer, since both refill functions read straight
// into it.
constexpr int32_t kWindow = 128;

// Bytes left in the window in the buffer's direction.
int32_t ForwardLeft(const mdb_fbitbuf_tag_type* b) {
    return b->cursor == nullptr ? 0 : b->buffer_limit - b->file_pos;
}
int32_t BackwardLeft(const mdb_fbitbuf_tag_type* b) {
    // reverse_rebuffer leaves buffer_limit alone when it fails, so the null test is what makes the
    // window count as empty.
    return b->cursor == nullptr ? 0 : b->file_pos - b->buffer_limit;
}

// Loads the next four bytes of a forward stream as a little-endian word;
// bytes past the readable data read as zero. 1 when nothing could be read.
int LoadForwardWord(mdb_fbitbuf_tag_type* b, uint32_t* word) {
    if (ForwardLeft(b) >= 4) {
        *word = UTL_get_le32(b->cursor);
        b->cursor += 4;
        b->file_pos += 4;
        return 0;
    }
    if (b->cursor == nullptr) {
        return 1;
    }
    // The word straddles the window's end: the bytes still here become its low part and the
    // refilled window supplies the rest. With one byte left, that byte fills bits 0 to 7 and the
    // next three fill bits 8 to 31.
    const int32_t have = ForwardLeft(b);
    uint32_t value = 0;
    for (int32_t i = 0; i < have; ++i) {
        value |= uint32_t{b->cursor[i]} << (8 * i);
    }
    // file_pos has to pass these bytes before the refill, which reads from file_pos; otherwise
    // they would be loaded and used twice.
    b->file_pos += have;
    b->cursor += have;
    b->rebuffer(b);
    // A failed refill makes this 0: the missing bytes stay zero and the call still returns 0,
    // while the null cursor makes the next call return 1.
    const int32_t more = std::min<int32_t>(4 - have, ForwardLeft(b));
    for (int32_t i = 0; i < more; ++i) {
        value |= uint32_t{b->cursor[i]} << (8 * (have + i));
    }
    if (more > 0) {
        b->cursor += more;
        b->file_pos += more;
    }
    *word = value;
    return 0;
}

// The next byte of the forward window, refilling when it is empty.
int NextForwardByte(mdb_fbitbuf_tag_type* b, uint8_t* out) {
    if (ForwardLeft(b) <= 0) {
        if (b->cursor == nullptr) {
            return 1;
        }
        b->rebuffer(b);
        if (ForwardLeft(b) <= 0) {
            return 1;
        }
    }
    *out = *b->cursor++;
    ++b->file_pos;
    return 0;
}

// The next byte of a byte-aligned least-significant-first stream: from
// `word` while it holds bits, else from the window.
int NextStreamByte(mdb_fbitbuf_tag_type* b, uint8_t* out) {
    // The unread bits are the top bit_count bits, lowest first. With word 0x44332211 and bit_count
    // 24, the shift by 16 pushes out the two later bytes and leaves 0x22 on top.
    if (b->bit_count >= 8) {
        *out = static_cast<uint8_t>((uint64_t{b->word} << (b->bit_count - 8) & 0xFFFFFFFFu) >> 24);
        b->bit_count -= 8;
        return 0;
    }
    // A remainder shorter than a byte is dropped, not joined to the next byte.
    b->bit_count = 0;
    return NextForwardByte(b, out);
}

// The next byte going down: what is left of `word` (consumed convention)
// first, then the window.
int NextBackwardByte(mdb_fbitbuf_tag_type* b, uint8_t* out) {
    // Here bit_count counts the bits already used from the top, so 24 or less leaves a whole byte.
    // With word 0x44332211 and bit_count 8 the result is 0x33.
    if (b->bit_count <= 24) {
        *out = static_cast<uint8_t>((uint64_t{b->word} << b->bit_count & 0xFFFFFFFFu) >> 24);
        b->bit_count += 8;
        return 0;
    }
    b->bit_count = 32;
    if (BackwardLeft(b) <= 0) {
        if (b->cursor == nullptr) {
            return 1;
        }
        reverse_rebuffer(b);
        if (BackwardLeft(b) <= 0) {
            return 1;
        }
    }
    *out = *b->cursor;
    --b->file_pos;
    // The cursor may step just below the buffer's start when the window is
    // used up; it is only read again after a refill resets it.
    if (BackwardLeft(b) > 0) {
        --b->cursor;
    }
    return 0;
}

using ByteSource = int (*)(mdb_fbitbuf_tag_type*, uint8_t*);

// The variable-size field length: the low bits of the first byte give the
// total length; the further bytes are added in the order read.
template <typename Next>
int DecodeVarSize(Next next, uint32_t* value) {
    uint8_t first = 0;
    if (int status = next(&first); status != 0) {
        *value = 0;
        return status;
    }
    // The lowest set bit among the first three picks the length, and the bits above that marker
    // start the value, for 7, 14, 21 or 29 bits in all. Bytes 0x06 0x02 have bit 1 as marker, so
    // two bytes are used: 0x06 >> 2 gives 1 and 2 << 6 adds 128, making 129.
    unsigned total;
    unsigned shift;
    if (first & 1u) {
        total = 1;
        shift = 1;
    } else if (first & 2u) {
        total = 2;
        shift = 2;
    } else if (first & 4u) {
        total = 3;
        shift = 3;
    } else {
        total = 4;
        shift = 3;
    }
    uint32_t result = static_cast<uint32_t>(first) >> shift;
    unsigned position = 8 - shift;
    for (unsigned i = 1; i < total; ++i) {
        uint8_t byte = 0;
        const int status = next(&byte);
        // A number cut short still hands back the part read so far, so callers must go by the
        // status.
        if (status != 0) {
            *value = result;
            return status;
        }
        result += static_cast<uint32_t>(byte) << position;
        position += 8;
    }
    *value = result;
    return 0;
}

// The small pair: a first value and a second value with its width.
template <typename Next>
int DecodeSmallPair(Next next, uint32_t* first, uint32_t* second, uint32_t* width) {
    // The outputs are written only after all bytes of the chosen form have been read; a failure
    // leaves them untouched.
    uint8_t c = 0;
    if (int status = next(&c); status != 0) {
        return status;
    }
    // Bit 0 clear means one byte, low bits 01 two bytes and 11 three. The single byte 0x2C gives
    // first 5, second 2 and width 2.
    if ((c & 1u) == 0) {
        *first = c >> 3;
        *second = (c >> 1) & 3u;
        *width = 2;
        return 0;
    }
    if ((c & 2u) == 0) {
        uint8_t b = 0;
        if (int status = next(&b); status != 0) {
            return status;
        }
        *first = b;
        *second = c >> 2;
        *width = 6;
        return 0;
    }
    uint8_t lo = 0;
    uint8_t hi = 0;
    if (int status = next(&lo); status != 0) {
        return status;
    }
    if (int status = next(&hi); status != 0) {
        return status;
    }
    // The 16 bits are shared out: the upper 12 are the first value and the lower 4 extend the
    // second. Bytes 0x07 0x23 0x01 give o = 0x0123, so first is 18 and second is 1 + (3 << 6) =
    // 193.
    const uint32_t o = uint32_t{lo} | uint32_t{hi} << 8;
    *first = o >> 4;
    *second = (uint32_t{c} >> 2) + ((o & 0xFu) << 6);
    *width = 10;
    return 0;
}

}  // namespace

void forward_rebuffer(mdb_fbitbuf_tag_type* b) {
    // The full read is tried first, so the file size is looked up only near the end or after an
    // error. In a file of 300 bytes with file_pos 256, the second attempt reads 44 bytes and sets
    // buffer_limit to 300.
    if (mdb_fread(b->file, b->file_pos, b->buffer, kWindow) == 0) {
        b->cursor = b->buffer;
        b->buffer_limit = b->file_pos + kWindow;
        return;
    }
    // The file layer refuses short reads: take what is left up to the end.
    const int size = mdb_fseek(b->file, 0, 2);
    if (size > b->file_pos && b->file_pos >= 0) {
        const int32_t left = std::min<int32_t>(size - b->file_pos, kWindow);
        if (mdb_fread(b->file, b->file_pos, b->buffer, static_cast<unsigned>(left)) == 0) {
            b->cursor = b->buffer;
            b->buffer_limit = b->file_pos + left;
            return;
        }
    }
    b->cursor = nullptr;
    b->buffer_limit = b->file_pos;
}

void reverse_rebuffer(mdb_fbitbuf_tag_type* b) {
    const int32_t p = b->file_pos;
    if (p <= 0) {
        b->cursor = nullptr;
        return;
    }
    // Never more than the window, nor below the file's start.
    const int32_t k = std::min<int32_t>(kWindow, p + 1);
    // The window ends at p, and the cursor starts on its last byte. For p = 200 it covers offsets
    // 73 to 200 with buffer_limit 72; for p = 5 it covers 0 to 5 with buffer_limit -1.
    if (mdb_fread(b->file, p - k + 1, b->buffer, static_cast<unsigned>(k)) != 0) {
        b->cursor = nullptr;
        return;
    }
    b->cursor = b->buffer + (k - 1);
    b->buffer_limit = p - k;
}

int mdb_fbitbuf_init(const MDB_file_handle& file, int32_t start, uint32_t skip,
                     mdb_fbitbuf_tag_type* buffer) {
    return mdb_fbitbuf_init_custom(file, start, skip, forward_rebuffer, nullptr, buffer);
}

int mdb_fbitbuf_init_custom(const MDB_file_handle& file, int32_t start, uint32_t skip,
                            mdb_fbitbuf_rebuffer rebuffer, void* user_data,
                            mdb_fbitbuf_tag_type* b) {
    b->bit_count = 0;
    b->word = 0;
    b->file_pos = start;
    b->file = file;
    b->cursor = nullptr;
    b->buffer_limit = start;
    b->rebuffer = rebuffer;
    b->user_data = user_data;
    // A refill function may use any of the fields set above, so this call has to come after them.
    rebuffer(b);
    if (skip == 0) {
        return b->cursor == nullptr ? 1 : 0;
    }
    // A partly loaded first word is still a start; missing bytes read as 0.
    if (LoadForwardWord(b, &b->word) != 0) {
        return 1;
    }
    // The skipped bits are the low ones, so what remains is the word's unread top: skip 5 leaves
    // 27 bits.
    b->bit_count = 32 - std::min<uint32_t>(skip, 32);
    return 0;
}

int mdb_fbitbuf_fetch(mdb_fbitbuf_tag_type* b, uint32_t* value, uint32_t n) {
    if (n == 0 || n > 32) {
        *value = 0;
        return 0;
    }
    // The old word's unread bits form the low part of the result and the new word's low bits go
    // above them. With 3 bits left and n = 8, five bits come from the new word and 27 stay unread.
    const uint32_t old = std::min<uint32_t>(b->bit_count, 32);
    const uint32_t low = old == 0 ? 0u : b->word >> (32 - old);
    uint32_t word = 0;
    // Loading into a local keeps word and bit_count as they were if this fails.
    if (LoadForwardWord(b, &word) != 0) {
        return 1;
    }
    b->word = word;
    const uint32_t wanted = n - old;  // 1..32 because n > old
    const uint32_t high = wanted == 32 ? word : word & ((1u << wanted) - 1u);
    b->bit_count = old + 32 - n;
    *value = wanted == 32 ? high : (low | (high << old));
    return 0;
}

int mdb_fbitbuf_fetch_rev(mdb_fbitbuf_tag_type* b, uint32_t* value, uint32_t n) {
    if (n == 0 || n > 32) {
        *value = 0;
        return 0;
    }
    const uint32_t consumed = std::min<uint32_t>(b->bit_count, 32);
    const uint32_t left = 32 - consumed;
    const uint64_t top = left == 0 ? 0 : (uint64_t{b->word} << consumed & 0xFFFFFFFFu) >> consumed;
    uint32_t word = 0;
    if (LoadForwardWord(b, &word) != 0) {
        return 1;
    }
    // LoadForwardWord puts the stream's first byte lowest, but this bit order needs it on top.
    b->word = __builtin_bswap32(word);
    const uint32_t count = n - left;  // 1..32
    // With 4 bits left and n = 12, those 4 go above the new word's top 8 bits and bit_count
    // becomes 8. The 64-bit top allows a shift by 32.
    b->bit_count = count;
    *value = static_cast<uint32_t>((top << count) | (uint64_t{b->word} >> (32 - count)));
    return 0;
}

int mdb_fbitbuf_fetch_bytes(mdb_fbitbuf_tag_type* b, uint8_t* out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (int status = NextStreamByte(b, out + i); status != 0) {
            return status;
        }
    }
    return 0;
}

int mdb_fbitbuf_get_var_sz(mdb_fbitbuf_tag_type* b, uint32_t* value) {
    return DecodeVarSize([b](uint8_t* out) { return NextStreamByte(b, out); }, value);
}

int mdb_fbitbuf_get_sm_var_sz(mdb_fbitbuf_tag_type* b, uint32_t* first, uint32_t* second,
                              uint32_t* width) {
    return DecodeSmallPair([b](uint8_t* out) { return NextStreamByte(b, out); }, first, second,
                           width);
}

int mdb_fbitbuf_prepend(mdb_fbitbuf_tag_type* b, uint32_t value, uint32_t n) {
    if (n == 0 || n > 32) {
        return 0;
    }
    // Only whole unread bytes go back: with 20 unread bits the position moves back 2 bytes and the
    // other 4 bits are lost.
    const int32_t back = static_cast<int32_t>(std::min<uint32_t>(b->bit_count, 32) / 8);
    const int32_t position = b->file_pos - back;
    const int32_t window_start = b->cursor == nullptr
                                     ? b->file_pos
                                     : b->file_pos - static_cast<int32_t>(b->cursor - b->buffer);
    // The returned bytes may come from an earlier window, because a word can straddle a refill.
    // Then moving the cursor would leave the buffer, so the window is reloaded at the new
    // position.
    if (b->cursor != nullptr && position >= window_start) {
        b->cursor -= back;
        b->file_pos = position;
    } else {
        b->file_pos = position;
        b->bit_count = 0;
        b->word = 0;
        b->rebuffer(b);
        if (b->cursor == nullptr) {
            return 1;
        }
    }
    // The value sits in the top n bits, where the least-significant-first readers expect unread
    // bits; bits of value above n are shifted out.
    b->word = n == 32 ? value : value << (32 - n);
    b->bit_count = n;
    return 0;
}

int mdb_fbitbuf_rev_init(const MDB_file_handle& file, int32_t end, uint32_t skip,
                         mdb_fbitbuf_tag_type* b) {
    b->bit_count = 32;
    b->word = 0;
    b->file_pos = end;
    b->file = file;
    b->cursor = nullptr;
    b->buffer_limit = end;
    b->rebuffer = reverse_rebuffer;
    b->user_data = nullptr;
    if (end <= 0) {
        return 1;
    }
    reverse_rebuffer(b);
    if (b->cursor == nullptr) {
        return 1;
    }
    if (skip == 0) {
        return 0;
    }
    uint32_t dropped = 0;
    // The word starts used up, so this fetch loads a fresh one and leaves bit_count equal to the
    // skip.
    return mdb_fbitbuf_rev_fetch(b, &dropped, std::min<uint32_t>(skip, 32));
}

int mdb_fbitbuf_rev_fetch(mdb_fbitbuf_tag_type* b, uint32_t* value, uint32_t n) {
    if (n == 0 || n > 32) {
        *value = 0;
        return 0;
    }
    const uint32_t consumed = std::min<uint32_t>(b->bit_count, 32);
    const uint32_t left = 32 - consumed;
    const uint64_t top = left == 0 ? 0 : (uint64_t{b->word} << consumed & 0xFFFFFFFFu) >> consumed;
    if (b->cursor == nullptr) {
        return 1;
    }
    uint32_t word = 0;
    // The bytes left in this window fill the word from the top; a refill supplies the lower ones
    // if there are fewer than 4. Bytes below the file's readable start stay zero.
    const int32_t have = std::min<int32_t>(BackwardLeft(b), 4);
    // The bytes going down: the highest offset is the most significant.
    for (int32_t i = 0; i < have; ++i) {
        word |= uint32_t{*b->cursor} << (8 * (3 - i));
        --b->file_pos;
        if (BackwardLeft(b) > 0) {
            --b->cursor;
        }
    }
    if (have < 4) {
        reverse_rebuffer(b);
        for (int32_t i = have; i < 4 && BackwardLeft(b) > 0; ++i) {
            word |= uint32_t{*b->cursor} << (8 * (3 - i));
            --b->file_pos;
            if (BackwardLeft(b) > 0) {
                --b->cursor;
            }
        }
    }
    b->word = word;
    const uint32_t count = n - left;
    b->bit_count = count;
    *value = static_cast<uint32_t>((top << count) | (uint64_t{word} >> (32 - count)));
    return 0;
}

int mdb_fbitbuf_rev_get_bytes(mdb_fbitbuf_tag_type* b, uint8_t* out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (int status = NextBackwardByte(b, out + i); status != 0) {
            return status;
        }
    }
    return 0;
}

int mdb_fbitbuf_rev_get_var_sz(mdb_fbitbuf_tag_type* b, uint32_t* value) {
    return DecodeVarSize([b](uint8_t* out) { return NextBackwardByte(b, out); }, value);
}

int mdb_fbitbuf_rev_get_sm_var_sz(mdb_fbitbuf_tag_type* b, uint32_t* first, uint32_t* second,
                                  uint32_t* width) {
    return DecodeSmallPair([b](uint8_t* out) { return NextBackwardByte(b, out); }, first, second,
                           width);
}

int mdb_fbuf_init(mdb_fbuf_type* b, const MDB_file_handle& file, int32_t start, uint8_t* storage,
                  uint32_t capacity) {
    if (file == nullptr) {
        return 1;
    }
    const int size = mdb_fseek(file, 0, 2);
    if (size <= 0) {
        return 1;
    }
    b->file = file;
    b->file_pos = start;
    b->file_size = size;
    b->storage = storage;
    b->capacity = static_cast<uint8_t>(std::min<uint32_t>(capacity, 255));
    // index equal to capacity means empty, so the first fetch loads from start; start itself is
    // checked there.
    b->index = b->capacity;
    b->loaded = 0;
    return 0;
}

int mdb_fbuf_fetch(mdb_fbuf_type* b, uint8_t* destination, uint32_t count) {
    while (count > 0) {
        if (b->index == b->capacity) {
            if (b->capacity == 0 || b->storage == nullptr || b->file_pos < 0 ||
                b->file_pos >= b->file_size) {
                return 1;
            }
            const int32_t left = b->file_size - b->file_pos;
            const uint8_t m = static_cast<uint8_t>(std::min<int32_t>(left, b->capacity));
            // A short window is placed at the end of storage, so running out is still index ==
            // capacity. With capacity 64 and 10 bytes left, they go to 54 to 63 and index starts
            // at 54.
            uint8_t* window = b->storage + (b->capacity - m);
            if (int status = mdb_fread(b->file, b->file_pos, window, m); status != 0) {
                return status;
            }
            b->index = static_cast<uint8_t>(b->capacity - m);
            b->loaded = m;
            b->file_pos += m;
        }
        const uint32_t take =
            std::min<uint32_t>(count, static_cast<uint32_t>(b->capacity - b->index));
        std::memcpy(destination, b->storage + b->index, take);
        destination += take;
        b->index = static_cast<uint8_t>(b->index + take);
        count -= take;
    }
    return 0;
}

int mdb_fbuf_seek(mdb_fbuf_type* b, int32_t offset) {
    // Only bytes that really hold file data are reused: after a short window
    // at the end of the file the storage below it is stale.
    if (offset < b->file_pos && offset >= b->file_pos - static_cast<int32_t>(b->loaded)) {
        // file_pos matches the end of storage, so the distance back from it gives the index:
        // capacity 64, file_pos 200 and offset 190 give 54.
        b->index = static_cast<uint8_t>(b->capacity - (b->file_pos - offset));
        return 0;
    }
    // Nothing is read here; an offset outside the file shows up as a failure in the next fetch.
    b->index = b->capacity;
    b->loaded = 0;
    b->file_pos = offset;
    return 0;
}

int mdb_fbuf_get_var_fld_size(mdb_fbuf_type* b, uint32_t* value) {
    return DecodeVarSize([b](uint8_t* out) { return mdb_fbuf_fetch(b, out, 1); }, value);
}

bool mdb_var_fld_size_from_bytes(const uint8_t* bytes, uint32_t room, uint32_t* value,
                                 unsigned* size) {
    uint32_t used = 0;
    const int status = DecodeVarSize(
        [bytes, room, &used](uint8_t* out) {
            if (used >= room) return 1;
            *out = bytes[used++];
            return 0;
        },
        value);
    *size = used;
    return status == 0;
}

int mdb_get_var_fld_size(const MDB_file_handle& file, int32_t* offset, uint32_t* value) {
    return DecodeVarSize(
        [&file, offset](uint8_t* out) {
            const int status = mdb_fread(file, *offset, out, 1);
            ++*offset;
            return status;
        },
        value);
}
