#pragma once
// Degrees to semicircles for the geometry tests.

#include <cmath>
#include <cstdint>

#include "engine/storage/geo/geo_point.h"

namespace geo_test {

// Pi to long-double precision, for the reference models the tests check the fixed-point code
// against.
inline constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// Rounded to the nearest unit and wrapped, so that 180 degrees is INT_MIN.
inline int32_t Sc(double degrees) {
    const long long v = std::llround(degrees * 2147483648.0 / 180.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

inline Velmarsh::Razurarez::Semicircles::Point Pt(double lat_deg, double lon_deg) {
    return Velmarsh::Razurarez::Semicircles::Point{Sc(lat_deg), Sc(lon_deg)};
}

}  // namespace geo_test
