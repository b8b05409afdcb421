#pragma once
// A directed segment between two semicircle points.

#include <cstdint>

#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class Line {
public:
    // Where a projection onto the segment fell.
    enum Geometry : int32_t {
        BeforeStart = 0,
        OnSegment = 1,
        BeyondEnd = 2,
    };

    Line() = default;
    Line(const Point& start_point, const Point& end_point) : start(start_point), end(end_point) {}

    // True when p lies to the right of the directed line (east of a line
    // heading north) or on it.
    bool GetSide(const Point& p) const;

    // The point of the segment closest to p, the longitude legs scaled by
    // cosLat (Q31; 0 means the cosine of p's latitude).
    Point GetClosestPoint(const Point& p, int32_t cosLat) const;
    Point GetClosestPoint(const Point& p, Geometry& geometry, int32_t cosLat) const;

    // Whether this segment meets the segment a -> b. With wantPoints the
    // meeting point goes to first; for collinear overlaps first and second
    // are the ends of the common part, second {INT_MIN, 0} when it is a
    // single point. Points are written only when the answer is true.
    bool PrvGetIntersection(const Point& a, const Point& b) const;
    bool PrvGetIntersection(const Point& a, const Point& b, bool wantPoints, Point& first,
                            Point& second) const;

    // The midpoint along the shorter arc ({INT_MIN, ...} for invalid ends).
    Point GetCenter() const;

    // Initial great-circle bearing in radians (0 north, clockwise).
    double GetPreciseBearing() const;

    // Approximate length in semicircles of arc.
    uint32_t GetApproximateLength() const;

    // Precise length in metres.
    double GetPreciseLength() const;

    // The great circle densified every step units of longitude: start, the
    // intermediate points, end. A step of 0 or one not smaller than the
    // longitude span gives the two ends alone.
    Points GetPreciseLine(uint32_t step) const;

    Point start;
    Point end;
};

}  // namespace Velmarsh::Razurarez::Semicircles
