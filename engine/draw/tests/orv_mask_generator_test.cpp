// The mask generator: the reduced chart its drawing entry is configured for,
// and masks drawn from the chart tiles of a data set, whose inside-coloured
// pixels are where a chart area was painted; a view without charts gives an
// empty mask that clips nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/draw/tests/layer_fixture.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace mask_generator_test {

using Orvane::OrvDrawer::MaskGenerator;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// The context is made with this side length, and the mask is expected to come out at the same
// size.
constexpr int kSide = layerfixture::kSidePx;
constexpr uint32_t kWater = 0xFF2060C0u;

TEST(MaskGenerator, Configure_ReducedChartOfLandAndDepthAreasInTheMaskColour) {
    auto context = std::make_shared<Orvane::OrvContext>(kSide, kSide);
    MaskGenerator generator(context);
    Orvane::OrvDraw& draw = *generator.GetDraw();

    const std::vector<Orvane::OrvChartDetail> details = draw.GetChartDetails();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(details.empty());
    for (const Orvane::OrvChartDetail& detail : details) {
        // Details 29 and 38 must be switched on and all others off; the id is printed to tell
        // which one failed.
        EXPECT_EQ(detail.value, detail.id == 29 || detail.id == 38 ? 1 : 0) << detail.id;
    }
    // The background is fully opaque here, whereas the vector chart layer draws with a background
    // opacity of 0.
    EXPECT_FLOAT_EQ(draw.GetBackgroundOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(draw.GetPltk().GetSettings().safetyDepth, 0.0f);
    EXPECT_EQ(draw.GetPltk().GetSettings().depthAreaDrawingMode, 3);
    Color inside;
    ASSERT_TRUE(MaskGenerator::GetMaskColor(inside));
    std::vector<Orvane::PltkPaletteItem> objects;
    ASSERT_TRUE(draw.GetPltkPaletteStd(Orvane::kPltkPaletteObject, objects));
    // The entry is found by its index field, since its position in the list need not match. The
    // assertion after it guards the dereference.
    const auto kindOne =
        std::find_if(objects.begin(), objects.end(),
                     [](const Orvane::PltkPaletteItem& i) { return i.index == 1; });
    ASSERT_NE(kindOne, objects.end());
    EXPECT_EQ(kindOne->color, inside);
}

class MaskGeneratorDrawing : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a ready data
    // set, a suitable view and a known inside colour.
    void SetUp() override {
        ASSERT_TRUE(dataSet_.Ready());
        view_ = dataSet_.ViewInside(2560);
        ASSERT_LE(layerfixture::ZoomLevelOf(view_), 5);
        ASSERT_TRUE(MaskGenerator::GetMaskColor(inside_));
    }

    layerfixture::ChartTileDataSet dataSet_;
    Orvane::OrvGeoRect view_;
    Color inside_;
    // GoogleTest builds a new fixture for each test, so each one gets its own context. The chart
    // call log is filtered by that pointer.
    std::shared_ptr<Orvane::OrvContext> context_ =
        std::make_shared<Orvane::OrvContext>(kSide, kSide);
};

TEST_F(MaskGeneratorDrawing, GenerateMask_MarksThePaintedAreaAndUnloadsTheTiles) {
    // The PREMIUM region lies over the cell, so the region filtering requested below leaves the
    // land pixels inside.
    ASSERT_TRUE(dataSet_.AddRegionOverCell(Orvane::OrvRegionsDataSet::kPremium));
    // Land in the upper half, water in the lower.
    layerfixture::FeaturePainter land(
        {{0, kSide / 2, kSide, kSide, inside_.argb}, {0, 0, kSide, kSide / 2, kWater}});
    MaskGenerator generator(context_);
    const auto mask = generator.GenerateMask(view_, 0, 1, true);
    ASSERT_NE(mask, nullptr);
    // At least one walk shows that the painter's features were really asked for during the
    // drawing.
    EXPECT_GT(land.Walks(), 0);
    EXPECT_EQ(mask->insideColor, inside_.argb);
    EXPECT_EQ(generator.GetDraw()->GetRegionFilterSubSet(), Orvane::OrvRegionsDataSet::kPremium);
    const Orvane::OrvImage& image = mask->maskImage;
    // The lookup below reads one byte per pixel as a palette index, which only holds for Indexed8.
    ASSERT_EQ(image.format, PixelFormat::Indexed8);
    ASSERT_EQ(image.width, kSide);
    ASSERT_EQ(image.height, kSide);
    const auto colourAt = [&](int x, int y) {
        // Rows are stepped by stride, which may exceed the width, and at() throws on an index
        // outside the palette.
        return image.palette.at(image.pixels[y * image.stride + x]).argb;
    };
    // Painter coordinates grow upwards while image rows grow downwards. The land rectangle from
    // kSide / 2 to kSide therefore covers the top rows, so row 10 is land and row 200 is water.
    EXPECT_EQ(colourAt(10, 10), inside_.argb);
    EXPECT_EQ(colourAt(200, 100), inside_.argb);
    EXPECT_EQ(colourAt(10, 200), kWater);

    // The tile was loaded for the drawing and released after it.
    std::vector<Orvane::OrvChart::CallForTests> calls =
        Orvane::OrvChart::GetInstance().GetCallsForTests();
    int adds = 0;
    int releases = 0;
    for (const auto& call : calls) {
        // The chart registry is a single shared instance, so calls made for other contexts are
        // skipped. Only additions with a handle of 0 or more and releases with a path are counted.
        if (call.context != context_.get()) continue;
        if (call.kind == Orvane::OrvChart::CallForTests::Add && call.handle >= 0) ++adds;
        if (call.kind == Orvane::OrvChart::CallForTests::Release && !call.path.empty()) ++releases;
    }
    // Without this check the equality below would also hold for 0 and 0, when no tile was loaded
    // at all.
    EXPECT_GT(adds, 0);
    EXPECT_EQ(releases, adds);
}

// With region filtering, a view outside the PREMIUM regions keeps no pixel
// in the inside colour: the clippable raster layers show nothing there.
TEST_F(MaskGeneratorDrawing, GenerateMask_OutsideThePremiumRegionsNothingIsInside) {
    // Only a BASIC region covers the cell, so the PREMIUM filter finds nothing to keep.
    ASSERT_TRUE(dataSet_.AddRegionOverCell(Orvane::OrvRegionsDataSet::kBasic));
    layerfixture::FeaturePainter land({{0, 0, kSide, kSide, inside_.argb}});
    MaskGenerator generator(context_);
    // The same generator serves both rounds, filtered first, so the second round also shows that
    // the filtering does not stick.
    for (const bool regionFilter : {true, false}) {
        SCOPED_TRACE(regionFilter ? "region filtering" : "no region filtering");
        const auto mask = generator.GenerateMask(view_, 0, 1, regionFilter);
        ASSERT_NE(mask, nullptr);
        const Orvane::OrvImage& image = mask->maskImage;
        ASSERT_EQ(image.format, PixelFormat::Indexed8);
        int inside = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // The comparison adds 1 for each pixel in the inside colour and 0 otherwise.
                inside += image.palette.at(image.pixels[y * image.stride + x]).argb == inside_.argb;
            }
        }
        // The painter fills the whole tile with the inside colour, so without the filter every
        // pixel must count.
        EXPECT_EQ(inside, regionFilter ? 0 : image.width * image.height);
    }
}

// Away from every chart nothing can be selected: the mask stays empty and
// clips nothing.
TEST_F(MaskGeneratorDrawing, GenerateMask_WithoutChartsIsEmpty) {
    MaskGenerator generator(context_);
    // Only x is shifted and the size of the view is kept, so the place is the only difference from
    // the other tests.
    const Orvane::OrvGeoRect far(view_.lowerLeft.x + 5.0e6, view_.lowerLeft.y,
                                 view_.upperRight.x + 5.0e6, view_.upperRight.y);
    // Region filtering is off, so the empty result can only come from the lack of charts.
    const auto mask = generator.GenerateMask(far, 0, 1, false);
    ASSERT_NE(mask, nullptr);
    // An empty mask is a valid object whose image has no pixels, so users must check the pixels
    // and not just the pointer.
    EXPECT_EQ(mask->maskImage.pixels, nullptr);
    Orvane::OrvImage layer;
    ASSERT_TRUE(layer.Set(kSide, kSide, PixelFormat::Argb8888, nullptr));
    layer.Fill(Color(0xFF102030u));
    EXPECT_FALSE(MaskGenerator::EnhanceImage(*mask, true, 0.5f, layer));
    // The expected colour is converted to the pixel format first, so the test does not depend on
    // how the channels are stored.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(layer.pixels)[0],
              Color(0xFF102030u).Pixel(PixelFormat::Argb8888));
}

}  // namespace mask_generator_test
