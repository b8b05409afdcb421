/*
 * Works on a segment as 32-bit wrapping differences from its start, so that one crossing the 180
 * degree meridian needs no special case. Side, closest point and intersection are decided with
 * integer products of those differences, and results are placed by adding a wrapped step back to a
 * point. The precise operations go through Distance and the plane of the great circle instead.
 */
#include "engine/storage/geo/geo_line.h"

#include <algorithm>

#include "engine/storage/geo/geo_bounding_box.h"
#include "engine/storage/geo/geo_distance.h"
#include "engine/storage/geo/geo_math.h"
#include "engine/storage/geo/geo_wide.h"

namespace Velmarsh::Razurarez::Semicircles {

namespace {

using detail::Wide;

// Keeps the low 32 bits, which is arithmetic modulo a full turn. From longitude 2147483000 to
// -2147483000 the raw difference is -4294966000 and wraps to 1296, the short way east.
int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
int64_t diff(int32_t a, int32_t b) { return wrap(static_cast<int64_t>(a) - b); }

// A 32-bit wrapping difference of two points, widened for products.
struct Delta {
    int64_t lat;
    int64_t lon;
};

Delta delta(const Point& to, const Point& from) {
    return Delta{diff(to.latitude, from.latitude), diff(to.longitude, from.longitude)};
}

Point offset(const Point& from, int64_t dlat, int64_t dlon) {
    return Point{wrap(from.latitude + dlat), wrap(from.longitude + dlon)};
}

// Each product can reach 2^62 and their sum 2^63, one past the largest int64_t, so the operands
// are widened before multiplying.
Wide dot(const Delta& a, const Delta& b) {
    return static_cast<Wide>(a.lat) * b.lat + static_cast<Wide>(a.lon) * b.lon;
}

// u.lat * v.lon - u.lon * v.lat
Wide cross(const Delta& u, const Delta& v) {
    return static_cast<Wide>(u.lat) * v.lon - static_cast<Wide>(u.lon) * v.lat;
}

Wide wide_abs(Wide v) { return v < 0 ? -v : v; }

}  // namespace

bool Line::GetSide(const Point& p) const {
    const Delta d = delta(end, start);
    const Delta e = delta(p, start);
    // The sign test of a cross product, written as a comparison because each side fits 64 bits
    // while their difference might not. A zero-length line gives true for every p.
    return d.lat * e.lon >= e.lat * d.lon;
}

Point Line::GetClosestPoint(const Point& p, int32_t cosLat) const {
    Geometry geometry;
    return GetClosestPoint(p, geometry, cosLat);
}

Point Line::GetClosestPoint(const Point& p, Geometry& geometry, int32_t cosLat) const {
    if (cosLat == 0) {
        cosLat = Math::FixedSin(wrap(static_cast<int64_t>(p.latitude) + (1 << 30)));
        if (cosLat == 0) {
            // At a pole the cosine can come out as 0, and FixedDivide would then saturate even for
            // a zero leg, throwing the longitude almost half a turn away.
            cosLat = 1;
        }
    }
    // Longitude legs in latitude units.
    const Delta seg = delta(end, start);
    const Delta to_p = delta(p, start);
    const int64_t dx = (seg.lon * cosLat) >> 31;
    const int64_t dy = seg.lat;
    const int64_t px = (to_p.lon * cosLat) >> 31;
    const int64_t py = to_p.lat;
    // The squares are summed unsigned since two legs of 2^31 give 2^63.
    const uint32_t length =
        Math::FixedSquareRoot(static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy));
    const uint32_t to_p_length =
        Math::FixedSquareRoot(static_cast<uint64_t>(px * px) + static_cast<uint64_t>(py * py));
    geometry = OnSegment;
    if (length == 0 || to_p_length == 0) {
        return start;
    }
    // Distance along the segment from start, in latitude units and cut toward zero. With dy 300,
    // dx 400 and length 500, a p at py 300, px 0 projects to 90000 / 500 = 180.
    const Wide projection = (static_cast<Wide>(dy) * py + static_cast<Wide>(dx) * px) / length;
    if (projection <= 0) {
        geometry = projection == 0 ? OnSegment : BeforeStart;
        return start;
    }
    if (projection >= length) {
        geometry = projection == length ? OnSegment : BeyondEnd;
        return end;
    }
    const int64_t h = static_cast<int64_t>(projection);
    const int64_t lat_step = dy * h / length;
    const int64_t lon_scaled = dx * h / length;
    // Dividing by cosLat undoes the scaling of the longitude leg. Continuing the example, the
    // steps are 108 and 144, and with cosLat 2^30 (one half) the 144 becomes 288 units of
    // longitude.
    return offset(start, lat_step, Math::FixedDivide(static_cast<int32_t>(lon_scaled), cosLat));
}

bool Line::PrvGetIntersection(const Point& a, const Point& b) const {
    Point first;
    Point second;
    // first and second only satisfy the signature; nothing is written to them without wantPoints.
    return PrvGetIntersection(a, b, false, first, second);
}

bool Line::PrvGetIntersection(const Point& a, const Point& b, bool wantPoints, Point& first,
                              Point& second) const {
    if (!BoundingBox(Points{start, end}).Overlaps(BoundingBox(Points{a, b}))) {
        return false;
    }
    const Delta d1 = delta(end, start);
    const Delta d2 = delta(b, a);
    const Delta e = delta(a, start);
    const bool parallel = cross(d2, d1) == 0;
    const bool a_on_line = cross(d1, e) == 0;
    if (parallel && a_on_line) {
        const bool this_zero = d1.lat == 0 && d1.lon == 0;
        const bool other_zero = d2.lat == 0 && d2.lon == 0;
        bool result;
        Point near_point = start;
        Point far_point = start;
        if (this_zero) {
            if (other_zero) {
                result = a == start;
            } else {
                const Delta from_a = delta(start, a);
                const Wide projection = dot(d2, from_a);
                result = projection >= 0 && projection <= dot(d2, d2);
            }
        } else {
            // Project both ends of a -> b onto this segment.
            const Wide length2 = dot(d1, d1);
            Wide pa = dot(d1, e);
            Wide pb = dot(d1, delta(b, start));
            Point pa_point = a;
            Point pb_point = b;
            if (pb < pa) {
                std::swap(pa, pb);
                std::swap(pa_point, pb_point);
            }
            if (pa < 0) {
                result = pb >= 0;
                near_point = start;
            } else {
                result = pa <= length2;
                near_point = pa_point;
            }
            far_point = pb > length2 ? end : pb_point;
        }
        if (result && wantPoints) {
            first = near_point;
            second = far_point;
            if (first == second) {
                // The ends touch in one point, and the invalid latitude tells the caller that
                // there is no second one.
                second = Point{kInvalidLatitude, 0};
            }
        }
        return result;
    }
    if (parallel) {
        return false;
    }
    // Solves start + s * d1 = a + t * d2, giving t = num_a / den and s = num_s / den. The segments
    // meet when both lie in 0..1, which the magnitude and sign tests below check without dividing.
    Wide den = cross(d2, d1);
    Wide num_a = cross(d1, e);
    const Wide num_s = cross(d2, e);
    if (wide_abs(num_a) > wide_abs(den) || wide_abs(num_s) > wide_abs(den)) {
        return false;
    }
    if (num_a != 0 && ((num_a < 0) != (den < 0))) {
        return false;
    }
    const bool meet = num_s == 0 || (num_s < 0 && den < 0) || (num_s > 0 && den > 0);
    if (!meet || !wantPoints) {
        return meet;
    }
    // t is exactly 1 here; the Q31 quotient would stop at 2^31 - 1 and could miss b by a unit.
    if (num_a == den) {
        first = b;
        return true;
    }
    Wide abs_den = wide_abs(den);
    Wide abs_num = wide_abs(num_a);
    // FixedDivide takes 32-bit operands, so both are halved together until the denominator fits,
    // which keeps their ratio up to the dropped bits.
    while (abs_den >= (Wide{1} << 31)) {
        abs_den >>= 1;
        abs_num >>= 1;
    }
    const int64_t w =
        Math::FixedDivide(static_cast<int32_t>(abs_num), static_cast<int32_t>(abs_den));
    first = offset(a, (d2.lat * w) >> 31, (d2.lon * w) >> 31);
    return true;
}

Point Line::GetCenter() const {
    const BoundingBox box(Points{start, end});
    if (box.IsEmpty()) {
        return Point{kInvalidLatitude, 0};
    }
    // Pole to pole is 2^31, too large for a signed difference.
    const uint32_t height = static_cast<uint32_t>(box.north) - static_cast<uint32_t>(box.south);
    return offset(Point{box.south, box.west}, height >> 1, box.GetWidth() >> 1);
}

double Line::GetPreciseBearing() const {
    float length = 0.0f;
    // Must not start as kNoBearing, or no bearing would be computed.
    float bearing = 0.0f;
    Distance::CalculatePreciseLengthAndBearing(scposn_type_{start.latitude, start.longitude},
                                               scposn_type_{end.latitude, end.longitude}, length,
                                               bearing);
    return bearing;
}

uint32_t Line::GetApproximateLength() const { return Distance::CalculateMagnitude(start, end); }

double Line::GetPreciseLength() const { return Distance::Calculate(start, end); }

Points Line::GetPreciseLine(uint32_t step) const {
    Points line;
    const int32_t span = wrap(static_cast<int64_t>(end.longitude) - start.longitude);
    // INT32_MIN has no positive counterpart in 32 bits, so half a turn counts as INT32_MAX.
    const uint32_t d =
        span == INT32_MIN ? INT32_MAX : static_cast<uint32_t>(span < 0 ? -span : span);
    // A zero step would never reach the end.
    if (step == 0 || step >= d) {
        line.reserve(2);
        line.push_back(start);
        line.push_back(end);
        return line;
    }
    double normal[3];
    Math::CalculateNormalVectorToPlaneThroughPointsAndEarthsCentroid(start, end, normal);
    float length = 0.0f;
    float bearing = 0.0f;
    Distance::CalculatePreciseLengthAndBearing(scposn_type_{start.latitude, start.longitude},
                                               scposn_type_{end.latitude, end.longitude}, length,
                                               bearing);
    // A negative bearing means the path leaves westward, so the longitudes step down.
    const int64_t direction = bearing < 0.0f ? -1 : 1;
    const uint32_t count = std::max<uint32_t>(d / step, 1);
    line.reserve(static_cast<size_t>(d / step) + 2);
    line.push_back(start);
    // With d 1000 and step 300 the points lie 300, 600 and 900 units from start, each latitude
    // read off the great circle's plane; wrap carries them over the 180 degree meridian.
    for (uint32_t j = 1; j <= count; ++j) {
        const int32_t lon = wrap(start.longitude + direction * static_cast<int64_t>(j) * step);
        line.push_back(Point{Math::CalculateLatitudeUsing(normal, lon), lon});
    }
    line.push_back(end);
    return line;
}

}  // namespace Velmarsh::Razurarez::Semicircles
