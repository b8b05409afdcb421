#pragma once
// File names of tiles as the tile server gives them, for the tile
// manager's tests and benchmarks.

#include <cstdint>
#include <cstdio>
#include <string>

namespace tmtest {

// The file name of the cell (x, y) at the zoom: the letter, then the key in
// hexadecimal (marker bit, then row and column bits from the coarsest), then
// the extension (".NGS").
inline std::string TileKeyName(char letter, uint32_t x, uint32_t y, unsigned zoom,
                               const char* extension) {
    uint64_t key = 1;
    for (unsigned level = zoom; level-- > 0;) {
        key = (key << 1) | ((y >> level) & 1U);
        key = (key << 1) | ((x >> level) & 1U);
    }
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(key));
    return std::string(1, letter) + hex + extension;
}

}  // namespace tmtest
