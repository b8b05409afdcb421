/*
 * Checks that closing a presented navigation stack takes it off the chart's controller and
 * announces the return once, whether or not a chart screen is registered. The fixture makes the
 * chart's controller the window root, counts the return notifications and drives a virtual clock,
 * so that animated work ends without real waiting. The test presents a stack without animation,
 * asks it to dismiss itself, and then compares the count with the calls the chart screen recorded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/chart_view_controller_wrapper.h"
#include "app/ui/orvi_navigation_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_view.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The chart screen as the window's root: it presents the stack and
// dismisses it when asked.
class PresentingChartScreen final : public ChartScreen {
public:
    std::shared_ptr<host::ViewController> controller = std::make_shared<host::ViewController>();
    std::vector<std::string> calls;
    bool respondsTo(ChartOperation operation) const override {
        return operation == ChartOperation::dismissViewControllerAnimated ||
               operation == ChartOperation::view;
    }
    std::shared_ptr<host::View> view() override { return controller->view(); }
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion) override {
        calls.push_back(animated ? "dismiss animated" : "dismiss");
        // The real controller does the dismissal, so the test sees the stack go as well as the
        // recorded call.
        controller->dismiss(animated, std::move(completion));
    }
};

class ChartReturnTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    std::shared_ptr<PresentingChartScreen> chart = std::make_shared<PresentingChartScreen>();
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
    int returned = 0;

    void SetUp() override {
        ResetChartScreenForTests();
        RegisterChartReturn();
        window->setRootViewController(chart->controller);
        window->makeKeyAndVisible();
        host::NotificationCenter::defaultCenter().addObserver(
            this, kOrviUINavigationDidReturnToChartView, nullptr,
            [this](const host::Notification&) { ++returned; });
    }
    // Drains the queue so that waiting work can start its animations, moves the clock 1000 ms to
    // finish them, then drains again for whatever their ends have queued.
    void settle() {
        host::main_queue::runUntilIdle();
        clock.advance(std::chrono::milliseconds(1000));
        host::main_queue::runUntilIdle();
    }
    void TearDown() override {
        // The observer captures this fixture, so it goes before settle() can run late work that
        // posts again.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        settle();
        ResetChartScreenForTests();
        SetOrviChartReturn({});
        host::RunLoop::main().discardPending();
    }
};

// With or without a registered chart screen the stack leaves and the
// return is announced once; with one, the chart screen does the dismissal.
TEST_F(ChartReturnTest, CloseButtonReturnsThroughTheChartScreenWhenThereIsOne) {
    // The registered pass comes first, and the reset at the end of the body takes the screen away
    // for the second. The hook from RegisterChartReturn has to outlast that reset, as the second
    // pass still expects a return.
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "chart screen" : "none yet");
        chart->calls.clear();
        returned = 0;
        if (registered) RegisterChartScreen(chart);
        auto navigation = std::make_shared<OrviUINavigationController>(
            std::make_shared<host::ViewController>(), true);
        navigation->setReturnToMap(true);
        ASSERT_TRUE(chart->controller->present(navigation, false));
        settle();
        navigation->dismissActiveViewController();
        settle();
        EXPECT_EQ(chart->controller->presentedViewController(), nullptr);
        EXPECT_EQ(returned, 1);
        // In the second pass the same controller is still the root, but the unregistered screen
        // must hear nothing.
        EXPECT_EQ(chart->calls, registered ? std::vector<std::string>{"dismiss animated"}
                                           : std::vector<std::string>{});
        ResetChartScreenForTests();
    }
}

}  // namespace
}  // namespace brisel
