#pragma once
// Points and boxes between engine Mercator metres and the semicircle types
// of the stores.

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/storage/geo/geo_bounding_box.h"
#include "engine/storage/geo/geo_point.h"

namespace Orvane {

class Conversion {
public:
    Conversion() = delete;

    static OrvGeoPoint ToOrvGeoPoint(const Velmarsh::Razurarez::Semicircles::Point& point);
    static Velmarsh::Razurarez::Semicircles::Point ToSemicirclesPoint(const OrvGeoPoint& point);
    // The box's centre is left unset, as its own constructors leave it.
    static Velmarsh::Razurarez::Semicircles::BoundingBox ToSemicirclesBoundingBox(
        const OrvGeoRect& rect);
    // All zeros when a corner's northing is outside the valid band.
    static OrvGeoRect ToOrvGeoRect(const Velmarsh::Razurarez::Semicircles::BoundingBox& box);
    // Rounded half away from zero; +180 saturates at INT32_MAX.
    static Velmarsh::Razurarez::Semicircles::Point DegreeToSemicircles(float lat, float lon);
};

}  // namespace Orvane
