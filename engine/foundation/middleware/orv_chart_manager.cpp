/*
 * Keeps a map of charts by path and loads each chart into a list of contexts, handle j of a chart
 * belonging to context j. Operations that change this shared state do so under the manager lock,
 * keep what happened in local variables and notify listeners once the lock is released. The NoLock
 * methods do the work and expect the lock to be held. Installing basemaps combines them with
 * recorded file renames, so that a failure can be rolled back. A fishing state is derived from the
 * charts and sent when it differs from what listeners last heard.
 */
#include "engine/foundation/middleware/orv_chart_manager.h"

#include <algorithm>
#include <string>

#include "engine/chartregistry/orv_chart.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/middleware/orv_safe_context.h"
#include "engine/foundation/middleware/orv_ugc_chart_hook.h"
#include "engine/tiles/orv_geo_rect_conversion.h"

namespace mw {

namespace {

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Listener = COrvaneChartManagerListener;
namespace fs = Velmarsh::FileSystem;

// Old basemap files wait under this prefix until the new basemap has loaded.
const char* const kUnloadedPrefix = "unloaded_";
const char* const kUgcIndexFile = "UgcDump.xml";

constexpr nml::TmplRect<double> kWorld = uv::OrvGeoRectConversion::kOrvaneWorldRect;
constexpr double kWorldWidthM = kWorld.right - kWorld.left;

// Holds the mutex for its own lifetime, so an early return or an exception unlocks it too.
class Locked {
public:
    explicit Locked(Orvane::OrvMutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~Locked() { mMutex.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Orvane::OrvMutex& mMutex;
};

// Pairs the extents with the world as their period, needed because extents across the 180th
// meridian run past the world's right edge.
uv::CXPeriodicRect PeriodicArea(const nml::TmplRect<double>& extents) {
    uv::CXPeriodicRect area;
    area.rect = extents;
    area.period = kWorld;
    area.periodWidth = kWorldWidthM;
    return area;
}

// Basemap names come from downloads: only a bare file name may be joined
// with the target folder.
bool IsBareFileName(const UNI::String& name) {
    // "chart.bin" passes and "../chart.bin" does not. The search looks anywhere in the text, so
    // "a..b" is refused as well.
    const std::string text(name.cString());
    return !text.empty() && text != "." && text.find('/') == std::string::npos &&
           text.find('\\') == std::string::npos && text.find("..") == std::string::npos;
}

UNI::String WithoutExtension(const UNI::String& fileName) {
    UNI::String base;
    fs::Path::SplitFileName(fileName, base);
    return base;
}

bool Contains(const std::vector<UNI::String>& names, const UNI::String& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One finished rename with both full paths, kept so that it can be run backwards.
struct Move {
    UNI::String from;
    UNI::String to;
};

// Renames each file, recording what was done; stops at the first failure.
bool MoveFiles(const std::vector<UNI::String>& files, const UNI::String& fromFolder,
               const UNI::String& toFolder, const UNI::String& toPrefix, std::vector<Move>& done) {
    for (const UNI::String& file : files) {
        // With target folder "maps/", prefix "unloaded_" and file "a.bin", `to` becomes
        // "maps/unloaded_a.bin".
        Move move{fromFolder + file, toFolder + toPrefix + file};
        // A failed rename is not recorded, so undoing touches only files that did move.
        if (!fs::Directory::Rename(move.from, move.to, false)) return false;
        done.push_back(std::move(move));
    }
    return true;
}

// Puts every recorded rename back, the last first.
bool UndoMoves(std::vector<Move>& done) {
    bool ok = true;
    // Order matters: a new file may have taken the name an old one gave up, and must leave before
    // the old one can return.
    for (auto move = done.rbegin(); move != done.rend(); ++move) {
        // The rename stands before `&& ok`, so the remaining files are still tried after one has
        // failed.
        ok = fs::Directory::Rename(move->to, move->from, false) && ok;
    }
    done.clear();
    return ok;
}

}  // namespace

COrvaneChartManager::COrvaneChartManager(unsigned side) : mDefaultSide(side) {}

COrvaneChartManager::~COrvaneChartManager() {
    Locked lock(mMutex);
    // Each context releases its chart slots as it goes.
    mContexts.clear();
}

Orvane::OrvSafeContext* COrvaneChartManager::CreateOrvSafeContext(unsigned flags) {
    return CreateOrvSafeContext(static_cast<int>(mDefaultSide), static_cast<int>(mDefaultSide),
                                flags);
}

Orvane::OrvSafeContext* COrvaneChartManager::CreateOrvSafeContext(int width, int height,
                                                                  unsigned flags) {
    // Held until the context is in the list, so no chart can be added or released in between and
    // miss it.
    Locked lock(mMutex);
    auto context = std::make_unique<Orvane::OrvSafeContext>(width, height);
    context->SetLoadFlags(flags);
    {
        Locked contextLock(context->Mutex());
        // The new handle lands at the position the context is about to get: with two contexts
        // present, each chart has handles 0 and 1, and this adds handle 2.
        for (auto& [path, chart] : mCharts) {
            // A failed load keeps its negative handle, so the handles stay one per context.
            chart.handles.push_back(
                OrvChart::GetInstance().AddChart(*context, path, flags, chart.origin, false));
        }
    }
    mContexts.push_back(std::move(context));
    // The list may grow later, but that moves only the owning pointers, so the address handed out
    // stays valid until the context is released.
    return mContexts.back().get();
}

void COrvaneChartManager::ReleaseOrvSafeContext(Orvane::OrvSafeContext* context) {
    Locked lock(mMutex);
    const auto found =
        std::find_if(mContexts.begin(), mContexts.end(),
                     [context](const auto& owned) { return owned.get() == context; });
    // An unknown pointer is only compared, so it leaves here before anything dereferences it.
    if (found == mContexts.end()) return;
    // A reader still holding the context finishes first.
    context->Mutex().Lock();
    context->Mutex().Unlock();
    const auto index = found - mContexts.begin();
    // The same position is removed from each chart to keep the rest in line: handles {5, -1, 9}
    // without context 1 become {5, 9}, and 9 then belongs to the new context 1.
    for (auto& entry : mCharts) {
        std::vector<int>& handles = entry.second.handles;
        if (index < static_cast<std::ptrdiff_t>(handles.size()))
            handles.erase(handles.begin() + index);
    }
    // Destroying the context releases its chart slots, so the handles erased above need no release
    // call of their own.
    mContexts.erase(found);
}

// Runs in stages under one hold of the lock: release the old chart, park its files under the
// prefix, move the new ones in, load them, move the remaining files, delete the parked ones. A
// failure before the deletion turns to restoring the old files, and a reload is tried only if
// there were any.
bool COrvaneChartManager::InstallBasemaps(const UNI::String& name, const UNI::String& source,
                                          const UNI::String& target) {
    if (!IsBareFileName(name)) return false;

    uv::CXPeriodicRect area;
    bool fishingFlipped = false;
    bool loaded = false;
    bool result = false;
    {
        Locked lock(mMutex);
        const UNI::String sourceFolder = fs::Path::Validate(source);
        const UNI::String targetFolder = fs::Path::Validate(target);
        const UNI::String chartPath = targetFolder + name;
        std::vector<UNI::String> fresh, others, old, unused;
        GetBasemapFiles(name, sourceFolder, fresh, others);
        GetBasemapFiles(name, targetFolder, old, unused);

        // Comes before the first rename, so that no context still has the chart loaded while its
        // files change names.
        fishingFlipped = ReleaseChartNoLock(chartPath);
        // Every rename is recorded so that a failure can put all back as it was.
        std::vector<Move> moves;
        // `&&` lets the new files in only after all old ones are parked. Both calls append to the
        // same record, so a half-finished batch can be undone too.
        const bool movedIn = MoveFiles(old, targetFolder, targetFolder, kUnloadedPrefix, moves) &&
                             MoveFiles(fresh, sourceFolder, targetFolder, UNI::String(), moves);
        if (!movedIn) {
            UndoMoves(moves);
            if (!old.empty()) Reload(chartPath, fishingFlipped);
        } else if (!AddChartNoLock(chartPath, DataOrigin::Basemap, &area, fishingFlipped)) {
            // The new basemap is dropped; the old files take their names back.
            for (const UNI::String& file : fresh) {
                if (!Contains(old, file)) fs::File::Delete(targetFolder + file);
            }
            for (const UNI::String& file : old) {
                fs::Directory::Rename(targetFolder + kUnloadedPrefix + file, targetFolder + file,
                                      false);
            }
            if (!old.empty()) Reload(chartPath, fishingFlipped);
        } else if (!MoveFiles(others, sourceFolder, targetFolder, UNI::String(), moves)) {
            // Without all its files the download is not installed: back to
            // the old basemap, the new files back in the source folder.
            fishingFlipped = ReleaseChartNoLock(chartPath) || fishingFlipped;
            // The record now spans all three batches, so the other files go back first, then the
            // new basemap, then the parked files.
            UndoMoves(moves);
            if (!old.empty()) Reload(chartPath, fishingFlipped);
        } else {
            loaded = true;
            result = true;
            for (const UNI::String& file : old) {
                // The deletion stands before `&& result`, so one failure does not keep the other
                // parked files from being tried.
                result = fs::File::Delete(targetFolder + kUnloadedPrefix + file) && result;
            }
        }
    }
    // The flag is also set when the list was emptied and refilled during the install. Delivery
    // compares with the state last told, so such a round trip sends nothing.
    if (fishingFlipped) DeliverFishingState();
    // Also when a left-over old file could not be deleted: the new basemap is loaded.
    if (loaded) Notify(&Listener::OnChartsAdded, area);
    return result;
}

bool COrvaneChartManager::AddChart(const UNI::String& path, Orvane::EDataOrigin origin,
                                   uv::CXPeriodicRect* area) {
    const auto value = static_cast<int32_t>(origin);
    // Compared as an integer, since an enum variable can carry a value without a name: 7 is
    // replaced by Installed.
    const DataOrigin kept = value < Orvane::kFirstDataOrigin || value > Orvane::kLastDataOrigin
                                ? DataOrigin::Installed
                                : origin;

    uv::CXPeriodicRect local;
    bool fishingFlipped = false;
    bool added = false;
    bool loadedSomewhere = false;
    {
        Locked lock(mMutex);
        added = AddChartNoLock(path, kept, &local, fishingFlipped);
        loadedSomewhere = added && !mContexts.empty();
        if (loadedSomewhere && area != nullptr) *area = local;
    }
    if (fishingFlipped) DeliverFishingState();
    if (loadedSomewhere) Notify(&Listener::OnChartsAdded, local);
    return added;
}

bool COrvaneChartManager::ReleaseChart(const UNI::String& path, uv::CXPeriodicRect* area) {
    uv::CXPeriodicRect released;
    bool fishingFlipped = false;
    bool found = false;
    {
        Locked lock(mMutex);
        fishingFlipped = FishingDataUpdateNoLock(path, false);
        const auto chart = mCharts.find(path);
        if (chart != mCharts.end()) {
            found = true;
            ReleaseInContexts(chart->second);
            // Handles and extents are used before the erase below, which destroys the entry they
            // live in.
            released = PeriodicArea(chart->second.extents);
            if (area != nullptr) *area = released;
            mCharts.erase(chart);
        }
    }
    if (fishingFlipped) DeliverFishingState();
    if (found) Notify(&Listener::OnChartsReleased, released);
    return found;
}

bool COrvaneChartManager::AddUgcChart(const UNI::String& folder, const UNI::String& dataPath) {
    const Orvane::UgcChartAdder add = Orvane::GetUgcChartAdder();
    if (add == nullptr) return false;
    // The two parts are joined as they stand: "ugc/" gives "ugc/UgcDump.xml", while a folder
    // without its separator would run into the file name.
    return add(folder + kUgcIndexFile, dataPath, DataOrigin::Installed);
}

void COrvaneChartManager::ChartUpdated(ERefreshNeed need) {
    if (need != Listener::kRefreshNone) Notify(&Listener::OnChartUpdated, need);
}

void COrvaneChartManager::RefreshRect(const Orvane::OrvGeoRect& rect) {
    Notify(&Listener::OnRefreshRect, rect);
}

void COrvaneChartManager::SetAnnotationsDetail(AnnotationDetail detail) {
    Notify(&Listener::OnAnnotationsDetail, detail);
}

void COrvaneChartManager::SetNavaidsVisible(bool visible) {
    Notify(&Listener::OnNavaidsVisible, visible);
}

void COrvaneChartManager::SetSpotSoundingsVisible(bool visible) {
    Notify(&Listener::OnSpotSoundingsVisible, visible);
}

void COrvaneChartManager::GetBasemapFiles(const UNI::String& name, const UNI::String& folder,
                                          std::vector<UNI::String>& matching,
                                          std::vector<UNI::String>& others) {
    std::vector<UNI::String> files;
    fs::Directory::EnumFiles(folder, fs::Directory::Files, files);
    // For the name "coast.bin", files "coast.bin" and "coast.idx" match, and "port.bin" goes to
    // the others.
    const UNI::String base = WithoutExtension(name);
    for (const UNI::String& file : files) {
        (WithoutExtension(file) == base ? matching : others).push_back(file);
    }
}

bool COrvaneChartManager::AddChartNoLock(const UNI::String& path, DataOrigin origin,
                                         uv::CXPeriodicRect* area, bool& fishingFlipped) {
    // Loaded again from scratch, so that no slot of the earlier add is left behind.
    if (mCharts.count(path) != 0) fishingFlipped = ReleaseChartNoLock(path) || fishingFlipped;

    // The entry exists before anything is loaded, so the failure path at the end has to erase it
    // again.
    SChartInfo& chart = mCharts[path];
    chart.origin = origin;
    // With no context the entry stays without handles; CreateOrvSafeContext loads the chart when a
    // context appears.
    if (mContexts.empty()) {
        fishingFlipped = FishingDataUpdateNoLock(path, true) || fishingFlipped;
        return true;
    }

    OrvChart& registry = OrvChart::GetInstance();
    bool loadedEverywhere = true;
    for (const auto& context : mContexts) {
        Locked contextLock(context->Mutex());
        const int handle = registry.AddChart(*context, path, context->LoadFlags(), origin, false);
        // A negative handle is stored as well and the loop goes on. With {3, -1, 4} the chart
        // counts as failed, and ReleaseInContexts then frees 3 in context 0 and 4 in context 2.
        chart.handles.push_back(handle);
        loadedEverywhere = loadedEverywhere && handle >= 0;
    }

    if (loadedEverywhere) {
        Orvane::OrvGeoPoint southWest, northEast;
        bool found = false;
        {
            Locked contextLock(mContexts.front()->Mutex());
            found = registry.ChartExtents(*mContexts.front(), chart.handles.front(), southWest,
                                          northEast);
        }
        if (found) {
            // A chart across the 180th meridian ends east of the world's right edge.
            if (northEast.x < southWest.x) northEast.x += kWorldWidthM;
            // For a world width W, west 0.4 W and east -0.4 W, the step above moves east to 0.6 W,
            // giving a width of 0.2 W instead of -0.8 W. The y values are negated: north 50 and
            // south 20 become -50 and -20.
            chart.extents =
                nml::TmplRect<double>{0, 0, southWest.x, -northEast.y, northEast.x, -southWest.y};
            if (area != nullptr) *area = PeriodicArea(chart.extents);
            // Only a chart that did load counts as fishing data.
            fishingFlipped = FishingDataUpdateNoLock(path, true) || fishingFlipped;
            return true;
        }
    }

    // Reached when a context failed to load the chart or no extents were found. The release needs
    // the handles, so it precedes the erase.
    ReleaseInContexts(chart);
    mCharts.erase(path);
    return false;
}

// Notifies nobody; the caller passes the flip on after unlocking. A path that is not in the map is
// no error.
bool COrvaneChartManager::ReleaseChartNoLock(const UNI::String& path) {
    const bool fishingFlipped = FishingDataUpdateNoLock(path, false);
    const auto chart = mCharts.find(path);
    if (chart != mCharts.end()) {
        ReleaseInContexts(chart->second);
        mCharts.erase(chart);
    }
    return fishingFlipped;
}

// Reports only a change between empty and not empty: with charts a and b listed, removing a
// returns false, and removing b then returns true.
bool COrvaneChartManager::FishingDataUpdateNoLock(const UNI::String& path, bool loaded) {
    const bool wasEmpty = mFishing.empty();
    if (loaded) {
        OrvChart::ChartTypeInfo type;
        if (OrvChart::GetInstance().getChartType(path, type) && type.type == 1)
            mFishing.push_back(path);
    } else {
        mFishing.remove(path);
    }
    mFishingLoaded = !mFishing.empty();
    return wasEmpty != mFishing.empty();
}

void COrvaneChartManager::ReleaseInContexts(const SChartInfo& chart) {
    OrvChart& registry = OrvChart::GetInstance();
    const size_t count = std::min(chart.handles.size(), mContexts.size());
    for (size_t j = 0; j < count; ++j) {
        if (chart.handles[j] < 0) continue;
        // Taken one context at a time, so a reader in one does not have to wait while the others
        // are handled.
        Locked contextLock(mContexts[j]->Mutex());
        registry.ReleaseChart(*mContexts[j], chart.handles[j]);
    }
}

bool COrvaneChartManager::Reload(const UNI::String& path, bool& fishingFlipped) {
    return AddChartNoLock(path, DataOrigin::Basemap, nullptr, fishingFlipped);
}

void COrvaneChartManager::DeliverFishingState() {
    // Must be taken with the manager lock free, because listeners called under this lock may go on
    // to take the manager lock.
    std::lock_guard<std::recursive_mutex> registryLock(m_lock);
    // Inside a listener call the base would drop the notification; the
    // manager's next notification, or the next change, tells it instead.
    if (m_current != m_listeners.end()) return;
    // A listener may change the state again while it is told; it is told
    // until what it heard last is the state.
    for (bool loaded = mFishingLoaded.load(); loaded != mFishingDelivered;
         loaded = mFishingLoaded.load()) {
        // Stored before the call. If a listener told true releases the last fishing chart, the
        // loop finds false against the stored true and sends once more.
        mFishingDelivered = loaded;
        notify(&Listener::OnFishingDataChanged, loaded);
    }
}

template <class... Params, class... Args>
void COrvaneChartManager::Notify(void (Listener::*method)(Params...), const Args&... args) {
    std::lock_guard<std::recursive_mutex> registryLock(m_lock);
    // Read before notifying: when a listener's own call leads here, the fishing state is left to
    // the outermost call, which checks it after its round.
    const bool nested = m_current != m_listeners.end();
    notify(method, args...);
    // A listener may have changed the fishing state while its own
    // notification could not be sent.
    if (!nested) DeliverFishingState();
}

}  // namespace mw
