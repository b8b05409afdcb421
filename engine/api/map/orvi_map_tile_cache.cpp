/*
 * Looks up, queues and retires tile images on disk, with the generation number as part of each
 * file's path. A lookup reads and decodes one file, and a second step puts the image on a layer
 * from the pool. Saves go through a queue whose pending writes are checked again when the map
 * moves. Nothing is invalidated file by file: a new version number points lookups at a fresh
 * folder, and a background job then deletes the older ones. Where both locks are needed,
 * savingLock_ is taken before mutex_, and new code has to keep that order.
 */
#include "engine/api/map/orvi_map_tile_cache.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_map_tiles_grid.h"
#include "engine/api/map/orvi_tile_cache_operation.h"
#include "host/graphics/host_image_codec.h"
#include "host/runloop/host_global_queue.h"

namespace {

// Wall clock time, since versions are compared with ones stored before a restart; a steady clock
// may start again from zero.
std::uint64_t NowMilliseconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// A whole unsigned 64-bit number, or nothing.
std::optional<std::uint64_t> VersionOfName(const std::string& name) {
    // Twenty digits are the length of the largest unsigned 64-bit number, so a longer name is no
    // version.
    if (name.empty() || name.size() > 20) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::shared_ptr<OrviMapTileCache> OrviMapTileCache::create(std::string directory,
                                                           std::uint64_t version,
                                                           bool enableMapCaching,
                                                           VersionStore store) {
    std::shared_ptr<OrviMapTileCache> cache(
        new OrviMapTileCache(std::move(directory), version, enableMapCaching, std::move(store)));
    // updateDBVersion() needs weak_from_this(), which works only once a shared_ptr owns the
    // object, so the first generation starts here and not in the constructor.
    if (version == 0) {
        cache->updateDBVersion();
    }
    return cache;
}

OrviMapTileCache::OrviMapTileCache(std::string directory, std::uint64_t version, bool enabled,
                                   VersionStore store)
    : directory_(std::move(directory)),
      store_(std::move(store)),
      version_(version),
      enableMapCaching_(enabled),
      savingQueue_("tile cache saving", 1) {}

OrviMapTileCache::~OrviMapTileCache() {
    // Writes still queued are dropped, not flushed. The wait gives one that is already running up
    // to a minute to end before the members go.
    savingQueue_.cancelAllOperations();
    (void)savingQueue_.waitUntilAllOperationsAreFinished(std::chrono::minutes(1));
}

std::uint64_t OrviMapTileCache::getDBVersion() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::string OrviMapTileCache::getDBVersionString() const { return std::to_string(getDBVersion()); }

void OrviMapTileCache::updateDBVersion() {
    std::uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        version = NowMilliseconds();
        // Several generations within one millisecond (or a clock set back)
        // still never reuse a version an older generation had.
        if (version <= version_) {
            // With a current version of 1000 and a clock reading 998, the new version is 1001.
            version = version_ + 1;
        }
        version_ = version;
    }
    if (store_) {
        store_(version);
    }
    {
        // Counted before the job is posted, so a waitUntilIdle() right after this call can't see
        // zero while the deletion is still to come.
        std::lock_guard count(deletionMutex_);
        ++deletionsRunning_;
    }
    // The waiting job doesn't keep the cache alive; if the cache is gone by then, the job does
    // nothing.
    std::weak_ptr<OrviMapTileCache> weak = weak_from_this();
    host::global_queue::async(host::QueuePriority::Background, [weak] {
        if (auto cache = weak.lock()) {
            cache->deleteOldCache();
            std::lock_guard count(cache->deletionMutex_);
            --cache->deletionsRunning_;
            cache->deletionDone_.notify_all();
        }
    });
}

void OrviMapTileCache::deleteOldCache() {
    // Read when the job runs, not when it was posted: after two quick updates the first job
    // already spares the newest generation.
    const std::uint64_t current = getDBVersion();
    std::error_code error;
    // Paths are collected first because removing entries during the iteration may disturb it. A
    // missing directory sets the error and leaves the list empty.
    std::vector<std::filesystem::path> doomed;
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end;
         it.increment(error)) {
        const auto version = VersionOfName(it->path().filename().string());
        // Entries whose name is not a plain number go as well, so nothing else may be kept in this
        // directory.
        if (!version || *version != current) {
            doomed.push_back(it->path());
        }
    }
    for (const auto& path : doomed) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

void OrviMapTileCache::setEnableMapCaching(bool enabled) {
    // Switching off also retires the tiles on disk, so switching on again starts with an empty
    // generation. Lookups and saves here don't test the flag; a caller that must honour it asks
    // enableMapCaching().
    if (!enabled) {
        updateDBVersion();
    }
    std::lock_guard lock(mutex_);
    enableMapCaching_ = enabled;
}

bool OrviMapTileCache::enableMapCaching() const {
    std::lock_guard lock(mutex_);
    return enableMapCaching_;
}

host::ImageRef OrviMapTileCache::createCacheImageForElement(const GridElement& element,
                                                            std::uint64_t version) {
    const std::string folder =
        OrviTileTypeFolder(element.type, element.topdownIndex, element.satelliteEnabled);
    const std::string path = directory_ + "/" +
                             OrviTileCacheFolder(version, folder, element.extents.side) + "/" +
                             element.fileName();
    std::vector<std::uint8_t> bytes;
    {
        // The lock covers the file read alone; the slower decoding below runs without it.
        std::lock_guard lock(mutex_);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return nullptr;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!host::LooksLikePNG(bytes.data(), bytes.size())) {
        return nullptr;
    }
    // Kept in the layout it is drawn from: the straight pixels go now
    // instead of staying beside a premultiplied copy while the tile shows.
    host::ImageRef image = host::Image::decode(bytes);
    return image ? image->premultiplied() : nullptr;
}

std::shared_ptr<MapTile> OrviMapTileCache::mapTileForElement(const GridElement& element,
                                                             const host::ImageRef& image,
                                                             std::uint64_t version,
                                                             const TilePool& pool) {
    // Checked before take(), so no layer leaves the pool when there is nothing to show.
    if (!image || !pool.take) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    auto tile = pool.take();
    if (!tile) {
        return nullptr;
    }
    tile->geoOrigin = element.extents.center;
    tile->side = static_cast<float>(element.extents.side);
    tile->type = element.type;
    tile->topdownIndex = element.topdownIndex;
    tile->version = version;
    tile->ts_contents = image;
    return tile;
}

bool OrviMapTileCache::saveContentOfTile(const MapTile& tile) {
    std::lock_guard lock(savingLock_);
    // The operation gets a weak pointer: a strong one would form a cycle, as the cache owns the
    // queue that holds the operation.
    savingQueue_.addOperation(std::make_shared<OrviTileCacheOperation>(tile, weak_from_this()));
    return true;
}

void OrviMapTileCache::refreshSavingQueueForExtents(const OrviMercatorSquare& q,
                                                    std::int32_t tileType,
                                                    std::uint64_t topdownIndex) {
    std::lock_guard lock(savingLock_);
    const std::uint64_t version = getDBVersion();
    // Suspended during the pass so that no further write starts before it has been checked. The
    // resume at the end also undoes an earlier holdWrites().
    savingQueue_.setSuspended(true);
    for (const auto& operation : savingQueue_.operations()) {
        const auto* write = dynamic_cast<const OrviTileCacheOperation*>(operation.get());
        if (write != nullptr && !write->validateForExtent(q, tileType, topdownIndex, version)) {
            operation->cancel();
        }
    }
    savingQueue_.setSuspended(false);
}

void OrviMapTileCache::holdWrites() {
    std::lock_guard lock(savingLock_);
    savingQueue_.setSuspended(true);
}

bool OrviMapTileCache::waitUntilIdle(host::Duration realTimeout) {
    {
        // Writes held by holdWrites() would never finish, so the queue is resumed first. The lock
        // ends before the wait, which leaves other threads free to save or refresh.
        std::lock_guard lock(savingLock_);
        savingQueue_.setSuspended(false);
    }
    if (!savingQueue_.waitUntilAllOperationsAreFinished(realTimeout)) {
        return false;
    }
    // The timeout applies to each of the two waits, so the call can take up to twice as long.
    std::unique_lock count(deletionMutex_);
    return deletionDone_.wait_for(count, realTimeout, [&] { return deletionsRunning_ == 0; });
}
