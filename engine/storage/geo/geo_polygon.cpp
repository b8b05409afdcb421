/*
 * Answers point, distance and box questions about a closed ring of points in integer angles. The
 * constructor keeps the ring and its box, and the point tests order longitudes through Shifted, so
 * that a ring across the 180th meridian compares like a plain one. Those tests walk the edges with
 * a trailing pointer that starts at the last point, which takes in the implied closing edge. Box
 * questions go on to BoundingBox, distances to Line and Distance.
 */
#include "engine/storage/geo/geo_polygon.h"

#include <climits>
#include <cstddef>
#include <utility>

#include "engine/storage/geo/geo_distance.h"
#include "engine/storage/geo/geo_line.h"
#include "engine/storage/geo/geo_wide.h"

namespace Velmarsh::Razurarez::Semicircles {

namespace {

using detail::Wide;

// The longitude where the edge prev -> cur crosses p's latitude, from cur,
// rounded to nearest: cur.lon - (cur.lat - lat) (prev.lon - cur.lon) /
// (prev.lat - cur.lat). Longitudes are already shifted.
int64_t crossing_longitude(int64_t prev_lat, int64_t prev_lon, int64_t cur_lat, int64_t cur_lon,
                           int64_t lat) {
    const Wide twice =
        2 * static_cast<Wide>(cur_lat - lat) * (prev_lon - cur_lon) / (prev_lat - cur_lat);
    // Adding 1 before the halving rounds to nearest. For the edge (0, 0) to (3, 2) at latitude 1,
    // twice is 8 / 3 = 2, q is 1 and the result is 2 - 1 = 1, against an exact 2/3.
    const Wide q = (twice + 1) >> 1;
    return static_cast<int64_t>(cur_lon - q);
}

}  // namespace

// points_ is declared before box_ and so is initialised first; the box must be built from the
// member, as the parameter has been moved from.
Polygon::Polygon(Points points) : points_(std::move(points)), box_(points_) {}

int64_t Polygon::Shifted(int32_t longitude) const {
    if (box_.east < box_.west) {
        // Unsigned arithmetic wraps at a full turn. With the west edge at 170 degrees the shift is
        // -10 degrees: 170 becomes -180 and -170 becomes -160, in order again.
        const uint32_t shift = static_cast<uint32_t>(box_.west) - 0x80000000u;
        return static_cast<int32_t>(static_cast<uint32_t>(longitude) - shift);
    }
    return longitude;
}

bool Polygon::IsInside(const Point& p) const {
    const size_t n = points_.size();
    if (n < 3) {
        return false;
    }
    const int64_t x0 = Shifted(p.longitude);
    bool inside = false;
    const Point* prev = &points_[n - 1];
    for (const Point& cur : points_) {
        // An edge along p's latitude fails this test and is skipped. In a square from 0 to 10, (0,
        // 5) meets no edge and is outside, while (10, 5) meets the east edge alone and is inside.
        if ((prev->latitude < p.latitude) != (cur.latitude < p.latitude)) {
            const int64_t pl = Shifted(prev->longitude);
            const int64_t cl = Shifted(cur.longitude);
            if ((pl < x0) == (cl < x0)) {
                if (pl >= x0) {
                    inside = !inside;
                }
            } else if (crossing_longitude(prev->latitude, pl, cur.latitude, cl, p.latitude) >= x0) {
                inside = !inside;
            }
        }
        prev = &cur;
    }
    return inside;
}

bool Polygon::IsOnBoundary(const Point& p) const {
    const size_t n = points_.size();
    if (n < 3) {
        return false;
    }
    // Vertices go first, because the straddle tests below rely on p not being an end of the edge.
    for (const Point& v : points_) {
        if (v == p) {
            return true;
        }
    }
    const int64_t x0 = Shifted(p.longitude);
    const Point* prev = &points_[n - 1];
    for (const Point& cur : points_) {
        const Point& a = *prev;
        prev = &cur;
        const int64_t al = Shifted(a.longitude);
        const int64_t cl = Shifted(cur.longitude);
        const bool lon_straddles = (al > x0) != (cl > x0);
        const bool lat_straddles = (a.latitude > p.latitude) != (cur.latitude > p.latitude);
        if (a.latitude == p.latitude && cur.latitude == p.latitude) {
            if (lon_straddles) {
                return true;
            }
            continue;
        }
        if (a.longitude == p.longitude && cur.longitude == p.longitude) {
            if (lat_straddles) {
                return true;
            }
            continue;
        }
        if (lat_straddles && lon_straddles) {
            // Comparing cross products avoids a division and its rounding: for the edge (0, 0) to
            // (4, 2) and p at (2, 1) both sides are 4.
            const Wide lhs =
                static_cast<Wide>(static_cast<int64_t>(cur.latitude) - a.latitude) * (x0 - al);
            const Wide rhs =
                static_cast<Wide>(cl - al) * (static_cast<int64_t>(p.latitude) - a.latitude);
            if (lhs == rhs) {
                return true;
            }
        }
    }
    return false;
}

bool Polygon::IsInsideOrOnBoundary(const Point& p) const {
    const size_t n = points_.size();
    if (n < 3) {
        return false;
    }
    const int64_t x0 = Shifted(p.longitude);
    const Point* prev = &points_[n - 1];
    // This pass must come first: the parity pass below skips edges along p's latitude and would
    // not notice p on one.
    for (const Point& cur : points_) {
        const Point& a = *prev;
        prev = &cur;
        if (cur == p) {
            return true;
        }
        if (a.latitude == p.latitude && cur.latitude == p.latitude &&
            (Shifted(a.longitude) < x0) != (Shifted(cur.longitude) < x0)) {
            return true;
        }
        if (a.longitude == p.longitude && cur.longitude == p.longitude &&
            (a.latitude > p.latitude) != (cur.latitude > p.latitude)) {
            return true;
        }
    }
    bool inside = false;
    prev = &points_[n - 1];
    for (const Point& cur : points_) {
        const Point& a = *prev;
        prev = &cur;
        if ((a.latitude > p.latitude) == (cur.latitude > p.latitude)) {
            continue;
        }
        const int64_t al = Shifted(a.longitude);
        const int64_t cl = Shifted(cur.longitude);
        if ((al > x0) == (cl > x0)) {
            if (al > x0) {
                inside = !inside;
            }
            continue;
        }
        const int64_t x = crossing_longitude(a.latitude, al, cur.latitude, cl, p.latitude);
        // The crossing is rounded, so p also counts as on the edge when it is merely the nearest
        // unit to it at this latitude.
        if (x == x0) {
            return true;
        }
        if (x > x0) {
            inside = !inside;
        }
    }
    return inside;
}

uint32_t Polygon::GetMinimumDistance(const Point& p, bool skipInsideTest) const {
    if (!skipInsideTest && IsInside(p)) {
        return 0;
    }
    // One or two points still have edges to measure, although IsInside is false for them; a single
    // point forms an edge with itself.
    uint32_t best = INT32_MAX;
    const size_t n = points_.size();
    for (size_t i = 0; i < n; ++i) {
        const Line edge(points_[i == 0 ? n - 1 : i - 1], points_[i]);
        const uint32_t d = Distance::CalculateMagnitude(p, edge.GetClosestPoint(p, 0));
        if (d < best) {
            best = d;
        }
    }
    return best;
}

bool Polygon::Intersects(const BoundingBox& box) const {
    if (box.IsEmpty() || points_.size() < 3) {
        return false;
    }
    // The box reads its input as an open polyline, so a copy with the first point repeated
    // supplies the closing edge.
    Points ring = points_;
    ring.push_back(points_.front());
    return box.Intersects(ring.data(), static_cast<uint32_t>(ring.size()));
}

bool Polygon::GetIntersections(const BoundingBox& box, Points& out, bool ring) const {
    if (box.IsEmpty() || points_.size() < 3) {
        return false;
    }
    return box.GetIntersections(points_, out, ring);
}

}  // namespace Velmarsh::Razurarez::Semicircles
