// The 2D raster engine over small frames: formats, scales, colours, the
// palette, clipping, shapes, polygons, colour classes and the rotation
// context.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/chartlib/raster/gr_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/mapdb/image/color.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// A frame of whole 32-bit rows, as the raster lays them out, with a guard
// word after it.
struct Frame {
    Frame(int w, int h, PixelFormat f) : width(w), height(h), format(f) {
        bpp = Color::FormatToBpp(f);
        const int perWord = 32 / bpp;
        // Rounds each row up to whole 32-bit words: 5 pixels at 8 bits give (5 + 3) / 4 = 2 words,
        // so 3 bytes of padding end the row.
        wordsPerRow = (w + perWord - 1) / perWord;
        // One word more than the rows need, to hold the guard.
        words.assign(size_t(wordsPerRow) * size_t(h) + 1, 0);
        words.back() = kGuard;
    }
    // The device value at engine point (x, y): y up from the bottom row.
    uint32_t At(int x, int y) const {
        // Memory starts with the top row, so y is flipped: in a frame 6 high, y = 2 is row 3.
        const int row = height - 1 - y;
        const uint8_t* bytes =
            reinterpret_cast<const uint8_t*>(words.data()) + size_t(row) * size_t(wordsPerRow) * 4;
        if (bpp == 8) return bytes[x];
        if (bpp == 16) {
            uint16_t v;
            std::memcpy(&v, bytes + 2 * x, 2);
            return v;
        }
        uint32_t v;
        std::memcpy(&v, bytes + 4 * x, 4);
        return v;
    }
    // Goes through At, so padding at the ends of rows and the guard word are not counted.
    int Count(uint32_t value) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += At(x, y) == value;
        return n;
    }
    void* data() { return words.data(); }

    // A draw that runs past the last row overwrites this word, which the tests then find changed.
    static constexpr uint32_t kGuard = 0xA5A5A5A5u;
    int width, height, bpp, wordsPerRow;
    PixelFormat format;
    std::vector<uint32_t> words;
};

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Holds no state. Tests that draw on a Frame declare it before the engine, or hand it over later,
// and keep it alive for as long as the engine draws on it.
class EngineTest : public ::testing::Test {};

// Formats 1, 2, 5, 7 and 10 at scales 1 and 2: a rectangle in logical
// pixels covers scale x scale device pixels each, of the colour packed for
// the frame, and nothing else.
TEST_F(EngineTest, FillRectangle_PacksTheColourForEveryFormatAndScale) {
    const PixelFormat kFormats[] = {PixelFormat::Indexed8, PixelFormat::Rgb565,
                                    PixelFormat::Argb1555, PixelFormat::Argb4444,
                                    PixelFormat::Argb8888};
    for (PixelFormat format : kFormats) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << " scale " << scale);
            // The engine is given device pixels, so the frame grows with the scale while the
            // logical size stays 8 x 6.
            Frame frame(8 * scale, 6 * scale, format);
            Orv2DEngine engine(frame.width, frame.height, frame.data(), format, 1, scale);
            // An indexed frame refuses SetColor until it has a palette. With white and green at 0
            // and 1, red is appended as entry 2, the value expected below.
            if (format == PixelFormat::Indexed8) {
                const uint32_t colours[] = {kWhite, kGreen};
                ASSERT_EQ(engine.SetPalette(colours, 2), kGr2D_Ok);
            }
            ASSERT_EQ(engine.SetColor(kRed), kGr2D_Ok);
            ASSERT_EQ(engine.FillRectangle(1, 2, 3, 2), kGr2D_Ok);
            const uint32_t red = format == PixelFormat::Indexed8 ? 2u : Color(kRed).Pixel(format);
            EXPECT_EQ(frame.Count(red), 3 * 2 * scale * scale);
            // The two opposite corners of the rectangle, then the first pixel to its right. At
            // scale 2 it covers x from 2 to 7 and y from 4 to 7, so (8, 4) must be untouched.
            EXPECT_EQ(frame.At(1 * scale, 2 * scale), red);
            EXPECT_EQ(frame.At(4 * scale - 1, 4 * scale - 1), red);
            EXPECT_NE(frame.At(4 * scale, 2 * scale), red);
            EXPECT_EQ(frame.words.back(), Frame::kGuard);
            // Packed formats give back the colour as the frame can hold it, with the lost bits
            // missing; an indexed frame keeps the full colour in its palette.
            EXPECT_EQ(engine.GetColor(),
                      format == PixelFormat::Indexed8 ? kRed : Color::FromPixel(red, format).argb);
        }
    }
}

TEST_F(EngineTest, GetColor_RoundTripsThroughTheFramesPacking) {
    struct Case {
        PixelFormat format;
        uint32_t set;
        uint32_t got;
    };
    // Bits that do not fit come back as zeros, with no rounding. In Rgb565, 0x12 keeps 5 bits and
    // becomes 0x10, 0x34 keeps 6 and stays 0x34, 0x56 becomes 0x50. With 5 bits for green, as in
    // Argb1555, 0x34 drops to 0x30.
    const Case kCases[] = {
        {PixelFormat::Argb8888, 0xFF123456u, 0xFF123456u},
        {PixelFormat::Rgb565, 0xFF123456u, 0xFF103450u},
        {PixelFormat::Argb1555, 0xFF123456u, 0xFF103050u},
        {PixelFormat::Argb4444, 0xFF123456u, 0xFF103050u},
        {PixelFormat::Argb8888, 0x80FF0000u, 0x80FF0000u},
    };
    for (const Case& c : kCases) {
        Frame frame(4, 4, c.format);
        Orv2DEngine engine(4, 4, frame.data(), c.format, 1, 1);
        ASSERT_EQ(engine.SetColor(c.set), kGr2D_Ok);
        EXPECT_EQ(engine.GetColor(), c.got) << int(c.format);
    }
}

TEST_F(EngineTest, IndexedFrame_NeedsAPaletteAndGrowsItToCapacity) {
    Frame frame(4, 4, PixelFormat::Indexed8);
    Orv2DEngine engine(4, 4, frame.data(), PixelFormat::Indexed8, 1, 1);
    // Without a palette there is nothing to look a colour up in, so all three colour setters
    // refuse.
    EXPECT_EQ(engine.SetColor(kRed), kGr2D_ErrRaster);
    EXPECT_EQ(engine.SetTransparencyColor(kRed), kGr2D_ErrRaster);
    EXPECT_EQ(engine.SetOutLineColor(kRed), kGr2D_ErrRaster);

    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 59; ++i) colours.push_back(0xFF000000u | i);
    ASSERT_EQ(engine.SetPalette(colours.data(), 59), kGr2D_Ok);
    EXPECT_EQ(engine.SetColor(kRed), kGr2D_Ok);
    EXPECT_EQ(engine.FillRectangle(0, 0, 1, 1), kGr2D_Ok);
    EXPECT_EQ(frame.At(0, 0), 59u);  // appended as the 60th colour
    uint32_t out[300];
    EXPECT_EQ(engine.GetPalette(out, 300), 60u);
    EXPECT_EQ(out[59], kRed);
    // The answer is the number of entries written, limited by the caller's room, not the number
    // the palette holds.
    EXPECT_EQ(engine.GetPalette(out, 10), 10u);

    // Adds 196 colours that differ from the 60 present, which brings the table to exactly 256.
    for (uint32_t i = 60; i < 256; ++i) ASSERT_EQ(engine.SetColor(0xFF100000u | i), kGr2D_Ok);
    // A new colour no longer fits, and the code differs from the one for a frame without a
    // palette.
    EXPECT_EQ(engine.SetColor(kBlue), kGr2D_ErrArgument);
    EXPECT_EQ(engine.SetColor(kRed), kGr2D_Ok);  // present colours still work

    // More than the capacity: the first 256 are entered, then 2.
    colours.assign(257, 0);
    // The index goes into the green byte, so the 257 colours all differ and entry 255 must read
    // 0xFF00FF00.
    for (uint32_t i = 0; i < 257; ++i) colours[i] = 0xFF000000u | (i << 8);
    // Despite the error the old table is gone: the new colours replace it and are not added behind
    // it.
    EXPECT_EQ(engine.SetPalette(colours.data(), 257), kGr2D_ErrArgument);
    EXPECT_EQ(engine.GetPalette(out, 300), 256u);
    EXPECT_EQ(out[255], 0xFF00FF00u);
}

TEST_F(EngineTest, SetPalette_IsRefusedOnDeeperFrames) {
    Frame frame(4, 4, PixelFormat::Argb8888);
    Orv2DEngine engine(4, 4, frame.data(), PixelFormat::Argb8888, 1, 1);
    const uint32_t colours[] = {kRed};
    EXPECT_EQ(engine.SetPalette(colours, 1), kGr2D_ErrArgument);
    uint32_t out[4];
    EXPECT_EQ(engine.GetPalette(out, 4), 0u);
}

TEST_F(EngineTest, SizelessEngine_TakesColoursThenDrawsOnceGivenAFrame) {
    // With no size and no frame the engine still keeps a palette and a current colour; drawing and
    // classifying are what it refuses.
    Orv2DEngine engine(0, 0, nullptr, PixelFormat::Indexed8, 1, 1);
    const uint32_t colours[] = {kWhite, kRed};
    EXPECT_EQ(engine.SetPalette(colours, 2), kGr2D_Ok);
    EXPECT_EQ(engine.SetColor(kRed), kGr2D_Ok);
    EXPECT_EQ(engine.GetSize(), 0u);
    EXPECT_EQ(engine.FillRectangle(0, 0, 2, 2), kGr2D_ErrRaster);
    Gr2D_Buffer out{nullptr, 0, 0, 1};
    uint8_t byte = 0;
    out.data = &byte;
    EXPECT_EQ(engine.DrawMaskWithColors(&out, colours, 2), 0u);

    Frame frame(6, 5, PixelFormat::Indexed8);
    // A zero width is answered with 0 and leaves the engine without a frame.
    EXPECT_EQ(engine.SetFrameBuffer(0, 5, frame.data(), 1), 0u);
    ASSERT_EQ(engine.SetFrameBuffer(6, 5, frame.data(), 1), kGr2D_Ok);
    // The height is in the upper 32 bits and the width in the lower.
    EXPECT_EQ(engine.GetSize(), (uint64_t(5) << 32) | 6u);
    EXPECT_EQ(engine.FillRectangle(0, 0, 2, 2), kGr2D_Ok);
    // The red chosen before there was a frame is still current and still index 1, so the 2 x 2
    // rectangle gives four ones.
    EXPECT_EQ(frame.Count(1), 4);
    // Configuration 1 has no polygon filling: the calls succeed, nothing is drawn.
    int square[] = {0, 0, 5, 0, 5, 4, 0, 4, 0, 0};
    EXPECT_EQ(engine.SetPolygonClippingBox(nullptr), kGr2D_Ok);
    EXPECT_EQ(engine.PolyFillAddVertices(square, 5), kGr2D_Ok);
    EXPECT_EQ(engine.PolyFillDraw(true), kGr2D_Ok);
    EXPECT_EQ(frame.Count(1), 4);
}

// A polygon filling the whole frame, and the pixels it coloured.
int FillWholeFrame(Orv2DEngine& engine, Frame& frame, uint32_t value) {
    // The corners lie at width and height, one past the last pixel, and the first point is
    // repeated to close the outline. The array is not const because adding vertices may scale them
    // in place.
    int square[] = {0, 0, frame.width, 0, frame.width, frame.height, 0, frame.height, 0, 0};
    // EXPECT is used throughout since ASSERT needs a function returning void, and this one returns
    // the count.
    EXPECT_EQ(engine.SetPolygonClippingBox(nullptr), kGr2D_Ok);
    EXPECT_EQ(engine.PolyFillAddVertices(square, 5), kGr2D_Ok);
    EXPECT_EQ(engine.PolyFillDraw(true), kGr2D_Ok);
    return frame.Count(value);
}

// An engine asked for polygon filling gets its fill context with its first
// frame, and a fresh one when a frame outgrows the last: polygons were
// dropped (success reported) or cut to the construction size.
TEST_F(EngineTest, PolygonFill_FollowsTheFrameItIsGiven) {
    const uint32_t red = Color(kRed).Pixel(PixelFormat::Argb8888);
    {
        // The fifth argument is 3 here, which gives an engine with polygon filling; it has no size
        // yet to make a fill context for.
        Orv2DEngine engine(0, 0, nullptr, PixelFormat::Argb8888, 3, 1);
        Frame frame(12, 10, PixelFormat::Argb8888);
        ASSERT_EQ(engine.SetFrameBuffer(12, 10, frame.data(), 1), kGr2D_Ok);
        engine.SetColor(kRed);
        EXPECT_EQ(FillWholeFrame(engine, frame, red), 12 * 10);
    }
    {
        Frame small(4, 4, PixelFormat::Argb8888);
        // Starts at 4 x 4 and moves to 16 x 12. A fill context kept from construction would colour
        // at most 16 pixels instead of 192.
        Orv2DEngine engine(4, 4, small.data(), PixelFormat::Argb8888, 3, 1);
        Frame large(16, 12, PixelFormat::Argb8888);
        ASSERT_EQ(engine.SetFrameBuffer(16, 12, large.data(), 1), kGr2D_Ok);
        engine.SetColor(kRed);
        EXPECT_EQ(FillWholeFrame(engine, large, red), 16 * 12);
        EXPECT_EQ(large.words.back(), Frame::kGuard);
    }
}

TEST_F(EngineTest, ScaleTwo_ScalesThePenAndTheCallersVertices) {
    Frame frame(64, 64, PixelFormat::Argb8888);
    Orv2DEngine engine(64, 64, frame.data(), PixelFormat::Argb8888, 3, 2);
    // The pen is set in logical units, so at scale 2 (10, 20) means device pixel (20, 40).
    ASSERT_EQ(engine.SetAbsPosition(10, 20), kGr2D_Ok);
    const uint32_t pixel = 0x11223344u;
    Gr2D_RawImages dot{};
    dot.data = reinterpret_cast<const uint8_t*>(&pixel);
    dot.width = 1;
    dot.height = 1;
    dot.bitsPerPixel = 32;
    dot.bytesPerImage = 4;
    dot.bytesPerRow = 4;
    ASSERT_EQ(engine.PrintBitmapWithData(dot), kGr2D_Ok);
    EXPECT_EQ(frame.At(20, 40), pixel);
    // Only the position is scaled. The dot still covers one device pixel, as no bitmap zoom has
    // been set.
    EXPECT_EQ(frame.Count(pixel), 1);

    int triangle[] = {1, 1, 5, 1, 1, 5, 1, 1};
    engine.SetPolygonClippingBox(nullptr);
    ASSERT_EQ(engine.PolyFillAddVertices(triangle, 4), kGr2D_Ok);
    const int doubled[] = {2, 2, 10, 2, 2, 10, 2, 2};
    // The vertices are doubled in the caller's own array, so a caller that passes the same array
    // again would have it scaled twice.
    EXPECT_TRUE(std::equal(std::begin(triangle), std::end(triangle), doubled));
    EXPECT_EQ(engine.SetLineThickness(0), kGr2D_ErrRaster);
    EXPECT_EQ(engine.SetLineThickness(2), kGr2D_Ok);
}

TEST_F(EngineTest, ClipList_BoundsPolylinesAndOtherDrawingUsesTheWholeFrame) {
    Frame frame(40, 10, PixelFormat::Argb8888);
    Orv2DEngine engine(40, 10, frame.data(), PixelFormat::Argb8888, 1, 1);
    const uint32_t red = Color(kRed).Pixel(PixelFormat::Argb8888);
    engine.SetColor(kRed);
    ASSERT_EQ(engine.AddClipRect(0, 0, 10, 10, true), kGr2D_Ok);
    // The first rectangle is added with true and the second with false, and from then on both
    // areas let lines through.
    ASSERT_EQ(engine.AddClipRect(20, 0, 10, 10, false), kGr2D_Ok);
    const int line[] = {0, 5, 39, 5};
    ASSERT_EQ(engine.DrawLineBuffer(line, 2), kGr2D_Ok);
    for (int x = 0; x < 40; ++x) {
        // The far edge counts as inside: a clip rectangle at 0 with width 10 passes x = 0 to 10,
        // eleven pixels, and the second one passes 20 to 30.
        const bool inside = x <= 10 || (x >= 20 && x <= 30);
        EXPECT_EQ(frame.At(x, 5) == red, inside) << x;
    }
    // Polylines given as points obey the same list: x = 15 lies in the gap, x = 25 in the second
    // rectangle.
    EXPECT_EQ(engine.DrawPolyline({{0, 3}, {39, 3}}), 1u);
    EXPECT_EQ(frame.At(15, 3), 0u);
    EXPECT_EQ(frame.At(25, 3), red);

    // Filling ignores the clip list and covers the full 40 x 10 frame.
    ASSERT_EQ(engine.FillRectangle(0, 0, 40, 10), kGr2D_Ok);
    EXPECT_EQ(frame.Count(red), 400);
}

TEST_F(EngineTest, SetClipRect_ScalesTheRasterAreaAtScaleTwo) {
    Frame frame(40, 40, PixelFormat::Argb8888);
    Orv2DEngine engine(40, 40, frame.data(), PixelFormat::Argb8888, 1, 2);
    const uint32_t red = Color(kRed).Pixel(PixelFormat::Argb8888);
    engine.SetColor(kRed);
    // This call answers with a raster code, so it is checked with gr_IsError and not against
    // kGr2D_Ok.
    EXPECT_FALSE(gr_IsError(engine.SetClipRect(5, 5, 10, 10)));
    ASSERT_EQ(engine.FillRectangle(0, 0, 20, 20), kGr2D_Ok);
    // Origin 5 and size 10 double to device pixels 10 to 29 each way. The far edge is exact here,
    // unlike in the clip list, which is why (30, 29) stays empty.
    EXPECT_EQ(frame.Count(red), 20 * 20);
    EXPECT_EQ(frame.At(10, 10), red);
    EXPECT_EQ(frame.At(29, 29), red);
    EXPECT_EQ(frame.At(9, 10), 0u);
    EXPECT_EQ(frame.At(30, 29), 0u);
    EXPECT_FALSE(gr_IsError(engine.ResetClipRect()));
    ASSERT_EQ(engine.FillRectangle(0, 0, 20, 20), kGr2D_Ok);
    EXPECT_EQ(frame.Count(red), 40 * 40);
}

TEST_F(EngineTest, Resize_StaysWithinTheRequestedSize) {
    Frame frame(10, 8, PixelFormat::Rgb565);
    Orv2DEngine engine(10, 8, frame.data(), PixelFormat::Rgb565, 1, 1);
    // The constructed size is the upper limit: one pixel more in either direction is refused, and
    // the size stays as it was.
    EXPECT_EQ(engine.Resize(11, 8), kGr2D_ErrArgument);
    EXPECT_EQ(engine.Resize(10, 9), kGr2D_ErrArgument);
    EXPECT_EQ(engine.GetSize(), (uint64_t(8) << 32) | 10u);
    engine.SetColor(kRed);
    ASSERT_EQ(engine.Resize(4, 3), kGr2D_Ok);
    EXPECT_EQ(engine.GetSize(), (uint64_t(3) << 32) | 4u);
    // The colour survives; drawing stays inside the smaller frame.
    ASSERT_EQ(engine.FillRectangle(0, 0, 10, 8), kGr2D_Ok);
    // Red has 5 bits in Rgb565, so 0xFF comes back as 0xF8.
    EXPECT_EQ(engine.GetColor(), 0xFFF80000u);
}

TEST_F(EngineTest, DrawArrow_AnswersTwoForABadHeadAndZeroForABadStyle) {
    Frame frame(32, 32, PixelFormat::Argb8888);
    Orv2DEngine engine(32, 32, frame.data(), PixelFormat::Argb8888, 1, 1);
    engine.SetColor(kRed);
    engine.SetAbsPosition(2, 2);
    // A 1 in the third or fourth value is too small for a head, and each is tried on its own.
    EXPECT_EQ(engine.DrawArrow({20, 20, 6, 1, 0, 0}), kGr2D_ErrArgument);
    EXPECT_EQ(engine.DrawArrow({20, 20, 1, 6, 0, 0}), kGr2D_ErrArgument);
    EXPECT_EQ(engine.DrawArrow({20, 20, 6, 6, 0, 3}), 0u);
    EXPECT_EQ(engine.DrawArrow({20, 20, 6, 6, 0, -1}), 0u);
    // All four refused calls return before anything reaches the frame.
    EXPECT_EQ(frame.Count(Color(kRed).Pixel(PixelFormat::Argb8888)), 0);
    EXPECT_EQ(engine.DrawArrow({20, 20, 6, 6, 0, 1}), kGr2D_Ok);
    EXPECT_GT(frame.Count(Color(kRed).Pixel(PixelFormat::Argb8888)), 20);
}

TEST_F(EngineTest, DrawPixel_LeavesCopyModeItsColourAndThePen) {
    Frame frame(16, 16, PixelFormat::Argb8888);
    Orv2DEngine engine(16, 16, frame.data(), PixelFormat::Argb8888, 1, 1);
    // XOR is set beforehand to show that DrawPixel switches to copy mode itself.
    engine.SetGMode(GR_MODE_XOR);
    ASSERT_EQ(engine.DrawPixel(8, 8, 3, kBlue), kGr2D_Ok);
    const uint32_t blue = Color(kBlue).Pixel(PixelFormat::Argb8888);
    EXPECT_EQ(frame.Count(blue), 9);  // a 3 x 3 brush
    EXPECT_EQ(engine.GetColor(), kBlue);
    // Copy mode and the pen persist: a second dot over the first stays blue.
    ASSERT_EQ(engine.DrawPixel(8, 8, 1, kBlue), kGr2D_Ok);
    EXPECT_EQ(frame.Count(blue), 9);
}

TEST_F(EngineTest, DrawMaskWithColors_ClassifiesEveryPixelInMemoryOrder) {
    Frame frame(4, 2, PixelFormat::Argb8888);
    Orv2DEngine engine(4, 2, frame.data(), PixelFormat::Argb8888, 1, 1);
    engine.SetColor(kRed);
    engine.FillRectangle(0, 0, 2, 2);
    engine.SetColor(kBlue);
    engine.FillRectangle(2, 0, 2, 2);
    engine.DrawPixel(3, 0, 1, kGreen);  // bottom row, last in memory
    const uint32_t colours[] = {kBlue, kRed};
    uint8_t bytes[8];
    // One byte for each pixel, 4 wide and 2 high, so the eight bytes are filled exactly.
    Gr2D_Buffer out{bytes, 4, 2, 1};
    ASSERT_EQ(engine.DrawMaskWithColors(&out, colours, 2), kGr2D_Ok);
    // Each byte is the position of the pixel's colour in the list: blue 0, red 1, and 2, the
    // list's length, for anything else. The top row comes first, so the green pixel at engine
    // point (3, 0) is the last byte.
    const uint8_t expected[8] = {1, 1, 0, 0, 1, 1, 0, 2};
    EXPECT_TRUE(std::equal(bytes, bytes + 8, expected));

    EXPECT_EQ(engine.DrawMaskWithColors(&out, colours, 0), kGr2D_Ok);
    EXPECT_EQ(bytes[0], 0);  // every byte n when nothing is listed

    // Missing arguments and a buffer smaller than the frame: 0, nothing written.
    Gr2D_Buffer small{bytes, 4, 1, 1};
    // No class here has the value 9, so a byte written by a refused call would be noticed.
    std::memset(bytes, 9, sizeof bytes);
    EXPECT_EQ(engine.DrawMaskWithColors(&small, colours, 2), 0u);
    EXPECT_EQ(engine.DrawMaskWithColors(nullptr, colours, 2), 0u);
    EXPECT_EQ(engine.DrawMaskWithColors(&out, nullptr, 2), 0u);
    EXPECT_EQ(bytes[0], 9);
}

TEST_F(EngineTest, DrawMaskWithColors_EntersListedColoursInAnIndexedPalette) {
    // Five pixels do not fill whole words, so each frame row carries 3 bytes of padding that must
    // not reach the tightly packed output.
    Frame frame(5, 1, PixelFormat::Indexed8);
    Orv2DEngine engine(5, 1, frame.data(), PixelFormat::Indexed8, 1, 1);
    const uint32_t palette[] = {kWhite};
    engine.SetPalette(palette, 1);
    engine.SetColor(kWhite);
    engine.FillRectangle(0, 0, 5, 1);
    engine.DrawPixel(4, 0, 1, kRed);
    const uint32_t colours[] = {kBlue, kRed, kWhite};
    uint8_t bytes[5];
    Gr2D_Buffer out{bytes, 5, 1, 1};
    ASSERT_EQ(engine.DrawMaskWithColors(&out, colours, 3), kGr2D_Ok);
    // White is third in the list and red second. Blue occurs nowhere in the frame, so no byte is
    // 0.
    const uint8_t expected[5] = {2, 2, 2, 2, 1};  // the whole row, not only whole words
    EXPECT_TRUE(std::equal(bytes, bytes + 5, expected));
    uint32_t entries[8];
    // White was set, red came with DrawPixel, and the classification added blue in order to have
    // an index to compare with.
    EXPECT_EQ(engine.GetPalette(entries, 8), 3u);  // blue was entered
}

TEST_F(EngineTest, RotationContext_TurnsPointsAboutTheCentreAndBack) {
    // Only points are turned here, so nothing is drawn and no frame is passed.
    Orv2DEngine engine(100, 100, nullptr, PixelFormat::Argb8888, 1, 1);
    ASSERT_EQ(engine.ResetRotationContext(), kGr2D_Ok);
    ASSERT_EQ(engine.SetRotationAngle(90), kGr2D_Ok);
    ASSERT_EQ(engine.SetCenterOfRotation(50, 50), kGr2D_Ok);
    int x = 0, y = 0;
    // The offset from the centre, (10, 0), becomes (0, 10) after a quarter turn, which gives (50,
    // 60). PutStraightPointToCenter takes the same point back.
    ASSERT_EQ(engine.RotatePointFromCenter(60, 50, x, y), kGr2D_Ok);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    ASSERT_EQ(engine.PutStraightPointToCenter(50, 60, x, y), kGr2D_Ok);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 50);
    double degrees = 0;
    ASSERT_EQ(engine.GetRotationAngle(&degrees), kGr2D_Ok);
    EXPECT_DOUBLE_EQ(degrees, 90);
    // Not-a-number is refused as an angle, while the next call shows that a huge but finite factor
    // is accepted.
    EXPECT_EQ(engine.SetRotationAngle(std::nan("")), kGr2D_ErrRaster);
    EXPECT_EQ(engine.SetRotationAreaDestOrgFactor(1e300), kGr2D_Ok);
}

TEST_F(EngineTest, PolyFillAddVertices_RefusesAPolygonBeyondItsEdgeRoom) {
    Frame frame(64, 64, PixelFormat::Argb8888);
    Orv2DEngine engine(64, 64, frame.data(), PixelFormat::Argb8888, 3, 1);
    engine.SetColor(kRed);
    engine.SetPolygonClippingBox(nullptr);
    // A zigzag of 5000 edges, twice: the second would pass 9,999 edges.
    std::vector<int> zigzag;
    // The 5001 points alternate between x = 0 and x = 63, and y changes at each step, so no edge
    // is horizontal.
    for (int i = 0; i <= 5000; ++i) zigzag.insert(zigzag.end(), {i % 2 == 0 ? 0 : 63, i % 64});
    // Each call gets a fresh copy, because adding vertices may write to the array it is given.
    std::vector<int> copy = zigzag;
    ASSERT_EQ(engine.PolyFillAddVertices(copy.data(), 5001), kGr2D_Ok);
    copy = zigzag;
    // 5000 edges are held already, and 5000 more would make 10,000. The polygon is refused as a
    // whole.
    EXPECT_EQ(engine.PolyFillAddVertices(copy.data(), 5001), kGr2D_ErrArgument);
    int negative[2] = {0, 0};
    EXPECT_EQ(engine.PolyFillAddVertices(negative, -1), kGr2D_ErrArgument);
    EXPECT_EQ(engine.PolyFillAddVertices(nullptr, 3), kGr2D_ErrArgument);
    // The edges added before stay and are filled.
    EXPECT_EQ(engine.PolyFillDraw(true), kGr2D_Ok);
    EXPECT_GT(frame.Count(Color(kRed).Pixel(PixelFormat::Argb8888)), 0);
}

TEST_F(EngineTest, FillRectangle_UsesThePatternOnlyWhileItIsOn) {
    static const uint8_t kStripes[2] = {0x55, 0x55};  // every other column, two rows
    Gr2D_RawImages stripes{};
    stripes.id = 41;
    stripes.data = kStripes;
    stripes.width = 8;
    stripes.height = 2;
    stripes.bitsPerPixel = 1;
    stripes.bytesPerImage = 2;
    Frame frame(16, 4, PixelFormat::Argb8888);
    Orv2DEngine engine(16, 4, frame.data(), PixelFormat::Argb8888, 1, 1);
    ASSERT_EQ(engine.AddPatternWithData(stripes), kGr2D_Ok);
    stripes.id = 60;  // beyond the pattern table
    EXPECT_EQ(engine.AddPatternWithData(stripes), kGr2D_ErrArgument);
    const uint32_t red = Color(kRed).Pixel(PixelFormat::Argb8888);
    engine.SetColor(kRed);
    // Choosing a pattern does not turn it on; that takes the SetPatternStatus call after it.
    ASSERT_EQ(engine.SetPattern(41, 0), kGr2D_Ok);
    engine.SetPatternStatus(true);
    ASSERT_EQ(engine.FillRectangle(0, 0, 16, 4), kGr2D_Ok);
    EXPECT_EQ(frame.Count(red), 32);                          // half the pixels
    // Clearing paints in the current colour and does not reset pixels to 0, so the whole frame of
    // 64 pixels ends up red.
    ASSERT_EQ(engine.ClearRectangle(0, 0, 16, 4), kGr2D_Ok);  // ignores the pattern
    EXPECT_EQ(frame.Count(red), 64);
}

TEST_F(EngineTest, OwnedFrame_IsAllocatedAndDrawnOn) {
    // A size without a buffer makes the engine allocate its own frame.
    Orv2DEngine engine(7, 5, nullptr, PixelFormat::Rgb565, 3, 1);
    engine.SetColor(kRed);
    EXPECT_EQ(engine.FillRectangle(0, 0, 7, 5), kGr2D_Ok);
    const uint32_t colours[] = {kRed};
    // Filled with 7 so that the zeros counted below can only come from the call.
    std::vector<uint8_t> bytes(35, 7);
    Gr2D_Buffer out{bytes.data(), 7, 5, 1};
    // The test holds no pointer to the frame, so it reads the result through the classification:
    // red is entry 0, and all 7 * 5 pixels must be 0.
    ASSERT_EQ(engine.DrawMaskWithColors(&out, colours, 1), kGr2D_Ok);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 35);
}

}  // namespace
