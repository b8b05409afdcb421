#pragma once
// A small pool of tile layers with a tile-side look-up on its own table of
// 33 tile sides; it keeps at most 16 spare layers.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/api/map/map_tile_pool.h"
#include "engine/api/map/orvi_mercator.h"

class MapTile;

inline constexpr int kOrviProviderZoomLevelCount = 33;
extern const std::int32_t zoomLevels[kOrviProviderZoomLevelCount];

class OrviMapTilesProvider {
public:
    static constexpr std::size_t kMaxSpareTiles = 16;

    std::shared_ptr<MapTile> getReusableTile();
    // Resets the layer (on the main thread) and keeps it when there is room.
    void setReusableTile(const std::shared_ptr<MapTile>& tile);
    // The same without the reset.
    void setReusableCandidateTile(const std::shared_ptr<MapTile>& tile);
    std::size_t spareTileCount();

    static std::int32_t getTileSideForTheoricalSide(double side);
    // The tile side for the square; the point is not used.
    static std::int32_t getElementForExtent(const OrviMercatorSquare& square,
                                            OrviMercatorPoint point);

private:
    MapTilePool pool_{kMaxSpareTiles};
};
