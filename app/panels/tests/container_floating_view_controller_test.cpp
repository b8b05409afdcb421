/*
 * Checks which controller ends up presenting an alert that is shown without a sender. The fixture
 * puts a window with a root controller up and names it as the app's main window; each test
 * presents the panel from the root, and the first adds a page over it. Settle() must follow each
 * presentation, so that the transition is over before the chain is examined.
 */
#include "app/panels/container_floating_view_controller.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "host/controller/host_view_controller.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_window.h"

// The floating panel under the app's alerts: an alert raised with no
// presenter while the panel shows one of its pages is shown over that page.
namespace {

class FloatingPanelAlertsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        // The lambda holds a shared pointer to the window, so the window lives until TearDown
        // clears the provider.
        brisel::SetMainWindowProvider([w = window_] { return w; });
        // A panel of the test's own, not the shared one, so no state passes between tests.
        panel_ = std::make_shared<brisel::ContainerFloatingViewController>();
        panel_->setModalPresentationStyle(host::ModalPresentationStyle::OverCurrentContext);
    }
    void TearDown() override {
        if (root_->presentedViewController() != nullptr) root_->dismiss(false);
        Settle();
        brisel::SetMainWindowProvider({});
        // Drains queued work while the window and controllers still exist.
        host::main_queue::runUntilIdle();
    }
    // Twice the transition's length, so that it has surely ended; the wait runs on the virtual
    // clock.
    static void Settle() { host::TouchDriver::wait(host::kTransitionDurationS * 2); }

    // Declared first, so it is in place before the window and controllers are made and goes after
    // them.
    host::ScopedVirtualClock clock_;
    std::shared_ptr<host::Window> window_ =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    std::shared_ptr<host::ViewController> root_ = std::make_shared<host::ViewController>();
    std::shared_ptr<brisel::ContainerFloatingViewController> panel_;
};

TEST_F(FloatingPanelAlertsTest, AnAlertGoesOverThePagesThePanelPresents) {
    ASSERT_TRUE(root_->present(panel_, false));
    Settle();
    ASSERT_TRUE(panel_->isContainerOnScreen());
    const auto page = std::make_shared<host::ViewController>();
    ASSERT_TRUE(panel_->present(page, false));
    Settle();

    // The chain is now root, panel, page, and the presenter must be its top end, not the panel.
    EXPECT_EQ(brisel::ORVIAlertController::defaultPresenter(), page.get());
    auto alert = brisel::ORVIAlertController::alertWithTitle("No GPS fix", "");
    alert->addAction(brisel::ORVIAlertAction::actionWithTitle("OK", {}));
    ASSERT_TRUE(alert->showWithSender(std::monostate{}, nullptr, false));
    Settle();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(page->presentedViewController(), alert->weakPresentedObjectStorage().get());
}

TEST_F(FloatingPanelAlertsTest, AnAlertOverThePanelAloneIsPresentedByThePanel) {
    ASSERT_TRUE(root_->present(panel_, false));
    Settle();
    auto alert = brisel::ORVIAlertController::alertWithTitle("Saved", "");
    alert->addAction(brisel::ORVIAlertAction::actionWithTitle("OK", {}));
    ASSERT_TRUE(alert->showWithSender(std::monostate{}, nullptr, false));
    Settle();
    EXPECT_TRUE(alert->isVisible());
    // With no page above it, the panel itself is the top of the chain.
    EXPECT_EQ(panel_->presentedViewController(), alert->weakPresentedObjectStorage().get());
}

}  // namespace
