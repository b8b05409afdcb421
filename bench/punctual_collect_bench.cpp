// The punctual-data collection of a dense view against an SQLite R-tree
// holding the same points. Rows:
//   Ours_Collect  the drawer's collection of a 512 x 512 view of a chart
//       written by the chart writer (1200 soundings, 150 lit buoys with
//       their topmarks, 100 lights in pairs at one position): map selection,
//       layer and feature walk, the symbol lookup of every feature, the parts
//       of each aid gathered, lights merged, records written with their
//       items and texts;
//   Peer_Collect  SQLite's R-tree (the Debian library) asked for every
//       point inside the same view, joined to a table of each feature's
//       category, value, class and symbol, each row copied into the same
//       records (one item a row, the sounding text formatted). No symbol is
//       looked up and nothing is grouped or merged: the ratio is what the
//       portrayal and the grouping cost over a spatial index query of the
//       same points.
// The chart and the database are written once into a temporary folder and
// memory.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <cstdio>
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
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/portrayal/tests/pltk_harbour_chart.h"

namespace {

using namespace harbour;
using Orvane::OrvDraw;
using Orvane::SPunctualData;

constexpr int kView = 512;  // pixels, ten metres each
constexpr int kViewM = kView * kMetresPerPixel;

// One point of the chart as the peer stores it.
struct Point {
    int x;
    int y;
    int category;
    int cls;
    float value;
};

// A folder of this run, removed with the fixture.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "punctual_bench.XXXXXX").string();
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
    sqlite3* db = nullptr;
    int handle = -1;

    Fixture() {
        StartFreshChartCacheForTests();
        std::vector<Sounding> depths;
        for (int i = 0; i < 1200; ++i) {
            const int px = 5 + (i * 37) % (kView - 10);
            const int py = 5 + (i * 91) % (kView - 10);
            const uint16_t dm = static_cast<uint16_t>(5 + (i * 13) % 400);
            depths.push_back({px, py, dm});
            points.push_back({px * kMetresPerPixel, py * kMetresPerPixel, Orvane::kPunctualSounding,
                              SOUNDG, dm / 10.0f});
        }
        std::vector<Feature> aids;
        for (int i = 0; i < 150; ++i) {
            const int px = 8 + (i * 53) % (kView - 16);
            const int py = 8 + (i * 29) % (kView - 16);
            aids.push_back(LitBuoy(px, py));
            for (const int cls : {BOYLAT, TOPMAR, LIGHTS})
                points.push_back({px * kMetresPerPixel, py * kMetresPerPixel,
                                  Orvane::kPunctualSymbol, cls, 0.0f});
        }
        for (int i = 0; i < 100; ++i) {
            const int px = 12 + ((i / 2) * 71) % (kView - 24);
            const int py = 12 + ((i / 2) * 43) % (kView - 24);
            aids.push_back(
                Aid(px, py, {Part(LIGHTS, Light({1}, 0, 0, static_cast<uint16_t>(40 + i)), 0, 0)}));
            points.push_back({px * kMetresPerPixel, py * kMetresPerPixel, Orvane::kPunctualSymbol,
                              LIGHTS, 0.0f});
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
                     "CREATE TABLE point(id INTEGER PRIMARY KEY, category INTEGER, cls INTEGER,"
                     " value REAL, x INTEGER, y INTEGER);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* place = nullptr;
        sqlite3_stmt* point = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO place VALUES (?, ?, ?, ?, ?)", -1, &place, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO point VALUES (?, ?, ?, ?, ?, ?)", -1, &point, nullptr);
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
            sqlite3_bind_int(point, 2, p.category);
            sqlite3_bind_int(point, 3, p.cls);
            sqlite3_bind_double(point, 4, p.value);
            sqlite3_bind_int(point, 5, p.x);
            sqlite3_bind_int(point, 6, p.y);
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

void Ours_Collect(benchmark::State& state) {
    Fixture& f = Shared();
    const int capacity = f.draw->GetMaxNoOfPunctualDataToFetch();
    std::vector<SPunctualData> out(static_cast<std::size_t>(capacity));
    int count = 0;
    for (auto _ : state) {
        count = capacity;
        f.draw->RetrievePunctualDataWithFishingLogic(out.data(), &count, 0,
                                                     OrvDraw::kDrawQuickRetrieval, true, false);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["records"] = count;
}

void Peer_Collect(benchmark::State& state) {
    Fixture& f = Shared();
    const int capacity = f.draw->GetMaxNoOfPunctualDataToFetch();
    std::vector<SPunctualData> out(static_cast<std::size_t>(capacity));
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(f.db,
                       "SELECT p.category, p.cls, p.value, p.x, p.y FROM place r JOIN point p"
                       " ON p.id = r.id WHERE r.minx >= ? AND r.maxx <= ? AND r.miny >= ?"
                       " AND r.maxy <= ?",
                       -1, &query, nullptr);
    int count = 0;
    for (auto _ : state) {
        sqlite3_bind_int(query, 1, 0);
        sqlite3_bind_int(query, 2, kViewM);
        sqlite3_bind_int(query, 3, 0);
        sqlite3_bind_int(query, 4, kViewM);
        count = 0;
        while (count < capacity && sqlite3_step(query) == SQLITE_ROW) {
            SPunctualData& record = out[static_cast<std::size_t>(count++)];
            record.category = sqlite3_column_int(query, 0);
            record.value = static_cast<float>(sqlite3_column_double(query, 2));
            record.x = sqlite3_column_int(query, 3);
            record.y = sqlite3_column_int(query, 4);
            record.items.clear();
            Orvane::SPunctualItem item;
            item.kind = static_cast<uint8_t>(sqlite3_column_int(query, 1));
            if (record.category == Orvane::kPunctualSounding) {
                char text[16];
                std::snprintf(text, sizeof text, "%.1f", static_cast<double>(record.value));
                item.text = UNI::String(text);
            }
            record.items.push_back(item);
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(out.data());
    }
    sqlite3_finalize(query);
    state.counters["records"] = count;
}

BENCHMARK(Ours_Collect)->Unit(benchmark::kMicrosecond);
BENCHMARK(Peer_Collect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Peer_",
                                        "punctual-data collection / SQLite R-tree query");
    return bench::RunWithReporter(argc, argv, reporter);
}
