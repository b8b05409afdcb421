/*
 * Exercises the coverage store, which remembers for the cells of a 64 by 64 grid whether an area
 * was listed and which files lie there. The helpers make file records whose names carry a tile
 * key; the key gives a box, and the centre of that box picks the cell.
 * FitMissingCoverageBoundingBox narrows a box to its unknown cells, Update records a listing,
 * GetCoverageTileList reads files back by kind and box, and Remove and Invalidate take entries
 * away. A tile whose cell lies outside the updated box is dropped, so tile and cell numbers in a
 * test have to match.
 */
#include "engine/products/tiles_coverage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/products/tests/support/tiles_coverage_fake.h"
#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace {

using TilesDataDownloader::CoverageTileInfo;
using TilesDataDownloader::DownloadContentType;
using TilesDataDownloader::TilesCoverage;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::OsmTile;

constexpr uint64_t kFlag15 = 1ULL << 15;
constexpr uint64_t kFlag18 = 1ULL << 18;

// The default flag gives the file a kind. A file without one is dropped by Update, so a test that
// passes other flags is testing kinds on purpose.
CoverageTileInfo File(uint32_t mapId, const std::string& name, uint64_t flags = kFlag15) {
    CoverageTileInfo file;
    file.mapId = mapId;
    file.fileName = name;
    file.fileFlags = flags;
    return file;
}

// A file of the zoom-8 tile (x, y): inside zoom-6 cell (x / 4, y / 4).
CoverageTileInfo TileFile(uint32_t mapId, uint32_t x, uint32_t y, uint64_t flags = kFlag15) {
    // The key in the name is the sole source of the position: tile (12, 12) at zoom 8 falls into
    // cell (3, 3), as 12 / 4 = 3.
    return File(mapId, tmtest::TileKeyName('C', x, y, 8, ".DAZ"), flags);
}

// Rows count from the north, so Cell(11, 21) lies south-east of Cell(10, 20).
BoundingBox Cell(uint32_t x, uint32_t y) { return TilesCoverage::GetBoundingBox({x, y}); }

BoundingBox Join(BoundingBox a, const BoundingBox& b) {
    a.Add(b);
    return a;
}

// Keeps the order of the list, so a comparison of ids also checks the order in which the store
// returns files.
std::vector<uint32_t> Ids(const std::vector<CoverageTileInfo>& files) {
    std::vector<uint32_t> ids;
    for (const CoverageTileInfo& f : files) ids.push_back(f.mapId);
    return ids;
}

constexpr DownloadContentType kAll = DownloadContentType::ProductDescription |
                                     DownloadContentType::Flag15 | DownloadContentType::Flag18 |
                                     DownloadContentType::Flag19 | DownloadContentType::Flag20;

TEST(TilesCoverage, FileKindsFollowTheNameThenTheFlagsInTableOrder) {
    struct Case {
        const char* name;
        uint64_t flags;
        DownloadContentType kind;
    };
    // The name wins over the flags: the SRPD file carries bit 15 and is still a product
    // description. Where two bits are set, 15 beats 18, 19 beats 18 and 18 beats 20, so the order
    // is not simply that of the bit numbers. Bit 16 alone gives no kind.
    const Case kCases[] = {
        {"P123.SRPD", kFlag15, DownloadContentType::ProductDescription},
        {"C1.DAZ", kFlag15 | kFlag18, DownloadContentType::Flag15},
        {"C1.DAZ", kFlag18 | (1ULL << 20), DownloadContentType::Flag18},
        {"C1.DAZ", (1ULL << 19) | (1ULL << 18), DownloadContentType::Flag19},
        {"C1.DAZ", 1ULL << 20, DownloadContentType::Flag20},
        {"C1.DAZ", 1ULL << 16, DownloadContentType::None},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(TilesDataDownloader::GetContent(File(1, c.name, c.flags)), c.kind) << c.name;
    }
}

TEST(TilesCoverage, AFileBelongsToTheCellOfItsCentreAndAKeylessOneToCell32_63) {
    // Zoom-8 tile (9, 30) gives column 9 / 4 = 2 and row 30 / 4 = 7; the zoom-6 tile after it is
    // itself a cell and keeps its numbers.
    EXPECT_EQ(TilesCoverage::GetTileIndex(TileFile(1, 9, 30)), (TilesCoverage::CellKey{2, 7}));
    EXPECT_EQ(TilesCoverage::GetTileIndex(File(1, tmtest::TileKeyName('C', 5, 3, 6, ".DAZ"))),
              (TilesCoverage::CellKey{5, 3}));
    const CoverageTileInfo keyless = File(7, "Cnokey.DAZ");
    const BoundingBox empty = TilesDataDownloader::GetBoundingBox(keyless);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.west, 0);
    EXPECT_EQ(empty.east, 0);
    EXPECT_EQ(TilesCoverage::GetTileIndex(keyless), (TilesCoverage::CellKey{32, 63}));

    // Stored in that cell once it is known.
    tmtest::InstalledSetCoverage store;
    store.Update(Cell(32, 63), {keyless});
    // The keyless file's empty box touches nothing, so the box lookup misses
    // it, but removing it by its cell works.
    store.Remove(keyless);
    EXPECT_TRUE(store.GetCoverageTileList(kAll, Cell(32, 63)).empty());
}

// The easternmost column's tiles end at 180 degrees, held as -180 in the
// box: their centre is still inside them.
TEST(TilesCoverage, FilesOfTheEasternmostColumnBelongToTheEasternmostCells) {
    // Column 255 is the last at zoom 8, and 255 / 4 = 63. A centre taken as the plain mean of a
    // positive west and an east of -180 would land far from the tile.
    EXPECT_EQ(TilesCoverage::GetTileIndex(TileFile(1, 255, 30)), (TilesCoverage::CellKey{63, 7}));
    EXPECT_EQ(TilesCoverage::GetTileIndex(File(2, tmtest::TileKeyName('C', 63, 3, 6, ".DAZ"))),
              (TilesCoverage::CellKey{63, 3}));
    // The zoom-0 tile is the whole world, so its centre is the corner where column 32 and row 32
    // begin. The zoom-1 tile in column 1 spans columns 32 to 63 and has its centre at the start of
    // column 48.
    EXPECT_EQ(TilesCoverage::GetTileIndex(File(3, tmtest::TileKeyName('C', 0, 0, 0, ".DAZ"))),
              (TilesCoverage::CellKey{32, 32}));
    EXPECT_EQ(TilesCoverage::GetTileIndex(File(4, tmtest::TileKeyName('C', 1, 0, 1, ".DAZ"))).first,
              48u);
}

TEST(TilesCoverage, AnEmptyStoreSnapsTheBoxToTheCellsItTouches) {
    tmtest::InstalledSetCoverage store;
    const BoundingBox a = Cell(10, 20);
    const BoundingBox b = Cell(11, 21);
    // The arguments run west, south, east, north. The box is pulled in by 1000 units on each side,
    // so it touches the two columns and two rows without reaching their borders; fitting must push
    // it out to them.
    BoundingBox box(a.west + 1000, b.south + 1000, b.east - 1000, a.north - 1000);
    EXPECT_TRUE(store.FitMissingCoverageBoundingBox(box));
    EXPECT_EQ(box.west, a.west);
    EXPECT_EQ(box.east, b.east);
    EXPECT_EQ(box.north, a.north);
    EXPECT_EQ(box.south, b.south);
    EXPECT_TRUE(store.GetCoverageTileList(kAll, box).empty());
}

TEST(TilesCoverage, AListedBoxIsKnownEvenWithoutFiles) {
    tmtest::InstalledSetCoverage store;
    const BoundingBox listed = Join(Cell(3, 4), Cell(4, 5));
    // An empty listing is an answer too. Were its cells left unknown, an area without files would
    // be asked for again each time.
    store.Update(listed, {});
    BoundingBox box = listed;
    EXPECT_FALSE(store.FitMissingCoverageBoundingBox(box));
    EXPECT_EQ(box.west, listed.west);
    EXPECT_EQ(box.east, listed.east);
}

TEST(TilesCoverage, AHalfKnownBoxListsOnlyItsUnknownCells) {
    tmtest::InstalledSetCoverage store;
    store.Update(Cell(21, 9), {});
    BoundingBox box = Join(Cell(20, 9), Cell(21, 9));
    ASSERT_TRUE(store.FitMissingCoverageBoundingBox(box));
    const BoundingBox west = Cell(20, 9);
    EXPECT_EQ(box.west, west.west);
    EXPECT_EQ(box.east, west.east);
    EXPECT_EQ(box.north, west.north);
    EXPECT_EQ(box.south, west.south);
    // The fitted box comes back with its centre marked invalid, so no centre of the wider box
    // stays beside the new borders.
    EXPECT_EQ(box.centre.latitude, Velmarsh::Razurarez::Semicircles::kInvalidLatitude);
}

TEST(TilesCoverage, InstalledUnkindedAndRepeatedFilesAreNotKept) {
    tmtest::InstalledSetCoverage store;
    store.SetInstalledForTests({2});
    CoverageTileInfo first = TileFile(1, 12, 12);
    first.md5 = "first";
    CoverageTileInfo again = TileFile(1, 12, 12);
    again.md5 = "second";
    // One file for each reason to drop it: 2 is installed, 3 has a flag without a kind, the second
    // record of 1 repeats a map id, and 4 lies in cell (10, 10), as 40 / 4 = 10. The md5 tells
    // which record of 1 was kept: the first.
    store.Update(Cell(3, 3), {first, TileFile(2, 13, 13), TileFile(3, 14, 14, 1ULL << 16), again,
                              TileFile(4, 40, 40)});  // the last lies in an unlisted cell
    const std::vector<CoverageTileInfo> kept = store.GetCoverageTileList(kAll, Cell(3, 3));
    ASSERT_EQ(Ids(kept), std::vector<uint32_t>{1});
    EXPECT_EQ(kept[0].md5, "first");
    EXPECT_TRUE(store.GetCoverageTileList(kAll, Cell(10, 10)).empty());
}

TEST(TilesCoverage, KindsSelectTheFilesAndProductFilesOutliveInvalidation) {
    tmtest::InstalledSetCoverage store;
    const CoverageTileInfo product = File(9, "P1.SRPD");
    store.Update(Cell(3, 3), {TileFile(1, 12, 12), TileFile(2, 13, 13, kFlag18), product});
    // Product files come ahead of the tiles, although this one was passed last.
    EXPECT_EQ(Ids(store.GetCoverageTileList(kAll, Cell(3, 3))), (std::vector<uint32_t>{9, 1, 2}));
    EXPECT_EQ(Ids(store.GetCoverageTileList(DownloadContentType::Flag18, Cell(3, 3))),
              std::vector<uint32_t>{2});
    // Product files are not filtered by the box.
    EXPECT_EQ(Ids(store.GetCoverageTileList(DownloadContentType::ProductDescription, Cell(50, 50))),
              std::vector<uint32_t>{9});

    store.Remove(TileFile(1, 12, 12));
    EXPECT_EQ(Ids(store.GetCoverageTileList(kAll, Cell(3, 3))), (std::vector<uint32_t>{9, 2}));
    // Invalidating makes the cell unknown again, so the fit below reports it as missing until the
    // next Update.
    store.Invalidate(Cell(3, 3));
    BoundingBox box = Cell(3, 3);
    EXPECT_TRUE(store.FitMissingCoverageBoundingBox(box));
    store.Update(Cell(3, 3), {TileFile(5, 12, 12)});
    store.InvalidateAll();
    // Tile 5 goes with its cell, while the product file, which is not tied to a cell, stays until
    // Remove names it.
    EXPECT_EQ(Ids(store.GetCoverageTileList(kAll, Cell(3, 3))), std::vector<uint32_t>{9});
    store.Remove(product);
    EXPECT_TRUE(store.GetCoverageTileList(kAll, Cell(3, 3)).empty());
}

TEST(TilesCoverage, ABoxAcross180VisitsTheColumnsThroughTheMeridian) {
    BoundingBox box = Join(Cell(62, 10), Cell(1, 10));
    // West greater than east is how a box across 180 degrees is told from an ordinary one; the
    // rest of the test depends on it.
    ASSERT_GT(box.west, box.east);
    const std::vector<TilesCoverage::CellKey> cells = TilesCoverage::CellsOf(box);
    EXPECT_EQ(cells, (std::vector<TilesCoverage::CellKey>{{62, 10}, {63, 10}, {0, 10}, {1, 10}}));
    // The last column ends at the largest positive value instead of wrapping to the smallest, so a
    // single cell never looks like a box across 180 degrees.
    EXPECT_EQ(Cell(63, 0).east, INT32_MAX);

    tmtest::InstalledSetCoverage store;
    // Tile column 253 belongs to cell 63 and tile column 2 to cell 0, one on either side of the
    // meridian. The ids come back in the order in which the columns are visited.
    store.Update(box, {TileFile(1, 253, 41), TileFile(2, 2, 41)});
    EXPECT_EQ(Ids(store.GetCoverageTileList(kAll, box)), (std::vector<uint32_t>{1, 2}));
    BoundingBox again = box;
    EXPECT_FALSE(store.FitMissingCoverageBoundingBox(again));
}

// Across 180 degrees the fitted box must hold every unknown cell, whichever
// columns they are.
TEST(TilesCoverage, AFittedBoxAcross180HoldsEveryUnknownCell) {
    struct Case {
        std::vector<uint32_t> knownColumns;
    };
    // Known columns at one end, in the middle and nowhere. With 63 and 0 known, the unknown 62 and
    // 1 are the two ends, so the box cannot shrink at all.
    const Case kCases[] = {{{1}}, {{62}}, {{63, 0}}, {{0, 1}}, {{62, 63}}, {{}}};
    for (const Case& c : kCases) {
        tmtest::InstalledSetCoverage store;
        for (uint32_t column : c.knownColumns) store.Update(Cell(column, 10), {});
        const BoundingBox passed = Join(Cell(62, 10), Cell(1, 10));
        BoundingBox box = passed;
        ASSERT_TRUE(store.FitMissingCoverageBoundingBox(box));
        for (uint32_t column : {62U, 63U, 0U, 1U}) {
            bool known = false;
            for (uint32_t k : c.knownColumns) known = known || k == column;
            if (!known) {
                EXPECT_TRUE(box.Contains(Cell(column, 10)))
                    << "column " << column << " with " << c.knownColumns.size() << " known";
            }
        }
        // The box is one row high and that row always has an unknown cell, so fitting must leave
        // north and south alone.
        EXPECT_EQ(box.north, passed.north);
        EXPECT_EQ(box.south, passed.south);
    }
}

}  // namespace
