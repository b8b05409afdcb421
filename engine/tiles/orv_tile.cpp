/*
 * Finds, loads and names chart tiles on two grids, T08 and T32, across a shared registry of data
 * folders. An area becomes a set of cell keys by arithmetic alone; each key yields a row folder
 * and a file name, which are then looked up in the registered folders in turn. An OrvTile object
 * remembers the chart slot it got for each key, so that it can release it later. One non-recursive
 * mutex guards the registry: public entry points take it, and the helpers they call expect it to
 * be held already.
 */
#include "engine/tiles/orv_tile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <set>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings_events.h"
#include "engine/foundation/settings/orv_settings_listener.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_internal.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane {

using TilesInternal::DataMutex;
using TilesInternal::DataPaths;
using TilesInternal::IsFolder;
using TilesInternal::IsRegularFile;
using TilesInternal::RowFolder;
using TilesInternal::RowOfKey;
using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::FileStatus;
using Velmarsh::FileSystem::FileUtil;
using Velmarsh::FileSystem::Path;

// Created on first use, so it is ready whichever static initialiser asks first. Locking it twice
// on one thread is undefined, which is why code that already holds it calls the NoLock variants.
std::mutex& TilesInternal::DataMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<UNI::String, std::unique_ptr<TileDataPathInfo>>& TilesInternal::DataPaths() {
    // Destroyed at exit, and with it every data set, which saves its caches.
    static std::map<UNI::String, std::unique_ptr<TileDataPathInfo>> paths;
    return paths;
}

// Shared by all data sets, like the path table. Hold DataMutex while using the reference.
std::map<UNI::String, Velmarsh::UTL::DateTime>& TilesInternal::LoadedRegions() {
    static std::map<UNI::String, Velmarsh::UTL::DateTime> regions;
    return regions;
}

namespace {

// Between neighbouring rows and columns the grid leaves this overlap, degrees.
constexpr double kOverlapDeg = 0.0001;
constexpr double kRowOriginDeg = 0.133184;
constexpr unsigned long kKeyMask = 0x3FFFFF0;
constexpr unsigned kBase = 37;
constexpr int kNameDigits = 5;
constexpr int kGridNameLength = 3;
constexpr int kTileNameLength = kGridNameLength + kNameDigits;
constexpr double kLoadMargin = 0.5;
constexpr int kMaxDescriptionBytes = 2048;
constexpr const char* kNoDescription = "Sorry\nNo Detailed Charts Available";
constexpr const char* kT08Name = "T08";
constexpr const char* kT32Name = "T32";
// Every section of a tile file.
constexpr unsigned kAllSections = 0xFF;

// Rounds towards zero, so a value between -1 and 0 becomes zero rather than -1. The column
// arithmetic in SelectByArea relies on this at the western edge.
double Trunc(double v) { return std::trunc(v); }

// The width in degrees of longitude of a cell whose band starts at `south`:
// the cell is as wide in projected metres as it is high.
double CellWidthDeg(double south, double cellSize) {
    // The height of the band is measured in projected units, laid out along x from longitude 0 and
    // converted back; the longitude reached is the width. A failed conversion gives 0.0, which
    // callers reject with their test for a positive width.
    OrvGeoPoint bottom;
    OrvGeoPoint top;
    if (!bottom.FromLatLon(south, 0.0) || !top.FromLatLon(south + cellSize, 0.0)) return 0.0;
    const OrvGeoPoint across(top.y - bottom.y, bottom.y);
    double lat = 0.0;
    double lon = 0.0;
    if (!across.ToLatLon(lat, lon)) return 0.0;
    return lon;
}

unsigned long KeyOf(unsigned row, unsigned column) {
    // The cell number sits above four zero bits: cell 1 has key 16, cell 2 has key 32. Keys
    // therefore ascend by row first and then by column, an order CheckAndAdd depends on.
    return ((static_cast<unsigned long>(row) * OrvTile::kColumnsPerRow + column) * 16) & kKeyMask;
}

const char* GridName(int type) {
    if (type == OrvTile::kGridT08) return kT08Name;
    if (type == OrvTile::kGridT32) return kT32Name;
    return nullptr;
}

// Returns 0.0 for an unknown grid name; Select tests for exactly that value.
double CellSizeOf(const UNI::String& grid) {
    if (grid == kT08Name) return OrvTile::kCellSizeT08;
    if (grid == kT32Name) return OrvTile::kCellSizeT32;
    return 0.0;
}

// The value of a base-37 digit, -1 for any other character.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '_') return 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 11;
    return -1;
}

// The order is the order of preference: CheckAndAdd tries the extensions from left to right and
// stops at the first that works. An unknown type gives an empty list, so no file is ever found for
// it.
std::vector<const char*> ExtensionsOf(int type) {
    switch (type) {
        case kTileChartData:
            return {".qz2", ".qz4"};
        case kTileCommunityDepth:
            return {".ugd"};
        case kTileS57:
            return {".s57"};
        default:
            return {};
    }
}

// Taken by value because OrvTile::RemoveDataSet wants a modifiable string, while the events arrive
// as const.
void Unregister(UNI::String previous) {
    OrvTile::RemoveDataSet(previous);
    OrvTileOverlay::RemoveDataSet(previous);
}

// The previous folder goes before the new one comes. The folder has to be registered before
// InstallCoverageDB runs, as that looks it up in the registry and fails for an unknown one.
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

// PowerUp and PowerDown must reach the same listener, hence one static object, built at the first
// call.
OrvSettingsListener& SettingsListener() {
    static OrvSettingsListener listener(FollowSettings);
    return listener;
}

// Projected y of a latitude at longitude 0.
double NorthingOf(double lat) {
    OrvGeoPoint p;
    p.FromLatLon(lat, 0.0);
    return p.y;
}

}  // namespace

// The folder must already end in a separator, since nothing is put between it and the grid name.
// Row 12 of T08 becomes "<folder>T08/12", without a trailing slash. The longest text, a ten-digit
// row, is 14 characters and fits the buffer.
UNI::String TilesInternal::RowFolder(const UNI::String& folder, const char* grid, unsigned row) {
    char text[32];
    std::snprintf(text, sizeof(text), "%s/%u", grid, row);
    return folder + text;
}

// Undoes KeyOf: the shift drops the four low bits, the mask keeps the 22 bits of the cell number,
// and the division leaves the row.
unsigned TilesInternal::RowOfKey(unsigned long key) {
    return static_cast<unsigned>(((key >> 4) & 0x3FFFFF) / OrvTile::kColumnsPerRow);
}

unsigned TilesInternal::ColumnOfKey(unsigned long key) {
    return static_cast<unsigned>(((key >> 4) & 0x3FFFFF) % OrvTile::kColumnsPerRow);
}

bool TilesInternal::IsFolder(const UNI::String& path) {
    return (FileUtil::getFileAttributes(path).flags & FileStatus::Folder) != 0;
}

bool TilesInternal::IsRegularFile(const UNI::String& path) {
    return (FileUtil::getFileAttributes(path).flags & FileStatus::Regular) != 0;
}

// Computed once when the library is loaded (the projection is plain
// arithmetic); loaders on several threads only read them.
double OrvTile::kMinTileLatMM = NorthingOf(OrvTile::kSouthLimitDeg);
double OrvTile::kMaxTileLatMM = NorthingOf(OrvTile::kNorthLimitDeg);

// ---- data sets -----------------------------------------------------------

TileDataPathInfo::TileDataPathInfo()
    : origin(static_cast<DataOrigin>(kNoFolderOrigin)),
      tilesCache(UNI::String()),
      regionsCache(UNI::String()) {
    // With an empty path this sets kFolderMissing without touching the disk.
    Validate();
}

// The caches are built from the normalised member, not from the argument, so path has to be
// declared ahead of both in the class: members are initialised in declaration order.
TileDataPathInfo::TileDataPathInfo(const UNI::String& folder, DataOrigin dataOrigin)
    : path(Path::Validate(folder)), origin(dataOrigin), tilesCache(path), regionsCache(path) {
    Validate();
}

TileDataPathInfo::~TileDataPathInfo() {
    tilesCache.SaveCacheOnDisk();
    regionsCache.SaveOnDisk();
}

// Of the four origins AddDataSetNoLock accepts, 1 to 4, only 2 and 4 count as writable.
// InstallCoverageDB creates no folders for the others.
bool TileDataPathInfo::IsWritable() const {
    const auto value = static_cast<int32_t>(origin);
    return value == 2 || value == 4;
}

// Takes a snapshot of the folder's state. It is run at construction and by ValidateDataset only,
// so files added or deleted in between do not change what GetDatasetStatus reports.
void TileDataPathInfo::Validate() {
    if (path.empty() || !IsFolder(path)) {
        status = OrvTile::kFolderMissing;
        return;
    }
    status = OrvTile::kNoTiles;
    for (const char* grid : {kT08Name, kT32Name}) {
        const UNI::String gridFolder = path + grid + "/";
        std::vector<UNI::String> rows;
        Directory::EnumFiles(gridFolder, Directory::Folders, rows);
        for (const UNI::String& row : rows) {
            std::vector<UNI::String> files;
            Directory::EnumFiles(gridFolder + row + "/", Directory::Files, files);
            // One file of any name in any row folder is enough, so the scan ends at the first hit
            // instead of walking the whole data set.
            if (!files.empty()) {
                status = OrvTile::kHasTiles;
                return;
            }
        }
    }
}

// ---- registry ------------------------------------------------------------

void OrvTile::PowerUp() { SettingsListener().PowerUp(); }

void OrvTile::PowerDown() { SettingsListener().PowerDown(); }

bool OrvTile::AddDataSet(UNI::String& folder, DataOrigin origin,
                         std::vector<UNI::String>* regions) {
    std::lock_guard<std::mutex> guard(DataMutex());
    return AddDataSetNoLock(folder, origin, regions);
}

// The two unnamed strings have no effect; the call is the same as the shorter form, which takes
// the lock.
bool OrvTile::AddDataSet(UNI::String& folder, DataOrigin origin, const UNI::String&,
                         const UNI::String&, std::vector<UNI::String>* regions) {
    return AddDataSet(folder, origin, regions);
}

bool OrvTile::AddDataSetNoLock(const UNI::String& folder, DataOrigin origin,
                               std::vector<UNI::String>* regions) {
    const auto value = static_cast<int32_t>(origin);
    if (value < 1 || value > 4) return false;
    const UNI::String key = Path::Validate(folder);
    // An empty folder would make every tile path relative to wherever the
    // process happens to run.
    if (key.empty()) return false;
    auto& paths = DataPaths();
    // A folder that is already registered keeps its entry, including the origin it was first
    // given. Its regions are still loaded again and the call still succeeds.
    if (paths.find(key) == paths.end()) {
        paths.emplace(key, std::make_unique<TileDataPathInfo>(key, origin));
    }
    // Cleared first so that the caller's list does not mix in codes from an earlier call. Null
    // means the caller does not want the list.
    if (regions != nullptr) regions->clear();
    LoadRegionsFromDataset(key, regions);
    return true;
}

bool OrvTile::RemoveDataSet(UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    return RemoveDataSetNoLock(folder);
}

bool OrvTile::RemoveDataSetNoLock(const UNI::String& folder) {
    const UNI::String key = Path::Validate(folder);
    auto& paths = DataPaths();
    const auto found = paths.find(key);
    if (key.empty() || found == paths.end()) return false;
    // Needs the data set's entry, so it has to run before the erase below destroys it.
    RefreshEnabledRegionsRemovingDataset(*found->second);
    // The destructor saves the data set's pending versions and dates.
    paths.erase(found);
    // The table does not separate its entries by data set, so it is emptied as a whole and the
    // remaining data sets are loaded again.
    TilesInternal::LoadedRegions().clear();
    for (const auto& [path, info] : paths) LoadRegionsFromDataset(path, nullptr);
    return true;
}

// Answers from the stored status without looking at the disk; ValidateDataset refreshes it.
int OrvTile::GetDatasetStatus(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    const auto found = DataPaths().find(Path::Validate(folder));
    return found == DataPaths().end() ? kNotRegistered : found->second->status;
}

bool OrvTile::ValidateDataset(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    const auto found = DataPaths().find(Path::Validate(folder));
    if (found == DataPaths().end()) return false;
    found->second->Validate();
    return true;
}

bool OrvTile::IsDatasetPresent() {
    std::lock_guard<std::mutex> guard(DataMutex());
    for (const auto& [path, info] : DataPaths()) {
        // An existing folder is enough, even one without tiles; only a missing folder does not
        // count.
        if (info->status == kNoTiles || info->status == kHasTiles) return true;
    }
    return false;
}

bool OrvTile::IsPresentInDataset(const UNI::String& filePath) {
    if (filePath.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    const std::string text = filePath.toUtf8();
    for (const auto& [path, info] : DataPaths()) {
        if (text.find(path.toUtf8()) != std::string::npos) return true;
    }
    return false;
}

// Takes no lock: the caller holds DataMutex, and the pointer is good only until the data set is
// removed. An empty folder name stands for the sole data set and fails when there are none or
// several. On failure info is left as it was.
bool OrvTile::GetTileDataPathInfo(const UNI::String& folder, TileDataPathInfo*& info) {
    auto& paths = DataPaths();
    if (folder.empty()) {
        if (paths.size() != 1) return false;
        info = paths.begin()->second.get();
        return true;
    }
    const auto found = paths.find(Path::Validate(folder));
    if (found == paths.end()) return false;
    info = found->second.get();
    return true;
}

uint32_t OrvTile::GetTileDatasetSize(const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(DataMutex());
    const auto found = DataPaths().find(Path::Validate(folder));
    if (found == DataPaths().end()) return 0;
    // Summed in 64 bits: a data set of several GiB must not wrap around.
    uint64_t total = 0;
    for (const char* grid : {kT08Name, kT32Name}) {
        const UNI::String gridFolder = found->first + grid + "/";
        std::vector<UNI::String> rows;
        Directory::EnumFiles(gridFolder, Directory::Folders, rows);
        for (const UNI::String& row : rows) {
            const UNI::String rowFolder = gridFolder + row + "/";
            std::vector<UNI::String> files;
            Directory::EnumFiles(rowFolder, Directory::Files, files);
            for (const UNI::String& file : files) {
                std::error_code error;
                const auto size = std::filesystem::file_size((rowFolder + file).cString(), error);
                // A file that vanished or cannot be read is left out. The size returned along with
                // an error is the largest possible value and would ruin the sum.
                if (!error) total += size;
            }
        }
    }
    // Larger totals stop at the limit of the return type: 5 GiB is reported as 4294967295 bytes.
    return static_cast<uint32_t>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max()));
}

// ---- loading -------------------------------------------------------------

OrvTile::OrvTile(int widthPx, int heightPx, bool cacheCheck)
    : mView(std::make_unique<OrvChartView>(widthPx, heightPx, OrvChartView::kZoomNormal)),
      mCacheCheck(cacheCheck) {}

// Releasing charts takes the context, which the object does not keep, so it happens in UnLoad or
// in a Load with reset and not here.
OrvTile::~OrvTile() = default;

// Adds the charts for a view. True means the request was carried out, not that a tile was found.
// Without reset, charts from earlier calls stay and their cells are skipped.
bool OrvTile::Load(OrvContext* context, const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                   bool reset, bool exclusive) {
    std::lock_guard<std::mutex> guard(DataMutex());
    if (context == nullptr || DataPaths().empty()) return false;
    mView->SetView(lowerLeft, upperRight);
    const int zoom = mView->GetZoomLevel();  // 20 without a view
    if (reset) {
        ReleaseAll(*context, mT08);
        ReleaseAll(*context, mT32);
    }
    // At zoom 4 a plain call loads both grids and an exclusive one only T08; at 6 or 7 both load
    // only T32; from 8 on, and so also without a view, nothing is loaded.
    const bool loadT08 = zoom <= 5;
    const bool loadT32 = exclusive ? (zoom == 6 || zoom == 7) : zoom <= 7;
    KeyMap selectT08;
    KeyMap selectT32;
    if (loadT08) SelectByArea(lowerLeft, upperRight, kCellSizeT08, selectT08, kLoadMargin, false);
    if (loadT32) SelectByArea(lowerLeft, upperRight, kCellSizeT32, selectT32, kLoadMargin, false);
    for (const auto& [folder, info] : DataPaths()) {
        OrvTilesCache* cache = mCacheCheck ? &info->tilesCache : nullptr;
        // Chart data comes before S57 and both fill the same map, so within a folder an S57 file
        // is used only for a cell that got no chart. Likewise, the first folder in key order to
        // supply a cell wins over later ones.
        for (const int type : {kTileChartData, kTileS57}) {
            if (loadT08)
                CheckAndAdd(context, folder, selectT08, kT08Name, type, mT08, cache, info->origin);
        }
        for (const int type : {kTileChartData, kTileS57}) {
            if (loadT32)
                CheckAndAdd(context, folder, selectT32, kT32Name, type, mT32, cache, info->origin);
        }
    }
    return true;
}

void OrvTile::CheckAndAdd(OrvContext* context, const UNI::String& folder, const KeyMap& selection,
                          const char* grid, int type, KeyMap& loaded, OrvTilesCache* tilesCache,
                          DataOrigin origin) {
    const std::vector<const char*> extensions = ExtensionsOf(type);
    // Two modes share this walk. Load mode opens charts and stores their slots; the other only
    // notes which cells have a file. Community depth files are only noted, even when a context is
    // given.
    const bool loadMode = context != nullptr && type != kTileCommunityDepth;
    // Without the grid's folder no row folder exists: one query instead of
    // one per row.
    if (!selection.empty() && !IsFolder(folder + grid)) return;
    // One directory check per row and call: a sweep costs a query per row,
    // not per cell. Keys ascend, and so do their rows, so the row checked
    // last is the only one asked again.
    std::set<unsigned> missingRows;
    unsigned presentRow = 0;
    bool anyPresent = false;
    for (const auto& [key, unused] : selection) {
        const unsigned row = RowOfKey(key);
        if (missingRows.count(row) != 0) continue;
        const UNI::String rowFolder = RowFolder(folder, grid, row);
        if ((!anyPresent || row != presentRow) && !IsFolder(rowFolder)) {
            missingRows.insert(row);
            continue;
        }
        presentRow = row;
        anyPresent = true;
        if (loadMode) {
            // Already loaded into this context (by this or an earlier data
            // set): another slot of the same cell would only be lost.
            const auto held = loaded.find(key);
            // A negative value is no slot, just a mark that the cell is known, so such a cell is
            // still tried.
            if (held != loaded.end() && held->second >= 0) continue;
        }
        const UNI::String name = NameOfKey(UNI::String(grid), key);
        for (const char* extension : extensions) {
            const UNI::String file = rowFolder + "/" + name + extension;
            if (!IsRegularFile(file)) continue;
            if (!loadMode) {
                // Stands for "a file exists, no chart is loaded". Since emplace never overwrites,
                // a key that is already there keeps its value.
                loaded.emplace(key, -1);
                break;
            }
            // A tile the cache does not know is passed over, and the next extension gets its turn.
            // Without a cache each file found is tried.
            if (tilesCache != nullptr && !tilesCache->IsTileInCache(name, type)) continue;
            const int slot =
                OrvChart::GetInstance().AddChart(*context, file, kAllSections, origin, true);
            // The chart was not added, so the next extension is tried; if none is left the cell
            // stays free for a later type or data set.
            if (slot == -1) continue;
            loaded[key] = slot;
            break;
        }
    }
}

// Entries below zero hold no chart and are skipped. Clearing the map afterwards keeps a second
// call from releasing the same slots again.
void OrvTile::ReleaseAll(OrvContext& context, KeyMap& loaded) {
    for (const auto& [key, slot] : loaded) {
        if (slot >= 0) OrvChart::GetInstance().ReleaseChart(context, slot);
    }
    loaded.clear();
}

// The counterpart of CheckAndAdd for an area. A cell is released when this data set has its row
// folder, whichever data set the chart was loaded from.
void OrvTile::CheckAndRelease(OrvContext& context, const UNI::String& folder,
                              const KeyMap& selection, const char* grid, KeyMap& loaded) {
    if (!selection.empty() && !IsFolder(folder + grid)) return;
    std::set<unsigned> missingRows;
    unsigned presentRow = 0;
    bool anyPresent = false;
    for (const auto& [key, unused] : selection) {
        const unsigned row = RowOfKey(key);
        if (missingRows.count(row) != 0) continue;
        if ((!anyPresent || row != presentRow) && !IsFolder(RowFolder(folder, grid, row))) {
            missingRows.insert(row);
            continue;
        }
        presentRow = row;
        anyPresent = true;
        const auto held = loaded.find(key);
        if (held == loaded.end() || held->second < 0) continue;
        OrvChart::GetInstance().ReleaseChart(context, held->second);
        // Dropped at once, so a later data set with the same row folder does not release the slot
        // a second time. The loop runs over the selection, so erasing from the other map does not
        // disturb it.
        loaded.erase(held);
    }
}

bool OrvTile::UnLoad(OrvContext* context, const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                     const OrvGeoPoint& upperRight) {
    std::lock_guard<std::mutex> guard(DataMutex());
    if (DataPaths().empty()) return true;
    if (context == nullptr) return false;
    // An empty grid name means both grids; any name other than the two known ones is refused.
    const bool both = grid.empty();
    const bool t08 = both || grid == kT08Name;
    const bool t32 = both || grid == kT32Name;
    if (!t08 && !t32) return false;
    KeyMap selectT08;
    KeyMap selectT32;
    // The same margin as in Load, so unloading the rectangle that was loaded selects the same
    // cells.
    if (t08) SelectByArea(lowerLeft, upperRight, kCellSizeT08, selectT08, kLoadMargin, false);
    if (t32) SelectByArea(lowerLeft, upperRight, kCellSizeT32, selectT32, kLoadMargin, false);
    for (const auto& [folder, info] : DataPaths()) {
        if (t08) CheckAndRelease(*context, folder, selectT08, kT08Name, mT08);
        if (t32) CheckAndRelease(*context, folder, selectT32, kT32Name, mT32);
    }
    return true;
}

bool OrvTile::UnLoad(OrvContext* context, const UNI::String& grid) {
    std::lock_guard<std::mutex> guard(DataMutex());
    if (context == nullptr) return false;
    const bool both = grid.empty();
    const bool t08 = both || grid == kT08Name;
    const bool t32 = both || grid == kT32Name;
    if (!t08 && !t32) return false;
    // Works from the loaded slots alone and never asks the registry, so it also releases charts
    // after their data set has been removed.
    if (t08) ReleaseAll(*context, mT08);
    if (t32) ReleaseAll(*context, mT32);
    return true;
}

// ---- grid ----------------------------------------------------------------

bool OrvTile::SelectByArea(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                           double cellSize, KeyMap& selection, double margin, bool firstAndLast) {
    // Written as negated comparisons so that NaN is refused too. The cell size has to exceed the
    // overlap or the step between bands below would not be positive.
    if (!(cellSize > kOverlapDeg) || !(margin >= 0.0)) return false;
    double south = 0.0, west = 0.0, north = 0.0, east = 0.0;
    if (!lowerLeft.ToLatLon(south, west) || !upperRight.ToLatLon(north, east)) return false;
    if (south > kNorthLimitDeg || north < kSouthLimitDeg) return false;
    south = std::max(south, kSouthLimitDeg);
    north = std::min(north, kNorthLimitDeg);
    struct Range {
        double west, east;
    };
    std::vector<Range> ranges;
    // The area crosses the 180th meridian and is split there: west 170 and east -170 become 170 to
    // 180 and -180 to -170.
    if (west > east) {
        ranges = {{west, 180.0}, {-180.0, east}};
    } else {
        ranges = {{west, east}};
    }
    // Neighbouring bands overlap, so they start slightly less than a cell apart: cells of 1 degree
    // would start every 0.9999 degrees.
    const double d = cellSize - kOverlapDeg;
    for (const Range& range : ranges) {
        const double southBand = Trunc((south - kSouthLimitDeg) / d) * d + kSouthLimitDeg;
        // Only the northern edge gets the margin. With 0.5, an edge 2.6 bands up gives 3.1 and
        // takes in band 3, while one at 2.4 gives 2.9 and stops at band 2.
        const double northBand = Trunc((north - kSouthLimitDeg) / d + margin) * d + kSouthLimitDeg;
        // Bands are counted from the southern limit, but row numbers from the pole at -90 in whole
        // cells. The loop therefore advances the row by one and the latitude by d together.
        const double firstRow = std::floor((southBand + 90.0) / cellSize);
        const double lastRow = std::floor((northBand + 90.0) / cellSize);
        if (firstRow > lastRow || firstRow < 0.0) continue;
        double t = southBand;
        for (auto row = static_cast<unsigned>(firstRow); row <= static_cast<unsigned>(lastRow);
             ++row, t += d) {
            // Computed anew for each row, because the width in degrees depends on the latitude of
            // the band.
            const double width = CellWidthDeg(t, cellSize) - kOverlapDeg;
            if (!(width > 0.0)) continue;
            // With columns 0.5 degrees wide, margin 0.5 and a western edge at -179, this is 2 -
            // 0.5 = 1.5, so column 1 is taken as well as column 2. An edge at -180 gives -0.5,
            // which truncates to column 0.
            const double westColumn = Trunc((range.west + 180.0) / width - margin);
            const double eastColumn = Trunc((range.east + 180.0) / width + margin);
            const unsigned first = westColumn < 0.0 ? 0u : static_cast<unsigned>(westColumn);
            if (eastColumn < 0.0) continue;
            // The cap keeps the column inside its row; a larger one would run over into the next
            // row's cell numbers in KeyOf.
            const auto last = static_cast<unsigned>(
                std::min(eastColumn, static_cast<double>(kColumnsPerRow - 1)));
            // Keeps just the two end cells of each row. When they are the same cell the second
            // emplace does nothing.
            if (firstAndLast) {
                selection.emplace(KeyOf(row, first), -1);
                selection.emplace(KeyOf(row, last), -1);
                continue;
            }
            // Cells already selected, for instance by the other half of a split area, are not
            // entered twice.
            for (unsigned column = first; column <= last; ++column) {
                selection.emplace(KeyOf(row, column), -1);
            }
        }
    }
    return true;
}

// Writes the key in base 37, last digit first. Five digits reach 37^5 - 1 = 69343956, more than
// the largest 26-bit key, 67108863, so nothing is cut off. The zeroed extra element ends the
// string.
UNI::String OrvTile::NameOfKey(const UNI::String& grid, unsigned long key) {
    char digits[kNameDigits + 1] = {};
    unsigned long v = key;
    for (int i = kNameDigits - 1; i >= 0; --i) {
        digits[i] = kBaseSet[v % kBase];
        v /= kBase;
    }
    return grid + digits;
}

void OrvTile::IndexesToNames(const UNI::String& grid, const KeyMap& selection,
                             const KeyMap& present, bool missing, std::vector<UNI::String>& names) {
    for (const auto& [key, unused] : selection) {
        const bool found = present.count(key) != 0;
        // With missing false the cells found are named, with missing true the cells not found.
        // Names are appended.
        if (found != missing) names.push_back(NameOfKey(grid, key));
    }
}

// Names the cells of an area by arithmetic only, so it needs neither a data set nor the lock.
// Names are appended, and an area outside the limits gives true with nothing added.
bool OrvTile::Select(const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                     const OrvGeoPoint& upperRight, std::vector<UNI::String>& names) {
    const double cellSize = CellSizeOf(grid);
    if (cellSize == 0.0) return false;
    KeyMap selection;
    SelectByArea(lowerLeft, upperRight, cellSize, selection, kLoadMargin, false);
    for (const auto& [key, unused] : selection) names.push_back(NameOfKey(grid, key));
    return true;
}

bool OrvTile::Check(const UNI::String& grid, const OrvGeoPoint& lowerLeft,
                    const OrvGeoPoint& upperRight, bool missing, int type,
                    std::vector<UNI::String>& names) {
    std::lock_guard<std::mutex> guard(DataMutex());
    if (DataPaths().empty()) return false;
    // Cleared only once a data set is known to exist; on the false return above the caller's list
    // is unchanged.
    names.clear();
    const bool onlyT08 = grid == kT08Name;
    const bool onlyT32 = grid == kT32Name;
    KeyMap selectT08, selectT32, presentT08, presentT32;
    // Any grid name other than the two, the empty one included, checks both. A grid left out keeps
    // an empty selection, which makes the later steps do nothing for it.
    if (!onlyT32) SelectByArea(lowerLeft, upperRight, kCellSizeT08, selectT08, kLoadMargin, false);
    if (!onlyT08) SelectByArea(lowerLeft, upperRight, kCellSizeT32, selectT32, kLoadMargin, false);
    for (const auto& [folder, info] : DataPaths()) {
        // The null context selects the mode that only looks for files. Findings of all data sets
        // gather in one map, so a cell counts as missing only if none of them has it.
        CheckAndAdd(nullptr, folder, selectT08, kT08Name, type, presentT08, nullptr, info->origin);
        CheckAndAdd(nullptr, folder, selectT32, kT32Name, type, presentT32, nullptr, info->origin);
    }
    IndexesToNames(UNI::String(kT08Name), selectT08, presentT08, missing, names);
    IndexesToNames(UNI::String(kT32Name), selectT32, presentT32, missing, names);
    return true;
}

bool OrvTile::Check(const UNI::String& grid, const OrvGeoRect& area, bool missing, int type,
                    std::vector<UNI::String>& names) {
    return Check(grid, area.lowerLeft, area.upperRight, missing, type, names);
}

bool OrvTile::CheckInView(const UNI::String& kind, const OrvGeoRect& area, int zoomLevel,
                          bool missing, std::vector<UNI::String>& names) {
    if (zoomLevel > 7) return false;
    int type = 0;
    // Both kinds map to one type, and that type looks for either extension: asking for "qz2" also
    // finds a cell that has only a ".qz4" file.
    if (kind == "qz2" || kind == "qz4") {
        type = kTileChartData;
    } else if (kind == "ugd") {
        type = kTileCommunityDepth;
    } else {
        return false;
    }
    // Picks one grid per zoom, T08 up to 5 and T32 for 6 and 7, as Load does when exclusive.
    const UNI::String grid(zoomLevel >= 6 ? kT32Name : kT08Name);
    return Check(grid, area, missing, type, names);
}

// Splits a tile name into grid, row and column. Failure is an empty result, with row and column
// untouched. Characters after the eighth are ignored, so a name with its extension works too.
UNI::String OrvTile::GetIndexes(const UNI::String& name, unsigned& row, unsigned& column) {
    // Names come from downloads and become paths: anything but a grid name
    // and five digits of the set is no tile name.
    if (name.size() < static_cast<uint64_t>(kTileNameLength)) return UNI::String();
    const char* text = name.cString();
    const UNI::String grid(text, kGridNameLength);
    if (!(grid == kT08Name) && !(grid == kT32Name)) return UNI::String();
    unsigned long v = 0;
    for (int i = kGridNameLength; i < kTileNameLength; ++i) {
        const int digit = DigitValue(text[i]);
        if (digit < 0) return UNI::String();
        v = v * kBase + static_cast<unsigned>(digit);
    }
    // The four low bits do not identify a cell: "0000F" is 16 and "0000G" is 17, and both give
    // cell number 1.
    const unsigned long h = (v >> 4) & 0x3FFFFF;
    row = static_cast<unsigned>(h / kColumnsPerRow);
    column = static_cast<unsigned>(h % kColumnsPerRow);
    return grid;
}

bool OrvTile::ExtentsByTileID(int type, unsigned long key, OrvGeoPoint& lowerLeft,
                              OrvGeoPoint& upperRight) {
    if (type != kGridT08 && type != kGridT32) return false;
    const double s = type == kGridT08 ? kCellSizeT08 : kCellSizeT32;
    const unsigned long h = (key >> 4) & 0x3FFFFF;
    const double row = static_cast<double>(h / kColumnsPerRow);
    const double column = static_cast<double>(h % kColumnsPerRow);
    // The nominal edge, counted in whole cells from the pole and moved by the fixed origin of the
    // rows.
    double south = row * s - 90.0 + kRowOriginDeg;
    // Back from the row's nominal edge to the band's, which overlaps.
    south -= ((south - kSouthLimitDeg) / s) * kOverlapDeg;
    OrvGeoPoint bottom, top;
    if (!bottom.FromLatLon(south, 0.0) || !top.FromLatLon(south + s, 0.0)) return false;
    const double dy = top.y - bottom.y;
    double lat = 0.0, width = 0.0;
    // Turns the height of the cell into degrees of longitude, as the cell is square in projected
    // units. The latitude that comes back is not used.
    if (!OrvGeoPoint(dy, 0.0).ToLatLon(lat, width)) return false;
    // Each column starts one overlap earlier than a full width would put it: column 50 lies 0.005
    // degrees west of 50 widths.
    const double west = -180.0 + column * width - column * kOverlapDeg;
    OrvGeoPoint corner;
    if (!corner.FromLatLon(south, west)) return false;
    lowerLeft = OrvGeoPoint(corner.x, bottom.y);
    // Adding the height to x keeps the box square. Both corners are written only here, after all
    // conversions succeeded.
    upperRight = OrvGeoPoint(corner.x + dy, top.y);
    return true;
}

bool OrvTile::ExtentsByFileNameApprox(const UNI::String& name, OrvGeoPoint& lowerLeft,
                                      OrvGeoPoint& upperRight) {
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(name, row, column);
    if (grid.empty()) return false;
    // Rebuilding the key from row and column clears its four low bits. No file is read, so the
    // extents are those of the grid cell and not of a particular chart.
    return ExtentsByTileID(grid == kT08Name ? kGridT08 : kGridT32, KeyOf(row, column), lowerLeft,
                           upperRight);
}

// Prefers the extents stored in the tile itself, from the first data set whose header can be read,
// and otherwise falls back on the grid cell. The extension is passed without its dot.
bool OrvTile::ExtentsByFileName(const UNI::String& name, OrvGeoPoint& lowerLeft,
                                OrvGeoPoint& upperRight, const UNI::String& extension) {
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(name, row, column);
    if (grid.empty()) return false;
    const UNI::String tile = name.subString(0, kTileNameLength);
    {
        // The block ends the lock before the fallback, which is pure arithmetic and does not need
        // the registry.
        std::lock_guard<std::mutex> guard(DataMutex());
        for (const auto& [folder, info] : DataPaths()) {
            const UNI::String file =
                RowFolder(folder, grid.cString(), row) + "/" + tile + "." + extension;
            OrvChart::ChartHeader header;
            if (OrvChart::ReadChartHeader(file, header)) {
                lowerLeft = header.lowerLeft;
                upperRight = header.upperRight;
                return true;
            }
        }
    }
    return ExtentsByFileNameApprox(tile, lowerLeft, upperRight);
}

bool OrvTile::FileNameByBottomLeft(const OrvGeoPoint& position, int type, unsigned long& key,
                                   UNI::String& name) {
    const char* grid = GridName(type);
    if (grid == nullptr) return false;
    const double s = type == kGridT08 ? kCellSizeT08 : kCellSizeT32;
    const double d = s - kOverlapDeg;
    double lat = 0.0, lon = 0.0;
    if (!position.ToLatLon(lat, lon)) return false;
    // A position beyond the limits gets the nearest row instead of failing, unlike in
    // SelectByArea.
    lat = std::clamp(lat, kSouthLimitDeg, kNorthLimitDeg);
    // The same band and row arithmetic as SelectByArea, but without a margin, so just the one cell
    // that contains the position comes out.
    const double south = Trunc((lat - kSouthLimitDeg) / d) * d + kSouthLimitDeg;
    const double width = CellWidthDeg(south, s) - kOverlapDeg;
    if (!(width > 0.0)) return false;
    const double column = std::max(0.0, Trunc((lon + 180.0) / width));
    const double row = std::floor((south + 90.0) / s);
    key = (static_cast<unsigned long>(column) * 16 +
           static_cast<unsigned long>(row) * kColumnsPerRow * 16) &
          0x3FFFFFF;
    name = NameOfKey(UNI::String(grid), key);
    return true;
}

bool OrvTile::GetRelativePath(const UNI::String& name, UNI::String& path) {
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(name, row, column);
    if (grid.empty()) return false;
    // Gives the path below a data folder without an extension: "T080000F.qz2" becomes
    // "T08/0/T080000F".
    path = RowFolder(UNI::String(), grid.cString(), row) + "/" + name.subString(0, kTileNameLength);
    return true;
}

// The default text is set before anything can fail, so the caller has something to show in each
// case. False means only that no data set is registered; an invalid name or a missing description
// still returns true.
bool OrvTile::GetText(const UNI::String& name, UNI::String& text) {
    text = UNI::String(kNoDescription);
    std::lock_guard<std::mutex> guard(DataMutex());
    if (DataPaths().empty()) return false;
    unsigned row = 0, column = 0;
    const UNI::String grid = GetIndexes(name, row, column);
    if (grid.empty()) return true;
    const UNI::String tile = name.subString(0, kTileNameLength);
    for (const auto& [folder, info] : DataPaths()) {
        const UNI::String rowFolder = RowFolder(folder, grid.cString(), row);
        if (!IsFolder(rowFolder)) continue;
        const UNI::String file = rowFolder + "/" + tile + ".txt";
        const auto attributes = FileUtil::getFileAttributes(file);
        if ((attributes.flags & FileStatus::Regular) == 0) continue;
        // Leaves at least one byte of the buffer for the terminator: 2047 bytes is the largest
        // description accepted, and a longer one is passed over rather than cut.
        if (attributes.size >= static_cast<uint32_t>(kMaxDescriptionBytes)) continue;
        Velmarsh::FileSystem::File reader;
        if (!reader.Open(file, Velmarsh::FileSystem::File::ModeRead)) continue;
        char buffer[kMaxDescriptionBytes] = {};
        const unsigned got = reader.Read(buffer, kMaxDescriptionBytes - 1);
        // A short read counts as a failure, so half a description is never shown; the next data
        // set is tried instead.
        if (reader.HasError() || got != attributes.size) continue;
        buffer[got] = '\0';
        text = UNI::String(buffer);
        break;
    }
    return true;
}

// Makes sure that both grid folders exist in a registered, writable data set. The empty name is
// refused up front because GetTileDataPathInfo would take it for the sole data set.
bool OrvTile::InstallCoverageDB(const UNI::String& folder) {
    if (folder.empty()) return false;
    std::lock_guard<std::mutex> guard(DataMutex());
    TileDataPathInfo* info = nullptr;
    if (!GetTileDataPathInfo(folder, info) || !info->IsWritable()) return false;
    bool ok = true;
    for (const char* grid : {kT32Name, kT08Name}) {
        const UNI::String sub = info->path + grid;
        Directory::RecursiveCreate(sub);
        // The check afterwards decides, not the create call, so folders that already exist count
        // as success. IsFolder stands first so that each folder is looked at even after a failure.
        ok = IsFolder(sub) && ok;
    }
    return ok;
}

}  // namespace Orvane
