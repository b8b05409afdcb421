#pragma once
// An axis-aligned box of two engine Mercator corners, kept in the order
// given. A box that crosses the 180th meridian is held with xmin > xmax
// (west edge in positive x, east edge in negative x); the intersection
// tests unwrap such boxes. A corner outside the valid northing band leaves
// the all-zero box.

#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"

namespace Orvane {

// Bits; callers combine them as a mask and keep the largest.
enum OrvGeoIntersectionType : int32_t {
    kOrvGeoDisjoint = 1,
    kOrvGeoCrossing = 2,  // an edge crosses the box
    kOrvGeoInside = 4,    // one lies inside the other
};

class OrvGeoRect {
public:
    OrvGeoRect() = default;
    OrvGeoRect(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight);
    OrvGeoRect(double xmin, double ymin, double xmax, double ymax);

    // False (box unchanged) when a corner's northing is invalid.
    bool Set(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight);
    bool Set(double xmin, double ymin, double xmax, double ymax);

    // Grows the box to take the point; no validation, no wrap.
    void Make(double x, double y);
    void Make(int x, int y);

    bool Contains(const OrvGeoPoint& p) const;
    bool Contains(double x, double y) const;
    bool Contains(const OrvGeoRect& other) const;

    // Touching edges intersect.
    bool Intersect(double xmin, double ymin, double xmax, double ymax) const;
    bool Intersect(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight) const;
    bool Intersect(const OrvGeoRect& other) const;
    // This box unwrapped against other only, without the reversed attempt.
    bool Intersect_Private(const OrvGeoRect& other) const;
    // This box becomes the overlap of the two; false (unchanged) when they
    // do not overlap or merely touch.
    bool Intersect(const OrvGeoRect& first, const OrvGeoRect& second);

    bool IntersectLine(const OrvGeoPoint& p1, const OrvGeoPoint& p2) const;
    static bool LineIntersectsLine(const OrvGeoPoint& a1, const OrvGeoPoint& a2,
                                   const OrvGeoPoint& b1, const OrvGeoPoint& b2,
                                   OrvGeoPoint* crossing);
    // An OrvGeoIntersectionType value.
    int32_t IntersectPolygon(const std::vector<OrvGeoPoint>& polygon) const;

    bool IsNull() const { return lowerLeft == upperRight; }

    bool operator==(const OrvGeoRect& o) const {
        return lowerLeft == o.lowerLeft && upperRight == o.upperRight;
    }
    bool operator!=(const OrvGeoRect& o) const { return !(*this == o); }
    bool operator<(const OrvGeoRect& o) const {
        return lowerLeft < o.lowerLeft || (lowerLeft == o.lowerLeft && upperRight < o.upperRight);
    }
    bool operator>(const OrvGeoRect& o) const { return o < *this; }
    bool operator<=(const OrvGeoRect& o) const { return !(*this > o); }
    bool operator>=(const OrvGeoRect& o) const { return !(*this < o); }

    OrvGeoPoint lowerLeft;   // (xmin, ymin)
    OrvGeoPoint upperRight;  // (xmax, ymax)
};

}  // namespace Orvane
