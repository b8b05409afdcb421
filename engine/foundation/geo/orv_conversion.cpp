/*
 * Translates points and rectangles between engine Mercator metres and the semicircle types of the
 * stores. Each axis is converted on its own, x with longitude and y with latitude, and boxes go
 * corner by corner through the point functions. Degrees take a separate route with their own
 * rounding.
 */
#include "engine/foundation/geo/orv_conversion.h"

#include "engine/platform/mth/mth_saturate.h"
#include "engine/storage/geo/geo_conversion.h"

namespace Orvane {

namespace {

namespace SC = Velmarsh::Razurarez::Semicircles;

constexpr double kSemicirclesPerDegree = 11930464.711111112;  // 2^31 / 180

int32_t RoundSemicircles(float degrees) {
    // Multiplied in double, because a float's 24 significant bits cannot hold a full semicircle
    // value.
    const double v = degrees * kSemicirclesPerDegree;
    // Half a unit is added away from zero before the fraction is cut off, so 2.6 becomes 3 and
    // -2.6 becomes -3.
    return mth_saturate_i32(v < 0.0 ? v - 0.5 : v + 0.5);
}

}  // namespace

OrvGeoPoint Conversion::ToOrvGeoPoint(const SC::Point& point) {
    return OrvGeoPoint(SC::Conversion::SemicircleToOrvaneMercatorLon(point.longitude),
                       SC::Conversion::SemicircleToOrvaneMercatorLat(point.latitude));
}

SC::Point Conversion::ToSemicirclesPoint(const OrvGeoPoint& point) {
    return SC::Point{SC::Conversion::OrvaneMercatorToSemicircleLat(point.y),
                     SC::Conversion::OrvaneMercatorToSemicircleLon(point.x)};
}

SC::BoundingBox Conversion::ToSemicirclesBoundingBox(const OrvGeoRect& rect) {
    SC::BoundingBox box;
    const SC::Point lowerLeft = ToSemicirclesPoint(rect.lowerLeft);
    const SC::Point upperRight = ToSemicirclesPoint(rect.upperRight);
    box.south = lowerLeft.latitude;
    box.west = lowerLeft.longitude;
    box.north = upperRight.latitude;
    box.east = upperRight.longitude;
    box.centre = SC::Point{SC::kInvalidLatitude, 0};
    return box;
}

OrvGeoRect Conversion::ToOrvGeoRect(const SC::BoundingBox& box) {
    const OrvGeoPoint lowerLeft = ToOrvGeoPoint(SC::Point{box.south, box.west});
    const OrvGeoPoint upperRight = ToOrvGeoPoint(SC::Point{box.north, box.east});
    return OrvGeoRect(lowerLeft, upperRight);
}

SC::Point Conversion::DegreeToSemicircles(float lat, float lon) {
    return SC::Point{RoundSemicircles(lat), RoundSemicircles(lon)};
}

}  // namespace Orvane
