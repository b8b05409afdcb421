#include "engine/mapdb/image/color.h"

namespace Velmarsh::Daz::Image {

// Built at compile time, so it is ready before any static initialiser of
// another unit packs a colour.
constinit const Color::LookupTables Color::sLT{};

namespace {

struct Channels {
    uint32_t a, r, g, b;
};

Channels Split(uint32_t argb)
{
    return {argb >> 24, (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu};
}

uint32_t Join(const Channels& c)
{
    return (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b;
}

// Each colour channel times alpha / 255, truncated; alpha stays.
Channels Premultiply(Channels c)
{
    const float factor = Color::sLT.first[c.a];
    c.r = static_cast<uint32_t>(static_cast<float>(c.r) * factor);
    c.g = static_cast<uint32_t>(static_cast<float>(c.g) * factor);
    c.b = static_cast<uint32_t>(static_cast<float>(c.b) * factor);
    return c;
}

// The inverse for a partly transparent pixel. Data that is not well-formed
// (a channel above its alpha) overflows 8 bits; the low byte is kept.
Channels Unpremultiply(Channels c)
{
    if (c.a == 0 || c.a == 255) return c;
    const float factor = Color::sLT.second[c.a];
    c.r = static_cast<uint32_t>(static_cast<float>(c.r) * factor) & 0xFFu;
    c.g = static_cast<uint32_t>(static_cast<float>(c.g) * factor) & 0xFFu;
    c.b = static_cast<uint32_t>(static_cast<float>(c.b) * factor) & 0xFFu;
    return c;
}

}  // namespace

uint32_t Color::Pixel(PixelFormat format) const noexcept
{
    const Channels c = Split(argb);
    switch (format) {
    case PixelFormat::Rgb565:
        return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
    case PixelFormat::Xrgb1555:
        return 0x8000u | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
    case PixelFormat::Bgr565:
        return ((c.b >> 3) << 11) | ((c.g >> 2) << 5) | (c.r >> 3);
    case PixelFormat::Argb1555:
        return (c.a == 255 ? 0x8000u : 0u) | ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
    case PixelFormat::Rgba5551:
        return ((c.r >> 3) << 11) | ((c.g >> 3) << 6) | ((c.b >> 3) << 1) | (c.a >> 7);
    case PixelFormat::Argb4444: {
        const Channels p = Premultiply(c);
        return ((p.a >> 4) << 12) | ((p.r >> 4) << 8) | ((p.g >> 4) << 4) | (p.b >> 4);
    }
    case PixelFormat::Rgba4444: {
        const Channels p = Premultiply(c);
        return ((p.r >> 4) << 12) | ((p.g >> 4) << 8) | ((p.b >> 4) << 4) | (p.a >> 4);
    }
    case PixelFormat::Argb8888:
        return Join(Premultiply(c));
    case PixelFormat::Rgba8888: {
        const Channels p = Premultiply(c);
        return (p.r << 24) | (p.g << 16) | (p.b << 8) | p.a;
    }
    case PixelFormat::Abgr8888: {
        const Channels p = Premultiply(c);
        return (p.a << 24) | (p.b << 16) | (p.g << 8) | p.r;
    }
    case PixelFormat::Bgra8888: {
        const Channels p = Premultiply(c);
        return (p.b << 24) | (p.g << 16) | (p.r << 8) | p.a;
    }
    default:  // Rgb888 (the caller stores the bytes), Indexed8, unknown
        return argb;
    }
}

Color Color::FromPixel(uint32_t pixel, PixelFormat format) noexcept
{
    // 5- and 6-bit fields move into the top bits; the low bits stay 0.
    const auto five = [pixel](int shift) { return ((pixel >> shift) & 0x1Fu) << 3; };
    const auto six = [pixel](int shift) { return ((pixel >> shift) & 0x3Fu) << 2; };
    const auto nibble = [pixel](int shift) { return (pixel >> shift) & 0xFu; };
    const auto byte = [pixel](int shift) { return (pixel >> shift) & 0xFFu; };

    switch (format) {
    case PixelFormat::Rgb565:
        return Color(Join({255, five(11), six(5), five(0)}));
    case PixelFormat::Xrgb1555:
        return Color(Join({255, five(10), five(5), five(0)}));
    case PixelFormat::Bgr565:
        return Color(Join({255, five(0), six(5), five(11)}));
    case PixelFormat::Argb1555:
        return Color(Join({(pixel & 0x8000u) ? 255u : 0u, five(10), five(5), five(0)}));
    case PixelFormat::Rgba5551:
        return Color(Join({(pixel & 1u) ? 255u : 0u, five(11), five(6), five(1)}));
    case PixelFormat::Argb4444:
        return Color(Join(Unpremultiply({nibble(12) * 17, nibble(8) << 4, nibble(4) << 4, nibble(0) << 4})));
    case PixelFormat::Rgba4444:
        return Color(Join(Unpremultiply({nibble(0) * 17, nibble(12) << 4, nibble(8) << 4, nibble(4) << 4})));
    case PixelFormat::Rgb888:
        return Color(pixel | 0xFF000000u);
    case PixelFormat::Argb8888:
        return Color(Join(Unpremultiply({byte(24), byte(16), byte(8), byte(0)})));
    case PixelFormat::Rgba8888:
        return Color(Join(Unpremultiply({byte(0), byte(24), byte(16), byte(8)})));
    case PixelFormat::Abgr8888:
        return Color(Join(Unpremultiply({byte(24), byte(0), byte(8), byte(16)})));
    case PixelFormat::Bgra8888:
        return Color(Join(Unpremultiply({byte(0), byte(8), byte(16), byte(24)})));
    default:  // Indexed8, unknown
        return Color(pixel);
    }
}

int Color::FormatToDepth(PixelFormat format) noexcept
{
    switch (format) {
    case PixelFormat::Indexed8:
        return 1;
    case PixelFormat::Rgb565:
    case PixelFormat::Xrgb1555:
    case PixelFormat::Bgr565:
    case PixelFormat::Argb1555:
    case PixelFormat::Rgba5551:
    case PixelFormat::Argb4444:
    case PixelFormat::Rgba4444:
        return 2;
    case PixelFormat::Rgb888:
        return 3;
    case PixelFormat::Argb8888:
    case PixelFormat::Rgba8888:
    case PixelFormat::Abgr8888:
    case PixelFormat::Bgra8888:
        return 4;
    }
    return 0;
}

int Color::FormatToBpp(PixelFormat format) noexcept
{
    return FormatToDepth(format) * 8;
}

bool Color::HasAlphaChannel(PixelFormat format) noexcept
{
    switch (format) {
    case PixelFormat::Indexed8:
    case PixelFormat::Argb1555:
    case PixelFormat::Rgba5551:
    case PixelFormat::Argb4444:
    case PixelFormat::Rgba4444:
    case PixelFormat::Argb8888:
    case PixelFormat::Rgba8888:
    case PixelFormat::Abgr8888:
    case PixelFormat::Bgra8888:
        return true;
    default:
        return false;
    }
}

void Color::ToHSL(int& hue, float& saturation, float& lightness) const noexcept
{
    const Channels c = Split(argb);
    const float r = static_cast<float>(c.r) / 255.0f;
    const float g = static_cast<float>(c.g) / 255.0f;
    const float b = static_cast<float>(c.b) / 255.0f;
    const float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const float range = max - min;

    lightness = (max + min) * 0.5f;
    if (range == 0.0f) {
        hue = 0;
        saturation = 0.0f;
        return;
    }
    saturation = lightness <= 0.5f ? range / (max + min) : range / (2.0f - max - min);

    float h;
    if (r == max)
        h = (g - b) / 6.0f / range;
    else if (g == max)
        h = (b - r) / 6.0f / range + 0.33333334f;
    else
        h = (r - g) / 6.0f / range + 0.6666667f;
    if (h < 0.0f) h += 1.0f;
    if (h > 1.0f) h -= 1.0f;
    hue = static_cast<int>(h * 360.0f);
}

Color Color::fromHSL(const int& hue, const float& saturation, const float& lightness) noexcept
{
    if (saturation == 0.0f) {
        const auto v = static_cast<uint32_t>(static_cast<int32_t>(lightness * 255.0f)) & 0xFFu;
        return Color(0xFF000000u | (v << 16) | (v << 8) | v);
    }
    const float h = static_cast<float>(hue) / 360.0f;
    const float q = lightness < 0.5f ? lightness * (1.0f + saturation)
                                     : lightness + saturation - lightness * saturation;
    const float p = 2.0f * lightness - q;
    const auto channel = [](float value) {
        return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFFu;
    };
    return Color(Join({255, channel(HueToRGB(p, q, h + 0.33333334f)), channel(HueToRGB(p, q, h)),
                       channel(HueToRGB(p, q, h - 0.33333334f))}));
}

float Color::HueToRGB(float p, float q, float t) noexcept
{
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (0.6666667f - t) * 6.0f;
    return p;
}

}  // namespace Velmarsh::Daz::Image
