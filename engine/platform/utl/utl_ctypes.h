#pragma once
// Character classes of the engine's single-byte code page.

#include <cstdint>

// One 16-bit class word per byte value. Only the bits below carry a meaning
// that the utilities rely on; the other bits are kept as they were defined.
extern const uint16_t UTL_ctypes[256];

constexpr uint16_t UTL_CTYPE_VOWEL = 0x0004;   // A E I O U, a e i o u
constexpr uint16_t UTL_CTYPE_DIGIT = 0x0008;   // 0 to 9
constexpr uint16_t UTL_CTYPE_LETTER = 0x0200;  // A-Z, a-z, 0xC0-0xDE, 0xE0-0xFE
constexpr uint16_t UTL_CTYPE_LOWER = 0x0800;   // a-z, 0xE0-0xFE

inline bool utl_ctype_is(unsigned char c, uint16_t mask) { return (UTL_ctypes[c] & mask) != 0; }
