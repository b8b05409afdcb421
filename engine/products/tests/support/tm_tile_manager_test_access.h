#pragma once
// Puts tiles into a tile manager for tests, as its tile-list builder would.

#include <memory>

#include "engine/products/tm_internal_tile_manager.h"

namespace Velmarsh::TileManager::Internal {

class TileManagerTestAccess {
public:
    static void AddTileForTests(TileManager& manager, const std::shared_ptr<Tile>& tile) {
        manager.mTileMap.AddTile(tile);
    }
};

}  // namespace Velmarsh::TileManager::Internal
