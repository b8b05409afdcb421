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

#include <cstddef>

#include "bench/bench_dense_view.h"
#include "bench/bench_ratio.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"

namespace {

using Orvane::OrvFeatureInfo;
using Point = bench_dense::Point;
using Fixture = bench_dense::DenseView;

constexpr int kRadiusM = 16 * harbour::kMetresPerPixel;

Fixture& Shared() {
    static Fixture fixture(/*lightPairs=*/false);
    return fixture;
}

void Ours_QuickInfo(benchmark::State& state) {
    Fixture& f = Shared();
    const Orvane::OrvFeatureFilter filter;
    std::size_t tap = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        const Point& p = f.buoys[tap++ % f.buoys.size()];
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
        const Point& p = f.buoys[tap++ % f.buoys.size()];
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
