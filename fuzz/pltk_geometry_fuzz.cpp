// Draws every layer of a chart file made of arbitrary bytes with the area,
// line and point renderers onto a 256 x 256 frame, the way one tile is drawn,
// and looks every point feature's symbol up as the punctual data does, and
// every feature's legend as the icons do: malformed layers, features,
// vertices and attribute values reach every rule. The input's bytes also
// make an object description for the icon rules and a depth for the
// sounding text.
// The same bytes, as a chart of the registry, are then walked by the chart
// drawer's punctual-data collection over the chart's extents, as a drawn
// tile collects its buoys, lights and soundings, the collected records are
// turned back into feature information, and the chart is asked what lies
// under a point chosen by the input, as a tap on the chart asks.
// The first bytes also choose the depth, presentation and icon settings the
// rules read. Every layer must end with a status, never throw, loop or touch
// memory outside the frame.

#include <sanitizer/lsan_interface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/pltk_line.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_point.h"
#include "fuzz/fuzz_chart_input.h"
#include "fuzz/fuzz_scratch.h"

namespace {

constexpr int kSize = 256;
constexpr int kMaxMaps = 4;

struct Renderers {
    Orvane::OrvPltk pltk{kSize, kSize, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 1};
    Orvane::OrvPltkAreaRenderer area{pltk.GetLayerController()};
    Orvane::OrvPltkLineRenderer line{pltk.GetLayerController()};
    Orvane::OrvPltkPointRenderer point{pltk.GetLayerController()};
    Orvane::PltkClipRect clip{0, 0, kSize - 1, kSize - 1};
};

Renderers& Shared() {
    static Renderers r;
    return r;
}

void Settings(Orvane::PltkConstDatabase& s, const uint8_t* data, size_t size) {
    uint8_t b[8] = {};
    std::memcpy(b, data, size < sizeof b ? size : sizeof b);
    s.depthAreaDrawingMode = b[0] & 3;
    s.depthRangeBehaviour = 1 + b[1] % 3;
    s.multiDepthShadingBehaviour = 1 + b[2] % 2;
    s.shallowDepthLimit = static_cast<float>(b[3] % 8);
    s.depthStripFrom = static_cast<float>(b[4] % 16);
    s.depthStripTo = static_cast<float>(b[5] % 32);
    s.colouredSeabed = 1 + b[6] % 2;
    s.poolWaterLevel = static_cast<float>(static_cast<int8_t>(b[7])) / 4.0f;
    s.presentation =
        (b[0] & 4) != 0 ? Orvane::PresentationType::First : Orvane::PresentationType::Second;
    s.easyView = 1 + (b[1] >> 2) % 2;
    s.rocksLabel = 1 + (b[2] >> 1) % 2;
    s.displayMode = (b[3] & 8) != 0 ? Orvane::DisplayMode::Night : Orvane::DisplayMode::Day;
    s.spotSoundingsLimit = static_cast<float>(static_cast<int8_t>(b[4]));
    s.depthShadingRanges.clear();
    s.depthShadingRanges.AddRange({Velmarsh::Daz::Image::Color(0xFF0000FFu),
                                   Velmarsh::Daz::Image::Color(0xFF00FF00u), 0.0f, 30.0f});
}

// Every feature of a point layer through the symbol lookup, the parts of
// navigation aids collected across features as the punctual data does.
void LookUpPoints(Renderers& r, uint32_t chartId, MapContext2_tag& ctx, layercontext2_tag& layer) {
    Orvane::NavaidGroupData navaids;
    Orvane::LightGroupData lights;
    Orvane::ClearNavaidGroupData(&navaids);
    Orvane::ClearLightGroupData(&lights);
    ch2_GetSpecificLayer(static_cast<int>(chartId), static_cast<int>(layer.layerOffset), &layer);
    featurecontext2_tag feature{};
    for (int n = 0; n < 4096; ++n) {
        if (Orvane::PltkFeatures().get_feature(&ctx, &layer, &feature, 7) != 0x80000000u) break;
        Orvane::PointLayerData data;
        r.point.GetPointDataNoLock(r.pltk.GetContext(), &ctx, nullptr, &feature, layer.layerCode,
                                   (n & 1) != 0, data, &navaids, &lights,
                                   static_cast<int>(layer.secondValue));
    }
}

// Every feature of a layer as the legend of its icon: the rule of the layer's
// geometry without drawing (the caller holds the read-cache lock).
void LookUpLegends(Renderers& r, uint32_t chartId, MapContext2_tag& ctx, layercontext2_tag& layer) {
    static constexpr int kFlags[] = {Orvane::OrvPltk::kFeatureInfoPoint,
                                     Orvane::OrvPltk::kFeatureInfoLine,
                                     Orvane::OrvPltk::kFeatureInfoArea, 0};
    ch2_GetSpecificLayer(static_cast<int>(chartId), static_cast<int>(layer.layerOffset), &layer);
    featurecontext2_tag feature{};
    Orvane::PltkLegendInfo legend;
    for (int n = 0; n < 1024; ++n) {
        if (Orvane::PltkFeatures().get_feature(&ctx, &layer, &feature, 7) != 0x80000000u) break;
        r.pltk.ProcessFeatureInfo(kFlags[layer.layerCode & 3], &ctx, nullptr, &feature, &legend);
        if (legend.points.size() > 64) legend.points.clear();
    }
    r.pltk.ClearNavaidLightGroupData();
}

// A description made of the input's bytes (class, then attribute items of
// every value kind) through the area and line rules of icons, and a depth
// made of its bytes through the sounding text.
void DescribeFromBytes(Renderers& r, const uint8_t* data, size_t size) {
    if (size < 2) return;
    Orvane::PltkObjDescr d;
    Orvane::PltkObjectDescrItem object;
    object.header = Orvane::kPltkItemObject;
    object.code = data[0];
    d.items.push_back(object);
    for (size_t i = 1; i + 3 < size && d.items.size() < 24; i += 4) {
        Orvane::PltkObjectDescrItem item;
        item.header = (data[i] & 0x31) | Orvane::kPltkItemAttribute;
        item.code = data[i + 1];
        item.valueType = 1 + data[i + 2] % 8;
        float real = 0.0f;
        std::memcpy(&real, data + i, sizeof real);
        item.value.setValue(real);
        item.value.setValue(std::vector<int>(data + i + 2, data + i + 2 + data[i + 3] % 2 + 1));
        item.value.setValue(UNI::String(reinterpret_cast<const char*>(data + i + 1), 3));
        d.items.push_back(item);
    }
    Orvane::AreaLayerData area;
    r.pltk.GetIconInfo(&d, &area);
    Orvane::LineLayerData lines;
    r.pltk.GetIconInfo(&d, lines);
    float depth = 0.0f;
    std::memcpy(&depth, data + size - std::min(size, sizeof depth), std::min(size, sizeof depth));
    r.pltk.SetTextPosition(data[1], data[0]);
    r.pltk.SpotSoundingTextInfo(r.pltk.GetContext(), depth, (data[0] & 1) != 0, (data[1] & 1) != 0,
                                data[1] % 4);
    r.pltk.DrawSpotSounding(
        r.pltk.GetContext(), depth, (data[0] & 1) != 0, Velmarsh::Daz::Image::Color(0xFF000000u),
        Velmarsh::Daz::Image::Color(0xFFFFFFFFu), false, (data[1] & 1) != 0, data[1] % 4);
}

void Draw(uint32_t chartId, const uint8_t* data, size_t size) {
    Renderers& r = Shared();
    Orvane::PltkConstDatabase& settings = r.pltk.GetSettings();
    Settings(settings, data, size);
    Orvane::OrvPltkLayer& controller = r.pltk.GetLayerController();
    controller.Window().clipRects = &r.clip;
    controller.Window().clipRectCount = 1;
    for (int g = 0; g < static_cast<int>(Orvane::kLayerGroupCount); ++g)
        controller.setLayerGroupItem(static_cast<Orvane::eLayerGroup>(g), Orvane::kToggleOn);
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    RecordContext2_tag chart{};
    chart.pos.chartId = chartId;
    int count = 0;
    ch2_LoadMapDirectory(&chart, &dir, &count);
    ChartCacheLock lock(ch2_ChartCache());
    for (int m = 0; m < count && m < kMaxMaps; ++m) {
        const MapHeader2_tag& map = dir.entries[m];
        MapContext2_tag ctx{};
        ctk2r_InitMapContext(&ctx, kSize, kSize);
        ctx.map = map;
        SetRecordContext(&ctx.record, chartId, 0);
        ctx.view.corners = {map.x1, map.y1, map.x2, map.y2};
        ctx.view.innerX2 = map.s1;
        ctx.view.innerY2 = map.s2;
        ctx.zoom.zoomExponent = 14;
        ctx.zoom.unitWidth = 1.0f;
        ctx.zoom.unitHeight = 1.0f;
        ctx.chartView.chartLevel = 3;
        // The map's extent onto the frame.
        MapToView_tag& t = controller.Window().mapToView;
        t = MapToView_tag{};
        t.scaleX = static_cast<double>(kSize) / (map.s1 > 0 ? map.s1 : 1);
        t.scaleY = static_cast<double>(kSize) / (map.s2 > 0 ? map.s2 : 1);
        layercontext2_tag layer{};
        for (int first = 1; ch2_GetLayer(&ctx, &layer, first) == 0x80000000u; first = 0) {
            const int type = layer.layerCode & 3;
            uint8_t seen = 0;
            LookUpLegends(r, chartId, ctx, layer);
            if (type == 2) {
                r.area.DrawAreaLayerNoScale(r.pltk.GetContext(), &ctx, nullptr, &layer, &seen,
                                            false);
                if (layer.layerCode == kLayerCodeDepthArea) {
                    ch2_GetSpecificLayer(static_cast<int>(chartId),
                                         static_cast<int>(layer.layerOffset), &layer);
                    r.area.DrawAreaLayerNoScale(r.pltk.GetContext(), &ctx, nullptr, &layer, &seen,
                                                true);
                }
            } else if (type == 1) {
                r.line.DrawLineLayerNoScale(r.pltk.GetContext(), &ctx, &layer);
            } else if (type == 0) {
                r.point.DrawPointLayerNoScale(r.pltk.GetContext(), &ctx, nullptr, &layer);
                LookUpPoints(r, chartId, ctx, layer);
            }
        }
    }
    ch2_FreeMapDirectory(&dir);
    DescribeFromBytes(r, data, size);
}

// The drawer of one drawing context, every chart detail on.
struct Drawer {
    Orvane::OrvContext context{kSize, kSize};
    Orvane::OrvDraw draw{context, false, true, true, Velmarsh::Daz::Image::PixelFormat::Argb8888,
                         1,       false};
    Drawer() {
        std::vector<Orvane::OrvChartDetail> details = draw.SetChartDetailsAll(true);
        draw.SetChartDetails(details);
    }
};

Drawer& SharedDrawer() {
    static Drawer d;
    return d;
}

// Quick info at a point of the chart's extents (its position, the radius,
// the limit and the magnifying flag from the input): never more than the
// limit, every information freed.
void QuickInfo(Orvane::OrvDraw& draw, const Orvane::OrvGeoPoint& lowerLeft,
               const Orvane::OrvGeoPoint& upperRight, const uint8_t* data, size_t size) {
    const auto byte = [&](size_t i) { return i < size ? data[i] : uint8_t{0}; };
    const double fx = byte(3) / 255.0;
    const double fy = byte(4) / 255.0;
    const int x = static_cast<int>(lowerLeft.x + (upperRight.x - lowerLeft.x) * fx);
    const int y = static_cast<int>(lowerLeft.y + (upperRight.y - lowerLeft.y) * fy);
    draw.SetMaxQuickInfoResults(byte(5) % 32);
    Orvane::OrvList<Orvane::OrvFeatureInfo*> found;
    draw.QuickInfo(x, y, byte(6) * 100, found, Orvane::OrvFeatureFilter(), (byte(2) & 2) != 0);
    if (found.size() > draw.GetMaxQuickInfoResults()) __builtin_trap();
    for (Orvane::OrvFeatureInfo* info : found) delete info;
}

// The input as a chart of the registry (a file of its own, so the data set
// never answers an earlier input's chart), collected over its extents with
// the capacity and the hide-rocks limit from the input.
void Collect(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchFile("pltk_geometry_fuzz", "collect.qz2");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Orvane::OrvChart& registry = Orvane::OrvChart::GetInstance();
    registry.ClearForTests();
    Drawer& d = SharedDrawer();
    const int handle = registry.AddChart(d.context, UNI::String(path.c_str()), 1,
                                         Orvane::DataOrigin::Installed, false);
    if (handle >= 0) {
        Orvane::OrvGeoPoint lowerLeft(0, 0);
        Orvane::OrvGeoPoint upperRight(2560, 2560);
        registry.ChartExtents(d.context, handle, lowerLeft, upperRight);
        const int capacity = size > 0 ? 1 + data[0] % 64 : 8;
        d.draw.SetHideRocksLimit(size > 1 ? static_cast<float>(static_cast<int8_t>(data[1])) : -1);
        if (d.draw.SelectMaps(lowerLeft, upperRight, false) >= 0) {
            std::vector<Orvane::SPunctualData> out(static_cast<size_t>(capacity));
            int count = capacity;
            d.draw.RetrievePunctualDataWithFishingLogic(out.data(), &count, 0,
                                                        Orvane::OrvDraw::kDrawQuickRetrieval, true,
                                                        (size > 2 && (data[2] & 1) != 0));
            if (count < 0 || count > capacity) __builtin_trap();
            // The records back to information: their features read again by
            // the offsets the collection kept, at most one a record.
            Orvane::OrvList<const Orvane::SPunctualData*> records;
            for (int i = 0; i < count; ++i) records.push_back(&out[static_cast<size_t>(i)]);
            Orvane::OrvList<Orvane::OrvFeatureInfo*> infos;
            d.draw.GetPunctualDataInfo(records, infos);
            if (infos.size() > records.size()) __builtin_trap();
            for (Orvane::OrvFeatureInfo* info : infos) delete info;
            QuickInfo(d.draw, lowerLeft, upperRight, data, size);
        }
        registry.ReleaseChart(d.context, handle);
    }
    registry.ClearForTests();
}

}  // namespace

// The renderer's first text loads the system fonts, and fontconfig keeps part
// of what it loads until the process ends: done once here, outside the leak
// check, instead of inside the first input that prints a label.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __lsan_disable();
    Renderers& r = Shared();
    Orvane::Gr2D_Font metrics{};
    r.pltk.GetContext()->GetTextInfo(UNI::String("0"),
                                     r.pltk.GetLayerController().Window().fonts[1], metrics);
    SharedDrawer();
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int chartId = fuzz_chart::RegisterInput("pltk_geometry_fuzz", ".qz2", data, size);
    if (chartId >= 0) Draw(static_cast<uint32_t>(chartId), data, size);
    Collect(data, size);
    return 0;
}
