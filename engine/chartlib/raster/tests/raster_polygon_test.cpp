/*
 * Checks the scanline polygon filler from its edge table to the pixels it lights. The order of
 * calls is init once, then start with an optional box, add vertices as often as needed, and draw
 * through a list of clip rectangles. The fixture does the init and wraps adding and drawing; its
 * helpers work in public coordinates, with y growing upwards. Overlaps follow the even-odd rule,
 * and a shape's top row is left out while its left and right columns are both filled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_polygon.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;

namespace {

class RasterPolygon : public raster_test::FreshRasterState {
protected:
    RasterPolygon() : canvas(40, 40), poly(std::make_unique<GR_POLY_CONTEXT>()) {
        gr_PolyFillInit(poly.get(), &canvas.ctx);
    }

    // Public (x, y) pixels that are set.
    std::set<Pixel> Filled() const {
        std::set<Pixel> out;
        for (const Pixel& p : canvas.Lit()) out.insert({p.first, canvas.ctx.height - 1 - p.second});
        return out;
    }

    static std::set<Pixel> Block(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        std::set<Pixel> out;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) out.insert({x, y});
        return out;
    }

    // The first corner is repeated because the filler does not close a ring itself: n vertices
    // give at most n - 1 edges.
    static std::vector<int32_t> Square(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
    }

    uint32_t Add(const std::vector<int32_t>& xy) {
        return gr_PolyFillAddVertices(poly.get(), xy.data(), static_cast<int32_t>(xy.size() / 2));
    }

    uint32_t Draw() {
        static const int32_t kWhole[1][4] = {{0, 0, 39, 39}};
        return gr_PolyFillDraw(poly.get(), kWhole, 1);
    }

    Canvas canvas;
    std::unique_ptr<GR_POLY_CONTEXT> poly;
};

// Horizontal sides are not stored, so a square leaves two edges. Row 20 stays empty while column
// 20 is filled, and drawing empties both edge tables.
TEST_F(RasterPolygon, Square_FillsItsRowsButNotItsTopEdge) {
    ASSERT_EQ(gr_PolyFillStart(poly.get(), nullptr, 1), GR_OK);
    EXPECT_EQ(poly->state, 3);
    ASSERT_EQ(Add(Square(10, 10, 20, 20)), GR_OK);
    EXPECT_EQ(poly->edgeCount, 2);
    EXPECT_EQ(Draw(), GR_OK);
    EXPECT_EQ(Filled(), Block(10, 10, 20, 19));
    EXPECT_EQ(poly->edgeCount, 0);
    EXPECT_EQ(poly->activeCount, 0);
}

// Rows cross edges at columns 2, 7, 12 and 17, which pair up as 2..7 and 12..17. The link from (2,
// 2) to (7, 2) is horizontal and so adds no edge of its own.
TEST_F(RasterPolygon, OverlappingRings_LeaveTheOverlapEmpty) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    std::vector<int32_t> rings = Square(2, 2, 12, 12);
    const std::vector<int32_t> second = Square(7, 2, 17, 12);  // joined by a horizontal edge
    rings.insert(rings.end(), second.begin(), second.end());
    Add(rings);
    Draw();
    std::set<Pixel> expected = Block(2, 2, 7, 11);
    const std::set<Pixel> right = Block(12, 2, 17, 11);
    expected.insert(right.begin(), right.end());
    EXPECT_EQ(Filled(), expected);
}

// No edge is active on rows 6 to 14, so the sweep may not stop when the active list runs empty
// while edges are still waiting.
TEST_F(RasterPolygon, AreasAboveAGapOfEmptyRows_AreFilledToo) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    Add(Square(5, 2, 10, 6));
    Add(Square(20, 15, 30, 25));
    EXPECT_EQ(Draw(), GR_OK);
    std::set<Pixel> expected = Block(5, 2, 10, 5);
    const std::set<Pixel> upper = Block(20, 15, 30, 24);
    expected.insert(upper.begin(), upper.end());
    EXPECT_EQ(Filled(), expected);
}

TEST_F(RasterPolygon, Triangle_FollowsItsSlopedEdges) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    Add({0, 0, 20, 0, 0, 20, 0, 0});
    Draw();
    // Row y spans columns 0 .. 20 - y (rounded edge positions).
    for (int32_t y = 0; y < 20; ++y) {
        EXPECT_NE(canvas.AtPublic(0, y), 0u) << y;
        EXPECT_NE(canvas.AtPublic(20 - y, y), 0u) << y;
        EXPECT_EQ(canvas.AtPublic(21 - y, y), 0u) << y;
    }
}

TEST_F(RasterPolygon, CrossingEdges_SwapTheirOrderAtTheCrossing) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    Add({0, 0, 20, 20, 20, 0, 0, 20, 0, 0});  // a bow tie crossing at (10, 10)
    Draw();
    for (int32_t y = 0; y < 20; ++y) {
        const int32_t lo = std::min(y, 20 - y);
        const int32_t hi = std::max(y, 20 - y);
        for (int32_t x = 0; x <= 20; ++x)
            EXPECT_EQ(canvas.AtPublic(x, y) != 0, x <= lo || x >= hi) << x << "," << y;
    }
}

// Each zigzag step is one edge, so 10000 points need 9999 edges and are refused as a whole,
// leaving the count at 0. 9999 points give 9998 edges, and one more is again too many.
TEST_F(RasterPolygon, EdgeTableLimit_RefusesTheCallThatWouldPassIt) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    std::vector<int32_t> zigzag;
    for (int32_t i = 0; i < 10000; ++i) {
        zigzag.push_back(i % 40);
        zigzag.push_back(i % 2 == 0 ? 0 : 30);
    }
    EXPECT_EQ(gr_PolyFillAddVertices(poly.get(), zigzag.data(), 10000), GR_ERR_POLY_EDGES);
    EXPECT_EQ(poly->edgeCount, 0);
    EXPECT_EQ(gr_PolyFillAddVertices(poly.get(), zigzag.data(), 9999), GR_OK);
    EXPECT_EQ(poly->edgeCount, 9998);
    const int32_t more[4] = {0, 0, 5, 9};
    EXPECT_EQ(gr_PolyFillAddVertices(poly.get(), more, 2), GR_ERR_POLY_EDGES);
    EXPECT_EQ(poly->edgeCount, 9998);  // the edges already added stay
    EXPECT_EQ(Draw(), GR_OK);
}

// The box begins at column 50 of a 40 wide canvas. After that start, adding vertices stores no
// edges, so the later calls do nothing.
TEST_F(RasterPolygon, BoxOutsideTheContext_FillsNothing) {
    const int32_t box[4] = {50, 0, 60, 10};
    EXPECT_EQ(gr_PolyFillStart(poly.get(), box, 1), GR_POLY_NOTHING);
    EXPECT_EQ(poly->state, 0);
    EXPECT_EQ(poly->window[0], -1);
    Add(Square(1, 1, 8, 8));
    EXPECT_EQ(poly->edgeCount, 0);
    EXPECT_EQ(Draw(), GR_POLY_NOTHING);
    EXPECT_TRUE(canvas.Lit().empty());
}

// The box limits rows 5..15, both included, but not columns: the fill still runs from 0 to 30,
// since only the rectangles given to the draw call cut columns.
TEST_F(RasterPolygon, Box_LimitsTheRowsAndIsClampedToTheContext) {
    const int32_t inside[4] = {5, 5, 15, 15};
    ASSERT_EQ(gr_PolyFillStart(poly.get(), inside, 1), GR_OK);
    EXPECT_EQ(poly->state, 1);
    Add(Square(0, 0, 30, 30));
    Draw();
    EXPECT_EQ(Filled(), Block(0, 5, 30, 15));

    // The window is clamped to the canvas, while boxLeft and boxTop keep the values as given.
    const int32_t straddling[4] = {-5, 30, 10, 50};
    ASSERT_EQ(gr_PolyFillStart(poly.get(), straddling, 1), GR_OK);
    EXPECT_EQ(poly->state, 2);
    EXPECT_EQ(poly->window[0], 0);
    EXPECT_EQ(poly->window[3], 39);
    EXPECT_EQ(poly->boxLeft, -5);
    EXPECT_EQ(poly->boxTop, 50);
}

TEST_F(RasterPolygon, ClipRectangles_LimitTheSpans) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    Add(Square(0, 0, 30, 10));
    const int32_t rects[2][4] = {{2, 2, 4, 3}, {20, 5, 21, 5}};
    EXPECT_EQ(gr_PolyFillDraw(poly.get(), rects, 2), GR_OK);
    std::set<Pixel> expected = Block(2, 2, 4, 3);
    expected.insert({20, 5});
    expected.insert({21, 5});
    EXPECT_EQ(Filled(), expected);
    EXPECT_EQ(canvas.ctx.clipXMin, 20);  // left as set for the last rectangle
}

TEST_F(RasterPolygon, NoEdges_AnswersNothingToFill) {
    gr_PolyFillStart(poly.get(), nullptr, 1);
    Add(Square(0, 5, 0, 5));
    Add({3, 4, 9, 4});  // horizontal edges only
    EXPECT_EQ(Draw(), GR_POLY_NOTHING);
}

// Anchored at the box, the set bit falls on column 3 and every eighth after it. Anchored at the
// buffer's corner it falls on multiples of 8, so 8 is lit and 3 is not.
TEST_F(RasterPolygon, PatternFill_IsAnchoredAtTheBoxWhenAsked) {
    static const uint8_t kStripes[] = {0x01};  // one set column in eight
    GR_PATTERN_INFO info{kStripes, 8, 1, 1, 1, 0, 0, 0};
    ASSERT_EQ(gr_InitPattern(&info, 11), GR_OK);
    gr_SetPatternType(&canvas.ctx, 11);
    gr_SetPatternStatus(&canvas.ctx, 1);
    const int32_t box[4] = {3, 0, 39, 39};
    gr_PolyFillStart(poly.get(), box, 1);
    poly->patternAtBox = 1;
    Add(Square(3, 0, 30, 2));
    Draw();
    std::set<Pixel> expected;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x : {3, 11, 19, 27}) expected.insert({x, y});
    EXPECT_EQ(Filled(), expected);

    canvas.Clear();
    gr_PolyFillStart(poly.get(), box, 1);
    poly->patternAtBox = 0;  // anchored at the buffer's corner instead
    Add(Square(3, 0, 30, 2));
    Draw();
    EXPECT_NE(canvas.AtPublic(8, 0), 0u);
    EXPECT_EQ(canvas.AtPublic(3, 0), 0u);
}

// The four arrays are parallel and must be moved together. Each value can be worked out from its
// yMin, so a row torn apart shows up. The two edges starting at 3 may come out in either order,
// since 30 / 10 and 31 / 10 both give 3.
TEST(RasterPolygonSort, SortGET_OrdersEdgesByTheirFirstRow) {
    int32_t yMin[5] = {7, 3, 9, 1, 3};
    int32_t yMax[5] = {70, 30, 90, 10, 31};
    int64_t x[5] = {7, 3, 9, 1, 3};
    int64_t slope[5] = {-7, -3, -9, -1, -3};
    EXPECT_EQ(gr_SortGET(yMin, yMax, x, slope, 5), 1);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            EXPECT_LE(yMin[i - 1], yMin[i]);
        }
        EXPECT_EQ(x[i], yMin[i]);
        EXPECT_EQ(slope[i], -yMin[i]);
        EXPECT_EQ(yMax[i] / 10, yMin[i]);
    }
    EXPECT_EQ(gr_SortGET(yMin, yMax, x, slope, 0), 0);
}

}  // namespace
