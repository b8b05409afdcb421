#pragma once
// The engine's integer model of positions: semicircles, signed 32-bit angles
// in which 2^31 units are 180 degrees (one unit is 180 / 2^31 degrees), so
// that longitudes wrap with plain 32-bit arithmetic and every value is a
// longitude. Latitudes lie within -2^30 .. 2^30; INT_MIN marks an invalid or
// absent latitude.

#include <cstdint>
#include <vector>

namespace Velmarsh::Razurarez::Semicircles {

// A semicircle angle or angular distance (a shift, a border, a delta).
using Type = int32_t;

// The latitude of an invalid point and of the edges of an empty box.
inline constexpr int32_t kInvalidLatitude = INT32_MIN;

// A position; latitude kInvalidLatitude makes it invalid.
struct Point {
    int32_t latitude = 0;
    int32_t longitude = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

using Points = std::vector<Point>;

}  // namespace Velmarsh::Razurarez::Semicircles
