/*
 * Checks when the announcement of a feature version is due and how its page behaves. The rule
 * tests need only a settings store on disk and version strings. The page tests build the view
 * controller from a set of callbacks that read the fixture's fields when called, so a test changes
 * a field and then presses a button or calls the page. Results are looked at after the main queue
 * has run, and animations end only when the virtual clock is moved on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/logo_view_controller.h"
#include "app/shell/whats_new.h"
#include "app/ui/orvi_main_window.h"
#include "design/lumetta_button_variants.h"
#include "design/lumetta_option_views.h"
#include "engine/api/map/reachability.h"
#include "host/controller/host_alert_controller.h"
#include "host/device/host_application.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/reachability_fake.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

class WhatsNewRule : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir / "defaults").string()};
};

// The app's version has to be exactly 22.0: neither 22.0.1 nor "22.0 b" counts, whatever is
// stored. For 22.0 itself the stored version decides: missing or 21.5 means due, while 22.0 or the
// later 23.0 means already seen.
TEST_F(WhatsNewRule, DueOnlyForTheFeatureVersionUntilConfirmed) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string app;
        bool due;
    };
    const Case kCases[] = {
        {"nothing stored, app 22.0", std::nullopt, "22.0", true},
        {"21.5 stored, app 22.0", "21.5", "22.0", true},
        {"22.0 stored, app 22.0", "22.0", "22.0", false},
        {"nothing stored, app 22.1", std::nullopt, "22.1", false},
        {"21.5 stored, app 22.1", "21.5", "22.1", false},
        {"nothing stored, app 22.0.1", std::nullopt, "22.0.1", false},
        {"21.5 stored, app 22.0.1", "21.5", "22.0.1", false},
        {"nothing stored, app with a build word", std::nullopt, "22.0 b", false},
        {"21.5 stored, app with a build word", "21.5", "22.0 b", false},
        {"nothing stored, app 21.9", std::nullopt, "21.9", false},
        {"a later version stored, app 22.0", "23.0", "22.0", false},
    };
    for (const Case& c : kCases) {
        // Clears what the case before stored, so that a case without a stored version really
        // starts with the key missing.
        defaults.Remove(kWhatsNewVersionCheckedKey);
        if (c.stored) defaults.SetString(kWhatsNewVersionCheckedKey, *c.stored);
        EXPECT_EQ(WhatsNew::shouldShow(defaults, c.app), c.due) << c.name;
    }
}

TEST_F(WhatsNewRule, ConfirmingRecordsTheFeatureVersionAndEndsTheAnnouncement) {
    // Shows that the announcement was due beforehand, so the false further down is the effect of
    // confirming.
    ASSERT_TRUE(WhatsNew::shouldShow(defaults, "22.0"));
    WhatsNew::currentVersionSaw(defaults);
    EXPECT_EQ(defaults.String(kWhatsNewVersionCheckedKey), std::optional<std::string>("22.0"));
    EXPECT_FALSE(WhatsNew::shouldShow(defaults, "22.0"));
    // Saved, not only kept in memory.
    host::SettingsStore reread{(dir / "defaults").string()};
    EXPECT_EQ(reread.String(kWhatsNewVersionCheckedKey), std::optional<std::string>("22.0"));
}

TEST_F(WhatsNewRule, TheOlderReleasesKeyIsRemovedAndPlaysNoPart) {
    for (const bool oldValue : {true, false}) {
        defaults.Remove(kWhatsNewVersionCheckedKey);
        defaults.SetBool(kWhatsNewOldVersionCheckedKey, oldValue);
        // The question has a side effect: shouldShow removes the old key and saves the store, as
        // the reread below shows. The answer is true for both old values, so the old key does not
        // count as a confirmation.
        EXPECT_TRUE(WhatsNew::shouldShow(defaults, "22.0")) << oldValue;
        EXPECT_FALSE(defaults.Contains(kWhatsNewOldVersionCheckedKey));
        host::SettingsStore reread{(dir / "defaults").string()};
        EXPECT_FALSE(reread.Contains(kWhatsNewOldVersionCheckedKey));
    }
    // Also when the app is not the feature version.
    defaults.SetString(kWhatsNewOldVersionCheckedKey, "22.0");
    // The old key holds text this time and the answer is false, yet the key still goes: its
    // removal depends on neither its type nor the result.
    EXPECT_FALSE(WhatsNew::shouldShow(defaults, "21.0"));
    EXPECT_FALSE(defaults.Contains(kWhatsNewOldVersionCheckedKey));
}

// A monitor with no watch whose status the test sets (online unless told).
struct TestReachability : testsupport::FakeReachability {
    // Status 1 is the online state here; the offline test sets 0.
    TestReachability() : FakeReachability(1) {}
};

class WhatsNewPage : public ::testing::Test {
protected:
    // Declared first, so that the clock is in place before the page and window exist and is
    // destroyed after them.
    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir / "defaults").string()};
    std::shared_ptr<TestReachability> reachability = std::make_shared<TestReachability>();
    std::shared_ptr<host::Window> window;
    std::shared_ptr<WhatsNewViewController> page;
    std::shared_ptr<host::ViewController> container = std::make_shared<host::ViewController>();
    // Weak, so that holding the delegate here does not keep the page alive.
    std::weak_ptr<ApplicationSetupDelegate> setupDelegate;
    // With -1 the end of set-up shows no alert, so only a test that sets another value can get
    // one.
    std::int64_t update = -1;
    std::size_t openedBefore = 0;
    // The application's list of opened addresses is shared by the program and keeps growing, so
    // only the part past the remembered count belongs to this test. With 3 entries at the start
    // and one opened since, the result is the entry at index 3 alone.
    std::vector<std::string> opened() const {
        const auto all = host::Application::Shared().OpenedURLs();
        return {all.begin() + static_cast<std::ptrdiff_t>(openedBefore), all.end()};
    }
    int storeOpened = 0;

    void SetUp() override {
        openedBefore = host::Application::Shared().OpenedURLs().size();
        WhatsNewServices s;
        s.defaults = &defaults;
        s.startSetup = [this](std::weak_ptr<ApplicationSetupDelegate> d) { setupDelegate = d; };
        s.checkupdate = [this] { return update; };
        s.openAppStorePage = [this] { ++storeOpened; };
        s.makeMainContainer = [this] { return container; };
        s.window = [this] { return window; };
        s.reachability = [this] { return reachability; };
        s.makerWebSite = "https://maker.example";
        // The window does not exist yet at this point. The window callback reads the member when
        // it is called, so the page gets the real window once the next line has run.
        page = WhatsNewViewController::Create(s);
        window = std::make_shared<host::Window>(host::Screen::main().bounds());
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        SetMainWindowProvider([this] { return window; });
        host::main_queue::runUntilIdle();
    }
    void TearDown() override {
        // The provider captures the fixture and has to go first. The page and window are released
        // next, and the queue then runs while the fixture still exists, because work already
        // posted may use its fields. What is left on the run loop is dropped so that it cannot
        // reach the next test.
        SetMainWindowProvider({});
        page.reset();
        window.reset();
        host::main_queue::runUntilIdle();
        host::RunLoop::main().discardPending();
    }
    // Null both when nothing is presented and when the presented controller is not an alert. The
    // window must have a root controller.
    host::AlertController* alert() const {
        return dynamic_cast<host::AlertController*>(
            window->rootViewController()->presentedViewController());
    }
};

TEST_F(WhatsNewPage, AttachesItselfToTheSetUpAndShowsItsButtons) {
    // Compares the page's delegate part, whose address can differ from that of the page object
    // itself.
    EXPECT_EQ(setupDelegate.lock().get(), static_cast<ApplicationSetupDelegate*>(page.get()));
    ASSERT_NE(page->twoOptionView(), nullptr);
    EXPECT_FALSE(page->waitDidEndSetup());
    EXPECT_FALSE(page->twoOptionView()->mainActionButton->isHidden());
    EXPECT_EQ(page->twoOptionView()->messageText->attributedText()->text(),
              "What's new\n\nView seabed areas in an updated color palette and query details "
              "about the nature of the sea floor.\n\n");
    // The chart picture fades in from 0.2 over 1.5 s; the animation is
    // removed when it ends.
    EXPECT_DOUBLE_EQ(page->backgroundImage()->alpha(), 1.0);
    // The alpha above already reads as its final value while the fade runs, so only the layer's
    // animation keys tell that it is still going.
    EXPECT_FALSE(page->backgroundImage()->layer().animationKeys().empty());
    // 1600 ms is just past the 1.5 s the fade takes.
    clock.advance(std::chrono::milliseconds(1600));
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(page->backgroundImage()->layer().animationKeys().empty());
}

TEST_F(WhatsNewPage, OkRecordsTheVersionAndPutsTheMainContainerAtTheRoot) {
    page->twoOptionView()->mainActionButton->sendActionsForControlEvents(
        host::ControlEventTouchUpInside);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(defaults.String(kWhatsNewVersionCheckedKey), std::optional<std::string>("22.0"));
    // Compares identity: the root must be the very controller the makeMainContainer callback
    // returned.
    EXPECT_EQ(window->rootViewController().get(), container.get());
}

TEST_F(WhatsNewPage, PrivacyLinkOfflineShowsTheConnectionAlertAndOpensNothing) {
    reachability->status = 0;
    page->twoOptionView()->secondaryActionButton->sendActionsForControlEvents(
        host::ControlEventTouchUpInside);
    host::main_queue::runUntilIdle();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "Connection failed");
    EXPECT_EQ(alert()->message(), "Please check your connection and try again later");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "Dismiss");
    EXPECT_TRUE(opened().empty());
}

TEST_F(WhatsNewPage, PrivacyLinkOnlineOpensTheMakersPage) {
    // The second round has no monitor at all, which the page treats like being online. The order
    // matters, because the monitor is not put back after the reset.
    for (const bool monitorExists : {true, false}) {
        // Moves the starting point on, so that the second round does not see the address opened by
        // the first.
        openedBefore = host::Application::Shared().OpenedURLs().size();
        if (!monitorExists) reachability.reset();
        page->openPrivacyPolicy();
        host::main_queue::runUntilIdle();
        EXPECT_EQ(opened(), std::vector<std::string>{"https://maker.example/legal/privacy-policy"})
            << monitorExists;
        EXPECT_EQ(alert(), nullptr);
    }
}

TEST_F(WhatsNewPage, EndOfSetUpChecksForUpdatesAndAlwaysPostsTheEnd) {
    struct Case {
        std::int64_t update;
        bool alertShown;
    };
    // Results 1 and 0 bring up the alert, -1 and 2 do not; the end of set-up is posted once in
    // each of the four cases.
    for (const Case c : {Case{1, true}, Case{0, true}, Case{-1, false}, Case{2, false}}) {
        int posted = 0;
        const auto token = host::NotificationCenter::defaultCenter().addObserver(
            this, kNotifyApplicationDidEndSetup, nullptr,
            [&posted](const host::Notification&) { ++posted; });
        update = c.update;
        page->applicationDidEndSetup();
        host::main_queue::runUntilIdle();
        EXPECT_EQ(posted, 1) << c.update;
        EXPECT_EQ(alert() != nullptr, c.alertShown) << c.update;
        if (alert() != nullptr) {
            // Once it is on screen (the presentation's animation).
            clock.advance(std::chrono::seconds(1));
            host::main_queue::runUntilIdle();
            // The counter is not reset between cases, so the press is measured against its value
            // just before: the first alert takes it from 0 to 1, the second from 1 to 2.
            const int opened = storeOpened;
            EXPECT_TRUE(alert()->pressAction("Update App")) << c.update;
            // Dismissing the alert is animated and may need more than one step. The loop stops as
            // soon as the alert is gone and gives up after five steps, 2.5 s of virtual time. An
            // alert left over would spoil the next case.
            for (int i = 0; i < 5 && alert() != nullptr; ++i) {
                clock.advance(std::chrono::milliseconds(500));
                host::main_queue::runUntilIdle();
            }
            EXPECT_EQ(alert(), nullptr) << c.update;
            host::main_queue::runUntilIdle();
            EXPECT_EQ(storeOpened, opened + 1) << c.update;
        }
        // The observer holds a reference to this round's counter, which ends with the loop body,
        // so it has to be removed before the next round posts again.
        host::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

}  // namespace
}  // namespace brisel
