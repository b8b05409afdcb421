#pragma once

#include <vector>

#include "host/graphics/host_image.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

// Additions to the image class: cutting a rectangle out, a plain coloured
// image, stacking images vertically, turning a photo's pixels upright and
// shrinking photos (the chart screen asks for 800 by 800 and saves the result
// as JPEG of quality 0.5 as chart media).
//
// An image's orientation says how its stored bitmap is turned for display;
// its size in points is the displayed size (the quarter turns Left, Right,
// LeftMirrored and RightMirrored swap the bitmap's sides). Operations that
// draw answer null when no drawing context can be made.

namespace brisel {

// The stored bitmap's pixels inside `rect` times the image's scale (origin
// and size), clipped to the bitmap; the copy keeps scale and orientation.
// The rectangle applies to the stored bitmap, not to the turned display.
host::ImageRef Crop(const host::ImageRef& image, const host::Rect& rect);

// `size` points filled with `color`, not opaque, at the main screen's scale.
host::ImageRef ImageWithColor(const host::Color& color, host::Size size);

// The size of a vertical stack: the widest width, the sum of the heights
// (points); 0 by 0 for an empty list.
host::Size VerticalAppendedTotalImageSizeFromImagesArray(const std::vector<host::ImageRef>& images);
// The images drawn at x = 0 one below the other in list order into one image
// of the stack's size at the main screen's scale, the running y cut to a
// whole number after every image.
host::ImageRef VerticalImageFromArray(const std::vector<host::ImageRef>& images);

// An upright copy of w by h pixels for an image of w by h points (scale 1,
// orientation up, whatever the source's scale); the image itself when it is
// already up.
host::ImageRef FixOrientation(const host::ImageRef& image);

// The output size in points for a bitmap of W by H pixels asked to shrink to
// `requested`: only the requested width S (cut to a whole number) counts;
// when W > 800 or H > S the bitmap's proportions are kept with its longer
// side S, otherwise W by H.
host::Size ResizedOutputSize(int pixelWidth, int pixelHeight, host::Size requested);

// The image redrawn upright at ResizedOutputSize at the image's own scale; the
// image itself when `size` equals its pixel size exactly. For the quarter
// turns the output has that size's sides swapped, so that the turned picture
// fills it. Throws std::logic_error("Invalid image orientation") for an
// orientation outside the eight.
host::ImageRef ResizedImageToSize(const host::ImageRef& image, host::Size size);

// ResizedImageToSize with the largest size of the bitmap's proportions that
// fits `bounds` (sides swapped first for the quarter turns), one side rounded
// down; without `scaleIfSmaller`, a bitmap smaller than the box in both
// directions keeps its pixel size.
host::ImageRef ResizedImageToFitInSize(const host::ImageRef& image, host::Size bounds,
                                       bool scaleIfSmaller);

}  // namespace brisel
