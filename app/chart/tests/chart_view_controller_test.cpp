/*
 * Covers how the chart screen is created, what it connects to the map and the engine, and which
 * stored settings it reads or changes on the way. Tests on the plain fixture start with a loaded
 * screen and inspect its overlays, subscriptions and views. Those on the creation fixture start
 * with the engine running but no screen, so they can write settings or alter the device first and
 * then create or load. Since one screen serves as the process's default, tests that make another
 * as the first reset that state in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chart/chart_main_view.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/tests/support/quenmar_test_hooks.h"
#include "engine/devices/orvi_devices_services.h"

namespace {

using brisel::ChartViewController;
using chart_test::ChartTest;

// Uses no fixture, because the shared set-up would start the engine. Both resets are needed since
// earlier tests in the same process may have left a screen or a running engine behind.
TEST(ChartViewControllerCreation, IsRefusedBeforeTheEngineHasStarted) {
    ChartViewController::resetForTests();
    QuenmarResetForTests();
    EXPECT_FALSE(Quenmar::isStarted());
    EXPECT_EQ(ChartViewController::create(), nullptr);
    EXPECT_EQ(ChartViewController::defaultController(), nullptr);
    EXPECT_EQ(brisel::DefaultChartScreen(), nullptr);
}

TEST_F(ChartTest, TheFirstChartScreenIsTheProcesssOneAndTheShellsFacadeReachesIt) {
    EXPECT_EQ(ChartViewController::defaultController(), chart_);
    EXPECT_EQ(brisel::DefaultChartScreen(), chart_);
    // A second creation succeeds, yet the default stays with the first screen.
    const auto second = ChartViewController::create(defaults_.get());
    ASSERT_TRUE(second);
    EXPECT_EQ(ChartViewController::defaultController(), chart_);
    EXPECT_EQ(brisel::ChartViewControllerWrapper::view(), chart_->view());
}

TEST_F(ChartTest, RegistersTheSeventeenOverlaysInStackingOrder) {
    const auto expected = chart_->overlaysInRegistrationOrder();
    ASSERT_EQ(expected.size(), 17u);
    const auto subscribed = manager_->overlayControllers();
    ASSERT_EQ(subscribed.size(), 17u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(subscribed[i], expected[i]) << i;
        // The stacking position equals the index of registration, from 0 for the first overlay to
        // 16 for the last, with the balloon at 14. Inserting or moving an overlay therefore shifts
        // those after it.
        EXPECT_EQ(subscribed[i]->zPosition(), static_cast<double>(i)) << i;
    }
    EXPECT_EQ(subscribed.front(), chart_->aisOverlayController());
    EXPECT_EQ(subscribed.back(), chart_->lsdOVerlayController());
    EXPECT_EQ(subscribed[14], chart_->balloonOverlayController());
    EXPECT_TRUE(chart_->distanceOverlayController()->hidden());
    EXPECT_FALSE(chart_->distanceButton()->isSelected());
}

TEST_F(ChartTest, QuickInfoSubscribersAreTheSixOverlaysInOrder) {
    // The fake manager keeps the subscriptions of the base.
    const auto subscriptions = fakes_->quickInfo->subscriptions();
    ASSERT_EQ(subscriptions.size(), 6u);
    // The flag beside each overlay is whether it subscribes for real-time quick info; the tracks
    // and the route overlays do not.
    const std::vector<std::pair<std::shared_ptr<brisel::QuickInfoSubscriber>, bool>> expected{
        {chart_->tracksAndPlaybackOverlayController(), false},
        {chart_->sharedLocationOverlayController(), true},
        {chart_->markerOverlayController(), true},
        {chart_->liveTrackOverlayController(), true},
        {chart_->aisOverlayController(), true},
        {chart_->routeOverlayController(), false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The subscription holds its overlay weakly, so one that had already been destroyed would
        // give null here and fail.
        EXPECT_EQ(subscriptions[i].subscriber.lock(), expected[i].first) << i;
        EXPECT_EQ(subscriptions[i].realTime, expected[i].second) << i;
    }
    EXPECT_EQ(fakes_->consoles->subscriptions().size(), 3u);
}

TEST_F(ChartTest, TheMapViewIsInTheChartsRootViewAndTheMapKnowsItIsOnScreen) {
    EXPECT_EQ(manager_->mapView()->superview(), chart_->view().get());
    EXPECT_NE(dynamic_cast<brisel::ChartMainView*>(chart_->view().get()), nullptr);
    EXPECT_TRUE(chart_->isMapViewOwner());
    EXPECT_TRUE(manager_->mapIsOnView());
    // The map has to be the first subview, which puts it beneath the buttons and other views of
    // the chart.
    EXPECT_EQ(chart_->view()->subviews().front(), manager_->mapView());
    EXPECT_EQ(chart_->view()->accessibilityIdentifier(), "MapView");
    // Leaving the screen is enough to tell the map that it is no longer visible; the view need not
    // be removed.
    chart_->viewWillDisappear(false);
    EXPECT_FALSE(manager_->mapIsOnView());
}

TEST_F(ChartTest, MapHitsAreAnsweredByTheRootViewSoTouchesReachTheChart) {
    host::View* hit = window_->hitTest({200, 500}, nullptr);
    // The map view covers this point, yet the root view answers for it. The button check below
    // shows that the root does not swallow touches meant for its controls.
    EXPECT_EQ(hit, chart_->view().get());
    host::View* onButton = window_->hitTest(chart_->plusButton()->center(), nullptr);
    EXPECT_EQ(onButton, chart_->plusButton().get());
}

TEST_F(ChartTest, ADragOnTheChartPansTheMap) {
    CenterAt({1000000, 5000000}, 16);
    const ::OrviMercatorPoint before = manager_->extents().center;
    driver_->drag({200, 500}, {100, 500});
    Wait(1);
    const ::OrviMercatorPoint after = manager_->extents().center;
    // At 16 metres per point, a drag of 100 points to the left moves the centre 1600 metres in the
    // direction of growing x. The tolerance is 3 points along the drag and 2 across it.
    EXPECT_NEAR(after.x - before.x, 100 * 16, 16 * 3);
    EXPECT_NEAR(after.y, before.y, 16 * 2);
}

class ChartCreationTest : public ChartTest {
protected:
    // Skips loading, so that a test can store settings before a screen reads them.
    void SetUp() override { SetUpChart(host::UserInterfaceIdiom::kPhone, false); }
};

TEST_F(ChartCreationTest, TheStoredFollowStateGivesTheFirstLinkMode) {
    struct Case {
        std::optional<bool> centred;
        std::int32_t mode;
    };
    // A missing value and a stored false both give mode 2; a stored true gives 3.
    for (const Case& c : {Case{std::nullopt, 2}, Case{false, 2}, Case{true, 3}}) {
        // The link mode is shared state outside the screen, so both resets keep one row's mode
        // from passing into the next.
        ChartViewController::resetForTests();
        brisel::OrviMapController::resetForTests();
        if (c.centred) {
            defaults_->SetBool("isCentered", *c.centred);
        } else {
            defaults_->Remove("isCentered");
        }
        const auto chart = ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart);
        EXPECT_EQ(brisel::OrviMapController::getCurrentMapLinkMode(), c.mode);
        EXPECT_EQ(chart->isCentered(), c.centred.value_or(false));
    }
}

TEST_F(ChartCreationTest, FuelUnitIsOneUnlessStored) {
    auto chart = ChartViewController::create(defaults_.get());
    EXPECT_EQ(chart->fuelUnit(), 1);
    // The missing key gave 1; the stored 3 is then checked on a fresh screen that is again the
    // process's first.
    ChartViewController::resetForTests();
    defaults_->SetInteger("FuelUnit", 3);
    chart = ChartViewController::create(defaults_.get());
    EXPECT_EQ(chart->fuelUnit(), 3);
}

TEST_F(ChartCreationTest, TheLastPositionIsRestoredAndTheOldWaterLevelUsedOnce) {
    // These must be stored before loading, which is when the position is restored. Zoom is in
    // metres per unit, so the tolerance of 32 on the centre equals one point on the screen.
    defaults_->SetFloat("Zoom", 32);
    defaults_->SetInteger("Center-x", 1200000);
    defaults_->SetInteger("Center-y", 5100000);
    defaults_->SetFloat("UserWaterLevel", 1.5f);
    Load();
    EXPECT_NEAR(manager_->metersPerUnits(), 32, 0.05);
    EXPECT_NEAR(manager_->extents().center.x, 1200000, 32);
    EXPECT_NEAR(manager_->extents().center.y, 5100000, 32);
    // The old water level is removed once used, so a later start does not apply it again.
    EXPECT_FALSE(defaults_->Contains("UserWaterLevel"));
    EXPECT_EQ(fakes_->tiles->log.calls(),
              std::vector<std::string>{"checkForMapUpdateIsAutomaticType(1)"});
    EXPECT_TRUE(defaults_->Bool("OvUpdateChartsAvailable"));
    const auto caching = Quenmar::parameterValueForKey("enableMapCaching");
    ASSERT_TRUE(caching);
    EXPECT_EQ(caching->ToBool(), true);
}

TEST_F(ChartCreationTest, WithoutACameraTheCameraButtonIsNotAdded) {
    host::DeviceProfile profile = host::Device::Current().Profile();
    // The camera is taken away before loading, because the button is added or left out as the
    // views are built.
    profile.hasCamera = false;
    host::Device::Current().SetProfile(profile);
    Load();
    const std::size_t withoutCamera = chart_->view()->subviews().size();
    // The first screen's view and the shared map view are both detached before the second load,
    // which puts them in a new window. Comparing the two counts avoids fixing the total number of
    // subviews.
    chart_->view()->removeFromSuperview();
    ChartViewController::resetForTests();
    manager_->mapView()->removeFromSuperview();
    profile.hasCamera = true;
    host::Device::Current().SetProfile(profile);
    Load();
    EXPECT_EQ(chart_->view()->subviews().size(), withoutCamera + 1);
}

}  // namespace

namespace {

struct RecordingHistory final : OrviDevicesHistory {
    void clear() override {}
    std::vector<DeviceInfo> deviceInfoList() const override { return devices; }
    // Records the name but leaves the device in the list, so a second removal pass would find the
    // same devices again.
    void removeDevice(const DeviceInfo& device) override { removed.push_back(device.name); }
    std::vector<DeviceInfo> devices{{"Zidarev sonar"}, {"Deck plotter"}, {"my ZIDAREV"}};
    std::vector<std::string> removed;
};

TEST_F(ChartCreationTest, TheOldTestDevicesLeaveTheHistoryOnce) {
    // The engine starts again with a history that knows three devices.
    auto history = std::make_shared<RecordingHistory>();
    // The fixture has already started an engine, so its manager is released and the engine reset
    // first. The hook goes in before the new start, and the assertion below confirms that this
    // history is the one in use.
    manager_.reset();
    QuenmarResetForTests();
    QuenmarHooks::setCreationHook<OrviDevicesHistory>(
        QuenmarHooks::Hook<OrviDevicesHistory>([h = history] { return h; }));
    OrviRegisterMapHooks();
    quenmar_test::ConfigureAndStart();
    manager_ = Quenmar::getMapManagerIstance();
    ASSERT_EQ(Quenmar::getOrviDevicesHistory(), history);
    Load();
    // The match ignores letter case and the position within the name, and the plotter stays.
    EXPECT_EQ(history->removed, (std::vector<std::string>{"Zidarev sonar", "my ZIDAREV"}));
    EXPECT_TRUE(defaults_->Bool("removedZidarevFromHistory"));
    history->removed.clear();
    // Runs the loading step again by hand. The history still lists all three devices, so it is the
    // stored flag that prevents a second removal.
    chart_->viewDidLoad();
    EXPECT_TRUE(history->removed.empty());
}

}  // namespace
