// The chart drawing's walk over a dense generated chart, through the
// process-wide read cache: per iteration, map selection for one 256 x 256
// pixel tile view, then per selected map the set-up, the map-to-view
// transform and, per layer under the cache lock, the layer, feature and
// vector walk. Rows:
//   BM_ChartWalkTile/threads:N  features per second ("features" rate) with
//       N threads, each with its own map context and view, cycling through
//       16 tiles; "line_loads_per_iter" is the cache's line fills per
//       iteration (the cache keeps no hit or access counters, so the hit
//       rate itself cannot be reported; 0 fills means every read hit);
//   BM_ChartWalkWholeChart  one view over the whole chart, so that every
//       record of the file is walked: chart bytes per second and
//       "walk_over_pread", the walk's time over the time of a plain
//       sequential pread of the same file (the I/O floor, measured in the
//       same run; 1.0 = as fast as reading the bytes);
//   BM_PreadChartFile  the floor itself: the file read sequentially with
//       pread in 64 KiB blocks (from the page cache).
// The whole-chart and pread rows take the chart's size as their argument: 1
// is the chart above, N has N times its features per layer (and so about N
// times its bytes); ns_per_byte of the walk should stay flat across sizes.
// Each chart is written once by the chart writer into a temporary folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_map_directory.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

using namespace chartwriter;

constexpr int kLayersPerMap = 24;
constexpr int kFeaturesPerLayer = 320;
constexpr int kFeaturesPerBox = 32;  // features grouped under one spatial box
constexpr int kMapKm = 1024;         // the coarse map: 1024 x 1024 km, 1 km units
constexpr int kTileKm = 256;         // a tile: 256 pixels of 1 km
constexpr int kTilesPerSide = kMapKm / kTileKm;

// Box of a coordinate stream's points (map pixels).
Box16 BoxOf(const CoordStream& s) {
    int32_t x1 = INT32_MAX, y1 = INT32_MAX, x2 = INT32_MIN, y2 = INT32_MIN;
    for (const auto& [x, y] : s.points()) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    return Box16{static_cast<uint16_t>(x1), static_cast<uint16_t>(y1), static_cast<uint16_t>(x2),
                 static_cast<uint16_t>(y2)};
}

// A wandering stream of `n` points starting at (x, y), kept inside
// 0..limit on both axes.
CoordStream Wander(std::mt19937& rng, int x, int y, int n, int limit, bool close) {
    CoordStream s(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    std::uniform_int_distribution<int> step(-6, 6);
    int cx = x, cy = y;
    for (int i = 1; i < n; ++i) {
        int dx = step(rng), dy = step(rng);
        if (dx == 0 && dy == 0) dx = 1;
        dx = std::clamp(cx + dx, 0, limit) - cx;
        dy = std::clamp(cy + dy, 0, limit) - cy;
        if (dx == 0 && dy == 0) continue;
        s.Delta(dx, dy);
        cx += dx;
        cy += dy;
    }
    if (close && (cx != x || cy != y)) s.Delta(x - cx, y - cy);
    return s;
}

// A map of kMapKm / width km at `level` whose layers hold point, line and
// area features laid out west to east, each run of kFeaturesPerBox under a
// spatial box in map pixels so that a tile passes over what it does not show.
MapSpec DenseMap(ChartSpec& spec, std::mt19937& rng, uint16_t number, int32_t x1, int widthKm,
                 uint32_t level, int featuresPerLayer) {
    MapSpec m;
    m.number = number;
    m.x1 = x1;
    m.y1 = 0;
    m.x2 = x1 + widthKm * 1000;
    m.y2 = kMapKm * 1000;
    m.s1 = static_cast<uint32_t>(widthKm + 1);
    m.s2 = static_cast<uint32_t>(kMapKm + 1);
    m.upper = 15;
    m.level = level;
    const int limit = std::min(widthKm, kMapKm) - 1;
    std::uniform_int_distribution<int> anyY(0, kMapKm - 40);
    for (int l = 0; l < kLayersPerMap; ++l) {
        const int kind = l % 3;  // 0 point, 1 line, 2 area
        Layer layer;
        layer.code = static_cast<uint8_t>(((l + 1) << 2) | kind);
        layer.classes = {{1, 0x80000000u, 0}};
        std::vector<Feature> run;
        for (int i = 0; i < featuresPerLayer; ++i) {
            const int x = std::min(limit - 40, i * (widthKm - 40) / featuresPerLayer);
            const int y = anyY(rng);
            Feature f;
            f.cls = 1;
            f.attributes = {0x01, 0x02, 0x03};
            if (kind == 0) {
                if (i % 4 == 3) {
                    f.type = kPointsSharedClass;
                    f.origin = {x1 + x * 1000, y * 1000, 20000, 20000};
                    for (int e = 0; e < 6; ++e)
                        f.elements.push_back(
                            PointElement(static_cast<uint16_t>(e * 3000 + 500),
                                         static_cast<uint16_t>((e * 7919) % 20000)));
                } else {
                    f.type = kPoint;
                    f.x = x1 + x * 1000 + 500;
                    f.y = y * 1000 + 500;
                }
            } else {
                const CoordStream s =
                    Wander(rng, x + 10, y + 10, kind == 1 ? 24 : 16, limit, kind == 2);
                f.type = kind == 1 ? kLine : kArea;
                f.box = BoxOf(s);
                f.seg1 = {Seg(static_cast<int>(spec.coords.size()))};
                spec.coords.push_back(s);
            }
            run.push_back(f);
            if (run.size() == kFeaturesPerBox || i + 1 == featuresPerLayer) {
                Feature box;
                box.type = kSpatialBox;
                box.covers = static_cast<int>(run.size());
                box.box = Box16{65535, 65535, 0, 0};
                for (const Feature& r : run) {
                    Box16 b = r.box;
                    if (r.type != kLine && r.type != kArea) {
                        // Points: their metre position in map pixels.
                        const int32_t px = ((r.type == kPoint ? r.x : r.origin.x) - x1) / 1000;
                        const int32_t py = (r.type == kPoint ? r.y : r.origin.y) / 1000;
                        const int32_t ext = r.type == kPoint ? 0 : 20;
                        b = Box16{static_cast<uint16_t>(px), static_cast<uint16_t>(py),
                                  static_cast<uint16_t>(px + ext), static_cast<uint16_t>(py + ext)};
                    }
                    box.box.x1 = std::min(box.box.x1, b.x1);
                    box.box.y1 = std::min(box.box.y1, b.y1);
                    box.box.x2 = std::max(box.box.x2, b.x2);
                    box.box.y2 = std::max(box.box.y2, b.y2);
                }
                layer.features.push_back(box);
                layer.features.insert(layer.features.end(), run.begin(), run.end());
                run.clear();
            }
        }
        m.layers.push_back(std::move(layer));
    }
    return m;
}

// The process-wide read cache, made once for every chart of the run.
struct BenchCache {
    std::unique_ptr<uint8_t[]> buffer = std::make_unique<uint8_t[]>(kChartCacheBufferBytes);
    bool ok = false;
    BenchCache() {
        CacheInit_tag init{buffer.get(), kChartCacheBufferBytes, kChartCacheLineBytes};
        ok = ReplaceChartCacheWithFreshForTests(init);
    }
    ~BenchCache() { ReleaseChartCacheForTests(); }
};

bool CacheReady() {
    static BenchCache cache;
    return cache.ok;
}

// A chart file of `scale` times the base size and its map directory, made
// once per size.
struct DenseChart {
    std::filesystem::path folder;
    std::filesystem::path path;
    MapDirectory2_tag dir{};
    uint64_t bytes = 0;
    uint64_t features = 0;
    double preadSecondsPerPass = 0.0;
    bool ok = false;

    explicit DenseChart(int scale) {
        folder = std::filesystem::temp_directory_path() /
                 ("chart_walk_bench_" + std::to_string(getpid()) + "_" + std::to_string(scale));
        std::filesystem::create_directories(folder);
        path = folder / "dense.qz2";
        const int perLayer = kFeaturesPerLayer * scale;
        ChartSpec spec;
        std::mt19937 rng(7);
        // A coarse map over everything and a finer one over the east half.
        spec.maps.push_back(DenseMap(spec, rng, 1, 0, kMapKm, 3, perLayer));
        spec.maps.push_back(DenseMap(spec, rng, 2, kMapKm * 500, kMapKm / 2, 7, perLayer));
        for (const MapSpec& m : spec.maps)
            for (const Layer& l : m.layers)
                for (const Feature& f : l.features)
                    features +=
                        f.type == kSpatialBox ? 0 : (f.elements.empty() ? 1 : f.elements.size());
        const std::vector<uint8_t> file = WriteChart(spec);
        bytes = file.size();
        if (!WriteChartFile(path.string(), file)) return;

        if (!CacheReady()) return;
        int id = -1;
        {
            ChartCacheLock lock(ch2_ChartCache());
            id = add_chart(ch2_ChartCache(), path.c_str());
        }
        RecordContext2_tag chart{};
        chart.pos.chartId = static_cast<uint32_t>(id);
        ch2_ClearMapDirectory(&dir);
        int n = 0;
        ok = id >= 0 && ch2_LoadMapDirectory(&chart, &dir, &n) == CH2_SUCCESS && n == 2;
        preadSecondsPerPass = MeasurePread();
    }
    ~DenseChart() {
        ch2_FreeMapDirectory(&dir);
        if (ch2_ChartCache() != nullptr) {
            ChartCacheLock lock(ch2_ChartCache());
            remove_chart(ch2_ChartCache(), path.c_str());
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Reads the whole file once with pread in 64 KiB blocks; -1 on failure.
    int64_t PreadPass(std::vector<uint8_t>& block) const {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        int64_t total = 0;
        for (;;) {
            const ssize_t got = pread(fd, block.data(), block.size(), total);
            if (got <= 0) break;
            total += got;
        }
        close(fd);
        return total;
    }

    double MeasurePread() const {
        std::vector<uint8_t> block(64 * 1024);
        PreadPass(block);  // into the page cache
        constexpr int kPasses = 50;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPasses; ++i) PreadPass(block);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return took.count() / kPasses;
    }
};

// The threads of a many-thread case all ask for the chart as they start:
// one of them writes it while the others wait, so that no two write the same
// file or enter the same map slot at once.
DenseChart& Chart(int scale = 1) {
    static std::mutex building;
    static std::map<int, std::unique_ptr<DenseChart>> charts;
    const std::lock_guard<std::mutex> guard(building);
    std::unique_ptr<DenseChart>& chart = charts[scale];
    if (chart == nullptr) chart = std::make_unique<DenseChart>(scale);
    return *chart;
}

uint32_t LoadClock() {
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_ChartCache()->loadClock;
}

ViewExtents2_tag ViewOf(int32_t x1, int32_t y1, int sizeKm, int pixels) {
    ViewExtents2_tag v{};
    v.corners = ViewCorners_tag{x1, y1, x1 + sizeKm * 1000, y1 + sizeKm * 1000};
    v.resolution = static_cast<float>(sizeKm * 1000.0 / pixels);
    v.range = 128.0f;
    v.screenWidth = pixels;
    v.screenHeight = pixels;
    return v;
}

// The drawing walk of one view; returns the features walked (-1 on a reader
// error). `points` receives the number of vector points read.
int64_t WalkView(DenseChart& chart, const ViewExtents2_tag& view, MapContext2_tag& ctx,
                 MapSelect_tag* selection, int64_t& points) {
    int count = 8;
    ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
    if (cq_SelectMaps(&ctx, &chart.dir, 1, &view, selection, &count) != CH2_OK) return 0;
    int64_t features = 0;
    for (int s = 0; s < count; ++s) {
        ctk2r_InitMapContext(&ctx, view.screenWidth, view.screenHeight);
        if (cq_SetupView(&ctx, &chart.dir, &view, selection[s].mapIndex) != CH2_SUCCESS) return -1;
        MapToView_tag transform;
        if (ch2_MapToViewInit(&transform, &ctx, &view) != CH2_OK) return -1;
        layercontext2_tag layer{};
        featurecontext2_tag f{};
        vectorcontext2_tag v{};
        mapdata2_tag data{};
        for (int first = 1;; first = 0) {
            ChartCacheLock lock(ch2_ChartCache());
            const uint32_t ls = ch2_GetLayer(&ctx, &layer, first);
            if (ls == CH2_END_OF_LAYERS) break;
            if (ls != CH2_SUCCESS) return -1;
            f = featurecontext2_tag{};
            for (;;) {
                const uint32_t fs =
                    ch2_GetFeature(&ctx, &layer, &f, CH2_FILTER_VIEW | CH2_NO_SCALE);
                if (fs == CH2_END_OF_FEATURES) break;
                if (fs != CH2_SUCCESS) return -1;
                ++features;
                if (f.recordType != kLine && f.recordType != kArea) continue;
                v = vectorcontext2_tag{};
                for (;;) {
                    const uint32_t vs = ch2_GetVectorNoScale(&ctx, &layer, &f, &v, &data);
                    if (ch2_IsError(vs)) return -1;
                    points += data.count / 2;
                    if (vs == CH2_SUCCESS && layer.walkState == 3) break;
                }
            }
        }
    }
    return features;
}

void BM_ChartWalkTile(benchmark::State& state) {
    DenseChart& chart = Chart();
    if (!chart.ok) {
        state.SkipWithError("chart set-up failed");
        return;
    }
    MapContext2_tag ctx{};
    auto selection = std::make_unique<MapSelect_tag[]>(8);
    uint32_t clockStart = state.thread_index() == 0 ? LoadClock() : 0;
    int64_t features = 0;
    int64_t points = 0;
    int tile = state.thread_index() * 5;
    for (auto _ : state) {
        const int tx = tile % kTilesPerSide;
        const int ty = (tile / kTilesPerSide) % kTilesPerSide;
        ++tile;
        const ViewExtents2_tag view =
            ViewOf(tx * kTileKm * 1000, ty * kTileKm * 1000, kTileKm, 256);
        const int64_t n = WalkView(chart, view, ctx, selection.get(), points);
        if (n < 0) {
            state.SkipWithError("reader error");
            break;
        }
        features += n;
    }
    state.counters["features"] =
        benchmark::Counter(static_cast<double>(features), benchmark::Counter::kIsRate);
    state.counters["features_per_iter"] =
        benchmark::Counter(static_cast<double>(features), benchmark::Counter::kAvgIterations);
    state.counters["points_per_iter"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
    if (state.thread_index() == 0) {
        const uint32_t loads = LoadClock() - clockStart;
        state.counters["line_loads_per_iter"] =
            state.iterations() > 0
                ? static_cast<double>(loads) / static_cast<double>(state.iterations())
                : 0.0;
        state.SetLabel("cache hit rate: not exposed (no hit/access counters); line loads shown");
    }
}
BENCHMARK(BM_ChartWalkTile)->Threads(1)->Threads(4)->UseRealTime();

void BM_ChartWalkWholeChart(benchmark::State& state) {
    DenseChart& chart = Chart(static_cast<int>(state.range(0)));
    if (!chart.ok) {
        state.SkipWithError("chart set-up failed");
        return;
    }
    MapContext2_tag ctx{};
    auto selection = std::make_unique<MapSelect_tag[]>(8);
    const ViewExtents2_tag view = ViewOf(0, 0, kMapKm, 256);
    int64_t features = 0;
    int64_t points = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int64_t n = WalkView(chart, view, ctx, selection.get(), points);
        if (n < 0) {
            state.SkipWithError("reader error");
            break;
        }
        features += n;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(chart.bytes));
    state.counters["features"] =
        benchmark::Counter(static_cast<double>(features), benchmark::Counter::kIsRate);
    state.counters["features_per_iter"] =
        benchmark::Counter(static_cast<double>(features), benchmark::Counter::kAvgIterations);
    state.counters["file_features"] = static_cast<double>(chart.features);
    state.counters["file_bytes"] = static_cast<double>(chart.bytes);
    const double perPass =
        state.iterations() > 0 ? took.count() / static_cast<double>(state.iterations()) : 0.0;
    state.counters["walk_over_pread"] =
        chart.preadSecondsPerPass > 0.0 ? perPass / chart.preadSecondsPerPass : 0.0;
    state.counters["ns_per_byte"] =
        chart.bytes > 0 ? perPass * 1e9 / static_cast<double>(chart.bytes) : 0.0;
}
BENCHMARK(BM_ChartWalkWholeChart)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

void BM_PreadChartFile(benchmark::State& state) {
    DenseChart& chart = Chart(static_cast<int>(state.range(0)));
    std::vector<uint8_t> block(64 * 1024);
    for (auto _ : state) {
        if (chart.PreadPass(block) != static_cast<int64_t>(chart.bytes)) {
            state.SkipWithError("pread");
            break;
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(chart.bytes));
}
BENCHMARK(BM_PreadChartFile)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

}  // namespace
