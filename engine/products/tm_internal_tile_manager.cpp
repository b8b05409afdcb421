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
    mStorage.Init();
    return mStorage.IsOpen();
}

bool TileManager::IsMapIdLoaded(uint32_t mapId) const { return mTileMap.IsMapIdLoaded(mapId); }

std::weak_ptr<Tile> TileManager::GetTile(uint32_t mapId) const { return mTileMap.FindTile(mapId); }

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

void TileManager::AggregateMarNodeBits(const Tile& tile) {
    uint32_t current = mMarNodeBits.load();
    while (tile.GetMarBits() > current &&
           !mMarNodeBits.compare_exchange_weak(current, tile.GetMarBits())) {
    }
}

void TileManager::RemoveTileIfImageUnloaded(uint32_t mapId) {
    const std::shared_ptr<Tile> tile = mTileMap.FindTile(mapId).lock();
    if (mapId == 0 || tile == nullptr || !tile->DoesTileNeedUnloading()) {
        return;
    }
    mTileMap.RemoveTile(mapId, mGeneralGeoRefMap, mRoutingGraphGeoRefMap, mG1GeoRefMap);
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
