// The chart screen in one process as the app brings it up: the engine
// configured and started over the demo chart set installed in the
// embedded-data folder, the chart screen made and shown in a phone window
// (390 x 844 points at scale 2); once the map has drawn, a scripted fix, a tap
// answered by a fake quick info and a balloon near the top edge.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_engine_test_env.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/app_fakes/app_fakes.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kReference = "app/chart/tests/data/chart_end_to_end.png";

class ChartEndToEndTest : public chart_test::EngineChartTest {};

TEST_F(ChartEndToEndTest, TheChartScreenShowsTheBoatTheCrossHairAndAFlippedBalloon) {
    StartEngine();

    // The position the app last kept, then the chart screen in its window.
    ASSERT_NO_FATAL_FAILURE(ShowChartInWindow());
    const ::OrviMercatorPoint centre = HarbourCentre();
    dispatcher_ = std::make_unique<host::TouchDispatcher>(*window_);
    driver_ = std::make_unique<host::TouchDriver>(*dispatcher_);
    ASSERT_TRUE(draws_.RunUntilMapDrawn(*manager_));

    // A fix south-west of the centre, under way: the boat with its line.
    fakes_->gps->gpsOn = true;
    chart_->gpsBecomeActive();
    const ::OrviMercatorPoint boat{centre.x - 60 * 8, centre.y - 160 * 8};
    const auto ll = LatLongFromOrviMercatorPoint(boat);
    fakes_->gps->postFix(ll[0], ll[1], 3.0, 40);
    chart_->gpsStatusFixed();
    Wait(0.5);

    // A tap: the cross-hair names what the (fake) quick info finds there.
    auto marker = std::make_shared<OrviItem>();
    marker->itemType = kOrviItemChartFeature;
    marker->itemName = "Mile Rock light";
    fakes_->quickInfo->answer = marker;
    driver_->tap({195, 422});
    Wait(0.6);
    ASSERT_TRUE(chart_->crosshair());
    ASSERT_TRUE(chart_->crosshair()->quickItem());
    EXPECT_DOUBLE_EQ(chart_->crosshair()->alpha(), 1.0);

    // A balloon over an item near the top edge stands below it.
    auto buoy = std::make_shared<OrviItem>();
    buoy->itemType = kOrviItemChartFeature;
    buoy->itemName = "Green buoy 1";
    buoy->moreDetail = true;
    buoy->geoPoint = manager_->containerView()->geoPointForViewPoint(
        window_->convertPointTo({120, 70}, manager_->containerView()));
    chart_->balloonOverlayController()->showBalloonForItem(buoy);
    Wait(0.8);
    EXPECT_FALSE(chart_->balloonOverlayController()->balloonOverlayView()->upFlipped());

    host::RenderOptions options;
    options.scale = 2;
    const host::ImageRef picture = host::RenderView(*window_, options);
    testsupport::ExpectImageMatchesReference(picture, kReference, 8, 2000);
}

}  // namespace
