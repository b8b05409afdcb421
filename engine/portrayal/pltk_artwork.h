#pragma once
// The built-in symbol bitmaps and fill patterns: their ids, counts, sizes,
// bit depths, strides, pivots, colour tables and the icon file names. The
// pixels are placeholders: simple shapes painted deterministically into
// static tables (no allocation) once, before the first installation; the
// icon PNGs are written by tools/pltk_artwork with the same painter.

#include <cstdint>

#include "engine/portrayal/orv_pltk_util.h"

namespace Orvane::PltkArtwork {

// Paints every set's pixels; idempotent and thread-safe (std::call_once).
void PaintAll();

// The placeholder picture of image `index` of a set: one palette index per
// pixel, row by row from the top (width x height values), as the set's
// packed data holds it.
uint8_t PixelAt(const PltkImageSet& set, int index, int x, int y);

// The colours a 4-bit bitmap set is drawn with: the symbol palette of the
// day display, or the set's own table (sets 77 and 98).
const uint32_t* BitmapColours(int set, int index);

}  // namespace Orvane::PltkArtwork
