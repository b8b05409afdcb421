// Coverage tinting: the luminosity arithmetic, tile coverage through masks of
// 8, 16 and 32 bits on 32-, 16- and 8-bit images, region coverage by key
// colour, and the limits: masks smaller than the image and full palettes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/draw/orv_coverage_drawers.h"
#include "engine/mapdb/image/image.h"

using Orvane::OrvCoverageDrawers;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

namespace coverage_tint_test {

// Reads or writes one pixel in place through a reference. The stride counts elements of T, not
// bytes, so T must have the width of one pixel of the image's format; nothing here checks that or
// the bounds.
template <typename T>
T& At(Image& image, int x, int y) {
    return reinterpret_cast<T*>(image.pixels)[static_cast<std::size_t>(y) * image.stride + x];
}

// A width x 1 image of the given pixels.
template <typename T>
Image Strip(PixelFormat format, const std::vector<T>& values) {
    // The format and T must agree in size, since the values are stored as raw words with no
    // conversion. An Indexed8 strip leaves here without palette entries, so tests that tint
    // indices set the palette themselves.
    Image image(static_cast<int32_t>(values.size()), 1, format, nullptr);
    for (std::size_t x = 0; x < values.size(); ++x)
        At<T>(image, static_cast<int>(x), 0) = values[x];
    return image;
}

TEST(CoverageTint, Luminosity_DarkensByAmountAndBrightensWithAFloor) {
    struct Case {
        OrvCoverageDrawers::CoverageMode mode;
        int amount;
        uint32_t in, out;
    };
    // Fractions are dropped: 7/8 of 100 is 87.5 and gives 87. Brightening fits 5/4 with a floor of
    // 47 and a cap of 255: 38 gives 47, 0 is lifted to 47, and 250 would give 312 and stops at
    // 255. Mode 5, which is no named mode, lifts black to 47 just as brightening does.
    const Case kCases[] = {
        {OrvCoverageDrawers::kDarken, 0, 0x80C86400u, 0x80964B00u},    // 200,100,0 -> 150,75,0
        {OrvCoverageDrawers::kDarken, 1, 0xFFC86400u, 0xFFAF5700u},    // -> 175,87,0
        {OrvCoverageDrawers::kDarken, 2, 0xFFC86400u, 0xFF643200u},    // -> 100,50,0
        {OrvCoverageDrawers::kDarken, 7, 0xFFC86400u, 0xFF964B00u},    // other amounts: 3/4
        {OrvCoverageDrawers::kBrighten, 2, 0x400026FAu, 0x402F2FFFu},  // 0,38,250 -> 47,47,255
        {static_cast<OrvCoverageDrawers::CoverageMode>(5), 0, 0xFF000000u, 0xFF2F2F2Fu},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        Color color(c.in);
        OrvCoverageDrawers::Change_Color_Luminosity(
            color, c.mode, static_cast<OrvCoverageDrawers::LuminosityAmount>(c.amount));
        // The whole word is compared, so alpha has to come through unchanged too, as with 0x80 and
        // 0x40 in the table.
        EXPECT_EQ(color.argb, c.out);
    }
}

TEST(CoverageTint, TileCoverage_TintsTheMaskedPixelsOfDirectColourImages) {
    Image image = Strip<uint32_t>(PixelFormat::Argb8888, {0xFFC86400u, 0xFFC86400u, 0x00000000u});
    // A pixel is tinted where its mask value equals the value passed to the call, here 0. That
    // selects pixels 0 and 2, and pixel 2 is then spared for its alpha of 0.
    const Image mask8 = Strip<uint8_t>(PixelFormat::Indexed8, {0, 1, 0});
    OrvCoverageDrawers::TileCoverage(image, mask8, 0, OrvCoverageDrawers::kDarken,
                                     OrvCoverageDrawers::kKeepHalf);
    EXPECT_EQ(At<uint32_t>(image, 0, 0), Color(0xFF643200u).Pixel(PixelFormat::Argb8888));
    EXPECT_EQ(At<uint32_t>(image, 1, 0), 0xFFC86400u);  // covered
    EXPECT_EQ(At<uint32_t>(image, 2, 0), 0u);           // transparent

    const uint16_t white = Color(0xFFFFFFFFu).Pixel(PixelFormat::Rgb565);
    const uint16_t grey = Color(0xFF808080u).Pixel(PixelFormat::Rgb565);
    Image image16 = Strip<uint16_t>(PixelFormat::Rgb565, {grey, grey});
    // Only the first mask pixel equals the 0xFFFF passed below, so the second grey pixel shows
    // that the 16-bit comparison can also say no.
    const Image mask16 = Strip<uint16_t>(PixelFormat::Rgb565, {0xFFFF, 0});
    OrvCoverageDrawers::TileCoverage(image16, mask16, 0xFFFF, OrvCoverageDrawers::kBrighten,
                                     OrvCoverageDrawers::kKeepThreeQuarters);
    // 0x80 is 128, and 5/4 of it is 160, or 0xA0. Comparing packed values puts the expected colour
    // through the same loss of low bits as the tinted one.
    EXPECT_EQ(At<uint16_t>(image16, 0, 0), Color(0xFFA0A0A0u).Pixel(PixelFormat::Rgb565));
    EXPECT_EQ(At<uint16_t>(image16, 1, 0), grey);
    EXPECT_NE(white, grey);

    Image other = Strip<uint32_t>(PixelFormat::Argb8888, {0xFF808080u});
    const Image mask32 = Strip<uint32_t>(PixelFormat::Argb8888, {7});
    OrvCoverageDrawers::TileCoverage(other, mask32, 7, OrvCoverageDrawers::kDarken,
                                     OrvCoverageDrawers::kKeepHalf);
    EXPECT_EQ(At<uint32_t>(other, 0, 0), Color(0xFF404040u).Pixel(PixelFormat::Argb8888));
}

TEST(CoverageTint, TileCoverage_LeavesTheImageForOtherMaskDepthsAndSmallerMasks) {
    // Kept apart from the image as the reference for the final comparison.
    const std::vector<uint32_t> pixels = {0xFF808080u, 0xFF808080u, 0xFF808080u};
    Image image = Strip<uint32_t>(PixelFormat::Argb8888, pixels);
    // Nine zero bytes make three mask pixels of value 0, all matching the value passed. Size and
    // values would allow tinting, so the depth alone has to stop it.
    Image mask24(3, 1, PixelFormat::Rgb888, nullptr);
    std::fill(mask24.pixels, mask24.pixels + 9, 0);
    OrvCoverageDrawers::TileCoverage(image, mask24, 0, OrvCoverageDrawers::kDarken,
                                     OrvCoverageDrawers::kKeepHalf);
    // Two mask pixels against three image pixels: the whole call is declined, and the two pixels
    // the mask does reach stay untinted as well.
    const Image narrow = Strip<uint8_t>(PixelFormat::Indexed8, {0, 0});
    OrvCoverageDrawers::TileCoverage(image, narrow, 0, OrvCoverageDrawers::kDarken,
                                     OrvCoverageDrawers::kKeepHalf);
    // Wide enough but with no rows, so this is the height counterpart of the narrow mask.
    Image low(3, 0, PixelFormat::Indexed8, nullptr);
    OrvCoverageDrawers::TileCoverage(image, low, 0, OrvCoverageDrawers::kDarken,
                                     OrvCoverageDrawers::kKeepHalf);
    // One check serves all three calls, because they share the image and a darkened pixel would
    // stay dark: 0x80 halved is 0x40.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(At<uint32_t>(image, x, 0), pixels[x]);
}

TEST(CoverageTint, TileCoverage_IndexedImagesShareTintedPaletteEntries) {
    Image image = Strip<uint8_t>(PixelFormat::Indexed8, {0, 0, 1, 2, 0});
    image.palette = {Color(0xFFC86400u), Color(0xFF643200u), Color(0x00123456u)};
    const Image mask = Strip<uint8_t>(PixelFormat::Indexed8, {0, 0, 0, 0, 1});
    OrvCoverageDrawers::TileCoverage(image, mask, 0, OrvCoverageDrawers::kDarken,
                                     OrvCoverageDrawers::kKeepHalf);
    // 200,100,0 halves into the colour of entry 1: reused, no new entry.
    // 100,50,0 halves into a new entry 3; the transparent entry stays.
    ASSERT_EQ(image.palette.size(), 4u);
    // Half of 100 is 50 (0x32) and half of 50 is 25 (0x19).
    EXPECT_EQ(image.palette[3], Color(0xFF321900u));
    // Pixels 0 and 1 move from index 0 to 1 and must stop there: tinting them again through entry
    // 1 would give 3. The last pixel keeps index 0 because its mask value is 1.
    const uint8_t expected[] = {1, 1, 3, 2, 0};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At<uint8_t>(image, x, 0), expected[x]) << x;
}

// A palette that would pass 256 entries stops the tinting: no index wraps.
TEST(CoverageTint, FullPalette_StopsTheTintingWithoutWrappingIndices) {
    std::vector<Color> palette;
    // Every entry has green 0x80, and halving makes it 0x40, so no tinted colour is already in the
    // palette and each distinct index needs a new entry.
    for (uint32_t i = 0; i < 255; ++i) palette.push_back(Color(0xFF000000u | (i << 16) | 0x8000u));
    for (bool region : {false, true}) {
        SCOPED_TRACE(region);
        // Index 10 takes the one free place, 255, and its second pixel shares it. Index 20 would
        // need entry 256, which an 8-bit pixel would store as 0.
        Image image = Strip<uint8_t>(PixelFormat::Indexed8, {10, 10, 20, 30});
        image.palette = palette;
        const Image mask = Strip<uint8_t>(PixelFormat::Indexed8, {0, 0, 0, 0});
        if (region) {
            // The key has green 0 and so matches no palette entry, which leaves every pixel open
            // to tinting, like the all-zero mask in the other branch.
            OrvCoverageDrawers::RegionCoverage(image, Color(0xFF000001u),
                                               OrvCoverageDrawers::kDarken,
                                               OrvCoverageDrawers::kKeepHalf);
        } else {
            OrvCoverageDrawers::TileCoverage(image, mask, 0, OrvCoverageDrawers::kDarken,
                                             OrvCoverageDrawers::kKeepHalf);
        }
        ASSERT_EQ(image.palette.size(), 256u);
        EXPECT_EQ(At<uint8_t>(image, 0, 0), 255);
        EXPECT_EQ(At<uint8_t>(image, 1, 0), 255);
        EXPECT_EQ(At<uint8_t>(image, 2, 0), 20);  // no room left: untouched
        EXPECT_EQ(At<uint8_t>(image, 3, 0), 30);
    }
}

TEST(CoverageTint, RegionCoverage_TintsAllButTheKeyColour) {
    const Color key(0xFF00FF00u);
    // The last two pixels differ only in alpha, so the last one can be spared only for being
    // transparent.
    Image image = Strip<uint32_t>(PixelFormat::Argb8888,
                                  {key.Pixel(PixelFormat::Argb8888), 0xFFC86400u, 0x00C86400u});
    OrvCoverageDrawers::RegionCoverage(image, key, OrvCoverageDrawers::kDarken,
                                       OrvCoverageDrawers::kKeepSevenEighths);
    EXPECT_EQ(At<uint32_t>(image, 0, 0), key.Pixel(PixelFormat::Argb8888));
    EXPECT_EQ(At<uint32_t>(image, 1, 0), Color(0xFFAF5700u).Pixel(PixelFormat::Argb8888));
    EXPECT_EQ(At<uint32_t>(image, 2, 0), 0x00C86400u);

    Image indexed = Strip<uint8_t>(PixelFormat::Indexed8, {0, 1, 1, 2});
    indexed.palette = {key, Color(0xFFC86400u), Color(0x00C86400u)};
    OrvCoverageDrawers::RegionCoverage(indexed, key, OrvCoverageDrawers::kDarken,
                                       OrvCoverageDrawers::kKeepHalf);
    ASSERT_EQ(indexed.palette.size(), 4u);  // index 1 tinted once
    EXPECT_EQ(indexed.palette[3], Color(0xFF643200u));
    // Both pixels of index 1 move to the appended entry 3, while the key's index 0 and the
    // transparent index 2 stay.
    const uint8_t expected[] = {0, 3, 3, 2};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At<uint8_t>(indexed, x, 0), expected[x]) << x;
}

// Every byte order of the 32-bit formats, every mode and amount, and pixels of
// every kind of alpha (transparent, partial, opaque) in a row long enough for
// the row loops' wide steps and their remainder: each selected pixel comes
// out as its colour tinted and packed again, the others unchanged.
TEST(CoverageTint, TileCoverage_ThirtyTwoBitPixelsComeOutAsTheirTintedColours) {
    const PixelFormat formats[] = {PixelFormat::Argb8888, PixelFormat::Rgba8888,
                                   PixelFormat::Abgr8888, PixelFormat::Bgra8888};
    const struct {
        OrvCoverageDrawers::CoverageMode mode;
        OrvCoverageDrawers::LuminosityAmount amount;
    } tints[] = {{OrvCoverageDrawers::kDarken, OrvCoverageDrawers::kKeepThreeQuarters},
                 {OrvCoverageDrawers::kDarken, OrvCoverageDrawers::kKeepSevenEighths},
                 {OrvCoverageDrawers::kDarken, OrvCoverageDrawers::kKeepHalf},
                 {OrvCoverageDrawers::kBrighten, OrvCoverageDrawers::kKeepThreeQuarters}};
    const uint32_t alphas[] = {0x00, 0x01, 0x80, 0xFE, 0xFF, 0xFF};
    // 67 is 64 + 3, so steps of 4, 8 or 16 pixels each leave a remainder of three.
    constexpr int kWidth = 67;
    // The fixed seed keeps failures repeatable. No particular value matters, since the
    // expectations are computed from the same pixels.
    std::mt19937 random(7);
    std::vector<uint32_t> colours(kWidth);
    for (uint32_t& c : colours) c = (alphas[random() % 6] << 24) | (random() & 0xFFFFFFu);
    Image mask(kWidth, 1, PixelFormat::Indexed8, nullptr);
    // Two of every three pixels are selected. A period of 3 shares no factor with a step that is a
    // power of two, so selected and unselected pixels fall on each position within a step.
    for (int x = 0; x < kWidth; ++x) At<uint8_t>(mask, x, 0) = x % 3 == 1 ? 0 : 1;
    for (PixelFormat format : formats) {
        for (const auto& tint : tints) {
            SCOPED_TRACE(testing::Message() << "format " << static_cast<int>(format) << " mode "
                                            << tint.mode << " amount " << tint.amount);
            std::vector<uint32_t> pixels;
            for (uint32_t c : colours) pixels.push_back(Color(c).Pixel(format));
            // A channel above its alpha, as damaged data holds.
            pixels[5] = 0x80FFFFFFu;
            // Built anew for each tint, so that no tint works on the result of the one before.
            Image image = Strip<uint32_t>(format, pixels);
            OrvCoverageDrawers::TileCoverage(image, mask, 1, tint.mode, tint.amount);
            for (int x = 0; x < kWidth; ++x) {
                // Starts from the raw word, so an unselected or transparent pixel must keep its
                // exact bits rather than a repacked equivalent.
                uint32_t expected = pixels[x];
                Color colour = Color::FromPixel(pixels[x], format);
                // Alpha is tested after unpacking because its place in the word depends on the
                // format.
                if (x % 3 != 1 && (colour.argb >> 24) != 0) {
                    // The reference goes pixel by pixel through the function whose arithmetic the
                    // first test pins down, so this loop checks that TileCoverage agrees with it.
                    OrvCoverageDrawers::Change_Color_Luminosity(colour, tint.mode, tint.amount);
                    expected = colour.Pixel(format);
                }
                EXPECT_EQ(At<uint32_t>(image, x, 0), expected) << "pixel " << x;
            }
        }
    }
}

}  // namespace coverage_tint_test
