#pragma once
// The web-map tile a tiled-chart file covers, as its name carries it: the
// name's first character is the tree letter, then comes the key in
// hexadecimal up to the first "-" (or, without one, the first "." or the
// end). The key's value is a marker bit followed, for each zoom level from
// the coarsest, by the row's bit and then the column's bit; a key of level n
// has 2n bits below its marker, so its first digit is "1" for an even level
// and "4" to "7" for an odd one.

#include <cstdint>
#include <set>
#include <string>

#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::TileManager {

struct QuadKey {
    static constexpr std::uint8_t kNoLevel = 255;
    // Column and row are 32-bit and the key is read into 64 bits: at most
    // 16 digits, 31 levels below the marker.
    static constexpr std::uint8_t kMaxLevel = 31;
    static constexpr std::uint64_t kMaxDigits = 16;

    std::uint32_t x = 0;  // column, eastward
    std::uint32_t y = 0;  // row, southward
    std::uint8_t level = kNoLevel;

    // Level not kNoLevel and x, y inside the level's grid.
    bool IsValid() const;
    // Bit level - 1 of x and of y: the quadrant of the coarsest level.
    void GetSubQuadrant(std::uint32_t& xBit, std::uint32_t& yBit) const;
    // x, y without that bit (0 at level 1).
    std::uint32_t GetSubXKey() const;
    std::uint32_t GetSubYKey() const;
    // True when `other` is a coarser key whose tile holds this one; false
    // for equal levels and for invalid keys.
    bool IsSubTileOf(const QuadKey& other) const;
    // True at the first key of the list (texts without the tree letter)
    // that equals this key, holds it or lies inside it.
    bool IsQuadKeyInList(const std::set<std::string>& keys) const;

    // Level kNoLevel when the name carries no valid key: a key text shorter
    // than one digit, a first digit other than "1" and "4" to "7", a
    // character that is not a hexadecimal digit, or more than 16 digits.
    static QuadKey GetQuadKey(const UNI::String& fileName);
    static QuadKey GetQuadKey(const char* text, std::uint64_t size);

    bool operator==(const QuadKey&) const = default;
};

}  // namespace Velmarsh::TileManager
