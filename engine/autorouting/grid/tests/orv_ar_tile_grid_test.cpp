/*
 * Checks how a tile stores its cells and its limited-entry zones. CreateSubTiles sorts a mask of
 * 1024 by 1024 cells into free, full and mixed sub-tiles of 32 by 32, from which cell reads,
 * danger and occlusion follow. CreateNRZ marks limited-entry cells, FloodFillLimitedEntryNRZ
 * releases those connected to its seeds, and CreateSubTiles blocks the ones still marked, so the
 * tests keep to that order. Sub-tiles are numbered column by column: index = column * 32 + row.
 */
#include "engine/autorouting/grid/orv_ar_tile_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/autorouting/tests/support/ar_mask_painter.h"

namespace {

using artest::kLand;
using artest::kLimitedEntry;
using artest::kWater;
using Orvane::OrvARTileGrid;
using Orvane::TileType;
using Pixel = OrvARTileGrid::Pixel;

// Cells along one side of a sub-tile. A tile also has 1024 / 32 = 32 sub-tiles along a side, so
// the literal 32 in sub-tile indices is that second number, not this one.
constexpr int kSub = 32;

// Paints the whole sub-tile (c, r).
void PaintSubTile(artest::MaskPainter& mask, int c, int r, uint8_t value) {
    // Rect includes both corners, hence the - 1. Sub-tile (3, 4) covers x 96 to 127 and y 128 to
    // 159; one cell more would turn its neighbours mixed.
    mask.Rect(c * kSub, r * kSub, c * kSub + kSub - 1, r * kSub + kSub - 1, value);
}

TEST(OrvARTileGridBuild, TileTypeFollowsTheMask) {
    struct Case {
        const char* name;
        void (*paint)(artest::MaskPainter&);
        TileType expected;
    };
    // Mixed describes the tile as a whole: one blocked cell is enough, and so are full sub-tiles
    // beside free ones, although no single sub-tile is mixed then.
    const Case kCases[] = {
        {"navigable only", [](artest::MaskPainter&) {}, TileType::Free},
        {"no navigable cell", [](artest::MaskPainter& m) { m.Fill(kLand); }, TileType::Full},
        {"whole blocked sub-tiles beside free ones",
         [](artest::MaskPainter& m) {
             PaintSubTile(m, 3, 4, kLand);
             PaintSubTile(m, 3, 5, kLand);
         },
         TileType::Mixed},
        {"one blocked cell", [](artest::MaskPainter& m) { m.Set(500, 600, kLand); },
         TileType::Mixed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        artest::MaskPainter mask;
        c.paint(mask);
        OrvARTileGrid tile(0, 0, false, false);
        EXPECT_EQ(tile.CreateSubTiles(mask.image, kWater), c.expected);
        EXPECT_TRUE(tile.SubTilesCreated());
        // Uniform or mixed, the tile holds no full-size bitmaps once its sub-tiles exist.
        EXPECT_FALSE(tile.HasFullSizeBitmaps());
    }
}

TEST(OrvARTileGridBuild, FullBesideFreeHasNoOcclusion) {
    artest::MaskPainter mask;
    PaintSubTile(mask, 3, 4, kLand);
    PaintSubTile(mask, 3, 5, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    for (int i = 0; i < OrvARTileGrid::kNumOfSubtiles; ++i) {
        // The free neighbours of the two full sub-tiles get no flags either; bordering on a full
        // sub-tile is not enough.
        EXPECT_EQ(tile.Occlusion(i), 0) << i;
        EXPECT_FALSE(tile.IsMixedSubTile(i)) << i;
    }
    EXPECT_TRUE(tile.IsFullSubTile(3 * 32 + 4));
    EXPECT_EQ(tile.SubTileType(3 * 32 + 5), TileType::Full);
    EXPECT_EQ(tile.SubTileType(3 * 32 + 6), TileType::Free);
}

TEST(OrvARTileGridBuild, CellsReadBackFromSubTiles) {
    artest::MaskPainter mask;
    mask.Chart(0.5, 7);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    // Steps of 3 and 5 share no factor with 32, so the samples still reach each row and column
    // position within a sub-tile while reading about one cell in fifteen.
    for (int y = 0; y < 1024; y += 3) {
        for (int x = 0; x < 1024; x += 5) {
            TileType sub = TileType::Free;
            ASSERT_EQ(tile.GetCellValue(x, y, sub), mask.Get(x, y) == kWater ? 1 : 0)
                << x << "," << y;
        }
    }
}

TEST(OrvARTileGridCells, UniformTileLeavesSubTileTypeUntouched) {
    OrvARTileGrid free(TileType::Free, false);
    OrvARTileGrid full(TileType::Full, false);
    // Neither tile has this type, so an unwanted write to the output would show.
    TileType sub = TileType::Mixed;
    EXPECT_EQ(free.GetCellValue(10, 10, sub), 1);
    EXPECT_EQ(full.GetCellValue(10, 10, sub), 0);
    EXPECT_EQ(sub, TileType::Mixed);
    // The constructor for a uniform tile counts as having created the sub-tiles, with no mask
    // read.
    EXPECT_TRUE(free.SubTilesCreated());
    EXPECT_FALSE(free.LimitedEntryCreated());
}

TEST(OrvARTileGridCells, MixedTileReportsSubTileTypeForFreeCells) {
    artest::MaskPainter mask;
    mask.Set(40, 40, kLand);  // sub-tile (1, 1) mixed
    PaintSubTile(mask, 5, 5, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    // Starts with a value that differs from the expected one, so the next check proves that the
    // call wrote it.
    TileType sub = TileType::Full;
    EXPECT_EQ(tile.GetCellValue(41, 40, sub), 1);
    EXPECT_EQ(sub, TileType::Mixed);
    EXPECT_EQ(tile.GetCellValue(40, 40, sub), 0);
    EXPECT_EQ(tile.GetCellValue(500, 500, sub), 1);
    EXPECT_EQ(sub, TileType::Free);
    // A cell in a full sub-tile is blocked, yet the sub-tile type is still reported.
    EXPECT_EQ(tile.GetCellValue(5 * 32 + 3, 5 * 32 + 9, sub), 0);
    EXPECT_EQ(sub, TileType::Full);
    // Coordinates just outside 0 to 1023 read as blocked, although the cells next to them in the
    // tile are free.
    EXPECT_EQ(tile.GetCellValue(-1, 0, sub), 0);
    EXPECT_EQ(tile.GetCellValue(0, 1024, sub), 0);
}

TEST(OrvARTileGridImage, RefusesAllButEightBitMasksOfTheTileSize) {
    Velmarsh::Daz::Image::Image small(512, 512, Velmarsh::Daz::Image::PixelFormat::Indexed8,
                                      nullptr);
    Velmarsh::Daz::Image::Image wide(1024, 1024, Velmarsh::Daz::Image::PixelFormat::Rgb565,
                                     nullptr);
    Velmarsh::Daz::Image::Image empty;
    // The images fail by size, by pixel format and by being empty.
    for (const auto* image : {&small, &wide, &empty}) {
        OrvARTileGrid tile(0, 0, false, false);
        EXPECT_FALSE(tile.CreateNRZ(*image, kLimitedEntry, kLand));
        EXPECT_FALSE(tile.LimitedEntryCreated());
        // A refused mask gives Full, the same result as a tile without navigable cells. Only
        // SubTilesCreated tells the two apart.
        EXPECT_EQ(tile.CreateSubTiles(*image, kWater), TileType::Full);
        EXPECT_FALSE(tile.SubTilesCreated());
    }
}

TEST(OrvARTileGridNrz, MarksLimitedEntryAndNotNavigableOnce) {
    artest::MaskPainter mask;
    mask.Set(10, 20, kLimitedEntry);
    mask.Set(11, 20, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_TRUE(tile.CreateNRZ(mask.image, kLimitedEntry, kLand));
    EXPECT_TRUE(tile.LimitedEntryCreated());
    EXPECT_TRUE(tile.IsLimitedEntry(10, 20));
    // A limited-entry cell is not counted as not navigable as well; the two marks are read
    // separately.
    EXPECT_FALSE(tile.IsNotNavigableNRZ(10, 20));
    EXPECT_TRUE(tile.IsNotNavigableNRZ(11, 20));
    EXPECT_FALSE(tile.IsLimitedEntry(12, 20));

    artest::MaskPainter other;
    other.Set(500, 500, kLimitedEntry);
    // The second call returns true but leaves the first marks in place, so true does not mean that
    // this mask was used.
    EXPECT_TRUE(tile.CreateNRZ(other.image, kLimitedEntry, kLand));
    EXPECT_TRUE(tile.IsLimitedEntry(10, 20));
    EXPECT_FALSE(tile.IsLimitedEntry(500, 500));
}

TEST(OrvARTileGridNrz, LimitedEntryBlocksUnlessReleased) {
    artest::MaskPainter nrz;
    // Two equal zones, of which only the first gets a seed; the second shows what happens without
    // release.
    nrz.Rect(100, 100, 140, 140, kLimitedEntry);
    nrz.Rect(300, 300, 340, 340, kLimitedEntry);
    artest::MaskPainter mask;  // all water for navigability
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_TRUE(tile.CreateNRZ(nrz.image, kLimitedEntry, kLand));
    std::vector<Pixel> seeds{Pixel(120, 120)};
    std::vector<Pixel> edges;
    tile.FloodFillLimitedEntryNRZ(seeds, edges);
    // The fill uses up the caller's seed vector. No edge pixels come back because the zone stays
    // clear of the tile's border.
    EXPECT_TRUE(seeds.empty());
    EXPECT_TRUE(edges.empty());
    // The mask is all water, so Mixed can only come from the zone that is still marked. The
    // release has to come first, since a second CreateSubTiles keeps the first result.
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    TileType sub = TileType::Free;
    EXPECT_EQ(tile.GetCellValue(120, 120, sub), 1);
    EXPECT_EQ(tile.GetCellValue(320, 320, sub), 0);
}

TEST(OrvARTileGridFlood, ClearSeedChangesNothing) {
    artest::MaskPainter nrz;
    nrz.Rect(0, 0, 5, 5, kLimitedEntry);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_TRUE(tile.CreateNRZ(nrz.image, kLimitedEntry, kLand));
    // The seed lies on an unmarked cell, so there is nothing to release and the zone elsewhere
    // keeps its marks.
    std::vector<Pixel> seeds{Pixel(50, 50)};
    std::vector<Pixel> edges;
    tile.FloodFillLimitedEntryNRZ(seeds, edges);
    EXPECT_TRUE(edges.empty());
    EXPECT_TRUE(tile.IsLimitedEntry(3, 3));
}

TEST(OrvARTileGridFlood, CornerSeedIsAnEdgePixelTwice) {
    artest::MaskPainter nrz;
    nrz.Set(0, 0, kLimitedEntry);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_TRUE(tile.CreateNRZ(nrz.image, kLimitedEntry, kLand));
    std::vector<Pixel> seeds{Pixel(0, 0)};
    std::vector<Pixel> edges;
    tile.FloodFillLimitedEntryNRZ(seeds, edges);
    // The cell (0, 0) lies on two borders and is listed once for each of them.
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0], Pixel(0, 0));
    EXPECT_EQ(edges[1], Pixel(0, 0));
    EXPECT_FALSE(tile.IsLimitedEntry(0, 0));
}

TEST(OrvARTileGridFlood, ZoneIsReleasedAcrossTwoTiles) {
    // A zone that straddles the border between a tile and its east
    // neighbour, and a second zone in the neighbour not connected to it.
    artest::MaskPainter west;
    west.Rect(1000, 500, 1023, 510, kLimitedEntry);
    artest::MaskPainter east;
    east.Rect(0, 505, 30, 515, kLimitedEntry);
    east.Rect(0, 700, 30, 710, kLimitedEntry);
    OrvARTileGrid a(0, 0, false, false);
    OrvARTileGrid b(1, 0, false, false);
    ASSERT_TRUE(a.CreateNRZ(west.image, kLimitedEntry, kLand));
    ASSERT_TRUE(b.CreateNRZ(east.image, kLimitedEntry, kLand));

    std::vector<Pixel> seeds{Pixel(1005, 505)};
    std::vector<Pixel> edges;
    a.FloodFillLimitedEntryNRZ(seeds, edges);
    std::vector<Pixel> eastSeeds;
    for (const Pixel& p : edges) {
        // The cell east of x = 1023 is x = 0 of the next tile, with y unchanged. This is how a
        // release is carried from one tile to its neighbour.
        if (p.X() == 1023) eastSeeds.emplace_back(0, p.Y());
    }
    // Rows 500 to 510 give 11 seeds. Only 505 to 510 meet the neighbour's zone; the other five
    // land on unmarked cells and have no effect.
    EXPECT_EQ(eastSeeds.size(), 11u);
    std::vector<Pixel> eastEdges;
    b.FloodFillLimitedEntryNRZ(eastSeeds, eastEdges);

    for (int y = 500; y <= 510; ++y) EXPECT_FALSE(a.IsLimitedEntry(1010, y)) << y;
    for (int y = 505; y <= 515; ++y) EXPECT_FALSE(b.IsLimitedEntry(20, y)) << y;
    // Rows 516 to 699 are unmarked and separate this zone from the released one.
    EXPECT_TRUE(b.IsLimitedEntry(20, 705));
    // The released part of the neighbour touches its west border only.
    for (const Pixel& p : eastEdges) EXPECT_EQ(p.X(), 0);
}

TEST(OrvARTileGridFlood, ReleasesExactlyTheCellByCellComponent) {
    // Water of a charted coast as one limited-entry zone, filled from two
    // seeds, against a plain cell-by-cell fill of the same mask.
    artest::MaskPainter nrz;
    nrz.Chart(0.5, 21);
    std::vector<Pixel> seeds{Pixel(1023, 600), Pixel(900, 3)};
    std::vector<std::vector<bool>> released(1024, std::vector<bool>(1024, false));
    std::vector<std::pair<int, int>> expectedEdges;
    std::vector<std::pair<int, int>> stack;
    // The seeds are copied before the tile's fill runs, because that fill leaves the vector empty.
    for (const Pixel& s : seeds) stack.emplace_back(s.X(), s.Y());
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        // The range tests have to come first, since released cannot be indexed with -1 or 1024. A
        // cell can be pushed several times; the released test drops the repeats.
        if (x < 0 || y < 0 || x > 1023 || y > 1023 || released[x][y] || nrz.Get(x, y) != kWater)
            continue;
        released[x][y] = true;
        // Two separate tests rather than one, so that a corner cell is entered twice, as the tile
        // does it.
        if (y == 0 || y == 1023) expectedEdges.emplace_back(x, y);
        if (x == 0 || x == 1023) expectedEdges.emplace_back(x, y);
        // Only the four side neighbours connect; cells touching at a corner belong to different
        // components.
        stack.insert(stack.end(), {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}});
    }
    OrvARTileGrid tile(0, 0, false, false);
    // Passing the water value as the limited-entry value turns all the water into the zone to be
    // filled.
    ASSERT_TRUE(tile.CreateNRZ(nrz.image, kWater, kLand));
    std::vector<Pixel> edges;
    tile.FloodFillLimitedEntryNRZ(seeds, edges);
    EXPECT_TRUE(seeds.empty());
    size_t releasedCount = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            // Water that no seed reaches must keep its mark, so the test catches a fill that
            // releases too much as well as one that releases too little.
            const bool stillLimited = nrz.Get(x, y) == kWater && !released[x][y];
            ASSERT_EQ(tile.IsLimitedEntry(x, y), stillLimited) << x << "," << y;
            releasedCount += released[x][y] ? 1 : 0;
        }
    }
    // Guards against seeds that fall on land, in which case both fills would agree on doing
    // nothing.
    EXPECT_GT(releasedCount, 100000u);
    std::vector<std::pair<int, int>> got;
    for (const Pixel& p : edges) got.emplace_back(p.X(), p.Y());
    // The two fills visit cells in different orders, so the lists are sorted. Repeats are kept,
    // which means the double corner entries are compared too.
    std::sort(got.begin(), got.end());
    std::sort(expectedEdges.begin(), expectedEdges.end());
    EXPECT_EQ(got, expectedEdges);
}

TEST(OrvARTileGridDanger, CountsBlockedCellsOfMixedSubTiles) {
    struct Case {
        const char* name;
        int columns;  // blocked cells spread over this many columns...
        int perColumn;
        int extra;  // ...plus this many in one more column
        bool dangerous;
    };
    // Either of two limits makes a sub-tile dangerous: more than 25 blocked cells in all, or more
    // than 5 in one column. The pairs sit on both sides of each limit, 25 against 26 and 5 against
    // 6.
    const Case kCases[] = {
        {"25 cells, 5 a column", 5, 5, 0, false},
        {"26 cells, at most 5 a column", 5, 5, 1, true},
        {"one column of 6", 1, 6, 0, true},
        {"one column of 5", 1, 5, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        artest::MaskPainter mask;
        const int x0 = 7 * kSub;
        const int y0 = 9 * kSub;
        for (int col = 0; col < c.columns; ++col)
            for (int k = 0; k < c.perColumn; ++k) mask.Set(x0 + col * 2, y0 + k * 3, kLand);
        for (int k = 0; k < c.extra; ++k) mask.Set(x0 + 20, y0 + k, kLand);
        OrvARTileGrid tile(0, 0, false, false);
        ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
        EXPECT_EQ(tile.IsDangerous(7 * 32 + 9), c.dangerous);
        EXPECT_FALSE(tile.IsDangerous(0));
    }
}

TEST(OrvARTileGridOcclusion, FlagsNameTheFullNeighbours) {
    struct Case {
        int dc;
        int dr;
        uint8_t flag;
    };
    // The bits go round the sub-tile in order, starting at the next higher row (0, 1) and then
    // turning towards higher columns, one bit per neighbour.
    const Case kCases[] = {{0, 1, 0x01},  {1, 1, 0x02},   {1, 0, 0x04},  {1, -1, 0x08},
                           {0, -1, 0x10}, {-1, -1, 0x20}, {-1, 0, 0x40}, {-1, 1, 0x80}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        artest::MaskPainter mask;
        // One blocked cell makes the centre sub-tile (10, 12) mixed; a free one would keep flags
        // of 0 whatever its neighbours are.
        mask.Set(10 * kSub + 3, 12 * kSub + 3, kLand);
        PaintSubTile(mask, 10 + c.dc, 12 + c.dr, kLand);
        OrvARTileGrid tile(0, 0, false, false);
        ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
        EXPECT_EQ(tile.Occlusion(10 * 32 + 12), c.flag);
    }
}

TEST(OrvARTileGridOcclusion, BorderSubTilesHaveNoFlagsForMissingNeighbours) {
    artest::MaskPainter mask(kLand);
    mask.Set(3, 3, kWater);  // sub-tile 0 mixed, every other one full
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    // Sub-tile (0, 0) has neighbours only at (0, 1), (1, 1) and (1, 0). The missing ones beyond
    // the tile do not count as full.
    EXPECT_EQ(tile.Occlusion(0), 0x01 | 0x02 | 0x04);

    artest::MaskPainter top(kLand);
    top.Set(31 * kSub + 3, 31 * kSub + 3, kWater);
    OrvARTileGrid corner(0, 0, false, false);
    ASSERT_EQ(corner.CreateSubTiles(top.image, kWater), TileType::Mixed);
    // Index 1023 is 31 * 32 + 31, the opposite corner, so only the three neighbours towards lower
    // columns and rows remain.
    EXPECT_EQ(corner.Occlusion(1023), 0x10 | 0x20 | 0x40);
}

TEST(OrvARTileGridBuild, SecondCreateSubTilesKeepsTheFirstResult) {
    artest::MaskPainter mask;
    mask.Set(5, 5, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    Velmarsh::Daz::Image::Image empty;
    // On a fresh tile this empty image would give Full. Getting Mixed shows that the stored result
    // is returned and the image ignored.
    EXPECT_EQ(tile.CreateSubTiles(empty, kWater), TileType::Mixed);
    TileType sub = TileType::Free;
    EXPECT_EQ(tile.GetCellValue(5, 5, sub), 0);
}

TEST(OrvARTileGridBuild, FindNotPermittedSubTile) {
    artest::MaskPainter mask;
    PaintSubTile(mask, 2, 2, kLand);
    mask.Set(4 * kSub, 4 * kSub, kLand);
    OrvARTileGrid tile(0, 0, false, false);
    ASSERT_EQ(tile.CreateSubTiles(mask.image, kWater), TileType::Mixed);
    EXPECT_FALSE(tile.FindNotPermittedSubTile({}));
    EXPECT_FALSE(tile.FindNotPermittedSubTile({0, 1, 1023}));
    // One sub-tile that is not permitted is enough, wherever it stands in the list.
    EXPECT_TRUE(tile.FindNotPermittedSubTile({0, 2 * 32 + 2}));
    // A mixed sub-tile is not permitted either, even with a single blocked cell.
    EXPECT_TRUE(tile.FindNotPermittedSubTile({4 * 32 + 4}));
    // Valid indices end at 1023; a larger one is reported as not permitted instead of being
    // skipped.
    EXPECT_TRUE(tile.FindNotPermittedSubTile({5000}));
}

TEST(OrvARTileGridBits, NumberOfSetBits) {
    EXPECT_EQ(Orvane::NumberOfSetBits(0u), 0);
    EXPECT_EQ(Orvane::NumberOfSetBits(0xFFFFFFFFu), 32);
    // Bits 31, 8 and 0 are set, so both ends of the word are covered.
    EXPECT_EQ(Orvane::NumberOfSetBits(0x80000101u), 3);
}

}  // namespace
