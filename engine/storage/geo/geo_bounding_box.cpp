/*
 * Builds, grows, combines and clips latitude and longitude boxes in 32-bit semicircles, where 2^31
 * is half a turn. Longitudes wrap, so a box runs eastwards from west to east and may have west
 * above east; widths and gaps are therefore unsigned differences, while latitudes compare as plain
 * numbers. An invalid latitude marks an empty box, which the methods test for before using the
 * edges. The centre is a cached value, invalid until EnsureCentre derives it from the edges, so
 * code that moves the edges has to reset it or keep it true.
 */
#include "engine/storage/geo/geo_bounding_box.h"

#include <algorithm>
#include <cmath>

#include "engine/storage/geo/geo_distance.h"
#include "engine/storage/geo/geo_math.h"

namespace Velmarsh::Razurarez::Semicircles {

namespace {

// A quarter turn, 2^30, is 90 degrees. Latitudes stay within it on both sides, which leaves room
// in an int32_t for the margins added below.
constexpr int32_t kNorthPole = 1 << 30;
constexpr int32_t kSouthPole = -(1 << 30);
constexpr uint32_t kHalfTurn = 0x80000000u;
// The largest width that 32 bits can hold, reached by a box from INT32_MIN to INT32_MAX. A full
// 2^32 would wrap to 0 and look like a single meridian.
constexpr uint32_t kWholeCircle = 0xFFFFFFFFu;
// Margin around the box of an ellipse.
constexpr int64_t kEllipseMarginSc = 512;
// Times 2^32 this gives about 40,075 km, the length of the equator.
constexpr double kMetresPerSemicircle = 0.009330691929342825;

// Keeps the low 32 bits, which on longitudes is a step over the 180-degree meridian: 2^31 becomes
// INT32_MIN. Going through unsigned types avoids signed overflow.
int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
int32_t wrap_add(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) + b); }
// The difference of two longitudes comes out as the shorter way round, with its sign: from
// INT32_MAX - 9 to INT32_MIN + 10 it is +20, eastwards.
int32_t wrap_sub(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) - b); }

// |v| with |INT_MIN| held at INT_MAX.
int32_t saturating_abs(int32_t v) {
    if (v == INT32_MIN) {
        return INT32_MAX;
    }
    return v < 0 ? -v : v;
}

// Takes 64 bits so that callers can pass a sum that has already left the int32_t range.
int32_t clamp_latitude(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, kSouthPole, kNorthPole));
}

// A 2^31-scaled cosine of a latitude, never 0 so that it can divide.
int32_t cosine_of(int32_t latitude) {
    // The cosine is the sine a quarter turn further on. At a pole that sine is 0, and 1 is
    // returned in its place.
    const int32_t c = Math::FixedSin(wrap_add(latitude, 1 << 30));
    return c == 0 ? 1 : c;
}

// Truncation that saturates instead of leaving the int64 range.
int64_t saturating_trunc(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    // The limits lie just inside 2^63, about 9.223e18, because converting a double outside the
    // int64_t range is undefined behaviour.
    if (v >= 9.2e18) {
        return INT64_MAX;
    }
    if (v <= -9.2e18) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(v);
}

// One Liang-Barsky bound: p is the denominator, q the distance.
struct ClipBounds {
    double t0 = 0.0;
    double t1 = 1.0;

    // Holds the part of a segment still inside, as fractions t0 to t1 of its length. A negative p
    // means the segment is entering across this edge and can only raise t0; a positive p means it
    // is leaving and can only lower t1. False means that nothing is left.
    bool narrow(double p, double q) {
        const double r = q / p;
        if (p < 0.0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return t0 <= t1;
    }
};

// The same bounds in fixed point, with 65536 for 1.0. The distance q stays within 33 bits, so q *
// 65536 fits in an int64_t.
struct FixedClipBounds {
    int64_t t0 = 0;
    int64_t t1 = 65536;

    bool narrow(int64_t p, int64_t q) {
        // clip_axis does not pass p as 0; the test keeps the division defined for other callers.
        const int64_t r = p == 0 ? 0 : q * 65536 / p;
        if (p < 0) {
            if (r > t1) {
                return false;
            }
            t0 = std::max(t0, r);
        } else {
            if (r < t0) {
                return false;
            }
            t1 = std::min(t1, r);
        }
        return t0 <= t1;
    }
};

// Narrows the bounds for one axis: low .. high the box edges, start the
// segment's start on the axis, delta its (wrapping) extent.
template <typename Bounds>
bool clip_axis(Bounds& bounds, int32_t low, int32_t high, int32_t start, int32_t delta) {
    // The segment runs parallel to this pair of edges: it is either wholly between them, edges
    // included, or wholly outside, and there is nothing to divide by.
    if (delta == 0) {
        return start >= low && start <= high;
    }
    // Widened first, since negating INT32_MIN would overflow. For a box from 0 to 10 and a segment
    // from -5 with extent 20, the low edge gives -5 / -20 = 0.25 for t0 and the high edge 15 / 20
    // = 0.75 for t1.
    const int64_t d = delta;
    return bounds.narrow(-d, static_cast<int64_t>(start) - low) &&
           bounds.narrow(d, static_cast<int64_t>(high) - start);
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int32_t round_away(double v) { return wrap(saturating_trunc(v < 0.0 ? v - 0.5 : v + 0.5)); }

}  // namespace

// The empty box. GetOverlap returns it when two boxes have nothing in common.
BoundingBox::BoundingBox()
    : south(kInvalidLatitude),
      west(0),
      north(kInvalidLatitude),
      east(0),
      centre{kInvalidLatitude, 0} {}

BoundingBox::BoundingBox(const Points& points) : BoundingBox() { Add(points); }

// Takes the edges as given, without ordering them, since west above east is a valid box across the
// 180-degree meridian. Mind the order of the arguments: west, south, east, north. The centre is
// left for EnsureCentre.
BoundingBox::BoundingBox(int32_t west_edge, int32_t south_edge, int32_t east_edge,
                         int32_t north_edge)
    : south(south_edge),
      west(west_edge),
      north(north_edge),
      east(east_edge),
      centre{kInvalidLatitude, 0} {}

// The box around an ellipse with the foci a and b, whose points have distances to the two that add
// up to sum. Works on a flat plane at the middle latitude, with longitudes shrunk by its cosine,
// and turns the half-width back into longitude at the end.
BoundingBox::BoundingBox(const Point& a, const Point& b, uint32_t sum) : BoundingBox() {
    // Halved before adding, because two latitudes at the same pole would add up to 2^31 and
    // overflow.
    const int32_t mid = a.latitude / 2 + b.latitude / 2;
    const int32_t c = cosine_of(mid);
    const int32_t dlon = wrap_sub(b.longitude, a.longitude);
    const int64_t dx = (static_cast<int64_t>(dlon) * c) >> 31;
    const int64_t dy = wrap_sub(b.latitude, a.latitude);
    // Each square can reach 2^62, so the sum can reach 2^63, which fits only in the unsigned type.
    const uint32_t d =
        Math::FixedSquareRoot(static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy));
    const bool a_is_east = dlon < 0;
    // With the foci at least sum apart there is no ellipse, and the box just spans the two points.
    // The eastern point goes in first, so that adding the other moves the west edge, also when
    // they are exactly half a turn apart and Add meets a tie.
    if (d >= sum) {
        Add(a_is_east ? a : b);
        Add(a_is_east ? b : a);
        return;
    }
    int64_t hx;
    int64_t hy;
    // Foci this close are treated as one point, with a circle of radius sum / 2 around it. This
    // also keeps a distance of 0 out of the divisions below.
    if (d <= 255) {
        hx = sum / 2;
        hy = sum / 2;
    } else {
        // The semi-minor axis, and the axes turned onto the leg direction.
        const uint64_t sum2 = static_cast<uint64_t>(sum) * sum;
        const uint64_t d2 = static_cast<uint64_t>(d) * d;
        // d is below sum here, so the difference cannot wrap. For sum 1000 and d 600 the root is
        // 800, which gives half axes of 500 and 400.
        const uint32_t m = Math::FixedSquareRoot(sum2 - d2);
        const int32_t d32 = static_cast<int32_t>(std::min<uint32_t>(d, INT32_MAX));
        // The direction of the leg as a unit vector scaled by 2^31, which the shifts by 31 below
        // take out again.
        const int64_t ux = Math::FixedDivide(static_cast<int32_t>(dx), d32);
        const int64_t uy = Math::FixedDivide(static_cast<int32_t>(dy), d32);
        const int64_t major = (sum & ~1u) / 2;
        const int64_t minor = (m & ~1u) / 2;
        const int64_t aux = (major * ux) >> 31;
        const int64_t buy = (minor * uy) >> 31;
        const int64_t auy = (major * uy) >> 31;
        const int64_t bux = (minor * ux) >> 31;
        // The half-extent of a turned ellipse on one axis is the root of the squared shares of
        // both half axes. For a leg due east the major axis alone sets hx and the minor axis alone
        // sets hy.
        hx = Math::FixedSquareRoot(static_cast<uint64_t>(aux * aux) +
                                   static_cast<uint64_t>(buy * buy));
        hy = Math::FixedSquareRoot(static_cast<uint64_t>(auy * auy) +
                                   static_cast<uint64_t>(bux * bux));
    }
    // Dividing by the cosine turns the east-west distance into longitude: at 60 degrees, where the
    // cosine is one half, the box becomes twice as wide in semicircles.
    const int32_t half =
        Math::FixedDivide(static_cast<int32_t>(std::min<int64_t>(hx, INT32_MAX)), c);
    // Latitudes stop at the poles rather than wrapping past them.
    north = clamp_latitude(mid + hy + kEllipseMarginSc);
    south = clamp_latitude(mid - hy - kEllipseMarginSc);
    if (static_cast<int64_t>(half) + kEllipseMarginSc >= static_cast<int64_t>(kHalfTurn)) {
        // The ellipse spans every longitude: the whole circle, not the
        // narrow box that wrapped edges would describe.
        west = INT32_MIN;
        east = INT32_MAX;
        return;
    }
    const int32_t w = a_is_east ? b.longitude : a.longitude;
    const int32_t e = a_is_east ? a.longitude : b.longitude;
    // The unsigned difference is the eastward way from w to e even across the 180-degree meridian.
    // With w = 2147483548 and e = INT32_MIN + 100 it is 200, and the middle wraps to INT32_MIN.
    const int32_t mid_lon = wrap_add(
        w, static_cast<int32_t>((static_cast<uint32_t>(e) - static_cast<uint32_t>(w)) / 2));
    east = wrap(static_cast<int64_t>(mid_lon) + half + kEllipseMarginSc);
    west = wrap(static_cast<int64_t>(mid_lon) - half - kEllipseMarginSc);
}

// The longitudes can depend on the order of the points, because each one extends the box on the
// side that is nearer at that moment.
void BoundingBox::Add(const Points& points) {
    for (const Point& p : points) {
        Add(p);
    }
}

void BoundingBox::Add(const Point& point) {
    if (IsEmpty()) {
        south = north = point.latitude;
        west = east = point.longitude;
        centre = point;
        return;
    }
    // An invalid point adds nothing. Its latitude must not reach the min and max below, which
    // would take it for a real one.
    if (point.latitude == kInvalidLatitude) {
        return;
    }
    south = std::min(south, point.latitude);
    north = std::max(north, point.latitude);
    // The gaps are unsigned, so the wrong direction comes out as nearly a full circle. For a box
    // from 10 to 20 and a point at 25 the east gap is 5 and the west gap 2^32 - 15, so the east
    // edge moves.
    if (!ContainsLongitude(point.longitude)) {
        // Grow on the side that needs the smaller extension; a tie moves
        // the west edge.
        const uint32_t east_gap =
            static_cast<uint32_t>(point.longitude) - static_cast<uint32_t>(east);
        const uint32_t west_gap =
            static_cast<uint32_t>(west) - static_cast<uint32_t>(point.longitude);
        if (east_gap < west_gap) {
            east = point.longitude;
        } else {
            west = point.longitude;
        }
    }
    // EnsureCentre recomputes only a centre marked invalid, so the one belonging to the old edges
    // must not stay.
    ResetCentre();
}

void BoundingBox::Add(const BoundingBox& other) { Union(other); }

// Latitudes combine as plain minimum and maximum. Longitudes depend on which edges of o lie inside
// this box, and both tests are made before an edge moves.
void BoundingBox::Union(const BoundingBox& o) {
    if (o.IsEmpty()) {
        return;
    }
    if (IsEmpty()) {
        *this = o;
        return;
    }
    south = std::min(south, o.south);
    north = std::max(north, o.north);
    const bool west_in = ContainsLongitude(o.west);
    const bool east_in = ContainsLongitude(o.east);
    if (west_in && east_in) {
        // Both of o's edges lie here; if o still holds this west edge, o
        // runs round the back and the two cover the circle.
        if (west != o.west && o.ContainsLongitude(west)) {
            west = INT32_MIN;
            east = INT32_MAX;
        }
    } else if (west_in) {
        east = o.east;
    } else if (east_in) {
        west = o.west;
    } else if (o.ContainsLongitude(west)) {
        west = o.west;
        east = o.east;
    } else {
        // Disjoint: bridge the smaller gap; a tie moves the east edge.
        const uint32_t east_gap = static_cast<uint32_t>(o.west) - static_cast<uint32_t>(east);
        const uint32_t west_gap = static_cast<uint32_t>(west) - static_cast<uint32_t>(o.east);
        // For boxes from 0 to 10 and from 15 to 20 the east gap is 5 and the west gap 2^32 - 20,
        // so the east edge moves to 20.
        if (west_gap >= east_gap) {
            east = o.east;
        } else {
            west = o.west;
        }
    }
    ResetCentre();
}

bool BoundingBox::Overlaps(const BoundingBox& o) const {
    if (IsEmpty() || o.IsEmpty()) {
        return false;
    }
    // Both comparisons are strict, so boxes that only share an edge overlap.
    if (south > o.north || north < o.south) {
        return false;
    }
    // Only the edges of the narrower box need testing. It cannot surround the wider one, so if
    // neither of its edges lies inside, the two are apart.
    const bool this_wider = GetWidth() >= o.GetWidth();
    const BoundingBox& wide = this_wider ? *this : o;
    const BoundingBox& narrow = this_wider ? o : *this;
    return wide.ContainsLongitude(narrow.west) || wide.ContainsLongitude(narrow.east);
}

BoundingBox BoundingBox::GetOverlap(const BoundingBox& o) const {
    BoundingBox result;
    if (IsEmpty() || o.IsEmpty()) {
        return result;
    }
    const bool this_wider = GetWidth() > o.GetWidth();
    const BoundingBox& wide = this_wider ? *this : o;
    const BoundingBox& narrow = this_wider ? o : *this;
    if (narrow.south > wide.north || narrow.north < wide.south) {
        return result;
    }
    const bool west_in = wide.ContainsLongitude(narrow.west);
    const bool east_in = wide.ContainsLongitude(narrow.east);
    if (!west_in && !east_in) {
        return result;
    }
    // An edge of the narrow box that lies inside the wide one bounds the overlap, otherwise the
    // wide box's own edge does: 0 to 100 with 80 to 120 gives 80 to 100.
    result.west = west_in ? narrow.west : wide.west;
    result.east = east_in ? narrow.east : wide.east;
    result.south = std::max(south, o.south);
    result.north = std::min(north, o.north);
    return result;
}

bool BoundingBox::Contains(const BoundingBox& o) const {
    if (IsEmpty() || o.IsEmpty()) {
        return false;
    }
    if (o.north > north || o.south < south) {
        return false;
    }
    if (GetWidth() == kWholeCircle) {
        return true;
    }
    if (o.GetWidth() > GetWidth()) {
        return false;
    }
    // In this box's frame o must run west to east inside it.
    const uint32_t ow = static_cast<uint32_t>(o.west) - static_cast<uint32_t>(west);
    const uint32_t oe = static_cast<uint32_t>(o.east) - static_cast<uint32_t>(west);
    return ow <= oe && oe <= GetWidth();
}

bool BoundingBox::Contains(const Point& p) const {
    if (IsEmpty()) {
        return false;
    }
    return p.latitude >= south && p.latitude <= north && ContainsLongitude(p.longitude);
}

// The distance is 0 inside the box, so a point there intersects with any radius, even 0.
bool BoundingBox::Intersects(const Point& point, uint32_t radius) const {
    if (IsEmpty()) {
        return false;
    }
    return radius >= GetMinimumDistance(point);
}

// True as soon as a segment crosses an edge. A path that lies wholly inside has no crossing and
// gives false, which is why ContainsOrIntersects looks at the points first. The path is open: its
// last point is not joined to the first.
bool BoundingBox::ClipsAny(const Point* points, uint32_t count) const {
    if (IsEmpty() || points == nullptr || count < 2) {
        return false;
    }
    Points scratch;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        LiangBarskyClipAdj(*this, points[i], points[i + 1], scratch, 0);
        if (!scratch.empty()) {
            return true;
        }
    }
    return false;
}

bool BoundingBox::Intersects(const Points& points) const {
    return ClipsAny(points.data(), static_cast<uint32_t>(points.size()));
}

bool BoundingBox::Intersects(const Point* points, uint32_t count) const {
    return ClipsAny(points, count);
}

// Goes from cheap to costly: a point inside settles it, then the box around all points rules out
// distant paths, and only then are the segments clipped. That last step finds a segment that
// passes through the box with both ends outside.
bool BoundingBox::ContainsOrIntersects(const Points& points) const {
    if (IsEmpty() || points.empty()) {
        return false;
    }
    for (const Point& p : points) {
        if (Contains(p)) {
            return true;
        }
    }
    const BoundingBox around(points);
    if (!Overlaps(around)) {
        return false;
    }
    return Intersects(points);
}

// True means that the input could be processed, not that crossings were found. On false, out keeps
// what it had, since it is cleared only after the checks.
bool BoundingBox::GetIntersections(const Points& points, Points& out, bool ring) const {
    if (IsEmpty() || points.size() < 2) {
        return false;
    }
    out.clear();
    const size_t n = points.size();
    if (!ring) {
        for (size_t i = 1; i < n; ++i) {
            LiangBarskyClip(*this, points[i - 1], points[i], out);
        }
        return true;
    }
    // Rings are clipped in the frame where the west edge is INT_MIN, so
    // that a box across the meridian is an ordinary interval there.
    const int32_t shift = GetAntiMeridianAdjust(*this);
    const BoundingBox framed(INT32_MIN, south, wrap_sub(east, shift), north);
    Points shifted;
    AdjustPoints(points, wrap_sub(0, shift), shifted);
    // The closing edge comes first and the others follow from the last to the first. As the
    // clipping also stores the exit before the entry, out lists the crossings against the
    // direction of the ring.
    LiangBarskyClipAdj(framed, shifted[n - 1], shifted[0], out, shift);
    for (size_t i = n - 1; i >= 1; --i) {
        LiangBarskyClipAdj(framed, shifted[i - 1], shifted[i], out, shift);
    }
    return true;
}

// The shift, when subtracted, moves the west edge of the wider box to INT32_MIN.
Type BoundingBox::GetAntiMeridianAdjust(const BoundingBox& other) const {
    const BoundingBox& wide = other.GetWidth() > GetWidth() ? other : *this;
    return wrap_sub(wide.west, INT32_MIN);
}

// Both edges move by the same wrapped amount, so the width stays as it was.
BoundingBox BoundingBox::GetAdjustedBoundingBox(const Type& shift) const {
    BoundingBox copy = *this;
    copy.west = wrap_sub(west, shift);
    copy.east = wrap_sub(east, shift);
    return copy;
}

// Stores where the segment p1 to p2 crosses the box's edges, with shift added to the longitudes.
// The differences wrap, so the segment takes the shorter way round, but west to east is compared
// as a plain interval.
void BoundingBox::LiangBarskyClipAdj(const BoundingBox& box, const Point& p1, const Point& p2,
                                     Points& out, const Type& shift) {
    ClipBounds bounds;
    const int32_t dx = wrap_sub(p2.longitude, p1.longitude);
    const int32_t dy = wrap_sub(p2.latitude, p1.latitude);
    if (!clip_axis(bounds, box.west, box.east, p1.longitude, dx) ||
        !clip_axis(bounds, box.south, box.north, p1.latitude, dy)) {
        return;
    }
    auto at = [&](double t) {
        return Point{wrap_add(p1.latitude, round_away(dy * t)),
                     wrap(static_cast<int64_t>(p1.longitude) + round_away(dx * t) + shift)};
    };
    // A bound still at 1 or 0 means that the segment ends or starts inside or on the edge, and no
    // point is stored for it. From longitude -5 to 15 in a box from 0 to 10, the exit at 10 is
    // stored first and then the entry at 0.
    if (bounds.t1 < 1.0) {
        out.push_back(at(bounds.t1));
    }
    if (bounds.t0 > 0.0) {
        out.push_back(at(bounds.t0));
    }
}

// The integer form of LiangBarskyClipAdj, without a shift. One step of t is 1/65536 of the
// segment, so on long segments the crossings are coarser than those computed in double.
void BoundingBox::LiangBarskyClip(const BoundingBox& box, const Point& p1, const Point& p2,
                                  Points& out) {
    FixedClipBounds bounds;
    const int32_t dx = wrap_sub(p2.longitude, p1.longitude);
    const int32_t dy = wrap_sub(p2.latitude, p1.latitude);
    if (!clip_axis(bounds, box.west, box.east, p1.longitude, dx) ||
        !clip_axis(bounds, box.south, box.north, p1.latitude, dy)) {
        return;
    }
    // Adding 32768 before the shift rounds to the nearest unit: 20 * 49152 is 15 * 65536, so a
    // segment starting at -5 gets its crossing at 10.
    auto at = [&](int64_t t) {
        return Point{wrap(p1.latitude + ((dy * t + 32768) >> 16)),
                     wrap(p1.longitude + ((dx * t + 32768) >> 16))};
    };
    if (bounds.t1 < 65536) {
        out.push_back(at(bounds.t1));
    }
    if (bounds.t0 > 0) {
        out.push_back(at(bounds.t0));
    }
}

uint32_t BoundingBox::GetMinimumDistance(const Point& point) const {
    Point nearest;
    return GetMinimumDistance(point, nearest);
}

uint32_t BoundingBox::GetMinimumDistance(const Point& p, Point& nearest) const {
    // An empty box answers 0 with the point itself as the nearest.
    if (IsEmpty()) {
        nearest = p;
        return 0;
    }
    if (p.latitude > north || p.latitude < south) {
        const int32_t edge = p.latitude > north ? north : south;
        const int32_t to_west = wrap_sub(west, p.longitude);
        const int32_t to_east = wrap_sub(east, p.longitude);
        if ((to_west < 0) != (to_east < 0)) {
            // Straight north or south of the box.
            nearest = Point{edge, p.longitude};
            const int64_t dlat = static_cast<int64_t>(edge) - p.latitude;
            return static_cast<uint32_t>(dlat < 0 ? -dlat : dlat);
        }
        const int32_t lon = saturating_abs(to_east) < saturating_abs(to_west) ? east : west;
        nearest = Point{edge, lon};
        return Distance::CalculateMagnitude(nearest, p);
    }
    if (ContainsLongitude(p.longitude)) {
        nearest = p;
        return 0;
    }
    // North and south edges do not matter here: the point lies beside the box, and the nearest
    // place is on the west or east edge at its own latitude.
    const int32_t d_east = saturating_abs(wrap_sub(east, p.longitude));
    const int32_t d_west = saturating_abs(wrap_sub(west, p.longitude));
    nearest = Point{p.latitude, d_east < d_west ? east : west};
    // The longitude difference shrinks with the cosine: 1000 semicircles at 60 degrees count as
    // 500. The product of two 31-bit values fits in an int64_t before the division.
    const int64_t scaled =
        static_cast<int64_t>(cosine_of(p.latitude)) * std::min(d_east, d_west) / (int64_t{1} << 31);
    return static_cast<uint32_t>(scaled);
}

// Takes the smallest distance from the four corners of o to this box, after ruling out an overlap.
uint32_t BoundingBox::GetMinimumDistance(const BoundingBox& o) const {
    if (Overlaps(o)) {
        return 0;
    }
    const Point corners[4] = {
        {o.south, o.west}, {o.south, o.east}, {o.north, o.west}, {o.north, o.east}};
    uint32_t best = UINT32_MAX;
    for (const Point& corner : corners) {
        best = std::min(best, GetMinimumDistance(corner));
    }
    return best;
}

uint32_t BoundingBox::GetMaximumDistance(const Point& point) const {
    Point farthest;
    return GetMaximumDistance(point, farthest);
}

// Picks the farther edge on each axis separately, which gives one of the corners. A point inside
// the box gets 0 and itself.
uint32_t BoundingBox::GetMaximumDistance(const Point& p, Point& farthest) const {
    if (Contains(p)) {
        farthest = p;
        return 0;
    }
    const int64_t dn = std::abs(static_cast<int64_t>(north) - p.latitude);
    const int64_t ds = std::abs(static_cast<int64_t>(south) - p.latitude);
    const int32_t de = saturating_abs(wrap_sub(east, p.longitude));
    const int32_t dw = saturating_abs(wrap_sub(west, p.longitude));
    farthest = Point{dn > ds ? north : south, de > dw ? east : west};
    return Distance::CalculateMagnitude(farthest, p);
}

void BoundingBox::EnsureCentre() {
    if (centre.latitude != kInvalidLatitude) {
        return;
    }
    const uint32_t height = static_cast<uint32_t>(north) - static_cast<uint32_t>(south);
    // Half the width is added to the west edge instead of averaging the edges, so the centre of a
    // box across the 180-degree meridian falls inside it. From south -10 to north 20 the height is
    // 30 and the centre latitude 5.
    centre = Point{wrap_add(south, static_cast<int32_t>(height >> 1)),
                   wrap_add(west, static_cast<int32_t>(GetWidth() >> 1))};
}

void BoundingBox::Resize(float lonScale, float latScale) {
    if (IsEmpty()) {
        return;
    }
    // Must come before an edge moves, because both axes are scaled about this point.
    EnsureCentre();
    bool reset = false;
    const uint32_t height = static_cast<uint32_t>(north) - static_cast<uint32_t>(south);
    const double lat_extent = static_cast<double>(latScale * static_cast<float>(height));
    const int64_t half = saturating_trunc(lat_extent * 0.5 + 0.5);
    // Stopping at a pole leaves the box uneven about its centre, so the centre is reset at the
    // end. Without a stop it is kept, which saves repeated resizing from drifting by rounding.
    if (centre.latitude - lat_extent / 2 < kSouthPole) {
        south = kSouthPole;
        reset = true;
    } else {
        south = wrap(centre.latitude - half);
    }
    if (centre.latitude + lat_extent / 2 > kNorthPole) {
        north = kNorthPole;
        reset = true;
    } else {
        north = wrap(centre.latitude + half);
    }
    const uint32_t width = GetWidth();
    const double lon_extent = static_cast<double>(lonScale) * width;
    // A box that is already a whole circle is left alone at a scale of 1 or more. At exactly 1 its
    // extent is 2^32 - 1, just under this limit, and the half of it, rounded to 2^31, would put
    // both edges on the same meridian.
    if (lon_extent >= 4294967296.0) {
        west = INT32_MIN;
        east = INT32_MAX;
        reset = true;
    } else if (!(width == kWholeCircle && lonScale >= 1.0f)) {
        const int64_t r = saturating_trunc(lon_extent * 0.5 + 0.5);
        west = wrap(centre.longitude - r);
        east = wrap(centre.longitude + r);
    }
    if (reset) {
        ResetCentre();
    }
}

// The deltas are changes of the full width and height; negative ones shrink the box.
void BoundingBox::Resize(const Type& dLon, const Type& dLat) {
    if (IsEmpty()) {
        return;
    }
    EnsureCentre();
    // A delta is split in two halves; which edge takes the larger half
    // depends on the parity of the current extent, so that the centre
    // stays put.
    auto split = [](int64_t d, uint32_t extent, int64_t& low_move, int64_t& high_move) {
        const int64_t q = d / 2;
        const bool even = (extent % 2u) == 0;
        // With an extent of 30 and d = 5 the low edge moves by 2 and the high edge by 3; with 31
        // it is 3 and 2. In both cases the low edge plus half the new extent is the old centre.
        if ((d > 0) != even) {
            low_move = d - q;
            high_move = q;
        } else {
            low_move = q;
            high_move = d - q;
        }
    };
    int64_t down;
    int64_t up;
    split(dLat, static_cast<uint32_t>(north) - static_cast<uint32_t>(south), down, up);
    int64_t new_south = static_cast<int64_t>(south) - down;
    int64_t new_north = static_cast<int64_t>(north) + up;
    bool pole = false;
    if (new_south < kSouthPole) {
        new_south = kSouthPole;
        pole = true;
    }
    // A large negative delta stops at the centre instead of letting south and north change places.
    new_south = std::min<int64_t>(new_south, centre.latitude);
    if (new_north > kNorthPole) {
        new_north = kNorthPole;
        pole = true;
    }
    new_north = std::max<int64_t>(new_north, centre.latitude);
    south = static_cast<int32_t>(new_south);
    north = static_cast<int32_t>(new_north);
    if (pole) {
        ResetCentre();
    }
    const uint32_t width = GetWidth();
    const int64_t d = dLon;
    // Shrinking by the full width or more leaves a single meridian at the centre, handled below.
    if (-d < static_cast<int64_t>(width)) {
        if (static_cast<int64_t>(width) + d > static_cast<int64_t>(kWholeCircle)) {
            // These edges are 2^32 - 1 apart, a whole circle that still has the old centre in its
            // middle.
            west = wrap(static_cast<int64_t>(centre.longitude) - INT32_MAX);
            east = wrap(static_cast<int64_t>(centre.longitude) + kHalfTurn);
        } else {
            int64_t west_move;
            int64_t east_move;
            split(d, width, west_move, east_move);
            west = wrap(west - west_move);
            east = wrap(east + east_move);
        }
    } else {
        // A stop at a pole may have reset the centre above, and its longitude is about to be used.
        if (centre.latitude == kInvalidLatitude && !IsEmpty()) {
            EnsureCentre();
        }
        west = centre.longitude;
        east = centre.longitude;
    }
}

// Moves each edge outwards by d; zero and negative values do nothing. Longitudes stop at the ends
// of the int32_t range and do not wrap, so the border does not reach across the 180-degree
// meridian.
void BoundingBox::AddBorder(const Type& d) {
    if (IsEmpty() || d <= 0) {
        return;
    }
    south = clamp_latitude(static_cast<int64_t>(south) - d);
    north = clamp_latitude(static_cast<int64_t>(north) + d);
    east = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(east) + d, INT32_MAX));
    west = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(west) - d, INT32_MIN));
    ResetCentre();
}

// Sets the edges to the square around a circle. cosLat is the cosine at the centre, scaled by
// 2^31; with one half, a radius of 1000 gives 2000 semicircles of longitude on each side.
void BoundingBox::Create(const Point& c, uint32_t radius, int32_t cosLat) {
    south = clamp_latitude(static_cast<int64_t>(c.latitude) - radius);
    north = clamp_latitude(static_cast<int64_t>(c.latitude) + radius);
    // Near the poles radius / cos would reach a quarter turn: the radius
    // itself is used there.
    const int64_t limit = (static_cast<int64_t>(cosLat) * ((1 << 30) - 1)) >> 31;
    const int64_t half = static_cast<int64_t>(radius) < limit
                             ? Math::FixedDivide(static_cast<int32_t>(radius), cosLat)
                             : static_cast<int64_t>(radius);
    west = wrap(static_cast<int64_t>(c.longitude) - half);
    east = wrap(static_cast<int64_t>(c.longitude) + half);
}

// in and out may be the same vector, which is then shifted in place.
void BoundingBox::AdjustPoints(const Points& in, const Type& shift, Points& out) {
    if (&in != &out) {
        out = in;
    }
    for (Point& p : out) {
        p.longitude = wrap_add(p.longitude, shift);
    }
}

// Measured along the middle latitude, because the same span of longitude gets shorter towards the
// poles.
double BoundingBox::GetWidthInMeters() const {
    const int32_t mid =
        wrap(static_cast<int64_t>(north) - (static_cast<int64_t>(north) - south) / 2);
    return Distance::CalculateMagnitude(Point{mid, west}, Point{mid, east}) * kMetresPerSemicircle;
}

// The C type starts at the north-east corner, unlike the constructor, which starts with west and
// south.
bbox_type BoundingBox::ToCType() const { return bbox_type{north, east, south, west}; }

// Splits this box into the overlap with other and up to four boxes around it. The pieces are
// appended to rest, which is not cleared; without an overlap the whole box is appended and the
// result is false. overlap may be null.
bool BoundingBox::IntersectAndSubtract(const BoundingBox& other, std::vector<BoundingBox>& rest,
                                       BoundingBox* overlap, bool exclusive) const {
    const BoundingBox v = GetOverlap(other);
    if (v.IsEmpty()) {
        rest.push_back(*this);
        if (overlap != nullptr) {
            *overlap = BoundingBox();
        }
        return false;
    }
    if (overlap != nullptr) {
        *overlap = v;
        overlap->ResetCentre();
    }
    // Boxes include their edges, so pieces that end on the overlap's edge share it. With exclusive
    // they stop one semicircle short: an overlap from 40 to 60 leaves pieces ending at 39 and
    // starting at 61.
    const int32_t g = exclusive ? 1 : 0;
    // An edge shared with the overlap leaves no piece on that side. The south and north pieces
    // take the full width and the west and east ones only the overlap's latitudes, so the corners
    // are not covered twice.
    if (v.south != south) {
        rest.emplace_back(west, south, east, wrap_sub(v.south, g));
    }
    if (v.north != north) {
        rest.emplace_back(west, wrap_add(v.north, g), east, north);
    }
    if (v.west != west) {
        rest.emplace_back(west, v.south, wrap_sub(v.west, g), v.north);
    }
    if (v.east != east) {
        rest.emplace_back(wrap_add(v.east, g), v.south, east, v.north);
    }
    return true;
}

}  // namespace Velmarsh::Razurarez::Semicircles
