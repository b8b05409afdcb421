/*
 * Checks the graphic context itself: the memory layout derived from the colour depth, single-pixel
 * writes in each drawing mode, the clip area, the pen, the brush, and the setters with their error
 * and warning codes. Most tests draw through a canvas and then compare the context's fields, raw
 * buffer words or lit pixels with worked-out values. Public y counts up from the bottom while
 * stored rows count down from the top, so many expectations are the mirrored value. The pixel
 * ratio and pattern slots live in process-wide state, which the fixture resets before each test.
 */
#include <gtest/gtest.h>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_state_internal.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;

namespace {

// The reset matters here: the pixel-ratio test ends with a ratio of 4:3 in force, and the pattern
// test fills slot 3.
class RasterContext : public raster_test::FreshRasterState {};

// A word holds 32 / depth pixels and a row is rounded up to whole words: at 8 bits, 10 pixels take
// (10 + 3) / 4 = 3 words, and three rows take 36 bytes. The last case shows that a depth of 12
// gets the 16-bit layout.
TEST_F(RasterContext, InitGC_TakesTheWordLayoutFromTheDepth) {
    struct Case {
        unsigned bpp;
        int32_t pixelsPerWord;
        int32_t shift;
        uint32_t mask;
    };
    const Case kCases[] = {
        {1, 32, 0, 0x1u},    {2, 16, 1, 0x3u},        {4, 8, 2, 0xFu},     {8, 4, 3, 0xFFu},
        {16, 2, 4, 0xFFFFu}, {32, 1, 5, 0xFFFFFFFFu}, {12, 2, 4, 0xFFFFu},
    };
    for (const Case& c : kCases) {
        GR_CONTEXT ctx{};
        // Enough for the largest case, 10 by 3 pixels at 32 bits, which needs 30 words.
        uint32_t buffer[64] = {};
        ASSERT_EQ(gr_InitGC(&ctx, GR_SIZE{10, 3}, buffer, c.bpp), GR_OK);
        EXPECT_EQ(ctx.pixelsPerWord, c.pixelsPerWord) << c.bpp;
        EXPECT_EQ(ctx.bppShift, c.shift) << c.bpp;
        EXPECT_EQ(ctx.pixelMask, c.mask) << c.bpp;
        // Both colours start with all bits of a pixel set, so a new context draws visibly before
        // gr_SetColor is called.
        EXPECT_EQ(ctx.color, c.mask) << c.bpp;
        EXPECT_EQ(ctx.transparentColor, c.mask) << c.bpp;
        EXPECT_EQ(ctx.wordsPerRow, (10 + c.pixelsPerWord - 1) / c.pixelsPerWord) << c.bpp;
        EXPECT_EQ(ctx.bufferBytes, 3 * ctx.wordsPerRow * 4) << c.bpp;
        EXPECT_EQ(ctx.clipXMax, 9);
        EXPECT_EQ(ctx.clipYMax, 2);
        EXPECT_EQ(ctx.penSize, 1);
        EXPECT_EQ(ctx.stampSide, 1);
        EXPECT_EQ(ctx.fontZoomX, 1);
        EXPECT_EQ(ctx.patternZoom, 1);
    }
}

// The third argument is pixels per word, not bits per pixel. For 10 by 2 pixels at four per word
// that is 2 rows * 3 words + 1 = 7 words, or 28 bytes.
TEST_F(RasterContext, MemAmount_CountsWholeWordsPerRowPlusOneWord) {
    Canvas c(10, 2, 8);
    EXPECT_EQ(c.ctx.wordsPerRow, 3);
    EXPECT_EQ(gr_MemAmount(10, 2, 4), 28);
    EXPECT_EQ(gr_MemAmount(32, 1, 32), 8);
}

TEST_F(RasterContext, PutPixel_PacksTheLeftmostPixelIntoTheLowBits) {
    Canvas c16(8, 1, 16);
    c16.ctx.color = 0xABCD;
    gf_PutPixel(&c16.ctx, 3, 0);
    // Words() includes the guard word in front, so buffer word n is found at index 1 + n.
    EXPECT_EQ(c16.Words()[1 + 1], 0xABCD0000u);  // word 1, bits 16..31

    Canvas c1(40, 1, 1);
    c1.ctx.color = 1;
    gf_PutPixel(&c1.ctx, 0, 0);
    // Pixel 33 falls into the second word as bit 33 - 32 = 1, hence 0x2.
    gf_PutPixel(&c1.ctx, 33, 0);
    EXPECT_EQ(c1.Words()[1], 0x1u);
    EXPECT_EQ(c1.Words()[2], 0x2u);

    Canvas c4(8, 1, 4);
    c4.ctx.color = 0x9;
    gf_PutPixel(&c4.ctx, 2, 0);
    // Pixel 2 at four bits takes bits 8 to 11.
    EXPECT_EQ(c4.Words()[1], 0x900u);
    EXPECT_EQ(gf_GetPixel(&c4.ctx, 2, 0), 0x9u);
}

TEST_F(RasterContext, DrawingModes_CombineTheColourWithThePixel) {
    struct Case {
        uint8_t mode;
        uint32_t before;
        uint32_t color;
        uint32_t after;
    };
    const Case kCases[] = {
        {GR_MODE_COPY, 0x5A, 0x0F, 0x0F},
        {GR_MODE_AND, 0x5A, 0x0F, 0x0A},
        {GR_MODE_AND, 0x5A, 0x00, 0x00},  // and with 0 clears
        {GR_MODE_OR, 0x5A, 0x0F, 0x5F},
        {GR_MODE_XOR, 0x5A, 0x0F, 0x55},
        {GR_MODE_XOR, 0x5A, 0x00, 0x5A},  // exclusive-or with 0 changes nothing
        {3, 0x5A, 0x0F, 0x5A},            // unknown mode: nothing
    };
    for (const Case& k : kCases) {
        Canvas c(4, 1, 8);
        // The starting value has to be stored before the mode changes: and-ing 0x5A into an empty
        // pixel would leave 0.
        c.ctx.color = k.before;
        gf_PutPixel(&c.ctx, 1, 0);
        gr_SetGMode(&c.ctx, k.mode);
        c.ctx.color = k.color;
        gf_PutPixel(&c.ctx, 1, 0);
        EXPECT_EQ(c.At(1, 0), k.after) << int(k.mode);
        // The neighbours share the 32-bit word with pixel 1, so these checks show that the
        // operation is confined to that pixel's bits.
        EXPECT_EQ(c.At(0, 0), 0u);
        EXPECT_EQ(c.At(2, 0), 0u);
    }
}

TEST_F(RasterContext, SetClipArea_ClampsToTheBufferAndSaysWhenItHadTo) {
    struct Case {
        int32_t x, y, w, h;
        uint32_t code;
        int32_t xMin, yMin, xMax, yMax;
    };
    // Expected limits are inclusive buffer rows in a canvas 50 high. In the first case public y 0
    // to 4 becomes rows 49 down to 45. A negative extent covers y + h - 1 to y: y 10 with height
    // -3 is y 6 to 10, rows 39 to 43. Where the area is cut at the top, as with y 45 and height
    // 10, y stops at 49 and rows 0 to 4 remain.
    const Case kCases[] = {
        {0, 0, 10, 5, GR_OK, 0, 45, 9, 49},  // height extends upwards
        {-5, 0, 10, 5, GR_OUTSIDE, 0, 45, 4, 49},
        {10, 10, -5, -3, GR_OK, 4, 39, 10, 43},  // leftwards from x + w - 1, downwards from y
        {90, 45, 20, 10, GR_OUTSIDE, 90, 0, 99, 4},
        {0, 0, 100, 50, GR_OK, 0, 0, 99, 49},
        {0, 49, 100, 50, GR_OUTSIDE, 0, 0, 99, 0},  // upwards from the top row
    };
    for (const Case& k : kCases) {
        Canvas c(100, 50);
        EXPECT_EQ(gr_SetClipArea(&c.ctx, k.x, k.y, k.w, k.h), k.code) << k.x << "," << k.y;
        EXPECT_EQ(c.ctx.clipXMin, k.xMin);
        EXPECT_EQ(c.ctx.clipYMin, k.yMin);
        EXPECT_EQ(c.ctx.clipXMax, k.xMax);
        EXPECT_EQ(c.ctx.clipYMax, k.yMax);
    }
}

TEST_F(RasterContext, PenPosition_ConvertsBetweenPublicYAndBufferRows) {
    Canvas c(20, 10);
    EXPECT_EQ(gr_SetAbsPenPos(&c.ctx, 3, 2), GR_OK);
    EXPECT_EQ(c.ctx.penY, 7);
    int32_t pos[2] = {};
    gr_GetLogicPosition(&c.ctx, pos);
    EXPECT_EQ(pos[0], 3);
    EXPECT_EQ(pos[1], 2);
    // The answer reports a position off the buffer, but the pen still moves there, which lets a
    // line start outside and run in.
    EXPECT_EQ(gr_SetAbsPenPos(&c.ctx, 30, 2), GR_OUTSIDE);
    EXPECT_EQ(c.ctx.penX, 30);
}

TEST_F(RasterContext, SetPixel_StoresOnePixelOrStampsTheSquareBrush) {
    Canvas c(10, 10);
    EXPECT_EQ(gr_SetPixel(&c.ctx, 2, 3), GR_OK);
    EXPECT_EQ(c.Lit(), (std::set<Pixel>{{2, 6}}));
    EXPECT_EQ(gr_SetPixel(&c.ctx, -1, 3), GR_OUTSIDE);

    Canvas b(10, 10);
    gr_SetDrawingTool(&b.ctx, GR_TOOL_BRUSH);
    gr_SetPixelSize(&b.ctx, 3);  // penSize 2: a 3 x 3 square
    // The square is centred on (0, 0) in buffer rows and would span -1 to 1 both ways. Only four
    // of its nine pixels are inside, yet the answer is GR_OK because the position itself is on the
    // buffer.
    EXPECT_EQ(gr_SetPixel(&b.ctx, 0, 9), GR_OK);
    EXPECT_EQ(b.Lit(), (std::set<Pixel>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));  // clipped at the corner
}

TEST_F(RasterContext, SetPixel_SkipsPixelsThePatternLeavesOut) {
    static const uint8_t kBits[] = {0x01};  // only bit 0 draws
    GR_PATTERN_INFO info{kBits, 8, 1, 1, 1, 0, 0, 0};
    ASSERT_EQ(gr_InitPattern(&info, 3), GR_OK);
    Canvas c(10, 10);
    gr_SetPatternType(&c.ctx, 3);
    gr_SetPatternStatus(&c.ctx, 1);
    // A pixel that the pattern leaves out is not an error, so the answer is still GR_OK.
    EXPECT_EQ(gr_SetPixel(&c.ctx, 1, 1), GR_OK);  // the first pixel advances to bit 1
    EXPECT_TRUE(c.Lit().empty());
}

// Either setter may complete the pair of brush and exclusive-or, and each has its own warning. The
// value is stored all the same, and gr_IsError tells the warning from a refusal.
TEST_F(RasterContext, ModeAndToolSetters_WarnAboutExclusiveOrWithTheBrushButStore) {
    Canvas c(4, 4);
    EXPECT_EQ(gr_SetDrawingTool(&c.ctx, GR_TOOL_BRUSH), GR_OK);
    EXPECT_EQ(gr_SetGMode(&c.ctx, GR_MODE_XOR), GR_WARN_XOR_BRUSH);
    EXPECT_EQ(c.ctx.gMode, GR_MODE_XOR);
    // Going back to the pen splits the pair while the exclusive-or mode stays, so the next call
    // meets it from the other side.
    EXPECT_EQ(gr_SetDrawingTool(&c.ctx, GR_TOOL_PEN), GR_OK);
    EXPECT_EQ(gr_SetDrawingTool(&c.ctx, GR_TOOL_BRUSH), GR_WARN_BRUSH_XOR);
    EXPECT_EQ(c.ctx.drawingTool, GR_TOOL_BRUSH);
    EXPECT_FALSE(gr_IsError(GR_WARN_XOR_BRUSH));
}

TEST_F(RasterContext, Setters_RefuseBadValuesAndKeepTheOldOnes) {
    Canvas c(4, 4);
    EXPECT_EQ(gr_SetPixelSize(&c.ctx, 4), GR_OK);
    EXPECT_EQ(c.ctx.penSize, 3);
    EXPECT_EQ(gr_SetPixelSize(&c.ctx, 0), GR_ERR_PIXEL_SIZE);
    EXPECT_EQ(c.ctx.penSize, 3);

    // One entry more than the 256 that an 8-bit index can reach. The refusal leaves the palette
    // pointer null.
    uint32_t palette[257] = {};
    EXPECT_EQ(gr_SetBitmapPalette(&c.ctx, palette, 257), GR_ERR_PALETTE_SIZE);
    EXPECT_EQ(c.ctx.bitmapPalette, nullptr);
    EXPECT_EQ(gr_SetBitmapPalette(&c.ctx, palette, 256), GR_OK);
    EXPECT_EQ(c.ctx.bitmapPaletteSize, 256);

    gr_SetTranspAttr(&c.ctx, 1, 7);
    EXPECT_EQ(c.ctx.transparency, 1);
    EXPECT_EQ(c.ctx.transparentColor, 7u);
    gr_SetVideoGraphMode(&c.ctx);
    EXPECT_EQ(c.ctx.videoGraphMode, 1);
    gr_ResetVideoGraphMode(&c.ctx);
    EXPECT_EQ(c.ctx.videoGraphMode, 0);
    gr_SetColor(&c.ctx, 5);
    EXPECT_EQ(gr_GetColor(&c.ctx), 5u);
    EXPECT_EQ(gr_SetPaletteEntry(), GR_OK);
    EXPECT_EQ(gr_GetVideoBufferAddress(), nullptr);
}

// Offsets shrink by v - (v >> ratio), so only fractions 1 - 1/2^n can be met. 4:3 gives shift 2,
// turning 100 into 100 - 25 = 75; 100:99 gives shift 7, since 1/128 is the power of two closest to
// 1/100. The larger side chooses the type, and equal sides switch compensation off.
TEST_F(RasterContext, SetPixelRatio_DerivesTheShiftFromTheRatio) {
    struct Case {
        unsigned a, b;
        uint32_t code;
        int32_t type, ratio;
    };
    const Case kCases[] = {
        {4, 3, GR_OK, 2, 2},  // x offsets become three quarters
        {3, 4, GR_OK, 1, 2}, {2, 1, GR_OK, 2, 1}, {3, 3, GR_OK, 0, 0}, {100, 99, GR_OK, 2, 7},
    };
    for (const Case& k : kCases) {
        EXPECT_EQ(gr_SetPixelRatio(k.a, k.b), k.code);
        EXPECT_EQ(gr_State().pixelType, k.type) << k.a << ":" << k.b;
        EXPECT_EQ(gr_State().pixelRatio, k.ratio) << k.a << ":" << k.b;
    }
    // Puts a known, non-zero ratio in place so that the refused calls below can be seen to leave
    // it alone.
    gr_SetPixelRatio(4, 3);
    EXPECT_EQ(gr_SetPixelRatio(0, 3), GR_ERR_RATIO_A);
    EXPECT_EQ(gr_SetPixelRatio(3, 0), GR_ERR_RATIO_B);
    EXPECT_EQ(gr_State().pixelType, 2);  // unchanged by the refusals
    EXPECT_EQ(gr_State().pixelRatio, 2);
}

}  // namespace
