#pragma once
// Pictures and files for the DAZ reader and writer tests: a grid of solid
// tiles (so that lossy codecs keep each tile's colour), some of them fully
// transparent, written with the system's own writer.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/mapdb/daz/daz_writer.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"

namespace daztest {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

// The opaque colour of the tile at (column, row), 0xAARRGGBB.
inline uint32_t TileColour(int column, int row, uint32_t seed = 0) {
    static const uint32_t kPalette[] = {0xFFC03020u, 0xFF20A040u, 0xFF3050C0u, 0xFFE0C040u,
                                        0xFF40C0C0u, 0xFFA040A0u, 0xFF808080u, 0xFFF08080u};
    return kPalette[(static_cast<uint32_t>(column * 3 + row * 5) + seed) % 8];
}

// A picture of solid tiles of edge pixels; transparent(column, row) leaves a
// tile fully transparent.
inline Image MakePicture(int width, int height, int edge,
                         const std::function<bool(int, int)>& transparent, uint32_t seed = 0) {
    Image image(width, height, PixelFormat::Rgba8888, nullptr);
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int c = x / edge;
            const int r = y / edge;
            const Color colour(transparent(c, r) ? 0u : TileColour(c, r, seed));
            pixels[size_t{image.stride} * y + x] = colour.Pixel(PixelFormat::Rgba8888);
        }
    }
    return image;
}

inline uint32_t PixelAt(const Image& image, int x, int y) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(image.pixels);
    return Color::FromPixel(pixels[size_t{image.stride} * y + x], image.format).argb;
}

// Channel by channel within tolerance (lossy codecs).
inline bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

inline bool WriteDaz(const std::filesystem::path& path, const Image& picture, uint8_t codec,
                     int edge, bool sharedHeader = true, int quality = 90) {
    Velmarsh::Daz::Writer::DazWriter writer(UNI::String(path.string()), {sharedHeader, edge});
    Velmarsh::Daz::ContentInfo info;
    info.codec = codec;
    info.quality = quality;
    info.date = 20240615;
    info.contentValue = 0x1234;
    return writer.setContentInfo(info) && writer.save(picture);
}

}  // namespace daztest
