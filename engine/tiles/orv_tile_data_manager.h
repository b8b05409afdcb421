#pragma once
// The engine's front of the tile manager: owns the data-set manager, guards
// every tile-manager query with the read locks of all data sets and every
// install or uninstall with the write lock of its data set, turns engine
// rectangles into semicircle boxes and the tile manager's tiles into plain
// records. One shared instance per process.
//
// Lock order: data-set read locks in path order, then whatever the tile
// manager takes. The missing-tiles check is serialised, as the tile
// manager's download notification is process-wide and another caller's
// viewport would otherwise set its flag.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"

namespace Velmarsh::TileManager {
class ITileManager;
class ITile;
}  // namespace Velmarsh::TileManager

namespace Orvane::TileManager {

class DataSet;
class DataSetManager;

// The tile contents the engine asks for; 1..3 are the DAZ layer contents.
enum class ContentType : int32_t {
    Content0 = 0,
    Content1 = 1,
    Content2 = 2,
    Content3 = 3,
    Content4 = 4
};

// One tile of the tile manager as plain data.
struct Tile {
    std::string directory;  // folder of the file, with a trailing "/"
    std::string name;       // file name without extension + ".SRPD", ".DAZ" or ".MAR"
    uint32_t mapId = 0;
    OrvGeoRect extent;  // Mercator metres
    std::vector<uint8_t> resolutions;
    // Contents the engine knows; a content without a counterpart is left out.
    std::vector<ContentType> contentTypes;
};

struct TileManifestRequestInfo {
    uint32_t mapId = 0;
    std::string fileName;
    uint32_t productId = 0;
};

// The manifest record of one downloaded tile file.
struct ManifestTileInfo {
    uint32_t mapId = 0;
    std::string fileName;
    uint32_t productId = 0;
    uint64_t fileFlags = 0;
    uint32_t creationDay = 0;
    uint32_t fileSize = 0;
    std::string md5;
    std::string downloadFilePath;
};

// The read locks of the data sets that one LockAllDataSetForRead took; it
// keeps them alive and releases exactly them (at the latest when destroyed).
class LockedDataSets {
public:
    LockedDataSets() = default;
    explicit LockedDataSets(std::vector<std::shared_ptr<DataSet>> locked);
    ~LockedDataSets();
    LockedDataSets(LockedDataSets&& other) noexcept;
    LockedDataSets& operator=(LockedDataSets&& other) noexcept;
    LockedDataSets(const LockedDataSets&) = delete;
    LockedDataSets& operator=(const LockedDataSets&) = delete;

    void Release();
    std::size_t Count() const { return mLocked.size(); }

private:
    std::vector<std::shared_ptr<DataSet>> mLocked;
};

class OrvTileDataManager {
public:
    // Takes the process's tile manager (ITileManager_Get) now; keeps the
    // data-set manager it was built with, even when the shared one is
    // replaced later.
    explicit OrvTileDataManager(std::shared_ptr<DataSetManager> manager);

    std::weak_ptr<DataSet> AddDataSet(const std::string& path);
    bool RemoveDataSet(const std::weak_ptr<DataSet>& dataSet);
    std::vector<std::weak_ptr<DataSet>> GetAllDataSet();

    // Creates the folder "INTERNAL_DATA_PATH" + "/data/ngsr" with its parents
    // and adds the data set "/data/ngsr".
    std::weak_ptr<DataSet> AddEmbeddedDataSet();
    // False when the data set "/data/ngsr" is not there.
    bool RemoveEmbeddedDataSet();

    // Read-locks every data set in path order (one removed meanwhile is
    // skipped); UnlockAllDataSet releases exactly those.
    LockedDataSets LockAllDataSetForRead();
    void UnlockAllDataSet(LockedDataSets& locked);

    // The tiles of the rectangle (lower-left p1, upper-right p2) at the
    // resolution, or of the whole catalogue, of one content. Empty without a
    // tile manager or for a content outside 0..4.
    std::vector<Tile> GetTiles(const OrvGeoPoint& p1, const OrvGeoPoint& p2, ContentType content,
                               uint8_t resolution);
    std::vector<Tile> GetTiles(ContentType content);
    // One record per tile still alive, in list order.
    static std::vector<Tile> GetTileList(
        const std::vector<std::weak_ptr<Velmarsh::TileManager::ITile>>& tiles);

    // True when the tile manager asks for downloads of the rectangle.
    bool CheckIfMissingTiles(const OrvGeoPoint& p1, const OrvGeoPoint& p2);
    bool IsMapIdLoaded(uint32_t mapId);
    // False for an empty list; else whether every id is loaded, asking in
    // order up to the first that is not. Takes no data-set lock.
    bool CheckMapIDs(const std::vector<uint32_t>& mapIds);
    // Appends the data set's manifest rows to `out`.
    bool GetManifestInfos(const std::string& dataSetPath,
                          std::vector<TileManifestRequestInfo>& out);
    // False without calling the tile manager when no data set has the path.
    bool InstallTile(const std::string& dataSetPath, const std::string& filePath,
                     const ManifestTileInfo& manifest);
    bool UninstallTile(const std::string& dataSetPath, const std::string& fileName);
    void ClearNotificationFlags();

    const DataSetManager& GetDataSetManager() const { return *mManager; }

private:
    std::shared_ptr<Velmarsh::TileManager::ITileManager> mTileManager;
    std::shared_ptr<DataSetManager> mManager;
};

// The shared instances, all under one process-wide mutex, taken after the
// engine global settings' lock.
// Makes a new shared data-set manager for `root` (UTF-8), replacing any
// previous one.
void Init_SharedInstance(const std::string& root);
// Empty until Init_SharedInstance; then the one shared tile data manager,
// made on the first request.
std::shared_ptr<OrvTileDataManager> TileManager_Shared();
// Drops both shared instances; each dies with its last holder.
void Destroy_SharedInstance();

}  // namespace Orvane::TileManager
