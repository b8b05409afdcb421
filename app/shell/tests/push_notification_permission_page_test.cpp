/*
 * Runs the notification permission page from display to exit, inside a real window with a virtual
 * clock. Showing the page updates two counters in the settings and starts a fade. Either button
 * then leads to the What's New page or the main container, and the factories for these record
 * which one was built. Answers to the system question come from another thread, so tests first
 * wait for them and then let the main queue and the clock run on. The notification services are
 * shared, so they are reset on both sides of each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/push_notification_permission_page.h"
#include "design/lumetta_button_variants.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/services/host_push_messaging.h"
#include "host/services/host_user_notifications.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_image_view.h"
#include "host/window/host_window.h"
#include "tests/support/generous_wait.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

using std::chrono::milliseconds;

class PermissionPageTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the window, the page and the settings all go while
    // virtual time is still in force.
    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir.path() / "defaults").string()};
    std::shared_ptr<host::Window> window;
    std::shared_ptr<host::ViewController> presenter;
    std::shared_ptr<PushNotificationPermissionPage> page;
    std::vector<std::string> exits;
    bool whatsNewDue = false;

    void SetUp() override {
        host::UserNotificationCenter::Shared().Reset();
        host::PushMessaging::Shared().Reset();
        // Both counters start at values the page has to change, 7 to 0 and 1 to 2, so a page that
        // left them alone would be noticed.
        defaults.SetInteger("pushNotificationSessionCounter", 7);
        defaults.SetInteger("pushNotificationPageNumberOfTimeWasShown", 1);
        OnboardingExits onboarding;
        onboarding.defaults = &defaults;
        onboarding.whatsNewShouldShow = [this] { return whatsNewDue; };
        onboarding.makeWhatsNewPage = [this] {
            exits.push_back("whatsNew");
            return std::make_shared<host::ViewController>();
        };
        onboarding.makeMainContainer = [this] {
            exits.push_back("root");
            return std::make_shared<host::ViewController>();
        };
        // Reads the member when called, since the window is only created on the next line.
        onboarding.window = [this] { return window; };
        window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        presenter = std::make_shared<host::ViewController>();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        page = std::make_shared<PushNotificationPermissionPage>(onboarding);
        // Presented without animation, then settled by zero milliseconds: queued work runs, but
        // the fade stays at its start.
        presenter->present(page, false);
        settle(0);
    }
    // The queue is drained before the clock moves, so that work waiting there can start its timers
    // and animations first. It is drained again afterwards for whatever became due.
    void settle(int ms) {
        host::main_queue::runUntilIdle();
        clock.advance(milliseconds(ms));
        host::main_queue::runUntilIdle();
    }
    // The page goes before its presenter and the window. A further second then runs out what they
    // had scheduled, and the rest is discarded so that nothing fires in the next case.
    void TearDown() override {
        page.reset();
        presenter.reset();
        window.reset();
        settle(1000);
        host::RunLoop::main().discardPending();
        host::UserNotificationCenter::Shared().Reset();
        host::PushMessaging::Shared().Reset();
    }
};

TEST_F(PermissionPageTest, EachDisplayCountsItselfAndResetsTheSessionCounter) {
    EXPECT_EQ(defaults.Integer("pushNotificationPageNumberOfTimeWasShown"), 2);
    EXPECT_EQ(defaults.Integer("pushNotificationSessionCounter"), 0);
    EXPECT_TRUE(page->isModalInPresentation());
    EXPECT_TRUE(page->prefersStatusBarHidden());
    EXPECT_EQ(page->view()->accessibilityIdentifier(), "PushNotificationPermissionsPage");
}

TEST_F(PermissionPageTest, BackgroundFadesFromAFifthToFullInOneAndAHalfSeconds) {
    EXPECT_DOUBLE_EQ(page->bathimetricBackgroundImage().alpha(), 1.0);  // the model value
    EXPECT_NEAR(page->bathimetricBackgroundImage().layer().presentedOpacity(), 0.2, 0.01);
    // Halfway through 1.5 seconds the opacity has covered half of the way from 0.2 to 1.0: 0.2 +
    // 0.8 / 2 = 0.6. The next 800 ms bring the total to 1550, just past the end.
    settle(750);
    EXPECT_NEAR(page->bathimetricBackgroundImage().layer().presentedOpacity(), 0.6, 0.01);
    settle(800);
    EXPECT_DOUBLE_EQ(page->bathimetricBackgroundImage().layer().presentedOpacity(), 1.0);
}

TEST_F(PermissionPageTest, FourExits) {
    struct Case {
        const char* name;
        bool agree;
        bool grants;
        bool systemError;
        bool whatsNew;
        std::vector<std::string> expected;
        int registrations;
    };
    // Agreeing registers for push messages even when the user refuses, but not when the system
    // reports an error. An error also leads to the main container although What's New is due. "Not
    // now" never registers, whatever the user would have granted.
    const Case kCases[] = {
        {"not now, What's New due", false, true, false, true, {"whatsNew"}, 0},
        {"not now", false, true, false, false, {"root"}, 0},
        {"denied, What's New due", true, false, false, true, {"whatsNew"}, 1},
        {"granted", true, true, false, false, {"root"}, 1},
        {"system error, What's New due", true, true, true, true, {"root"}, 0},
    };
    for (const Case& c : kCases) {
        // Each case gets a new page, since its buttons stay disabled after one use. The fixture's
        // own steps are called by hand, so they have to bear being repeated.
        TearDown();
        exits.clear();
        SetUp();
        // Set after SetUp, which resets the notification centre and would wipe the grant and the
        // error. The page asks whether What's New is due only on its way out, so this is still in
        // time.
        whatsNewDue = c.whatsNew;
        host::UserNotificationCenter::Shared().SetUserGrants(c.grants);
        if (c.systemError) {
            host::UserNotificationCenter::Shared().SetAuthorizationError(
                host::Error("UNErrorDomain", 1));
        }
        if (c.agree) {
            page->agreeAction();
            // The answer comes on a global queue and hops to the main queue.
            ASSERT_TRUE(host::main_queue::runUntil(
                [] { return host::UserNotificationCenter::Shared().UndeliveredAnswers() == 0; },
                testsupport::kGenerousWait))
                << c.name;
        } else {
            page->notNowAction();
            page->notNowAction();  // a second quick tap changes nothing
        }
        settle(1000);
        // The whole list is compared, so building a second exit page would fail as well.
        EXPECT_EQ(exits, c.expected) << c.name;
        EXPECT_EQ(host::PushMessaging::Shared().RegistrationRequests(), c.registrations) << c.name;
        EXPECT_FALSE(page->agreeButton().isUserInteractionEnabled()) << c.name;
        EXPECT_FALSE(page->notNowButton().isUserInteractionEnabled()) << c.name;
    }
}

}  // namespace
}  // namespace brisel
