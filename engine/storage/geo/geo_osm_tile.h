#pragma once
// Keys of the square web-map tile grid: at zoom z there are 2^z x 2^z
// tiles, column 0 at 180 degrees west, row 0 at the northern limit, rows
// growing southwards. Rows rest on the same latitude transform as
// Conversion (not plain spherical web Mercator). A row holds the latitudes
// from its north edge (included) down to its south edge (excluded); a
// column the longitudes from its west edge (included) to its east edge
// (excluded), the edges being exactly those that TileYToLatitude and
// TileXToLongitude give. Zoom levels count modulo 32; zoom 255 stands for
// no level.

#include <cstdint>

#include "engine/storage/geo/geo_point.h"

namespace Velmarsh::Razurarez::Semicircles {

class OsmTile {
public:
    OsmTile() = delete;

    static constexpr uint32_t kNoZoom = 255;

    // The row holding the latitude; 0 for zoom 255.
    static uint32_t LatitudeToTileYKey(const Type& latitude, uint8_t zoom);

    // The latitude of the row's north edge (row 2^zoom: the southern
    // limit); INT_MIN for zoom 255.
    static int32_t TileYToLatitude(uint32_t row, uint32_t zoom);

    // The column holding the longitude; 0 for zoom 255.
    static uint32_t LongitudeToTileXKey(const Type& longitude, uint8_t zoom);

    // The longitude of the column's west edge; INT_MIN for a column of
    // 2^zoom or more, INT_MAX for zoom 255.
    static int32_t TileXToLongitude(uint32_t column, uint32_t zoom);
};

}  // namespace Velmarsh::Razurarez::Semicircles
