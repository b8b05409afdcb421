#pragma once
// The web-map tile a tiled-chart file covers, as its name carries it: the
// name's first character is the product letter, then comes the key in
// hexadecimal up to the first "-" or ".". The key's value is a marker bit
// followed, for each zoom level from the coarsest, by the row's bit and then
// the column's bit; a key of zoom n has 2n bits below its marker.

#include <cstdint>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager {

struct QuadKey {
    static constexpr std::uint8_t kNoLevel = 255;
    // Column and row are 32-bit and the key is read into 64 bits: 31 levels
    // fit below the marker.
    static constexpr std::uint8_t kMaxLevel = 31;

    std::uint32_t x = 0;  // column, eastward
    std::uint32_t y = 0;  // row, southward
    std::uint8_t level = kNoLevel;

    // Bit level - 1 of x and of y: the quadrant of the coarsest level.
    void GetSubQuadrant(std::uint32_t& xBit, std::uint32_t& yBit) const;
    // x, y without that bit (0 at level 1).
    std::uint32_t GetSubXKey() const;
    std::uint32_t GetSubYKey() const;

    // Level kNoLevel when the name carries no valid key: no key text, a
    // character that is not a hexadecimal digit, no "-" or "." after it, no
    // marker, an odd number of bits below the marker, or more than 31 levels.
    static QuadKey GetQuadKey(const UNI::String& fileName);

    bool operator==(const QuadKey&) const = default;
};

}  // namespace Velmarsh::TileManager
