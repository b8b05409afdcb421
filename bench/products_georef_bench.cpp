// The tile manager's geographic index against Boost.Geometry's R-tree
// (quadratic split, 32 entries a node) on the same 100,000 tile boxes of
// zooms 6 to 16: building the index, 10,000 box and 10,000 point queries
// with a resolution-level filter, and deleting half of the maps. Memory is
// the heap growth of building each index. Then the quad-tree coverage check
// over 100,000 routing-graph tiles with holes, which no library offers.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/products/tests/support/tm_tile_key_name.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_geo_ref_map.h"
#include "engine/products/tm_quad_tree_collection.h"
#include "engine/storage/geo/geo_osm_tile.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::OsmTile;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::TileManager::Internal::GeoRefMap;

using BgPoint = bg::model::point<int32_t, 2, bg::cs::cartesian>;
using BgBox = bg::model::box<BgPoint>;
using BgValue = std::pair<BgBox, uint32_t>;
using BgTree = bgi::rtree<BgValue, bgi::quadratic<32>>;

// Map ids run from 1 to this value, so a tile's slot in the data vectors is its id minus 1; the
// builders, the level filter and the delete loops all rely on that offset.
constexpr uint32_t kTiles = 100000;
constexpr int kQueries = 10000;

// The shared input of the index cases. boxes and levels run in parallel by tile, while queries,
// points and queryLevels run in parallel by query, so an element added to one vector of a group
// needs its partner in the others.
struct Data {
    std::vector<BoundingBox> boxes;  // index = map id - 1
    std::vector<uint8_t> levels;
    std::vector<BoundingBox> queries;
    std::vector<Point> points;
    std::vector<uint8_t> queryLevels;

    Data() {
        // The fixed seed gives both indexes the same tiles and queries, and repeats them from run
        // to run with the same standard library.
        std::mt19937 random(6016);
        std::uniform_int_distribution<int> zoomOf(6, 16);
        for (uint32_t i = 0; i < kTiles; ++i) {
            const auto zoom = static_cast<uint8_t>(zoomOf(random));
            // The tiles of one sea area of about 40 by 30 degrees, as charts
            // cluster.
            const uint32_t cells = 1U << zoom;
            // Both bounds are inclusive. At zoom 6 there are 64 cells, so x falls in 32 to 39 and
            // y in 16 to 21: 48 distinct boxes for roughly 9,000 draws. Many low-zoom tiles
            // therefore share an identical box and differ in their id alone.
            std::uniform_int_distribution<uint32_t> x(cells / 2, cells / 2 + cells / 9);
            std::uniform_int_distribution<uint32_t> y(cells / 4, cells / 4 + cells / 12);
            const uint32_t cx = x(random);
            const uint32_t cy = y(random);
            // Tile rows grow southward, so the south edge is the top of row cy + 1 and the north
            // edge the top of row cy. East stops one unit short of the next column, which keeps
            // horizontal neighbours from sharing an edge.
            boxes.emplace_back(
                OsmTile::TileXToLongitude(cx, zoom), OsmTile::TileYToLatitude(cy + 1, zoom),
                OsmTile::TileXToLongitude(cx + 1, zoom) - 1, OsmTile::TileYToLatitude(cy, zoom));
            levels.push_back(zoom);
        }
        std::uniform_int_distribution<uint32_t> pick(0, kTiles - 1);
        std::uniform_int_distribution<int> levelOf(6, 16);
        for (int q = 0; q < kQueries; ++q) {
            // A view about the size of a zoom-12 tile around a tile's corner.
            const BoundingBox& near = boxes[pick(random)];
            const int32_t span = 1 << 21;
            queries.emplace_back(near.west - span / 2, near.south - span / 2, near.west + span / 2,
                                 near.south + span / 2);
            const BoundingBox& at = boxes[pick(random)];
            // A third of the way in from the south-west corner, so the point lies inside the
            // chosen tile and off its edges. Latitude comes first in this initializer.
            points.push_back(
                Point{at.south + (at.north - at.south) / 3, at.west + (at.east - at.west) / 3});
            queryLevels.push_back(static_cast<uint8_t>(levelOf(random)));
        }
    }
};

// Built on the first call and kept until the program ends, so references to it held by the cases
// and by the level filter stay valid.
const Data& TheData() {
    static const Data data;
    return data;
}

// Longitude is the x axis and latitude the y axis; the peer's point query has to use the same
// order.
BgBox BgOf(const BoundingBox& box) {
    return BgBox(BgPoint(box.west, box.south), BgPoint(box.east, box.north));
}

// Bytes in allocated blocks, as glibc's allocator counts them for the process. The insert cases
// use the difference of two readings, so anything else allocated between them would be counted as
// index memory.
size_t HeapInUse() { return mallinfo2().uordblks; }

std::unique_ptr<GeoRefMap> BuildOurs() {
    const Data& d = TheData();
    auto map = std::make_unique<GeoRefMap>();
    for (uint32_t i = 0; i < kTiles; ++i) map->Insert(i + 1, d.boxes[i], d.levels[i]);
    return map;
}

// Tiles go in one by one, as in BuildOurs. Handing the whole range to the tree's constructor would
// bulk-load it, which is a different algorithm from repeated insertion.
std::unique_ptr<BgTree> BuildPeer() {
    const Data& d = TheData();
    auto tree = std::make_unique<BgTree>();
    for (uint32_t i = 0; i < kTiles; ++i) tree->insert(BgValue(BgOf(d.boxes[i]), i + 1));
    return tree;
}

void OursInsert(benchmark::State& state) {
    // Generates the shared data before the loop; otherwise the first iteration would include that
    // work in its time and in its heap growth.
    TheData();
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto map = BuildOurs();
        // Read while the index is still alive. Each iteration overwrites the value, so the counter
        // reports the last build.
        bytes = HeapInUse() - before;
        benchmark::DoNotOptimize(map.get());
        // Tearing the index down is kept out of the measured time.
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = static_cast<double>(bytes) / 1e6;
}

void PeerInsert(benchmark::State& state) {
    TheData();
    size_t bytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto tree = BuildPeer();
        bytes = HeapInUse() - before;
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["heap_MB"] = static_cast<double>(bytes) / 1e6;
}

// Every query of the set, `ask(q, found)` filling `found` for query q; the
// count of what was found is the case's counter.
template <class Found, class Ask>
void RunQueries(benchmark::State& state, Ask ask) {
    std::vector<Found> found;
    size_t total = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter is the result count of one pass over the queries,
        // however many iterations run. One iteration is 10,000 queries: 1 ms reported means 100 ns
        // a query.
        total = 0;
        for (int q = 0; q < kQueries; ++q) {
            // Clearing keeps the vector's capacity, so later queries seldom pay for growing it.
            found.clear();
            ask(q, found);
            total += found.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["found"] = static_cast<double>(total);
}

// The peer's level filter: a tile of the query's level or a coarser one.
auto PeerLevelAtMost(const Data& d, uint8_t level) {
    // The tree stores just a box and an id, so the level is looked up in the shared data through
    // the id. The data is captured by reference and must outlive the predicate.
    return bgi::satisfies(
        [&d, level](const BgValue& v) { return d.levels[v.second - 1] <= level; });
}

void OursBoxQueries(benchmark::State& state) {
    const Data& d = TheData();
    // The index is built before the loop and thus untimed; the queries leave it in place for all
    // iterations.
    const auto map = BuildOurs();
    RunQueries<uint32_t>(state, [&](int q, std::vector<uint32_t>& found) {
        map->GetMapsFromBbox(d.queries[q], found, d.queryLevels[q]);
    });
}

void PeerBoxQueries(benchmark::State& state) {
    const Data& d = TheData();
    const auto tree = BuildPeer();
    RunQueries<BgValue>(state, [&](int q, std::vector<BgValue>& found) {
        tree->query(bgi::intersects(BgOf(d.queries[q])) && PeerLevelAtMost(d, d.queryLevels[q]),
                    std::back_inserter(found));
    });
}

void OursPointQueries(benchmark::State& state) {
    const Data& d = TheData();
    const auto map = BuildOurs();
    RunQueries<uint32_t>(state, [&](int q, std::vector<uint32_t>& found) {
        map->GetMapsFromPnt(d.points[q], found, d.queryLevels[q]);
    });
}

void PeerPointQueries(benchmark::State& state) {
    const Data& d = TheData();
    const auto tree = BuildPeer();
    RunQueries<BgValue>(state, [&](int q, std::vector<BgValue>& found) {
        const BgPoint at(d.points[q].longitude, d.points[q].latitude);
        tree->query(bgi::intersects(at) && PeerLevelAtMost(d, d.queryLevels[q]),
                    std::back_inserter(found));
    });
}

void OursDeleteHalf(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting uses the index up, so each iteration needs a fresh one, built with the clock
        // stopped.
        auto map = BuildOurs();
        state.ResumeTiming();
        // Odd ids from 1 to 99,999, which makes 50,000 deletions spread over all zooms.
        for (uint32_t id = 1; id <= kTiles; id += 2) map->Delete(id);
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}

void PeerDeleteHalf(benchmark::State& state) {
    const Data& d = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = BuildPeer();
        state.ResumeTiming();
        // The tree removes a value equal to the one given, box and id together, so the box is
        // rebuilt from the same data that was inserted. The id picks the right entry among tiles
        // with identical boxes.
        for (uint32_t id = 1; id <= kTiles; id += 2)
            tree->remove(BgValue(BgOf(d.boxes[id - 1]), id));
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(OursInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(OursBoxQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerBoxQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPointQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerPointQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(OursDeleteHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerDeleteHalf)->Unit(benchmark::kMillisecond);

// 100,000 routing-graph tiles of zoom 12 in two trees, a block of 250 by 200
// cells each, with every 97th cell missing from the second, and views of one
// to 64 cells a side anywhere over the block.
struct Coverage {
    Velmarsh::TileManager::Internal::ProductList::QuadTreeCollection trees;
    std::vector<std::shared_ptr<Velmarsh::TileManager::Internal::Tile>> tiles;
    std::vector<BoundingBox> views;

    Coverage() {
        using Velmarsh::TileManager::Internal::TileTestAccess;
        constexpr unsigned kZoom = 12;
        constexpr uint32_t kX0 = 2000, kY0 = 1200;
        uint32_t id = 1;
        for (char letter : {'N', 'R'}) {
            for (uint32_t x = kX0; x < kX0 + 250; ++x) {
                // The id advances in the loop header, so a skipped cell still uses one up. The
                // first tree takes ids 1 to 50,000 and the second continues from 50,001; 515
                // multiples of 97 fall in that second range, leaving 99,485 tiles.
                for (uint32_t y = kY0; y < kY0 + 200; ++y, ++id) {
                    if (letter == 'R' && id % 97 == 0) continue;
                    TileTestAccess::Fields fields;
                    fields.mapId = id;
                    fields.contentWord = 1U << 13;
                    tiles.push_back(TileTestAccess::MakeTileForTests(fields));
                    uint32_t replaced = 0;
                    bool builtIn = false;
                    trees.AddTile(UNI::String(tmtest::TileKeyName(letter, x, y, kZoom, ".NGS")),
                                  tiles.back(), replaced, builtIn);
                }
            }
        }
        std::mt19937 random(12);
        std::uniform_int_distribution<uint32_t> xs(kX0, kX0 + 249), ys(kY0, kY0 + 199);
        std::uniform_int_distribution<uint32_t> sides(1, 64);
        for (int i = 0; i < 1000; ++i) {
            // x and y name the view's north-west cell, which lies in the block, but the view may
            // reach beyond it: x = 2249 with side 64 extends to column 2312, while the block ends
            // at 2249.
            const uint32_t x = xs(random), y = ys(random), side = sides(random);
            // Each edge is pulled in by one unit so that the view doesn't touch the cells around
            // it. With x = 2100, y = 1300 and side 4 it spans columns 2100 to 2103 and rows 1300
            // to 1303.
            views.emplace_back(OsmTile::TileXToLongitude(x, kZoom) + 1,
                               OsmTile::TileYToLatitude(y + side, kZoom) + 1,
                               OsmTile::TileXToLongitude(x + side, kZoom) - 1,
                               OsmTile::TileYToLatitude(y, kZoom) - 1);
        }
    }
};

void CheckCoverageExists(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the trees are built once, outside the timed loop.
    static const Coverage coverage;
    size_t i = 0;
    size_t covered = 0;
    for (auto _ : state) {
        // One iteration checks one view, cycling through the 1,000, so the reported time is an
        // average over views of mixed size. Summing the results keeps the calls from being
        // optimized away.
        covered += coverage.trees.CheckCoverageExists(coverage.views[i++ % coverage.views.size()]);
    }
    benchmark::DoNotOptimize(covered);
    state.counters["tiles"] = static_cast<double>(coverage.tiles.size());
}

BENCHMARK(CheckCoverageExists)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The two prefixes are those of the index cases above; the coverage case has neither, as it
    // has no peer.
    bench::PrefixRatioReporter reporter("Ours", "Peer",
                                        "geographic index time / Boost R-tree time");
    return bench::RunWithReporter(argc, argv, reporter);
}
