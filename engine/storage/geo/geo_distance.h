#pragma once
// Distances and bearings between positions, in three families:
// - approximate: semicircles of arc as exact integers, flat earth at the
//   mean latitude (comparisons inside searches and the box operations);
// - flat earth: metres and a unit direction from radians in single
//   precision;
// - precise: metres and bearings on the WGS-84 ellipsoid at every range:
//   the great circle with a first-order flattening correction, within 0.2%
//   of the geodesic (nearly antipodal points the worst, a hundredth of a
//   percent elsewhere), and never shorter for points further apart.
// The other families' metres are on a sphere of radius 6378137 m.
// Directions are {east, north}; bearings are radians in (-pi, pi], 0 north,
// positive clockwise.

#include <cstdint>

#include "engine/platform/cnv/utl_posn_types.h"
#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class Distance {
public:
    Distance() = delete;

    // Pass as the bearing of CalculatePreciseLengthAndBearing to ask for no
    // bearing (the largest float).
    static constexpr float kNoBearing = 3.4028235e38f;

    // Approximate distance in semicircles of arc.
    static uint32_t CalculateMagnitude(const Point& a, const Point& b);

    // Precise range in metres.
    static double Calculate(const Point& a, const Point& b);

    // Precise range in metres and, unless bearing holds kNoBearing on entry,
    // the initial bearing.
    static void CalculatePreciseLengthAndBearing(const scposn_type_& a, const scposn_type_& b,
                                                 float& length, float& bearing);

    // Precise range and the directions of travel at a and on arrival at b.
    // Antipodal points have no direction: those come out non-finite.
    static void CalculateGreatCircleRangeAndBearing(const sposn_type& a, const sposn_type& b,
                                                    float& range, float startDir[2],
                                                    float endDir[2]);

    // Flat-earth range and unit direction ({0, 1} below 0.05 m).
    static void CalculateFlatEarthRangeAndBearing(const sposn_type& a, const sposn_type& b,
                                                  float& range, float dir[2]);

    // Flat-earth {east, north} displacement in metres.
    static void CalculateDisplacement(const sposn_type& a, const sposn_type& b, float out[2]);

    // Local north and east unit vectors at a point of the unit sphere.
    static void CalculateNorthEastVectors(const float xyz[3], float north[3], float east[3]);

    // Least approximate distance from p to the polyline, with the closest
    // point and the index of its segment (the first on ties). Fewer than
    // two points give 4294967295, segment 0 and closest untouched. cosLat 0
    // means the cosine of p's latitude.
    static uint32_t ShortestPointLineDistance(const Point& p, const Points& points, Point& closest,
                                              uint32_t& segment, int32_t cosLat);
};

}  // namespace Velmarsh::Razurarez::Semicircles
