// PNG decoding of every colour type, bit depth and interlacing, on images
// assembled here byte by byte from the format's layout (chunks, filter bytes,
// Adam7 passes, zlib), with known sample values. Cairo's own PNG reader
// decodes the same bytes as a second opinion.

#include "host/graphics/host_image_codec.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum ColorType : std::uint8_t { kGray = 0, kRGB = 2, kPalette = 3, kGrayAlpha = 4, kRGBA = 6 };

int ChannelsOf(ColorType type) {
    switch (type) {
        case kGray:
            return 1;
        case kRGB:
            return 3;
        case kPalette:
            return 1;
        case kGrayAlpha:
            return 2;
        case kRGBA:
            return 4;
    }
    return 0;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
    Put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<std::uint32_t>(
                   crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// An image as the file stores it: `samples` holds each pixel's channels
// (palette indices for palette images) at the bit depth, row by row.
struct RawImage {
    int width;
    int height;
    int depth;
    ColorType type;
    bool interlaced;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette;  // RGB triples
    std::vector<std::uint8_t> trns;     // alpha of the first palette entries
};

// The rows of the pixels (x0 + k*dx, y0 + j*dy), each behind filter byte 0,
// samples packed from the high bit (16-bit ones big-endian).
void AppendRows(const RawImage& im, int x0, int y0, int dx, int dy,
                std::vector<std::uint8_t>& out) {
    const int channels = ChannelsOf(im.type);
    for (int y = y0; y < im.height; y += dy) {
        if (x0 >= im.width) return;
        out.push_back(0);
        std::uint32_t bits = 0;
        int count = 0;
        for (int x = x0; x < im.width; x += dx) {
            for (int c = 0; c < channels; ++c) {
                const std::uint16_t v =
                    im.samples[(static_cast<std::size_t>(y) * im.width + x) * channels + c];
                if (im.depth == 16) {
                    out.push_back(static_cast<std::uint8_t>(v >> 8));
                    out.push_back(static_cast<std::uint8_t>(v));
                    continue;
                }
                bits = (bits << im.depth) | v;
                count += im.depth;
                if (count == 8) {
                    out.push_back(static_cast<std::uint8_t>(bits));
                    bits = 0;
                    count = 0;
                }
            }
        }
        if (count > 0) out.push_back(static_cast<std::uint8_t>(bits << (8 - count)));
    }
}

std::vector<std::uint8_t> MakePNG(const RawImage& im) {
    std::vector<std::uint8_t> raw;
    if (im.interlaced) {
        // Adam7: start and step of each pass.
        const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : kPasses) AppendRows(im, p[0], p[1], p[2], p[3], raw);
    } else {
        AppendRows(im, 0, 0, 1, 1, raw);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    EXPECT_EQ(compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())),
              Z_OK);
    packed.resize(packedSize);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(im.width));
    Put32(header, static_cast<std::uint32_t>(im.height));
    header.push_back(static_cast<std::uint8_t>(im.depth));
    header.push_back(im.type);
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(im.interlaced ? 1 : 0);
    PutChunk(png, "IHDR", header);
    if (!im.palette.empty()) PutChunk(png, "PLTE", im.palette);
    if (!im.trns.empty()) PutChunk(png, "tRNS", im.trns);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

// What the samples mean in 8-bit RGBA: 16-bit samples by their high byte,
// grey levels below 8 bits stretched to 0..255.
std::vector<std::uint8_t> Expected(const RawImage& im) {
    const int channels = ChannelsOf(im.type);
    auto to8 = [&](std::uint16_t v) -> std::uint8_t {
        if (im.depth == 16) return static_cast<std::uint8_t>(v >> 8);
        return static_cast<std::uint8_t>(v * 255 / ((1 << im.depth) - 1));
    };
    std::vector<std::uint8_t> out;
    for (int i = 0; i < im.width * im.height; ++i) {
        const std::uint16_t* s = &im.samples[static_cast<std::size_t>(i) * channels];
        switch (im.type) {
            case kGray:
                out.insert(out.end(), {to8(s[0]), to8(s[0]), to8(s[0]), 255});
                break;
            case kGrayAlpha:
                out.insert(out.end(), {to8(s[0]), to8(s[0]), to8(s[0]), to8(s[1])});
                break;
            case kRGB:
                out.insert(out.end(), {to8(s[0]), to8(s[1]), to8(s[2]), 255});
                break;
            case kRGBA:
                out.insert(out.end(), {to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3])});
                break;
            case kPalette: {
                const std::uint8_t* rgb = &im.palette[3 * s[0]];
                const std::uint8_t alpha = s[0] < im.trns.size() ? im.trns[s[0]] : 255;
                out.insert(out.end(), {rgb[0], rgb[1], rgb[2], alpha});
                break;
            }
        }
    }
    return out;
}

// Samples that differ from pixel to pixel and channel to channel, so that a
// pixel put in the wrong place shows.
std::vector<std::uint16_t> Ramp(int count, int depth, std::uint32_t seed) {
    std::vector<std::uint16_t> out;
    const std::uint32_t range = 1u << depth;
    std::uint32_t v = seed;
    for (int i = 0; i < count; ++i) {
        v = v * 1103515245u + 12345u;
        out.push_back(static_cast<std::uint16_t>((v >> 8) % range));
    }
    return out;
}

RawImage Make(int width, int height, int depth, ColorType type, bool interlaced,
              std::uint32_t seed) {
    RawImage im{width, height, depth, type, interlaced, {}, {}, {}};
    if (type == kPalette) {
        const int entries = 1 << depth;
        for (int i = 0; i < entries; ++i) {
            im.palette.insert(im.palette.end(), {static_cast<std::uint8_t>(17 * i + 3),
                                                 static_cast<std::uint8_t>(255 - 9 * i),
                                                 static_cast<std::uint8_t>(40 + 5 * i)});
        }
        im.trns = {0, 128, 255, 64};
    }
    im.samples = Ramp(width * height * ChannelsOf(type), depth, seed);
    return im;
}

// Cairo's reader of the same bytes, turned back to straight RGBA; it gives
// premultiplied 32-bit pixels in native order, so the colour of a see-through pixel is lost and
// comes back within the rounding of the premultiplication.
std::vector<std::uint8_t> DecodeWithCairo(const std::vector<std::uint8_t>& png, int& width,
                                          int& height) {
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t offset;
    } reader{&png, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (length > r->bytes->size() - r->offset) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->offset, length);
            r->offset += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    std::vector<std::uint8_t> out;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Opaque images come as RGB24, whose top byte means nothing.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t argb = 0;
                std::memcpy(&argb, data + y * stride + 4 * x, 4);
                if (format == CAIRO_FORMAT_RGB24) argb |= 0xFF000000u;
                const std::uint32_t a = argb >> 24;
                auto straight = [&](int shift) -> std::uint8_t {
                    const std::uint32_t c = (argb >> shift) & 0xFF;
                    return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
                };
                out.insert(out.end(),
                           {straight(16), straight(8), straight(0), static_cast<std::uint8_t>(a)});
            }
        }
    }
    cairo_surface_destroy(surface);
    return out;
}

// The largest colour difference between two straight RGBA images that a
// premultiplication by each pixel's alpha can explain.
void ExpectSameAsCairo(const std::vector<std::uint8_t>& ours,
                       const std::vector<std::uint8_t>& cairo, const std::string& name) {
    ASSERT_EQ(ours.size(), cairo.size()) << name;
    for (std::size_t i = 0; i < ours.size(); i += 4) {
        const int alpha = ours[i + 3];
        ASSERT_EQ(alpha, cairo[i + 3]) << name << " pixel " << i / 4;
        if (alpha == 0) continue;
        const int slack = (255 + alpha - 1) / alpha;
        for (int c = 0; c < 3; ++c) {
            ASSERT_NEAR(ours[i + c], cairo[i + c], slack)
                << name << " pixel " << i / 4 << " channel " << c;
        }
    }
}

TEST(HostImageCodecTest, DecodePNG_TakesSixteenBitSamplesAsStored) {
    // One grey sample of 0x2F2F is 47 in 8 bits, not a gamma-brightened 118.
    RawImage grey{1, 1, 16, kGray, false, {0x2F2F}, {}, {}};
    const std::vector<std::uint8_t> greyPng = MakePNG(grey);
    const auto decoded = host::DecodePNG(greyPng.data(), greyPng.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, (std::vector<std::uint8_t>{47, 47, 47, 255}));

    RawImage colour{2,     1,     16,
                    kRGBA, false, {0x2F2F, 0x8000, 0xFFFF, 0xFFFF, 0x0101, 0x7FFF, 0xC0DE, 0x8080},
                    {},    {}};
    const std::vector<std::uint8_t> png = MakePNG(colour);
    const auto pixels = host::DecodePNG(png.data(), png.size());
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->rgba,
              (std::vector<std::uint8_t>{0x2F, 0x80, 0xFF, 0xFF, 0x01, 0x7F, 0xC0, 0x80}));
}

TEST(HostImageCodecTest, DecodePNG_EveryLayoutGivesTheStoredPixelsAsCairoReadsThem) {
    struct Case {
        const char* name;
        int width;
        int height;
        int depth;
        ColorType type;
        bool interlaced;
    };
    const Case kCases[] = {
        {"grey 16 interlaced", 13, 11, 16, kGray, true},
        {"grey-alpha 16 interlaced", 9, 10, 16, kGrayAlpha, true},
        {"rgb 16 interlaced", 11, 9, 16, kRGB, true},
        {"rgba 16 interlaced", 17, 13, 16, kRGBA, true},
        {"rgba 16", 7, 5, 16, kRGBA, false},
        {"rgb 16", 6, 3, 16, kRGB, false},
        {"grey-alpha 16", 4, 4, 16, kGrayAlpha, false},
        {"rgba 8 interlaced", 10, 10, 8, kRGBA, true},
        {"rgb 8", 5, 4, 8, kRGB, false},
        {"grey 8 interlaced", 3, 9, 8, kGray, true},
        {"grey 1", 11, 3, 1, kGray, false},
        {"grey 2 interlaced", 9, 7, 2, kGray, true},
        {"grey 4", 5, 5, 4, kGray, false},
        {"palette 2 with transparency, interlaced", 10, 6, 2, kPalette, true},
        {"palette 4 with transparency", 7, 3, 4, kPalette, false},
        {"one pixel, interlaced", 1, 1, 16, kRGBA, true},
    };
    std::uint32_t seed = 1;
    for (const Case& c : kCases) {
        const RawImage im = Make(c.width, c.height, c.depth, c.type, c.interlaced, seed++);
        const std::vector<std::uint8_t> png = MakePNG(im);
        const auto decoded = host::DecodePNG(png.data(), png.size());
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->width, c.width) << c.name;
        EXPECT_EQ(decoded->height, c.height) << c.name;
        EXPECT_EQ(decoded->rgba, Expected(im)) << c.name;

        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> cairo = DecodeWithCairo(png, width, height);
        ASSERT_EQ(width, c.width) << c.name;
        ASSERT_EQ(height, c.height) << c.name;
        ExpectSameAsCairo(decoded->rgba, cairo, c.name);
    }
}

TEST(HostImageCodecTest, DecodePNG_RefusesBrokenLayouts) {
    const RawImage im = Make(8, 8, 16, kRGBA, true, 7);
    const std::vector<std::uint8_t> good = MakePNG(im);
    ASSERT_TRUE(host::DecodePNG(good.data(), good.size()));

    std::vector<std::uint8_t> cut = good;
    cut.resize(cut.size() - 20);  // inside the image data
    EXPECT_FALSE(host::DecodePNG(cut.data(), cut.size()));

    std::vector<std::uint8_t> badCrc = good;
    badCrc[29] ^= 0x01;  // the header chunk's checksum
    EXPECT_FALSE(host::DecodePNG(badCrc.data(), badCrc.size()));

    // Bit depth 16 is not allowed for palette images.
    RawImage palette{2, 2, 16, kPalette, false, {0, 1, 2, 3}, std::vector<std::uint8_t>(12, 90),
                     {}};
    const std::vector<std::uint8_t> badDepth = MakePNG(palette);
    EXPECT_FALSE(host::DecodePNG(badDepth.data(), badDepth.size()));

    // Too little image data for the rows the header announces.
    RawImage shortRows = Make(4, 4, 8, kRGB, false, 5);
    std::vector<std::uint8_t> png = MakePNG(shortRows);
    std::vector<std::uint8_t> header(png.begin(), png.begin() + 33);
    shortRows.height = 2;
    std::vector<std::uint8_t> fewer = MakePNG(shortRows);
    header.insert(header.end(), fewer.begin() + 33, fewer.end());
    EXPECT_FALSE(host::DecodePNG(header.data(), header.size()));
}

// What libpng's simplified writer makes of the same pixels, with or without
// its fast flag: the encoder's settings are meant to be that writer's.
std::vector<std::uint8_t> SimplifiedWriterPNG(const std::vector<std::uint8_t>& rgba, int width,
                                              int height, bool fast) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t bytes = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba.data(), 0, nullptr)) {
        return {};
    }
    out.resize(bytes);
    return out;
}

TEST(HostImageCodecTest, EncodePNG_WritesTheSimplifiedWritersFileAndDecodesBack) {
    struct Case {
        int width, height;
    };
    // One pixel, a row shorter than a filter's reach, and an image big
    // enough for several compressed data chunks.
    for (const Case c : {Case{1, 1}, Case{3, 7}, Case{301, 203}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
        std::uint32_t x = 12345;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Flat runs beside noise, and every alpha from clear to opaque.
            x = x * 1103515245u + 12345u;
            rgba[i] = (i / 4) % 97 < 50 ? static_cast<std::uint8_t>(i % 4 == 3 ? 255 : 40 * (i % 4))
                                        : static_cast<std::uint8_t>(x >> 24);
        }
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                         (fast ? ", fast" : ""));
            const std::vector<std::uint8_t> png =
                host::EncodePNG(rgba.data(), c.width, c.height, fast);
            EXPECT_EQ(png, SimplifiedWriterPNG(rgba, c.width, c.height, fast));
            const auto decoded = host::DecodePNG(png.data(), png.size());
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->width, c.width);
            EXPECT_EQ(decoded->height, c.height);
            EXPECT_EQ(decoded->rgba, rgba);
        }
    }
    EXPECT_TRUE(host::EncodePNG(nullptr, 4, 4, true).empty());
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_TRUE(host::EncodePNG(pixel, 0, 1, false).empty());
}

}  // namespace
