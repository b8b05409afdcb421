#pragma once
// Geometry of view transforms, conversion of engine images into bitmaps,
// image scaling, blending and Gaussian blur, and the mapping between
// Mercator positions in a Mercator square and points of a view rectangle.
// No state.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/view/host_geometry.h"

namespace Velmarsh::Daz::Image {
class Image;
}

// A 32-bit bitmap: one word per pixel, alpha in the top byte, then red,
// green, blue (premultiplied), rows top to bottom.
struct OrviBitmap32 {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

class OrviCGUtilities {
public:
    // Radians in [0, 2 pi): the rotation of the transform. A transform that
    // turns exactly half a turn (b = 0, d < 0) has the angle pi.
    static double getAngleForTransform(const host::AffineTransform& t);
    // The scale factors once the rotation is taken out.
    static double getXscaleFactorForTranform(const host::AffineTransform& t);
    static double getYscaleFactorForTranform(const host::AffineTransform& t);

    // Null for a size under one pixel.
    static host::ImageRef scaleCGImage(const host::ImageRef& image, host::Size size);
    // Formats 2, 3, 7 and 10 as 32-bit words; nothing for any other format.
    // Formats 3 and 7 write their transparent value back into the source
    // (0xFFFF -> 0x7FFF, 0x0FFF -> 0), as the drawing code relies on.
    static std::optional<OrviBitmap32> createBitmapFromOrvImage(Velmarsh::Daz::Image::Image& image);
    // The drawer's image into an existing bitmap, row by row within both
    // sizes (a fractional pixel ratio makes the engine image smaller than the
    // bitmap): palette images (format 1, the palette's "no chart" white
    // without alpha as transparent black) and ARGB 4444 (format 7, whose
    // transparent value is written back as 0). False, the bitmap untouched,
    // for any other format or an image smaller than its rows claim.
    static bool drawOrvImageIntoBitmap(Velmarsh::Daz::Image::Image& image, OrviBitmap32& bitmap);
    // The same into width x height words the caller owns (rows top to
    // bottom, no padding), such as the bytes of the image about to be made.
    static bool drawOrvImageIntoPixels(Velmarsh::Daz::Image::Image& image, std::uint32_t* pixels,
                                       int width, int height);
    // The same as a host image; null for the formats not converted.
    static host::ImageRef createCGImageFromOrvImage(Velmarsh::Daz::Image::Image& image);
    // Blur with the kernel of side 2 * radius + 1; null when it cannot be made.
    static host::ImageRef applyGaussianBlurOnImage(const host::ImageRef& image, int radius,
                                                   double weight);
    // Both images drawn into the larger of their sizes with their alphas.
    static host::ImageRef createBlendedImage(const host::ImageRef& first, double firstAlpha,
                                             const host::ImageRef& second, double secondAlpha);

    static host::Point mercatorPoint2CGPoint(OrviMercatorPoint point,
                                             const OrviMercatorSquare& extents, host::Size space,
                                             bool approximation);
    static OrviMercatorPoint CGPoint2MercatorPoint(host::Point point,
                                                   const OrviMercatorSquare& extents,
                                                   host::Size space);
    // Into the square part of `rect` (its smaller side); a point that falls
    // outside is tried a world width away and the nearer to the centre wins.
    static host::Point convertMercatorPoint(OrviMercatorPoint point,
                                            const OrviMercatorSquare& square,
                                            const host::Rect& rect, bool approximation = true);
    static OrviMercatorPoint convertPoint(host::Point point, const host::Rect& rect,
                                          const OrviMercatorSquare& square);
};

// An n x n Gaussian kernel of weights summing to at most 10000; 1 when
// written, 0 (nothing written) for an even size or one below 1.
int CalculateGaussianBlurKernel(int size, float sigma, std::int16_t* out);
