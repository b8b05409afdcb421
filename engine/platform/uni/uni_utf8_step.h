#pragma once
// Bounded UTF-8 stepping, decoding and encoding shared by the string,
// printing and scanning code. Every step is limited by the bytes that remain,
// so a lead byte at the end of a buffer never makes a reader run past it.

#include <cstddef>
#include <cstdint>

#include "host/text/host_utf8.h"

namespace uni_utf8 {

// Length a lead byte announces, as the reference conversion tables give it:
// ASCII and stray continuation bytes 1, 0xC0-0xDF 2, 0xE0-0xEF 3,
// 0xF0-0xF7 4, 0xF8-0xFB 5, 0xFC-0xFF 6.
inline size_t leadLength(unsigned char b) noexcept {
    if (b < 0xC0) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF8) return 4;
    if (b < 0xFC) return 5;
    return 6;
}

// Bytes of the character at p when `left` bytes remain (left > 0): the
// announced length, cut to what remains.
inline size_t step(const char* p, size_t left) noexcept {
    size_t n = leadLength(static_cast<unsigned char>(*p));
    return n < left ? n : left;
}

inline bool isContinuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Decodes the legal sequence at p within `left` bytes. Returns its length
// (1 to 4) and stores the code point, or returns 0 for an ill-formed or cut
// sequence (surrogates and overlong forms included).
inline size_t decode(const char* text, size_t left, uint32_t* cp) noexcept {
    if (left == 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    unsigned char b0 = p[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    if (b0 < 0xC2 || b0 > 0xF4) return 0;
    size_t n = leadLength(b0);
    if (n > left) return 0;
    unsigned char b1 = p[1];
    if (!isContinuation(b1)) return 0;
    switch (b0) {
        case 0xE0:
            if (b1 < 0xA0) return 0;
            break;
        case 0xED:
            if (b1 >= 0xA0) return 0;
            break;
        case 0xF0:
            if (b1 < 0x90) return 0;
            break;
        case 0xF4:
            if (b1 >= 0x90) return 0;
            break;
        default:
            break;
    }
    if (n == 2) {
        *cp = (uint32_t(b0 & 0x1F) << 6) | (b1 & 0x3F);
        return 2;
    }
    unsigned char b2 = p[2];
    if (!isContinuation(b2)) return 0;
    if (n == 3) {
        *cp = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
        return 3;
    }
    unsigned char b3 = p[3];
    if (!isContinuation(b3)) return 0;
    *cp = (uint32_t(b0 & 0x07) << 18) | (uint32_t(b1 & 0x3F) << 12) | (uint32_t(b2 & 0x3F) << 6) |
          (b3 & 0x3F);
    return 4;
}

// Writes the UTF-8 form of cp into out (room for 4 bytes) and returns its
// length, 1 to 4; 0 (nothing written) for a value beyond U+10FFFF. Surrogate
// values are encoded as they are.
inline size_t encode(uint32_t cp, char* out) noexcept { return host::EncodeUtf8(cp, out); }

// As encode, with a value beyond U+10FFFF written as U+FFFD, so a character
// is always written.
inline size_t encodeOrReplace(uint32_t cp, char* out) noexcept {
    return encode(cp > 0x10FFFF ? 0xFFFD : cp, out);
}

}  // namespace uni_utf8
