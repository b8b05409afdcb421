#pragma once
// The engine raster image with rotation, free transformation and scaling,
// done by the image tools over the raw pixel buffers. The operations check
// the pixel formats first and do nothing (or return false) when they do not
// qualify; the destination's pixels outside the turned or scaled picture are
// left as they were.

#include <cstdint>

#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/mapdb/image/pixel_format.h"

namespace Orvane {

class OrvImage : public Velmarsh::Daz::Image::Image {
public:
    // Sampling: Linear interpolates; any other value takes the nearest pixel.
    enum class InterpolationMode : int32_t { Linear = 0, Nearest = 1 };

    using Velmarsh::Daz::Image::Image::Image;

    // Both formats among Rgb565, Xrgb1555, Bgr565 and Rgb888, and the source
    // at least as deep as the destination (24 to 16 bits is allowed, 16 to
    // 24 is not).
    bool AreFormatsSupported(Velmarsh::Daz::Image::PixelFormat source,
                             Velmarsh::Daz::Image::PixelFormat destination) const;

    // Turns the picture by angle degrees (clockwise on screen) about the
    // destination's centre, used as the centre of both images, with linear
    // interpolation.
    void Rotate(int angle, OrvImage& destination) const;
    // Turns the picture about (sourceX, sourceY) and puts that point at
    // (destinationX, destinationY), both measured from the bottom edge of
    // their image; pixels of the background colour are not copied. Both
    // images must have one format among Rgb565, Bgr565, Argb1555, Argb4444,
    // Rgba4444 and the 32-bit formats.
    void Rotate(int angle, int sourceX, int sourceY, int destinationX, int destinationY,
                OrvImage& destination, Velmarsh::Daz::Image::Color background) const;

    // Scales the picture about its centre, turns it and puts its centre dx
    // right and dy up from the destination's centre. False when the formats
    // do not qualify.
    bool Transform(OrvImage& destination, int dx, int dy, float scaleX, float scaleY, int angle,
                   InterpolationMode mode) const;
    // Scales the picture about its centre into the destination's centre.
    bool Scale(OrvImage& destination, float scaleX, float scaleY, InterpolationMode mode) const;
};

}  // namespace Orvane
