#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_alert_controller.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_button.h"
#include "host/ui/host_text_field.h"
#include "host/window/host_window.h"

namespace host {
namespace {

class AlertTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 390, 844});
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::vector<std::string> pressed;

    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override { main_queue::runUntilIdle(); }

    AlertActionRef action(const std::string& title,
                          AlertAction::Style style = AlertAction::Style::Default) {
        return std::make_shared<AlertAction>(
            title, style, [this](AlertAction& a) { pressed.push_back(a.title()); });
    }
};

TEST_F(AlertTest, PressAction_DismissesThenRunsTheHandlerOnce) {
    auto alert =
        AlertController::make("Delete route?", "It cannot be undone.", AlertControllerStyle::Alert);
    alert->addAction(action("Cancel", AlertAction::Style::Cancel));
    alert->addAction(action("Delete", AlertAction::Style::Destructive));
    ASSERT_TRUE(root->present(alert, true));
    EXPECT_FALSE(alert->pressAction("Delete"));  // refused while it is still being presented
    TouchDriver::wait(kTransitionDurationS);
    ASSERT_TRUE(alert->pressAction("Delete"));
    EXPECT_FALSE(alert->pressAction("Cancel"));  // one press only
    EXPECT_TRUE(pressed.empty());                // the handler runs once it is gone
    TouchDriver::wait(kTransitionDurationS);
    EXPECT_EQ(pressed, std::vector<std::string>{"Delete"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(alert->pressAction("Cancel"));  // no longer shown
}

TEST_F(AlertTest, Actions_RefuseASecondCancelAndOrderTheCancelLast) {
    auto alert = AlertController::make("Title", "", AlertControllerStyle::ActionSheet);
    EXPECT_TRUE(alert->addAction(action("Cancel", AlertAction::Style::Cancel)));
    EXPECT_FALSE(alert->addAction(action("Close", AlertAction::Style::Cancel)));
    EXPECT_TRUE(alert->addAction(action("Share")));
    EXPECT_FALSE(alert->addTextField());  // not on an action sheet
    root->present(alert, false);
    ASSERT_EQ(alert->actionButtons().size(), 2u);
    EXPECT_EQ(alert->actionButtons()[0]->currentTitle(), "Share");
    EXPECT_EQ(alert->actionButtons()[1]->currentTitle(), "Cancel");
    EXPECT_EQ(alert->presentedStyle(), ModalPresentationStyle::OverFullScreen);
}

TEST_F(AlertTest, PreferredAction_MustBeOneOfTheActions) {
    auto alert = AlertController::make("T", "M", AlertControllerStyle::Alert);
    auto ok = action("OK");
    alert->setPreferredAction(ok);
    EXPECT_EQ(alert->preferredAction(), nullptr);
    alert->addAction(ok);
    alert->setPreferredAction(ok);
    EXPECT_EQ(alert->preferredAction(), ok);
}

TEST_F(AlertTest, TappingAnActionButtonPressesIt) {
    auto alert = AlertController::make("Title", "Message", AlertControllerStyle::Alert);
    alert->addAction(action("OK"));
    root->present(alert, false);
    TouchDriver driver(window->touchDispatcher());
    ASSERT_TRUE(driver.tapView("AlertAction:OK"));
    TouchDriver::wait(kTransitionDurationS);
    EXPECT_EQ(pressed, std::vector<std::string>{"OK"});
}

TEST_F(AlertTest, DisabledActions_CannotBePressed) {
    auto alert = AlertController::make("T", "M", AlertControllerStyle::Alert);
    auto ok = action("OK");
    ok->setEnabled(false);
    alert->addAction(ok);
    root->present(alert, false);
    EXPECT_FALSE(alert->pressAction(0));
    EXPECT_FALSE(alert->pressAction(5));
}

TEST_F(AlertTest, TextFields_AreConfiguredAndReadInTheHandler) {
    auto alert = AlertController::make("Rename", "", AlertControllerStyle::Alert);
    ASSERT_TRUE(alert->addTextField([](TextField& f) { f.setPlaceholder("Name"); }));
    std::string typed;
    alert->addAction(std::make_shared<AlertAction>(
        "Save", AlertAction::Style::Default,
        [&](AlertAction&) { typed = alert->textFields()[0]->text(); }));
    root->present(alert, false);
    auto& field = *alert->textFields()[0];
    EXPECT_EQ(field.placeholder(), "Name");
    ASSERT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(window->isKeyboardVisible());
    field.insertText("Harbour");
    alert->pressAction("Save");
    TouchDriver::wait(kTransitionDurationS);
    EXPECT_EQ(typed, "Harbour");
    EXPECT_FALSE(window->isKeyboardVisible());
}

}  // namespace
}  // namespace host
