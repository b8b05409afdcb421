#pragma once
// The tile manager itself: its collections and indexes, and the answers of
// the interface that the rest of the engine calls. The tile-list builder
// that fills it from the map files is its inside; here it holds what the
// start-up, the indexes and the coverage check need.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/products/tm_geo_ref_map.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_manifest_collection.h"
#include "engine/products/tm_product_collections.h"
#include "engine/products/tm_product_priority.h"
#include "engine/products/tm_quad_tree_collection.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/products/tm_tile_map.h"

namespace Velmarsh::TileManager {

namespace Internal {

namespace ProductList {

class TileListFactory {
public:
    // Rebuilds the product and tile lists from the map files found, then
    // reports the pending notifications (bit 3 as change type 4).
    static void BuildTileLists();
    static void SetNotificationBit(uint8_t bit);

private:
    friend class TileListFactoryTestAccess;
    static int BuildCount();
};

}  // namespace ProductList

class TileManager : public ITileManager {
public:
    TileManager();

    // Opens the product storage; false when it cannot be opened (the
    // manager works on without it).
    bool Init();

    bool IsMapIdLoaded(uint32_t mapId) const override;
    std::weak_ptr<Tile> GetTile(uint32_t mapId) const override;
    // Sends the missing-coverage notification (kind 0, the flat box) when the
    // routing-graph tiles do not cover the box.
    void ProcessNewViewport(const Razurarez::Semicircles::BoundingBox& box) override;

    GeoRefMap& GetGeneralGeoRefMap() { return mGeneralGeoRefMap; }
    GeoRefMap& GetRoutingGraphGeoRefMap() { return mRoutingGraphGeoRefMap; }
    GeoRefMap& GetG1GeoRefMap() { return mG1GeoRefMap; }
    ProductList::QuadTreeCollection& GetQuadTreeCollection() { return mQuadTrees; }
    ImageMap& GetImageMap() { return mImageMap; }
    ProductList::Storage& GetStorage() { return mStorage; }
    ProductList::CopyrightCollection& GetCopyrightCollection() { return mCopyrights; }
    ProductList::ProductInfoCollection& GetProductInfoCollection() { return mProducts; }
    ProductList::ManifestCollection& GetManifestCollection() { return mManifests; }
    ProductList::TileMap& GetTileMap() { return mTileMap; }
    // The MPS index of the disk's image; 0xFFFF when there is none.
    uint16_t GetMpsIdx(uint16_t diskId) const;

    // Drops the live tile of the map id from the tile map and the indexes
    // when it needs unloading (its images are all released and it lies in
    // no folder of its own).
    void RemoveTileIfImageUnloaded(uint32_t mapId);

    bool IsInitialised() const { return mInitialised; }

    // False while the tile lists are being built.
    bool IsBuildComplete() const { return !mIsBuilding; }
    void SetBuilding(bool building) { mIsBuilding = building; }
    // The largest routing-graph node bits of the tiles taken in (a maximum,
    // not their union); 0 while a build runs.
    uint32_t GetMarNodeBits() const { return mIsBuilding ? 0 : mMarNodeBits.load(); }
    void AggregateMarNodeBits(const Tile& tile);
    void ResetMarNodeBits() { mMarNodeBits = 0; }

private:
    friend class TileManagerTestAccess;

    GeoRefMap mGeneralGeoRefMap;
    GeoRefMap mRoutingGraphGeoRefMap;
    GeoRefMap mG1GeoRefMap;
    ProductList::QuadTreeCollection mQuadTrees;
    ImageMap mImageMap;
    ProductList::Storage mStorage{"/mpl.db"};
    ProductList::CopyrightCollection mCopyrights;
    ProductList::ProductInfoCollection mProducts;
    ProductList::ManifestCollection mManifests;
    ProductList::TileMap mTileMap;
    std::atomic<bool> mInitialised{false};
    std::atomic<bool> mIsBuilding{false};
    // Written by the building thread, read by any.
    std::atomic<uint32_t> mMarNodeBits{0};
};

// The instance TM_power_up made, typed for the tile manager's own classes.
std::shared_ptr<TileManager> TileManager_Get();
// What ITileManager_Get answers.
void PublishTileManager(std::shared_ptr<ITileManager> manager);
// For TM_power_up: makes manager the instance of both accessors.
void TileManager_Set(std::shared_ptr<TileManager> manager);

}  // namespace Internal

}  // namespace Velmarsh::TileManager
