#pragma once
// Huffman tables of a map's feature sub-file and their decoding. The tables
// are numbered records of a section of the sub-file; tables 0 to 3 are cached
// in the work area for as long as it keeps the map open.
//
// A table is a canonical code: codes left-aligned in M bits and sorted, an
// optional direct lookup table on the top L input bits for short codes, and
// a symbol table (byte-aligned or bit-packed). Table set-up checks every
// section against the record's length, and decoding checks every index read
// from the table, so a damaged table gives wrong symbols or an error, never a
// read outside its buffer.

#include <cstdint>

struct MDB_work_area_type;
struct TSK_mem_blk_type_struct;

struct MDB_huffman_tbl_type {
    uint8_t lookup_bits = 0;        // L; 0: no lookup table
    uint8_t lookup_entry_size = 0;  // 1 + B
    uint8_t max_code_bits = 0;      // M
    uint8_t code_bytes = 0;         // C = ceil(M / 8)
    TSK_mem_blk_type_struct* buffer = nullptr;
    bool cached = false;  // the buffer belongs to the work area's cache
    uint32_t code_table_offset = 0;
    uint32_t entries = 0;       // N
    uint8_t symbol_format = 8;  // 8 byte-aligned, 1 bit-packed
    uint8_t symbol_bits = 0;    // S
    uint8_t symbol_bytes = 0;   // B = ceil(S / 8)
    uint8_t index_bytes = 0;    // I
    uint32_t entry_size = 0;    // C + 1 + I
    const uint8_t* code_table = nullptr;
    const uint8_t* lookup_table = nullptr;
    const uint8_t* symbol_table = nullptr;
    uint32_t symbol_table_size = 0;  // bytes from symbol_table to the record's end
};

// The offset of record k (at its length prefix) and its length with the
// prefix. 3 when the section is empty, has no record k, or a record runs past
// its end; else the file layer's error.
int mdb_get_huffman_rec_info(MDB_work_area_type* area, unsigned k, unsigned* length,
                             unsigned* offset);

// Loads record k into a new task memory block (process-wide when flag is 1).
// 1 for a null handle or no memory, 3 as above, else the file layer's error;
// on failure nothing stays allocated.
int get_huff_buff(MDB_work_area_type* area, unsigned k, TSK_mem_blk_type_struct** handle, int flag);

// The buffer of table k: tables 0 to 3 from the work area's cache (cached
// true; the caller only unlocks), others loaded afresh (cached false; the
// caller frees them).
int mdb_get_huffman_buffer(MDB_work_area_type* area, unsigned k, bool* cached,
                           TSK_mem_blk_type_struct** handle);

// Sets table up over the locked buffer of table k; 1 for a null argument, a
// buffer that cannot be locked, or a header whose sections do not fit the
// record. The buffer stays locked while the table is used; release it with
// mdb_release_huffman_tbl.
int mdb_get_huffman_tbl(MDB_work_area_type* area, unsigned k, MDB_huffman_tbl_type* table);
// Unlocks the table's buffer and frees it when it is not the cache's.
void mdb_release_huffman_tbl(MDB_huffman_tbl_type* table);

// The symbol of the code at the top of window (the next input bits,
// most significant first) and the code's length. 0; 1 when the table names a
// code length or symbol outside its sections.
int mdb_get_huffman_sym(const MDB_huffman_tbl_type* table, uint32_t window, int* symbol,
                        uint8_t* length);

// Decodes the input bytes (most significant bit first) into output: a
// positive output_size n is room for n bytes; -n is string mode with room
// for n bytes, ending right after a zero byte. With both carry pointers, a
// code cut by the chunk's end is kept in the carry and completed by the next
// call; without them missing bits read as zeros. bits_used gets the lengths
// of the codes decoded. The number of bytes written.
uint32_t mdb_unpack_huffman(uint8_t* output, int32_t output_size, const MDB_huffman_tbl_type* table,
                            const uint8_t* input, uint32_t input_length, uint32_t* carry_bits,
                            uint32_t* carry_count, uint32_t* bits_used);
