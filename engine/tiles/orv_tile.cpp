#include "engine/tiles/orv_tile.h"

#include <map>
#include <mutex>

#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_internal.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {

using TilesInternal::DataMutex;
using TilesInternal::DataPaths;

std::mutex& TilesInternal::DataMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<UNI::String, DataOrigin>& TilesInternal::DataPaths() {
    static std::map<UNI::String, DataOrigin> paths;
    return paths;
}

namespace {

bool IsFolder(const UNI::String& path) {
    return (Velmarsh::FileSystem::FileUtil::getFileAttributes(path).flags &
            Velmarsh::FileSystem::FileStatus::Folder) != 0;
}

void Unregister(UNI::String previous) {
    OrvTile::RemoveDataSet(previous);
    OrvTileOverlay::RemoveDataSet(previous);
}

void OnEmbeddedDataSet(const OrvEmbeddedDataSetEvent& event) {
    Unregister(event.previous);
    UNI::String folder = event.folder;
    OrvTile::AddDataSet(folder, DataOrigin::Installed, UNI::String(), UNI::String(), nullptr);
    OrvTileOverlay::AddDataSet(folder);
    // The shared manager is made once, for the first folder; a later folder
    // only brings its embedded data set back.
    if (!TileManager::TileManager_Shared()) {
        TileManager::Init_SharedInstance(event.marineFolder.toUtf8());
    }
    if (const auto manager = TileManager::TileManager_Shared()) {
        manager->AddEmbeddedDataSet();
    }
    const bool installed = OrvTile::InstallCoverageDB(event.folder);
    if (event.coverageInstalled != nullptr) *event.coverageInstalled = installed;
}

void OnEmbeddedDataUnloaded(const OrvEmbeddedDataUnloadedEvent& event) {
    Unregister(event.previous);
    if (const auto manager = TileManager::TileManager_Shared()) {
        manager->RemoveEmbeddedDataSet();
    }
}

void FollowSettings(orv_bus::Detail::OrvSubscriber& subscriber) {
    subscriber.subscribe<OrvEmbeddedDataSetEvent>(OnEmbeddedDataSet);
    subscriber.subscribe<OrvEmbeddedDataUnloadedEvent>(OnEmbeddedDataUnloaded);
}

OrvSettingsListener& SettingsListener() {
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

}  // namespace

void OrvTile::PowerUp() { SettingsListener().PowerUp(); }

void OrvTile::PowerDown() { SettingsListener().PowerDown(); }

bool OrvTile::AddDataSet(UNI::String& folder, DataOrigin origin, const UNI::String&,
                         const UNI::String&, std::vector<UNI::String>*) {
    const auto value = static_cast<int32_t>(origin);
    if (value < 1 || value > 4) return false;
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    DataPaths().emplace(key, origin);
    return true;
}

bool OrvTile::RemoveDataSet(UNI::String& folder) {
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    return DataPaths().erase(key) == 1;
}

bool OrvTile::InstallCoverageDB(const UNI::String& folder) {
    if (folder.empty()) return false;
    const UNI::String key = Velmarsh::FileSystem::Path::Validate(folder);
    std::lock_guard<std::mutex> guard(DataMutex());
    const auto found = DataPaths().find(key);
    if (found == DataPaths().end()) return false;
    const auto origin = static_cast<int32_t>(found->second);
    if (origin != 2 && origin != 4) return false;
    bool ok = true;
    for (const char* grid : {"T32", "T08"}) {
        const UNI::String sub = key + grid;
        Velmarsh::FileSystem::Directory::RecursiveCreate(sub);
        ok = IsFolder(sub) && ok;
    }
    return ok;
}

}  // namespace Orvane
