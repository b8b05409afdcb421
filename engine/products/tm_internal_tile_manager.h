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
#include "engine/products/tm_rpd_collection.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/products/tm_tile_map.h"

namespace Velmarsh::TileManager {

namespace Internal {

// The manager holds no lock of its own: each collection guards itself. A
// build runs on one thread and marks the indexes as its own, so that a look-up
// from another thread meanwhile finds nothing rather than half a list.
class TileManager : public ITileManager {
public:
    TileManager();

    // Opens the product storage; false when it cannot be opened (the
    // manager works on without it).
    bool Init();

    bool IsMapIdLoaded(uint32_t mapId) const override;
    std::weak_ptr<Tile> GetTile(uint32_t mapId) const override;
    // Empty for an invalid box. Ids come from the routing-graph index, the
    // G1 index and the general one, in this order, as the filter asks; a
    // tile in two indexes comes twice.
    std::vector<std::weak_ptr<ITile>> GetTiles(const Razurarez::Semicircles::BoundingBox& box,
                                               const Filter& filter, uint8_t resolution) override;
    std::vector<std::weak_ptr<ITile>> GetTiles(const Razurarez::Semicircles::Point& point,
                                               const Filter& filter) override;
    std::vector<std::weak_ptr<ITile>> GetTiles(const Filter& filter) override;
    std::vector<std::weak_ptr<ITile>> GetCardBorderTiles(
        const Razurarez::Semicircles::BoundingBox& box) override;
    std::vector<std::weak_ptr<Tile>> GetAllTiles(const Filter& filter) const;
    // Sends the missing-coverage notification (kind 0, the flat box) when the
    // routing-graph tiles do not cover the box.
    void ProcessNewViewport(const Razurarez::Semicircles::BoundingBox& box) override;
    bool GetManifestInfos(const std::string& dataSetPath,
                          std::vector<TileManifestRequestInfo>& out) override;
    // Moves the file into the folder and records it in the folder's manifest,
    // then takes the tile in; false, the lists unchanged, when the move or
    // the record fails.
    bool InstallTile(const std::string& dataSetPath, const std::string& filePath,
                     const ManifestTileInfo& manifest) override;
    // Takes the tile out of the lists, unlinks its file and deletes its row;
    // a file that cannot be unlinked keeps its row, so that the deletion can
    // be retried.
    bool DeleteFile(const std::string& dataSetPath, const std::string& fileName) override;
    // 0 for an unknown or expired tile or one without product info.
    float GetTileVersion(uint32_t mapId) override;
    bool IsBuildComplete() const override { return !mIsBuilding; }
    // The largest routing-graph node bits of the tiles taken in (a maximum,
    // not their union); 0 while a build runs.
    uint32_t GetMarNodeBits() const override { return mIsBuilding ? 0 : mMarNodeBits.load(); }

    GeoRefMap& GetGeneralGeoRefMap() { return mGeneralGeoRefMap; }
    GeoRefMap& GetRoutingGraphGeoRefMap() { return mRoutingGraphGeoRefMap; }
    GeoRefMap& GetG1GeoRefMap() { return mG1GeoRefMap; }
    ProductList::QuadTreeCollection& GetQuadTreeCollection() { return mQuadTrees; }
    ImageMap& GetImageMap() { return mImageMap; }
    ProductList::Storage& GetStorage() { return mStorage; }
    ProductList::CopyrightCollection& GetCopyrightCollection() { return mCopyrights; }
    ProductList::ProductInfoCollection& GetProductInfoCollection() { return mProducts; }
    ProductList::ManifestCollection& GetManifestCollection() { return mManifests; }
    ProductList::RpdCollection& GetRpdCollection() { return mRpds; }
    ProductList::TileMap& GetTileMap() { return mTileMap; }
    MapPropertiesManager& GetMapProperties() { return mMapProperties; }
    // The MPS index of the disk's image; 0xFFFF when there is none.
    uint16_t GetMpsIdx(uint16_t diskId) const;

    // Takes a tile in: a tile-based one only when its quad tree accepts it,
    // then its copyrights, product info, properties and index entries; a
    // tile it replaces (replacedMapId, non-zero) leaves the lists either way.
    bool AddTile(const std::shared_ptr<Tile>& tile, uint32_t replacedMapId,
                 bool replacedWasBuiltIn);
    // A downloaded tile of the folder's manifest. A map id already loaded is
    // replaced only from a file under "/maps/" and only when the loaded tile
    // is not a local built-in map.
    void AddOrUpdateTile(const UNI::String& directory, const ManifestTileInfo& record);
    // Reads the description of a product-description tile and takes it in:
    // the description stamped with the tile's time, registered, its
    // copyrights and demo flag given to the tile and the tile's box made the
    // union of its areas (the whole circle of longitude when that union runs
    // east below west); then the partial tiles under its areas are settled.
    // False at the first step that fails (no description, refused, no area).
    bool ProcessAndAddRpd(Tile& tile, uint32_t& replacedMapId, bool& replacedWasBuiltIn);
    void ProcessPartialTileList(const std::shared_ptr<Mdb::DataReader::RpdData>& rpd);
    // The areas of the tile's product description, owned by the RPD
    // collection; empty without one.
    std::vector<Mdb::DataReader::RpdBound> GetRpdBoundsInfo(const ITile& tile) const;
    std::vector<UNI::String> GetAllCopyrights() { return mCopyrights.GetAllCopyrights(mStorage); }
    std::vector<UNI::String> GetBuiltInCopyrights() {
        return mCopyrights.GetBuiltInCopyrights(mStorage);
    }
    std::vector<UNI::String> GetSupplementalCopyrights() {
        return mCopyrights.GetSupplementalCopyrights(mStorage);
    }
    std::vector<UNI::String> GetFullProductBasedLabels() {
        return mProducts.GetFullProductBasedLabels(mStorage);
    }
    std::vector<UNI::String> GetPartialProductBasedLabels(const UNI::String& key) {
        return mProducts.GetPartialProductBasedLabels(mStorage, key);
    }
    bool GetPropertiesSupport(unsigned feature) const { return mMapProperties.GetSupport(feature); }
    // Id 0 does nothing.
    void RemoveTile(uint32_t mapId);
    // Drops the live tile of the map id from the tile map and the indexes
    // when it needs unloading (its images are all released and it lies in
    // no folder of its own).
    void RemoveTileIfImageUnloaded(uint32_t mapId);
    void ClearTileLists();
    // The copyrights, images, product infos and tiles in this order; false at
    // the first that cannot be written.
    bool Save();
    bool LoadCopyrightsFromStorage();
    bool LoadProductInfosFromStorage();
    // True when the built-in map folder holds a tile manifest.
    static bool IsLocalBuiltinMapTileBased();

    bool IsInitialised() const { return mInitialised; }

    // The building thread marks the build's start and end: the indexes then
    // answer only that thread.
    void SetBuilding(bool building);
    void AggregateMarNodeBits(const Tile& tile);
    void ResetMarNodeBits() { mMarNodeBits = 0; }

    // An unset south or north edge, or north below south.
    static bool IsBoxValid(const Razurarez::Semicircles::BoundingBox& box);

private:
    friend class TileManagerTestAccess;

    std::vector<std::weak_ptr<ITile>> CollectTiles(const std::vector<uint32_t>& mapIds,
                                                   const Filter& filter) const;

    GeoRefMap mGeneralGeoRefMap;
    GeoRefMap mRoutingGraphGeoRefMap;
    GeoRefMap mG1GeoRefMap;
    ProductList::QuadTreeCollection mQuadTrees;
    ImageMap mImageMap;
    ProductList::Storage mStorage{"/mpl.db"};
    ProductList::CopyrightCollection mCopyrights;
    ProductList::ProductInfoCollection mProducts;
    ProductList::ManifestCollection mManifests;
    ProductList::RpdCollection mRpds;
    MapPropertiesManager mMapProperties;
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
