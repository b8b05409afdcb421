// The test hooks of the tile and overlay registries. They live here, in the
// tiles test-support library that only test programs link, so the shipped
// engine carries none of them.

#include <mutex>

#include "engine/foundation/fs/path.h"
#include "engine/tiles/orv_dam_manager_internal.h"
#include "engine/tiles/orv_tile_internal.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/orv_tile_overlay_internal.h"

namespace Orvane {

using TilesInternal::DataMutex;
using TilesInternal::DataPaths;
using TilesInternal::OverlayDataMutex;
using TilesInternal::OverlayDataPaths;

void OrvDamManager::SetBackendForTests(OrvDamBackend* backend) {
    DamInternal::InstalledBackend() = backend;
}

bool OrvTile::IsRegisteredForTests(const UNI::String& folder, DataOrigin* origin) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    std::lock_guard<std::mutex> guard(DataMutex());
    const auto found = DataPaths().find(key);
    if (found == DataPaths().end()) return false;
    if (origin) *origin = found->second->origin;
    return true;
}

bool OrvTileOverlay::IsRegisteredForTests(const UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    return OverlayDataPaths().count(key) != 0;
}

void OrvTileOverlay::SetInUseWaitObserverForTests(std::function<void()> observer) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    TilesInternal::OverlayInUseWaitObserver() = std::move(observer);
}

}  // namespace Orvane
