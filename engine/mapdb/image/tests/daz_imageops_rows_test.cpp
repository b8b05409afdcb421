// The row-by-row loops of the converting and scaled copies (one loop a
// format, the channels taken several at a time) against the pixel-by-pixel
// loops with GetPixel and PutPixel, over random pictures of every pair of
// formats; and the integer and vector forms of premultiplying and
// un-premultiplying against the single-precision formulas.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/image_copy.h"
#include "engine/mapdb/image/image_pixels.h"
#include "engine/mapdb/image/pixel_codec.h"
#include "engine/mapdb/image/rect.h"

namespace {

using namespace Velmarsh::Daz::Image;

const PixelFormat kFormats[] = {
    PixelFormat::Rgb565,   PixelFormat::Xrgb1555, PixelFormat::Bgr565,   PixelFormat::Argb1555,
    PixelFormat::Rgba5551, PixelFormat::Argb4444, PixelFormat::Rgba4444, PixelFormat::Rgb888,
    PixelFormat::Argb8888, PixelFormat::Rgba8888, PixelFormat::Abgr8888, PixelFormat::Bgra8888,
};

Image Random(int w, int h, PixelFormat format, std::mt19937& rng) {
    Image image(w, h, format, static_cast<const void*>(nullptr));
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint32_t i = 0; i < image.size; ++i) image.pixels[i] = static_cast<uint8_t>(byte(rng));
    return image;
}

Image Blank(int w, int h, PixelFormat format) {
    Image image(w, h, format, static_cast<const void*>(nullptr));
    std::memset(image.pixels, 0, image.size);
    return image;
}

PixelReader ReaderOf(const Image& image) {
    switch (image.depth) {
        case 2:
            return &GetPixel<uint16_t>;
        case 3:
            return &GetPixel24;
        default:
            return &GetPixel<uint32_t>;
    }
}

PixelWriter WriterOf(const Image& image) {
    switch (image.depth) {
        case 2:
            return &PutPixel<uint16_t>;
        case 3:
            return
                [](Image& i, int x, int y, Color c) { PutPixel24(i, unsigned(x), unsigned(y), c); };
        default:
            return &PutPixel<uint32_t>;
    }
}

std::vector<uint8_t> Bytes(const Image& image) {
    return std::vector<uint8_t>(image.pixels, image.pixels + image.size);
}

TEST(DazImageRows, EveryFormatPair_MatchesThePixelLoops) {
    std::mt19937 rng(7);
    struct Copy {
        const char* name;
        Rect from;
        int width, height;
    };
    // From a 37 x 23 picture: a part, enlarged, shrunk, and shrunk a little
    // (the blend then reads the column and row past the part).
    const Copy kCopies[] = {
        {"same size", Rect(3, 2, 30, 19), 30, 19},
        {"enlarged", Rect(0, 0, 37, 23), 80, 51},
        {"shrunk", Rect(0, 0, 37, 23), 11, 7},
        {"part shrunk", Rect(4, 3, 25, 17), 21, 15},
    };
    for (const PixelFormat from : kFormats) {
        const Image source = Random(37, 23, from, rng);
        for (const PixelFormat to : kFormats) {
            for (const Copy& c : kCopies) {
                const Rect target(0, 0, c.width, c.height);
                const auto label = [&] {
                    return ::testing::Message() << c.name << " " << int(from) << " -> " << int(to);
                };
                Image generic = Blank(c.width, c.height, to);
                Image fast = Blank(c.width, c.height, to);
                if (c.from.width == c.width) {
                    ASSERT_TRUE(Velmarsh::Daz::Image::Copy(source, c.from, generic, target,
                                                           ReaderOf(source), WriterOf(generic)));
                    ASSERT_TRUE(ImageConvertRows(source, c.from, fast, target)) << label();
                    EXPECT_EQ(Bytes(fast), Bytes(generic)) << label();
                    continue;
                }
                ASSERT_TRUE(NearestCopy(source, c.from, generic, target, ReaderOf(source),
                                        WriterOf(generic)));
                ASSERT_TRUE(ImageCopyNearest(source, c.from, fast, target));
                EXPECT_EQ(Bytes(fast), Bytes(generic)) << "nearest " << label();

                ASSERT_TRUE(BilinearCopy(source, c.from, generic, target, ReaderOf(source),
                                         WriterOf(generic)));
                ASSERT_TRUE(ImageCopyLinear(source, c.from, fast, target));
                EXPECT_EQ(Bytes(fast), Bytes(generic)) << "bilinear " << label();
            }
        }
    }
}

TEST(DazImageRows, OpaqueTransparentAndMixedRows_MatchThePixelLoops) {
    // The 32-bit decoders move eight pixels whose alphas are all 0 or 255
    // without the division; a single partial alpha among them sends all
    // eight through it. Rows of each kind, 45 pixels wide so that the last
    // pixels of every row go one at a time; the colour channels are random,
    // above their alpha too.
    struct Layout {
        PixelFormat format;
        int alphaShift;
    };
    const Layout kLayouts[] = {
        {PixelFormat::Argb8888, 24},
        {PixelFormat::Rgba8888, 0},
        {PixelFormat::Abgr8888, 24},
        {PixelFormat::Bgra8888, 0},
    };
    // The alpha of column x in each kind of row.
    const auto kRows = std::vector<uint32_t (*)(int, uint32_t)>{
        [](int, uint32_t) -> uint32_t { return 255; },
        [](int, uint32_t) -> uint32_t { return 0; },
        [](int x, uint32_t) -> uint32_t { return x % 2 ? 0 : 255; },
        [](int x, uint32_t) -> uint32_t { return x % 11 == 5 ? 128 : 255; },
        [](int x, uint32_t) -> uint32_t { return x / 8 % 3 == 0   ? 255
                                                 : x / 8 % 3 == 1 ? 0
                                                                  : 1; },
        [](int x, uint32_t) -> uint32_t { return x == 44 ? 254 : 255; },
        [](int, uint32_t random) -> uint32_t { return random; },
    };
    const int kWidth = 45;
    const int kHeight = int(kRows.size());
    std::mt19937 rng(11);
    for (const Layout& layout : kLayouts) {
        Image source = Random(kWidth, kHeight, layout.format, rng);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = source.pixels + (size_t(y) * source.stride + size_t(x)) * 4;
                uint32_t pixel;
                std::memcpy(&pixel, p, 4);
                const uint32_t alpha = kRows[size_t(y)](x, static_cast<uint32_t>(rng()) & 0xFFu);
                pixel = (pixel & ~(0xFFu << layout.alphaShift)) | alpha << layout.alphaShift;
                std::memcpy(p, &pixel, 4);
            }
        for (const PixelFormat to : kFormats) {
            const auto label = [&] {
                return ::testing::Message() << int(layout.format) << " -> " << int(to);
            };
            const Rect whole(0, 0, kWidth, kHeight);
            Image generic = Blank(kWidth, kHeight, to);
            Image fast = Blank(kWidth, kHeight, to);
            ASSERT_TRUE(Velmarsh::Daz::Image::Copy(source, whole, generic, whole, ReaderOf(source),
                                                   WriterOf(generic)));
            ASSERT_TRUE(ImageConvertRows(source, whole, fast, whole)) << label();
            EXPECT_EQ(Bytes(fast), Bytes(generic)) << "convert " << label();

            for (const int width : {kWidth + 26, kWidth - 13}) {
                const Rect target(0, 0, width, kHeight * 2);
                Image scaledGeneric = Blank(width, kHeight * 2, to);
                Image scaledFast = Blank(width, kHeight * 2, to);
                ASSERT_TRUE(NearestCopy(source, whole, scaledGeneric, target, ReaderOf(source),
                                        WriterOf(scaledGeneric)));
                ASSERT_TRUE(ImageCopyNearest(source, whole, scaledFast, target));
                EXPECT_EQ(Bytes(scaledFast), Bytes(scaledGeneric))
                    << "nearest " << width << " " << label();

                ASSERT_TRUE(BilinearCopy(source, whole, scaledGeneric, target, ReaderOf(source),
                                         WriterOf(scaledGeneric)));
                ASSERT_TRUE(ImageCopyLinear(source, whole, scaledFast, target));
                EXPECT_EQ(Bytes(scaledFast), Bytes(scaledGeneric))
                    << "bilinear " << width << " " << label();
            }
        }
    }
}

TEST(DazImageRows, EveryPixelValue_ConvertsAsThePixelLoops) {
    // Every value of each 16-bit format, and for each 32-bit layout every
    // pair of alpha and channel (red x, green 255 - x, blue mixed, alpha y
    // in a 256 x 256 picture), into every format: converted, and taken by
    // nearest neighbour onto a width that leaves pixels after the last eight.
    const auto fill = [](Image& image) {
        for (uint32_t y = 0; y < 256; ++y)
            for (uint32_t x = 0; x < 256; ++x) {
                uint8_t* p = image.pixels + (size_t(y) * image.stride + x) * size_t(image.depth);
                if (image.depth == 2) {
                    const auto unit = static_cast<uint16_t>(y << 8 | x);
                    std::memcpy(p, &unit, 2);
                    continue;
                }
                // Stored as they are, not packed from a colour: every pair
                // of alpha and channel occurs, channels above their alpha too.
                const uint32_t a = y, r = x, g = 255 - x, b = (x * 7 + y * 13) & 0xFFu;
                uint32_t pixel = 0;
                switch (image.format) {
                    case PixelFormat::Argb8888:
                        pixel = a << 24 | r << 16 | g << 8 | b;
                        break;
                    case PixelFormat::Rgba8888:
                        pixel = r << 24 | g << 16 | b << 8 | a;
                        break;
                    case PixelFormat::Abgr8888:
                        pixel = a << 24 | b << 16 | g << 8 | r;
                        break;
                    default:
                        pixel = b << 24 | g << 16 | r << 8 | a;
                        break;  // Bgra8888
                }
                std::memcpy(p, &pixel, 4);
            }
    };
    const PixelFormat kSources[] = {
        PixelFormat::Rgb565,   PixelFormat::Xrgb1555, PixelFormat::Bgr565,   PixelFormat::Argb1555,
        PixelFormat::Rgba5551, PixelFormat::Argb4444, PixelFormat::Rgba4444, PixelFormat::Argb8888,
        PixelFormat::Rgba8888, PixelFormat::Abgr8888, PixelFormat::Bgra8888,
    };
    const Rect whole(0, 0, 256, 256);
    const Rect narrow(0, 0, 203, 256);
    for (const PixelFormat from : kSources) {
        Image source(256, 256, from, static_cast<const void*>(nullptr));
        fill(source);
        for (const PixelFormat to : kFormats) {
            const auto label = [&] {
                return ::testing::Message() << int(from) << " -> " << int(to);
            };
            Image generic = Blank(256, 256, to);
            Image fast = Blank(256, 256, to);
            ASSERT_TRUE(Velmarsh::Daz::Image::Copy(source, whole, generic, whole, ReaderOf(source),
                                                   WriterOf(generic)));
            ASSERT_TRUE(ImageConvertRows(source, whole, fast, whole)) << label();
            EXPECT_EQ(Bytes(fast), Bytes(generic)) << "convert " << label();

            Image narrowGeneric = Blank(203, 256, to);
            Image narrowFast = Blank(203, 256, to);
            ASSERT_TRUE(NearestCopy(source, whole, narrowGeneric, narrow, ReaderOf(source),
                                    WriterOf(narrowGeneric)));
            ASSERT_TRUE(ImageCopyNearest(source, whole, narrowFast, narrow));
            EXPECT_EQ(Bytes(narrowFast), Bytes(narrowGeneric)) << "nearest " << label();
        }
    }
}

TEST(DazImageRows, ConvertOfEqualFormats_StillRoundsThroughTheColours) {
    // A premultiplied pixel with partial alpha comes back rounded, as the
    // pixel loop gives it; the rows are not merely copied.
    Image source(1, 1, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    const uint32_t pixel = 0x07070707u;
    std::memcpy(source.pixels, &pixel, 4);
    Image converted = Blank(1, 1, PixelFormat::Argb8888);
    ASSERT_TRUE(converted.Convert(source));
    uint32_t out = 0;
    std::memcpy(&out, converted.pixels, 4);
    EXPECT_EQ(out, Color::FromPixel(pixel, PixelFormat::Argb8888).Pixel(PixelFormat::Argb8888));
    EXPECT_NE(out, pixel);
}

TEST(DazImageRows, SameBuffer_TakesThePixelLoops) {
    // A scaled copy within one picture reads pixels it has already written;
    // the result is the pixel loop's.
    std::mt19937 rng(3);
    Image fast = Random(40, 30, PixelFormat::Argb8888, rng);
    Image generic = fast;
    ASSERT_TRUE(ImageCopyNearest(fast, Rect(0, 0, 20, 15), fast, Rect(5, 5, 30, 20)));
    ASSERT_TRUE(NearestCopy(generic, Rect(0, 0, 20, 15), generic, Rect(5, 5, 30, 20),
                            &GetPixel<uint32_t>, &PutPixel<uint32_t>));
    EXPECT_EQ(Bytes(fast), Bytes(generic));
}

TEST(DazImageRows, Premultiplying_MatchesTheSinglePrecisionFormulas) {
    // Every alpha and channel: the integer premultiplication, the table and
    // the four-lane un-premultiplication (through a conversion of a picture
    // holding every pair) against c * (a / 255) and c * (255 / a) in single
    // precision, truncated.
    volatile float factorBase = 255.0f;  // keeps the reference at run time
    Image every(256, 256, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t c = 0; c < 256; ++c) {
            const float up = static_cast<float>(a) / factorBase;
            EXPECT_EQ(Codec::Premultiplied(c, a), static_cast<uint32_t>(static_cast<float>(c) * up))
                << a << " " << c;
            const uint32_t expected =
                a == 0 || a == 255 ? c
                                   : static_cast<uint32_t>(static_cast<float>(c) *
                                                           (factorBase / static_cast<float>(a))) &
                                         0xFFu;
            EXPECT_EQ(Codec::kUnpremultiply.value[a][c], expected) << a << " " << c;
            const uint32_t pixel = a << 24 | c << 16 | c << 8 | c;
            std::memcpy(every.pixels + (size_t(a) * 256 + c) * 4, &pixel, 4);
        }
    }
    Image unpremultiplied = Blank(256, 256, PixelFormat::Rgb888);
    ASSERT_TRUE(unpremultiplied.Convert(every));
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            const uint8_t* p = unpremultiplied.pixels + (size_t(a) * 256 + c) * 3;
            const uint32_t expected = Codec::kUnpremultiply.value[a][c];
            ASSERT_EQ(p[0], expected) << a << " " << c;
            ASSERT_EQ(p[1], expected) << a << " " << c;
            ASSERT_EQ(p[2], expected) << a << " " << c;
        }
}

}  // namespace
