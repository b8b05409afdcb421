// The vector-chart layer: its defaults and its configuration pushed into the
// drawing entry before every drawing (clones share the entry), the chart
// laid over the target with its background left out, and the layer hidden
// or without charts leaving the target alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_vector_layer_drawer.h"
#include "engine/draw/tests/layer_fixture.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace vector_layer_test {

using Orvane::OrvImage;
using Orvane::OrvDrawer::VectorLayerDrawer;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

constexpr int kSide = layerfixture::kSidePx;
constexpr uint32_t kGrey = 0xFF808080u;   // what the target held before
constexpr uint32_t kChart = 0xFF20A040u;  // a chart feature

Color ObjectColour(Orvane::OrvDraw& draw, int32_t kind) {
    std::vector<Orvane::PltkPaletteItem> objects;
    draw.GetPltkPaletteStd(Orvane::kPltkPaletteObject, objects);
    const auto found =
        std::find_if(objects.begin(), objects.end(),
                     [kind](const Orvane::PltkPaletteItem& i) { return i.index == kind; });
    return found == objects.end() ? Color(0u) : found->color;
}

class VectorLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dataSet_.Ready());
        view_ = dataSet_.ViewInside(2560);
        ASSERT_LE(layerfixture::ZoomLevelOf(view_), 5);
        ASSERT_TRUE(target_.Set(kSide, kSide, PixelFormat::Argb8888, nullptr));
        target_.Fill(Color(kGrey));
    }
    uint32_t At(int x, int y) const {
        return Color::FromPixel(
                   reinterpret_cast<const uint32_t*>(target_.pixels)[y * target_.stride + x],
                   target_.format)
            .argb;
    }

    layerfixture::ChartTileDataSet dataSet_;
    Orvane::OrvGeoRect view_;
    std::shared_ptr<Orvane::OrvContext> context_ =
        std::make_shared<Orvane::OrvContext>(kSide, kSide);
    OrvImage target_;
};

// A new layer draws with the defaults and leaves object colour kind 4 as the
// palette has it; the chart reaches the target where it was drawn, its
// background does not.
TEST_F(VectorLayer, Defaults_DrawTheChartOverTheTargetWithoutItsBackground) {
    ASSERT_TRUE(dataSet_.AddRegionOverCell(Orvane::OrvRegionsDataSet::kBasic));
    layerfixture::FeaturePainter feature({{0, 0, kSide / 2, kSide, kChart}});
    VectorLayerDrawer layer(context_, 0, true, true, "qz2");
    Orvane::OrvDraw& draw = *layer.GetDraw();
    const Color kindFour = ObjectColour(draw, 4);

    EXPECT_EQ(layer.DrawMaps(view_, target_, nullptr), Orvane::OrvDrawer::kCoveredAll);
    EXPECT_GT(feature.Walks(), 0);
    EXPECT_EQ(At(20, 128), kChart);
    EXPECT_EQ(At(200, 128), kGrey);

    const auto& settings = draw.GetPltk().GetSettings();
    EXPECT_FLOAT_EQ(settings.safetyDepth, 20.0f);
    EXPECT_FLOAT_EQ(settings.contourDepthFirst, 255.0f);
    EXPECT_EQ(draw.GetRegionFilterSubSet(), Orvane::OrvRegionsDataSet::kBasic);
    EXPECT_EQ(ObjectColour(draw, 4), kindFour);
    EXPECT_FLOAT_EQ(draw.GetBackgroundOpacity(), 0.0f);
}

// By default the layer masks by the BASIC regions: outside them the chart is
// dimmed to three quarters, as where no chart tile is installed.
TEST_F(VectorLayer, Defaults_DimTheChartOutsideTheBasicRegions) {
    ASSERT_TRUE(dataSet_.AddRegionOverCell(Orvane::OrvRegionsDataSet::kPremium));
    layerfixture::FeaturePainter feature({{0, 0, kSide / 2, kSide, kChart}});
    VectorLayerDrawer layer(context_, 0, true, true, "qz2");
    EXPECT_EQ(layer.DrawMaps(view_, target_, nullptr), Orvane::OrvDrawer::kCoveredAll);
    const uint32_t dimmed = 0xFF000000u | (((kChart >> 16 & 0xFF) * 3 / 4) << 16) |
                            (((kChart >> 8 & 0xFF) * 3 / 4) << 8) | ((kChart & 0xFF) * 3 / 4);
    EXPECT_EQ(At(20, 128), dimmed);
}

TEST_F(VectorLayer, ChartDetails_MakeObjectColourFourTransparent) {
    VectorLayerDrawer layer(context_, 0, true, true, "qz2");
    VectorLayerDrawer::DrawerConfiguration configuration;
    Orvane::OrvDraw::BuildChartDetailsAdvanced(configuration.chartDetails);
    ASSERT_FALSE(configuration.chartDetails.empty());
    layer.Configure(configuration);
    EXPECT_EQ(ObjectColour(*layer.GetDraw(), 4), Color(0x00FFFFFFu));
}

// Clones share the drawing entry; each pushes its own configuration before
// it draws.
TEST_F(VectorLayer, Clones_EachDrawWithTheirOwnConfiguration) {
    VectorLayerDrawer first(context_, 0, true, true, "qz2");
    VectorLayerDrawer::DrawerConfiguration shallow;
    shallow.safetyDepth = 5.0f;
    shallow.regionFilter = false;
    first.Configure(shallow);
    std::unique_ptr<Orvane::OrvDrawer::ILayerDrawer> second = first.Clone();
    auto& secondLayer = static_cast<VectorLayerDrawer&>(*second);
    ASSERT_EQ(secondLayer.GetDraw(), first.GetDraw());
    VectorLayerDrawer::DrawerConfiguration deep;
    deep.safetyDepth = 10.0f;
    secondLayer.Configure(deep);

    const auto& settings = first.GetDraw()->GetPltk().GetSettings();
    first.DrawMaps(view_, target_, nullptr);
    EXPECT_FLOAT_EQ(settings.safetyDepth, 5.0f);
    second->DrawMaps(view_, target_, nullptr);
    EXPECT_FLOAT_EQ(settings.safetyDepth, 10.0f);
    EXPECT_EQ(first.GetConfiguration().safetyDepth, 5.0f);
}

TEST_F(VectorLayer, HiddenOrWithoutChartsTheTargetStays) {
    layerfixture::FeaturePainter feature({{0, 0, kSide, kSide, kChart}});
    VectorLayerDrawer layer(context_, 0, true, true, "qz2");
    layer.SetVisible(false);
    EXPECT_EQ(layer.DrawMaps(view_, target_, nullptr), Orvane::OrvDrawer::kCoveredNothing);
    EXPECT_EQ(feature.Walks(), 0);
    EXPECT_EQ(At(128, 128), kGrey);

    layer.SetVisible(true);
    const Orvane::OrvGeoRect far(view_.lowerLeft.x + 5.0e6, view_.lowerLeft.y,
                                 view_.upperRight.x + 5.0e6, view_.upperRight.y);
    EXPECT_EQ(layer.DrawMaps(far, target_, nullptr), Orvane::OrvDrawer::kCoveredNothing);
    EXPECT_EQ(At(128, 128), kGrey);
}

}  // namespace vector_layer_test
