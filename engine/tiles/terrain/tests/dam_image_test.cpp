// Image copies between rectangles, JPEG in memory and texture link files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/tiles/terrain/dam_image.h"
#include "engine/tiles/terrain/dam_texture_link.h"
#include "engine/tiles/terrain/tests/dam_test_support.h"
#include "tests/support/fixture_files.h"
#include "tests/support/special_files.h"

namespace {

// Checks rectangle copies between 8-bit images, the in-memory JPEG coder and texture link files by
// their return codes and the bytes they leave behind. Image ties a pixel vector to a DamTexture
// that points into it, and Ramp fills one so that a copied value tells which source pixel it came
// from. The JPEG tests pass JpegParams, whose capacity bounds the output. The link tests write a
// file in a temporary directory through a DamTxlMgr, close it, then read entries back through a
// context.
struct Image {
    std::vector<uint8_t> pixels;
    DamTexture texture;
    // The vector is declared before texture, so the buffer exists when its address is taken.
    // Moving an Image keeps the heap buffer and with it the pointer; a plain copy would still
    // point at the other image's pixels.
    Image(int32_t w, int32_t h, uint8_t fill = 0) : pixels(static_cast<size_t>(w) * h, fill) {
        texture = {0, w, h, pixels.data(), 1};
    }
    uint8_t at(int32_t x, int32_t y) const {
        return pixels[static_cast<size_t>(y) * texture.width + x];
    }
};

// Pixel value = x + 16 y.
Image Ramp(int32_t w, int32_t h) {
    Image img(w, h);
    // Up to 16 x 16 pixels a value names one position: 35 is x 3, y 2. In larger images values
    // repeat, and a misplaced pixel could go unnoticed.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            img.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(x + 16 * y);
    return img;
}

// Source columns -10 to -1 do not exist, so 10 of the 20 columns remain. The destination has to
// move right by the same 10, or the kept pixels would land too far left.
TEST(DamImageCopy, SourceLeftOfTheImageLosesItsFirstColumns) {
    Image src = Ramp(16, 4);
    Image dst(40, 4);
    DamRect s{-10, 0, 20, 4};
    DamRect d{0, 0, 20, 4};
    ASSERT_EQ(CheckRects(&src.texture, &dst.texture, &s, &d), 1);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.width, 10);
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.width, 10);
    // CheckRects clipped both rectangles in place, so they are set again to show that the copy
    // does its own clipping.
    s = {-10, 0, 20, 4};
    d = {0, 0, 20, 4};
    ASSERT_EQ(CopyImage_8to8(&src.texture, &dst.texture, &s, &d, 0), 1);
    EXPECT_EQ(dst.at(10, 2), src.at(0, 2));
    EXPECT_EQ(dst.at(19, 0), src.at(9, 0));
    EXPECT_EQ(dst.at(9, 0), 0);
}

TEST(DamImageCopy, NearestDoublingRepeatsEachPixelTwice) {
    Image src = Ramp(10, 3);
    Image dst(20, 6);
    DamRect s{0, 0, 10, 3};
    DamRect d{0, 0, 20, 6};
    ASSERT_EQ(CopyImage_8to8Near(&src.texture, &dst.texture, &s, &d, 0), 1);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(dst.at(x, y), src.at(x / 2, y / 2));
}

// With the flip on, y counts from the bottom of the 8-row source. Rows 1 to 3 from there are rows
// 6 down to 4 from the top, so at x = 2 the first output row shows 98 and the last one 66.
TEST(DamImageCopy, FlipReadsRowsFromTheBottom) {
    Image src = Ramp(8, 8);
    Image dst(4, 3);
    DamRect s{2, 1, 4, 3};
    DamRect d{0, 0, 4, 3};
    ASSERT_EQ(CopyImage_8to8(&src.texture, &dst.texture, &s, &d, 1), 1);
    EXPECT_EQ(dst.at(0, 0), src.at(2, 8 - 1 - 1));
    EXPECT_EQ(dst.at(0, 2), src.at(2, 8 - 1 - 1 - 2));
    EXPECT_EQ(s.y, 8 - 3 - 1) << "the source rectangle is rewritten";
}

// An empty copy has two results: 0 when a destination with a size was asked for but clipping left
// nothing, 1 when the destination itself had no size.
TEST(DamImageCopy, NothingLeftAfterClippingIsNotAnError) {
    Image src = Ramp(8, 8);
    Image dst(8, 8);
    DamRect s{20, 0, 4, 4};
    DamRect d{0, 0, 4, 4};
    EXPECT_EQ(CopyImage_8to8(&src.texture, &dst.texture, &s, &d, 0), 0)
        << "a rectangle was asked for";
    s = {20, 0, 4, 4};
    d = {0, 0, 0, 0};
    EXPECT_EQ(CopyImage_8to8Near(&src.texture, &dst.texture, &s, &d, 0), 1) << "nothing was asked";
    DamRect big{-5, -5, 100, 100};
    DamRect into{-3, 2, 100, 100};
    ASSERT_EQ(CheckRects(&src.texture, &dst.texture, &big, &into), 1);
    EXPECT_LE(big.x + big.width, 8);
    EXPECT_LE(into.x + into.width, 8);
    EXPECT_LE(into.y + into.height, 8);
    EXPECT_GE(into.x, 0);
}

TEST(DamImageCopy, BilinearWeightsAndCopy) {
    auto ctx = damtest::MakeContext(1, 64, 0);
    EXPECT_EQ(InitLinearInterpolation(ctx.get(), 32), 0);
    EXPECT_EQ(InitLinearInterpolation(ctx.get(), 3), 0);
    ASSERT_EQ(InitLinearInterpolation(ctx.get(), 8), 1);
    // Entries hold four byte weights, eight entries to a row, so step (1, 1) starts at byte 36.
    // Exact shares of 32 would be 24.5, 3.5, 3.5 and 0.5; the stored weights are whole numbers
    // that still add up to 32.
    const uint8_t* e = ctx->interpTable + (1 * 8 + 1) * 4;
    EXPECT_EQ(e[0], 25);
    EXPECT_EQ(e[1], 3);
    EXPECT_EQ(e[2], 3);
    EXPECT_EQ(e[3], 1);
    // The sum must be the same in all 64 entries, or flat areas would turn brighter or darker from
    // step to step.
    for (int32_t i = 0; i < 64; ++i) {
        const uint8_t* w = ctx->interpTable + 4 * i;
        EXPECT_EQ(w[0] + w[1] + w[2] + w[3], 32);
    }
    Image flat(9, 9, 200);
    Image out(27, 27);
    ASSERT_EQ(CopyImage_8to8Linear(ctx.get(), &flat.texture, &out.texture, nullptr, nullptr, 0), 1);
    DamRect s{0, 0, 9, 9};
    DamRect d{0, 0, 27, 27};
    ASSERT_EQ(CopyImage_8to8Linear(ctx.get(), &flat.texture, &out.texture, &s, &d, 1), 1);
    for (uint8_t v : out.pixels)
        EXPECT_EQ(v, 200) << "a flat image stays flat, the last column included";
}

std::vector<uint8_t> GreyJpeg(int32_t w, int32_t h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * 3 + y) & 0xFF);
    return terrainwriter::EncodeJpeg(px, w, h, 1, 90);
}

TEST(DamJpeg, DecodesAtEveryReducedSize) {
    const std::vector<uint8_t> jpeg = GreyJpeg(256, 256);
    JpegParams info;
    info.source = jpeg.data();
    info.sourceLength = static_cast<int64_t>(jpeg.size());
    ASSERT_EQ(JpegGetInfo(&info), 1);
    EXPECT_EQ(info.width, 256);
    EXPECT_EQ(info.height, 256);
    EXPECT_EQ(info.components, 1);
    // The sides are eight eighths of 256 down to one eighth, in steps of 32, and the buffer holds
    // exactly one picture of that size.
    for (int32_t side : {256, 224, 192, 160, 128, 96, 64, 32}) {
        std::vector<uint8_t> out(static_cast<size_t>(side) * side);
        JpegParams p;
        p.width = p.height = side;
        p.components = 1;
        p.source = jpeg.data();
        p.sourceLength = static_cast<int64_t>(jpeg.size());
        p.destination = out.data();
        p.capacity = static_cast<int64_t>(out.size());
        EXPECT_EQ(JpegDecompress(&p), 1) << side;
        // The expected value is source pixel (128, 128): 512 & 0xFF = 0. A reduced pixel stands
        // for a block: at side 32 it covers source columns and rows 128 to 135, values 0 to 28
        // with a mean of 14, hence the wide tolerance.
        EXPECT_NEAR(out[static_cast<size_t>(side / 2) * side + side / 2],
                    ((256 / 2) * 3 + 256 / 2) & 0xFF, 24)
            << side;
    }
}

TEST(DamJpeg, RefusesWhatDoesNotFitOrMatch) {
    const std::vector<uint8_t> jpeg = GreyJpeg(256, 128);  // twice as wide as high
    std::vector<uint8_t> out(256 * 256 * 3);
    struct Case {
        const char* what;
        int64_t width, height, components, capacity;
        int32_t result;
    };
    // The asked width picks the reduction: 128 of 256 is one half, which gives 64 rows even when
    // 32 are asked for. The capacity must then hold 128 x 64 = 8192 bytes, not 4096. Width 100 is
    // no whole number of eighths of 256.
    const Case kCases[] = {
        {"no such reduction", 100, 50, 1, 256 * 256, 0},
        {"wrong components", 128, 64, 3, 256 * 256 * 3, 0},
        {"capacity for the asked height only", 128, 32, 1, 128 * 32, 0},  // decodes 64 rows
        {"capacity for the real aspect", 128, 32, 1, 128 * 64, 1},
        {"too small for the request", 128, 64, 1, 128 * 64 - 1, 0},
    };
    for (const Case& c : kCases) {
        JpegParams p;
        p.width = c.width;
        p.height = c.height;
        p.components = c.components;
        p.source = jpeg.data();
        p.sourceLength = static_cast<int64_t>(jpeg.size());
        p.destination = out.data();
        p.capacity = c.capacity;
        EXPECT_EQ(JpegDecompress(&p), c.result) << c.what;
    }
}

TEST(DamJpeg, CorruptStreamsFailWithoutEndingTheProcess) {
    std::vector<uint8_t> jpeg = GreyJpeg(64, 64);
    std::vector<uint8_t> out(64 * 64);
    std::vector<std::vector<uint8_t>> streams = {
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), {0x00, 0x01, 0x02}, {0xFF, 0xD8}};
    std::vector<uint8_t> scrambled = jpeg;
    // Starting at 2 keeps the start marker, so the stream still begins like a JPEG and the damage
    // lies in what follows. XOR with a non-zero value changes each byte it touches.
    for (size_t i = 2; i < 200 && i < scrambled.size(); i += 7) scrambled[i] ^= 0x5A;
    streams.push_back(scrambled);
    for (const auto& s : streams) {
        JpegParams p;
        p.width = p.height = 64;
        p.components = 1;
        p.source = s.data();
        p.sourceLength = static_cast<int64_t>(s.size());
        p.destination = out.data();
        p.capacity = static_cast<int64_t>(out.size());
        JpegDecompress(&p);  // may decode garbage or fail; never ends the process
        JpegParams q = p;
        JpegGetInfo(&q);
    }
    // For the cut stream a result is demanded too: 20 bytes cannot hold even one quantization
    // table of 64 values, so there is no image to decode.
    JpegParams truncated;
    truncated.width = truncated.height = 64;
    truncated.components = 1;
    truncated.source = jpeg.data();
    truncated.sourceLength = 20;
    truncated.destination = out.data();
    truncated.capacity = static_cast<int64_t>(out.size());
    EXPECT_EQ(JpegDecompress(&truncated), 0);
}

TEST(DamJpeg, CompressRoundTripsAndFailsOnAFullDestination) {
    std::vector<uint8_t> rgb(32 * 16 * 3, 90);
    std::vector<uint8_t> stream(8192);
    // This structure serves all the compress calls below. Each refused case changes one field and
    // the next puts it back, so a 0 has a single cause.
    JpegParams p;
    p.width = 32;
    p.height = 16;
    p.components = 3;
    p.quality = 85;
    p.source = rgb.data();
    p.sourceLength = static_cast<int64_t>(rgb.size());
    p.destination = stream.data();
    p.capacity = static_cast<int64_t>(stream.size());
    ASSERT_EQ(JpegCompress(&p), 1);
    ASSERT_GT(p.written, 0);
    std::vector<uint8_t> back(rgb.size());
    JpegParams d;
    d.width = 32;
    d.height = 16;
    d.components = 3;
    d.source = stream.data();
    d.sourceLength = p.written;
    d.destination = back.data();
    d.capacity = static_cast<int64_t>(back.size());
    ASSERT_EQ(JpegDecompress(&d), 1);
    EXPECT_NEAR(back[100], 90, 3);
    p.capacity = 40;
    EXPECT_EQ(JpegCompress(&p), 0);
    p.capacity = static_cast<int64_t>(stream.size());
    p.components = 2;
    EXPECT_EQ(JpegCompress(&p), 0);
    p.components = 3;
    p.sourceLength = 10;
    EXPECT_EQ(JpegCompress(&p), 0) << "fewer source bytes than the image";
}

TEST(DamJpeg, TerrainWriterImagesDecodeAtEveryReducedSize) {
    terrainwriter::DatasetSpec spec;
    spec.levels = 4;
    spec.tile.heightMapSize = 128;
    terrainwriter::Dataset data;
    std::string error;
    ASSERT_TRUE(terrainwriter::BuildDataset(spec, &data, &error)) << error;
    const auto& jpeg = data.tiles[0].heightMapJpeg;
    for (int32_t side = 128; side >= 16; side /= 2) {
        std::vector<uint8_t> out(static_cast<size_t>(side) * side);
        JpegParams p;
        p.width = p.height = side;
        p.components = 1;
        p.source = jpeg.data();
        p.sourceLength = static_cast<int64_t>(jpeg.size());
        p.destination = out.data();
        p.capacity = static_cast<int64_t>(out.size());
        EXPECT_EQ(JpegDecompress(&p), 1) << side;
    }
}

class DamTextureLinks : public ::testing::Test {
protected:
    std::string path() const { return (dir_.path() / "links.txl").string(); }
    testsupport::TempDir dir_;
};

TEST_F(DamTextureLinks, CreateUpdateReadAndResize) {
    ASSERT_EQ(DamTxl_CreateIndexFile(path().c_str(), 2, 3), 1);
    // The header is two 32-bit counts and five 32-bit offsets, 28 bytes; 2 resolutions of 3
    // entries with 32 bytes each bring the file to 220.
    EXPECT_EQ(std::filesystem::file_size(path()), 28u + 2 * 3 * 32);
    DamTxlMgr mgr;
    EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, path().c_str(), 2), 0) << "no such mode";
    ASSERT_EQ(DamTxl_OpenTxlMgr(&mgr, path().c_str(), 1), 1);
    uint8_t entry[32] = {};
    std::memcpy(entry, "texture-name-16c", 16);  // all sixteen used
    entry[16] = 5;
    entry[20] = 6;
    entry[24] = 64;
    entry[28] = 32;
    // Resolutions count from 1 and tiles from 0, so with 2 and 3 of them resolution 3, tile 3 and
    // resolution 0 are out of range.
    EXPECT_EQ(DamTxl_UpdateEntry(&mgr, 2, 1, entry), 1);
    EXPECT_EQ(DamTxl_UpdateEntry(&mgr, 3, 1, entry), 0);
    EXPECT_EQ(DamTxl_UpdateEntry(&mgr, 1, 3, entry), 0) << "a tile beyond the entries";
    uint8_t back[32];
    EXPECT_EQ(DamTxl_GetEntry(&mgr, 0, 1, back), 0);
    ASSERT_EQ(DamTxl_GetEntry(&mgr, 2, 1, back), 1);
    EXPECT_EQ(std::memcmp(back, entry, 32), 0);
    DamTxl_CloseTxlMgr(&mgr);
    EXPECT_EQ(DamTxl_GetEntry(&mgr, 2, 1, back), 0) << "closed";

    ASSERT_EQ(DamTxl_ResizeResolutionCount(path().c_str(), 3), 1);
    EXPECT_EQ(DamTxl_ResizeResolutionCount(path().c_str(), 2), 1) << "nothing to do";
    EXPECT_EQ(DamTxl_ResizeResolutionCount(path().c_str(), 6), 0) << "the header has five offsets";
    const auto bytes = testsupport::ReadFileBytes(path());
    EXPECT_EQ(bytes[0], 3);
    // The third offset sits at 8 + 2 * 4 = 16 and must point at the old end of the file, 220,
    // where the added table starts.
    EXPECT_EQ(bytes[16] | (bytes[17] << 8), 2 * 3 * 32 + 28);

    auto ctx = damtest::MakeContext(1, 64, 0);
    ASSERT_EQ(Dam_OpenTextureLinkFile(ctx.get(), path().c_str()), 1);
    // A stored name may fill its 16 bytes without a terminator, so the caller's buffer needs a
    // 17th byte for it.
    char name[17];
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(Dam_GetTextureLink(ctx.get(), 1, 2, name, &x, &y, &w, &h), 1);
    EXPECT_STREQ(name, "texture-name-16c");
    EXPECT_EQ(x, 5);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(Dam_GetTextureLink(ctx.get(), 1, 3, name, &x, &y, &w, &h), 0) << "not yet written";
    const int32_t rect[4] = {0, 0, 8, 8};
    EXPECT_EQ(Dam_GetSubTileTextureLink(ctx.get(), 1, 2, name, rect, &x, &y, &w, &h), 0)
        << "tile not loaded";
    Dam_CloseTextureLinkFile(ctx.get());
    EXPECT_EQ(Dam_GetTextureLink(ctx.get(), 1, 2, name, &x, &y, &w, &h), 0);
}

TEST_F(DamTextureLinks, DamagedHeadersAreRefused) {
    struct Case {
        int32_t resolutions;
        int32_t entries;
    };
    // Six resolutions exceed the five offsets, and negative counts describe no table. Opening and
    // resizing must both refuse them, although the header has its full length.
    for (const Case c : {Case{6, 1}, Case{-1, 1}, Case{1, -4}}) {
        std::vector<uint8_t> header(28, 0);
        std::memcpy(header.data(), &c.resolutions, 4);
        std::memcpy(header.data() + 4, &c.entries, 4);
        testsupport::WriteFileBytes(path(), header.data(), header.size());
        DamTxlMgr mgr;
        EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, path().c_str(), 0), 0)
            << c.resolutions << " " << c.entries;
        EXPECT_EQ(DamTxl_ResizeResolutionCount(path().c_str(), 5), 0);
    }
    testsupport::WriteFileBytes(path(), "abc", 3);
    DamTxlMgr mgr;
    EXPECT_EQ(DamTxl_OpenTxlMgr(&mgr, path().c_str(), 0), 0);
    EXPECT_EQ(DamTxl_CreateIndexFile((dir_.path() / "no" / "such" / "x").c_str(), 1, 1), 0);
    EXPECT_EQ(DamTxl_CreateIndexFile(path().c_str(), 6, 1), 0);
}

TEST_F(DamTextureLinks, AnIndexFileNamedByADeviceNodeIsNotReplaced) {
    std::string why;
    if (!testsupport::MakeFullDeviceNode(path(), &why)) GTEST_SKIP() << why;
    // Creation has to report that its bytes could not be written, and the failed attempt must
    // leave the node itself in place.
    EXPECT_EQ(DamTxl_CreateIndexFile(path().c_str(), 2, 3), 0)
        << "a refused write reported as success";
    EXPECT_EQ(testsupport::KindOf(path()), "device");
}

TEST_F(DamTextureLinks, SubTileRectangleCountsRowsFromTheOtherSide) {
    terrainwriter::DatasetSpec spec;
    spec.levels = 3;
    spec.step = 1;
    damtest::OpenDataset ds(spec);
    ASSERT_TRUE(ds.opened);
    ASSERT_EQ(DatasetMgr_LoadTile(ds.mgr(), ds.context.get(), 0), 1);
    ASSERT_EQ(DamTxl_CreateIndexFile(path().c_str(), 1, 1), 1);
    DamTxlMgr mgr;
    ASSERT_EQ(DamTxl_OpenTxlMgr(&mgr, path().c_str(), 1), 1);
    uint8_t entry[32] = {'t'};
    entry[16] = 100;  // x
    entry[20] = 200;  // y
    entry[25] = 1;    // width 256
    entry[29] = 1;    // height 256
    ASSERT_EQ(DamTxl_UpdateEntry(&mgr, 1, 0, entry), 1);
    DamTxl_CloseTxlMgr(&mgr);
    ASSERT_EQ(Dam_OpenTextureLinkFile(ds.context.get(), path().c_str()), 1);
    const DamTile* tile = DatasetMgr_GetLoadedTile(ds.mgr(), 0);
    const int32_t half = (tile->x1 - tile->x0) / 2;
    // Level 1, column 1, row 0.
    const int32_t rect[4] = {tile->x0 + half, tile->y0, tile->x1, tile->y0 + half};
    char name[17];
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(Dam_GetSubTileTextureLink(ds.context.get(), 0, 1, name, rect, &x, &y, &w, &h), 1);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    EXPECT_EQ(x, 100 + 128);
    // The link's rows run from the y1 side down, while tile y grows from y0. The lower half of the
    // tile is thus the second half of the 256 rows: 200 + 128 = 328. Columns run the same way in
    // both, so x is 228.
    EXPECT_EQ(y, 200 + 128);
    EXPECT_STREQ(name, "t");
}

}  // namespace
