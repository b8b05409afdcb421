// The region files of the tile data sets: loading them into the region
// tables by date when a data set is registered, installing downloaded ones,
// keeping the "BASIC" subset in step with the regions the data sets enable,
// and whether installed tiles lie inside a region.

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_internal.h"

namespace Orvane {

namespace {

using TilesInternal::DataMutex;
using TilesInternal::DataPaths;
using TilesInternal::LoadedRegions;
using Velmarsh::FileSystem::Directory;
using Velmarsh::UTL::DateTime;

// Ends in a slash because it is appended straight to a data path and followed straight by a file
// name.
constexpr const char* kRegionsFolder = "Regions/";
constexpr const char* kRegionExtension = "erpd";

// Splits at "/" only: "a/b/x.erpd" gives "x.erpd", and a path without a slash comes back whole.
UNI::String FileNameOfPath(const UNI::String& path) {
    const uint64_t slash = path.findLastOf('/');
    return slash == UNI::String::npos ? path : path.subString(slash + 1);
}

// Cuts at the last dot only, so "a.b.erpd" becomes "a.b". The result is the key of a region's date
// in the regions cache; InstallRegion writes and LoadRegionsFromDataset reads under it, so both
// must derive it here.
UNI::String WithoutExtension(const UNI::String& name) {
    const uint64_t dot = name.findLastOf('.');
    return dot == UNI::String::npos ? name : name.subString(0, dot);
}

// Every region a registered data set enables goes (back) into "BASIC".
void AddEnabledRegionsToBasic() {
    for (const auto& [folder, info] : DataPaths()) {
        for (const UNI::String& region : info->enabledRegions) {
            OrvRegionsDataSet::AddRegionToSet(region, OrvRegionsDataSet::kBasic);
        }
    }
}

}  // namespace

bool OrvTile::GetRegionsLastUpdateDate(DateTime& date, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    // The && matters: info is still null when the folder is not found.
    return GetTileDataPathInfo(folder, info) && info->regionsCache.GeLastUpdateDate(date);
}

bool OrvTile::SaveRegionsCacheOnDisk(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    return GetTileDataPathInfo(folder, info) && info->regionsCache.SaveOnDisk();
}

// Holds the data mutex from the lookup to the load, so the helpers it calls must not lock it
// again. True means that the file was moved and dated; an empty name then tells the caller that
// the region itself was not loaded.
bool OrvTile::InstallRegion(const UNI::String& file, const DateTime& date, UNI::String& name,
                            const UNI::String& folder) {
    name.clear();
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info) || !OrvRegionsDataSet::CheckRegionFile(file)) {
        return false;
    }
    const UNI::String regions = info->path + kRegionsFolder;
    Directory::Create(regions);
    const UNI::String fileName = FileNameOfPath(file);
    if (fileName.empty() || !Directory::Rename(file, regions + fileName, false)) return false;
    if (!info->regionsCache.SetRegionDate(WithoutExtension(fileName), date)) return false;
    // The region file is in place whether or not its region loads.
    LoadRegion(info->path, fileName, date, name);
    return true;
}

// Matches on the file name alone, ignoring case and folder, so a copy from another data set counts
// as the same region file. The path returned is the exact key in LoadedRegions(); on false it is
// left untouched.
bool OrvTile::GetAlreadyLoadedRegion(const UNI::String& fileName, UNI::String& path) {
    const UNI::String wanted = fileName.toUpper();
    for (const auto& [loaded, date] : LoadedRegions()) {
        if (FileNameOfPath(loaded).toUpper() == wanted) {
            path = loaded;
            return true;
        }
    }
    return false;
}

// Takes no lock itself, since InstallRegion calls it with the non-recursive data mutex held.
bool OrvTile::LoadRegion(const UNI::String& folder, const UNI::String& fileName,
                         const DateTime& date, UNI::String& name) {
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    const UNI::String path = info->path + kRegionsFolder + fileName;
    if (!TilesInternal::IsRegularFile(path)) return false;
    UNI::String loadedPath;
    const bool loadedBefore = GetAlreadyLoadedRegion(fileName, loadedPath);
    name.clear();
    if (loadedBefore) {
        // Only a later copy of the same region file replaces the loaded one,
        // whichever data set either comes from.
        if (!(date > LoadedRegions()[loadedPath])) return false;
        if (!OrvRegionsDataSet::LoadRegion(path, name)) return false;
        // Erased only after the new copy has loaded, so a failed load keeps the old entry. It must
        // precede the emplace below, which would not overwrite the date when both paths are the
        // same.
        LoadedRegions().erase(loadedPath);
    } else if (!OrvRegionsDataSet::LoadRegion(path, name)) {
        return false;
    }
    LoadedRegions().emplace(path, date);
    AddEnabledRegionsToBasic();
    return true;
}

// The list and the result cover only what this call loaded: a file whose loaded copy is as recent
// is skipped, so false does not mean that the folder has no regions.
bool OrvTile::LoadRegionsFromDataset(const UNI::String& folder, std::vector<UNI::String>* regions) {
    if (regions != nullptr) regions->clear();
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    const UNI::String regionsFolder = info->path + kRegionsFolder;
    if (!TilesInternal::IsFolder(regionsFolder)) return false;
    std::vector<UNI::String> files;
    Directory::EnumFiles(regionsFolder, Directory::Files, files);
    bool any = false;
    for (const UNI::String& file : files) {
        const uint64_t dot = file.findLastOf('.');
        if (dot == UNI::String::npos || !(file.subString(dot + 1) == kRegionExtension)) continue;
        // The lookup's result is not checked, so the date needs a value beforehand; one this early
        // lets practically any dated copy win.
        DateTime date(1, 1, 1970);
        info->regionsCache.GetRegionDate(WithoutExtension(file), date);
        UNI::String name;
        if (!LoadRegion(info->path, file, date, name)) continue;
        any = true;
        if (regions != nullptr) regions->push_back(name);
    }
    return any;
}

// Works while the removed data set is still registered, as it is skipped by address. If it enables
// X and Y and another set enables Y, only X leaves "BASIC".
void OrvTile::RefreshEnabledRegionsRemovingDataset(const TileDataPathInfo& removed) {
    for (const UNI::String& region : removed.enabledRegions) {
        bool enabledElsewhere = false;
        for (const auto& [folder, info] : DataPaths()) {
            if (info.get() == &removed) continue;
            const auto& enabled = info->enabledRegions;
            enabledElsewhere = enabledElsewhere ||
                               std::find(enabled.begin(), enabled.end(), region) != enabled.end();
        }
        if (!enabledElsewhere) {
            OrvRegionsDataSet::RemoveRegionFromSet(region, OrvRegionsDataSet::kBasic);
        }
    }
}

bool OrvTile::EnableRegionForDataSet(const UNI::String& folder, const UNI::String& region) {
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    OrvRegionsDataSet::AddRegionToSet(region, OrvRegionsDataSet::kBasic);
    auto& enabled = info->enabledRegions;
    // Kept free of duplicates, though the region is added to "BASIC" on every call.
    if (std::find(enabled.begin(), enabled.end(), region) == enabled.end()) {
        enabled.push_back(region);
    }
    return true;
}

bool OrvTile::RefreshLoadedRegions() {
    // Without this, LoadRegion would refuse every file whose recorded date has not grown.
    LoadedRegions().clear();
    bool any = false;
    for (const auto& [folder, info] : DataPaths()) {
        // The call stands left of the || so that it runs for each data set, even after one has
        // loaded something.
        any = LoadRegionsFromDataset(folder, nullptr) || any;
    }
    return any;
}

// Removes only the "*.brpd" files; the "erpd" region files and the loaded-regions table stay. True
// means that the folder is registered, not that anything was deleted.
bool OrvTile::InvalidateAllRegionCache(UNI::String folder) {
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    Directory::DeleteFilesInDirectory(info->path + kRegionsFolder, UNI::String("*.brpd"));
    return true;
}

// Works in two steps: the region's bounding boxes pick candidate coverage, then each rectangle is
// tested against the region itself, since a box can reach beyond its outline.
bool OrvTile::ExistsTileDataInsideRegion(const UNI::String& region) {
    OrvRegionsDataSet regions;
    regions.SetRegionSubSet(OrvRegionsDataSet::kAll);
    std::vector<OrvGeoRect> boxes;
    if (!regions.GetRegionBoundingBoxes(region, boxes)) return false;
    constexpr int kLoaderSizePx = 512;
    OrvTile loader(kLoaderSizePx, kLoaderSizePx, false);
    for (const OrvGeoRect& box : boxes) {
        for (const char* kind : {"T32", "T08"}) {
            std::vector<OrvGeoRect> rects;
            if (!loader.GetCoverageRectsList(UNI::String(kind), box.lowerLeft, box.upperRight,
                                             rects)) {
                // A kind without a coverage list does not end the search; the other kind and the
                // remaining boxes are still tried.
                continue;
            }
            for (const OrvGeoRect& rect : rects) {
                // Partial overlap is enough; the tile need not lie wholly inside.
                if (regions.CheckRect(rect, region) != kOrvGeoDisjoint) return true;
            }
        }
    }
    return false;
}

}  // namespace Orvane
