#include "engine/tiles/orv_tile_overlay.h"

#include <mutex>
#include <set>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"
#include "engine/tiles/orv_tile_overlay_internal.h"

namespace Orvane {

using TilesInternal::OverlayDataMutex;
using TilesInternal::OverlayDataPaths;

std::mutex& TilesInternal::OverlayDataMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<UNI::String>& TilesInternal::OverlayDataPaths() {
    static std::set<UNI::String> paths;
    return paths;
}

bool OrvTileOverlay::AddDataSet(UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    if (OverlayDataPaths().count(key) != 0) return false;
    Velmarsh::FileSystem::Directory::RecursiveCreate(key + "Overlay/");
    OverlayDataPaths().insert(key);
    return true;
}

bool OrvTileOverlay::RemoveDataSet(UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    return OverlayDataPaths().erase(key) == 1;
}

}  // namespace Orvane
