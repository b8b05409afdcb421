#pragma once
// The registry behind OrvTileOverlay, for the tiles test-support library that
// reads it back.

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "engine/platform/uni/uni_string.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"

namespace Orvane {

// One registered overlay data path and its catalogues by extension, opened
// on first use.
struct TileOverlayDataPathInfo {
    UNI::String path;
    std::map<UNI::String, std::unique_ptr<OrvTilesOverlayCache>> catalogues;
};

namespace TilesInternal {

// Guards the registry; taken after the engine global settings' lock.
std::mutex& OverlayDataMutex();
// Registered folders, in folder form.
std::map<UNI::String, std::unique_ptr<TileOverlayDataPathInfo>>& OverlayDataPaths();
// Called, with no lock held, each time an install starts waiting for its
// file to be released; empty unless a test set it. Guarded by the data mutex.
std::function<void()>& OverlayInUseWaitObserver();

}  // namespace TilesInternal
}  // namespace Orvane
