// The overlay catalogue's tile selection (GetDazDescriptors: the overlap
// query through the R*Tree with the nearest-first order, then each tile's
// row, in one transaction) against a plain R*Tree range query on the same
// file, over 100,000 catalogued tiles and views of about 4 x 4, 16 x 16 and
// 64 x 64 tiles. The ratio says what the catalogue adds to the index's own
// cost.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"

namespace {

// The grid is square, so the 100,489 tiles go in as 100 full packages and a last one of 489.
constexpr int kSide = 317;  // tiles a side: 100,489 tiles
constexpr int kPerPackage = 1000;

// The catalogue on disk that both sides query. The constructor builds it in a fresh temporary
// folder and the destructor removes that folder, so every connection to the database must be
// closed before this object goes.
struct Catalogue {
    std::filesystem::path folder;
    std::string path;
    double originX = 1000000.0, originY = 5000000.0, tileSize = 0;
    int zoom = 0;

    Catalogue() {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char name[] = "/tmp/overlay_catalogue_bench_XXXXXX";
        folder = mkdtemp(name);
        path = (folder / "overlay_cache.db").string();
        const UNI::String first =
            vmh::TopDownTile::Encode(Orvane::OrvGeoPoint(originX, originY), 7);
        // The origin moves to the corner of the tile that holds it. Stepping by (i + 0.5) tile
        // sizes then lands on tile centres, where rounding cannot tip a point into a neighbouring
        // tile. The width in x also serves as the step in y.
        const Orvane::OrvGeoRect extent = vmh::TopDownTile::Extent(first);
        tileSize = extent.upperRight.x - extent.lowerLeft.x;
        originX = extent.lowerLeft.x;
        originY = extent.lowerLeft.y;
        zoom = vmh::TopDownTile::ZoomLevel(first);
        // Local to the constructor, so this writer is gone before a benchmark opens the file.
        Orvane::OrvTilesOverlayCache cache(path);
        Orvane::ApDescriptor package;
        int count = 0;
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                const Orvane::OrvGeoPoint centre(originX + (i + 0.5) * tileSize,
                                                 originY + (j + 0.5) * tileSize);
                Orvane::DazDescriptor tile(vmh::TopDownTile::Encode(centre, 7));
                tile.editionDate = 20240101;
                package.tiles.push_back(tile);
                if (package.tiles.size() == kPerPackage) {
                    package.name = UNI::String(("P" + std::to_string(count++)).c_str());
                    package.extent = Orvane::OrvGeoRect(0, 0, 1, 1);
                    cache.InstallApDescriptor(package);
                    package.tiles.clear();
                }
            }
        }
        package.name = UNI::String(("P" + std::to_string(count)).c_str());
        // Installs the remainder that never reached kPerPackage; it keeps the extent set for the
        // earlier packages.
        cache.InstallApDescriptor(package);
    }
    ~Catalogue() { std::filesystem::remove_all(folder); }

    // Views of `tiles` x `tiles` tiles, placed at random inside the grid.
    std::vector<Orvane::OrvGeoRect> Views(int tiles) const {
        // The fixed seed gives both benchmarks the same views for the same size.
        std::mt19937 random(7);
        // The upper bound keeps the far edge inside the grid: for 4 tiles the start is at most 313
        // tiles in, and 313 + 4 = 317.
        std::uniform_real_distribution<double> at(0, (kSide - tiles) * tileSize);
        std::vector<Orvane::OrvGeoRect> views;
        for (int i = 0; i < 64; ++i) {
            // Starts are not aligned to tiles, so a view usually touches one more tile each way:
            // from 10.3 to 14.3 it meets columns 10 to 14, about 25 tiles for a 4 x 4 view.
            const double x = originX + at(random), y = originY + at(random);
            views.emplace_back(x, y, x + tiles * tileSize, y + tiles * tileSize);
        }
        return views;
    }
};

// Built on the first call, outside the timed loops, and shared by every later run.
Catalogue& TheCatalogue() {
    static Catalogue catalogue;
    return catalogue;
}

void Ours_Select(benchmark::State& state) {
    Catalogue& catalogue = TheCatalogue();
    Orvane::OrvTilesOverlayCache cache(catalogue.path);
    const auto views = catalogue.Views(static_cast<int>(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += cache.GetDazDescriptors(views[i++ % views.size()], catalogue.zoom).size();
    }
    // Mean tiles per query, to be compared with the other side's counter.
    state.counters["tiles"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}

void RTree_Select(benchmark::State& state) {
    Catalogue& catalogue = TheCatalogue();
    sqlite3* db = nullptr;
    sqlite3_open_v2(catalogue.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // The strict comparisons leave out tiles that only share an edge with the view.
    sqlite3_prepare_v2(
        db,
        "SELECT id FROM daz_extent WHERE minLon < ?3 AND maxLon > ?1 AND minLat < ?4 "
        "AND maxLat > ?2",
        -1, &stmt, nullptr);
    const auto views = catalogue.Views(static_cast<int>(state.range(0)));
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const Orvane::OrvGeoRect& v = views[i++ % views.size()];
        sqlite3_bind_double(stmt, 1, v.lowerLeft.x);
        sqlite3_bind_double(stmt, 2, v.lowerLeft.y);
        sqlite3_bind_double(stmt, 3, v.upperRight.x);
        sqlite3_bind_double(stmt, 4, v.upperRight.y);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
            ++found;
        }
        // A stepped statement must be reset before the next view's values can be bound.
        sqlite3_reset(stmt);
    }
    // Finalized first, since sqlite3_close refuses a connection with live statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.counters["tiles"] = benchmark::Counter(static_cast<double>(found) / state.iterations());
}

// Both sides take the same sizes, so each row has a counterpart for the ratio.
BENCHMARK(Ours_Select)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(RTree_Select)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "RTree_",
                                        "catalogue tile selection time / plain R*Tree range query");
    return bench::RunWithReporter(argc, argv, reporter);
}
