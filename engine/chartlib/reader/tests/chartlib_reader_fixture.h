#pragma once
// Shared set-up of the chart reader tests: the process-wide read cache, chart
// files written by the chart writer into a temporary folder and registered
// with the cache, and a map context set up on one map of such a chart.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/tests/chartlib_cache_fixture.h"

class ChartReaderTest : public ChartCacheTest {
protected:
    // Writes the bytes as a chart file and registers it; returns the chart id.
    uint32_t Register(const std::vector<uint8_t>& bytes) {
        return static_cast<uint32_t>(RegisterFile(bytes, "chart", ".qz2"));
    }

    uint32_t Register(const chartwriter::ChartSpec& spec,
                      chartwriter::ChartLayout* layout = nullptr) {
        return Register(chartwriter::WriteChart(spec, layout));
    }

    // A map context on map `mapIndex` of the chart, its view covering the
    // whole map in metres and fine units, at the map's own resolution (zoom
    // exponent 14, shift 0, chart view origin 0).
    uint32_t SetupMap(uint32_t chartId, uint32_t mapHeaderOffset, MapContext2_tag* ctx,
                      int mapIndex = 0) {
        ctk2r_InitMapContext(ctx, 256, 256);
        ChartCacheLock lock(ch2_ChartCache());
        RecordContext2_tag rc{};
        SetRecordContext(&rc, chartId, mapHeaderOffset);
        const uint32_t status = ch2_ReadMapHeader(&rc, mapIndex, &ctx->map);
        SetRecordContext(&ctx->record, chartId, 0);
        ctx->view.corners = {ctx->map.x1, ctx->map.y1, ctx->map.x2, ctx->map.y2};
        ctx->view.innerX1 = 0;
        ctx->view.innerY1 = 0;
        ctx->view.innerX2 = ctx->map.s1;
        ctx->view.innerY2 = ctx->map.s2;
        ctx->zoom.zoomExponent = 14;
        ctx->zoom.zoomFactor = 16384.0f;
        ctx->zoom.unitWidth = static_cast<float>(static_cast<double>(ctx->map.x2 - ctx->map.x1) /
                                                 static_cast<double>(ctx->map.s1));
        ctx->zoom.unitHeight = static_cast<float>(static_cast<double>(ctx->map.y2 - ctx->map.y1) /
                                                  static_cast<double>(ctx->map.s2));
        ctx->chartView = {};
        return status;
    }
};

// A map around (0, 0) with square 4096 x 4096 coarse units.
inline chartwriter::MapSpec PlainMap() {
    chartwriter::MapSpec map;
    map.number = 1;
    map.x1 = -409600;
    map.y1 = -409600;
    map.x2 = 409600;
    map.y2 = 409600;
    map.s1 = 4096;
    map.s2 = 4096;
    map.upper = 2;
    map.level = 5;
    return map;
}
