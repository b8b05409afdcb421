// Clipping of raster layers by the land/water mask: kept pixels with their
// brightness, the rest transparent, on 32-, 16- and 8-bit layer images; the
// refusals; and the mask colour from the display palette.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/foundation/settings/orv_global_settings.h"

using Orvane::OrvImage;
using Orvane::OrvDrawer::DrawerMask;
using Orvane::OrvDrawer::MaskGenerator;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace drawer_mask_test {

// Builds tiny masks and images by hand, runs MaskGenerator over them and reads the raw pixels
// back. MaskOf turns a list of booleans into a one-row indexed mask, Strip turns a list of packed
// values into a one-row image, and At reads or writes one pixel of such a row. Since everything is
// one row high, a column number is enough to match mask, input and result, and row stride plays no
// part. The palette test instead goes through the shared settings instance, whose display mode it
// changes and puts back.
constexpr uint32_t kInside = 0xFF336699u;

// Views the pixel bytes as an array of T, so x counts pixels, not bytes. T must have the width of
// the image's format (uint32_t, uint16_t or uint8_t here), and nothing checks x against the width.
template <typename T>
T& At(OrvImage& image, int x) {
    return reinterpret_cast<T*>(image.pixels)[x];
}

// A one-row mask: true keeps the pixel.
DrawerMask MaskOf(const std::vector<bool>& keep) {
    DrawerMask mask;
    mask.insideColor = kInside;
    mask.maskImage.Set(static_cast<int32_t>(keep.size()), 1, PixelFormat::Indexed8, nullptr);
    // Palette entry 0 is the outside and entry 1 equals insideColor, so the 0 and 1 written below
    // select dropped and kept pixels.
    mask.maskImage.palette = {Color(0xFFFFFFFFu), Color(kInside)};
    for (std::size_t x = 0; x < keep.size(); ++x) mask.maskImage.pixels[x] = keep[x] ? 1 : 0;
    return mask;
}

// The null pixel pointer leaves the image with a buffer of its own, which is then filled value by
// value. Values are already packed for the format; no colour conversion takes place.
template <typename T>
OrvImage Strip(PixelFormat format, const std::vector<T>& values) {
    OrvImage image(static_cast<int32_t>(values.size()), 1, format, nullptr);
    for (std::size_t x = 0; x < values.size(); ++x) At<T>(image, static_cast<int>(x)) = values[x];
    return image;
}

TEST(DrawerMask, Enhance_KeepsInsidePixelsWithTheirBrightnessAndClearsTheRest) {
    struct Case {
        float brightness;
        uint32_t kept;
    };
    // Each channel is multiplied and alpha stays 0xFF. At 0.6, the channels 100, 150, 200 become
    // 60, 90, 120, which is 3C5A78; at -1.0 the products are negative and stop at 0.
    const Case kCases[] = {
        {1.0f, 0xFF6496C8u},
        {0.6f, 0xFF3C5A78u},
        {2.0f, 0xFFC8FFFFu},  // saturates: 200 and 400 stay at 255
        {-1.0f, 0xFF000000u},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.brightness);
        OrvImage image = Strip<uint32_t>(PixelFormat::Argb8888, {0xFF6496C8u, 0xFF6496C8u});
        const uint32_t before = At<uint32_t>(image, 0);
        ASSERT_TRUE(MaskGenerator::EnhanceImage(MaskOf({true, false}), true, c.brightness, image));
        // Brightness 1 must give back the stored value bit for bit, so it is compared with the raw
        // pixel, not with a repacked colour.
        EXPECT_EQ(At<uint32_t>(image, 0),
                  c.brightness == 1.0f ? before : Color(c.kept).Pixel(PixelFormat::Argb8888));
        EXPECT_EQ(Color::FromPixel(At<uint32_t>(image, 1), PixelFormat::Argb8888).argb >> 24, 0u);
    }
}

// MaskOf leaves outsideColor at its default, transparent white. Rgb565 has no alpha, so there the
// cleared pixel is plain white.
TEST(DrawerMask, Enhance_SixteenBitAndIndexedImages) {
    const uint16_t grey = Color(0xFF808080u).Pixel(PixelFormat::Rgb565);
    OrvImage image16 = Strip<uint16_t>(PixelFormat::Rgb565, {grey, grey});
    ASSERT_TRUE(MaskGenerator::EnhanceImage(MaskOf({true, false}), true, 1.0f, image16));
    EXPECT_EQ(At<uint16_t>(image16, 0), grey);
    EXPECT_EQ(At<uint16_t>(image16, 1), Color(0x00FFFFFFu).Pixel(PixelFormat::Rgb565));

    OrvImage indexed = Strip<uint8_t>(PixelFormat::Indexed8, {0, 0, 1});
    indexed.palette = {Color(0xFF112233u), Color(0xFF445566u)};
    // In an indexed image, clearing changes the index: the outside colour is appended to the
    // two-entry palette as entry 2, and both dropped pixels point to it, whatever index they held.
    // The kept pixel stays at index 0.
    ASSERT_TRUE(MaskGenerator::EnhanceImage(MaskOf({true, false, false}), true, 0.5f, indexed));
    ASSERT_EQ(indexed.palette.size(), 3u);  // the outside colour once
    EXPECT_EQ(indexed.palette[2], Color(0x00FFFFFFu));
    EXPECT_EQ(At<uint8_t>(indexed, 0), 0);
    EXPECT_EQ(At<uint8_t>(indexed, 1), 2);
    EXPECT_EQ(At<uint8_t>(indexed, 2), 2);
}

// The mask must match the image exactly: one pixel too wide, one too narrow and an empty mask are
// all refused. A refusal leaves every pixel as it was.
TEST(DrawerMask, Enhance_RefusesWithoutEnhanceOrWithAMaskOfAnotherSize) {
    const std::vector<uint32_t> pixels = {0xFF6496C8u, 0xFF6496C8u};
    OrvImage image = Strip<uint32_t>(PixelFormat::Argb8888, pixels);
    EXPECT_FALSE(MaskGenerator::EnhanceImage(MaskOf({true, false}), false, 0.6f, image));
    EXPECT_FALSE(MaskGenerator::EnhanceImage(MaskOf({true, false, true}), true, 0.6f, image));
    EXPECT_FALSE(MaskGenerator::EnhanceImage(MaskOf({true}), true, 0.6f, image));
    EXPECT_FALSE(MaskGenerator::EnhanceImage(DrawerMask{}, true, 0.6f, image));
    for (int x = 0; x < 2; ++x) EXPECT_EQ(At<uint32_t>(image, x), pixels[x]);
}

TEST(DrawerMask, MaskColour_IsTheDisplayPalettesObjectColourOfKindFour) {
    // The background object colour of each set: white by day, black by night.
    auto& settings = Orvane::OrvGlobalSettings::GetInstance();
    // The settings instance is shared by the whole process, so the mode found here is restored
    // after the loop.
    const auto mode = settings.GetDisplayMode();
    struct Case {
        Orvane::DisplayMode mode;
        uint32_t colour;
    };
    for (const Case& c : {Case{Orvane::DisplayMode::Day, 0xFFFFFFFFu},
                          Case{Orvane::DisplayMode::Night, 0xFF000000u},
                          Case{Orvane::DisplayMode::S57, 0xFFD8F4E1u}}) {
        settings.SetDisplayMode(c.mode);
        Color colour;
        ASSERT_TRUE(MaskGenerator::GetMaskColor(colour));
        EXPECT_EQ(colour.argb, c.colour);
    }
    settings.SetDisplayMode(mode);
}

// Every byte order of the 32-bit formats, pixels of every kind of alpha in a
// long row, brightness below, at and above 1: a kept pixel comes out as its
// colour with each channel times the brightness (truncated, at most 255)
// packed again, every other pixel as the outside colour.
TEST(DrawerMask, Enhance_ThirtyTwoBitPixelsComeOutAsTheirScaledColours) {
    const PixelFormat formats[] = {PixelFormat::Argb8888, PixelFormat::Rgba8888,
                                   PixelFormat::Abgr8888, PixelFormat::Bgra8888};
    // 0xFF is listed twice to make opaque pixels come up in about a third of the draws.
    const uint32_t alphas[] = {0x00, 0x01, 0x80, 0xFE, 0xFF, 0xFF};
    // 67 is 4 * 16 + 3, so a loop taking 4, 8 or 16 pixels at a time still has a remainder to
    // handle.
    constexpr int kWidth = 67;
    std::mt19937 random(11);
    std::vector<uint32_t> colours(kWidth);
    std::vector<bool> keep(kWidth);
    for (int x = 0; x < kWidth; ++x) {
        colours[x] = (alphas[random() % 6] << 24) | (random() & 0xFFFFFFu);
        // Drops columns 2, 6, 10 and so on up to 66, the last one, so kept and dropped pixels mix
        // within each group of four.
        keep[x] = x % 4 != 2;
    }
    DrawerMask mask = MaskOf(keep);
    // Four different bytes, so a channel packed in the wrong place shows up in the dropped pixels
    // too.
    mask.outsideColor = Color(0x40102030u);
    for (PixelFormat format : formats) {
        for (float brightness : {0.6f, 1.0f, 1.7f}) {
            SCOPED_TRACE(testing::Message()
                         << "format " << static_cast<int>(format) << " brightness " << brightness);
            std::vector<uint32_t> pixels;
            for (uint32_t c : colours) pixels.push_back(Color(c).Pixel(format));
            OrvImage image = Strip<uint32_t>(format, pixels);
            ASSERT_TRUE(MaskGenerator::EnhanceImage(mask, true, brightness, image));
            for (int x = 0; x < kWidth; ++x) {
                uint32_t expected = mask.outsideColor.Pixel(format);
                if (keep[x] && brightness == 1.0f) {
                    expected = pixels[x];
                } else if (keep[x]) {
                    // The expected value is computed on the unpacked ARGB colour and packed again,
                    // which makes the same arithmetic serve all four byte orders. Alpha is copied
                    // unscaled.
                    const uint32_t c = Color::FromPixel(pixels[x], format).argb;
                    uint32_t scaled = c & 0xFF000000u;
                    for (int shift = 0; shift < 24; shift += 8) {
                        // The cast truncates before the clamp: 101 * 0.6 is 60.6 and gives 60,
                        // while 200 * 1.7 is 340 and gives 255.
                        const float product = static_cast<float>((c >> shift) & 0xFFu) * brightness;
                        scaled |=
                            static_cast<uint32_t>(std::clamp(static_cast<int>(product), 0, 255))
                            << shift;
                    }
                    expected = Color(scaled).Pixel(format);
                }
                EXPECT_EQ(At<uint32_t>(image, x), expected) << "pixel " << x;
            }
        }
    }
}

}  // namespace drawer_mask_test
