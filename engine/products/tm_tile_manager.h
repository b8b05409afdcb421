#pragma once
// The least of the tile manager that the map-database reader asks: whether a
// map identifier is loaded and which map file an installed tile reads. The
// manager proper is not part of the engine; ITileManager_Get answers the
// manager a test installed, or null.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager {

namespace Internal {

class FileInfo {
public:
    FileInfo() = default;
    explicit FileInfo(Mdb::FileInfo mdb) : mMdb(std::move(mdb)) {}
    const Mdb::FileInfo& GetMdbFileInfo() const { return mMdb; }

private:
    Mdb::FileInfo mMdb;
};

class Tile {
public:
    Tile() = default;
    explicit Tile(FileInfo file) : mFile(std::move(file)) {}
    const FileInfo& GetFileInfo() const { return mFile; }

private:
    FileInfo mFile;
};

}  // namespace Internal

// The tile manager's content codes (3, 6, 7, 9 and 13 among others).
enum class ContentType : int32_t {};

// Selects the tiles of one content.
class Filter {
public:
    explicit Filter(ContentType content) : mContent(content) {}
    ContentType GetContentType() const { return mContent; }

private:
    ContentType mContent;
};

// A catalogued map file: its path and type (1 signed RPD, 2 DAZ, 3 MAR).
class TileFileInfo {
public:
    TileFileInfo() = default;
    TileFileInfo(std::string path, int type) : mPath(std::move(path)), mType(type) {}
    const std::string& GetFilePath() const { return mPath; }
    int GetFileType() const { return mType; }

private:
    std::string mPath;
    int mType = 0;
};

// One catalogued tile, as the manager lists it.
class ITile {
public:
    struct Data {
        uint32_t mapId = 0;
        Razurarez::Semicircles::BoundingBox box;
        TileFileInfo file;
        std::vector<uint8_t> resolutions;
        std::vector<ContentType> contents;
    };
    explicit ITile(Data data) : mData(std::move(data)) {}
    virtual ~ITile() = default;
    uint32_t GetMapId() const { return mData.mapId; }
    const Razurarez::Semicircles::BoundingBox& GetBoundingBox() const { return mData.box; }
    const TileFileInfo& GetFileInfo() const { return mData.file; }
    const std::vector<uint8_t>& GetResolutions() const { return mData.resolutions; }
    const std::vector<ContentType>& GetContentTypes() const { return mData.contents; }

private:
    Data mData;
};

// The manifest row of a downloaded tile file.
struct ManifestTileInfo {
    uint32_t mapId = 0;
    std::string fileName;
    uint64_t fileFlags = 0;
    uint32_t creationDay = 0;
    uint32_t fileSize = 0;
    std::string md5;
    std::string downloadFilePath;
    uint32_t productId = 0;
};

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
    virtual std::vector<std::weak_ptr<ITile>> GetTiles(const Filter& filter) {
        (void)filter;
        return {};
    }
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
};

// The process-wide tile manager, or null when none is installed.
std::shared_ptr<ITileManager> ITileManager_Get();
// Installs manager (null removes it); for the start-up path and tests.
void ITileManager_Set(std::shared_ptr<ITileManager> manager);

}  // namespace Velmarsh::TileManager

// Download notifications of the tile manager: kind 0 asks for the tiles of a
// box that the installed coverage does not cover.
struct TM_download_notification {
    int kind = 0;
    Velmarsh::Razurarez::Semicircles::BoundingBox box;
};
using TM_download_notify_callback = void (*)(const TM_download_notification* notification,
                                             void* userData);
// 1 registered, 2 already registered, 0 failed (null callback).
int TM_notification_download_register(TM_download_notify_callback callback, void* userData);
void TM_notification_download_unregister(TM_download_notify_callback callback, void* userData);
// Forgets the notifications already sent, so that the next viewport of an
// area already reported notifies again.
void tm_clear_previous_notification_flags();
// The manager's side: calls every registered callback on the calling thread,
// under the registry's lock (as the scanner's changes).
void TM_notification_download_send(const TM_download_notification* notification);
// How often tm_clear_previous_notification_flags was called (tests).
int TM_cleared_notification_flags_count();
