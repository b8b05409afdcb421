/*
 * Draws arcs, arrows, filled triangles and filled rectangles with the pen, clip area and pattern
 * held in the graphic context. Public coordinates have y upwards; the gf_ primitives work in
 * buffer rows, which count downwards. An arc is a chain of chords between steps of a fixed table,
 * and an arrow is lines, a filled triangle or both, by its type. Triangles and rectangles are
 * clipped here and filled row by row.
 */
#include "engine/chartlib/raster/gr_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_state_internal.h"

namespace {

constexpr int kArcSteps = 200;  // 1.8 degrees a step
constexpr double kArcPi = 3.1415926;
constexpr double kArrowPi = 3.14159265359;

struct ArcTable {
    std::array<double, kArcSteps> cosine;
    std::array<double, kArcSteps> sine;
};

// Cosines and sines of i x 1.8 degrees rounded to six decimals, as the arc
// has always been drawn.
const ArcTable& Table() {
    static const ArcTable table = [] {
        ArcTable t{};
        for (int i = 0; i < kArcSteps; ++i) {
            const double a = i * 1.8 * 3.14159265358979323846 / 180.0;
            // The rounding makes the quarter points exact: at step 50 the cosine, a tiny nonzero
            // value in floating point, becomes 0.
            t.cosine[i] = std::round(std::cos(a) * 1e6) / 1e6;
            t.sine[i] = std::round(std::sin(a) * 1e6) / 1e6;
        }
        return t;
    }();
    return table;
}

// A radian is 100 / pi steps. The start of an arc passes bias 0.5 to get the nearest step, the end
// 1.5 to get the one after it: pi / 2 gives 50 as a start and 51 as an end. Below zero the extra 1
// makes up for the cut toward zero: -pi / 2 as a start gives -50.5, cut to -50, which wraps to
// step 150.
int ArcIndex(double radians, double bias) {
    if (!std::isfinite(radians)) return 0;
    const double v = radians * 100.0 / kArcPi + bias - (radians < 0.0 ? 1.0 : 0.0);
    int index =
        static_cast<int>(std::trunc(std::fmod(v, static_cast<double>(kArcSteps)))) % kArcSteps;
    if (index < 0) index += kArcSteps;
    return index;
}

// The pixel ratio an arc is drawn with, taken once for the whole arc.
struct PixelRatio {
    int32_t type;
    int32_t shift;
};

// v - (v >> shift); a shift of 31 or more shifts every bit out.
inline int32_t Compensate(int32_t v, int32_t shift) {
    // With shift 2, 71 becomes 71 - 17 = 54 and -71 becomes -71 + 18 = -53, since the right shift
    // rounds down.
    const int32_t shifted = shift >= 31 ? (v < 0 ? -1 : 0) : (v >> shift);
    return v - shifted;
}

void ArcPoint(int index, int32_t radius, int32_t cx, int32_t crow, PixelRatio ratio, int32_t* x,
              int32_t* row) {
    const ArcTable& t = Table();
    int32_t ox = static_cast<int32_t>(std::lround(radius * t.cosine[index]));
    // Rows count downwards, so the sine is negated to make growing angles run counter-clockwise.
    int32_t orow = -static_cast<int32_t>(std::lround(radius * t.sine[index]));
    if (ratio.type == 2)
        ox = Compensate(ox, ratio.shift);
    else if (ratio.type == 1)
        orow = Compensate(orow, ratio.shift);
    *x = cx + ox;
    *row = crow + orow;
}

inline int32_t RoundHalfUp(double v) { return static_cast<int32_t>(v + 0.5); }

}  // namespace

uint32_t gr_DrawArc(GR_CONTEXT* ctx, int32_t dx, int32_t dy, int32_t radius, double startRadians,
                    double endRadians) {
    if (radius <= 0) return GR_OK;
    gf_ResetPattern(ctx);
    // The centre must be taken first, because the pen is moved onto the first arc point below.
    const int32_t cx = ctx->penX + dx;
    const int32_t crow = ctx->penY - dy;
    const int first = ArcIndex(startRadians, 0.5);
    const int end = ArcIndex(endRadians, 1.5);
    const GR_STATE& state = gr_State();
    const PixelRatio ratio{state.pixelType, state.pixelRatio};
    ArcPoint(first, radius, cx, crow, ratio, &ctx->penX, &ctx->penY);
    int index = first;
    // end is one past the last step, so an arc from 0 to pi / 2 goes from step 0 to step 50 in 50
    // chords. The modulo carries an arc across step 0.
    while ((index + 1) % kArcSteps != end) {
        index = (index + 1) % kArcSteps;
        int32_t x = 0;
        int32_t row = 0;
        ArcPoint(index, radius, cx, crow, ratio, &x, &row);
        const uint32_t status = gf_DrawAbsLine(ctx, x, row, 1);
        if (gr_IsError(status)) return status;
    }
    int32_t x = 0;
    int32_t row = 0;
    ArcPoint(index, radius, cx, crow, ratio, &x, &row);
    ctx->penX = x;
    ctx->penY = row;
    if (!gf_InClip(ctx, x, row)) return GR_OUTSIDE;
    gf_PutPixel(ctx, x, row);
    return GR_OK;
}

// These three checks are not repeated in gf_DrawArrow, so a direct caller has to supply a valid
// type and head size, and the tip as a buffer row.
uint32_t gr_DrawArrow(GR_CONTEXT* ctx, const GR_ARROW* arrow) {
    if (arrow->type > 2) return GR_ERR_ARROW_TYPE;
    if (arrow->headWidth < 2) return GR_ERR_ARROW_WIDTH;
    if (arrow->headLength < 2) return GR_ERR_ARROW_LENGTH;
    return gf_DrawArrow(ctx, arrow, ctx->height - 1 - arrow->tipY);
}

uint32_t gf_DrawArrow(GR_CONTEXT* ctx, const GR_ARROW* arrow, int32_t tipRow) {
    const int32_t px = ctx->penX;
    const int32_t pr = ctx->penY;
    const int32_t tx = arrow->tipX;
    const int32_t tr = tipRow;
    const int32_t dx = tx - px;
    const int32_t dy = tr - pr;
    double sine = 0.0;
    double cosine = 1.0;
    int32_t length = 0;
    // This case comes first and so also takes an arrow of no length, which points right.
    if (dy == 0) {
        cosine = dx >= 0 ? 1.0 : -1.0;
        length = std::abs(dx);
    } else if (dx == 0) {
        cosine = 0.0;
        sine = dy > 0 ? 1.0 : -1.0;
        length = std::abs(dy);
    } else {
        // atan covers only the right half plane, so half a turn is added for a tip left of the
        // pen. An offset of (30, 40) gives sine 0.8, cosine 0.6 and length 50.
        double a = std::atan(static_cast<double>(dy) / dx);
        if (dx < 0) a += kArrowPi;
        sine = std::sin(a);
        cosine = std::cos(a);
        length = RoundHalfUp(dy / sine);
    }
    // The left side is how far the base of the head falls behind the pen: a head of 10 on a line
    // of 5 needs an overlap of at least 4. The subtraction runs in 64 bits so that it cannot
    // overflow.
    if (static_cast<int64_t>(arrow->headLength) - length - 1 > arrow->headOverlap)
        return GR_ERR_ARROW_LENGTH;
    const double baseDist = static_cast<double>(length) - arrow->headLength + 1;
    const double bx = px + cosine * baseDist;
    const double br = pr + sine * baseDist;
    const double half = arrow->headWidth / 2;
    const int32_t barb1[2] = {RoundHalfUp(bx - sine * half), RoundHalfUp(br + cosine * half)};
    const int32_t barb2[2] = {RoundHalfUp(bx + sine * half), RoundHalfUp(br - cosine * half)};
    const int32_t tip[2] = {tx, tr};
    switch (arrow->type) {
        case 0:
            gf_DrawSolidLine(ctx, px, pr, tx, tr, 1);
            gf_DrawSolidLine(ctx, barb1[0], barb1[1], tx, tr, 1);
            gf_DrawSolidLine(ctx, barb2[0], barb2[1], tx, tr, 1);
            if (!gf_InClip(ctx, tx, tr)) return GR_OUTSIDE;
            gf_PutPixel(ctx, tx, tr);
            return GR_OK;
        case 1:
            gf_DrawSolidLine(ctx, px, pr, RoundHalfUp(bx), RoundHalfUp(br), 1);
            return gf_DrawTriangle(ctx, barb1, barb2, tip);
        default:
            return gf_DrawTriangle(ctx, barb1, barb2, tip);
    }
}

// The long edge from top to bottom corner bounds a row on one side, the upper or lower short edge
// on the other. For (0, 0), (10, 5) and (0, 10), row 3 runs from 0 to 6 and row 8 from 0 to 4.
uint32_t gf_DrawTriangle(GR_CONTEXT* ctx, const int32_t p1[2], const int32_t p2[2],
                         const int32_t p3[2]) {
    const int32_t* c[3] = {p1, p2, p3};
    std::sort(c, c + 3, [](const int32_t* a, const int32_t* b) { return a[1] < b[1]; });
    const int32_t* top = c[0];
    const int32_t* mid = c[1];
    const int32_t* bottom = c[2];
    auto slope = [](const int32_t* a, const int32_t* b) {
        return b[1] == a[1] ? 0.0f
                            : static_cast<float>(b[0] - a[0]) / static_cast<float>(b[1] - a[1]);
    };
    const float longSlope = slope(top, bottom);
    const float upperSlope = slope(top, mid);
    const float lowerSlope = slope(mid, bottom);
    const int32_t firstRow = std::max(top[1], ctx->clipYMin);
    const int32_t lastRow = std::min(bottom[1], ctx->clipYMax);
    const bool lowerFromStart = mid[1] < ctx->clipYMin;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        const int32_t xl =
            static_cast<int32_t>(top[0] + longSlope * static_cast<float>(row - top[1]) + 0.5f);
        const bool upper = !lowerFromStart && row <= mid[1];
        const float xsF = upper ? top[0] + upperSlope * static_cast<float>(row - top[1])
                                : mid[0] + lowerSlope * static_cast<float>(row - mid[1]);
        const int32_t xs = static_cast<int32_t>(xsF + 0.5f);
        // The middle corner may lie on either side of the long edge, so the two ends are ordered
        // before they are clipped.
        const int32_t a = std::max(std::min(xl, xs), ctx->clipXMin);
        const int32_t b = std::min(std::max(xl, xs), ctx->clipXMax);
        if (a > b) continue;
        // The line covers columns a to b - 1, and gf_PutPixel adds column b.
        gf_HorLine(ctx, a, row, b - a);
        gf_PutPixel(ctx, b, row);
    }
    return GR_OK;
}

uint32_t gf_DrawRectangle(GR_CONTEXT* ctx, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    if (right < ctx->clipXMin || left > ctx->clipXMax || bottom < ctx->clipYMin ||
        top > ctx->clipYMax)
        return GR_OUTSIDE;
    left = std::max(left, ctx->clipXMin);
    right = std::min(right, ctx->clipXMax);
    top = std::max(top, ctx->clipYMin);
    bottom = std::min(bottom, ctx->clipYMax);
    if (left > right || top > bottom)  // an empty clip area, set wholly off the buffer
        return GR_OUTSIDE;
    for (int32_t row = top; row <= bottom; ++row) gf_HorLine(ctx, left, row, right - left + 1);
    return GR_OK;
}

uint32_t gf_DrawRectWithPttrn(GR_CONTEXT* ctx, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) {
    if (right < ctx->clipXMin || left > ctx->clipXMax || bottom < ctx->clipYMin ||
        top > ctx->clipYMax)
        return GR_OUTSIDE;
    // Taken before the clamping, which would hide it: a cut rectangle answers GR_OUTSIDE although
    // its visible part is filled, where gf_DrawRectangle answers GR_OK.
    const bool clamped = left < ctx->clipXMin || right > ctx->clipXMax || top < ctx->clipYMin ||
                         bottom > ctx->clipYMax;
    left = std::max(left, ctx->clipXMin);
    right = std::min(right, ctx->clipXMax);
    top = std::max(top, ctx->clipYMin);
    bottom = std::min(bottom, ctx->clipYMax);
    if (left > right || top > bottom)  // an empty clip area, set wholly off the buffer
        return GR_OUTSIDE;
    // A patterned rectangle starts at phase 0, whatever was drawn before it.
    if (ctx->patternStatus != 0) gf_ResetPattern(ctx);
    for (int32_t row = top; row <= bottom; ++row) gf_FillSpan(ctx, left, row, right - left + 1);
    return clamped ? GR_OUTSIDE : GR_OK;
}

uint32_t gr_DrawRectangle(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t left, top, right, bottom;
    gf_AreaToRows(ctx, x, y, w, h, &left, &top, &right, &bottom);
    return gf_DrawRectangle(ctx, left, top, right, bottom);
}

uint32_t gr_DrawRectWithPttrn(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t left, top, right, bottom;
    gf_AreaToRows(ctx, x, y, w, h, &left, &top, &right, &bottom);
    return gf_DrawRectWithPttrn(ctx, left, top, right, bottom);
}
