// Runs the chart searches over a chart file made of arbitrary bytes: the
// route corridor hazard search with the default categories, chart-wide and
// per map, and the nearest area, line and point searches with a few pages.
// Every search must end with a status (a read past the file's end included),
// never throw or loop, and never write outside the caller's records.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/search/ac_default_categories.h"
#include "engine/chartlib/search/ac_hazard_search.h"
#include "engine/chartlib/search/ch2_find_by_id.h"
#include "engine/chartlib/search/ch2_nearest.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "fuzz/fuzz_chart_input.h"

namespace {

constexpr int kMaxMaps = 4;
// Caps the resumes of each search, so an input that reports more results every time cannot keep
// one run going.
constexpr int kMaxPages = 3;
constexpr int kHits = 3;
// One entry for each default category, all set. Should the count grow past six, the added entries
// would be zero.
const int kAllCategories[kAcDefaultCategories] = {1, 1, 1, 1, 1, 1};

// A corridor over the middle of the map's rectangle.
std::vector<CH2_Point> CorridorOf(const MapHeader2_tag& map) {
    // Widened to 64 bits because the corners come from the input and their difference may not fit
    // in 32. For a map from 0 to 400 on both axes w and h are 100, and the corridor is (100, 100),
    // (300, 100), (300, 300), (200, 300). The corners stay between the map's own, so the casts
    // back lose nothing, even when x2 is below x1.
    const int64_t w = (static_cast<int64_t>(map.x2) - map.x1) / 4;
    const int64_t h = (static_cast<int64_t>(map.y2) - map.y1) / 4;
    const int32_t x1 = static_cast<int32_t>(map.x1 + w);
    const int32_t y1 = static_cast<int32_t>(map.y1 + h);
    const int32_t x2 = static_cast<int32_t>(map.x1 + 3 * w);
    const int32_t y2 = static_cast<int32_t>(map.y1 + 3 * h);
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1 + static_cast<int32_t>(w), y2}};
}

void HazardSearches(MapDirectory2_tag* dir, const MapHeader2_tag& map) {
    std::vector<CH2_Point> points = CorridorOf(map);
    // Holds a bare pointer into points, which must therefore stay alive and unresized until the
    // last search.
    const ac_polygon_tag corridor{points.data(), static_cast<int32_t>(points.size())};
    const SafetyValues safety{5.0, 10.0};
    std::vector<ac_search_hit_tag> hits(kHits);
    auto results = std::make_unique<ac_search_result_tag>();
    results->collect = 1;
    results->started = 1;
    // Must not exceed the size of hits, since the search fills that array through a bare pointer.
    results->capacity = kHits;
    results->hits = hits.data();
    int found = 0;
    // The chart-wide search with its resumes, a bounded number of times.
    for (int round = 0; round < kMaxPages; ++round) {
        if (ac_SearchInDefaultCategories(dir, kAllCategories, &safety, &corridor, results.get(),
                                         &found) != AC_MORE_HAZARDS)
            break;
        // Zero makes the next round continue from where the last one stopped; the search inside
        // one map sets it back to 1 to begin afresh.
        results->started = 0;
    }
    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 256, 256);
    ch2_SetMapHeader(&ctx, &map);
    results->started = 1;
    ac_SearchInDefaultCategoriesInMap(&ctx, kAllCategories, &safety, &corridor, results.get(),
                                      &found);
}

void NearestSearches(uint32_t chartId, const MapHeader2_tag& map) {
    MapContext2_tag ctx{};
    ctk2r_InitMapContext(&ctx, 256, 256);
    ctx.map = map;
    SetRecordContext(&ctx.record, chartId, 0);
    ctx.view.corners = {map.x1, map.y1, map.x2, map.y2};
    ctx.view.innerX2 = map.s1;
    ctx.view.innerY2 = map.s2;
    ctx.zoom.zoomExponent = 14;
    ctx.zoom.unitWidth = 1.0f;
    ctx.zoom.unitHeight = 1.0f;

    NearestList_tag list{};
    list.filter.flags = kNearestPoints | kNearestSoundings;
    // Each corner is halved before adding, because the sum of two large coordinates could
    // overflow; with both at 2000000000 this still gives 2000000000.
    list.pointX = map.x1 / 2 + map.x2 / 2;
    list.pointY = map.y1 / 2 + map.y2 / 2;
    featurecontext2_tag result{};
    // Held until the function returns, so it spans all the searches below.
    ChartCacheLock lock(ch2_ChartCache());
    for (uint32_t noScale : {0u, kNearestNoScale}) {
        // Replaces only the scale bit, so both passes look for points and soundings, first without
        // the flag and then with it.
        list.filter.flags = (list.filter.flags & ~kNearestNoScale) | noScale;
        // Mode 1 starts a search and 0 fetches its next page. The body is empty because the
        // condition does the work, and the first status other than success ends the loop.
        for (int mode = 1, n = 0;
             n < kMaxPages && ch2_FindArea(&ctx, 0, &result, &list, mode, 1, 1, 1) == CH2_SUCCESS;
             mode = 0, ++n) {
        }
        for (int mode = 1, n = 0;
             n < kMaxPages && ch2_FindLine(&ctx, 0, &result, &list, mode, 1, 1, 1) == CH2_SUCCESS;
             mode = 0, ++n) {
        }
        for (int mode = 1, n = 0;
             n < kMaxPages && ch2_FindPoint(&ctx, 0, &result, &list, mode, 0, 1) == CH2_SUCCESS;
             mode = 0, ++n) {
        }
    }
}

void Search(uint32_t chartId) {
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    RecordContext2_tag chart{};
    chart.pos.chartId = chartId;
    int count = 0;
    // The status is not looked at: count starts at zero, so a load that fails before setting it
    // leads to no map searches.
    ch2_LoadMapDirectory(&chart, &dir, &count);
    for (int m = 0; m < count && m < kMaxMaps; ++m) {
        // A copy, so the header stays the same while the hazard search works on the directory
        // through a mutable pointer.
        const MapHeader2_tag map = dir.entries[m];
        HazardSearches(&dir, map);
        NearestSearches(chartId, map);
    }
    const int ids[] = {1, 2, 3};
    auto matches = std::make_unique<PointMatches_tag>();
    matches->count = 0;
    // Runs even when no map was loaded, which also tries the search on an empty directory. The 3
    // must match the length of ids.
    ch2_FindPointByMultipeIDsInArea(static_cast<int>(chartId), {-20038300, -17000000},
                                    {20038300, 17000000}, &dir, ids, 3, matches.get());
    // Comes last because the searches above still use the directory.
    ch2_FreeMapDirectory(&dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chartId = fuzz_chart::RegisterInput("ac_corridor_fuzz", ".qz2", data, size);
    // A negative identifier means the input could not be registered, and there is nothing to
    // search.
    if (chartId >= 0) Search(static_cast<uint32_t>(chartId));
    return 0;
}
