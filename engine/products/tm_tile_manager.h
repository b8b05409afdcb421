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

// The file scanner that indexes the map files of the data-set folders. There
// is none unless one is installed: then a rescan request answers false and
// no change is ever reported.
class FileScanner {
public:
    // A change the scanner reports: its kind and the path (relative to the
    // file-system root) of the folder it concerns.
    struct Change {
        int kind = 0;
        std::string path;
    };
    using ChangeCallback = void (*)(const Change& change, void* userData);

    // What an installed scanner does.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Queues a rescan of the map files under `path`; returns at once.
        virtual void RescanFiles(const std::string& path) = 0;
        // Removes the map files under `path`; returns when done.
        virtual void RemoveFilesFromScan_Blocking(const std::string& path) = 0;
    };

    static void ChangeNotificationRegister(ChangeCallback callback, void* userData);
    static void ChangeNotificationUnregister(ChangeCallback callback, void* userData);
    // False when no scanner is installed (nothing will be reported).
    static bool RescanFiles(const std::string& path);
    static void RemoveFilesFromScan_Blocking(const std::string& path);

    // The scanner's side: calls every registered callback on the calling
    // thread. The callbacks run under the registry's lock, so a callback
    // never runs after its unregistration returned; a callback must not
    // register or unregister.
    static void NotifyChange(const Change& change);
    // Installs the scanner (null removes it); for the start-up path and tests.
    static void Install(std::shared_ptr<Backend> backend);

    // The start-up's calls. The scanner task is the tile manager's inside;
    // until it is built these record what was asked.
    static void PowerUp();
    // Posts the first scan of the built-in map folder and the local volumes.
    static void Init();
    // Posts the file-change and maps-changed events.
    static void NotifyFileChange();
    static void NotifySystemModeChange();

private:
    friend class FileScannerTestAccess;
    struct Calls {
        int powerUps = 0;
        int starts = 0;
        int fileChanges = 0;
        int modeChanges = 0;
    };
    static Calls GetCalls();
};

// The process-wide tile manager: the one TM_power_up made, null before.
std::shared_ptr<ITileManager> ITileManager_Get();

}  // namespace Velmarsh::TileManager
