#pragma once
// Reaches into the geographic index for tests: the depth a walk may hold, so
// that the refusal of a too-deep tree can be met with a tree of a few
// levels; and the plain walk a search must agree with.

#include <cstdint>
#include <vector>

#include "engine/products/tm_geo_ref_map.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal {

class GeoRefMapTestAccess {
public:
    static void SetPathLimitForTests(GeoRefMap& map, uint8_t limit) { map.mPathLimit = limit; }
    static const GeoRefNode* RootForTests(const GeoRefMap& map) { return map.mRoot; }

    // The search as the tree defines it, with none of the index's shortcuts:
    // depth first in entry order, every entry tested with BoundingBox's own
    // rules; an entry the query holds whole, within the level, gives every
    // map below it.
    static std::vector<uint32_t> WalkForTests(const GeoRefMap& map,
                                              const Razurarez::Semicircles::BoundingBox& query,
                                              uint8_t level) {
        std::vector<uint32_t> ids;
        if (map.mRoot != nullptr && !query.IsEmpty()) {
            Walk(*map.mRoot, query, level == 0 ? 32 : level, false, ids);
        }
        return ids;
    }

private:
    static Razurarez::Semicircles::BoundingBox Unflatten(const bbox_type& flat) {
        return {flat.west, flat.south, flat.east, flat.north};
    }

    static void Walk(const GeoRefNode& node, const Razurarez::Semicircles::BoundingBox& query,
                     unsigned limit, bool whole, std::vector<uint32_t>& ids) {
        for (uint16_t i = 0; i < node.count; ++i) {
            const GeoRefChild& entry = node.entries[i];
            const bool passes =
                whole || (entry.minLevel <= limit && query.Overlaps(Unflatten(entry.box)));
            if (!passes) {
                continue;
            }
            if (node.level == 0) {
                ids.push_back(entry.mapId);
            } else {
                Walk(*node.children[i].node, query, limit,
                     whole || (entry.maxLevel <= limit && query.Contains(Unflatten(entry.box))),
                     ids);
            }
        }
    }
};

}  // namespace Velmarsh::TileManager::Internal
