#include "engine/products/tm_internal_tile_manager.h"

#include <utility>

#include "engine/products/tm_power.h"

namespace Velmarsh::TileManager {

namespace Internal {

namespace {

std::atomic<uint32_t> g_pendingNotifications{0};
std::atomic<int> g_builds{0};

std::mutex g_instanceMutex;
std::shared_ptr<TileManager> g_instance;

}  // namespace

namespace ProductList {

void TileListFactory::BuildTileLists() {
    ++g_builds;
    const uint32_t pending = g_pendingNotifications.exchange(0);
    if ((pending & (1U << 3)) != 0) {
        tm_send_notification(4, 0);
    }
}

void TileListFactory::SetNotificationBit(uint8_t bit) {
    if (bit < 32) {
        g_pendingNotifications |= 1U << bit;
    }
}

int TileListFactory::BuildCount() { return g_builds.load(); }

}  // namespace ProductList

TileManager::TileManager() = default;

bool TileManager::Init() {
    mInitialised = true;
    return mStorage.Open();
}

bool TileManager::IsMapIdLoaded(uint32_t mapId) const {
    const std::lock_guard<std::mutex> lock(mTilesMutex);
    return mTiles.count(mapId) != 0;
}

std::weak_ptr<Tile> TileManager::GetTile(uint32_t mapId) const {
    const std::lock_guard<std::mutex> lock(mTilesMutex);
    const auto found = mTiles.find(mapId);
    return found == mTiles.end() ? std::weak_ptr<Tile>() : found->second;
}

void TileManager::ProcessNewViewport(const Razurarez::Semicircles::BoundingBox& box) {
    if (!mQuadTrees.CheckCoverageExists(box)) {
        const bbox_type flat = box.ToCType();
        tm_send_download_notification(0, &flat);
    }
}

uint16_t TileManager::GetMpsIdx(uint16_t diskId) const {
    const std::shared_ptr<Image> image = mImageMap.GetImage(diskId);
    return image ? image->GetMpsIdx() : 0xFFFF;
}

void TileManager::RemoveTileIfImageUnloaded(uint32_t mapId) {
    const std::lock_guard<std::mutex> lock(mTilesMutex);
    const auto found = mTiles.find(mapId);
    if (found == mTiles.end()) {
        return;
    }
    mTiles.erase(found);
    mGeneralGeoRefMap.Delete(mapId);
    mRoutingGraphGeoRefMap.Delete(mapId);
    mG1GeoRefMap.Delete(mapId);
}

std::shared_ptr<TileManager> TileManager_Get() {
    const std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance;
}

void TileManager_Set(std::shared_ptr<TileManager> manager) {
    {
        const std::lock_guard<std::mutex> lock(g_instanceMutex);
        g_instance = manager;
    }
    PublishTileManager(std::move(manager));
}

}  // namespace Internal

}  // namespace Velmarsh::TileManager
