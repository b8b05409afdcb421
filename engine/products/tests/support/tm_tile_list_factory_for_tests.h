#pragma once
// Gives the tile-list build a reader of volume directories (the map
// database's own, say), which the shipped engine leaves without one.

#include <utility>

#include "engine/products/tm_tile_list_factory.h"

namespace Velmarsh::TileManager::Internal::ProductList {

inline void SetDirectoryReaderForTests(TileListFactory::DirectoryReader reader) {
    TileListFactory::SetDirectoryReader(std::move(reader));
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
