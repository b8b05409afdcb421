#include "engine/tiles/orv_tile_overlay.h"

#include <mutex>
#include <set>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"

namespace Orvane {

namespace {

// Guards the registry; taken after the engine global settings' lock.
std::mutex& DataMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<UNI::String>& DataPaths() {
    static std::set<UNI::String> paths;
    return paths;
}

}  // namespace

bool OrvTileOverlay::AddDataSet(UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    if (DataPaths().count(key) != 0) return false;
    Velmarsh::FileSystem::Directory::RecursiveCreate(key + "Overlay/");
    DataPaths().insert(key);
    return true;
}

bool OrvTileOverlay::RemoveDataSet(UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    return DataPaths().erase(key) == 1;
}

bool OrvTileOverlay::IsRegisteredForTests(const UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    std::lock_guard<std::mutex> guard(DataMutex());
    return DataPaths().count(key) != 0;
}

}  // namespace Orvane
