#pragma once
// The tiles of tile-based charts, one quadtree over the web-map tile grid
// per product letter (the first letter of the tile's file name). A cell
// holds the newest tile for it; the trees that hold routing-graph tiles tell
// whether an area is covered. Tiles are held weakly: a tile released
// elsewhere stops counting without any change here.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/products/tm_quad_key.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal::ProductList {

class QuadTile {
public:
    // Places the tile at the key's cell, creating the cells on the way. A
    // newer tile (by creation time) displaces the stored one, whose map id
    // and built-in flag are reported; a tile of the same map id and time
    // displaces it silently when only the new one is built in. A released
    // stored tile is replaced without a report.
    bool AddQuadTile(QuadKey key, const std::weak_ptr<Tile>& tile, uint32_t& replacedMapId,
                     bool& replacedWasBuiltIn);
    std::weak_ptr<Tile> GetTile(QuadKey key) const;
    // Whether the cells from low to high (keys of one level, relative to this
    // cell) are all covered by live tiles.
    bool DoesCoverageExist(QuadKey low, QuadKey high) const;
    bool CheckQuadrantForCoverage(uint32_t xQuadrant, uint32_t yQuadrant, QuadKey low,
                                  QuadKey high) const;

private:
    std::weak_ptr<Tile> mTile;
    // Indexed by y-bit * 2 + x-bit.
    std::array<std::unique_ptr<QuadTile>, 4> mChildren;
};

class QuadTreeCollection {
public:
    // False when the tile was not placed: the name carries no key, the tile
    // is released or the stored tile wins.
    bool AddTile(const UNI::String& name, const std::weak_ptr<Tile>& tile, uint32_t& replacedMapId,
                 bool& replacedWasBuiltIn);
    std::weak_ptr<Tile> GetTile(const UNI::String& name) const;
    // Whether every routing-graph tree covers the box at zoom 16; a box across
    // the 180th meridian is covered when both its halves are.
    bool CheckCoverageExists(const Razurarez::Semicircles::BoundingBox& box) const;
    void ClearAll();

    // The tree letter of a name: its first character upper-cased, in code
    // page 1252 ('?' outside it).
    static uint8_t LetterOf(const UNI::String& name);

private:
    struct QuadTree {
        std::shared_ptr<QuadTile> root;
        bool inCoverageList = false;
    };

    bool CoversLocked(const Razurarez::Semicircles::BoundingBox& box) const;

    mutable std::mutex mMutex;
    std::unordered_map<uint8_t, QuadTree> mTrees;
    std::vector<std::shared_ptr<QuadTile>> mCoverageRoots;
};

}  // namespace Velmarsh::TileManager::Internal::ProductList
