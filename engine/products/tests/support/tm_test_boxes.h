#pragma once
// Boxes in degrees for the tile manager's tests.

#include <cstdint>

#include "engine/storage/geo/geo_bounding_box.h"

namespace tmtest {

inline int32_t Sc(double degrees) { return static_cast<int32_t>(degrees * 2147483648.0 / 180.0); }

inline Velmarsh::Razurarez::Semicircles::BoundingBox Box(double south, double west, double north,
                                                         double east) {
    return Velmarsh::Razurarez::Semicircles::BoundingBox(Sc(west), Sc(south), Sc(east), Sc(north));
}

}  // namespace tmtest
