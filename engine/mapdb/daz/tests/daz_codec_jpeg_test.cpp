/*
 * Encodes synthetic gradients to JPEG and decodes them again, in memory and through a temporary
 * file, then feeds the decoder shortened, damaged and unsupported streams. The caller allocates
 * the destination image with its size and format before decoding, and the return value tells
 * whether the stream could be decoded into it. Because JPEG is lossy, gradients are compared
 * within a tolerance instead of byte for byte. The tests share no state, so none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "engine/mapdb/daz/daz_jpeg_reader.h"
#include "engine/mapdb/daz/daz_jpeg_writer.h"
#include "engine/mapdb/daz/tests/daz_codec_fixtures.h"
#include "engine/mapdb/image/image.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Reader::IImageReader;
using Velmarsh::Daz::Reader::Internal::JpgReader;
using Velmarsh::Daz::Writer::Internal::JpgWriter;

using dazcodec::Empty;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed encode is
// therefore recorded but the bytes are still returned, and the calling test carries on with them.
// The high default quality keeps the loss small enough for the tolerances used below.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 99) {
    JpgWriter writer(quality);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.encode(image, bytes));
    return bytes;
}

TEST(DazCodecJpeg, RoundTrip_DecodesIntoRgbAndConvertedFormats) {
    const Image source = dazcodec::Gradient(64, 48, PixelFormat::Rgb888);
    const std::vector<uint8_t> bytes = EncodeJpeg(source);
    ASSERT_GT(bytes.size(), 2u);
    // FF D8 is the start-of-image marker that opens a JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    for (PixelFormat f :
         {PixelFormat::Rgb888, PixelFormat::Argb8888, PixelFormat::Rgba8888, PixelFormat::Rgb565}) {
        SCOPED_TRACE(int(f));
        Image decoded = Empty(64, 48, f);
        JpgReader reader;
        ASSERT_TRUE(reader.decode(decoded, bytes));
        // The reference is drawn afresh in the target format, so a 16-bit result is compared with
        // a 16-bit gradient and not with the 24-bit source.
        EXPECT_LE(dazcodec::MaxDifference(dazcodec::Gradient(64, 48, f), decoded), 12);
    }
}

TEST(DazCodecJpeg, Encode_TinyPicturesAreWrittenWhole) {
    // Headers and tables outgrow a 1 x 1 picture's raw three bytes: the
    // output must still be complete and decodable.
    for (int side : {1, 2, 7}) {
        SCOPED_TRACE(side);
        const Image source = dazcodec::Gradient(side, side, PixelFormat::Argb8888);
        const std::vector<uint8_t> bytes = EncodeJpeg(source);
        ASSERT_GT(bytes.size(), size_t(side * side * 3));
        // FF D9 is the end-of-image marker. Finding it in the last two bytes shows that the output
        // was neither cut short nor left with spare bytes behind it.
        EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
        EXPECT_EQ(bytes.back(), 0xD9);
        Image decoded = Empty(side, side, PixelFormat::Rgb888);
        EXPECT_TRUE(JpgReader().decode(decoded, bytes));
    }
}

TEST(DazCodecJpeg, Encode_RefusesAnImageWithoutPixels) {
    std::vector<uint8_t> bytes;
    // A default-constructed image has no pixel data to encode, and the writer must report that as
    // false.
    EXPECT_FALSE(JpgWriter(90).encode(Image(), bytes));
}

TEST(DazCodecJpeg, Decode_NeedsTheScaledOutputSize) {
    const std::vector<uint8_t> bytes =
        EncodeJpeg(dazcodec::Gradient(256, 256, PixelFormat::Rgb888), 80);
    struct Case {
        int denominator, side;
        bool ok;
    };
    // The image side has to equal 256 divided by the denominator exactly. With denominator 2 the
    // decoder produces 128 x 128, so an image of side 256 is refused although the picture would
    // fit inside it.
    const Case kCases[] = {
        {1, 256, true}, {1, 128, false}, {2, 128, true}, {2, 256, false}, {4, 64, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "1/" << c.denominator << " into " << c.side);
        Image image = Empty(c.side, c.side, PixelFormat::Rgb888);
        EXPECT_EQ(JpgReader(c.denominator).decode(image, bytes), c.ok);
    }
}

TEST(DazCodecJpeg, Decode_TruncatedStreamIsCompletedByAnEndMarker) {
    std::vector<uint8_t> bytes = EncodeJpeg(dazcodec::Gradient(64, 64, PixelFormat::Rgb888));
    // Dropping the last third removes the end marker and part of the picture data. Only success is
    // checked, since the pixels of the lost part cannot match the source.
    bytes.resize(bytes.size() * 2 / 3);
    Image image = Empty(64, 64, PixelFormat::Rgb888);
    EXPECT_TRUE(JpgReader().decode(image, bytes));
}

TEST(DazCodecJpeg, Decode_CorruptDataIsAnErrorNotAnExit) {
    const std::vector<uint8_t> good = EncodeJpeg(dazcodec::Gradient(32, 32, PixelFormat::Rgb888));
    size_t frame = 0;  // the frame header: FF C0, length, precision, height, width
    // Stops at the first baseline or extended frame marker (C0 or C1). The bound i + 1 keeps the
    // two-byte test inside the vector.
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && (good[i + 1] == 0xC0 || good[i + 1] == 0xC1)) {
            frame = i;
            break;
        }
    // The stream opens with FF D8, so a frame header cannot sit at offset 0, and 0 can stand for
    // not found. Without this stop the edits below would hit the wrong bytes.
    ASSERT_GT(frame, 0u);
    std::vector<uint8_t> emptyFrame = good;
    // Counted from the marker, bytes 5 and 6 hold the height and bytes 7 and 8 the width, so this
    // makes the picture 0 x 0 and leaves the rest of the header intact.
    for (size_t i = frame + 5; i < frame + 9; ++i) emptyFrame[i] = 0;
    std::vector<uint8_t> badPrecision = good;
    // Byte 4 is the sample precision. Baseline JPEG uses 8 bits, so 3 is not a value the decoder
    // can work with.
    badPrecision[frame + 4] = 3;
    std::vector<uint8_t> noStart = good;
    noStart[0] = 0x12;
    const std::vector<uint8_t> cases[] = {
        {}, {0xFF}, {0xFF, 0xD8}, emptyFrame, badPrecision, noStart, {1, 2, 3, 4, 5, 6, 7, 8}};
    for (const auto& bytes : cases) {
        Image image = Empty(32, 32, PixelFormat::Rgb888);
        EXPECT_FALSE(JpgReader().decode(image, bytes));
    }
    // The decoder is usable again after a failure.
    Image image = Empty(32, 32, PixelFormat::Rgb888);
    EXPECT_TRUE(JpgReader().decode(image, good));
}

TEST(DazCodecJpeg, Decode_GreyPicturesBecomeRgb) {
    // One component per pixel, which the decoder has to spread over the three channels of the
    // destination.
    const std::vector<uint8_t> bytes = dazcodec::MakeJpeg(16, 8, 1);
    Image image = Empty(16, 8, PixelFormat::Rgb888);
    ASSERT_TRUE(JpgReader().decode(image, bytes));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            // For this 24-bit format the stride is used as a byte count, so it is added without
            // multiplying by the pixel size.
            const uint8_t* p = image.pixels + y * image.stride + x * 3;
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
        }
}

TEST(DazCodecJpeg, Decode_RefusesFourChannelPictures) {
    for (bool ycck : {false, true}) {
        SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
        const std::vector<uint8_t> bytes = dazcodec::MakeJpeg(16, 8, 4, ycck);
        // A guard row after the picture shows that nothing is written past it.
        std::vector<uint8_t> buffer(16 * 3 * 9, 0xAB);
        // The image is laid over the vector's storage: 8 rows of 48 bytes make 384, while the
        // vector holds 432. The vector has to outlive the image.
        Image image(16, 8, PixelFormat::Rgb888, buffer.data(), 16 * 3 * 8, false);
        EXPECT_FALSE(JpgReader().decode(image, bytes));
        // Bytes 384 to 431 form the guard row. ASSERT ends the test at the first changed byte
        // instead of reporting up to 48 failures.
        for (size_t i = 16 * 3 * 8; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAB);
    }
}

TEST(DazCodecJpeg, File_SaveThenGetInfoAndLoad) {
    testsupport::TempDir dir;
    const std::string path = (dir / "picture.jpg").string();
    const Image source = dazcodec::Gradient(40, 30, PixelFormat::Rgb888);
    ASSERT_TRUE(JpgWriter(path, 99).save(source));

    JpgReader reader(path, 1);
    IImageReader::Info info;
    ASSERT_TRUE(reader.getInfo(info));
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 30);
    // The JPEG reader gives the pixel size in bytes. The PNG reader's tests expect bits in the
    // same field, so callers cannot treat the value alike for both.
    EXPECT_EQ(info.pixelSize, 3);
    Image decoded = Empty(40, 30, PixelFormat::Rgb888);
    ASSERT_TRUE(reader.load(decoded));
    EXPECT_LE(dazcodec::MaxDifference(source, decoded), 12);
}

}  // namespace
