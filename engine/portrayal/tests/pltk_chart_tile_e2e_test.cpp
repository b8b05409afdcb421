// End to end through the chart drawer and the real portrayal: a harbour
// written by the chart-file writer (depth areas of five bands, one drying,
// land and its coastline, depth contours, a lateral buoy with its topmark and
// light, a sectored light, spot soundings, a seabed label and a port of its
// port-services table) is drawn as one 256-pixel tile with
// SelectMaps, DrawMaps (every pass) and GetImage, with the light sectors on,
// and compared with a reference picture checked by eye
// (references/harbour_tile.png; scripts/update-references rewrites it). The
// buoys, soundings and the seabed label come on top as punctual data.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_legend.h"
#include "engine/portrayal/tests/pltk_harbour_chart.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/port_writer.h"

namespace pltk_chart_tile {

using Orvane::OrvChart;
using Orvane::OrvChartDetail;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

using namespace harbour;

// Areas, lines, outdoor lines, dynamic icons and point layers.
constexpr OrvDraw::TypeOfDrawing kAllPasses = OrvDraw::kDrawAreas | OrvDraw::kDrawLines |
                                              OrvDraw::kDrawOutdoorAndPoints |
                                              OrvDraw::kDrawDynamicIcons | OrvDraw::kDrawPoints;

// The tile as RGBA bytes, first row on top.
std::vector<uint8_t> ToRgba(const Orvane::OrvImage& image) {
    std::vector<uint8_t> rgba(static_cast<size_t>(image.width) * image.height * 4);
    const int bytes = Color::FormatToBpp(image.format) / 8;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels + static_cast<size_t>(y) * image.stride * bytes;
        for (int x = 0; x < image.width; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(bytes));
            const uint32_t argb = Color::FromPixel(pixel, image.format).argb;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            out[0] = static_cast<uint8_t>(argb >> 16);
            out[1] = static_cast<uint8_t>(argb >> 8);
            out[2] = static_cast<uint8_t>(argb);
            out[3] = 0xFF;
        }
    }
    return rgba;
}

void CompareWithReference(const std::vector<uint8_t>& rgba, int side, const std::string& name) {
    testsupport::ExpectRgbaMatchesReference(rgba, side, side,
                                            "engine/portrayal/tests/references/" + name, 8,
                                            static_cast<size_t>(side) * side / 500);
}

class ChartTile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        OrvChart::GetInstance().ClearForTests();
        const std::string path = (tmp_.path() / "harbour.qz2").string();
        // The harbour's port-services table: one port on the water.
        chartwriter::BPTableSpec ports;
        ports.languages[0].texts = {"Fuel"};
        ports.graphicModes[0].icons = {{100, {1, 2, 3, 4}}};
        ports.groups = {{1, 1, 0}};
        ports.items = {{1, 1, 1}};
        chartwriter::BPPort marina;
        marina.name = "Harbour";
        marina.x = 2150;
        marina.y = 1300;
        marina.flags = 0x10;  // a port, visible
        ports.ports = {marina};
        uint32_t address = 0;
        ASSERT_TRUE(WriteChartFile(
            path, chartwriter::WriteChartWithBPTable(ports, HarbourChart(), &address)));
        // The chart and its port-services section.
        handle_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path), 0x01 | 0x08,
                                                   Orvane::DataOrigin::Installed, false);
        ASSERT_GE(handle_, 0);
    }
    void TearDown() override {
        OrvChart::GetInstance().ReleaseChart(context_, handle_);
        OrvChart::GetInstance().ClearForTests();
    }

    testsupport::TempDir tmp_;
    OrvContext context_{kTile, kTile};
    int handle_ = -1;
};

TEST_F(ChartTile, HarbourTileMatchesItsReference) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Argb8888, 1, false);
    std::vector<OrvChartDetail> details = draw.SetChartDetailsAll(true);
    ASSERT_GT(details.size(), static_cast<size_t>(OrvChartDetail::kLightSectors));
    details[OrvChartDetail::kLightSectors].value = 1;
    draw.SetChartDetails(details);

    ASSERT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kSide, kSide), false), 0);
    ASSERT_TRUE(draw.DrawMaps(kAllPasses, false, true));
    Orvane::OrvImage* image = draw.GetImage(nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, kTile);
    ASSERT_EQ(image->height, kTile);
    const std::vector<uint8_t> rgba = ToRgba(*image);

    // Whatever the reference says: land, the drying band and the depth bands
    // in the colours of their rules, near the bottom edge.
    // (Each water band is checked against the others: the drawer's depth
    // shading decides their exact shades.)
    const Orvane::PltkConstDatabase& settings = draw.GetPltk().GetSettings();
    const auto at = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * kTile + x) * 4];
        return 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    };
    const auto rgb = [](uint32_t argb) {
        return Color::FromPixel(Color(argb).Pixel(PixelFormat::Argb8888), PixelFormat::Argb8888)
            .argb;
    };
    constexpr int kRow = kTile - 6;
    EXPECT_EQ(at(30, kRow), rgb(Orvane::PltkObjectColour(settings, 0)));  // land
    EXPECT_EQ(at(80, kRow), rgb(Orvane::PltkObjectColour(settings, 1)));  // drying
    // The water bands: three shades between the drying colour and the deep water.
    EXPECT_NE(at(105, kRow), at(80, kRow));
    EXPECT_NE(at(105, kRow), at(135, kRow));
    EXPECT_NE(at(135, kRow), at(170, kRow));
    EXPECT_NE(at(170, kRow), at(230, kRow));
    CompareWithReference(rgba, kTile, "harbour_tile.png");

    // What was drawn on top: the buoy with its topmark and light as one aid,
    // the sectored light as one aid of three lights, the three soundings, the
    // seabed label and the port of the chart's port-services table.
    std::vector<Orvane::SPunctualData> records(32);
    int count = 32;
    ASSERT_TRUE(draw.RetrievePunctualDataWithFishingLogic(
        records.data(), &count, 0, OrvDraw::kDrawQuickRetrieval, true, false));
    ASSERT_EQ(count, 7);
    std::vector<std::pair<int, size_t>> found;
    for (int i = 0; i < count; ++i) {
        found.emplace_back(records[i].category, records[i].items.size());
    }
    EXPECT_EQ(found, (std::vector<std::pair<int, size_t>>{{Orvane::kPunctualSymbol, 3},
                                                          {Orvane::kPunctualSymbol, 3},
                                                          {Orvane::kPunctualSounding, 1},
                                                          {Orvane::kPunctualSounding, 1},
                                                          {Orvane::kPunctualSounding, 1},
                                                          {Orvane::kPunctualAnnotation, 1},
                                                          {Orvane::kPunctualPortWithIcon, 1}}));
    // The seabed label is an annotation text at its place.
    const Orvane::SPunctualData& label = records[5];
    EXPECT_EQ(label.items.front().text.toUtf8(), "S");
    EXPECT_EQ(label.x, 165 * kMetresPerPixel);
    EXPECT_EQ(label.y, 110 * kMetresPerPixel);
}

// A tap on the drawn buoy: the buoy, its topmark and its light, one grouped
// record of the chart, come back as one information whose URL carries the
// topmark and the light as dependent parts; with it the depth area it
// floats in.
TEST_F(ChartTile, QuickInfoAtTheBuoyIsOneInformationWithItsParts) {
    OrvDraw draw(context_, false, true, true, PixelFormat::Argb8888, 1, false);
    std::vector<OrvChartDetail> details = draw.SetChartDetailsAll(true);
    draw.SetChartDetails(details);
    ASSERT_EQ(draw.SelectMaps(OrvGeoPoint(0, 0), OrvGeoPoint(kSide, kSide), false), 0);
    ASSERT_TRUE(draw.DrawMaps(kAllPasses, false, true));
    Orvane::OrvList<Orvane::OrvFeatureInfo*> list;
    ASSERT_TRUE(draw.QuickInfo(112 * kMetresPerPixel, 150 * kMetresPerPixel, 16 * kMetresPerPixel,
                               list, Orvane::OrvFeatureFilter(), false));
    std::vector<int> buoys;
    std::vector<std::string> parts;
    for (const Orvane::OrvFeatureInfo* info : list) {
        if (info->LayerGroup() != Orvane::OrvFeatureInfo::kLayerGroupPoints) continue;
        buoys.push_back(info->GetCategoryID());
        Orvane::ExtractUrl(info->GetUrl(), parts);
    }
    EXPECT_EQ(buoys, std::vector<int>{BOYLAT});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[1]).GetCategoryID(), TOPMAR);
    EXPECT_EQ(Orvane::OrvFeatureURL(parts[2]).GetCategoryID(), LIGHTS);
    ASSERT_NE(list.front()->GetIconInfo(), nullptr);
    EXPECT_EQ(list.front()->GetIconInfo()->points.size(), 3u);
    for (Orvane::OrvFeatureInfo* info : list) delete info;
}

}  // namespace pltk_chart_tile
