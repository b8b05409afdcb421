/*
 * Checks the colour class against tables of fixed values: packing into and unpacking from each
 * pixel format, the properties of the formats, the alpha factor tables and the conversion to and
 * from HSL. Most tests walk a constant array of inputs with expected outputs, so a new case is
 * usually just a new row. The tests share no mutable state and can run in any order. Expected
 * pixels are written out as literals instead of being computed, so packing and unpacking cannot
 * hide the same mistake from each other.
 */
#include "engine/mapdb/image/color.h"

#include <gtest/gtest.h>

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// The enum has a fixed underlying type, so casting a number without an enumerator, such as 0, 14
// or 99, is well defined.
PixelFormat Format(int value) { return static_cast<PixelFormat>(value); }

struct PackCase {
    uint32_t argb;
    PixelFormat format;
    uint32_t pixel;
};

// Worked row: 0xFF112233 in Rgb565 keeps 0x11 >> 3 = 2, 0x22 >> 2 = 8 and 0x33 >> 3 = 6, giving
// 0x1000 | 0x0100 | 0x0006 = 0x1106. Rgb888 leaves the alpha byte in the value, because storing
// just three bytes is the caller's job.
const PackCase kPackCases[] = {
    {0xFFFFFFFF, PixelFormat::Rgb565, 0xFFFF},
    {0xFF112233, PixelFormat::Rgb565, 0x1106},
    {0xFF112233, PixelFormat::Bgr565, 0x3102},
    {0xFFFFFFFF, PixelFormat::Xrgb1555, 0xFFFF},
    {0x00000000, PixelFormat::Xrgb1555, 0x8000},  // bit 15 always set
    {0xFFFFFFFF, PixelFormat::Argb1555, 0xFFFF},
    {0xFEFFFFFF, PixelFormat::Argb1555, 0x7FFF},  // alpha bit only at 255
    {0xFFFFFFFF, PixelFormat::Rgba5551, 0xFFFF},
    {0x80FFFFFF, PixelFormat::Rgba5551, 0xFFFF},  // alpha bit from 128 on
    {0x7FFFFFFF, PixelFormat::Rgba5551, 0xFFFE},
    {0xFFFFFFFF, PixelFormat::Argb4444, 0xFFFF},
    {0x80FFFFFF, PixelFormat::Argb4444, 0x8888},  // premultiplied, top nibbles
    {0x80FF0000, PixelFormat::Rgba4444, 0x8008},
    {0x12345678, PixelFormat::Rgb888, 0x12345678},
    {0x80FF0000, PixelFormat::Argb8888, 0x80800000},  // 255 x 128/255 = 128.0
    {0x80FFFFFF, PixelFormat::Argb8888, 0x80808080},
    {0xFF112233, PixelFormat::Argb8888, 0xFF112233},
    {0xFF112233, PixelFormat::Rgba8888, 0x112233FF},
    {0xFF112233, PixelFormat::Abgr8888, 0xFF332211},
    {0xFF112233, PixelFormat::Bgra8888, 0x332211FF},
    {0x00FFFFFF, PixelFormat::Argb8888, 0x00000000},
    {0x12345678, PixelFormat::Indexed8, 0x12345678},
    {0x12345678, Format(0), 0x12345678},
    {0x12345678, Format(14), 0x12345678},
};

TEST(DazColor, Pixel_PacksEachFormatsLayout) {
    for (const PackCase& c : kPackCases) {
        // The hex setting stays on in the stream, so std::dec must come before the format number.
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.argb << " format " << std::dec << int(c.format));
        // All 32 bits are compared, so stray bits above a 16-bit pixel fail too.
        EXPECT_EQ(Color(c.argb).Pixel(c.format), c.pixel);
    }
}

struct UnpackCase {
    uint32_t pixel;
    PixelFormat format;
    uint32_t argb;
};

// The 1555 and 5551 formats are not premultiplied, so 0x7C00 keeps its red although its alpha is
// 0. In the premultiplied 0x80800000, red 128 x 255/128 returns to 255.
const UnpackCase kUnpackCases[] = {
    {0xFFFF, PixelFormat::Rgb565, 0xFFF8FCF8},  // low bits not replicated
    {0xFFFF, PixelFormat::Xrgb1555, 0xFFF8F8F8},
    {0x7FFF, PixelFormat::Xrgb1555, 0xFFF8F8F8},  // bit 15 ignored
    {0x001F, PixelFormat::Bgr565, 0xFFF80000},
    {0x7C00, PixelFormat::Argb1555, 0x00F80000},
    {0xFC00, PixelFormat::Argb1555, 0xFFF80000},
    {0x0001, PixelFormat::Rgba5551, 0xFF000000},
    {0xF800, PixelFormat::Rgba5551, 0x00F80000},
    {0x1F00, PixelFormat::Argb4444, 0x11100000},  // 240 x 15 = 3600, low byte 16
    {0xF800, PixelFormat::Argb4444, 0xFF800000},
    {0x8008, PixelFormat::Rgba4444, 0x88F00000},  // 128 x 255/136 = 240
    {0x00123456, PixelFormat::Rgb888, 0xFF123456},
    {0x80800000, PixelFormat::Argb8888, 0x80FF0000},
    {0x00123456, PixelFormat::Argb8888, 0x00123456},  // alpha 0: taken as stored
    {0xFF123456, PixelFormat::Argb8888, 0xFF123456},
    {0x80000080, PixelFormat::Rgba8888, 0x80FF0000},
    {0x80000080, PixelFormat::Abgr8888, 0x80FF0000},
    {0x00008080, PixelFormat::Bgra8888, 0x80FF0000},
    {0x12345678, PixelFormat::Indexed8, 0x12345678},
    {0x12345678, Format(99), 0x12345678},
};

TEST(DazColor, FromPixel_UnpacksEachFormatsLayout) {
    for (const UnpackCase& c : kUnpackCases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.pixel << " format " << std::dec << int(c.format));
        EXPECT_EQ(Color::FromPixel(c.pixel, c.format).argb, c.argb);
    }
}

// Only alpha 255 is sure to come back unchanged: at alpha 128 a channel of 7 is stored as 3 and
// read back as 5. Format 9 has three bytes and passes because reading it sets alpha to 255.
TEST(DazColor, OpaqueColoursSurviveThe32BitFormats) {
    for (int format = 9; format <= 13; ++format) {
        const Color colour(0xFF9A3C07);
        EXPECT_EQ(Color::FromPixel(colour.Pixel(Format(format)), Format(format)), colour) << format;
    }
}

struct FormatCase {
    int format;
    int depth;
    int bpp;
    bool alpha;
};

// Depth counts bytes and bpp bits. The rows for -1, 0 and 14 lie just outside the enumerators and
// must report nothing.
const FormatCase kFormatCases[] = {
    {0, 0, 0, false},  {1, 1, 8, true},   {2, 2, 16, false}, {3, 2, 16, false},
    {4, 2, 16, false}, {5, 2, 16, true},  {6, 2, 16, true},  {7, 2, 16, true},
    {8, 2, 16, true},  {9, 3, 24, false}, {10, 4, 32, true}, {11, 4, 32, true},
    {12, 4, 32, true}, {13, 4, 32, true}, {14, 0, 0, false}, {-1, 0, 0, false},
};

TEST(DazColor, FormatProperties) {
    for (const FormatCase& c : kFormatCases) {
        EXPECT_EQ(Color::FormatToDepth(Format(c.format)), c.depth) << c.format;
        EXPECT_EQ(Color::FormatToBpp(Format(c.format)), c.bpp) << c.format;
        EXPECT_EQ(Color::HasAlphaChannel(Format(c.format)), c.alpha) << c.format;
    }
}

// Exact comparison is intended, since the unpremultiply table truncates products of these factors
// and a tiny change could shift a channel by one. Entry 0 of the second table is 0 because 255 / 0
// has no usable value.
TEST(DazColor, LookupTablesHoldAlphaFactorsAndTheirReciprocals) {
    EXPECT_EQ(Color::sLT.first[0], 0.0f);
    EXPECT_EQ(Color::sLT.first[255], 1.0f);
    EXPECT_EQ(Color::sLT.first[51], 0.2f);
    EXPECT_EQ(Color::sLT.second[0], 0.0f);
    EXPECT_EQ(Color::sLT.second[1], 255.0f);
    EXPECT_EQ(Color::sLT.second[255], 1.0f);
    EXPECT_EQ(Color::sLT.second[17], 15.0f);
}

TEST(DazColor, DefaultIsOpaqueBlack) { EXPECT_EQ(Color().argb, 0xFF000000u); }

struct HslCase {
    uint32_t argb;
    int hue;
    float saturation;
    float lightness;
};

// For 0xFFFF8080 the maximum is 1 and the minimum 128/255 = 0.502, so lightness is 1.502 / 2 =
// 0.751 and saturation 0.498 / (2 - 1.502) = 1.
const HslCase kHslCases[] = {
    {0xFFFF0000, 0, 1.0f, 0.5f},
    {0x00FF0000, 0, 1.0f, 0.5f},  // alpha takes no part
    {0xFF00FF00, 120, 1.0f, 0.5f},
    {0xFF0000FF, 240, 1.0f, 0.5f},
    {0xFF808080, 0, 0.0f, 128.0f / 255.0f},
    {0xFFFFFFFF, 0, 0.0f, 1.0f},
    {0xFF400000, 0, 1.0f, 32.0f / 255.0f},  // dark: saturation over max + min
    {0xFFFF8080, 0, 1.0f, 0.75098039f},     // light: over 2 - max - min
    {0xFFFF00FF, 300, 1.0f, 0.5f},
};

TEST(DazColor, ToHSL) {
    for (const HslCase& c : kHslCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        // No valid result is -1, so an output left unwritten fails the checks.
        int hue = -1;
        float saturation = -1;
        float lightness = -1;
        Color(c.argb).ToHSL(hue, saturation, lightness);
        EXPECT_EQ(hue, c.hue);
        EXPECT_FLOAT_EQ(saturation, c.saturation);
        EXPECT_FLOAT_EQ(lightness, c.lightness);
    }
}

struct FromHslCase {
    int hue;
    float saturation;
    float lightness;
    uint32_t argb;
};

// In the last row the lowest channel is 2 x 0.75 - 1 = 0.5, and 127.5 truncates to 0x7F.
const FromHslCase kFromHslCases[] = {
    {120, 1.0f, 0.5f, 0xFF00FF00}, {0, 1.0f, 0.5f, 0xFFFF0000},
    {240, 1.0f, 0.5f, 0xFF0000FF}, {0, 0.0f, 0.5f, 0xFF7F7F7F},  // grey: 127.5 truncated
    {77, 0.0f, 1.0f, 0xFFFFFFFF},                                // hue ignored without saturation
    {0, 1.0f, 0.75f, 0xFFFF7F7F},
};

TEST(DazColor, FromHSL_IsAlwaysOpaque) {
    for (const FromHslCase& c : kFromHslCases) {
        SCOPED_TRACE(c.hue);
        EXPECT_EQ(Color::fromHSL(c.hue, c.saturation, c.lightness).argb, c.argb);
    }
}

// Hue is a fraction of a turn here, not degrees. On the rising part, below 1/6, the result is 0 +
// (1 - 0) x 6 x 0.1 = 0.6.
TEST(DazColor, HueToRGB_PiecewiseOverTheWrappedHue) {
    EXPECT_FLOAT_EQ(Color::HueToRGB(0.0f, 1.0f, 0.1f), 0.6f);   // rising
    EXPECT_FLOAT_EQ(Color::HueToRGB(0.0f, 1.0f, 0.3f), 1.0f);   // plateau
    EXPECT_FLOAT_EQ(Color::HueToRGB(0.0f, 1.0f, 0.8f), 0.0f);   // floor
    EXPECT_FLOAT_EQ(Color::HueToRGB(0.0f, 1.0f, -0.9f), 0.6f);  // wrapped up by 1
    EXPECT_FLOAT_EQ(Color::HueToRGB(0.0f, 1.0f, 1.1f), 0.6f);   // wrapped down by 1
}

}  // namespace
