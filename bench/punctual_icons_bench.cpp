// Punctual-data work per call: clustering port-service items on a view (500,
// 2000 and 3500 items) and drawing an object icon with a fresh renderer, as
// the object details do (the renderer's call, and the feature's own). No
// Debian library does either, so the times are reported per call without a
// peer.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_clusterize.h"
#include "engine/draw/orv_draw_clusters.h"
#include "engine/draw/orv_draw_punctual.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

namespace {

using namespace Orvane;

void BM_ClusterizePortServices(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    OrvChartView view(512, 512, OrvChartView::kZoomNormal);
    view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(65536, 65536));
    OrvPltk renderer;
    ClusterContest_t context{&view, &renderer};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> position(0, 65535);
    std::vector<SPunctualData> records(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].category = i % 2 == 0 ? kPunctualTideStation : kPunctualCurrentStation;
        records[i].x = position(random);
        records[i].y = position(random);
    }
    std::vector<SPunctualData*> items;
    for (SPunctualData& r : records) items.push_back(&r);
    std::vector<std::vector<SPunctualData*>> clusters;
    for (auto _ : state) {
        Clusterize(items, clusters, getProperty, &context);
        benchmark::DoNotOptimize(clusters.data());
    }
    state.counters["clusters"] = static_cast<double>(clusters.size());
}
BENCHMARK(BM_ClusterizePortServices)->Arg(500)->Arg(2000)->Arg(3500);

void BM_DrawIconFreshRenderer(benchmark::State& state) {
    PltkLegendInfo legend;
    legend.kind = kLegendPoint;
    PltkGroupInfo buoy;
    buoy.objectCode = 17;
    buoy.icon = {52, 1, 1, 1};
    buoy.pivot = {8, 8};
    legend.points.push_back(buoy);
    for (auto _ : state) {
        OrvPltk renderer(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, 2);
        OrvImage icon;
        benchmark::DoNotOptimize(
            renderer.DrawIcon(&legend, icon, Velmarsh::Daz::Image::PixelFormat::Argb8888, false));
    }
}
BENCHMARK(BM_DrawIconFreshRenderer)->Unit(benchmark::kMicrosecond);

// The object details' own call: the feature's icon, whose renderer is made,
// set from the global settings and dropped inside, at pixel ratio 2.
void BM_FeatureInfoGetIcon(benchmark::State& state) {
    PltkLegendInfo legend;
    legend.kind = kLegendPoint;
    PltkGroupInfo buoy;
    buoy.objectCode = 17;
    buoy.icon = {52, 1, 1, 1};
    buoy.pivot = {8, 8};
    legend.points.push_back(buoy);
    OrvFeatureInfo info;
    info.SetIconInfo(legend);
    for (auto _ : state) {
        OrvImage icon;
        benchmark::DoNotOptimize(
            info.GetIcon(icon, Velmarsh::Daz::Image::PixelFormat::Argb8888, kFeatureIconNormal, 2));
    }
}
BENCHMARK(BM_FeatureInfoGetIcon)->Unit(benchmark::kMicrosecond);

}  // namespace
