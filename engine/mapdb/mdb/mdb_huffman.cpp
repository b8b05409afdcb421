/*
 * Finds a numbered Huffman table in the feature sub-file, loads it, and decodes bit streams with
 * it. The length-prefixed records of the section are walked to locate the table, the whole record
 * is read into a task memory block, and the table structure is then pointed into that locked block
 * once its sections have been checked. Decoding keeps the next input bits left-aligned in a
 * register, asks the table for one symbol at a time and packs the symbols into bytes. Tables 0 to
 * 3 share blocks kept in the work area, so a table that was set up must be released to balance its
 * lock.
 */
#include "engine/mapdb/mdb/mdb_huffman.h"

#include <algorithm>

#include "engine/mapdb/mdb/mdb_bitbuf.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/os/tsk.h"

namespace {

constexpr int kNotFound = 3;

uint32_t BigEndian(const uint8_t* p, unsigned bytes) {
    uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        value = value << 8 | p[i];
    }
    return value;
}

// Symbol i of the symbol table, within its size.
bool ReadSymbol(const MDB_huffman_tbl_type* t, uint64_t index, int* symbol) {
    if (t->symbol_format == 1) {
        // Packed symbols follow each other without byte alignment, and the least significant bit
        // of each comes first. With 6-bit symbols, index 3 starts at bit 18 and needs (18 + 6 + 7)
        // / 8 = 3 bytes of table, so it is refused when the table has only two.
        const uint64_t first_bit = index * t->symbol_bits;
        if ((first_bit + t->symbol_bits + 7) / 8 > t->symbol_table_size) return false;
        uint32_t value = 0;
        for (unsigned i = 0; i < t->symbol_bits; ++i) {
            const uint64_t bit = first_bit + i;
            value |= static_cast<uint32_t>((t->symbol_table[bit / 8] >> (bit % 8)) & 1u) << i;
        }
        *symbol = static_cast<int>(value);
        return true;
    }
    const uint64_t at = index * t->symbol_bytes;
    if (at + t->symbol_bytes > t->symbol_table_size) return false;
    *symbol = static_cast<int>(BigEndian(t->symbol_table + at, t->symbol_bytes));
    return true;
}

// An entry is the left-aligned code in code_bytes bytes, one byte for the code's length, then the
// index of its first symbol. The caller must pass i below entries, as no check is made here.
const uint8_t* Entry(const MDB_huffman_tbl_type* t, uint32_t i) {
    return t->code_table + size_t{i} * t->entry_size;
}

}  // namespace

int mdb_get_huffman_rec_info(MDB_work_area_type* area, unsigned k, unsigned* length,
                             unsigned* offset) {
    if (area == nullptr || area->huffman_length == 0) {
        return kNotFound;
    }
    // The end is computed in 64 bits so that a start and length near the 32-bit limit cannot wrap
    // and let the walk run on.
    const int64_t end = int64_t{area->huffman_start} + area->huffman_length;
    int32_t position = area->huffman_start;
    for (unsigned j = 0;; ++j) {
        if (position >= end) {
            return kNotFound;
        }
        int32_t after_prefix = position;
        uint32_t body = 0;
        if (int status = mdb_get_var_fld_size(area->feature_file, &after_prefix, &body);
            status != 0) {
            return status;
        }
        // The body length does not count the prefix. A record at 100 with a one-byte prefix and a
        // body of 40 ends at 141, and its reported length is 41, so a loader gets the prefix too.
        const int64_t record_end = int64_t{after_prefix} + body;
        if (record_end > end) {
            return kNotFound;
        }
        if (j == k) {
            *offset = static_cast<unsigned>(position);
            *length = static_cast<unsigned>(record_end - position);
            return 0;
        }
        position = static_cast<int32_t>(record_end);
    }
}

int get_huff_buff(MDB_work_area_type* area, unsigned k, TSK_mem_blk_type_struct** handle,
                  int flag) {
    if (handle == nullptr) {
        return 1;
    }
    unsigned length = 0;
    unsigned offset = 0;
    if (int status = mdb_get_huffman_rec_info(area, k, &length, &offset); status != 0) {
        return status;
    }
    // A block meant for the cache must outlive the task that happens to load it, so it is
    // allocated without an owner.
    if (TSK_mem_allocate(length, flag == 1 ? TSK_MEM_FLAG_NO_OWNER : 0, handle) == nullptr) {
        *handle = nullptr;
        return 1;
    }
    void* data = TSK_mem_lock(*handle);
    const int status =
        data == nullptr ? 1 : mdb_fread(area->feature_file, static_cast<int>(offset), data, length);
    TSK_mem_unlock(*handle);
    if (status != 0) {
        TSK_mem_free(handle);
    }
    return status;
}

int mdb_get_huffman_buffer(MDB_work_area_type* area, unsigned k, bool* cached,
                           TSK_mem_blk_type_struct** handle) {
    if (handle == nullptr || area == nullptr) {
        return 1;
    }
    // Only four slots exist in the cache, and a higher number must not index the arrays below.
    if (k > 3) {
        if (cached != nullptr) *cached = false;
        return get_huff_buff(area, k, handle, 0);
    }
    if (cached != nullptr) *cached = true;
    if (area->huffman_pending[k]) {
        // An earlier load failed half-way: drop what it left and retry.
        TSK_mem_free(&area->huffman_cache[k]);
    } else if (area->huffman_cache[k] != nullptr) {
        *handle = area->huffman_cache[k];
        return 0;
    }
    // The mark goes up before the load and comes down only after it succeeded. A failure returns
    // in between and leaves it set, so the next call loads again instead of handing out a block
    // whose contents never arrived.
    area->huffman_pending[k] = true;
    const int status = get_huff_buff(area, k, &area->huffman_cache[k], 1);
    if (status != 0) {
        return status;
    }
    area->huffman_pending[k] = false;
    *handle = area->huffman_cache[k];
    return 0;
}

int mdb_get_huffman_tbl(MDB_work_area_type* area, unsigned k, MDB_huffman_tbl_type* table) {
    if (area == nullptr || table == nullptr) {
        return 1;
    }
    *table = MDB_huffman_tbl_type{};
    bool cached = false;
    TSK_mem_blk_type_struct* buffer = nullptr;
    if (int status = mdb_get_huffman_buffer(area, k, &cached, &buffer); status != 0) {
        return status;
    }
    // Both fields are filled before the first check, because the release on each later failure
    // path relies on them to know the block and whether it may be freed.
    table->buffer = buffer;
    table->cached = cached;
    const auto* data = static_cast<const uint8_t*>(TSK_mem_lock(buffer));
    if (data == nullptr) {
        mdb_release_huffman_tbl(table);
        return 1;
    }
    const uint32_t size = TSK_mem_get_size(buffer);
    // The buffer is the whole record: its length prefix, then the header
    // and the three sections, each checked against the record's length.
    uint32_t body = 0;
    unsigned prefix = 0;
    // Five is the least a body can hold: four header bytes and one byte of the variable-length
    // field behind them.
    bool ok = mdb_var_fld_size_from_bytes(data, size, &body, &prefix) &&
              uint64_t{prefix} + body <= size && body >= 5;
    const uint8_t* header = data + prefix;
    uint32_t index_value = 0;
    unsigned index_bytes = 0;
    if (ok) {
        table->lookup_bits = header[0] & 0x0F;
        table->symbol_format = (header[0] & 0x10) ? 1 : 8;
        table->max_code_bits = header[1];
        table->entries = header[2];
        table->symbol_bits = header[3];
        table->code_bytes = static_cast<uint8_t>((table->max_code_bits + 7) / 8);
        table->symbol_bytes = static_cast<uint8_t>((table->symbol_bits + 7) / 8);
        table->lookup_entry_size = static_cast<uint8_t>(1 + table->symbol_bytes);
        // The limits keep codes and symbols within 32 bits, which the decoding window and the
        // big-endian reader can hold, and keep the shift by 32 - M below 32. The field after the
        // header counts here for its width, which becomes the width of the symbol index in every
        // code entry.
        ok = table->max_code_bits >= 1 && table->max_code_bits <= 32 && table->symbol_bits >= 1 &&
             table->symbol_bits <= 32 &&
             mdb_var_fld_size_from_bytes(header + 4, body - 4, &index_value, &index_bytes);
    }
    if (ok) {
        table->index_bytes = static_cast<uint8_t>(index_bytes);
        table->entry_size = table->code_bytes + 1u + index_bytes;
        // The sections follow each other without gaps. With a 1-byte prefix, M = 12, S = 8, L = 4,
        // 20 entries and a 1-byte index, an entry takes 2 + 1 + 1 = 4 bytes, so the codes start at
        // 6, the lookup table at 6 + 80 = 86 and the symbols at 86 + 16 * 2 = 118.
        const uint64_t code_table = prefix + 4u + index_bytes;
        const uint64_t lookup = code_table + uint64_t{table->entries} * table->entry_size;
        const uint64_t symbols =
            lookup + (table->lookup_bits == 0
                          ? 0
                          : (uint64_t{1} << table->lookup_bits) * table->lookup_entry_size);
        const uint64_t record_end = uint64_t{prefix} + body;
        // The symbols come last, so a symbol start within the record proves that the two sections
        // before it fit as well. A start equal to the end leaves an empty symbol table, from which
        // each read is refused.
        ok = symbols <= record_end;
        if (ok) {
            table->code_table_offset = static_cast<uint32_t>(code_table);
            table->code_table = data + code_table;
            table->lookup_table = table->lookup_bits == 0 ? nullptr : data + lookup;
            table->symbol_table = data + symbols;
            table->symbol_table_size = static_cast<uint32_t>(record_end - symbols);
        }
    }
    if (!ok) {
        mdb_release_huffman_tbl(table);
        return 1;
    }
    return 0;
}

void mdb_release_huffman_tbl(MDB_huffman_tbl_type* table) {
    if (table == nullptr || table->buffer == nullptr) {
        return;
    }
    TSK_mem_unlock(table->buffer);
    // A cached block stays allocated for the next user and loses just this table's lock.
    if (!table->cached) {
        TSK_mem_free(&table->buffer);
    }
    table->buffer = nullptr;
    table->code_table = table->lookup_table = table->symbol_table = nullptr;
}

int mdb_get_huffman_sym(const MDB_huffman_tbl_type* t, uint32_t window, int* symbol,
                        uint8_t* length) {
    uint32_t first = 0;
    // Without the test, an empty table would wrap the last index to 0xFFFFFFFF.
    uint32_t last = t->entries == 0 ? 0 : t->entries - 1;
    if (t->lookup_bits > 0) {
        // The top L bits of the window select the entry: with L = 4, a window of 0xB0000000
        // selects entry 11.
        const uint8_t* entry =
            t->lookup_table + size_t{window >> (32 - t->lookup_bits)} * t->lookup_entry_size;
        // A set low bit means that the entry holds the answer itself: the code length in bits 1 to
        // 5 and the symbol in the bytes after it. Length 0 is an error, since a decoder would make
        // no progress on it.
        if (entry[0] & 1u) {
            *length = static_cast<uint8_t>((entry[0] >> 1) & 0x1F);
            *symbol = static_cast<int>(BigEndian(entry + 1, t->symbol_bytes));
            return *length == 0 ? 1 : 0;
        }
        // Otherwise the code is longer than the lookup can settle, and the entry narrows the
        // search to a range of the code table. Both bounds come from the file, hence the check
        // that follows.
        first = (entry[0] >> 1) & 0x1F;
        last = entry[1];
    }
    if (t->entries == 0 || first > last || last >= t->entries) {
        return 1;
    }
    const uint32_t m = t->max_code_bits;
    const uint32_t y = m == 32 ? window : window >> (32 - m);
    // The last entry whose code is at most y.
    uint32_t lo = first;
    uint32_t hi = last;
    while (lo < hi) {
        // The middle is rounded up because lo may be set to it. With lo 4 and hi 5 it is 5;
        // rounded down it would stay 4 and the loop would never end.
        const uint32_t mid = (lo + hi + 1) / 2;
        const uint32_t code = BigEndian(Entry(t, mid), t->code_bytes);
        if (code < y) {
            lo = mid;
        } else if (code == y) {
            lo = mid;
            break;
        } else {
            hi = mid - 1;
        }
    }
    const uint8_t* entry = Entry(t, lo);
    const uint32_t code = BigEndian(entry, t->code_bytes);
    const uint8_t code_length = entry[t->code_bytes];
    const uint32_t index = BigEndian(entry + t->code_bytes + 1, t->index_bytes);
    // The search never compares the first entry of the range when all the others lie above y, so
    // that entry's code can still exceed y. The length limits keep the shift below from going
    // negative.
    if (code_length == 0 || code_length > m || code > y) {
        return 1;
    }
    // One entry stands for a run of codes of the same length with consecutive symbols. With M = 4,
    // code 4, length 2 and index 1, a window value y of 11 gives 1 + ((11 - 4) >> 2) = 2.
    const uint64_t symbol_index = uint64_t{index} + ((y - code) >> (m - code_length));
    if (!ReadSymbol(t, symbol_index, symbol)) {
        return 1;
    }
    *length = code_length;
    return 0;
}

uint32_t mdb_unpack_huffman(uint8_t* output, int32_t output_size, const MDB_huffman_tbl_type* table,
                            const uint8_t* input, uint32_t input_length, uint32_t* carry_bits,
                            uint32_t* carry_count, uint32_t* bits_used) {
    const bool string_mode = output_size < 0;
    const uint64_t room = string_mode ? -int64_t{output_size} : int64_t{output_size};
    const bool carry = carry_bits != nullptr && carry_count != nullptr;
    uint32_t written = 0;
    uint32_t used = 0;
    // The register holds the next bits left-aligned in 64 bits.
    uint64_t reg = 0;
    uint32_t reg_bits = 0;
    if (carry && *carry_count > 0) {
        // Carried bits are left-aligned in 32 bits and move to the top of the register, ahead of
        // this call's input.
        reg_bits = std::min<uint32_t>(*carry_count, 32);
        reg = uint64_t{*carry_bits} << 32;
    }
    const uint64_t input_bits = uint64_t{input_length} * 8;
    uint64_t next_bit = 0;
    const uint32_t m = table->max_code_bits;
    uint32_t pending = 0;  // packed output bits not yet written
    uint32_t pending_bits = 0;
    bool stop_output = false;

    auto put = [&](uint8_t byte) {
        if (written >= room) {
            stop_output = true;
            return;
        }
        output[written++] = byte;
        if (written >= room || (string_mode && byte == 0)) {
            stop_output = true;
        }
    };

    while (!stop_output) {
        if (written >= room) {
            stop_output = true;
            break;
        }
        // Refilling stops at M bits, the longest code possible, so the register always offers a
        // full window as long as input remains.
        while (reg_bits < m && next_bit < input_bits) {
            const uint32_t bit = (input[next_bit / 8] >> (7 - next_bit % 8)) & 1u;
            reg |= uint64_t{bit} << (63 - reg_bits);
            ++reg_bits;
            ++next_bit;
        }
        const uint32_t real_bits = reg_bits;
        if (reg_bits < m) {
            // Fewer than M bits are handed back untried, even if they hold a complete short code.
            // A caller that reaches the end of its input must therefore decode the carry once more
            // without carry pointers.
            if (carry) {
                *carry_bits = static_cast<uint32_t>(reg >> 32);
                *carry_count = reg_bits;
                if (bits_used != nullptr) *bits_used = used;
                return written;
            }
            if (reg_bits == 0) {
                break;
            }
        }
        int symbol = 0;
        uint8_t length = 0;
        if (mdb_get_huffman_sym(table, static_cast<uint32_t>(reg >> 32), &symbol, &length) != 0) {
            break;
        }
        // The matched code reaches into the zero padding, so it was never wholly in the input: the
        // real bits count as used, but no symbol is written.
        if (length > real_bits) {
            used += real_bits;
            break;
        }
        reg <<= length;
        reg_bits -= length;
        used += length;
        const uint32_t s = table->symbol_bits;
        const uint32_t value = static_cast<uint32_t>(symbol);
        // Symbols of whole bytes are written low byte first: 0x4142 gives 0x42, then 0x41.
        if (s % 8 == 0) {
            for (uint32_t i = 0; i < s / 8 && !stop_output; ++i) {
                put(static_cast<uint8_t>(value >> (8 * i)));
            }
        } else {
            for (uint32_t i = 0; i < s && !stop_output; ++i) {
                // Other widths are strung together from the low bit up. With 6-bit symbols, the
                // first output byte holds the first symbol in bits 0 to 5 and the low two bits of
                // the second in bits 6 and 7.
                pending |= ((value >> i) & 1u) << pending_bits;
                if (++pending_bits == 8) {
                    put(static_cast<uint8_t>(pending));
                    pending = 0;
                    pending_bits = 0;
                }
            }
        }
    }
    if (carry) {
        // Output full, string ended or input used up: nothing is carried.
        *carry_bits = 0;
        *carry_count = 0;
    }
    if (bits_used != nullptr) *bits_used = used;
    return written;
}
