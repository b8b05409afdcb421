// The chart screen while panels and screens come and go over it: the bottom,
// left and floating panels of the main container, appearing, night mode,
// rotation permission, size changes and the route editor's top bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/devices/external_sources.h"
#include "app/settings/authentication_manager.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/small_shared_views.h"
#include "app/shell/starting_page.h"
#include "app/shell/tutorial_balloon_manager.h"
#include "app/social/live_links.h"
#include "app/tracks/tests/support/tracks_test_hooks.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_sheet.h"
#include "app/weather/forecast_overlay_controller.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_application.h"
#include "host/runloop/host_global_queue.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_scene.h"
#include "host/window/host_window.h"

namespace {

using brisel::ChartViewController;
using chart_test::kScreenH;
using chart_test::kScreenW;
using C = ChartViewController;

// Writes to the process-wide status, so a bit set here stays set until something clears it. The
// mask may join several bits with |, and tests that loop over cases pass on or off explicitly so
// that no case inherits the last one's bit.
void SetCycleStatus(brisel::StatusMask mask, bool on = true) {
    brisel::ApplicationStatus::defaultInstance().setStatus(mask, on);
}
bool CycleStatus(brisel::StatusMask mask) {
    return brisel::ApplicationStatus::defaultInstance().isStatusEnabled(mask);
}

// Runs the chart inside the main container in a real window, on a phone or a pad. A test calls
// Start first. After that it either drives the container and waits for the chart to react, or
// calls the chart's own hooks directly and reads its buttons and the logs of the fakes.
class LifeCycleTest : public chart_test::ChartTest {
protected:
    // Left empty because the device is a choice of each test: the environment can only be built
    // once Start knows whether it is a pad.
    void SetUp() override {}

    // The asserts in here leave only Start, not the test that called it. started_ turns true only
    // after them all, and that is what TearDown goes by.
    void Start(bool pad) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        chart_ = ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        window_ = std::make_shared<host::Window>(host::Rect(0, 0, kScreenW, kScreenH));
        // The container gets only the defaults, not the chart, so the chart has to exist before
        // this call. The check on the parent below proves that the container took this very chart
        // and did not make another.
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        Window().setRootViewController(root_);
        Window().makeKeyAndVisible();
        root_->view()->layoutIfNeeded();
        ASSERT_EQ(chart_->parent(), root_.get());
        started_ = true;
        Wait(1);
        // Coming up may itself call the consoles. Tests compare the log with exact lists, so it
        // has to start empty once that first second has passed.
        fakes_->consoles->log.clear();
    }

    // Also called by hand, from tests that go through several devices in one body. Returning early
    // when nothing was started keeps it off root_, which is null until Start has made the
    // container.
    void TearDown() override {
        if (!started_) return;
        if (scene_) scene_->disconnect();
        scene_.reset();
        brisel::SetUserTrackStatusForTests(0);
        // What a test's account and windows left, even when it stopped early.
        brisel::AuthenticationManager::defaultAuthenticationManager().setLoginSource({});
        // A provider set by a test may hold a shared pointer to its window, so it is emptied here
        // to let that window go. An empty provider does no harm to tests that never set one.
        brisel::SetMainWindowProvider({});
        brisel::SetLiveTrackControllerForTests(nullptr);
        // The panels close while the container is still the window's root, and the wait lets their
        // closing calls reach the chart before the views and the container are taken away.
        root_->dismissAllContainersAnimated(false);
        Wait(1);
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        Window().setRootViewController(nullptr);
        root_.reset();
        ChartTest::TearDown();
    }

    // Start puts a host::Window into window_, which makes the downcast valid. Before Start the
    // pointer is not set, so nothing may call this earlier.
    host::Window& Window() const { return static_cast<host::Window&>(*window_); }

    // A foreground-active scene in the orientation.
    void Orient(host::InterfaceOrientation orientation) {
        // The scene is made at the first call and kept, so later calls only turn it. Turning alone
        // does not stand for a size change: the tests call viewWillTransitionToSize themselves
        // afterwards, and the order matters because the chart's layout follows the orientation set
        // here.
        if (!scene_) {
            scene_ = host::WindowScene::connect(
                host::SceneSession{"chart", "Default Configuration", std::nullopt}, {},
                std::make_shared<host::SceneDelegate>(), host::Rect(0, 0, kScreenW, kScreenH));
            scene_->setActivationState(host::SceneActivationState::ForegroundActive);
        }
        scene_->setInterfaceOrientation(orientation);
    }

    // Opens without animation, then lets the run loop work for a while, so the chart has had its
    // calls about the panel before the test looks at buttons or logs.
    void PresentBottom(std::shared_ptr<host::ViewController> screen) {
        root_->presentBottomController(std::move(screen), false);
        Wait(1);
    }

    std::vector<std::string> ConsoleCalls() const { return fakes_->consoles->log.calls(); }

    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    std::shared_ptr<host::WindowScene> scene_;
    // True from a completed Start on. Tests that restart set it back to false after their own
    // TearDown, so if the next Start fails, the final TearDown does not take the same things apart
    // twice.
    bool started_ = false;
};

// --- the bottom panel

TEST_F(LifeCycleTest, TheAdBannerInTheBottomPanelChangesNeitherButtonsNorConsoles) {
    Start(false);
    // With the tide bit set an ordinary panel would log newOperation(12), as the next test shows.
    // An empty log therefore proves that the banner is treated differently, not that there was
    // nothing to stop.
    SetCycleStatus(brisel::kStatusTide);
    const bool gpsHidden = chart_->gpsButton()->isHidden();
    PresentBottom(std::make_shared<brisel::DFPBannerViewController>());
    ASSERT_TRUE(root_->isBottomContainerViewOpen());
    EXPECT_TRUE(ConsoleCalls().empty());
    EXPECT_EQ(chart_->gpsButton()->isHidden(), gpsHidden);
    // Hidden by hand as a probe: closing an ordinary panel shows this button again, so if it is
    // still hidden after the banner closes, the rules did not run.
    chart_->hideMapButtons(C::kMapButtonGps);
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    // Closing it does not run the visibility rules either.
    EXPECT_TRUE(chart_->gpsButton()->isHidden());
    EXPECT_TRUE(ConsoleCalls().empty());
}

// Two conditions each add one call when the panel opens: the tide bit gives newOperation(12) and
// moving fast enough gives newOperation(3), in that order when both hold. The buttons at the
// bottom hide in every row, while the plus button stays.
TEST_F(LifeCycleTest, APhoneBottomPanelStopsTheConsolesAndHidesTheBottomButtons) {
    Start(false);
    struct Row {
        double speed;
        bool tide;
        std::vector<std::string> calls;
    };
    // The first speed is 5/9 m/s, which is 2 km/h (5/9 x 3.6), and gives no call. 0.56 m/s is
    // 2.016 km/h and does, so the limit itself does not count as moving.
    for (const Row& r : {Row{0.5555555555555556, false, {}}, Row{0.56, false, {"newOperation(3)"}},
                         Row{0.0, true, {"newOperation(12)"}},
                         Row{1.0, true, {"newOperation(12)", "newOperation(3)"}}}) {
        host::Location location;
        location.speedMps = r.speed;
        fakes_->gps->location = location;
        SetCycleStatus(brisel::kStatusTide, r.tide);
        // Every row starts with all buttons showing. Otherwise a button left hidden by the row
        // before would pass the checks below without this opening having done anything.
        chart_->showMapButtons(C::kMapButtonsAll);
        // Cleared after the row's set-up and right before the opening, so that closing the
        // previous row's panel cannot add to the calls compared below.
        fakes_->consoles->log.clear();
        PresentBottom(std::make_shared<host::ViewController>());
        EXPECT_EQ(ConsoleCalls(), r.calls) << r.speed;
        EXPECT_FALSE(chart_->plusButton()->isHidden());
        EXPECT_TRUE(chart_->gpsButton()->isHidden());
        EXPECT_TRUE(chart_->mainToolbar()->isHidden());
        EXPECT_TRUE(chart_->distanceButton()->isHidden());
        root_->dismissBottomControllerAnimated(false);
        Wait(1);
    }
}

TEST_F(LifeCycleTest, ClosingTheBottomPanelShowsTheButtonsAgainAndReopensTheConsole) {
    Start(false);
    PresentBottom(std::make_shared<host::ViewController>());
    ASSERT_TRUE(chart_->gpsButton()->isHidden());
    // Set after the panel is open, so only the closing can act on it. TearDown puts the status
    // back to 0.
    brisel::SetUserTrackStatusForTests(1);
    fakes_->consoles->log.clear();
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    EXPECT_FALSE(chart_->gpsButton()->isHidden());
    EXPECT_FALSE(chart_->mainToolbar()->isHidden());
    // Only calls with this beginning are compared, so other console calls made during the closing
    // do not matter. Exactly one reopening is allowed.
    EXPECT_EQ(fakes_->consoles->log.callsStartingWith("openConsole"),
              std::vector<std::string>{"openConsoleAnimated:1"});
}

TEST_F(LifeCycleTest, APadBottomPanelClosesTheLeftPanelAndItsCloseBringsBackTheRouteEditor) {
    Start(true);
    root_->presentLeftController(std::make_shared<host::ViewController>(), false);
    Wait(1);
    ASSERT_TRUE(root_->isLeftContainerViewOpen());
    PresentBottom(std::make_shared<host::ViewController>());
    // The log has not been cleared since Start, so this single entry covers both the left panel's
    // opening and the bottom one's. No tide bit is set here, unlike in the phone's rows.
    EXPECT_EQ(ConsoleCalls(), std::vector<std::string>{"newOperation(12)"});
    EXPECT_FALSE(root_->isLeftContainerViewOpen());
    // Editing a route: the side editor comes back in a navigation stack.
    auto editor = std::make_shared<host::ViewController>();
    // The editor and the route mode must be in place before the bottom panel closes, because it is
    // the closing that decides whether to bring the editor back.
    fakes_->route->lateralEditor = editor;
    fakes_->route->setRouteMode(8);
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    ASSERT_TRUE(root_->leftBarViewController());
    // The left panel holds a navigation controller and not the editor itself, hence the cast. The
    // editor is then looked for as the stack's first screen.
    auto* stack = dynamic_cast<host::NavigationController*>(root_->leftBarViewController().get());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->viewControllers().front(), editor);
}

TEST_F(LifeCycleTest, OpeningTheLeftPanelClosesABottomPanelButNotTheAdBanner) {
    Start(true);
    PresentBottom(std::make_shared<brisel::DFPBannerViewController>());
    // Calls the hook directly, with no left panel really opening, so whatever happens to the
    // bottom panel comes from the chart's reaction alone.
    chart_->leftContainerWillOpen();
    Wait(1);
    EXPECT_TRUE(root_->isBottomContainerViewOpen());
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    PresentBottom(std::make_shared<host::ViewController>());
    chart_->leftContainerWillOpen();
    Wait(1);
    EXPECT_FALSE(root_->isBottomContainerViewOpen());
}

// Both hooks are called directly. The one before hiding clears the two bits together. The one
// after hiding is tried with just the menu bit set again, so it has to clear that bit by itself.
TEST_F(LifeCycleTest, TheLeftPanelClearsTheMenuAndWeatherBits) {
    Start(false);
    SetCycleStatus(brisel::kStatusMenu | brisel::kStatusWeather);
    chart_->leftContainerWillHide();
    EXPECT_FALSE(CycleStatus(brisel::kStatusMenu));
    EXPECT_FALSE(CycleStatus(brisel::kStatusWeather));
    SetCycleStatus(brisel::kStatusMenu);
    chart_->leftContainerDidHide();
    EXPECT_FALSE(CycleStatus(brisel::kStatusMenu));
}

// --- appearing

TEST_F(LifeCycleTest, TheFirstAppearanceMarksTheInstallationAndAsksForDownloadsLater) {
    Start(false);
    // The window's own appearance asked already; its request is through.
    Wait(3);
    // The appearance during Start has already had its chance to set this key. Without removing it,
    // the call below would not count as a first appearance.
    defaults_->Remove("FirstInstallation");
    int updates = 0;
    // The observer writes to a local variable, so it has to be removed before the test returns. It
    // is registered after the wait above, which keeps the first request out of the count.
    host::NotificationCenter::defaultCenter().addObserver(
        this, "DownloadUpdate", nullptr, [&](const host::Notification&) { ++updates; });
    SetCycleStatus(brisel::kStatusSearch);
    // A signed-in user keeps the sign-in page from being presented over the chart, which would
    // otherwise mix into this test.
    brisel::AuthenticationManager::defaultAuthenticationManager().setLoginSource(
        [] { return true; });
    // The first-installation offer is made on that first appearance (used
    // up here without a fix) and never again.
    defaults_->Remove("hideTutorialKey");
    chart_->viewDidAppear(false);
    EXPECT_TRUE(defaults_->Bool("FirstInstallation"));
    EXPECT_TRUE(defaults_->Bool("hideTutorialKey"));
    // The phone's search bit goes once the chart has appeared.
    EXPECT_FALSE(CycleStatus(brisel::kStatusSearch));
    // The two waits bracket the delay: no request after 1.9 s and exactly one after 2.1 s, so it
    // comes about two seconds after the appearance.
    Wait(1.9);
    EXPECT_EQ(updates, 0);
    Wait(0.2);
    EXPECT_EQ(updates, 1);
    // The key is removed once more to act as a marker. FirstInstallation is set by now, so the
    // second appearance must leave the key absent.
    defaults_->Remove("hideTutorialKey");
    chart_->viewDidAppear(false);
    EXPECT_FALSE(defaults_->Contains("hideTutorialKey"));
    host::NotificationCenter::defaultCenter().removeObserver(this);
    brisel::AuthenticationManager::defaultAuthenticationManager().setLoginSource({});
}

TEST_F(LifeCycleTest, ASignedOutUserIsAskedToSignInOnAppearing) {
    Start(false);
    // The page goes over the top-most screen of the main window.
    brisel::SetMainWindowProvider(
        [window = std::static_pointer_cast<host::Window>(window_)] { return window; });
    auto& authentication = brisel::AuthenticationManager::defaultAuthenticationManager();
    // Three answers are told apart: false, true and no answer at all. Only a clear false brings up
    // the page. With no account service registered, the user is not asked.
    struct Case {
        const char* name;
        std::optional<bool> signedIn;  // none: no account service registered
        bool signInPage;
    };
    for (const Case c : {Case{"signed out", false, true}, Case{"signed in", true, false},
                         Case{"no account service", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            // The value is copied into the lambda, since the source stays with the shared manager
            // after this case's own variable is gone.
            authentication.setLoginSource([in = *c.signedIn] { return in; });
        } else {
            authentication.setLoginSource({});
        }
        chart_->viewDidAppear(false);
        Wait(1);
        // Follows the chain of presented screens to its end, because a page may lie over several
        // others. With nothing presented, this remains the window's root and the cast below gives
        // null.
        host::ViewController* top = Window().rootViewController().get();
        while (top->presentedViewController()) top = top->presentedViewController();
        auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(top);
        const bool page = navigation != nullptr && dynamic_cast<brisel::PreLoginViewController*>(
                                                       navigation->topViewController()) != nullptr;
        EXPECT_EQ(page, c.signInPage);
        // Appearing again while the page is up does not stack a second one.
        if (page) {
            chart_->viewDidAppear(false);
            Wait(1);
            // Two checks rule out a second page: the root still presents the same screen, and that
            // screen presents nothing itself.
            EXPECT_EQ(Window().rootViewController()->presentedViewController(), top);
            EXPECT_EQ(top->presentedViewController(), nullptr);
            // Uncovered, the chart appears again: with a signed-out user it
            // would ask once more.
            authentication.setLoginSource({});
            top->dismiss(false);
            Wait(1);
            EXPECT_EQ(Window().rootViewController()->presentedViewController(), nullptr);
        }
    }
    authentication.setLoginSource({});
}

TEST_F(LifeCycleTest, DisappearingDuringPlaybackKeepsTheBalloon) {
    Start(false);
    auto item = std::make_shared<OrviItem>();
    item->itemType = kOrviItemChartFeature;
    item->itemName = "Buoy";
    // The centre of the map is certain to be on view, so the balloon has a visible point to stand
    // on.
    item->geoPoint = manager_->orviMapView()->geoCenter();
    // Playback comes first, so its balloon is still up when the second round starts. That round
    // shows it again without playback, and then the disappearing has to take it down.
    for (const bool playback : {true, false}) {
        SetCycleStatus(brisel::kStatusPlayBack, playback);
        chart_->balloonOverlayController()->showBalloonForItem(item);
        Wait(1);
        ASSERT_TRUE(chart_->balloonOverlayController()->balloonIsOnView());
        chart_->viewDidDisappear(false);
        Wait(1);
        // The flag is also the expected result: the balloon stays with playback and goes without
        // it.
        EXPECT_EQ(chart_->balloonOverlayController()->balloonIsOnView(), playback);
    }
}

TEST_F(LifeCycleTest, TheRouteBalloonGoesWithTheChartAndTheWarningBalloonWithTheApp) {
    Start(false);
    chart_->showRouteBalloonWithString("Waiting for Map Download");
    ASSERT_TRUE(chart_->routeBalloon());
    chart_->viewDidDisappear(false);
    Wait(1);
    EXPECT_FALSE(chart_->routeBalloon());
    // A water level puts the warning button up; its balloon opens.
    brisel::SetupModel::updateWaterLevel(1.9f);
    chart_->handleWarningButton();
    chart_->showWarningBalloonWithMessage({});
    // The level is a shared setting and is put back before the check. The open balloon has to
    // outlast that, so that its later disappearance can be credited to the app going into the
    // background.
    brisel::SetupModel::updateWaterLevel(0);
    ASSERT_TRUE(chart_->warningBalloon());
    host::NotificationCenter::defaultCenter().post(host::kApplicationDidEnterBackgroundNotification,
                                                   nullptr);
    Wait(1);
    EXPECT_FALSE(chart_->warningBalloon());
}

// --- night mode and rotation permission

TEST_F(LifeCycleTest, AutomaticNightModeFollowsTheDarkTrait) {
    Start(false);
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
    host::TraitCollection dark = Window().traitCollection();
    dark.userInterfaceStyle = host::UserInterfaceStyle::Dark;
    Window().setTraitCollection(dark);
    // The window is dark, yet the mode stays at 1 because nightModeAuto has not been set.
    EXPECT_EQ(brisel::SetupModel::getDisplayMode(), 1);  // not automatic
    defaults_->SetBool("nightModeAuto", true);
    host::TraitCollection light = dark;
    light.userInterfaceStyle = host::UserInterfaceStyle::Light;
    // The window was dark already, so it goes to light first. That makes the return to dark a real
    // change, and only then does the mode move from 1 to 2.
    Window().setTraitCollection(light);
    EXPECT_EQ(brisel::SetupModel::getDisplayMode(), 1);
    Window().setTraitCollection(dark);
    EXPECT_EQ(brisel::SetupModel::getDisplayMode(), 2);
}

TEST_F(LifeCycleTest, OtherScreensStopAndAllowRotation) {
    Start(false);
    auto post = [](bool allow) {
        host::NotificationCenter::defaultCenter().post(
            "needAutorotate", nullptr, host::UserInfo().set("needAutorotate", allow));
    };
    // Other screens know neither the chart nor the container. They post the wish as a flag in the
    // user info, the chart keeps it, and the container answers with the chart's value when asked
    // whether it may rotate.
    post(false);
    EXPECT_FALSE(chart_->getAutorotateOrientation());
    EXPECT_FALSE(chart_->shouldAutorotate());
    EXPECT_FALSE(root_->shouldAutorotate());
    post(true);
    EXPECT_TRUE(root_->shouldAutorotate());
    chart_->setAutorotateOrientation(false);
    // Moving the map for a bottom bar allows rotation again.
    chart_->moveMapWithOffset(0, 0);
    EXPECT_TRUE(root_->shouldAutorotate());
}

// --- the route top bar

TEST_F(LifeCycleTest, TheRouteTopBarSpansThePortraitWidthAnd320PointsInLandscape) {
    Start(false);
    Orient(host::InterfaceOrientation::Portrait);
    // Position and width are deliberately off. Of this frame only the height of 70 may survive,
    // since the constraints set the rest.
    auto bar = std::make_shared<brisel::RouteDetailsTopBar>(host::Rect(40, 300, 100, 70));
    fakes_->route->topBar = bar;
    fakes_->route->setRouteMode(8);
    chart_->addRouteTopBar(bar);
    EXPECT_TRUE(chart_->mainToolbar()->isHidden());
    std::vector<std::string> names;
    for (const auto& c : chart_->routeTopBarConstraints()) names.push_back(c->identifier());
    EXPECT_EQ(names, (std::vector<std::string>{"top", "leading", "trailing", "height"}));
    chart_->view()->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), host::Rect(0, 0, chart_->view()->bounds().width(), 70));
    EXPECT_DOUBLE_EQ(bar->layer().cornerRadius(), 0);
    // Copies the list and so keeps the old constraints alive. After the turn the chart holds a new
    // list, and these must be inactive, or the old trailing edge would fight with the fixed width
    // of 320.
    const auto first = chart_->routeTopBarConstraints();

    // Turning to landscape: insets of 8, 320 wide, round corners.
    Orient(host::InterfaceOrientation::LandscapeRight);
    chart_->viewWillTransitionToSize({kScreenH, kScreenW});
    for (const auto& c : first) EXPECT_FALSE(c->isActive()) << c->identifier();
    names.clear();
    for (const auto& c : chart_->routeTopBarConstraints()) names.push_back(c->identifier());
    EXPECT_EQ(names, (std::vector<std::string>{"top", "leading", "width", "height"}));
    chart_->view()->layoutIfNeeded();
    // In landscape the bar runs from x = 8 to 328 and from y = 8 to 78, whatever the width of the
    // screen.
    EXPECT_EQ(bar->frame(), host::Rect(8, 8, 320, 70));
    EXPECT_DOUBLE_EQ(bar->layer().cornerRadius(), 8);

    // And back.
    Orient(host::InterfaceOrientation::Portrait);
    chart_->viewWillTransitionToSize({kScreenW, kScreenH});
    chart_->view()->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), host::Rect(0, 0, chart_->view()->bounds().width(), 70));
    EXPECT_DOUBLE_EQ(bar->layer().cornerRadius(), 0);
    Wait(1);
}

TEST_F(LifeCycleTest, ASecondRouteTopBarReplacesTheFirstsConstraints) {
    Start(false);
    auto first = std::make_shared<brisel::RouteDetailsTopBar>(host::Rect(0, 0, 100, 60));
    auto second = std::make_shared<brisel::RouteDetailsTopBar>(host::Rect(0, 0, 100, 80));
    chart_->addRouteTopBar(first);
    const auto old = chart_->routeTopBarConstraints();
    chart_->addRouteTopBar(second);
    // Still four and not eight: the new bar's constraints take the place of the old ones and are
    // not added to them.
    ASSERT_EQ(chart_->routeTopBarConstraints().size(), 4u);
    for (const auto& c : old) EXPECT_FALSE(c->isActive());
    // The height is the last of the four, in the order the previous test spells out, so back() has
    // to give the second bar's 80 and not the first one's 60.
    EXPECT_DOUBLE_EQ(chart_->routeTopBarConstraints().back()->constant(), 80);
    chart_->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(second->frame().height(), 80);
}

TEST_F(LifeCycleTest, ASizeChangeTellsTheOverlaysAndTheConsoles) {
    Start(false);
    int changes = 0;
    // Passing the chart as the sender keeps notifications of this name from other senders out of
    // the count.
    host::NotificationCenter::defaultCenter().addObserver(
        this, "orientationChanged", chart_.get(), [&](const host::Notification&) { ++changes; });
    fakes_->route->setRouteMode(1);
    // The size is the one the screen already has. The reactions follow from the call and do not
    // depend on the size being different.
    chart_->viewWillTransitionToSize({kScreenW, kScreenH});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ConsoleCalls(),
              (std::vector<std::string>{"showConsoleByOrientation", "updateConsoleLayout"}));
    EXPECT_EQ(fakes_->route->log.callsStartingWith("updateNavigationUI").size(), 1u);
    // The community move bar keeps the console where it is.
    fakes_->consoles->log.clear();
    SetCycleStatus(brisel::kStatusUGCMove);
    chart_->viewWillTransitionToSize({kScreenW, kScreenH});
    // While the move bit is set, showConsoleByOrientation drops out and only the layout update is
    // left.
    EXPECT_EQ(ConsoleCalls(), std::vector<std::string>{"updateConsoleLayout"});
    Wait(1);
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- what the appearance and the panels reach in the other parts

TEST_F(LifeCycleTest, TheTrackBalloonsButtonsReachTheChartOnlyWhileItShows) {
    Start(false);
    chart_test::ReactionTrace trace;
    // Counts a single operation by name, so other reactions recorded by the trace do not disturb
    // the numbers.
    const auto reactions = [&trace] {
        return std::count(trace.operations.begin(), trace.operations.end(),
                          "trackBalloonButtonPressed:");
    };
    auto press = [] {
        host::NotificationCenter::defaultCenter().post(
            "balloonButtonPressed", nullptr,
            host::UserInfo().setString("balloonAction", "detailButton"));
    };
    // Two appearances in a row still observe once.
    chart_->viewWillAppear(false);
    chart_->viewWillAppear(false);
    press();
    EXPECT_EQ(reactions(), 1);
    chart_->viewWillDisappear(false);
    press();
    // The count stays at 1 because the chart no longer listens after disappearing. The next
    // appearance registers it again, and the third press makes it 2.
    EXPECT_EQ(reactions(), 1);
    chart_->viewWillAppear(false);
    press();
    EXPECT_EQ(reactions(), 2);
}

TEST_F(LifeCycleTest, AppearingPlacesTheMapOptionsAndDropsTheAdBannerWhenCompact) {
    Start(false);
    struct Case {
        host::SizeClass vertical;
        bool bannerStays;
    };
    for (const Case c :
         {Case{host::SizeClass::Compact, false}, Case{host::SizeClass::Regular, true}}) {
        PresentBottom(std::make_shared<brisel::DFPBannerViewController>());
        ASSERT_TRUE(root_->isBottomContainerViewOpen());
        // Starts from the window's current traits and changes only the height class, so no other
        // trait can cause the difference between the two cases.
        host::TraitCollection traits = Window().traitCollection();
        traits.verticalSizeClass = c.vertical;
        Window().setTraitCollection(traits);
        // Moves the button well away from its place, so finding it above the GPS button afterwards
        // proves that this appearance put it there.
        chart_->mapOptionButton()->setCenter({100, 100});
        chart_->viewWillAppear(false);
        Wait(1);
        EXPECT_EQ(root_->isBottomContainerViewOpen(), c.bannerStays);
        // The depth-layer button sits over the GPS button, 10 points up.
        const host::Rect gps = chart_->gpsButton()->frame();
        const host::Rect options = chart_->mapOptionButton()->frame();
        EXPECT_DOUBLE_EQ(options.midX(), gps.midX());
        EXPECT_DOUBLE_EQ(options.maxY(), gps.minY() - 10);
        root_->dismissBottomControllerAnimated(false);
        Wait(1);
    }
}

// Records the stops of live position sharing (they come from the global
// queue).
struct RecordingLiveTrack final : brisel::LiveTrackController {
    // Only counts. The argument is ignored, as the test cares about how often sharing is stopped
    // and not about how.
    void stopAllTrackSession(bool) override { ++stops; }
    std::atomic<int> stops{0};
};

// Stopping live sharing depends on consents refreshed in this run. If they are fresh already, the
// step runs without another refresh. If not, one refresh is made, and the step follows only when
// it succeeds.
TEST_F(LifeCycleTest, TheConsentStepsWaitForTheConsentsOfThisRun) {
    Start(false);
    auto live = std::make_shared<RecordingLiveTrack>();
    brisel::SetLiveTrackControllerForTests(live);
    auto& authentication = brisel::AuthenticationManager::defaultAuthenticationManager();
    authentication.setLoginSource([] { return true; });
    struct Case {
        const char* name;
        bool refreshedBefore;
        bool refreshSucceeds;
        std::size_t refreshes;
        int stops;
    };
    for (const Case c :
         {Case{"refreshed before", true, false, 0, 1}, Case{"refreshed now", false, true, 1, 1},
          Case{"refresh failed", false, false, 1, 0}}) {
        SCOPED_TRACE(c.name);
        // The manager is shared and remembers a refresh, so without this the second and third case
        // would find the consents fresh from the first.
        authentication.resetAccountStateForTests();
        authentication.setConsentsRefresher(
            [f = fakes_->consentsRefresh](app_fakes::FakeConsentsRefresh::Completion done) {
                f->refresh(std::move(done));
            });
        // Makes the consents fresh ahead of the appearance. The log is cleared only afterwards, so
        // this refresh does not count towards the number expected in the case.
        if (c.refreshedBefore) authentication.refreshConsentsWithCompletion({});
        ASSERT_EQ(authentication.sessionConsentsAreFreshed(), c.refreshedBefore);
        fakes_->consentsRefresh->log.clear();
        fakes_->consentsRefresh->succeed = c.refreshSucceeds;
        live->stops = 0;
        chart_->viewDidAppear(false);
        Wait(1);
        // The check runs on the global queue; a later task marks its end.
        std::atomic<bool> done{false};
        host::global_queue::async(host::QueuePriority::Low, [&done] { done = true; });
        // Waiting for the stops alone would end at once in the failing case, where none are
        // expected, and a late stop would go unseen. The marker task makes that case wait too. The
        // 60 seconds are only an upper limit.
        ASSERT_TRUE(
            host::main_queue::runUntil([&] { return done.load() && live->stops.load() >= c.stops; },
                                       std::chrono::seconds(60)));
        EXPECT_EQ(fakes_->consentsRefresh->log.calls().size(), c.refreshes);
        EXPECT_EQ(live->stops.load(), c.stops);
    }
    // A refresh that answers later runs the steps then.
    authentication.resetAccountStateForTests();
    authentication.setConsentsRefresher(
        [f = fakes_->consentsRefresh](app_fakes::FakeConsentsRefresh::Completion done) {
            f->refresh(std::move(done));
        });
    // The fake now keeps the completion to itself until answer is called, which lets the test look
    // at the time between the request and its result.
    fakes_->consentsRefresh->hold = true;
    live->stops = 0;
    chart_->viewDidAppear(false);
    Wait(1);
    EXPECT_EQ(live->stops.load(), 0);
    ASSERT_TRUE(fakes_->consentsRefresh->answer(true));
    // The stop arrives from another queue after the answer, so it is waited for and not read
    // straight away.
    ASSERT_TRUE(host::main_queue::runUntil([&] { return live->stops.load() == 1; },
                                           std::chrono::seconds(60)));
    authentication.resetAccountStateForTests();
    authentication.setLoginSource({});
    brisel::SetLiveTrackControllerForTests(nullptr);
}

TEST_F(LifeCycleTest, DisappearingEndsACommunityMove) {
    Start(false);
    for (const bool moving : {true, false}) {
        SetCycleStatus(brisel::kStatusUGCMove, moving);
        // Rotation is forbidden in both rounds. It is allowed again only where a move was under
        // way, which is why the expected value equals moving. Without a move the ban has to
        // remain.
        chart_->setAutorotateOrientation(false);
        chart_->viewDidDisappear(false);
        Wait(1);
        // The move's end clears its bit and allows rotation again.
        EXPECT_FALSE(CycleStatus(brisel::kStatusUGCMove));
        EXPECT_EQ(chart_->getAutorotateOrientation(), moving);
    }
}

TEST_F(LifeCycleTest, TheLeftPanelZoomsAReplayedTrackIntoTheRoomItLeaves) {
    Start(true);
    const OrviMercatorSquare e = manager_->extents();
    auto track = std::make_shared<OrviItemAppTrack>();
    std::vector<OrviTrackPoint> points;
    // Eleven points, one a minute, each 200 further in x and 100 in y. The last lies 2000 and 1000
    // from the centre at 600 seconds, so the track has a real extent to zoom to.
    for (int i = 0; i <= 10; ++i) {
        OrviTrackPoint p;
        p.position = {e.center.x + i * 200, e.center.y + i * 100};
        p.time = i * 60.0;
        points.push_back(p);
    }
    track->setPoints(points);
    // The fake has to hold the track before the overlay hears of the change, since the overlay
    // then looks up which track to show. The check below makes sure it found this one.
    fakes_->tracks->startPlaybackTrack(track);
    chart_->tracksAndPlaybackOverlayController()->playbackTrackStatusDidChange();
    ASSERT_EQ(chart_->tracksAndPlaybackOverlayController()->getVisibleTrack(), track);
    const host::Rect frame = manager_->mapView()->frame();
    // The middle 70 % of the map, as the map manager keeps it.
    manager_->setAutozoomVisibilityRect(host::Rect(0.15 * frame.width(), 0.15 * frame.height(),
                                                   0.7 * frame.width(), 0.7 * frame.height()));
    // The expected rectangle is read back from the manager, so the later comparison uses the form
    // in which it stores the value.
    const host::Rect room = manager_->autozoomVisibilityRect();
    manager_->setAutozoomVisibilityRect({});
    // If the emptied rectangle equalled the expected one, every case below would pass without any
    // zooming.
    ASSERT_NE(manager_->autozoomVisibilityRect(), room);
    struct Case {
        bool playback;
        bool open;
    };
    for (const Case c :
         {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SetCycleStatus(brisel::kStatusPlayBack, c.playback);
        manager_->setAutozoomVisibilityRect({});
        if (c.open) {
            chart_->leftContainerDidOpen();
        } else {
            chart_->leftContainerDidClose();
        }
        const host::Rect zoomed = manager_->autozoomVisibilityRect();
        // Opening and closing both set the rectangle during playback. Without playback neither
        // touches it, so it keeps the empty value given just before.
        EXPECT_EQ(zoomed == room, c.playback) << c.playback << c.open;
        Wait(1);
    }
    SetCycleStatus(brisel::kStatusPlayBack, false);
    fakes_->tracks->stopPlaybackTrack();
}

// --- rotation reaching the other parts

TEST_F(LifeCycleTest, APadTurnsTheDepthLayerSheetWithTheInterface) {
    struct Case {
        bool pad;
        host::AffineTransform turned;
    };
    for (const Case& c : {Case{true, host::AffineTransform::rotation(std::numbers::pi / 2)},
                          Case{false, host::AffineTransform::identity()}}) {
        // Switching between pad and phone needs a whole new environment. The first pass has
        // nothing started yet and skips this.
        if (started_) TearDown();
        started_ = false;
        Start(c.pad);
        auto sheet = std::make_shared<brisel::OrviSheet>(host::Rect(0, 0, 400, 200));
        chart_->setOrviSheetFathomweavesManualCheck(sheet);
        // The interface is turned before the size change is reported. Only the pad answers with a
        // quarter turn of the sheet (pi / 2), while on the phone its transform stays the identity.
        Orient(host::InterfaceOrientation::LandscapeRight);
        chart_->viewWillTransitionToSize({kScreenH, kScreenW});
        EXPECT_EQ(sheet->transform(), c.turned) << c.pad;
        Wait(1);
        // Takes the sheet out of the chart before the next pass tears that chart down.
        chart_->setOrviSheetFathomweavesManualCheck(nullptr);
    }
}

TEST_F(LifeCycleTest, APhoneHidesTheConsoleHintInLandscapeAndPopsItBackInPortrait) {
    struct Case {
        bool pad;
        bool hiddenInLandscape;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        if (started_) TearDown();
        started_ = false;
        Start(c.pad);
        auto hint = std::make_shared<host::View>(host::Rect(40, 300, 120, 60));
        // The test hands the chart no pointer to this view. The tag is what lets the chart find
        // the hint among its subviews.
        hint->setTag(brisel::kTutorialBalloonTag);
        chart_->view()->addSubview(hint);
        Orient(host::InterfaceOrientation::LandscapeLeft);
        chart_->viewWillTransitionToSize({kScreenH, kScreenW});
        // Checked at once and again a second later: the phone hides the hint without delay, and
        // nothing brings it back while the screen stays in landscape.
        EXPECT_EQ(hint->isHidden(), c.hiddenInLandscape) << c.pad;
        Wait(1);
        EXPECT_EQ(hint->isHidden(), c.hiddenInLandscape) << c.pad;
        Orient(host::InterfaceOrientation::Portrait);
        chart_->viewWillTransitionToSize({kScreenW, kScreenH});
        // A very short wait is enough for the hint to show, as its growing only starts then. After
        // the longer wait below the animation is over and the transform must be back to the
        // identity.
        Wait(0.01);
        EXPECT_FALSE(hint->isHidden()) << c.pad;
        Wait(1);
        EXPECT_EQ(hint->transform(), host::AffineTransform::identity());
        hint->removeFromSuperview();
    }
}

TEST_F(LifeCycleTest, TheConsoleHintPopsFromNothingPastItsSize) {
    Start(false);
    auto hint = std::make_shared<host::View>(host::Rect(40, 300, 120, 60));
    hint->setTag(brisel::kTutorialBalloonTag);
    hint->setHidden(true);
    chart_->view()->addSubview(hint);
    chart_->showTutorialBalloon();
    EXPECT_FALSE(hint->isHidden());
    // Half way up its first stretch (0.2 s to 1.2) and at the top of it.
    Wait(0.1);
    // Reads the scale as drawn in the middle of the animation: 0.6 is half of 1.2. The tolerance
    // of 0.05 leaves room for the step at which the animation was last drawn.
    EXPECT_NEAR(hint->layer().presentedTransform().m[0], 0.6, 0.05);
    Wait(0.1);
    EXPECT_NEAR(hint->layer().presentedTransform().m[0], 1.2, 0.05);
    Wait(0.1);
    // At 0.3 s the hint has swung back below its full size, to 0.9. By 0.5 s it has settled, with
    // no scale left over.
    EXPECT_NEAR(hint->layer().presentedTransform().m[0], 0.9, 0.05);
    Wait(0.2);
    EXPECT_EQ(hint->transform(), host::AffineTransform::identity());
    chart_->hideTutorialBalloon();
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(LifeCycleTest, TurningAPhoneDropsTheAdBannerInPortraitAndClipsTheMapUnderTheSonar) {
    Start(false);
    struct Case {
        const char* name;
        host::InterfaceOrientation orientation;
        bool sonar;
        bool clippedBefore;
        bool bannerStays;
        bool clipped;
    };
    // One shared container for all rows, so the second sonar row presents the same object again.
    // The dismissal at the end of each row makes that possible.
    const auto sonar = brisel::ViVazeManager::defaultVivazeManager().getSonarGraphContainer();
    // Three of the four rows start with clipping opposite to what they expect, so the turn has to
    // change it. Only the sonar in landscape ends up clipped, and only the banner in portrait is
    // closed.
    for (const Case& c :
         {Case{"portrait, banner", host::InterfaceOrientation::Portrait, false, true, false, false},
          Case{"landscape, banner", host::InterfaceOrientation::LandscapeLeft, false, false, true,
               false},
          Case{"landscape, sonar", host::InterfaceOrientation::LandscapeLeft, true, false, true,
               true},
          Case{"portrait, sonar", host::InterfaceOrientation::Portrait, true, true, true, false}}) {
        SCOPED_TRACE(c.name);
        if (c.sonar) {
            PresentBottom(sonar);
        } else {
            PresentBottom(std::make_shared<brisel::DFPBannerViewController>());
        }
        ASSERT_TRUE(root_->isBottomContainerViewOpen());
        manager_->mapView()->layer().setMasksToBounds(c.clippedBefore);
        Orient(c.orientation);
        // The same size is passed in every row, landscape included. What differs is the scene's
        // orientation, so the results show that the chart goes by that and not by the shape of the
        // size.
        chart_->viewWillTransitionToSize({kScreenW, kScreenH});
        Wait(1);
        EXPECT_EQ(root_->isBottomContainerViewOpen(), c.bannerStays);
        EXPECT_EQ(manager_->mapView()->layer().masksToBounds(), c.clipped);
        root_->dismissBottomControllerAnimated(false);
        Wait(1);
    }
    // Puts the map's layer back to not clipping before it is handed on to the teardown.
    manager_->mapView()->layer().setMasksToBounds(false);
}

// --- the route top bar beside the automatic downloads' bar

TEST_F(LifeCycleTest, TheRunningDownloadBarStaysAboveTheRouteTopBar) {
    Start(false);
    chart_->downloadManagerAutoDownloadDidStart();
    const auto& progress = chart_->infiniteProgressView();
    ASSERT_TRUE(progress);
    // The download bar is added first and the route bar after it. Plain adding would put the later
    // view in front, so the chart has to take care of the order itself.
    chart_->view()->addSubview(progress);
    auto bar = std::make_shared<brisel::RouteDetailsTopBar>(host::Rect(0, 0, 100, 60));
    chart_->addRouteTopBar(bar);
    ASSERT_EQ(bar->superview(), chart_->view().get());
    // The last subview is the one drawn on top, so this says that the download bar is not covered.
    EXPECT_EQ(chart_->view()->subviews().back(), progress);
    chart_->downloadManagerAutoDownloadDidFinish();
}

// The wind player's time balloon while a pad turns: hidden alongside, back
// at the end unless the forecast is still downloading.
struct TurningForecast final : brisel::ForecastOverlayController {
    bool isDownloading() const override { return downloading; }
    // Changed by the test while the chart already uses this object, so one overlay can go from
    // idle to downloading between showing the balloon and turning.
    bool downloading = false;
};

// Adds a forecast the test controls. The chart gets it through the factory, so the factory has to
// be set before the wind is started.
class LifeCycleWindTest : public LifeCycleTest {
protected:
    void SetUp() override {
        forecast_ = std::make_shared<TurningForecast>();
        // The factory returns this same object at every call. That way a change made through
        // forecast_ reaches the overlay the chart is using.
        brisel::SetForecastOverlayFactoryForTests([f = forecast_] { return f; });
    }
    void TearDown() override {
        // The wind is stopped while chart and views are still whole, because the base teardown
        // takes them apart. The factory is emptied last. chart_ is checked since a test may end
        // before Start has made it.
        if (chart_ && chart_->isWindOverlayActive) chart_->stopWind();
        LifeCycleTest::TearDown();
        brisel::SetForecastOverlayFactoryForTests({});
    }
    std::shared_ptr<TurningForecast> forecast_;
};

TEST_F(LifeCycleWindTest, APadHidesTheWindBalloonWhileTurning) {
    struct Case {
        bool pad;
        bool downloading;
        double alongside;
        double after;
    };
    // A pad hides the balloon during the turn and shows it again unless a download is running, in
    // which case it stays at 0. The phone leaves it at 1 throughout, even while downloading.
    for (const Case c :
         {Case{true, false, 0, 1}, Case{true, true, 0, 0}, Case{false, true, 1, 1}}) {
        if (started_) LifeCycleWindTest::TearDown();
        started_ = false;
        // TearDown has emptied the factory, so it needs setting again for each pass. On the first
        // pass this merely replaces the unused forecast made before the test body.
        SetUp();
        Start(c.pad);
        chart_->startWindAtPoint({0, 0});
        Wait(1);
        ASSERT_TRUE(chart_->isWindOverlayActive);
        const auto& balloon = chart_->weatherTimeBalloon();
        ASSERT_TRUE(balloon);
        chart_->showSliderWeatherBalloon();
        Wait(1);
        ASSERT_DOUBLE_EQ(balloon->alpha(), 1);
        // Switched on only after the balloon is known to be fully visible, so that the download
        // can affect nothing but the turn.
        forecast_->downloading = c.downloading;
        Orient(host::InterfaceOrientation::LandscapeRight);
        chart_->viewWillTransitionToSize({kScreenH, kScreenW});
        // Read with no wait in between, so this is the value set alongside the turn. The check
        // after the wait sees what the end of the turn leaves.
        EXPECT_DOUBLE_EQ(balloon->alpha(), c.alongside) << c.pad << c.downloading;
        Wait(1);
        EXPECT_DOUBLE_EQ(balloon->alpha(), c.after) << c.pad << c.downloading;
    }
}

}  // namespace
