#pragma once
// Look-ups in tables of fixed-size rows (stride bytes each) by a key of
// key_length bytes compared byte for byte at a byte offset within the row.
// Rows are tried from the last to the first, so of several equal rows the
// highest-numbered wins. A count of 0 finds nothing.

#include <cstddef>
#include <cstdint>

// Index of the last row whose first key_length bytes equal the key, else
// default_index.
uint32_t UTL_get_indx_d(const void* key, size_t key_length, const void* table, size_t stride,
                        uint32_t count, uint32_t default_index);

// As UTL_get_indx_d, comparing at offset within each row.
uint32_t UTL_get_indx_d_ex(const void* key, size_t key_length, const void* table, size_t stride,
                           uint32_t count, size_t offset, uint32_t default_index);

// Row 0 is the fallback row and never compared: the index of the last
// matching row among 1 .. count - 1, else 0; a count of 0 gives 0xFFFFFFFF.
uint32_t UTL_get_indx_s1(const void* key, size_t key_length, const void* table, size_t stride,
                         uint32_t count);

// The last row matching at offset, else null.
const void* UTL_get_tbl_row_f(const void* key, size_t key_length, const void* table, size_t stride,
                              uint32_t count, size_t offset);

// The next character after start, stepping by step modulo 256, whose class
// bits in UTL_ctypes share a bit with mask; start itself when the walk comes
// back to it.
uint8_t UTL_next_ctype(uint8_t start, uint16_t mask, uint8_t step);
