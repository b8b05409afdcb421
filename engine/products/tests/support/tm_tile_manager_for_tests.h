#pragma once
// Puts another process-wide tile manager in place of the one power-up made
// (null removes it), for tests of the tile manager's users. The shipped
// library publishes its manager through the same internal call.

#include <memory>
#include <utility>

#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_tile_manager.h"

namespace Velmarsh::TileManager {

inline void ITileManager_SetForTests(std::shared_ptr<ITileManager> manager) {
    Internal::PublishTileManager(std::move(manager));
}

}  // namespace Velmarsh::TileManager
