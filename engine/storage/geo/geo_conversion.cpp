/*
 * Converts single coordinates between semicircles and Mercator metres, each axis on its own and
 * with no shared state. Latitudes pass through an intermediate angle whose tangent is the
 * latitude's divided by kLatitudeFactor, so the two latitude functions undo each other within the
 * limits, up to rounding. Metres beyond the square map are pinned to its edge.
 */
#include "engine/storage/geo/geo_conversion.h"
#include "engine/platform/mth/mth_saturate.h"

#include <algorithm>
#include <cmath>

namespace Velmarsh::Razurarez::Semicircles {

namespace {

constexpr double kSphereRadiusM = 6378388.0;
constexpr double kLatitudeFactor = 1.0067642927;
constexpr double kMaxMercatorM = 20038296.882546104;  // pi * 6378388
constexpr double kLatitudeLimitDeg = 85.084215995;
constexpr double kLatitudeLimitSouthRad = -1.4849997105908332;
constexpr double kDegreesPerRadian = 57.29577951308;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kSemicirclesPerDegree = 11930464.711111112;
constexpr double kDegreesPerSemicircle = 8.381903171539307e-8;
constexpr double kLargestLongitudeDeg = 179.99999991618097;

}  // namespace

int32_t Conversion::OrvaneMercatorToSemicircleLat(double y) {
    // At the clamp phi_prime is about 85.0511 degrees and phi 85.0842, which is kLatitudeLimitDeg,
    // so both directions stop at the same parallel.
    const double clamped = std::clamp(y, -kMaxMercatorM, kMaxMercatorM);
    const double phi_prime = 2.0 * std::atan(std::exp(clamped / kSphereRadiusM)) - kHalfPi;
    const double phi = std::atan(std::tan(phi_prime) * kLatitudeFactor);
    return mth_saturate_i32(phi * kDegreesPerRadian * kSemicirclesPerDegree);
}

int32_t Conversion::OrvaneMercatorToSemicircleLon(double x) {
    double degrees;
    if (x < -kMaxMercatorM) {
        degrees = -180.0;
    } else {
        degrees = std::min(x, kMaxMercatorM) * kDegreesPerRadian / kSphereRadiusM;
    }
    if (degrees < -180.0) {
        return INT32_MIN;
    }
    // 180 degrees would be 2^31, one more than int32_t holds; the cap lies one semicircle lower
    // and gives 2^31 - 1.
    return mth_saturate_i32(std::min(degrees, kLargestLongitudeDeg) * kSemicirclesPerDegree);
}

double Conversion::SemicircleToOrvaneMercatorLat(const Type& latitude) {
    const double degrees = latitude * kDegreesPerSemicircle;
    double phi;
    // Towards a pole the northing grows without bound; the limit keeps it within about
    // kMaxMercatorM.
    if (degrees < -kLatitudeLimitDeg) {
        phi = kLatitudeLimitSouthRad;
    } else {
        phi = std::min(degrees, kLatitudeLimitDeg) / kDegreesPerRadian;
    }
    return std::log(std::tan((std::atan(std::tan(phi) / kLatitudeFactor) + kHalfPi) * 0.5)) *
           kSphereRadiusM;
}

double Conversion::SemicircleToOrvaneMercatorLon(const Type& longitude) {
    return longitude * kDegreesPerSemicircle * kSphereRadiusM / kDegreesPerRadian;
}

}  // namespace Velmarsh::Razurarez::Semicircles
