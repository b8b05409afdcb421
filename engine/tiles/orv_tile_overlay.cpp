/*
 * Manages aerial-photo overlay packages and their tiles in registered data-set folders, with one
 * catalogue per data set and extension recording what is installed. The public calls lock the
 * overlays' data mutex, resolve the given path to a folder and reach the catalogue through
 * CatalogueNoLock, which creates it on first use. InstallAp loads a package into a temporary
 * context to read its extents and tiles, then moves the file into the overlay folder and records
 * it; InstallDaz does the move and record for a single tile. Load puts catalogued packages into
 * the chart registry, and UnLoad releases them and wakes installs waiting for a file in use.
 */
#include "engine/tiles/orv_tile_overlay.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/text/orv_text_utils.h"
#include "engine/tiles/orv_tile_overlay_internal.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "host/runloop/host_clock.h"

namespace Orvane {

using TilesInternal::OverlayDataMutex;
using TilesInternal::OverlayDataPaths;
using Velmarsh::FileSystem::Path;

// A function-local static is created on first use, thread-safely, so it is ready even for callers
// that run during static initialisation.
std::mutex& TilesInternal::OverlayDataMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<UNI::String, std::unique_ptr<TileOverlayDataPathInfo>>& TilesInternal::OverlayDataPaths() {
    static std::map<UNI::String, std::unique_ptr<TileOverlayDataPathInfo>> paths;
    return paths;
}

// The observer is called by a waiting install after it has registered with the clock and while it
// holds neither mutex.
std::function<void()>& TilesInternal::OverlayInUseWaitObserver() {
    static std::function<void()> observer;
    return observer;
}

namespace {

constexpr const char* kOverlayFolder = "Overlay/";

// A name that stays inside its folder when it becomes part of a path.
bool IsPlainName(const std::string& name) {
    // Refuses separators of both kinds and two dots in a row, so "a/b" and "..\b" fail, and so
    // does "a..b". An empty name fails too, as it would leave just the folder.
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// The last part of a path, and that without its extension.
std::string FileNameOf(const std::string& path) {
    // Either separator counts, whichever comes last: "a/b\c.ap" gives "c.ap". A path without one
    // is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Drops the last extension only: "a/b.1.ap" gives "b.1".
std::string BaseNameOf(const std::string& path) {
    std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// Packages are drawn at zoom levels 0 to 5 only.
constexpr int kFirstLevelWithoutPackages = 6;
// Load flags of a package: its aerial-photo index.
constexpr unsigned kPackageLoadFlags = OrvChart::kDataImagery;

// The overlays' semaphore: every unload and every install that released its
// temporary chart bumps the generation, which wakes the installs waiting for
// their file. A waiter is a clock listener while it waits, so a virtual clock
// in tests moves its deadline. Lock order: the clock's listener registry
// before `mutex` (clockMoved runs under the registry's lock); the waiter
// holds no other lock while it registers.
struct InUseSignal {
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t generation = 0;
    // Atomic because the limit is set and read without taking the mutex.
    std::atomic<int64_t> limitMs{OrvTileOverlay::kDefaultInUseWait.count()};
};

InUseSignal& Signal() {
    static InUseSignal signal;
    return signal;
}

uint64_t Generation() {
    std::lock_guard<std::mutex> guard(Signal().mutex);
    return Signal().generation;
}

// Waiters for different files share one condition, so all of them are woken and look again at
// their own file. Callers have to release the file before posting.
void Post() {
    std::lock_guard<std::mutex> guard(Signal().mutex);
    ++Signal().generation;
    Signal().wake.notify_all();
}

struct InUseWaiter final : host::ClockListener {
    explicit InUseWaiter(host::Clock::TimePoint due) : deadline(due) {}
    // There is a single deadline to report, and it counts only while it lies strictly after the
    // given time.
    std::optional<host::Clock::TimePoint> nextDeadlineAfter(host::Clock::TimePoint after) override {
        if (deadline > after) return deadline;
        return std::nullopt;
    }
    void clockMoved(bool) override {
        // Holding the mutex keeps a clock move from falling between a waiter's look at the time
        // and its going to sleep, where the wake would be lost.
        std::lock_guard<std::mutex> guard(Signal().mutex);
        Signal().wake.notify_all();
    }
    bool isOnOwnThread() const override { return false; }

    const host::Clock::TimePoint deadline;
};

// Waits, with `data` (the overlays' data mutex) held on entry and on return,
// until the chart registry no longer holds the file `name` in use. False
// when the wait limit passed first.
bool WaitUntilNotInUse(std::unique_lock<std::mutex>& data, const UNI::String& name) {
    // Fixed once before the loop, so wakes that find the file still in use do not extend the total
    // wait.
    const host::Clock::TimePoint deadline =
        host::now() + std::chrono::duration_cast<host::Clock::TimePoint>(
                          std::chrono::milliseconds(Signal().limitMs.load()));
    for (;;) {
        // The generation is read before the file is checked. If a release is posted after the
        // check, the numbers differ and the inner loop does not sleep; the other way round, that
        // wake could be missed.
        const uint64_t seen = Generation();
        if (!OrvChart::GetInstance().IsLockedFile(name)) return true;
        const std::function<void()> observer = TilesInternal::OverlayInUseWaitObserver();
        // The data mutex is given up before waiting, because UnLoad needs it to release the file.
        // It also keeps the lock order, as registering takes the clock's own lock.
        data.unlock();
        InUseWaiter waiter(deadline);
        host::registerClockListener(&waiter);
        if (observer) observer();
        bool late = false;
        {
            std::unique_lock<std::mutex> wait(Signal().mutex);
            // Ends on a new generation or at the deadline. Clock moves and spurious wakes merely
            // go round again and look at the time afresh.
            while (Signal().generation == seen) {
                const std::shared_ptr<host::Clock> clock = host::installedClock();
                if (clock->now() >= deadline) {
                    late = true;
                    break;
                }
                const auto realDeadline = clock->realDeadline(deadline);
                // The maximum stands for a deadline that real time will not reach by itself, so
                // only a post or a clock move can end this wait.
                if (realDeadline == std::chrono::steady_clock::time_point::max()) {
                    Signal().wake.wait(wait);
                } else {
                    Signal().wake.wait_until(wait, realDeadline);
                }
            }
        }
        // Done after the signal's mutex was released, since the clock's lock comes first in the
        // order, and before the waiter on the stack goes out of scope.
        host::unregisterClockListener(&waiter);
        data.lock();
        // One last check with the data mutex held again, so a file released right at the deadline
        // still counts as free.
        if (late) return !OrvChart::GetInstance().IsLockedFile(name);
    }
}

// An empty path stands for the first registered folder in map order. Another path is returned in
// folder form whether registered or not, so callers must still look it up. The data mutex must be
// held.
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
    // A numeric first piece becomes part of the names: with 2 the tile folder is "topdown2" and
    // the catalogue "overlay_cache2.db". Otherwise both go without a number, which keeps the kinds
    // of overlay apart in one data set.
    if (!pieces.empty() && IsNumber(pieces.front())) mNumber = pieces.front();
    mTileFolder = Path::Validate(UNI::String("topdown") + mNumber);
}

void OrvTileOverlay::SetInUseWaitLimit(std::chrono::milliseconds limit) {
    // The limit is shared by all overlay objects. A wait already running has computed its deadline
    // and keeps it.
    Signal().limitMs.store(limit.count());
}

std::chrono::milliseconds OrvTileOverlay::GetInUseWaitLimit() {
    return std::chrono::milliseconds(Signal().limitMs.load());
}

UNI::String OrvTileOverlay::GetCatalogueName() const {
    return UNI::String("overlay_cache") + mNumber + ".db";
}

bool OrvTileOverlay::AddDataSet(UNI::String& folder) {
    const UNI::String key = Path::Validate(folder);
    if (key.empty()) return false;
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    // A folder is registered once; adding it again returns false and leaves the existing data set
    // with its catalogues alone.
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
    // Declared before the guard so that it is destroyed after it: the data set and its catalogues
    // are torn down once the mutex is free.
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

// Stores nothing despite its name: it returns the folder that the other calls would use for this
// path.
UNI::String OrvTileOverlay::SetDatasetPath(const UNI::String& path) {
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    return ResolveNoLock(path);
}

// Null for an unregistered folder. The data set owns the catalogue, so the pointer is good only
// while that data set stays registered. The data mutex must be held.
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

bool OrvTileOverlay::Load(OrvContext& context, const OrvGeoRect& rect, int width, int height) {
    // The view is built just to learn the zoom level at which the area would be shown in the given
    // size.
    OrvChartView view(width, height, 1);
    if (!view.SetView(rect.lowerLeft, rect.upperRight) ||
        view.GetZoomLevel() >= kFirstLevelWithoutPackages)
        return false;
    OrvChart& registry = OrvChart::GetInstance();
    std::lock_guard<std::mutex> guard(OverlayDataMutex());
    if (OverlayDataPaths().empty()) return false;
    std::vector<UNI::String> paths;
    for (const auto& entry : OverlayDataPaths()) paths.push_back(entry.first);
    for (const UNI::String& path : paths) {
        OrvTilesOverlayCache* catalogue = CatalogueNoLock(path);
        if (catalogue == nullptr) continue;
        const UNI::String prefix = path + kOverlayFolder;
        for (const OverlayInfo& package : catalogue->GetApOverlayInfo(rect)) {
            // The name becomes part of a file path below, so one that could leave the overlay
            // folder is skipped.
            if (!IsPlainName(package.name.toUtf8())) continue;
            // One imagery layer a folder: the registry finds a package's
            // layer by the package's folder, and each kind's tiles lie in
            // its own tile folder under it.
            registry.AddImageryLayer(prefix, prefix, mTileFolder, DataOrigin::Installed);
            registry.SetImageryFolder(context, prefix, prefix + mTileFolder);
            const int slot = registry.AddChart(context, prefix + package.name + mExtension,
                                               kPackageLoadFlags, DataOrigin::Installed, false);
            // A package that cannot be added is passed over, and the remaining ones still load.
            if (slot < 0) continue;
            // A package loaded again keeps one slot: the earlier one would
            // otherwise stay loaded until the context ends.
            const auto earlier = mLoaded.find(package.name);
            // If slot 3 was kept and 5 comes back, 3 is released and 5 stored. If 3 comes back
            // again, releasing it would unload the package just added.
            if (earlier != mLoaded.end() && earlier->second != slot)
                registry.ReleaseChart(context, earlier->second);
            mLoaded[package.name] = slot;
        }
    }
    // Packages kept from earlier calls count as well, so true does not mean that this call added
    // one.
    return !mLoaded.empty();
}

bool OrvTileOverlay::UnLoad(OrvContext& context) {
    {
        std::lock_guard<std::mutex> guard(OverlayDataMutex());
        for (const auto& [name, slot] : mLoaded)
            OrvChart::GetInstance().ReleaseChart(context, slot);
        mLoaded.clear();
    }
    // Posted after the charts are released and the block has freed the data mutex, so a woken
    // install can take that mutex and finds the file no longer held.
    Post();
    return true;
}

// Works in three stages: wait until the file is free and register its folder as an imagery layer;
// load and read the package without the data mutex; then undo the temporary load, move the file
// and record it. Both the file name and the package name must be plain, as they become part of
// paths.
int OrvTileOverlay::InstallAp(const UNI::String& filePath, int32_t editionDate,
                              const UNI::String& dataPath) {
    const std::string fileName = FileNameOf(filePath.toUtf8());
    const std::string name = BaseNameOf(fileName);
    if (!IsPlainName(fileName) || !IsPlainName(name)) return kInstallFailed;
    // The package is read where it lies, so the temporary layer is set on the source folder and
    // not on the data set's.
    const UNI::String folder = Path::Validate(Velmarsh::FileSystem::Path(filePath).GetPath());
    OrvChart& registry = OrvChart::GetInstance();
    OrvContext temporary;

    std::unique_lock<std::mutex> data(OverlayDataMutex());
    if (!WaitUntilNotInUse(data, UNI::String(fileName))) return kInstallFailed;
    registry.AddImageryLayer(folder, folder, mTileFolder, DataOrigin::Installed);
    registry.SetImageryFolder(temporary, folder, folder + mTileFolder);
    data.unlock();

    // Runs with the data mutex free, so other overlay calls can go on while the package loads.
    const int slot =
        registry.AddChart(temporary, filePath, kPackageLoadFlags, DataOrigin::Installed, false);
    bool infoRead = false;
    ApDescriptor package;
    package.name = UNI::String(name);
    package.editionDate = editionDate;
    if (slot >= 0) {
        const int chartId = registry.GetChartHandle(temporary, slot, kFileTypeAerial);
        EChartInfo2_tag info{};
        if (chartId >= 0 && ch2_ChartCache() != nullptr) {
            // The chart cache stays locked while the record is read through its chart handle.
            ChartCacheLock lock(ch2_ChartCache());
            infoRead = ap_ChartInfo(chartId, &info) == 0x80000000u;
        }
        if (infoRead) {
            // The record's extents pass through single precision, as the
            // catalogue has always stored them.
            package.extent.Set(
                static_cast<float>(info.extents.x1), static_cast<float>(info.extents.y1),
                static_cast<float>(info.extents.x2), static_cast<float>(info.extents.y2));
            std::vector<OrvContext::ApContextSlotT> slots;
            temporary.GetApContextList(nullptr, 0, 0, slots);
            std::map<UNI::String, ApItemInfo> items;
            // The temporary context should hold exactly this one package. If it does not, or gives
            // no list, the package is still installed, with no tiles.
            if (slots.size() == 1 && slots.front().GetTopDownInfo(items)) {
                for (const auto& [path, item] : items) {
                    const std::string tileName = BaseNameOf(path.toUtf8());
                    // Tile names become file names in the tile folder.
                    if (!IsPlainName(tileName)) continue;
                    DazDescriptor tile{UNI::String(tileName)};
                    tile.editionDate = static_cast<int32_t>(item.editionDate);
                    tile.size = static_cast<int32_t>(item.size);
                    package.tiles.push_back(tile);
                }
            }
        }
    }

    data.lock();
    // The temporary layer and chart are undone whether or not the reading worked, so a failed
    // install leaves nothing loaded.
    registry.RemoveImageryLayer(folder, folder);
    if (slot >= 0) registry.ReleaseChart(temporary, slot);
    data.unlock();
    // Releasing the temporary chart may free a file that another install waits for. The mutex is
    // dropped around the post so that the woken thread can proceed.
    Post();
    data.lock();
    if (!infoRead) return kInstallFailed;
    const UNI::String resolved = ResolveNoLock(dataPath);
    OrvTilesOverlayCache* catalogue = CatalogueNoLock(resolved);
    // The mutex was free in the meantime, so the file may be in use again and has to be waited for
    // a second time before it is moved.
    if (catalogue == nullptr || !WaitUntilNotInUse(data, UNI::String(fileName)))
        return kInstallFailed;
    const UNI::String target = resolved + kOverlayFolder + package.name + mExtension;
    // Moved before it is recorded, so a failed move leaves the catalogue as it was.
    if (!Velmarsh::FileSystem::Directory::Rename(filePath, target, false)) return kInstallFailed;
    return catalogue->InstallApDescriptor(package) ? kInstalled : kInstallFailed;
}

// Compares the offered packages with the installed ones: returns those to download and appends to
// remove the installed names no longer offered. An unknown data set gives an empty result and
// leaves remove alone.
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
        // Offers are compared by base name, so "x.ap" matches the installed "x".
        const std::string key = BaseNameOf(offer.name.toUtf8());
        offeredKeys.push_back(key);
        const auto found = std::find_if(installed.begin(), installed.end(), [&](const auto& info) {
            return info.name.toUtf8() == key;
        });
        // Only a strictly newer edition is downloaded: with 5 installed, an offer of 5 is passed
        // over and 6 is taken.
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
    // The whole file name serves as the tile name and gets ".daz" appended, so a download called
    // "x" is stored as "x.daz" and recorded as "x".
    const int moved = OrvImageEx::TryRename(filePath, folder + fileName.c_str() + ".daz");
    // The rename's own code goes back to the caller, who can tell it from a failed catalogue
    // entry.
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

// Area and zoom are ignored: the answer covers the data set's whole catalogue.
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
    // The installation date is cleared before the file is removed. If the catalogue refuses, the
    // file stays; if the removal fails, its code is returned with the date already cleared.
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
