/*
 * Draws the line styles numbered 249 to 255 on small canvases and compares the lit pixels with
 * sets worked out by hand. Most tests choose a style with UseStyle and go through
 * gf_DrawPttrnLine, while some call a stamp or line function directly. The context carries the
 * stamp count, the stamp side and the dash position from one segment to the next, so the order of
 * the draw calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_line_styles.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;
using raster_test::RowSpan;

namespace {

// The style number goes in as the index of pattern type 0. The status is set to 1, and the cross
// line and undulated tests check that drawing leaves it at 1.
void UseStyle(Canvas& c, uint8_t style) {
    gr_SetPatternType(&c.ctx, 0);
    gr_SetPatternIndex(&c.ctx, style);
    gr_SetPatternStatus(&c.ctx, 1);
}

std::set<Pixel> Union(std::set<Pixel> a, const std::set<Pixel>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

TEST(RasterStyles, Stars_AreStampedEveryFourPixelsWithAlternatingSides) {
    Canvas c(20, 10);
    UseStyle(c, 251);
    EXPECT_EQ(gf_DrawPttrnLine(&c.ctx, 1, 5, 10, 5, 1), GR_OK);
    // penSize 1: a star is its centre and the pixels either side.
    EXPECT_EQ(c.Lit(), Union(Union(RowSpan(5, 0, 2), RowSpan(5, 4, 6)), RowSpan(5, 8, 10)));
    // Stamps fall at x = 1, 5 and 9, and three flips leave the side at -1. The count of 1 says
    // that the end pixel, 10, is one past the last stamp.
    EXPECT_EQ(c.ctx.stampSide, -1);
    EXPECT_EQ(c.ctx.stampCount, 1);
    // The count runs on: the next segment's first stamp comes three pixels in.
    gf_DrawPttrnLine(&c.ctx, 10, 5, 15, 5, 1);
    EXPECT_NE(c.At(13, 5), 0u);
    EXPECT_EQ(c.At(11, 5), 0u);
    EXPECT_EQ(c.ctx.stampSide, 1);
}

// The expected set is the centre, three pixels to the left and right, and two along each diagonal:
// 1 + 6 + 8 = 15 pixels.
TEST(RasterStyles, Star_WithALargerPenHasSixRays) {
    Canvas c(20, 20);
    c.ctx.penSize = 3;
    gf_PutStarBrushPixel(&c.ctx, 10, 10, 0.0);
    const std::set<Pixel> expected = {{10, 10}, {11, 10}, {9, 10}, {12, 10}, {8, 10},
                                      {11, 11}, {11, 9},  {9, 11}, {9, 9},   {12, 12},
                                      {12, 8},  {8, 12},  {8, 8},  {13, 10}, {7, 10}};
    EXPECT_EQ(c.Lit(), expected);
}

TEST(RasterStyles, Cusp_HasTwelvePixelsOnTheStampSide) {
    Canvas c(20, 20);
    UseStyle(c, 250);
    // A segment this short has room for one stamp, at its start, so the side flips just once, to
    // -1.
    EXPECT_EQ(gf_DrawPttrnLine(&c.ctx, 10, 10, 11, 10, 1), GR_OK);
    const std::set<Pixel> expected = {{10, 13}, {9, 12},  {10, 12}, {11, 12}, {9, 11}, {11, 11},
                                      {8, 11},  {12, 11}, {9, 10},  {11, 10}, {8, 10}, {12, 10}};
    EXPECT_EQ(c.Lit(), expected);
    EXPECT_EQ(c.ctx.stampSide, -1);
}

TEST(RasterStyles, Cusp_TurnsWithTheSegment) {
    Canvas c(20, 20);
    // The stamp function is called without a line around it, so the side it reads has to be set
    // here.
    c.ctx.stampSide = 1;
    gf_PutCuspBrushPixel(&c.ctx, 10, 10, 3.14159265359 / 2);
    // Still twelve pixels after the turn, so rounding has not merged two of them.
    EXPECT_EQ(c.Lit().size(), 12u);
    EXPECT_NE(c.At(7, 10), 0u);  // the tip (0, 3) turned a quarter to (-3, 0)
}

TEST(RasterStyles, Dots_AreDiscsEverySixPixelsForPenSizeTwo) {
    Canvas c(20, 10);
    c.ctx.penSize = 2;
    UseStyle(c, 252);
    gf_DrawPttrnLine(&c.ctx, 2, 5, 14, 5, 1);
    const std::set<Pixel> plus = {{2, 4}, {1, 5}, {2, 5}, {3, 5}, {2, 6}};
    std::set<Pixel> expected;
    // The end point 14 is also six pixels on from 8, yet it gets no disc.
    for (int32_t at : {2, 8})
        for (const Pixel& p : plus) expected.insert({p.first + at - 2, p.second});
    EXPECT_EQ(c.Lit(), expected);
}

TEST(RasterStyles, CrossLine_LeavesGapsAndTicksEverySevenPixels) {
    Canvas c(20, 10);
    UseStyle(c, 253);
    EXPECT_EQ(gf_DrawPttrnLine(&c.ctx, 0, 5, 14, 5, 1), GR_OK);
    std::set<Pixel> expected;
    // Of the 15 pixels, 3, 4, 10 and 11 stay dark, which puts the gaps midway between the ticks.
    for (int32_t x = 0; x <= 14; ++x)
        if (x % 7 != 3 && x % 7 != 4) expected.insert({x, 5});
    for (int32_t x : {0, 7, 14})
        for (int32_t d : {-2, -1, 1, 2}) expected.insert({x, 5 + d});
    EXPECT_EQ(c.Lit(), expected) << c.Dump();
    EXPECT_EQ(c.ctx.patternStatus, 1);

    Canvas n(20, 10);
    UseStyle(n, 254);
    gf_DrawPttrnLine(&n.ctx, 0, 5, 14, 5, 1);
    // Style 254 has the same three ticks of four pixels but no gaps, so all 15 line pixels are
    // lit.
    EXPECT_EQ(n.Lit().size(), 15u + 12u);
}

TEST(RasterStyles, CrossLine_ReportsClippedPixels) {
    Canvas c(20, 4);
    EXPECT_EQ(gf_DrawCrossLine(&c.ctx, 0, 1, 10, 1, 0), GR_OUTSIDE);  // ticks reach row -1
    // Here the whole line lies below the four rows of the canvas, not just its ticks.
    EXPECT_EQ(gf_DrawCrossLine(&c.ctx, 0, 20, 10, 20, 0), GR_OUTSIDE);
}

TEST(RasterStyles, TLine_DrawsDashesWithTicksOnTheRightHandSide) {
    Canvas c(30, 12);
    UseStyle(c, 249);
    EXPECT_EQ(gf_DrawPttrnLine(&c.ctx, 0, 3, 22, 3, 1), GR_OK);
    // The pattern repeats every 11 pixels: seven lit, four dark, with a tick at the fourth lit
    // one. The end pixel 22 would begin a third dash but stays dark, and the position is back at 0
    // because 22 = 2 * 11.
    std::set<Pixel> expected = Union(RowSpan(3, 0, 6), RowSpan(3, 11, 17));
    for (int32_t x : {3, 14})
        for (int32_t d = 1; d <= 3; ++d)
            expected.insert({x, 3 + d});  // travelling right, rows growing downwards
    EXPECT_EQ(c.Lit(), expected) << c.Dump();
    EXPECT_EQ(c.ctx.patternBit, 0);
}

TEST(RasterStyles, TLine_CarriesItsPositionAndDirectionAcrossShortSegments) {
    Canvas c(30, 12);
    UseStyle(c, 249);
    gf_DrawTLine(&c.ctx, 0, 3, 2, 3, 1, 1);
    // Two pixels have been used up, as the shared end point is left to the next segment. That
    // segment adds three more, which gives the 5 checked at the end.
    EXPECT_EQ(c.ctx.patternBit, 2);
    EXPECT_EQ(c.ctx.tLineDx, 2);
    gf_DrawTLine(&c.ctx, 2, 3, 5, 3, 0, 1);  // tick at the fourth pixel, on the left
    for (int32_t d = 1; d <= 3; ++d) EXPECT_NE(c.At(3, 3 - d), 0u) << d;
    EXPECT_EQ(c.ctx.tLineDx, 3);  // set to the segment that carried the tick
    EXPECT_EQ(c.ctx.patternBit, 5);
}

TEST(RasterStyles, UndulatedLine_WavesWithinTwoPixelsOfTheLine) {
    Canvas c(40, 20);
    UseStyle(c, 255);
    EXPECT_EQ(gf_DrawPttrnLine(&c.ctx, 2, 10, 30, 10, 1), GR_OK);
    bool above = false;
    bool below = false;
    for (const Pixel& p : c.Lit()) {
        // The exact wave is left open. The test sets bounds for it and then asks for pixels on
        // both sides, so that a straight line would fail.
        EXPECT_LE(std::abs(p.second - 10), 2);
        EXPECT_GE(p.first, 2);
        EXPECT_LE(p.first, 30);
        above |= p.second < 10;
        below |= p.second > 10;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    EXPECT_EQ(c.ctx.patternStatus, 1);

    Canvas z(8, 8);
    UseStyle(z, 255);
    // A segment of no length still lights its single point.
    gf_DrawPttrnLine(&z.ctx, 3, 3, 3, 3, 1);
    EXPECT_EQ(z.Lit(), (std::set<Pixel>{{3, 3}}));
    EXPECT_EQ(gf_DrawUndulatedLine(&z.ctx, -9, 3, -4, 5), GR_OUTSIDE);
}

TEST(RasterStyles, FindArc_ChoosesTheOffsetBySlope) {
    struct Case {
        int32_t major, minor, alongMajor, alongMinor;
    };
    // A flat line moves only along the major axis. At 10 to 7 the offset is still (2, 1), and at
    // 45 degrees it becomes (1, 2).
    const Case kCases[] = {{10, 0, 2, 0}, {10, 4, 2, 1}, {10, 7, 2, 1}, {10, 10, 1, 2}};
    for (const Case& k : kCases) {
        int32_t a = 0, b = 0;
        gf_FindArc(k.major, k.minor, &a, &b);
        EXPECT_EQ(a, k.alongMajor) << k.minor;
        EXPECT_EQ(b, k.alongMinor) << k.minor;
    }
}

}  // namespace
