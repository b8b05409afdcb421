// Writes a terrain dataset with the terrain writer (tools/terrainwriter).
//
//   write_terrain_dataset [options] <folder> <name>
//     --relief <seed>         heights of a generated relief (the default, seed 1)
//     --raw <file> <side>     heights from side x side little-endian floats
//     --asc <file>            heights from an ESRI ASCII grid
//     --tiles <columns> <rows>   tiles of the dataset (1 1)
//     --levels <n>            a tile is 2^n grid steps a side (4)
//     --step <units>          grid step in whole units (1; an ESRI grid's cellsize when given)
//     --supertiles <c> <r>    super-tiles in ".tdm" files instead of ".dam" files
//     --blocks fixed|variable|zlib   block layout (fixed)
//     --block-size <bytes>    block size, 32 to 16384 (1024)
//     --images <side>         colour, height-map and shading JPEGs of that side
//     --water <level>         vertices below the level carry it as water level
//     --validity              a validity map
// It writes <folder>/<name>.dds and its tile or super-tile files. Any
// elevation raster becomes a dataset through GDAL, for example:
//   gdal_translate -of AAIGrid -outsize 129 129 dem.tif dem.asc
//   write_terrain_dataset --asc dem.asc --levels 7 out dem

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/terrainwriter/terrain_writer.h"

using namespace terrainwriter;

namespace {

int Usage() {
    std::fprintf(
        stderr,
        "usage: write_terrain_dataset [--relief seed | --raw file side | --asc file] [--tiles c "
        "r]\n"
        "  [--levels n] [--step units] [--supertiles c r] [--blocks fixed|variable|zlib]\n"
        "  [--block-size bytes] [--images side] [--water level] [--validity] <folder> <name>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    DatasetSpec spec;
    spec.levels = 4;
    spec.tile.blockSize = 1024;
    std::string raw, asc;
    int32_t rawSide = 0;
    int i = 1;
    auto next = [&](int count) { return i + count < argc; };
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string opt = argv[i];
        if (opt == "--relief" && next(1)) {
            spec.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (opt == "--raw" && next(2)) {
            raw = argv[++i];
            rawSide = std::atoi(argv[++i]);
        } else if (opt == "--asc" && next(1)) {
            asc = argv[++i];
        } else if (opt == "--tiles" && next(2)) {
            spec.columns = std::atoi(argv[++i]);
            spec.rows = std::atoi(argv[++i]);
        } else if (opt == "--levels" && next(1)) {
            spec.levels = std::atoi(argv[++i]);
        } else if (opt == "--step" && next(1)) {
            spec.step = std::atoi(argv[++i]);
        } else if (opt == "--supertiles" && next(2)) {
            spec.superColumns = std::atoi(argv[++i]);
            spec.superRows = std::atoi(argv[++i]);
        } else if (opt == "--blocks" && next(1)) {
            const std::string kind = argv[++i];
            if (kind == "fixed")
                spec.tile.blocks = BlockKind::kFixed;
            else if (kind == "variable")
                spec.tile.blocks = BlockKind::kVariable;
            else if (kind == "zlib")
                spec.tile.blocks = BlockKind::kCompressed;
            else
                return Usage();
        } else if (opt == "--block-size" && next(1)) {
            spec.tile.blockSize = std::atoi(argv[++i]);
        } else if (opt == "--images" && next(1)) {
            spec.tile.colourSize = spec.tile.heightMapSize = spec.tile.shadingSize =
                std::atoi(argv[++i]);
        } else if (opt == "--water" && next(1)) {
            spec.tile.water = true;
            spec.tile.seaLevel = Eighths(std::atof(argv[++i])) / 4 * 4;
        } else if (opt == "--validity") {
            spec.tile.validityMap = true;
        } else {
            return Usage();
        }
    }
    if (argc - i != 2) return Usage();
    std::string error;
    HeightGrid grid;
    if (!raw.empty() && !ReadRawFloatGrid(raw, rawSide, &grid, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    double cell = 0;
    if (!asc.empty()) {
        if (!ReadEsriAsciiGrid(asc, &grid, &cell, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (cell >= 1) spec.step = static_cast<int32_t>(std::lround(cell));
    }
    if (!grid.eighths.empty() &&
        !CropForTiles(grid, spec.levels, spec.columns, spec.rows, &spec.heights)) {
        std::fprintf(stderr, "the grid is smaller than %d x %d tiles of 2^%d steps need\n",
                     spec.columns, spec.rows, spec.levels);
        return 1;
    }
    Dataset dataset;
    if (!BuildDataset(spec, &dataset, &error) ||
        !WriteDataset(dataset, argv[i], argv[i + 1], &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%s/%s.dds: %zu tiles in %zu files\n", argv[i], argv[i + 1], dataset.tiles.size(),
                dataset.files.size());
    return 0;
}
