#pragma once
// The Unicode 4.0 block table of the FreeType renderer: which code points
// make up each writing system's blocks, and what the font coverage report
// lists block by block. Generated (ft_unicode_ranges_generated.cpp).

#include <cstdint>

namespace Orvane {

struct UnicodeRange {
    uint32_t first;  // code point
    uint32_t last;   // inclusive
    const char* name;
};

// The 122 blocks of the Unicode 4.0 list from Basic Latin to Tags, in order,
// ended by a row {0, 0, nullptr}. Basic Latin starts at U+0020 and Latin-1
// Supplement at U+00A0: control characters are never drawn.
inline constexpr int kUnicodeRangeCount = 122;
extern const UnicodeRange sUnicodeRanges[kUnicodeRangeCount + 1];

}  // namespace Orvane
