#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/shell/logo_view_controller.h"
#include "app/shell/orvi_main_view_container.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/services/host_user_notifications.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_window.h"
#include "tests/support/generous_wait.h"
#include "tests/support/temp_dir.h"

namespace brisel {
namespace {

using std::chrono::milliseconds;

// The notification centre answers on a global queue; the flow goes on once
// the answer has hopped to the main queue. Waits for every answer and runs
// what it posted, until nothing more is asked.
void SettleNotificationAnswers() {
    // An answer run from the main queue can ask the centre again, so the loop ends only after a
    // drain that ran nothing.
    do {
        ASSERT_TRUE(host::main_queue::runUntil(
            [] { return host::UserNotificationCenter::Shared().UndeliveredAnswers() == 0; },
            testsupport::kGenerousWait));
    } while (host::main_queue::runUntilIdle() > 0);
}

// Runs the main queue while the virtual clock moves on by `span`, a tenth of
// a second at a time so that an answer asked for at one instant is taken
// before the clock goes far past it.
template <typename Clock>
void RunOn(Clock& clock, milliseconds span) {
    constexpr milliseconds kStep(100);
    // Answers still due from before the call are taken at the present instant, before the clock
    // moves at all.
    SettleNotificationAnswers();
    while (span > milliseconds(0)) {
        // The last step is cut to what is left, so a span of 250 ms runs as 100, 100 and 50 and
        // the clock never overshoots.
        const milliseconds step = std::min(span, kStep);
        clock.advance(step);
        SettleNotificationAnswers();
        span -= step;
    }
}

// The defaults describe a signed-in user who gave both consents, has accepted the terms and has no
// update or news due; a case sets just what differs from that.
struct FlowCase {
    const char* name;
    bool loggedIn = true;
    bool termsDue = false;
    bool consentsSucceed = true;
    std::set<std::string> consents = {kTermsOfServiceConsentKey, kMarketingConsentKey};
    double answerAfterS = 0.5;  // negative: never
    double tokenAtS = -1;       // negative: no refresh reported
    // Both counts are written to the settings before the page is created, as if left by earlier
    // sessions.
    std::int64_t counter = 2;
    std::int64_t shown = 1;
    host::NotificationAuthorization authorization = host::NotificationAuthorization::kAuthorized;
    bool whatsNew = false;
    // The cases use -1 for no update, 0 for one that is offered and 1 for one that is required.
    std::int64_t update = -1;
    // Entries read `what@second` in the order the services were asked; an empty list means the
    // flow asked for no page and no refresh.
    std::vector<std::string> expected;
};

// The clock is declared first and so is destroyed last, after the settings store and the window
// that live under it.
class LaunchFlowTest : public ::testing::TestWithParam<FlowCase> {
protected:
    host::ScopedVirtualClock clock;
    testsupport::TempDir dir;
    host::SettingsStore defaults{(dir.path() / "defaults").string()};
    std::shared_ptr<host::Window> window;
    std::vector<std::string> log;
    int setupEnds = 0;

    double elapsedS() const {
        return std::chrono::duration<double>(clock.now() - host::Clock::TimePoint(0)).count();
    }
    // The cast drops the fraction, so a root page made at 10.5 s, half a second after the refresh
    // at 10 s, is logged as `root@10`.
    std::string at(const std::string& what) const {
        return what + "@" + std::to_string(static_cast<int>(elapsedS()));
    }

    // Seeds settings and notification state before the page exists, because the flow may read them
    // as soon as it starts. The caller gets a shared pointer and may drop it: the window's root
    // keeps the page alive.
    std::shared_ptr<LogoViewController> launch(const FlowCase& c) {
        if (!c.termsDue) defaults.SetBool("userAcceptedTOS_PP_Key", true);
        defaults.SetInteger("pushNotificationSessionCounter", c.counter);
        defaults.SetInteger("pushNotificationPageNumberOfTimeWasShown", c.shown);
        host::UserNotificationCenter::Shared().Reset();
        host::UserNotificationCenter::Shared().SetAuthorizationStatus(c.authorization);
        host::NotificationCenter::defaultCenter().addObserver(
            this, kNotifyApplicationDidEndSetup, nullptr,
            [this](const host::Notification&) { ++setupEnds; });

        LaunchFlowServices services;
        services.defaults = &defaults;
        // The end of setup is posted, not called on the spot, so it arrives after the caller has
        // returned. A delegate that is gone by then is skipped.
        services.startSetup = [](std::weak_ptr<ApplicationSetupDelegate> delegate) {
            host::main_queue::post([delegate] {
                if (auto held = delegate.lock()) held->applicationDidEndSetup();
            });
        };
        services.checkupdate = [c] { return c.update; };
        services.userIsCorrectlyLogged = [c] { return c.loggedIn; };
        // With a negative delay `done` is dropped uncalled, which leaves the flow to its own
        // time-out.
        services.refreshConsents = [this, c](std::function<void(bool)> done) {
            log.push_back(at("refresh"));
            if (c.answerAfterS >= 0) {
                host::main_queue::postAfter(std::chrono::duration_cast<host::Duration>(
                                                std::chrono::duration<double>(c.answerAfterS)),
                                            [done, c] { done(c.consentsSucceed); });
            }
        };
        services.getConsents = [c] { return c.consents; };
        services.whatsNewShouldShow = [c] { return c.whatsNew; };
        // The page returned here is a bare controller that never reports back, so the flow stops
        // at it and this is the last entry in the log. The consents and push pages below work the
        // same way.
        services.makeWhatsNewPage = [this] {
            log.push_back(at("whatsNew"));
            return std::make_shared<host::ViewController>();
        };
        services.makeConsentsPage = [this](std::vector<std::string> keys, std::function<void()>) {
            std::string text = "consents";
            for (const auto& key : keys) text += " " + key;
            log.push_back(at(text));
            return std::make_shared<host::ViewController>();
        };
        services.makePushPermissionPage = [this] {
            log.push_back(at("push"));
            return std::make_shared<host::ViewController>();
        };
        services.makeMainContainer = [this] {
            log.push_back(at("root"));
            return std::make_shared<OrviMainViewContainer>(&defaults);
        };
        // Reads the member when called, since the window is assigned only after the services are
        // filled in.
        services.window = [this] { return window; };

        window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        auto page = LogoViewController::Create(services);
        window->setRootViewController(page);
        window->makeKeyAndVisible();
        // The delay counts from virtual time at launch; the notification goes out once RunOn has
        // moved the clock that far.
        if (c.tokenAtS >= 0) {
            host::main_queue::postAfter(std::chrono::duration_cast<host::Duration>(
                                            std::chrono::duration<double>(c.tokenAtS)),
                                        [] {
                                            host::UserInfo info;
                                            info.setInt("status", kLoginTokenRefreshedStatus);
                                            host::NotificationCenter::defaultCenter().post(
                                                kAuthenticationStatusChanged, nullptr,
                                                std::move(info));
                                        });
        }
        return page;
    }
    // The observer goes first because its callback holds `this`. Releasing the window lets go of
    // the root page, and the extra second then runs work it left behind before the remaining
    // timers are thrown away.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        window.reset();
        RunOn(clock, milliseconds(1000));
        host::UserNotificationCenter::Shared().Reset();
        host::RunLoop::main().discardPending();
    }
};

TEST_P(LaunchFlowTest, FollowsTheLaunchSteps) {
    const FlowCase& c = GetParam();
    // Held weakly, so that the window is the owner and the test can see whether the page is freed
    // when the root is replaced.
    std::weak_ptr<LogoViewController> page = launch(c);
    // Thirty seconds lie well past the latest expected entry, at 15 s, so a step that wrongly ran
    // twice would show up in the log too.
    RunOn(clock, milliseconds(30000));
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(setupEnds, 1);
    const bool rooted = dynamic_cast<OrviMainViewContainer*>(window->rootViewController().get());
    // The main container must be the root exactly when the last expected entry starts with
    // `root@`. An empty list, as in the update cases, expects the logo page to stay.
    EXPECT_EQ(rooted, !c.expected.empty() && c.expected.back().rfind("root@", 0) == 0);
    if (rooted) {
        EXPECT_TRUE(page.expired()) << "the logo page goes away with the old root";
    }
}

std::vector<FlowCase> Cases() {
    std::vector<FlowCase> cases;
    FlowCase c;
    c.name = "ConsentsGivenCounterTwoShownOnce";
    c.expected = {"refresh@10", "root@10"};
    cases.push_back(c);

    c = {};
    c.name = "PageNeverShownAndNotAskedYet";
    c.shown = 0;
    c.authorization = host::NotificationAuthorization::kNotDetermined;
    c.expected = {"refresh@10", "push@10"};
    cases.push_back(c);

    // This case and the next differ only in how often the page was shown: after three times the
    // flow goes to the root, after two it still asks.
    c = {};
    c.name = "CounterFiveShownThreeTimes";
    c.counter = 5;
    c.shown = 3;
    c.authorization = host::NotificationAuthorization::kNotDetermined;
    c.expected = {"refresh@10", "root@10"};
    cases.push_back(c);

    c = {};
    c.name = "CounterFiveShownTwice";
    c.counter = 5;
    c.shown = 2;
    c.authorization = host::NotificationAuthorization::kNotDetermined;
    c.expected = {"refresh@10", "push@10"};
    cases.push_back(c);

    // The refresh starts at 2 s and is answered at 2.5 s, which still logs as 2. No second refresh
    // may follow at 10 s, where it starts without a token.
    c = {};
    c.name = "TokenAtTwoSecondsRunsTheConsentsStageOnce";
    c.tokenAtS = 2;
    c.expected = {"refresh@2", "root@2"};
    cases.push_back(c);

    // The service's answer includes the terms consent, so just the marketing key is asked for
    // although the stored terms flag is unset.
    c = {};
    c.name = "MarketingConsentMissing";
    c.consents = {kTermsOfServiceConsentKey};
    c.termsDue = true;
    c.expected = {"refresh@10", std::string("consents ") + kMarketingConsentKey + "@10"};
    cases.push_back(c);

    c = {};
    c.name = "ConsentsFailedAskOnlyTheDueTerms";
    c.termsDue = true;
    c.consentsSucceed = false;
    c.expected = {"refresh@10", std::string("consents ") + kTermsOfServiceConsentKey + "@10"};
    cases.push_back(c);

    // The refresh at 10 s would be answered at 18 s, but the flow gives up waiting at 15 s. The
    // late answer must not add another entry.
    c = {};
    c.name = "ConsentsAnsweredAfterTheTimeOutContinueOnce";
    c.answerAfterS = 8;
    c.shown = 0;
    c.authorization = host::NotificationAuthorization::kNotDetermined;
    c.expected = {"refresh@10", "root@15"};  // the time-out skips the push page
    cases.push_back(c);

    c = {};
    c.name = "ConsentsNeverAnsweredWithTermsDue";
    c.answerAfterS = -1;
    c.termsDue = true;
    c.expected = {"refresh@10", std::string("consents ") + kTermsOfServiceConsentKey + "@15"};
    cases.push_back(c);

    // Without a signed-in user no consents are fetched, so the log has no refresh entry.
    c = {};
    c.name = "SignedOutWithoutDueTerms";
    c.loggedIn = false;
    c.expected = {"root@10"};
    cases.push_back(c);

    c = {};
    c.name = "WhatsNewDue";
    c.whatsNew = true;
    c.expected = {"refresh@10", "whatsNew@10"};
    cases.push_back(c);

    // Setup still ends once in this case and the next, which the test body checks, but nothing
    // after it is asked for.
    c = {};
    c.name = "RequiredUpdateStopsTheLaunch";
    c.update = 1;
    c.expected = {};
    cases.push_back(c);

    c = {};
    c.name = "OfferedUpdateWaitsForTheUser";
    c.update = 0;
    c.expected = {};
    cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchFlowTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogoPageLayout, WordmarksSideBySideInLandscapeStackedInPortrait) {
    host::ScopedVirtualClock clock;
    const host::DeviceProfile saved = host::Device::Current().Profile();
    struct Case {
        host::DeviceOrientation orientation;
        host::StackView::Axis axis;
        double spacing;
    };
    const Case kCases[] = {
        {host::DeviceOrientation::kPortrait, host::StackView::Axis::Vertical, 10},
        {host::DeviceOrientation::kLandscapeLeft, host::StackView::Axis::Horizontal, 9},
        {host::DeviceOrientation::kLandscapeRight, host::StackView::Axis::Horizontal, 9},
    };
    for (const Case& c : kCases) {
        // Starts from the saved profile each time, so orientation is the one thing that changes
        // between cases.
        host::DeviceProfile profile = saved;
        profile.orientation = c.orientation;
        host::Device::Current().SetProfile(profile);
        auto page = LogoViewController::Create({});
        page->loadViewIfNeeded();
        // Called by hand because the page is not in a window that would lay it out.
        page->viewWillLayoutSubviews();
        EXPECT_EQ(page->stackViewContainer().axis, c.axis);
        EXPECT_EQ(page->stackViewContainer().spacing, c.spacing);
    }
    host::Device::Current().SetProfile(saved);
}

TEST(LogoPageLayout, LoadingShowsThreeSecondsAfterAppearing) {
    host::ScopedVirtualClock clock;
    auto window = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
    auto page = LogoViewController::Create({});
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    // The two spans end at 2.9 s and 3.1 s, one on each side of the three-second mark.
    RunOn(clock, milliseconds(2900));
    EXPECT_TRUE(page->loading().isHidden());
    RunOn(clock, milliseconds(200));
    EXPECT_FALSE(page->loading().isHidden());
    // Window and local pointer both own the page, so both are released before the clock runs on.
    window.reset();
    page.reset();
    RunOn(clock, milliseconds(1000));
    host::RunLoop::main().discardPending();
}

}  // namespace
}  // namespace brisel
