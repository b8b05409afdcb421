// Zoom steps on the chart screen as a user gives them, watched frame by
// frame: a mouse wheel's notches through the desktop's input and taps of
// the - button through the window's touch dispatch. Every frame shows the
// tiles over the whole of the map (no grey of map no tile covers, no seam
// between tiles), and each step has settled (the map drawn at its new zoom,
// nothing moving) soon after it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/chart/tests/chart_test_env.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_map_gestures.h"
#include "host/gesture/host_desktop_input.h"
#include "host/render/host_compositor.h"
#include "tests/support/eventually.h"

namespace {

using chart_test::PhoneMainContainerChartTest;

// Each step settles this long after the user's input; the - button's
// animation runs its own length before.
constexpr double kSettleS = 0.15;
constexpr double kFrameS = 1.0 / 60;
// The map's part of the phone's window: clear of the button columns at the
// sides, the top row and the toolbar and scale at the bottom.
const host::Rect kMapPart(60, 110, 270, 650);

class ChartZoomFramesTest : public PhoneMainContainerChartTest {
protected:
    void SetUp() override {
        PhoneMainContainerChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        input_ = std::make_unique<host::DesktopInput>(
            [this] { return std::dynamic_pointer_cast<host::Window>(window_); });
        ASSERT_TRUE(Settle());
    }
    void TearDown() override {
        input_.reset();
        PhoneMainContainerChartTest::TearDown();
    }

    // The main queue runs until the drawing thread has drawn every tile it
    // was given.
    bool Settle() {
        return testsupport::Eventually([&] {
            host::main_queue::runUntilIdle();
            return manager_->drawingThread()->tilesGrid().isCompleted();
        });
    }
    // Points of the map's part of the window, as the compositor shows it
    // now, that show no tile (every tile is drawn blue).
    int Uncovered(const std::string& where) {
        const host::ImageRef shot = host::RenderView(*window_);
        if (!shot) return -1;
        int uncovered = 0;
        for (int y = static_cast<int>(kMapPart.minY()); y < kMapPart.maxY(); ++y) {
            for (int x = static_cast<int>(kMapPart.minX()); x < kMapPart.maxX(); ++x) {
                const host::Color c = shot->pixelAt(x, y);
                if (c.blue < 0.9 || c.red > 0.1 || c.green > 0.1) ++uncovered;
            }
        }
        if (uncovered > 0) {
            const std::string file = ::testing::TempDir() + "zoom_frame_" + where + ".png";
            shot->writePNG(file);
            ADD_FAILURE() << uncovered << " points show no tile " << where << " (" << file << ")";
        }
        return uncovered;
    }
    bool Settled(float mpuBefore) const {
        return manager_->metersPerUnits() != mpuBefore && !input_->touching() &&
               !manager_->gestureState().moving && !manager_->gestureState().zooming &&
               manager_->drawingThread()->tilesGrid().isCompleted();
    }
    // Frames pass (the drawing given its turn after each) until the step
    // has settled, each frame checked; the virtual time it took, or a
    // second and more when it never did.
    double FramesUntilSettled(float mpuBefore, const std::string& step) {
        const host::Clock::TimePoint start = host::now();
        double elapsed = 0;
        for (int frame = 0; elapsed <= 1.0; ++frame) {
            EXPECT_TRUE(Settle());
            if (Uncovered(step + "_frame" + std::to_string(frame)) != 0) return 2;
            if (Settled(mpuBefore)) return elapsed;
            host::TouchDriver::wait(kFrameS);
            elapsed = std::chrono::duration<double>(host::now() - start).count();
        }
        return elapsed;
    }

    std::unique_ptr<host::DesktopInput> input_;
};

TEST_F(ChartZoomFramesTest, EachWheelNotchSettlesOnItsOwnWithEveryFrameCovered) {
    struct Notch {
        const char* name;
        double notches;
    };
    const Notch notches[] = {{"in1", 1},   {"in2", 1},   {"in3", 1},
                             {"out1", -1}, {"out2", -1}, {"out3", -1}};
    for (const Notch& n : notches) {
        SCOPED_TRACE(n.name);
        const float mpu = manager_->metersPerUnits();
        input_->wheel({195, 430}, n.notches);
        const double settled = FramesUntilSettled(mpu, n.name);
        EXPECT_LE(settled, kSettleS);
        if (n.notches > 0) {
            EXPECT_LT(manager_->metersPerUnits(), mpu);
        } else {
            EXPECT_GT(manager_->metersPerUnits(), mpu);
        }
    }
}

TEST_F(ChartZoomFramesTest, NotchesInQuickSuccessionEachTakeTheirStep) {
    const float start = manager_->metersPerUnits();
    // Three notches a frame apart, each coming while the last one's square
    // is still being drawn.
    for (int notch = 0; notch < 3; ++notch) {
        input_->wheel({195, 430}, 1);
        host::TouchDriver::wait(kFrameS);
    }
    ASSERT_TRUE(Settle());
    host::TouchDriver::wait(kFrameS);
    ASSERT_TRUE(Settle());
    const float quick = manager_->metersPerUnits();
    // The same three notches, each on a settled map.
    CenterAt({1000000, 5000000}, start);
    ASSERT_TRUE(Settle());
    for (int notch = 0; notch < 3; ++notch) {
        input_->wheel({195, 430}, 1);
        host::TouchDriver::wait(kFrameS);
        ASSERT_TRUE(Settle());
    }
    EXPECT_LT(quick, start / 1.3f);
    EXPECT_NEAR(quick, manager_->metersPerUnits(), manager_->metersPerUnits() * 0.01f);
}

TEST_F(ChartZoomFramesTest, MinusShrinksTheChartWithEveryFrameCoveredAndSettles) {
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        const float mpu = manager_->metersPerUnits();
        ASSERT_TRUE(touch_->tapView(*chart_->minusButton()));
        const double settled = FramesUntilSettled(mpu, "minus" + std::to_string(tap));
        EXPECT_LE(settled, kOrviZoomAnimationS + kSettleS);
        EXPECT_GT(manager_->metersPerUnits(), mpu * 1.6f);
    }
}

}  // namespace
