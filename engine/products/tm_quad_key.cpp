/*
 * Reads tile file names into quad keys of level, x and y, and tells whether one tile lies inside
 * another. After its first character, a name holds one hexadecimal number: a marker bit on top,
 * then a y and an x bit for each level, the coarsest first. Tiles are related by shifting the
 * finer coordinates down to the coarser level, so keys are checked with IsValid before they are
 * compared.
 */
#include "engine/products/tm_quad_key.h"

#include <string_view>

namespace Velmarsh::TileManager {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keeps the lower level - 1 bits, the position within the quadrant that GetSubQuadrant reports. At
// level 3, x = 5 (binary 101) splits into quadrant bit 1 and remainder 1; at level 1 no bits
// remain.
std::uint32_t WithoutTopBit(std::uint32_t value, std::uint8_t level) {
    if (level <= 1 || level > QuadKey::kMaxLevel) return 0;
    return value & ((std::uint32_t{1} << (level - 1)) - 1);
}

// One holds the other: the finer shifted up to the coarser's level is it.
bool Nested(const QuadKey& finer, const QuadKey& coarser) {
    if (finer.level <= coarser.level) return false;
    // For x = 5 at level 3 and a coarser tile at level 2 the shift is 1, and 5 >> 1 = 2 is the
    // only coarser x that contains it.
    const int shift = finer.level - coarser.level;
    return (finer.x >> shift) == coarser.x && (finer.y >> shift) == coarser.y;
}

}  // namespace

bool QuadKey::IsValid() const {
    if (level > kMaxLevel) return false;
    const std::uint64_t side = std::uint64_t{1} << level;
    return x < side && y < side;
}

void QuadKey::GetSubQuadrant(std::uint32_t& xBit, std::uint32_t& yBit) const {
    if (level == 0 || level > kMaxLevel) {
        xBit = yBit = 0;
        return;
    }
    xBit = (x >> (level - 1)) & 1u;
    yBit = (y >> (level - 1)) & 1u;
}

std::uint32_t QuadKey::GetSubXKey() const { return WithoutTopBit(x, level); }
std::uint32_t QuadKey::GetSubYKey() const { return WithoutTopBit(y, level); }

// A tile is not a sub-tile of itself, because Nested demands a strictly finer level.
bool QuadKey::IsSubTileOf(const QuadKey& other) const {
    return IsValid() && other.IsValid() && Nested(*this, other);
}

bool QuadKey::IsQuadKeyInList(const std::set<std::string>& keys) const {
    if (!IsValid()) return false;
    for (const std::string& text : keys) {
        // The parser skips the first character unread, so one is put before the bare digits of the
        // list.
        const std::string name = "x" + text;
        const QuadKey listed = GetQuadKey(name.data(), name.size());
        if (!listed.IsValid()) continue;
        // A match is the same tile, one that contains it or one inside it.
        if (listed == *this || Nested(*this, listed) || Nested(listed, *this)) return true;
    }
    return false;
}

QuadKey QuadKey::GetQuadKey(const UNI::String& fileName) {
    return GetQuadKey(fileName.cString(), fileName.size());
}

QuadKey QuadKey::GetQuadKey(const char* text, std::uint64_t size) {
    const std::string_view name(text, size);
    QuadKey none;
    std::uint64_t end = name.find('-');
    if (end == std::string_view::npos) end = name.find('.');
    if (end == std::string_view::npos) end = name.size();
    // A name needs its leading character and at least one digit.
    if (end < 2) return none;
    const std::uint64_t digits = end - 1;
    // More digits would shift the marker past 64 bits.
    if (digits > kMaxDigits) return none;
    // The first digit shows where the marker sits. A 1 has no bits below it, so each further digit
    // adds two levels: "x1b" has level 2. Digits 4 to 7 carry one pair under the marker, giving
    // odd levels: "x6" has level 1.
    const char first = name[1];
    std::uint8_t level = kNoLevel;
    if (first == '1') {
        level = static_cast<std::uint8_t>(2 * end - 4);
        if (level == 0) {
            none.level = 0;
            return none;
        }
    } else if (first >= '4' && first <= '7') {
        level = static_cast<std::uint8_t>(2 * end - 3);
    } else {
        return none;
    }
    std::uint64_t value = 0;
    for (std::uint64_t at = 1; at < end; ++at) {
        const int digit = HexDigit(name[at]);
        if (digit < 0) return none;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    const std::uint64_t marker = std::uint64_t{1} << (2 * level);
    if ((value & marker) == 0 || value > 2 * marker - 1) return none;
    QuadKey key;
    key.level = level;
    key.x = 0;
    key.y = 0;
    // Even bits build x and odd bits y. "x1b" is binary 1 1011: below the marker, bits 0 and 2
    // give x = 1, and bits 1 and 3 give y = 3.
    for (int k = 0; k < level; ++k) {
        key.x |= static_cast<std::uint32_t>((value >> (2 * k)) & 1u) << k;
        key.y |= static_cast<std::uint32_t>((value >> (2 * k + 1)) & 1u) << k;
    }
    return key;
}

}  // namespace Velmarsh::TileManager
