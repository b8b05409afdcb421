#pragma once
// The spot soundings and names of the demo chart's harbour map, read through
// the chart library the way the drawing reads them (map directory, view set
// up on the map, layers and features in chain order, names from the chart's
// texts), for tests that look for them on the rendered map.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_text_resource.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace quenmar_test {

struct DemoChartFeature {
    bool sounding = false;  // else a name
    OrviMercatorPoint at;
    std::string text;  // the name, empty for a sounding
};

// The harbour map's (map index 0) soundings and names of the chart file at
// `path`, which the caller has installed; empty when the chart cannot be read.
inline std::vector<DemoChartFeature> ReadHarbourFeatures(const std::string& path) {
    std::vector<DemoChartFeature> out;
    int id = -1;
    bool added = false;
    if (ch2_ChartCache() == nullptr) {
        ADD_FAILURE() << "the chart library's cache is not made";
        return out;
    }
    {
        ChartCacheLock lock(ch2_ChartCache());
        id = get_chart_id(ch2_ChartCache(), path.c_str());
        if (id < 0) {
            id = add_chart(ch2_ChartCache(), path.c_str());
            added = id >= 0;
        }
    }
    if (id < 0) return out;
    RecordContext2_tag chart{};
    chart.pos.chartId = static_cast<uint32_t>(id);
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    int count = 0;
    if (ch2_LoadMapDirectory(&chart, &dir, &count) == CH2_SUCCESS && count > 0) {
        const MapHeader2_tag& m = dir.entries[0];
        ViewExtents2_tag view{};
        view.corners = ViewCorners_tag{m.x1, m.y1, m.x2, m.y2};
        view.screenWidth = 1000;
        view.screenHeight = 800;
        view.resolution = static_cast<float>(m.x2 - m.x1) / 1000.0f;
        view.range = std::ldexp(1.0f, static_cast<int>(m.mapLevel) - 3);
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        auto resources = std::make_unique<ResourceContext2_tag>();
        ctk2r_InitResourceContext(resources.get());
        const int soundings = GetS57CodeNumberFromText("SOUNDG");
        const int names = GetS57CodeNumberFromText("annota");
        const int objnam = GetAttributeCodeNumberFromText("OBJNAM");
        if (cq_SetupView(&ctx, &dir, &view, 0) == CH2_SUCCESS &&
            ctk2r_LoadResourceContextWithLock(resources.get(), id, nullptr) == CH2_SUCCESS) {
            layercontext2_tag layer{};
            for (int first = 1;; first = 0) {
                ChartCacheLock lock(ch2_ChartCache());
                if (ch2_GetLayer(&ctx, &layer, first) != CH2_SUCCESS) break;
                featurecontext2_tag f{};
                while (ch2_GetFeature(&ctx, &layer, &f, CH2_FILTER_VIEW | CH2_NO_SCALE) ==
                       CH2_SUCCESS) {
                    if (f.cls != soundings && f.cls != names) continue;
                    DemoChartFeature feature;
                    feature.sounding = f.cls == soundings;
                    feature.at = {f.x, f.y};
                    if (!feature.sounding) {
                        AttributeInfo_tag name{};
                        if (ch2_GetSpecificAttribute(id, &f, &name, objnam) != CH2_SUCCESS ||
                            name.kind != kAttrKindTextId) {
                            continue;
                        }
                        char text[200] = {};
                        unsigned short length = sizeof text - 1;
                        if (ch2_GetUTF8ResourceText(static_cast<int>(name.value.uinteger),
                                                    resources.get(), text,
                                                    &length) != CH2_SUCCESS) {
                            continue;
                        }
                        feature.text.assign(text, length);
                    }
                    out.push_back(std::move(feature));
                }
            }
        }
    }
    ch2_FreeMapDirectory(&dir);
    if (added) {
        ChartCacheLock lock(ch2_ChartCache());
        remove_chart_by_id(ch2_ChartCache(), id);
    }
    return out;
}

}  // namespace quenmar_test
