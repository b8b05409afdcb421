#include "engine/chartregistry/orv_context.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <string>

#include "engine/chartlib/aerial/ap_photo_index.h"
#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_bp_context.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_slot.h"

namespace Orvane {

namespace {

bool Meets(const ViewCorners_tag* corners, const ViewCorners_tag& rect) {
    if (corners == nullptr) return true;
    ViewCorners_tag moved = rect;  // moved into the corners' stretch of x
    return ch2_IntersectRects(corners, &moved) != 0;
}

// Bit 8 the fishing-map chart type, bits 4..7 the data origin, bits 0..3
// the product code: map selection breaks ties between native maps of equal
// level with it, and the list is ordered by it.
uint16_t DirectoryKey(const OrvChartSlot& slot) {
    const OrvLoadedChart& chart = *slot.chart;
    const unsigned product = chart.hasInfo ? (chart.info.prodSpec & 0x7FFFu) : 0u;
    const unsigned origin = static_cast<unsigned>(static_cast<int32_t>(slot.origin));
    return static_cast<uint16_t>((chart.chartType == 1 ? 0x100u : 0u) | ((origin & 0xFu) << 4) |
                                 (product & 0xFu));
}

}  // namespace

// The registry is made before the first context, so it outlives every
// context that is itself a static.
OrvContext::OrvContext() : OrvContext(kDefaultSidePx, kDefaultSidePx) {}

OrvContext::OrvContext(int widthPx, int heightPx)
    : mWidthPx(widthPx), mHeightPx(heightPx), mDrawingWidthPx(widthPx), mDrawingHeightPx(heightPx) {
    OrvChart::GetInstance();
}

OrvContext::~OrvContext() { OrvChart::GetInstance().ReleaseAllSlots(*this); }

OrvChartSlot* OrvContext::FindSlotNoLock(int handle) const {
    const auto found = mSlots.find(handle);
    return found != mSlots.end() ? found->second.get() : nullptr;
}

MapContext2_tag* OrvContext::GetMapContext() {
    if (mMapContext == nullptr) {
        std::unique_ptr<MapContext2_tag> context(new (std::nothrow) MapContext2_tag{});
        if (context == nullptr) return nullptr;
        ctk2r_InitMapContext(context.get(), mWidthPx, mHeightPx);
        mMapContext = std::move(context);
    }
    return mMapContext.get();
}

MapDirectory2_tag* OrvContext::GetMapDirectory(int chartId, int fileType) {
    if (chartId < 0) return nullptr;
    std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
    for (auto& [handle, slot] : mSlots) {
        if (slot->ChartId(fileType) == chartId && !slot->directories[fileType].Empty()) {
            return &slot->directories[fileType].dir;
        }
    }
    return nullptr;
}

bool OrvContext::GetMapDirectoryList(int fileType, const ViewCorners_tag* corners, int level,
                                     int /*productFilter*/, MapDirectory2_tag** list, int* count,
                                     bool /*flag*/) {
    if (list != nullptr) *list = nullptr;
    if (count != nullptr) *count = 0;
    if (fileType < 0 || fileType >= kFileTypeCount) return false;
    std::vector<MapDirectory2_tag>& found = mDirectoryLists[fileType];
    found.clear();
    {
        std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
        for (auto& [handle, slot] : mSlots) {
            if (!slot->Has(fileType)) continue;
            MapDirectory2_tag& directory = slot->directories[fileType].dir;
            if (slot->directories[fileType].Empty() || !Meets(corners, directory.extent)) continue;
            if (level > 0 && directory.upperLevel < level) continue;
            directory.key = DirectoryKey(*slot);
            found.push_back(directory);  // shares the slot's entries
        }
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const MapDirectory2_tag& a, const MapDirectory2_tag& b) { return a.key > b.key; });
    if (found.empty()) return false;
    if (list != nullptr) *list = found.data();
    if (count != nullptr) *count = static_cast<int>(found.size());
    return true;
}

void OrvContext::InvalidateMap(int chartId, int fileType, int mapIndex) {
    if (chartId < 0 || fileType < 0 || fileType >= kFileTypeCount) return;
    std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
    for (auto& [handle, slot] : mSlots) {
        MapDirectory2_tag& directory = slot->directories[fileType].dir;
        if (slot->ChartId(fileType) != chartId || mapIndex < 0 || mapIndex >= directory.count)
            continue;
        directory.entries[mapIndex].mapIndex = 0xFFFF;
    }
}

ResourceContext2_tag* OrvContext::GetResourceContext(int chartId, const char* language) {
    if (chartId < 0) return nullptr;
    std::string code = "EN";
    if (language != nullptr && language[0] != '\0' && language[1] != '\0') code.assign(language, 2);
    ResourceContext2_tag* resources = nullptr;
    {
        std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
        const bool held = std::any_of(mSlots.begin(), mSlots.end(), [&](const auto& entry) {
            for (int type = 0; type < kFileTypeCount; ++type)
                if (entry.second->ChartId(type) == chartId) return true;
            return false;
        });
        if (!held) return nullptr;
        std::unique_ptr<ResourceContext2_tag>& kept = mResources[{chartId, code}];
        if (kept == nullptr) {
            kept.reset(new (std::nothrow) ResourceContext2_tag);
            if (kept == nullptr) {
                mResources.erase({chartId, code});
                return nullptr;
            }
            ctk2r_InitResourceContext(kept.get());
            ch2_SetLanguage(code.data(), kept.get());
        }
        resources = kept.get();
    }
    // Loaded outside the registry's mutex: the read takes the read cache's
    // lock, which a point walk of the drawer may already hold on this
    // thread. Nothing is read when the context still holds this chart; the
    // explanation loads the context it is handed for the chart of its map,
    // which may have been another.
    const uint32_t loaded = cache_lock_held_by_this_thread()
                                ? ctk2r_LoadResourceContext(resources, chartId, nullptr)
                                : ctk2r_LoadResourceContextWithLock(resources, chartId, nullptr);
    // A full text index still answers the texts it indexed.
    if (ch2_IsError(loaded)) {
        std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
        mResources.erase({chartId, code});
        return nullptr;
    }
    return resources;
}

UNI::String OrvContext::GetResourceText(int chartId, int textId) {
    const ResourceContext2_tag* resources = GetResourceContext(chartId, "EN");
    if (resources == nullptr || textId < 0) return UNI::String();
    constexpr unsigned short kMaxTextBytes = 1024;
    // One byte more: the library always keeps the last one free.
    char buffer[kMaxTextBytes + 1] = {};
    unsigned short length = sizeof buffer;
    const uint32_t read = cache_lock_held_by_this_thread()
                              ? ch2_GetUTF8ResourceText(textId, resources, buffer, &length)
                              : ch2_GetUTF8ResourceTextWithLock(textId, resources, buffer, &length);
    if (ch2_IsError(read) || length == 0) return UNI::String();
    return UNI::String(buffer, std::min<unsigned short>(length, kMaxTextBytes));
}

void OrvContext::GetBpContextList(const ViewCorners_tag* corners, int /*level*/,
                                  std::vector<BpContextSlotT>& out) {
    out.clear();
    std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
    for (auto& [handle, slot] : mSlots) {
        OrvBPContext* tile = slot->portContexts[0].get();
        OrvBPContext* file = slot->portContexts[1].get();
        if (tile == nullptr && file == nullptr) continue;
        BpContextSlotT entry;
        entry.tileContext = tile != nullptr && Meets(corners, tile->GetRect()) ? tile : nullptr;
        entry.fileContext = file != nullptr && Meets(corners, file->GetRect()) ? file : nullptr;
        entry.slot = entry.tileContext != nullptr || entry.fileContext != nullptr ? handle : -1;
        out.push_back(entry);
    }
}

tag_BPTable* OrvContext::GetBPTable(int /*slot*/, int /*fileType*/) { return nullptr; }

void OrvContext::GetApContextList(const ViewCorners_tag* corners, int /*level*/, int /*zoomType*/,
                                  std::vector<ApContextSlotT>& out) {
    out.clear();
    std::lock_guard<std::mutex> guard(OrvChart::GetInstance().mMutex);
    for (auto& [handle, slot] : mSlots) {
        const int chartId = slot->ChartId(kFileTypeAerial);
        if (chartId < 0) continue;
        const OrvLoadedChart& chart = *slot->chart;
        // An index without readable extents is offered to the photo reader,
        // which tests every photo against the view itself.
        if (chart.hasAerialExtents && !Meets(corners, chart.aerialExtents)) continue;
        ApContextSlotT entry;
        entry.slot = handle;
        entry.chartId = chartId;
        entry.extents = chart.aerialExtents;
        out.push_back(entry);
    }
}

bool OrvContext::ApContextSlotT::GetTopDownInfo(std::map<UNI::String, ApItemInfo>& out) const {
    out.clear();
    if (chartId < 0) return false;
    APPhotoItems_tag items{};
    unsigned resume = 0;
    for (bool first = true;; first = false) {
        const unsigned from = resume;
        const uint32_t status =
            ap_GetAllTopDownHandles(&chartId, first ? 1 : 0, &resume, &items, 0);
        if (status != 0x80000000u && status != AP_MORE_PHOTOS && status != AP_NO_PHOTO)
            return false;
        for (unsigned i = 0; i < items.count && i < kAPPhotosPerCall; ++i) {
            const APPhotoItem_tag& item = items.items[i];
            ApItemInfo info;
            info.editionDate = ApItemInfo::EditionFromStored(item.valueA);
            info.size = item.valueG;
            out[UNI::String(item.imageName)] = info;
        }
        if (status != AP_MORE_PHOTOS) return true;
        // Each page resumes after the last photo it read; one that does not
        // move forward would list the same photos again without end.
        if (!first && resume <= from) return false;
    }
}

}  // namespace Orvane
