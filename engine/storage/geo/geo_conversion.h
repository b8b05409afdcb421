#pragma once
// Semicircles to and from the engine's own Mercator metres (the map view's
// coordinates): a sphere of radius 6378388 m, and a latitude transform
// phi' = atan(tan(phi) / 1.0067642927) before the Mercator ordinate (and
// its inverse after), so the northings are not those of plain spherical
// web Mercator. Latitudes are clamped to +-85.084215995 degrees.

#include <cstdint>

#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class Conversion {
public:
    Conversion() = delete;

    // Northing y clamped to +-20038296.882546104 m.
    static int32_t OrvaneMercatorToSemicircleLat(double y);

    // Easting x; beyond the east limit the largest longitude below 180
    // degrees, at or beyond the west limit INT_MIN.
    static int32_t OrvaneMercatorToSemicircleLon(double x);

    static double SemicircleToOrvaneMercatorLat(const Type& latitude);
    static double SemicircleToOrvaneMercatorLon(const Type& longitude);
};

}  // namespace Velmarsh::Razurarez::Semicircles
