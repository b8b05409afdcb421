#include "engine/tiles/orv_tile_data_manager.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

#include "engine/foundation/fs/directory.h"
#include "engine/platform/env/syc_env.h"
#include "engine/products/tm_power.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/geo/geo_conversion.h"
#include "engine/tiles/tm_data_set_manager.h"

namespace Orvane::TileManager {

namespace {

constexpr const char* kEmbeddedDataSet = "/data/ngsr";

struct Shared {
    std::mutex mutex;
    std::shared_ptr<DataSetManager> dataSetManager;
    std::shared_ptr<OrvTileDataManager> tileDataManager;
};

Shared& SharedState() {
    static Shared shared;
    return shared;
}

namespace Vmh = Velmarsh::TileManager;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Conversion;

// The tile manager's content code of each engine content 0..4.
constexpr int32_t fromOrvaneToVmhContentType[] = {3, 6, 9, 7, 13};

const std::map<int32_t, ContentType>& fromVmhToOrvaneContentType() {
    static const std::map<int32_t, ContentType> table = [] {
        std::map<int32_t, ContentType> reverse;
        for (int32_t i = 0; i < 5; ++i)
            reverse.emplace(fromOrvaneToVmhContentType[i], static_cast<ContentType>(i));
        return reverse;
    }();
    return table;
}

bool ValidContent(ContentType content) {
    const auto value = static_cast<int32_t>(content);
    return value >= 0 && value < 5;
}

Vmh::Filter FilterOf(ContentType content) {
    return Vmh::Filter(
        static_cast<Vmh::ContentType>(fromOrvaneToVmhContentType[static_cast<int32_t>(content)]));
}

// The semicircle box of a view, without a reference point.
BoundingBox BoxOf(const OrvGeoPoint& p1, const OrvGeoPoint& p2) {
    return BoundingBox(Conversion::OrvaneMercatorToSemicircleLon(p1.x),
                       Conversion::OrvaneMercatorToSemicircleLat(p1.y),
                       Conversion::OrvaneMercatorToSemicircleLon(p2.x),
                       Conversion::OrvaneMercatorToSemicircleLat(p2.y));
}

Tile TileOf(const Vmh::ITile& source) {
    Tile tile;
    const std::string path = source.GetFileInfo().GetFilePath().cString();
    const std::size_t slash = path.rfind('/');
    tile.directory = slash == std::string::npos ? path + "/" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    switch (source.GetFileInfo().GetFileType()) {
        case Vmh::Internal::FileType::SignedRpd:
            name += ".SRPD";
            break;
        case Vmh::Internal::FileType::Daz:
            name += ".DAZ";
            break;
        case Vmh::Internal::FileType::Mar:
            name += ".MAR";
            break;
        default:
            break;
    }
    tile.name = std::move(name);
    tile.mapId = source.GetMapId();
    const BoundingBox& box = source.GetBoundingBox();
    tile.extent.lowerLeft = OrvGeoPoint(Conversion::SemicircleToOrvaneMercatorLon(box.west),
                                        Conversion::SemicircleToOrvaneMercatorLat(box.south));
    tile.extent.upperRight = OrvGeoPoint(Conversion::SemicircleToOrvaneMercatorLon(box.east),
                                         Conversion::SemicircleToOrvaneMercatorLat(box.north));
    tile.resolutions = source.GetResolutions();
    for (Vmh::ContentType content : source.GetContentTypes()) {
        const auto found = fromVmhToOrvaneContentType().find(static_cast<int32_t>(content));
        if (found != fromVmhToOrvaneContentType().end()) tile.contentTypes.push_back(found->second);
    }
    return tile;
}

// The download notification of CheckIfMissingTiles: kind 0 sets the flag.
void TM_download_notify_func(const TM_download_notification_type* notification, void* userData) {
    if (notification != nullptr && notification->kind == 0) *static_cast<bool*>(userData) = true;
}

std::mutex& MissingTilesMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

LockedDataSets::LockedDataSets(std::vector<std::shared_ptr<DataSet>> locked)
    : mLocked(std::move(locked)) {}

LockedDataSets::~LockedDataSets() { Release(); }

LockedDataSets::LockedDataSets(LockedDataSets&& other) noexcept
    : mLocked(std::move(other.mLocked)) {
    other.mLocked.clear();
}

LockedDataSets& LockedDataSets::operator=(LockedDataSets&& other) noexcept {
    if (this != &other) {
        Release();
        mLocked = std::move(other.mLocked);
        other.mLocked.clear();
    }
    return *this;
}

void LockedDataSets::Release() {
    for (const auto& dataSet : mLocked) dataSet->Unlock();
    mLocked.clear();
}

OrvTileDataManager::OrvTileDataManager(std::shared_ptr<DataSetManager> manager)
    : mTileManager(Vmh::ITileManager_Get()), mManager(std::move(manager)) {}

LockedDataSets OrvTileDataManager::LockAllDataSetForRead() {
    std::vector<std::shared_ptr<DataSet>> locked;
    for (const auto& weak : mManager->GetAll()) {
        if (std::shared_ptr<DataSet> dataSet = weak.lock()) {
            dataSet->LockForRead();
            locked.push_back(std::move(dataSet));
        }
    }
    return LockedDataSets(std::move(locked));
}

void OrvTileDataManager::UnlockAllDataSet(LockedDataSets& locked) { locked.Release(); }

std::vector<Tile> OrvTileDataManager::GetTileList(
    const std::vector<std::weak_ptr<Vmh::ITile>>& tiles) {
    std::vector<Tile> out;
    for (const auto& weak : tiles) {
        if (const std::shared_ptr<Vmh::ITile> tile = weak.lock()) out.push_back(TileOf(*tile));
    }
    return out;
}

std::vector<Tile> OrvTileDataManager::GetTiles(const OrvGeoPoint& p1, const OrvGeoPoint& p2,
                                               ContentType content, uint8_t resolution) {
    if (!mTileManager || !ValidContent(content)) return {};
    LockedDataSets locked = LockAllDataSetForRead();
    return GetTileList(mTileManager->GetTiles(BoxOf(p1, p2), FilterOf(content), resolution));
}

std::vector<Tile> OrvTileDataManager::GetTiles(ContentType content) {
    if (!mTileManager || !ValidContent(content)) return {};
    LockedDataSets locked = LockAllDataSetForRead();
    return GetTileList(mTileManager->GetTiles(FilterOf(content)));
}

bool OrvTileDataManager::CheckIfMissingTiles(const OrvGeoPoint& p1, const OrvGeoPoint& p2) {
    if (!mTileManager) return false;
    std::lock_guard<std::mutex> serial(MissingTilesMutex());
    LockedDataSets locked = LockAllDataSetForRead();
    bool missing = false;
    const int registered = TM_notification_download_register(&TM_download_notify_func, &missing);
    if (registered != 1 && registered != 2) return false;
    mTileManager->ProcessNewViewport(BoxOf(p1, p2));
    TM_notification_download_unregister(&TM_download_notify_func, &missing);
    return missing;
}

bool OrvTileDataManager::IsMapIdLoaded(uint32_t mapId) {
    if (!mTileManager) return false;
    LockedDataSets locked = LockAllDataSetForRead();
    return mTileManager->IsMapIdLoaded(mapId);
}

bool OrvTileDataManager::CheckMapIDs(const std::vector<uint32_t>& mapIds) {
    if (!mTileManager || mapIds.empty()) return false;
    for (uint32_t id : mapIds)
        if (!mTileManager->IsMapIdLoaded(id)) return false;
    return true;
}

bool OrvTileDataManager::GetManifestInfos(const std::string& dataSetPath,
                                          std::vector<TileManifestRequestInfo>& out) {
    if (!mTileManager) return false;
    LockedDataSets locked = LockAllDataSetForRead();
    std::vector<Vmh::TileManifestRequestInfo> rows;
    const bool result = mTileManager->GetManifestInfos(dataSetPath, rows);
    for (const auto& row : rows) out.push_back({row.mapId, row.fileName, row.productId});
    return result;
}

bool OrvTileDataManager::InstallTile(const std::string& dataSetPath, const std::string& filePath,
                                     const ManifestTileInfo& manifest) {
    const std::shared_ptr<DataSet> dataSet = mManager->Get(dataSetPath).lock();
    if (!dataSet || !mTileManager) return false;
    Vmh::ManifestTileInfo record;
    record.mapId = manifest.mapId;
    record.fileName = manifest.fileName;
    record.fileFlags = manifest.fileFlags;
    record.creationDay = manifest.creationDay;
    record.fileSize = manifest.fileSize;
    record.md5 = manifest.md5;
    record.downloadFilePath = manifest.downloadFilePath;
    record.productId = manifest.productId;
    dataSet->LockForWrite();
    const bool result = mTileManager->InstallTile(dataSetPath, filePath, record);
    dataSet->Unlock();
    return result;
}

bool OrvTileDataManager::UninstallTile(const std::string& dataSetPath,
                                       const std::string& fileName) {
    const std::shared_ptr<DataSet> dataSet = mManager->Get(dataSetPath).lock();
    if (!dataSet || !mTileManager) return false;
    dataSet->LockForWrite();
    const bool result = mTileManager->DeleteFile(dataSetPath, fileName);
    dataSet->Unlock();
    return result;
}

void OrvTileDataManager::ClearNotificationFlags() { tm_clear_previous_notification_flags(); }

std::weak_ptr<DataSet> OrvTileDataManager::AddDataSet(const std::string& path) {
    return mManager->Add(path);
}

bool OrvTileDataManager::RemoveDataSet(const std::weak_ptr<DataSet>& dataSet) {
    return mManager->Remove(dataSet);
}

std::vector<std::weak_ptr<DataSet>> OrvTileDataManager::GetAllDataSet() {
    return mManager->GetAll();
}

std::weak_ptr<DataSet> OrvTileDataManager::AddEmbeddedDataSet() {
    char* root = SYC_env_get("INTERNAL_DATA_PATH");
    std::string folder = root ? root : "";
    std::free(root);
    folder += kEmbeddedDataSet;
    Velmarsh::FileSystem::Directory::RecursiveCreate(UNI::String(folder));
    return mManager->Add(kEmbeddedDataSet);
}

bool OrvTileDataManager::RemoveEmbeddedDataSet() {
    for (const auto& dataSet : mManager->GetAll()) {
        const auto live = dataSet.lock();
        if (live && live->GetPath() == kEmbeddedDataSet) return mManager->Remove(dataSet);
    }
    return false;
}

void Init_SharedInstance(const std::string& root) {
    // Declared before the guard so that the previous manager is released
    // after the lock.
    std::shared_ptr<DataSetManager> previous;
    Shared& shared = SharedState();
    std::lock_guard<std::mutex> guard(shared.mutex);
    previous = std::exchange(shared.dataSetManager, std::make_shared<DataSetManager>(root));
}

std::shared_ptr<OrvTileDataManager> TileManager_Shared() {
    Shared& shared = SharedState();
    std::lock_guard<std::mutex> guard(shared.mutex);
    if (!shared.tileDataManager && shared.dataSetManager) {
        shared.tileDataManager = std::make_shared<OrvTileDataManager>(shared.dataSetManager);
    }
    return shared.tileDataManager;
}

void Destroy_SharedInstance() {
    std::shared_ptr<DataSetManager> dataSetManager;
    std::shared_ptr<OrvTileDataManager> tileDataManager;
    Shared& shared = SharedState();
    std::lock_guard<std::mutex> guard(shared.mutex);
    dataSetManager = std::move(shared.dataSetManager);
    tileDataManager = std::move(shared.tileDataManager);
}

}  // namespace Orvane::TileManager
