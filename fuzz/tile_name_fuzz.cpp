// Fuzzes the reading of tile names, which arrive from downloads and become
// paths. A name is either refused or gives a row and column of the grid
// whose own name it starts with, and its relative path is exactly
// <grid>/<row>/<name> with nothing that could leave the data-set folder.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/tiles/orv_tile.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The engine string ends at the first NUL, as a name read from a file would.
    const UNI::String name(text.c_str());
    unsigned row = 0, column = 0;
    const UNI::String grid = Orvane::OrvTile::GetIndexes(name, row, column);
    UNI::String path;
    const bool hasPath = Orvane::OrvTile::GetRelativePath(name, path);
    CHECK(hasPath == !grid.empty());
    if (grid.empty()) return 0;

    CHECK(grid == "T08" || grid == "T32");
    CHECK(column < Orvane::OrvTile::kColumnsPerRow);
    const std::string tile = std::string(name.cString()).substr(0, 8);
    const unsigned long key = (static_cast<unsigned long>(row) * 2725 + column) * 16;
    // The name's key keeps 22 bits of row and column: the grid's own name
    // of that cell reads back to the same row and column.
    const UNI::String again = Orvane::OrvTile::NameOfKey(grid, key);
    unsigned row2 = 0, column2 = 0;
    CHECK(Orvane::OrvTile::GetIndexes(again, row2, column2) == grid);
    CHECK(row2 == row && column2 == column);

    const std::string expected =
        std::string(grid.cString()) + "/" + std::to_string(row) + "/" + tile;
    CHECK(std::string(path.cString()) == expected);
    CHECK(expected.find("..") == std::string::npos);
    CHECK(tile.find('/') == std::string::npos && tile.find('\\') == std::string::npos);

    Orvane::OrvGeoPoint lowerLeft, upperRight;
    if (Orvane::OrvTile::ExtentsByFileNameApprox(name, lowerLeft, upperRight)) {
        CHECK(lowerLeft.x <= upperRight.x && lowerLeft.y <= upperRight.y);
    }
    return 0;
}
