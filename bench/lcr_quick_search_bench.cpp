// Quick info and explanations. Rows:
//   Ours_QuickSearch  lcr_quick_search at a point of a chart written by the
//       chart writer (80 points, 24 lines and 12 areas around the point): the
//       renderer's layer switches, the three searches, the user-setting test
//       of every hit and the copy of the records;
//   Peer_QuickSearch  the chart library's own point, line and area searches
//       at the same point over the same square, every hit walked and nothing
//       tested or copied. The ratio is the cost of filtering and copying.
//   Ours_Sentences  explanations built per second (items processed): a
//       buoy, a light, a master with light, fog signal and topmark, an
//       obstruction and a restricted area, in English, Italian and Spanish.
// The chart is written once into a temporary folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/search/ch2_nearest.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/portrayal/lcr_quick_search.h"
#include "engine/portrayal/lucidor_tables.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

using namespace chartwriter;

// Writes a small chart around one point, opens it in the chart cache and times searches at that
// point; a separate row times the building of sentences from descriptions made by hand. QuickChart
// does the writing and opening once, and both search rows use its one map context through Chart().
// Ours_QuickSearch makes a single call that covers points, lines and areas, whereas
// Peer_QuickSearch narrows the map's view to the search square and walks the three geometries
// itself. As the context is shared, the peer must put the view back when it ends.
constexpr int32_t kPixelM = 200;  // metres per map pixel of the map below
constexpr int kCentre = 1000;     // the searched map pixel
// 40 map pixels, or 8000 metres. The shapes below all lie within 40 pixels of the centre on each
// axis, so they fall inside the search square.
constexpr int32_t kRadius = 40 * kPixelM;
constexpr uint32_t kFlags = Orvane::kLcrQuickPoints | Orvane::kLcrQuickLines |
                            Orvane::kLcrQuickAreas | Orvane::kLcrQuickNoScale;

Box16 BoxOf(const std::vector<std::pair<int, int>>& points) {
    // The box starts inside out, with the low corner at the maximum and the high corner at 0, so
    // the first point sets both. For (970, 964) and (1030, 965) it ends as 970, 964, 1030, 965. An
    // empty list would leave it inside out.
    Box16 b{0xFFFF, 0xFFFF, 0, 0};
    for (const auto& [x, y] : points) {
        b.x1 = static_cast<uint16_t>(std::min<int>(b.x1, x));
        b.y1 = static_cast<uint16_t>(std::min<int>(b.y1, y));
        b.x2 = static_cast<uint16_t>(std::max<int>(b.x2, x));
        b.y2 = static_cast<uint16_t>(std::max<int>(b.y2, y));
    }
    return b;
}

// Stores the outline as a start point and steps: (970, 964) to (1030, 965) becomes the start and
// one step of (60, 1). The feature refers to its stream by index in spec.coords, so the stream is
// added first, and streams must not be reordered or removed afterwards. At least one point is
// needed.
Feature Shape(ChartSpec& spec, uint8_t type, uint8_t cls,
              const std::vector<std::pair<int, int>>& points) {
    CoordStream s(static_cast<uint16_t>(points[0].first), static_cast<uint16_t>(points[0].second));
    for (size_t i = 1; i < points.size(); ++i)
        s.Delta(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    spec.coords.push_back(s);
    Feature f;
    f.type = type;
    f.cls = cls;
    f.box = BoxOf(points);
    f.seg1.push_back(Seg(static_cast<int>(spec.coords.size()) - 1, true));
    return f;
}

// Owns the temporary folder and the opened map. The constructor returns early at any failure and
// sets ok only at its very end, so users must test ok before they touch map.
struct QuickChart {
    std::filesystem::path folder;
    std::filesystem::path path;
    MapContext2_tag map{};
    bool ok = false;

    QuickChart() {
        // The process id in the name keeps runs at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("lcr_quick_search_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = folder / "quick.qz2";
        ChartSpec spec;
        MapSpec m;
        m.number = 1;
        m.x2 = 4095 * kPixelM;
        m.y2 = 4095 * kPixelM;
        m.s1 = 4096;
        m.s2 = 4096;
        m.upper = 2;
        m.level = 5;
        Layer lines, areas, points;
        lines.code = 37;
        areas.code = 38;
        points.code = 88;
        for (int i = 0; i < 24; ++i) {
            // Rows three pixels apart, from y = 964 to 1033. Each line drops one pixel over its
            // length, so none is exactly level.
            const int y = kCentre - 36 + 3 * i;
            lines.features.push_back(
                Shape(spec, kLine, 42, {{kCentre - 30, y}, {kCentre + 30, y + 1}}));
        }
        for (int i = 0; i < 12; ++i) {
            // Nested squares around the centre, with half sides from 4 to 37 pixels, so the
            // searched point lies inside all twelve. The first corner is repeated at the end to
            // close the ring.
            const int d = 4 + 3 * i;
            const int x1 = kCentre - d, y1 = kCentre - d, x2 = kCentre + d, y2 = kCentre + d;
            areas.features.push_back(
                Shape(spec, kArea, 41, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}}));
        }
        for (int i = 0; i < 80; ++i) {
            Feature f;
            f.type = kPoint;
            f.cls = static_cast<uint8_t>(i % 2 == 0 ? 14 : 71);
            // Points are given in metres, unlike the pixel coordinates of lines and areas. They
            // spread over x pixels 980 to 1019 and y pixels 990 to 1009, and the two classes
            // alternate, 40 points each.
            f.x = (kCentre - 20 + i / 2) * kPixelM;
            f.y = (kCentre - 10 + i % 20) * kPixelM;
            points.features.push_back(f);
        }
        // The layers are copied here, and the map is copied into the spec on the next line, so
        // features must be added before this point.
        m.layers = {lines, areas, points};
        spec.maps = {m};
        ChartLayout layout;
        if (!WriteChartFile(path.string(), WriteChart(spec, &layout))) return;
        // A cache that already exists is used as it is; a fresh one is started only when there is
        // none.
        if (ch2_ChartCache() == nullptr && !StartFreshChartCacheForTests()) return;
        const int id = AddChartFileForTests(path.c_str());
        if (id < 0) return;
        ctk2r_InitMapContext(&map, 256, 256);
        {
            // The header is read under the cache lock, and the block ends the lock before the rest
            // of the setup.
            ChartCacheLock lock(ch2_ChartCache());
            RecordContext2_tag rc{};
            // The writer's layout reports where it put the map's header, and the read starts from
            // that place.
            SetRecordContext(&rc, static_cast<uint32_t>(id), layout.maps[0].header);
            if (ch2_ReadMapHeader(&rc, 0, &map.map) != CH2_OK) return;
        }
        SetRecordContext(&map.record, static_cast<uint32_t>(id), 0);
        map.map.chartId = static_cast<uint16_t>(id);
        // The view starts as the whole map, with corners in metres and the inner rectangle in
        // pixels. Peer_QuickSearch replaces both for its run.
        map.view.corners = {map.map.x1, map.map.y1, map.map.x2, map.map.y2};
        map.view.innerX2 = map.map.s1;
        map.view.innerY2 = map.map.s2;
        map.zoom.zoomExponent = 14;
        // 16384 is 2 to the power 14, so factor and exponent agree; change them together.
        map.zoom.zoomFactor = 16384.0f;
        // Metres per pixel. With the numbers of the spec this is 819000 / 4096, about 199.95.
        map.zoom.unitWidth = static_cast<float>(static_cast<double>(map.map.x2 - map.map.x1) /
                                                static_cast<double>(map.map.s1));
        map.zoom.unitHeight = static_cast<float>(static_cast<double>(map.map.y2 - map.map.y1) /
                                                 static_cast<double>(map.map.s2));
        ok = true;
    }
    ~QuickChart() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::filesystem::remove_all(folder, ec);
    }
};

QuickChart& Chart() {
    // Built at the first call and kept until the process ends, so the time for writing the chart
    // falls outside the timed loops.
    static QuickChart chart;
    return chart;
}

void Ours_QuickSearch(benchmark::State& state) {
    QuickChart& chart = Chart();
    if (!chart.ok) {
        state.SkipWithError("the chart could not be written or read");
        return;
    }
    Orvane::OrvPltk renderer;
    // Puts each layer group at item 0, so the search always runs with the same switches.
    for (int g = 0; g < static_cast<int>(Orvane::kLayerGroupCount); ++g)
        renderer.GetLayerController().setLayerGroupItem(static_cast<Orvane::eLayerGroup>(g), 0);
    auto quick = std::make_unique<Orvane::LCR_QUICKINFO_CONTEXT>();
    quick->renderer = &renderer;
    Orvane::PltkChartCtx ctx;
    ctx.map = &chart.map;
    // The chart holds 80 + 24 + 12 = 116 features, so 150 records leave room to spare.
    std::vector<featureinfo2_tag> results(150);
    int64_t found = 0;
    for (auto _ : state) {
        // The count goes in as the capacity and comes back as the number found, so it has to be
        // set again for each search.
        int count = static_cast<int>(results.size());
        const uint32_t status =
            Orvane::lcr_quick_search(ctx, quick.get(), kCentre * kPixelM, kCentre * kPixelM,
                                     kRadius, kFlags, results.data(), &count);
        benchmark::DoNotOptimize(status);
        found += count;
    }
    // The average number of hits per search. Peer_QuickSearch reports the same counter, so the two
    // can be set side by side.
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}

// Walks one geometry's hits under the cache lock; the number of hits.
template <typename Find>
int64_t Walk(NearestList_tag& list, featurecontext2_tag& feature, uint32_t flags, Find find) {
    int64_t hits = 0;
    list.filter.flags = flags;
    // first is 1 for the call that starts the search and 0 for those that continue it. The
    // filter's class and id and the point are set before each call, so nothing the previous hit
    // may have left in the list steers the next one. Any status other than CH2_OK ends the walk.
    for (int first = 1;; first = 0) {
        list.filter.cls = 0;
        list.filter.uniqueId = 0;
        list.pointX = kCentre * kPixelM;
        list.pointY = kCentre * kPixelM;
        if (find(first) != CH2_OK) break;
        ++hits;
    }
    return hits;
}

void Peer_QuickSearch(benchmark::State& state) {
    QuickChart& chart = Chart();
    if (!chart.ok) {
        state.SkipWithError("the chart could not be written or read");
        return;
    }
    MapContext2_tag* map = &chart.map;
    const MapView2_tag saved = map->view;
    // The square's corners in metres: 200000 less and plus 8000, so 192000 and 208000 on both
    // axes.
    const CH2_Point c1{kCentre * kPixelM - kRadius, kCentre * kPixelM - kRadius};
    const CH2_Point c2{kCentre * kPixelM + kRadius, kCentre * kPixelM + kRadius};
    CH2_Point f1{}, f2{};
    // Both corners are converted before the view is changed, because the conversion is given the
    // map context that holds the view.
    ch2_MeterToPixel(map, &c1, &f1);
    ch2_MeterToPixel(map, &c2, &f2);
    map->view.corners = {c1.x, c1.y, c2.x, c2.y};
    map->view.innerX1 = f1.x;
    map->view.innerY1 = f1.y;
    map->view.innerX2 = f2.x;
    map->view.innerY2 = f2.y;
    auto list = std::make_unique<NearestList_tag>();
    featurecontext2_tag feature{};
    int64_t found = 0;
    // The lock is taken anew for each geometry, so three lock and unlock pairs count in the peer's
    // time.
    for (auto _ : state) {
        {
            ChartCacheLock lock(ch2_ChartCache());
            // Only the point search adds the flags for points and soundings; lines and areas pass
            // the no-scale flag alone.
            found += Walk(*list, feature, kNearestPoints | kNearestSoundings | kNearestNoScale,
                          [&](int first) {
                              return ch2_FindPoint(map, 0, &feature, list.get(), first, 1, 0);
                          });
        }
        {
            ChartCacheLock lock(ch2_ChartCache());
            found += Walk(*list, feature, kNearestNoScale, [&](int first) {
                return ch2_FindLine(map, 0, &feature, list.get(), first, 1, 0, 1);
            });
        }
        {
            ChartCacheLock lock(ch2_ChartCache());
            found += Walk(*list, feature, kNearestNoScale, [&](int first) {
                return ch2_FindArea(map, 0, &feature, list.get(), first, 1, 0, 0);
            });
        }
    }
    // The map belongs to the shared QuickChart. Without this, a later search row would start from
    // the narrowed view.
    map->view = saved;
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}

// Real items pass an empty list and a number, the others a list and leave the number at 0. In
// kind, 0 marks an object and 1 something that belongs to it, with a further number from bit 4
// upwards: 1 | (10 << 4) is 161.
Orvane::PltkObjectDescrItem Item(int kind, int code, int type, std::vector<int> values,
                                 float real = 0.0f) {
    Orvane::PltkObjectDescrItem item;
    item.header = kind;
    item.code = code;
    item.valueType = type;
    item.value.setValue(values);
    item.value.setValue(real);
    return item;
}

// Items form a flat list in which an object comes first and its own values follow, up to the next
// object. The order of items is therefore part of the meaning.
std::vector<Orvane::PltkObjDescr> Descriptions() {
    using Orvane::kPltkValueEnum;
    using Orvane::kPltkValueList;
    using Orvane::kPltkValueReal;
    const auto object = [](int code) { return Item(0, code, 0, {}); };
    const auto light = std::vector<Orvane::PltkObjectDescrItem>{
        object(71), Item(1, 101, kPltkValueEnum, {2}), Item(1, 72, kPltkValueList, {1, 3}),
        Item(1 | (10 << 4), 128, kPltkValueReal, {}, 5.0f),
        Item(1 | (7 << 4), 142, kPltkValueReal, {}, 12.0f)};
    std::vector<Orvane::PltkObjDescr> all(5);
    all[0].items = {object(14), Item(1, 72, kPltkValueList, {3, 1}),
                    Item(1, 2, kPltkValueEnum, {2})};
    all[1].items = light;
    // The master is put together from the buoy's items, the light's items and two more objects, 13
    // items in all. slaveCount is 3 for the three objects after the first and must change with
    // them.
    all[2].items = all[0].items;
    all[2].items.insert(all[2].items.end(), light.begin(), light.end());
    for (const auto& i : {object(56), Item(1, 26, kPltkValueEnum, {7}), object(143),
                          Item(1, 72, kPltkValueList, {2}), Item(1, 135, kPltkValueEnum, {3})})
        all[2].items.push_back(i);
    all[2].master = 1;
    all[2].hasLight = all[2].hasFogSignal = all[2].hasTopmark = 1;
    all[2].slaveCount = 3;
    all[3].items = {object(96), Item(1, 42, kPltkValueList, {6}),
                    Item(1 | (2 << 4), 143, kPltkValueReal, {}, 4.0f),
                    Item(1, 151, kPltkValueEnum, {3})};
    all[4].items = {object(120), Item(1, 120, kPltkValueList, {7}),
                    Item(1, 52, kPltkValueList, {4, 5})};
    return all;
}

void Ours_Sentences(benchmark::State& state) {
    const std::vector<Orvane::PltkObjDescr> descriptions = Descriptions();
    const int32_t languages[] = {Orvane::kLucidorEnglish, Orvane::kLucidorItalian,
                                 Orvane::kLucidorSpanish};
    std::vector<Orvane::OrvLucidor> lucidors(3);
    // Languages are set before the loop, so the sentences alone are timed.
    for (int i = 0; i < 3; ++i) lucidors[static_cast<std::size_t>(i)].SetLanguage(languages[i]);
    Orvane::PltkChartCtx ctx;
    int64_t built = 0;
    for (auto _ : state) {
        for (const Orvane::OrvLucidor& lucidor : lucidors) {
            for (const Orvane::PltkObjDescr& d : descriptions) {
                // A new flag for each call, so no sentence sees a value left by the one before.
                bool abbreviation = false;
                benchmark::DoNotOptimize(lucidor.GetNaturalLanguageString(ctx, d, abbreviation, 1));
                ++built;
            }
        }
    }
    // One iteration builds 15 sentences, three languages times five descriptions, and the rate
    // counts sentences, not iterations.
    state.SetItemsProcessed(built);
}

BENCHMARK(Ours_QuickSearch);
BENCHMARK(Peer_QuickSearch);
BENCHMARK(Ours_Sentences);

}  // namespace

int main(int argc, char** argv) {
    // The reporter pairs rows by these two prefixes. Ours_Sentences has no row named
    // Peer_Sentences to be set against.
    bench::PrefixRatioReporter reporter("Ours_", "Peer_",
                                        "quick search / the library's three searches");
    return bench::RunWithReporter(argc, argv, reporter);
}
