/*
 * Checks region loading end to end: a picture of solid tiles is written to a temporary DAZ file,
 * read back through DazReader into a destination prefilled with a background colour, and compared
 * by pixel and by the list of missing rectangles. The tests share the reader's tile pools, so the
 * fixture resets and allocates them before a test and resets them after it. Pixels that load has
 * no data for keep the background and appear in the missing list in destination coordinates. The
 * last tests build files by hand or patch a good one at fixed offsets.
 */
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "engine/mapdb/daz/daz_format.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/daz/daz_reader.h"
#include "engine/mapdb/daz/daz_tile_cache.h"
#include "engine/mapdb/daz/tests/daz_test_pictures.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

using namespace daztest;
using Velmarsh::Daz::ContentInfo;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Internal::kCodecJpeg;
using Velmarsh::Daz::Internal::kCodecPng;
using Velmarsh::Daz::Internal::kCodecWebP;
using Velmarsh::Daz::Reader::DazReader;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::ScaleInfo;

namespace {

// A 600-pixel side splits into 256 + 256 + 88, which is why the 3 x 3 grids below have narrower
// edge tiles.
constexpr int kEdge = 256;
constexpr uint32_t kBackground = 0xFF000000u;  // opaque black: not a tile colour

bool CentreTileTransparent(int column, int row) { return column == 1 && row == 1; }

// The pools are process-wide: every test starts with fresh ones.
class DazReaderRegion : public ::testing::Test {
protected:
    void SetUp() override {
        // Pools left at another size by an earlier test would change the slot counts checked here,
        // so they are dropped before the small set is allocated.
        DazReader::resetCaches();
        ASSERT_TRUE(DazReader::allocateCaches(DazReader::kSmall));
    }
    void TearDown() override { DazReader::resetCaches(); }

    UNI::String Path(const std::string& name) const { return UNI::String((dir_ / name).string()); }

    static Image Destination(int width, int height) {
        Image image(width, height, PixelFormat::Rgba8888, nullptr);
        image.Fill(Color(kBackground));
        return image;
    }

    testsupport::TempDir dir_;
};

// The right and bottom edges are exclusive: Rect(0, 0, 100, 200) covers x = 99 but not x = 100. An
// empty list covers nothing.
bool Covers(const std::vector<Rect>& list, int x, int y) {
    for (const Rect& r : list) {
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    }
    return false;
}

}  // namespace

TEST_F(DazReaderRegion, RoundTrip_FactorsOneTwoFourWithMissingTiles) {
    struct Case {
        const char* name;
        uint8_t codec;
        int destination;  // square side for a 600 x 600 picture
        int factor;
        int tolerance;
    };
    const Case kCases[] = {
        {"jpeg 1:1", kCodecJpeg, 600, 1, 8},  {"jpeg 1:2", kCodecJpeg, 300, 2, 8},
        {"jpeg 1:4", kCodecJpeg, 150, 4, 8},  {"webp 1:1", kCodecWebP, 600, 1, 12},
        {"webp 1:2", kCodecWebP, 300, 2, 12}, {"webp 1:4", kCodecWebP, 150, 4, 12},
        {"png 1:1", kCodecPng, 600, 1, 0},
    };
    const Image picture = MakePicture(600, 600, kEdge, CentreTileTransparent);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("rt") + std::to_string(c.codec) + ".daz";
        ASSERT_TRUE(WriteDaz(dir_ / name, picture, c.codec, kEdge));

        DazReader reader(Path(name), 0);
        ASSERT_TRUE(reader.valid());
        ScaleInfo scale;
        DazReader::GetScaledCache(Rect(0, 0, 600, 600), Rect(0, 0, c.destination, c.destination),
                                  kEdge, scale);
        EXPECT_EQ(scale.factor, c.factor);

        // Twice: cold, then from the pools.
        for (int pass = 0; pass < 2; ++pass) {
            Image out = Destination(c.destination, c.destination);
            std::vector<Rect> missing;
            ASSERT_TRUE(reader.load(Rect(0, 0, 600, 600), out, missing)) << "pass " << pass;
            // Maps source to destination pixels. For column 2 at 1:4 the visible width is min(256,
            // 88) = 88, its centre 512 + 44 = 556, and 556 * 0.25 = 139.
            const double k = c.destination / 600.0;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    // Centre of the tile's visible part, in destination pixels.
                    const int cx = static_cast<int>(
                        (column * kEdge + std::min(kEdge, 600 - column * kEdge) / 2) * k);
                    const int cy = static_cast<int>(
                        (row * kEdge + std::min(kEdge, 600 - row * kEdge) / 2) * k);
                    if (CentreTileTransparent(column, row)) {
                        EXPECT_EQ(PixelAt(out, cx, cy), kBackground);
                        EXPECT_TRUE(Covers(missing, cx, cy));
                    } else {
                        EXPECT_TRUE(
                            Near(PixelAt(out, cx, cy), TileColour(column, row), c.tolerance))
                            << column << "," << row << ": " << std::hex << PixelAt(out, cx, cy);
                        EXPECT_FALSE(Covers(missing, cx, cy));
                    }
                }
            }
        }
    }
}

TEST_F(DazReaderRegion, ReducedLoad_EdgeTilesOfOddSizeDecode) {
    // The last column is 89 pixels and the last row 87: halved or quartered,
    // the JPEG decoder rounds up where the region rounds down.
    const Image picture = MakePicture(601, 599, kEdge, [](int, int) { return false; });
    ASSERT_TRUE(WriteDaz(dir_ / "odd.daz", picture, kCodecJpeg, kEdge));
    DazReader reader(Path("odd.daz"), 0);
    // The three sides reduce the picture to about a half, a quarter and an eighth. At a half the
    // 89-pixel column is 45 wide for the decoder but 44 for the region.
    for (int side : {300, 150, 75}) {
        Image out = Destination(side, side);
        std::vector<Rect> missing;
        EXPECT_TRUE(reader.load(Rect(0, 0, 601, 599), out, missing)) << side;
        EXPECT_TRUE(missing.empty()) << side;
        EXPECT_TRUE(Near(PixelAt(out, side - 1, side - 1), TileColour(2, 2), 12)) << side;
    }
    // And without pools.
    DazReader::resetCaches();
    Image out = Destination(300, 300);
    std::vector<Rect> missing;
    EXPECT_TRUE(reader.load(Rect(0, 0, 601, 599), out, missing));
    EXPECT_TRUE(Near(PixelAt(out, 299, 299), TileColour(2, 2), 12));
}

TEST_F(DazReaderRegion, CacheSlot_ShrunkForEdgeTileServesFullTilesAgain) {
    // Four slots of 256 for nine tiles, of which five are narrower: every slot
    // carries an edge tile's shape into a later full tile.
    const Image picture = MakePicture(600, 600, kEdge, [](int, int) { return false; });
    ASSERT_TRUE(WriteDaz(dir_ / "slots.daz", picture, kCodecPng, kEdge));
    DazReader reader(Path("slots.daz"), 0);
    // Nine tiles cannot stay in four slots, so later passes have to reuse slots last shaped by
    // other tiles.
    for (int pass = 0; pass < 3; ++pass) {
        Image out = Destination(600, 600);
        std::vector<Rect> missing;
        ASSERT_TRUE(reader.load(Rect(0, 0, 600, 600), out, missing)) << pass;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(PixelAt(out, column * kEdge + 40, row * kEdge + 40),
                          TileColour(column, row));
            }
        }
    }
    EXPECT_EQ(DazReader::getCache(kEdge)->size(), 4);
}

// Path and tile position alone cannot identify a pooled tile: after the rename both match the old
// tiles while the pixels differ.
TEST_F(DazReaderRegion, ReplacedFile_IsNotServedOldTiles) {
    const auto never = [](int, int) { return false; };
    ASSERT_TRUE(
        WriteDaz(dir_ / "map.daz", MakePicture(300, 200, kEdge, never, 0), kCodecPng, kEdge));
    {
        DazReader reader(Path("map.daz"), 0);
        Image out = Destination(300, 200);
        std::vector<Rect> missing;
        ASSERT_TRUE(reader.load(Rect(0, 0, 300, 200), out, missing));
        EXPECT_EQ(PixelAt(out, 10, 10), TileColour(0, 0, 0));
        // A named front tile shows that the load really filled the pool; without that the checks
        // below would pass with no caching at all.
        EXPECT_FALSE(DazReader::getCache(kEdge)->front()->name.empty());
    }
    // A second reader of the unchanged file shares the pooled tiles.
    {
        DazReader reader(Path("map.daz"), 0);
        Image out = Destination(300, 200);
        std::vector<Rect> missing;
        ASSERT_TRUE(reader.load(Rect(0, 0, 300, 200), out, missing));
        EXPECT_EQ(PixelAt(out, 10, 10), TileColour(0, 0, 0));
    }
    // Replaced under the same path by a picture of other colours.
    ASSERT_TRUE(
        WriteDaz(dir_ / "new.daz", MakePicture(300, 200, kEdge, never, 1), kCodecPng, kEdge));
    std::filesystem::rename(dir_ / "new.daz", dir_ / "map.daz");
    DazReader reader(Path("map.daz"), 0);
    Image out = Destination(300, 200);
    std::vector<Rect> missing;
    ASSERT_TRUE(reader.load(Rect(0, 0, 300, 200), out, missing));
    // Seed 1 shifts the palette index by one: tile (0, 0) goes from 0 to 1 and tile (1, 0) from 3
    // to 4, so a stale tile shows in either check.
    EXPECT_EQ(PixelAt(out, 10, 10), TileColour(0, 0, 1));
    EXPECT_EQ(PixelAt(out, 290, 10), TileColour(1, 0, 1));
}

TEST_F(DazReaderRegion, SourcePartlyLeftOfPicture_ListsOnlyTheLeftStrip) {
    const Image picture = MakePicture(300, 200, kEdge, [](int, int) { return false; });
    ASSERT_TRUE(WriteDaz(dir_ / "strip.daz", picture, kCodecPng, kEdge));
    DazReader reader(Path("strip.daz"), 0);
    Image out = Destination(300, 200);
    std::vector<Rect> missing;
    // The source spans x from -100 to 200 at 1:1, so destination x = source x + 100 and the
    // picture begins at destination x = 100.
    ASSERT_TRUE(reader.load(Rect(-100, 0, 300, 200), out, missing));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], Rect(0, 0, 100, 200));
    EXPECT_EQ(PixelAt(out, 100, 10), TileColour(0, 0));
    EXPECT_EQ(PixelAt(out, 50, 10), kBackground);
}

TEST_F(DazReaderRegion, RegionOfEmptyTilesOnly_FailsAndListsItAsMissing) {
    const Image picture = MakePicture(600, 600, kEdge, CentreTileTransparent);
    ASSERT_TRUE(WriteDaz(dir_ / "hole.daz", picture, kCodecJpeg, kEdge));
    DazReader reader(Path("hole.daz"), 0);
    Image out = Destination(100, 100);
    std::vector<Rect> missing;
    // The source spans 300 to 400 both ways, inside the empty tile (1, 1) at 256 to 512. With
    // nothing to draw load returns false, yet it still fills the list of missing areas.
    EXPECT_FALSE(reader.load(Rect(300, 300, 100, 100), out, missing));
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], Rect(0, 0, 100, 100));
}

TEST_F(DazReaderRegion, ScaledCache_ChoosesFactorAndPool) {
    struct Case {
        int destination;  // of a 1000-pixel square source
        int factor;
        int poolEdge;  // 0: no pool
    };
    // The factor is a power of two near the ratio, not the ratio cut down: 1000 / 300 = 3.3 gives
    // 4 and 1000 / 10 = 100 gives 128, while 1000 / 650 = 1.5 stays at 1. The pool edge is 256 /
    // factor; at 128 that would be 2, for which no pool exists.
    const Case kCases[] = {
        {1000, 1, 256}, {650, 1, 256}, {500, 2, 128}, {300, 4, 64}, {10, 128, 0}};
    for (const Case& c : kCases) {
        ScaleInfo info;
        auto* cache = DazReader::GetScaledCache(
            Rect(0, 0, 1000, 1000), Rect(0, 0, c.destination, c.destination), kEdge, info);
        EXPECT_EQ(info.factor, c.factor) << c.destination;
        EXPECT_EQ(info.factor, 1 << info.shift);
        EXPECT_EQ(cache, c.poolEdge ? DazReader::getCache(c.poolEdge) : nullptr) << c.destination;
    }
    // Divided by 4, the values 300, 200 and 44 become 75, 50 and 11. A height of 1 would become 0,
    // so it is held at 1 and the rectangle does not vanish.
    Rect r(300, 200, 44, 1);
    ScaleInfo quarter;
    quarter.factor = 4;
    quarter.shift = 2;
    DazReader::ScaleRect(quarter, r);
    EXPECT_EQ(r, Rect(75, 50, 11, 1));
}

TEST_F(DazReaderRegion, PngFile_RefusesReductions) {
    const Image picture = MakePicture(600, 600, kEdge, [](int, int) { return false; });
    ASSERT_TRUE(WriteDaz(dir_ / "p.daz", picture, kCodecPng, kEdge));
    DazReader reader(Path("p.daz"), 0);
    Image out = Destination(300, 300);
    std::vector<Rect> missing;
    EXPECT_FALSE(reader.load(Rect(0, 0, 600, 600), out, missing));
}

TEST_F(DazReaderRegion, Caches_AllocateAndResetAsAWhole) {
    EXPECT_NE(DazReader::getCache(256), nullptr);
    EXPECT_EQ(DazReader::getCache(256)->size(), 4);
    EXPECT_EQ(DazReader::getCache(32)->size(), 32);
    EXPECT_EQ(DazReader::getCache(16), nullptr);
    DazReader::resetCaches();
    EXPECT_TRUE(DazReader::allocateCaches(DazReader::kLarge));
    EXPECT_EQ(DazReader::getCache(256)->size(), 16);
    EXPECT_EQ(DazReader::getCache(32)->size(), 128);
    // kNoCache returns false but is not without effect: the large set allocated just before is
    // gone afterwards.
    EXPECT_FALSE(DazReader::allocateCaches(DazReader::kNoCache));
    EXPECT_EQ(DazReader::getCache(256), nullptr);
}

// 300 x 200 pixels give two columns and one row; the second tile is 300 - 256 = 44 wide and 200
// high, the size of the image passed in.
TEST_F(DazReaderRegion, DecodeTile_ChecksColumnAndRow) {
    const Image picture = MakePicture(300, 200, kEdge, [](int, int) { return false; });
    ASSERT_TRUE(WriteDaz(dir_ / "t.daz", picture, kCodecPng, kEdge));
    DazReader reader(Path("t.daz"), 0);
    EXPECT_EQ(reader.getTilePixelDimension(), 256);
    EXPECT_EQ(reader.getSubtileWidth(), 2);
    EXPECT_EQ(reader.getSubtileHeight(), 1);
    EXPECT_EQ(reader.GetTileIdx(1, 0), 1);
    Image tile(44, 200, PixelFormat::Rgba8888, nullptr);
    EXPECT_TRUE(reader.decodeTile(1, 0, tile));
    EXPECT_EQ(PixelAt(tile, 0, 0), TileColour(1, 0));
    // Column and row are checked against their own bounds: (2, 0) and (0, 1) are one past the end,
    // and -1 must not wrap to a large index.
    for (auto [c, r] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
        EXPECT_FALSE(reader.decodeTile(c, r, tile)) << c << "," << r;
    }
    EXPECT_FALSE(reader.decode(tile, {}));
}

// ---------------------------------------------------------------------------
// Files written by hand

namespace {

// Overwrites four bytes in place with no bounds check, so the vector must already reach at + 4.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    Velmarsh::Daz::Internal::PutU32(bytes.data() + at, value);
}

// A failure is reported with EXPECT because ASSERT needs a void function; the test is then marked
// as failed but goes on with whatever bytes there are.
std::vector<uint8_t> EncodePng(const Image& tile) {
    std::vector<uint8_t> bytes;
    Velmarsh::Daz::Writer::Internal::PngWriter writer;
    EXPECT_TRUE(writer.encode(tile, bytes));
    return bytes;
}

// The oldest layout: no leading record, the header at 0, offsets from 0.
// Tile (0,0) of 16 x 10 red, tile (1,0) of 4 x 10 without data. With a
// stored block, the PNG signature lies at blockAt and the tile lacks it.
std::vector<uint8_t> LegacyFile(bool storedBlock) {
    Image tile = MakePicture(16, 10, 16, [](int, int) { return false; });
    std::vector<uint8_t> png = EncodePng(tile);
    // The 12 bytes are the 8-byte PNG signature and the 4-byte length of the first chunk. Tile and
    // block are cut at the same point, so that joined they give the full PNG.
    const uint32_t blockLength = storedBlock ? 12 : 0;
    // 52 header bytes, two table entries of 24 and the 4-byte length before the tile data make 104
    // bytes, zero where nothing is written below.
    std::vector<uint8_t> file(52 + 2 * 24 + 4, 0);
    std::memcpy(file.data(), "DAZ100a0", 8);
    Put32(file, 8, 16);               // edge
    Put32(file, 12, 4);               // bytes per pixel
    Put32(file, 16, 80u | 1u << 24);  // quality 80, PNG
    Put32(file, 20, 20);              // width
    Put32(file, 24, 10);              // height
    Put32(file, 28, 2);               // columns
    Put32(file, 32, 1);               // rows
    Put32(file, 36, 52);
    const uint32_t tileBytes = static_cast<uint32_t>(png.size()) - blockLength;
    // entry 0
    Put32(file, 52 + 8, 16);
    Put32(file, 52 + 12, 10);
    // The offset points past the length field: the length lies at 52 + 48 = 100 and the PNG bytes
    // start at 104.
    Put32(file, 52 + 16, 56 + 48);
    Put32(file, 52 + 20, tileBytes);
    // entry 1
    Put32(file, 76 + 0, 16);
    // Offset and size of this entry, at 92 and 96, stay zero, which marks a tile without data.
    Put32(file, 76 + 8, 4);
    Put32(file, 76 + 12, 10);
    Put32(file, 100, tileBytes);
    file.insert(file.end(), png.begin() + blockLength, png.end());
    if (storedBlock) {
        // Taken before the append, the size is the offset at which the block begins. Without a
        // block both fields stay zero and the tile is a complete PNG.
        Put32(file, 40, static_cast<uint32_t>(file.size()));
        Put32(file, 44, blockLength);
        file.insert(file.end(), png.begin(), png.begin() + blockLength);
    }
    return file;
}

}  // namespace

TEST_F(DazReaderRegion, LegacyFile_WithoutLeadingRecordReads) {
    for (bool storedBlock : {false, true}) {
        SCOPED_TRACE(storedBlock ? "stored block" : "no block");
        const std::vector<uint8_t> file = LegacyFile(storedBlock);
        testsupport::WriteFileBytes(dir_ / "legacy.daz", file.data(), file.size());
        DazReader reader(Path("legacy.daz"), 0);
        ASSERT_TRUE(reader.valid());
        IImageReader::Info info;
        ASSERT_TRUE(reader.getInfo(info));
        EXPECT_EQ(info.width, 20);
        EXPECT_EQ(info.height, 10);
        EXPECT_EQ(info.pixelSize, 4);
        ContentInfo content;
        ASSERT_TRUE(reader.getInfo(content));
        EXPECT_EQ(content.date, 19700101u);
        EXPECT_EQ(content.codec, kCodecPng);
        EXPECT_EQ(content.quality, 80);

        Image out = Destination(20, 10);
        std::vector<Rect> missing;
        ASSERT_TRUE(reader.load(Rect(0, 0, 20, 10), out, missing));
        EXPECT_EQ(PixelAt(out, 3, 3), TileColour(0, 0));
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_EQ(missing[0], Rect(16, 0, 4, 10));

        // No record, so no metadata section: keys read as absent.
        EXPECT_EQ(reader.GetMetadataSection(), 0);
        // Starts non-empty to show that an absent key clears the output while the call still
        // returns true.
        std::vector<uint8_t> value{1};
        EXPECT_TRUE(reader.getKeyValue(Velmarsh::Daz::kKeyMapId, value));
        EXPECT_TRUE(value.empty());
    }
}

// The header follows the 34-byte leading record and the table starts at 34 + 52 = 86. The 3 x 2
// tiles take 6 * 24 bytes, so the table ends at 230, and after a 4-byte length the first tile's
// bytes begin at 234.
TEST_F(DazReaderRegion, CorruptedTable_RefusesTheFileOrTheTile) {
    const Image picture = MakePicture(600, 300, kEdge, [](int, int) { return false; });
    ASSERT_TRUE(WriteDaz(dir_ / "good.daz", picture, kCodecPng, kEdge));
    const std::vector<uint8_t> good = testsupport::ReadFileBytes(dir_ / "good.daz");
    ASSERT_EQ(good.size() > 86 + 6 * 24, true);

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool valid;  // the reader opens
    };
    // Damage to the grid or the table is found on opening. Damage to a tile's range or bytes shows
    // only when that tile is read, so those files still open.
    const Case kCases[] = {
        {"tile edge 0", [](auto& f) { Put32(f, 34 + 8, 0); }, false},
        {"edge far beyond sane", [](auto& f) { Put32(f, 34 + 8, 0x40000000u); }, false},
        {"columns do not match width", [](auto& f) { Put32(f, 34 + 28, 2); }, false},
        {"rows huge", [](auto& f) { Put32(f, 34 + 32, 0x7FFFFFFFu); }, false},
        {"height huge to match huge rows",
         [](auto& f) {
             // Height 0x7FFFFFFF / 256 rounds up to 0x800000 rows, so the two agree and a
             // comparison of rows with height would accept them. A table of that many rows needs
             // about 600 MB, far more than the file holds.
             Put32(f, 34 + 24, 0x7FFFFFFFu);
             Put32(f, 34 + 32, 0x800000u);
         },
         false},
        {"table cut short", [](auto& f) { f.resize(86 + 24 * 3); }, false},
        {"entry moved off its cell", [](auto& f) { Put32(f, 86 + 24 + 0, 300); }, false},
        {"entry wider than its cell", [](auto& f) { Put32(f, 86 + 8, 5000); }, false},
        {"bad leading record", [](auto& f) { f[5] = 0; }, false},
        {"bad version", [](auto& f) { f[34 + 3] = '9'; }, false},
        {"tile range past the end", [](auto& f) { Put32(f, 86 + 20, 0x7FFFFFF0u); }, true},
        {"tile offset past the end", [](auto& f) { Put32(f, 86 + 16, 0xFFFFFFF0u); }, true},
        {"tile bytes garbage", [](auto& f) { std::memset(f.data() + 90 + 24 * 6, 0x5A, 40); },
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.damage(file);
        testsupport::WriteFileBytes(dir_ / "bad.daz", file.data(), file.size());
        DazReader reader(Path("bad.daz"), 0);
        EXPECT_EQ(reader.valid(), c.valid);
        Image out = Destination(600, 300);
        std::vector<Rect> missing;
        // A damaged first tile fails the whole region.
        EXPECT_FALSE(reader.load(Rect(0, 0, 600, 300), out, missing));
        if (!c.valid) {
            IImageReader::Info info;
            EXPECT_FALSE(reader.getInfo(info));
            EXPECT_EQ(reader.getTilePixelDimension(), -1);
        }
    }
}

// 0x22 is 34, so with the zero second byte a file starts like a leading record. The non-zero sizes
// end inside that record, right at its end, or inside the header, which would run to 34 + 52 = 86.
TEST_F(DazReaderRegion, ShortFiles_AreNotDazFiles) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{20}, size_t{34}, size_t{60}}) {
        std::vector<uint8_t> file(size, 0x22);
        if (size > 1) file[1] = 0;
        testsupport::WriteFileBytes(dir_ / "short.daz", file.data(), file.size());
        DazReader reader(Path("short.daz"), 0);
        EXPECT_FALSE(reader.valid()) << size;
    }
}
