// Regions against peers from Debian in the same run:
//   CheckPoint/N, CheckRect/N  a region of one N-vertex polygon (a wavy ring
//                  of 10,000 to 200,000 vertices) tested against 1,024 points
//                  or rectangles in its box, against GEOS prepared geometries
//                  of the same ring (contains, then intersects, for a
//                  rectangle's 1/2/4 answer);
//   StartUp        200 region files of 2,000 vertices each entered from their
//                  ".brpd" caches, against parsing their KML with TinyXML (the
//                  full parse the caches save);
//   Mask           the region mask of a 512 x 512 view that crosses 16
//                  regions, against Cairo filling the same polygons even-odd
//                  into an A8 surface of the same size.
// Each iteration answers every query, enters every region, or draws the
// whole mask once.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <geos_c.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/orv_region.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace {

namespace fs = std::filesystem;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvRegion;
using Orvane::OrvRegionsDataSet;

// CheckFixture makes this many points and this many rectangles, and the four check benchmarks
// multiply their iteration count by it, so the items-per-second figure stays right only while both
// uses share the constant.
constexpr int kQueries = 1024;
constexpr int kStartUpRegions = 200;
constexpr int kStartUpVertices = 2000;
constexpr int kMaskRegions = 16;
constexpr int kMaskSizePx = 512;

// A scratch folder for the region files, removed at exit.
const fs::path& Scratch() {
    // The folder is made on the first call. The process id in its name keeps two runs at the same
    // time out of each other's files.
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("region_bench." + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    // Function statics are destroyed in reverse order of construction, so folder, constructed
    // first, still exists while this destructor uses it. The error_code overload matters because a
    // filesystem exception leaving a destructor would end the program.
    struct Remover {
        ~Remover() {
            std::error_code ignored;
            fs::remove_all(Scratch(), ignored);
        }
    };
    static Remover remover;
    return folder;
}

// A wavy ring of n vertices around (lon, lat), radius in degrees.
std::vector<std::pair<double, double>> Ring(int n, double lon, double lat, double radius) {
    // One radius per angle keeps the outline from crossing itself. The sine term gives 17 waves
    // and moves the radius between 0.85 and 1.15 of the nominal one: 2.0 degrees becomes 1.7 to
    // 2.3.
    std::vector<std::pair<double, double>> ring;
    // The loop runs to n inclusive, so the result has n + 1 entries and the last repeats the
    // first. For n = 2000, i = 2000 gives i % n = 0 and therefore exactly the starting point;
    // computing sin and cos of a full turn instead would leave a rounding gap. n must be positive.
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * M_PI * (i % n) / n;
        const double r = radius * (1.0 + 0.15 * std::sin(17.0 * a));
        ring.emplace_back(lon + r * std::cos(a), lat + r * std::sin(a));
    }
    return ring;
}

std::string Kml(const std::string& code, const std::vector<std::pair<double, double>>& ring) {
    std::ostringstream out;
    // The stream's default of 6 significant digits would leave four decimals on a longitude such
    // as 12.3. In the 200,000-vertex ring some neighbours are about 0.00005 degree apart, so they
    // would collapse into one another; ten digits keep them distinct.
    out.precision(10);
    out << "<kml><Document><Folder><Placemark><name>" << code
        << "</name><Polygon><outerBoundaryIs><LinearRing><coordinates>";
    for (const auto& [lon, lat] : ring) out << lon << "," << lat << ",0\n";
    out << "</coordinates></LinearRing></outerBoundaryIs></Polygon></Placemark></Folder>"
           "</Document></kml>";
    return out.str();
}

// Holds the same ring and the same queries in both libraries' forms: geosPoints[i] and
// geosRects[i] match points[i] and rects[i]. The fixture owns the GEOS objects and frees them in
// its destructor.
struct CheckFixture {
    OrvRegion region;
    std::vector<OrvGeoPoint> points;
    std::vector<OrvGeoRect> rects;
    GEOSContextHandle_t geos = nullptr;
    GEOSGeometry* polygon = nullptr;
    const GEOSPreparedGeometry* prepared = nullptr;
    std::vector<GEOSGeometry*> geosPoints;
    std::vector<GEOSGeometry*> geosRects;

    explicit CheckFixture(int vertices) {
        const auto ring = Ring(vertices, 10.0, 40.0, 2.0);
        const std::string kml = Kml("C" + std::to_string(vertices), ring);
        region = OrvRegion(kml.c_str(), UNI::String((Scratch() / "check.erpd").string()));
        geos = GEOS_init_r();
        // GEOS gets the vertices as the region holds them after reading the KML, not the degrees
        // from Ring, so both sides test the same coordinates.
        const auto& metres = region.GetPolygons().at(0);
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(geos, metres.size(), 2);
        for (size_t i = 0; i < metres.size(); ++i) {
            GEOSCoordSeq_setXY_r(geos, sequence, i, metres[i].x, metres[i].y);
        }
        // Ownership passes along the chain: the linear ring takes the sequence and the polygon
        // takes the ring, so the destructor frees just the polygon. GEOS accepts a linear ring
        // only when its last point equals its first, which is why Ring repeats the start.
        polygon =
            GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, sequence), nullptr, 0);
        prepared = GEOSPrepare_r(geos, polygon);
        const OrvGeoRect box = region.GetBoundingBoxes().at(0);
        const double w = box.upperRight.x - box.lowerLeft.x;
        const double h = box.upperRight.y - box.lowerLeft.y;
        // A fixed seed gives the Ours and Peer fixtures of one size the same queries, and repeated
        // runs too.
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after short periods, so the lowest 8 are
            // dropped. The remaining 24 bits divided by 2^24 give a value from 0 up to but not
            // including 1; the largest is 16777215 / 16777216.
            return (seed >> 8) / double(1u << 24);
        };
        for (int i = 0; i < kQueries; ++i) {
            const OrvGeoPoint p(box.lowerLeft.x + next() * w, box.lowerLeft.y + next() * h);
            points.push_back(p);
            geosPoints.push_back(GEOSGeom_createPointFromXY_r(geos, p.x, p.y));
            // The factor runs from 0.5 to just under 1.5, so the side is 1% to 3% of the box
            // width. The square grows up and right from p, so one that starts near the top or
            // right edge reaches past the box.
            const double side = w * 0.02 * (0.5 + next());
            const OrvGeoRect r(p.x, p.y, p.x + side, p.y + side);
            rects.push_back(r);
            geosRects.push_back(GEOSGeom_createRectangle_r(geos, r.lowerLeft.x, r.lowerLeft.y,
                                                           r.upperRight.x, r.upperRight.y));
        }
    }
    ~CheckFixture() {
        // The order matters: the prepared geometry refers to the polygon and must go before it,
        // and the context goes last because each destroy call needs it.
        for (GEOSGeometry* g : geosPoints) GEOSGeom_destroy_r(geos, g);
        for (GEOSGeometry* g : geosRects) GEOSGeom_destroy_r(geos, g);
        GEOSPreparedGeom_destroy_r(geos, prepared);
        GEOSGeom_destroy_r(geos, polygon);
        GEOS_finish_r(geos);
    }
};

void BM_Ours_CheckPoint(benchmark::State& state) {
    // Building the fixture, with its KML, region and GEOS set-up, happens before the loop and is
    // not timed.
    CheckFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int inside = 0;
        for (const OrvGeoPoint& p : f.points) inside += f.region.CheckPoint(p) == 4;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_Peer_CheckPoint(benchmark::State& state) {
    CheckFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int inside = 0;
        // The call returns 1 for yes, 0 for no and 2 for an exception, so comparing with 1 keeps a
        // failed test from counting as inside.
        for (GEOSGeometry* p : f.geosPoints)
            inside += GEOSPreparedContains_r(f.geos, f.prepared, p) == 1;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_Ours_CheckRect(benchmark::State& state) {
    CheckFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int sum = 0;
        for (const OrvGeoRect& r : f.rects) sum += f.region.CheckRect(r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_Peer_CheckRect(benchmark::State& state) {
    CheckFixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int sum = 0;
        for (GEOSGeometry* r : f.geosRects) {
            // Contains is asked first because a contained rectangle also intersects; the second
            // test runs just for the rest. One rectangle inside, one across the border and one
            // outside add 4 + 2 + 1 = 7, on the same scale as CheckRect.
            if (GEOSPreparedContains_r(f.geos, f.prepared, r) == 1) {
                sum += 4;
            } else {
                sum += GEOSPreparedIntersects_r(f.geos, f.prepared, r) == 1 ? 2 : 1;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// Each Ours row has a Peer row with the same rest of the name and the same sizes; keep them in
// step when changing either.
BENCHMARK(BM_Ours_CheckPoint)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_CheckPoint)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_CheckRect)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_CheckRect)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMicrosecond);

// 200 region files with their caches, written once.
const std::vector<std::pair<fs::path, std::string>>& StartUpFiles() {
    // Built by whichever start-up benchmark runs first, ahead of its timed loop, so writing the
    // files and caches is not measured.
    static const auto files = [] {
        std::vector<std::pair<fs::path, std::string>> out;
        const fs::path folder = Scratch() / "Regions";
        fs::create_directories(folder);
        for (int i = 0; i < kStartUpRegions; ++i) {
            // Centres run from longitude -170 to -170 + 1.6 * 199 = 148.4, and a ring is at most
            // 1.15 degrees across, so neighbours 1.6 apart do not overlap and none crosses the
            // 180th meridian.
            const std::string kml =
                Kml("S" + std::to_string(i),
                    Ring(kStartUpVertices, -170.0 + 1.6 * i, 10.0 + (i % 7), 0.5));
            const fs::path file = folder / ("s" + std::to_string(i) + ".erpd");
            // The temporary stream is closed at the end of this statement, so the whole file is on
            // disk before the region is constructed from the same path.
            std::ofstream(file, std::ios::binary) << kml;
            // The first construction writes the cache.
            OrvRegion(kml.c_str(), UNI::String(file.string()));
            // The text is kept beside the path, so neither benchmark reads the KML from disk in
            // its loop.
            out.emplace_back(file, kml);
        }
        return out;
    }();
    return files;
}

void BM_Ours_StartUp(benchmark::State& state) {
    const auto& files = StartUpFiles();
    for (auto _ : state) {
        for (const auto& [file, kml] : files) {
            // The path must be the one StartUpFiles used, since the cache was written for it. The
            // region lives for one pass, so its destruction is timed as well.
            const OrvRegion region(kml.c_str(), UNI::String(file.string()));
            benchmark::DoNotOptimize(region.GetPolygons().data());
        }
    }
}

void BM_Peer_StartUp(benchmark::State& state) {
    const auto& files = StartUpFiles();
    for (auto _ : state) {
        for (const auto& [file, kml] : files) {
            UNI::String code;
            OrvGeoPoint centre;
            Orvane::OrvRegionPolygons polygons;
            // This takes the text and no path, so no cache can come into play. The outputs are new
            // for each file, which puts their allocation and release in the measured time, as in
            // the Ours loop.
            OrvRegion::ParseRegionFile(kml.c_str(), code, centre, polygons);
            benchmark::DoNotOptimize(polygons.data());
        }
    }
}

BENCHMARK(BM_Ours_StartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Peer_StartUp)->Unit(benchmark::kMillisecond);

// 16 regions on a 4 x 4 grid that the view crosses, loaded once.
struct MaskFixture {
    OrvGeoPoint lowerLeft, upperRight;
    std::vector<std::vector<OrvGeoPoint>> polygons;
    MaskFixture() {
        // Regions are loaded through static calls and later drawn through another
        // OrvRegionsDataSet object, so the set is shared; clearing it first leaves just the
        // regions loaded below.
        OrvRegionsDataSet::UninstallAllRegions();
        const fs::path folder = Scratch() / "Mask";
        fs::create_directories(folder);
        for (int i = 0; i < kMaskRegions; ++i) {
            // The column is i % 4 and the row i / 4: i = 6 gives longitude 10.0 + 0.5 * 2 = 11.0
            // and latitude 40.0 + 0.4 * 1 = 40.4.
            const std::string kml = Kml("M" + std::to_string(i), Ring(2000, 10.0 + 0.5 * (i % 4),
                                                                      40.0 + 0.4 * (i / 4), 0.2));
            const fs::path file = folder / ("m" + std::to_string(i) + ".erpd");
            std::ofstream(file, std::ios::binary) << kml;
            UNI::String code;
            OrvRegionsDataSet::LoadRegion(UNI::String(file.string()), code);
        }
        OrvGeoPoint a, b;
        // The arguments are latitude first, the reverse of Ring. The two corners are the centres
        // of regions 0 and 15, so the view's edges cut through outer regions instead of enclosing
        // them all.
        a.FromLatLon(40.0, 10.0);
        b.FromLatLon(41.2, 11.5);
        // A square view in metres.
        const double side = std::max(b.x - a.x, b.y - a.y);
        lowerLeft = a;
        upperRight = OrvGeoPoint(a.x + side, a.y + side);
        Orvane::OrvRegionPolygonList list;
        OrvRegionsDataSet().GetPolygonsListForRect(OrvGeoRect(lowerLeft, upperRight),
                                                   static_cast<Orvane::OrvGeoIntersectionType>(6),
                                                   list);
        // The polygons are copied out because list ends with the constructor, while Cairo's
        // benchmark needs them in each iteration.
        for (const auto& p : list) polygons.push_back(p);
    }
};

MaskFixture& Mask() {
    static MaskFixture fixture;
    return fixture;
}

void BM_Ours_Mask(benchmark::State& state) {
    MaskFixture& f = Mask();
    OrvRegionsDataSet regions;
    // The image is declared outside the loop, so iterations draw into the same object.
    Velmarsh::Daz::Image::Image image;
    for (auto _ : state) {
        Orvane::OrvGeoIntersectionType type;
        regions.DrawRegionsMask(f.lowerLeft, f.upperRight, kMaskSizePx, kMaskSizePx, image, type);
        benchmark::DoNotOptimize(image.pixels);
    }
}

void BM_Peer_Mask(benchmark::State& state) {
    MaskFixture& f = Mask();
    // The view is square, so one pixels-per-unit factor serves both axes: a vertex halfway across
    // lands at 256.
    const double scale = kMaskSizePx / (f.upperRight.x - f.lowerLeft.x);
    for (auto _ : state) {
        // A new surface, which Cairo clears to zero, is made in each iteration, so its allocation
        // and clearing are part of the peer's time.
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_A8, kMaskSizePx, kMaskSizePx);
        cairo_t* cr = cairo_create(surface);
        // Without antialiasing a pixel is either filled or not, as a mask needs, with no partial
        // coverage along the edges.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (const auto& polygon : f.polygons) {
            for (size_t i = 0; i < polygon.size(); ++i) {
                const double x = (polygon[i].x - f.lowerLeft.x) * scale;
                // Cairo's y grows downwards, so the southern edge lands in row 0 and the picture
                // is upside down against a north-up map. That does not change the area to fill.
                const double y = (polygon[i].y - f.lowerLeft.y) * scale;
                if (i == 0) {
                    cairo_move_to(cr, x, y);
                } else {
                    cairo_line_to(cr, x, y);
                }
            }
            cairo_close_path(cr);
            // cairo_fill also clears the path, so even-odd counting applies within one polygon.
            // Gathering all polygons into a single fill would make overlapping parts cancel out.
            cairo_fill(cr);
        }
        // Cairo requires a flush before the pixels are read directly, and it ensures that pending
        // drawing is finished within the timed iteration.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
}

BENCHMARK(BM_Ours_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_Mask)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The two prefixes must match the start of the benchmark function names above; renaming those
    // functions means changing them here too.
    bench::PrefixRatioReporter reporter(
        "BM_Ours_", "BM_Peer_",
        "region time / peer time (GEOS prepared geometry, TinyXML parse, Cairo even-odd fill)");
    return bench::RunWithReporter(argc, argv, reporter);
}
