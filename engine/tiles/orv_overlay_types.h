#pragma once
// The records of the raster overlays: an installed package as the catalogue
// lists it, a DAZ top-down tile, and an aerial-photo package with its tiles.
// Dates are integers yyyymmdd; extents are engine Mercator metres.

#include <cstdint>
#include <vector>

#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The whole world in Mercator metres.
extern const OrvGeoRect ALL_WORLD;

inline constexpr int32_t kNoDate = 19700101;

struct OverlayInfo {
    UNI::String name;
    int32_t editionDate = 0;
    OrvGeoRect extent;
};

class DazDescriptor {
public:
    DazDescriptor() = default;
    explicit DazDescriptor(const UNI::String& tileName) : name(tileName) {}

    // The tile of the name; the all-zero box for a name that does not decode.
    OrvGeoRect GetExtent() const;
    // The tile's zoom level; -3 for a name that does not decode.
    int GetZoomLevel() const;

    UNI::String name;  // top-down tile name, without extension
    int32_t size = 0;
    int32_t editionDate = kNoDate;
    int32_t installationDate = kNoDate;
};

struct ApDescriptor {
    std::vector<DazDescriptor> tiles;
    UNI::String name;
    OrvGeoRect extent;
    int32_t editionDate = 0;
};

}  // namespace Orvane
