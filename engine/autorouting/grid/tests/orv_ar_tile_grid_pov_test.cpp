/*
 * Exercises the polylines a tile derives from its cells: outlines traced around blocked cells,
 * their sorting into island, small island or hole, and the node lists read back from them. Tests
 * that start from a painted mask run CreateSubTiles first, then CreatePov, and inspect
 * Polylines(). The classification and list tests need no mask; they send hand-made square contours
 * through isIslandHole and place them in Polylines() themselves. A tile is 1024 cells wide, and
 * where a test uses a nonzero column or row, the expected nodes carry that number times 1024 as an
 * offset.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/autorouting/grid/orv_ar_tile_grid.h"
#include "engine/autorouting/tests/support/ar_mask_painter.h"

namespace {

using artest::kLand;
using artest::kWater;
using Orvane::ARPolyline;
using Orvane::NodeIdentifier;
using Orvane::OrvARTileGrid;
using Orvane::TileType;

// The mask needs both water and blocked cells, or the tile would not come out as Mixed. A failed
// expectation does not stop the test here, so the caller still receives the tile.
std::unique_ptr<OrvARTileGrid> BuiltTile(const artest::MaskPainter& mask, int column = 0,
                                         int row = 0) {
    auto tile = std::make_unique<OrvARTileGrid>(column, row, false, false);
    EXPECT_EQ(tile->CreateSubTiles(mask.image, kWater), TileType::Mixed);
    return tile;
}

// The pointers refer to the tile's own polylines, so they hold only while the tile lives and its
// list is left unchanged.
std::vector<const ARPolyline*> OfKind(const OrvARTileGrid& tile, int32_t kind) {
    std::vector<const ARPolyline*> out;
    for (const ARPolyline& p : tile.Polylines()) {
        if (p.kind == kind) out.push_back(&p);
    }
    return out;
}

// Separates traced outlines from the sub-tile centres and limited nodes, which CreatePov puts in
// the same list.
bool IsContourKind(int32_t kind) {
    return kind == Orvane::kPolylineBorderContour || kind == Orvane::kPolylineIsland ||
           kind == Orvane::kPolylineHole || kind == Orvane::kPolylineSmallIsland;
}

// A closed square contour of corner nodes around (min..max)^2, starting at
// its lower-left corner node of kind 1, so its test cell lies inside.
ARPolyline SquareContour(int minX, int minY, int maxX, int maxY) {
    ARPolyline p;
    // The arguments are x, y, corner kind and flags. Flags 3 sets both mode bits, so a node counts
    // in the fine list (bit 0) and in the coarse one (bit 1).
    p.nodes = {NodeIdentifier(minX, minY, 1, 3), NodeIdentifier(maxX, minY, 4, 3),
               NodeIdentifier(maxX, maxY, 3, 3), NodeIdentifier(minX, maxY, 2, 3)};
    // The count is kept apart from the vector's size because isIslandHole can append box nodes
    // that do not belong to the contour.
    p.count = p.nodes.size();
    return p;
}

TEST(OrvARTileGridPov, SingleCellGivesItsFourDiagonals) {
    artest::MaskPainter mask;
    mask.Set(300, 400, kLand);
    auto tile = BuiltTile(mask);
    ASSERT_GE(tile->CreatePov(), 1);
    std::vector<const ARPolyline*> closed;
    for (const ARPolyline& p : tile->Polylines()) {
        if (IsContourKind(p.kind)) closed.push_back(&p);
    }
    ASSERT_EQ(closed.size(), 1u);
    const ARPolyline& p = *closed[0];
    ASSERT_EQ(p.count, 4u);
    // The blocked cell (300, 400) yields its diagonal neighbours, one step away in x and y. The
    // order matters to the test: it runs row by row, not around the cell.
    const int expected[4][3] = {{299, 399, 1}, {301, 399, 4}, {299, 401, 2}, {301, 401, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.nodes[i].x, expected[i][0]);
        EXPECT_EQ(p.nodes[i].y, expected[i][1]);
        EXPECT_EQ(p.nodes[i].cornerKind, static_cast<uint32_t>(expected[i][2]));
    }
}

TEST(OrvARTileGridPov, CornerCellOfTheLeftBorderNeverStarts) {
    artest::MaskPainter mask;
    // No cell comes before (0, 0) on the west border, so there is no navigable cell from which a
    // border run could start.
    mask.Set(0, 0, kLand);
    auto tile = BuiltTile(mask);
    ASSERT_GE(tile->CreatePov(), 0);
    EXPECT_TRUE(OfKind(*tile, Orvane::kPolylineBorderContour).empty());
}

TEST(OrvARTileGridPov, BorderRunAfterNavigableCellStartsAndExitsClamped) {
    artest::MaskPainter mask;
    // Rows 1 to 4 are blocked and (0, 0) stays navigable, which gives the border run the free cell
    // it needs ahead of it.
    mask.Rect(0, 1, 3, 4, kLand);
    auto tile = BuiltTile(mask);
    ASSERT_GE(tile->CreatePov(), 1);
    auto border = OfKind(*tile, Orvane::kPolylineBorderContour);
    ASSERT_FALSE(border.empty());
    // The last node is where the contour leaves the tile. It is no corner, hence kind 0, and its
    // coordinates must stay within 0 to 1023.
    const NodeIdentifier& exit = border[0]->nodes.back();
    EXPECT_EQ(exit.cornerKind, 0u);
    EXPECT_GE(exit.x, 0);
    EXPECT_LE(exit.x, 1023);
    EXPECT_GE(exit.y, 0);
    EXPECT_LE(exit.y, 1023);
    EXPECT_EQ(exit.x, 0);  // the contour leaves through the west border
}

TEST(OrvARTileGridPov, CornerNodesLieOnFreeWater) {
    artest::MaskPainter mask;
    mask.Chart(0.5, 3);
    auto tile = BuiltTile(mask);
    ASSERT_GT(tile->CreatePov(), 0);
    size_t corners = 0;
    for (const ARPolyline& p : tile->Polylines()) {
        if (!IsContourKind(p.kind)) continue;
        // Nodes past count are box nodes, which need not be diagonals of an outline cell, so the
        // loop stops at count.
        for (size_t i = 0; i < p.count && i < p.nodes.size(); ++i) {
            const NodeIdentifier& n = p.nodes[i];
            // The diagonal of a cell on the tile's border can fall at -1 or 1024, where
            // GetCellValue reports blocked. Such nodes and the border exits of kind 0 say nothing
            // about free water.
            if (n.cornerKind == 0 || n.x < 0 || n.y < 0 || n.x > 1023 || n.y > 1023) continue;
            TileType sub = TileType::Free;
            ++corners;
            // A corner node is the free diagonal of an outline cell.
            EXPECT_EQ(tile->GetCellValue(n.x, n.y, sub), 1) << n.x << "," << n.y;
        }
    }
    // Without a lower bound the test would pass if every node had been skipped.
    EXPECT_GT(corners, 20u);
}

TEST(OrvARTileGridPov, IslandClassification) {
    struct Case {
        int spanX;
        int spanY;
        int32_t kind;
        uint64_t count;
        size_t nodes;
    };
    // Size alone does not decide the kind: 16x16 is a small island while 10x10 is not. A small
    // island gains one node that is included in count; another island keeps count 4 and gets four
    // box nodes behind its contour.
    const Case kCases[] = {
        {6, 6, Orvane::kPolylineSmallIsland, 5, 5},
        {16, 16, Orvane::kPolylineSmallIsland, 5, 5},
        {6, 8, Orvane::kPolylineIsland, 4, 8},
        {10, 10, Orvane::kPolylineIsland, 4, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.spanX << "x" << c.spanY);
        OrvARTileGrid tile(0, 0, false, false);
        ARPolyline p = SquareContour(100, 200, 100 + c.spanX, 200 + c.spanY);
        tile.isIslandHole(p);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.count, c.count);
        ASSERT_EQ(p.nodes.size(), c.nodes);
        if (c.kind == Orvane::kPolylineSmallIsland) {
            // The added node falls on the lower-right corner, for 6x6 at (106, 200).
            EXPECT_EQ(p.nodes[4].x, 100 + c.spanX);
            EXPECT_EQ(p.nodes[4].y, 200);
        } else {
            // The island's box starts at the contour's own extent, without the widening a hole
            // gets.
            EXPECT_EQ(p.nodes[4].x, 100);
            EXPECT_EQ(p.nodes[7].y, 200 + c.spanY);
        }
    }
}

TEST(OrvARTileGridPov, HoleGetsItsWidenedBox) {
    OrvARTileGrid tile(0, 0, false, false);
    ARPolyline p = SquareContour(100, 100, 110, 110);
    // The corner kind tells on which side the blocked cell lies. Kind 1 at (100, 100) points to
    // (101, 101) inside, which makes an island; kind 3 points outward and makes a hole.
    p.nodes[0].cornerKind = 3;  // its blocked cell (99, 99) lies outside the contour
    tile.isIslandHole(p);
    EXPECT_EQ(p.kind, Orvane::kPolylineHole);
    EXPECT_EQ(p.count, 4u);
    ASSERT_EQ(p.nodes.size(), 8u);
    // The box reaches two cells beyond the contour on each side: 100 - 2 = 98 and 110 + 2 = 112.
    const int box[4][2] = {{98, 98}, {98, 112}, {112, 98}, {112, 112}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.nodes[4 + i].x, box[i][0]);
        EXPECT_EQ(p.nodes[4 + i].y, box[i][1]);
    }
}

TEST(OrvARTileGridPov, PointInHoleNeedsTheInsideOfTheWidenedBox) {
    OrvARTileGrid tile(0, 0, false, false);
    ARPolyline hole = SquareContour(100, 100, 110, 110);
    hole.nodes[0].cornerKind = 3;
    tile.isIslandHole(hole);
    // This contour takes index 0, so the result 1 below is recognisable as the hole's index in the
    // list.
    tile.Polylines().push_back(SquareContour(500, 500, 510, 510));
    tile.Polylines().push_back(hole);
    std::vector<int> candidates;
    EXPECT_EQ(tile.isPointInHole(105, 105, candidates), 1);
    EXPECT_EQ(candidates, std::vector<int>{1});
    candidates.clear();
    EXPECT_EQ(tile.isPointInHole(98, 105, candidates), -1);  // on the widened box edge
    EXPECT_TRUE(candidates.empty());
    EXPECT_EQ(tile.isPointInHole(105, 112, candidates), -1);
    // A point strictly inside the box becomes a candidate before the contour itself rejects it, so
    // a filled candidate list does not mean that the point is in a hole.
    EXPECT_EQ(tile.isPointInHole(99, 99, candidates), -1);  // in the box, outside the contour
    EXPECT_EQ(candidates, std::vector<int>{1});
}

TEST(OrvARTileGridPov, ListsFollowKindAndMode) {
    OrvARTileGrid tile(0, 0, false, false);
    ARPolyline island = SquareContour(100, 100, 110, 120);
    tile.isIslandHole(island);
    ASSERT_EQ(island.kind, Orvane::kPolylineIsland);
    island.nodes[1].flags = 2;  // coarse only
    ARPolyline hole = SquareContour(300, 300, 310, 310);
    hole.nodes[0].cornerKind = 3;
    tile.isIslandHole(hole);
    ASSERT_EQ(hole.kind, Orvane::kPolylineHole);
    ARPolyline border;
    // Flags 1, 2 and 3 stand for fine only, coarse only and both.
    border.nodes = {NodeIdentifier(1, 1, 1, 1), NodeIdentifier(2, 2, 1, 2),
                    NodeIdentifier(3, 3, 0, 3)};
    border.count = 3;
    tile.Polylines() = {island, hole, border};

    std::vector<NodeIdentifier> coarse;
    // Four box nodes of the island plus the border nodes with flags 2 and 3 make 6; the hole adds
    // nothing in coarse mode.
    EXPECT_EQ(tile.GetPovList(true, coarse), 6u);  // island box, border's coarse nodes
    EXPECT_EQ(coarse[0].x, 100);
    EXPECT_EQ(coarse[3].y, 120);
    EXPECT_EQ(coarse[4].x, 2);
    EXPECT_EQ(coarse[5].x, 3);

    std::vector<NodeIdentifier> fine;
    // The island loses its coarse-only node and gives 3, the hole gives its 4 contour nodes
    // without the box, and the border gives those with flags 1 and 3.
    EXPECT_EQ(tile.GetPovList(false, fine),
              3u + 4u + 2u);  // island contour with bit 0, hole, border
}

TEST(OrvARTileGridPov, FilteredSkipsIslandsInsideHoles) {
    OrvARTileGrid tile(0, 0, false, false);
    ARPolyline hole = SquareContour(100, 100, 200, 200);
    hole.nodes[0].cornerKind = 3;
    tile.isIslandHole(hole);
    ARPolyline inside = SquareContour(140, 140, 150, 150);
    tile.isIslandHole(inside);
    ARPolyline outside = SquareContour(400, 400, 410, 410);
    tile.isIslandHole(outside);
    tile.Polylines() = {hole, inside, outside};
    std::vector<NodeIdentifier> out;
    // Neither the hole nor the island within it contributes, which leaves the four contour nodes
    // of the outer island.
    tile.GetPovFiltered(false, -1, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].x, 400);
    out.clear();
    tile.GetPovFiltered(true, 1, out);
    EXPECT_EQ(out.size(), 4u);
    out.clear();
    // Index 7 lies past the three polylines and must yield an empty list.
    tile.GetPovFiltered(true, 7, out);
    EXPECT_TRUE(out.empty());
}

TEST(OrvARTileGridPov, SubTileCentresEveryFourthAlongASideResetByObstacles) {
    artest::MaskPainter mask;
    mask.Set(15 * 32 + 5, 15 * 32 + 5, kLand);  // keeps the tile mixed, far from the west side
    mask.Set(1 * 32 + 5, 10 * 32 + 5, kLand);   // beside west sub-tiles 9, 10, 11
    auto tile = BuiltTile(mask, 2, 3);
    ASSERT_GT(tile->CreatePov(), 0);
    std::vector<int> westRows;
    for (const ARPolyline* p : OfKind(*tile, Orvane::kPolylineSubTileCentre)) {
        ASSERT_EQ(p->count, 1u);
        const NodeIdentifier& n = p->nodes[0];
        EXPECT_EQ(n.flags, 15u);
        // A centre lies 16 cells into its sub-tile. For row 9, y is 3072 + 9 * 32 + 16 = 3376, and
        // the formula turns that back into 9.
        if (n.x == 2 * 1024 + 16) westRows.push_back((n.y - 3 * 1024 - 16) / 32);
    }
    // Undisturbed, each fourth sub-tile gets a centre: 3, 7. Rows 9 to 11 touch the mixed sub-tile
    // (1, 10), get one each and restart the count, so the next is 11 + 4 = 15.
    const std::vector<int> expected{3, 7, 9, 10, 11, 15, 19, 23, 27, 31};
    EXPECT_EQ(westRows, expected);
}

TEST(OrvARTileGridPov, LimitedAndPermittedNodes) {
    artest::MaskPainter mask;
    mask.Set(512, 512, kLand);
    mask.Set(0, 1023, kLand);
    auto tile = BuiltTile(mask, 1, 2);
    ASSERT_GT(tile->CreatePov(), 0);
    auto limited = OfKind(*tile, Orvane::kPolylineLimited);
    ASSERT_EQ(limited.size(), 1u);
    // Nine positions, as in CreatePermittedPov, less the blocked (512, 512) and (0, 1023) leave 7.
    EXPECT_EQ(limited[0]->count, 7u);
    EXPECT_EQ(limited[0]->nodes[0].x, 1024);
    EXPECT_EQ(limited[0]->nodes[0].y, 2048);
    EXPECT_EQ(limited[0]->nodes[1].x, 1024 + 1023);  // (0, 1023) is blocked
    EXPECT_EQ(limited[0]->nodes[1].y, 2048);

    std::vector<NodeIdentifier> permitted;
    // This static call knows only column and row, not the cells, so blocked positions stay in its
    // result.
    EXPECT_EQ(OrvARTileGrid::CreatePermittedPov(1, 2, permitted), 9);
    ASSERT_EQ(permitted.size(), 9u);
    EXPECT_EQ(permitted[1].x, 1024 + 1023);
    EXPECT_EQ(permitted[1].y, 2048 + 1023);
    EXPECT_EQ(permitted[8].x, 1024 + 512);
    EXPECT_EQ(permitted[8].y, 2048 + 512);
    for (const NodeIdentifier& n : permitted) {
        EXPECT_EQ(n.flags, 12u);
        EXPECT_EQ(n.cornerKind, 0u);
        EXPECT_FALSE(n.IsFixedNode());
    }
}

TEST(OrvARTileGridPov, EdgeTrackingRefusesUnknownEntryDirections) {
    artest::MaskPainter mask;
    mask.Set(10, 10, kLand);
    auto tile = BuiltTile(mask);
    // A refused direction returns -3 and must leave no partly traced polyline behind.
    for (int direction : {-1, 3, 5, 7, 8}) EXPECT_EQ(tile->EdgeTracking(10, 10, direction), -3);
    EXPECT_TRUE(tile->Polylines().empty());
}

}  // namespace
