/*
 * Tests whether boxes, line segments and polygons in engine Mercator metres meet, on an x axis
 * that wraps every 40076600 m. Box against box uses whole-metre spans: Unwrap shifts one span
 * beside the other and Overlap compares them. Segments and polygons stay in doubles, and
 * IntersectLine does its own unwrapping before trying the four edges. Contains and Make compare
 * raw coordinates without wrapping, so a box with xmin > xmax contains no point.
 */
#include "engine/foundation/geo/orv_geo_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/platform/mth/mth_saturate.h"

namespace Orvane {

namespace {

constexpr int64_t kWorldM = 40076600;
constexpr double kWorldMd = 40076600.0;
constexpr double kHalfWorldMd = 20038300.0;

// The intersection tests work in whole metres; the 64-bit span keeps a
// shifted edge from overflowing.
struct Span {
    int64_t lo;
    int64_t hi;
};

int64_t Whole(double v) { return mth_saturate_i32(v); }

// Moves a (possibly meridian-crossing) span next to another so the two can
// be compared on one unwrapped axis.
Span Unwrap(Span a, const Span& b) {
    // A crossing span is cut open on the side where b lies: {19000000, -19000000} becomes
    // {19000000, 21076600} against {19500000, 19900000}, but {-21076600, -19000000} against
    // {-19900000, -19500000}.
    if (a.lo > a.hi) {
        if (a.lo <= b.hi && a.hi < b.lo) {
            const int64_t k = a.lo + kWorldM < b.hi ? kWorldM : 0;
            return {a.lo + k, a.hi + kWorldM + k};
        }
        return {a.lo - kWorldM, a.hi};
    }
    // An ordinary span west of b moves one world east if it then still starts before b's end:
    // {-19900000, -19500000} against {19000000, 21076600} becomes {20176600, 20576600}.
    if (a.hi < b.lo && a.lo + kWorldM < b.hi) {
        return {a.lo + kWorldM, a.hi + kWorldM};
    }
    return a;
}

bool Overlap(const Span& a, const Span& b) { return std::max(a.lo, b.lo) <= std::min(a.hi, b.hi); }

Span XSpan(const OrvGeoRect& r) { return {Whole(r.lowerLeft.x), Whole(r.upperRight.x)}; }
Span YSpan(const OrvGeoRect& r) { return {Whole(r.lowerLeft.y), Whole(r.upperRight.y)}; }

bool Inside(double x, double y, double x0, double y0, double x1, double y1) {
    return x0 <= x && x <= x1 && y0 <= y && y <= y1;
}

// Whether the segment meets one of the four edges, bottom, right, top, left.
bool MeetsEdges(const OrvGeoPoint& p1, const OrvGeoPoint& p2, double x0, double y0, double x1,
                double y1) {
    const OrvGeoPoint ll(x0, y0);
    const OrvGeoPoint lr(x1, y0);
    const OrvGeoPoint ur(x1, y1);
    const OrvGeoPoint ul(x0, y1);
    return OrvGeoRect::LineIntersectsLine(p1, p2, ll, lr, nullptr) ||
           OrvGeoRect::LineIntersectsLine(p1, p2, lr, ur, nullptr) ||
           OrvGeoRect::LineIntersectsLine(p1, p2, ur, ul, nullptr) ||
           OrvGeoRect::LineIntersectsLine(p1, p2, ul, ll, nullptr);
}

}  // namespace

OrvGeoRect::OrvGeoRect(const OrvGeoPoint& ll, const OrvGeoPoint& ur) { Set(ll, ur); }

OrvGeoRect::OrvGeoRect(double xmin, double ymin, double xmax, double ymax) {
    Set(xmin, ymin, xmax, ymax);
}

bool OrvGeoRect::Set(const OrvGeoPoint& ll, const OrvGeoPoint& ur) {
    // Both corners are checked before either is written. x is left out of the check, so xmin >
    // xmax is accepted.
    if (!OrvGeoPoint::AreValidCoords(ll.x, ll.y, false) ||
        !OrvGeoPoint::AreValidCoords(ur.x, ur.y, false)) {
        return false;
    }
    lowerLeft = ll;
    upperRight = ur;
    return true;
}

bool OrvGeoRect::Set(double xmin, double ymin, double xmax, double ymax) {
    return Set(OrvGeoPoint(xmin, ymin), OrvGeoPoint(xmax, ymax));
}

// Corners only move outward, so the old box stays covered: on a default box, Make(5, 7) gives (0,
// 0) to (5, 7), origin included.
void OrvGeoRect::Make(double x, double y) {
    lowerLeft.x = std::min(lowerLeft.x, x);
    lowerLeft.y = std::min(lowerLeft.y, y);
    upperRight.x = std::max(upperRight.x, x);
    upperRight.y = std::max(upperRight.y, y);
}

void OrvGeoRect::Make(int x, int y) { Make(static_cast<double>(x), static_cast<double>(y)); }

bool OrvGeoRect::Contains(const OrvGeoPoint& p) const { return Contains(p.x, p.y); }

bool OrvGeoRect::Contains(double x, double y) const {
    return Inside(x, y, lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y);
}

bool OrvGeoRect::Contains(const OrvGeoRect& other) const {
    return Contains(other.lowerLeft) && Contains(other.upperRight);
}

bool OrvGeoRect::Intersect(double xmin, double ymin, double xmax, double ymax) const {
    const OrvGeoRect r(xmin, ymin, xmax, ymax);
    const Span self = XSpan(*this);
    const Span other = XSpan(r);
    // Unwrap straightens only its first argument, so both orders are tried; an ordinary box
    // compared with a still-crossing one (lo > hi) would never overlap.
    const bool x = Overlap(Unwrap(self, other), other) || Overlap(Unwrap(other, self), self);
    return x && Overlap(YSpan(*this), YSpan(r));
}

bool OrvGeoRect::Intersect(const OrvGeoPoint& ll, const OrvGeoPoint& ur) const {
    return Intersect(ll.x, ll.y, ur.x, ur.y);
}

bool OrvGeoRect::Intersect(const OrvGeoRect& other) const {
    return Intersect(other.lowerLeft, other.upperRight);
}

bool OrvGeoRect::Intersect_Private(const OrvGeoRect& other) const {
    const Span o = XSpan(other);
    return Overlap(Unwrap(XSpan(*this), o), o) && Overlap(YSpan(*this), YSpan(other));
}

bool OrvGeoRect::Intersect(const OrvGeoRect& first, const OrvGeoRect& second) {
    // All spans are read before a corner is written, so this box may itself be first or second.
    const Span fx = XSpan(first);
    const Span sx = Unwrap(XSpan(second), fx);
    const Span fy = YSpan(first);
    const Span sy = YSpan(second);
    const int64_t xLo = std::max(sx.lo, fx.lo);
    const int64_t xHi = std::min(sx.hi, fx.hi);
    const int64_t yLo = std::max(sy.lo, fy.lo);
    const int64_t yHi = std::min(sy.hi, fy.hi);
    if (!(xLo < xHi && yLo < yHi)) {
        return false;
    }
    // The overlap is kept at single precision, as the tile code stores it.
    lowerLeft = OrvGeoPoint(static_cast<float>(xLo), static_cast<float>(yLo));
    // Above 16777216 a float steps by 2 m, so an odd edge such as 20038299 is stored as 20038300.
    upperRight = OrvGeoPoint(static_cast<float>(xHi), static_cast<float>(yHi));
    return true;
}

bool OrvGeoRect::LineIntersectsLine(const OrvGeoPoint& a1, const OrvGeoPoint& a2,
                                    const OrvGeoPoint& b1, const OrvGeoPoint& b2,
                                    OrvGeoPoint* crossing) {
    const double dx = a2.x - a1.x;
    const double dy = a2.y - a1.y;
    const double ex = b2.x - b1.x;
    const double ey = b2.y - b1.y;
    // The cross product of the two directions. Zero means parallel, so collinear overlaps and
    // zero-length segments report no crossing either.
    const double den = dx * ey - ex * dy;
    if (den == 0.0) {
        return false;
    }
    // t and u are the fractions along a and b where the lines meet: (0,0)-(4,4) with (0,2)-(4,2)
    // gives den = -16, t = u = 0.5 and the crossing (2,2).
    const double t = ((a1.y - b1.y) * ex - ey * (a1.x - b1.x)) / den;
    const double u = ((a1.y - b1.y) * dx - dy * (a1.x - b1.x)) / den;
    if (!(t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)) {
        return false;
    }
    if (crossing != nullptr) {
        *crossing = OrvGeoPoint(a1.x + t * dx, a1.y + t * dy);
    }
    return true;
}

bool OrvGeoRect::IntersectLine(const OrvGeoPoint& p1, const OrvGeoPoint& p2) const {
    double x0 = lowerLeft.x;
    double y0 = lowerLeft.y;
    double x1 = upperRight.x;
    double y1 = upperRight.y;
    // Each box replacement only when both new corners are valid.
    auto replace = [&](double nx0, double nx1) {
        if (OrvGeoPoint::AreValidCoords(nx0, y0, false) &&
            OrvGeoPoint::AreValidCoords(nx1, y1, false)) {
            x0 = nx0;
            x1 = nx1;
        }
    };
    if (x1 < x0) {
        replace(x0, x1 + kWorldMd);
    }
    if (x1 - x0 > kWorldMd) {
        if (x1 > kHalfWorldMd) {
            replace(x0, x1 - kWorldMd);
        } else if (x0 < -kHalfWorldMd) {
            replace(x0 + kWorldMd, x1);
        }
    }
    if (x0 < -kHalfWorldMd) {
        replace(x0 + kWorldMd, x1 + kWorldMd);
    }

    OrvGeoPoint q1 = p1;
    OrvGeoPoint q2 = p2;
    // Ends more than half a world apart are joined the short way, over the 180th meridian:
    // 19500000 to -19500000 becomes 19500000 to 20576600.
    if (std::trunc(std::fabs(q1.x - q2.x)) > kHalfWorldMd) {
        (q1.x < q2.x ? q1 : q2).x += kWorldMd;
    }
    if (std::min(q1.x, q2.x) < -kHalfWorldMd) {
        q1.x += kWorldMd;
        q2.x += kWorldMd;
    }

    if (Inside(q1.x, q1.y, x0, y0, x1, y1) || Inside(q2.x, q2.y, x0, y0, x1, y1) ||
        MeetsEdges(q1, q2, x0, y0, x1, y1)) {
        return true;
    }
    // Box and segment may be the same place one world apart: with the box centre at 20038300, a
    // segment from -19500000 to -19400000 is retried at 20576600 to 20676600.
    const double centre = x0 + (x1 - x0) * 0.5;
    const double lo = std::min(q1.x, q2.x);
    const double hi = std::max(q1.x, q2.x);
    const double mid = lo + (hi - lo) * 0.5;
    if (!(std::trunc(std::fabs(centre - mid)) > kHalfWorldMd)) {
        return false;
    }
    // The segment lies a world away from the box: try it once shifted.
    const double shift = q1.x >= 0.0 ? -kWorldMd : kWorldMd;
    q1.x += shift;
    q2.x += shift;
    return Inside(q1.x, q1.y, x0, y0, x1, y1) || Inside(q2.x, q2.y, x0, y0, x1, y1) ||
           MeetsEdges(q1, q2, x0, y0, x1, y1);
}

int32_t OrvGeoRect::IntersectPolygon(const std::vector<OrvGeoPoint>& polygon) const {
    if (polygon.empty()) {
        return kOrvGeoDisjoint;
    }
    if (polygon.size() == 1) {
        return Contains(polygon[0]) ? kOrvGeoInside : kOrvGeoDisjoint;
    }
    // Only consecutive points are joined, so the closing edge is tested when the list repeats its
    // first point at the end. A polygon wholly within the box also returns crossing here, because
    // IntersectLine accepts an end inside.
    for (size_t i = 0; i + 1 < polygon.size(); ++i) {
        if (IntersectLine(polygon[i], polygon[i + 1])) {
            return kOrvGeoCrossing;
        }
    }
    // With no tested edge meeting the box, one corner is enough to tell inside from outside.
    if (lowerLeft.IsInsidePolygon(polygon)) {
        return kOrvGeoInside;
    }
    // The polygon may hold the same place under the other x: 20000000 is tried again as -20076600.
    const OrvGeoPoint moved(lowerLeft.x >= 0.0 ? lowerLeft.x - kWorldMd : lowerLeft.x + kWorldMd,
                            lowerLeft.y);
    return moved.IsInsidePolygon(polygon) ? kOrvGeoInside : kOrvGeoDisjoint;
}

}  // namespace Orvane
