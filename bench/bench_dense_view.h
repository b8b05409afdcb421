/*
 * Writes one set of points twice, as a chart file opened on a drawer and as rows of an in-memory
 * database, so that both sides of a benchmark work on equal data. DenseView's constructor does it
 * all in order: it lays out the features while filling points, writes and opens the chart, selects
 * the maps, then copies points into the database. Its destructor closes both sides, and the folder
 * goes last. Positions come from fixed arithmetic, so each run gets the same layout.
 */
#pragma once
// A dense 512 x 512 view (ten metres a pixel) written by the chart writer —
// 1200 soundings, 150 lit buoys with their topmarks and, if asked, 100 lights
// in pairs at one position — opened on a drawer with every chart detail on,
// and the same points in an SQLite R-tree joined to a table of each point's
// category, class and value: the shared ground of the benchmarks that set the
// drawer's point work against a spatial index query (the Debian peer).

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/portrayal/tests/pltk_harbour_chart.h"

namespace bench_dense {

constexpr int kView = 512;  // pixels, ten metres each
constexpr int kViewM = kView * harbour::kMetresPerPixel;

// One point of the chart as the peer stores it.
struct Point {
    int x;
    int y;
    int category;
    int cls;
    float value;
};

// A folder of this run, removed with the view.
struct Folder {
    std::filesystem::path path;
    Folder() {
        // mkdtemp writes the chosen name over the six X's, so the pattern must be a writable
        // string; if it fails, path stays empty and the destructor removes nothing.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dense_view_bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

struct DenseView {
    // Declared first so that it is destroyed last, once the destructor's body has released the
    // chart whose file lies in it.
    Folder tmp;
    std::unique_ptr<Orvane::OrvContext> context;
    std::unique_ptr<Orvane::OrvDraw> draw;
    std::vector<Point> points;
    std::vector<Point> buoys;  // one point a lit buoy, at its place
    sqlite3* db = nullptr;
    int handle = -1;

    explicit DenseView(bool lightPairs) {
        using namespace harbour;
        StartFreshChartCacheForTests();
        std::vector<Sounding> depths;
        for (int i = 0; i < 1200; ++i) {
            // Both steps share no factor with 502, so the places repeat after 502 soundings:
            // numbers 0 and 502 both fall on pixel (5, 5), with depths of 5 and 131 tenths.
            const int px = 5 + (i * 37) % (kView - 10);
            const int py = 5 + (i * 91) % (kView - 10);
            // Runs from 5 to 404 tenths; the peer's row holds it divided by ten, 0.5 to 40.4.
            const auto dm = static_cast<uint16_t>(5 + (i * 13) % 400);
            depths.push_back({px, py, dm});
            points.push_back({px * kMetresPerPixel, py * kMetresPerPixel, Orvane::kPunctualSounding,
                              SOUNDG, dm / 10.0f});
        }
        std::vector<Feature> aids;
        for (int i = 0; i < 150; ++i) {
            const int px = 8 + (i * 53) % (kView - 16);
            const int py = 8 + (i * 29) % (kView - 16);
            aids.push_back(LitBuoy(px, py));
            buoys.push_back({px * kMetresPerPixel, py * kMetresPerPixel, Orvane::kPunctualSymbol,
                             BOYLAT, 0.0f});
            // The peer gets three rows at the place of one buoy, 450 for the 150, while buoys
            // keeps a single entry.
            for (const int cls : {BOYLAT, TOPMAR, LIGHTS})
                points.push_back({px * kMetresPerPixel, py * kMetresPerPixel,
                                  Orvane::kPunctualSymbol, cls, 0.0f});
        }
        for (int i = 0; lightPairs && i < 100; ++i) {
            // Halving i gives two lights one place: 2 and 3 both land on pixel (83, 55) and differ
            // only in the last Light argument, 42 and 43.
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
        draw = std::make_unique<Orvane::OrvDraw>(
            *context, false, true, true, Velmarsh::Daz::Image::PixelFormat::Argb8888, 1, false);
        std::vector<Orvane::OrvChartDetail> details = draw->SetChartDetailsAll(true);
        draw->SetChartDetails(details);
        draw->SelectMaps(Orvane::OrvGeoPoint(0, 0), Orvane::OrvGeoPoint(kViewM, kViewM), false);
        WritePeerDatabase();
    }

    ~DenseView() {
        // sqlite3_close refuses while a prepared statement is open, so users of db must finalize
        // theirs before the view goes.
        sqlite3_close(db);
        // The drawer was built on the context and goes first; the context must still live for
        // ReleaseChart and is destroyed with the members after this body.
        draw.reset();
        Orvane::OrvChart::GetInstance().ReleaseChart(*context, handle);
        StopChartCacheForTests();
    }

    DenseView(const DenseView&) = delete;
    DenseView& operator=(const DenseView&) = delete;

private:
    void WritePeerDatabase() {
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
            // The same id, counted from 1, goes into both tables; it is the key that joins a place
            // to its category, class and value.
            sqlite3_bind_int64(place, 1, static_cast<sqlite3_int64>(i + 1));
            // A point is a box whose minimum equals its maximum. The R-tree keeps 32-bit floats,
            // which hold whole metres below kViewM exactly.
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
};

}  // namespace bench_dense
