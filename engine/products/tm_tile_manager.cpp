/*
 * Holds the process-wide tile manager pointer behind a mutex. A reader gets its own shared
 * reference, copied under the lock, so the manager it holds outlives a later publish of another
 * one or of null.
 */
#include "engine/products/tm_tile_manager.h"

#include <mutex>
#include <utility>

#include "engine/products/tm_internal_tile_manager.h"

namespace Velmarsh::TileManager {
namespace {

std::mutex& ManagerLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ITileManager>& Manager() {
    static std::shared_ptr<ITileManager> manager;
    return manager;
}

}  // namespace

std::shared_ptr<ITileManager> ITileManager_Get() {
    std::lock_guard<std::mutex> guard(ManagerLock());
    return Manager();
}

void Internal::PublishTileManager(std::shared_ptr<ITileManager> manager) {
    std::lock_guard<std::mutex> guard(ManagerLock());
    Manager() = std::move(manager);
}

}  // namespace Velmarsh::TileManager
