#pragma once
// The built-in symbol bitmaps and fill patterns: their ids, counts, sizes,
// bit depths, strides, pivots, colour tables and the icon file names. The
// bitmaps are chart symbols drawn at build time by tools/pltk_artwork into
// static tables (and, for the named images, into the icon PNGs at both
// pixel ratios); the fill patterns are painted into static tables once,
// before the first installation.

#include <cstdint>

#include "engine/portrayal/orv_pltk_util.h"

namespace Orvane::PltkArtwork {

// Paints the fill patterns; idempotent and thread-safe (std::call_once).
void PaintAll();

// The palette index of pixel (x, y), counted from the top left, of image
// `index` of a set, as the set's packed data holds it; the set's
// transparent index outside the image.
uint8_t PixelAt(const PltkImageSet& set, int index, int x, int y);

// The colours a 4-bit bitmap set is drawn with: the symbol palette of the
// day display, or the set's own table (sets 77 and 98).
const uint32_t* BitmapColours(int set, int index);

}  // namespace Orvane::PltkArtwork
