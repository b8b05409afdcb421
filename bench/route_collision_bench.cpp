// The route check of a 50-nautical-mile route over a chart of 5,000 rocks
// against a GEOS STRtree query with prepared corridors. Rows:
//   Ours_RouteCheck  the checker (its own chart context, the chart added
//       once) asked for rocks along two legs of 25 nautical miles with a
//       100-metre margin: corridors of the chart library, pieces of at most
//       five nautical miles, map selection and set-up, the hazard search of
//       the chart, and for every rock found its address, its feature
//       information read from the chart and its category;
//   Peer_RouteCheck  GEOS (the Debian library): each leg's corridor
//       rectangle built and prepared, the STRtree over the same rocks asked
//       for the corridor's envelope, each candidate tested with the prepared
//       intersects and, when it is inside, one feature information made
//       (class and position). Nothing is read from a chart: the ratio is what
//       searching a chart file costs over an in-memory spatial index.
// The chart is written once into a temporary folder; the rocks lie in a band
// 10 km wide along the route, about 85 of them in the corridors.

#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/features/orv_feature_info.h"
#include "engine/routes/collision/orv_anti_collision_system.h"
#include "tools/chartwriter/chart_writer.h"

namespace {

using Orvane::OrvAntiCollisionSystem;
using Orvane::OrvGeoPoint;

constexpr int kRocks = 5000;
constexpr uint8_t kUWTROC = 154;
constexpr uint8_t kRockLayer = 124;
constexpr int32_t kPixelM = 200;
constexpr double kMarginM = 100.0;
constexpr double kLegM = 46300.0;  // 25 nautical miles
constexpr double kRouteX = 200000.0;
constexpr double kRouteY = 200000.0;

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "route_collision_bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

struct Rock {
    int32_t x;
    int32_t y;
};

struct Shared {
    Folder tmp;
    std::vector<Rock> rocks;
    std::unique_ptr<OrvAntiCollisionSystem> checker;
    std::vector<OrvGeoPoint> route;

    Shared() {
        StartFreshChartCacheForTests();
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFFu;
        };
        chartwriter::Layer layer;
        layer.code = kRockLayer;
        for (int i = 0; i < kRocks; ++i) {
            const Rock r{static_cast<int32_t>(kRouteX - 5000 + next() % 10000),
                         static_cast<int32_t>(kRouteY - 1000 + (next() * 7) % 96000)};
            rocks.push_back(r);
            chartwriter::Feature f;
            f.type = chartwriter::kPoint;
            f.cls = kUWTROC;
            f.x = r.x;
            f.y = r.y;
            layer.features.push_back(f);
        }
        chartwriter::MapSpec map;
        map.number = 1;
        map.x1 = 0;
        map.y1 = 0;
        map.x2 = 4095 * kPixelM;
        map.y2 = 4095 * kPixelM;
        map.s1 = 4096;
        map.s2 = 4096;
        map.upper = 12;
        map.level = 5;
        map.layers = {layer};
        chartwriter::ChartSpec spec;
        spec.info.extents = {map.x1, map.y1, map.x2, map.y2};
        spec.maps = {map};
        const std::string path = (tmp.path / "rocks.qz2").string();
        chartwriter::WriteChartFile(path, chartwriter::WriteChart(spec, nullptr));
        checker = std::make_unique<OrvAntiCollisionSystem>(false);
        checker->AddChart(UNI::String(path), Orvane::DataOrigin::Installed);
        route = {OrvGeoPoint(kRouteX, kRouteY), OrvGeoPoint(kRouteX, kRouteY + kLegM),
                 OrvGeoPoint(kRouteX, kRouteY + 2 * kLegM)};
    }
};

Shared& Data() {
    static Shared shared;
    return shared;
}

void Ours_RouteCheck(benchmark::State& state) {
    Shared& d = Data();
    const OrvAntiCollisionSystem::SafetyValues values{2.0, 0.0, kMarginM, kMarginM};
    size_t found = 0;
    for (auto _ : state) {
        OrvAntiCollisionSystem::FeatureList list;
        uint32_t level = 0;
        uint32_t zoom = 0;
        std::vector<std::vector<OrvGeoPoint>> corridor;
        d.checker->CheckRouteCollision(d.route, {OrvAntiCollisionSystem::AC_ROCKS}, values, list,
                                       level, zoom, corridor, false, 40.0f);
        found += list.size();
        for (auto& f : list) delete f.info;
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

struct PeerIndex {
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSSTRtree* tree = nullptr;
    std::vector<GEOSGeometry*> points;

    explicit PeerIndex(const std::vector<Rock>& rocks) {
        tree = GEOSSTRtree_create_r(geos, 10);
        for (const Rock& r : rocks) {
            points.push_back(GEOSGeom_createPointFromXY_r(geos, r.x, r.y));
            GEOSSTRtree_insert_r(geos, tree, points.back(), points.back());
        }
    }
    ~PeerIndex() {
        GEOSSTRtree_destroy_r(geos, tree);
        for (GEOSGeometry* g : points) GEOSGeom_destroy_r(geos, g);
        GEOS_finish_r(geos);
    }
};

struct PeerQuery {
    GEOSContextHandle_t geos;
    const GEOSPreparedGeometry* corridor;
    std::vector<Orvane::OrvFeatureInfo*>* out;
};

void PeerVisit(void* item, void* userdata) {
    auto* q = static_cast<PeerQuery*>(userdata);
    auto* point = static_cast<GEOSGeometry*>(item);
    if (GEOSPreparedIntersects_r(q->geos, q->corridor, point) != 1) return;
    double x = 0;
    double y = 0;
    GEOSGeomGetX_r(q->geos, point, &x);
    GEOSGeomGetY_r(q->geos, point, &y);
    auto* info = new Orvane::OrvFeatureInfo();
    info->SetCategoryID(kUWTROC);
    info->mPosition = OrvGeoPoint(x, y);
    q->out->push_back(info);
}

void Peer_RouteCheck(benchmark::State& state) {
    Shared& d = Data();
    PeerIndex index(d.rocks);
    GEOSContextHandle_t geos = index.geos;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<Orvane::OrvFeatureInfo*> list;
        for (size_t leg = 0; leg + 1 < d.route.size(); ++leg) {
            const OrvGeoPoint& a = d.route[leg];
            const OrvGeoPoint& b = d.route[leg + 1];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            const double ux = (b.x - a.x) / length * kMarginM;
            const double uy = (b.y - a.y) / length * kMarginM;
            // Sides margin metres from the leg, ends margin metres beyond it.
            const double corners[5][2] = {{b.x + ux - uy, b.y + uy + ux},
                                          {b.x + ux + uy, b.y + uy - ux},
                                          {a.x - ux + uy, a.y - uy - ux},
                                          {a.x - ux - uy, a.y - uy + ux},
                                          {b.x + ux - uy, b.y + uy + ux}};
            GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, 5, 2);
            for (unsigned i = 0; i < 5; ++i)
                GEOSCoordSeq_setXY_r(geos, sequence, i, corners[i][0], corners[i][1]);
            GEOSGeometry* polygon = GEOSGeom_createPolygon_r(
                geos, GEOSGeom_createLinearRing_r(geos, sequence), nullptr, 0);
            const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos, polygon);
            GEOSGeometry* envelope = GEOSEnvelope_r(geos, polygon);
            PeerQuery query{geos, prepared, &list};
            GEOSSTRtree_query_r(geos, index.tree, envelope, &PeerVisit, &query);
            GEOSGeom_destroy_r(geos, envelope);
            GEOSPreparedGeom_destroy_r(geos, prepared);
            GEOSGeom_destroy_r(geos, polygon);
        }
        found += list.size();
        for (Orvane::OrvFeatureInfo* info : list) delete info;
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

BENCHMARK(Ours_RouteCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(Peer_RouteCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Peer_",
                                        "route check / GEOS STRtree with prepared corridors");
    return bench::RunWithReporter(argc, argv, reporter);
}
