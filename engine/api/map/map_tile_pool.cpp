/*
 * Moves tile layers between a spare list and an in-use list, each guarded by its own mutex. Where
 * both are needed the spare lock comes first, so take and keep cannot deadlock each other. A layer
 * given back off the main thread can enter the spare list before its posted reset has run; until
 * then its reusable flag is false and take passes over it.
 */
#include "engine/api/map/map_tile_pool.h"

#include <algorithm>

#include "engine/api/map/map_tile.h"

MapTilePool::MapTilePool(std::size_t maxSpare, std::size_t prefilled) : maxSpare_(maxSpare) {
    prefilled = std::min(prefilled, maxSpare);
    tilesToReuse_.reserve(prefilled);
    for (std::size_t i = 0; i < prefilled; ++i) {
        tilesToReuse_.push_back(MapTile::initEmpty());
    }
}

std::shared_ptr<MapTile> MapTilePool::take() {
    std::lock_guard spare(spareMutex_);
    std::shared_ptr<MapTile> tile;
    auto it = std::find_if(tilesToReuse_.begin(), tilesToReuse_.end(),
                           [](const std::shared_ptr<MapTile>& t) { return t->reusable.load(); });
    if (it != tilesToReuse_.end()) {
        tile = *it;
        tilesToReuse_.erase(it);
    } else {
        tile = MapTile::initEmpty();
    }
    // Cleared while the spare lock is still held, since resetTile sets it again without taking
    // that lock.
    tile->reusable.store(false);
    std::lock_guard inUse(inUseMutex_);
    tilesInUse_.push_back(tile);
    return tile;
}

void MapTilePool::keep(const std::shared_ptr<MapTile>& tile, bool reset) {
    if (!tile) {
        return;
    }
    std::lock_guard spare(spareMutex_);
    if (reset) {
        tile->resetTile();
    }
    if (tilesToReuse_.size() < maxSpare_ &&
        std::find(tilesToReuse_.begin(), tilesToReuse_.end(), tile) == tilesToReuse_.end()) {
        tilesToReuse_.push_back(tile);
    }
    std::lock_guard inUse(inUseMutex_);
    std::erase(tilesInUse_, tile);
}

bool MapTilePool::inUse(const std::shared_ptr<MapTile>& tile) {
    std::lock_guard inUse(inUseMutex_);
    return std::find(tilesInUse_.begin(), tilesInUse_.end(), tile) != tilesInUse_.end();
}

std::size_t MapTilePool::spareCount() {
    std::lock_guard spare(spareMutex_);
    return tilesToReuse_.size();
}
