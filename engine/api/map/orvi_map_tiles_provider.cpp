/*
 * Matches a wanted tile side to an entry of a fixed ascending table, and passes tile layers in and
 * out of the object's pool. getElementForExtent divides a map square by the number of tiles across
 * the drawing view and looks up the side of one such tile.
 */
#include "engine/api/map/orvi_map_tiles_provider.h"

#include <algorithm>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_global_context.h"

const std::int32_t zoomLevels[kOrviProviderZoomLevelCount] = {
    166,    222,    332,    442,    662,     882,     1324,    1764,    2646,    3528,    5292,
    7056,   10582,  14110,  21164,  28220,   42328,   56438,   84656,   112874,  169310,  225746,
    338620, 451492, 677238, 902982, 1354474, 1805964, 2708946, 3611928, 5417892, 7223854, 10835782,
};

std::shared_ptr<MapTile> OrviMapTilesProvider::getReusableTile() { return pool_.take(); }

void OrviMapTilesProvider::setReusableTile(const std::shared_ptr<MapTile>& tile) {
    pool_.keep(tile, true);
}

void OrviMapTilesProvider::setReusableCandidateTile(const std::shared_ptr<MapTile>& tile) {
    pool_.keep(tile, false);
}

std::size_t OrviMapTilesProvider::spareTileCount() { return pool_.spareCount(); }

std::int32_t OrviMapTilesProvider::getTileSideForTheoricalSide(double x) {
    const std::int32_t last = zoomLevels[kOrviProviderZoomLevelCount - 1];
    if (x <= zoomLevels[0]) {
        return zoomLevels[0];
    }
    if (x >= last) {
        return last;
    }
    const std::int32_t square = CHART_SQUARE_SIDE > 0 ? CHART_SQUARE_SIDE : 1;
    // The first match wins, so a side between two entries rounds down. With a chart square of 256,
    // 300 lies between 222 and 332 and gives 222, while 332 itself fails the strict test and is
    // caught by the near test.
    for (int j = 0; j + 1 < kOrviProviderZoomLevelCount; ++j) {
        const std::int32_t z = zoomLevels[j];
        const bool near = z - z / square <= x && x <= z + z / square;
        const bool between = z < x && x < zoomLevels[j + 1];
        if (near || between) {
            return z;
        }
    }
    // Reached only by a NaN, which fails every comparison above.
    return last;
}

std::int32_t OrviMapTilesProvider::getElementForExtent(const OrviMercatorSquare& square,
                                                       OrviMercatorPoint /*point*/) {
    // When less than one whole tile fits, the count is 0 and the full side is looked up, which
    // avoids a division by zero.
    const std::int32_t squares = CHART_SQUARE_SIDE > 0 ? CHART_VIEW_SIDE / CHART_SQUARE_SIDE : 0;
    return getTileSideForTheoricalSide(squares > 0 ? static_cast<double>(square.side / squares)
                                                   : static_cast<double>(square.side));
}
