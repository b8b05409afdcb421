/*
 * Walks the maps, layers and features of one chart and compares each feature's unique identifier
 * with the wanted ones. WalkChart does the walking and calls a visitor per feature; the single
 * search stops at the first match, while the multiple search copies matches into result slots
 * until its target is reached. The walk moves the map context and the feature as it goes, so when
 * the visitor stops it, both still stand on the match. The locking entry takes the cache lock and
 * calls the unlocked one.
 */
#include "engine/chartlib/search/ch2_find_by_id.h"

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

// Clears everything of the context that names a map and sets its chart.
void ClearForChart(MapContext2_tag* ctx, int chartId) {
    ch2_ClearMapHeader(ctx);
    ch2_ClearMapZoom(ctx);
    ch2_ClearMapView(ctx);
    ch2_ClearChartView(ctx);
    ctx->record.pos.chartId = static_cast<uint32_t>(chartId);
    ctx->map.chartId = static_cast<uint16_t>(chartId);
}

// A feature without the attribute and a failed read look alike here: both give false, so the
// feature is passed over and the walk goes on.
bool ReadUniqueId(int chartId, const featurecontext2_tag* feature, uint32_t* value) {
    AttributeInfo_tag info{};
    if (ch2_GetSpecificAttribute(chartId, feature, &info, kAttrUniqueId) != CH2_OK) return false;
    *value = info.value.uinteger;
    return true;
}

// Called for every feature of the maps visited; returns true to stop.
template <typename Visit>
uint32_t WalkChart(int chartId, const ViewCorners_tag* area, MapDirectory2_tag* directory,
                   MapContext2_tag* ctx, featurecontext2_tag* feature, Visit visit, bool* stopped) {
    *stopped = false;
    // A directory without entries is no error: the walk ends unstopped, and the single search then
    // reports CH2_NOT_A_FEATURE.
    if (directory->entries == nullptr) return CH2_OK;
    const unsigned flags = area != nullptr ? CH2_FILTER_VIEW : 0;
    for (int e = 0; e < directory->count; ++e) {
        MapHeader2_tag& entry = directory->entries[e];
        // The entry must carry its chart id before ch2_SetMapHeader receives it below. The field
        // holds 16 bits, so the comparison with the wanted chart uses the directory's full id
        // instead.
        entry.chartId = static_cast<uint16_t>(directory->chartId);
        if (directory->chartId != chartId) continue;
        if (area != nullptr) {
            ViewCorners_tag rect{entry.x1, entry.y1, entry.x2, entry.y2};
            int shift = 0;
            if (ch2_IntersectRectsInMeters(area, &rect, &shift) == 0) continue;
        }
        ch2_SetMapHeader(ctx, &entry);
        ctx->record.pos.chartId = static_cast<uint32_t>(chartId);
        // The layer walk skips groups whose spatial box misses the view
        // corners: without an area they must cover the whole map, or
        // layers away from the corners' default would never be read.
        ctx->view.corners =
            area != nullptr ? *area : ViewCorners_tag{entry.x1, entry.y1, entry.x2, entry.y2};
        layercontext2_tag layer{};
        // first is 1 once per map, which restarts the layer walk for the map just set; later
        // rounds continue from the layer context.
        for (int first = 1;; first = 0) {
            uint32_t r = ch2_GetLayer(ctx, &layer, first);
            if (ch2_IsError(r)) return r;
            if (r != CH2_OK) break;
            *feature = featurecontext2_tag{};
            for (;;) {
                r = ch2_GetFeature(ctx, &layer, feature, flags);
                if (ch2_IsError(r)) return r;
                if (r != CH2_OK) break;
                // Returning from inside the loops leaves ctx and feature as they were for the
                // visitor, which is how the single search hands its match to the caller.
                if (visit()) {
                    *stopped = true;
                    return CH2_OK;
                }
            }
        }
    }
    return CH2_OK;
}

uint32_t FindById(int chartId, const ViewCorners_tag* area, MapDirectory2_tag* directory, int id,
                  MapContext2_tag* ctx, featurecontext2_tag* feature) {
    ClearForChart(ctx, chartId);
    bool stopped = false;
    const uint32_t status = WalkChart(
        chartId, area, directory, ctx, feature,
        [&] {
            uint32_t value = 0;
            // The comparison is unsigned, so an id of -1 matches the stored value 0xFFFFFFFF.
            return ReadUniqueId(chartId, feature, &value) && value == static_cast<uint32_t>(id);
        },
        &stopped);
    if (ch2_IsError(status)) return status;
    return stopped ? CH2_OK : CH2_NOT_A_FEATURE;
}

}  // namespace

uint32_t ch2_FindPointByID(int chartId, MapDirectory2_tag* directory, int id, MapContext2_tag* ctx,
                           featurecontext2_tag* feature) {
    return FindById(chartId, nullptr, directory, id, ctx, feature);
}

uint32_t ch2_FindPointByIDInArea(int chartId, CH2_Point corner1, CH2_Point corner2,
                                 MapDirectory2_tag* directory, int id, MapContext2_tag* ctx,
                                 featurecontext2_tag* feature) {
    const ViewCorners_tag area{corner1.x, corner1.y, corner2.x, corner2.y};
    return FindById(chartId, &area, directory, id, ctx, feature);
}

uint32_t ch2_FindPointByMultipeIDsInAreaNoLock(int chartId, CH2_Point corner1, CH2_Point corner2,
                                               MapDirectory2_tag* directory, const int* ids,
                                               unsigned idCount, PointMatches_tag* results) {
    // Only the low 16 bits count, so 65538 means 2 slots in use; larger values are cut to ten
    // before they index the arrays. Slots below start keep the matches of earlier calls.
    int start = static_cast<int>(static_cast<uint32_t>(results->count) & 0xFFFFu);
    if (start > kPointMatchSlots) start = kPointMatchSlots;
    for (int i = start; i < kPointMatchSlots; ++i) ClearForChart(&results->contexts[i], chartId);

    MapContext2_tag work{};
    ClearForChart(&work, chartId);
    // The work context was just cleared, so its layers are switched on here; the single search
    // instead uses the switches of the caller's context.
    ch2_SetAllLayersOn(&work);
    const ViewCorners_tag area{corner1.x, corner1.y, corner2.x, corner2.y};
    featurecontext2_tag feature{};
    // One slot per identifier asked for, within the ten slots.
    const uint64_t wanted = static_cast<uint64_t>(start) + idCount;
    // With 3 slots in use, 4 identifiers give a target of 7 and 20 give 10. The sum is formed in
    // 64 bits so that a large idCount cannot wrap.
    const int target = wanted < kPointMatchSlots ? static_cast<int>(wanted) : kPointMatchSlots;
    int filled = start;
    bool stopped = false;
    const uint32_t status = WalkChart(
        chartId, &area, directory, &work, &feature,
        [&] {
            uint32_t value = 0;
            if (!ReadUniqueId(chartId, &feature, &value)) return false;
            // There is no break after a match: an identifier listed twice fills two slots with the
            // same feature, as long as the target allows.
            for (unsigned i = 0; i < idCount && filled < target; ++i) {
                if (static_cast<uint32_t>(ids[i]) != value) continue;
                results->contexts[filled] = work;
                results->features[filled] = feature;
                ++filled;
            }
            return idCount != 0 && filled >= target;
        },
        &stopped);
    // The count is stored before the status is checked, so matches found ahead of a read error
    // stay visible to the caller.
    results->count = filled;
    if (ch2_IsError(status)) return status;
    // filled includes the slots used before the call, so CH2_OK can also mean that only earlier
    // matches exist.
    return filled != 0 ? CH2_OK : CH2_NOT_A_FEATURE;
}

uint32_t ch2_FindPointByMultipeIDsInArea(int chartId, CH2_Point corner1, CH2_Point corner2,
                                         MapDirectory2_tag* directory, const int* ids,
                                         unsigned idCount, PointMatches_tag* results) {
    // The lock is held until the return, across the whole walk.
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_FindPointByMultipeIDsInAreaNoLock(chartId, corner1, corner2, directory, ids, idCount,
                                                 results);
}
