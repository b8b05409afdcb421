/*
 * Keeps the loaded tiles in containers that share ownership: an ordered map for walks and
 * neighbours, a hash for lookups by id, and one hash for each indexed content type. AddTile fills
 * them, RemoveTile and Clear empty them, and each does so under a single hold of mMutex, so a
 * locked query cannot meet a tile half entered. Lookups and lists return weak references, which
 * the caller must lock and may find expired. The Internal operations take no lock, because mMutex
 * is not recursive and their callers hold it already.
 */
#include "engine/products/tm_tile_map.h"

#include <iterator>

#include "engine/products/tm_geo_ref_map.h"
#include "engine/products/tm_product_collections.h"

namespace Velmarsh::TileManager::Internal::ProductList {

namespace {

// Shifts before it masks, as >> binds tighter than &: bits 10 (binary 1010) hold types 3 and 1 but
// not 0.
bool HoldsType(const Tile& tile, int type) { return (tile.GetContentTypeBits() >> type & 1U) != 0; }

bool IsLocalBuiltIn(const Tile& tile) {
    return (tile.GetFlagBits() >> Tile::kLocalBuiltIn & 1U) != 0;
}

}  // namespace

TileMap::Index& TileMap::IndexOf(int type) {
    // A type other than 3 or 1 ends in mContent0, so pass only values of kIndexedTypes.
    return type == 3 ? mContent3 : type == 1 ? mContent1 : mContent0;
}

const TileMap::Index& TileMap::IndexOf(int type) const {
    return type == 3 ? mContent3 : type == 1 ? mContent1 : mContent0;
}

// For a known id, emplace leaves the map untouched and the local built-in flags choose which
// record stays. False is therefore also the answer when the new tile has replaced the old one.
bool TileMap::AddTile(const std::shared_ptr<Tile>& tile) {
    if (tile == nullptr || tile->GetMapId() == 0) return false;
    const uint32_t mapId = tile->GetMapId();
    // Read before the tile-map lock: the new record is not in the map yet.
    const std::vector<std::weak_ptr<Image>> images = tile->GetImages();
    const bool noImage = tile->HasNoImage();

    const std::lock_guard<std::mutex> lock(mMutex);
    const auto [entry, added] = mTiles.emplace(mapId, tile);
    if (added) {
        mById.emplace(mapId, tile);
        for (int type : kIndexedTypes) {
            if (HoldsType(*tile, type)) IndexOf(type).emplace(mapId, tile);
        }
        return true;
    }
    const std::shared_ptr<Tile> existing = entry->second;
    // With the flags written as (loaded, new), the pairs (0,0), (1,0) and (1,1) keep the loaded
    // tile; only (0,1) goes on to the replacement below.
    if (IsLocalBuiltIn(*existing) || !IsLocalBuiltIn(*tile)) {
        existing->MergeImages(images, noImage);
        return false;
    }
    // A local built-in map takes the place of the same map found elsewhere.
    tile->MergeImages(existing->GetImages(), existing->HasNoImage());
    entry->second = tile;
    // Assigned, not emplaced: emplace would keep the old record under this id.
    mById[mapId] = tile;
    for (int type : kIndexedTypes) {
        if (HoldsType(*tile, type)) IndexOf(type)[mapId] = tile;
    }
    return false;
}

bool TileMap::RemoveTile(uint32_t mapId, GeoRefMap& general, GeoRefMap& routing, GeoRefMap& g1) {
    if (mapId == 0) return false;
    const std::lock_guard<std::mutex> lock(mMutex);
    return RemoveTileInternal(mapId, general, routing, g1);
}

bool TileMap::RemoveTileInternal(uint32_t mapId, GeoRefMap& general, GeoRefMap& routing,
                                 GeoRefMap& g1) {
    // The geographic indexes are told to delete the id even when no tile has it; only mTiles
    // decides the answer.
    general.Delete(mapId);
    routing.Delete(mapId);
    g1.Delete(mapId);
    for (int type : kIndexedTypes) IndexOf(type).erase(mapId);
    mById.erase(mapId);
    return mTiles.erase(mapId) != 0;
}

std::weak_ptr<Tile> TileMap::FindTile(uint32_t mapId) const {
    if (mapId == 0) return {};
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mById.find(mapId);
    return found == mById.end() ? std::weak_ptr<Tile>() : found->second;
}

std::weak_ptr<Tile> TileMap::GetTileCheckFilter(uint32_t mapId, const Filter& filter) const {
    if (mapId == 0) return {};
    const std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mById.find(mapId);
    if (found == mById.end() || !found->second->MatchesFilter(filter)) return {};
    return found->second;
}

std::vector<std::weak_ptr<ITile>> TileMap::GetTiles(const Filter& filter) const {
    std::vector<std::weak_ptr<ITile>> out;
    const std::lock_guard<std::mutex> lock(mMutex);
    // The mask is 8 + 2 + 1 = 11. A filter for types 3 and 1 reads two indexes, each in hash
    // order; a filter for 3 and 5 is no subset and takes the walk below.
    if (filter.IsSubsetOf(Filter(1U << 3 | 1U << 1 | 1U << 0))) {
        for (int type : kIndexedTypes) {
            if (!filter.Overlaps(static_cast<ContentType>(type))) continue;
            for (const auto& [mapId, tile] : IndexOf(type)) out.emplace_back(tile);
        }
        return out;
    }
    for (const auto& [mapId, tile] : mTiles) {
        if (tile->MatchesFilter(filter)) out.emplace_back(tile);
    }
    return out;
}

std::vector<std::weak_ptr<Tile>> TileMap::GetAllTiles(const Filter& filter) const {
    std::vector<std::weak_ptr<Tile>> out;
    const std::lock_guard<std::mutex> lock(mMutex);
    // Walks the ordered map even for the indexed types, so a tile of two asked types comes once
    // and the ids ascend.
    for (const auto& [mapId, tile] : mTiles) {
        if (tile->MatchesFilter(filter)) out.emplace_back(tile);
    }
    return out;
}

std::vector<std::weak_ptr<ITile>> TileMap::GetCardBorderTiles(
    const Razurarez::Semicircles::BoundingBox& box) const {
    std::vector<std::weak_ptr<ITile>> out;
    const std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& [mapId, tile] : mContent3) {
        if (tile->GetBoundingBox().Overlaps(box)) out.emplace_back(tile);
    }
    return out;
}

bool TileMap::IsMapIdLoaded(uint32_t mapId) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mById.count(mapId) != 0;
}

size_t TileMap::Count() const {
    const std::lock_guard<std::mutex> lock(mMutex);
    return mTiles.size();
}

std::shared_ptr<Tile> TileMap::InternalGetNextMapId(uint32_t mapId) const {
    // With ids 10, 20 and 30 loaded, both 20 and 25 give 30, and 30 gives none. Id 0 is never
    // stored, so asking with 0 gives 10.
    const auto next = mTiles.upper_bound(mapId);
    return next == mTiles.end() ? nullptr : next->second;
}

std::shared_ptr<Tile> TileMap::InternalGetPreviousMapId(uint32_t mapId) const {
    if (mTiles.empty()) return nullptr;
    if (mapId == 0) return mTiles.rbegin()->second;
    // The greatest id below mapId, loaded or not.
    const auto at = mTiles.lower_bound(mapId);
    // With the same ids, 25 finds 30 and steps back to 20; 99 finds the end and steps back to 30;
    // 10 finds the first entry, which has nothing before it.
    return at == mTiles.begin() ? nullptr : std::prev(at)->second;
}

uint32_t TileMap::GetNextMapId(uint32_t mapId) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    const std::shared_ptr<Tile> next = InternalGetNextMapId(mapId);
    return next == nullptr ? 0 : next->GetMapId();
}

uint32_t TileMap::GetPreviousMapId(uint32_t mapId) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    const std::shared_ptr<Tile> previous = InternalGetPreviousMapId(mapId);
    return previous == nullptr ? 0 : previous->GetMapId();
}

bool TileMap::SaveTileMap(Storage& storage) const {
    const std::lock_guard<std::mutex> lock(mMutex);
    // The lock is held for the whole save, so SaveTiles must not call a locking method of this
    // map.
    return storage.SaveTiles(mTiles);
}

void TileMap::Clear() {
    const std::lock_guard<std::mutex> lock(mMutex);
    // A tile is released only when the last container holding it lets go. The geographic indexes
    // are not touched here.
    mTiles.clear();
    mById.clear();
    mContent1.clear();
    mContent3.clear();
    mContent0.clear();
}

}  // namespace Velmarsh::TileManager::Internal::ProductList
