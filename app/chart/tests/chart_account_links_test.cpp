/*
 * Drives the chart screen inside a real window with fakes behind it, and checks which alerts,
 * pages, analytics events and map moves come out. The fixture builds chart, container and window,
 * then puts its fakes and sources into process-wide slots, which its tear-down empties again. A
 * test calls the chart directly or posts a notification, lets the main queue run with Wait or
 * WaitFor, then looks at the top of the presentation chain. Work started on the global queue or
 * the network needs WaitFor, since a fixed Wait may end before it arrives. Pending links are
 * followed by counting how often the chart calls its clean-up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/chart/chart_account_prompts.h"
#include "app/chart/chart_links_download.h"
#include "app/chart/dynamic_link.h"
#include "app/chart/gpx_sharing_link.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/objectinfo/check_list_alert_view_controler.h"
#include "app/settings/authentication_manager.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/starting_page.h"
#include "app/ui/orvi_deep_links.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/controller/host_alert_controller.h"
#include "host/net/host_http_session.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_global_queue.h"
#include "host/services/host_analytics.h"
#include "host/services/host_remote_config.h"
#include "host/store/host_settings_store.h"
#include "host/ui/host_button.h"
#include "host/window/host_window.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

// The chart screen in a window: the account prompts (data-sync consent,
// weak password, the sign-in page) and what links and sign-outs do with the
// alerts and the map.
namespace {

using brisel::AuthenticationManager;

// Notes which session ids the chart asks for and how often it stops the sharing, and answers
// nothing itself, so a waiting alert stays up until the test delivers a position or an end. Every
// stop is also checked to be the one with false as its argument.
struct RecordingLiveTrack final : brisel::LiveTrackController {
    void getPositionForDynamicWithSessionId(const std::string& id) override { asked.push_back(id); }
    void stopAllTrackSession(bool all) override {
        stops += 1;
        EXPECT_FALSE(all);
    }
    std::vector<std::string> asked;
    // Atomic because the chart's consent check stops the sharing from the global queue while the
    // test reads the count on the main one.
    std::atomic<int> stops{0};
};

// A session with a last point at all times: returning true tells the caller that the point was
// filled in. The test sets the position before handing the session over.
struct FixedSession final : brisel::LiveTrackSession {
    bool getLastPoint(::OrviMercatorPoint& point) const override {
        point = at;
        return true;
    }
    ::OrviMercatorPoint at{};
};

// Each test gets a signed-in user, a network, a visible window and empty account, analytics and
// remote-config state. A test that needs a fake at the chart's creation must make a new chart
// itself, because SetUp has already created one by then.
class ChartAccountTest : public chart_test::ChartTest {
protected:
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        chart_ = brisel::ChartViewController::create(defaults_.get());
        // A fatal failure here leaves SetUp early, but gtest still runs TearDown; root_ is then
        // null and started_ false.
        ASSERT_TRUE(chart_);
        auto window = std::make_shared<host::Window>(
            host::Rect(0, 0, chart_test::kScreenW, chart_test::kScreenH));
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        window->setRootViewController(root_);
        window->makeKeyAndVisible();
        // The lambda holds its own shared pointer, so the provider keeps the window alive until
        // TearDown replaces it.
        brisel::SetMainWindowProvider([window] { return window; });
        // 1 lets the chart go on as if connected; the shared item test switches to 0 for the case
        // without a network.
        brisel::SetChartNetworkStatusForTests([] { return 1; });
        root_->view()->layoutIfNeeded();
        window_ = window;
        touch_ = std::make_unique<testsupport::TouchInput>(window_);
        // Set only once container, window and touch input exist, since TearDown takes them apart
        // on the strength of this flag.
        started_ = true;
        Wait(1);
        liveTrack_ = std::make_shared<RecordingLiveTrack>();
        brisel::SetLiveTrackControllerForTests(liveTrack_);
        AuthenticationManager::defaultAuthenticationManager().resetAccountStateForTests();
        AuthenticationManager::defaultAuthenticationManager().setLoginSource([] { return true; });
        // The chart calls the first function when it drops a pending link, so linkClears_ shows
        // whether a link was used up or is still waiting.
        chart_->setPendingLinks({[this] { ++linkClears_; }, [this] { ++destinationClears_; }});
        // Analytics and remote config are shared by the whole process; without the reset, a test
        // that expects exactly one event would also count those of the test before.
        host::Analytics::Shared().Reset();
        host::RemoteConfig::Shared().Reset();
    }

    void TearDown() override {
        // Skips the window's part when SetUp stopped early, while the process-wide slots below are
        // emptied in either case.
        if (started_) {
            started_ = false;
            touch_.reset();
            // What is presented goes first and without animation, and the queue gets a turn to
            // finish it before the views and the root are taken away.
            root_->dismiss(false);
            Wait(1);
            // The view is touched only if it was loaded, so that tearing down does not ask for one
            // that was not there.
            if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
            if (auto* window = dynamic_cast<host::Window*>(window_.get())) {
                window->setRootViewController(nullptr);
            }
            root_.reset();
        }
        // From here on the process-wide overrides are undone. They outlive the fixture, and the
        // next test would otherwise run with this one's fakes, counts, network state and window.
        brisel::SetLiveTrackControllerForTests(nullptr);
        brisel::SetUserDataCountsSource({});
        brisel::SetChartNetworkStatusForTests({});
        brisel::SetMainWindowProvider({});
        AuthenticationManager::defaultAuthenticationManager().resetAccountStateForTests();
        AuthenticationManager::defaultAuthenticationManager().setLoginSource({});
        host::RemoteConfig::Shared().Reset();
        ChartTest::TearDown();
    }

    // The top of the presentation chain over the container, if any.
    host::ViewController* Presented() const {
        // Follows the presented controllers to the last one: with a navigation page over the
        // container and an alert over that page, the result is the alert. Null means that nothing
        // is presented, or that there is no container.
        host::ViewController* top = root_.get();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return top == root_.get() ? nullptr : top;
    }
    // Null also when something other than an alert is on top, so a test that means "nothing on
    // screen" has to ask Presented() instead.
    host::AlertController* PresentedAlert() const {
        return dynamic_cast<host::AlertController*>(Presented());
    }
    brisel::CheckListAlertViewControler* PresentedCheckList() const {
        return dynamic_cast<brisel::CheckListAlertViewControler*>(Presented());
    }
    // The window against a reference, what lies over the chart only: the
    // map's tiles arrive from the drawing thread at their own pace, so the
    // chart shows a plain sea.
    void ExpectOverTheChartMatches(const char* reference) {
        manager_->mapView()->setHidden(true);
        chart_->view()->setBackgroundColor(host::Color::rgba(0.55, 0.72, 0.86));
        host::RenderOptions options;
        // One pixel per point, so that the image has the size of the reference whatever the
        // screen's own scale.
        options.scale = 1;
        testsupport::ExpectImageMatchesReference(host::RenderView(*window_, options), reference);
    }
    // Titles in the alert's own order, which the tests compare too. Without an alert the list is
    // empty, so a comparison fails cleanly instead of reading a null pointer.
    std::vector<std::string> ActionTitles() const {
        std::vector<std::string> titles;
        if (auto* alert = PresentedAlert()) {
            for (const auto& action : alert->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    // Runs the main queue until the condition holds (work arrives from the
    // global queue).
    void WaitFor(const std::function<bool()>& condition) {
        // The 60 seconds are only a ceiling; the run ends as soon as the condition holds. A
        // timeout is a fatal failure, but it returns from this helper alone and the test's body
        // goes on, which is why callers assert again before they use a pointer.
        ASSERT_TRUE(host::main_queue::runUntil(condition, std::chrono::seconds(60)));
        // One more turn for what the condition's work has set going, such as a presentation that
        // is still under way.
        Wait(1);
    }

    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    std::shared_ptr<RecordingLiveTrack> liveTrack_;
    bool started_ = false;
    int linkClears_ = 0;
    int destinationClears_ = 0;
};

TEST_F(ChartAccountTest, ConsentWithoutUserDataAsksForTheStatisticsInstead) {
    // No source of user data counts is set here, so the chart has nothing to decide on: it
    // requests the statistics, shows no alert and leaves its "already present" flag off.
    chart_->showUDSConsentsIfNeeded();
    WaitFor([&] { return !fakes_->uds->log.callsStartingWith("requestStats").empty(); });
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(chart_->UDSConsentsAlreadyPresent());
}

TEST_F(ChartAccountTest, TwoQuickAppearancesShowOneConsentAlertAndDenyThenBackAsksAgain) {
    // One item in just one of the three counts is enough for the question to be asked.
    brisel::SetUserDataCountsSource([] { return brisel::UserDataCounts{0, 0, 1}; });
    chart_->showUDSConsentsIfNeeded();
    // The second call comes before the main queue has run, so no alert is on screen yet that could
    // hold it back.
    chart_->showUDSConsentsIfNeeded();
    WaitFor([&] { return PresentedAlert() != nullptr; });
    // WaitFor ends at the first alert; the extra time lets the second call's work arrive, so that
    // a second alert would be seen by the checks below.
    Wait(2);
    ASSERT_TRUE(PresentedAlert());
    EXPECT_EQ(PresentedAlert()->title(), "UDSConsentFirstAlertTitle");
    // A duplicate would be presented over the first alert.
    EXPECT_EQ(PresentedAlert()->presentedViewController(), nullptr);
    EXPECT_EQ(ActionTitles(), (std::vector<std::string>{"DENY", "ALLOW"}));
    EXPECT_TRUE(chart_->UDSConsentsAlreadyPresent());
    // The counts were at hand, so the statistics are not requested, the reverse of the test
    // without user data.
    EXPECT_TRUE(fakes_->uds->log.callsStartingWith("requestStats").empty());

    ASSERT_TRUE(PresentedAlert()->pressAction("DENY"));
    Wait(1);
    auto* checkList = PresentedCheckList();
    ASSERT_TRUE(checkList);
    EXPECT_EQ(checkList->titleString(), "UDSConsentSecondAlertTitle");
    // Going back from the check list must lead to the first question again and not leave the user
    // without an answer given.
    ASSERT_TRUE(Tap(checkList->cancelButton()));
    Wait(1);
    ASSERT_TRUE(PresentedAlert());
    EXPECT_EQ(PresentedAlert()->title(), "UDSConsentFirstAlertTitle");
    ASSERT_TRUE(PresentedAlert()->pressAction("ALLOW"));
    Wait(1);
    const auto consents = AuthenticationManager::defaultAuthenticationManager().getConsents();
    // Asserted first because at() throws on a key that is not there.
    ASSERT_TRUE(consents.contains("udsConsent"));
    EXPECT_TRUE(consents.at("udsConsent"));

    // Answered: never asked again.
    chart_->showUDSConsentsIfNeeded();
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);
}

TEST_F(ChartAccountTest, SecondConsentAlertIsACheckListOfRoutesMarkersAndTracks) {
    // Opens the second step directly, without going through DENY on the first alert.
    chart_->showSecondUDSConsentsAlert();
    Wait(1);
    auto* checkList = PresentedCheckList();
    ASSERT_TRUE(checkList);
    EXPECT_EQ(checkList->titleString(), "UDSConsentSecondAlertTitle");
    EXPECT_EQ(checkList->descriptionString(), "UDSConsentSecondAlertMessage");
    EXPECT_EQ(checkList->primaryTextButton(), "DELETE");
    EXPECT_EQ(checkList->cancelTextButton(), "BACK");
    std::vector<std::string> names;
    for (const auto& item : checkList->selectionStrings()) {
        names.push_back(item.name);
        // Nothing is ticked beforehand: the user has to choose each item by hand before DELETE
        // becomes available.
        EXPECT_FALSE(item.selected) << item.name;
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"RoutesCheckBox", "MarkersCheckBox", "TrackCheckBox"}));
    EXPECT_EQ(checkList->modalPresentationStyle(), host::ModalPresentationStyle::OverFullScreen);
    EXPECT_EQ(checkList->modalTransitionStyle(), host::ModalTransitionStyle::CrossDissolve);
}

TEST_F(ChartAccountTest, DeleteStoresTheRefusalOnlyWithEveryItemTicked) {
    chart_->showSecondUDSConsentsAlert();
    Wait(1);
    auto* checkList = PresentedCheckList();
    ASSERT_TRUE(checkList);
    int writes = 0;
    // The writer sees each consent set as it is stored, so the count shows when the refusal is
    // written and the check inside shows that it is a refusal each time.
    AuthenticationManager::defaultAuthenticationManager().setConsentsWriter(
        [&writes](const AuthenticationManager::Consents& c) {
            EXPECT_FALSE(c.at("udsConsent"));
            ++writes;
        });
    const auto tap = [this](const std::shared_ptr<host::Button>& button) {
        ASSERT_TRUE(Tap(button));
    };
    // Fatal, because the taps below index the buttons 0 to 2.
    ASSERT_EQ(checkList->itemButtons().size(), 3U);
    // Two of three ticked (one ticked twice, so off again): refused.
    tap(checkList->itemButtons()[0]);
    tap(checkList->itemButtons()[1]);
    tap(checkList->itemButtons()[2]);
    tap(checkList->itemButtons()[2]);
    EXPECT_FALSE(checkList->primaryButton()->isEnabled());
    // A finger on the disabled button does nothing.
    touch_->tap(touch_->centerOf(*checkList->primaryButton()));
    Wait(1);
    EXPECT_EQ(writes, 0);
    // Compares the pointer, so a list that closed and opened again would not pass for the one that
    // stayed.
    EXPECT_EQ(PresentedCheckList(), checkList);
    // The third tap on this item ticks it again (on, off, on); now all three are ticked and the
    // button comes alive.
    tap(checkList->itemButtons()[2]);
    EXPECT_TRUE(checkList->primaryButton()->isEnabled());
    tap(checkList->primaryButton());
    Wait(1);
    // A single press reaches the writer twice, both times with the refusal. The count is exact, so
    // a change in how often the consent is stored shows up here.
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(
        AuthenticationManager::defaultAuthenticationManager().getConsents().at("udsConsent"));
    EXPECT_EQ(Presented(), nullptr);
}

TEST_F(ChartAccountTest, LiveSharingStopsWithoutItsConsent) {
    // A consent never given counts like a refused one: no value and false both expect one stop,
    // true expects none.
    struct Case {
        std::optional<bool> consent;
        int stops;
    };
    for (const Case c : {Case{std::nullopt, 1}, Case{false, 1}, Case{true, 0}}) {
        AuthenticationManager::defaultAuthenticationManager().resetAccountStateForTests();
        // Without a value the key is left out altogether, which is a different state from storing
        // false.
        if (c.consent) {
            AuthenticationManager::defaultAuthenticationManager().setConsents(
                {{"marineLiveTrackConsent", *c.consent}});
        }
        // The recorder is shared by the three cases, so its count has to start from zero in each.
        liveTrack_->stops = 0;
        std::atomic<bool> done{false};
        chart_->stopLiveTrackIfNeeded();
        // The check runs on the global queue; a second task after it marks its end.
        host::global_queue::async(host::QueuePriority::Low, [&done] { done = true; });
        // With an expected count of 0 the second half holds at once and only the marker task ends
        // the wait. The exact comparison below then catches a stop that should not have happened.
        WaitFor([&] { return done.load() && liveTrack_->stops.load() >= c.stops; });
        EXPECT_EQ(liveTrack_->stops.load(), c.stops);
    }
}

TEST_F(ChartAccountTest, WeakPasswordAlertOnceAndMandatoryHasOnlyOk) {
    struct Case {
        bool mandatory;
        std::vector<std::string> actions;
    };
    // The optional alert can be put off with "Not Now"; the mandatory one leaves "OK" as the only
    // way on.
    for (const Case& c : {Case{false, {"Not Now", "OK"}}, Case{true, {"OK"}}}) {
        SCOPED_TRACE(c.mandatory);
        // The screen made before leaves the window, or it would answer too.
        if (chart_) {
            chart_->view()->removeFromSuperview();
            chart_->removeFromParent();
        }
        chart_.reset();
        // The alert is shown once per run of the chart, so the second case needs a screen that has
        // not asked yet. The old one is let go before the reset, and only then is the new one
        // created.
        brisel::ChartViewController::resetForTests();
        chart_ = brisel::ChartViewController::create(defaults_.get());
        // Remote-config defaults are strings, so the flags go in as "true" and "false". The first
        // switches the alert on, the second makes it mandatory.
        host::RemoteConfig::Shared().SetDefaults(
            {{"show_Weak_Passsword_Alert", "true"},
             {"mandatory_Weak_Password_Handling", c.mandatory ? "true" : "false"}});
        int logouts = 0;
        AuthenticationManager::defaultAuthenticationManager().setWeakPasswordSource(
            [] { return true; });
        AuthenticationManager::defaultAuthenticationManager().setLogoutHandler(
            [&logouts] { ++logouts; });
        // A chart made by hand is not in the container yet. Only as its child, with its view in
        // the window, does it present where Presented() looks.
        root_->addChild(chart_);
        root_->view()->addSubview(chart_->view());
        chart_->checkOfWeakPwd();
        Wait(1);
        ASSERT_TRUE(PresentedAlert());
        EXPECT_EQ(PresentedAlert()->title(), "New login required");
        EXPECT_EQ(ActionTitles(), c.actions);
        ASSERT_TRUE(PresentedAlert()->pressAction("OK"));
        Wait(1);
        // "OK" signs the user out exactly once and then opens the sign-in page inside a navigation
        // controller.
        EXPECT_EQ(logouts, 1);
        auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(dynamic_cast<brisel::PreLoginViewController*>(navigation->topViewController()));
        // A second profile notification in the same run shows nothing more.
        root_->dismiss(false);
        Wait(1);
        // The alert has been answered and dismissed, so only the chart's memory of having asked
        // keeps it from appearing again.
        chart_->checkOfWeakPwd();
        Wait(1);
        EXPECT_EQ(Presented(), nullptr);
        chart_->view()->removeFromSuperview();
        chart_->removeFromParent();
    }
}

TEST_F(ChartAccountTest, LiveSessionWithEmptyIdLogsAndShowsNothing) {
    // An empty session id and no session id at all must end alike: the link is logged, but no
    // session is asked for and no waiting alert goes up.
    for (const char* link :
         {"https://l.test/?type=TRACK_SESSION&sessionId=", "https://l.test/?type=TRACK_SESSION"}) {
        // Events pile up across the loop; after the reset the count of one holds for each link by
        // itself.
        host::Analytics::Shared().Reset();
        chart_->handleDynamicLink(std::string(link));
        Wait(1);
        EXPECT_EQ(Presented(), nullptr) << link;
        EXPECT_FALSE(chart_->liveTrackWaitingAlert()) << link;
        EXPECT_TRUE(liveTrack_->asked.empty()) << link;
        const auto events = host::Analytics::Shared().Events();
        ASSERT_EQ(events.size(), 1U) << link;
        EXPECT_EQ(events[0].name, "Dlink_received");
        EXPECT_EQ(events[0].parameters.at("mean"), "shared_live_location");
    }
}

TEST_F(ChartAccountTest, LiveSessionWaitsThenShowsThePositionUnlessPanelsAreOpen) {
    struct Case {
        brisel::StatusMask status;
        bool moves;
    };
    const ::OrviMercatorPoint target{120000, 450000};
    // With no panel open the map follows the session. Any one of the three panel states keeps the
    // map where the user left it.
    for (const Case c :
         {Case{0, true}, Case{brisel::kStatusMapOptions, false},
          Case{brisel::kStatusQuickInfo, false}, Case{brisel::kStatusObjectInfo, false}}) {
        SCOPED_TRACE(c.status);
        // The case before left its status switched on, which would keep the map still in this one
        // as well.
        ClearStatus();
        liveTrack_->asked.clear();
        // Starts far from the target at {120000, 450000}, so a map that moved cannot be taken for
        // one that stayed.
        CenterAt({0, 0}, 50);
        const auto before = manager_->orviMapView()->geoCenter();
        chart_->handleDynamicLink(std::string("https://l.test/?type=TRACK_SESSION&sessionId=s1"));
        Wait(1);
        ASSERT_TRUE(chart_->liveTrackWaitingAlert());
        ASSERT_TRUE(PresentedAlert());
        EXPECT_EQ(ActionTitles(), (std::vector<std::string>{"Cancel"}));
        ASSERT_EQ(liveTrack_->asked, (std::vector<std::string>{"s1"}));
        EXPECT_EQ(liveTrack_->liveTrackLastPositionDelegate().get(), chart_.get());

        // The panel's state is set while the alert is already waiting: the chart has to look at it
        // when the position arrives, not when the link does.
        brisel::ApplicationStatus::defaultInstance().setStatus(c.status, true);
        linkClears_ = 0;
        FixedSession session;
        session.at = target;
        // Called on the chart directly, in place of the live-track controller's answer.
        chart_->updateUserPositionForSession(session);
        Wait(1);
        // Alert and pending link go in all four cases; only the map's move depends on the panels.
        EXPECT_EQ(Presented(), nullptr);
        EXPECT_FALSE(chart_->liveTrackWaitingAlert());
        EXPECT_GE(linkClears_, 1);
        const auto centre = manager_->orviMapView()->geoCenter();
        if (c.moves) {
            EXPECT_NEAR(centre.x, target.x, 1);
            EXPECT_NEAR(centre.y, target.y, 1);
            EXPECT_NEAR(manager_->metersPerUnits(), 5.0F, 0.1F);
        } else {
            EXPECT_NEAR(centre.x, before.x, 1);
            EXPECT_NEAR(centre.y, before.y, 1);
        }
    }
}

TEST_F(ChartAccountTest, EndedSessionTellsTheUser) {
    chart_->handleDynamicLink(std::string("https://l.test/?type=TRACK_SESSION&sessionId=s1"));
    Wait(1);
    // The end of the session replaces the waiting alert with an explanation, and the link is
    // dropped, as there is nothing left to wait for.
    chart_->updateUserPositionForSessionDidFinishWithError(brisel::kLiveTrackSessionEnded);
    Wait(1);
    ASSERT_TRUE(PresentedAlert());
    EXPECT_EQ(PresentedAlert()->title(), "Live location sharing ended");
    EXPECT_FALSE(chart_->liveTrackWaitingAlert());
    EXPECT_EQ(linkClears_, 1);
}

TEST_F(ChartAccountTest, SignOutRemovesTheWaitingAlertFirstThenOpensTheSignInPage) {
    chart_->handleDynamicLink(std::string("https://l.test/?type=TRACK_SESSION&sessionId=s1"));
    Wait(1);
    ASSERT_TRUE(PresentedAlert());
    chart_->loggedOut(host::Notification{"userDidLogout", nullptr, {}});
    // The alert's dismissal runs first; the page comes only after it.
    EXPECT_TRUE(PresentedAlert());
    Wait(1);
    EXPECT_FALSE(chart_->liveTrackWaitingAlert());
    // The chart also withdraws as the receiver of positions, so one that arrives late finds no
    // delegate.
    EXPECT_EQ(liveTrack_->liveTrackLastPositionDelegate(), nullptr);
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(dynamic_cast<brisel::PreLoginViewController*>(navigation->topViewController()));
    // Without a waiting alert, the page opens at once; never twice.
    chart_->loggedOut(host::Notification{"userDidLogout", nullptr, {}});
    Wait(1);
    // The same pointer as before: a second sign-out keeps the open page and neither stacks nor
    // rebuilds it.
    EXPECT_EQ(Presented(), navigation);
}

// Counts the requests and never answers them, which holds the chart in its "Loading..." state for
// as long as the test needs it.
struct RecordingConnections final : brisel::MarineConnectionsController {
    void retrieveConnections() override { ++retrieved; }
    int retrieved = 0;
};

TEST_F(ChartAccountTest, SharedItemWaitsForTheConnectionsOrExplainsWithoutNetwork) {
    auto connections = std::make_shared<RecordingConnections>();
    brisel::SetMarineConnectionsControllerForTests(connections);
    chart_->handleDynamicLink(std::string("https://l.test/?type=SHARE_ITEM&id=7"));
    Wait(1);
    ASSERT_TRUE(chart_->deepLinkForSharedItemAlert());
    ASSERT_TRUE(PresentedAlert());
    EXPECT_EQ(PresentedAlert()->title(), "Loading...");
    EXPECT_EQ(connections->retrieved, 1);
    EXPECT_EQ(connections->deepLinkDelegate().get(), chart_.get());
    // No analytics for a shared item, and the link stays pending.
    EXPECT_TRUE(host::Analytics::Shared().Events().empty());
    EXPECT_EQ(linkClears_, 0);
    // Cancelling gives up everything the wait had set up: the alert, the delegate and the pending
    // link.
    ASSERT_TRUE(PresentedAlert()->pressAction("Cancel"));
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(chart_->deepLinkForSharedItemAlert());
    EXPECT_EQ(connections->deepLinkDelegate(), nullptr);
    EXPECT_EQ(linkClears_, 1);

    // With 0 as the network state the chart explains itself at once and does not ask for the
    // connections; the count of requests stays at 1 from the first part.
    brisel::SetChartNetworkStatusForTests([] { return 0; });
    chart_->handleDynamicLink(std::string("https://l.test/?type=SHARE_ITEM&id=7"));
    Wait(1);
    ASSERT_TRUE(PresentedAlert());
    EXPECT_EQ(PresentedAlert()->title(), "You Received a Shared Item From a Connection");
    EXPECT_EQ(ActionTitles(), (std::vector<std::string>{"OK"}));
    EXPECT_EQ(connections->retrieved, 1);
    brisel::SetMarineConnectionsControllerForTests(nullptr);
}

TEST_F(ChartAccountTest, SignOutWithTheSharedItemAlertUpRemovesItThenOpensSignIn) {
    chart_->handleDynamicLink(std::string("https://l.test/?type=SHARE_ITEM&id=7"));
    Wait(1);
    ASSERT_TRUE(chart_->deepLinkForSharedItemAlert());
    // The shared item's alert follows the same order as the live session's: it has to be gone
    // before the sign-in page can be presented.
    chart_->loggedOut(host::Notification{"userDidLogout", nullptr, {}});
    Wait(1);
    EXPECT_FALSE(chart_->deepLinkForSharedItemAlert());
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(dynamic_cast<brisel::PreLoginViewController*>(navigation->topViewController()));
}

TEST_F(ChartAccountTest, RenderingTheSharedItemWaitingAlertOverTheChart) {
    chart_->handleDynamicLink(std::string("https://l.test/?type=SHARE_ITEM&id=7"));
    Wait(1);
    ASSERT_TRUE(PresentedAlert());
    ExpectOverTheChartMatches("app/chart/tests/data/chart_links_shared_item_waiting.png");
}

TEST_F(ChartAccountTest, RenderingTheConsentCheckListWithOneItemTicked) {
    chart_->showSecondUDSConsentsAlert();
    Wait(1);
    auto* checkList = PresentedCheckList();
    ASSERT_TRUE(checkList);
    // Ticks the second of the three items, so the picture holds both ticked and unticked boxes,
    // and DELETE still disabled.
    ASSERT_TRUE(Tap(checkList->itemButtons()[1]));
    Wait(1);  // the fade-in starts once the page is presented
    ExpectOverTheChartMatches("app/chart/tests/data/chart_account_consent_check_list.png");
}

// Keeps name and point of each pin in the order they were added, in place of drawing them.
struct RecordingSharedLocations final : brisel::SharedLocationOverlayController {
    void addSharedLocationWithName(const std::string& name, ::OrviMercatorPoint point) override {
        pins.emplace_back(name, point);
    }
    std::vector<std::pair<std::string, ::OrviMercatorPoint>> pins;
};

// The GPX link from the sharing service's host (pointed at the loopback
// server), downloaded over HTTPS and handed to the import, or "Import error".
TEST_F(ChartAccountTest, GpxLinkDownloadsIntoTheInboxOrReportsTheImportError) {
    testsupport::TempDir inbox;
    brisel::SetGpxLinkInboxFolderForTests(inbox.path().string());
    testsupport::TestCertificate certificate;
    host::HttpSessionConfiguration configuration;
    // The loopback server presents the certificate made above; naming it as an extra authority
    // lets the HTTPS download accept it.
    configuration.extraCaFile = certificate.pemPath;
    auto session = std::make_unique<host::HttpSession>(configuration);
    // The chart's side gets a bare pointer while the test stays the owner, so the session has to
    // outlive every download made through it.
    brisel::SetGpxLinkDownloadSessionForTests(session.get());
    host::SettingsStore::Standard().SetString(brisel::kSharingServiceHostKey, "127.0.0.1");
    // Only one path is found; any other gets a 404 with an HTML body, so a chart that ignored the
    // status would import a web page. Content-Length comes from the body itself: 20 for the GPX
    // text, 17 for the HTML. Each reply closes its connection, so the second download opens a new
    // one.
    testsupport::LoopbackServer server(
        [](const testsupport::ReceivedRequest& request) {
            const bool found = request.target == "/f/route.gpx";
            const std::string body = found ? "<gpx version=\"1.1\"/>" : "<html>gone</html>";
            return testsupport::Reply{"HTTP/1.1 " + std::string(found ? "200 OK" : "404 No") +
                                      "\r\nContent-Length: " + std::to_string(body.size()) +
                                      "\r\nConnection: close\r\n\r\n" + body};
        },
        &certificate);

    std::vector<std::optional<std::string>> imported;
    chart_->setGpxImportForLinks(
        [&imported](const std::optional<std::string>& path) { imported.push_back(path); });
    chart_->handleDynamicLink(server.Url("/f/route.gpx"));
    WaitFor([&] { return !imported.empty(); });
    // The import takes an optional path, so it must be known to hold one before the next line
    // reads it.
    ASSERT_TRUE(imported[0]);
    EXPECT_EQ(std::filesystem::path(*imported[0]).parent_path(), inbox.path());
    const auto events = host::Analytics::Shared().Events();
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].parameters.at("mean"), "gpx_link");
    // The GPX path leaves the link pending (the import's clean-up drops it).
    EXPECT_EQ(linkClears_, 0);

    // Without an import wired, a failed download says so.
    chart_->setGpxImportForLinks({});
    chart_->handleDynamicLink(server.Url("/f/missing.gpx"));
    WaitFor([&] { return PresentedAlert() != nullptr; });
    EXPECT_EQ(PresentedAlert()->title(), "Import error");

    // The pointer is withdrawn before the session is destroyed; the other way round it would
    // dangle in between.
    brisel::SetGpxLinkDownloadSessionForTests(nullptr);
    session.reset();
    brisel::SetGpxLinkInboxFolderForTests({});
    host::SettingsStore::Standard().Remove(brisel::kSharingServiceHostKey);
}

TEST_F(ChartAccountTest, SharedPositionPinsTheTitleAndCentresTheMap) {
    // The overlay is made at the chart's start: a fresh chart takes the fake.
    auto shared = std::make_shared<RecordingSharedLocations>();
    // Has to be in place before the chart is created below. Each call returns the same recorder,
    // so the test reads the pins of whichever chart asked.
    brisel::SetSharedLocationOverlayFactoryForTests([shared] { return shared; });
    chart_.reset();
    brisel::ChartViewController::resetForTests();
    chart_ = brisel::ChartViewController::create(defaults_.get());
    // The fixture gave its clean-ups to the chart just released, so the new one needs its own.
    chart_->setPendingLinks({[this] { ++linkClears_; }, {}});
    host::SettingsStore::Standard().SetString(brisel::kWebChartViewerHostKey, "viewer.test");
    const ::OrviMercatorPoint point{250000, 520000};
    // The sharing writes the key percent-encoded (a polyline holds characters
    // a URL does not).
    const std::string link =
        "https://viewer.test/#map,5&key=" +
        brisel::PercentEncodeQueryValue(PolylineStringFromOrviMercatorPoint(point)) +
        "&title=North%20Cove&1700000000";
    chart_->handleDynamicLink(link);
    Wait(1);
    ASSERT_EQ(shared->pins.size(), 1U);
    EXPECT_EQ(shared->pins[0].first, "North Cove");
    EXPECT_NEAR(manager_->orviMapView()->geoCenter().x, point.x, 2);
    EXPECT_NEAR(manager_->orviMapView()->geoCenter().y, point.y, 2);
    EXPECT_EQ(linkClears_, 1);
    // Too few parts: analytics only.
    chart_->handleDynamicLink(std::string("https://viewer.test/#map&key=x&title=y"));
    Wait(1);
    EXPECT_EQ(shared->pins.size(), 1U);
    // One event for each link: the second is logged although it sets no pin.
    EXPECT_EQ(host::Analytics::Shared().Events().size(), 2U);
    host::SettingsStore::Standard().Remove(brisel::kWebChartViewerHostKey);
    brisel::SetSharedLocationOverlayFactoryForTests({});
}

TEST_F(ChartAccountTest, SignInChangeClearsTheLinkAndEndsTheDownloadsAndThePlayer) {
    fakes_->tiles->areaDownload = true;
    int cancels = 0;
    int observer = 0;
    // The address of the local serves only as the observer's identity. The handler refers to a
    // local counter, so it must be removed before the test returns.
    host::NotificationCenter::defaultCenter().addObserver(
        &observer, "CanceDownload", nullptr, [&cancels](const host::Notification&) { ++cancels; });
    chart_->addSquareView();
    Wait(1);
    ASSERT_TRUE(chart_->squareView());
    chart_->startWindAtPoint({0, 0});
    ASSERT_TRUE(chart_->isWindOverlayActive);
    // The wind player ended the square's mode; the sign-in change ends a
    // mode that came back after it.
    fakes_->tiles->areaDownload = true;
    chart_->addSquareView();
    Wait(1);
    ASSERT_TRUE(chart_->squareView());
    // Starting the wind and adding the square have left calls of their own in the log; after this
    // only those of the sign-in change remain.
    fakes_->tiles->log.clear();
    // No Wait follows, so the chart has to have done all of this by the time post returns.
    host::NotificationCenter::defaultCenter().post("userChanged");
    EXPECT_EQ(linkClears_, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(fakes_->tiles->log.callsStartingWith("setDownload"),
              std::vector<std::string>{"setDownload(0,1)"});
    EXPECT_FALSE(chart_->squareView());
    EXPECT_FALSE(brisel::ApplicationStatus::defaultInstance().isStatusEnabled(
        brisel::kStatusDownloadSquare));
    EXPECT_FALSE(chart_->isWindOverlayActive);
    host::NotificationCenter::defaultCenter().removeObserver(&observer);

    // Without an area download nothing is switched off or cancelled.
    fakes_->tiles->log.clear();
    host::NotificationCenter::defaultCenter().post("userChanged");
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(fakes_->tiles->log.callsStartingWith("setDownload").empty());
}

TEST_F(ChartAccountTest, SignInChangeDeletesARecordingOrPausedTrackOnly) {
    struct Case {
        int status;
        bool deleted;
    };
    // Status 0 goes without a track. Status 3 has one and still keeps it, so the chart must decide
    // by the status and not by the mere presence of a track.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        auto track = std::make_shared<OrviItemAppTrack>();
        OrviTrackPoint point;
        point.horizontalAccuracy = 5;
        track->appendPoint(point);
        fakes_->tracks->loadUserTrackForTests(c.status == 0 ? nullptr : track, c.status);
        // Cleared after loading, so that only calls made by the sign-in change are counted.
        fakes_->tracks->log.clear();
        host::NotificationCenter::defaultCenter().post("userChanged");
        Wait(1);
        EXPECT_EQ(fakes_->tracks->log.callsStartingWith("unloadUserTrackAndDelete").size(),
                  c.deleted ? 1U : 0U)
            << c.status;
    }
}

TEST_F(ChartAccountTest, SignInChangeStopsTheReplayAndClosesTheTideView) {
    auto track = std::make_shared<OrviItemAppTrack>();
    // Five points, 100 units and one minute apart: from 0 to 400 along x and from 0 to 240
    // seconds, which gives the replay a path and a duration.
    for (int i = 0; i < 5; ++i) {
        OrviTrackPoint point;
        point.position = {i * 100, 0};
        point.horizontalAccuracy = 5;
        point.time = i * 60.0;
        track->appendPoint(point);
    }
    // The replay needs both sides: the tracks' fake is told which track is playing, then the chart
    // builds its player for the same one.
    fakes_->tracks->startPlaybackTrack(track);
    chart_->startPlaybackWithTrack(track);
    Wait(1);
    ASSERT_TRUE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusPlayBack));
    // The tide view had put the user's own water level aside.
    defaults_->SetFloat("UserWaterLevel", 1.5f);
    host::NotificationCenter::defaultCenter().post("userChanged");
    Wait(1);
    EXPECT_FALSE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusPlayBack));
    EXPECT_FALSE(chart_->playBackManager());
    // Closing the tide view has to use up the level put aside: the 1.5 stored above must no longer
    // be under its key.
    EXPECT_FALSE(defaults_->Contains("UserWaterLevel"));
    EXPECT_FALSE(chart_->tideCurrentScreen());
}

}  // namespace
