// Opens a chart file made of arbitrary bytes through the read cache and walks
// it the way drawing does: chart information, map directory, and per map its
// layers, features and vectors with fixed view settings. Every walk must end
// with a status (a read past the file's end included), never throw or loop.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "fuzz/fuzz_chart_input.h"

namespace {

// Walks a chart in nested steps, from map directory to maps, layers, features and vectors, each
// step using the context the one above it filled. Walk first counts the layers of each map without
// holding the lock, then goes through the same maps again under it, once unscaled and once scaled.
// SetupMap gives each pass a new context, and WalkFeatures follows one layer until no feature
// comes back. The readers keep their place in layer->walkState, which WalkFeatures must put back
// between features. At most eight maps are visited.
constexpr int kMaxMaps = 8;

// The general initialisation comes first because the lines after it overwrite parts of it. The
// view is the map's own rectangle, so the view filter works against the full map. Scaling raises
// the zoom exponent from 14 to 15 and sets the matching shift of 1.
void SetupMap(MapContext2_tag* ctx, uint32_t chartId, const MapHeader2_tag& map, bool scaled) {
    ctk2r_InitMapContext(ctx, 256, 256);
    ctx->map = map;
    SetRecordContext(&ctx->record, chartId, 0);
    ctx->view.corners = {map.x1, map.y1, map.x2, map.y2};
    ctx->view.innerX1 = 0;
    ctx->view.innerY1 = 0;
    ctx->view.innerX2 = map.s1;
    ctx->view.innerY2 = map.s2;
    ctx->zoom.zoomExponent = scaled ? 15 : 14;
    ctx->zoom.unitWidth = 1.0f;
    ctx->zoom.unitHeight = 1.0f;
    ctx->chartView = {};
    ctx->chartView.chartLevel = 3;
    ctx->chartView.zoomShift = scaled ? 1 : 0;
}

void WalkFeatures(MapContext2_tag* ctx, layercontext2_tag* layer, unsigned flags) {
    featurecontext2_tag f{};
    for (;;) {
        if (ch2_GetFeature(ctx, layer, &f, flags) != CH2_SUCCESS) {
            return;
        }
        const uint32_t type = f.recordType;
        if (type == 24 || type == 25 || type == 26 || type == 32 || type == 33 || type == 34) {
            vectorcontext2_tag v{};
            mapdata2_tag data{};
            for (;;) {
                const uint32_t st = (flags & CH2_NO_SCALE) != 0
                                        ? ch2_GetVectorNoScale(ctx, layer, &f, &v, &data)
                                        : ch2_GetVector(ctx, layer, &f, &v, &data);
                // Success alone does not end the vectors: the walk stops on success with walkState
                // 3, or on an error. Other statuses ask for another call.
                if (ch2_IsError(st) || (st == CH2_SUCCESS && layer->walkState == 3)) {
                    break;
                }
            }
            // The vector loop normally ends with state 3, so the state is set back to 2 before the
            // next feature is asked for.
            layer->walkState = 2;
        }
        if (type == 54) {
            RelationTable2_tag table{};
            for (int first = 1; ch2_GetRelationData(static_cast<int>(ctx->record.pos.chartId), &f,
                                                    &table, first) == CH2_MORE_DATA;
                 first = 0) {
            }
        }
        // Separate output records keep the looked-up feature from replacing the layer and feature
        // this loop is walking.
        layercontext2_tag other{};
        featurecontext2_tag out{};
        ch2_GetSpecificFeature(&f, static_cast<int>(ctx->record.pos.chartId), &other, &out);
        layer->walkState = 2;
    }
}

void Walk(uint32_t chartId) {
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    RecordContext2_tag chart{};
    chart.pos.chartId = chartId;
    int count = 0;
    EChartInfo2_tag info{};
    ch2_ChartInfo(chartId, &info);
    // The status is not looked at; count starts at zero and alone decides how many entries are
    // visited.
    ch2_LoadMapDirectory(&chart, &dir, &count);
    for (int m = 0; m < count && m < kMaxMaps; ++m) {
        MapContext2_tag ctx{};
        SetupMap(&ctx, chartId, dir.entries[m], false);
        ch2_CountLayers(&ctx);
    }
    {
        ChartCacheLock lock(ch2_ChartCache());
        for (int m = 0; m < count && m < kMaxMaps; ++m) {
            for (bool scaled : {false, true}) {
                MapContext2_tag ctx{};
                SetupMap(&ctx, chartId, dir.entries[m], scaled);
                layercontext2_tag layer{};
                for (int first = 1; ch2_GetLayer(&ctx, &layer, first) == CH2_SUCCESS; first = 0) {
                    // The unscaled pass adds CH2_NO_SCALE, which makes WalkFeatures choose
                    // ch2_GetVectorNoScale and agrees with the zero zoomShift set for it.
                    const unsigned flags =
                        CH2_FILTER_VIEW | CH2_FILTER_ZOOM | (scaled ? 0u : CH2_NO_SCALE);
                    WalkFeatures(&ctx, &layer, flags);
                }
            }
        }
    }
    // Both passes copy their maps out of the directory entries, so it is freed after them, once
    // the lock is released.
    ch2_FreeMapDirectory(&dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chartId = fuzz_chart::RegisterInput("chart_walk_fuzz", ".qz2", data, size);
    if (chartId >= 0) {
        Walk(static_cast<uint32_t>(chartId));
    }
    return 0;
}
