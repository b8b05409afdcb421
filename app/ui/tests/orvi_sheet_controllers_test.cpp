/*
 * Checks how two sheet controllers answer a tap beside the sheet: one passes it to its top screen
 * and stays, the other dismisses itself. The tap handler is called directly with a gesture state
 * and a point, which is weighed against the sheet's frame, so a sheet is presented and settled
 * first. The last test checks, on a bare view tree, which touched views count as lying behind a
 * sheet.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ui/orvi_sheet_controllers.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The popover is given no separate listener, so the screen it shows has to be the listener itself
// for a tap to be counted.
class ListeningScreen final : public host::ViewController, public OrviTapOutsideListener {
public:
    int taps = 0;
    void userDidTapOutSide() override { ++taps; }
};

class SheetTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect(0, 0, 1024, 768));
    std::shared_ptr<host::ViewController> root = std::make_shared<host::ViewController>();
    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // The first pass runs queued work, which may start timers; the second runs whatever the
    // advanced second has released.
    void settle() {
        host::main_queue::runUntilIdle();
        clock.advance(std::chrono::milliseconds(1000));
        host::main_queue::runUntilIdle();
    }
    void TearDown() override {
        // Pending work gets to finish before the rest of the main loop is emptied, so nothing runs
        // into the next test.
        settle();
        host::RunLoop::main().discardPending();
    }
};

TEST_F(SheetTest, PopoverPassesATapOutsideToItsTopScreenAndStays) {
    auto screen = std::make_shared<ListeningScreen>();
    auto popover = std::make_shared<PopoverNavigationController>(screen);
    popover->setModalPresentationStyle(host::ModalPresentationStyle::FormSheet);
    EXPECT_TRUE(popover->isModalInPresentation());
    ASSERT_TRUE(root->present(popover, false));
    settle();
    const host::Rect frame = popover->view()->frame();
    popover->tapBehindDetected(host::GestureState::Ended, {frame.minX() + 5, frame.minY() + 5});
    EXPECT_EQ(screen->taps, 0);  // inside
    popover->tapBehindDetected(host::GestureState::Began, {1, 1});
    EXPECT_EQ(screen->taps, 0);  // not ended
    popover->tapBehindDetected(host::GestureState::Ended, {1, 1});
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(root->presentedViewController(), popover.get());
    popover->setModalPresentationStyle(host::ModalPresentationStyle::Popover);
    EXPECT_FALSE(popover->isModalInPresentation());
}

TEST_F(SheetTest, TabSheetClosesOnATapOutsideUnlessItPresents) {
    auto tabs = std::make_shared<OrviUITabBarController>();
    tabs->setModalPresentationStyle(host::ModalPresentationStyle::FormSheet);
    ASSERT_TRUE(root->present(tabs, false));
    settle();
    const host::Rect frame = tabs->view()->frame();
    tabs->tapBehindDetected(host::GestureState::Ended, {frame.midX(), frame.midY()});
    // Settling before the check gives a wrongly started dismissal time to show.
    settle();
    EXPECT_EQ(root->presentedViewController(), tabs.get());  // a tap inside
    tabs->tapBehindDetected(host::GestureState::Ended, {1, 1});
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(SheetTouches, OnlyTheWindowAndTheDimmedAreaCount) {
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 100, 100));
    auto dimmed = std::make_shared<host::View>(host::Rect(0, 0, 100, 100));
    dimmed->setAccessibilityIdentifier("UITransitionView");
    auto inDimmed = std::make_shared<host::View>();
    auto onWindow = std::make_shared<host::View>();
    auto deep = std::make_shared<host::View>();
    window->addSubview(dimmed);
    window->addSubview(onWindow);
    dimmed->addSubview(inDimmed);
    inDimmed->addSubview(deep);
    // Only a direct child of the window or of the view with that identifier counts. One level
    // deeper, the window itself and null do not.
    EXPECT_TRUE(TouchIsBehindSheet(onWindow.get()));
    EXPECT_TRUE(TouchIsBehindSheet(inDimmed.get()));
    EXPECT_FALSE(TouchIsBehindSheet(deep.get()));
    EXPECT_FALSE(TouchIsBehindSheet(window.get()));
    EXPECT_FALSE(TouchIsBehindSheet(nullptr));
}

}  // namespace
}  // namespace brisel
