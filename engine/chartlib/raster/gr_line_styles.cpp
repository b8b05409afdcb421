/*
 * Draws the special line styles pixel by pixel in buffer rows. Spaced stamps and undulating lines
 * follow the Bresenham walk of gf_WalkLine, while cross-hatched lines and T-lines follow a 16.16
 * fixed-point walk set up by MakeDda. Stamp spacing, stamp side, dash position and tick direction
 * live in the context, so the segments of a polyline must be drawn in order through one context
 * for them to carry on. Cross-hatched and undulating lines start their rhythm afresh at each call
 * and leave patternStatus at 1 once past the edge test.
 */
#include "engine/chartlib/raster/gr_line_styles.h"

#include <cmath>
#include <utility>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_rotation.h"

namespace {

constexpr double kPi = 3.14159265359;

inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }
// Zero counts as positive, so the result can serve as a step or a factor without ever being 0.
inline int32_t Sign(int32_t v) { return v < 0 ? -1 : 1; }

// Stores the pixel when it lies in the clip area; false when it does not.
inline bool Plot(GR_CONTEXT* ctx, int32_t x, int32_t row) {
    if (!gf_InClip(ctx, x, row)) return false;
    gf_PutPixel(ctx, x, row);
    return true;
}

// A 16.16 fixed-point walk along the major axis: calls visit(k, x, row) for
// k = 0 .. steps - 1, the minor coordinate starting half a pixel in.
struct Dda {
    bool xMajor;
    int32_t major;  // pixels along the major axis
    int32_t majorSign;
    int32_t majorStart;
    int32_t minorStart;
    int64_t minorStep;  // 16.16 per major step
};

// The axis with the larger extent becomes the major one, x on a tie, so the minor coordinate moves
// by at most one pixel per step.
Dda MakeDda(int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    const int32_t dx = x1 - x0;
    const int32_t dy = r1 - r0;
    Dda d{};
    d.xMajor = Abs(dx) >= Abs(dy);
    d.major = d.xMajor ? Abs(dx) : Abs(dy);
    d.majorSign = Sign(d.xMajor ? dx : dy);
    d.majorStart = d.xMajor ? x0 : r0;
    d.minorStart = d.xMajor ? r0 : x0;
    const int32_t minorDelta = d.xMajor ? dy : dx;
    // The division drops less than 1/65536 pixel per step. With the half-pixel start the walk
    // therefore still lands exactly on the end point at k = major for lines of up to 32768 pixels.
    d.minorStep = d.major != 0 ? static_cast<int64_t>(minorDelta) * 65536 / d.major : 0;
    return d;
}

inline int32_t DdaMinor(const Dda& d, int64_t k) {
    const int64_t pos = static_cast<int64_t>(d.minorStart) * 65536 + 32768 + k * d.minorStep;
    // The shift rounds down for negative positions too. From minor start 10 with a change of 3
    // over 7 steps, minorStep is 28086: k = 1 gives 10, k = 2 gives 11 and k = 7 gives 13.
    return static_cast<int32_t>(pos >> 16);
}

inline void DdaPoint(const Dda& d, int64_t k, int32_t* x, int32_t* row) {
    const int32_t along = d.majorStart + static_cast<int32_t>(k) * d.majorSign;
    const int32_t across = DdaMinor(d, k);
    *x = d.xMajor ? along : across;
    *row = d.xMajor ? across : along;
}

}  // namespace

// With penSize 1 or more no pixel is plotted twice, which exclusive-or mode would undo. The loop
// ends at penSize - 1, so the horizontal rays get their outermost pixels after it.
void gf_PutStarBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row, double /*angle*/) {
    Plot(ctx, x, row);
    for (int32_t j = 1; j < ctx->penSize; ++j) {
        Plot(ctx, x + j, row);
        Plot(ctx, x - j, row);
        Plot(ctx, x + j, row + j);
        Plot(ctx, x + j, row - j);
        Plot(ctx, x - j, row + j);
        Plot(ctx, x - j, row - j);
    }
    Plot(ctx, x + ctx->penSize, row);
    Plot(ctx, x - ctx->penSize, row);
}

// stampSide multiplies the second offset, so 1 and -1 give mirror images across the line; the four
// offsets with 0 there lie on the line itself for both sides. The centre pixel is not part of the
// stamp.
void gf_PutCuspBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row, double angle) {
    const int32_t s = ctx->stampSide;
    const int32_t offsets[12][2] = {{0, 3 * s}, {-1, 2 * s}, {0, 2 * s}, {1, 2 * s},
                                    {-1, s},    {1, s},      {-2, s},    {2, s},
                                    {-1, 0},    {1, 0},      {-2, 0},    {2, 0}};
    GR_ROT_CONTEXT rot;
    gr_ResetRotationContext(&rot);
    gr_SetRotationAngle(&rot, angle * 180.0 / kPi);
    for (const auto& o : offsets) {
        int32_t rx = 0;
        int32_t ry = 0;
        gr_RotatePoint(&rot, o[0], o[1], &rx, &ry);
        Plot(ctx, x + rx, row + ry);
    }
}

// The angle is not needed because a disc looks the same in each direction; the function only gives
// the brush the GF_STAMP signature.
void gf_PutRoundBrushStamp(GR_CONTEXT* ctx, int32_t x, int32_t row, double /*angle*/) {
    gf_PutRoundBrushPixel(ctx, x, row);
}

// A stamp falls where stampCount is 0, and the count survives the call. With spacing 5, a segment
// of 7 pixels stamps its pixels 0 and 5 and leaves 2, so the next segment first stamps its pixel
// 3. A segment rejected by the edge test does not advance the count.
uint32_t gf_DrawSpacedBrushLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                                int32_t spacing, GF_STAMP stamp) {
    if (gf_BeyondOneEdge(ctx, x0, r0, x1, r1)) return GR_OUTSIDE;
    if (spacing <= 0) spacing = 1;
    const int32_t dx = x1 - x0;
    const int32_t dy = r1 - r0;
    // A vertical segment is handled apart to avoid dividing by zero. The arctangent drops the
    // sense of travel: a segment and its reverse get the same angle.
    const double angle = dx == 0 ? kPi / 2.0 : std::atan(static_cast<double>(dy) / dx);
    auto visit = [&](int32_t x, int32_t r) {
        if (ctx->stampCount == 0) {
            stamp(ctx, x, r, angle);
            ctx->stampSide = -ctx->stampSide;
        }
        ctx->stampCount = (ctx->stampCount + 1) % spacing;
    };
    // The walk leaves out its end point and would visit nothing for a single point, so tiny
    // segments visit their start directly.
    if (Abs(dx) <= 1 && Abs(dy) <= 1)
        visit(x0, r0);
    else
        gf_WalkLine(x0, r0, x1, r1, visit);
    return GR_OK;
}

uint32_t gf_DrawCrossLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                          int32_t gaps) {
    if (gf_BeyondOneEdge(ctx, x0, r0, x1, r1)) return GR_OUTSIDE;
    // With status 0 gf_CheckPattern accepts each pixel without stepping its counters.
    ctx->patternStatus = 0;
    const Dda d = MakeDda(x0, r0, x1, r1);
    // Minor change per major step, from the pixel reached after one period.
    const float w = static_cast<float>(DdaMinor(d, 7) - d.minorStart) / 7.0f;
    bool anyClipped = false;
    // The end pixel is included here, unlike in the Bresenham walk, so a single point still gets
    // its pixel and its tick.
    for (int32_t k = 0; k <= d.major; ++k) {
        const int32_t phase = k % 7;
        if (gaps != 0 && (phase == 3 || phase == 4)) continue;
        int32_t x = 0;
        int32_t r = 0;
        DdaPoint(d, k, &x, &r);
        if (phase == 0) {
            // The tick stands perpendicular to the direction (majorSign, w).
            for (const int32_t t : {1, 2, -1, -2}) {
                // The tick steps t along the minor axis and -t * w against the travel, which makes
                // it perpendicular. On a rightward diagonal w is 1, so t = 2 lands at (x - 2, r +
                // 2).
                const int32_t alongOff =
                    -static_cast<int32_t>(std::lround(static_cast<float>(t) * w)) * d.majorSign;
                const int32_t tx = d.xMajor ? x + alongOff : x + t;
                const int32_t tr = d.xMajor ? r + t : r + alongOff;
                anyClipped |= !Plot(ctx, tx, tr);
            }
        }
        anyClipped |= !Plot(ctx, x, r);
    }
    ctx->patternStatus = 1;
    return anyClipped ? GR_OUTSIDE : GR_OK;
}

// There is no early exit for segments outside the clip area: the loop still runs, so dash position
// and tick direction stay in step when the line comes back into view. GR_OUTSIDE here means that
// at least one pixel was left out, not that nothing was drawn.
uint32_t gf_DrawTLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                      int32_t tickSide, int32_t dashed) {
    const int32_t z = ctx->patternZoom != 0 ? ctx->patternZoom : 1;
    // The period is kept to the 8 bits of the position counter; 11 is odd, so
    // it never becomes 0.
    const int32_t period = (11 * z) & 0xFF;
    const int32_t tickAt = 7 * z / 2;
    // At zoom 1 the period is 11: counts 0 to 6 form the dash, 7 to 10 the gap, and the tick
    // stands at 3.
    const int32_t dash = 7 * z;
    const int32_t dx = x1 - x0;
    const int32_t dy = r1 - r0;
    const Dda d = MakeDda(x0, r0, x1, r1);
    // Short segments of a curve take the tick direction from the segments
    // accumulated since the last tick.
    double dirX = dx;
    double dirY = dy;
    if (d.major < period) {
        ctx->tLineDx += dx;
        ctx->tLineDy += dy;
        dirX = ctx->tLineDx;
        dirY = ctx->tLineDy;
    }
    const double length = std::sqrt(dirX * dirX + dirY * dirY);
    // Right-hand side of travel with rows growing downwards.
    const double perpX = length > 0.0 ? -dirY / length : 0.0;
    // For travel to the right, direction (10, 0) gives the perpendicular (0, 1), so side 1 puts
    // the tick on the rows below.
    const double perpY = length > 0.0 ? dirX / length : 0.0;
    const int32_t side = tickSide != 0 ? 1 : -1;
    // patternBit may hold a position from a longer period or another use, so it is brought into
    // range first.
    int32_t counter = ctx->patternBit % period;
    bool anyClipped = false;
    for (int32_t k = 0; k < d.major; ++k) {
        int32_t x = 0;
        int32_t r = 0;
        DdaPoint(d, k, &x, &r);
        if (counter == tickAt && length > 0.0) {
            for (int32_t t = 1; t <= 3 * z; ++t) {
                const double dist = static_cast<double>(t * side);
                anyClipped |= !Plot(ctx, x + static_cast<int32_t>(std::lround(dist * perpX)),
                                    r + static_cast<int32_t>(std::lround(dist * perpY)));
            }
            // The accumulated direction restarts with the current segment, which also holds the
            // pixels after this tick.
            ctx->tLineDx = dx;
            ctx->tLineDy = dy;
        }
        if (dashed == 0 || counter < dash) anyClipped |= !Plot(ctx, x, r);
        counter = (counter + 1) % period;
    }
    ctx->patternBit = static_cast<uint8_t>(counter);
    return anyClipped ? GR_OUTSIDE : GR_OK;
}

// Sorts the slope into thirds: a line of 30 by 12 gives 36 / 30 = 1, hence the offset (2, 1). The
// last entry is used when minor is at least as large as major, or when major is not positive.
void gf_FindArc(int32_t major, int32_t minor, int32_t* alongMajor, int32_t* alongMinor) {
    static constexpr int32_t kMinorOffset[4] = {0, 1, 1, 2};
    static constexpr int32_t kMajorOffset[4] = {2, 2, 2, 1};
    int32_t bucket = major > 0 ? static_cast<int32_t>(3LL * Abs(minor) / Abs(major)) : 3;
    if (bucket > 3) bucket = 3;
    *alongMajor = kMajorOffset[bucket];
    *alongMinor = kMinorOffset[bucket];
}

int32_t gf_DrawArc(GR_CONTEXT* ctx, int32_t cx, int32_t crow, int32_t dx, int32_t drow,
                   int32_t side) {
    static constexpr int32_t kQuarter[4][2] = {{0, 2}, {1, 2}, {2, 1}, {2, 0}};
    int32_t clipped = 0;
    for (const int32_t sx : {1, -1}) {
        for (const int32_t sy : {1, -1}) {
            for (const auto& q : kQuarter) {
                const int32_t px = q[0] * sx;
                const int32_t py = q[1] * sy;
                // Points on the axes would repeat in the mirrored quadrants.
                if ((px == 0 && sx < 0) || (py == 0 && sy < 0)) continue;
                const int64_t cross =
                    static_cast<int64_t>(dx) * py - static_cast<int64_t>(drow) * px;
                // The sign of the cross product tells the side of the direction. Points with 0 lie
                // on the line and are kept for both sides; for direction (2, 0) and side 1 that
                // leaves seven points, including both ends (-2, 0) and (2, 0).
                if (cross * side < 0) continue;
                if (!Plot(ctx, cx + px, crow + py)) clipped = 1;
            }
        }
    }
    return clipped;
}

uint32_t gf_DrawUndulatedLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    if (gf_BeyondOneEdge(ctx, x0, r0, x1, r1)) return GR_OUTSIDE;
    ctx->patternStatus = 0;
    if (x0 == x1 && r0 == r1) {
        Plot(ctx, x0, r0);
        ctx->patternStatus = 1;
        return GR_OK;
    }
    const bool xMajor = Abs(x1 - x0) >= Abs(r1 - r0);
    // The ends are swapped so that the major axis always runs upwards, as gf_FindArc and the
    // comparison with endMajor require.
    if ((xMajor && x1 < x0) || (!xMajor && r1 < r0)) {
        std::swap(x0, x1);
        std::swap(r0, r1);
    }
    const int32_t dx = x1 - x0;
    const int32_t dy = r1 - r0;
    int32_t alongMajor = 0;
    int32_t alongMinor = 0;
    gf_FindArc(xMajor ? dx : dy, xMajor ? dy : dx, &alongMajor, &alongMinor);
    const int32_t ox = xMajor ? alongMajor : alongMinor * Sign(dx);
    const int32_t orow = xMajor ? alongMinor * Sign(dy) : alongMajor;
    const int32_t endMajor = xMajor ? x1 : r1;
    // Clearly slanted lines start each semicircle by straight distance rather than by steps along
    // the major axis.
    const bool byDistance = Abs(dx) >= 21 && Abs(dy) >= 21 && Abs(dx) != Abs(dy);

    int32_t side = 1;
    bool anyClipped = false;
    bool first = true;
    int32_t steps = 0;
    int32_t lastX = x0;
    int32_t lastR = r0;
    auto semicircle = [&](int32_t x, int32_t r) {
        const int32_t farX = x + 2 * ox;
        const int32_t farR = r + 2 * orow;
        // A semicircle that would run past the end is dropped: a horizontal line from 0 to 10 gets
        // arcs over 0 to 4 and 4 to 8, but none from 8.
        if ((xMajor ? farX : farR) > endMajor) return;
        const bool skip = first && farX == x1 && farR == r1;
        first = false;
        if (!skip) {
            anyClipped |= gf_DrawArc(ctx, x + ox, r + orow, ox, orow, side) != 0;
            side = -side;
        }
        lastX = x;
        lastR = r;
        steps = 0;
    };
    semicircle(x0, r0);
    bool started = true;
    gf_WalkLine(x0, r0, x1, r1, [&](int32_t x, int32_t r) {
        if (started) {  // the start pixel already began the first semicircle
            started = false;
            return;
        }
        ++steps;
        if (byDistance) {
            const int64_t ddx = x - lastX;
            const int64_t ddr = r - lastR;
            // Compares squares to avoid a root. On a line of 40 by 38 the walk reaches (3, 3)
            // after three steps, and 9 + 9 = 18 starts the next semicircle.
            if (ddx * ddx + ddr * ddr >= 16) semicircle(x, r);
        } else if (steps == 4) {
            semicircle(x, r);
        }
    });
    ctx->patternStatus = 1;
    return anyClipped ? GR_OUTSIDE : GR_OK;
}
