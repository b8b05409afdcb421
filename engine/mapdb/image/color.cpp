#include "engine/mapdb/image/color.h"

#include "engine/mapdb/image/pixel_codec.h"

namespace Velmarsh::Daz::Image {

// Built at compile time, so it is ready before any static initialiser of
// another unit packs a colour.
constinit const Color::LookupTables Color::sLT{};
constinit const Codec::UnpremultiplyTable Codec::kUnpremultiply{};

namespace {

struct Channels {
    uint32_t a, r, g, b;
};

Channels Split(uint32_t argb) {
    return {argb >> 24, (argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu};
}

uint32_t Join(const Channels& c) { return (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b; }

}  // namespace

uint32_t Color::Pixel(PixelFormat format) const noexcept {
    uint32_t pixel = argb;  // Rgb888 (the caller stores the bytes), Indexed8, unknown
    Codec::WithFormat(format,
                      [&](auto tag) { pixel = Codec::Format<decltype(tag)::value>::Pack(argb); });
    return pixel;
}

Color Color::FromPixel(uint32_t pixel, PixelFormat format) noexcept {
    uint32_t value = pixel;  // Indexed8, unknown
    Codec::WithFormat(
        format, [&](auto tag) { value = Codec::Format<decltype(tag)::value>::Unpack(pixel); });
    return Color(value);
}

int Color::FormatToDepth(PixelFormat format) noexcept {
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

int Color::FormatToBpp(PixelFormat format) noexcept { return FormatToDepth(format) * 8; }

bool Color::HasAlphaChannel(PixelFormat format) noexcept {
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

void Color::ToHSL(int& hue, float& saturation, float& lightness) const noexcept {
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

Color Color::fromHSL(const int& hue, const float& saturation, const float& lightness) noexcept {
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

float Color::HueToRGB(float p, float q, float t) noexcept {
    if (t < 0.0f) t += 1.0f;
    if (t > 1.0f) t -= 1.0f;
    if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
    if (2.0f * t < 1.0f) return q;
    if (3.0f * t < 2.0f) return p + (q - p) * (0.6666667f - t) * 6.0f;
    return p;
}

}  // namespace Velmarsh::Daz::Image
