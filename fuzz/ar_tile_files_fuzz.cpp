// Reads arbitrary bytes as each of the routing cache's files: a tile's grid
// file (then its cells and points of view), its points-of-view file on a
// loaded and on a fresh tile, and the lookup table. A load either builds a
// whole tile or leaves it as it was; nothing may read past the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/autorouting/grid/orv_ar_tile_grid.h"
#include "engine/autorouting/grid/persistent_cache.h"
#include "fuzz/fuzz_scratch.h"

namespace {

using Orvane::OrvARTileGrid;

const std::string& InputPath() {
    static const std::string path = fuzz::ScratchFile("ar_tile_files_fuzz", "tile.bin");
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void Exercise(OrvARTileGrid& tile) {
    Orvane::TileType sub = Orvane::TileType::Free;
    unsigned navigable = 0;
    for (int y = 0; y < 1024; y += 31) {
        for (int x = 0; x < 1024; x += 29)
            navigable += static_cast<unsigned>(tile.GetCellValue(x, y, sub));
    }
    std::vector<Orvane::NodeIdentifier> nodes;
    tile.GetPovList(false, nodes);
    tile.GetPovList(true, nodes);
    tile.GetPovFiltered(false, -1, nodes);
    std::vector<int> candidates;
    tile.isPointInHole(512, 512, candidates);
    (void)navigable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) return 0;
    const char* path = InputPath().c_str();

    OrvARTileGrid grid(1, 2, false, false);
    if (grid.Load(path)) {
        Exercise(grid);
        // Trace the loaded tile only when it is small work: a fuzzed tile of
        // many mixed sub-tiles is as valid as a chart's.
        if (size < 8 + 1024 * 5 + 128 * 16 && grid.CreatePov() >= 0) Exercise(grid);
    }
    if (grid.LoadPov(path)) Exercise(grid);

    OrvARTileGrid fresh(-3, 4, false, false);
    if (fresh.LoadPov(path)) Exercise(fresh);

    Orvane::PersistentCache::LookupTable table;
    Orvane::PersistentCache::LoadLookupTable(UNI::String(path), table);
    return 0;
}
