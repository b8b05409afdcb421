#include "engine/tiles/orv_tile.h"

#include <map>
#include <mutex>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/tiles/orv_tile_internal.h"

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

}  // namespace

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
