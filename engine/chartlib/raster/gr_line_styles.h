#pragma once
// The special line styles of chart portrayal, selected by pattern indices 249
// to 255 of pattern slot 0: T-lines with ticks, lines of cusps, stars or dots
// stamped at a fixed spacing, cross-hatched lines and undulating lines. They
// work in buffer rows and keep their counters in the context, so the spacing
// and the dash phase run on across the segments of a polyline.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

// A stamp centred on (x, row); angle is the segment's direction in radians.
using GF_STAMP = void (*)(GR_CONTEXT* ctx, int32_t x, int32_t row, double angle);

// Six rays of penSize pixels (two horizontal, four diagonal) plus the two
// pixels (x +- penSize, row).
void gf_PutStarBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row, double angle);
// Twelve pixels of a cusp on side stampSide of the line, turned by angle.
void gf_PutCuspBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row, double angle);
// The round brush as a stamp.
void gf_PutRoundBrushStamp(GR_CONTEXT* ctx, int32_t x, int32_t row, double angle);

// Stamps every `spacing` pixels of the Bresenham walk, flipping stampSide at
// each stamp.
uint32_t gf_DrawSpacedBrushLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                                int32_t spacing, GF_STAMP stamp);
// A line with a perpendicular tick every seven pixels; with gaps, pixels 3 and
// 4 of every seven are left out.
uint32_t gf_DrawCrossLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                          int32_t gaps);
// Dashes of 7 x zoom pixels in a period of 11 x zoom with a tick of 3 x zoom
// pixels in the middle of each dash, on the right-hand side of the direction
// of travel when tickSide is set.
uint32_t gf_DrawTLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                      int32_t tickSide, int32_t dashed);
// A chain of semicircles of radius 2 along the line, alternately to either side.
uint32_t gf_DrawUndulatedLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1);
// The offset (along the major axis, along the minor axis) from a semicircle's
// start to its centre for a line of the given extents; the far end lies at
// twice the offset.
void gf_FindArc(int32_t major, int32_t minor, int32_t* alongMajor, int32_t* alongMinor);
// The half of the radius-2 circle about (cx, crow) on the side `side` (+1 or
// -1) of the direction (dx, drow); every point clipped. 1 when any point was
// left out.
int32_t gf_DrawArc(GR_CONTEXT* ctx, int32_t cx, int32_t crow, int32_t dx, int32_t drow,
                   int32_t side);
