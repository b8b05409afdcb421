#pragma once
// The raster library's process-wide state: the pixel ratio and the pattern,
// bitmap and font slots that every graphic context draws with. One object,
// reached through gr_State(), so the chart library's test-support library can
// put a fresh one in its place (gr_ResetStateForTests) instead of tests
// depending on which ran first. Not part of the library's contract: callers
// change it through the gr_ setters only.
//
// Like the slots it replaces it takes no lock: it must not change while
// another thread draws with it. Drawing code takes the reference once per
// call and reads through it, never once per pixel.

#include <cstdint>

#include "engine/chartlib/raster/gr_bitmap.h"
#include "engine/chartlib/raster/gr_font.h"
#include "engine/chartlib/raster/gr_pattern.h"

struct GR_STATE {
    // Pixel-ratio compensation for non-square pixels, read by gr_DrawArc:
    // type 2 shrinks x offsets, type 1 row offsets, by v - (v >> pixelRatio).
    int32_t pixelRatio = 0;
    int32_t pixelType = 0;
    GR_PATTERN_INFO patterns[GR_PATTERN_SLOTS] = {};
    GR_BITMAP_INFO bitmaps[GR_BITMAP_SLOTS] = {};
    const GR_FONT* fonts[GR_FONT_SLOTS] = {};
};

// Lives for the whole process; starts as GR_STATE{}: square pixels, every
// slot empty.
GR_STATE& gr_State();
