/*
 * Converts points between map units, projected metres, degrees and view pixels. Fine units are the
 * hub: metres are reached through the map's origin and unit size, degrees go by way of metres, and
 * view pixels differ from fine units by a power of two and an origin. A separate transform, filled
 * by ch2_MapToViewInit and then applied per point, takes coarse units straight to the view.
 * Because x wraps around the earth, map edges or points are moved by whole circumferences before
 * differences are taken. Results that do not fit 32 bits are clamped, and some functions report
 * this as a warning.
 */
#include "engine/chartlib/view/ch2_map_coords.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/chartlib/view/cq_view_math.h"

using cq_view_math::Diff;
using cq_view_math::kCircumferenceM;
using cq_view_math::kHalfCircumferenceM;
using cq_view_math::Sat;
using cq_view_math::Sat64;

namespace {

constexpr int32_t kMaxProjectedY = 17779935;  // y of 83 degrees, truncated
constexpr double kFineUnitsPerCoarse = 16384.0;

// A saturating conversion that also tells whether it saturated.
int32_t SatFlag(double v, bool* saturated) {
    *saturated = v > 2147483647.0 || v < -2147483648.0;
    return Sat(v);
}

// Brings x back into -20038300..20038300 by one circumference.
int32_t IntoRange(int32_t x) {
    if (x > kHalfCircumferenceM) return Sat64(static_cast<int64_t>(x) - kCircumferenceM);
    if (x < -kHalfCircumferenceM) return Sat64(static_cast<int64_t>(x) + kCircumferenceM);
    return x;
}

// Fine units to metres along one axis: origin + unit * fine, rounded half
// away from zero by the sign of the fine coordinate.
int32_t FineToMetres(int32_t origin, float unit, int32_t fine) {
    const double v = origin + static_cast<double>(unit) * fine;
    return Sat(fine >= 0 ? v + 0.5 : v - 0.5);
}

// Only x wraps, so it is brought back into range after scaling: a map that starts near the eastern
// end can reach beyond it.
CH2_Point FineToMetres(const MapContext2_tag* ctx, const CH2_Point* fine) {
    CH2_Point m;
    m.x = IntoRange(FineToMetres(ctx->map.x1, ctx->zoom.unitWidth, fine->x));
    m.y = FineToMetres(ctx->map.y1, ctx->zoom.unitHeight, fine->y);
    return m;
}

bool InsideMap(const MapContext2_tag* ctx, const CH2_Point& fine) {
    // Both edges count as inside.
    return fine.x >= 0 && fine.y >= 0 && fine.x <= ctx->map.s1 && fine.y <= ctx->map.s2;
}

// x of fine units from a difference in metres; CQ_WARN_SATURATED when the
// quotient leaves the 32-bit range.
uint32_t FineX(double dx, float unitWidth, int32_t* fineX) {
    bool saturated = false;
    *fineX = SatFlag(dx / unitWidth + 0.5, &saturated);
    return saturated ? CQ_WARN_SATURATED : CH2_OK;
}

// A magnitude as an unsigned integer, truncated and clamped.
unsigned ToUnsigned(double v) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(v > 0.0)) return 0;
    if (v >= 4294967295.0) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(v);
}

// v shifted left by a possibly negative count, plus `add`, saturated once at
// the end (in double: exact for every result that fits 32 bits).
int32_t ShiftAddSat(int64_t v, int32_t leftShift, int64_t add) {
    // Capping the count at 64 changes no result: a non-zero value shifted that far is beyond 32
    // bits anyway, and zero stays zero.
    if (leftShift >= 0)
        return Sat(std::ldexp(static_cast<double>(v), std::min(leftShift, 64)) +
                   static_cast<double>(add));
    // The count is negated in 64 bits so that the smallest 32-bit value does not overflow, and
    // held to 63 because a longer shift is undefined. The shift rounds down, so -3 shifted by one
    // gives -2.
    return Sat64((v >> std::min(-static_cast<int64_t>(leftShift), int64_t{63})) + add);
}

}  // namespace

// Moves the map's x edges by whole circumferences to the turn in which they can meet the view,
// changing them in place. The return value is the shift given to x2, or that of x1 when only x1
// moved, and 0 when nothing changed.
int ch2_MapToViewAroundConsistency(int viewX1, int viewX2, int* x1, int* x2) {
    // Sums are taken in 64 bits: edges near the 32-bit ends must not wrap.
    const int64_t west = *x1;
    const int64_t east = *x2;
    const int64_t c = kCircumferenceM;
    if (west <= east) {
        // An ordinary map moves only if it ends left of the view and its next copy would start
        // before the view's right edge.
        if (east < viewX1 && west + c < viewX2) {
            *x1 = Sat64(west + c);
            *x2 = Sat64(east + c);
            return kCircumferenceM;
        }
        return 0;
    }
    // West above east means the map crosses the end of the range, so one edge must move to restore
    // the order. Here the eastern part reaches the view, or the western part starts beyond it, so
    // x1 goes back one turn.
    if (west > viewX2 || east >= viewX1) {
        *x1 = Sat64(west - c);
        return -kCircumferenceM;
    }
    *x2 = Sat64(east + c);
    // With x2 moved ahead the edges are in order. If the following copy also starts before the
    // view's right edge, that copy is used instead and both edges move one turn further.
    if (west + c >= viewX2) return kCircumferenceM;
    *x1 = Sat64(west + c);
    *x2 = Sat64(east + 2 * c);
    return 2 * kCircumferenceM;
}

uint32_t ch2_MapToViewInit(MapToView_tag* t, const MapContext2_tag* ctx,
                           const ViewExtents2_tag* view) {
    *t = MapToView_tag{};
    const double r = view->resolution;
    // The negated test also refuses NaN. The transform has been zeroed by then, so a failed call
    // leaves no old values in it.
    if (!(r > 0.0) || !std::isfinite(r)) return CQ_ERR_ZERO_DIVISOR;

    // Resolution is metres per view pixel and a coarse unit is 16384 fine units. A unit width of
    // 0.5 m at resolution 4 gives 0.5 * 16384 / 4 = 2048 pixels per coarse unit.
    t->scaleX = static_cast<double>(ctx->zoom.unitWidth) * kFineUnitsPerCoarse / r;
    t->scaleY = static_cast<double>(ctx->zoom.unitHeight) * kFineUnitsPerCoarse / r;
    // The rounding half is part of the offset, so ch2_MapToViewTransform adds none and the inverse
    // takes it off again.
    t->offsetY = Diff(ctx->map.y1, view->corners.y1) / r + 0.5;
    int mapX1 = ctx->map.x1;
    int mapX2 = ctx->map.x2;
    // Must run before offsetX is computed, or a map seen across the end of the range would be
    // placed a full turn away.
    ch2_MapToViewAroundConsistency(view->corners.x1, view->corners.x2, &mapX1, &mapX2);
    t->offsetX = Diff(mapX1, view->corners.x1) / r + 0.5;
    t->invScaleX = 1.0 / t->scaleX;
    t->invScaleY = 1.0 / t->scaleY;

    // Fraction bits: as many as keep offset * 2^A and u * scale * 2^(A + B)
    // within 31 bits for coarse coordinates of 15 bits.
    const int bS = ch2_ILog2(ToUnsigned(std::max(std::fabs(t->scaleX), std::fabs(t->scaleY))));
    const int bO = ch2_ILog2(ToUnsigned(std::max(std::fabs(t->offsetX), std::fabs(t->offsetY))));
    // A scale of 2048 has 12 bits and an offset of 1000.5 has 10, so shiftA is min(20, 3) = 3 and
    // shiftB is 30 - 12 - 3 = 15. Large scales or offsets can make shiftA negative, and ldexp then
    // scales down.
    const int shiftA = std::min(30 - bO, 15 - bS);
    const int shiftB = std::clamp(30 - bS - shiftA, 0, 15);
    t->shiftA = shiftA;
    t->shiftB = shiftB;
    t->fixedOffsetX = Sat(std::ldexp(t->offsetX, shiftA));
    t->fixedOffsetY = Sat(std::ldexp(t->offsetY, shiftA));
    const double scales[2] = {t->scaleX, t->scaleY};
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t f = Sat(std::ldexp(scales[axis], shiftA + shiftB));
        // Splits the scale into a high part and the low shiftB bits, so that high * 2^shiftB + low
        // gives it back, also for negative values. The clamp of shiftB to 0..15 keeps both shifts
        // valid.
        t->fixedScale[2 * axis] = f >> shiftB;
        t->fixedScale[2 * axis + 1] = f & ((int32_t{1} << shiftB) - 1);
    }
    return CH2_OK;
}

uint32_t ch2_MapToViewTransform(const MapToView_tag* t, CH2_Point* p) {
    p->x = Sat(t->offsetX + t->scaleX * p->x);
    p->y = Sat(t->offsetY + t->scaleY * p->y);
    return CH2_OK;
}

uint32_t ch2_MapToViewTransformDouble(const MapToView_tag* t, CH2_Point* p) {
    // The plain transform already works in doubles, so both entries give the same result.
    return ch2_MapToViewTransform(t, p);
}

uint32_t ch2_MapToViewInvTransform(const MapToView_tag* t, CH2_Point* p) {
    p->x = Sat((p->x - t->offsetX) * t->invScaleX);
    p->y = Sat((p->y - t->offsetY) * t->invScaleY);
    return CH2_OK;
}

uint32_t ch2_PixelToMeter(const MapContext2_tag* ctx, const CH2_Point* fine, CH2_Point* metres) {
    *metres = FineToMetres(ctx, fine);
    // The metres are written in either case; outside the map is only a warning.
    return InsideMap(ctx, *fine) ? CH2_OK : CQ_WARN_OUTSIDE_MAP;
}

uint32_t ch2_MeterToPixel(const MapContext2_tag* ctx, const CH2_Point* metres, CH2_Point* fine) {
    // Checked before any division; the output is set to zero rather than left unwritten.
    if (metres->y > kMaxProjectedY || metres->y < -kMaxProjectedY) {
        *fine = CH2_Point{0, 0};
        return CQ_ERR_LATITUDE;
    }
    bool ySaturated = false;
    fine->y = SatFlag(Diff(metres->y, ctx->map.y1) / ctx->zoom.unitHeight + 0.5, &ySaturated);

    const int32_t x = IntoRange(metres->x);
    double dx;
    // When the map crosses the end of the range, points beyond the crossing have a smaller x than
    // the west edge and a plain difference would be negative. Both operands therefore go through
    // the same mapping first.
    if (ctx->map.x1 > ctx->map.x2)
        dx = Diff(qz_AllAround(x), qz_AllAround(ctx->map.x1));
    else
        dx = Diff(x, ctx->map.x1);
    const uint32_t status = FineX(dx, ctx->zoom.unitWidth, &fine->x);
    // Saturation on either axis is reported ahead of the outside-map warning, since a clamped
    // coordinate says nothing about the real position.
    if (status != CH2_OK || ySaturated) return CQ_WARN_SATURATED;
    return InsideMap(ctx, *fine) ? CH2_OK : CQ_WARN_OUTSIDE_MAP;
}

uint32_t ch2_LeftBottomMM2MapPixel(const MapContext2_tag* ctx, const CH2_Point* metres,
                                   const ViewCorners_tag* view, CH2_Point* fine) {
    fine->y = Sat(Diff(metres->y, ctx->map.y1) / ctx->zoom.unitHeight + 0.5);
    int mapX1 = ctx->map.x1;
    int mapX2 = ctx->map.x2;
    // Moves the map edges to the view's turn instead of wrapping the point, so the metres are
    // expected in the view's own range. Both edges are needed to choose the turn, though only the
    // west one is used afterwards.
    ch2_MapToViewAroundConsistency(view->x1, view->x2, &mapX1, &mapX2);
    const uint32_t status = FineX(Diff(metres->x, mapX1), ctx->zoom.unitWidth, &fine->x);
    if (status != CH2_OK) return status;
    return InsideMap(ctx, *fine) ? CH2_OK : CQ_WARN_OUTSIDE_MAP;
}

uint32_t ch2_AbsolutePixels(const MapContext2_tag* ctx, const CH2_Point* pixel, CH2_Point* fine) {
    const int32_t e = ctx->zoom.zoomExponent;
    // With exponent 3 and origin 100, pixel 5 becomes 5 * 8 + 100 = 140.
    fine->x = ShiftAddSat(pixel->x, e, ctx->view.originX);
    fine->y = ShiftAddSat(pixel->y, e, ctx->view.originY);
    return CH2_OK;
}

uint32_t ch2_RelativePixels(const MapContext2_tag* ctx, const CH2_Point* fine, CH2_Point* pixel) {
    // Minus the exponent, saturated: a zoom exponent of INT_MIN must not
    // overflow when it is negated.
    const int32_t e = ctx->zoom.zoomExponent;
    // The substitute is one less than the true negation, which makes no difference because
    // ShiftAddSat caps the count.
    const int32_t leftShift =
        e == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -e;
    // Undoes ch2_AbsolutePixels by subtracting the origin before shifting. Positions between
    // pixels round down: with exponent 3 and origin 100, both 140 and 147 give pixel 5.
    pixel->x = ShiftAddSat(static_cast<int64_t>(fine->x) - ctx->view.originX, leftShift, 0);
    pixel->y = ShiftAddSat(static_cast<int64_t>(fine->y) - ctx->view.originY, leftShift, 0);
    return CH2_OK;
}

uint32_t ch2_DegrToPixel(const MapContext2_tag* ctx, const double degrees[2], CH2_Point* fine) {
    const QZ_GeoPoint g{degrees[0], degrees[1]};
    QZ_MeterPoint m{};
    const uint32_t status = qz_DegrToMeter(&g, &m);
    // A failed projection returns its own status and leaves the fine point unwritten.
    if (status != QZ_OK) return status;
    return ch2_MeterToPixel(ctx, &m, fine);
}

uint32_t ch2_PixelToDegr(const MapContext2_tag* ctx, const CH2_Point* fine, double degrees[2]) {
    const CH2_Point m = FineToMetres(ctx, fine);
    QZ_GeoPoint g{};
    const uint32_t status = qz_MeterToDegr(&m, &g);
    // Latitude comes first in the array. Both values are written whatever the status is, and a
    // point outside the map is not reported here.
    degrees[0] = g.latitude;
    degrees[1] = g.longitude;
    return status;
}

uint32_t ch2_GeographicToPixel(const MapContext2_tag* ctx, const QZ_SexaPoint* g, CH2_Point* fine) {
    QZ_MeterPoint m{};
    const uint32_t status = qz_GeographicToMeters(&m, g);
    if (status != QZ_OK) return status;
    return ch2_MeterToPixel(ctx, &m, fine);
}

uint32_t ch2_PixelToGeographic(const MapContext2_tag* ctx, QZ_SexaPoint* g, const CH2_Point* fine) {
    const CH2_Point m = FineToMetres(ctx, fine);
    return qz_MetersToGeographic(&m, g);
}

uint32_t ch2_CalcCorners(const CH2_Point* points, int n, CH2_Point* min, CH2_Point* max,
                         CH2_Point* middle) {
    // Returns before the first point is read, leaving all three outputs untouched.
    if (n < 1) return CQ_ERR_EMPTY_LIST;
    *min = points[0];
    *max = points[0];
    for (int i = 1; i < n; ++i) {
        min->x = std::min(min->x, points[i].x);
        min->y = std::min(min->y, points[i].y);
        max->x = std::max(max->x, points[i].x);
        max->y = std::max(max->y, points[i].y);
    }
    return qz_MiddleMMPosition(max, min, middle);
}

// Gives the number of significant bits, one more than the rounded-down logarithm: 0 gives 0, 1
// gives 1 and 2048 gives 12. The shift calculation in ch2_MapToViewInit depends on this count.
int ch2_ILog2(unsigned v) { return static_cast<int>(std::bit_width(v)); }
