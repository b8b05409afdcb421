/*
 * Pins down the byte layout of the map format: header, leading record, tile table, key descriptors
 * and image header blocks. Structures are written to bytes and parsed back, with selected offsets
 * checked directly so that a matching mistake in writer and parser would still show. Other cases
 * test the arithmetic of the tile grid, including sizes near the 32-bit limit. Everything runs on
 * small memory buffers, without files.
 */
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/platform/utl/utl_le_bytes.h"

// The directives stay inside the file's own namespace: the unity build puts
// other test files after this one, and Velmarsh::Daz's names (Image above
// all) would clash with theirs.
namespace daz_format_layout_test {

using namespace Velmarsh::Daz;
using namespace Velmarsh::Daz::Internal;

namespace {

// Produces header bytes through WriteHeader, so that the parser is tested on serialized data.
// Nothing is validated here, which lets the table below build headers with contradictory values.
std::array<uint8_t, kHeaderBytes> MakeHeader(const char* version, uint32_t edge, uint32_t width,
                                             uint32_t height, uint32_t columns, uint32_t rows) {
    std::array<uint8_t, kHeaderBytes> bytes{};
    DazHeader header;
    // The version field holds 8 characters without a terminator, so the string passed in must have
    // at least 8.
    std::memcpy(header.version, version, 8);
    header.tileEdge = edge;
    header.bytesPerPixel = 4;
    header.width = width;
    header.height = height;
    header.columns = columns;
    header.rows = rows;
    WriteHeader(bytes.data(), header);
    return bytes;
}

}  // namespace

TEST(DazFormatHeader, ParseHeader_AcceptsOnlySoundGrids) {
    struct Case {
        const char* name;
        const char* version;
        uint32_t edge, width, height, columns, rows;
        bool ok;
    };
    // A sound grid has exactly as many tiles as the size needs, rounded up: 300 x 200 with edge
    // 256 gives 2 columns and 1 row. Both fewer and more are refused. The zero-width and
    // beyond-i32 rows have counts that agree with their sizes, so the size itself has to be
    // rejected. The huge counts would multiply to 1 in 32-bit arithmetic, so a check on a wrapped
    // product could miss them.
    const Case kCases[] = {
        {"current version", "DAZ123a0", 256, 300, 200, 2, 1, true},
        {"oldest version", "DAZ100a0", 256, 300, 200, 2, 1, true},
        {"exact multiple", "DAZ123a0", 256, 512, 256, 2, 1, true},
        {"one pixel", "DAZ123a0", 256, 1, 1, 1, 1, true},
        {"unknown version", "DAZ124a0", 256, 300, 200, 2, 1, false},
        {"tile edge 0", "DAZ123a0", 0, 300, 200, 0, 0, false},
        {"edge beyond bound", "DAZ123a0", kMaxTileEdgePx + 1, 300, 200, 1, 1, false},
        {"too few columns", "DAZ123a0", 256, 300, 200, 1, 1, false},
        {"too many rows", "DAZ123a0", 256, 300, 200, 2, 5, false},
        {"huge counts", "DAZ123a0", 1, 300, 200, 0xFFFFFFFF, 0xFFFFFFFF, false},
        {"zero width", "DAZ123a0", 256, 0, 200, 0, 1, false},
        {"width beyond i32", "DAZ123a0", 256, 0x80000000u, 1, 0x800000u, 1, false},
    };
    for (const Case& c : kCases) {
        const auto bytes = MakeHeader(c.version, c.edge, c.width, c.height, c.columns, c.rows);
        DazHeader header;
        EXPECT_EQ(ParseHeader(bytes.data(), header), c.ok) << c.name;
    }
}

TEST(DazFormatHeader, ContentWord_SplitsQualityValueAndCodec) {
    DazHeader header;
    // The quality takes bits 0 to 7, the value bits 8 to 23 and the codec bits 24 to 31, which
    // gives 0x02BEEF23 here.
    header.contentWord = 35u | 0xBEEFu << 8 | 2u << 24;
    EXPECT_EQ(header.quality(), 35);
    EXPECT_EQ(header.contentValue(), 0xBEEF);
    EXPECT_EQ(header.codec(), kCodecWebP);
}

TEST(DazFormatRecord, ParseLeadingRecord_ClassifiesFirstBytes) {
    std::array<uint8_t, kLeadingRecordBytes> record{};
    WriteLeadingRecord(record.data(), 24 * 6, 20240131);
    EXPECT_EQ(record[0], 34);
    // The little-endian number at offset 26 is 52 more than the length passed in: 52 + 144 = 196.
    EXPECT_EQ(UTL_get_le32(record.data() + 26), 52u + 24 * 6);

    uint32_t date = 0;
    EXPECT_EQ(ParseLeadingRecord(record.data(), record.size(), date), LeadingRecord::Present);
    // The date is an output of the parser and starts at 0 above, so this shows that it was really
    // read from the record.
    EXPECT_EQ(date, 20240131u);

    // Too short to hold the record.
    EXPECT_EQ(ParseLeadingRecord(record.data(), 20, date), LeadingRecord::Invalid);

    // Each damaged variant starts from a fresh copy and changes one byte, so a refusal can be
    // traced to that byte.
    auto broken = record;
    broken[1] = 1;
    EXPECT_EQ(ParseLeadingRecord(broken.data(), broken.size(), date), LeadingRecord::Invalid);
    broken = record;
    broken[21] = 0xFE;
    EXPECT_EQ(ParseLeadingRecord(broken.data(), broken.size(), date), LeadingRecord::Invalid);

    const uint8_t legacy[] = {'D', 'A', 'Z', '1', '0', '0', 'a', '0'};
    // Old files begin directly with the version text. They have to be told apart from damaged
    // ones, so the result is Absent and not Invalid. These 8 bytes are shorter than the 20 refused
    // above, so the first byte has to be judged before the length.
    EXPECT_EQ(ParseLeadingRecord(legacy, sizeof legacy, date), LeadingRecord::Absent);
}

TEST(DazFormatTable, GridTileEntry_ShrinksOnlyTheLastColumnAndRow) {
    struct Case {
        uint32_t column, row, edge, width, height;
        DazTileInfo expected;
    };
    // The expected values are x, y, width and height, followed by two fields that the grid does
    // not determine and that stay 0. For column 1 of width 300, x is 256 and 44 pixels remain; for
    // column 2 of width 600, x is 512 and 88 remain. When the size is an exact multiple, as with
    // 512, the last tile keeps its full edge.
    const Case kCases[] = {
        {0, 0, 256, 300, 200, {0, 0, 256, 200, 0, 0}},
        {1, 0, 256, 300, 200, {256, 0, 44, 200, 0, 0}},
        {1, 1, 256, 512, 512, {256, 256, 256, 256, 0, 0}},
        {0, 0, 256, 1, 1, {0, 0, 1, 1, 0, 0}},
        {0, 1, 256, 600, 600, {0, 256, 256, 256, 0, 0}},
        {2, 2, 256, 600, 600, {512, 512, 88, 88, 0, 0}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(GridTileEntry(c.column, c.row, c.edge, c.width, c.height), c.expected)
            << c.column << "," << c.row << " of " << c.width << "x" << c.height;
    }
    EXPECT_EQ(TileCount(300, 256), 2u);
    EXPECT_EQ(TileCount(256, 256), 1u);
    // Rounding up by adding 255 first would wrap in 32 bits to 254 and give 0 tiles. The right
    // count is 0x1000000.
    EXPECT_EQ(TileCount(0xFFFFFFFFu, 256), 0x1000000u);
}

TEST(DazFormatTable, TileEntry_RoundTripsThroughBytes) {
    const DazTileInfo entry{256, 512, 44, 88, 0x12345678u, 0x9ABCDEF0u};
    uint8_t bytes[kTileEntryBytes];
    WriteTileEntry(bytes, entry);
    // Four 4-byte fields come first, so offset 16 holds the lowest byte of 0x12345678.
    EXPECT_EQ(bytes[16], 0x78);  // little-endian
    EXPECT_EQ(ReadTileEntry(bytes), entry);
}

TEST(DazFormatMetadata, KeyDescriptor_IgnoresBits16To23) {
    uint8_t bytes[kKeyDescriptorBytes];
    // The first word packs position 2 into the top byte and id 3000 into the low 16 bits. The 0x7F
    // between them is filler that neither accessor may let through.
    WriteKeyDescriptor(bytes, DazKeyDescriptor{2u << 24 | 0x7Fu << 16 | 3000u, 4, 8, 1});
    const DazKeyDescriptor descriptor = ReadKeyDescriptor(bytes);
    EXPECT_EQ(descriptor.id(), kKeyProducts);
    EXPECT_EQ(descriptor.position(), 2);
    EXPECT_EQ(descriptor.size, 4u);
}

TEST(DazFormatBlock, ImpliedImageHeaderBlock_IsTheCodecsLeadingBytes) {
    // The ten bytes are the start marker, the next segment's marker, its length of 16 and the
    // letters JFIF.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
    // The eight signature bytes are followed by the length of the first chunk, 13, as a 32-bit
    // big-endian number.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D};
    EXPECT_EQ(ImpliedImageHeaderBlock(kCodecJpeg, 10), jpeg);
    EXPECT_EQ(ImpliedImageHeaderBlock(kCodecPng, 12), png);
    // WebP has no shared leading bytes, so the block consists of zeros in the requested length.
    EXPECT_EQ(ImpliedImageHeaderBlock(kCodecWebP, 3), std::vector<uint8_t>(3, 0));
    // A longer block than the codec knows is padded with zeros.
    std::vector<uint8_t> padded = jpeg;
    padded.resize(12, 0);
    EXPECT_EQ(ImpliedImageHeaderBlock(kCodecJpeg, 12), padded);
    // These lengths mark where the known bytes end and the zero padding begins.
    EXPECT_EQ(SharedHeaderLength(kCodecJpeg), 10u);
    EXPECT_EQ(SharedHeaderLength(kCodecPng), 12u);
    EXPECT_EQ(SharedHeaderLength(kCodecWebP), 0u);
}

}  // namespace daz_format_layout_test
