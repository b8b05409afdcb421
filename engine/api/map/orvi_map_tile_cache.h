#pragma once
// The tile cache on disk: drawn tiles kept as PNG files, one folder per
// cache generation (version), tile type and tile side. Reads happen on the
// drawing operations' threads, writes one at a time on the saving queue,
// generation changes on the caller's thread; all file access and version
// changes hold the cache lock. The map manager owns one.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/api/map/orvi_mercator.h"
#include "host/graphics/host_image.h"
#include "host/runloop/host_operation_queue.h"

class MapTile;
struct GridElement;

class OrviMapTileCache : public std::enable_shared_from_this<OrviMapTileCache> {
public:
    // Stores a new version where it survives restarts (parameter "mapVersion").
    using VersionStore = std::function<void(std::uint64_t)>;
    // Hands out a reusable tile layer and takes one back.
    struct TilePool {
        std::function<std::shared_ptr<MapTile>()> take;
        std::function<void(const std::shared_ptr<MapTile>&)> giveBack;
    };

    // A version of 0 (first start) starts a generation at once, which also
    // removes every older generation on disk.
    static std::shared_ptr<OrviMapTileCache> create(std::string directory, std::uint64_t version,
                                                    bool enableMapCaching, VersionStore store);
    ~OrviMapTileCache();
    OrviMapTileCache(const OrviMapTileCache&) = delete;
    OrviMapTileCache& operator=(const OrviMapTileCache&) = delete;

    const std::string& directory() const { return directory_; }
    std::recursive_mutex& lock() { return mutex_; }

    std::uint64_t getDBVersion() const;
    std::string getDBVersionString() const;
    // A new generation: the time in milliseconds, one more than the current
    // version when that is not below it; stored, and older generations removed in the
    // background.
    void updateDBVersion();
    void deleteDBTiles() { updateDBVersion(); }
    // Removes every entry of the directory but the current generation.
    void deleteOldCache();
    void setEnableMapCaching(bool enabled);
    bool enableMapCaching() const;

    // The decoded tile of the element at the version; null when the file is
    // missing or is not a PNG image.
    host::ImageRef createCacheImageForElement(const GridElement& element, std::uint64_t version);
    // A pool layer showing the cached image, or null (no image).
    std::shared_ptr<MapTile> mapTileForElement(const GridElement& element,
                                               const host::ImageRef& image, std::uint64_t version,
                                               const TilePool& pool);
    // Queues the write of a drawn tile; always true.
    bool saveContentOfTile(const MapTile& tile);
    // Cancels queued writes that the map of square q (tile type, top-down
    // index, current version) no longer needs.
    void refreshSavingQueueForExtents(const OrviMercatorSquare& q, std::int32_t tileType,
                                      std::uint64_t topdownIndex);

    // Holds queued writes back while a pan draws ahead (they would take the
    // machine from the drawing the finger waits for); the next square's
    // refresh, or a wait for idle, lets them go again.
    void holdWrites();

    host::OperationQueue& savingQueue() { return savingQueue_; }
    // Waits for queued writes and background deletions (tests, shutdown).
    bool waitUntilIdle(host::Duration realTimeout);

private:
    OrviMapTileCache(std::string directory, std::uint64_t version, bool enabled,
                     VersionStore store);

    std::string directory_;
    VersionStore store_;
    mutable std::recursive_mutex mutex_;
    std::uint64_t version_ = 0;
    bool enableMapCaching_ = true;
    std::mutex savingLock_;
    host::OperationQueue savingQueue_;
    std::mutex deletionMutex_;
    std::condition_variable deletionDone_;
    int deletionsRunning_ = 0;
};
