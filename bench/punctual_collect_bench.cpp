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

#include <cstdio>
#include <vector>

#include "bench/bench_dense_view.h"
#include "bench/bench_ratio.h"
#include "engine/draw/orv_draw.h"

namespace {

using bench_dense::kViewM;
using Orvane::OrvDraw;
using Orvane::SPunctualData;
using Fixture = bench_dense::DenseView;

Fixture& Shared() {
    static Fixture fixture(/*lightPairs=*/true);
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
