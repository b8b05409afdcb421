// The terrain library's drawings through its interface, compared with
// reference images: the height map and the shading of a rectangle of 2 x 2
// tiles painted nearest and bilinear from JPEGs decoded at reduced sizes, the
// height map in RGB 565, and the composite relief of every tile read at half
// its stored size.
//
// References: engine/tiles/terrain/tests/references/, written by
// `scripts/update-references tiles_terrain_tests` and checked by eye: north
// up, water blue, land green to brown, slopes facing west lit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/terrain/dam_api.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace dam_reference_images_test {

namespace fs = std::filesystem;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// Rows of 8-bit RGBA, first row at the top of the picture.
struct Rgba {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;
    // Pixels start as transparent black, so one that a test leaves unpainted has alpha 0 and
    // stands out from the opaque picture.
    Rgba(int32_t w, int32_t h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* At(int32_t x, int32_t y) { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

void CompareWithReference(const Rgba& actual, const std::string& name) {
    testsupport::ExpectRgbaMatchesReference(actual.bytes, actual.width, actual.height,
                                            "engine/tiles/terrain/tests/references/" + name, 0, 0);
}

// Lets unique_ptr hand the context back through the library's own destroy call instead of delete;
// unique_ptr skips the deleter when it holds null.
struct ContextDeleter {
    void operator()(DamContext* c) const { Dam_DestroyDamLibContext(c); }
};

// 2 x 2 tiles of 32 grid steps with 128-pixel height maps and shadings,
// opened through the interface with a four-band height palette.
class DamReferenceImages : public ::testing::Test {
protected:
    void SetUp() override {
        // The reference images belong to exactly these values, the seed included; changing one of
        // them means writing the references anew.
        terrainwriter::DatasetSpec spec;
        spec.columns = spec.rows = 2;
        spec.levels = 5;
        spec.step = 4;
        spec.seed = 7;
        spec.tile.heightMapSize = 128;
        spec.tile.shadingSize = 128;
        std::string error;
        ASSERT_TRUE(terrainwriter::BuildDataset(spec, &data_, &error)) << error;
        // The dataset goes through files, so the drawings also depend on the library opening
        // set.dds and finding the tile data under the path set below, which is passed with its
        // trailing slash.
        ASSERT_TRUE(terrainwriter::WriteDataset(data_, dir_.path().string(), "set", &error))
            << error;
        context_.reset(Dam_InitDamLibContext(1 << 20, nullptr, 256, 16384, nullptr));
        ASSERT_NE(context_, nullptr);
        ASSERT_EQ(Dam_OpenDataset(context_.get(), (dir_.path() / "set.dds").c_str()), 1);
        ASSERT_EQ(Dam_SetDataPath(context_.get(), (dir_.path().string() + "/").c_str()), 1);
        // Five limits enclose four bands, and each band takes three colour bytes in the order red,
        // green, blue. Heights from -40 to -15 get 20, 50, 150, a blue; those from 0 to 15 get 70,
        // 150, 60, a green.
        const float levels[5] = {-40.0f, -15.0f, 0.0f, 15.0f, 40.0f};
        const uint8_t colours[12] = {20, 50, 150, 90, 150, 220, 70, 150, 60, 170, 120, 60};
        ASSERT_EQ(Dam_SetHeightMap(context_.get(), 4, levels, colours), 1);
        double ox = 0, oy = 0;
        Dam_GetDatasetOrigin(context_.get(), &ox, &oy);
        // Starting values beyond any tile make the first tile set all four bounds.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const auto& t : data_.tiles) {
            x0 = std::min(x0, t.x0), y0 = std::min(y0, t.y0);
            x1 = std::max(x1, t.x1), y1 = std::max(y1, t.y1);
        }
        // Tile bounds are relative to the dataset origin, while drawing takes absolute
        // coordinates, so the origin is added. The order is x0, y0, x1, y1.
        rect_[0] = ox + x0, rect_[1] = oy + y0, rect_[2] = ox + x1, rect_[3] = oy + y1;
    }

    DamContext* context() { return context_.get(); }

    // Members are destroyed in reverse order, so the context goes before the directory that holds
    // its dataset files. Declaring dir_ after context_ would turn that round.
    testsupport::TempDir dir_;
    terrainwriter::Dataset data_;
    std::unique_ptr<DamContext, ContextDeleter> context_;
    double rect_[4] = {};
};

struct Drawing {
    const char* name;
    int32_t side;  // output pixels each way; each tile is drawn side / 2 wide
    // 0 draws with the nearest pixel, 1 bilinear.
    int32_t interpolation;
};

TEST_F(DamReferenceImages, HeightMapsInPaletteColours) {
    // 64-pixel tiles decode the 128-pixel maps at half size, 48-pixel tiles
    // too, scaled bilinearly.
    const Drawing drawings[] = {{"dam_heightmap_near.png", 128, 0},
                                {"dam_heightmap_bilinear.png", 96, 1}};
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        std::vector<uint32_t> pixels(static_cast<size_t>(d.side) * d.side, 0);
        // The work texture is twice the output side each way at one byte per pixel, hence side *
        // side * 4 bytes: 65536 for side 128.
        std::vector<uint8_t> workBytes(static_cast<size_t>(d.side) * d.side * 4);
        DamTexture out, work;
        out.width = out.height = d.side, out.bytesPerPixel = 4;
        out.data = reinterpret_cast<uint8_t*>(pixels.data());
        work.width = work.height = 2 * d.side, work.bytesPerPixel = 1;
        work.data = workBytes.data();
        // The drawing calls are expected to return 0, unlike the set-up calls above, which return
        // 1. The 1 after the output texture goes with 4-byte pixels; the RGB 565 test passes 0
        // there.
        ASSERT_EQ(Dam_DrawHeightmapTexture(context(), rect_, &out, 1, d.interpolation, &work, 1),
                  0);
        Rgba image(d.side, d.side);
        for (int32_t y = 0; y < d.side; ++y)
            for (int32_t x = 0; x < d.side; ++x) {
                // Pixels are packed as alpha, red, green, blue from the high byte down: 0xFF143296
                // becomes 20, 50, 150 with alpha 255. Shifting the whole value keeps this
                // independent of the machine's byte order.
                const uint32_t v = pixels[static_cast<size_t>(y) * d.side + x];
                uint8_t* p = image.At(x, y);
                p[0] = static_cast<uint8_t>(v >> 16), p[1] = static_cast<uint8_t>(v >> 8);
                p[2] = static_cast<uint8_t>(v), p[3] = static_cast<uint8_t>(v >> 24);
            }
        CompareWithReference(image, d.name);
    }
}

TEST_F(DamReferenceImages, HeightMapInRgb565) {
    constexpr int32_t kSide = 128;
    std::vector<uint16_t> pixels(kSide * kSide, 0);
    std::vector<uint8_t> workBytes(4 * kSide * kSide);
    DamTexture out, work;
    out.width = out.height = kSide, out.bytesPerPixel = 2;
    out.data = reinterpret_cast<uint8_t*>(pixels.data());
    work.width = work.height = 2 * kSide, work.bytesPerPixel = 1;
    work.data = workBytes.data();
    ASSERT_EQ(Dam_DrawHeightmapTexture(context(), rect_, &out, 0, 0, &work, 1), 0);
    Rgba image(kSide, kSide);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x) {
            // Red has the top 5 bits, green the middle 6 and blue the low 5. The shifts leave the
            // low bits zero, so full red 31 becomes 248 and full green 63 becomes 252, not 255.
            const uint16_t v = pixels[static_cast<size_t>(y) * kSide + x];
            uint8_t* p = image.At(x, y);
            p[0] = static_cast<uint8_t>((v >> 11) << 3);
            p[1] = static_cast<uint8_t>(((v >> 5) & 0x3F) << 2);
            p[2] = static_cast<uint8_t>((v & 0x1F) << 3);
            p[3] = 255;
        }
    CompareWithReference(image, "dam_heightmap_565.png");
}

TEST_F(DamReferenceImages, ShadingInGrey) {
    const Drawing drawings[] = {{"dam_shading_near.png", 128, 0},
                                {"dam_shading_bilinear.png", 96, 1}};
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> pixels(static_cast<size_t>(d.side) * d.side, 0);
        std::vector<uint8_t> workBytes(static_cast<size_t>(d.side) * d.side * 4);
        DamTexture out, work;
        out.width = out.height = d.side, out.bytesPerPixel = 1;
        out.data = pixels.data();
        work.width = work.height = 2 * d.side, work.bytesPerPixel = 1;
        work.data = workBytes.data();
        ASSERT_EQ(Dam_DrawShadingTexture(context(), rect_, &out, d.interpolation, &work, 1), 0);
        Rgba image(d.side, d.side);
        for (int32_t y = 0; y < d.side; ++y)
            for (int32_t x = 0; x < d.side; ++x) {
                uint8_t* p = image.At(x, y);
                // One grey byte fills all three colour channels.
                p[0] = p[1] = p[2] = pixels[static_cast<size_t>(y) * d.side + x];
                p[3] = 255;
            }
        CompareWithReference(image, d.name);
    }
}

TEST_F(DamReferenceImages, CompositeReliefOfEveryTileAtHalfSize) {
    // Each tile's composite read at 64 pixels (its maps hold 128) and laid
    // out by its place in the dataset, north up.
    constexpr int32_t kTileSide = 64;
    Rgba image(2 * kTileSide, 2 * kTileSide);
    // Tiles 0 and 3 are opposite corners of the 2 x 2 grid whether it is listed by rows or by
    // columns, so the smaller of their bounds is the edge of the whole dataset.
    const double y0 = data_.tiles[0].y0 < data_.tiles[3].y0 ? data_.tiles[0].y0 : data_.tiles[3].y0;
    const double x0 = data_.tiles[0].x0 < data_.tiles[3].x0 ? data_.tiles[0].x0 : data_.tiles[3].x0;
    for (const auto& t : data_.tiles) {
        // A tile is loaded before its texture is read and released straight after, so the loop
        // holds one tile at a time.
        ASSERT_EQ(Dam_LoadTile(context(), t.index), 1);
        int32_t info[4] = {};
        // Texture kind 3 is the composite. The check on 128 proves that the 64-pixel read below
        // really reduces the stored image by half.
        ASSERT_EQ(Dam_GetTextureInfo(context(), t.index, 3, info), 1);
        EXPECT_EQ(info[0], 128);
        std::vector<uint8_t> rgb(kTileSide * kTileSide * 3);
        DamTexture tex;
        tex.width = tex.height = kTileSide, tex.bytesPerPixel = 3;
        tex.data = rgb.data();
        ASSERT_EQ(Dam_ReadTexture(context(), t.index, 3, &tex), 1) << t.index;
        ASSERT_EQ(Dam_ReleaseTile(context(), t.index), 1);
        const int32_t column = t.x0 > x0 ? 1 : 0;
        // Larger y is further north, and the picture starts in the north, so the tiles with the
        // larger y0 take row 0.
        const int32_t northRow = t.y0 > y0 ? 0 : 1;
        // Texture rows run from the tile's southern edge northwards.
        for (int32_t y = 0; y < kTileSide; ++y)
            for (int32_t x = 0; x < kTileSide; ++x) {
                const uint8_t* s = &rgb[(static_cast<size_t>(y) * kTileSide + x) * 3];
                // Row y counts from the south and is turned over within its tile: y = 0 goes to
                // picture row 63 for a northern tile and to row 127 for a southern one.
                uint8_t* p =
                    image.At(column * kTileSide + x, northRow * kTileSide + kTileSide - 1 - y);
                p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = 255;
            }
    }
    CompareWithReference(image, "dam_composite_tiles.png");
}

}  // namespace dam_reference_images_test
