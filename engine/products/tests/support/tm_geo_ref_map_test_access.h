#pragma once
// Reaches into the geographic index for tests: the depth a walk may hold, so
// that the refusal of a too-deep tree can be met with a tree of a few
// levels.

#include <cstdint>

#include "engine/products/tm_geo_ref_map.h"

namespace Velmarsh::TileManager::Internal {

class GeoRefMapTestAccess {
public:
    static void SetPathLimitForTests(GeoRefMap& map, uint8_t limit) { map.mPathLimit = limit; }
    static const GeoRefNode* RootForTests(const GeoRefMap& map) { return map.mRoot; }
};

}  // namespace Velmarsh::TileManager::Internal
