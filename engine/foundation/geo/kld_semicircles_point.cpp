/*
 * Converts positions between semicircle fields, degrees and engine Mercator metres. Metres are
 * reached through degrees in both directions, so the projection's limits apply to ToMM and FromMM
 * but not to the plain degree functions.
 */
#include "engine/foundation/geo/kld_semicircles_point.h"

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/mth/mth_saturate.h"

namespace vmh::KLD {

namespace {

constexpr double kDegPerSemicircle = 180.0 / 2147483648.0;

double FieldToDegree(int32_t value) {
    // Tested before scaling, because INT32_MIN would otherwise come out as a plausible -180
    // degrees.
    return value == SemiCirclesPoint::kNoValue ? -2147483648.0 : value * kDegPerSemicircle;
}

}  // namespace

void SemiCirclesPoint::ToDegree(double& lat, double& lon) const {
    lat = FieldToDegree(latitude);
    lon = FieldToDegree(longitude);
}

void SemiCirclesPoint::FromDegree(double lat, double lon) {
    latitude = SemiCirclesFromDegree(lat);
    longitude = SemiCirclesFromDegree(lon);
}

double SemiCirclesPoint::SemiCirclesToDegree(int value) { return value * kDegPerSemicircle; }

int SemiCirclesPoint::SemiCirclesFromDegree(double degrees) {
    return mth_saturate_i32(degrees / kDegPerSemicircle);
}

bool SemiCirclesPoint::ToMM(double& x, double& y) const {
    Orvane::OrvGeoPoint point(0.0, 0.0);
    bool ok = false;
    // A longitude without a value would otherwise project to a far-off x.
    if (IsValid()) {
        double lat = 0.0;
        double lon = 0.0;
        ToDegree(lat, lon);
        ok = point.FromLatLon(lat, lon);
    }
    // FromLatLon writes only on success, so after a failure these are still the initial zeros.
    x = point.x;
    y = point.y;
    return ok;
}

bool SemiCirclesPoint::FromMM(double x, double y) {
    double lat = 0.0;
    double lon = 0.0;
    // On failure lat and lon keep their zeros, and the fields become (0, 0).
    const bool ok = Orvane::OrvGeoPoint(x, y).ToLatLon(lat, lon);
    FromDegree(lat, lon);
    return ok;
}

}  // namespace vmh::KLD
