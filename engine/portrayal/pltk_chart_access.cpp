#include "engine/portrayal/pltk_chart_access.h"

#include <memory>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"

namespace Orvane {

namespace {

// The library has one read-cache lock; its context argument is not read.
void LockCache() { lock_all_cache(nullptr); }
void UnlockCache() { unlock_all_cache(); }
int ScaleLevel(const MapContext2_tag* ctx) { return ctx->chartView.chartLevel; }

bool ResourceText(int chartId, int textId, std::string& out) {
    // About 54 KB: not on the drawing thread's stack.
    auto resources = std::make_unique<ResourceContext2_tag>();
    ctk2r_InitResourceContext(resources.get());
    // A point walk reads its names inside the cache lock it holds; taking
    // the lock again there would wait for ever.
    const bool held = cache_lock_held_by_this_thread();
    const uint32_t loaded =
        held ? ctk2r_LoadResourceContext(resources.get(), chartId, nullptr)
             : ctk2r_LoadResourceContextWithLock(resources.get(), chartId, nullptr);
    if (loaded != CH2_OK) return false;
    char buffer[200] = {};
    unsigned short length = sizeof(buffer) - 1;
    const uint32_t read =
        held ? ch2_GetUTF8ResourceText(textId, resources.get(), buffer, &length)
             : ch2_GetUTF8ResourceTextWithLock(textId, resources.get(), buffer, &length);
    if (read != CH2_OK) return false;
    out.assign(buffer, length < sizeof(buffer) ? length : sizeof(buffer) - 1);
    return true;
}

const PltkChartAccess kLibrary = {
    LockCache,
    UnlockCache,
    ch2_GetLayer,
    ch2_GetSpecificLayer,
    ch2_GetSpecificAttribute,
    ch2_SetAllLayersOff,
    ch2_SetLayerOn,
    ch2_SetLayerOff,
    ch2_IsLayerOn,
    ch2_GetS57CodeLayerNumberFromNumber,
    ScaleLevel,
    ResourceText,
};

PltkChartAccess gInUse = kLibrary;

}  // namespace

const PltkChartAccess& PltkDefaultChartAccess() { return kLibrary; }

const PltkChartAccess& PltkChart() { return gInUse; }

PltkChartAccess PltkSetChartAccess(const PltkChartAccess* table) {
    const PltkChartAccess before = gInUse;
    gInUse = table != nullptr ? *table : kLibrary;
    return before;
}

}  // namespace Orvane
