#pragma once
// Tile layers kept for reuse, and those handed out: the tile grid and the tile
// provider each hold one. A layer given back twice is kept once, and no more
// than the pool's limit of spare layers is kept.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class MapTile;

class MapTilePool {
public:
    // Starts with `prefilled` empty layers (at most `maxSpare`).
    explicit MapTilePool(std::size_t maxSpare, std::size_t prefilled = 0);

    // A spare layer that may be reused, else a new empty one; it counts as
    // in use until it is given back.
    std::shared_ptr<MapTile> take();
    // Gives a layer back, reset first when asked, and keeps it when there is
    // room.
    void keep(const std::shared_ptr<MapTile>& tile, bool reset);
    bool inUse(const std::shared_ptr<MapTile>& tile);
    std::size_t spareCount();

private:
    const std::size_t maxSpare_;
    std::mutex spareMutex_;
    std::vector<std::shared_ptr<MapTile>> tilesToReuse_;
    std::mutex inUseMutex_;
    std::vector<std::shared_ptr<MapTile>> tilesInUse_;
};
