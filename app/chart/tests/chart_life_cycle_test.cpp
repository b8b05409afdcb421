// The chart screen while panels and screens come and go over it: the bottom,
// left and floating panels of the main container, appearing, night mode,
// rotation permission, size changes and the route editor's top bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/settings/authentication_manager.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/tracks/tests/support/tracks_test_hooks.h"
#include "engine/api/map/quenmar.h"
#include "host/controller/host_navigation_controller.h"
#include "host/device/host_application.h"
#include "host/ui/host_stack_view.h"
#include "host/window/host_scene.h"
#include "host/window/host_window.h"

namespace {

using brisel::ChartViewController;
using chart_test::kScreenH;
using chart_test::kScreenW;
using C = ChartViewController;

void SetCycleStatus(brisel::StatusMask mask, bool on = true) {
    brisel::ApplicationStatus::defaultInstance().setStatus(mask, on);
}
bool CycleStatus(brisel::StatusMask mask) {
    return brisel::ApplicationStatus::defaultInstance().isStatusEnabled(mask);
}

class LifeCycleTest : public chart_test::ChartTest {
protected:
    void SetUp() override {}

    void Start(bool pad) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        chart_ = ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        window_ = std::make_shared<host::Window>(host::Rect(0, 0, kScreenW, kScreenH));
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        Window().setRootViewController(root_);
        Window().makeKeyAndVisible();
        root_->view()->layoutIfNeeded();
        ASSERT_EQ(chart_->parent(), root_.get());
        started_ = true;
        Wait(1);
        fakes_->consoles->log.clear();
    }

    void TearDown() override {
        if (!started_) return;
        if (scene_) scene_->disconnect();
        brisel::SetUserTrackStatusForTests(0);
        root_->dismissAllContainersAnimated(false);
        Wait(1);
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        Window().setRootViewController(nullptr);
        root_.reset();
        ChartTest::TearDown();
    }

    host::Window& Window() const { return static_cast<host::Window&>(*window_); }

    // A foreground-active scene in the orientation.
    void Orient(host::InterfaceOrientation orientation) {
        if (!scene_) {
            scene_ = host::WindowScene::connect(
                host::SceneSession{"chart", "Default Configuration", std::nullopt}, {},
                std::make_shared<host::SceneDelegate>(), host::Rect(0, 0, kScreenW, kScreenH));
            scene_->setActivationState(host::SceneActivationState::ForegroundActive);
        }
        scene_->setInterfaceOrientation(orientation);
    }

    void PresentBottom(std::shared_ptr<host::ViewController> screen) {
        root_->presentBottomController(std::move(screen), false);
        Wait(1);
    }

    std::vector<std::string> ConsoleCalls() const { return fakes_->consoles->log.calls(); }

    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    std::shared_ptr<host::WindowScene> scene_;
    bool started_ = false;
};

// --- the bottom panel

TEST_F(LifeCycleTest, TheAdBannerInTheBottomPanelChangesNeitherButtonsNorConsoles) {
    Start(false);
    SetCycleStatus(brisel::kStatusTide);
    const bool gpsHidden = chart_->gpsButton()->isHidden();
    PresentBottom(std::make_shared<brisel::DFPBannerViewController>());
    ASSERT_TRUE(root_->isBottomContainerViewOpen());
    EXPECT_TRUE(ConsoleCalls().empty());
    EXPECT_EQ(chart_->gpsButton()->isHidden(), gpsHidden);
    chart_->hideMapButtons(C::kMapButtonGps);
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    // Closing it does not run the visibility rules either.
    EXPECT_TRUE(chart_->gpsButton()->isHidden());
    EXPECT_TRUE(ConsoleCalls().empty());
}

TEST_F(LifeCycleTest, APhoneBottomPanelStopsTheConsolesAndHidesTheBottomButtons) {
    Start(false);
    struct Row {
        double speed;
        bool tide;
        std::vector<std::string> calls;
    };
    for (const Row& r : {Row{0.5555555555555556, false, {}}, Row{0.56, false, {"newOperation(3)"}},
                         Row{0.0, true, {"newOperation(12)"}},
                         Row{1.0, true, {"newOperation(12)", "newOperation(3)"}}}) {
        host::Location location;
        location.speedMps = r.speed;
        fakes_->gps->location = location;
        SetCycleStatus(brisel::kStatusTide, r.tide);
        chart_->showMapButtons(C::kMapButtonsAll);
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
    brisel::SetUserTrackStatusForTests(1);
    fakes_->consoles->log.clear();
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    EXPECT_FALSE(chart_->gpsButton()->isHidden());
    EXPECT_FALSE(chart_->mainToolbar()->isHidden());
    EXPECT_EQ(fakes_->consoles->log.callsStartingWith("openConsole"),
              std::vector<std::string>{"openConsoleAnimated:1"});
}

TEST_F(LifeCycleTest, APadBottomPanelClosesTheLeftPanelAndItsCloseBringsBackTheRouteEditor) {
    Start(true);
    root_->presentLeftController(std::make_shared<host::ViewController>(), false);
    Wait(1);
    ASSERT_TRUE(root_->isLeftContainerViewOpen());
    PresentBottom(std::make_shared<host::ViewController>());
    EXPECT_EQ(ConsoleCalls(), std::vector<std::string>{"newOperation(12)"});
    EXPECT_FALSE(root_->isLeftContainerViewOpen());
    // Editing a route: the side editor comes back in a navigation stack.
    auto editor = std::make_shared<host::ViewController>();
    fakes_->route->lateralEditor = editor;
    fakes_->route->setRouteMode(8);
    root_->dismissBottomControllerAnimated(false);
    Wait(1);
    ASSERT_TRUE(root_->leftBarViewController());
    auto* stack = dynamic_cast<host::NavigationController*>(root_->leftBarViewController().get());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->viewControllers().front(), editor);
}

TEST_F(LifeCycleTest, OpeningTheLeftPanelClosesABottomPanelButNotTheAdBanner) {
    Start(true);
    PresentBottom(std::make_shared<brisel::DFPBannerViewController>());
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
    defaults_->Remove("FirstInstallation");
    int updates = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "DownloadUpdate", nullptr, [&](const host::Notification&) { ++updates; });
    SetCycleStatus(brisel::kStatusSearch);
    brisel::AuthenticationManager::defaultAuthenticationManager().setLoginSource(
        [] { return true; });
    chart_->viewDidAppear(false);
    EXPECT_TRUE(defaults_->Bool("FirstInstallation"));
    // The phone's search bit goes once the chart has appeared.
    EXPECT_FALSE(CycleStatus(brisel::kStatusSearch));
    Wait(1.9);
    EXPECT_EQ(updates, 0);
    Wait(0.2);
    EXPECT_EQ(updates, 1);
    host::NotificationCenter::defaultCenter().removeObserver(this);
    brisel::AuthenticationManager::defaultAuthenticationManager().setLoginSource({});
}

TEST_F(LifeCycleTest, DisappearingDuringPlaybackKeepsTheBalloon) {
    Start(false);
    auto item = std::make_shared<OrviItem>();
    item->itemType = kOrviItemChartFeature;
    item->itemName = "Buoy";
    item->geoPoint = manager_->orviMapView()->geoCenter();
    for (const bool playback : {true, false}) {
        SetCycleStatus(brisel::kStatusPlayBack, playback);
        chart_->balloonOverlayController()->showBalloonForItem(item);
        Wait(1);
        ASSERT_TRUE(chart_->balloonOverlayController()->balloonIsOnView());
        chart_->viewDidDisappear(false);
        Wait(1);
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
    EXPECT_EQ(brisel::SetupModel::getDisplayMode(), 1);  // not automatic
    defaults_->SetBool("nightModeAuto", true);
    host::TraitCollection light = dark;
    light.userInterfaceStyle = host::UserInterfaceStyle::Light;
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
    const auto first = chart_->routeTopBarConstraints();

    // Turning to landscape: insets of 8, 320 wide, round corners.
    Orient(host::InterfaceOrientation::LandscapeRight);
    chart_->viewWillTransitionToSize({kScreenH, kScreenW});
    for (const auto& c : first) EXPECT_FALSE(c->isActive()) << c->identifier();
    names.clear();
    for (const auto& c : chart_->routeTopBarConstraints()) names.push_back(c->identifier());
    EXPECT_EQ(names, (std::vector<std::string>{"top", "leading", "width", "height"}));
    chart_->view()->layoutIfNeeded();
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
    ASSERT_EQ(chart_->routeTopBarConstraints().size(), 4u);
    for (const auto& c : old) EXPECT_FALSE(c->isActive());
    EXPECT_DOUBLE_EQ(chart_->routeTopBarConstraints().back()->constant(), 80);
    chart_->view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(second->frame().height(), 80);
}

TEST_F(LifeCycleTest, ASizeChangeTellsTheOverlaysAndTheConsoles) {
    Start(false);
    int changes = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "orientationChanged", chart_.get(), [&](const host::Notification&) { ++changes; });
    fakes_->route->setRouteMode(1);
    chart_->viewWillTransitionToSize({kScreenW, kScreenH});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ConsoleCalls(),
              (std::vector<std::string>{"showConsoleByOrientation", "updateConsoleLayout"}));
    EXPECT_EQ(fakes_->route->log.callsStartingWith("updateNavigationUI").size(), 1u);
    // The community move bar keeps the console where it is.
    fakes_->consoles->log.clear();
    SetCycleStatus(brisel::kStatusUGCMove);
    chart_->viewWillTransitionToSize({kScreenW, kScreenH});
    EXPECT_EQ(ConsoleCalls(), std::vector<std::string>{"updateConsoleLayout"});
    Wait(1);
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
