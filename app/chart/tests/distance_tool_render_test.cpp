// The distance tool over the demo chart in a phone window (390 x 844 points
// at scale 2): both pins dragged apart across the Golden Gate, the line
// between them and the balloon on pin B with the distance and the bearing.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_view_controller.h"
#include "app/chart/overlays/distance_overlay_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_engine_test_env.h"
#include "app/chart/views/distance_balloon_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "host/device/host_device.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/store/host_settings_store.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/app_fakes/app_fakes.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kReference = "app/chart/tests/data/distance_tool.png";

class DistanceToolRenderTest : public chart_test::EngineChartTest {
protected:
    void TearDown() override {
        Quenmar::resetParameterValueForKey("lengthUnit");
        EngineChartTest::TearDown();
    }

    void Settle() { ASSERT_TRUE(draws_.RunUntilMapDrawn(*manager_, draws_.finished.load())); }
};

TEST_F(DistanceToolRenderTest, PinsLineAndBalloonOverTheChart) {
    StartEngine();
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "lengthUnit");

    ASSERT_NO_FATAL_FAILURE(ShowChartInWindow());
    Settle();

    // From the Marin shore south-east across the strait.
    const auto& tool = chart_->distanceOverlayController();
    tool->start();
    tool->setA(OrviMercatorPointFromCLLocation(37.829, -122.489),
               OrviMercatorPointFromCLLocation(37.803, -122.472));
    host::main_queue::runUntilIdle();
    ASSERT_TRUE(tool->distanceBalloon());
    EXPECT_EQ(tool->distanceLabelsView()->unitLabel()->text(), "NM");
    EXPECT_EQ(tool->headingLabelsView()->valueLabel()->text(), "153\u00B0");

    host::RenderOptions options;
    options.scale = 2;
    testsupport::ExpectImageMatchesReference(host::RenderView(*window_, options), kReference, 8,
                                             2000);
}

}  // namespace
