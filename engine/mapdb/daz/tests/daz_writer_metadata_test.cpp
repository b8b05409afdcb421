#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/mapdb/daz/daz_jpeg_writer.h"
#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/mapdb/daz/daz_writer_metadata.h"
#include "engine/mapdb/daz/tests/daz_test_pictures.h"
#include "engine/platform/utl/utl_le_bytes.h"
#include "engine/storage/geo/geo_bounding_box.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

using namespace daztest;
using Velmarsh::Daz::ContentInfo;
using Velmarsh::Daz::DazKeyID;
using Velmarsh::Daz::SubTileInfo;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Internal::DazTileInfo;
using Velmarsh::Daz::Internal::kCodecJpeg;
using Velmarsh::Daz::Internal::kCodecPng;
using Velmarsh::Daz::Internal::kCodecWebP;
using Velmarsh::Daz::Internal::ReadTileEntry;
using Velmarsh::Daz::Reader::DazReader;
using Velmarsh::Daz::Writer::DazWriter;
using Velmarsh::Daz::Writer::Internal::MetadataWriter;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr DazKeyID kMapId = Velmarsh::Daz::kKeyMapId;

bool Never(int, int) { return false; }

Bytes I32(int32_t value) {
    Bytes bytes(4);
    Velmarsh::Daz::Internal::PutU32(bytes.data(), static_cast<uint32_t>(value));
    return bytes;
}

class DazWriterTest : public ::testing::Test {
protected:
    UNI::String Path(const std::string& name) const { return UNI::String((dir_ / name).string()); }

    // A saved 600 x 300 JPEG file (3 x 2 tiles of 256) whose centre top tile
    // is transparent.
    UNI::String SavedFile(const std::string& name) {
        const Image picture =
            MakePicture(600, 300, 256, [](int c, int r) { return c == 1 && r == 0; });
        EXPECT_TRUE(WriteDaz(dir_ / name, picture, kCodecJpeg, 256));
        return Path(name);
    }

    Bytes FileBytes(const std::string& name) const {
        return testsupport::ReadFileBytes(dir_ / name);
    }

    testsupport::TempDir dir_;
};

}  // namespace

TEST_F(DazWriterTest, Encode_LaysOutRecordHeaderTableAndTiles) {
    const Image picture = MakePicture(300, 200, 256, Never);
    DazWriter writer(Path("w.daz"), {false, 256});
    ContentInfo info;
    info.codec = kCodecPng;
    info.quality = 77;
    info.contentValue = 0xABCD;
    info.date = 20230102;
    ASSERT_TRUE(writer.setContentInfo(info));
    Bytes file;
    ASSERT_TRUE(writer.encode(picture, file));

    EXPECT_EQ(file[0], 34);
    EXPECT_EQ(UTL_get_le32(&file[26]), 52u + 48u);
    EXPECT_EQ(UTL_get_le32(&file[30]), 20230102u);
    EXPECT_EQ(std::memcmp(&file[34], "DAZ123a0", 8), 0);
    EXPECT_EQ(UTL_get_le32(&file[34 + 8]), 256u);
    EXPECT_EQ(UTL_get_le32(&file[34 + 12]), 4u);
    EXPECT_EQ(UTL_get_le32(&file[34 + 16]), 77u | 0xABCDu << 8 | 1u << 24);
    EXPECT_EQ(UTL_get_le32(&file[34 + 28]), 2u);
    EXPECT_EQ(UTL_get_le32(&file[34 + 32]), 1u);
    EXPECT_EQ(UTL_get_le32(&file[34 + 44]), 0u);

    const DazTileInfo first = ReadTileEntry(&file[86]);
    const DazTileInfo second = ReadTileEntry(&file[86 + 24]);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.width, 256);
    EXPECT_EQ(first.height, 200);
    EXPECT_EQ(first.offset, 56u + 48u);
    EXPECT_EQ(second.x, 256);
    EXPECT_EQ(second.width, 44);
    EXPECT_EQ(second.height, 200);
    EXPECT_EQ(second.offset, first.offset + first.length);
    const uint32_t dataLength = UTL_get_le32(&file[86 + 48]);
    EXPECT_EQ(dataLength, first.length + second.length);
    EXPECT_EQ(file.size(), 90u + 48u + dataLength);

    // A file of record, header, table and tiles ends where metadata would begin.
    ASSERT_TRUE(writer.save(file));
    DazReader reader(Path("w.daz"), 0);
    EXPECT_EQ(reader.GetMetadataSection(), static_cast<int>(file.size()));
    ContentInfo read;
    ASSERT_TRUE(reader.getInfo(read));
    EXPECT_EQ(read.contentValue, 0xABCD);
    EXPECT_EQ(read.date, 20230102u);
    EXPECT_EQ(read.quality, 77);
}

TEST_F(DazWriterTest, Encode_TransparentTilesHaveNoDataAndAllTransparentFails) {
    const Image picture = MakePicture(600, 300, 256, [](int c, int r) { return c == 0 && r == 0; });
    DazWriter writer(Path("t.daz"), {true, 256});
    Bytes file;
    ASSERT_TRUE(writer.encode(picture, file));
    const DazTileInfo empty = ReadTileEntry(&file[86]);
    const DazTileInfo next = ReadTileEntry(&file[86 + 24]);
    EXPECT_EQ(empty.offset, 0u);
    EXPECT_EQ(empty.length, 0u);
    EXPECT_EQ(next.offset, 56u + 24u * 6);

    const Image clear = MakePicture(300, 300, 256, [](int, int) { return true; });
    Bytes untouched{1, 2, 3};
    EXPECT_FALSE(writer.encode(clear, untouched));
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));

    Image nothing;
    EXPECT_FALSE(writer.encode(nothing, untouched));
    DazWriter zeroEdge(Path("z.daz"), {false, 0});
    EXPECT_FALSE(zeroEdge.encode(picture, untouched));
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

TEST_F(DazWriterTest, SharedHeader_StripsTheCodecsLeadingBytes) {
    struct Case {
        uint8_t codec;
        uint32_t block;
        uint32_t bytesPerPixel;
    };
    const Case kCases[] = {{kCodecJpeg, 10, 3}, {kCodecPng, 12, 4}, {kCodecWebP, 0, 4}};
    const Image picture = MakePicture(300, 200, 256, Never);
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.codec));
        ContentInfo info;
        info.codec = c.codec;
        Bytes plain;
        Bytes shared;
        DazWriter plainWriter(Path("a.daz"), {false, 256});
        ASSERT_TRUE(plainWriter.setContentInfo(info));
        ASSERT_TRUE(plainWriter.encode(picture, plain));
        DazWriter sharedWriter(Path("b.daz"), {true, 256});
        ASSERT_TRUE(sharedWriter.setContentInfo(info));
        ASSERT_TRUE(sharedWriter.encode(picture, shared));
        EXPECT_EQ(UTL_get_le32(&shared[34 + 44]), c.block);
        EXPECT_EQ(UTL_get_le32(&shared[34 + 40]), 0u);
        EXPECT_EQ(UTL_get_le32(&shared[34 + 12]), c.bytesPerPixel);
        for (int t = 0; t < 2; ++t) {
            const DazTileInfo a = ReadTileEntry(&plain[86 + 24 * t]);
            const DazTileInfo b = ReadTileEntry(&shared[86 + 24 * t]);
            EXPECT_EQ(a.length, b.length + c.block);
            // What is left is the encoded tile after its leading bytes.
            EXPECT_EQ(
                std::memcmp(&plain[34 + a.offset + c.block], &shared[34 + b.offset], b.length), 0);
        }
    }
    // With the implied JPEG block, a stored tile begins with what follows "JFIF".
    DazWriter jpeg(Path("j.daz"), {true, 256});
    Bytes file;
    ASSERT_TRUE(jpeg.encode(picture, file));
    const DazTileInfo tile = ReadTileEntry(&file[86]);
    EXPECT_EQ(file[34 + tile.offset], 0x00);  // the terminating zero of "JFIF\0"
}

TEST_F(DazWriterTest, Encode_EachTileAtItsOwnSize) {
    // 600 x 600: the first tile of the second row is full width even though
    // the tile before it was 88 wide.
    const Image picture = MakePicture(600, 600, 256, Never);
    DazWriter writer(Path("s.daz"), {false, 256});
    ContentInfo info;
    info.codec = kCodecPng;
    ASSERT_TRUE(writer.setContentInfo(info));
    Bytes file;
    ASSERT_TRUE(writer.encode(picture, file));
    const DazTileInfo narrow = ReadTileEntry(&file[86 + 24 * 2]);
    const DazTileInfo full = ReadTileEntry(&file[86 + 24 * 3]);
    EXPECT_EQ(narrow.width, 88);
    EXPECT_EQ(full.width, 256);
    // The PNG header chunk carries the encoded size.
    EXPECT_EQ(__builtin_bswap32(UTL_get_le32(&file[34 + full.offset + 16])), 256u);
    EXPECT_EQ(__builtin_bswap32(UTL_get_le32(&file[34 + narrow.offset + 16])), 88u);
}

TEST_F(DazWriterTest, HasData_SeesAnyAlpha) {
    Image image = MakePicture(8, 8, 8, [](int, int) { return true; });
    EXPECT_FALSE(DazWriter::HasData(image));
    reinterpret_cast<uint32_t*>(image.pixels)[image.stride * 7 + 7] =
        Color(0x01000000u).Pixel(PixelFormat::Rgba8888);
    EXPECT_TRUE(DazWriter::HasData(image));
    Image rgb(2, 2, PixelFormat::Rgb888, nullptr);
    EXPECT_TRUE(DazWriter::HasData(rgb));
}

// ---------------------------------------------------------------------------
// Metadata

TEST_F(DazWriterTest, Keys_RoundTripThroughTheFile) {
    const UNI::String path = SavedFile("k.daz");
    const size_t plainSize = FileBytes("k.daz").size();
    DazWriter writer(path, {true, 256});
    ASSERT_TRUE(writer.addKeyValue(kMapId, Bytes{'M', 'A', 'P', '1'}));
    EXPECT_EQ(writer.metadataOffset(), static_cast<int>(plainSize));
    ASSERT_TRUE(writer.addKeyValues(Velmarsh::Daz::kKeyProducts, {Bytes(6, 1), Bytes(6, 2)}));
    // Replacing a key keeps the others.
    ASSERT_TRUE(writer.addKeyValue(kMapId, Bytes{'M', 'A', 'P', '2', '!'}));

    DazReader reader(path, 0);
    Bytes value;
    ASSERT_TRUE(reader.getKeyValue(kMapId, value));
    EXPECT_EQ(value, (Bytes{'M', 'A', 'P', '2', '!'}));
    std::vector<Bytes> values;
    ASSERT_TRUE(reader.getKeyValues(Velmarsh::Daz::kKeyProducts, values));
    EXPECT_EQ(values, (std::vector<Bytes>{Bytes(6, 1), Bytes(6, 2)}));
    // Two values: getKeyValue gives nothing but succeeds; absent likewise.
    ASSERT_TRUE(reader.getKeyValue(Velmarsh::Daz::kKeyProducts, value));
    EXPECT_TRUE(value.empty());
    ASSERT_TRUE(reader.getKeyValue(4242, value));
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(reader.GetMetadataSection(), static_cast<int>(plainSize));
}

TEST_F(DazWriterTest, AddKeyValues_OfDifferentSizesWritesNothing) {
    const UNI::String path = SavedFile("d.daz");
    const Bytes before = FileBytes("d.daz");
    DazWriter writer(path, {true, 256});
    EXPECT_FALSE(writer.addKeyValues(kMapId, {Bytes(4, 1), Bytes(5, 1)}));
    EXPECT_FALSE(writer.addKeyValues(kMapId, {}));
    EXPECT_EQ(FileBytes("d.daz"), before);
}

TEST_F(DazWriterTest, SubTileInfo_GivesTheBoxOfEveryTileWithData) {
    const UNI::String path = SavedFile("g.daz");
    DazWriter writer(path, {true, 256});
    // west, south, east, north
    const BoundingBox box(-3000, -1000, 3000, 1000);
    ASSERT_TRUE(writer.addSubTileInfo(box));

    DazReader reader(path, 0);
    BoundingBox extent;
    std::vector<SubTileInfo> tiles;
    ASSERT_TRUE(reader.getSubTileInfo(extent, tiles));
    EXPECT_EQ(extent.west, -3000);
    EXPECT_EQ(extent.north, 1000);
    EXPECT_EQ(extent.east, 3000);
    EXPECT_EQ(extent.south, -1000);
    EXPECT_EQ(extent.centre.latitude, INT_MIN);
    // Column by column; tile (1, 0) has no data.
    ASSERT_EQ(tiles.size(), 5u);
    const int expected[][2] = {{0, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}};
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].column, expected[i][0]);
        EXPECT_EQ(tiles[i].row, expected[i][1]);
    }
    // Column width 2000, row height 1000.
    EXPECT_EQ(tiles[1].box.west, -3000);
    EXPECT_EQ(tiles[1].box.east, -1000);
    EXPECT_EQ(tiles[1].box.north, 0);
    EXPECT_EQ(tiles[1].box.south, -1000);
    EXPECT_EQ(tiles[3].box.west, 1000);
    EXPECT_EQ(tiles[3].box.north, 1000);
    std::vector<SubTileInfo> only;
    EXPECT_TRUE(reader.getSubTileInfo(only));
    EXPECT_EQ(only.size(), 5u);
}

TEST_F(DazWriterTest, SubTileInfo_WholeCircleWrapsLikeSemicircles) {
    // One column spanning the whole circle: its width does not fit an i32.
    ASSERT_TRUE(WriteDaz(dir_ / "w.daz", MakePicture(200, 100, 256, Never), kCodecPng, 256));
    DazWriter writer(Path("w.daz"), {true, 256});
    ASSERT_TRUE(writer.addSubTileInfo(BoundingBox(INT_MIN, -100, INT_MAX, 100)));
    DazReader reader(Path("w.daz"), 0);
    std::vector<SubTileInfo> tiles;
    ASSERT_TRUE(reader.getSubTileInfo(tiles));
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].box.west, INT_MIN);
    EXPECT_EQ(tiles[0].box.east, INT_MAX);
    EXPECT_EQ(tiles[0].box.north, 100);
    EXPECT_EQ(tiles[0].box.south, -100);
}

TEST_F(DazWriterTest, SubTileInfo_WrongRowCountFailsAfterTheBox) {
    const UNI::String path = SavedFile("r.daz");
    DazWriter writer(path, {true, 256});
    ASSERT_TRUE(writer.addKeyValues(Velmarsh::Daz::kKeyExtent, {I32(1), I32(2), I32(3), I32(4)}));
    // Two rows need three values.
    ASSERT_TRUE(writer.addKeyValues(Velmarsh::Daz::kKeyTileSizes, {I32(10), I32(20)}));
    DazReader reader(path, 0);
    BoundingBox box;
    std::vector<SubTileInfo> tiles;
    EXPECT_FALSE(reader.getSubTileInfo(box, tiles));
    EXPECT_EQ(box.west, 1);
    EXPECT_EQ(box.south, 4);
}

TEST_F(DazWriterTest, Signature_IsWhatTheReaderComposes) {
    const UNI::String path = SavedFile("s.daz");
    DazWriter writer(path, {true, 256});
    ASSERT_TRUE(writer.addKeyValue(kMapId, Bytes{'I', 'D'}));
    ASSERT_TRUE(writer.addKeyValues(Velmarsh::Daz::kKeyProducts, {Bytes{7, 7}, Bytes{8, 8}}));
    Bytes message;
    ASSERT_TRUE(writer.makeSignature({Velmarsh::Daz::kKeyProducts, 0, kMapId}, message));

    const Bytes file = FileBytes("s.daz");
    Bytes expected{7, 7, 8, 8};
    expected.insert(expected.end(), file.begin() + 34, file.begin() + 86);
    expected.insert(expected.end(), {'I', 'D'});
    EXPECT_EQ(message, expected);

    DazReader reader(path, 0);
    Bytes composed;
    ASSERT_TRUE(reader.composeSignature(composed));
    EXPECT_EQ(composed, expected);
    std::vector<Bytes> headerRange;
    ASSERT_TRUE(reader.getKeyValues(0, headerRange));
    EXPECT_EQ(headerRange, (std::vector<Bytes>{I32(34), I32(52)}));

    // Re-adding the extent keeps it out of the message; a missing component
    // fails with an empty message.
    Bytes failed{1};
    EXPECT_FALSE(writer.makeSignature({1500}, failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(writer.makeSignature({7}, failed));
}

TEST_F(DazWriterTest, SubTileInfo_TakesTheExtentOutOfTheSignedMessage) {
    const UNI::String path = SavedFile("x.daz");
    DazWriter writer(path, {true, 256});
    ASSERT_TRUE(writer.addSubTileInfo(BoundingBox(0, 0, 600, 300)));
    Bytes message;
    ASSERT_TRUE(writer.makeSignature({Velmarsh::Daz::kKeyExtent}, message));
    EXPECT_EQ(message.size(), 16u);
    ASSERT_TRUE(writer.addSubTileInfo(BoundingBox(0, 0, 600, 300)));
    DazReader reader(path, 0);
    Bytes composed{9};
    EXPECT_TRUE(reader.composeSignature(composed));
    EXPECT_TRUE(composed.empty());
}

TEST_F(DazWriterTest, FailedSave_LeavesThePreviousFileIntact) {
    const UNI::String path = SavedFile("a.daz");
    DazWriter writer(path, {true, 256});
    ASSERT_TRUE(writer.addKeyValue(kMapId, Bytes{1, 2, 3}));
    const Bytes before = FileBytes("a.daz");
    MetadataWriter keys;
    ASSERT_TRUE(keys.AddKeyValue(kMapId, Bytes{9, 9, 9, 9, 9, 9}, 0));
    for (host::AtomicStep step : {host::AtomicStep::Create, host::AtomicStep::Write,
                                  host::AtomicStep::Sync, host::AtomicStep::Rename}) {
        EXPECT_FALSE(keys.Save(path, writer.metadataOffset(), step));
        EXPECT_EQ(FileBytes("a.daz"), before);
    }
    // Nothing but the file is left in the folder.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    EXPECT_TRUE(keys.Save(path, writer.metadataOffset()));
    DazReader reader(path, 0);
    Bytes value;
    ASSERT_TRUE(reader.getKeyValue(kMapId, value));
    EXPECT_EQ(value, (Bytes{9, 9, 9, 9, 9, 9}));
}

TEST_F(DazWriterTest, MetadataWriter_KeepsOneSizeAKeyAndNamedPositions) {
    MetadataWriter keys;
    EXPECT_FALSE(keys.SetSignatureComponents({kMapId}));  // empty writer
    EXPECT_TRUE(keys.SetSignatureComponents({}));
    EXPECT_TRUE(keys.AddKeyValue(kMapId, Bytes(4, 1), 0));
    EXPECT_FALSE(keys.AddKeyValue(kMapId, Bytes(3, 1), 0));
    EXPECT_TRUE(keys.AddKeyValue(kMapId, Bytes(4, 2), 5));
    EXPECT_EQ(keys.keys().at(kMapId).position, 5);
    EXPECT_FALSE(keys.RemoveKeyValue(kMapId, 2));
    EXPECT_FALSE(keys.RemoveKeyValue(3000, 0));
    EXPECT_TRUE(keys.RemoveKeyValue(kMapId, 0));
    EXPECT_TRUE(keys.RemoveKeyValue(kMapId, 0));
    EXPECT_TRUE(keys.IsKeyPresent(kMapId));
    // A key without values takes a value of any size.
    EXPECT_TRUE(keys.AddKeyValue(kMapId, Bytes(7, 3), 0));
    EXPECT_TRUE(keys.AddKeyValue(3000, Bytes(2, 3), 0));
    EXPECT_FALSE(keys.SetSignatureComponents({3000, 1500, kMapId}));
    EXPECT_EQ(keys.keys().at(3000).position, 1);

    Bytes section;
    ASSERT_TRUE(keys.Serialize(section));
    EXPECT_EQ(std::memcmp(section.data(), "0100", 4), 0);
    EXPECT_EQ(UTL_get_le32(&section[4]), 2u);
    EXPECT_EQ(UTL_get_le32(&section[8]), uint32_t{kMapId});   // ascending: 2001 first
    EXPECT_EQ(UTL_get_le32(&section[8 + 8]), 8u + 32u);       // first value offset
    EXPECT_EQ(UTL_get_le32(&section[24]), 1u << 24 | 3000u);  // position 1
    EXPECT_EQ(UTL_get_le32(&section[24 + 8]), 8u + 32u + 7u);
    EXPECT_EQ(section.size(), 8u + 32u + 7u + 2u);

    MetadataWriter none;
    ASSERT_TRUE(none.Serialize(section));
    EXPECT_EQ(section, (Bytes{'0', '1', '0', '0', 0, 0, 0, 0}));
    EXPECT_FALSE(none.Save(UNI::String("/nonexistent/x.daz"), 34));
}

TEST_F(DazWriterTest, CorruptedMetadata_IsNeitherReadNorUpdated) {
    const UNI::String path = SavedFile("m.daz");
    const size_t section = FileBytes("m.daz").size();
    {
        DazWriter writer(path, {true, 256});
        ASSERT_TRUE(writer.addKeyValue(kMapId, Bytes{1, 2, 3, 4}));
        ASSERT_TRUE(writer.addKeyValue(3000, Bytes{5, 6}));
    }
    const Bytes good = FileBytes("m.daz");
    auto put = [](Bytes& f, size_t at, uint32_t v) { Velmarsh::Daz::Internal::PutU32(&f[at], v); };
    const size_t d0 = section + 8;  // first descriptor (key 2001)
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        bool readable;
    };
    const Case kCases[] = {
        {"version", [&](Bytes& f) { f[section + 3] = '1'; }, false},
        {"key count huge", [&](Bytes& f) { put(f, section + 4, 0x10000000u); }, false},
        {"values past the end", [&](Bytes& f) { put(f, d0 + 8, 0x7FFFFF00u); }, false},
        {"count huge", [&](Bytes& f) { put(f, d0 + 12, 0x40000000u); }, false},
        {"size zero with values",
         [&](Bytes& f) {
             put(f, d0 + 4, 0);
             put(f, d0 + 12, 0xFFFFFFFFu);
         },
         false},
        {"section cut short", [&](Bytes& f) { f.resize(section + 20); }, false},
        {"locator past the end", [&](Bytes& f) { put(f, 86 + 24 * 6, 0x00FFFFFFu); }, false},
        {"second descriptor repeats the first", [&](Bytes& f) { put(f, d0 + 16, 2001u); }, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        c.damage(file);
        testsupport::WriteFileBytes(dir_ / "m.daz", file.data(), file.size());
        DazReader reader(path, 0);
        ASSERT_TRUE(reader.valid());
        Bytes value;
        EXPECT_EQ(reader.getKeyValue(kMapId, value), c.readable);
        if (c.readable) {
            EXPECT_EQ(value, (Bytes{1, 2, 3, 4}));  // the first descriptor counts
        }
        DazWriter writer(path, {true, 256});
        if (!c.readable) {
            EXPECT_FALSE(writer.addKeyValue(4000, Bytes{1}));
            EXPECT_EQ(FileBytes("m.daz"), file);
        }
    }
}

TEST_F(DazWriterTest, MetadataOperations_RefuseFilesWithoutTheRecord) {
    const Bytes legacy = [] {
        Bytes f(52, 0);
        std::memcpy(f.data(), "DAZ100a0", 8);
        return f;
    }();
    testsupport::WriteFileBytes(dir_ / "l.daz", legacy.data(), legacy.size());
    DazWriter writer(Path("l.daz"), {true, 256});
    EXPECT_FALSE(writer.addKeyValue(kMapId, Bytes{1}));
    EXPECT_FALSE(writer.addSubTileInfo(BoundingBox(0, 0, 1, 1)));
    Bytes message;
    EXPECT_FALSE(writer.makeSignature({0}, message));
    EXPECT_EQ(FileBytes("l.daz"), legacy);
    DazWriter missing(Path("none.daz"), {true, 256});
    EXPECT_FALSE(missing.addKeyValue(kMapId, Bytes{1}));
}
