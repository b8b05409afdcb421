// End to end through the chart drawer's public entry points: a chart written
// by the chart-file writer is loaded into a drawing context through the chart
// registry, and one tile of it is drawn with SelectMaps, DrawMaps and
// GetImage over the real chart library, registry and renderer. The seam is
// only watched: every layer call goes on to the renderer.

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/portrayal/orv_pltk.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/chart_writer.h"

namespace draw_e2e {

using namespace chartwriter;
using Orvane::OrvChart;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Velmarsh::Daz::Image::PixelFormat;

// Writes a one-map chart to a temporary file, registers it and draws it through the public drawer.
// The registry, the chart cache and the drawing seam are shared by the whole process, so the
// fixture resets them around the tests. A test selects maps for a view, draws them and then reads
// the image or the selection. By default a wrapper in the seam records each layer call before
// returning the renderer's status; single tests swap in their own hook, one of which throws
// instead of drawing.
constexpr int kTile = 256;  // pixels, one kilometre each
constexpr uint8_t kLineLayer = 0x05;
constexpr uint8_t kAreaLayer = 0x06;

// Class 5 matches the class entry that TileChart gives both layers, and both shapes refer to the
// same segment, so the area and its outline share one path.
Feature Shape(uint8_t type, Box16 box) {
    Feature f;
    f.type = type;
    f.cls = 5;
    f.box = box;
    f.seg1 = {Seg(0)};
    return f;
}

// One map of 256 x 256 km with an area and its outline, drawn natively at
// levels 3 to 15.
ChartSpec TileChart() {
    ChartSpec spec;
    spec.info.extents = {0, 0, kTile * 1000, kTile * 1000};
    spec.info.editionDate = "20240115";
    spec.info.word15 = 7;  // the edition number
    // The stream starts at (20, 20) and runs through (120, 20), (120, 120) and (20, 120) back to
    // its start. The square is closed and fills exactly the box given to both features.
    spec.coords = {CoordStream(20, 20).Delta(100, 0).Delta(0, 100).Delta(-100, 0).Delta(0, -100)};
    MapSpec m;
    m.number = 1;
    m.x2 = kTile * 1000;
    m.y2 = kTile * 1000;
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;
    Layer area;
    area.code = kAreaLayer;
    area.classes = {{5, 0x40000000u, 0}};
    area.features = {Shape(kArea, {20, 20, 120, 120})};
    // The copy carries the class entry over, so only the code and the features have to be
    // replaced.
    Layer line = area;
    line.code = kLineLayer;
    line.features = {Shape(kLine, {20, 20, 120, 120})};
    m.layers = {area, line};
    spec.maps = {m};
    return spec;
}

// The chart cache lives for the whole suite, while the chart, the seam and the recorded calls are
// renewed for each test.
class DrawE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        // Charts left in the registry by earlier tests would upset the checks on map index and
        // selection count.
        OrvChart::GetInstance().ClearForTests();
        const std::string path = (tmp_.path() / "tile.qz2").string();
        ASSERT_TRUE(WriteChartFile(path, WriteChart(TileChart())));
        handle_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path), 1,
                                                   Orvane::DataOrigin::Installed, false);
        ASSERT_GE(handle_, 0);
        // The copy serves twice: the wrapper takes the real function from it, and TearDown puts it
        // back.
        saved_ = Orvane::DrawInternal::Seam();
        // The real function is captured by value. Calling through the seam here would reach this
        // wrapper again and never end.
        Orvane::DrawInternal::Seam().drawLayer =
            [this, real = saved_.drawLayer](Orvane::OrvPltk& renderer, MapContext2_tag* map,
                                            ResourceContext2_tag* resources, bool first,
                                            Orvane::PL_DRAW_FLAGS* flags, bool dredged) {
                const uint32_t status = real(renderer, map, resources, first, flags, dredged);
                calls_.push_back({first, dredged, status});
                return status;
            };
    }
    void TearDown() override {
        // The installed hook holds a pointer to this fixture, so it must be gone from the shared
        // seam before the fixture is destroyed. The chart file is still on disk at this point,
        // because the temporary directory is a member and outlives TearDown.
        Orvane::DrawInternal::Seam() = saved_;
        OrvChart::GetInstance().ReleaseChart(context_, handle_);
        OrvChart::GetInstance().ClearForTests();
    }

    // One entry for each layer call, in call order. A true first flag marks the start of a walk
    // over a map's layers.
    struct Call {
        bool first;
        bool dredged;
        uint32_t status;
    };
    testsupport::TempDir tmp_;
    OrvContext context_{kTile, kTile};
    int handle_ = -1;
    Orvane::DrawInternal::DrawSeam saved_;
    std::vector<Call> calls_;
};

TEST_F(DrawE2E, SelectDrawAndGetImage_DrawsTheWrittenChartIntoAViewSizedImage) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    std::vector<Orvane::OrvChartDetail> details = draw.SetChartDetailsAll(true);
    ASSERT_FALSE(details.empty());

    // The whole map in view, at its own scale: selected, not over-zoomed.
    ASSERT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kTile * 1000, kTile * 1000), false),
              0);
    int count = 0;
    const MapSelect_tag* selected = draw.GetSelection(0, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(selected[0].mapIndex, 0);
    // The selection's chart id is translated by the registry before the comparison; it is not
    // compared directly with the handle.
    EXPECT_EQ(OrvChart::GetInstance().GetChartId(selected[0].chartId),
              OrvChart::GetInstance().GetChartHandle(context_, handle_, 0));
    EXPECT_GE(selected[0].rectCount, 1);

    ASSERT_TRUE(draw.DrawMaps(3, false, true));
    // The renderer was handed the map in every walk of the area and line
    // passes, and each walk ended at the map's last layer.
    int walks = 0;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        EXPECT_FALSE(Orvane::PltkIsError(calls_[i].status)) << i;
        // Counting only the calls that start a walk makes the total independent of how many layers
        // a map has. Dredged walks are left out, which leaves three area walks and three line
        // walks.
        if (calls_[i].first && !calls_[i].dredged) ++walks;
    }
    EXPECT_EQ(walks, 6);  // land, depth and all areas; depth lines, lines, last layers
    ASSERT_FALSE(calls_.empty());
    // The loop above has already passed this status through the error check, so reaching the end
    // of the layers must not count as an error.
    EXPECT_EQ(calls_.back().status, Orvane::kPltkEndOfLayers);

    // Starting at -1 shows that GetImage really writes the count.
    int vertices = -1;
    Orvane::OrvImage* image = draw.GetImage(&vertices);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, kTile);
    EXPECT_EQ(image->height, kTile);
    EXPECT_EQ(image->format, PixelFormat::Rgb565);
    EXPECT_GE(vertices, 0);
}

TEST_F(DrawE2E, AuxiliaryPointLayers_ReadAWindowWiderThanTheView) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    std::vector<int32_t> windowWest;
    // This hook replaces the recording one and calls the saved function directly, so the fixture's
    // call list stays empty in this test.
    Orvane::DrawInternal::Seam().drawLayer = [&, real = saved_.drawLayer](
                                                 Orvane::OrvPltk& renderer, MapContext2_tag* map,
                                                 ResourceContext2_tag* resources, bool first,
                                                 Orvane::PL_DRAW_FLAGS* flags, bool dredged) {
        // Taking only the first call of a walk gives one west edge for each pass.
        if (first) windowWest.push_back(map->view.innerX1);
        return real(renderer, map, resources, first, flags, dredged);
    };
    const int side = kTile * 1000;
    // The view spans 64 to 128 km, which is 250 m a pixel. Sixty-four pixels are then 16 km, so
    // the wider window starts near 48 km, still inside the map.
    ASSERT_GE(
        draw.SelectMaps(OrvGeoPoint(side / 4, side / 4), OrvGeoPoint(side / 2, side / 2), false),
        0);
    // Outdoor lines, then the auxiliary point layers 64 pixels further out.
    ASSERT_TRUE(draw.DrawMaps(OrvDraw::kDrawOutdoorAndPoints, false, true));
    ASSERT_EQ(windowWest.size(), 2u);
    EXPECT_LT(windowWest[1], windowWest[0]);
}

TEST_F(DrawE2E, SelectMaps_FailsAwayFromEveryChartAndNothingIsDrawn) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    // The view starts 5000 km out, while the chart ends at 256 km.
    const int far = 5000 * 1000;
    // No base-chart directory meets the view.
    EXPECT_EQ(
        draw.SelectMaps(OrvGeoPoint(far, far), OrvGeoPoint(far + 256000, far + 256000), false), -1);
    int count = -1;
    draw.GetSelection(0, count);
    EXPECT_EQ(count, 0);
    // An empty selection is a successful drawing without any layer call, not a failure.
    EXPECT_TRUE(draw.DrawMaps(3, false, true));
    EXPECT_TRUE(calls_.empty());
}

TEST_F(DrawE2E, DrawMaps_AMapInvalidatedByAChartErrorIsLeftOutOfTheRetry) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    ASSERT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kTile * 1000, kTile * 1000), false),
              0);
    int failures = 0;
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit the seam.
    Orvane::DrawInternal::Seam().drawLayer = [&](Orvane::OrvPltk&, MapContext2_tag*,
                                                 ResourceContext2_tag*, bool,
                                                 Orvane::PL_DRAW_FLAGS*, bool) -> uint32_t {
        ++failures;
        throw Orvane::OrvGenericException<Orvane::eInternalErrorType>("test", __LINE__,
                                                                      Orvane::eInternalIoError);
    };
    // The registry marks the map; the retry's selection has nothing left.
    EXPECT_TRUE(draw.DrawMaps(2, false, true));
    // A single call shows that the retry did not hand the failing map to the renderer again.
    EXPECT_EQ(failures, 1);
    int count = -1;
    draw.GetSelection(0, count);
    EXPECT_EQ(count, 0);
}

TEST_F(DrawE2E, ChartFacts_NameEditionAndDateOfTheDrawnChart) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    const int chartId = OrvChart::GetInstance().GetChartHandle(context_, handle_, 0);
    // Edition and date start with wrong values, so the checks below can pass only if the call
    // overwrites them.
    unsigned edition = 99;
    UNI::String date("x");
    EXPECT_EQ(draw.GetChartDetails(chartId, edition, date), UNI::String("tile.qz2"));
    EXPECT_EQ(edition, 7u);
    EXPECT_EQ(date, UNI::String("20240115"));
    // No chart behind the id: no name, edition 0, no date.
    EXPECT_TRUE(draw.GetChartDetails(chartId + 100, edition, date).empty());
    EXPECT_EQ(edition, 0u);
    EXPECT_TRUE(date.empty());
    // The chart has no text resources.
    EXPECT_TRUE(draw.GetMapName(chartId, 1).empty());
}

TEST_F(DrawE2E, ProfilingInfo_ReportsTheDrawnMapWithItsChartFacts) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    UNI::String report("untouched");
    // With profiling off the call returns false and leaves the caller's string alone.
    EXPECT_FALSE(draw.GetProfilingInfo(report));  // profiling off
    EXPECT_EQ(report, UNI::String("untouched"));
    // Profiling is switched on before the selection and the drawing that the report has to cover.
    draw.EnableProfiling(true);
    ASSERT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kTile * 1000, kTile * 1000), false),
              0);
    ASSERT_TRUE(draw.DrawMaps(3, false, true));
    ASSERT_TRUE(draw.GetProfilingInfo(report));
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    // The named string keeps the text alive and lets both parse pointers refer to the same buffer.
    const std::string text = report.toUtf8();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    // The facts are looked for in the raw text, so the test does not depend on where the report
    // places them.
    EXPECT_NE(text.find("tile.qz2"), std::string::npos) << text;
    EXPECT_NE(text.find("20240115"), std::string::npos) << text;
}

TEST_F(DrawE2E, DrawMapBoundaries_OutlinesTheMapWhenTheDetailIsOn) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Rgb565, 1, false);
    std::vector<Orvane::OrvChartDetail> details;
    OrvDraw::BuildChartDetailsAdvanced(details);
    // Every other detail is switched off. The list is indexed by option number, and the check on
    // the manager below confirms that the right entry was set.
    for (auto& d : details) d.value = 0;
    details[Orvane::OrvChartDetail::kChartBoundaries].value = 1;
    draw.SetChartDetails(details);
    ASSERT_EQ(draw.GetChartDetailMgr().GetChartOption(Orvane::OrvChartDetail::kChartBoundaries), 1);
    // The map's west and south edges fall inside a view that starts west and
    // south of it.
    const int side = kTile * 1000;
    // The view runs from -64 to 192 km, again 1 km a pixel. The west and south edges are each in
    // view for 192 pixels, well above the 128 that the test asks for.
    ASSERT_GE(draw.SelectMaps(OrvGeoPoint(-side / 4, -side / 4),
                              OrvGeoPoint(side * 3 / 4, side * 3 / 4), false),
              0);
    auto boundaryPixels = [&] {
        Orvane::OrvImage* image = draw.GetImage(nullptr);
        // The colour is packed into the image's own format, so the 16-bit pixels can be compared
        // exactly.
        const uint16_t boundary =
            static_cast<uint16_t>(Velmarsh::Daz::Image::Color(0xFF800000u).Pixel(image->format));
        int n = 0;
        for (int y = 0; y < image->height; ++y) {
            // The cast applies before the addition, so the stride counts pixels and not bytes.
            const auto* row = reinterpret_cast<const uint16_t*>(image->pixels) + y * image->stride;
            for (int x = 0; x < image->width; ++x) n += row[x] == boundary;
        }
        return n;
    };
    ASSERT_TRUE(draw.DrawMaps(2, false, true));
    EXPECT_GT(boundaryPixels(), kTile / 2);
    // Mode bit 1: no boundaries.
    draw.SetMapBoundaryMode(0x11);
    // The selection is kept and only the drawing is repeated. A count of zero also shows that the
    // earlier outline does not survive in the image.
    ASSERT_TRUE(draw.DrawMaps(2, false, true));
    EXPECT_EQ(boundaryPixels(), 0);
}

}  // namespace draw_e2e
