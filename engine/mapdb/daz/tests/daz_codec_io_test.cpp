// The file side of the readers and writers: content loading with and
// without the DAZ leading record, partial loads and the mosaic.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/daz/daz_png_writer.h"
#include "engine/mapdb/daz/tests/daz_codec_fixtures.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/rect.h"
#include "engine/storage/iocache/iocache_cache.h"
#include "engine/storage/iocache/iocache_file_open_cache_factory.h"
#include "engine/storage/iocache/tests/iocache_ufs_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::GetPixel;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::PngReader;
using Velmarsh::Daz::Writer::IImageWriter;
using Velmarsh::Daz::Writer::Internal::PngWriter;

// Binary mode keeps bytes such as 0x0A unchanged on platforms that translate line ends.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A 34-byte record that load accepts in front of the picture and leaves out of the bytes it
// returns. Bytes 2 to 21 are 0xFF, and the bad-record case below depends on that run.
std::vector<uint8_t> LeadingRecord() {
    std::vector<uint8_t> record(34, 0);
    record[0] = 0x22;
    for (int i = 2; i < 22; ++i) record[size_t(i)] = 0xFF;
    return record;
}

// The constructor is given no pixels, so Fill has to run before anything reads the image.
Image Solid(int w, int h, uint32_t argb, PixelFormat f = PixelFormat::Argb8888) {
    Image image(w, h, f, static_cast<const void*>(nullptr));
    image.Fill(Color(argb));
    return image;
}

// Reads whole 32-bit pixels, so the tests call it only on Argb8888 images.
uint32_t ArgbAt(const Image& image, int x, int y) {
    Color c;
    GetPixel<uint32_t>(image, x, y, c);
    return c.argb;
}

// The test framework builds a new fixture object for each test, so every test gets its own
// directory object and file names need to be unique only within one test.
class DazCodecIo : public testing::Test {
protected:
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    testsupport::TempDir dir_;
};

TEST_F(DazCodecIo, Load_ReadsTheContentAfterALeadingRecord) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(PngWriter().encode(Solid(4, 4, 0xFF00FF00u), png));
    std::vector<uint8_t> wrapped = LeadingRecord();
    wrapped.insert(wrapped.end(), png.begin(), png.end());
    std::vector<uint8_t> badRecord = wrapped;
    // Byte 5 lies inside the 0xFF run, so the file starts with neither an intact record nor the
    // PNG signature.
    badRecord[5] = 0;
    WriteFile(Path("plain.png"), png);
    WriteFile(Path("wrapped.png"), wrapped);
    WriteFile(Path("bad.png"), badRecord);
    // The 8-byte PNG signature and the 25-byte IHDR chunk make 33 bytes, so this file ends before
    // any pixel data.
    WriteFile(Path("short.png"), std::vector<uint8_t>(png.begin(), png.begin() + 33));

    std::vector<uint8_t> bytes;
    EXPECT_TRUE(PngReader(Path("plain.png")).load(bytes));
    EXPECT_EQ(bytes, png);
    // The vector still holds the result of the previous load, so equality here also shows that
    // load replaces its content instead of appending.
    EXPECT_TRUE(PngReader(Path("wrapped.png")).load(bytes));
    EXPECT_EQ(bytes, png);
    EXPECT_FALSE(PngReader(Path("bad.png")).load(bytes));
    EXPECT_FALSE(PngReader(Path("short.png")).load(bytes));
    Image image(4, 4, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    EXPECT_TRUE(PngReader(Path("wrapped.png")).load(image));
    EXPECT_EQ(ArgbAt(image, 3, 3), 0xFF00FF00u);
}

TEST_F(DazCodecIo, LoadRect_ScalesThePartIntoTheWholeImage) {
    // Left half red, right half blue.
    Image picture = Solid(8, 4, 0xFFFF0000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x)
            Velmarsh::Daz::Image::PutPixel<uint32_t>(picture, x, y, Color(0xFF0000FFu));
    ASSERT_TRUE(PngWriter(Path("halves.png")).save(picture));
    Image target(8, 8, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    // The 4x4 part starting at x = 4 is doubled to fill the 8x8 target. Target pixel (0, 0)
    // therefore comes from source pixel (4, 0), which is blue; if the rectangle were ignored it
    // would be red.
    ASSERT_TRUE(PngReader(Path("halves.png")).load(Rect(4, 0, 4, 4), target));
    EXPECT_EQ(ArgbAt(target, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(ArgbAt(target, 7, 7), 0xFF0000FFu);
}

TEST_F(DazCodecIo, Save_FailsWhenTheFileCannotBeCreated) {
    // The parent folders do not exist and save does not create them.
    EXPECT_FALSE(PngWriter(Path("no/such/folder/x.png")).save(Solid(2, 2, 0xFF000000u)));
    EXPECT_FALSE(PngWriter(Path("x.png")).save(Image()));  // nothing to encode
    const std::vector<uint8_t> bytes = {1, 2, 3};
    // This overload stores the bytes as given: three bytes that are no PNG are written and read
    // back unchanged.
    ASSERT_TRUE(PngWriter(Path("raw.bin")).save(bytes));
    std::ifstream in(Path("raw.bin"), std::ios::binary);
    const std::vector<uint8_t> back((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    EXPECT_EQ(back, bytes);
}

TEST_F(DazCodecIo, Mosaic_PlacesThePiecesOnATransparentCanvas) {
    std::vector<IImageWriter::Piece> pieces;
    pieces.emplace_back(Solid(2, 2, 0xFFFF0000u), Rect(0, 0, 2, 2));
    // This piece covers x 4 to 5 and y 2 to 3, so (5, 3) is its last pixel and also the last of
    // the 6x4 canvas. Pixel (3, 0) lies in neither piece and must stay 0, transparent black.
    pieces.emplace_back(Solid(2, 2, 0xFF00FF00u), Rect(4, 2, 2, 2));
    PngWriter writer(Path("mosaic.png"));
    ASSERT_TRUE(writer.save(pieces, Rect(0, 0, 6, 4)));
    Image canvas(6, 4, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    ASSERT_TRUE(PngReader(Path("mosaic.png")).load(canvas));
    EXPECT_EQ(ArgbAt(canvas, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(ArgbAt(canvas, 5, 3), 0xFF00FF00u);
    EXPECT_EQ(ArgbAt(canvas, 3, 0), 0u);

    std::vector<uint8_t> bytes;
    // A canvas has to start at (0, 0) and needs at least one piece. The two origin coordinates are
    // tried separately, so a check of just one of them would not pass.
    EXPECT_FALSE(writer.encode(pieces, Rect(0, 1, 6, 4), bytes));
    EXPECT_FALSE(writer.encode(pieces, Rect(1, 0, 6, 4), bytes));
    EXPECT_FALSE(writer.encode(std::vector<IImageWriter::Piece>{}, Rect(0, 0, 6, 4), bytes));
}

// A path that is no plain file is asked of the block cache over the unified
// file system, which must be up.
class DazCodecIoCache : public iocache_test::UfsFixture {
protected:
    // Drops the cached entries while the file system is still mounted, so none of them outlasts
    // it. The prefix "/" matches every absolute path, including the /data paths used below.
    void BeforeUnmount() override {
        Velmarsh::Razurarez::IOCache::FileOpenCacheFactory::GetSystemCache()
            ->RemoveResourcesForPathPrefix("/");
    }
};

// The same reader is asked again after each failure, so a failed call must not make a later one
// succeed.
TEST_F(DazCodecIoCache, MissingFile_FailsEveryLoad) {
    PngReader reader("/data/none.png");
    std::vector<uint8_t> bytes;
    IImageReader::Info info;
    Image image(4, 4, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    EXPECT_FALSE(reader.load(bytes));
    EXPECT_FALSE(reader.getInfo(info));
    EXPECT_FALSE(reader.load(image));
    EXPECT_FALSE(reader.load(Rect(0, 0, 2, 2), image));
    EXPECT_FALSE(PngReader().load(bytes));  // a decode-only reader has no file
}

TEST_F(DazCodecIoCache, UnifiedPath_IsReadThroughTheBlockCache) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(PngWriter().encode(Solid(3, 2, 0xFF123456u), png));
    // Put takes the name alone, while the reader's path carries the /data mount point.
    Put("cached.png", std::string(png.begin(), png.end()));
    PngReader reader("/data/cached.png");
    IImageReader::Info info;
    // One reader serves getInfo and then load, so reading the header must not use up the content
    // for the second call.
    ASSERT_TRUE(reader.getInfo(info));
    EXPECT_EQ(info.width, 3);
    Image image(3, 2, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    ASSERT_TRUE(reader.load(image));
    // (2, 1) is the last pixel of the 3x2 picture. The channels 0x12, 0x34 and 0x56 all differ, so
    // a swapped channel order would show here, unlike with a grey.
    EXPECT_EQ(ArgbAt(image, 2, 1), 0xFF123456u);
}

}  // namespace
