// Row look-ups in fixed-stride tables and the walk over character classes.

#include "engine/platform/cnv/utl_tbl_indx.h"

#include <cstring>

#include "engine/platform/utl/utl_ctypes.h"

namespace {

// The highest-numbered row at or above first whose bytes at offset equal the
// key, or count when there is none.
uint32_t find_last_row(const void* key, size_t key_length, const void* table, size_t stride,
                       uint32_t count, size_t offset, uint32_t first) {
    const auto* rows = static_cast<const unsigned char*>(table);
    for (uint32_t row = count; row > first; --row) {
        if (std::memcmp(rows + (row - 1) * stride + offset, key, key_length) == 0) {
            return row - 1;
        }
    }
    return count;
}

}  // namespace

uint32_t UTL_get_indx_d(const void* key, size_t key_length, const void* table, size_t stride,
                        uint32_t count, uint32_t default_index) {
    return UTL_get_indx_d_ex(key, key_length, table, stride, count, 0, default_index);
}

uint32_t UTL_get_indx_d_ex(const void* key, size_t key_length, const void* table, size_t stride,
                           uint32_t count, size_t offset, uint32_t default_index) {
    const uint32_t row = find_last_row(key, key_length, table, stride, count, offset, 0);
    return row < count ? row : default_index;
}

uint32_t UTL_get_indx_s1(const void* key, size_t key_length, const void* table, size_t stride,
                         uint32_t count) {
    if (count == 0) {
        return UINT32_MAX;
    }
    const uint32_t row = find_last_row(key, key_length, table, stride, count, 0, 1);
    return row < count ? row : 0;
}

const void* UTL_get_tbl_row_f(const void* key, size_t key_length, const void* table, size_t stride,
                              uint32_t count, size_t offset) {
    const uint32_t row = find_last_row(key, key_length, table, stride, count, offset, 0);
    return row < count ? static_cast<const unsigned char*>(table) + row * stride : nullptr;
}

uint8_t UTL_next_ctype(uint8_t start, uint16_t mask, uint8_t step) {
    uint8_t c = start;
    do {
        c = static_cast<uint8_t>(c + step);
    } while ((UTL_ctypes[c] & mask) == 0 && c != start);
    return c;
}
