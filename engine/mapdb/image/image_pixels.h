#pragma once
// Pixel readers and writers of an Image, the per-pixel primitives of the
// scaled and converting copies. They do not check coordinates: callers clip
// first. Units are read with memcpy, so adopted buffers need no alignment.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"

namespace Velmarsh::Daz::Image {

// T is uint16_t for the 16-bit formats, uint32_t for the 32-bit ones.
template <typename T>
void GetPixel(const Image& image, int x, int y, Color& color) {
    static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
    T unit;
    const size_t index = size_t(x) + size_t(y) * image.stride;
    std::memcpy(&unit, image.pixels + index * sizeof(T), sizeof(T));
    color = Color::FromPixel(unit, image.format);
}

template <typename T>
void PutPixel(Image& image, int x, int y, Color color) {
    static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, uint32_t>);
    const T unit = static_cast<T>(color.Pixel(image.format));
    const size_t index = size_t(x) + size_t(y) * image.stride;
    std::memcpy(image.pixels + index * sizeof(T), &unit, sizeof(T));
}

// 24-bit pixels are the bytes R, G, B; reading gives an opaque colour.
inline void GetPixel24(const Image& image, int x, int y, Color& color) {
    const uint8_t* p = image.pixels + size_t(x) * 3 + size_t(y) * image.stride;
    color = Color(0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
}

// Writes the colour's red, green and blue bytes as they are.
inline void PutPixel24(Image& image, unsigned x, unsigned y, Color color) {
    uint8_t* p = image.pixels + size_t(x) * 3 + size_t(y) * image.stride;
    p[0] = static_cast<uint8_t>(color.argb >> 16);
    p[1] = static_cast<uint8_t>(color.argb >> 8);
    p[2] = static_cast<uint8_t>(color.argb);
}

}  // namespace Velmarsh::Daz::Image
