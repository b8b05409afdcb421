// The chart screen's buttons and toolbar as the user sees them over the demo
// charts: a pad in landscape with the track button outlined, and a phone in
// portrait, each rendered through the host compositor and compared with its
// reference.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_engine_test_env.h"
#include "app/settings/setup_model.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/app_fakes/app_fakes.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

namespace {

class LayoutRenderTest : public chart_test::EngineChartTest {
protected:
    LayoutRenderTest(host::UserInterfaceIdiom idiom, double w, double h)
        : EngineChartTest(idiom, w, h, 1) {}

    // The chart screen over the demo harbour, drawn once, with the boat under
    // way and the buttons of a chart with nothing else on it.
    void ShowChart() {
        StartEngine();
        fakes_->gps->gpsOn = true;
        fakes_->gps->location = host::Location{};
        ASSERT_NO_FATAL_FAILURE(ShowChartInWindow());
        const ::OrviMercatorPoint centre = HarbourCentre();
        manager_->mapView()->setFrame(window_->bounds());
        ASSERT_TRUE(draws_.RunUntilMapDrawn(*manager_));
        chart_->gpsBecomeActive();
        const auto ll = LatLongFromOrviMercatorPoint({centre.x - 60 * 8, centre.y - 160 * 8});
        fakes_->gps->postFix(ll[0], ll[1], 3.0, 40);
        chart_->gpsStatusFixed();
        chart_->setMapButtonsVisible();
        chart_->view()->setNeedsLayout();
        chart_->view()->layoutIfNeeded();
        Wait(0.5);
    }

    host::ImageRef Render() {
        host::RenderOptions options;
        options.scale = 1;
        return host::RenderView(*window_, options);
    }
};

class PadLayoutRenderTest : public LayoutRenderTest {
protected:
    PadLayoutRenderTest() : LayoutRenderTest(host::UserInterfaceIdiom::kPad, 1024, 768) {}
};

class PhoneLayoutRenderTest : public LayoutRenderTest {
protected:
    PhoneLayoutRenderTest() : LayoutRenderTest(host::UserInterfaceIdiom::kPhone, 390, 844) {}
};

TEST_F(PadLayoutRenderTest, LandscapeWithTheToolbarTheMapButtonsAndTheTrackButtonOutlined) {
    ShowChart();
    const auto& toolbar = chart_->mainToolbar();
    ASSERT_TRUE(toolbar);
    ASSERT_NE(toolbar->buttonAtIndex(1), nullptr);
    toolbar->buttonAtIndex(1)->setOutlined(true);
    Wait(0.1);
    EXPECT_EQ(chart_->plusButton()->frame(), host::Rect(1024 - 83, 8, 68, 68));
    EXPECT_FALSE(toolbar->isHidden());
    testsupport::ExpectImageMatchesReference(
        Render(), "app/chart/tests/data/chart_layout_pad_landscape.png", 8, 2000);
}

// The route balloon over the toolbar's first button while the warning
// balloon of the user's water level is open over its own button.
TEST_F(PadLayoutRenderTest, TheRouteBalloonOverTheToolbarBesideTheOpenWarningBalloon) {
    // No later test starts with this level, even when this one stops early.
    struct WaterLevel {
        WaterLevel() { brisel::SetupModel::updateWaterLevel(1.9f); }
        ~WaterLevel() { brisel::SetupModel::updateWaterLevel(0); }
    };
    ShowChart();
    const WaterLevel level;
    chart_->handleWarningButton();
    Wait(1);
    chart_->showWarningBalloon();
    chart_->showRouteBalloonWithString("Waiting for Map Download");
    Wait(0.6);
    const auto& route = chart_->routeBalloon();
    const auto& warning = chart_->warningBalloon();
    ASSERT_TRUE(route);
    ASSERT_TRUE(warning);
    // The route balloon's pointer points down at the toolbar's first button
    // from just above it, clear of the warning balloon.
    const auto* first = chart_->mainToolbar()->buttonAtIndex(0);
    ASSERT_NE(first, nullptr);
    const host::Rect button = first->convertRectTo(first->bounds(), window_.get());
    const host::Rect balloon = route->convertRectTo(route->bounds(), window_.get());
    EXPECT_LE(balloon.maxY(), button.minY());
    EXPECT_GT(balloon.maxY(), button.minY() - 10);
    const double tip = balloon.minX() + route->myLayerPointer()->position().x;
    EXPECT_GT(tip, button.minX());
    EXPECT_LT(tip, button.maxX());
    EXPECT_FALSE(balloon.intersects(warning->convertRectTo(warning->bounds(), window_.get())));
    testsupport::ExpectImageMatchesReference(
        Render(), "app/chart/tests/data/chart_balloons_pad.png", 8, 2000);
    // Without a level the warning balloon goes, and the route balloon after
    // its time: their animations end before the chart screen does.
    brisel::SetupModel::updateWaterLevel(0);
    Wait(5);
    EXPECT_FALSE(chart_->warningBalloon());
    EXPECT_FALSE(chart_->routeBalloon());
}

TEST_F(PhoneLayoutRenderTest, PortraitWithTheToolbarAndTheMapButtons) {
    ShowChart();
    EXPECT_EQ(chart_->plusButton()->frame(), host::Rect(390 - 48, 0, 46, 46));
    EXPECT_FALSE(chart_->mainToolbar()->isHidden());
    testsupport::ExpectImageMatchesReference(
        Render(), "app/chart/tests/data/chart_layout_phone_portrait.png", 8, 2000);
}

}  // namespace
