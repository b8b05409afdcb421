#pragma once
// Copies of a rectangle of one image into a rectangle of another: unscaled,
// by nearest neighbour, or bilinearly. The rectangles are expected clipped to
// their images (Image::Copy does that with Rect::adjust); a rectangle that
// does not lie inside its image is refused rather than read or written past
// the buffer.

#include "engine/mapdb/image/color.h"

namespace Velmarsh::Daz::Image {

class Image;
struct Rect;

// Pixel reader and writer forms of the loops: GetPixel / PutPixel and their
// 24-bit forms in image_pixels.h.
using PixelReader = void (*)(const Image& image, int x, int y, Color& color);
using PixelWriter = void (*)(Image& image, int x, int y, Color color);

// Same width and height on both sides. Equal formats move rows as bytes;
// otherwise each pixel is converted (depths 2, 3 and 4 only).
bool ImageCopy(const Image& source, const Rect& sourceRect, Image& destination,
               const Rect& destinationRect);
// Pixel for pixel through the colours like ImageCopy, but equal formats too
// (premultiplied pixels come back rounded), row by row in loops made for the
// two formats. False, doing nothing, where those loops do not apply: a
// rectangle outside its image, different sizes, a format with no colours or
// not of its image's depth, or both images in one buffer.
bool ImageConvertRows(const Image& source, const Rect& sourceRect, Image& destination,
                      const Rect& destinationRect);
// Scaled copies, any formats of depth 2, 3 or 4 on either side.
bool ImageCopyNearest(const Image& source, const Rect& sourceRect, Image& destination,
                      const Rect& destinationRect);
bool ImageCopyLinear(const Image& source, const Rect& sourceRect, Image& destination,
                     const Rect& destinationRect);

// The per-pixel loops with a caller's reader and writer.
// Copy: pixel for pixel over the source rectangle's size.
bool Copy(const Image& source, const Rect& sourceRect, Image& destination,
          const Rect& destinationRect, PixelReader reader, PixelWriter writer);
// Each destination pixel takes the source pixel at its scaled position
// (left and upper neighbour, no half-pixel offset).
bool NearestCopy(const Image& source, const Rect& sourceRect, Image& destination,
                 const Rect& destinationRect, PixelReader reader, PixelWriter writer);
// Each destination pixel blends the four source pixels about its scaled
// position, channel by channel including alpha.
bool BilinearCopy(const Image& source, const Rect& sourceRect, Image& destination,
                  const Rect& destinationRect, PixelReader reader, PixelWriter writer);

}  // namespace Velmarsh::Daz::Image
