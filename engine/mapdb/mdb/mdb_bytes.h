#pragma once
// Little-endian numbers and sign extension, as the map sub-files store them.

#include <cstdint>

inline uint16_t mdb_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t mdb_le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The low `bits` bits of value (1 to 32) as a two's-complement number.
inline int32_t mdb_sign_extend(uint32_t value, unsigned bits) {
    const uint32_t sign = 1u << (bits - 1);
    value &= bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return static_cast<int32_t>((value ^ sign) - sign);
}
