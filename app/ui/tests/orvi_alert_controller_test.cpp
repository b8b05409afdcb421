/*
 * Takes alerts from building to closing: the wrapper holds a platform alert, showWithSender
 * presents it from a given or a found controller, and pressAction plays the user's tap. The
 * fixture supplies a main window with a root controller and counts the notices that an alert has
 * gone. Presenting and closing are transitions on a virtual clock, so a test calls settle between
 * such a step and its checks. The orientation tests add a scene to the window, and the last test
 * checks the two update alerts built on the same wrapper.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_update_alerts.h"
#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_popover_presentation_controller.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// The device profile is copied while the fixture is constructed, before a test can change it, and
// TearDown puts that copy back.
class AlertsTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    std::shared_ptr<host::Window> window =
        std::make_shared<host::Window>(host::Rect{0, 0, 390, 844});
    std::shared_ptr<host::ViewController> root = std::make_shared<host::ViewController>();
    int dismissedNotices = 0;
    host::DeviceProfile savedDevice = host::Device::Current().Profile();

    void SetUp() override {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // The provider holds its own shared pointer to the window, which lasts until TearDown sets
        // an empty provider.
        SetMainWindowProvider([w = window] { return w; });
        // The block captures this fixture and is filed under its address, so it has to be removed
        // before the fixture is destroyed; a later notice would otherwise write to a dead counter.
        host::NotificationCenter::defaultCenter().addObserver(
            this, kAlertViewDidDismissNotification, nullptr,
            [this](const host::Notification&) { ++dismissedNotices; });
    }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        SetMainWindowProvider({});
        host::Device::Current().SetProfile(savedDevice);
        host::main_queue::runUntilIdle();
    }
    // Twice the length of a transition, so that one started just before has surely ended.
    static void settle() { host::TouchDriver::wait(host::kTransitionDurationS * 2); }
};

TEST_F(AlertsTest, ActionWithHandlerRunsOnceThenAnnouncesTheEnd) {
    int runs = 0;
    auto wrapper = ORVIAlertController::alertWithTitle("Delete?", "Really");
    auto action = ORVIAlertAction::actionWithTitle("Delete", ORVIAlertAction::Style::Destructive,
                                                   [&](ORVIAlertAction&) { ++runs; });
    wrapper->addAction(action);
    EXPECT_EQ(action->alertController(), wrapper);
    // No sender and no controller are given, so the wrapper has to find a presenter by itself,
    // starting from the main window.
    ASSERT_TRUE(wrapper->showWithSender(std::monostate{}, nullptr, true));
    settle();
    EXPECT_TRUE(wrapper->isVisible());
    ASSERT_TRUE(wrapper->weakPresentedObjectStorage()->pressAction("Delete"));
    settle();
    EXPECT_EQ(runs, 1);
    // The notice comes once, from the action with its handler; the alert's disappearance does not
    // add another.
    EXPECT_EQ(dismissedNotices, 1);
    action->performAction();  // the handler was released
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(dismissedNotices, 1);
    EXPECT_FALSE(wrapper->isVisible());
}

TEST_F(AlertsTest, ActionWithoutHandlerClosesSilently) {
    auto wrapper = ORVIAlertController::alertWithTitle("Note", "");
    wrapper->addAction(ORVIAlertAction::actionWithTitle("OK", {}));
    wrapper->showWithSender(std::monostate{}, nullptr, false);
    settle();
    ASSERT_TRUE(wrapper->weakPresentedObjectStorage()->pressAction("OK"));
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // An alert that has actions leaves the notice to them, and an action without a handler posts
    // none. Code that waits for the notice does not hear of this closing.
    EXPECT_EQ(dismissedNotices, 0);
}

TEST_F(AlertsTest, AlertWithoutActionsAnnouncesWhenItDisappears) {
    auto wrapper = ORVIAlertController::alertWithTitle("Working", "");
    wrapper->showWithSender(std::monostate{}, nullptr, false);
    settle();
    // With no action to press, closing has to come from code, and then the disappearance itself
    // posts the notice.
    wrapper->dismissAnimated(false);
    settle();
    EXPECT_EQ(dismissedNotices, 1);
}

TEST_F(AlertsTest, QueriesAndLogoutClosingOverTwoAlertsOneMarked) {
    EXPECT_FALSE(ORVIAlertController::hasVisibleAlertController());
    auto first = ORVIAlertController::alertWithTitle("Plain", "");
    first->addAction(ORVIAlertAction::actionWithTitle("OK", {}));
    first->showWithSender(std::monostate{}, nullptr, false);
    settle();
    EXPECT_TRUE(ORVIAlertController::hasVisibleAlertController());
    // Being visible is not enough for this query: the alert has to be marked as one to close on
    // logout.
    EXPECT_FALSE(ORVIAlertController::hasDismissableOnLogoutAlertControllerOnScreen());

    // The last argument is the mark. The second alert is presented from the first, which gives a
    // chain of root, first and second.
    auto second = ORVIAlertController::alertWithTitle("Shared item", "", true);
    second->addAction(ORVIAlertAction::actionWithTitle("OK", {}));
    ASSERT_TRUE(
        second->showWithSender(std::monostate{}, first->weakPresentedObjectStorage().get(), false));
    settle();
    EXPECT_TRUE(ORVIAlertController::hasDismissableOnLogoutAlertControllerOnScreen());

    int completions = 0;
    // One marked alert is enough to close the whole chain, the unmarked one under it included. The
    // completion therefore has to bear being called more than once.
    ORVIAlertController::dismissAlertOnlogoutWithCompletion([&] { ++completions; });
    settle();
    EXPECT_EQ(completions, 2);  // once per alert closed
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(ORVIAlertController::hasVisibleAlertController());
    // With no alert up the completion is not called, so logout work that must happen in every case
    // cannot rest on it alone.
    ORVIAlertController::dismissAlertOnlogoutWithCompletion([&] { ++completions; });
    EXPECT_EQ(completions, 2);  // no alert: never called
}

TEST_F(AlertsTest, NoMainWindowRootAnswersNoAndShowsNothing) {
    // The window is still the key window here; only the provider is gone. The alerts therefore go
    // by the provider's answer and do not fall back on the key window.
    SetMainWindowProvider({});
    EXPECT_FALSE(ORVIAlertController::hasVisibleAlertController());
    EXPECT_FALSE(ORVIAlertController::hasDismissableOnLogoutAlertControllerOnScreen());
    auto wrapper = ORVIAlertController::alertWithTitle("T", "M");
    EXPECT_FALSE(wrapper->showWithSender(std::monostate{}, nullptr, false));
}

TEST_F(AlertsTest, PresenterIsTheVisibleControllerOfAPresentedNavigation) {
    auto top = std::make_shared<host::ViewController>();
    auto navigation = std::make_shared<host::NavigationController>(top);
    root->present(navigation, false);
    settle();
    // The search goes from the root to the navigation controller it presents, and on to the
    // controller visible inside that, not stopping at the container.
    EXPECT_EQ(ORVIAlertController::defaultPresenter(), top.get());

    auto wrapper = ORVIAlertController::alertWithTitle("T", "");
    bool completed = false;
    wrapper->showWithSender(std::monostate{}, nullptr, false, [&] { completed = true; });
    settle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(AlertAttachedTo(*top), wrapper);  // lives as long as its presenter
}

TEST_F(AlertsTest, ActionSheetNeedsAController) {
    auto sheet = ORVIAlertController::actionSheetWithTitle("Share");
    bool completed = false;
    // An alert would look for a presenter here; a sheet refuses and returns false. Its completion
    // is dropped too, so the caller has to go by the result.
    EXPECT_FALSE(
        sheet->showWithSender(std::monostate{}, nullptr, false, [&] { completed = true; }));
    settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(sheet->showWithSender(std::monostate{}, root.get(), false));
}

TEST_F(AlertsTest, PadSheetWithAnUnknownSenderHasNoArrowOverThePresenter) {
    host::DeviceProfile pad = savedDevice;
    pad.idiom = host::UserInterfaceIdiom::kPad;
    host::Device::Current().SetProfile(pad);
    // The device, the screen and the window each carry their own idea of being a pad, so all three
    // are changed to agree.
    host::ScreenMetrics metrics = host::Screen::main().metrics();
    metrics.traits = host::TraitCollection::pad();
    host::Screen::main().setMetrics(metrics);
    window->setTraitCollection(host::TraitCollection::pad());
    auto sheet = ORVIAlertController::actionSheetWithTitle("Share");
    sheet->addAction(ORVIAlertAction::actionWithTitle("Copy", {}));
    auto* popover = sheet->weakPresentedObjectStorage()->popoverPresentationController();
    ASSERT_NE(popover, nullptr);
    sheet->showWithSender(AlertSenderOther{}, root.get(), false);
    // No arrow direction is allowed, because this sender gives no place to point at. The source is
    // then the whole view of the presenter, which still gives the popover the anchor it needs.
    EXPECT_EQ(popover->permittedArrowDirections(), 0u);
    EXPECT_EQ(popover->sourceView(), root->view());
    EXPECT_EQ(popover->sourceRect(), root->view()->bounds());
    // TearDown restores the device profile but not the screen's metrics, so they are reset here.
    host::Screen::main().resetToDevice();
}

TEST_F(AlertsTest, OffMainPresenterWaitsUntilShown) {
    std::atomic<bool> returned{false};
    std::shared_ptr<ORVIAlertController> shown;
    // The call on the worker returns only after the main queue has shown the alert.
    std::thread worker([&] {
        shown = ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
            "Connection request", "Accept?", nullptr, true);
        returned = true;
    });
    // The main thread has to run its queue while it waits. Joining the worker first would leave
    // both threads waiting for each other. The time limit turns a call that does not return into a
    // failed assertion.
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return returned.load(); }, std::chrono::seconds(10)));
    // After the join the worker's write to the plain shared pointer is visible here, so it needs
    // no lock.
    worker.join();
    ASSERT_NE(shown, nullptr);
    settle();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->weakPresentedObjectStorage()->dismissableOnLogout());
    ASSERT_EQ(shown->weakPresentedObjectStorage()->actions().size(), 1u);
    EXPECT_EQ(shown->weakPresentedObjectStorage()->actions()[0]->title(), "OK");
    EXPECT_EQ(shown->weakPresentedObjectStorage()->actions()[0]->style(),
              host::AlertAction::Style::Cancel);
}

TEST_F(AlertsTest, DismissPresenterUsesDismissUnmarked) {
    // Called on the main thread this presenter returns by itself, with nobody running the queue
    // for it. The mark for logout is left out and defaults to unmarked.
    auto shown = ORVIAlertController::presentDismissableAlertWithTitle("Offline", "", nullptr);
    settle();
    EXPECT_EQ(shown->weakPresentedObjectStorage()->actions()[0]->title(), "Dismiss");
    EXPECT_FALSE(shown->weakPresentedObjectStorage()->dismissableOnLogout());
}

TEST_F(AlertsTest, DescriptionNamesTitleAndActions) {
    auto wrapper = ORVIAlertController::alertWithTitle("Title", "");
    wrapper->addAction(ORVIAlertAction::actionWithTitle("A", {}));
    wrapper->addCancelActionWithHandler({});
    const std::string text = wrapper->description();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // What stands between it and the title is not compared.
    EXPECT_EQ(text.rfind("<ORVIAlertController: ", 0), 0u);
    // The cancel action was added without a title and brings its own.
    EXPECT_NE(text.find(" , title:Title, actions:(A, Cancel)>"), std::string::npos);
}

// The mask follows the interface orientation of the main window's scene,
// not the way the device happens to be held.
TEST_F(AlertsTest, AlertOrientationsFollowTheMainWindowsInterface) {
    host::SceneSession session;
    session.persistentIdentifier = "alerts";
    auto scene = std::make_shared<host::WindowScene>(session, window->frame());
    scene->attach(window);
    struct Case {
        host::UserInterfaceIdiom idiom;
        host::InterfaceOrientation interface;
        host::DeviceOrientation device;
        std::uint32_t mask;
    };
    // The masks add up bits: 2 for portrait, 4 for upside down and 24 for both landscapes, which
    // makes 30 for all of them on a pad. In the phone rows the device is held differently from the
    // interface, so a mask taken from the device would fail.
    const Case cases[] = {
        {host::UserInterfaceIdiom::kPad, host::InterfaceOrientation::Portrait,
         host::DeviceOrientation::kPortrait, 30},
        {host::UserInterfaceIdiom::kPhone, host::InterfaceOrientation::LandscapeLeft,
         host::DeviceOrientation::kPortrait, 24},
        {host::UserInterfaceIdiom::kPhone, host::InterfaceOrientation::LandscapeRight,
         host::DeviceOrientation::kFaceUp, 24},
        {host::UserInterfaceIdiom::kPhone, host::InterfaceOrientation::PortraitUpsideDown,
         host::DeviceOrientation::kPortrait, 4},
        {host::UserInterfaceIdiom::kPhone, host::InterfaceOrientation::Portrait,
         host::DeviceOrientation::kLandscapeLeft, 2},
    };
    // One alert serves all the cases, so its mask has to be worked out at each question and not
    // kept from when it was made.
    auto alert = ORVIAlertController::alertWithTitle("Note", "");
    for (const Case& c : cases) {
        host::DeviceProfile profile = savedDevice;
        profile.idiom = c.idiom;
        profile.orientation = c.device;
        host::Device::Current().SetProfile(profile);
        scene->setInterfaceOrientation(c.interface);
        EXPECT_EQ(AlertSupportedInterfaceOrientations(), c.mask) << static_cast<int>(c.interface);
        EXPECT_EQ(alert->weakPresentedObjectStorage()->supportedInterfaceOrientations(), c.mask);
    }
    scene->setInterfaceOrientation(host::InterfaceOrientation::Portrait);
    scene->detach(window.get());
    // Without a scene: portrait.
    host::DeviceProfile phone = savedDevice;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    host::Device::Current().SetProfile(phone);
    EXPECT_EQ(AlertSupportedInterfaceOrientations(), 2u);
}

// A phone held in landscape with an alert up: turning the device does not
// turn the screen under the alert; once it has gone, the screen turns.
TEST_F(AlertsTest, APhoneDoesNotTurnUnderAnAlert) {
    host::DeviceProfile phone = savedDevice;
    phone.idiom = host::UserInterfaceIdiom::kPhone;
    host::Device::Current().SetProfile(phone);
    host::SceneSession session;
    session.persistentIdentifier = "turning";
    auto scene = std::make_shared<host::WindowScene>(session, window->frame());
    scene->attach(window);
    // The alert's mask is now 24, both landscapes, which leaves portrait out.
    scene->setInterfaceOrientation(host::InterfaceOrientation::LandscapeLeft);
    auto wrapper = ORVIAlertController::alertWithTitle("Anchor dragging", "");
    wrapper->addAction(ORVIAlertAction::actionWithTitle("OK", {}));
    ASSERT_TRUE(wrapper->showWithSender(std::monostate{}, nullptr, false));
    settle();
    const int portrait = static_cast<int>(host::DeviceOrientation::kPortrait);
    // The answer tells whether the screen turned. The interface orientation is checked as well,
    // since it must not have changed behind a refusal.
    EXPECT_FALSE(scene->deviceDidRotate(portrait));
    EXPECT_EQ(scene->interfaceOrientation(), host::InterfaceOrientation::LandscapeLeft);
    ASSERT_TRUE(wrapper->weakPresentedObjectStorage()->pressAction("OK"));
    settle();
    // The same call with the same orientation now succeeds, so it was the alert that held the
    // screen.
    EXPECT_TRUE(scene->deviceDidRotate(portrait));
    EXPECT_EQ(scene->interfaceOrientation(), host::InterfaceOrientation::Portrait);
    scene->detach(window.get());
}

}  // namespace
}  // namespace brisel

namespace brisel {
namespace {

TEST_F(AlertsTest, UpdateAlertsOfferOrRequireTheUpdate) {
    // Both handlers write to one list, so a check of the whole list also shows that the other one
    // did not run.
    std::vector<std::string> ran;
    auto flexible = BuildFlexibleUpdateAlert([&] { ran.push_back("refuse"); },
                                             [&] { ran.push_back("accept"); });
    const auto& platform = *flexible->weakPresentedObjectStorage();
    EXPECT_EQ(platform.title(), "FlexibleUpdateAvailableTitle");  // untranslated: the key
    EXPECT_EQ(platform.message(), "FlexibleUpdateAvailableText");
    ASSERT_EQ(platform.actions().size(), 2u);
    EXPECT_EQ(platform.actions()[0]->title(), "No Thanks");
    // The preferred action is the second one, the update, although the refusal comes first in the
    // list.
    EXPECT_EQ(platform.preferredAction(), platform.actions()[1]);
    EXPECT_EQ(platform.actions()[1]->title(), "Update App");
    EXPECT_FALSE(ORVIAlertController::hasVisibleAlertController());  // returned, not shown
    flexible->showWithSender(std::monostate{}, nullptr, false);
    settle();
    ASSERT_TRUE(flexible->weakPresentedObjectStorage()->pressAction("No Thanks"));
    settle();
    EXPECT_EQ(ran, std::vector<std::string>{"refuse"});

    auto immediate = BuildImmediateUpdateAlert([&] { ran.push_back("accept"); });
    // The required update offers a single action and takes no handler for a refusal.
    ASSERT_EQ(immediate->weakPresentedObjectStorage()->actions().size(), 1u);
    EXPECT_EQ(immediate->weakPresentedObjectStorage()->preferredAction()->title(), "Update App");
}

}  // namespace
}  // namespace brisel
