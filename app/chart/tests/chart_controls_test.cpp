// The chart screen's controls as a user meets them: every touch goes through
// the window's touch dispatch at a point of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/chart/tests/chart_test_env.h"
#include "app/panels/container_floating_view_controller.h"
#include "app/chart/views/chart_view_cross_hair.h"
#include "tests/support/touch_input.h"

namespace {

using chart_test::PhoneMainContainerChartTest;

class ChartControlsTest : public PhoneMainContainerChartTest {
protected:
    void SetUp() override {
        PhoneMainContainerChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        input_ = std::make_unique<testsupport::TouchInput>(window_);
    }
    void TearDown() override {
        input_.reset();
        PhoneMainContainerChartTest::TearDown();
    }

    // Whether a drag across the chart moves the chart under the finger.
    bool MapAnswersADrag(host::Point from = {195, 300}) {
        const ::OrviMercatorPoint before = GeoAt(from);
        input_->drag(from, {255, 640});
        Wait(1);
        const ::OrviMercatorPoint after = GeoAt(from);
        return before.x != after.x || before.y != after.y;
    }

    std::unique_ptr<testsupport::TouchInput> input_;
};

TEST_F(ChartControlsTest, TappingTheShownCrossHairKeepsTheChartAnsweringDragsAndButtons) {
    input_->tap({195, 600});
    Wait(0.5);
    ASSERT_TRUE(chart_->crosshair());
    ASSERT_DOUBLE_EQ(chart_->crosshair()->alpha(), 1.0);
    ASSERT_TRUE(input_->tapView(*chart_->crosshair()));
    Wait(1);
    EXPECT_EQ(chart_->crosshair()->alpha(), 0);
    // The quick info of the point opened as a sheet over the lower half; the
    // chart above it still pans, and a tap there closes it.
    const auto panel = brisel::ContainerFloatingViewController::shared();
    ASSERT_TRUE(panel->isContainerOnScreen());
    EXPECT_EQ(panel->panelType(), brisel::kFloatingPanelQuickInfo);
    EXPECT_TRUE(MapAnswersADrag());
    EXPECT_TRUE(panel->isContainerOnScreen());
    input_->tap({195, 250});
    Wait(1);
    EXPECT_FALSE(panel->isContainerOnScreen());
    EXPECT_TRUE(MapAnswersADrag({195, 600}));
    const float mpu = manager_->metersPerUnits();
    ASSERT_TRUE(input_->tapView(*chart_->minusButton()));
    Wait(1);
    EXPECT_GT(manager_->metersPerUnits(), mpu);
}

TEST_F(ChartControlsTest, PlusZoomsInAStepAndMinusOut) {
    const float mpu = manager_->metersPerUnits();
    ASSERT_TRUE(input_->tapView(*chart_->plusButton()));
    Wait(1);
    const float in = manager_->metersPerUnits();
    EXPECT_LT(in, mpu * 0.6f);
    EXPECT_GT(in, mpu * 0.4f);
    ASSERT_TRUE(input_->tapView(*chart_->minusButton()));
    Wait(1);
    EXPECT_GT(manager_->metersPerUnits(), in * 1.6f);
    EXPECT_TRUE(MapAnswersADrag());
}

}  // namespace
