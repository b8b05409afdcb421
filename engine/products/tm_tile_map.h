#pragma once
// The register of every loaded tile, by map id: it owns the tiles, merges
// the records of one map id that come from several disk images, keeps the
// tiles of content types 3, 1 and 0 in indexes of their own for the most
// frequent queries, and hands out weak references. One lock guards the map
// and its indexes; lock order: the tile map, then a tile's lock or the
// product storage's.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/products/tm_content_type.h"
#include "engine/products/tm_tile.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal {

class GeoRefMap;

namespace ProductList {

class Storage;

class TileMap {
public:
    // False for no tile, map id 0 or a map id already loaded. A second
    // record of a loaded id gives its images to the one kept: the loaded
    // tile, unless only the new one is a local built-in map.
    bool AddTile(const std::shared_ptr<Tile>& tile);
    // Also deletes the id from the three geographic indexes.
    bool RemoveTile(uint32_t mapId, GeoRefMap& general, GeoRefMap& routing, GeoRefMap& g1);
    // The same with the lock held by the caller.
    bool RemoveTileInternal(uint32_t mapId, GeoRefMap& general, GeoRefMap& routing, GeoRefMap& g1);

    std::weak_ptr<Tile> FindTile(uint32_t mapId) const;
    std::weak_ptr<Tile> GetTileCheckFilter(uint32_t mapId, const Filter& filter) const;
    // A filter of types among 3, 1 and 0 only answers from their indexes
    // (a tile of two asked types comes twice); any other filter walks every
    // tile in map-id order.
    std::vector<std::weak_ptr<ITile>> GetTiles(const Filter& filter) const;
    std::vector<std::weak_ptr<Tile>> GetAllTiles(const Filter& filter) const;
    // The content-3 tiles whose boxes overlap the box.
    std::vector<std::weak_ptr<ITile>> GetCardBorderTiles(
        const Razurarez::Semicircles::BoundingBox& box) const;
    bool IsMapIdLoaded(uint32_t mapId) const;
    size_t Count() const;

    // The next loaded id above mapId (the smallest for 0); 0 for none.
    uint32_t GetNextMapId(uint32_t mapId) const;
    // The greatest loaded id below mapId (the greatest of all for 0); 0 for
    // none.
    uint32_t GetPreviousMapId(uint32_t mapId) const;
    // The tiles of the same walks, with the lock held by the caller.
    std::shared_ptr<Tile> InternalGetNextMapId(uint32_t mapId) const;
    std::shared_ptr<Tile> InternalGetPreviousMapId(uint32_t mapId) const;

    bool SaveTileMap(Storage& storage) const;
    void Clear();

    // For the callers of the Internal operations.
    std::mutex& Mutex() const { return mMutex; }

private:
    using Index = std::unordered_map<uint32_t, std::shared_ptr<Tile>>;
    // Content types 3, 1 and 0 in this order, as the indexes are filled and
    // read.
    static constexpr int kIndexedTypes[] = {3, 1, 0};
    Index& IndexOf(int type);
    const Index& IndexOf(int type) const;

    mutable std::mutex mMutex;
    std::map<uint32_t, std::shared_ptr<Tile>> mTiles;
    // The same tiles hashed by id: an area query looks up every id it
    // finds, and the ordered map's walk of 100,000 nodes was most of it.
    Index mById;
    Index mContent3;
    Index mContent1;
    Index mContent0;
};

}  // namespace ProductList

}  // namespace Velmarsh::TileManager::Internal
