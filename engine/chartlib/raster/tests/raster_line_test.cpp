/*
 * Checks which pixels the line routines store: solid, horizontal, vertical, patterned and brush
 * lines. The tests set up a small Canvas and its context, draw, and compare the pixels with
 * hand-worked or stamped ones. Pen-based calls take public coordinates, whose y grows upwards,
 * while the gf_ calls and the lit sets use buffer rows, so y = 0 at height 10 is row 9. Pattern
 * bits live in slots behind gr_State(), but the phase lives in the context and carries over
 * between lines.
 */
#include <gtest/gtest.h>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_state_internal.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;
using raster_test::RowSpan;

namespace {

// Public (x, y) to (column, buffer row) on a canvas of the given height.
Pixel B(const Canvas& c, int32_t x, int32_t y) { return {x, c.ctx.height - 1 - y}; }

// A line stops one pixel short of its end, yet the pen still moves there: 0 to 5 lights columns
// 0..4 and leaves the pen at 5 for the next segment.
TEST(RasterLine, SolidLine_LeavesOutItsEndPointUnlessClipped) {
    Canvas c(20, 10);
    gr_SetAbsPenPos(&c.ctx, 0, 0);
    EXPECT_EQ(gr_DrawAbsLine(&c.ctx, 5, 0), GR_OK);
    EXPECT_EQ(c.Lit(), RowSpan(9, 0, 4));
    int32_t pen[2];
    gr_GetLogicPosition(&c.ctx, pen);
    EXPECT_EQ(pen[0], 5);

    Canvas k(20, 10);
    // With the end cut off, column 3 is a boundary point and not the line's own end, so it is
    // stored.
    gr_SetClipArea(&k.ctx, 0, 0, 4, 10);  // columns 0..3
    gr_SetAbsPenPos(&k.ctx, 0, 0);
    EXPECT_EQ(gr_DrawAbsLine(&k.ctx, 5, 0), GR_OK);
    EXPECT_EQ(k.Lit(), RowSpan(9, 0, 3));
}

// With no coordinate changing by more than one, only the start can be stored, so it alone decides
// the result: (-1, 2) to (0, 2) answers GR_OUTSIDE although the end is visible.
TEST(RasterLine, SolidLine_OfAtMostOnePixelEachWayStoresItsStart) {
    Canvas c(10, 10);
    gr_SetAbsPenPos(&c.ctx, 2, 2);
    EXPECT_EQ(gr_DrawAbsLine(&c.ctx, 3, 3), GR_OK);
    EXPECT_EQ(c.Lit(), (std::set<Pixel>{B(c, 2, 2)}));

    gr_SetAbsPenPos(&c.ctx, -1, 2);
    EXPECT_EQ(gr_DrawAbsLine(&c.ctx, 0, 2), GR_OUTSIDE);
}

TEST(RasterLine, SolidLine_FollowsBresenhamInEveryOctant) {
    struct Case {
        int32_t x0, r0, x1, r1;
        std::set<Pixel> pixels;
    };
    // Ties step in the direction of travel. From (0, 0) to (4, 1) the exact row at column 2 is 0.5
    // and the line takes row 1; drawn backwards, the same column takes row 0. Swapping the ends
    // would therefore change the output.
    const Case kCases[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {5, 0, 5, 3, {{5, 0}, {5, 1}, {5, 2}}},
        {5, 3, 5, 0, {{5, 3}, {5, 2}, {5, 1}}},
        {6, 2, 2, 2, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
    };
    for (const Case& k : kCases) {
        Canvas c(10, 10);
        EXPECT_EQ(gf_DrawSolidLine(&c.ctx, k.x0, k.r0, k.x1, k.r1, 1), GR_OK);
        EXPECT_EQ(c.Lit(), k.pixels) << k.x0 << "," << k.r0 << " -> " << k.x1 << "," << k.r1 << "\n"
                                     << c.Dump();
    }
}

// Exclusive-or exposes double writes: a corner stored by both of its segments would toggle back to
// 0. Four sides of five pixels give 20 only if each vertex belongs to one segment.
TEST(RasterLine, Polyline_StoresEachSharedVertexOnceInExclusiveOr) {
    Canvas c(10, 10);
    gr_SetGMode(&c.ctx, GR_MODE_XOR);
    gr_SetAbsPenPos(&c.ctx, 1, 1);
    gr_DrawAbsLine(&c.ctx, 6, 1);
    gr_DrawAbsLine(&c.ctx, 6, 6);
    gr_DrawAbsLine(&c.ctx, 1, 6);
    gr_DrawAbsLine(&c.ctx, 1, 1);
    EXPECT_EQ(c.Lit().size(), 20u) << c.Dump();
    EXPECT_NE(c.AtPublic(6, 1), 0u);
    EXPECT_NE(c.AtPublic(1, 1), 0u);
}

TEST(RasterLine, ClippedLines_KeepTheirVisiblePartAndBoundaryPoints) {
    struct Case {
        int32_t x0, r0, x1, r1;
        uint32_t code;
        std::set<Pixel> pixels;
    };
    // Clip area columns 2..7, rows 2..7.
    const Case kCases[] = {
        {0, 0, 1, 9, GR_OUTSIDE, {}},           // wholly left
        {0, 4, 9, 4, GR_OK, RowSpan(4, 2, 7)},  // both ends outside, horizontal
        {9, 4, 5, 4, GR_OK, RowSpan(4, 6, 7)},  // start outside: the end point still left out
        {4, 0, 4, 9, GR_OK, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 7}}},
        {0, 0, 9, 9, GR_OK, {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {0, 9, 1, 9, GR_OUTSIDE, {}},
    };
    for (const Case& k : kCases) {
        Canvas c(10, 10);
        c.ctx.clipXMin = 2;
        c.ctx.clipYMin = 2;
        c.ctx.clipXMax = 7;
        c.ctx.clipYMax = 7;
        EXPECT_EQ(gf_DrawSolidLine(&c.ctx, k.x0, k.r0, k.x1, k.r1, 1), k.code)
            << k.x0 << "," << k.r0;
        EXPECT_EQ(c.Lit(), k.pixels) << k.x0 << "," << k.r0 << " -> " << k.x1 << "," << k.r1 << "\n"
                                     << c.Dump();
    }
}

TEST(RasterLine, UnclippedRequest_StillStaysInsideTheClipArea) {
    // A caller that wrongly promises the line is inside must not get pixels
    // written beyond the buffer.
    Canvas c(8, 4);
    gr_SetAbsPenPos(&c.ctx, -50, 1);
    EXPECT_EQ(gr_ClipAndDrawAbsLine(&c.ctx, 60, 1, 0), GR_OK);
    EXPECT_EQ(c.Lit(), RowSpan(2, 0, 7));
    EXPECT_TRUE(c.GuardsIntact());
}

// At 4 bits a pixel a 32-bit word holds eight pixels, so the run 3..12 must leave pixels 0..2 and
// 13..15 of its two words alone.
TEST(RasterLine, HorLine_MasksPartialWordsInEveryMode) {
    Canvas c(24, 1, 4);
    c.ctx.color = 0x7;
    gf_HorLine(&c.ctx, 3, 0, 10);  // pixels 3..12 span two words
    for (int32_t x = 0; x < 24; ++x) EXPECT_EQ(c.At(x, 0), (x >= 3 && x <= 12) ? 0x7u : 0u) << x;
    gf_HorLine(&c.ctx, 12, 0, -2);  // 11..12, copy of 0 clears
    c.ctx.color = 0;
    // A negative length ends the run at the given column, so 12 with -2 covers 11 and 12, and
    // column 10 must keep its 7.
    gf_HorLine(&c.ctx, 12, 0, -2);
    EXPECT_EQ(c.At(11, 0), 0u);
    EXPECT_EQ(c.At(10, 0), 0x7u);
    gr_SetGMode(&c.ctx, GR_MODE_XOR);
    c.ctx.color = 0x5;
    gf_HorLine(&c.ctx, 0, 0, 24);
    EXPECT_EQ(c.At(0, 0), 0x5u);
    EXPECT_EQ(c.At(5, 0), 0x2u);

    Canvas m(40, 1, 1);
    m.ctx.color = 1;
    gf_HorLine(&m.ctx, 30, 0, 5);
    EXPECT_EQ(m.Lit(), RowSpan(0, 30, 34));
}

// A negative length makes the given row the last one: 6 with -2 gives rows 5 and 6. Zero stores
// nothing.
TEST(RasterLine, VertLine_RunsDownwardsOrEndsAtTheRow) {
    Canvas c(3, 10);
    gf_VertLine(&c.ctx, 1, 2, 3);
    EXPECT_EQ(c.Lit(), (std::set<Pixel>{{1, 2}, {1, 3}, {1, 4}}));
    c.Clear();
    gf_VertLine(&c.ctx, 1, 6, -2);
    EXPECT_EQ(c.Lit(), (std::set<Pixel>{{1, 5}, {1, 6}}));
    c.Clear();
    gf_VertLine(&c.ctx, 1, 6, 0);
    EXPECT_TRUE(c.Lit().empty());
}

// Provides pattern slot 2. Its first byte has bits 0..3 set and 4..7 clear; the second serves the
// test that selects index 1.
class RasterPatternLine : public raster_test::FreshRasterState {
protected:
    // GoogleTest calls only the most derived SetUp, so the base version must be called by hand.
    // The bits are static so that they outlive this function.
    void SetUp() override {
        FreshRasterState::SetUp();
        static const uint8_t kBits[] = {0x0F, 0xFF};
        GR_PATTERN_INFO info{kBits, 8, 1, 1, 1, 0, 0, 0};
        ASSERT_EQ(gr_InitPattern(&info, 2), GR_OK);
    }
    static void UsePattern(Canvas& c, uint8_t zoom) {
        gr_SetPatternType(&c.ctx, 2);
        gr_SetPatternStatus(&c.ctx, 1);
        gr_SetPatternZoom(&c.ctx, zoom, zoom);
    }
    static std::set<int32_t> Columns(const Canvas& c) {
        std::set<int32_t> cols;
        for (const Pixel& p : c.Lit()) cols.insert(p.first);
        return cols;
    }
};

TEST_F(RasterPatternLine, FirstPixelAlreadyAdvancesThePhase) {
    Canvas c(20, 3);
    UsePattern(c, 1);
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    EXPECT_EQ(gr_DrawAbsLine(&c.ctx, 12, 1), GR_OK);
    EXPECT_EQ(Columns(c), (std::set<int32_t>{0, 1, 2, 7, 8, 9, 10}));
}

// The first pixel already counts towards the zoom, so at zoom 2 column x takes bit (x + 1) / 2 and
// bit 0 gets a single pixel.
TEST_F(RasterPatternLine, ZoomStretchesEveryBitButTheFirst) {
    Canvas c(20, 3);
    UsePattern(c, 2);
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    gr_DrawAbsLine(&c.ctx, 12, 1);
    // bits 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6
    EXPECT_EQ(Columns(c), (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(RasterPatternLine, PhaseRunsOnAcrossSegmentsUntilReset) {
    Canvas c(20, 3);
    UsePattern(c, 1);
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    gr_DrawAbsLine(&c.ctx, 5, 1);
    gr_DrawAbsLine(&c.ctx, 12, 1);
    EXPECT_EQ(Columns(c), (std::set<int32_t>{0, 1, 2, 7, 8, 9, 10}));

    c.Clear();
    // Twelve pixels leave the phase at bit 4, from which three more would read the clear bits
    // 5..7. Three lit columns show that it restarted.
    gr_ResetPattern(&c.ctx);
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    gr_DrawAbsLine(&c.ctx, 3, 1);
    EXPECT_EQ(Columns(c), (std::set<int32_t>{0, 1, 2}));
}

TEST_F(RasterPatternLine, MonochromeBuffersDrawPatternLinesInColourZero) {
    Canvas c(16, 1, 1);
    // Set pattern bits write 0 on this canvas, which could only be seen against a buffer of ones.
    c.Clear(0xFFFFFFFFu);
    UsePattern(c, 1);
    gf_DrawPttrnLine(&c.ctx, 0, 0, 12, 0, 1);
    for (int32_t x : {0, 1, 2, 7}) EXPECT_EQ(c.At(x, 0), 0u) << x;
    for (int32_t x : {3, 4, 5, 6, 11}) EXPECT_EQ(c.At(x, 0), 1u) << x;
}

// Such a line tests a single pattern bit. It is clear here, so nothing is drawn and the answer is
// GR_OUTSIDE, but the phase has still moved to bit 1.
TEST_F(RasterPatternLine, ShortLineConsultsThePatternOnce) {
    Canvas c(8, 8);
    static const uint8_t kOff[] = {0x00};
    GR_PATTERN_INFO info{kOff, 8, 1, 1, 1, 0, 0, 0};
    gr_InitPattern(&info, 4);
    gr_SetPatternType(&c.ctx, 4);
    gr_SetPatternStatus(&c.ctx, 1);
    EXPECT_EQ(gf_DrawPttrnLine(&c.ctx, 2, 2, 3, 3, 1), GR_OUTSIDE);
    EXPECT_EQ(c.ctx.patternBit, 1);
    EXPECT_TRUE(c.Lit().empty());
}

TEST_F(RasterPatternLine, ZeroZoomStepsLikeZoomOne) {
    Canvas c(20, 3);
    UsePattern(c, 0);
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    gr_DrawAbsLine(&c.ctx, 12, 1);
    EXPECT_EQ(Columns(c), (std::set<int32_t>{0, 1, 2, 7, 8, 9, 10}));
}

// The setters differ in reach: gr_SetPatternStatus keeps the zoom of 3, while gr_SetPatternIndex
// puts it back to 1 and restarts the stamp fields.
TEST_F(RasterPatternLine, PatternSettersResetThePhase) {
    Canvas c(4, 4);
    UsePattern(c, 3);
    c.ctx.patternByte = 1;
    c.ctx.patternBit = 5;
    c.ctx.patternZoomCount = 2;
    gr_SetPatternStatus(&c.ctx, 1);
    EXPECT_EQ(c.ctx.patternBit, 0);
    EXPECT_EQ(c.ctx.patternZoom, 3);
    c.ctx.stampCount = 3;
    c.ctx.stampSide = -1;
    gr_SetPatternIndex(&c.ctx, 1);
    EXPECT_EQ(c.ctx.patternData, gr_State().patterns[2].data + 1);
    EXPECT_EQ(c.ctx.patternZoom, 1);
    EXPECT_EQ(c.ctx.stampCount, 0);
    EXPECT_EQ(c.ctx.stampSide, 1);
    c.ctx.tLineDx = 4;
    gr_ResetPattern(&c.ctx);
    EXPECT_EQ(c.ctx.tLineDx, 0);
}

class RasterPatternSlots : public raster_test::FreshRasterState {};

// Slot 49 is the last. Its 4-bit pixels give 2 per byte, a shift of 2 (1 << 2 is 4) and the mask
// 0xF. A refused selection leaves the earlier one in place.
TEST_F(RasterPatternSlots, SlotNumbersBeyondTheTableAreRefused) {
    static const uint8_t kBits[] = {0xFF};
    GR_PATTERN_INFO info{kBits, 8, 1, 1, 4, 0, 0, 0};
    EXPECT_EQ(gr_InitPattern(&info, 50), GR_ERR_PATTERN_INDEX);
    ASSERT_EQ(gr_InitPattern(&info, 49), GR_OK);
    const GR_PATTERN_INFO& slot = gr_State().patterns[49];
    EXPECT_EQ(slot.pixelsPerByte, 2);
    EXPECT_EQ(slot.pixelShift, 2);
    EXPECT_EQ(slot.pixelBits, 0xF);
    Canvas c(4, 4);
    gr_SetPatternType(&c.ctx, 49);
    EXPECT_EQ(gr_SetPatternType(&c.ctx, 50), GR_ERR_PATTERN_INDEX);
    EXPECT_EQ(c.ctx.patternType, 49);
}

TEST(RasterBrushLine, StampsADiscOfRadiusTwoAtEveryPixel) {
    Canvas c(20, 20);
    gr_SetDrawingTool(&c.ctx, GR_TOOL_BRUSH);
    gr_SetPixelSize(&c.ctx, 5);
    gf_PutRoundBrushPixel(&c.ctx, 10, 10);
    const int32_t widths[] = {3, 5, 5, 5, 3};
    for (int32_t dr = -2; dr <= 2; ++dr) {
        int32_t n = 0;
        for (int32_t x = 0; x < 20; ++x) n += c.At(x, 10 + dr) != 0 ? 1 : 0;
        EXPECT_EQ(n, widths[dr + 2]) << dr;
    }
    EXPECT_EQ(c.Lit().size(), 21u);

    Canvas l(30, 20);
    gr_SetDrawingTool(&l.ctx, GR_TOOL_BRUSH);
    gr_SetPixelSize(&l.ctx, 5);
    gr_SetAbsPenPos(&l.ctx, 5, 10);
    EXPECT_EQ(gr_DrawAbsLine(&l.ctx, 15, 10), GR_OK);
    // Discs at columns 5..14: rows 7..11 covered from column 3 to 16.
    for (int32_t r = 7; r <= 11; ++r) EXPECT_NE(l.At(9, r), 0u) << r;
    EXPECT_NE(l.At(3, 9), 0u);
    EXPECT_NE(l.At(16, 9), 0u);
    EXPECT_EQ(l.At(17, 9), 0u);
    EXPECT_EQ(l.At(9, 12), 0u);
}

TEST(RasterBrushLine, WhollyOutsideIsRejected) {
    Canvas c(10, 10);
    gr_SetDrawingTool(&c.ctx, GR_TOOL_BRUSH);
    gr_SetPixelSize(&c.ctx, 3);
    gr_SetAbsPenPos(&c.ctx, -10, 3);
    EXPECT_EQ(gr_DrawAbsLine(&c.ctx, -2, 8), GR_OUTSIDE);
    EXPECT_TRUE(c.Lit().empty());
}

}  // namespace

namespace {

// The reference is a disc stamped at each pixel gf_WalkLine visits, on a second canvas. However
// the brush line fills its shape, it must light the same set, also where the path leaves the
// buffer on both sides.
TEST(RasterBrushLine, CoversExactlyTheDiscsStampedAtEveryPixel) {
    struct Case {
        int32_t x0, r0, x1, r1;
    };
    const Case kCases[] = {
        {5, 5, 40, 12}, {2, 30, 35, 1}, {20, 2, 21, 38}, {-3, 10, 50, 10}, {30, 30, 10, 10}};
    for (int32_t size = 1; size <= 14; ++size) {
        for (const Case& k : kCases) {
            Canvas line(40, 40);
            gr_SetDrawingTool(&line.ctx, GR_TOOL_BRUSH);
            gr_SetPixelSize(&line.ctx, size);
            gf_DrawBrushLine(&line.ctx, k.x0, k.r0, k.x1, k.r1);

            Canvas stamps(40, 40);
            gr_SetPixelSize(&stamps.ctx, size);
            gf_WalkLine(k.x0, k.r0, k.x1, k.r1,
                        [&](int32_t x, int32_t r) { gf_PutRoundBrushPixel(&stamps.ctx, x, r); });
            EXPECT_EQ(line.Lit(), stamps.Lit())
                << "size " << size << " from " << k.x0 << "," << k.r0;
            EXPECT_TRUE(line.GuardsIntact());
        }
    }
}

// Overlaps count in this mode, so filling the outline once would be wrong. On the middle row,
// where discs are five wide, column 3 lies under one disc and stays lit, while column 4 lies under
// two and goes dark.
TEST(RasterBrushLine, ExclusiveOrKeepsTheOverlappingStamps) {
    Canvas line(30, 30);
    gr_SetGMode(&line.ctx, GR_MODE_XOR);
    gr_SetPixelSize(&line.ctx, 5);
    gf_DrawBrushLine(&line.ctx, 5, 15, 20, 15);

    Canvas stamps(30, 30);
    gr_SetGMode(&stamps.ctx, GR_MODE_XOR);
    gr_SetPixelSize(&stamps.ctx, 5);
    gf_WalkLine(5, 15, 20, 15,
                [&](int32_t x, int32_t r) { gf_PutRoundBrushPixel(&stamps.ctx, x, r); });
    EXPECT_EQ(line.Lit(), stamps.Lit());
}

}  // namespace
