#pragma once
// The interface through which the map database, the tile front end and the
// routing adapter use the tile manager, and the tile records they read.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/products/tm_content_type.h"
#include "engine/products/tm_file_info.h"
#include "engine/products/tm_manifest_tile_info.h"
#include "engine/products/tm_tile.h"
#include "engine/storage/geo/geo_bounding_box.h"

struct ESM_vol_info_type;

namespace Velmarsh::TileManager {

// A row of a data set's installed manifest.
struct TileManifestRequestInfo {
    uint32_t mapId = 0;
    std::string fileName;
    uint32_t productId = 0;
};

class ITileManager {
public:
    virtual ~ITileManager() = default;
    // True when a tile with the map identifier is loaded.
    virtual bool IsMapIdLoaded(uint32_t mapId) const = 0;
    // The installed tile; expired when the tile is gone.
    virtual std::weak_ptr<Internal::Tile> GetTile(uint32_t tileId) const = 0;

    // The operations below answer nothing (empty, false) unless a manager
    // overrides them.
    // The tiles of the box at the resolution that pass the filter.
    virtual std::vector<std::weak_ptr<ITile>> GetTiles(
        const Razurarez::Semicircles::BoundingBox& box, const Filter& filter, uint8_t resolution) {
        (void)box, (void)filter, (void)resolution;
        return {};
    }
    virtual std::vector<std::weak_ptr<ITile>> GetTiles(const Razurarez::Semicircles::Point& point,
                                                       const Filter& filter) {
        (void)point, (void)filter;
        return {};
    }
    virtual std::vector<std::weak_ptr<ITile>> GetTiles(const Filter& filter) {
        (void)filter;
        return {};
    }
    // The content-3 tiles whose boxes meet the box.
    virtual std::vector<std::weak_ptr<ITile>> GetCardBorderTiles(
        const Razurarez::Semicircles::BoundingBox& box) {
        (void)box;
        return {};
    }
    virtual float GetTileVersion(uint32_t mapId) {
        (void)mapId;
        return 0;
    }
    virtual bool IsBuildComplete() const { return true; }
    virtual uint32_t GetMarNodeBits() const { return 0; }
    // Sends a download notification of kind 0 for the box, before it returns,
    // when the installed coverage does not cover it.
    virtual void ProcessNewViewport(const Razurarez::Semicircles::BoundingBox& box) { (void)box; }
    // Appends the rows of the data set's manifest.
    virtual bool GetManifestInfos(const std::string& dataSetPath,
                                  std::vector<TileManifestRequestInfo>& out) {
        (void)dataSetPath, (void)out;
        return false;
    }
    virtual bool InstallTile(const std::string& dataSetPath, const std::string& filePath,
                             const ManifestTileInfo& manifest) {
        (void)dataSetPath, (void)filePath, (void)manifest;
        return false;
    }
    virtual bool DeleteFile(const std::string& dataSetPath, const std::string& fileName) {
        (void)dataSetPath, (void)fileName;
        return false;
    }
};

// The map-file scanner: its own task walks the folders where map files live
// (the built-in maps folder, fixed folders of every local storage volume,
// folders that callers name), registers the disk images it finds with the
// file library, keeps the list of map files found and has the tile lists
// rebuilt after every change. Requests are queued (at most 40 waiting) and
// done on the scanner task in order. Until PowerUp nothing is scanned: a
// request is dropped and answers false where it answers.
class FileScanner {
public:
    // A change the scanner reports after a rebuild: its kind (always 0) and
    // the path a request named (empty for a change of no request's path).
    struct Change {
        int kind = 0;
        std::string path;
    };
    using ChangeCallback = void (*)(const Change& change, void* userData);
    using RemoveCallback = void (*)(void* userData);

    // A stand-in for the scanner task: when installed, rescans and blocking
    // removals go to it instead, and it reports through NotifyChange.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Queues a rescan of the map files under `path`; returns at once.
        virtual void RescanFiles(const std::string& path) = 0;
        // Removes the map files under `path`; returns when done.
        virtual void RemoveFilesFromScan_Blocking(const std::string& path) = 0;
    };

    // Listeners run on the scanner task and must not wait for it.
    static void ChangeNotificationRegister(ChangeCallback callback, void* userData);
    static void ChangeNotificationUnregister(ChangeCallback callback, void* userData);
    static void RemoveNotificationRegister(RemoveCallback callback, void* userData);
    static void RemovedNotificationUnregister(RemoveCallback callback, void* userData);

    // Queue a walk of the folder and its sub-folders (one level deep); a
    // rescan first forgets the files listed under it. False when the request
    // was dropped (no scanner, or a full queue).
    static bool ScanFiles(const std::string& path);
    static bool RescanFiles(const std::string& path);
    static bool RemoveFilesFromScan_Async(const std::string& path);
    // Forgets the files under the path, rebuilds and returns when that is
    // done. False at once when the request cannot be queued or is made on
    // the scanner task itself (which would wait for itself).
    static bool RemoveFilesFromScan_Blocking(const std::string& path);
    // Forgets the files under the path on the caller's thread; a rebuild
    // follows on the scanner task when something was forgotten.
    static void RemoveFilesFromScan_Sync(const std::string& path);
    // Fills an empty list with the map files found, in the order found.
    // False when the list was not empty.
    static bool ScannedFilesGet(std::vector<std::string>& files);

    // Tells the change listeners on the calling thread, without a rebuild.
    // The callbacks run under the registry's lock, so a callback never runs
    // after its unregistration returned; a callback must not register or
    // unregister.
    static void NotifyChange(const Change& change);
    static void NotifyFileChangeNoMapListRebuild();
    // Installs a stand-in for the scanner task (null removes it), for tests
    // of the scanner's users.
    static void Install(std::shared_ptr<Backend> backend);

    // Creates the scanner task, once; false when it cannot be created.
    static bool PowerUp();
    // Posts the first scan of the built-in map folder and the local volumes.
    static void Init();
    // Posts a rebuild, telling the remove listeners first.
    static void NotifyFileChange();
    static void NotifySystemModeChange();
    // Only local volumes are scanned.
    static bool AvailableVolumeShouldBeScanned(const ESM_vol_info_type& volume);

private:
    friend class FileScannerTestAccess;
    struct Calls {
        int powerUps = 0;
        int starts = 0;
        int fileChanges = 0;
        int modeChanges = 0;
    };
    static Calls GetCalls();
    // Returns once no request or event is waiting and the task is idle.
    static void WaitUntilIdle();
    // Ends the task and waits for it; PowerUp starts a new one.
    static void End();
};

// The process-wide tile manager: the one TM_power_up made, null before.
std::shared_ptr<ITileManager> ITileManager_Get();

}  // namespace Velmarsh::TileManager
