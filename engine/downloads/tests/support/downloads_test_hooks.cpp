// The download library's test hooks. They live here, in the downloads
// test-support library that only test programs link, so the shipped engine
// carries none of them.

#include <utility>

#include "engine/downloads/orv_download_manager_internal.h"
#include "engine/downloads/orv_tile_store.h"
#include "engine/downloads/orv_tiles_manager_private.h"
#include "engine/net/orv_network_manager.h"

namespace Orvane {

void OrvDownloadManager::SetNetworkManagerFactoryForTests(NetworkManagerFactory factory) {
    DownloadsInternal::NetworkManagerSlot().Set(std::move(factory));
}

void OrvTilesManagerPrivate::SetTileStoreForTests(std::shared_ptr<OrvTileStore> store) {
    mStore = store ? std::move(store) : OrvTileStore::MakeDefault();
}

void OrvTilesManagerPrivate::SetPauseSchedulerForTests(PauseScheduler scheduler) {
    mPauseScheduler = std::move(scheduler);
}

}  // namespace Orvane
