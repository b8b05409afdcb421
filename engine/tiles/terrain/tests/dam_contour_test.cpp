// Contour bands and lines on small rasters laid out by hand, and the height
// palette.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

// A raster of width x height 2-byte cells, filled with the no-data bytes.
struct Raster {
    std::vector<int16_t> cells;
    DamTexture t;

    Raster(int32_t width, int32_t height) : cells(static_cast<size_t>(width) * height) {
        std::memset(cells.data(), 0x80, cells.size() * 2);
        t.width = width;
        t.height = height;
        t.bytesPerPixel = 2;
        t.data = reinterpret_cast<uint8_t*>(cells.data());
    }
    int16_t& at(int32_t x, int32_t y) { return cells[static_cast<size_t>(y) * t.width + x]; }
    int32_t Written() const {
        int32_t n = 0;
        for (int16_t v : cells) n += v != kDamNoBand;
        return n;
    }
};

// An output image of 4-byte pixels, zero.
struct Image32 {
    std::vector<uint32_t> pixels;
    DamTexture t;

    Image32(int32_t width, int32_t height) : pixels(static_cast<size_t>(width) * height) {
        t.width = width;
        t.height = height;
        t.bytesPerPixel = 4;
        t.data = reinterpret_cast<uint8_t*>(pixels.data());
    }
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * t.width + x]; }
};

// Interval 1: eighths z fall in band (z x 16384) >> 17 = z / 8.
constexpr float kMetre = 1.0f;

TEST(DamContourBands, OneCellLegWritesItsThreeVertexCells) {
    Raster r(4, 4);
    const int32_t a[3] = {1, 1, 8}, b[3] = {2, 1, 16}, c[3] = {1, 2, 24};
    DamTexture_RasterizeTriangle(r.cells.data(), 4, a, b, c, DamTexture_BandFactor(kMetre));
    EXPECT_EQ(r.Written(), 3);
    EXPECT_EQ(r.at(1, 1), 1);
    EXPECT_EQ(r.at(2, 1), 2);
    EXPECT_EQ(r.at(1, 2), 3);
}

TEST(DamContourBands, LegsOfFourInterpolateEveryCell) {
    // Right angle at (4, 4), legs toward smaller x and smaller y.
    Raster r(6, 6);
    const int32_t a[3] = {4, 4, 0}, b[3] = {4, 0, 32 * 8}, c[3] = {0, 4, 64 * 8};
    DamTexture_RasterizeTriangle(r.cells.data(), 6, a, b, c, DamTexture_BandFactor(kMetre));
    EXPECT_EQ(r.Written(), 15);  // 5 + 4 + 3 + 2 + 1
    for (int32_t j = 0; j <= 4; ++j)
        for (int32_t i = 0; i <= 4 - j; ++i)
            EXPECT_EQ(r.at(4 - i, 4 - j), (j * 32 + i * 64) / 4) << i << "," << j;
    EXPECT_EQ(r.at(0, 0), kDamNoBand) << "beyond the hypotenuse";
}

TEST(DamContourBands, DiagonalTrianglesSplitAtTheirHypotenuse) {
    // Right angle at (2, 0), legs to (0, 2) and (4, 2): the hypotenuse runs
    // along y = 2 with its midpoint (2, 2) the right angle of both halves.
    for (bool rect : {false, true}) {
        Raster r(5, 3);
        const int32_t v[9] = {2, 0, 80, 0, 2, 80, 4, 2, 80};
        (rect ? DamTexture_DrawContourBandsRect : DamTexture_DrawContourBands)(&r.t, v, 3, kMetre);
        EXPECT_EQ(r.Written(), 9) << rect;
        for (int32_t y = 0; y <= 2; ++y)
            for (int32_t x = 2 - y; x <= 2 + y; ++x) EXPECT_EQ(r.at(x, y), 10) << x << "," << y;
    }
}

TEST(DamContourBands, TrianglePartlyOutsideWritesOnlyInsideCells) {
    Raster r(4, 4);
    // Legs of 8 from (2, 2) toward greater x and y: the inside part is the
    // 2 x 2 corner.
    const int32_t v[9] = {2, 2, 0, 10, 2, 0, 2, 10, 0};
    DamTexture_DrawContourBandsRect(&r.t, v, 3, kMetre);
    EXPECT_EQ(r.Written(), 4);
    // A huge damaged triangle costs no more than the raster, through both.
    const int32_t huge[9] = {2000000000, 2000000000,  0, -2000000000, 2000000000, 0,
                             2000000000, -2000000000, 0};
    DamTexture_DrawContourBands(&r.t, huge, 3, kMetre);
    EXPECT_EQ(r.Written(), 16);
    // Degenerate sizes and a bad interval write nothing.
    Raster empty(4, 4);
    DamTexture_DrawContourBandsRect(&empty.t, v, 2, kMetre);
    DamTexture_DrawContourBandsRect(&empty.t, v, 3, 0.0f);
    EXPECT_EQ(empty.Written(), 0);
}

TEST(DamContourRequantize, PowersOfTwoShiftOthersRound) {
    struct Case {
        float ratio;
        int16_t in, out;
    };
    const Case cases[] = {
        {2.0f, 7, 3},    {2.0f, -7, -4},
        {4.0f, 100, 25}, {5.0f, 10, 2},
        {5.0f, -10, -3}, {5.0f, 100, (3277 * 100 + 1) >> 14},
        {1.5f, 30, 20},  {2.0f, kDamNoBand, kDamNoBand >> 1},
    };
    for (const Case& c : cases) {
        Raster r(2, 1);
        r.at(0, 0) = c.in;
        r.at(1, 0) = c.in;
        int16_t sentinel = c.in;
        DamTexture_Requantize(&r.t, &sentinel, c.ratio);
        EXPECT_EQ(r.at(0, 0), c.out) << c.ratio << " " << c.in;
        EXPECT_EQ(r.at(1, 0), c.out);
        EXPECT_EQ(sentinel, c.out);
    }
    // Ratios whose factor cannot be held leave the cells as they were.
    for (float ratio : {1e-30f, 0.0f, -2.0f}) {
        Raster r(1, 1);
        r.at(0, 0) = 1000;
        int16_t sentinel = 5;
        DamTexture_Requantize(&r.t, &sentinel, ratio);
        EXPECT_EQ(r.at(0, 0), 1000) << ratio;
        EXPECT_EQ(sentinel, 5) << ratio;
    }
}

TEST(DamContourLines, LowerSideOfEachBoundaryIsMarked) {
    // Bands rise by one every two columns; one no-data cell at (2, 1).
    Raster r(7, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 7; ++x) r.at(x, y) = static_cast<int16_t>(x / 2);
    r.at(2, 1) = kDamNoBand;
    Image32 out(6, 3);
    DamTexture_DrawBandBounds(&r.t, &out.t, kDamNoBand, 0xFF00FF00u, 4, 0);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            // Columns 1, 3 and 5 lie below their right neighbour; the cell
            // left of the no-data cell has no higher neighbour, and the
            // no-data cell itself is never marked.
            const bool marked = (x % 2 == 1) && !(x == 1 && y == 1);
            EXPECT_EQ(out.at(x, y), marked ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    }
}

TEST(DamContourLines, ThickLinesMarkATwoByTwoBlock) {
    Raster r(5, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) r.at(x, y) = 0;
    r.at(3, 3) = 1;  // (2, 3) and (3, 2) lie below it
    Image32 out(4, 4);
    DamTexture_DrawBandBounds(&r.t, &out.t, kDamNoBand, 7u, 4, 1);
    const int32_t expected[4][4] = {{0, 0, 0, 0}, {0, 0, 7, 7}, {0, 7, 7, 7}, {0, 7, 7, 0}};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(out.at(x, y), static_cast<uint32_t>(expected[y][x])) << x << "," << y;
    // An output that does not fit the raster is left alone.
    Image32 tooBig(5, 4);
    DamTexture_DrawBandBounds(&r.t, &tooBig.t, kDamNoBand, 7u, 4, 1);
    for (uint32_t p : tooBig.pixels) EXPECT_EQ(p, 0u);
}

TEST(DamContourLines, MajorLevelsAreDrawnOverMinorOnes) {
    // Bands of interval 1 rise by one a column; the second level (interval
    // 5) marks only the boundaries between columns 4|5.
    Raster r(9, 2);
    for (int32_t x = 0; x < 9; ++x) r.at(x, 0) = r.at(x, 1) = static_cast<int16_t>(x);
    Image32 out(8, 1);
    const float intervals[2] = {1.0f, 5.0f};
    const uint32_t colours[2] = {1u, 2u};
    DamTexture_DrawContourLines(&r.t, &out.t, 2, intervals, colours, 0);
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(out.at(x, 0), x == 4 ? 2u : 1u) << x;

    // The flipped 16-bit form: any difference to the right or below.
    Raster flipped(3, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) flipped.at(x, y) = static_cast<int16_t>(y == 2 ? 1 : 0);
    std::vector<uint16_t> pixels(4, 0);
    DamTexture out16;
    out16.width = out16.height = 2;
    out16.bytesPerPixel = 2;
    out16.data = reinterpret_cast<uint8_t*>(pixels.data());
    const uint16_t colours16[1] = {9};
    DamTexture_DrawContourLinesInvert(&flipped.t, &out16, 1, intervals, colours16);
    // Raster row 1 differs from row 2 below it: output row 2 - 1 - 1 = 0.
    EXPECT_EQ(pixels, (std::vector<uint16_t>{9, 9, 0, 0}));
}

TEST(DamHeightPalette, BandsOfDepthsAndHeights) {
    auto ctx = damtest::MakeContext(1, 64, 0);
    ASSERT_NE(ctx, nullptr);
    const uint8_t colours[6] = {10, 20, 30, 40, 50, 60};
    const float levels[3] = {-10.0f, 0.0f, 10.0f};
    ASSERT_EQ(Dam_SetHeightMap(ctx.get(), 2, levels, colours), 1);
    const uint8_t* palette = ctx->heightPalette;
    for (int32_t v = 0; v < 256; ++v) {
        const uint8_t* expected = v <= 127 ? colours : colours + 3;
        EXPECT_EQ(std::memcmp(palette + 3 * (255 - v), expected, 3), 0) << v;
    }

    // Refused requests leave the palette as it was.
    const std::vector<uint8_t> before(palette, palette + 768);
    std::vector<float> many(258, 1.0f);
    many[0] = -1.0f;
    std::vector<uint8_t> manyColours(257 * 3, 0);
    const float noDepth[3] = {0.0f, 5.0f, 10.0f};
    const float noHeight[3] = {-10.0f, -5.0f, 0.0f};
    EXPECT_EQ(Dam_SetHeightMap(ctx.get(), 257, many.data(), manyColours.data()), 0);
    EXPECT_EQ(Dam_SetHeightMap(ctx.get(), 2, noDepth, colours), 0);
    EXPECT_EQ(Dam_SetHeightMap(ctx.get(), 2, noHeight, colours), 0);
    EXPECT_EQ(Dam_SetHeightMap(ctx.get(), 0, levels, colours), 0);
    EXPECT_EQ(std::vector<uint8_t>(palette, palette + 768), before);
}

TEST(DamTextureRecord, PowerOfTwoSidesOnly) {
    DamTexture t;
    EXPECT_EQ(InitDamTexture(&t, 3, 4), -4);
    EXPECT_EQ(InitDamTexture(&t, 0, 4), -4);
    EXPECT_EQ(t.data, nullptr);
    ASSERT_EQ(InitDamTexture(&t, 256, 128), 0);
    EXPECT_EQ(t.bytesPerPixel, 3);
    EXPECT_EQ(t.width, 256);
    EXPECT_EQ(t.height, 128);
    for (size_t i = 0; i < 256u * 128u * 3u; ++i) ASSERT_EQ(t.data[i], 0xFF) << i;
    ReleaseDamTexture(&t);
    EXPECT_EQ(t.data, nullptr);
    EXPECT_EQ(t.height, 0);
    ReleaseDamTexture(&t);  // twice is harmless
}

}  // namespace
