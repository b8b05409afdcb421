#pragma once
// Lines of the raster library: clipping, spans, solid lines, lines broken by
// a bit pattern and thick lines stamped with a round brush. The entry points
// take public coordinates and continue from the pen, so a polyline is drawn
// by gr_SetAbsPenPos followed by one gr_DrawAbsLine per vertex. An unclipped
// line never stores its end point, so consecutive segments do not store the
// shared pixel twice (which exclusive-or mode would undo); a clipped line
// stores its boundary points.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

// Entry points (public coordinates). The pen moves to the end point.
uint32_t gr_DrawAbsLine(GR_CONTEXT* ctx, int32_t x, int32_t y);
// clip 0 says the caller knows the line lies inside the clip area; a line
// that does not is clipped all the same rather than written outside it.
uint32_t gr_ClipAndDrawAbsLine(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t clip);

// Primitives (buffer rows).
uint32_t gf_DrawAbsLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t clip);
uint32_t gf_DrawRelLine(GR_CONTEXT* ctx, int32_t dx, int32_t drow, int32_t clip);
uint32_t gf_DrawSolidLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                          int32_t clip);
uint32_t gf_DrawPttrnLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                          int32_t clip);
uint32_t gf_DrawBrushLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1);

// Clips the line to the clip area in place. *clipped is 1 when the line
// changed; *startMoved is 1 when the start was outside, the line then running
// from the given end back to the boundary. GR_OUTSIDE when nothing is left.
uint32_t gf_ClipLine(const GR_CONTEXT* ctx, int32_t* x0, int32_t* r0, int32_t* x1, int32_t* r1,
                     int32_t* clipped, int32_t* startMoved);
// True when both ends lie beyond the same edge of the clip area.
bool gf_BeyondOneEdge(const GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1);

// n pixels from x rightwards (n > 0) or |n| pixels ending at x (n < 0), word
// by word in the context's mode. No clipping.
void gf_HorLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n);
// |n| pixels downwards from row (n > 0) or ending at it (n < 0). No clipping.
void gf_VertLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n);
// The inclusive span x0..x1 of a row, clipped.
void gf_ClippedSpan(GR_CONTEXT* ctx, int32_t x0, int32_t x1, int32_t row);

// Brushes, centred on (x, row), every pixel clipped.
void gf_PutBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row);  // square of side 2 * penSize - 1
void gf_PutRoundBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row);  // disc of radius penSize - 1

// Bresenham's walk from (x0, r0) up to but excluding (x1, r1): the minor
// coordinate steps when the error is not negative; the error starts at
// 2 * minor - major. gf_WalkLineSteps calls visit(x, row) for the pixels
// first .. last - 1 of that walk only (pixel i lies i steps along the major
// axis), starting in the state the whole walk would have reached there:
// after i steps the minor offset is floor((2 * minor * i + major) / (2 *
// major)), which is what the error term counts.
template <typename Visit>
void gf_WalkLineSteps(int32_t x0, int32_t r0, int32_t x1, int32_t r1, int64_t first, int64_t last,
                      Visit&& visit) {
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(r1) - r0;
    const int32_t sx = dx < 0 ? -1 : 1;
    const int32_t sy = dy < 0 ? -1 : 1;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady;
    const int64_t minor = xMajor ? ady : adx;
    if (first < 0) first = 0;
    if (last > major) last = major;
    if (first >= last) return;
    // Offsets below 2^33 each way, so the products need up to 67 bits.
    const int64_t minorSteps =
        static_cast<int64_t>((static_cast<__int128>(2 * minor) * first + major) / (2 * major));
    int64_t err = static_cast<int64_t>(static_cast<__int128>(2 * minor) * (first + 1) - major -
                                       static_cast<__int128>(2 * major) * minorSteps);
    int32_t x = static_cast<int32_t>(x0 + (xMajor ? first : minorSteps) * sx);
    int32_t r = static_cast<int32_t>(r0 + (xMajor ? minorSteps : first) * sy);
    for (int64_t i = first; i < last; ++i) {
        if (i > first) {
            if (err >= 0) {
                if (xMajor)
                    r += sy;
                else
                    x += sx;
                err += 2 * (minor - major);
            } else {
                err += 2 * minor;
            }
            if (xMajor)
                x += sx;
            else
                r += sy;
        }
        visit(x, r);
    }
}

template <typename Visit>
void gf_WalkLine(int32_t x0, int32_t r0, int32_t x1, int32_t r1, Visit&& visit) {
    gf_WalkLineSteps(x0, r0, x1, r1, 0, INT64_MAX, visit);
}
