// Installing downloaded tiles into a writable tile data set and removing
// them again, with the data set's coverage and tiles cache kept in step with
// the files; the tile versions read from the disk; and the plotter transfer
// lists of what is newer than a card's copy.

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/foundation/formats/orv_plotter_link_transfer_item.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "engine/tiles/orv_regions_cache.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_internal.h"

namespace Orvane {

namespace {

using TilesInternal::DataMutex;
using TilesInternal::DataPaths;
using TilesInternal::IsRegularFile;
using TilesInternal::RowFolder;
using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::Path;
using Item = OrvPlotterLinkTransferItem;

constexpr int kInstallDone = 0;
constexpr int kInstallFailed = 1;
// A tile name without its extension has eight characters. SingleUninstall insists on that length,
// and BuildTilesCacheAt cuts file names down to it, so a tile's ".qz2" and ".ugd" files meet in
// one map entry.
constexpr unsigned kInstallNameChars = 8;
// A memory archive's first entry: eight name characters, a dot, three of
// extension.
constexpr uint64_t kArchivedEntryNameLength = 12;
constexpr int kNoContent = -1;
// Description texts need a kind of their own to pass the extension check, but they get neither a
// tiles cache version nor a coverage cell.
constexpr int kDescription = 3;

// The content kind of an accepted extension, kNoContent for any other.
int ContentOfExtension(const UNI::String& extension) {
    // The comparison is case-sensitive and lists the accepted spellings one by one: "qz2" and
    // "QZ2" pass, while "Qz2" falls through to kNoContent and the file is refused.
    for (const char* e : {"qz2", "QZ2", "qz4", "QZ4"}) {
        if (extension == e) return kTileChartData;
    }
    if (extension == "ugd" || extension == "UGD") return kTileCommunityDepth;
    if (extension == "s57" || extension == "S57") return kTileS57;
    if (extension == "txt") return kDescription;
    return kNoContent;
}

// Takes what follows the last dot, so "a.b.ugd" gives "ugd". A name without a dot gives an empty
// string, which ContentOfExtension refuses.
UNI::String ExtensionOf(const UNI::String& name) {
    const uint64_t dot = name.findLastOf('.');
    return dot == UNI::String::npos ? UNI::String() : name.subString(dot + 1);
}

// The counterpart of ExtensionOf: "a.b.ugd" gives "a.b", and a name without a dot comes back
// whole.
UNI::String BaseOf(const UNI::String& name) {
    const uint64_t dot = name.findLastOf('.');
    return dot == UNI::String::npos ? name : name.subString(0, dot);
}

// The coverage a content of a grid changes, with its name and file.
struct CoverageSlot {
    // Null means that the content has no coverage to change; callers must test it before using the
    // slot. The file is relative to the data set's folder.
    OrvCoverage* coverage = nullptr;
    const char* name = nullptr;
    const char* file = nullptr;
};

// A grid other than "T08" is treated as T32 here, so callers must have checked the grid first. The
// returned pointer refers into info and lives no longer than the data set.
CoverageSlot CoverageOfContent(TileDataPathInfo& info, const UNI::String& grid, int content) {
    const bool t08 = grid == "T08";
    switch (content) {
        case kTileChartData:
            return t08 ? CoverageSlot{&info.t08, "T08", "T08/coverage.xml"}
                       : CoverageSlot{&info.t32, "T32", "T32/coverage.xml"};
        // Community depth has a coverage in the T08 grid alone. For a T32 tile the slot stays
        // empty, and callers then change just the file and its cached version.
        case kTileCommunityDepth:
            return t08 ? CoverageSlot{&info.ugd08, "UGD08", "T08/coverage_UGD.xml"}
                       : CoverageSlot{};
        case kTileS57:
            return t08 ? CoverageSlot{&info.s57t08, "S57T08", "T08/coverage_S57.xml"}
                       : CoverageSlot{&info.s57t32, "S57T32", "T32/coverage_S57.xml"};
        default:
            return CoverageSlot{};
    }
}

// Brings the coverage's document in from its file (or a rebuild) and marks
// it changed, so that the cell change reaches the file at the next flush and
// never replaces what the file held.
bool OpenCoverageForChange(TileDataPathInfo& info, const CoverageSlot& slot) {
    const UNI::String id(slot.name);
    // Synchronising has to come before Invalidate: once the document is marked as changed it is
    // what gets written, so it must already contain the cells from the file.
    if (!OrvTile::SyncronizeCoverage(id, info.path)) return false;
    slot.coverage->Invalidate(info.path + slot.file, id, OrvCoverage::WritableAccess);
    // Noting the coverage as bound keeps a later first-time read of the file from replacing cell
    // changes that have not been flushed yet.
    info.boundCoverages.insert(id);
    return true;
}

// Finds the data set and checks that it accepts installs; info is dereferenced only after a
// successful lookup. The caller holds DataMutex, and info may be used only as long as it does.
bool WritableDataSet(const UNI::String& folder, TileDataPathInfo*& info) {
    return OrvTile::GetTileDataPathInfo(folder, info) && info->IsWritable();
}

// The row folder of a tile, made with its grid folder when missing.
UNI::String MakeRowFolder(const TileDataPathInfo& info, const UNI::String& grid, unsigned row) {
    // The grid folder comes first because the row folder lies inside it. Neither result is
    // checked: a folder that could not be made shows up as a failed move into it.
    Directory::Create(info.path + grid);
    const UNI::String rowFolder = RowFolder(info.path, grid.cString(), row);
    Directory::Create(rowFolder);
    return rowFolder;
}

// Leaves extents untouched when the header cannot be read, so callers that ignore the result keep
// their earlier value.
bool ReadExtents(const UNI::String& file, OrvGeoRect& extents) {
    OrvChart::ChartHeader header;
    if (!OrvChart::ReadChartHeader(file, header)) return false;
    extents = OrvGeoRect(header.lowerLeft, header.upperRight);
    return true;
}

// Records the installed cell and version; false when the coverage refused.
bool RecordInstalled(TileDataPathInfo& info, const UNI::String& grid, unsigned row, unsigned column,
                     const UNI::String& tile, int content, int version) {
    // Once a tile has been moved in, the data set counts as having tiles, whatever Validate found
    // before.
    info.status = OrvTile::kHasTiles;
    if (content == kTileChartData || content == kTileCommunityDepth || content == kTileS57) {
        info.tilesCache.UpdateCache(tile, version, content);
    }
    // The version is already in the tiles cache at this point, so a coverage that refuses the cell
    // makes the install report failure but does not take the version back.
    const CoverageSlot slot = CoverageOfContent(info, grid, content);
    // Descriptions and T32 community depth have no coverage, which counts as success.
    if (slot.coverage == nullptr) return true;
    if (!OpenCoverageForChange(info, slot)) return false;
    return slot.coverage->Insert(row, column) != OrvCoverage::CellFailed;
}

// Turns a map of newer versions into transfer items, up to three for one tile. A version of -1
// means there is nothing to send for that content; the test also keeps -1 from being cast to
// 4294967295.
void AppendTileItems(const UNI::String& folder, const OrvTilesCache::VersionMap& newer,
                     bool withS57, std::vector<Item>& items) {
    for (const auto& [name, versions] : newer) {
        UNI::String relative;
        // A name that gives no relative path cannot be located on the disk and is left out of the
        // list.
        if (!OrvTile::GetRelativePath(name, relative)) continue;
        const UNI::String base = folder + relative;
        if (versions.qz2 != -1) {
            // The chart file that is there: ".qz4" when no ".qz2" exists.
            const bool qz4 = !IsRegularFile(base + ".qz2") && IsRegularFile(base + ".qz4");
            // When neither chart file exists, qz4 is false and the item still names the ".qz2"
            // file.
            items.emplace_back(Item::kChartTile, base + (qz4 ? ".qz4" : ".qz2"),
                               static_cast<uint32_t>(versions.qz2));
        }
        if (versions.ugd != -1) {
            items.emplace_back(Item::kUgcTile, base + ".ugd", static_cast<uint32_t>(versions.ugd));
        }
        if (withS57 && versions.s57 != -1) {
            items.emplace_back(Item::kS57Tile, base + ".s57", static_cast<uint32_t>(versions.s57));
        }
    }
}

}  // namespace

// The locking entry point. The mutex is not recursive, so code that already holds it, such as
// Install, has to call SingleInstallNoLock instead.
int OrvTile::SingleInstall(const UNI::String& path, int version, OrvGeoRect* extents,
                           const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    return SingleInstallNoLock(path, version, extents, folder);
}

// Installs one downloaded file, plain or zipped, with DataMutex held by the caller. The name and
// the data set are checked before the disk is touched; then the file is moved into its row folder,
// the version and coverage cell are recorded, and the extents are read last. A failure after the
// move leaves the file in the row folder.
int OrvTile::SingleInstallNoLock(const UNI::String& path, int version, OrvGeoRect* extents,
                                 const UNI::String& folder) {
    const Path parsed(path);
    UNI::String fileName = parsed.FileName();
    unsigned row = 0, column = 0;
    // For a zip this reads the archive's own name, so grid, row and column come from it; the entry
    // picked later must have the same base name.
    const UNI::String grid = GetIndexes(fileName, row, column);
    if (!(grid == "T08") && !(grid == "T32")) return kInstallFailed;
    TileDataPathInfo* info = nullptr;
    if (!WritableDataSet(folder, info)) return kInstallFailed;

    UNI::String source = path;
    // A zip is unpacked into a folder of its own beside it, so its entries
    // never replace (and then remove) other downloads of the same names; the
    // folder goes on every way out.
    struct Staging {
        UNI::String folder;
        ~Staging() {
            // An empty folder means that nothing was unpacked, and then there is nothing to
            // delete.
            if (!folder.empty()) Directory::RecursiveDelete(folder);
        }
    } staging;
    if (parsed.GetFileExtension() == "zip") {
        staging.folder = parsed.GetPath() + ".unpack-" + parsed.GetFileName() + "/";
        // Leftovers of an interrupted install are cleared first, so they cannot mix with the
        // entries unpacked now.
        Directory::RecursiveDelete(staging.folder);
        std::vector<UNI::String> names;
        if (!Directory::Create(staging.folder) ||
            !OrvArchiver::UnzipArchive(path, staging.folder, names)) {
            // An archive that cannot be unpacked is deleted from the downloads; the staging folder
            // goes with the return.
            std::remove(path.cString());
            return kInstallFailed;
        }
        UNI::String chosen;
        for (const UNI::String& name : names) {
            // The first entry named like the archive, extension aside, is taken: "X.zip" yields
            // "X.qz2" or "X.ugd", whichever is listed first. Other entries vanish with the staging
            // folder.
            if (BaseOf(name) == parsed.GetFileName()) {
                chosen = name;
                break;
            }
        }
        if (chosen.empty()) return kInstallFailed;
        source = staging.folder + chosen;
        // From here on fileName carries the entry's extension, which decides the content kind and
        // the target name.
        fileName = Path(chosen).FileName();
    }
    // The entry chosen from an archive passes the same check as a plain file.
    const int content = ContentOfExtension(ExtensionOf(fileName));
    if (content == kNoContent) return kInstallFailed;
    // The row folder is made only after the extension was accepted, so a refused file leaves no
    // new folders behind.
    const UNI::String target = MakeRowFolder(*info, grid, row) + "/" + fileName;
    // This is a move, not a copy: after success the source no longer exists in the downloads or
    // the staging folder.
    if (!Directory::Rename(source, target, false)) return kInstallFailed;
    if (!RecordInstalled(*info, grid, row, column, BaseOf(fileName), content, version)) {
        return kInstallFailed;
    }
    if (extents != nullptr && !ReadExtents(target, *extents)) return kInstallFailed;
    return kInstallDone;
}

// Installs a zip held in memory. Its first entry names the tile and decides which content is
// recorded; the other entries of the same tile are moved in beside it.
int OrvTile::SingleInstall(const void* data, uint32_t length, int version, OrvGeoRect* extents,
                           const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (data == nullptr || !WritableDataSet(folder, info)) return kInstallFailed;
    std::vector<UNI::String> entries;
    if (!OrvArchiver::GetFileList(data, length, entries)) return kInstallFailed;
    const UNI::String first = entries.front();
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(first, row, column);
    // With 8 + 1 + 3 = 12 characters the name has room for the tile, the dot and the extension,
    // and none for a folder in front.
    if (first.size() != kArchivedEntryNameLength || (!(grid == "T08") && !(grid == "T32"))) {
        return kInstallFailed;
    }
    const int content = ContentOfExtension(ExtensionOf(first));
    // The first entry must be chart data or community depth; an archive that starts with S57 data
    // or a text is refused before anything is written.
    if (content != kTileChartData && content != kTileCommunityDepth) return kInstallFailed;
    const UNI::String tile = BaseOf(first);
    const UNI::String rowFolder = MakeRowFolder(*info, grid, row);

    // Unpacked apart first: only the entries of this tile (its name with an
    // accepted extension) move into the row folder. Any other entry could
    // replace another tile's file without its coverage or version.
    const UNI::String staging = rowFolder + "/.unpack-" + tile + "/";
    Directory::RecursiveDelete(staging);
    std::vector<UNI::String> names;
    bool unpacked =
        Directory::Create(staging) && OrvArchiver::UnzipArchive(data, length, staging, names);
    if (unpacked) {
        for (const UNI::String& name : names) {
            if (!(BaseOf(name) == tile) || ContentOfExtension(ExtensionOf(name)) == kNoContent) {
                continue;
            }
            // Rename stands before "&& unpacked" so that it runs for the remaining entries even
            // after one has failed, while a single failure still makes the result false.
            unpacked = Directory::Rename(staging + name, rowFolder + "/" + name, false) && unpacked;
        }
    }
    // Deleted before the result is tested, so the staging folder disappears on success and failure
    // alike.
    Directory::RecursiveDelete(staging);
    if (!unpacked) return kInstallFailed;
    // The version is recorded before the header is read, so a failed read
    // leaves no installed tile without its version.
    if (!RecordInstalled(*info, grid, row, column, tile, content, version)) return kInstallFailed;
    if (extents != nullptr && !ReadExtents(rowFolder + "/" + first, *extents)) {
        return kInstallFailed;
    }
    return kInstallDone;
}

// Installs the files found in the downloads folder with version 0. The result says that there were
// files, not that they were accepted, since the result of the single installs is not looked at.
bool OrvTile::Install(const UNI::String& downloads, bool writeDescriptions,
                      const UNI::String& description, const UNI::String& folder) {
    const UNI::String from = Path::Validate(downloads);
    std::vector<UNI::String> names;
    if (from.empty()) return false;
    // The list is taken before the loop, so the description files written below do not add rounds
    // of their own.
    Directory::EnumFiles(from, Directory::Files, names);
    for (const UNI::String& name : names) {
        if (writeDescriptions) {
            const UNI::String text = from + BaseOf(name) + ".txt";
            if (std::FILE* file = std::fopen(text.cString(), "wb")) {
                const bool written = std::fwrite(description.cString(), 1, description.size(),
                                                 file) == description.size();
                // The file is closed before it is installed, because installing moves it. fclose
                // runs even after a short write, and its result counts because buffered text may
                // fail to reach the disk only then.
                if (std::fclose(file) == 0 && written) {
                    std::lock_guard<std::mutex> guard(DataMutex());
                    SingleInstallNoLock(text, 0, nullptr, folder);
                }
            }
            // A listed text has just been rewritten with the description and installed, so there
            // is nothing left to move under its name.
            if (ExtensionOf(name) == "txt") continue;
        }
        // The mutex is taken anew for each file, which lets other threads in between two installs.
        std::lock_guard<std::mutex> guard(DataMutex());
        SingleInstallNoLock(from + name, 0, nullptr, folder);
    }
    // The installs only mark coverages as changed; this flush, done once after the loop with the
    // mutex free, brings them to their files.
    FlushCoverageDB(UNI::String(), folder);
    return !names.empty();
}

bool OrvTile::Uninstall(const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                        const OrvGeoPoint& upperRight, const UNI::String& folder) {
    constexpr double kMargin = 0.5;
    // Each test excludes just the other grid: "T08" selects T08 alone, "T32" selects T32 alone,
    // and a different text selects both.
    const bool t08 = !(grid == "T32");
    const bool t32 = !(grid == "T08");
    KeyMap cellsT08, cellsT32;
    if (t08) SelectByArea(lowerLeft, upperRight, kCellSizeT08, cellsT08, kMargin, false);
    if (t32) SelectByArea(lowerLeft, upperRight, kCellSizeT32, cellsT32, kMargin, false);
    // SingleUninstall takes DataMutex itself, so it must not be held here. Cells without files
    // pass through harmlessly, and the results are not passed on.
    for (const auto& [key, unused] : cellsT08)
        SingleUninstall(NameOfKey("T08", key), nullptr, folder);
    for (const auto& [key, unused] : cellsT32)
        SingleUninstall(NameOfKey("T32", key), nullptr, folder);
    return true;
}

// Removes a tile's chart, community depth and S57 files one after another. Trouble with one
// content is remembered in failed but does not keep the others from being removed.
int OrvTile::SingleUninstall(const UNI::String& name, OrvGeoRect* extents,
                             const UNI::String& folder) {
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(name, row, column);
    if (grid.empty() || name.size() != kInstallNameChars) return kInstallFailed;
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!WritableDataSet(folder, info)) return kInstallFailed;
    const UNI::String base = RowFolder(info->path, grid.cString(), row) + "/" + name;
    bool failed = false;
    for (const int content : {kTileChartData, kTileCommunityDepth, kTileS57}) {
        UNI::String file;
        switch (content) {
            case kTileChartData:
                // Prefers ".qz2" and falls back to ".qz4" only when that is the one present. With
                // neither there, the name ends in ".qz2" and the remove below finds nothing.
                file = IsRegularFile(base + ".qz2") || !IsRegularFile(base + ".qz4")
                           ? base + ".qz2"
                           : base + ".qz4";
                // The header must be read before the file is removed. A failed read does not stop
                // the uninstall.
                if (extents != nullptr) ReadExtents(file, *extents);
                break;
            case kTileCommunityDepth:
                file = base + ".ugd";
                break;
            default:
                file = base + ".s57";
                break;
        }
        if (std::remove(file.cString()) != 0) {
            // A file that is not there is uninstalled already.
            if (IsRegularFile(file)) failed = true;
            continue;
        }
        const CoverageSlot slot = CoverageOfContent(*info, grid, content);
        // Delete runs only on a coverage that was brought in first; otherwise the change would
        // apply to a document lacking the file's cells.
        if (slot.coverage != nullptr &&
            (!OpenCoverageForChange(*info, slot) || !slot.coverage->Delete(row, column))) {
            failed = true;
        }
        // The version -1 marks the content as absent, so later comparisons no longer offer it for
        // transfer.
        info->tilesCache.UpdateCache(name, -1, content);
    }
    return failed ? kInstallFailed : kInstallDone;
}

void OrvTile::FilterAlreadyUpToDateTiles(std::vector<OrvTileDescriptor>& tiles,
                                         uint64_t& totalBytes, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    // For an unknown data set both the list and the byte total stay as they were.
    if (GetTileDataPathInfo(folder, info))
        info->tilesCache.FilterAlreadyUpToDateTiles(tiles, totalBytes);
}

bool OrvTile::IsTileAlreadyUpToDate(const OrvTileDescriptor& tile, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    // An unknown data set answers false, so the tile counts as one still to be fetched.
    return GetTileDataPathInfo(folder, info) && info->tilesCache.IsTileAlreadyUpToDate(tile);
}

bool OrvTile::GetPublishedUGDcoverageLastModifiedDate(UNI::String& date,
                                                      const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    return GetTileDataPathInfo(folder, info) &&
           info->tilesCache.GetPublishedUGDcoverageLastModifiedDate(date);
}

bool OrvTile::SaveCacheOnDisk(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    return GetTileDataPathInfo(folder, info) && info->tilesCache.SaveCacheOnDisk();
}

void OrvTile::SetMaxUnsavedUpdatesNumber(uint32_t count, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (GetTileDataPathInfo(folder, info)) info->tilesCache.SetMaxUnsavedUpdatesNumber(count);
}

// Needs no lock, since it looks at the given path and not at the registry.
bool OrvTile::IsCacheSnapshotPresentAtPath(const UNI::String& snapshot) {
    return OrvTilesCache::IsCachePresentAtPath(Path::Validate(snapshot));
}

// Lists what is newer here than on the card, then brings the card's copy of the cache up to date.
// False also means that the checksums already match, in which case items is untouched.
bool OrvTile::UpdateCacheSnapshotAtPath(const UNI::String& snapshot, std::vector<Item>& items,
                                        const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    if (info->tilesCache.CompareChecksum(Path::Validate(snapshot))) return false;
    OrvTilesCache card(snapshot);
    // The list has to be built before the copy below replaces the card's cache; afterwards there
    // would be no difference left to find. S57 items are included here, unlike in
    // GetToUpdateTilesList.
    GetToUpdateTilesListNoLock(card, items, true, folder);
    return info->tilesCache.CreateCopyAtPath(Path::Validate(snapshot));
}

bool OrvTile::GetToUpdateTilesList(const UNI::String& snapshot, std::vector<Item>& items,
                                   const UNI::String& folder) {
    // The card's cache is constructed before the mutex is taken, so other threads need not wait
    // for it.
    OrvTilesCache card(snapshot);
    std::lock_guard<std::mutex> guard(DataMutex());
    return GetToUpdateTilesListNoLock(card, items, false, folder);
}

bool OrvTile::GetToUpdateTilesListNoLock(OrvTilesCache& snapshot, std::vector<Item>& items,
                                         bool withS57, const UNI::String& folder) {
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    OrvTilesCache::VersionMap newer;
    // The comparison is made from the data set's side, so newer receives the versions in which
    // this data set is ahead of the card.
    info->tilesCache.Compare(snapshot, newer, kCacheCompareNewerInThis);
    AppendTileItems(info->path, newer, withS57, items);
    return true;
}

bool OrvTile::GetToUpdateRegionsList(const UNI::String& snapshot, std::vector<Item>& items,
                                     const UNI::String& folder) {
    OrvRegionsCache card(snapshot);
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    std::map<UNI::String, Velmarsh::UTL::DateTime> newer;
    info->regionsCache.Compare(card, newer, kCacheCompareNewerInThis);
    for (const auto& [region, date] : newer) {
        // Regions have no version number of their own; one is derived from the update date.
        items.emplace_back(Item::kRegion, info->path + "Regions/" + region + ".erpd",
                           Item::GetVersionFromDate(date));
    }
    return true;
}

bool OrvTile::BuildCache(const TileVersions& versions, std::map<UNI::String, TileVersions>& map,
                         const UNI::String& folder) {
    // Cleared before the lookup, so an unknown data set leaves an empty map and not old entries.
    map.clear();
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info)) return false;
    TilesInternal::BuildTilesCacheAt(info->path, versions, map);
    return true;
}

bool OrvTile::ConvertCache(const std::map<unsigned long, TileVersions>& old,
                           std::map<UNI::String, TileVersions>& map) {
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(UNI::String(), info)) return false;
    return TilesInternal::ConvertEarlierTilesCache(old, map, info->path);
}

void TilesInternal::BuildTilesCacheAt(const UNI::String& folder, const OrvTileVersions& versions,
                                      std::map<UNI::String, OrvTileVersions>& map) {
    map.clear();
    // A mutable copy to call Slot on, since the parameter is const.
    OrvTileVersions given = versions;
    for (const char* grid : {"T08/", "T32/"}) {
        std::vector<UNI::String> rows;
        Directory::EnumFiles(folder + grid, Directory::Folders, rows);
        for (const UNI::String& row : rows) {
            std::vector<UNI::String> files;
            Directory::EnumFiles(folder + grid + row + "/*.*", Directory::Files, files);
            for (const UNI::String& file : files) {
                unsigned r = 0, c = 0;
                if (OrvTile::GetIndexes(file, r, c).empty()) continue;
                // The entry is made for a file whose name gives a grid, whatever its extension;
                // files of one tile share it and fill separate slots.
                OrvTileVersions& entry = map[file.subString(0, kInstallNameChars)];
                int slot = kNoContent;
                // Maps the registry's file types to content slots: a file of type 3 copies the
                // given community depth version. Other types leave the entry's slots as they are.
                switch (OrvChart::FileTypeFromFileName(file)) {
                    case 0:
                        slot = kTileChartData;
                        break;
                    case 3:
                        slot = kTileCommunityDepth;
                        break;
                    case 4:
                        slot = kTileS57;
                        break;
                    default:
                        break;
                }
                if (slot != kNoContent) *entry.Slot(slot) = *given.Slot(slot);
            }
        }
    }
}

// Rebuilds name-keyed versions from an older map whose keys do not tell T08 from T32. The files on
// the disk decide which names exist; the old versions are then applied where they can be assigned
// without doubt.
bool TilesInternal::ConvertEarlierTilesCache(const std::map<unsigned long, OrvTileVersions>& old,
                                             std::map<UNI::String, OrvTileVersions>& map,
                                             const UNI::String& folder) {
    if (folder.empty()) return false;
    int32_t lowest = 0;
    for (const auto& [key, versions] : old) {
        if (versions.qz2 == -1) continue;
        // Here 0 stands for "none found yet": old versions 7, -1 and 4 give 7, then 7 again, then
        // 4.
        lowest = lowest == 0 ? versions.qz2 : std::min(lowest, versions.qz2);
    }
    OrvTileVersions built;
    built.qz2 = lowest;
    built.ugd = 0;
    built.s57 = 0;
    // Chart files start at the lowest old version, community depth and S57 files at 0; the loop
    // below can only raise these values.
    BuildTilesCacheAt(folder, built, map);
    for (const auto& [key, versions] : old) {
        // The old key gives the digits without a grid, so the same digits are looked up under
        // both.
        const UNI::String digits = OrvTile::NameOfKey(UNI::String(), key);
        const auto t08 = map.find(UNI::String("T08") + digits);
        const auto t32 = map.find(UNI::String("T32") + digits);
        if (t08 != map.end()) {
            OrvTileVersions& v = t08->second;
            if (v.ugd != -1) v.ugd = std::max(v.ugd, versions.ugd);
            // With a tile in both grids, the old chart version could belong to either, so both
            // keep the lowest. For a lowest of 4 and an old version of 9, a T08 tile alone gets 9,
            // but a pair stays at 4 each.
            if (t32 == map.end() && v.qz2 != -1) v.qz2 = std::max(v.qz2, versions.qz2);
        } else if (t32 != map.end() && t32->second.qz2 != -1) {
            t32->second.qz2 = std::max(t32->second.qz2, versions.qz2);
        }
    }
    return true;
}

}  // namespace Orvane
