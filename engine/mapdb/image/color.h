#pragma once
// The colour value of the engine's raster images: one 32-bit word laid out
// 0xAARRGGBB (alpha in bits 31..24, red 23..16, green 15..8, blue 7..0),
// never premultiplied. Premultiplication exists only inside the packed pixels
// of the formats that ask for it; Pixel and FromPixel convert at that edge.

#include <cstdint>

#include "engine/mapdb/image/pixel_format.h"

namespace Velmarsh::Daz::Image {

struct Color {
    // Factors for premultiplying (first[a] = a / 255) and un-premultiplying
    // (second[a] = 255 / a, second[0] = 0) in single precision, so the pixel
    // conversions multiply instead of divide.
    struct LookupTables {
        constexpr LookupTables() noexcept : first(), second() {
            for (int i = 0; i < 256; ++i) {
                first[i] = static_cast<float>(i) / 255.0f;
                second[i] = i == 0 ? 0.0f : 255.0f / static_cast<float>(i);
            }
        }
        float first[256];
        float second[256];
    };
    static const LookupTables sLT;

    // A colour started without a value is opaque black.
    constexpr Color() noexcept : argb(0xFF000000u) {}
    constexpr explicit Color(uint32_t value) noexcept : argb(value) {}

    constexpr bool operator==(const Color&) const noexcept = default;

    // The colour packed as a pixel of the format. Rgb888, Indexed8 and
    // unknown formats return the colour value unchanged.
    uint32_t Pixel(PixelFormat format) const noexcept;
    // The colour a packed pixel of the format stands for. Indexed8 and
    // unknown formats return the value unchanged.
    static Color FromPixel(uint32_t pixel, PixelFormat format) noexcept;

    // Bytes per pixel: 1, 2, 3 or 4; 0 for an unknown format.
    static int FormatToDepth(PixelFormat format) noexcept;
    // Bits per pixel: 8, 16, 24 or 32; 0 for an unknown format.
    static int FormatToBpp(PixelFormat format) noexcept;
    static bool HasAlphaChannel(PixelFormat format) noexcept;

    // Hue in whole degrees 0..359, saturation and lightness 0..1; alpha takes
    // no part.
    void ToHSL(int& hue, float& saturation, float& lightness) const noexcept;
    // Always opaque.
    static Color fromHSL(const int& hue, const float& saturation, const float& lightness) noexcept;
    static float HueToRGB(float p, float q, float t) noexcept;

    uint32_t argb;
};

}  // namespace Velmarsh::Daz::Image
