/*
 * Checks the PNG writer and reader against each other and against pictures built directly by the
 * fixtures, which cover palettes, interlacing and layouts the reader refuses. PNG is lossless, so
 * round trips are compared byte for byte with a helper that skips row padding. Colours with zero
 * alpha are expected to come back as plain zero, and the translucent test picture is built so that
 * this loses nothing. Most tests stay in memory; the last one goes through a temporary file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/daz/daz_png_writer.h"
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
using Velmarsh::Daz::Reader::Internal::PngReader;
using Velmarsh::Daz::Writer::Internal::PngWriter;

using dazcodec::Empty;

// A picture with varied colours and alphas in a 32-bit format.
Image Translucent(int w, int h, PixelFormat f) {
    // Red is x * 30 and green is y * 40, so the values stay within eight bits only up to 9 columns
    // and 7 rows. A wider picture would carry red into the alpha bits.
    Image image = Empty(w, h, f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t alpha = (x + y) % 2 ? 255u : 0u;  // premultiplication keeps these exact
            const Color c((alpha << 24) | (uint32_t(x * 30) << 16) | (uint32_t(y * 40) << 8) |
                          0x55u);
            // A fully transparent pixel is stored as 0, because its colour would not survive
            // premultiplication and the exact comparison would fail. For example, (1, 0) becomes
            // 0xFF1E0055, while (8, 4) has an even sum and becomes 0.
            Velmarsh::Daz::Image::PutPixel<uint32_t>(image, x, y, alpha ? c : Color(0));
        }
    return image;
}

// Compares the visible bytes of each row, so images with different strides can still be equal and
// the contents of the padding do not matter. Size and format are checked first, which guarantees
// that both have the same bytes per pixel.
bool SamePixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.format != b.format) return false;
    // The stride counts bytes in 24-bit images and pixels in the other formats, so only the latter
    // is multiplied by the depth.
    const size_t rowA = a.depth == 3 ? a.stride : size_t(a.stride) * a.depth;
    const size_t rowB = b.depth == 3 ? b.stride : size_t(b.stride) * b.depth;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(a.pixels + y * rowA, b.pixels + y * rowB, size_t(a.width) * a.depth) != 0)
            return false;
    return true;
}

// Builds the string from a range, so zero bytes inside the file do not end the search early. The
// searched text itself ends at its first zero, which is enough for chunk names.
bool Contains(const std::vector<uint8_t>& bytes, const char* text) {
    const std::string s(bytes.begin(), bytes.end());
    return s.find(text) != std::string::npos;
}

TEST(DazCodecPng, RoundTrip_IsExactForEveryCompressionSetting) {
    // Setting 0 stores the rows (each with a filter byte), which never fits
    // the raw picture size: the output has to grow.
    for (int compression : {0, 1, 2, 9}) {
        SCOPED_TRACE(compression);
        const Image rgb = dazcodec::Gradient(33, 17, PixelFormat::Rgb888);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(PngWriter(compression).encode(rgb, bytes));
        // A row takes 99 bytes plus its filter byte, so 17 stored rows need 1700 bytes against
        // 1683 for the raw picture, even before the chunk headers.
        if (compression == 0) {
            EXPECT_GT(bytes.size(), size_t(33 * 17 * 3));
        }
        Image decoded = Empty(33, 17, PixelFormat::Rgb888);
        ASSERT_TRUE(PngReader().decode(decoded, bytes));
        EXPECT_TRUE(SamePixels(rgb, decoded));
    }
}

TEST(DazCodecPng, RoundTrip_KeepsAlphaOfThe32BitFormats) {
    // The four formats differ in channel order, so a swap in either the writer or the reader shows
    // up as different bytes.
    for (PixelFormat f : {PixelFormat::Argb8888, PixelFormat::Rgba8888, PixelFormat::Abgr8888,
                          PixelFormat::Bgra8888}) {
        SCOPED_TRACE(int(f));
        const Image source = Translucent(9, 5, f);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(PngWriter().encode(source, bytes));
        Image decoded = Empty(9, 5, f);
        ASSERT_TRUE(PngReader().decode(decoded, bytes));
        EXPECT_TRUE(SamePixels(source, decoded));
    }
}

TEST(DazCodecPng, Encode_TinyAndSixteenBitImages) {
    Image one = Empty(1, 1, PixelFormat::Rgb565);
    // Red 0xF8 is 31 in the five bits of Rgb565. The test expects 0xF8 back, so the writer has to
    // widen by shifting (31 * 8 = 248); repeating the high bits would give 255.
    one.Fill(Color(0xFFF80000u));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PngWriter().encode(one, bytes));
    Image decoded = Empty(1, 1, PixelFormat::Rgb888);
    ASSERT_TRUE(PngReader().decode(decoded, bytes));
    EXPECT_EQ(decoded.pixels[0], 0xF8);
    EXPECT_EQ(decoded.pixels[1], 0);
    EXPECT_EQ(decoded.pixels[2], 0);
}

TEST(DazCodecPng, Encode_PaletteImagesGoThroughTheirPalette) {
    Image indexed = Empty(3, 1, PixelFormat::Indexed8);
    // Entry 0 is opaque and entry 1 fully transparent, so the written file has to carry alpha as
    // well as colour.
    indexed.palette = {Color(0xFF102030u), Color(0x00000000u)};
    indexed.pixels[0] = 0;
    indexed.pixels[1] = 1;
    indexed.pixels[2] = 7;  // outside the palette: transparent black
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PngWriter().encode(indexed, bytes));
    Image decoded = Empty(3, 1, PixelFormat::Argb8888);
    ASSERT_TRUE(PngReader().decode(decoded, bytes));
    Color c;
    GetPixel<uint32_t>(decoded, 0, 0, c);
    EXPECT_EQ(c.argb, 0xFF102030u);
    GetPixel<uint32_t>(decoded, 2, 0, c);
    EXPECT_EQ(c.argb, 0u);
}

TEST(DazCodecPng, Encode_TransparencyFlagWritesTheTransparentColour) {
    const Image rgb = dazcodec::Gradient(4, 4, PixelFormat::Rgb888);
    std::vector<uint8_t> plain, keyed;
    ASSERT_TRUE(PngWriter().encode(rgb, plain));
    PngWriter writer;
    // The colour has to be set before encode is called. The writer is a named object here because
    // the setting belongs to it and not to the encode call.
    writer.setTransparency(Color(0xFF010203u));
    ASSERT_TRUE(writer.encode(rgb, keyed));
    EXPECT_FALSE(Contains(plain, "tRNS"));
    // This has to be fatal: if the name were absent, find would return npos, and adding 4 would
    // wrap round to a meaningless offset.
    ASSERT_TRUE(Contains(keyed, "tRNS"));
    const std::string s(keyed.begin(), keyed.end());
    // A chunk's data follows directly after its four-letter type, so adding 4 lands on the first
    // data byte.
    const size_t at = s.find("tRNS") + 4;
    // For an RGB picture the chunk holds red, green and blue as 16-bit big-endian numbers, so
    // 0x010203 becomes 00 01 00 02 00 03. The alpha of the colour is not stored.
    const uint8_t expected[] = {0, 1, 0, 2, 0, 3};
    EXPECT_EQ(std::memcmp(keyed.data() + at, expected, sizeof expected), 0);
}

TEST(DazCodecPng, Decode_RefusesWhatItDoesNotRead) {
    dazcodec::PngSpec grey;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    const std::vector<std::vector<uint8_t>> greyRows(4, std::vector<uint8_t>(4, 9));
    dazcodec::PngSpec deep;
    deep.bitDepth = 16;
    // Three channels of two bytes each give six bytes per pixel, against one byte per pixel in the
    // grey rows.
    const std::vector<std::vector<uint8_t>> deepRows(4, std::vector<uint8_t>(4 * 6, 9));
    const std::vector<uint8_t> rgb = dazcodec::MakePng({}, dazcodec::RgbRows(4, 4));
    std::vector<uint8_t> truncated = rgb;
    // The closing chunk takes 12 bytes, so removing 20 also cuts 8 bytes from the chunk before it.
    // Losing only the closing chunk would be a milder case.
    truncated.resize(rgb.size() - 20);
    std::vector<uint8_t> badCrc = rgb;
    // The signature takes 8 bytes, the chunk's length and type 8 more and its data 13, so the
    // check value starts at offset 29.
    badCrc[29] ^= 0xFF;  // inside the header chunk's check value
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Side of the destination image. It differs from the picture's own side of 4 in one row,
        // so that row fails on size alone.
        int side;
    };
    const Case kCases[] = {
        {"grey", dazcodec::MakePng(grey, greyRows), 4},
        {"16-bit", dazcodec::MakePng(deep, deepRows), 4},
        {"other size", rgb, 5},
        {"truncated", truncated, 4},
        {"bad check value", badCrc, 4},
        {"not a PNG", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4},
        {"empty", {}, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Image image = Empty(c.side, c.side, PixelFormat::Rgb888);
        EXPECT_FALSE(PngReader().decode(image, c.bytes));
    }
}

TEST(DazCodecPng, Decode_PaletteTakesAlphaFromItsTransparencyChunk) {
    dazcodec::PngSpec spec;
    spec.width = 2;
    spec.height = 1;
    spec.colourType = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{255, 0, 0}, {0, 0, 255}};
    const std::vector<std::vector<uint8_t>> rows = {{0, 1}};
    for (bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha);
        // An empty list leaves both entries opaque. With {0, 255} the first entry becomes
        // transparent and the second stays opaque.
        spec.paletteAlpha = withAlpha ? std::vector<png_byte>{0, 255} : std::vector<png_byte>{};
        Image image = Empty(2, 1, PixelFormat::Argb8888);
        ASSERT_TRUE(PngReader().decode(image, dazcodec::MakePng(spec, rows)));
        Color c;
        GetPixel<uint32_t>(image, 0, 0, c);
        // With alpha 0 the red entry has to arrive as 0 and not as 0x00FF0000, so the colour is
        // cleared together with the alpha.
        EXPECT_EQ(c.argb, withAlpha ? 0u : 0xFFFF0000u);
        GetPixel<uint32_t>(image, 1, 0, c);
        EXPECT_EQ(c.argb, 0xFF0000FFu);
    }
}

TEST(DazCodecPng, Decode_InterlacedPicturesAreReadWhole) {
    dazcodec::PngSpec spec;
    // Neither 13 nor 11 is a multiple of 8, the size of the interlacing pattern, so some passes
    // end in incomplete blocks.
    spec.width = 13;
    spec.height = 11;
    const auto rows = dazcodec::RgbRows(13, 11);
    Image plain = Empty(13, 11, PixelFormat::Rgb888);
    ASSERT_TRUE(PngReader().decode(plain, dazcodec::MakePng(spec, rows)));
    spec.interlaced = true;
    Image interlaced = Empty(13, 11, PixelFormat::Rgb888);
    ASSERT_TRUE(PngReader().decode(interlaced, dazcodec::MakePng(spec, rows)));
    EXPECT_TRUE(SamePixels(plain, interlaced));
    // Ties the result to the source row. Without it, two decodes that were wrong in the same way
    // would still compare equal.
    EXPECT_EQ(std::memcmp(plain.pixels, rows[0].data(), rows[0].size()), 0);
}

TEST(DazCodecPng, File_GetInfoReportsBitsPerPixel) {
    testsupport::TempDir dir;
    struct Case {
        PixelFormat format;
        int bits;
    };
    for (const Case c : {Case{PixelFormat::Rgb888, 24}, Case{PixelFormat::Argb8888, 32}}) {
        // Both rounds use the same path, so the second save has to replace the first file for its
        // 32 bits to be reported.
        const std::string path = (dir / "p.png").string();
        ASSERT_TRUE(PngWriter(path).save(dazcodec::Gradient(6, 3, c.format)));
        IImageReader::Info info;
        ASSERT_TRUE(PngReader(path).getInfo(info));
        EXPECT_EQ(info.width, 6);
        EXPECT_EQ(info.height, 3);
        // The PNG reader gives the pixel size in bits: 24 without alpha and 32 with it.
        EXPECT_EQ(info.pixelSize, c.bits);
    }
}

}  // namespace
