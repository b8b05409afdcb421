// Tile textures on datasets that the terrain writer builds: reading at
// reduced sizes, the composite relief, and painting a rectangle tile by tile.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/terrain/dam_image.h"
#include "engine/tiles/terrain/dam_texture.h"
#include "engine/tiles/terrain/dam_tile.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"

namespace {

using terrainwriter::DatasetSpec;

// One size serves the height map and the shading, and 0 writes tiles that have neither. The colour
// texture stays at 32 in all cases, so its size can be told from that of a 64-pixel map.
DatasetSpec TextureSpec(int32_t columns, int32_t mapSize) {
    DatasetSpec spec;
    spec.columns = columns;
    spec.levels = 4;
    spec.step = 2;
    spec.tile.heightMapSize = mapSize;
    spec.tile.shadingSize = mapSize;
    spec.tile.colourSize = 32;
    return spec;
}

// A DamTexture together with the memory it describes. t.data points into bytes, so code that
// replaces the contents of bytes sets t.data again afterwards.
struct TexImage {
    std::vector<uint8_t> bytes;
    DamTexture t;
    TexImage(int32_t w, int32_t h, int32_t bpp, uint8_t fill = 0)
        : bytes(static_cast<size_t>(w) * h * bpp, fill) {
        t.width = w, t.height = h, t.bytesPerPixel = static_cast<uint8_t>(bpp);
        t.data = bytes.data();
    }
};

// The writer's own stream decoded at a size, as the reference.
std::vector<uint8_t> TexDecodeAt(const std::vector<uint8_t>& jpeg, int32_t side) {
    // One byte a pixel, matching the single component asked for below. The reduction is left to
    // the decoder by asking for the smaller size. The result is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::vector<uint8_t> out(static_cast<size_t>(side) * side);
    JpegParams p;
    p.width = p.height = side;
    p.components = 1;
    p.source = jpeg.data();
    p.sourceLength = static_cast<int64_t>(jpeg.size());
    p.destination = out.data();
    p.capacity = static_cast<int64_t>(out.size());
    EXPECT_EQ(JpegDecompress(&p), 1);
    return out;
}

// Three levels bound two bands, hence the count of 2 and six colour bytes, three for each band.
// Heights from -50 to 0 belong to the first colour, those from 0 to 50 to the second.
void SetTexPalette(DamContext* ctx) {
    const float levels[3] = {-50.0f, 0.0f, 50.0f};
    const uint8_t colours[6] = {20, 60, 200, 120, 180, 40};
    ASSERT_EQ(Dam_SetHeightMap(ctx, 2, levels, colours), 1);
}

TEST(DamTextures, InfoReadAtEveryReducedSizeAndErrors) {
    damtest::OpenDataset ds(TextureSpec(1, 64));
    ASSERT_TRUE(ds.opened) << ds.error;
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    // Type, side and channels. Type 0 has the colour texture's 32 pixels, the others follow the
    // map size of 64.
    const struct {
        int32_t type, size, channels;
    } infos[] = {{0, 32, 3}, {1, 64, 1}, {2, 64, 1}, {3, 64, 3}};
    for (const auto& c : infos) {
        // The -1 entries make sure that all four values are written by the call.
        int32_t out[4] = {-1, -1, -1, -1};
        ASSERT_EQ(DamTile_GetTextureInfo(tile, c.type, out), 1);
        EXPECT_EQ(out[0], c.size);
        EXPECT_EQ(out[1], c.size);
        EXPECT_EQ(out[2], c.channels);
        EXPECT_EQ(out[3], 1);
    }
    int32_t out[4];
    EXPECT_EQ(DamTile_GetTextureInfo(tile, 4, out), 0);

    // The full size and its reductions by 2, 4 and 8. Each must match, byte for byte, the writer's
    // stream decoded straight at that size.
    for (int32_t side : {64, 32, 16, 8}) {
        TexImage img(side, side, 1);
        ASSERT_EQ(DamTile_ReadHeightMap(tile, ds.context.get(), &img.t), 0) << side;
        EXPECT_EQ(img.bytes, TexDecodeAt(ds.data.tiles[0].heightMapJpeg, side)) << side;
    }
    TexImage grey(50, 50, 1);
    // 50 is not 64 divided by 2, 4 or 8, so the read is refused with -29 instead of being
    // resampled.
    EXPECT_EQ(DamTile_ReadShading(tile, ds.context.get(), &grey.t), -29) << "no such reduction";
    TexImage rgb(32, 32, 3);
    EXPECT_EQ(DamTile_ReadRGBTexture(tile, ds.context.get(), &rgb.t), 0);
    // The height map has one channel and the image three; the mismatch has its own code, -25.
    EXPECT_EQ(DamTile_ReadHeightMap(tile, ds.context.get(), &rgb.t), -25);
    EXPECT_EQ(DamTile_ReadTexture(tile, ds.context.get(), 7, &rgb.t), 0);

    // A load buffer too small for the stream.
    ds.context->loadBufferSize = 16;
    // Comes last in the test because the reduced buffer size stays set in the context and would
    // affect later reads.
    TexImage small(64, 64, 1);
    EXPECT_EQ(DamTile_ReadHeightMap(tile, ds.context.get(), &small.t), -28);
}

TEST(DamTextures, TileWithoutMapsAndCompositeRelief) {
    damtest::OpenDataset plain(TextureSpec(1, 0));
    ASSERT_TRUE(plain.opened) << plain.error;
    ASSERT_EQ(DatasetMgr_LoadTile(plain.mgr(), plain.context.get(), 0), 1);
    DamTile* bare = DatasetMgr_GetLoadedTile(plain.mgr(), 0);
    int32_t out[4] = {-1, -1, -1, -1};
    // A missing map is not an error when asking for information, which succeeds with size 0.
    // Reading it is one, and gives -2 below.
    ASSERT_EQ(DamTile_GetTextureInfo(bare, 1, out), 1);
    EXPECT_EQ(out[0], 0) << "zero when the tile lacks it";
    TexImage img(16, 16, 1);
    EXPECT_EQ(DamTile_ReadHeightMap(bare, plain.context.get(), &img.t), -2);
    TexImage rgb(16, 16, 3);
    EXPECT_EQ(DamTile_ReadCompositeTexture(bare, plain.context.get(), &rgb.t), -2);

    damtest::OpenDataset ds(TextureSpec(1, 32));
    ASSERT_TRUE(ds.opened) << ds.error;
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    // The palette has to be set before the composite is read, as the expected colours are worked
    // out from the same table.
    SetTexPalette(ds.context.get());
    TexImage composite(32, 32, 3);
    ASSERT_EQ(DamTile_ReadCompositeTexture(tile, ds.context.get(), &composite.t), 0);
    // The composite is checked against its two sources, read separately at the same size, so pixel
    // i means the same place in all three images.
    TexImage heights(32, 32, 1), shades(32, 32, 1);
    ASSERT_EQ(DamTile_ReadHeightMap(tile, ds.context.get(), &heights.t), 0);
    ASSERT_EQ(DamTile_ReadShading(tile, ds.context.get(), &shades.t), 0);
    const uint8_t* palette = ds.context->heightPalette;
    for (size_t i = 0; i < heights.bytes.size(); ++i) {
        // The palette runs backwards: value 255 is at the start and value 0 at byte 3 * 255 = 765.
        const uint8_t* c = palette + 3 * (255 - heights.bytes[i]);
        // Worked for a colour of 200: shade 255 gives 200 * 256 >> 7 = 400, then 401 >> 1 = 200;
        // shade 0 gives 200 >> 7 = 1, then 2 >> 1 = 1, which is 200 / 256 rounded.
        for (int k = 0; k < 3; ++k) {
            // Shade 255 keeps the colour; shade 0 leaves colour / 256 rounded.
            const uint32_t expected = (((c[k] * (shades.bytes[i] + 1u)) >> 7) + 1) >> 1;
            ASSERT_EQ(composite.bytes[3 * i + k], expected) << i;
        }
    }
    EXPECT_EQ(DamTile_ReadCompositeTexture(tile, ds.context.get(), &heights.t), -25);
}

TEST(DamTextures, HeightmapDrawingPacksPaletteColours) {
    // One small cache slot and no load buffer are enough, since the drawing works on images in
    // memory and no dataset is opened.
    auto ctx = damtest::MakeContext(1, 64, 0);
    ASSERT_NE(ctx, nullptr);
    SetTexPalette(ctx.get());
    const uint8_t* palette = ctx->heightPalette;
    TexImage map(2, 2, 1);
    map.bytes = {0, 255, 128, 64};
    // Assigning the list may move the vector's storage, so the texture is pointed at it again.
    map.t.data = map.bytes.data();
    TexImage out16(4, 4, 2), out32(4, 4, 4);
    EXPECT_EQ(DamTile_DrawHeightmap_Near(palette, &map.t, &out16.t, nullptr, nullptr, 0), 1);
    const uint8_t* c = palette + 3 * 255;  // value 0
    uint16_t p16;
    std::memcpy(&p16, out16.bytes.data(), 2);
    // Five bits of red, six of green and five of blue, red on top: 120, 180, 40 packs to 15 << 11
    // | 45 << 5 | 5 = 32165.
    EXPECT_EQ(p16, (c[0] / 8) << 11 | (c[1] / 4) << 5 | c[2] / 8);
    // A 2x enlargement repeats each value twice; flipped, rows swap.
    DamRect src{0, 0, 2, 2}, dst{0, 0, 4, 4};
    EXPECT_EQ(DamTile_DrawHeightmap_Near(palette, &map.t, &out32.t, &src, &dst, 1), 1);
    auto pixel = [&](int32_t x, int32_t y) {
        uint32_t v;
        // The row length of 4 is written in, so this helper fits out32 alone; the 8-pixel image
        // further down is read by hand.
        std::memcpy(&v, out32.bytes.data() + 4 * (y * 4 + x), 4);
        return v;
    };
    auto colour = [&](uint8_t v) {
        const uint8_t* rgb = palette + 3 * (255 - v);
        return 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
    };
    // The map's rows are 0, 255 and 128, 64. Flipped, the second row comes first, so the top left
    // 2 x 2 block shows 128 and the bottom right one 255.
    EXPECT_EQ(pixel(0, 0), colour(128));
    EXPECT_EQ(pixel(1, 1), colour(128));
    EXPECT_EQ(pixel(3, 3), colour(255));
    // Bilinear: a flat map stays flat; the result always packs the same way.
    TexImage flat(4, 4, 1, 200);
    TexImage lin(8, 8, 4);
    DamRect fs{0, 0, 4, 4}, fd{0, 0, 8, 8};
    EXPECT_EQ(DamTile_DrawHeightmap_Linear(ctx.get(), palette, &flat.t, &lin.t, &fs, &fd, 0), 1);
    uint32_t v;
    // Pixel 27 of an image 8 wide is column 3, row 3, away from the borders.
    std::memcpy(&v, lin.bytes.data() + 4 * 27, 4);
    EXPECT_EQ(v, colour(200));
    // A format mismatch, and a destination clipped away entirely.
    EXPECT_EQ(DamTile_DrawHeightmap_Near(palette, &out16.t, &out32.t, nullptr, nullptr, 0), 0);
    // The output is 4 x 4, so a destination that starts at 10, 10 leaves nothing to draw, which is
    // reported as 0, like the mismatch.
    DamRect off{0, 0, 2, 2}, far{10, 10, 2, 2};
    EXPECT_EQ(DamTile_DrawHeightmap_Near(palette, &map.t, &out32.t, &off, &far, 0), 0);
}

TEST(DamTextures, RectanglePaintingErrorsAbortAndSkippedTiles) {
    damtest::OpenDataset ds(TextureSpec(2, 64));
    ASSERT_TRUE(ds.opened) << ds.error;
    DamContext* ctx = ds.context.get();
    SetTexPalette(ctx);
    const auto& t0 = ds.data.tiles[0];
    const auto& t1 = ds.data.tiles[1];
    // From the low corner of tile 0 to the high corner of tile 1, so the two tiles fill the
    // rectangle and get 32 x 32 pixels each in a 64 x 32 output.
    const double rect[4] = {t0.x0, t0.y0, t1.x1, t1.y1};
    TexImage out(64, 32, 4), work(128, 64, 1);
    EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, 1, rect, &out.t, 1, 0, &work.t, 0), 0);
    EXPECT_EQ(ds.mgr()->loadedCount, 0) << "tiles loaded for the drawing are released";
    size_t painted = 0;
    // The image starts at zero, so an alpha of 0xFF marks a pixel that was drawn.
    for (size_t i = 0; i < out.bytes.size(); i += 4) painted += out.bytes[i + 3] == 0xFF;
    // Every row: the tiles span the rectangle, rows counted from h - top.
    EXPECT_EQ(painted, 64u * 32u);

    // A rectangle reaching as far again to the north: the tiles fill exactly
    // its southern half, down to the last row.
    {
        const double tall[4] = {t0.x0, t0.y0, t1.x1, t1.y1 + (t1.y1 - t0.y0)};
        TexImage image(64, 64, 4), bigWork(128, 128, 1);
        ASSERT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, 1, tall, &image.t, 1, 0, &bigWork.t, 1), 0);
        // With the last argument at 1, row 0 is the north edge, so rows 0 to 31 stay empty and
        // rows 32 to 63 are full. Counting by row would show a tile shifted by a single line.
        for (int32_t y = 0; y < 64; ++y) {
            size_t rowPainted = 0;
            for (int32_t x = 0; x < 64; ++x)
                rowPainted += image.bytes[(y * 64 + x) * 4 + 3] == 0xFF;
            EXPECT_EQ(rowPainted, y < 32 ? 0u : 64u) << "row " << y;
        }
    }

    // Tile 0 drawn 32 pixels wide from a 64-pixel map: decoded at 32.
    TexImage expected(64, 32, 4);
    {
        ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ctx, 0), 1);
        TexImage map(32, 32, 1);
        ASSERT_EQ(DamTile_ReadHeightMap(DatasetMgr_GetLoadedTile(ds.mgr(), 0), ctx, &map.t), 0);
        // The reference is drawn with the flip argument at 1, whereas the painting it is compared
        // with was given 0.
        DamRect src{0, 0, 32, 32}, dst{0, 0, 32, 32};
        ASSERT_EQ(
            DamTile_DrawHeightmap_Near(ctx->heightPalette, &map.t, &expected.t, &src, &dst, 1), 1);
        // Undoes the load made for the reference, leaving the manager without loaded tiles as
        // before.
        DatasetMgr_ReleaseTile(ds.mgr(), ctx, 0);
    }
    // A row is 64 * 4 = 256 bytes and tile 0 fills the first 128 of them; the reference holds
    // nothing for tile 1.
    for (int32_t y = 0; y < 32; ++y)
        EXPECT_EQ(std::memcmp(out.bytes.data() + y * 256, expected.bytes.data() + y * 256, 128), 0)
            << y;

    // Shading into one byte a pixel, bilinear.
    TexImage shade(64, 32, 1);
    EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, 2, rect, &shade.t, 0, 1, &work.t, 0), 0);

    // One setting is out of place in each refused row: a work image 100 wide gives -24,
    // interpolation 2 gives -8, and a pixel size or channel count that does not suit the type and
    // mode gives -25. The last row shows that mode 0 takes type 1 into two bytes a pixel.
    const struct {
        int32_t type, mode, interpolation, outBpp, workW, code;
    } cases[] = {
        {1, 1, 0, 4, 100, -24}, {1, 1, 2, 4, 128, -8},  {1, 0, 0, 4, 128, -25},
        {2, 0, 0, 4, 128, -25}, {3, 1, 0, 4, 128, -25}, {1, 0, 0, 2, 128, 0},
    };
    for (const auto& c : cases) {
        // New images for each row, so no result depends on what an earlier case left behind.
        TexImage o(64, 32, c.outBpp), wk(c.workW, 64, 1);
        EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, c.type, rect, &o.t, c.mode, c.interpolation,
                                         &wk.t, 0),
                  c.code)
            << c.type << " " << c.mode << " " << c.interpolation << " " << c.outBpp;
    }
    // Its height is its width plus 40, while the output is twice as wide as high. The shapes
    // disagree, and the call is refused with the same -24 as the narrow work image.
    const double square[4] = {t0.x0, t0.y0, t1.x1, t1.x1 - t0.x0 + t0.y0 + 40};
    EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, 1, square, &out.t, 1, 0, &work.t, 0), -24);

    // The abort flag stops the drawing once and is cleared.
    ctx->abortDrawing = 1;
    EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, 1, rect, &out.t, 1, 0, &work.t, 0), -15);
    EXPECT_EQ(ctx->abortDrawing, 0);
    // Runs without touching the flag again, which shows that one request stops one drawing.
    EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ctx, 1, rect, &out.t, 1, 0, &work.t, 0), 0);

    // Tiles without a height map are skipped: the output keeps its pixels.
    damtest::OpenDataset bare(TextureSpec(2, 0));
    ASSERT_TRUE(bare.opened) << bare.error;
    // Filled with a pattern instead of zero, so that skipped pixels can be told from pixels
    // painted black. The rectangle comes from the first dataset, whose spec differs from this one
    // in map size alone.
    TexImage kept(64, 32, 4, 0x5A);
    EXPECT_EQ(
        DatasetMgr_DrawTexture(bare.mgr(), bare.context.get(), 1, rect, &kept.t, 1, 0, &work.t, 0),
        0);
    for (uint8_t b : kept.bytes) ASSERT_EQ(b, 0x5A);
}

TEST(DamTextures, TextureLargerThanTheWorkImageIsLeftOut) {
    // A 512-pixel map drawn 8 pixels wide: decoded at 64 (512 / 8), which
    // does not fit a 16 x 8 work image.
    DatasetSpec spec = TextureSpec(2, 512);
    // Just the height map is drawn, so the shading is left out of the tiles.
    spec.tile.shadingSize = 0;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened) << ds.error;
    SetTexPalette(ds.context.get());
    const auto& t0 = ds.data.tiles[0];
    const auto& t1 = ds.data.tiles[1];
    const double rect[4] = {t0.x0, t0.y0, t1.x1, t1.y1};
    TexImage out(16, 8, 4), work(32, 16, 1);
    EXPECT_EQ(DatasetMgr_DrawTexture(ds.mgr(), ds.context.get(), 1, rect, &out.t, 1, 0, &work.t, 1),
              -24);
    // The refusal must leave the output as it was, with no pixel painted.
    for (uint8_t b : out.bytes) ASSERT_EQ(b, 0);
}

TEST(DamZipper, RoundTripAndZlibCodes) {
    std::vector<uint8_t> data(5000);
    // A pattern that repeats after 7 bytes, so 5000 bytes must pack into fewer than 200; data
    // without repeats could not be held to such a bound.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 7);
    std::vector<uint8_t> packed(6000);
    // The length goes both ways: the room available on entry, the bytes written on return. The
    // same holds for decoding below.
    uint32_t packedLength = static_cast<uint32_t>(packed.size());
    ASSERT_EQ(Zipper_EncodeData(data.data(), 5000, packed.data(), &packedLength, 9), 0);
    EXPECT_LT(packedLength, 200u);
    std::vector<uint8_t> back(5000);
    uint32_t backLength = 5000;
    ASSERT_EQ(Zipper_DecodeData(packed.data(), packedLength, back.data(), &backLength), 0);
    EXPECT_EQ(back, data);
    // Room for 100 of 5000 bytes must yield an error code rather than a silently shortened result.
    // Any non-zero code is accepted.
    uint32_t tooSmall = 100;
    EXPECT_NE(Zipper_DecodeData(packed.data(), packedLength, back.data(), &tooSmall), 0);
}

}  // namespace
