/*
 * Presents dialogs in a real window hierarchy and checks who is on screen, in what order dismissal
 * reports, and how the creator finds builders. The manager and the creator are shared by the whole
 * process, so the fixture resets both after each test. Presentation is scheduled rather than
 * immediate, so tests run the main queue before looking at the result. Time comes from a virtual
 * clock, which lets the retry and the page scroll be stepped by exact amounts.
 */
#include "app/sync/invitation_dialog_presentation_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/sync/invitation_dialog_creator.h"
#include "app/sync/tests/support/sync_test_hooks.h"
#include "app/ui/orvi_main_window.h"
#include "host/controller/host_alert_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

using host::TouchDriver;

// The page count is the only thing a test varies; everything else comes from the base builder.
class PagedBuilder : public BaseInvitationDialogUIBuilder {
public:
    explicit PagedBuilder(int pages) : pages_(pages) {}
    int fetchPageCount() const override { return pages_; }

private:
    int pages_;
};

class DialogScreen : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
        root_ = std::make_shared<host::ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        // The provider captures its own shared pointer, so it does not reach back into the fixture
        // for the window.
        std::shared_ptr<host::Window> held = window_;
        SetMainWindowProvider([held] { return held; });
        RegisterInvitationDialogServices();
        // Work queued by the setup is finished here, so a test starts with an idle queue.
        host::main_queue::runUntilIdle();
    }
    void TearDown() override {
        // The shared manager lets go of its dialog and pending retry first, while the window and
        // services are still there. The final queue run then finishes whatever the teardown itself
        // has queued.
        ResetInvitationDialogPresentationManagerForTests();
        ResetInvitationDialogCreatorForTests();
        SetInvitationDialogServices({});
        SetMainWindowProvider({});
        window_->setVisible(false);
        host::main_queue::runUntilIdle();
    }
    std::shared_ptr<InvitationDialogController> Dialog(int pages = 0) {
        auto dialog = std::make_shared<InvitationDialogController>();
        auto builder = std::make_unique<PagedBuilder>(pages);
        // The interface is built while the builder is still owned here; the move on the next line
        // hands it to the dialog and leaves this pointer null.
        builder->buildUIForDialogController(*dialog, {});
        dialog->setBuilder(std::move(builder));
        return dialog;
    }
    InvitationDialogPresentationManager& manager() {
        return InvitationDialogPresentationManager::sharedManager();
    }

    // Declared first among the members, so the virtual clock exists before the window and
    // controllers and is destroyed after them.
    host::ScopedVirtualClock clock_;
    std::shared_ptr<host::Window> window_;
    std::shared_ptr<host::ViewController> root_;
};

TEST_F(DialogScreen, PresentsOverTheTopScreenOverItsContext) {
    auto dialog = Dialog();
    bool presented = false;
    manager().schedulePresentDialogController(dialog, [&] { presented = true; });
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(presented);
    EXPECT_EQ(root_->presentedViewController(), dialog.get());
    EXPECT_EQ(dialog->modalPresentationStyle(), host::ModalPresentationStyle::OverCurrentContext);
    EXPECT_EQ(manager().heldController(), dialog.get());
    EXPECT_TRUE(manager().isDialogOnScreen());
}

// Only one dialog is held at a time: scheduling the second takes the first down, which posts one
// dismissal and leaves it without a presenter.
TEST_F(DialogScreen, ANewDialogDismissesTheHeldOneWithoutItsCompletion) {
    auto first = Dialog();
    auto second = Dialog();
    manager().schedulePresentDialogController(first, {});
    host::main_queue::runUntilIdle();
    int dismissals = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, InvitationDialogPresentationManager::kDismissedNotification, nullptr,
        [&](const host::Notification&) { ++dismissals; });
    manager().schedulePresentDialogController(second, {});
    host::main_queue::runUntilIdle();
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(root_->presentedViewController(), second.get());
    EXPECT_EQ(first->presentingViewController(), nullptr);
    // The handler refers to a local counter, so it must be removed before the test returns.
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(DialogScreen, WaitsWhileAnAlertIsOnTopAndRetriesEveryHalfSecond) {
    auto alert = host::AlertController::make("Title", "Message", host::AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<host::AlertAction>("OK", host::AlertAction::Style::Default,
                                                         host::AlertAction::Handler{}));
    // With an alert as the top controller, the first attempt must leave the dialog unpresented and
    // try again later.
    ASSERT_TRUE(root_->present(alert, false));
    auto dialog = Dialog();
    manager().schedulePresentDialogController(dialog, {});
    host::main_queue::runUntilIdle();
    EXPECT_EQ(dialog->presentingViewController(), nullptr);
    EXPECT_FALSE(manager().isDialogOnScreen());
    ASSERT_TRUE(root_->dismiss(false));
    // Taking the alert away does not trigger the presentation; only the timer does. At 0.4 s the
    // retry is not yet due, and at 0.4 + 0.2 = 0.6 s the half-second mark has passed.
    TouchDriver::wait(0.4);
    EXPECT_EQ(dialog->presentingViewController(), nullptr);
    TouchDriver::wait(0.2);
    EXPECT_EQ(root_->presentedViewController(), dialog.get());
    EXPECT_TRUE(manager().isDialogOnScreen());
}

TEST_F(DialogScreen, DismissalLetsGoRunsTheCompletionAndPosts) {
    auto dialog = Dialog();
    manager().schedulePresentDialogController(dialog, {});
    host::main_queue::runUntilIdle();
    std::vector<std::string> order;
    host::NotificationCenter::defaultCenter().addObserver(
        this, InvitationDialogPresentationManager::kDismissedNotification, nullptr,
        [&](const host::Notification& n) {
            EXPECT_EQ(n.object, nullptr);
            order.push_back("posted");
        });
    // The manager has already let go of the dialog when the completion runs, so a completion could
    // schedule another one. The order is checked without running the queue, so the completion and
    // the notification must both happen inside this call.
    manager().dismissDialogControllerWithCompletion([&] {
        EXPECT_EQ(manager().heldController(), nullptr);
        order.push_back("completion");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"completion", "posted"}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_FALSE(manager().isDialogOnScreen());
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(DialogScreen, APagedBuilderGetsThePageControlThatTurnsItsPages) {
    auto dialog = Dialog(3);
    host::PageControl* pages = dialog->pageControl();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->superview(), dialog->contentView());
    EXPECT_EQ(pages->numberOfPages(), 3);
    pages->setCurrentPage(2);
    pages->sendActionsForControlEvents(host::ControlEventValueChanged);
    TouchDriver::wait(0.5);
    // Pages count from zero and are 280 wide here, so page 2 rests at an offset of 560. The wait
    // before this gives the scroll time to finish.
    EXPECT_DOUBLE_EQ(dialog->scrollView()->contentOffset().x, 2 * 280);
}

class RecordingDelegate : public InvitationDialogControllerDelegate {};

TEST_F(DialogScreen, TheCreatorBuildsTheRegisteredBuilderOfAType) {
    // No builder is registered for type 1 yet, so the creator answers null.
    EXPECT_EQ(InvitationDialogCreator::dialogWithType(1, nullptr, {}), nullptr);
    // Types 3 and -1 are refused at registration, so asking for type 3 further down still gives
    // null.
    EXPECT_FALSE(InvitationDialogCreator::registerBuilderForType(
        3, [] { return std::make_unique<PagedBuilder>(0); }));
    EXPECT_FALSE(InvitationDialogCreator::registerBuilderForType(
        -1, [] { return std::make_unique<PagedBuilder>(0); }));
    ASSERT_TRUE(InvitationDialogCreator::registerBuilderForType(
        1, [] { return std::make_unique<PagedBuilder>(2); }));
    auto delegate = std::make_shared<RecordingDelegate>();
    auto dialog = InvitationDialogCreator::dialogWithType(
        1, delegate, host::UserInfo{}.setString("dialogTypeKey", "DIALOG_TYPE_CHECK_FOR_UPDATES"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->builder(), nullptr);
    // The creator links both ways: the builder knows its type and its controller, and the dialog
    // carries the delegate and the info dictionary it was asked with.
    EXPECT_EQ(dialog->builder()->type(), 1);
    EXPECT_EQ(dialog->builder()->controller(), dialog.get());
    EXPECT_EQ(dialog->delegate().lock(), delegate);
    EXPECT_EQ(dialog->infoDictionary().getString("dialogTypeKey"), "DIALOG_TYPE_CHECK_FOR_UPDATES");
    // The registered builder reports two pages, so a page control is expected.
    EXPECT_NE(dialog->pageControl(), nullptr);
    EXPECT_EQ(InvitationDialogCreator::dialogWithType(3, delegate, {}), nullptr);
    // Type 0 has had no builder registered in this test, so it gives null as well.
    EXPECT_EQ(InvitationDialogCreator::dialogWithType(0, delegate, {}), nullptr);
}

}  // namespace
}  // namespace brisel
