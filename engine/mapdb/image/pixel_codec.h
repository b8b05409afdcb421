#pragma once
// Packing a colour (0xAARRGGBB, never premultiplied) into the pixel of each
// format and back, one specialisation a format, so that a loop over a row
// chooses the format once instead of at every pixel. Color::Pixel and
// Color::FromPixel are these behind a switch, so both give the same values.

#include <cstdint>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Velmarsh::Daz::Image::Codec {

// A colour channel times alpha / 255, truncated: for every channel and alpha
// the value the single-precision product c * (a / 255.0f) truncates to (the
// colour tests go through all of them). (x + 1 + (x >> 8)) >> 8 is x / 255
// for x up to 255 * 255, in shifts that several lanes can take at once. V is
// uint32_t, or a vector of uint32_t lanes (the row loops), always inlined: a
// vector passed by value is passed one way with AVX and another without.
template <typename V>
[[gnu::always_inline]] inline V Premultiplied(V c, V a) {
    const V x = c * a;
    return (x + 1u + (x >> 8)) >> 8;
}

// The channel c of a pixel with partial alpha a, un-premultiplied as
// c * (255.0f / a) in single precision, truncated to its low byte (data with
// a channel above its alpha overflows 8 bits). Alpha 0 and 255 leave the
// channel as it is. Built at compile time from the factors of Color::sLT;
// no integer formula gives the same values for every channel and alpha.
struct UnpremultiplyTable {
    constexpr UnpremultiplyTable() noexcept : value() {
        const Color::LookupTables factors;
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                value[a][c] = static_cast<uint8_t>(
                    a == 0 || a == 255
                        ? c
                        : static_cast<uint32_t>(static_cast<float>(c) * factors.second[a]) & 0xFFu);
    }
    uint8_t value[256][256];
};
extern const UnpremultiplyTable kUnpremultiply;

inline uint32_t Join(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The colour with its red, green and blue unpremultiplied by its alpha.
inline uint32_t Unpremultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    const uint8_t* row = kUnpremultiply.value[a];
    return Join(a, row[r], row[g], row[b]);
}

// Format<F>::Pack(argb) is the pixel of the colour, Format<F>::Unpack(pixel)
// the colour of the pixel. 5- and 6-bit fields unpack into the top bits of
// their channel, the low bits 0. The packings of the 16-bit formats take a
// uint32_t or a vector of uint32_t lanes alike, so the row loops pack several
// pixels at a time with the very same expressions.
template <PixelFormat F>
struct Format;

template <>
struct Format<PixelFormat::Rgb565> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        // The top 5, 6 and 5 bits of red, green and blue moved into place.
        return (c >> 8 & 0xF800u) | (c >> 5 & 0x07E0u) | (c >> 3 & 0x001Fu);
    }
    static uint32_t Unpack(uint32_t p) {
        return Join(255, (p >> 11 & 0x1Fu) << 3, (p >> 5 & 0x3Fu) << 2, (p & 0x1Fu) << 3);
    }
};

template <>
struct Format<PixelFormat::Xrgb1555> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        return 0x8000u | ((c >> 19 & 0x1Fu) << 10) | ((c >> 11 & 0x1Fu) << 5) | (c >> 3 & 0x1Fu);
    }
    static uint32_t Unpack(uint32_t p) {
        return Join(255, (p >> 10 & 0x1Fu) << 3, (p >> 5 & 0x1Fu) << 3, (p & 0x1Fu) << 3);
    }
};

template <>
struct Format<PixelFormat::Bgr565> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        return ((c >> 3 & 0x1Fu) << 11) | ((c >> 10 & 0x3Fu) << 5) | (c >> 19 & 0x1Fu);
    }
    static uint32_t Unpack(uint32_t p) {
        return Join(255, (p & 0x1Fu) << 3, (p >> 5 & 0x3Fu) << 2, (p >> 11 & 0x1Fu) << 3);
    }
};

template <>
struct Format<PixelFormat::Argb1555> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        // Bit 15 for alpha 255 alone: (a + 1) >> 8 is 1 there and 0 below.
        return (((c >> 24) + 1u) >> 8 << 15) | ((c >> 19 & 0x1Fu) << 10) |
               ((c >> 11 & 0x1Fu) << 5) | (c >> 3 & 0x1Fu);
    }
    static uint32_t Unpack(uint32_t p) {
        return Join((p & 0x8000u) ? 255u : 0u, (p >> 10 & 0x1Fu) << 3, (p >> 5 & 0x1Fu) << 3,
                    (p & 0x1Fu) << 3);
    }
};

template <>
struct Format<PixelFormat::Rgba5551> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        return ((c >> 19 & 0x1Fu) << 11) | ((c >> 11 & 0x1Fu) << 6) | ((c >> 3 & 0x1Fu) << 1) |
               (c >> 31);
    }
    static uint32_t Unpack(uint32_t p) {
        return Join((p & 1u) ? 255u : 0u, (p >> 11 & 0x1Fu) << 3, (p >> 6 & 0x1Fu) << 3,
                    (p >> 1 & 0x1Fu) << 3);
    }
};

// The 4444 and 8888 formats hold premultiplied channels.
template <>
struct Format<PixelFormat::Argb4444> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        const V a = c >> 24;
        return ((a >> 4) << 12) | ((Premultiplied(c >> 16 & 0xFFu, a) >> 4) << 8) |
               ((Premultiplied(c >> 8 & 0xFFu, a) >> 4) << 4) | (Premultiplied(c & 0xFFu, a) >> 4);
    }
    static uint32_t Unpack(uint32_t p) {
        return Unpremultiplied((p >> 12 & 0xFu) * 17, (p >> 8 & 0xFu) << 4, (p >> 4 & 0xFu) << 4,
                               (p & 0xFu) << 4);
    }
};

template <>
struct Format<PixelFormat::Rgba4444> {
    template <typename V>
    [[gnu::always_inline]] static V Pack(V c) {
        const V a = c >> 24;
        return ((Premultiplied(c >> 16 & 0xFFu, a) >> 4) << 12) |
               ((Premultiplied(c >> 8 & 0xFFu, a) >> 4) << 8) |
               ((Premultiplied(c & 0xFFu, a) >> 4) << 4) | (a >> 4);
    }
    static uint32_t Unpack(uint32_t p) {
        return Unpremultiplied((p & 0xFu) * 17, (p >> 12 & 0xFu) << 4, (p >> 8 & 0xFu) << 4,
                               (p >> 4 & 0xFu) << 4);
    }
};

// Three bytes R, G, B (the caller stores and loads the bytes); always opaque
// when read.
template <>
struct Format<PixelFormat::Rgb888> {
    static uint32_t Pack(uint32_t c) { return c; }
    static uint32_t Unpack(uint32_t p) { return p | 0xFF000000u; }
};

struct Format8888Tag {};

// The byte orders of the 32-bit formats: the shift of alpha, red, green and
// blue in the pixel.
template <int A, int R, int G, int B>
struct Format8888 : Format8888Tag {
    static constexpr int kA = A;
    static constexpr int kR = R;
    static constexpr int kG = G;
    static constexpr int kB = B;

    static uint32_t Pack(uint32_t c) {
        const uint32_t a = c >> 24;
        return (a << A) | (Premultiplied(c >> 16 & 0xFFu, a) << R) |
               (Premultiplied(c >> 8 & 0xFFu, a) << G) | (Premultiplied(c & 0xFFu, a) << B);
    }
    static uint32_t Unpack(uint32_t p) {
        return Unpremultiplied(p >> A & 0xFFu, p >> R & 0xFFu, p >> G & 0xFFu, p >> B & 0xFFu);
    }
};

template <>
struct Format<PixelFormat::Argb8888> : Format8888<24, 16, 8, 0> {};
template <>
struct Format<PixelFormat::Rgba8888> : Format8888<0, 24, 16, 8> {};
template <>
struct Format<PixelFormat::Abgr8888> : Format8888<24, 0, 8, 16> {};
template <>
struct Format<PixelFormat::Bgra8888> : Format8888<0, 8, 16, 24> {};

// Bytes a pixel of the format takes: 2, 3 or 4.
template <PixelFormat F>
inline constexpr int kDepth = F == PixelFormat::Rgb888 ? 3
                              : (F == PixelFormat::Argb8888 || F == PixelFormat::Rgba8888 ||
                                 F == PixelFormat::Abgr8888 || F == PixelFormat::Bgra8888)
                                  ? 4
                                  : 2;

template <PixelFormat F>
struct FormatTag {
    static constexpr PixelFormat value = F;
};

// Calls visit(FormatTag<F>{}) for the format; false, calling nothing, for
// Indexed8 and unknown formats.
template <typename Visit>
bool WithFormat(PixelFormat format, Visit&& visit) {
    switch (format) {
        case PixelFormat::Rgb565:
            visit(FormatTag<PixelFormat::Rgb565>{});
            return true;
        case PixelFormat::Xrgb1555:
            visit(FormatTag<PixelFormat::Xrgb1555>{});
            return true;
        case PixelFormat::Bgr565:
            visit(FormatTag<PixelFormat::Bgr565>{});
            return true;
        case PixelFormat::Argb1555:
            visit(FormatTag<PixelFormat::Argb1555>{});
            return true;
        case PixelFormat::Rgba5551:
            visit(FormatTag<PixelFormat::Rgba5551>{});
            return true;
        case PixelFormat::Argb4444:
            visit(FormatTag<PixelFormat::Argb4444>{});
            return true;
        case PixelFormat::Rgba4444:
            visit(FormatTag<PixelFormat::Rgba4444>{});
            return true;
        case PixelFormat::Rgb888:
            visit(FormatTag<PixelFormat::Rgb888>{});
            return true;
        case PixelFormat::Argb8888:
            visit(FormatTag<PixelFormat::Argb8888>{});
            return true;
        case PixelFormat::Rgba8888:
            visit(FormatTag<PixelFormat::Rgba8888>{});
            return true;
        case PixelFormat::Abgr8888:
            visit(FormatTag<PixelFormat::Abgr8888>{});
            return true;
        case PixelFormat::Bgra8888:
            visit(FormatTag<PixelFormat::Bgra8888>{});
            return true;
        default:
            return false;
    }
}

}  // namespace Velmarsh::Daz::Image::Codec
