// End to end on the road of every chart redraw: chart-writer tiles in the
// T08 and T32 folders of a data set registered as installed data, its
// coverage files rebuilt from the folders, the tiles of a view loaded into a
// drawing context by zoom level, map selection over that context and the
// walk of the selected charts, then every slot released again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvGeoPoint;
using Orvane::OrvTile;
using tilefixture::Cell;

namespace {

namespace fs = std::filesystem;

constexpr double kRoadLevel15M = 42327.265625;
constexpr int kRoadSidePx = 256;

using Points = std::set<std::pair<int32_t, int32_t>>;

std::string CompactFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string out;
    bool inTag = false;
    for (const char c : text.str()) {
        if (c == '<') inTag = true;
        if (c == '>') inTag = false;
        if (!inTag && (c == ' ' || c == '\n')) continue;
        out += c;
    }
    return out;
}

class TileRoadE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        folder = UNI::String(dir.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
        ASSERT_TRUE(OrvTile::InstallCoverageDB(folder));
        // The view's centre lies in the eastern part of a T08 cell, so the
        // view reaches into its eastern neighbour.
        west = tilefixture::CellAt(37.80, -122.40, OrvTile::kGridT08);
        const double w = west.upperRight.x - west.lowerLeft.x;
        const double h = west.upperRight.y - west.lowerLeft.y;
        centre = OrvGeoPoint(west.lowerLeft.x + 0.85 * w, west.lowerLeft.y + 0.3 * h);
        east = tilefixture::CellAt(0, 0, 0);
        ASSERT_TRUE(OrvTile::ExtentsByTileID(OrvTile::kGridT08, west.key + 16, east.lowerLeft,
                                             east.upperRight));
        east.key = west.key + 16;
        east.name = OrvTile::NameOfKey("T08", east.key).cString();
        east.row = west.row;
        east.column = west.column + 1;
        UNI::String name;
        OrvTile::FileNameByBottomLeft(centre, OrvTile::kGridT32, coarse.key, name);
        coarse.name = name.cString();
        OrvTile::GetIndexes(name, coarse.row, coarse.column);
        OrvTile::ExtentsByTileID(OrvTile::kGridT32, coarse.key, coarse.lowerLeft,
                                 coarse.upperRight);

        for (Cell* cell : {&west, &east, &coarse}) {
            // Two points inside each chart, the first near the view's centre.
            const auto x = static_cast<int32_t>(
                std::clamp(centre.x, cell->lowerLeft.x + 10, cell->upperRight.x - 10));
            const auto y = static_cast<int32_t>(centre.y);
            Points& points = written[cell->name];
            points = {{x, y}, {x, y + 500}};
            std::vector<chartwriter::Feature> features;
            for (const auto& [px, py] : points) features.push_back(tilefixture::PointAt(px, py));
            // The detailed grid's charts are native from level 5 on, the
            // coarse grid's from 0: where both are loaded the detailed ones
            // are drawn.
            const uint32_t level = cell == &coarse ? 0 : 5;
            files[cell->name] = tilefixture::WriteTile(dir.path(), *cell, ".qz2", features, level);
        }
    }
    void TearDown() override {
        OrvTile::RemoveDataSet(folder);
        OrvChart::GetInstance().ClearForTests();
    }

    void ViewAt(int zoom, OrvGeoPoint& lowerLeft, OrvGeoPoint& upperRight) const {
        // A little finer than the level's coarsest scale, so that whole-metre
        // corners cannot tip it into the next level.
        const double half = 0.98 * kRoadLevel15M / std::ldexp(1.0, 15 - zoom) * kRoadSidePx / 2.0;
        lowerLeft = OrvGeoPoint(centre.x - half, centre.y - half);
        upperRight = OrvGeoPoint(centre.x + half, centre.y + half);
    }

    // The files the chart registry was asked to load and loaded.
    std::set<std::string> Loaded() const {
        std::set<std::string> paths;
        for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
            if (call.kind == OrvChart::CallForTests::Add && call.handle >= 0) {
                paths.insert(call.path.cString());
            }
        }
        return paths;
    }

    // Map selection over the context's charts for the view, then the walk
    // of every selected map: the point features found, by file.
    std::map<std::string, Points> SelectAndWalk(OrvContext& context, const OrvGeoPoint& a,
                                                const OrvGeoPoint& b) {
        std::map<std::string, Points> found;
        ViewExtents2_tag view{};
        const CH2_Point c1{static_cast<int32_t>(a.x), static_cast<int32_t>(a.y)};
        const CH2_Point c2{static_cast<int32_t>(b.x), static_cast<int32_t>(b.y)};
        const CQ_ScreenSize screen{kRoadSidePx, kRoadSidePx};
        EXPECT_EQ(cq_InitViewExtents(&view, &c1, &c2, &screen), CH2_OK);
        MapDirectory2_tag* list = nullptr;
        int count = 0;
        if (!context.GetMapDirectoryList(Orvane::kFileTypeChart, &view.corners, 0, 0, &list, &count,
                                         false)) {
            return found;
        }
        MapContext2_tag scratch{};
        ctk2r_InitMapContext(&scratch, kRoadSidePx, kRoadSidePx);
        MapSelect_tag selection[8];
        int selected = 8;
        EXPECT_EQ(cq_SelectMaps(&scratch, list, count, &view, selection, &selected), CH2_OK);
        for (int i = 0; i < selected; ++i) {
            const MapSelect_tag& m = selection[i];
            MapContext2_tag ctx{};
            ctk2r_InitMapContext(&ctx, kRoadSidePx, kRoadSidePx);
            EXPECT_EQ(cq_SetupView(&ctx, &list[m.directoryIndex], &view, m.mapIndex), CH2_SUCCESS);
            const std::string file = OrvChart::GetInstance().GetFileName(m.chartId).cString();
            Points& points = found[file];
            layercontext2_tag layer{};
            for (int first = 1;; first = 0) {
                ChartCacheLock lock(ch2_ChartCache());
                const uint32_t ls = ch2_GetLayer(&ctx, &layer, first);
                if (ls != CH2_SUCCESS) break;
                featurecontext2_tag f{};
                for (int guard = 0; guard < 100; ++guard) {
                    if (ch2_GetFeature(&ctx, &layer, &f, CH2_NO_SCALE) != CH2_SUCCESS) break;
                    points.emplace(f.x, f.y);
                }
            }
        }
        return found;
    }

    testsupport::TempDir dir;
    UNI::String folder;
    Cell west, east, coarse;
    OrvGeoPoint centre;
    std::map<std::string, Points> written;  // by tile name
    std::map<std::string, fs::path> files;  // by tile name
};

TEST_F(TileRoadE2E, FromTileFoldersToTheWalkedChartsAndBack) {
    // Coverage: a stale file with its change mark is rebuilt from the folders.
    const std::string stale =
        "<?xml version=\"1.0\" ?><root id=\"T08\"><node ndx=\"3\"><tag min=\"1\" max=\"1\" "
        "/></node></root>";
    std::ofstream(dir / "T08" / "coverage.xml") << stale;
    std::ofstream(dir / "T08" / "coverage.xml.temp") << stale;
    ASSERT_TRUE(OrvTile::FlushCoverageDB("", folder));
    const std::string t08 = CompactFile(dir / "T08" / "coverage.xml");
    EXPECT_EQ(t08, "<?xml version=\"1.0\" ?><root id=\"T08\"><node ndx=\"" +
                       std::to_string(west.row) + "\"><tag min=\"" + std::to_string(west.column) +
                       "\" max=\"" + std::to_string(east.column) + "\" /></node></root>");
    EXPECT_EQ(CompactFile(dir / "T32" / "coverage.xml"),
              "<?xml version=\"1.0\" ?><root id=\"T32\"><node ndx=\"" + std::to_string(coarse.row) +
                  "\"><tag min=\"" + std::to_string(coarse.column) + "\" max=\"" +
                  std::to_string(coarse.column) + "\" /></node></root>");
    EXPECT_FALSE(fs::exists(dir / "T08" / "coverage.xml.temp"));

    struct Case {
        int zoom;
        std::vector<const Cell*> loaded;
        std::vector<const Cell*> drawn;  // what map selection picks
    };
    const Case kCases[] = {
        {5, {&west, &east, &coarse}, {&west, &east}},
        {6, {&coarse}, {&coarse}},
        {8, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        OrvChart::GetInstance().ClearForTests();
        OrvContext context(kRoadSidePx, kRoadSidePx);
        OrvTile loader(kRoadSidePx, kRoadSidePx, false);
        OrvGeoPoint a, b;
        ViewAt(c.zoom, a, b);
        ASSERT_TRUE(loader.Load(&context, a, b, true, false));

        std::set<std::string> expected;
        for (const Cell* cell : c.loaded) expected.insert(files[cell->name].string());
        EXPECT_EQ(Loaded(), expected);

        // Map selection over the context picks the charts that paint the
        // view, and their walk gives exactly the features written into them.
        const std::map<std::string, Points> walked = SelectAndWalk(context, a, b);
        EXPECT_EQ(walked.size(), c.drawn.size());
        for (const Cell* cell : c.drawn) {
            const auto found = walked.find(files[cell->name].string());
            ASSERT_NE(found, walked.end()) << cell->name;
            EXPECT_EQ(found->second, written[cell->name]) << cell->name;
        }

        ASSERT_TRUE(loader.UnLoad(&context, UNI::String()));
        size_t released = 0;
        for (const auto& call : OrvChart::GetInstance().GetCallsForTests()) {
            if (call.kind == OrvChart::CallForTests::Release && !call.path.empty()) ++released;
        }
        EXPECT_EQ(released, expected.size());
        MapDirectory2_tag* list = nullptr;
        int count = 0;
        EXPECT_FALSE(context.GetMapDirectoryList(Orvane::kFileTypeChart, nullptr, 0, 0, &list,
                                                 &count, false));
        EXPECT_EQ(count, 0);
    }
}

}  // namespace
