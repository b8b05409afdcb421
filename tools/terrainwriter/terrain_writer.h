#pragma once
// The terrain writer: builds terrain datasets byte by byte for the terrain
// library's tests, fuzz seeds, benchmarks and demo data (the library itself
// only reads them).
//
// From a height grid it builds both triangle trees of every tile (new-vertex
// height deltas in fine and coarse scale, subtree errors, water levels and
// attributes), packs them into fixed-size blocks or into variable blocks,
// zlib-compressed or not, with 3-byte cross-block references and every child
// layout of the flags byte, and writes stages, the corner water levels, a
// validity map and colour, height-map and shading JPEGs. A dataset is a
// ".dds" file with one ".dam" file a tile, or with super-tiles in ".tdm"
// files. Damage switches corrupt counts, offsets, lengths and references.
//
// Heights come from a generated relief, a raw float grid or an ESRI ASCII
// grid; any elevation raster that gdal_translate turns into one of those
// becomes a dataset (tools/write_terrain_dataset).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace terrainwriter {

// Heights in eighths of the coordinate unit, row-major from y = 0.
struct HeightGrid {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> eighths;

    int32_t At(int32_t x, int32_t y) const {
        return eighths[static_cast<size_t>(y) * static_cast<size_t>(width) +
                       static_cast<size_t>(x)];
    }
};

// The library's conversion of a stored height to eighths (round half up
// through single precision).
int32_t Eighths(double value);

// A smooth generated relief of width x height samples, heights within
// +-amplitude units (both signs, so that there is water and land).
HeightGrid GeneratedRelief(int32_t width, int32_t height, uint32_t seed, double amplitude = 40.0);
// side x side little-endian floats, row-major from y = 0.
bool ReadRawFloatGrid(const std::string& path, int32_t side, HeightGrid* out, std::string* error);
// An ESRI ASCII grid (ncols, nrows, xllcorner, yllcorner, cellsize,
// NODATA_value, then rows from the north); NODATA samples become 0.
bool ReadEsriAsciiGrid(const std::string& path, HeightGrid* out, double* cellSize,
                       std::string* error);
// The largest part of g that a columns x rows set of tiles of 2^levels grid
// steps needs, from its south-west corner; false when g is too small.
bool CropForTiles(const HeightGrid& g, int32_t levels, int32_t columns, int32_t rows,
                  HeightGrid* out);

enum class BlockKind { kFixed, kVariable, kCompressed };

// Corruptions for the reader's error paths (-1 / false: none). Tile fields
// apply to tile 0 only.
struct Damage {
    bool badSignature = false;
    bool oldVersion = false;
    int64_t tileCount = -1;          // header tile count
    bool shortTileTable = false;     // the dataset file ends inside the tile table
    bool shortLocatorTable = false;  // ... inside the locator table
    bool shortSuperTileTable = false;
    int32_t locatorSuperTile = -1;  // tile 0's super-tile index
    std::string tile0Name;          // replaces tile 0's name (24 bytes, unterminated when 24)
    bool zeroWidthTile0 = false;
    double extentsShift = 0.0;  // moves the dataset extents (a wrong origin)
    int32_t depth = -1;
    int32_t blockCount0 = -1;
    int32_t blockCount1 = -1;
    int32_t blockSize = -1;
    int32_t stageCount = -1;
    int32_t stageFirstBlock = -1000;  // stage 0's first tree-0 block
    int64_t block0Length = -1;        // variable blocks: block 0's length in the directory
    bool badReference = false;        // the first cross-block reference names a missing block
    bool badReferenceOffset = false;  // ... an offset past its block
    int64_t validityLength = -1;
    bool truncateTileAfterHeader = false;
};

struct TileOptions {
    BlockKind blocks = BlockKind::kFixed;
    int32_t blockSize = 256;  // at least 32, at most 16384
    int32_t stages = 2;       // at most 16
    bool attributes = false;
    // The attribute of the vertex at (x, y) of a tile's grid; null: a fixed
    // pattern of its own.
    uint16_t (*attributeAt)(int32_t x, int32_t y) = nullptr;
    // Vertices below this height (eighths) carry it as water level; others 0.
    bool water = false;
    int32_t seaLevel = 0;
    bool validityMap = false;
    int32_t colourSize = 0;  // texture sides in pixels; 0 = absent
    int32_t heightMapSize = 0;
    int32_t shadingSize = 0;
    int32_t jpegQuality = 90;
    // Leaves take the unused child layouts (4, 6, 8, ...) in turn, not 0.
    bool variedLeaves = true;
    // Subtrees whose every vertex lies on its parent's plane are left out
    // (single-child layouts 1, 2, 5 and 10).
    bool pruneFlat = false;
};

struct DatasetSpec {
    int32_t columns = 1;  // tiles
    int32_t rows = 1;
    int32_t levels = 3;  // a tile is 2^levels grid steps a side
    int32_t step = 1;    // grid step, whole units
    double originX = 1000.0;
    double originY = 2000.0;
    // Super-tiles: a superColumns x superRows grid over the tiles; 0 = none.
    int32_t superColumns = 0;
    int32_t superRows = 0;
    // columns * 2^levels + 1 by rows * 2^levels + 1 samples; empty: generated.
    HeightGrid heights;
    uint32_t seed = 1;
    TileOptions tile;
    Damage damage;
};

// What the reader should make of one tile.
struct TileInfo {
    std::string name;
    int32_t index = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // dataset coordinates
    int32_t gridSize = 0;
    int32_t depth = 0;
    // The heights as the library decodes them (eighths), gridSize^2 row-major.
    std::vector<int32_t> decoded;
    std::vector<int32_t> water;  // water levels (eighths) per vertex
    std::vector<uint16_t> attributes;
    int32_t blocks0 = 0;
    int32_t blocks1 = 0;
    std::vector<int32_t> layoutsUsed;  // child layouts written (F & 0x0F), sorted
    std::vector<uint8_t> validity;     // one byte a cell (1 valid), empty without a map
    std::string file;                  // its data file name
    uint32_t offset = 0;               // its offset in that file
    std::vector<uint8_t> heightMapJpeg;
};

struct Dataset {
    std::vector<uint8_t> dds;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // tile and super-tile files
    std::vector<TileInfo> tiles;
};

bool BuildDataset(const DatasetSpec& spec, Dataset* out, std::string* error);
// Writes "<folder>/<name>.dds" and the data files beside it.
bool WriteDataset(const Dataset& dataset, const std::string& folder, const std::string& name,
                  std::string* error);

// A JPEG of width x height pixels of 1 or 3 components made with libjpeg.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                int32_t components, int32_t quality);

}  // namespace terrainwriter
