#pragma once
// The navigability of one 1024 x 1024-cell tile of the routing grid, one cell
// a pixel of the tile's routing mask. Cell (x, y): x the column from the west
// edge, y the row counted upward from the image's bottom row, so the cell is
// mask pixel (x, 1023 - y). While a tile is built its cells live in
// full-size bitmaps (128 KiB each); afterwards in 32 x 32 sub-tiles of
// 32 x 32 cells, numbered column by column (index = column x 32 + row), of
// which only mixed ones keep a bitmap (bit y % 32 of word x % 32; set =
// blocked). A built tile costs about 2.5 KiB plus 128 bytes a mixed sub-tile.
//
// Not thread-safe: one tile is used by one thread at a time (the routing
// worker that owns the grid).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/autorouting/grid/ar_bit_array.h"
#include "engine/autorouting/grid/ar_node_identifier.h"

namespace Velmarsh::Daz::Image {
class Image;
}

namespace Orvane {

// Navigability of a whole tile or of one sub-tile.
enum class TileType : int32_t { Free = 0, Full = 1, Mixed = 2 };

class OrvARTileGrid {
public:
    static constexpr int32_t kTileDimInPixels = 1024;
    static constexpr int32_t kDimOfSubTiles = 32;
    static constexpr int32_t kNumOfSubtilesPerSide = 32;
    static constexpr int32_t kNumOfSubtiles = 1024;
    static constexpr int32_t kMaskSize = 1024;
    static constexpr int32_t kSafetyBufferInPixels = 15;
    static constexpr int32_t kSafetyBufferNAVAIDSInPixels = 5;

    // A flood-fill cell: x in the low 32 bits, y in the high 32 bits.
    struct Pixel {
        Pixel() = default;
        Pixel(int32_t x, int32_t y)
            : value(static_cast<uint32_t>(x) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32)) {}
        int32_t X() const { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
        int32_t Y() const { return static_cast<int32_t>(static_cast<uint32_t>(value >> 32)); }
        bool operator==(const Pixel& o) const { return value == o.value; }
        uint64_t value = 0;
    };

    // A mixed tile to be built at (tileColumn, tileRow) of the grid.
    OrvARTileGrid(int tileColumn, int tileRow, bool povFileAvailable, bool filesDisabled);
    // A uniform tile (Free or Full), born with its sub-tiles created.
    OrvARTileGrid(TileType type, bool filesDisabled);
    ~OrvARTileGrid();
    OrvARTileGrid(const OrvARTileGrid&) = delete;
    OrvARTileGrid& operator=(const OrvARTileGrid&) = delete;

    // 1 when cell (x, y) is navigable, 0 when blocked. A mixed tile writes
    // the cell's sub-tile type to subTileType (also for a free cell); a
    // uniform tile leaves it untouched. Cells outside the tile are blocked.
    int GetCellValue(int x, int y, TileType& subTileType) const;

    // Marks the limited-entry and not-navigable cells of a mask drawn with
    // the no-routing zones only; once per tile. False, changing nothing, for
    // an image that is not 8-bit 1024 x 1024.
    bool CreateNRZ(const Velmarsh::Daz::Image::Image& image, uint8_t limitedEntryIndex,
                   uint8_t notNavigableIndex);
    // Releases the limited-entry cells 4-connected to the seeds (consumed);
    // a released cell on the tile border is appended to edgePixels once per
    // border it touches, for the neighbouring tile to go on from.
    void FloodFillLimitedEntryNRZ(std::vector<Pixel>& seeds, std::vector<Pixel>& edgePixels);
    // Builds the sub-tiles from the navigability mask and returns the tile
    // type; frees the full-size bitmaps. Once per tile: later calls (and
    // calls after Load) return the type without reading the image. An image
    // that is not 8-bit 1024 x 1024 builds nothing and answers Full.
    TileType CreateSubTiles(const Velmarsh::Daz::Image::Image& image, uint8_t navigableIndex);
    // A mixed sub-tile is dangerous when a cell column holds more than 5
    // blocked cells or the sub-tile more than 25.
    void SetDangerousSubTiles();
    // Flags of the eight neighbours of a sub-tile that are Full (see the
    // table in the source); neighbours outside the tile never count.
    void CalculateTileOcclusion(int subTileColumn, int subTileRow);
    // True as soon as a listed sub-tile is not Free; false for none.
    bool FindNotPermittedSubTile(const std::vector<uint32_t>& subTiles) const;

    // --- Points of view (orv_ar_tile_grid_pov.cpp) ---

    // Builds every polyline of a mixed tile with sub-tiles; their number, or
    // the negative result of a failed trace.
    int CreatePov();
    // Traces one contour from a blocked start cell. entryDirection: 0 from
    // the top border, 2 the left, 4 the bottom, 6 the right, 1 inside. 1 on
    // success, -3 for another entry direction, -4 for a code above 117.
    int EdgeTracking(int startX, int startY, int entryDirection);
    // 1 with the next unprocessed inner start cell, 0 when the scan is done.
    int FindNextNonProcessedCell(int& x, int& y);
    void CreateLimitedPov();
    void CreateSubTilesPov();
    // Classifies a closed contour as hole, island or small square island
    // and appends its box nodes.
    void isIslandHole(ARPolyline& polyline);
    // The nine nodes of a fully navigable tile; returns 9.
    static int CreatePermittedPov(int tileColumn, int tileRow, std::vector<NodeIdentifier>& out);
    // Appends the nodes selected for the search; the size of out.
    uint32_t GetPovList(bool coarse, std::vector<NodeIdentifier>& out) const;
    void GetPovFiltered(bool coarse, int polylineIndex, std::vector<NodeIdentifier>& out) const;
    // Index of the hole polyline containing (x, y), -1 when none; every hole
    // whose widened box holds the point strictly inside is a candidate.
    int isPointInHole(int x, int y, std::vector<int>& candidates) const;

    // --- Files (orv_ar_tile_grid_files.cpp) ---
    // Each returns false at once, touching nothing, with files disabled.
    // Files are replaced atomically; a load that fails for any reason (a
    // missing, short, long or damaged file) leaves the tile as it was.

    // The grid file of a mixed tile; a uniform tile writes nothing (true).
    bool Save(const char* path);
    // The limited-entry bitmap; false once CreateSubTiles or Load freed it.
    bool SaveNRZ(const char* path);
    // Reads a grid file into a tile built as mixed; a uniform tile answers
    // true without reading.
    bool Load(const char* path);
    bool SavePov(const char* path);
    // Appends the polylines of a points-of-view file.
    bool LoadPov(const char* path);

    // --- State read and set by the grid owner ---
    TileType GetTileType() const { return tileType_; }
    int TileColumn() const { return tileColumn_; }
    int TileRow() const { return tileRow_; }
    bool PovFileAvailable() const { return povFileAvailable_; }
    void SetPovFileAvailable(bool available) { povFileAvailable_ = available; }
    bool SubTilesCreated() const { return subTilesCreated_; }
    bool LimitedEntryCreated() const { return limitedEntryCreated_; }
    bool FilesDisabled() const { return filesDisabled_; }
    // Empty before the sub-tiles exist.
    TileType SubTileType(int index) const {
        return static_cast<TileType>(subTileTypes_[static_cast<size_t>(index)]);
    }
    uint8_t Occlusion(int index) const;
    bool IsDangerous(int index) const;
    bool IsFullSubTile(int index) const;
    bool IsMixedSubTile(int index) const;
    bool HasSubTiles() const { return !subTileTypes_.empty(); }
    // The limited-entry bit of cell (x, y), while the full-size bitmaps exist.
    bool IsLimitedEntry(int x, int y) const;
    bool IsNotNavigableNRZ(int x, int y) const;
    bool HasFullSizeBitmaps() const { return !limitedEntry_.Empty(); }
    std::vector<ARPolyline>& Polylines() { return polylines_; }
    const std::vector<ARPolyline>& Polylines() const { return polylines_; }

private:
    static bool IsMaskImage(const Velmarsh::Daz::Image::Image& image);
    // The bitmap words of a mixed sub-tile (32 words, one per cell column).
    const uint32_t* MixedBitmap(int index) const {
        const size_t word = static_cast<size_t>(index) >> 5;
        const uint32_t below = (1u << (index & 31)) - 1u;
        const size_t rank =
            mixedRankBase_[word] +
            static_cast<size_t>(NumberOfSetBits(mixedSubTiles_.Words()[word] & below));
        return mixedBitmaps_.data() + rank * kDimOfSubTiles;
    }
    void RebuildMixedRanks();
    // GetCellValue without the sub-tile type, inlined for the tracing loops.
    bool IsNavigable(int x, int y) const {
        if (tileType_ == TileType::Free) return true;
        if (tileType_ != TileType::Mixed ||
            static_cast<unsigned>(x) >= static_cast<unsigned>(kTileDimInPixels) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(kTileDimInPixels) ||
            subTileTypes_.empty()) {
            return false;
        }
        const int index = (x / kDimOfSubTiles) * kNumOfSubtilesPerSide + y / kDimOfSubTiles;
        const TileType type = SubTileType(index);
        if (type == TileType::Free) return true;
        if (type != TileType::Mixed) return false;
        return ((MixedBitmap(index)[x % kDimOfSubTiles] >> (y % kDimOfSubTiles)) & 1u) == 0;
    }
    // Type of the sub-tile holding cell (x, y) inside the tile.
    TileType SubTileTypeAt(int x, int y) const {
        if (subTileTypes_.empty()) return tileType_;
        return SubTileType((x / kDimOfSubTiles) * kNumOfSubtilesPerSide + y / kDimOfSubTiles);
    }
    void ApplyTraceCode(int code, int x, int y, std::vector<NodeIdentifier>& contour,
                        int& run) const;
    bool IsProcessed(int x, int y) const;
    void MarkProcessed(int x, int y);

    std::vector<uint8_t> subTileTypes_;  // TileType of each sub-tile, one byte each
    std::vector<uint8_t> occlusion_;
    ARBitArray fullSubTiles_;
    ARBitArray mixedSubTiles_;
    ARBitArray dangerousSubTiles_;
    // The mixed sub-tiles' bitmaps, 32 words each, in sub-tile index order;
    // mixedRankBase_[w] counts the mixed sub-tiles before word w of the
    // mixed set, so a sub-tile's place is found in constant time.
    std::vector<uint32_t> mixedBitmaps_;
    std::vector<uint16_t> mixedRankBase_;
    ARBitArray limitedEntry_;  // bit = image byte offset (1023 - y) x 1024 + x
    ARBitArray notNavigable_;  // same indexing
    TileType tileType_ = TileType::Mixed;
    ARBitArray processed_;  // bit x + y x 1024, only while CreatePov runs
    int32_t scanColumn_ = 0;
    int32_t scanRow_ = 1;
    bool scanBlockedSeen_ = false;
    std::vector<ARPolyline> polylines_;
    bool filesDisabled_ = false;
    int32_t tileColumn_ = 0;
    int32_t tileRow_ = 0;
    bool povFileAvailable_ = false;
    bool subTilesCreated_ = false;
    bool limitedEntryCreated_ = false;
};

}  // namespace Orvane
