/*
 * Checks which layers a drawing context puts into its two composers, which of them each overlay
 * choice makes visible, and how the composed image and the vector layer are set up. The path under
 * test is orvDraw_Create, then orvDraw_CreateLayerComposer, then UpdateLayerDrawerComposerId, and
 * several tests leave out or reorder a step to pin down what then happens. The tile data manager
 * and the display mode are process-wide, so the fixture resets both around each of its tests. Tile
 * data has to exist before the composers are built, because the build decides which layers there
 * are.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_daz_layer_drawer.h"
#include "engine/draw/orv_layer_drawer.h"
#include "engine/draw/orv_vector_layer_drawer.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "tests/support/temp_dir.h"

namespace composition_test {

using Orvane::OrvDrawer::LayerDrawerComposer;

// Keeps the composer's own layer order, so comparisons with a literal list also check the order of
// the layers. The composer is dereferenced directly and must exist.
std::vector<std::string> Identifiers(const LayerDrawerComposer* composer) {
    std::vector<std::string> out;
    for (const auto& layer : composer->GetAllLayers()) out.push_back(layer->GetIdentifier());
    return out;
}

// Same order as Identifiers, which lets a test tell a hidden layer from one that was never added.
std::vector<std::string> Visible(const LayerDrawerComposer* composer) {
    std::vector<std::string> out;
    for (const auto& layer : composer->GetAllLayers()) {
        if (layer->IsVisible()) out.push_back(layer->GetIdentifier());
    }
    return out;
}

// A context of 16 x 8 points with its drawer; the shared tile data manager
// exists only when a test asks for it, and the display mode is day again
// after each test.
class Composition : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        // A facade configured before made one for its embedded-data folder.
        Orvane::TileManager::Destroy_SharedInstance();
        // Set before the drawer is made, so a night mode left by other tests cannot reach the
        // brightness checks.
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
        // A failed assertion here ends SetUp and the test body is not run, so the tests can rely
        // on having a drawer.
        ASSERT_TRUE(context.orvDraw_Create(false, true, true, 1.0f, 1, false));
    }
    void TearDown() override {
        Orvane::TileManager::Destroy_SharedInstance();
        Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
        FacadeTest::TearDown();
    }
    // Call it before orvDraw_CreateLayerComposer: a composer built without the manager stays empty
    // apart from the aerial photos, even after a later overlay choice.
    void WithTileData() { Orvane::TileManager::Init_SharedInstance(tiles.path().string()); }

    // Declared before the context and therefore destroyed after it, so the folder is still there
    // while the context goes away.
    testsupport::TempDir tiles;
    OrviContext context{16, 8, {}, true};
};

// Uses its own context without the fixture, because the fixture already calls orvDraw_Create.
TEST(OrviContextCompositionTest, ComposerBeforeTheDrawerIsRefused) {
    OrviContext context(16, 8, {}, true);
    EXPECT_FALSE(context.orvDraw_CreateLayerComposer(1.0f));
    EXPECT_EQ(context.layerDrawerComposerAP(), nullptr);
    EXPECT_EQ(context.layerDrawerComposer(), nullptr);
    EXPECT_FALSE(context.createComposedLayerImageAtIndex(0, Orvane::OrvGeoPoint(0, 0),
                                                         Orvane::OrvGeoPoint(100, 100)));
    // Choosing an overlay without composers changes nothing but the index.
    context.UpdateLayerDrawerComposerId(2, true);
    EXPECT_EQ(context.topdownIndex(), 2u);
}

TEST_F(Composition, BuiltWithTileDataEveryLayerIsThereAndHidden) {
    WithTileData();
    ASSERT_TRUE(context.orvDraw_CreateLayerComposer(1.0f));
    EXPECT_EQ(Identifiers(context.layerDrawerComposerAP()),
              (std::vector<std::string>{"ap", "ap2", "ap3"}));
    // The satellite layer cut to the chart coverage comes first; the table's
    // own satellite entry is a refused duplicate.
    EXPECT_EQ(Identifiers(context.layerDrawerComposer()),
              (std::vector<std::string>{"satellite", "rls", "ssm", "qz2"}));
    EXPECT_TRUE(Visible(context.layerDrawerComposerAP()).empty());
    EXPECT_TRUE(Visible(context.layerDrawerComposer()).empty());
    const auto satellite = context.layerDrawerComposer()->GetLayer("satellite");
    // The clip flag is read through the concrete drawer type, so the cast also proves which kind
    // of drawer stands behind the identifier.
    const auto* daz = dynamic_cast<const Orvane::OrvDrawer::DAZLayerDrawer*>(satellite.get());
    ASSERT_NE(daz, nullptr);
    EXPECT_TRUE(daz->GetClipCoverage());
}

TEST_F(Composition, OverlayChoiceShowsItsLayers) {
    WithTileData();
    ASSERT_TRUE(context.orvDraw_CreateLayerComposer(1.0f));
    struct Case {
        // The index and the satellite flag are the arguments of the call; aerial and raster are
        // the layers visible afterwards, and satelliteStored is what satelliteEnabled() then
        // answers. The two flags can differ: index 3 is called with false and stores true.
        std::uint32_t index;
        bool satellite;
        std::vector<std::string> aerial;
        std::vector<std::string> raster;
        bool satelliteStored;
    };
    // The vector chart is shown over whichever overlay was chosen; with index
    // 3 the satellite layer is the overlay and the flag is not used.
    const Case cases[] = {
        {1, true, {"ap2"}, {"satellite", "rls", "qz2"}, true},
        {3, false, {}, {"satellite", "qz2"}, true},
        {2, false, {"ap3"}, {"ssm", "qz2"}, false},
        {0, true, {"ap"}, {"satellite", "qz2"}, true},
        {7, false, {}, {"qz2"}, false},
    };
    // All rows run on one context, so each also checks that the previous choice was undone. After
    // index 1 has shown ap2 and rls, index 3 must leave only satellite and qz2 visible. Index 7
    // matches no overlay and leaves the vector chart alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        context.UpdateLayerDrawerComposerId(c.index, c.satellite);
        EXPECT_EQ(Visible(context.layerDrawerComposerAP()), c.aerial);
        EXPECT_EQ(Visible(context.layerDrawerComposer()), c.raster);
        EXPECT_EQ(context.topdownIndex(), c.index);
        EXPECT_EQ(context.satelliteEnabled(), c.satelliteStored);
    }
    // Relief and sea-floor shading are cut by the land/water mask.
    EXPECT_TRUE(context.layerDrawerComposer()->GetLayer("rls")->IsClippable());
    EXPECT_TRUE(context.layerDrawerComposer()->GetLayer("ssm")->IsClippable());
    EXPECT_FALSE(context.layerDrawerComposer()->GetLayer("satellite")->IsClippable());
}

TEST_F(Composition, NightModeDimsTheLayersAtTheirNextUpdate) {
    WithTileData();
    ASSERT_TRUE(context.orvDraw_CreateLayerComposer(1.0f));
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Night);
    context.UpdateLayerDrawerComposerId(1, true);
    // Index 1 shows rls and ap2, yet ssm and ap are dimmed as well: brightness is applied to
    // hidden layers too, so they are right when shown later.
    for (const char* id : {"rls", "satellite", "ssm"}) {
        EXPECT_FLOAT_EQ(context.layerDrawerComposer()->GetLayer(id)->GetBrightness(), 0.6f) << id;
    }
    EXPECT_FLOAT_EQ(context.layerDrawerComposerAP()->GetLayer("ap")->GetBrightness(), 0.6f);
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
    // Changing the mode does not touch the layers by itself. The value stays at 0.6 until the next
    // UpdateLayerDrawerComposerId, which brings it back to 1.0.
    EXPECT_FLOAT_EQ(context.layerDrawerComposer()->GetLayer("rls")->GetBrightness(), 0.6f);
    context.UpdateLayerDrawerComposerId(1, true);
    EXPECT_FLOAT_EQ(context.layerDrawerComposer()->GetLayer("rls")->GetBrightness(), 1.0f);
}

TEST_F(Composition, WithoutTileDataThereAreOnlyAerialPhotos) {
    ASSERT_TRUE(context.orvDraw_CreateLayerComposer(1.0f));
    EXPECT_EQ(Identifiers(context.layerDrawerComposerAP()),
              (std::vector<std::string>{"ap", "ap2", "ap3"}));
    EXPECT_TRUE(Identifiers(context.layerDrawerComposer()).empty());
    // The vector layer is not added by a later overlay choice either.
    context.UpdateLayerDrawerComposerId(1, true);
    EXPECT_TRUE(Identifiers(context.layerDrawerComposer()).empty());
    EXPECT_EQ(Visible(context.layerDrawerComposerAP()), std::vector<std::string>{"ap2"});
}

TEST_F(Composition, IndexOutsideTheAerialPhotosStopsTheBuildAfterThem) {
    WithTileData();
    // Chosen before the composers exist. The aerial photos cover indexes 0 to 2, so 3 ends the
    // build after them, although the same index picks the satellite overlay once everything is
    // built. The build still reports success.
    context.UpdateLayerDrawerComposerId(3, false);
    ASSERT_TRUE(context.orvDraw_CreateLayerComposer(1.0f));
    EXPECT_EQ(Identifiers(context.layerDrawerComposerAP()),
              (std::vector<std::string>{"ap", "ap2", "ap3"}));
    EXPECT_TRUE(Identifiers(context.layerDrawerComposer()).empty());
    EXPECT_TRUE(Visible(context.layerDrawerComposerAP()).empty());
}

TEST_F(Composition, ComposedImageHasTheCompositionBitmapsSizeAndIsClearedEachTime) {
    WithTileData();
    // A scale other than the drawer's pixel ratio: the image follows the
    // composition bitmap, never the drawer's image.
    ASSERT_TRUE(context.orvDraw_CreateLayerComposer(1.5f));
    context.UpdateLayerDrawerComposerId(1, true);
    // The area is 1600 by 800, the same two-to-one shape as the 16 x 8 context.
    const Orvane::OrvGeoPoint from(1000, 1000), to(2600, 1800);
    const auto first = context.createComposedLayerImageAtIndex(0, from, to);
    ASSERT_TRUE(first);
    // 16 x 1.5 gives 24 and 8 x 1.5 gives 12, hence 288 pixels.
    EXPECT_EQ(first->width, 24);
    EXPECT_EQ(first->height, 12);
    ASSERT_EQ(first->pixels.size(), 24u * 12u);
    // Same area with another index. Anything left in the bitmap from the first call would be drawn
    // over and could make the pixels differ.
    const auto second = context.createComposedLayerImageAtIndex(5, from, to);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixels, first->pixels);
}

TEST_F(Composition, VectorLayerTakesTheMapSettings) {
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setDepthContoursAll(true);
    settings.setEasyViewEnabled(true);
    OrviFishingRange on, off;
    on.lower = 2;
    on.upper = 5;
    on.colorIndex = 3;
    off.isEnabled = false;
    off.lower = 5;
    off.upper = 9;
    settings.setFishingRanges({on, off});
    Quenmar::setMapSettings(settings);
    // Expected values are taken from the settings as stored, not from the local copy, so they hold
    // even if storing adjusts a value.
    const OrviMapSettings stored = Quenmar::mapSettings();

    // configureVectorLayer is static, so a layer on its own engine context is enough and the
    // fixture's context plays no part.
    Orvane::OrvDrawer::VectorLayerDrawer layer(std::make_shared<Orvane::OrvContext>(16, 8), 0, true,
                                               true, "qz2");
    OrviContext::configureVectorLayer(layer);
    const auto& c = layer.GetConfiguration();
    EXPECT_EQ(c.drawingPasses, 19);
    EXPECT_FALSE(c.maskFlag);
    EXPECT_TRUE(c.clear);
    EXPECT_TRUE(c.regionFilter);
    EXPECT_EQ(c.mapBoundaryMode, 1);
    EXPECT_EQ(c.zoomType, 1);
    EXPECT_FLOAT_EQ(c.safetyDepth, static_cast<float>(stored.depthAreas()));
    // With all contours switched on the depth is 255, whatever single contour depth the user has
    // chosen.
    EXPECT_FLOAT_EQ(c.contourDepth, 255.0f);
    EXPECT_EQ(c.easyView, 1);
    EXPECT_FALSE(c.s57Data);
    EXPECT_EQ(c.depthAreas, 2);
    // Only the enabled ranges, in order.
    std::vector<Orvane::DepthShadingRange> expected;
    for (const OrviFishingRange& r : stored.fishingRanges()) {
        if (r.isEnabled) {
            expected.push_back(
                {r.colorIndex, static_cast<float>(r.lower), static_cast<float>(r.upper)});
        }
    }
    // Checked before expected[0] is read; it also proves that the disabled range from 5 to 9 was
    // dropped.
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(expected[0].colorIndex, 3u);
    EXPECT_EQ(c.depthShadingRanges, expected);
    // Entry 55 is the highest one expected to be off, so a shorter list would let the loop pass
    // without reaching it.
    ASSERT_GT(c.chartDetails.size(), 55u);
    for (std::size_t i = 0; i < c.chartDetails.size(); ++i) {
        const bool off = i == 17 || i == 25 || i == 28 || i == 29 || i == 34 || i == 36 || i == 55;
        EXPECT_EQ(c.chartDetails[i].value, off ? 0 : 1) << i;
    }
}

}  // namespace composition_test
