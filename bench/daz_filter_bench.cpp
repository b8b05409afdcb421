// The DAZ update planner's two geometric questions against GEOS in the same
// run:
// - the DAZ filter: is each of 1,000 DAZ images covered by 2,000 rectangles
//   of installed and downloadable tile data (ours: IsTileToFilter, the
//   image's extent cut by each rectangle in turn; GEOS: the extent minus
//   the union of the rectangles, tested for emptiness; the union is made
//   once a pass of 1,000 images, as a batch of questions would);
// - the extents to search: FilterBBox over 10,000 installed images (ours:
//   sorted by zoom level, each extent below the highest level kept unless a kept one contains
//   it; GEOS: the same order over an STRtree of all extents, a candidate
//   left out when a kept extent the tree returns contains it).
// Both sides decode the same image names. The ratios at the end compare
// the two (above 1: ours is slower).

#include <geos_c.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "engine/downloads/tiles_data_installer.h"
#include "engine/downloads/tpgs_to_update.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"

namespace {

using Orvane::DazDescriptor;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;

constexpr int kImages = 1000;
constexpr int kCovers = 2000;  // 50 x 40, a few left out
constexpr int kInstalled = 10000;

// Installed tile data everywhere the planner asks: the same 2,000 rectangles.
class CoveringInstaller final : public Orvane::TilesDataInstaller {
public:
    explicit CoveringInstaller(std::vector<OrvGeoRect> covers) : mCovers(std::move(covers)) {}
    std::vector<OrvGeoRect> GetInstalledExtents(int, const OrvGeoRect&) override { return mCovers; }
    bool IsTileInstalled(unsigned int) const override { return false; }

private:
    std::vector<OrvGeoRect> mCovers;
};

std::string TileAt(double lat, double lon, int zoomIndex) {
    OrvGeoPoint p;
    p.FromLatLon(lat, lon);
    return vmh::TopDownTile::Encode(p, zoomIndex).toUtf8();
}

struct Fixture {
    std::vector<DazDescriptor> images;     // zoom character 6, in 10-12 degrees
    std::vector<OrvGeoRect> covers;        // a grid over the images, some cells missing
    std::vector<DazDescriptor> installed;  // zoom characters 3 to 7
    GEOSContextHandle_t geos = GEOS_init_r();
    GEOSGeometry* geosCovers = nullptr;  // a collection of the rectangles

    Fixture() {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> degree(10.0, 12.0);
        std::set<std::string> seen;
        while (images.size() < kImages) {
            const std::string name = TileAt(degree(random), degree(random), 6);
            if (!name.empty() && seen.insert(name).second) images.emplace_back(UNI::String(name));
        }
        OrvGeoPoint low;
        OrvGeoPoint high;
        low.FromLatLon(9.9, 9.9);
        high.FromLatLon(12.1, 12.1);
        const double w = (high.x - low.x) / 50;
        const double h = (high.y - low.y) / 40;
        for (int row = 0; row < 40; ++row) {
            for (int col = 0; col < 50; ++col) {
                // Every 23rd cell is missing: some images are not covered.
                if ((row * 50 + col) % 23 == 7 && covers.size() + 40 * 50 / 23 < kCovers) continue;
                covers.emplace_back(low.x + col * w, low.y + row * h, low.x + (col + 1) * w,
                                    low.y + (row + 1) * h);
            }
        }
        while (covers.size() < kCovers) covers.push_back(covers[covers.size() % 100]);
        std::uniform_int_distribution<int> zoom(3, 7);
        std::uniform_real_distribution<double> wide(-60.0, 60.0);
        seen.clear();
        while (installed.size() < kInstalled) {
            const std::string name = TileAt(wide(random), wide(random) * 2.5, zoom(random));
            if (!name.empty() && seen.insert(name).second) {
                installed.emplace_back(UNI::String(name));
            }
        }
        std::vector<GEOSGeometry*> rectangles;
        for (const OrvGeoRect& r : covers) {
            rectangles.push_back(GEOSGeom_createRectangle_r(geos, r.lowerLeft.x, r.lowerLeft.y,
                                                            r.upperRight.x, r.upperRight.y));
        }
        // The collection owns the rectangles from here on.
        geosCovers = GEOSGeom_createCollection_r(geos, GEOS_GEOMETRYCOLLECTION, rectangles.data(),
                                                 static_cast<unsigned>(rectangles.size()));
    }
    ~Fixture() {
        GEOSGeom_destroy_r(geos, geosCovers);
        GEOS_finish_r(geos);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void Ours_DazFilter(benchmark::State& state) {
    Fixture& f = Data();
    Orvane::TPGsToUpdate planner(std::make_shared<CoveringInstaller>(f.covers), nullptr);
    int covered = 0;
    for (auto _ : state) {
        covered = 0;
        for (const DazDescriptor& image : f.images)
            covered += planner.IsTileToFilter(image) ? 1 : 0;
        benchmark::DoNotOptimize(covered);
    }
    state.counters["covered"] = covered;
}

void Geos_DazFilter(benchmark::State& state) {
    Fixture& f = Data();
    int covered = 0;
    for (auto _ : state) {
        GEOSGeometry* merged = GEOSUnaryUnion_r(f.geos, f.geosCovers);
        covered = 0;
        for (const DazDescriptor& image : f.images) {
            const OrvGeoRect e = image.GetExtent();
            GEOSGeometry* extent = GEOSGeom_createRectangle_r(f.geos, e.lowerLeft.x, e.lowerLeft.y,
                                                              e.upperRight.x, e.upperRight.y);
            GEOSGeometry* rest = GEOSDifference_r(f.geos, extent, merged);
            covered += GEOSisEmpty_r(f.geos, rest) == 1 ? 1 : 0;
            GEOSGeom_destroy_r(f.geos, rest);
            GEOSGeom_destroy_r(f.geos, extent);
        }
        GEOSGeom_destroy_r(f.geos, merged);
        benchmark::DoNotOptimize(covered);
    }
    state.counters["covered"] = covered;
}

void Ours_FilterBBox(benchmark::State& state) {
    Fixture& f = Data();
    std::size_t kept = 0;
    for (auto _ : state) {
        std::vector<DazDescriptor> list = f.installed;
        kept = Orvane::FilterBBox(list).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}

struct TreeQuery {
    const std::vector<OrvGeoRect>* extents;
    const std::vector<char>* kept;
    const OrvGeoRect* candidate;
    bool contained;
};

void Geos_FilterBBox(benchmark::State& state) {
    Fixture& f = Data();
    std::size_t kept = 0;
    for (auto _ : state) {
        std::vector<DazDescriptor> list = f.installed;
        std::vector<std::pair<int, std::size_t>> order;
        order.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) order.emplace_back(list[i].GetZoomLevel(), i);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<OrvGeoRect> extents(list.size());
        std::vector<std::size_t> rank(list.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            extents[k] = list[order[k].second].GetExtent();
            rank[k] = k;
        }
        GEOSSTRtree* tree = GEOSSTRtree_create_r(f.geos, 10);
        std::vector<GEOSGeometry*> boxes;
        boxes.reserve(extents.size());
        for (std::size_t k = 0; k < extents.size(); ++k) {
            const OrvGeoRect& e = extents[k];
            boxes.push_back(GEOSGeom_createRectangle_r(f.geos, e.lowerLeft.x, e.lowerLeft.y,
                                                       e.upperRight.x, e.upperRight.y));
            GEOSSTRtree_insert_r(f.geos, tree, boxes.back(), &rank[k]);
        }
        std::vector<char> keptFlags(extents.size(), 0);
        const int highest = order.empty() ? 0 : order.front().first;
        kept = 0;
        for (std::size_t k = 0; k < extents.size(); ++k) {
            bool keep = order[k].first == highest;
            if (!keep) {
                TreeQuery query{&extents, &keptFlags, &extents[k], false};
                GEOSSTRtree_query_r(
                    f.geos, tree, boxes[k],
                    [](void* item, void* data) {
                        auto* q = static_cast<TreeQuery*>(data);
                        const std::size_t at = *static_cast<std::size_t*>(item);
                        if ((*q->kept)[at] && (*q->extents)[at].Contains(*q->candidate)) {
                            q->contained = true;
                        }
                    },
                    &query);
                keep = !query.contained;
            }
            keptFlags[k] = keep ? 1 : 0;
            kept += keep ? 1 : 0;
        }
        GEOSSTRtree_destroy_r(f.geos, tree);
        for (GEOSGeometry* g : boxes) GEOSGeom_destroy_r(f.geos, g);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}

BENCHMARK(Ours_DazFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos_DazFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_FilterBBox)->Unit(benchmark::kMillisecond);
BENCHMARK(Geos_FilterBBox)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::PrefixRatioReporter reporter("Ours_", "Geos_", "planner time / GEOS time");
    return bench::RunWithReporter(argc, argv, reporter);
}
