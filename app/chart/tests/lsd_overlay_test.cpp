// Erasing soundings from the live depth-survey layer by swiping over it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/overlays/lsd_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/main_toolbar.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/tests/demo_chart_test.h"
#include "host/render/host_compositor.h"
#include "host/ui/host_button.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_progress_overlay.h"
#include "tests/support/app_fakes/live_layer_fakes.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"

namespace {

using brisel::LSDOverlayController;

constexpr ::OrviMercatorPoint kCentre{-13630000, 4540000};
// The layer is drawn on the left half of the screen.
constexpr host::Point kOnLayer{100, 400};
// The layer's east edge is set to the chart's centre in SetUp, so x = 100 falls on the layer and x
// = 300 beyond it.
constexpr host::Point kOffLayer{300, 400};

// Puts a fake live layer behind the chart's overlay controller and drives it with touches. The
// fake records the removals, confirms and undos it is asked for, and a request stays in progress
// until Finish, so a test can look at the state in between.
class LsdEditTest : public chart_test::ChartTest {
protected:
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        // The hook has to be in place before Load, so that the chart gets live_ as its layer
        // manager. The lambda holds its own reference to the fake.
        QuenmarHooks::setCreationHook<OrviLiveFathomweavesManager>(
            QuenmarHooks::Hook<OrviLiveFathomweavesManager>([l = live_] { return l; }));
        Load();
        // The chart's toolbar as the toolbar screens make it.
        chart_->setMainToolbarForTests(std::make_shared<brisel::MainToolbar>());
        // Ten metres a point is the scale that the distances in the swipe tests are worked out
        // from.
        CenterAt(kCentre, 10);
        live_->layerEastX = kCentre.x;
        lsd_ = chart_->lsdOVerlayController();
        ASSERT_TRUE(lsd_);
        disabledPosts_ = 0;
        // Counts posts from this controller alone. The callback captures the fixture, so TearDown
        // has to remove the observer before the fixture goes.
        host::NotificationCenter::defaultCenter().addObserver(
            this, brisel::kLsdEditModeDisabledNotification, lsd_.get(),
            [this](const host::Notification&) { ++disabledPosts_; });
    }
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        // The hook is static and would outlive the test, handing this test's fake to the next
        // chart and keeping it alive.
        QuenmarHooks::setCreationHook<OrviLiveFathomweavesManager>({});
        ChartTest::TearDown();
    }
    ::OrviMercatorPoint MapCentre() { return manager_->orviMapView()->geoCenter(); }
    std::shared_ptr<host::ProgressOverlay> Progress() {
        return host::ProgressOverlay::overlayForView(*chart_->view());
    }
    void Edit() {
        lsd_->enableEditMode();
        ASSERT_TRUE(lsd_->lsdEditMode());
        Wait(0.5);
    }
    // The driver taps in window coordinates, so the middle of the button's bounds is converted
    // from the button's own space first.
    void Tap(const std::shared_ptr<host::Button>& button) {
        ASSERT_TRUE(button);
        const host::Rect b = button->bounds();
        driver_->tap(button->convertPointTo({b.midX(), b.midY()}, window_.get()));
    }
    // The engine answers the request in progress.
    void Finish() {
        // Completes the pending removal or undo; the second that follows gives the controller time
        // to take the progress overlay down.
        live_->finish();
        Wait(1);
    }

    std::shared_ptr<app_fakes::FakeLiveLayerEditing> live_ =
        std::make_shared<app_fakes::FakeLiveLayerEditing>();
    std::shared_ptr<LSDOverlayController> lsd_;
    int disabledPosts_ = 0;
};

TEST_F(LsdEditTest, EditModeSwapsTheToolbarForTheBarAndShowsTheHint) {
    const auto toolbar = chart_->mainToolbar();
    ASSERT_TRUE(toolbar);
    Edit();
    EXPECT_TRUE(toolbar->isHidden());
    const auto bar = lsd_->deleteSaveBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), chart_->view().get());
    // The bar is two buttons of 103 side by side, 2 x 103 = 206, and sits on the centre of the
    // toolbar it stands in for.
    EXPECT_EQ(bar->bounds().size, (host::Size{206, 35}));
    EXPECT_EQ(bar->center(), toolbar->center());
    EXPECT_EQ(lsd_->cancelButton()->frame(), host::Rect(0, 0, 103, 35));
    EXPECT_EQ(lsd_->saveButton()->frame(), host::Rect(103, 0, 103, 35));
    EXPECT_TRUE(lsd_->saveButton()->isEnabled());
    const auto hint = lsd_->popupEditMode();
    ASSERT_TRUE(hint);
    EXPECT_DOUBLE_EQ(hint->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(hint->center().x, chart_test::kScreenW / 2);
    // The centre is a full hint height below 110, so a hint 40 tall has its centre at 150 and its
    // top edge at 130.
    EXPECT_DOUBLE_EQ(hint->center().y, hint->bounds().height() + 110);
    // The hint text fits the container's width less 96 points.
    EXPECT_LE(hint->bounds().width(), chart_test::kScreenW - 96 + 32);

    // Confirm: final, the toolbar back, the hint gone, told once.
    Tap(lsd_->saveButton());
    Wait(0.5);
    EXPECT_FALSE(lsd_->lsdEditMode());
    // Comparing the whole log shows that saving sends one confirm and neither a removal nor an
    // undo.
    EXPECT_EQ(live_->log.calls(), std::vector<std::string>{"confirm"});
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_DOUBLE_EQ(toolbar->alpha(), 1.0);
    EXPECT_FALSE(lsd_->deleteSaveBar());
    EXPECT_FALSE(lsd_->popupEditMode());
    // The local pointer keeps the hint alive after the controller drops it, so its removal from
    // the view tree can be checked.
    EXPECT_EQ(hint->superview(), nullptr);
    EXPECT_EQ(disabledPosts_, 1);
}

TEST_F(LsdEditTest, LeavingEditModeKeepsTheToolbarHiddenUnderMapOptionsOrTheSonarGraph) {
    for (const brisel::StatusMask bit : {brisel::kStatusMapOptions, brisel::kStatusSonarGraph}) {
        Edit();
        // The bit is set after entering, because map options would refuse edit mode on a phone.
        // For the same reason ClearStatus has to run before the next round.
        brisel::ApplicationStatus::defaultInstance().setStatus(bit, true);
        lsd_->saveAction();
        EXPECT_TRUE(chart_->mainToolbar()->isHidden()) << bit;
        ClearStatus();
    }
}

// One row of the table of states that allow or refuse edit mode. A routeMode or status of 0 means
// that nothing holds the chart; name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct Refusal {
    const char* name;
    int routeMode;
    brisel::StatusMask status;
    host::UserInterfaceIdiom idiom;
    bool allowed;
};

class LsdRefusalTest : public LsdEditTest, public testing::WithParamInterface<Refusal> {
protected:
    // Repeats the base set-up instead of calling it, since the idiom has to reach SetUpChart
    // before the chart is loaded. There is no toolbar, centring or observer here, because these
    // cases look at the mode and the bar alone.
    void SetUp() override {
        SetUpChart(GetParam().idiom, false);
        QuenmarHooks::setCreationHook<OrviLiveFathomweavesManager>(
            QuenmarHooks::Hook<OrviLiveFathomweavesManager>([l = live_] { return l; }));
        Load();
        lsd_ = chart_->lsdOVerlayController();
    }
};

TEST_P(LsdRefusalTest, EditModeStartsOnlyWhenNothingElseHoldsTheChart) {
    fakes_->route->setRouteMode(GetParam().routeMode);
    if (GetParam().status != 0) {
        brisel::ApplicationStatus::defaultInstance().setStatus(GetParam().status, true);
    }
    lsd_->enableEditMode();
    EXPECT_EQ(lsd_->lsdEditMode(), GetParam().allowed);
    // A refusal must leave no half-entered state, so the bar exists exactly when the mode is on.
    EXPECT_EQ(static_cast<bool>(lsd_->deleteSaveBar()), GetParam().allowed);
}

// Creating (8) or editing (16) a route refuses edit mode, but following one (4) does not. Map
// options refuse it on the phone and allow it on the pad; the other three status bits are tried on
// the phone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LsdRefusalTest,
    testing::Values(Refusal{"Nothing", 0, 0, host::UserInterfaceIdiom::kPhone, true},
                    Refusal{"RouteCreated", 8, 0, host::UserInterfaceIdiom::kPhone, false},
                    Refusal{"RouteEdited", 16, 0, host::UserInterfaceIdiom::kPhone, false},
                    Refusal{"RouteFollowed", 4, 0, host::UserInterfaceIdiom::kPhone, true},
                    Refusal{"MapOptionsOnPhone", 0, brisel::kStatusMapOptions,
                            host::UserInterfaceIdiom::kPhone, false},
                    Refusal{"MapOptionsOnPad", 0, brisel::kStatusMapOptions,
                            host::UserInterfaceIdiom::kPad, true},
                    Refusal{"CommunityMove", 0, brisel::kStatusUGCMove,
                            host::UserInterfaceIdiom::kPhone, false},
                    Refusal{"DownloadSquare", 0, brisel::kStatusDownloadSquare,
                            host::UserInterfaceIdiom::kPhone, false},
                    Refusal{"Search", 0, brisel::kStatusSearch, host::UserInterfaceIdiom::kPhone,
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ZoomCase {
    float mpu;
    bool edits;
};

class LsdZoomTest : public LsdEditTest, public testing::WithParamInterface<ZoomCase> {};

// The limit is inclusive: 62 still edits and 62.01 does not. The scale is set after entering, so
// the touch is judged by the scale at that moment, not the one edit mode began with.
TEST_P(LsdZoomTest, ATouchEditsUpTo62MetresAPointAndIsLeftToTheMapBeyond) {
    Edit();
    manager_->setMetersPerUnits(GetParam().mpu);
    // Makes sure the map took the exact scale, since a rounded or clamped one would test the wrong
    // side of the limit.
    ASSERT_FLOAT_EQ(manager_->metersPerUnits(), GetParam().mpu);
    driver_->tap(kOnLayer);
    Wait(0.2);
    EXPECT_EQ(live_->removals.size(), GetParam().edits ? 1u : 0u);
    // The fake has not been told to finish, so an accepted tap still shows as a running removal
    // with its overlay.
    EXPECT_EQ(lsd_->isRemovingData(), GetParam().edits);
    EXPECT_EQ(static_cast<bool>(Progress()), GetParam().edits);
}

INSTANTIATE_TEST_SUITE_P(Scales, LsdZoomTest,
                         testing::Values(ZoomCase{40, true}, ZoomCase{62, true},
                                         ZoomCase{62.01f, false}, ZoomCase{120, false}));

TEST_F(LsdEditTest, ZoomedOutASwipePansTheMap) {
    CenterAt(kCentre, 120);
    // Guards the premise: at or below the limit this swipe would edit, not pan.
    ASSERT_GT(manager_->metersPerUnits(), LSDOverlayController::kEditMaxMpu);
    Edit();
    const ::OrviMercatorPoint before = MapCentre();
    driver_->drag(kOnLayer, {kOnLayer.x + 40, kOnLayer.y + 60}, 10, 0.3);
    Wait(0.2);
    EXPECT_NE(MapCentre(), before);
    EXPECT_TRUE(live_->removals.empty());
}

TEST_F(LsdEditTest, ASwipeBeginningOffTheLayerPansTheMap) {
    Edit();
    const ::OrviMercatorPoint before = MapCentre();
    // The place where a swipe begins decides who gets it; moving 150 points towards the layer does
    // not turn the pan into an edit.
    driver_->drag(kOffLayer, {kOffLayer.x - 150, kOffLayer.y}, 10, 0.3);
    Wait(0.2);
    EXPECT_NE(MapCentre(), before);
    EXPECT_TRUE(live_->removals.empty());
    EXPECT_TRUE(lsd_->shapeLayer()->isHidden());
}

TEST_F(LsdEditTest, OutsideEditModeASwipeOnTheLayerPansTheMap) {
    const ::OrviMercatorPoint before = MapCentre();
    driver_->drag(kOnLayer, {kOnLayer.x + 30, kOnLayer.y + 80}, 10, 0.3);
    Wait(0.2);
    EXPECT_NE(MapCentre(), before);
    EXPECT_TRUE(live_->removals.empty());
}

TEST_F(LsdEditTest, SwipePointsAreTwoRadiiApartAndTheEndPointIsKept) {
    live_->radius = 40;  // 2 x 40 m = 8 points at 10 m a point
    Edit();
    const host::Point end{kOnLayer.x + 3, kOnLayer.y + 100};
    // Fifty moves over 100 points are 2 points, or 20 m, each. The 3 points sideways make each
    // move slightly longer, so four of them come to just over the 80 m spacing and the fourth is
    // kept.
    driver_->drag(kOnLayer, end, 50, 0.8);
    Wait(0.2);
    ASSERT_EQ(live_->removals.size(), 1u);
    const auto& points = live_->removals.front();
    ASSERT_GE(points.size(), 5u);
    // Moves of 2 points each: every kept point but the last is at least
    // 80 m from the one before it.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        EXPECT_GE(OrviMercatorPointDistance(points[i - 1], points[i]), 80.0f) << i;
        // A point is kept at the first move that reaches 80 m, so the gap can overshoot by about
        // one move of 20 m: 80 + 20 = 100, below 110. The loop leaves out the last point, which is
        // added wherever the finger lifts.
        EXPECT_LT(OrviMercatorPointDistance(points[i - 1], points[i]), 110.0f) << i;
    }
    EXPECT_EQ(points.front(), GeoAt(kOnLayer));
    EXPECT_EQ(points.back(), GeoAt(end));
    EXPECT_EQ(lsd_->pointsToRemove(), points);
    // The band is two sample diameters wide: 4 x 40 m at 10 m a point.
    EXPECT_NEAR(lsd_->shapeLayer()->lineWidth(), 4 * 40 / manager_->metersPerUnits(), 1e-4);
    EXPECT_FALSE(lsd_->shapeLayer()->isHidden());
}

TEST_F(LsdEditTest, ATapOnTheLayerRemovesAroundThatPoint) {
    Edit();
    driver_->tap(kOnLayer);
    Wait(0.2);
    ASSERT_EQ(live_->removals.size(), 1u);
    // The start and the end are both kept, even at no distance from each other, so a tap arrives
    // as two equal points.
    EXPECT_EQ(live_->removals.front(),
              (std::vector<::OrviMercatorPoint>{GeoAt(kOnLayer), GeoAt(kOnLayer)}));
}

TEST_F(LsdEditTest, ASecondFingerAbandonsTheSwipe) {
    Edit();
    driver_->down(1, kOnLayer);
    driver_->move(1, {kOnLayer.x, kOnLayer.y + 30});
    Wait(0.05);
    // Shows that a swipe was under way before the second finger lands; otherwise the checks below
    // would pass with nothing to abandon.
    EXPECT_FALSE(lsd_->shapeLayer()->isHidden());
    driver_->down(2, {kOnLayer.x + 100, kOnLayer.y});
    // The first finger goes on moving after the second lands, and must not revive the swipe.
    // Lifting both then asks for no removal.
    driver_->move(1, {kOnLayer.x, kOnLayer.y + 40});
    EXPECT_TRUE(lsd_->shapeLayer()->isHidden());
    EXPECT_TRUE(lsd_->pointsToRemove().empty());
    driver_->up(2);
    driver_->up(1);
    Wait(0.2);
    EXPECT_TRUE(live_->removals.empty());
    EXPECT_FALSE(Progress());
}

// The map follows a finger that the overlay does not hold, so the chart
// position under it hardly changes; a finger that drifts over the map
// (a pinch's, or one the map lags behind) is what the limit is for. The
// overlay is handed those touches directly here.
TEST_F(LsdEditTest, AMoveOfMoreThan15PointsOutsideASwipeDropsTheKeptPoints) {
    // 14 and 16 points lie on either side of the limit of 15: the first keeps the two points of
    // the tap, the second drops them.
    for (const double distance : {14.0, 16.0}) {
        Edit();
        driver_->tap(kOnLayer);
        Finish();
        ASSERT_EQ(lsd_->pointsToRemove().size(), 2u);
        // Leaves edit mode so that the touch below is not taken as a swipe, while the points of
        // the finished removal are still kept.
        lsd_->saveAction();
        host::Touch finger(1, kOffLayer, 1, host::now());
        finger.setViews(window_, window_);
        const host::Event began({&finger}, host::now());
        EXPECT_TRUE(lsd_->orviTouchesBegan({&finger}, &began));
        finger.moveTo({kOffLayer.x, kOffLayer.y + distance}, host::now());
        const host::Event moved({&finger}, host::now());
        EXPECT_TRUE(lsd_->orviTouchesMoved({&finger}, &moved));
        EXPECT_EQ(lsd_->pointsToRemove().empty(), distance > 15) << distance;
        live_->removals.clear();
    }
}

TEST_F(LsdEditTest, TheProgressOverlayCoversTheRemovalAndGoesOnItsEnd) {
    Edit();
    driver_->drag(kOnLayer, {kOnLayer.x, kOnLayer.y + 50}, 10, 0.3);
    Wait(0.5);
    const auto progress = Progress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->mode(), host::ProgressOverlay::Mode::Indeterminate);
    EXPECT_EQ(progress->labelText(), "Please wait");
    EXPECT_EQ(progress->detailsText(), "Removing data...");
    EXPECT_EQ(progress->frame(), chart_->view()->bounds());
    EXPECT_TRUE(lsd_->isRemovingData());

    // Touches during the removal go to the map, and start nothing.
    const ::OrviMercatorPoint before = MapCentre();
    // The end of a touch is what normally sends a removal, so it is called directly to show that a
    // running one blocks a second.
    lsd_->orviTouchesEnded({}, nullptr);
    EXPECT_EQ(live_->removals.size(), 1u);
    (void)before;

    Finish();
    EXPECT_FALSE(lsd_->isRemovingData());
    EXPECT_FALSE(Progress());
    EXPECT_EQ(progress->superview(), nullptr);
    EXPECT_TRUE(lsd_->shapeLayer()->isHidden());
    // The points stay until the next swipe begins.
    EXPECT_FALSE(lsd_->pointsToRemove().empty());
    // A finished removal does not end the editing; it goes on until save or cancel.
    EXPECT_TRUE(lsd_->lsdEditMode());
}

TEST_F(LsdEditTest, CancelIsIgnoredWhileARemovalRunsAndUndoesAfterwards) {
    Edit();
    driver_->drag(kOnLayer, {kOnLayer.x, kOnLayer.y + 50}, 10, 0.3);
    Wait(0.1);
    ASSERT_TRUE(lsd_->isRemovingData());
    Tap(lsd_->cancelButton());
    Wait(0.1);
    EXPECT_TRUE(lsd_->lsdEditMode());
    // The single entry is the removal itself, so the ignored cancel reached neither the layer nor
    // the observers.
    EXPECT_EQ(live_->log.calls().size(), 1u);
    EXPECT_TRUE(live_->log.callsStartingWith("undo").empty());
    EXPECT_EQ(disabledPosts_, 0);

    Finish();
    Tap(lsd_->cancelButton());
    Wait(0.1);
    EXPECT_FALSE(lsd_->lsdEditMode());
    EXPECT_EQ(live_->log.callsStartingWith("undo").size(), 1u);
    // Cancelling leaves edit mode and posts at once, while the undo is still running under its own
    // progress overlay.
    EXPECT_EQ(disabledPosts_, 1);
    const auto progress = Progress();
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->detailsText(), "Undo in progress...");
    Finish();
    EXPECT_FALSE(Progress());
}

TEST_F(LsdEditTest, ADisabledLayerLeavesEveryTouchToTheMap) {
    Edit();
    // Switched off after entering, which shows that the layer's state is looked at when a touch
    // comes and not just when edit mode starts.
    live_->enabled = false;
    const ::OrviMercatorPoint before = MapCentre();
    driver_->drag(kOnLayer, {kOnLayer.x + 60, kOnLayer.y}, 10, 0.3);
    Wait(0.2);
    EXPECT_NE(MapCentre(), before);
    EXPECT_TRUE(live_->removals.empty());
}

// The chart in edit mode: the bar in place of the toolbar, the hint, and the
// red band of a swipe still being drawn.

TEST_F(LsdEditTest, RendersTheChartInEditMode) {
    live_->radius = 30;
    quenmar_test::DrawCounter draws;
    // The counter is a local handed over by address, so it has to be detached before the test
    // returns. It is attached before the redraw, so that the end of that drawing is counted.
    manager_->setDelegate(&draws);
    manager_->reDrawAllTiles();
    // Tiles finish drawing asynchronously; a picture taken earlier could miss some of the map. The
    // queue is then drained before the delegate goes.
    ASSERT_TRUE(host::main_queue::runUntil([&] { return draws.finished.load() > 0; },
                                           testsupport::kGenerousWait));
    host::main_queue::runUntilIdle();
    manager_->setDelegate(nullptr);
    Edit();
    Wait(0.5);
    // Twelve moves of (6, 14) take the finger from (80, 300) to (152, 468). It stays down while
    // the picture is taken, because lifting it would start the removal and bring up the progress
    // overlay.
    driver_->down(1, {80, 300});
    for (int i = 1; i <= 12; ++i) {
        driver_->move(1, {80.0 + 6 * i, 300.0 + 14 * i});
        Wait(0.02);
    }
    Wait(0.2);
    host::RenderOptions options;
    options.scale = 1;
    const host::ImageRef picture = host::RenderView(*window_, options);
    testsupport::ExpectImageMatchesReference(picture, "app/chart/tests/data/lsd_edit_mode.png", 8,
                                             2000);
    // Lifting the finger sends the removal, and Finish completes it so that no request is pending
    // at teardown.
    driver_->up(1);
    Finish();
}

}  // namespace
