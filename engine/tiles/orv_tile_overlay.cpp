#include "engine/tiles/orv_tile_overlay.h"

#include <algorithm>
#include <mutex>

#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/text/orv_text_utils.h"
#include "engine/tiles/orv_tile_overlay_internal.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"

namespace Orvane {

using TilesInternal::OverlayDataMutex;
using TilesInternal::OverlayDataPaths;
using Velmarsh::FileSystem::Path;

std::mutex& TilesInternal::OverlayDataMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<UNI::String, std::unique_ptr<TileOverlayDataPathInfo>>& TilesInternal::OverlayDataPaths() {
    static std::map<UNI::String, std::unique_ptr<TileOverlayDataPathInfo>> paths;
    return paths;
}

namespace {

constexpr const char* kOverlayFolder = "Overlay/";

// A name that stays inside its folder when it becomes part of a path.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// The last part of a path, and that without its extension.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BaseNameOf(const std::string& path) {
    std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

UNI::String ResolveNoLock(const UNI::String& path) {
    const UNI::String key = Path::Validate(path);
    if (key.empty() && !OverlayDataPaths().empty()) return OverlayDataPaths().begin()->first;
    return key;
}

}  // namespace

OrvTileOverlay::OrvTileOverlay(const UNI::String& extension)
    : mExtension(Path::ValidateExtension(extension)) {
    std::vector<UNI::String> pieces;
    Tokenize(mExtension, UNI::String(".ap"), pieces, false);
    if (!pieces.empty() && IsNumber(pieces.front())) mNumber = pieces.front();
    mTileFolder = Path::Validate(UNI::String("topdown") + mNumber);
}

UNI::String OrvTileOverlay::GetCatalogueName() const {
    return UNI::String("overlay_cache") + mNumber + ".db";
}

bool OrvTileOverlay::AddDataSet(UNI::String& folder) {
    const UNI::String key = Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    if (OverlayDataPaths().count(key) != 0) return false;
    Velmarsh::FileSystem::Directory::RecursiveCreate(key + kOverlayFolder);
    auto info = std::make_unique<TileOverlayDataPathInfo>();
    info->path = key;
    OverlayDataPaths().emplace(key, std::move(info));
    return true;
}

bool OrvTileOverlay::RemoveDataSet(UNI::String& folder) {
    const UNI::String key = Path::Validate(folder);
    if (key.empty()) return false;
    std::unique_ptr<TileOverlayDataPathInfo> removed;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    const auto found = OverlayDataPaths().find(key);
    if (found == OverlayDataPaths().end()) return false;
    removed = std::move(found->second);
    OverlayDataPaths().erase(found);
    return true;
}

UNI::String OrvTileOverlay::OverlayFolder(const UNI::String& path) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    const UNI::String resolved = ResolveNoLock(path);
    if (OverlayDataPaths().count(resolved) == 0) return UNI::String();
    return resolved + kOverlayFolder;
}

UNI::String OrvTileOverlay::SetDatasetPath(const UNI::String& path) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    return ResolveNoLock(path);
}

OrvTilesOverlayCache* OrvTileOverlay::CatalogueNoLock(const UNI::String& resolved) {
    const auto found = OverlayDataPaths().find(resolved);
    if (found == OverlayDataPaths().end()) return nullptr;
    auto& catalogue = found->second->catalogues[mExtension];
    if (!catalogue) {
        const UNI::String file = resolved + kOverlayFolder + GetCatalogueName();
        catalogue = std::make_unique<OrvTilesOverlayCache>(file.toUtf8());
    }
    return catalogue.get();
}

std::vector<OverlayInfo> OrvTileOverlay::UpdateCoverage(const std::vector<OverlayInfo>& offered,
                                                        std::vector<UNI::String>& remove,
                                                        const UNI::String& dataPath) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(ResolveNoLock(dataPath));
    if (catalogue == nullptr) return {};
    const std::vector<OverlayInfo> installed = catalogue->GetApOverlayInfo(ALL_WORLD);
    std::vector<OverlayInfo> download;
    std::vector<std::string> offeredKeys;
    for (const OverlayInfo& offer : offered) {
        const std::string key = BaseNameOf(offer.name.toUtf8());
        offeredKeys.push_back(key);
        const auto found = std::find_if(installed.begin(), installed.end(), [&](const auto& info) {
            return info.name.toUtf8() == key;
        });
        if (found == installed.end() || found->editionDate < offer.editionDate)
            download.push_back(offer);
    }
    for (const OverlayInfo& info : installed) {
        if (std::find(offeredKeys.begin(), offeredKeys.end(), info.name.toUtf8()) ==
            offeredKeys.end())
            remove.push_back(info.name);
    }
    return download;
}

int OrvTileOverlay::InstallDaz(const UNI::String& filePath, int32_t date,
                               const UNI::String& dataPath) {
    const std::string fileName = FileNameOf(filePath.toUtf8());
    if (!IsPlainName(fileName)) return kInstallFailed;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    const UNI::String resolved = ResolveNoLock(dataPath);
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(resolved);
    if (catalogue == nullptr) return kInstallFailed;
    const UNI::String folder = resolved + kOverlayFolder + mTileFolder;
    Velmarsh::FileSystem::Directory::Create(folder);
    const int moved = OrvImageEx::TryRename(filePath, folder + fileName.c_str() + ".daz");
    if (moved != OrvImageEx::kRenamed) return moved;
    return catalogue->InstallDaz(UNI::String(fileName), date) ? kInstalled : kInstallFailed;
}

std::vector<DazDescriptor> OrvTileOverlay::SelectTpgs(const OrvGeoRect& rect, int zoom,
                                                      const UNI::String& dataPath) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(ResolveNoLock(dataPath));
    return catalogue == nullptr ? std::vector<DazDescriptor>{}
                                : catalogue->GetDazDescriptors(rect, zoom);
}

std::vector<DazDescriptor> OrvTileOverlay::SelectAllTpgsToUpdate(const UNI::String& dataPath) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(ResolveNoLock(dataPath));
    return catalogue == nullptr ? std::vector<DazDescriptor>{}
                                : catalogue->GetAllDazDescriptorsToUpdate();
}

bool OrvTileOverlay::AnyTpgsInstalled(const OrvGeoRect& /*rect*/, int /*zoom*/,
                                      const UNI::String& dataPath) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(ResolveNoLock(dataPath));
    return catalogue != nullptr && catalogue->ExistTpgsInstalled();
}

int OrvTileOverlay::UninstallDaz(const DazDescriptor& tile, const UNI::String& dataPath) {
    if (!IsPlainName(tile.name.toUtf8())) return kUninstallFailed;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    const UNI::String resolved = ResolveNoLock(dataPath);
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(resolved);
    if (catalogue == nullptr || !catalogue->CleanDazInstallationDate(tile.name))
        return kUninstallFailed;
    return OrvImageEx::TryRemove(resolved + kOverlayFolder + mTileFolder + tile.name + ".daz");
}

void OrvTileOverlay::UpdateDazInstallationDate(const DazDescriptor& tile, int32_t date,
                                               const UNI::String& dataPath) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    if (OrvTilesOverlayCache* catalogue = CatalogueNoLock(ResolveNoLock(dataPath)))
        catalogue->UpdateDazInstallationDate(tile.name, date);
}

}  // namespace Orvane
