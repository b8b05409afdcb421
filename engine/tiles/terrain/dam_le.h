/*
 * Builds each value from single bytes, so neither the host's byte order nor the alignment of p
 * matters, and moves bit patterns into float and double with memcpy, because reading them through
 * a cast pointer would break the aliasing rules.
 */
#pragma once
// Little-endian field reads of the terrain files, from bytes the caller has
// already bounded.

#include <cstdint>
#include <cstring>

namespace dam_le {

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
inline uint32_t U32(const uint8_t* p) {
    // Each byte is widened first: p[3] << 24 on a plain int would reach the sign bit from 0x80 up.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }
inline float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline double F64(const uint8_t* p) {
    const uint64_t bits = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace dam_le
