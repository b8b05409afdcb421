// End to end through the chart drawer and the real portrayal: a harbour
// written by the chart-file writer (depth areas of five bands, one drying,
// land and its coastline, depth contours, a lateral buoy with its topmark and
// light, and a sectored light) is drawn as one 256-pixel tile with
// SelectMaps, DrawMaps (every pass) and GetImage, with the light sectors on,
// and compared with a reference picture checked by eye
// (references/harbour_tile.png; scripts/update-references rewrites it).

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
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_geometry.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/attribute_writer.h"
#include "tools/chartwriter/chart_writer.h"

namespace pltk_chart_tile {

using namespace chartwriter;
using Orvane::OrvChart;
using Orvane::OrvChartDetail;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

constexpr int kTile = 256;  // pixels, ten metres each
constexpr int kMetresPerPixel = 10;
constexpr int kSide = kTile * kMetresPerPixel;  // metres

// Layer codes and classes (the chart library's numbering).
constexpr uint8_t kDepthAreas = 38;
constexpr uint8_t kDepthLines = 37;
constexpr uint8_t kLandAreas = 62;
constexpr uint8_t kCoastLines = 61;
constexpr uint8_t kNavaids = 88;
constexpr uint8_t DEPARE = 41;
constexpr uint8_t DEPCNT = 42;
constexpr uint8_t LNDARE = 74;
constexpr uint8_t COALNE = 29;
constexpr uint8_t BOYLAT = 14;
constexpr uint8_t TOPMAR = 143;
constexpr uint8_t LIGHTS = 71;
constexpr int BOYSHP = 2, CATLAM = 34, COLOUR = 72, TOPSHP = 135, SECTR1 = 122, SECTR2 = 123,
              VALNMR = 142, VALDCO = 138;
constexpr uint8_t kMetres = 2;  // depth unit of a layer's values
// Areas, lines, outdoor lines, dynamic icons and point layers.
constexpr OrvDraw::TypeOfDrawing kAllPasses = OrvDraw::kDrawAreas | OrvDraw::kDrawLines |
                                              OrvDraw::kDrawOutdoorAndPoints |
                                              OrvDraw::kDrawDynamicIcons | OrvDraw::kDrawPoints;

// The band boundaries run from (x, 0) to (x + 50, 256): x of each boundary.
constexpr int kEdges[] = {0, 70, 90, 120, 150, 190, 256};

Feature Area(uint8_t cls, int coord) {
    Feature f;
    f.type = kArea;
    f.cls = cls;
    f.box = {0, 0, kTile, kTile};
    f.seg1 = {Seg(coord)};
    return f;
}

Feature Line(uint8_t cls, int coord, std::vector<uint8_t> attributes = {}) {
    Feature f;
    f.type = kLine;
    f.cls = cls;
    f.box = {0, 0, kTile, kTile};
    f.seg1 = {Seg(coord)};
    f.attributes = std::move(attributes);
    return f;
}

Layer DepthBand(int coord, int fromDm, int toDm) {
    Layer l;
    l.code = kDepthAreas;
    l.rec.typeBits = kMetres;
    l.value1 = fromDm;
    l.value2 = toDm;
    l.classes = {{DEPARE, 0, 0}};
    l.features = {Area(DEPARE, coord)};
    return l;
}

Element Part(uint8_t cls, const AttributeBlock& block, uint16_t dx, uint16_t dy) {
    Element e = PointElement(dx, dy, 0, cls);
    e.attributes = block.Bytes();
    return e;
}

ChartSpec HarbourChart() {
    ChartSpec spec;
    spec.info.extents = {0, 0, kSide, kSide};
    // Coordinates 0-5: the band rings (land first); 6-9: the boundaries as lines.
    const auto band = [](int a, int b) {
        return CoordStream(static_cast<uint16_t>(kEdges[a]), 0)
            .Delta(kEdges[b] - kEdges[a], 0)
            .Delta(50, kTile - 1)
            .Delta(kEdges[a] - kEdges[b], 0)
            .Delta(-50, -(kTile - 1));
    };
    const auto edge = [](int a) {
        return CoordStream(static_cast<uint16_t>(kEdges[a]), 0).Delta(25, 128).Delta(25, 127);
    };
    // The last band reaches the tile's east edge with its far side.
    spec.coords = {band(0, 1),
                   band(1, 2),
                   band(2, 3),
                   band(3, 4),
                   band(4, 5),
                   CoordStream(static_cast<uint16_t>(kEdges[5]), 0)
                       .Delta(kEdges[6] - kEdges[5], 0)
                       .Delta(0, kTile - 1)
                       .Delta(kEdges[5] + 50 - kEdges[6], 0)
                       .Delta(-50, -(kTile - 1)),
                   edge(1),
                   edge(3),
                   edge(4),
                   edge(5)};

    MapSpec m;
    m.number = 1;
    m.x2 = kSide;
    m.y2 = kSide;
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;

    Layer land;
    land.code = kLandAreas;
    land.classes = {{LNDARE, 0, 0}};
    land.features = {Area(LNDARE, 0)};

    Layer coast;
    coast.code = kCoastLines;
    coast.classes = {{COALNE, 0, 0}};
    coast.features = {Line(COALNE, 6)};

    // Contours at 5, 10 and 20 m.
    const auto contour = [](int metres) {
        return AttributeBlock(DEPCNT).Add(VALDCO, AttrU32(static_cast<uint32_t>(metres * 10)));
    };
    Layer contours;
    contours.code = kDepthLines;
    contours.rec.typeBits = kMetres;
    contours.classes = {contour(5).Entry()};
    contours.features = {Line(DEPCNT, 7, contour(5).Bytes()), Line(DEPCNT, 8, contour(10).Bytes()),
                         Line(DEPCNT, 9, contour(20).Bytes())};

    // A red can buoy with its topmark and a flashing light; then a sectored
    // light on its own, its white sector between two red ones.
    const AttributeBlock buoy = AttributeBlock(BOYLAT)
                                    .Add(BOYSHP, AttrByte(2))
                                    .Add(CATLAM, AttrByte(1))
                                    .Add(COLOUR, AttrList({3}));
    const AttributeBlock topmark =
        AttributeBlock(TOPMAR).Add(COLOUR, AttrList({3})).Add(TOPSHP, AttrByte(3));
    const auto light = [](std::vector<uint8_t> colour, int from, int to) {
        return AttributeBlock(LIGHTS)
            .Add(COLOUR, AttrList(colour))
            .Add(SECTR1, AttrU16(static_cast<uint16_t>(from * 100)))
            .Add(SECTR2, AttrU16(static_cast<uint16_t>(to * 100)))
            .Add(VALNMR, AttrU16(80));
    };
    Feature aid;
    aid.type = kPointsOwnClass;
    aid.origin = {112 * kMetresPerPixel, 150 * kMetresPerPixel, 1, 1};
    aid.elements = {Part(BOYLAT, buoy, 0, 0), Part(TOPMAR, topmark, 0, 0),
                    Part(LIGHTS, light({3}, 90, 180), 0, 0)};
    Feature sectored;
    sectored.type = kPointsOwnClass;
    sectored.origin = {200 * kMetresPerPixel, 70 * kMetresPerPixel, 1, 1};
    sectored.elements = {Part(LIGHTS, light({3}, 200, 240), 0, 0),
                         Part(LIGHTS, light({1}, 240, 280), 0, 0),
                         Part(LIGHTS, light({3}, 280, 320), 0, 0)};
    Layer navaids;
    navaids.code = kNavaids;
    navaids.classes = {buoy.Entry(), topmark.Entry(), light({1}, 0, 0).Entry()};
    navaids.features = {aid, sectored};

    m.layers = {land,
                DepthBand(1, -20, 0),
                DepthBand(2, 0, 50),
                DepthBand(3, 50, 100),
                DepthBand(4, 100, 200),
                DepthBand(5, 200, 500),
                coast,
                contours,
                navaids};
    spec.maps = {m};
    return spec;
}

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
        ASSERT_TRUE(WriteChartFile(path, WriteChart(HarbourChart())));
        handle_ = OrvChart::GetInstance().AddChart(context_, UNI::String(path), 1,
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
}

}  // namespace pltk_chart_tile
