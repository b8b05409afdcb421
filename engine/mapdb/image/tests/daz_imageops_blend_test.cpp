// Blending, overwriting and converting images.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/tests/daz_imageops_test_util.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::GetPixel;
using Velmarsh::Daz::Image::GetPixel24;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::PutPixel;
using Velmarsh::Daz::Image::PutPixel24;
using Mode = Image::BlendingMode;

using daz_imageops_test::Empty;

// The colour goes through the format's packing, so reading it back may give a coarser one: white
// in Rgb565 comes back as 0xFFF8FCF8.
Image Solid(int w, int h, PixelFormat f, uint32_t argb) {
    Image image = Empty(w, h, f);
    image.Fill(Color(argb));
    return image;
}

// The colour at (x, y) whatever the depth.
Color At(const Image& image, int x, int y) {
    // For an indexed image palette.at throws std::out_of_range when the pixel's index lies past
    // the palette, so such pixels must not be read through this helper.
    Color c;
    switch (image.depth) {
        case 1:
            return image.palette.at(image.pixels[size_t(y) * image.stride + size_t(x)]);
        case 2:
            GetPixel<uint16_t>(image, x, y, c);
            return c;
        case 3:
            GetPixel24(image, x, y, c);
            return c;
        default:
            GetPixel<uint32_t>(image, x, y, c);
            return c;
    }
}

// For an indexed image the low byte of the colour is stored as the palette index itself; no
// palette entry is looked up or added.
void Put(Image& image, int x, int y, Color c) {
    switch (image.depth) {
        case 1:
            image.pixels[size_t(y) * image.stride + size_t(x)] = static_cast<uint8_t>(c.argb);
            return;
        case 2:
            PutPixel<uint16_t>(image, x, y, c);
            return;
        case 3:
            PutPixel24(image, unsigned(x), unsigned(y), c);
            return;
        default:
            PutPixel<uint32_t>(image, x, y, c);
            return;
    }
}

TEST(DazImageOpsBlend, Blend_DispatchTable) {
    struct Case {
        PixelFormat self, other;
        Mode mode;
        bool ok;
    };
    // Whether a pair is served depends on both formats and the mode together. Rgb565 takes an
    // Argb8888 source by key but refuses an Rgb888 one, and Mode(7) passes between two Argb8888
    // images, which are key-copied whatever the mode, yet fails for Argb8888 with Rgb565.
    const Case kCases[] = {
        {PixelFormat::Rgb565, PixelFormat::Rgb888, Mode::KeyColor, false},
        {PixelFormat::Rgb565, PixelFormat::Rgb565, Mode::Multiply, false},
        {PixelFormat::Rgb565, PixelFormat::Indexed8, Mode::Multiply, false},
        {PixelFormat::Rgb565, PixelFormat::Argb8888, Mode::KeyColor, true},
        {PixelFormat::Argb8888, PixelFormat::Rgb888, Mode::KeyColor, false},
        {PixelFormat::Argb8888, PixelFormat::Argb8888, Mode(7), true},
        {PixelFormat::Argb8888, PixelFormat::Rgb565, Mode(7), false},
        {PixelFormat::Rgb888, PixelFormat::Argb8888, Mode::KeyColor, false},
        {PixelFormat::Indexed8, PixelFormat::Indexed8, Mode::KeyColor, false},
    };
    const Color key(0xFF000000u);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.self) << " with " << int(c.other));
        Image self = Solid(2, 2, c.self, 0xFF808080u);
        Image other = Solid(2, 2, c.other, 0xFF808080u);
        EXPECT_EQ(self.Blend(other, c.mode, &key), c.ok);
    }
    // Both formats are served here, so the refusal can only come from the widths, 2 against 3.
    Image self = Solid(2, 2, PixelFormat::Argb8888, 0);
    EXPECT_FALSE(self.Blend(Solid(3, 2, PixelFormat::Argb8888, 0), Mode::KeyColor, &key));
}

TEST(DazImageOpsBlend, Blend_KeyCopyReplacesAllButTheKey) {
    Image self = Solid(2, 1, PixelFormat::Rgb565, 0xFFFFFFFFu);
    Image other = Solid(2, 1, PixelFormat::Argb8888, 0xFF000000u);
    Put(other, 1, 0, Color(0xFFFF0000u));
    const Color key(0xFF000000u);
    // The key is compared with the source's pixels, not with the destination's: black at x = 0
    // leaves white in place, and red at x = 1 is written and loses its low bits in Rgb565.
    ASSERT_TRUE(self.Blend(other, Mode::KeyColor, &key));
    EXPECT_EQ(At(self, 0, 0).argb, 0xFFF8FCF8u);  // kept
    EXPECT_EQ(At(self, 1, 0).argb, 0xFFF80000u);  // replaced

    // A null key does nothing and succeeds.
    Image unchanged = Solid(2, 1, PixelFormat::Rgb565, 0xFFFFFFFFu);
    EXPECT_TRUE(
        unchanged.Blend(Solid(2, 1, PixelFormat::Rgb565, 0xFF000000u), Mode::KeyColor, nullptr));
    EXPECT_EQ(At(unchanged, 0, 0).argb, 0xFFF8FCF8u);

    // Two 32-bit images take the key copy even when asked to multiply.
    Image dark = Solid(1, 1, PixelFormat::Argb8888, 0xFF404040u);
    // A real multiply would darken 0x40 to 64 * 128 / 255 = 32, or 0x20. Finding 0x80 shows that
    // the source pixel was copied over.
    ASSERT_TRUE(dark.Blend(Solid(1, 1, PixelFormat::Argb8888, 0xFF808080u), Mode::Multiply, &key));
    EXPECT_EQ(At(dark, 0, 0).argb, 0xFF808080u);
}

TEST(DazImageOpsBlend, Blend_PaletteCopySkipsTheTransparentIndex) {
    Image other = Empty(4, 1, PixelFormat::Indexed8);
    // Blue stands in the palette twice, at 0 and 2, so that the cases can tell which of two equal
    // entries becomes the transparent index.
    other.palette = {Color(0xFF0000FFu), Color(0xFF00FF00u), Color(0xFF0000FFu)};
    for (int x = 0; x < 4; ++x) other.pixels[x] = static_cast<uint8_t>(x);  // index 3 is outside
    struct Case {
        const char* what;
        bool withKey;
        uint32_t key;
        uint32_t expected[4];
    };
    const uint32_t W = 0xFFFFFFFFu, B = 0xFF0000FFu, G = 0xFF00FF00u;
    // The key is turned into one index and pixels are skipped by index, not by colour. With blue
    // as key index 2 is skipped, yet pixel 0 still draws the same blue. Without a match, or
    // without a key, index 0 is skipped instead. Pixel 3 points past the palette and stays white
    // in the three cases.
    const Case kCases[] = {
        {"last match is transparent", true, 0xFF0000FFu, {B, G, W, W}},
        {"no match: index 0", true, 0xFF123456u, {W, G, B, W}},
        {"null key", false, 0, {W, G, B, W}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Image self = Solid(4, 1, PixelFormat::Argb8888, W);
        const Color key(c.key);
        ASSERT_TRUE(self.Blend(other, Mode::KeyColor, c.withKey ? &key : nullptr));
        for (int x = 0; x < 4; ++x) EXPECT_EQ(At(self, x, 0).argb, c.expected[x]) << x;
    }
}

TEST(DazImageOpsBlend, Blend_MultiplyScalesTheChannels) {
    Image byPalette = Solid(2, 1, PixelFormat::Argb8888, 0xFFC86432u);
    Image indexed = Empty(2, 1, PixelFormat::Indexed8);
    indexed.palette = {Color(0xFF80FF00u)};
    indexed.pixels[0] = 0;
    indexed.pixels[1] = 9;  // outside the palette: left alone
    ASSERT_TRUE(byPalette.Blend(indexed, Mode::Multiply, nullptr));
    // red 200 x 128/255 = 100.39, green 100 x 1, blue 50 x 0.
    EXPECT_EQ(At(byPalette, 0, 0).argb, 0xFF646400u);
    EXPECT_EQ(At(byPalette, 1, 0).argb, 0xFFC86432u);

    Image byPixel = Solid(1, 1, PixelFormat::Argb8888, 0xFFC86432u);
    ASSERT_TRUE(
        byPixel.Blend(Solid(1, 1, PixelFormat::Rgb565, 0xFF000000u), Mode::Multiply, nullptr));
    // Black in the source scales the three colour channels to 0 and leaves the destination's alpha
    // as it was.
    EXPECT_EQ(At(byPixel, 0, 0).argb, 0xFF000000u);
}

TEST(DazImageOpsBlend, Overwrite_PassesBothColoursAndStoresTheResult) {
    struct Case {
        PixelFormat self, other;
        bool ok;
    };
    // Format pairs are not symmetrical or regular: Rgb565 onto Rgb565 is served, but Rgb888 onto
    // Rgb888 is refused, and so is an indexed destination.
    const Case kCases[] = {
        {PixelFormat::Argb8888, PixelFormat::Argb8888, true},
        {PixelFormat::Argb8888, PixelFormat::Rgb888, true},
        {PixelFormat::Argb8888, PixelFormat::Rgb565, true},
        {PixelFormat::Rgb888, PixelFormat::Argb8888, true},
        {PixelFormat::Rgb888, PixelFormat::Rgb565, true},
        {PixelFormat::Rgb565, PixelFormat::Argb8888, true},
        {PixelFormat::Rgb565, PixelFormat::Rgb888, true},
        {PixelFormat::Rgb565, PixelFormat::Rgb565, true},
        {PixelFormat::Rgb888, PixelFormat::Rgb888, false},
        {PixelFormat::Indexed8, PixelFormat::Rgb565, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.self) << " from " << int(c.other));
        Image self = Solid(3, 2, c.self, 0xFF0000FFu);
        const Image other = Solid(3, 2, c.other, 0xFFFF0000u);
        // Overwrite changes self while the callback runs, so the old colours have to be read from
        // a deep copy taken beforehand.
        const Image before = self;
        int calls = 0;
        const bool ok =
            self.Overwrite(other, [&](int x, int y, const Color& from, const Color& to) {
                ++calls;
                // The callback gets the source's colour first and the destination's present colour
                // second, both as they read back from their own formats.
                EXPECT_EQ(from, At(other, x, y));
                EXPECT_EQ(to, At(before, x, y));
                // Green 0xF8 fits the 6 bits of Rgb565 exactly, 248 >> 2 = 62 and 62 << 2 = 248,
                // so one expected value serves the three destination depths.
                return Color(0xFF00F800u);
            });
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) continue;
        // One call for each pixel of the 3x2 picture; row padding, which a 3-pixel Rgb565 row has,
        // must not reach the callback.
        EXPECT_EQ(calls, 6);
        EXPECT_EQ(At(self, 2, 1).argb, 0xFF00F800u);
    }
}

TEST(DazImageOpsBlend, OverwriteByColor_ReplacesKeyPixels) {
    Image self = Solid(2, 1, PixelFormat::Argb8888, 0xFF000000u);
    Put(self, 1, 0, Color(0xFF111111u));
    const Image source = Solid(2, 1, PixelFormat::Argb8888, 0xFF00FF00u);
    Image other = source;
    // Here the key selects pixels of the destination, the reverse of Blend. The black pixel at x =
    // 0 takes the source's green after the callback has edited it, 0x00FF00 | 0xFF = 0x00FFFF,
    // while 0x111111 at x = 1 is no match and stays.
    ASSERT_TRUE(
        self.OverwriteByColor(other, Color(0xFF000000u), [](Color& c) { c.argb |= 0xFFu; }));
    EXPECT_EQ(At(self, 0, 0).argb, 0xFF00FFFFu);
    EXPECT_EQ(At(self, 1, 0).argb, 0xFF111111u);
    Image other565 = Solid(2, 1, PixelFormat::Rgb565, 0xFF00FF00u);
    // The sizes agree, so it is the differing formats, Argb8888 and Rgb565, that cause the
    // refusal. An empty callback is allowed, as the indexed test below shows.
    EXPECT_FALSE(self.OverwriteByColor(other565, Color(0xFF000000u), {}));

    // 24-bit images are left as they are.
    Image rgb = Solid(1, 1, PixelFormat::Rgb888, 0xFF000000u);
    Image rgbOther = Solid(1, 1, PixelFormat::Rgb888, 0xFFFFFFFFu);
    // The call reports success although it wrote nothing, so a true result does not prove that key
    // pixels were replaced.
    EXPECT_TRUE(rgb.OverwriteByColor(rgbOther, Color(0xFF000000u), {}));
    EXPECT_EQ(At(rgb, 0, 0).argb, 0xFF000000u);
}

TEST(DazImageOpsBlend, OverwriteByColor_IndexedReusesOrAppendsPaletteColours) {
    Image self = Empty(3, 1, PixelFormat::Indexed8);
    self.palette = {Color(0xFF000000u), Color(0xFFFFFFFFu)};
    self.pixels[0] = 0;
    self.pixels[1] = 1;
    self.pixels[2] = 0;
    Image other = Empty(3, 1, PixelFormat::Indexed8);
    other.palette = {Color(0xFFFFFFFFu), Color(0xFF00FF00u)};
    other.pixels[0] = 0;  // a colour self already has
    other.pixels[1] = 0;
    other.pixels[2] = 1;  // a new one
    // Pixel 0 is black, the key, and takes white, which self already has at index 1. Pixel 1 is
    // white and is kept. Pixel 2 takes green, which self lacks, so green is appended and the pixel
    // gets the new index 2. Copying the source's raw indices would give wrong colours, since the
    // two palettes number them differently.
    ASSERT_TRUE(self.OverwriteByColor(other, Color(0xFF000000u), {}));
    EXPECT_EQ(self.pixels[0], 1);
    EXPECT_EQ(self.pixels[1], 1);
    EXPECT_EQ(self.pixels[2], 2);
    ASSERT_EQ(self.palette.size(), 3u);
    EXPECT_EQ(self.palette[2].argb, 0xFF00FF00u);
}

TEST(DazImageOpsBlend, Convert_ServesTheDepthTable) {
    struct Case {
        PixelFormat from, to;
        bool ok;
    };
    // Nothing converts down to Indexed8 except Indexed8 itself, and an indexed source reaches
    // 16-bit and 32-bit targets but not Rgb888.
    const Case kCases[] = {
        {PixelFormat::Rgb888, PixelFormat::Indexed8, false},
        {PixelFormat::Argb8888, PixelFormat::Indexed8, false},
        {PixelFormat::Indexed8, PixelFormat::Rgb888, false},
        {PixelFormat::Indexed8, PixelFormat::Rgb565, true},
        {PixelFormat::Indexed8, PixelFormat::Bgra8888, true},
        {PixelFormat::Indexed8, PixelFormat::Indexed8, true},
        {PixelFormat::Rgb565, PixelFormat::Rgb888, true},
        {PixelFormat::Rgb888, PixelFormat::Rgba8888, true},
        {PixelFormat::Rgb888, PixelFormat::Rgb888, true},
        {PixelFormat::Argb8888, PixelFormat::Abgr8888, true},
        {PixelFormat::Argb4444, PixelFormat::Rgb565, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " to " << int(c.to));
        Image source = Empty(3, 2, c.from);
        if (c.from == PixelFormat::Indexed8) {
            source.palette = {Color(0xFF00FF00u)};
            // Zeroing the whole buffer, fill bytes included, points the pixels at palette entry 0,
            // the green one.
            std::memset(source.pixels, 0, source.size);
        } else {
            source.Fill(Color(0xFF00FF00u));
        }
        Image target = Empty(3, 2, c.to);
        // Convert is called on the target, which must already have its size and format; the source
        // is only read.
        ASSERT_EQ(target.Convert(source), c.ok);
        // For an Indexed8 target the return value alone is checked.
        if (!c.ok || c.to == PixelFormat::Indexed8) continue;
        // The source's own colour, packed again in the target format.
        EXPECT_EQ(At(target, 2, 1), At(Solid(1, 1, c.to, At(source, 2, 1).argb), 0, 0));
    }
    Image wrongSize = Empty(2, 2, PixelFormat::Argb8888);
    EXPECT_FALSE(wrongSize.Convert(Solid(3, 2, PixelFormat::Argb8888, 0)));
}

TEST(DazImageOpsBlend, Convert_KeepsPremultipliedColoursThrough32BitFormats) {
    // At half alpha, red 0xFF is stored as 0x80. Taking that stored value for a plain colour and
    // scaling it again would give 128 * 128 / 255 = 64, so a wrong round trip shows up clearly.
    const Color translucent(0x80FF0000u);
    Image source = Solid(2, 2, PixelFormat::Argb8888, translucent.argb);
    for (PixelFormat f : {PixelFormat::Rgba8888, PixelFormat::Abgr8888, PixelFormat::Bgra8888}) {
        Image target = Empty(2, 2, f);
        ASSERT_TRUE(target.Convert(source));
        EXPECT_EQ(At(target, 1, 1), translucent) << int(f);
    }
}

// Between two images of one 32-bit format, in every byte order, with pixels
// of every kind of alpha (and a channel above its alpha, as damaged data
// holds) in a row long enough for the row loop's wide steps and their
// remainder: each pixel but the key's comes out as its colour packed again,
// the key's leave the destination as it was.
TEST(DazImageOpsBlend, Blend_KeyCopyOfOneThirtyTwoBitFormatConvertsThroughTheColour) {
    const PixelFormat formats[] = {PixelFormat::Argb8888, PixelFormat::Rgba8888,
                                   PixelFormat::Abgr8888, PixelFormat::Bgra8888};
    // Every alpha, and a drawing that is opaque or the key but for a few
    // pixels (the key itself is opaque: it stays the key).
    const std::vector<uint32_t> alphaSets[] = {{0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0xFF},
                                               {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}};
    // 67 leaves a remainder of 3 after steps of 4, 8, 16 or 32 pixels, so both the wide steps and
    // the leftover pixels are exercised.
    constexpr int kWidth = 67;
    const Color key(0xFF102030u);
    for (const std::vector<uint32_t>& alphas : alphaSets) {
        for (PixelFormat format : formats) {
            SCOPED_TRACE(static_cast<int>(format));
            SCOPED_TRACE(alphas.front());
            // The fixed seed restarts for each format and alpha set. The two calls joined by |
            // below may run in either order, so pixel values can differ between compilers; the
            // check stays valid because it works from the stored arrays.
            std::mt19937 random(5);
            Image over = Empty(kWidth, 2, format);
            Image base = Empty(kWidth, 2, format);
            auto* from = reinterpret_cast<uint32_t*>(over.pixels);
            auto* to = reinterpret_cast<uint32_t*>(base.pixels);
            // Rows of 32-bit pixels have no fill, so the stride is 67 and one index runs straight
            // through both rows.
            for (int i = 0; i < 2 * kWidth; ++i) {
                // About one pixel in nine is the key. The index random() % 7 relies on each alpha
                // set having seven entries.
                from[i] = random() % 9 == 0
                              ? key.Pixel(format)
                              : Color((alphas[random() % 7] << 24) | (random() & 0xFFFFFFu))
                                    .Pixel(format);
                to[i] = static_cast<uint32_t>(random());
            }
            // These two are stored as raw units, past Color::Pixel. Read as Argb8888, the first
            // has channels of 0xFF above an alpha of 0x80, and the second has colour left under an
            // alpha of 0.
            from[3] = 0x80FFFFFFu;
            from[4] = 0x00ABCDEFu;
            // Must be taken before Blend, because the pixels under the key are expected to keep
            // these values bit for bit.
            const std::vector<uint32_t> before(to, to + 2 * kWidth);
            ASSERT_TRUE(base.Blend(over, Mode::KeyColor, &key));
            for (int i = 0; i < 2 * kWidth; ++i) {
                // The comparison with the key is made on packed units. Other pixels are unpacked
                // and packed again, so a plain copy of the raw unit would fail wherever that round
                // trip changes it, as it can for a channel above its alpha.
                const uint32_t expected = from[i] == key.Pixel(format)
                                              ? before[i]
                                              : Color::FromPixel(from[i], format).Pixel(format);
                EXPECT_EQ(to[i], expected) << "pixel " << i;
            }
        }
    }
}

}  // namespace
