#include "engine/products/tm_internal_tile_manager.h"

#include <climits>
#include <utility>

#include "engine/mapdb/mdb/data_reader_rpd.h"
#include "engine/products/tm_file_system_paths.h"
#include "engine/products/tm_file_update.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_product_priority.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace Velmarsh::TileManager {

namespace Internal {

namespace {

// Guards the g_instance pointer alone, not the manager it points to.
std::mutex g_instanceMutex;
std::shared_ptr<TileManager> g_instance;

using Razurarez::Semicircles::BoundingBox;

// Marks a south or north edge that was not set. The same value is also used as a west edge, for a
// box that spans the whole circle of longitude.
constexpr int32_t kUnsetEdge = INT32_MIN;

// This filter and the three below are built on first use, so they do not depend on the order in
// which static objects of different source files are initialised; C++ makes that first
// construction thread-safe.
const Filter& NgsrIndexFilter() {
    static const Filter filter(ContentTypes::ChartTypesNgsr);
    return filter;
}

const Filter& G1IndexFilter() {
    static const Filter filter(ContentTypes::ChartTypesG1);
    return filter;
}

const Filter& DedicatedIndexFilter() {
    static const Filter filter(ContentTypes::ChartTypesWithDedicatedGeoRefMap);
    return filter;
}

const Filter& NoResolutionIndexFilter() {
    static const Filter filter(ContentTypes::ChartTypesWithNoResolutionFiltering);
    return filter;
}

UNI::String ManifestPathOf(const std::string& directory) {
    return UNI::String(directory + "/" + FileSystemPaths::mTiledMapManifestName.toUtf8());
}

// The part of the path before the first "/Keldra", the whole directory
// without one: the root under which a map without a disk image is labelled.
UNI::String LabelRootOf(const UNI::String& directory) {
    const std::string text = directory.toUtf8();
    // A plain text search: "/card/Keldra/x" gives "/card", and a folder such as "/card/KeldraOld"
    // matches just the same.
    const size_t at = text.find("/Keldra");
    return UNI::String(at == std::string::npos ? text : text.substr(0, at));
}

}  // namespace

TileManager::TileManager() = default;

// The manager counts as initialised even when the storage does not open; the result reports on the
// storage alone.
bool TileManager::Init() {
    mInitialised = true;
    mStorage.Init();
    return mStorage.IsOpen();
}

// Equal south and north edges are accepted. West and east are not tested, so a box that runs east
// below west or spans all longitudes passes.
bool TileManager::IsBoxValid(const BoundingBox& box) {
    return box.south != kUnsetEdge && box.north != kUnsetEdge && box.north >= box.south;
}

bool TileManager::IsMapIdLoaded(uint32_t mapId) const { return mTileMap.IsMapIdLoaded(mapId); }

std::weak_ptr<Tile> TileManager::GetTile(uint32_t mapId) const { return mTileMap.FindTile(mapId); }

// Keeps the order of the ids and any duplicates among them. An id for which the tile map returns
// no live tile is skipped, so the result can be shorter than the list of ids.
std::vector<std::weak_ptr<ITile>> TileManager::CollectTiles(const std::vector<uint32_t>& mapIds,
                                                            const Filter& filter) const {
    std::vector<std::weak_ptr<ITile>> tiles;
    tiles.reserve(mapIds.size());
    for (const uint32_t mapId : mapIds) {
        std::weak_ptr<Tile> tile = mTileMap.GetTileCheckFilter(mapId, filter);
        if (!tile.expired()) tiles.emplace_back(std::move(tile));
    }
    return tiles;
}

// The look-ups append to one id list, and the filter is applied to the tiles only at the end. Just
// the general index receives the caller's resolution; the other two are asked with 0, the level
// AddTile stores there.
std::vector<std::weak_ptr<ITile>> TileManager::GetTiles(const BoundingBox& box,
                                                        const Filter& filter, uint8_t resolution) {
    if (!IsBoxValid(box)) return {};
    std::vector<uint32_t> mapIds;
    if (filter.Overlaps(NgsrIndexFilter())) {
        mRoutingGraphGeoRefMap.GetMapsFromBbox(box, mapIds, 0);
    }
    if (filter.Overlaps(G1IndexFilter())) mG1GeoRefMap.GetMapsFromBbox(box, mapIds, 0);
    // A filter that lies wholly within the dedicated types skips the general index, because
    // AddTile does not put such tiles there. A filter that mixes dedicated and other types asks
    // both kinds of index.
    if (!filter.IsSubsetOf(DedicatedIndexFilter())) {
        mGeneralGeoRefMap.GetMapsFromBbox(box, mapIds, resolution);
    }
    return CollectTiles(mapIds, filter);
}

// Chooses the indexes as the box look-up does, but takes no resolution and passes 0 to the general
// index as well.
std::vector<std::weak_ptr<ITile>> TileManager::GetTiles(const Razurarez::Semicircles::Point& point,
                                                        const Filter& filter) {
    std::vector<uint32_t> mapIds;
    if (filter.Overlaps(NgsrIndexFilter())) {
        mRoutingGraphGeoRefMap.GetMapsFromPnt(point, mapIds, 0);
    }
    if (filter.Overlaps(G1IndexFilter())) mG1GeoRefMap.GetMapsFromPnt(point, mapIds, 0);
    if (!filter.IsSubsetOf(DedicatedIndexFilter()))
        mGeneralGeoRefMap.GetMapsFromPnt(point, mapIds, 0);
    return CollectTiles(mapIds, filter);
}

std::vector<std::weak_ptr<ITile>> TileManager::GetTiles(const Filter& filter) {
    return mTileMap.GetTiles(filter);
}

std::vector<std::weak_ptr<ITile>> TileManager::GetCardBorderTiles(const BoundingBox& box) {
    if (!IsBoxValid(box)) return {};
    return mTileMap.GetCardBorderTiles(box);
}

std::vector<std::weak_ptr<Tile>> TileManager::GetAllTiles(const Filter& filter) const {
    return mTileMap.GetAllTiles(filter);
}

void TileManager::ProcessNewViewport(const BoundingBox& box) {
    if (!mQuadTrees.CheckCoverageExists(box)) {
        // The flat box lives on this stack frame, so the pointer passed on is valid only for the
        // duration of the call.
        const bbox_type flat = box.ToCType();
        tm_send_download_notification(0, &flat);
    }
}

bool TileManager::GetManifestInfos(const std::string& dataSetPath,
                                   std::vector<TileManifestRequestInfo>& out) {
    const std::shared_ptr<ProductList::TileManifest> manifest =
        mManifests.GetManifest(ManifestPathOf(dataSetPath), false);
    return manifest != nullptr && manifest->GetManifestInfos(out);
}

float TileManager::GetTileVersion(uint32_t mapId) {
    // Locking the weak pointer keeps the tile alive between the two reads of its product info id,
    // even if it leaves the lists meanwhile.
    const std::shared_ptr<Tile> tile = mTileMap.FindTile(mapId).lock();
    if (tile == nullptr || tile->GetProductInfoId() == Tile::kNoProductInfo) return 0;
    return mProducts.GetProductInfoVersion(tile->GetProductInfoId(), mStorage);
}

uint16_t TileManager::GetMpsIdx(uint16_t diskId) const {
    const std::shared_ptr<Image> image = mImageMap.GetImage(diskId);
    return image ? image->GetMpsIdx() : 0xFFFF;
}

void TileManager::SetBuilding(bool building) {
    mIsBuilding = building;
    mGeneralGeoRefMap.SetBuilding(building);
    mRoutingGraphGeoRefMap.SetBuilding(building);
    mG1GeoRefMap.SetBuilding(building);
}

// Raises the stored maximum without a lock. A failed exchange reloads current, and the loop then
// tests again: with 4 stored and a tile of 6, it writes 6, but if another thread stored 7 in
// between, 6 is no longer larger and the loop ends with 7 kept.
void TileManager::AggregateMarNodeBits(const Tile& tile) {
    uint32_t current = mMarNodeBits.load();
    while (tile.GetMarBits() > current &&
           !mMarNodeBits.compare_exchange_weak(current, tile.GetMarBits())) {
    }
}

// Returns whether the tile map took the tile. The quad tree comes first because it can refuse, and
// the index entries come last because only a tile held by the tile map may be found through them.
bool TileManager::AddTile(const std::shared_ptr<Tile>& tile, uint32_t replacedMapId,
                          bool replacedWasBuiltIn) {
    if (tile == nullptr) return false;
    bool accepted = true;
    if (tile->IsTileBasedMap() && tile->GetFileInfo().GetFileType() != FileType::SignedRpd) {
        // The quad tree reads the key up to the name's dot, which the base
        // name has lost with its extension.
        UNI::String name = tile->GetFileInfo().GetBaseName();
        name += ".";
        accepted = mQuadTrees.AddTile(name, tile, replacedMapId, replacedWasBuiltIn);
    }
    if (!accepted) return false;

    mCopyrights.InsertIds(tile->GetCopyrightIds(), tile->IsBuiltIn());
    if (tile->GetProductInfoId() != Tile::kNoProductInfo) {
        // Only a tile that has no image and is not tile-based is labelled by its folder root; for
        // others the root is passed as an empty string.
        const bool noImage = tile->HasNoImage() && !tile->IsTileBasedMap();
        mProducts.InsertId(
            tile->GetProductInfoId(), noImage,
            noImage ? LabelRootOf(tile->GetFileInfo().GetDirectoryName()) : UNI::String());
    }
    // A tile with images is left out here: images collect the properties of their tiles, and
    // ImageMap::UpdateGlobalMapProperties can merge those.
    if (tile->GetImages().empty()) mMapProperties.UpdateProperties(tile->GetMapProperties());

    const bool added = mTileMap.AddTile(tile);
    if (added) {
        ProductPreference::GetInstance().UpdateProductsLoaded(tile->GetProductLine());
        const BoundingBox box = tile->GetBoundingBox();
        if (tile->MatchesFilter(NgsrIndexFilter())) {
            mRoutingGraphGeoRefMap.Insert(tile->GetMapId(), box, 0);
        }
        if (tile->MatchesFilter(G1IndexFilter())) mG1GeoRefMap.Insert(tile->GetMapId(), box, 0);
        if (!tile->IsSubsetOf(DedicatedIndexFilter())) {
            const std::vector<uint8_t>& resolutions = tile->GetResolutions();
            // The general index files a tile under the last of its resolutions, so a list of 1, 3,
            // 5 gives level 5. Level 0 is used when the list is empty, where back() would be
            // undefined, and for chart types that are not filtered by resolution.
            const uint8_t level =
                tile->MatchesFilter(NoResolutionIndexFilter()) || resolutions.empty()
                    ? 0
                    : resolutions.back();
            mGeneralGeoRefMap.Insert(tile->GetMapId(), box, level);
        }
    }
    // The old tile goes after the new one is in place, so the area is not left without either in
    // between. This also runs when the tile map refused the new tile.
    if (replacedMapId != 0) RemoveTile(replacedMapId);
    return added;
}

void TileManager::AddOrUpdateTile(const UNI::String& directory, const ManifestTileInfo& record) {
    const UNI::String path = record.GetFilePath(directory);
    if (const std::shared_ptr<Tile> loaded = mTileMap.FindTile(record.mapId).lock()) {
        const bool underBuiltInFolder =
            path.toUtf8().starts_with(FileSystemPaths::mLocalBuiltInMapDirectorySlash.toUtf8());
        // With the id already loaded, the file is ignored if it lies outside the built-in folder
        // or if the loaded tile is itself a local built-in map. Otherwise the loaded tile is taken
        // out here, since it has the same map id as the new one; replacedMapId is for a different
        // tile, found by the product-description step.
        if (!underBuiltInFolder || (loaded->GetFlagBits() & (1U << Tile::kLocalBuiltIn)) != 0) {
            return;
        }
        RemoveTile(record.mapId);
    }
    auto tile = std::make_shared<Tile>(record, directory, false);
    uint32_t replacedMapId = 0;
    bool replacedWasBuiltIn = false;
    if (tile->GetFileInfo().GetFileType() == FileType::SignedRpd) {
        if (!ProcessAndAddRpd(*tile, replacedMapId, replacedWasBuiltIn)) return;
    } else {
        // Other tiles are checked against the product descriptions before AddTile;
        // ProcessPartialTileList later looks for those marked partial when a new description
        // arrives.
        mRpds.SetIsTileRpdPartial(*tile);
    }
    AddTile(tile, replacedMapId, replacedWasBuiltIn);
    // Tested last because ProcessAndAddRpd may have set the flag from the description.
    if ((tile->GetFlagBits() & (1U << Tile::kDemoMap)) != 0) tm_send_notification(3, 1);
}

// True means that the file and its manifest record are in place. The lists may still be unchanged,
// for instance when the map id is already loaded and AddOrUpdateTile keeps the loaded tile.
bool TileManager::InstallTile(const std::string& dataSetPath, const std::string& filePath,
                              const ManifestTileInfo& manifest) {
    const bool installed = Update::FileUpdate::ReplaceTileFile(
        ManifestPathOf(dataSetPath), UNI::String(filePath), manifest, UNI::String());
    if (installed) AddOrUpdateTile(UNI::String(dataSetPath), manifest);
    return installed;
}

bool TileManager::DeleteFile(const std::string& dataSetPath, const std::string& fileName) {
    const std::shared_ptr<ProductList::TileManifest> manifest =
        mManifests.GetManifest(ManifestPathOf(dataSetPath), true);
    if (manifest == nullptr) return false;
    ManifestTileInfo record;
    // A row with map id 0 is treated like a missing one, as 0 stands for no tile in this class.
    if (!manifest->GetManifestInfoByFileName(UNI::String(fileName), record) || record.mapId == 0) {
        return false;
    }
    // The tile leaves the lists before its file is touched, so new look-ups do not hand out a tile
    // whose file is being deleted. It stays out of them even when the unlink fails.
    RemoveTile(record.mapId);
    const UNI::String path = record.GetFilePath(UNI::String(dataSetPath));
    bool unlinked = false;
    {
        // The inner block ends the hold right after the unlink, before the manifest is edited.
        const Update::FileUpdateHold hold(path);
        unlinked = UFS_unlink(path.cString()) == 0;
    }
    // The row stays for a file that is still there, so that the deletion can
    // be retried.
    if (!unlinked) return false;
    // The result is kept in a variable so that the manifest is closed whether or not the row could
    // be deleted.
    const bool deleted = manifest->DeleteFileFromManifest(UNI::String(fileName));
    manifest->Close();
    return deleted;
}

// Fills in the tile, which the caller then passes to AddTile; the two output arguments are set
// through InsertItems and go to AddTile as well. Steps already done are not undone when a later
// one fails.
bool TileManager::ProcessAndAddRpd(Tile& tile, uint32_t& replacedMapId, bool& replacedWasBuiltIn) {
    if (tile.GetFileInfo().GetFileType() != FileType::SignedRpd) return false;
    const std::shared_ptr<Mdb::DataReader::RpdData> rpd =
        Mdb::DataReader::RpdFactory::GetFileData(tile.GetFileInfo().GetFilePath());
    if (rpd == nullptr) return false;
    // Stamped before InsertItems, so that the collection receives the description with its time
    // already set.
    rpd->timestamp = tile.GetTimestamp();
    if (!mRpds.InsertItems(tile, rpd, replacedMapId, replacedWasBuiltIn)) return false;
    tile.mCopyrightIds = mCopyrights.InsertItems(rpd->copyrights);
    if (rpd->demo) tile.mFlagBits |= 1U << Tile::kDemoMap;
    // The copyrights stay registered for a description without an area.
    if (rpd->bounds.empty()) return false;
    BoundingBox box = rpd->bounds.front().box;
    for (size_t i = 1; i < rpd->bounds.size(); ++i) box.Add(rpd->bounds[i].box);
    // A union that runs east below west spans the whole circle of longitude.
    if (box.east < box.west) box = BoundingBox(kUnsetEdge, box.south, INT32_MAX, box.north);
    tile.mBoundingBox = box;
    ProcessPartialTileList(rpd);
    return true;
}

// Finds partial tiles through the general and the routing-graph index, at resolution 0. The G1
// index is not asked, so a tile held only there is not reached. The partial test is repeated at
// each visit, which skips tiles that are no longer partial.
void TileManager::ProcessPartialTileList(const std::shared_ptr<Mdb::DataReader::RpdData>& rpd) {
    std::vector<uint32_t> candidates;
    for (const Mdb::DataReader::RpdBound& bound : rpd->bounds) {
        // Ids found for earlier areas stay and are visited again.
        mGeneralGeoRefMap.GetMapsFromBbox(bound.box, candidates, 0);
        mRoutingGraphGeoRefMap.GetMapsFromBbox(bound.box, candidates, 0);
        for (const uint32_t mapId : candidates) {
            const std::shared_ptr<Tile> tile = mTileMap.FindTile(mapId).lock();
            if (tile == nullptr || !tile->IsRPDPartial()) continue;
            mRpds.SettleTileAgainstRpd(*tile, rpd);
        }
    }
}

// The description is looked up by file name without its folder: "/maps/a.rpd" is searched as
// "a.rpd", and a path without a slash is used whole. The caller gets a copy of the areas.
std::vector<Mdb::DataReader::RpdBound> TileManager::GetRpdBoundsInfo(const ITile& tile) const {
    const std::string path = tile.GetFileInfo().GetMdbFileInfo().path.toUtf8();
    const size_t slash = path.find_last_of('/');
    const UNI::String name(slash == std::string::npos ? path : path.substr(slash + 1));
    const std::shared_ptr<Mdb::DataReader::RpdData> rpd = mRpds.GetRpdData(name);
    return rpd == nullptr ? std::vector<Mdb::DataReader::RpdBound>() : rpd->bounds;
}

void TileManager::RemoveTile(uint32_t mapId) {
    if (mapId == 0) return;
    mTileMap.RemoveTile(mapId, mGeneralGeoRefMap, mRoutingGraphGeoRefMap, mG1GeoRefMap);
}

// ImageMap::CheckReplacementMaps calls this after emptying the removed images. The locked pointer
// keeps the tile alive through the test, and an id whose tile has already gone is ignored.
void TileManager::RemoveTileIfImageUnloaded(uint32_t mapId) {
    const std::shared_ptr<Tile> tile = mTileMap.FindTile(mapId).lock();
    if (mapId == 0 || tile == nullptr || !tile->DoesTileNeedUnloading()) {
        return;
    }
    RemoveTile(mapId);
}

// Clears the collections one after another, each by its own call, so another thread can meet a
// state in which some are empty and others are not. The storage and the manifest collection are
// not touched, and neither is the building flag.
void TileManager::ClearTileLists() {
    mTileMap.Clear();
    mGeneralGeoRefMap.Clear();
    mRoutingGraphGeoRefMap.Clear();
    mG1GeoRefMap.Clear();
    tm_clear_previous_notification_flags();
    mCopyrights.ClearIds();
    mImageMap.Clear();
    mRpds.Clear();
    mProducts.ClearIds();
    mQuadTrees.ClearAll();
    mMapProperties.ResetProperties();
    mMarNodeBits = 0;
}

bool TileManager::Save() {
    mStorage.CheckMemoryConstraints();
    return mCopyrights.SaveCopyrightCollection(mStorage) && mImageMap.SaveImageMap(mStorage) &&
           mProducts.SaveProductInfoCollection(mStorage) && mTileMap.SaveTileMap(mStorage);
}

bool TileManager::LoadCopyrightsFromStorage() {
    return mCopyrights.LoadCopyrightCollection(mStorage);
}

bool TileManager::LoadProductInfosFromStorage() {
    return mProducts.LoadProductInfoCollection(mStorage);
}

bool TileManager::IsLocalBuiltinMapTileBased() {
    // UFS_access answers 0 when the file exists, hence the comparison.
    return UFS_access(FileSystemPaths::mBuiltInTiledMapManifestPath.cString(), UFS_ACCESS_EXISTS) ==
           0;
}

// Returns a shared pointer copied under the lock, so the manager stays alive for the caller even
// if TileManager_Set replaces it. It is null until an instance has been set.
std::shared_ptr<TileManager> TileManager_Get() {
    const std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

void TileManager_Set(std::shared_ptr<TileManager> manager) {
    {
        const std::lock_guard<std::mutex> lock(g_instanceMutex);
        // Copied, not moved, because the pointer is still needed for publishing. That call comes
        // after the inner block so that it runs without g_instanceMutex held; for a moment the two
        // accessors can therefore answer with different managers.
        g_instance = manager;
    }
    PublishTileManager(std::move(manager));
}

}  // namespace Internal

}  // namespace Velmarsh::TileManager
