/*
 * Round-trips pictures through lossy WebP, in memory and through files, and compares the colours
 * within a tolerance. The reader takes its output size and format from the image it is given and
 * scales the picture to fit, so the caller selects the scale by allocating the destination. Alpha
 * is tested separately: first as decoded pixels, then as the pixel size reported from a file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/mapdb/daz/daz_webp_reader.h"
#include "engine/mapdb/daz/daz_webp_writer.h"
#include "engine/mapdb/daz/tests/daz_codec_fixtures.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_pixels.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::GetPixel;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::WebPReader;
using Velmarsh::Daz::Writer::Internal::WebPWriter;

using dazcodec::Empty;

// A failed encode is only recorded, since ASSERT cannot be used in a function that returns a
// value. The tests therefore get whatever bytes were produced.
std::vector<uint8_t> EncodeWebP(const Image& image) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WebPWriter(95).encode(image, bytes));
    return bytes;
}

TEST(DazCodecWebP, RoundTrip_DecodesIntoEveryFormat) {
    const std::vector<uint8_t> bytes = EncodeWebP(dazcodec::Gradient(64, 32, PixelFormat::Rgb888));
    // The container's opening header alone is 12 bytes: RIFF, a length and WEBP. A larger result
    // shows that something follows it.
    ASSERT_GT(bytes.size(), 12u);
    const PixelFormat kFormats[] = {PixelFormat::Rgb888,   PixelFormat::Argb8888,
                                    PixelFormat::Abgr8888, PixelFormat::Bgra8888,
                                    PixelFormat::Rgba8888, PixelFormat::Rgb565};
    for (PixelFormat f : kFormats) {
        SCOPED_TRACE(int(f));
        Image decoded = Empty(64, 32, f);
        ASSERT_TRUE(WebPReader().decode(decoded, bytes));
        EXPECT_LE(dazcodec::MaxDifference(dazcodec::Gradient(64, 32, f), decoded), 16);
    }
}

TEST(DazCodecWebP, RoundTrip_KeepsAlpha) {
    Image source = Empty(16, 16, PixelFormat::Argb8888);
    // Clears the whole picture to transparent first, so that only the left eight columns painted
    // below are opaque.
    source.Fill(Color(0x00000000u));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            Velmarsh::Daz::Image::PutPixel<uint32_t>(source, x, y, Color(0xFF3060C0u));
    const std::vector<uint8_t> bytes = EncodeWebP(source);
    Image decoded = Empty(16, 16, PixelFormat::Argb8888);
    ASSERT_TRUE(WebPReader().decode(decoded, bytes));
    Color left, right;
    // Both samples lie well away from the edge at column 8, where lossy coding could blend the two
    // halves. Only alpha is compared.
    GetPixel<uint32_t>(decoded, 2, 8, left);
    GetPixel<uint32_t>(decoded, 13, 8, right);
    EXPECT_EQ(left.argb >> 24, 0xFFu);
    EXPECT_EQ(right.argb >> 24, 0u);
}

TEST(DazCodecWebP, Decode_ScalesToTheImageSize) {
    const std::vector<uint8_t> bytes =
        EncodeWebP(dazcodec::Gradient(512, 512, PixelFormat::Rgb888));
    // No scale is passed to the reader: the 256 x 256 destination alone asks for half size. The
    // JPEG reader differs here, as it refuses an image that does not match its denominator.
    Image half = Empty(256, 256, PixelFormat::Rgb888);
    ASSERT_TRUE(WebPReader().decode(half, bytes));
    // This relies on a 256-pixel gradient looking like the 512-pixel one shrunk by half.
    EXPECT_LE(dazcodec::MaxDifference(dazcodec::Gradient(256, 256, PixelFormat::Rgb888), half), 16);
}

TEST(DazCodecWebP, Decode_RefusesDataThatIsNoWebP) {
    const std::vector<uint8_t> good = EncodeWebP(dazcodec::Gradient(8, 8, PixelFormat::Rgb888));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    // Covers no data, a bare container tag, a real file cut in half and 64 bytes without a valid
    // header. Each has to give false.
    const std::vector<uint8_t> cases[] = {
        {}, {'R', 'I', 'F', 'F'}, truncated, std::vector<uint8_t>(64, 0x5A)};
    for (const auto& bytes : cases) {
        Image image = Empty(8, 8, PixelFormat::Rgb888);
        EXPECT_FALSE(WebPReader().decode(image, bytes));
    }
}

TEST(DazCodecWebP, File_GetInfoReportsAlpha) {
    testsupport::TempDir dir;
    const std::string opaque = (dir / "o.webp").string();
    const std::string clear = (dir / "c.webp").string();
    ASSERT_TRUE(WebPWriter(opaque, 80).save(dazcodec::Gradient(40, 20, PixelFormat::Rgb888)));
    Image translucent = Empty(40, 20, PixelFormat::Rgba8888);
    // Alpha 0x80 makes the picture really translucent, so the file has to keep an alpha channel.
    translucent.Fill(Color(0x80FF0000u));
    ASSERT_TRUE(WebPWriter(clear, 80).save(translucent));
    IImageReader::Info info;
    ASSERT_TRUE(WebPReader(opaque).getInfo(info));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 20);
    EXPECT_EQ(info.pixelSize, 3);
    // The same info object is used again, so this call has to overwrite the 3 left by the opaque
    // file. The value counts bytes per pixel: 3 without alpha, 4 with it.
    ASSERT_TRUE(WebPReader(clear).getInfo(info));
    EXPECT_EQ(info.pixelSize, 4);
}

}  // namespace
