// The coverage files of the tile data sets: which coverage lives in which
// file, bringing each in step with its file, rebuilding it from the tile
// folders, the last-update stamps, the pages for the tile server and the
// published community-depth coverage.

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_internal.h"

namespace Orvane {

namespace {

using TilesInternal::DataMutex;
using TilesInternal::IsRegularFile;
using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::File;

struct CoverageKind {
    const char* name;
    const char* file;  // relative to the data-set folder
    const char* grid;
    std::vector<const char*> patterns;  // files counted by a rebuild
    OrvCoverage TileDataPathInfo::*member;
};

const CoverageKind kT08Coverage{
    "T08", "T08/coverage.xml", "T08", {"*.qz2", "*.qz4"}, &TileDataPathInfo::t08};
const CoverageKind kT32Coverage{
    "T32", "T32/coverage.xml", "T32", {"*.qz2", "*.qz4"}, &TileDataPathInfo::t32};
const CoverageKind kUgdCoverage{
    "UGD08", "T08/coverage_UGD.xml", "T08", {"*.ugd"}, &TileDataPathInfo::ugd08};
const CoverageKind kS57T08Coverage{
    "S57T08", "T08/coverage_S57.xml", "T08", {"*.s57"}, &TileDataPathInfo::s57t08};
const CoverageKind kS57T32Coverage{
    "S57T32", "T32/coverage_S57.xml", "T32", {"*.s57"}, &TileDataPathInfo::s57t32};
const CoverageKind kPublishedCoverage{
    "PUBL_UGD08", "T08/coverage_PUBL_UGD.xml", "T08", {}, &TileDataPathInfo::publUgd08};

// The order of a rebuild.
const CoverageKind* const kRebuilt[] = {&kT08Coverage, &kT32Coverage, &kS57T08Coverage,
                                        &kS57T32Coverage, &kUgdCoverage};
// The order of a flush.
const CoverageKind* const kFlushed[] = {&kT08Coverage, &kT32Coverage, &kUgdCoverage,
                                        &kS57T08Coverage, &kS57T32Coverage};
// The coverages that carry the last-update stamp.
const CoverageKind* const kStamped[] = {&kT08Coverage, &kT32Coverage, &kUgdCoverage};

// The text the tile server receives for a data set without any coverage
// row. It is sent as it always was, unbalanced as it is, because the server
// expects exactly these bytes.
constexpr const char* kEmptyCoveragePage =
    "<?xml version=\"1.0\" ?><root id=\"T08\"> <root id=\"T32\" />";
constexpr const char* kSafeCopySuffix = ".temp";
constexpr const char* kObsoleteSuffix = ".obsolete";

const CoverageKind* KindOf(const UNI::String& name) {
    for (const CoverageKind* kind : {&kT08Coverage, &kT32Coverage, &kUgdCoverage, &kS57T08Coverage,
                                     &kS57T32Coverage, &kPublishedCoverage}) {
        if (name == kind->name) return kind;
    }
    return nullptr;
}

OrvCoverage::coverage_access_mode ModeOf(const TileDataPathInfo& info) {
    return info.IsWritable() ? OrvCoverage::WritableAccess : OrvCoverage::ReadOnlyAccess;
}

// A row folder's name as its row number; false for anything but digits.
bool RowNumber(const UNI::String& text, uint64_t& row) {
    if (text.empty() || text.size() > 9) return false;
    row = 0;
    for (uint64_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        row = row * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// The files of one row folder of a grid.
struct RowFiles {
    uint64_t row = 0;
    std::vector<UNI::String> files;
};

// The row folders of each grid folder, listed once for the whole rebuild:
// every coverage of a grid reads the same folders.
class GridListing {
public:
    const std::vector<RowFiles>& Of(const UNI::String& dataSet, const char* grid) {
        const auto [it, added] = mGrids.try_emplace(grid);
        if (!added) return it->second;
        const UNI::String gridFolder = dataSet + grid + "/";
        std::vector<UNI::String> rows;
        Directory::EnumFiles(gridFolder, Directory::Folders, rows);
        for (const UNI::String& rowName : rows) {
            RowFiles rowFiles;
            if (!RowNumber(rowName, rowFiles.row)) continue;
            Directory::EnumFiles(gridFolder + rowName + "/", Directory::Files, rowFiles.files);
            it->second.push_back(std::move(rowFiles));
        }
        return it->second;
    }

private:
    std::map<std::string, std::vector<RowFiles>> mGrids;
};

// The name ends in the pattern's extension ("*.qz2"), letter case ignored.
bool HasExtension(const UNI::String& name, const char* pattern) {
    const char* extension = std::strrchr(pattern, '.');
    const uint64_t dot = name.findLastOf('.');
    if (extension == nullptr || dot == UNI::String::npos) return false;
    return name.subString(dot + 1).caseInsensitiveCompare(extension + 1) == 0;
}

bool Registered(const UNI::String& folder, TileDataPathInfo*& info) {
    return OrvTile::GetTileDataPathInfo(folder, info);
}

}  // namespace

bool OrvTile::SyncronizeCoverage(const UNI::String& name, const UNI::String& folder) {
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    const CoverageKind* kind = KindOf(name);
    if (kind == nullptr) return false;
    const auto mode = ModeOf(*info);
    const UNI::String file = info->path + kind->file;
    OrvCoverage& coverage = info->*(kind->member);
    const UNI::String id(kind->name);
    const bool bound = info->boundCoverages.count(id) != 0;
    if (kind == &kPublishedCoverage) {
        // Installed whole, never rebuilt or changed here.
        if (!IsRegularFile(file)) return false;
        if (bound) return true;
        const bool ok = coverage.Syncronize(file, id, mode);
        if (ok) info->boundCoverages.insert(id);
        return ok;
    }
    const bool current = IsRegularFile(file) && !IsRegularFile(file + kSafeCopySuffix);
    if (mode == OrvCoverage::WritableAccess) {
        // A current file already bound to its document is what the document
        // holds: nothing to read, nothing to write.
        if (bound && current) return true;
        // A change mark left from an earlier run: the file may lag behind
        // the tiles, which only a rebuild can tell.
        if (!bound && IsRegularFile(file + kSafeCopySuffix)) {
            return RestoreCoverageDB_private(info->path, id);
        }
    }
    const bool ok = coverage.Syncronize(file, id, mode);
    if (ok) info->boundCoverages.insert(id);
    if (!ok && mode == OrvCoverage::WritableAccess)
        return RestoreCoverageDB_private(info->path, id);
    return ok;
}

bool OrvTile::RestoreCoverageDB_private(const UNI::String& folder, const UNI::String& name) {
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info) || !info->IsWritable()) return false;
    if (!name.empty() && (KindOf(name) == nullptr || KindOf(name) == &kPublishedCoverage)) {
        return false;
    }
    GridListing listing;
    for (const CoverageKind* kind : kRebuilt) {
        if (!name.empty() && !(name == kind->name)) continue;
        const UNI::String id(kind->name);
        const UNI::String file = info->path + kind->file;
        OrvCoverage& coverage = info->*(kind->member);
        coverage.Clear(file, id, OrvCoverage::WritableAccess);
        info->boundCoverages.insert(id);

        for (const RowFiles& rowFiles : listing.Of(info->path, kind->grid)) {
            for (const char* pattern : kind->patterns) {
                std::vector<uint64_t> columns;
                for (const UNI::String& fileName : rowFiles.files) {
                    if (!HasExtension(fileName, pattern)) continue;
                    unsigned tileRow = 0, column = 0;
                    const UNI::String grid = GetIndexes(fileName, tileRow, column);
                    // A tile in the wrong row folder, or of the other grid,
                    // is not where a reader would look for it.
                    if (!(grid == kind->grid) || tileRow != rowFiles.row) continue;
                    columns.push_back(column);
                }
                if (columns.empty()) continue;
                if (coverage.Insert(rowFiles.row, columns) == OrvCoverage::CellFailed) return false;
            }
        }
        if (!coverage.Syncronize(file, id, OrvCoverage::WritableAccess)) return false;
    }
    return true;
}

bool OrvTile::RestoreCoverageDB(const UNI::String& folder) {
    if (folder.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    return RestoreCoverageDB_private(folder, UNI::String());
}

bool OrvTile::FlushCoverageDB(const UNI::String& name, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    if (!name.empty()) return SyncronizeCoverage(name, folder);
    for (const CoverageKind* kind : kFlushed) {
        if (!SyncronizeCoverage(UNI::String(kind->name), folder)) return false;
    }
    return true;
}

bool OrvTile::ReloadCoverageDB(const UNI::String& name, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    for (const CoverageKind* kind : kStamped) {
        if (name.empty() || name == kind->name) (info->*(kind->member)).SetNeedReload();
    }
    return true;
}

bool OrvTile::SetLastUpdated(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    if (!info->IsWritable()) return true;
    const Velmarsh::UTL::DateTime now = OrvGetCurrent::GMTDateAndTime();
    for (const CoverageKind* kind : kStamped) {
        const UNI::String file = info->path + kind->file;
        OrvCoverage& coverage = info->*(kind->member);
        const bool present = IsRegularFile(file);
        coverage.Invalidate(file, UNI::String(kind->name), OrvCoverage::WritableAccess);
        if (present) info->boundCoverages.insert(UNI::String(kind->name));
        coverage.SetDate(now);
    }
    return true;
}

bool OrvTile::ResetLastUpdated(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    if (!info->IsWritable()) return true;
    for (const CoverageKind* kind : kFlushed) {
        if (!SyncronizeCoverage(UNI::String(kind->name), folder)) return false;
    }
    const Velmarsh::UTL::DateTime initial = OrvCoverage::GetDefaultLastUpdateCheckDate();
    for (const CoverageKind* kind : kStamped) {
        OrvCoverage& coverage = info->*(kind->member);
        Velmarsh::UTL::DateTime date;
        if (!coverage.GetDate(date) || date == initial) continue;
        const UNI::String file = info->path + kind->file;
        coverage.Invalidate(file, UNI::String(kind->name), OrvCoverage::WritableAccess);
        coverage.SetDate(initial);
        SyncronizeCoverage(UNI::String(kind->name), folder);
    }
    return true;
}

bool OrvTile::GetCoverageStringList(std::vector<UNI::String>& pages, const UNI::String& name,
                                    int type, unsigned pageSize, bool withoutTimestamp,
                                    const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    bool result = true;
    const auto paginate = [&](const CoverageKind& kind, bool syncOnlyWhileOk) {
        if (!syncOnlyWhileOk || result) result = SyncronizeCoverage(UNI::String(kind.name), folder);
        // Paged even after a failed synchronisation: the server learns what
        // the document holds.
        (info->*(kind.member)).DoPagination(pageSize, pages, withoutTimestamp);
    };
    const auto named = [&name](const char* a, const char* b) {
        return name.empty() || name == a || name == b;
    };
    if (type == kTileCommunityDepth) {
        if (named("UGD08", "T08")) paginate(kUgdCoverage, false);
    } else if (type == kTileS57) {
        if (named("S57T08", "T08")) paginate(kS57T08Coverage, false);
        if (named("S57T32", "T32")) paginate(kS57T32Coverage, true);
    } else {
        if (named("T08", "T08")) paginate(kT08Coverage, false);
        if (named("T32", "T32")) paginate(kT32Coverage, true);
    }
    if (pages.empty()) pages.emplace_back(kEmptyCoveragePage);
    return result;
}

bool OrvTile::InstallPublishedCoverage(const UNI::String& file, const UNI::String& name,
                                       const UNI::String& date, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info) || !info->IsWritable() || !(name == "UGD08")) return false;
    const UNI::String id(kPublishedCoverage.name);
    const UNI::String current = info->path + kPublishedCoverage.file;
    const UNI::String obsolete = current + kObsoleteSuffix;
    info->publUgd08.Create(UNI::String(), id);
    info->boundCoverages.erase(id);
    if (IsRegularFile(current)) {
        File::Delete(obsolete);
        if (!Directory::Rename(current, obsolete, false)) return false;
    }
    if (Directory::Rename(file, current, false) && SyncronizeCoverage(id, folder)) {
        File::Delete(obsolete);
        return info->tilesCache.SetPublishedUGDcoverageLastModifiedDate(date);
    }
    // The download is unusable: the previous coverage comes back, read from
    // its own file by a document bound to none (a bound one would save over
    // it).
    File::Delete(current);
    if (IsRegularFile(obsolete)) Directory::Rename(obsolete, current, false);
    info->publUgd08.Create(UNI::String(), id);
    info->boundCoverages.erase(id);
    SyncronizeCoverage(id, folder);
    return false;
}

bool OrvTile::CheckPublishedCoverage(const UNI::String& tileName, bool& published,
                                     const UNI::String& kind, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!Registered(folder, info)) return false;
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(tileName, row, column);
    if (grid.empty()) return true;
    if (!(kind == "ugd") || !(grid == "T08")) return false;
    if (!SyncronizeCoverage(UNI::String(kPublishedCoverage.name), folder)) return false;
    const int present = info->publUgd08.IsPresent(row, column);
    if (present == OrvCoverage::CellCovered) {
        published = true;
        return true;
    }
    if (present == OrvCoverage::CellNotCovered) {
        published = false;
        return true;
    }
    return false;
}

}  // namespace Orvane
