#pragma once
// Little-endian numbers read from a byte buffer, the order in which the map,
// disk image, archive and key files store them. Each read assembles bytes,
// so it needs no alignment and gives the same value on any host. The caller
// makes sure the bytes are there.

#include <cstdint>

inline uint16_t UTL_get_le16(const uint8_t* p) noexcept {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t UTL_get_le24(const uint8_t* p) noexcept {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

inline uint32_t UTL_get_le32(const uint8_t* p) noexcept {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint64_t UTL_get_le64(const uint8_t* p) noexcept {
    return uint64_t{UTL_get_le32(p)} | uint64_t{UTL_get_le32(p + 4)} << 32;
}

// The number in the first `count` bytes (0 to 4; 0 gives 0), as the map files
// store fields whose width a header gives.
inline uint32_t UTL_get_le(const uint8_t* p, unsigned count) noexcept {
    uint32_t v = 0;
    for (unsigned i = count; i-- > 0;) v = v << 8 | p[i];
    return v;
}
