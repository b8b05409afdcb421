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
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager {

namespace Internal {

class TileTestAccess;

// One installed tile. The tile list builder fills it from the map file; the
// collections read what is declared here.
class Tile {
public:
    // Bit 1 of the flag word: the tile belongs to the built-in maps.
    static constexpr uint32_t kBuiltInFlag = 1U << 1;

    Tile() = default;
    explicit Tile(FileInfo file) : mFile(std::move(file)) {}
    const FileInfo& GetFileInfo() const { return mFile; }

    uint32_t GetMapId() const { return mMapId; }
    // Seconds.
    uint32_t GetCreationTime() const { return mCreationTime; }
    uint32_t GetFlags() const { return mFlags; }
    bool IsBuiltIn() const { return (mFlags & kBuiltInFlag) != 0; }
    uint16_t GetProductLine() const { return mProductLine; }
    uint16_t GetMapSeries() const { return mMapSeries; }
    uint16_t GetProductVintageYear() const { return mVintageYear; }
    // 0 for a tile that is not a chart.
    uint8_t GetChartType() const { return mChartType; }
    const Razurarez::Semicircles::BoundingBox& GetBoundingBox() const { return mBox; }
    // Bit t for content type t.
    uint32_t GetContentTypeWord() const { return mContentWord; }
    const std::vector<uint8_t>& GetResolutions() const { return mResolutions; }

    // The content types overlap.
    bool MatchesFilter(const Filter& filter) const { return Filter(mContentWord).Overlaps(filter); }
    // The tile's types are a non-empty subset of the filter's.
    bool IsSubsetOf(const Filter& filter) const { return Filter(mContentWord).IsSubsetOf(filter); }

private:
    friend class TileTestAccess;

    FileInfo mFile;
    uint32_t mMapId = 0;
    uint32_t mCreationTime = 0;
    uint32_t mFlags = 0;
    uint16_t mProductLine = 0;
    uint16_t mMapSeries = 0;
    uint16_t mVintageYear = 0;
    uint8_t mChartType = 0;
    Razurarez::Semicircles::BoundingBox mBox;
    uint32_t mContentWord = 0;
    std::vector<uint8_t> mResolutions;
};

}  // namespace Internal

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
