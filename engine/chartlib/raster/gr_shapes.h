#pragma once
// Arcs, arrows, filled triangles and filled rectangles of the raster library.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

struct GR_ARROW {
    int32_t tipX;  // public coordinates of the point; the line starts at the pen
    int32_t tipY;
    int32_t headLength;
    int32_t headWidth;
    int32_t headOverlap;  // how far the head may reach back beyond the start
    uint8_t type;         // 0 open head of two barbs, 1 shaft and filled head, 2 filled head only
};

// Chords of a 200-step circle about the pen moved by (dx, dy) (dy upwards),
// from startRadians to endRadians counter-clockwise; the pen ends on the
// last point. Resets the pattern phase.
uint32_t gr_DrawArc(GR_CONTEXT* ctx, int32_t dx, int32_t dy, int32_t radius, double startRadians,
                    double endRadians);
uint32_t gr_DrawArrow(GR_CONTEXT* ctx, const GR_ARROW* arrow);
// Rectangles taken like gr_SetClipArea, filled inclusive of both edges.
uint32_t gr_DrawRectangle(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h);
uint32_t gr_DrawRectWithPttrn(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h);

// Primitives (buffer rows).
uint32_t gf_DrawArrow(GR_CONTEXT* ctx, const GR_ARROW* arrow, int32_t tipRow);
uint32_t gf_DrawTriangle(GR_CONTEXT* ctx, const int32_t p1[2], const int32_t p2[2],
                         const int32_t p3[2]);
uint32_t gf_DrawRectangle(GR_CONTEXT* ctx, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);
uint32_t gf_DrawRectWithPttrn(GR_CONTEXT* ctx, int32_t left, int32_t top, int32_t right,
                              int32_t bottom);
