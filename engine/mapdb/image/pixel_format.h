#pragma once
// The pixel formats of the engine's raster images. Values outside 1..13 may
// still reach the image code (an unset image has 0); they have depth 0 and
// conversions pass colours through them unchanged.

#include <cstdint>

namespace Velmarsh::Daz::Image {

enum class PixelFormat : int32_t {
    Indexed8 = 1,   // one byte: index into the image's palette
    Rgb565 = 2,     // R 5, G 6, B 5
    Xrgb1555 = 3,   // bit 15 always 1, R 5, G 5, B 5
    Bgr565 = 4,     // B 5, G 6, R 5
    Argb1555 = 5,   // A 1, R 5, G 5, B 5
    Rgba5551 = 6,   // R 5, G 5, B 5, A 1
    Argb4444 = 7,   // premultiplied
    Rgba4444 = 8,   // premultiplied
    Rgb888 = 9,     // three bytes R, G, B
    Argb8888 = 10,  // premultiplied
    Rgba8888 = 11,  // premultiplied
    Abgr8888 = 12,  // premultiplied
    Bgra8888 = 13,  // premultiplied
};

}  // namespace Velmarsh::Daz::Image
