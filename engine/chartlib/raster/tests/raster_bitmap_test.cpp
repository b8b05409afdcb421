/*
 * Checks how bitmaps reach a small in-memory canvas: unpacking of 1, 2, 4, 8, 16 and 32-bit
 * pixels, palette lookup, zoom, direction, transparency, clipping and the refusal codes. A test
 * builds a bitmap descriptor, places the pen, and prints either straight from the descriptor or
 * from a numbered slot filled beforehand by gr_InitBitmap. The pixels are then read back in buffer
 * rows, which count down from the top, while gr_SetAbsPenPos takes a y that counts up from the
 * bottom. The slots belong to the process rather than the context, so the fixture empties them
 * before each test.
 */
#include <gtest/gtest.h>

#include "engine/chartlib/raster/gr_bitmap.h"
#include "engine/chartlib/raster/tests/raster_canvas.h"

using raster_test::Canvas;
using raster_test::Pixel;

namespace {

// Entry i holds i * 0x10, so a pixel read back tells which index produced it. Entry 0 is 0, which
// Lit() cannot tell from an untouched pixel; that is why most image data here uses indices from 1
// up.
const uint32_t kPalette[] = {0x00, 0x10, 0x20, 0x30, 0x40};

GR_BITMAP_INFO Indexed8(const uint8_t* data, int32_t w, int32_t h) {
    GR_BITMAP_INFO b{};
    b.data = data;
    b.width = w;
    b.height = h;
    // At 8 bits a pixel is one byte and rows carry no padding, so an image takes w * h bytes. This
    // size is also the distance from one sub-image to the next.
    b.imageBytes = w * h;
    b.bitsPerPixel = 8;
    return b;
}

class RasterBitmap : public raster_test::FreshRasterState {};

// Each source pixel becomes a 2 by 2 block, so the 2 by 2 image fills columns 4 to 7 and rows 12
// to 15, growing upwards from the pen's row 20 - 1 - 4 = 15.
TEST_F(RasterBitmap, ZoomCoversTwiceTheWidthAndHeight) {
    static const uint8_t kData[] = {1, 2, 3, 4};  // bottom row first: 1 2, then 3 4 above
    Canvas c(20, 20);
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    GR_BITMAP_INFO b = Indexed8(kData, 2, 2);
    ASSERT_EQ(gr_InitBitmap(&c.ctx, &b, 5), GR_OK);
    gr_SetBitmapZoom(&c.ctx, 2, 2);
    gr_SetAbsPenPos(&c.ctx, 4, 4);  // buffer row 15
    EXPECT_EQ(gr_PrintBitmapWithType(&c.ctx, 5, 0), GR_OK);
    for (int32_t r = 12; r <= 15; ++r)
        for (int32_t x = 4; x <= 7; ++x) {
            // Rows 14 and 15 show the first data row (1, 2), the rows above show the second (3,
            // 4), and columns from 6 on take the right-hand pixel. At (6, 13) that gives 3 + 1 =
            // 4, colour 0x40.
            const uint32_t index = (r >= 14 ? 1 : 3) + (x >= 6 ? 1 : 0);
            EXPECT_EQ(c.At(x, r), kPalette[index]) << x << "," << r;
        }
    EXPECT_EQ(c.Lit().size(), 16u);
    EXPECT_EQ(c.ctx.bitmapIndex, 5);
}

TEST_F(RasterBitmap, TransparentColourLeavesTheDestinationVisible) {
    static const uint8_t kData[] = {1, 2, 2, 1};
    Canvas c(10, 10);
    c.Clear(0x77777777u);
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    // Transparency is matched against the colour after the palette lookup, not against the index:
    // the pixels holding index 2 become 0x20 and are skipped, so the 0x77 background stays.
    gr_SetTranspAttr(&c.ctx, 1, 0x20);
    GR_BITMAP_INFO b = Indexed8(kData, 4, 1);
    gr_SetAbsPenPos(&c.ctx, 2, 5);
    EXPECT_EQ(gr_PrintBitmapWithData(&c.ctx, &b), GR_OK);
    const uint32_t expected[] = {0x10, 0x77, 0x77, 0x10};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c.At(2 + i, 4), expected[i]) << i;
}

TEST_F(RasterBitmap, OneBitRowsReadTheFirstPixelFromTheTopBit) {
    static const uint8_t kData[] = {0x80};
    Canvas c(10, 2);
    static const uint32_t kTwo[] = {0xA, 0xB};
    gr_SetBitmapPalette(&c.ctx, kTwo, 2);
    GR_BITMAP_INFO b{kData, 8, 1, 1, 0, 1, 0, 0, 0};
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    gr_PrintBitmapWithData(&c.ctx, &b);
    EXPECT_EQ(c.At(0, 0), 0xBu);
    for (int32_t x = 1; x < 8; ++x) EXPECT_EQ(c.At(x, 0), 0xAu) << x;
    // Printing writes the derived layout back into the caller's descriptor, which started with
    // zeros there.
    EXPECT_EQ(b.pixelsPerByte, 8);
    EXPECT_EQ(b.firstPixelMask, 0x80);
    // Printing from a descriptor uses no slot, so both fields get 255, a value beyond the highest
    // slot index, 99.
    EXPECT_EQ(c.ctx.bitmapIndex, 255);
    EXPECT_EQ(c.ctx.bitmapSubImage, 255);
}

TEST_F(RasterBitmap, TwoAndFourBitPixelsUnpackFromTheHighBits) {
    static const uint8_t kTwoBit[] = {0x1B};  // 0, 1, 2, 3
    // The high half of each byte comes first: 0x31, 0x42 unpack to 3, 1, 4, 2.
    static const uint8_t kFourBit[] = {0x31, 0x42};
    Canvas c(10, 2);
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    GR_BITMAP_INFO two{kTwoBit, 4, 1, 1, 0, 2, 0, 0, 0};
    gr_SetAbsPenPos(&c.ctx, 0, 1);
    gr_PrintBitmapWithData(&c.ctx, &two);
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, 0), kPalette[x]) << x;
    GR_BITMAP_INFO four{kFourBit, 4, 1, 2, 0, 4, 0, 0, 0};
    // Public y 0 is buffer row 1, so this image lands below the two-bit one in row 0.
    gr_SetAbsPenPos(&c.ctx, 0, 0);
    gr_PrintBitmapWithData(&c.ctx, &four);
    const uint32_t expected[] = {0x30, 0x10, 0x40, 0x20};
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(c.At(x, 1), expected[x]) << x;
}

// Each direction turns the image a further quarter clockwise. Pixels of a row run right, down,
// left and up for directions 0 to 3, while successive rows stack up, right, down and left.
TEST_F(RasterBitmap, DirectionsTurnTheRowsAndTheirStacking) {
    static const uint8_t kData[] = {1, 2, 3, 4};
    struct Case {
        uint8_t direction;
        Pixel at[4];  // where pixels 1, 2, 3, 4 land, the pen at (10, 10)
    };
    const Case kCases[] = {
        {0, {{10, 10}, {11, 10}, {10, 9}, {11, 9}}},
        {1, {{10, 10}, {10, 11}, {11, 10}, {11, 11}}},
        {2, {{10, 10}, {9, 10}, {10, 11}, {9, 11}}},
        {3, {{10, 10}, {10, 9}, {9, 10}, {9, 9}}},
    };
    for (const Case& k : kCases) {
        Canvas c(20, 20);
        gr_SetBitmapPalette(&c.ctx, kPalette, 5);
        GR_BITMAP_INFO b = Indexed8(kData, 2, 2);
        gr_InitBitmap(&c.ctx, &b, 6);
        gr_SetBitmapDirection(&c.ctx, k.direction);
        // The pen is set directly in buffer rows to match the table; gr_SetAbsPenPos with y 10
        // would put it in row 20 - 1 - 10 = 9.
        c.ctx.penX = 10;
        c.ctx.penY = 10;
        gr_PrintBitmapWithType(&c.ctx, 6, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.At(k.at[i].first, k.at[i].second), kPalette[i + 1])
                << int(k.direction) << " pixel " << i;
        EXPECT_EQ(c.Lit().size(), 4u);
    }
}

// The slot describes one 2 by 1 image of 2 bytes, so sub-image 1 starts at byte 2 and shows the
// indices 3, 3. The data must hold as many images as the callers ask for.
TEST_F(RasterBitmap, SubImagesFollowEachOtherInTheSlot) {
    static const uint8_t kData[] = {1, 1, 3, 3};
    Canvas c(10, 10);
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    GR_BITMAP_INFO b = Indexed8(kData, 2, 1);
    gr_InitBitmap(&c.ctx, &b, 7);
    gr_SetAbsPenPos(&c.ctx, 0, 9);
    gr_PrintBitmapWithType(&c.ctx, 7, 1);
    EXPECT_EQ(c.At(0, 0), 0x30u);
    EXPECT_EQ(c.ctx.bitmapSubImage, 1);
    GR_BITMAP_INFO got{};
    ASSERT_EQ(gr_GetBitmapInfo(&c.ctx, 7, &got), GR_OK);
    EXPECT_EQ(got.rowBytes, 2);
    EXPECT_EQ(got.pixelsPerByte, 1);
    EXPECT_EQ(got.firstPixelMask, 0xFF);
}

// Pixels of 16 and 32 bits hold the colour itself, low byte first: 0x34, 0x12 is stored as 0x1234.
// The canvas has the same depth as the bitmap in both halves.
TEST_F(RasterBitmap, DirectColoursAreCopiedRaw) {
    static const uint8_t k16[] = {0x34, 0x12, 0x78, 0x56};
    Canvas c(4, 1, 16);
    GR_BITMAP_INFO b{k16, 2, 1, 4, 0, 16, 0, 0, 0};
    gr_SetAbsPenPos(&c.ctx, 1, 0);
    EXPECT_EQ(gr_PrintBitmapWithData(&c.ctx, &b), GR_OK);  // no palette needed
    EXPECT_EQ(c.At(1, 0), 0x1234u);
    EXPECT_EQ(c.At(2, 0), 0x5678u);
    EXPECT_EQ(b.pixelsPerByte, 0);

    static const uint8_t k32[] = {0x44, 0x33, 0x22, 0x11};
    Canvas d(2, 1, 32);
    GR_BITMAP_INFO e{k32, 1, 1, 4, 0, 32, 0, 0, 0};
    gr_SetAbsPenPos(&d.ctx, 0, 0);
    gr_PrintBitmapWithData(&d.ctx, &e);
    EXPECT_EQ(d.At(0, 0), 0x11223344u);
}

TEST_F(RasterBitmap, RefusesWhatItCannotPrint) {
    static const uint8_t kData[] = {1, 2, 3, 4};
    Canvas c(10, 10);
    GR_BITMAP_INFO b = Indexed8(kData, 2, 2);
    EXPECT_EQ(gr_PrintBitmapWithData(&c.ctx, &b), GR_ERR_NO_BITMAP);  // no palette

    // The palette is set here so that the depth, 8-bit pixels for a 4-bit context, is the only
    // reason left to refuse.
    Canvas small(10, 10, 4);
    gr_SetBitmapPalette(&small.ctx, kPalette, 5);
    EXPECT_EQ(gr_PrintBitmapWithData(&small.ctx, &b), GR_ERR_BITMAP_DEPTH);

    // Index 100 is the first beyond the slots, while 99 is valid but empty, hence the two
    // different codes.
    EXPECT_EQ(gr_InitBitmap(&c.ctx, &b, 100), GR_ERR_BITMAP_INDEX);
    EXPECT_EQ(gr_PrintBitmapWithType(&c.ctx, 100, 0), GR_ERR_BITMAP_INDEX);
    GR_BITMAP_INFO out{};
    EXPECT_EQ(gr_GetBitmapInfo(&c.ctx, 100, &out), GR_ERR_BITMAP_INDEX);
    EXPECT_EQ(gr_GetBitmapInfo(&c.ctx, 99, &out), GR_ERR_NO_BITMAP);
    // With a palette in place, the empty slot alone accounts for the refusal.
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    EXPECT_EQ(gr_PrintBitmapWithType(&c.ctx, 98, 0), GR_ERR_NO_BITMAP);
    EXPECT_TRUE(c.Lit().empty());
}

// Index 200 lies past the five entries given, so its pixel is left as it was instead of reading
// beyond the palette.
TEST_F(RasterBitmap, IndicesBeyondThePaletteDrawNothing) {
    static const uint8_t kData[] = {1, 200};
    Canvas c(4, 1);
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    GR_BITMAP_INFO b = Indexed8(kData, 2, 1);
    gr_SetAbsPenPos(&c.ctx, 0, 0);
    gr_PrintBitmapWithData(&c.ctx, &b);
    EXPECT_EQ(c.At(0, 0), 0x10u);
    EXPECT_EQ(c.At(1, 0), 0u);
}

// Three pixels from column 2 reach columns 2, 3 and 4 of a canvas four wide. The first two are
// drawn and the third is clipped, so GR_OUTSIDE does not mean that nothing was drawn.
TEST_F(RasterBitmap, AnswersOutsideWhenTheLastPixelWasClipped) {
    static const uint8_t kData[] = {1, 1, 1};
    Canvas c(4, 2);
    gr_SetBitmapPalette(&c.ctx, kPalette, 5);
    GR_BITMAP_INFO b = Indexed8(kData, 3, 1);
    gr_SetAbsPenPos(&c.ctx, 2, 0);
    EXPECT_EQ(gr_PrintBitmapWithData(&c.ctx, &b), GR_OUTSIDE);
    EXPECT_EQ(c.Lit(), (std::set<Pixel>{{2, 1}, {3, 1}}));
    EXPECT_TRUE(c.GuardsIntact());
}

}  // namespace
