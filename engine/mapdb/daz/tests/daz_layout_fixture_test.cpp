// A DAZ file assembled byte by byte from the file layout (leading record,
// header, tile table, tile data with the implied PNG block, metadata section),
// not by our writer, read back through the reader: a misreading that the
// writer shares cannot pass here.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/daz/tests/daz_codec_fixtures.h"
#include "tests/support/temp_dir.h"

using Velmarsh::Daz::ContentInfo;
using Velmarsh::Daz::SubTileInfo;
using Velmarsh::Daz::Reader::DazReader;
namespace DazImage = Velmarsh::Daz::Image;

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr uint32_t kTileEdge = 4;
constexpr uint32_t kDate = 20240131;
constexpr uint16_t kContentValue = 0x1234;
constexpr uint32_t kQuality = 90;
constexpr int32_t kWest = 1000;
constexpr int32_t kNorth = 900;
constexpr int32_t kEast = 1300;
constexpr int32_t kSouth = 700;

// The RGB pixels of the one tile: row by row, three bytes a pixel.
std::vector<uint8_t> TilePixels() {
    return {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180};
}

// A 3 x 2 picture with 4-pixel tiles: one column, one row, one table entry
// narrower and lower than the edge; PNG tiles without their first 12 bytes
// (the block the header implies); metadata with the extent (key 2000, in the
// signed message at position 1, with junk in the ignored bits 16-23) and the
// tile sizes (key 2002).
std::vector<uint8_t> AssembleFile(uint32_t* metadataOffset, std::vector<uint8_t>* extentBytes) {
    dazcodec::PngSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    const std::vector<uint8_t> pixels = TilePixels();
    const std::vector<std::vector<uint8_t>> rows = {{pixels.begin(), pixels.begin() + 9},
                                                    {pixels.begin() + 9, pixels.end()}};
    const std::vector<uint8_t> png = dazcodec::MakePng(spec, rows);
    const std::vector<uint8_t> stored(png.begin() + 12, png.end());
    const uint32_t tiles = 1;

    std::vector<uint8_t> f;
    // Leading record.
    PutU8(f, 34);
    PutU8(f, 0);
    for (int i = 0; i < 20; ++i) PutU8(f, 0xFF);
    PutU32(f, 0);
    PutU32(f, 52 + 24 * tiles);
    PutU32(f, kDate);
    // Header at B = 34.
    for (char c : std::string("DAZ123a0")) PutU8(f, static_cast<uint8_t>(c));
    PutU32(f, kTileEdge);
    PutU32(f, 4);
    PutU32(f, kQuality | (uint32_t{kContentValue} << 8) | (1u << 24));
    PutU32(f, kWidth);
    PutU32(f, kHeight);
    PutU32(f, 1);
    PutU32(f, 1);
    PutU32(f, 52);
    PutU32(f, 0);   // image-header block implied by the codec
    PutU32(f, 12);  // PNG signature and the header chunk's length
    PutU32(f, 0);
    // Tile table.
    PutU32(f, 0);
    PutU32(f, 0);
    PutU32(f, kWidth);
    PutU32(f, kHeight);
    PutU32(f, 56 + 24 * tiles);
    PutU32(f, static_cast<uint32_t>(stored.size()));
    // Tile data.
    PutU32(f, static_cast<uint32_t>(stored.size()));
    PutBytes(f, stored);
    // Metadata section.
    *metadataOffset = static_cast<uint32_t>(f.size());
    const uint32_t values = 8 + 16 * 2;
    for (char c : std::string("0100")) PutU8(f, static_cast<uint8_t>(c));
    PutU32(f, 2);
    PutU32(f, 2000u | (0x5Au << 16) | (1u << 24));
    PutU32(f, 4);  // four values of one i32 each
    PutU32(f, values);
    PutU32(f, 4);
    PutU32(f, 2002u);
    PutU32(f, 4);
    PutU32(f, values + 16);
    PutU32(f, 2);
    const size_t extentAt = f.size();
    PutU32(f, static_cast<uint32_t>(kWest));
    PutU32(f, static_cast<uint32_t>(kNorth));
    PutU32(f, static_cast<uint32_t>(kEast));
    PutU32(f, static_cast<uint32_t>(kSouth));
    extentBytes->assign(f.begin() + static_cast<std::ptrdiff_t>(extentAt), f.end());
    PutU32(f, static_cast<uint32_t>(kEast - kWest));
    PutU32(f, static_cast<uint32_t>(kNorth - kSouth));
    return f;
}

class DazLayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DazReader::resetCaches();
        const std::vector<uint8_t> bytes = AssembleFile(&metadataOffset_, &extentBytes_);
        path_ = (dir_ / "layout.daz").string();
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void TearDown() override { DazReader::resetCaches(); }

    testsupport::TempDir dir_;
    std::string path_;
    uint32_t metadataOffset_ = 0;
    std::vector<uint8_t> extentBytes_;
};

TEST_F(DazLayoutFixture, HeaderAndLeadingRecord_GiveGridSizeAndContent) {
    DazReader reader(UNI::String(path_), 0);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(reader.getTilePixelDimension(), static_cast<int>(kTileEdge));
    EXPECT_EQ(reader.getSubtileWidth(), 1);
    EXPECT_EQ(reader.getSubtileHeight(), 1);
    DazReader::Info info;
    ASSERT_TRUE(reader.getInfo(info));
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    EXPECT_EQ(info.pixelSize, 4);
    ContentInfo content;
    ASSERT_TRUE(reader.getInfo(content));
    EXPECT_EQ(content.date, kDate);
    EXPECT_EQ(content.contentValue, kContentValue);
    EXPECT_EQ(content.codec, 1);
    EXPECT_EQ(content.quality, static_cast<int32_t>(kQuality));
}

TEST_F(DazLayoutFixture, Tile_IsTheImpliedBlockFollowedByItsStoredBytes) {
    DazReader reader(UNI::String(path_), 0);
    ASSERT_TRUE(reader.valid());
    DazImage::Image tile(kWidth, kHeight, DazImage::PixelFormat::Rgb888, nullptr);
    ASSERT_TRUE(reader.decodeTile(0, 0, tile));
    const std::vector<uint8_t> pixels = TilePixels();
    const DazImage::Image expected(kWidth, kHeight, DazImage::PixelFormat::Rgb888, pixels.data());
    EXPECT_EQ(dazcodec::MaxDifference(tile, expected), 0);
}

TEST_F(DazLayoutFixture, Metadata_KeysSubTileBoxesAndSignedMessage) {
    DazReader reader(UNI::String(path_), 0);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(reader.GetMetadataSection(), static_cast<int>(metadataOffset_));

    std::vector<std::vector<uint8_t>> extent;
    ASSERT_TRUE(reader.getKeyValues(2000, extent));
    ASSERT_EQ(extent.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(extent[i], std::vector<uint8_t>(extentBytes_.begin() + 4 * i,
                                                  extentBytes_.begin() + 4 * i + 4));
    }

    std::vector<SubTileInfo> list;
    Velmarsh::Razurarez::Semicircles::BoundingBox box;
    ASSERT_TRUE(reader.getSubTileInfo(box, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].column, 0);
    EXPECT_EQ(list[0].row, 0);
    EXPECT_EQ(list[0].box.west, kWest);
    EXPECT_EQ(list[0].box.north, kNorth);
    EXPECT_EQ(list[0].box.east, kEast);
    EXPECT_EQ(list[0].box.south, kSouth);

    // Only key 2000 has a signature position: the message is its values.
    std::vector<uint8_t> message;
    ASSERT_TRUE(reader.composeSignature(message));
    EXPECT_EQ(message, extentBytes_);
}

}  // namespace
