// Quick info at a 16-pixel radius against an SQLite R-tree holding the same
// points. Rows:
//   Ours_QuickInfo  the drawer's quick info at one lit buoy after another of
//       a 512 x 512 view of a chart written by the chart writer (1200
//       soundings, 150 lit buoys with their topmarks): for every selected
//       map the line-and-area and the point searches, the user-setting test
//       of every hit, the feature read again, its legend, its description
//       and sentence for the key, the buoy's parts gathered into one
//       information, the ordering and the list, every information freed;
//   Peer_QuickInfo  SQLite's R-tree (the Debian library) asked for the
//       points inside the same square, joined to each point's class, one
//       information made (class and position) and freed per row. Nothing is
//       read from the chart, described or grouped: the ratio is what reading,
//       portraying and explaining the hits costs over a spatial index query.
// The chart and the database are written once into a temporary folder and
// memory.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/tests/pltk_harbour_chart.h"

namespace {

using namespace harbour;
using Orvane::OrvDraw;
using Orvane::OrvFeatureInfo;

constexpr int kView = 512;  // pixels, ten metres each
constexpr int kViewM = kView * kMetresPerPixel;
constexpr int kRadiusM = 16 * kMetresPerPixel;

struct Point {
    int x;
    int y;
    int cls;
};

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quick_info_bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

struct Fixture {
    Folder tmp;
    std::unique_ptr<Orvane::OrvContext> context;
    std::unique_ptr<OrvDraw> draw;
    std::vector<Point> points;
    std::vector<Point> taps;  // the buoys
    sqlite3* db = nullptr;
    int handle = -1;

    Fixture() {
        StartFreshChartCacheForTests();
        std::vector<Sounding> depths;
        for (int i = 0; i < 1200; ++i) {
            const int px = 5 + (i * 37) % (kView - 10);
            const int py = 5 + (i * 91) % (kView - 10);
            depths.push_back({px, py, static_cast<uint16_t>(5 + (i * 13) % 400)});
            points.push_back({px * kMetresPerPixel, py * kMetresPerPixel, SOUNDG});
        }
        std::vector<Feature> aids;
        for (int i = 0; i < 150; ++i) {
            const int px = 8 + (i * 53) % (kView - 16);
            const int py = 8 + (i * 29) % (kView - 16);
            aids.push_back(LitBuoy(px, py));
            taps.push_back({px * kMetresPerPixel, py * kMetresPerPixel, BOYLAT});
            for (const int cls : {BOYLAT, TOPMAR, LIGHTS})
                points.push_back({px * kMetresPerPixel, py * kMetresPerPixel, cls});
        }
        ChartSpec spec;
        spec.info.extents = {0, 0, kViewM, kViewM};
        MapSpec m;
        m.number = 1;
        m.x2 = kViewM;
        m.y2 = kViewM;
        m.s1 = kView + 1;
        m.s2 = kView + 1;
        m.upper = 15;
        m.level = 3;
        m.layers = {SoundingLayer(depths), NavaidLayer(aids)};
        spec.maps = {m};
        const std::string path = (tmp.path / "dense.qz2").string();
        WriteChartFile(path, WriteChart(spec));
        context = std::make_unique<Orvane::OrvContext>(kView, kView);
        handle = Orvane::OrvChart::GetInstance().AddChart(*context, UNI::String(path), 1,
                                                          Orvane::DataOrigin::Installed, false);
        draw = std::make_unique<OrvDraw>(*context, false, true, true,
                                         Velmarsh::Daz::Image::PixelFormat::Argb8888, 1, false);
        std::vector<Orvane::OrvChartDetail> details = draw->SetChartDetailsAll(true);
        draw->SetChartDetails(details);
        draw->SelectMaps(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(kViewM, kViewM), false);

        sqlite3_open(":memory:", &db);
        sqlite3_exec(db,
                     "CREATE VIRTUAL TABLE place USING rtree(id, minx, maxx, miny, maxy);"
                     "CREATE TABLE point(id INTEGER PRIMARY KEY, cls INTEGER, x INTEGER,"
                     " y INTEGER);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* place = nullptr;
        sqlite3_stmt* point = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO place VALUES (?, ?, ?, ?, ?)", -1, &place, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO point VALUES (?, ?, ?, ?)", -1, &point, nullptr);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& p = points[i];
            sqlite3_bind_int64(place, 1, static_cast<sqlite3_int64>(i + 1));
            sqlite3_bind_int(place, 2, p.x);
            sqlite3_bind_int(place, 3, p.x);
            sqlite3_bind_int(place, 4, p.y);
            sqlite3_bind_int(place, 5, p.y);
            sqlite3_step(place);
            sqlite3_reset(place);
            sqlite3_bind_int64(point, 1, static_cast<sqlite3_int64>(i + 1));
            sqlite3_bind_int(point, 2, p.cls);
            sqlite3_bind_int(point, 3, p.x);
            sqlite3_bind_int(point, 4, p.y);
            sqlite3_step(point);
            sqlite3_reset(point);
        }
        sqlite3_finalize(place);
        sqlite3_finalize(point);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Fixture() {
        sqlite3_close(db);
        draw.reset();
        Orvane::OrvChart::GetInstance().ReleaseChart(*context, handle);
        StopChartCacheForTests();
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Ours_QuickInfo(benchmark::State& state) {
    Fixture& f = Shared();
    const Orvane::OrvFeatureFilter filter;
    std::size_t tap = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const Point& p = f.taps[tap++ % f.taps.size()];
        Orvane::OrvList<OrvFeatureInfo*> list;
        f.draw->QuickInfo(p.x, p.y, kRadiusM, list, filter, false);
        found += list.size();
        for (OrvFeatureInfo* info : list) delete info;
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void Peer_QuickInfo(benchmark::State& state) {
    Fixture& f = Shared();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(f.db,
                       "SELECT p.cls, p.x, p.y FROM place r JOIN point p ON p.id = r.id"
                       " WHERE r.minx >= ? AND r.maxx <= ? AND r.miny >= ? AND r.maxy <= ?",
                       -1, &query, nullptr);
    std::size_t tap = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const Point& p = f.taps[tap++ % f.taps.size()];
        sqlite3_bind_int(query, 1, p.x - kRadiusM);
        sqlite3_bind_int(query, 2, p.x + kRadiusM);
        sqlite3_bind_int(query, 3, p.y - kRadiusM);
        sqlite3_bind_int(query, 4, p.y + kRadiusM);
        Orvane::OrvList<OrvFeatureInfo*> list;
        while (sqlite3_step(query) == SQLITE_ROW) {
            auto* info = new OrvFeatureInfo();
            info->SetCategoryID(sqlite3_column_int(query, 0));
            info->mPosition =
                Orvane::OrvGeoPoint(sqlite3_column_int(query, 1), sqlite3_column_int(query, 2));
            list.push_back(info);
        }
        sqlite3_reset(query);
        found += list.size();
        for (OrvFeatureInfo* info : list) delete info;
    }
    sqlite3_finalize(query);
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

BENCHMARK(Ours_QuickInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(Peer_QuickInfo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Peer_", "quick info / SQLite R-tree query");
    return bench::RunWithReporter(argc, argv, reporter);
}
