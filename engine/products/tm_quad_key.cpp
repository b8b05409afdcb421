#include "engine/products/tm_quad_key.h"

#include <bit>

namespace Velmarsh::TileManager {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint32_t WithoutTopBit(std::uint32_t value, std::uint8_t level) {
    if (level <= 1) return 0;
    return value & ((std::uint32_t{1} << (level - 1)) - 1);
}

}  // namespace

void QuadKey::GetSubQuadrant(std::uint32_t& xBit, std::uint32_t& yBit) const {
    if (level == 0 || level > kMaxLevel + 1) {
        xBit = yBit = 0;
        return;
    }
    xBit = (x >> (level - 1)) & 1u;
    yBit = (y >> (level - 1)) & 1u;
}

std::uint32_t QuadKey::GetSubXKey() const { return WithoutTopBit(x, level); }
std::uint32_t QuadKey::GetSubYKey() const { return WithoutTopBit(y, level); }

QuadKey QuadKey::GetQuadKey(const UNI::String& fileName) {
    const char* text = fileName.cString();
    const std::uint64_t size = fileName.size();
    QuadKey none;
    if (size < 2) return none;
    std::uint64_t value = 0;
    std::uint64_t at = 1;
    bool digits = false;
    for (; at < size && text[at] != '-' && text[at] != '.'; ++at) {
        const int digit = HexDigit(text[at]);
        if (digit < 0) return none;
        // Leading zeros are allowed; a value past 64 bits is not a key.
        if ((value >> 60) != 0) return none;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
        digits = true;
    }
    if (!digits || at == size || value == 0) return none;
    const int marker = 63 - std::countl_zero(value);
    if (marker % 2 != 0 || marker / 2 > kMaxLevel) return none;
    QuadKey key;
    key.level = static_cast<std::uint8_t>(marker / 2);
    key.x = 0;
    key.y = 0;
    for (int k = 0; k < key.level; ++k) {
        key.x |= static_cast<std::uint32_t>((value >> (2 * k)) & 1u) << k;
        key.y |= static_cast<std::uint32_t>((value >> (2 * k + 1)) & 1u) << k;
    }
    return key;
}

}  // namespace Velmarsh::TileManager
