/*
 * Opens chart files and their companions in the shared read cache and hands each drawing context
 * slots that refer to them. AddChart finds or creates the path's entry in mDataSet, loads the
 * requested file types into it and copies the map directories into a new slot. Releasing a slot
 * reverses this, and an entry without slots is either parked with its files open or closed.
 * mOpenFiles counts the references to each chart id, so a file leaves the cache with its last one.
 * Methods ending in NoLock expect mMutex to be held, and the cache lock is taken inside it.
 */
#include "engine/chartregistry/orv_chart.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <system_error>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartregistry/orv_ap_check_file.h"
#include "engine/chartregistry/orv_bp_context.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_chart_cache_internal.h"
#include "engine/chartregistry/orv_chart_header.h"
#include "engine/chartregistry/orv_chart_internal.h"
#include "engine/chartregistry/orv_chart_slot.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace Orvane {

namespace {

// None in the shipped engine (see orv_chart_internal.h).
std::atomic<ChartRegistryInternal::ChartWatcher*> gWatcher{nullptr};

using ChartReadError = OrvGenericException<eInternalErrorType>;

// The byte that tells a fishing-map chart among files without a known
// extension.
constexpr unsigned kTypeByteOffset = 8;
// Half the world's width in map metres: 2 x 20,038,300 = 40,076,600, so the rectangle below spans
// the world exactly once. MakeSlotNoLock uses it for port contexts of a chart whose header gave no
// extents.
constexpr int32_t kHalfWorldM = 20038300;
constexpr ViewCorners_tag kWholeWorld{-kHalfWorldM, -kHalfWorldM, kHalfWorldM, kHalfWorldM};

// Charts no slot holds whose files stay registered with the read cache: more
// than the tiles of a few views, far below the cache's 65,535 chart ids.
constexpr size_t kMaxParkedCharts = 2048;

// The extensions of each file type, in the order a companion file is looked
// for (the newest tile format first). Type 5 lives inside the tile.
const char* const kExtensions[kFileTypeCount][3] = {
    {"qz4", "qz3", "qz2"},     {"pp", nullptr, nullptr},  {"psg", nullptr, nullptr},
    {"ugd", nullptr, nullptr}, {"s57", nullptr, nullptr}, {nullptr, nullptr, nullptr},
    {"bp2", nullptr, nullptr}, {"ap", nullptr, nullptr},
};

// File types stored in the chart record format, with map directories.
bool HasMapDirectories(int fileType) {
    // LoadTypeNoLock looks for a presence mark and reads a directory only for these types. The
    // port services and aerial-photo types skip both steps.
    return fileType == kFileTypeChart || fileType == kFileTypePortObjects ||
           fileType == kFileTypeCommunityDepth || fileType == kFileTypeS57;
}

// Only the bytes A to Z change, so the locale has no influence and the bytes of multi-byte UTF-8
// characters pass through as they are.
std::string LowerAscii(const char* text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The path without its extension (folder and name).
UNI::String StemOf(const UNI::String& path) {
    // The two parts are joined without a separator, so GetPath has to keep its trailing slash.
    // "/c/A.qz3" becomes "/c/A", to which a companion's extension is added.
    const Velmarsh::FileSystem::Path parsed(path);
    return parsed.GetPath() + parsed.GetFileName();
}

// Settles the type from the extension where it can, without opening the file; otherwise the byte
// at offset 8 decides, a space giving 1 and anything else 0. Only all-lower or all-upper spellings
// count here, so "Qz3" goes on to the byte test. On false, `type` is left as the caller set it.
bool ChartTypeOfFile(const UNI::String& path, uint32_t& type) {
    const Velmarsh::FileSystem::Path parsed(path);
    const UNI::String& extension = parsed.GetFileExtension();
    if (extension == "qz3" || extension == "QZ3") {
        type = 1;
        return true;
    }
    if (extension == "ugd" || extension == "UGD") {
        type = 0;
        return true;
    }
    Velmarsh::FileSystem::File file;
    if (!file.Open(path, Velmarsh::FileSystem::File::ModeRead)) return false;
    unsigned char header[kTypeByteOffset + 1] = {};
    // A file shorter than nine bytes has no type byte and fails here.
    if (file.Read(header, sizeof header) != sizeof header) return false;
    type = header[kTypeByteOffset] == ' ' ? 1 : 0;
    return true;
}

// Runs under the registry's mutex; the reader takes the cache lock itself.
bool HasChartPresenceMark(int chartId) {
    // A read error counts as a missing mark, so the caller has one answer to handle and no
    // exception leaves the registry.
    try {
        ChartCacheLock lock(ch2_ChartCache());
        return ch2_ChartPresence(static_cast<uint32_t>(chartId)) == CH2_SUCCESS;
    } catch (const ChartReadError&) {
        return false;
    }
}

// Fills `out` with the file's map directory or leaves it empty. It is reset before the read so
// that an earlier directory is released, and again after an exception because the reader may have
// filled part of it.
void LoadDirectory(int chartId, OrvOwnedDirectory& out) {
    out.Reset();
    ChartRef2_tag chart{};
    chart.pos.chartId = static_cast<uint32_t>(chartId);
    int count = 0;
    try {
        ch2_LoadMapDirectory(&chart, &out.dir, &count);
    } catch (const ChartReadError&) {
        out.Reset();
        return;
    }
    // A map whose header cannot be read is left out; the others stay.
    if (out.dir.count <= 0) out.Reset();
}

// Overwrites the entry's map number and keeps the entry, so the count and the positions of the
// other maps do not move. `mapIndex` is a position in the array; one out of range, or an empty
// directory, is ignored.
void MarkMapInvalid(OrvOwnedDirectory& directory, int mapIndex) {
    if (mapIndex < 0 || mapIndex >= directory.dir.count || directory.dir.entries == nullptr) return;
    directory.dir.entries[mapIndex].mapIndex = 0xFFFF;
}

}  // namespace

// The first call builds the registry and with it the read cache, and later calls return the same
// object.
OrvChart& OrvChart::GetInstance() {
    static OrvChart instance;
    return instance;
}

// Sets up the read cache over a buffer the registry owns. A failed allocation is not fatal:
// OpenFileNoLock tries again when a file is first needed. mOwnsCache records whose cache it is, so
// that the destructor tears down only its own.
OrvChart::OrvChart() {
    mCacheBuffer.reset(new (std::nothrow) uint8_t[kChartCacheBufferBytes]);
    if (mCacheBuffer == nullptr) return;
    CacheInit_tag init{mCacheBuffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
    mOwnsCache = init_cache(&ChartCacheInternal::State().cache, &init) == 0;
    // Someone else's cache (a tool that set one up first) is used as it is.
    if (!mOwnsCache) mCacheBuffer.reset();
}

// The charts are closed before the cache is torn down, because closing a file removes its chart id
// from that cache. Slots hold plain pointers to the entries cleared here, so they must not be used
// afterwards.
OrvChart::~OrvChart() {
    std::lock_guard<std::mutex> guard(mMutex);
    for (auto& [path, chart] : mDataSet) CloseChartNoLock(*chart);
    mDataSet.clear();
    if (mOwnsCache) uninit_cache(&ChartCacheInternal::State().cache);
}

void OrvChart::EnableDataPriority(bool enable) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (mDataPriority == enable) return;
    mDataPriority = enable;
}

bool OrvChart::IsDataPriorityEnabled() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mDataPriority;
}

// Registers a file with the read cache and takes one reference on its chart id, to be given back
// by one CloseFileNoLock. Returns -1 when the file is missing, no cache can be made or the cache
// refuses it; no reference is held then.
int OrvChart::OpenFileNoLock(const UNI::String& path) {
    if (!Velmarsh::FileSystem::FileUtil::IsRegularFile(path)) return -1;
    if (ch2_ChartCache() == nullptr) {
        // The cache another owner set up is gone: the registry makes its own.
        if (mCacheBuffer == nullptr)
            mCacheBuffer.reset(new (std::nothrow) uint8_t[kChartCacheBufferBytes]);
        if (mCacheBuffer == nullptr) return -1;
        CacheInit_tag init{mCacheBuffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
        if (init_cache(&ChartCacheInternal::State().cache, &init) != 0) return -1;
        mOwnsCache = true;
    }
    int chartId = -1;
    {
        ChartCacheLock lock(ch2_ChartCache());
        chartId = add_chart(ch2_ChartCache(), path.cString());
    }
    if (chartId < 0) return -1;
    OpenFile& file = mOpenFiles[chartId];
    // The path is stored with the first reference only. If the cache returns an id that is already
    // open, the count alone goes up.
    if (file.refs == 0) file.path = path;
    ++file.refs;
    return chartId;
}

// Gives back one reference. With two held, the first call only lowers the count to 1 and the
// second closes the file. An unknown id is ignored.
void OrvChart::CloseFileNoLock(int chartId) {
    const auto file = mOpenFiles.find(chartId);
    if (file == mOpenFiles.end() || --file->second.refs > 0) return;
    mOpenFiles.erase(file);
    // The folder goes before the id leaves the cache, since the cache may give the same id to
    // another file, which must not inherit it.
    ForgetImageryFolderOfChart(chartId);
    if (ch2_ChartCache() == nullptr) return;
    ChartCacheLock lock(ch2_ChartCache());
    remove_chart_by_id(ch2_ChartCache(), chartId);
}

// Opens the file of one type for the chart and reads what that type needs. The bit in `tried` is
// set before the attempt, so a missing or unreadable file is not looked for again until
// CloseChartNoLock clears the bits. Failure shows only as a chart id that stays at -1.
void OrvChart::LoadTypeNoLock(OrvLoadedChart& chart, int fileType, OrvContext& context) {
    const unsigned bit = LoadBitOf(fileType);
    if (bit == 0 || (chart.tried & bit) != 0) return;
    chart.tried |= bit;

    // The section lies inside the tile, so it borrows the tile's chart id and takes no reference.
    // Loops that close, park or stamp files skip this type for that reason; counting it would
    // release the tile twice.
    if (fileType == kFileTypePortSection) {
        LoadTypeNoLock(chart, kFileTypeChart, context);
        chart.chartIds[kFileTypePortSection] = chart.chartIds[kFileTypeChart];
        return;
    }
    // A port file's own header is not read, so the tile is loaded first: its extents become the
    // rectangle of the port context.
    if (fileType == kFileTypePortFile) LoadTypeNoLock(chart, kFileTypeChart, context);

    UNI::String name;
    // The chart's own file is opened under the path it was added with, whatever its extension. A
    // companion is sought by stem, and the first existing name wins: for "/c/A.pp" the tile is
    // "/c/A.qz4", else "/c/A.qz3", else "/c/A.qz2".
    if (chart.fileType == fileType) {
        name = chart.path;
    } else {
        const UNI::String stem = StemOf(chart.path);
        for (const char* extension : kExtensions[fileType]) {
            if (extension == nullptr) break;
            const UNI::String candidate = stem + "." + extension;
            if (Velmarsh::FileSystem::FileUtil::IsRegularFile(candidate)) {
                name = candidate;
                break;
            }
        }
    }
    // A chart without this companion is normal, so nothing is reported.
    if (name.empty()) return;
    const int chartId = OpenFileNoLock(name);
    if (chartId < 0) return;

    if (HasMapDirectories(fileType)) {
        // A tile without the chart presence mark is no chart; other record
        // files are kept open and simply have no maps.
        const bool present = HasChartPresenceMark(chartId);
        if (!present && fileType == kFileTypeChart) {
            CloseFileNoLock(chartId);
            return;
        }
        if (present) LoadDirectory(chartId, chart.directories[fileType]);
        // Only the tile or the chart's own file may supply the extents, not another companion. The
        // first header read is kept, and AddChart loads the own file first, so its header comes
        // before the tile's.
        if (present && !chart.hasInfo &&
            (fileType == kFileTypeChart || fileType == chart.fileType)) {
            chart.hasInfo = xf2_ReadChartHeader(name.cString(), &chart.info);
        }
    }
    // The folder is stored by chart id, where ap_CheckFile looks it up. It is worked out for the
    // context that loads the index first; SetImageryFolder can replace it later.
    if (fileType == kFileTypeAerial) {
        EChartInfo2_tag info{};
        chart.hasAerialExtents = xf2_ReadChartHeader(name.cString(), &info);
        chart.aerialExtents = info.extents;
        SetImageryFolderOfChart(
            chartId, ImageryFolderNoLock(context, Velmarsh::FileSystem::Path(name).GetPath()));
    }
    chart.chartIds[fileType] = chartId;
}

// Returns the entry to its unloaded state; a later AddChart can load it again because `tried` is
// cleared. Calling it on a closed chart does nothing, as all ids are then -1.
void OrvChart::CloseChartNoLock(OrvLoadedChart& chart) {
    // The parking counts are taken back first, while the mOpenFiles entries still exist. Leaving
    // mParked also matters because it holds a plain pointer to the chart.
    if (chart.parked) {
        for (int type = 0; type < kFileTypeCount; ++type) {
            if (type == kFileTypePortSection || chart.chartIds[type] < 0) continue;
            const auto file = mOpenFiles.find(chart.chartIds[type]);
            if (file != mOpenFiles.end()) --file->second.parkedRefs;
        }
        mParked.erase(chart.parkedAt);
        chart.parked = false;
    }
    for (int type = 0; type < kFileTypeCount; ++type) {
        // The port-services section shares the tile's file.
        if (type != kFileTypePortSection && chart.chartIds[type] >= 0)
            CloseFileNoLock(chart.chartIds[type]);
        chart.chartIds[type] = -1;
        chart.directories[type].Reset();
    }
    chart.tried = 0;
    chart.hasInfo = false;
    chart.hasAerialExtents = false;
}

// Records the state of the chart's folder and of each file it holds open, for UnparkChartNoLock to
// compare. Types without a file get a blank stamp, so none from an earlier load remains.
void OrvChart::StampChartNoLock(OrvLoadedChart& chart) const {
    chart.folderStamp = OrvFileStamp::Of(Velmarsh::FileSystem::Path(chart.path).GetPath());
    for (int type = 0; type < kFileTypeCount; ++type) {
        chart.fileStamps[type] = OrvFileStamp();
        if (type == kFileTypePortSection || chart.chartIds[type] < 0) continue;
        const auto file = mOpenFiles.find(chart.chartIds[type]);
        if (file != mOpenFiles.end()) chart.fileStamps[type] = OrvFileStamp::Of(file->second.path);
    }
}

// Keeps the files of a chart without slots open for a quick return. Their references stay, and
// parkedRefs counts how many of them belong to parked charts.
void OrvChart::ParkChartNoLock(OrvLoadedChart& chart) {
    // An aerial-photo index also holds the context's image folder, and a
    // chart with an invalidated map is to be read afresh: both closed.
    if (chart.chartIds[kFileTypeAerial] >= 0 || chart.mapInvalidated) {
        CloseChartNoLock(chart);
        return;
    }
    for (int type = 0; type < kFileTypeCount; ++type) {
        if (type == kFileTypePortSection || chart.chartIds[type] < 0) continue;
        const auto file = mOpenFiles.find(chart.chartIds[type]);
        if (file != mOpenFiles.end()) ++file->second.parkedRefs;
    }
    chart.parked = true;
    // New arrivals go to the back, so the front is the chart parked longest. Each call adds one,
    // so closing one is enough: parking a 2,049th chart closes the front, and CloseChartNoLock
    // takes it off the list itself.
    chart.parkedAt = mParked.insert(mParked.end(), &chart);
    if (mParked.size() > kMaxParkedCharts) CloseChartNoLock(*mParked.front());
}

// Takes a parked chart back into use when nothing on disk has changed and returns true. Otherwise
// it closes the chart and returns false, leaving it empty for the caller to load again.
bool OrvChart::UnparkChartNoLock(OrvLoadedChart& chart) {
    // A file added beside the chart changes its folder; a file rewritten or
    // replaced changes its own attributes. Either is read afresh.
    bool same =
        chart.folderStamp.known &&
        OrvFileStamp::Of(Velmarsh::FileSystem::Path(chart.path).GetPath()) == chart.folderStamp;
    // The loop ends at the first difference, so a changed folder saves looking at the files.
    for (int type = 0; same && type < kFileTypeCount; ++type) {
        if (type == kFileTypePortSection || chart.chartIds[type] < 0) continue;
        const auto file = mOpenFiles.find(chart.chartIds[type]);
        same = file != mOpenFiles.end() &&
               OrvFileStamp::Of(file->second.path) == chart.fileStamps[type];
    }
    // The chart is still marked as parked here, and CloseChartNoLock relies on that to undo the
    // parking counts.
    if (!same) {
        CloseChartNoLock(chart);
        return false;
    }
    for (int type = 0; type < kFileTypeCount; ++type) {
        if (type == kFileTypePortSection || chart.chartIds[type] < 0) continue;
        --mOpenFiles[chart.chartIds[type]].parkedRefs;
    }
    mParked.erase(chart.parkedAt);
    chart.parked = false;
    return true;
}

// Builds a slot with its own copies of the chart's directories, so that a map marked invalid for
// one context does not change another context's slots. Returns null when a copy fails.
std::unique_ptr<OrvChartSlot> OrvChart::MakeSlotNoLock(OrvLoadedChart& chart, unsigned loadFlags,
                                                       DataOrigin origin) {
    auto slot = std::make_unique<OrvChartSlot>();
    slot->chart = &chart;
    slot->origin = origin;
    slot->loadFlags = loadFlags;
    for (int type = 0; type < kFileTypeCount; ++type) {
        if (slot->Has(type) && !slot->directories[type].CopyFrom(chart.directories[type]))
            return nullptr;
    }
    const ViewCorners_tag rect = chart.hasInfo ? chart.info.extents : kWholeWorld;
    if (slot->Has(kFileTypePortSection)) {
        slot->portContexts[0] = std::make_unique<OrvBPContext>(chart.chartIds[kFileTypePortSection],
                                                               kFileTypePortSection, rect);
    }
    if (slot->Has(kFileTypePortFile)) {
        slot->portContexts[1] = std::make_unique<OrvBPContext>(chart.chartIds[kFileTypePortFile],
                                                               kFileTypePortFile, rect);
    }
    // Counted last, so a slot that could not be built leaves the chart's count as it was.
    ++chart.slots;
    return slot;
}

// Returns the new slot's handle, or -1. A path already known reuses its entry, and only the
// requested types not yet tried are loaded.
int OrvChart::AddChart(OrvContext& context, const UNI::String& path, unsigned loadFlags,
                       DataOrigin origin, bool /*clone*/) {
    std::lock_guard<std::mutex> guard(mMutex);
    int result = -1;
    // Read once, so the watcher that is asked for a forced answer is also the one told of the
    // result, even if it is replaced meanwhile.
    ChartRegistryInternal::ChartWatcher* const watcher = gWatcher.load();
    // A forced answer loads nothing.
    const bool forced = watcher != nullptr && watcher->ForcedAddResult(path, context, result);
    if (!forced && !path.empty()) {
        OrvLoadedChart* chart = nullptr;
        bool created = false;
        const auto known = mDataSet.find(path);
        if (known != mDataSet.end()) {
            chart = known->second.get();
            // The result needs no check: an unchanged chart keeps its `tried` bits, and a closed
            // one has none left, so the loads below do the right amount of work in both cases.
            if (chart->parked) UnparkChartNoLock(*chart);
        } else if (Velmarsh::FileSystem::FileUtil::IsRegularFile(path)) {
            auto loaded = std::make_unique<OrvLoadedChart>();
            loaded->path = path;
            loaded->origin = origin;
            loaded->fileType = FileTypeFromFileName(path);
            ChartTypeOfFile(path, loaded->chartType);
            chart = loaded.get();
            mDataSet.emplace(path, std::move(loaded));
            created = true;
        }
        if (chart != nullptr) {
            const unsigned tried = chart->tried;
            // The file itself first: without it there is nothing to load.
            if (chart->fileType >= 0) LoadTypeNoLock(*chart, chart->fileType, context);
            // A file of unknown type has nothing of its own to open and still counts as opened.
            // The companions beside it are then looked for by its stem.
            const bool opened = chart->fileType < 0 || chart->chartIds[chart->fileType] >= 0;
            if (opened) {
                for (int type = 0; type < kFileTypeCount; ++type) {
                    if ((loadFlags & LoadBitOf(type)) != 0) LoadTypeNoLock(*chart, type, context);
                }
                // New stamps are needed only when this call tried a further type. `tried` was
                // noted after unparking, so a chart closed there and loaded again is stamped too.
                if (chart->tried != tried) StampChartNoLock(*chart);
                std::unique_ptr<OrvChartSlot> slot = MakeSlotNoLock(*chart, loadFlags, origin);
                if (slot != nullptr) {
                    // The lowest free number in this context: with 0, 1 and 3 taken, the new
                    // handle is 2. Handles are therefore reused after release and mean nothing in
                    // another context.
                    int handle = 0;
                    while (context.mSlots.count(handle) != 0) ++handle;
                    context.mSlots[handle] = std::move(slot);
                    result = handle;
                }
            }
            // Only an entry made by this call is removed. One that was known before stays, since
            // slots of other contexts may point to it.
            if (result < 0 && created) {
                CloseChartNoLock(*chart);
                mDataSet.erase(path);
            }
        }
    }
    if (watcher != nullptr) watcher->Added(context, path, loadFlags, origin, result);
    return result;
}

// Drops one slot with everything the context derived from it. An unknown handle changes nothing,
// but the watcher is still told, with an empty path.
void OrvChart::ReleaseSlotNoLock(OrvContext& context, int handle) {
    const auto found = context.mSlots.find(handle);
    UNI::String path;
    if (found != context.mSlots.end()) {
        OrvLoadedChart* chart = found->second->chart;
        path = chart->path;
        // The ids are copied because erasing the slot destroys it, and the search below must no
        // longer find it among the context's slots.
        int chartIds[kFileTypeCount];
        for (int type = 0; type < kFileTypeCount; ++type)
            chartIds[type] = found->second->ChartId(type);
        context.mSlots.erase(found);
        // A chart id is given to another file once this one is closed: the
        // texts read for it go with the context's last slot of it.
        for (const int chartId : chartIds) {
            if (chartId < 0) continue;
            // Two slots of one context can share a chart id, for instance after the same path was
            // added twice. The texts stay until the last of them is gone.
            const bool stillHeld =
                std::any_of(context.mSlots.begin(), context.mSlots.end(), [&](const auto& entry) {
                    for (int type = 0; type < kFileTypeCount; ++type)
                        if (entry.second->ChartId(type) == chartId) return true;
                    return false;
                });
            if (stillHeld) continue;
            for (auto it = context.mResources.begin(); it != context.mResources.end();)
                it = it->first.first == chartId ? context.mResources.erase(it) : std::next(it);
        }
        // Lists handed out may point into the released slot's directories.
        for (auto& list : context.mDirectoryLists) list.clear();
        // The file stays in the data set; with its last slot its files are
        // parked, and read again by the next add only when they changed.
        if (--chart->slots == 0) ParkChartNoLock(*chart);
    }
    ChartRegistryInternal::ChartWatcher* const watcher = gWatcher.load();
    if (watcher != nullptr) watcher->Released(context, path, handle);
}

// The mutex is not recursive, so this locks once and leaves the work to the NoLock method, as
// ReleaseAllSlots does.
void OrvChart::ReleaseChart(OrvContext& context, int handle) {
    std::lock_guard<std::mutex> guard(mMutex);
    ReleaseSlotNoLock(context, handle);
}

void OrvChart::ReleaseAllSlots(OrvContext& context) {
    std::lock_guard<std::mutex> guard(mMutex);
    while (!context.mSlots.empty()) ReleaseSlotNoLock(context, context.mSlots.begin()->first);
}

// Gives the chart's corners in map metres, x as the first coordinate and y as the second. On
// false, for an unknown handle or a chart without a header, the caller's points are unchanged.
bool OrvChart::ChartExtents(OrvContext& context, int handle, OrvGeoPoint& southWest,
                            OrvGeoPoint& northEast) {
    std::lock_guard<std::mutex> guard(mMutex);
    const OrvChartSlot* slot = context.FindSlotNoLock(handle);
    if (slot == nullptr) return false;
    Extents extents{};
    ChartRegistryInternal::ChartWatcher* const watcher = gWatcher.load();
    const bool watched =
        watcher != nullptr && watcher->Extents(slot->chart->path, extents.westX, extents.southY,
                                               extents.eastX, extents.northY);
    // An answer from the watcher takes the place of the header and works even for a chart that has
    // none.
    if (!watched) {
        if (!slot->chart->hasInfo) return false;
        const ViewCorners_tag& e = slot->chart->info.extents;
        extents = Extents{e.x1, e.y1, e.x2, e.y2};
    }
    southWest =
        OrvGeoPoint(static_cast<double>(extents.westX), static_cast<double>(extents.southY));
    northEast =
        OrvGeoPoint(static_cast<double>(extents.eastX), static_cast<double>(extents.northY));
    return true;
}

// Works from the path alone and touches no registry state, so it takes no lock and the chart need
// not be added.
bool OrvChart::getChartType(const UNI::String& path, ChartTypeInfo& type) {
    uint32_t value = 0;
    if (!ChartTypeOfFile(path, value)) return false;
    type.type = value;
    return true;
}

bool OrvChart::ReadChartHeader(const UNI::String& path, ChartHeader& header) {
    // Only a chart file carries the presence mark at offset 4; anything else
    // of 132 bytes would otherwise read as a header.
    unsigned char start[8] = {};
    std::FILE* file = std::fopen(path.cString(), "rb");
    if (file == nullptr) return false;
    const size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    // The buffer starts as zeros, so decoding it before the length check is well defined even
    // after a short read. The mark is the little-endian number in bytes 4 to 7.
    const uint32_t mark = UTL_get_le32(start + 4);
    if (got != sizeof start || mark != kChartPresenceMark) return false;
    EChartInfo2_tag info{};
    if (!xf2_ReadChartHeader(path.cString(), &info)) return false;
    header.lowerLeft =
        OrvGeoPoint(static_cast<double>(info.extents.x1), static_cast<double>(info.extents.y1));
    header.upperRight =
        OrvGeoPoint(static_cast<double>(info.extents.x2), static_cast<double>(info.extents.y2));
    // Only the low byte is kept: 0x1234 would give 0x34.
    header.product = static_cast<uint8_t>(info.prodSpec & 0xFF);
    header.editionDate = UNI::String(info.editionDate);
    return true;
}

// Judges by the extension alone, without touching the disk. The row of kExtensions that holds it
// is the file type, so "A.QZ3" and "A.qz3" both give the type of the first row. The port-services
// section has an empty row and is never returned.
int OrvChart::FileTypeFromFileName(const UNI::String& name) {
    const std::string extension =
        LowerAscii(Velmarsh::FileSystem::Path(name).GetFileExtension().cString());
    if (extension.empty()) return kFileTypeNone;
    for (int type = 0; type < kFileTypeCount; ++type) {
        for (const char* known : kExtensions[type]) {
            if (known != nullptr && extension == known) return type;
        }
    }
    // The further aerial-photo kinds are indexes of the same layout; a file
    // of theirs is opened as itself (no companion is looked for by them).
    for (const char* kind : {"ap2", "ap3", "ap4", "ap5"}) {
        if (extension == kind) return kFileTypeAerial;
    }
    return kFileTypeNone;
}

// Turns a context's slot handle into the read cache's chart id for one file type, or -1 when the
// slot is unknown or has no such file.
int OrvChart::GetChartHandle(OrvContext& context, int slot, int fileType) const {
    std::lock_guard<std::mutex> guard(mMutex);
    const OrvChartSlot* found = context.FindSlotNoLock(slot);
    return found != nullptr ? found->ChartId(fileType) : -1;
}

// Key and chart id are the same number, so this is a test: the key comes back while its file is
// open and in use, otherwise -1.
int OrvChart::GetChartId(int chartKey) const {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto found = mOpenFiles.find(chartKey);
    return found != mOpenFiles.end() && found->second.InUse() ? chartKey : -1;
}

UNI::String OrvChart::GetFileName(int chartId) const {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto found = mOpenFiles.find(chartId);
    // The path is returned as a copy, which stays valid after the lock is released and the file
    // closed.
    return found != mOpenFiles.end() && found->second.InUse() ? found->second.path : UNI::String();
}

// A name without a slash matches a file of that name in any folder, while a name with one must
// equal the whole path. "A.qz3" matches "/c/A.qz3", but "/d/A.qz3" does not.
bool OrvChart::IsLockedFile(const UNI::String& name) const {
    if (name.empty()) return false;
    const bool bare = std::strchr(name.cString(), '/') == nullptr;
    auto matches = [&](const UNI::String& path) {
        return path == name || (bare && Velmarsh::FileSystem::Path(path).FileName() == name);
    };
    std::lock_guard<std::mutex> guard(mMutex);
    for (const auto& [path, chart] : mDataSet) {
        if (chart->slots > 0 && matches(path)) return true;
    }
    // The data set knows only the paths charts were added with. Companions opened beside them are
    // found here.
    for (const auto& [id, file] : mOpenFiles) {
        if (file.InUse() && matches(file.path)) return true;
    }
    return false;
}

// Marks a map in this context's slots and in the shared entry, from which later slots copy. Slots
// that other contexts already hold keep their copies unmarked. The flag makes ParkChartNoLock
// close the chart instead of keeping it.
void OrvChart::InvalidateMap(OrvContext& context, int chartId, int fileType, int mapIndex) {
    if (chartId < 0 || fileType < 0 || fileType >= kFileTypeCount) return;
    std::lock_guard<std::mutex> guard(mMutex);
    for (auto& [handle, slot] : context.mSlots) {
        if (slot->ChartId(fileType) == chartId)
            MarkMapInvalid(slot->directories[fileType], mapIndex);
    }
    for (auto& [path, chart] : mDataSet) {
        if (chart->chartIds[fileType] == chartId) {
            MarkMapInvalid(chart->directories[fileType], mapIndex);
            chart->mapInvalidated = true;
        }
    }
}

// Registers where the images for indexes in `folder` lie: in `subFolder`, or beside the indexes
// when that is empty. Adding a name again replaces its layer.
bool OrvChart::AddImageryLayer(const UNI::String& name, const UNI::String& folder,
                               const UNI::String& subFolder, DataOrigin origin) {
    if (name.empty() || folder.empty()) return false;
    const UNI::String base = Velmarsh::FileSystem::Path::Validate(folder);
    const UNI::String images =
        subFolder.empty() ? base : Velmarsh::FileSystem::Path::Validate(base + subFolder);
    std::lock_guard<std::mutex> guard(mMutex);
    mImageryLayers[name] = ImageryLayer{base, images, origin};
    return true;
}

// Name and folder must both match. The folder is validated first because the stored one was, and
// two spellings of it would otherwise differ.
bool OrvChart::RemoveImageryLayer(const UNI::String& name, const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(mMutex);
    const auto found = mImageryLayers.find(name);
    if (found == mImageryLayers.end() ||
        found->second.folder != Velmarsh::FileSystem::Path::Validate(folder)) {
        return false;
    }
    mImageryLayers.erase(found);
    return true;
}

// Sets this context's own image folder for a layer name; an empty folder takes the setting away
// again.
void OrvChart::SetImageryFolder(OrvContext& context, const UNI::String& name,
                                const UNI::String& folder) {
    std::lock_guard<std::mutex> guard(mMutex);
    if (folder.empty()) {
        context.mImageryFolders.erase(name);
    } else {
        context.mImageryFolders[name] = Velmarsh::FileSystem::Path::Validate(folder);
    }
    // Indexes the context has open follow the new folder.
    for (const auto& [handle, slot] : context.mSlots) {
        const int chartId = slot->ChartId(kFileTypeAerial);
        if (chartId < 0) continue;
        const auto file = mOpenFiles.find(chartId);
        if (file == mOpenFiles.end()) continue;
        // Worked out anew from the index's own folder after the change above, so an index in
        // another layer gets its usual folder again.
        SetImageryFolderOfChart(
            chartId,
            ImageryFolderNoLock(context, Velmarsh::FileSystem::Path(file->second.path).GetPath()));
    }
}

// Picks the image folder for an index by the folder it lies in: the context's setting for the
// matching layer, else the layer's image folder, else the index's own folder. With a layer for
// "/p/" whose images are in "/p/img/", an index in "/p/" gets "/p/img/" and one in "/q/" gets
// "/q/".
UNI::String OrvChart::ImageryFolderNoLock(const OrvContext& context,
                                          const UNI::String& chartFolder) const {
    const UNI::String folder = Velmarsh::FileSystem::Path::Validate(chartFolder);
    for (const auto& [name, layer] : mImageryLayers) {
        if (layer.folder != folder) continue;
        const auto own = context.mImageryFolders.find(name);
        return own != context.mImageryFolders.end() ? own->second : layer.imageFolder;
    }
    return folder;
}

UNI::String OrvChart::GetImageryFolder(OrvContext& context, const UNI::String& chartFolder) const {
    std::lock_guard<std::mutex> guard(mMutex);
    return ImageryFolderNoLock(context, chartFolder);
}

// Passes on the cache's own result, or 0 without a cache. mOpenFiles is not touched, so the
// registry's references and chart ids stay as they are.
int OrvChart::CloseOpenedFiles() {
    std::lock_guard<std::mutex> guard(mMutex);
    if (ch2_ChartCache() == nullptr) return 0;
    ChartCacheLock lock(ch2_ChartCache());
    return close_opened_charts(ch2_ChartCache());
}

// Null switches watching off. The registry does not own the watcher, which must outlive any call
// still using it. Its methods run with mMutex held, so they must not call registry methods that
// lock it.
void ChartRegistryInternal::SetChartWatcher(ChartWatcher* watcher) { gWatcher.store(watcher); }

namespace {

// The absolute, normalised form of a path with the links of its existing
// part resolved; empty for a relative or empty path.
std::string NormalisedPath(const std::string& text) {
    if (text.empty() || text.front() != '/') return std::string();
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::path(text), error);
    // When links cannot be resolved, the path is tidied as text only, so "/a/../b" still becomes
    // "/b". The error-code form is used so that no exception is thrown.
    if (error) return std::filesystem::path(text).lexically_normal().string();
    return resolved.lexically_normal().string();
}

// The closing slash makes the prefix test in IsChartFileAllowed stop at a folder boundary. Empty
// stays empty, so a refused path does not turn into the root folder.
std::string AsFolder(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

// Returns true also for a folder already listed, which is kept once. Links are resolved before the
// lock is taken, so disk access does not hold up other callers.
bool OrvChart::AddChartFolder(const UNI::String& folder) {
    const std::string normalised = AsFolder(NormalisedPath(folder.toUtf8()));
    if (normalised.empty()) return false;
    std::lock_guard<std::mutex> lock(mMutex);
    if (std::find(mChartFolders.begin(), mChartFolders.end(), normalised) == mChartFolders.end())
        mChartFolders.push_back(normalised);
    return true;
}

// A relative or empty folder normalises to an empty string, which AddChartFolder never stores, so
// the answer is false.
bool OrvChart::RemoveChartFolder(const UNI::String& folder) {
    const std::string normalised = AsFolder(NormalisedPath(folder.toUtf8()));
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = std::find(mChartFolders.begin(), mChartFolders.end(), normalised);
    if (it == mChartFolders.end()) return false;
    mChartFolders.erase(it);
    return true;
}

// Accepts a path the data set already knows, as given or normalised, and otherwise one below a
// listed folder. The path as given is tried first, so a chart added by a relative path is found
// too.
bool OrvChart::IsChartFileAllowed(const UNI::String& path) const {
    if (path.empty()) return false;
    const std::string normalised = NormalisedPath(path.toUtf8());
    std::lock_guard<std::mutex> lock(mMutex);
    if (mDataSet.count(path) != 0) return true;
    if (normalised.empty()) return false;
    if (mDataSet.count(UNI::String(normalised)) != 0) return true;
    for (const std::string& folder : mChartFolders) {
        // The path must be longer than the folder, so the folder itself does not pass. With
        // "/charts/" listed, "/charts/a/b.qz3" passes and "/charts2/b.qz3" does not.
        if (normalised.size() > folder.size() && normalised.compare(0, folder.size(), folder) == 0)
            return true;
    }
    return false;
}

}  // namespace Orvane
