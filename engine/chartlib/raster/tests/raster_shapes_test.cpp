/*
 * Checks arcs, arrows, triangles and rectangles by the pixels they light, the codes they return
 * and, for arcs, where the pen ends up. Arcs, arrows and rectangles take public coordinates, while
 * gf_DrawTriangle and the lit sets use buffer rows counted from the top. The pixel ratio and the
 * pattern slots are shared through gr_State() and not held in a Canvas, so the arc and rectangle
 * tests run on a fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_shapes.h"
#include "engine/chartlib/raster/gr_state_internal.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;
using raster_test::RowSpan;

namespace {

class RasterArc : public raster_test::FreshRasterState {};
class RasterRectangle : public raster_test::FreshRasterState {};

// Both ends must be lit, although a solid line leaves out its end point. The 1.5 tolerance allows
// for rounding to whole pixels and for straight pieces between arc points.
TEST_F(RasterArc, QuarterArcRunsThroughTableIndicesZeroToFifty) {
    Canvas c(100, 100);
    gr_SetAbsPenPos(&c.ctx, 50, 50);
    EXPECT_EQ(gr_DrawArc(&c.ctx, 0, 0, 20, 0.0, 3.14159265358979 / 2), GR_OK);
    int32_t pen[2];
    gr_GetLogicPosition(&c.ctx, pen);
    EXPECT_EQ(pen[0], 50);
    EXPECT_EQ(pen[1], 70);
    EXPECT_NE(c.AtPublic(70, 50), 0u);
    EXPECT_NE(c.AtPublic(50, 70), 0u);
    for (const Pixel& p : c.Lit()) {
        const int32_t x = p.first - 50;
        const int32_t y = 99 - p.second - 50;
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_NEAR(std::hypot(x, y), 20.0, 1.5);
    }
}

TEST_F(RasterArc, CentreIsThePenMovedUpwardsByDy) {
    Canvas c(100, 100);
    gr_SetAbsPenPos(&c.ctx, 10, 10);
    // The centre is (10 + 30, 10 + 20) = (40, 30), and angle 0 lies one radius to the right, at
    // (50, 30). Radius 0 below is accepted but adds no pixel.
    gr_DrawArc(&c.ctx, 30, 20, 10, 0.0, 0.0);  // one point: index 0
    EXPECT_EQ(c.Lit(), (std::set<Pixel>{{50, 99 - 30}}));
    EXPECT_EQ(gr_DrawArc(&c.ctx, 0, 0, 0, 0.0, 1.0), GR_OK);
    EXPECT_EQ(c.Lit().size(), 1u);
}

TEST_F(RasterArc, PixelRatioShrinksTheCompensatedAxis) {
    Canvas c(100, 100);
    ASSERT_EQ(gr_SetPixelRatio(4, 3), GR_OK);
    gr_SetAbsPenPos(&c.ctx, 10, 50);
    // At 4:3 the horizontal radius of 40 shrinks to 30.
    gr_DrawArc(&c.ctx, 0, 0, 40, 0.0, 0.0);
    int32_t pen[2];
    gr_GetLogicPosition(&c.ctx, pen);
    EXPECT_EQ(pen[0], 10 + 30);
}

// The only point is at column 23 of a 20 wide canvas. The phase is cleared even though nothing
// becomes visible.
TEST_F(RasterArc, ResetsThePatternPhaseAndEndsOutsideWithTheOutsideCode) {
    Canvas c(20, 20);
    c.ctx.patternByte = 3;
    c.ctx.patternBit = 4;
    gr_SetAbsPenPos(&c.ctx, 18, 10);
    EXPECT_EQ(gr_DrawArc(&c.ctx, 0, 0, 5, 0.0, 0.0), GR_OUTSIDE);
    EXPECT_EQ(c.ctx.patternByte, 0);
    EXPECT_EQ(c.ctx.patternBit, 0);
}

TEST(RasterArrow, BadDescriptorsAreRefusedAndDrawNothing) {
    struct Case {
        GR_ARROW arrow;
        uint32_t code;
    };
    const Case kCases[] = {
        {{20, 10, 4, 4, 0, 3}, GR_ERR_ARROW_TYPE},
        {{20, 10, 4, 1, 0, 0}, GR_ERR_ARROW_WIDTH},
        {{20, 10, 1, 4, 0, 0}, GR_ERR_ARROW_LENGTH},
        {{14, 10, 10, 4, 0, 0}, GR_ERR_ARROW_LENGTH},  // head longer than the line allows
    };
    for (const Case& k : kCases) {
        Canvas c(30, 30);
        gr_SetAbsPenPos(&c.ctx, 10, 10);
        EXPECT_EQ(gr_DrawArrow(&c.ctx, &k.arrow), k.code);
        EXPECT_TRUE(c.Lit().empty());
    }
    Canvas c(30, 30);
    gr_SetAbsPenPos(&c.ctx, 10, 10);
    // The same line and head as in the last refused case are accepted with these last two fields.
    const GR_ARROW overlapping{14, 10, 10, 4, 5, 2};
    EXPECT_EQ(gr_DrawArrow(&c.ctx, &overlapping), GR_OK);
}

// Type 0 draws a shaft and an open head, 1 a shaft and a filled head, 2 a filled head alone. The
// barbs lie 3 rows from the shaft, half the width of 6.
TEST(RasterArrow, TypesDrawShaftAndHeadAsAsked) {
    const int32_t row = 29 - 10;
    for (uint8_t type : {0, 1, 2}) {
        Canvas c(30, 30);
        gr_SetAbsPenPos(&c.ctx, 10, 10);
        const GR_ARROW a{20, 10, 5, 6, 0, type};
        EXPECT_EQ(gr_DrawArrow(&c.ctx, &a), GR_OK) << int(type);
        EXPECT_NE(c.At(20, row), 0u) << int(type);              // the tip
        EXPECT_EQ(c.At(12, row) != 0, type != 2) << int(type);  // the shaft
        EXPECT_NE(c.At(16, row - 3), 0u) << int(type);          // a barb
        EXPECT_NE(c.At(16, row + 3), 0u) << int(type);
        EXPECT_EQ(c.At(17, row + 1) != 0, type != 0) << int(type) << "\n"
                                                     << c.Dump();  // inside the head
    }
}

TEST(RasterTriangle, FillsBetweenTheLongEdgeAndTheShortOnes) {
    Canvas c(20, 12);
    const int32_t a[2] = {2, 1};
    const int32_t b[2] = {10, 5};
    const int32_t d[2] = {2, 9};
    // The corners are passed out of row order, so the result may not depend on it. The right side
    // grows by 2 columns a row to column 10 at row 5, then shrinks back to 2 at row 9.
    EXPECT_EQ(gf_DrawTriangle(&c.ctx, d, a, b), GR_OK);
    std::set<Pixel> expected;
    for (int32_t r = 1; r <= 9; ++r) {
        const int32_t right = r <= 5 ? 2 + 2 * (r - 1) : 10 - 2 * (r - 5);
        const std::set<Pixel> span = RowSpan(r, 2, right);
        expected.insert(span.begin(), span.end());
    }
    EXPECT_EQ(c.Lit(), expected) << c.Dump();
}

TEST(RasterTriangle, IsClippedToTheClipArea) {
    Canvas c(20, 12);
    c.ctx.clipXMin = 3;
    c.ctx.clipYMin = 3;
    c.ctx.clipXMax = 6;
    c.ctx.clipYMax = 7;
    const int32_t a[2] = {2, 1};
    const int32_t b[2] = {10, 5};
    const int32_t d[2] = {2, 9};
    gf_DrawTriangle(&c.ctx, a, b, d);
    for (const Pixel& p : c.Lit()) {
        EXPECT_GE(p.first, 3);
        EXPECT_LE(p.first, 6);
        EXPECT_GE(p.second, 3);
        EXPECT_LE(p.second, 7);
    }
    // The unclipped spans of rows 3 and 7 both end at column 6, so the triangle covers the whole
    // clip area.
    EXPECT_EQ(c.Lit().size(), 5u * 4u);
}

TEST_F(RasterRectangle, FillsInclusiveAndReportsClamping) {
    Canvas c(10, 10);
    EXPECT_EQ(gr_DrawRectangle(&c.ctx, 2, 2, 3, 2), GR_OK);
    std::set<Pixel> expected = RowSpan(6, 2, 4);
    const std::set<Pixel> second = RowSpan(7, 2, 4);
    expected.insert(second.begin(), second.end());
    EXPECT_EQ(c.Lit(), expected);

    EXPECT_EQ(gr_DrawRectangle(&c.ctx, 20, 2, 3, 2), GR_OUTSIDE);
    c.Clear();
    EXPECT_EQ(gr_DrawRectangle(&c.ctx, 8, 0, 5, 1), GR_OK);
    EXPECT_EQ(c.Lit(), RowSpan(9, 8, 9));
    c.Clear();
    // The same pixels are drawn as by gr_DrawRectangle above, but this call reports that the
    // rectangle was cut, with GR_OUTSIDE in place of GR_OK.
    EXPECT_EQ(gr_DrawRectWithPttrn(&c.ctx, 8, 0, 5, 1), GR_OUTSIDE);
    EXPECT_EQ(c.Lit(), RowSpan(9, 8, 9));
    EXPECT_EQ(gr_DrawRectWithPttrn(&c.ctx, 0, 0, 2, 1), GR_OK);
}

TEST_F(RasterRectangle, MonochromePatternIsAnchoredAtThePen) {
    static const uint8_t kChecker[] = {0x55, 0xAA};
    GR_PATTERN_INFO info{kChecker, 8, 2, 2, 1, 0, 0, 0};
    ASSERT_EQ(gr_InitPattern(&info, 7), GR_OK);
    Canvas c(12, 6);
    gr_SetPatternType(&c.ctx, 7);
    gr_SetPatternStatus(&c.ctx, 1);
    gr_SetAbsPenPos(&c.ctx, 1, 5);  // buffer row 0
    EXPECT_EQ(gr_DrawRectWithPttrn(&c.ctx, 0, 0, 12, 6), GR_OK);
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t x = 0; x < 12; ++x) {
            // The pattern column is the distance from the pen, so it mirrors on the left: at pen
            // column 1, columns 0 and 2 both read bit 1.
            const int32_t col = std::abs(x - 1) % 8;
            const bool set = ((kChecker[r % 2] >> (col % 8)) & 1) != 0;
            EXPECT_EQ(c.At(x, r) != 0, set) << x << "," << r;
        }
}

// Pixels are read from the low bits up, so 0xE4 yields 0, 1, 2, 3. Index 1 maps to 0x20, the
// context colour, and is skipped, leaving the buffer's 0.
TEST_F(RasterRectangle, ColouredPatternTakesPaletteColoursExceptTheContextColour) {
    static const uint8_t kRow[] = {0xE4};  // 2-bit pixels 0, 1, 2, 3
    GR_PATTERN_INFO info{kRow, 4, 1, 1, 2, 0, 0, 0};
    ASSERT_EQ(gr_InitPattern(&info, 8), GR_OK);
    static const uint32_t kPalette[] = {0x10, 0x20, 0x30, 0x40};
    Canvas c(8, 1);
    gr_SetBitmapPalette(&c.ctx, kPalette, 4);
    gr_SetColor(&c.ctx, 0x20);
    gr_SetPatternType(&c.ctx, 8);
    gr_SetPatternStatus(&c.ctx, 1);
    gr_SetAbsPenPos(&c.ctx, 0, 0);
    gr_DrawRectWithPttrn(&c.ctx, 0, 0, 8, 1);
    const uint32_t expected[] = {0x10, 0, 0x30, 0x40, 0x10, 0, 0x30, 0x40};
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, 0), expected[x]) << x;
}

}  // namespace

namespace {

// Unclipped, the rectangle would cover the buffer's full width, so any lit pixel means the empty
// clip area was ignored.
TEST_F(RasterRectangle, EmptyClipAreaDrawsNothing) {
    Canvas c(10, 10);
    gr_SetClipArea(&c.ctx, 20, 5, 5, 2);  // wholly right of the buffer
    EXPECT_EQ(gr_DrawRectangle(&c.ctx, -50, 0, 200, 10), GR_OUTSIDE);
    EXPECT_EQ(gr_DrawRectWithPttrn(&c.ctx, -50, 0, 200, 10), GR_OUTSIDE);
    EXPECT_TRUE(c.Lit().empty());
    EXPECT_TRUE(c.GuardsIntact());
}

}  // namespace

namespace {

// The ratio is held as 32 and the radius stays 40, so the pen ends at 10 + 40. Shifting a 32-bit
// value by 32 is undefined in C++, so using this number as a shift count needs care.
TEST_F(RasterArc, NearlySquarePixelsShiftEveryBitOut) {
    ASSERT_EQ(gr_SetPixelRatio(4294967295u, 4294967294u), GR_OK);
    EXPECT_EQ(gr_State().pixelRatio, 32);
    Canvas c(100, 100);
    gr_SetAbsPenPos(&c.ctx, 10, 50);
    gr_DrawArc(&c.ctx, 0, 0, 40, 0.0, 0.0);
    int32_t pen[2];
    gr_GetLogicPosition(&c.ctx, pen);
    EXPECT_EQ(pen[0], 50);
}

}  // namespace
