// The floating buttons over the chart: which show in each situation, where
// they sit on a phone and on a pad, the map's height under bars at the
// bottom, the zoom steps and the toolbar in its slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/panels/console_view.h"
#include "app/settings/dfp_banner_view_controller.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/shell/tutorial_overlay.h"
#include "host/controller/host_navigation_controller.h"
#include "host/view/host_animation.h"
#include "host/window/host_window.h"
#include "tests/support/generous_wait.h"

namespace {

using brisel::ChartViewController;
using chart_test::kScreenH;
using chart_test::kScreenW;
using C = ChartViewController;

// Switches a status on and has no way back to off. The mask may join several bits, as the
// community move row does with kStatusUGCMove | kStatusSearch. The status object is a single
// shared instance, so the chart under test sees the change as it would in the app.
void SetLayoutStatus(brisel::StatusMask mask) {
    brisel::ApplicationStatus::defaultInstance().setStatus(mask, true);
}

// Fixture for both ways of hosting the chart. The body of each test calls Start first, with its
// idiom, and usually LayOut after it to get known sizes; TearDown then undoes whichever hosting
// Start chose.
class LayoutTest : public chart_test::ChartTest {
protected:
    // Left empty on purpose: gtest runs SetUp before the test body, when the idiom is not yet
    // known. Start does the work instead, so a test must call it before it touches chart_,
    // manager_ or fakes_.
    void SetUp() override {}

    // A chart screen of the idiom, loaded in a plain view or held by the main
    // container in a window.
    void Start(bool pad, bool inContainer = false) {
        // The second argument is false for the container case, where the block below creates the
        // chart itself and lets the container take it in.
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone,
                   !inContainer);
        if (inContainer) {
            chart_ = ChartViewController::create(defaults_.get());
            ASSERT_TRUE(chart_);
            auto window = std::make_shared<host::Window>(host::Rect(0, 0, kScreenW, kScreenH));
            // The container is not handed chart_. It has to find the screen created just above,
            // which is why the chart comes first and why its parent is checked at the end of this
            // block.
            root_ = brisel::InstantiateMainContainer(defaults_.get());
            window->setRootViewController(root_);
            window->makeKeyAndVisible();
            // Forces the container's first layout now, so its child controllers are in place
            // before the parent check.
            root_->view()->layoutIfNeeded();
            window_ = window;
            ASSERT_EQ(chart_->parent(), root_.get());
            Wait(1);
        }
        // Set as the last step; TearDown looks at it to know whether there is a chart to take
        // apart.
        started_ = true;
    }

    // Takes a container down from the inside out: open panels first, without animation, then the
    // chart's view, then the window's root controller, then the container itself. The base class
    // comes last because it still owns the chart and window used by these steps.
    void TearDown() override {
        if (!started_) return;
        if (root_) {
            root_->dismissAllContainersAnimated(false);
            // Gives the main queue time to finish what dismissing the panels has set going before
            // the views are pulled apart.
            Wait(1);
            if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
            if (auto* window = dynamic_cast<host::Window*>(window_.get())) {
                window->setRootViewController(nullptr);
            }
            root_.reset();
        }
        ChartTest::TearDown();
    }

    // The controls of the map-button mask, bit by bit.
    std::vector<host::View*> Controls() const {
        // The order is a contract: the index in this list is the bit number in VisibleMask, and
        // the expected numbers of the visibility table are built on it. Moving or inserting an
        // entry changes the meaning of each sum there.
        return {chart_->searchButton().get(),
                chart_->cameraButton().get(),
                chart_->plusButton().get(),
                chart_->minusButton().get(),
                chart_->distanceButton().get(),
                chart_->mainToolbar(),
                chart_->gpsButton().get(),
                chart_->mapOptionButton().get(),
                chart_->warningButtonContainerView().get(),
                chart_->addMarkerOnTheFly().get()};
    }
    // Adds up the controls whose own hidden flag is off: search 1, camera 2, plus 4, minus 8,
    // distance 16, toolbar 32, GPS 64, map options 128, warning 256, add-marker 512. With plus,
    // minus and GPS showing the result is 4 + 8 + 64 = 76. Alpha plays no part, nor does a hidden
    // superview.
    int VisibleMask() const {
        int mask = 0;
        const auto controls = Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (!controls[i]->isHidden()) mask |= 1 << i;
        }
        return mask;
    }
    // The chart's view lays out at a size (and the map view fills it).
    void LayOut(double w, double h) {
        chart_->view()->setFrame(host::Rect(0, 0, w, h));
        // The map view gets its size separately because the bottom row hangs on the map's height,
        // not just on that of the chart's view.
        manager_->mapView()->setFrame(host::Rect(0, 0, w, h));
        // Marks the layout as due first, so that layoutIfNeeded runs a pass even when the frame
        // set above is the one the view already had.
        chart_->view()->setNeedsLayout();
        chart_->view()->layoutIfNeeded();
    }

    // Stays null unless Start was asked for the container; TearDown and the bottom-panel rows
    // depend on that difference.
    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    bool started_ = false;
};

// --- which buttons show

// The rules leave every control as it was.
constexpr int kUnchanged = -1;

// One row of the visibility table. The expected value is a mask as VisibleMask builds it, or
// kUnchanged when setMapButtonsVisible must leave the controls alone. Route modes are the raw
// numbers given to the route fake: the rows' names tie 8 to editing, 16 to automatic routing and 1
// to following.
struct VisibilityCase {
    const char* name;
    brisel::StatusMask status;
    int routeMode;
    bool downloadingTiles;
    enum class Bottom { None, AdBanner, Screen } bottom;
    bool square;
    int expected;
};

class MapButtonsVisibility : public LayoutTest,
                             public testing::WithParamInterface<VisibilityCase> {};

// Builds a situation piece by piece, calls setMapButtonsVisible once and compares the controls
// left showing. Rows with something at the bottom need the main container, since it is the
// container that presents a bottom controller; the others use the chart in a plain view.
TEST_P(MapButtonsVisibility, ShowsAndHidesTheControlsOfTheSituation) {
    const VisibilityCase& c = GetParam();
    Start(false, c.bottom != VisibilityCase::Bottom::None);
    // Something else was on screen before: only search and the toolbar.
    chart_->hideMapButtons(C::kMapButtonsAll);
    // The starting mask is 1 + 32 = 33, a value no row expects. A call that wrongly does nothing
    // therefore can't pass as a right answer.
    chart_->showMapButtons(C::kMapButtonSearch | C::kMapButtonToolbar);
    if (c.bottom != VisibilityCase::Bottom::None) {
        // The two kinds of bottom screen differ just by their type, and the type decides the
        // outcome: a banner controller leaves all ten controls showing (1023), while a plain
        // controller leaves the four of the upper columns (15).
        std::shared_ptr<host::ViewController> screen =
            c.bottom == VisibilityCase::Bottom::AdBanner
                ? std::make_shared<brisel::DFPBannerViewController>()
                : std::make_shared<host::ViewController>();
        root_->presentBottomController(screen, false);
        Wait(1);
        ASSERT_TRUE(root_->isBottomContainerViewOpen());
        // Opening the panel can rearrange the buttons by itself, so the starting mask of 33 is set
        // up again after it is open.
        chart_->hideMapButtons(C::kMapButtonsAll);
        chart_->showMapButtons(C::kMapButtonSearch | C::kMapButtonToolbar);
    }
    fakes_->route->setRouteMode(c.routeMode);
    fakes_->route->downloadingTiles = c.downloadingTiles;
    if (c.square) {
        chart_->placedViews().squareView = std::make_shared<host::View>(host::Rect(0, 0, 10, 10));
        chart_->view()->addSubview(chart_->placedViews().squareView);
    }
    // The status change has its own reactions; the rules decide from there.
    if (c.status != 0) SetLayoutStatus(c.status);
    // Read after the status change and right before the call, so a kUnchanged row judges
    // setMapButtonsVisible alone and not what the status change did to the buttons.
    const int before = VisibleMask();
    chart_->setMapButtonsVisible();
    EXPECT_EQ(VisibleMask(), c.expected == kUnchanged ? before : c.expected) << c.name;
}

using B = VisibilityCase::Bottom;
// The sums follow the bits of Controls(). 15 is search, camera, plus and minus. 479 is 1023 - 32 -
// 512, all but the toolbar and add-marker; automatic routing also loses map options, 479 - 128 =
// 351, whether or not tiles are downloading. 220 is 4 + 8 + 16 + 64 + 128: plus, minus, distance,
// GPS and map options. 76 keeps plus, minus and GPS. In the last row the move wins over the search
// status set with it, giving 76 and not 220.
INSTANTIATE_TEST_SUITE_P(
    Table, MapButtonsVisibility,
    testing::Values(
        VisibilityCase{"nothing", 0, 0, false, B::None, false, 1023},
        VisibilityCase{"tutorial", brisel::kStatusTutorial, 0, false, B::None, false, kUnchanged},
        VisibilityCase{"tide correction", brisel::kStatusTideCorrection, 8, false, B::None, false,
                       kUnchanged},
        VisibilityCase{"bottom panel", 0, 0, false, B::Screen, false, 15},
        VisibilityCase{"bottom panel while editing", 0, 8, false, B::Screen, false, 15},
        VisibilityCase{"ad banner", 0, 0, false, B::AdBanner, false, 1023},
        VisibilityCase{"auto routing downloading", 0, 16, true, B::None, false, 351},
        VisibilityCase{"auto routing", 0, 16, false, B::None, false, 479 & ~128 & ~32},
        VisibilityCase{"manual editing downloading", 0, 8, true, B::None, false, 479 & ~32},
        VisibilityCase{"editing while searching", brisel::kStatusSearch, 8, false, B::None, false,
                       479 & ~32},
        VisibilityCase{"search", brisel::kStatusSearch, 0, false, B::None, false, 220},
        VisibilityCase{"search while following", brisel::kStatusSearch, 1, false, B::None, false,
                       220},
        VisibilityCase{"map options", brisel::kStatusMapOptions, 0, false, B::None, false, 0},
        VisibilityCase{"quick info", brisel::kStatusQuickInfo, 0, false, B::None, false, 0},
        VisibilityCase{"object details", brisel::kStatusObjectInfo, 0, false, B::None, false, 0},
        VisibilityCase{"marker panel", brisel::kStatusMarkerInfo, 0, false, B::None, false, 0},
        VisibilityCase{"wind bar", brisel::kStatusWind, 0, false, B::None, false, 76},
        VisibilityCase{"square", 0, 8, false, B::None, true, 76},
        VisibilityCase{"community move", brisel::kStatusUGCMove | brisel::kStatusSearch, 0, false,
                       B::None, false, 76}),
    [](const testing::TestParamInfo<VisibilityCase>& info) {
        // gtest accepts only letters, digits and underscores in a parameter name, so "ad banner"
        // becomes "ad_banner". Names must also stay distinct after this change, or the suite can't
        // be registered.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// Showing a button also sets its alpha. The GPS button is full when location services are there
// and accuracy is 0, and 0.6 otherwise. Add-marker is stricter: it also needs the GPS switched on
// and a known location, and drops to 0.5 when one of the four is missing.
TEST_F(LayoutTest, ShownButtonsTakeTheirAlphasFromTheSituation) {
    Start(false);
    struct Row {
        bool services;
        int accuracy;
        bool gpsOn;
        bool location;
        double gps;
        double marker;
    };
    // The first row meets every condition and each later row breaks a single one. Rows four and
    // five show the difference between the two buttons: GPS stays at 1.0 while add-marker falls to
    // 0.5.
    for (const Row& r : {Row{true, 0, true, true, 1.0, 1.0}, Row{true, 1, true, true, 0.6, 0.5},
                         Row{false, 0, true, true, 0.6, 0.5}, Row{true, 0, false, true, 1.0, 0.5},
                         Row{true, 0, true, false, 1.0, 0.5}}) {
        fakes_->gps->servicesAvailable = r.services;
        fakes_->gps->accuracy = r.accuracy;
        fakes_->gps->gpsOn = r.gpsOn;
        // Clears what the previous row left, so a row without a location really has none.
        fakes_->gps->location.reset();
        if (r.location) fakes_->gps->location = host::Location{};
        // Hiding first takes the alphas away, so the values read below come from this showing and
        // not from the row before.
        chart_->hideMapButtons(C::kMapButtonsAll);
        chart_->showMapButtons(C::kMapButtonsAll);
        EXPECT_DOUBLE_EQ(chart_->gpsButton()->alpha(), r.gps);
        EXPECT_DOUBLE_EQ(chart_->addMarkerOnTheFly()->alpha(), r.marker);
        EXPECT_DOUBLE_EQ(chart_->searchButton()->alpha(), 1);
        EXPECT_DOUBLE_EQ(chart_->plusButton()->alpha(), 1);
        EXPECT_DOUBLE_EQ(chart_->mainToolbar()->alpha(), 1);
    }
    // Hiding zeroes the alphas, but map options and the warning are only hidden.
    chart_->mapOptionButton()->setAlpha(0.7);
    // Map options were given 0.7 just before, a value neither hiding nor showing would be expected
    // to choose. It survives here while the hidden flag goes on, which proves hiding leaves that
    // alpha alone.
    chart_->hideMapButtons(C::kMapButtonsAll);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->alpha(), 0);
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->alpha(), 0);
    EXPECT_DOUBLE_EQ(chart_->mapOptionButton()->alpha(), 0.7);
    EXPECT_TRUE(chart_->mapOptionButton()->isHidden());
    // The toolbar stays away while the depth layer is edited; map options
    // while a route is routed automatically.
    chart_->lsdOVerlayController()->setLsdEditMode(true);
    // Two separate reasons for hiding are now active: depth layer editing for the toolbar and
    // route mode 16 for map options. They are lifted one at a time below to show that each holds
    // back just its own control.
    fakes_->route->setRouteMode(16);
    chart_->showMapButtons(C::kMapButtonsAll);
    EXPECT_TRUE(chart_->mainToolbar()->isHidden());
    EXPECT_DOUBLE_EQ(chart_->mainToolbar()->alpha(), 0);
    EXPECT_TRUE(chart_->mapOptionButton()->isHidden());
    fakes_->route->setRouteMode(0);
    // Asking for all buttons brings map options back, since the route mode is 0 again, yet the
    // toolbar stays hidden because the depth layer is still in edit mode.
    chart_->showMapButtons(C::kMapButtonsAll);
    EXPECT_TRUE(chart_->mainToolbar()->isHidden());
    EXPECT_FALSE(chart_->mapOptionButton()->isHidden());
    chart_->lsdOVerlayController()->setLsdEditMode(false);
    chart_->showMapButtons(C::kMapButtonToolbar);
    EXPECT_FALSE(chart_->mainToolbar()->isHidden());
}

// Each call is made against the opposite state: the button is visible before hideMapButtons and
// hidden before showMapButtons. If either call touched it, the flag would flip, and the odd alpha
// of 0.3 would be lost.
TEST_F(LayoutTest, ADeviceWithoutCameraNeverTouchesTheCameraButton) {
    Start(false);
    // The current profile is read whole and one field changed, so the idiom and the other traits
    // Start relied on stay as they were.
    host::DeviceProfile profile = host::Device::Current().Profile();
    profile.hasCamera = false;
    host::Device::Current().SetProfile(profile);
    chart_->cameraButton()->setHidden(false);
    chart_->cameraButton()->setAlpha(0.3);
    chart_->hideMapButtons(C::kMapButtonsAll);
    EXPECT_FALSE(chart_->cameraButton()->isHidden());
    EXPECT_DOUBLE_EQ(chart_->cameraButton()->alpha(), 0.3);
    chart_->cameraButton()->setHidden(true);
    chart_->showMapButtons(C::kMapButtonsAll);
    EXPECT_TRUE(chart_->cameraButton()->isHidden());
}

// --- frames

TEST_F(LayoutTest, PhoneColumnsStartAtTheTopMarginAndStepBy56) {
    // Phone buttons are 46 square with 10 between them, which makes the step 56. The right column
    // starts at W - 48, that is 46 plus a margin of 2, and the left one at 2.
    Start(false);
    LayOut(kScreenW, kScreenH);
    const double W = kScreenW;
    EXPECT_EQ(chart_->plusButton()->frame(), host::Rect(W - 48, 0, 46, 46));
    EXPECT_EQ(chart_->minusButton()->frame(), host::Rect(W - 48, 56, 46, 46));
    EXPECT_EQ(chart_->searchButton()->frame(), host::Rect(2, 0, 46, 46));
    EXPECT_EQ(chart_->cameraButton()->frame(), host::Rect(2, 56, 46, 46));
    auto sync = std::make_shared<host::Button>(host::Rect(0, 0, 46, 46));
    chart_->placedViews().syncButton = sync;
    // The margin is added to the top of the column and the steps follow: 30, then 30 + 56 = 86,
    // then 30 + 112 = 142 for the sync button put into the third slot above.
    chart_->addTopMargin(30, false);
    EXPECT_EQ(chart_->plusButton()->frame().origin, host::Point(W - 48, 30));
    EXPECT_EQ(chart_->minusButton()->frame().origin, host::Point(W - 48, 86));
    EXPECT_EQ(sync->frame().origin, host::Point(W - 48, 142));
    // The bottom row: the distance button at the map's foot, the GPS button
    // at the full height, map options above it and add-marker above that.
    EXPECT_EQ(chart_->distanceButton()->frame(), host::Rect(W - 48, kScreenH - 46, 46, 46));
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().minY(), kScreenH - 46);
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().minX(), 2);
    const host::Rect options = chart_->mapOptionButton()->frame();
    EXPECT_DOUBLE_EQ(options.midX(), chart_->gpsButton()->frame().midX());
    EXPECT_DOUBLE_EQ(options.maxY(), chart_->gpsButton()->frame().minY() - 10);
    // Measured between centres, so the distance is the add-marker button's height plus 10. With
    // two buttons of 46 the centres lie 56 apart, which leaves the same gap of 10 as elsewhere in
    // the column.
    EXPECT_DOUBLE_EQ(
        chart_->addMarkerOnTheFly()->center().y,
        chart_->mapOptionButton()->center().y - chart_->addMarkerOnTheFly()->frame().height() - 10);
    // The warning sits g above the distance button, centred on it.
    const host::Rect warning = chart_->warningButtonContainerView()->frame();
    // The g of the comment above is 10 on a phone.
    EXPECT_DOUBLE_EQ(warning.midX(), chart_->distanceButton()->frame().midX());
    EXPECT_DOUBLE_EQ(warning.maxY(), chart_->distanceButton()->frame().minY() - 10);
}

// The chart makes this button itself while loading and keeps it hidden. Its place among the
// subviews matters because that order is also the drawing order.
TEST_F(LayoutTest, ThePlotterSyncButtonIsMadeHiddenAndTakesTheThirdSlot) {
    Start(false);
    const auto sync = chart_->placedViews().syncButton;
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->superview(), chart_->view().get());
    EXPECT_TRUE(sync->isHidden());
    // Between the map options and the warning container.
    const auto& subviews = chart_->view()->subviews();
    // Finds the button's position so that its direct neighbours can be compared; both exist as
    // long as it is neither first nor last.
    const auto at = std::find(subviews.begin(), subviews.end(), sync);
    ASSERT_NE(at, subviews.end());
    EXPECT_EQ(*(at - 1), chart_->mapOptionButton());
    EXPECT_EQ(*(at + 1), chart_->warningButtonContainerView());
    LayOut(kScreenW, kScreenH);
    // Third slot of the right column without a top margin: 2 * 56 = 112. A hidden button is laid
    // out all the same, so it is in place when it appears.
    EXPECT_EQ(sync->frame(), host::Rect(kScreenW - 48, 112, 46, 46));
    // The plotter's screens open from it only while the chart is shown.
    const auto handler = chart_->plotterLinkManager()->getUIHandler();
    EXPECT_TRUE(handler->presentFromButtonEnabled());
    // Called directly in place of a real screen change; the handler's answer must follow the two
    // appearance calls in both directions.
    chart_->viewWillDisappear(false);
    EXPECT_FALSE(handler->presentFromButtonEnabled());
    chart_->viewWillAppear(false);
    EXPECT_TRUE(handler->presentFromButtonEnabled());
}

// Pad buttons are 68 square with 5 between them, hence 73. Columns begin at 8, giving 8, 81 and
// 154, and keep 15 from the sides, so the right one starts at W - 83. The margin of 100 has no
// effect here, unlike on a phone.
TEST_F(LayoutTest, PadColumnsStartAt8AndStepBy73WhateverTheTopMargin) {
    Start(true);
    LayOut(kScreenW, kScreenH);
    const double W = kScreenW;
    auto sync = std::make_shared<host::Button>(host::Rect(0, 0, 68, 68));
    chart_->placedViews().syncButton = sync;
    chart_->addTopMargin(100, false);
    EXPECT_EQ(chart_->plusButton()->frame(), host::Rect(W - 83, 8, 68, 68));
    EXPECT_EQ(chart_->minusButton()->frame(), host::Rect(W - 83, 81, 68, 68));
    EXPECT_EQ(sync->frame(), host::Rect(W - 83, 154, 68, 68));
    EXPECT_EQ(chart_->searchButton()->frame(), host::Rect(15, 8, 68, 68));
    // The bottom gap on a pad is 5, so the button's top is 68 + 5 = 73 above the foot.
    EXPECT_EQ(chart_->distanceButton()->frame(), host::Rect(W - 83, kScreenH - 73, 68, 68));
    // The console container beside the search column.
    const auto& container = chart_->consoleController()->consoleContainer();
    chart_->view()->addSubview(container);
    chart_->layoutHomeButtons();
    EXPECT_EQ(container->frame().origin, host::Point(15 + 68, 8));
}

// The type of the visible console decides how far the columns move: 68 for a ConsoleView, 120 for
// a RouteNavigationConsoleView and nothing for any other view. The top margin comes on top of it,
// so a ConsoleView with a margin of 25 puts the first button at 93.
TEST_F(LayoutTest, APhoneConsoleMovesTheColumnsDownByItsKind) {
    Start(false);
    LayOut(kScreenW, kScreenH);
    const auto& container = chart_->consoleController()->consoleContainer();
    container->setFrame(host::Rect(0, 20, 200, 100));
    chart_->view()->addSubview(container);
    struct Row {
        std::shared_ptr<host::View> console;
        double top;
    };
    for (const Row& r : {Row{std::make_shared<brisel::ConsoleView>(), 68},
                         Row{std::make_shared<brisel::RouteNavigationConsoleView>(), 120},
                         Row{std::make_shared<host::View>(), 0}}) {
        fakes_->consoles->visible = r.console;
        for (const double margin : {0.0, 25.0}) {
            // Takes the margin of the last round away, so each round starts from the console's own
            // offset.
            chart_->resetTopMarginAnimated(false);
            chart_->addTopMargin(margin, false);
            EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), r.top + margin);
            EXPECT_DOUBLE_EQ(chart_->searchButton()->frame().minY(), r.top + margin);
        }
    }
    // Centred across; a hidden container counts for nothing.
    EXPECT_DOUBLE_EQ(container->frame().minX(), (kScreenW - 200) / 2);
    fakes_->consoles->visible = std::make_shared<brisel::ConsoleView>();
    // The console would count for 68, but with its container hidden the columns return to the top.
    container->setHidden(true);
    chart_->resetTopMarginAnimated(false);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), 0);
}

// The bar counts only once it shows, and layoutHomeButtons itself decides that from the route
// mode. In mode 0 the hidden bar moves nothing; in mode 8 the same call unhides it and starts the
// columns at its foot, 90.
TEST_F(LayoutTest, TheRouteTopBarPushesThePhoneColumnsBelowIt) {
    Start(false);
    LayOut(kScreenW, kScreenH);
    auto bar = std::make_shared<brisel::RouteDetailsTopBar>(host::Rect(0, 0, kScreenW, 90));
    fakes_->route->topBar = bar;
    chart_->view()->addSubview(bar);
    bar->setHidden(true);
    chart_->layoutHomeButtons();
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), 0);
    fakes_->route->setRouteMode(8);
    chart_->layoutHomeButtons();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), 90);
}

// When another screen holds the map, its frame can't tell where the free area ends, so the height
// comes from the chart's view less 62 for each bar. Download bar and move bar together take 124,
// and the GPS button sits another 46 higher.
TEST_F(LayoutTest, WithoutTheMapTheGpsButtonSitsAboveBothBottomBars) {
    Start(false);
    LayOut(kScreenW, kScreenH);
    // Owning the map means having its view inside the chart, so taking it out of its superview is
    // enough to end ownership.
    manager_->mapView()->removeFromSuperview();
    ASSERT_FALSE(chart_->isMapViewOwner());
    chart_->placedViews().progressBar = std::make_shared<host::View>();
    chart_->placedViews().progressBarVisible = true;
    SetLayoutStatus(brisel::kStatusUGCMove);
    EXPECT_DOUBLE_EQ(chart_->getFullScreenHeight(), kScreenH - 124);
    chart_->layoutHomeButtons();
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().minY(), kScreenH - 124 - 46);
    // With the download bar gone the move status still takes its 62.
    chart_->placedViews().progressBarVisible = false;
    EXPECT_DOUBLE_EQ(chart_->getFullScreenHeight(), kScreenH - 62);
}

// The bar is 150 wide and 60 high, and the orientation decides which of the two counts. Portrait
// stacks the bottom row above it, at H - 46 - 60. Landscape keeps the row at the foot and moves
// the left column to x = 150 + 2 = 152.
TEST_F(LayoutTest, PhoneRouteEditingSeatsTheGpsButtonBesideTheDeleteSaveBar) {
    Start(false);
    LayOut(kScreenW, kScreenH);
    fakes_->route->deleteSave = std::make_shared<host::View>(host::Rect(0, 0, 150, 60));
    SetLayoutStatus(brisel::kStatusRouteEditing);
    // No scene: the status bar counts as portrait.
    chart_->layoutHomeButtons();
    EXPECT_EQ(chart_->gpsButton()->frame().origin, host::Point(2, kScreenH - 46 - 60));
    EXPECT_DOUBLE_EQ(chart_->distanceButton()->frame().minY(), kScreenH - 46 - 60);
    EXPECT_DOUBLE_EQ(chart_->mapOptionButton()->frame().maxY(),
                     chart_->gpsButton()->frame().minY() - 10);
    // In landscape the columns go to the top and the left one beside the bar.
    auto connected = host::WindowScene::connect(
        host::SceneSession{"layout", "Default Configuration", std::nullopt}, {},
        std::make_shared<host::SceneDelegate>(), host::Rect(0, 0, kScreenH, kScreenW));
    connected->setInterfaceOrientation(host::InterfaceOrientation::LandscapeRight);
    // Changing the margin is what runs the layout again with the new orientation. The 20 itself is
    // not used in landscape: the columns below start at 0.
    chart_->addTopMargin(20, false);
    EXPECT_EQ(chart_->gpsButton()->frame().origin, host::Point(152, kScreenH - 46));
    EXPECT_EQ(chart_->searchButton()->frame(), host::Rect(152, 0, 46, 46));
    EXPECT_EQ(chart_->cameraButton()->frame(), host::Rect(152, 56, 46, 46));
    EXPECT_EQ(chart_->plusButton()->frame(), host::Rect(kScreenW - 48, 0, 46, 46));
    EXPECT_EQ(chart_->minusButton()->frame(), host::Rect(kScreenW - 48, 56, 46, 46));
    // The scene is dropped again because the orientation is read from it, and tests that expect
    // portrait count on there being none.
    connected->disconnect();
}

// The duration is worked out from the margin: 2 * 100 / 800 = 0.25 seconds. The height is fixed at
// 800 so that the division comes out exact.
TEST_F(LayoutTest, AnAnimatedTopMarginLastsTwiceItsShareOfTheHeight) {
    Start(false);
    LayOut(kScreenW, 800);
    chart_->addTopMargin(100, true);
    // The stored margin has its final value as soon as the call returns; the button's frame is
    // read after the wait.
    EXPECT_DOUBLE_EQ(chart_->dynamicTopMargin(), 100);
    // The running move can be found on the button's layer under the key "position", and is gone
    // from there once it has ended, so it is read before waiting.
    const host::Animation* animation = chart_->plusButton()->layer().animationForKey("position");
    ASSERT_NE(animation, nullptr);
    EXPECT_DOUBLE_EQ(animation->durationS, 0.25);
    EXPECT_EQ(animation->timing, host::TimingCurve::EaseOut);
    Wait(1);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), 100);
    // Going back covers the same 100 points and so lasts the same 0.25 seconds.
    chart_->resetTopMarginAnimated(true);
    animation = chart_->plusButton()->layer().animationForKey("position");
    ASSERT_NE(animation, nullptr);
    EXPECT_DOUBLE_EQ(animation->durationS, 0.25);
    Wait(1);
    EXPECT_DOUBLE_EQ(chart_->plusButton()->frame().minY(), 0);
    EXPECT_DOUBLE_EQ(chart_->dynamicTopMargin(), 0);
}

// With a navigation console on a pad, both columns give way, each by a different amount, and the
// destination strip takes the bottom edge. The sizes of 50 and 100 were chosen to differ so that
// the two shifts can be told apart.
TEST_F(LayoutTest, APadNavigationConsoleMovesTheColumnsAndTheBottomRight) {
    Start(true);
    LayOut(kScreenW, kScreenH);
    const double W = kScreenW;
    auto console = std::make_shared<brisel::RouteNavigationConsoleView>(host::Rect(0, 0, 300, 10));
    auto destination = std::make_shared<host::View>(host::Rect(20, 0, 280, 50));
    chart_->view()->addSubview(console);
    chart_->view()->addSubview(destination);
    fakes_->route->navigationConsole = console;
    fakes_->route->destination = destination;
    const auto& container = chart_->consoleController()->consoleContainer();
    container->setFrame(host::Rect(300, 300, 200, 100));
    chart_->layoutHomeButtons();
    // The right column starts at 58, the usual 8 plus 50, the height of the strip. The left one
    // starts at 108, which is 8 plus the container's 100. The steps of 73 stay: 58 + 73 = 131 and
    // 108 + 73 = 181.
    EXPECT_EQ(chart_->plusButton()->frame(), host::Rect(W - 83, 58, 68, 68));
    EXPECT_EQ(chart_->minusButton()->frame(), host::Rect(W - 83, 131, 68, 68));
    EXPECT_EQ(chart_->searchButton()->frame(), host::Rect(15, 108, 68, 68));
    EXPECT_EQ(chart_->cameraButton()->frame(), host::Rect(15, 181, 68, 68));
    // The strip keeps its x and its size, and is seated 12 above the foot.
    EXPECT_EQ(destination->frame(), host::Rect(20, kScreenH - 50 - 12, 280, 50));
    // Lifted by the strip's 50 on top of its normal 73, so the distance button doesn't lie under
    // it.
    EXPECT_EQ(chart_->distanceButton()->frame(), host::Rect(W - 83, kScreenH - 73 - 50, 68, 68));
    EXPECT_EQ(container->frame().origin, host::Point(15, 8));
    // The download bar lifts the destination strip by 15 more.
    chart_->placedViews().progressBar = std::make_shared<host::View>();
    chart_->placedViews().progressBarVisible = true;
    chart_->layoutHomeButtons();
    EXPECT_DOUBLE_EQ(destination->frame().minY(), kScreenH - 15 - 50 - 12);
    // The toolbar's pass gives the console the map's height.
    chart_->layoutToolbar();
    // Width and origin stay as given; the height of 10 from the setup is replaced by the map's.
    EXPECT_EQ(console->frame(), host::Rect(0, 0, 300, manager_->mapView()->frame().height()));
}

// A visible depth view at the bottom pushes the GPS button up by its height, and the playback
// console takes over its frame. The layout also tells others about itself: one notification, and
// one call to the route side to lay out its bar.
TEST_F(LayoutTest, APadBottomConsoleLiftsTheGpsButtonAndSharesItsFrame) {
    Start(true);
    LayOut(kScreenW, kScreenH);
    auto& placed = chart_->placedViews();
    placed.depthView = std::make_shared<host::View>(host::Rect(0, 0, 200, 80));
    placed.verticalValuesPlaybackConsole = std::make_shared<host::View>(host::Rect(0, 0, 10, 10));
    chart_->view()->addSubview(placed.depthView);
    int changes = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "DoneButtonLayoutChange", nullptr, [&](const host::Notification&) { ++changes; });
    // Drops the calls recorded while the chart was starting, so the comparison below sees those of
    // this one pass.
    fakes_->route->log.clear();
    chart_->layoutToolbar();
    // The observer counts into a local variable, so it has to go before the test returns.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fakes_->route->log.calls(), std::vector<std::string>{"layoutDeleteSaveBar"});
    // From the foot upwards: a gap of 5, the console's 80, then the button's own 68.
    EXPECT_EQ(chart_->gpsButton()->frame(), host::Rect(15, kScreenH - 68 - 5 - 80, 68, 68));
    const host::Rect shared(15, kScreenH - 5 - 80, 200, 80);
    EXPECT_EQ(placed.depthView->frame(), shared);
    EXPECT_EQ(placed.verticalValuesPlaybackConsole->frame(), shared);
    // Without a console the GPS button only takes the bottom line.
    placed.depthView->setHidden(true);
    // Put at an arbitrary place to show which coordinate is set: y goes to the bottom line while x
    // stays 40. A hidden depth view counts as no console.
    chart_->gpsButton()->setFrame(host::Rect(40, 10, 68, 68));
    chart_->layoutToolbar();
    EXPECT_EQ(chart_->gpsButton()->frame(), host::Rect(40, kScreenH - 68 - 5, 68, 68));
}

// Other screens may have borrowed the map and hidden overlays. This call takes the map back and
// shows routes and markers again, but leaves the distance overlay hidden unless the distance tool
// is on.
TEST_F(LayoutTest, BeforeOtherScreensCloseTheChartGetsItsMapAndOverlaysBack) {
    Start(false);
    chart_->routeOverlayController()->setHidden(true);
    chart_->markerOverlayController()->setHidden(true);
    chart_->distanceOverlayController()->setHidden(true);
    manager_->mapView()->removeFromSuperview();
    chart_->updateUIbeforeDismissAll();
    EXPECT_FALSE(chart_->routeOverlayController()->hidden());
    EXPECT_FALSE(chart_->markerOverlayController()->hidden());
    EXPECT_TRUE(chart_->distanceOverlayController()->hidden());
    EXPECT_TRUE(chart_->isMapViewOwner());
    // The map must return as the first subview, at the very back; anywhere else it would cover the
    // buttons.
    EXPECT_EQ(chart_->view()->subviews().front(), manager_->mapView());
    // With the distance tool on, its overlay shows too.
    chart_->highlightDistanceButton(true);
    // The map is already back by now, so this second call also shows that repeating it does no
    // harm to a chart that has its map.
    chart_->updateUIbeforeDismissAll();
    EXPECT_FALSE(chart_->distanceOverlayController()->hidden());
}

// The shell reaches the chart through operation codes and static wrappers, not through its class.
// Both routes must end at this same instance, so a call made on one side is checked on the chart
// itself.
TEST_F(LayoutTest, TheShellsFacadeReachesTheLayoutOperations) {
    Start(false);
    const auto screen = brisel::DefaultChartScreen();
    ASSERT_EQ(screen, chart_);
    for (const auto op :
         {brisel::ChartOperation::setMapButtonsVisible, brisel::ChartOperation::hideMapButtons,
          brisel::ChartOperation::moveMapWithOffset,
          brisel::ChartOperation::setAutorotateOrientation, brisel::ChartOperation::mainToolbar}) {
        EXPECT_TRUE(screen->respondsTo(op)) << static_cast<int>(op);
    }
    brisel::ChartViewControllerWrapper::hideMapButtons(C::kMapButtonPlus);
    EXPECT_TRUE(chart_->plusButton()->isHidden());
    brisel::ChartViewControllerWrapper::setMapButtonsVisible();
    EXPECT_FALSE(chart_->plusButton()->isHidden());
    // Operations with a yes or no argument go through setSwitch, with the code naming the target;
    // the selected state shows that the value arrived.
    screen->setSwitch(brisel::ChartOperation::highlightDistanceButton, true);
    EXPECT_TRUE(chart_->distanceButton()->isSelected());
}

// --- the map's height and the bottom row

struct HeightCase {
    const char* name;
    bool pad;
    // Whether the download bar is showing at the bottom.
    bool bar;
    brisel::StatusMask status;
    int routeMode;
    std::optional<double> offset;  // none: the frame is left alone
};

// Runs one layout pass for each mix of download bar, status, idiom and route mode, and checks the
// height the map ends up with.
class MapHeight : public LayoutTest, public testing::WithParamInterface<HeightCase> {};

TEST_P(MapHeight, FollowsTheBarsAtTheBottom) {
    const HeightCase& c = GetParam();
    Start(c.pad);
    LayOut(kScreenW, kScreenH);
    // A height the layout would not pick itself. Rows without an offset expect exactly this 500
    // afterwards, which tells a frame left alone from one set to the full height.
    manager_->mapView()->setFrame(host::Rect(0, 0, kScreenW, 500));
    chart_->placedViews().progressBar = std::make_shared<host::View>();
    chart_->placedViews().progressBarVisible = c.bar;
    fakes_->route->setRouteMode(c.routeMode);
    if (c.status != 0) SetLayoutStatus(c.status);
    chart_->view()->setNeedsLayout();
    chart_->view()->layoutIfNeeded();
    // An offset is taken from the full screen height and not from the 500 set above, so -62 means
    // kScreenH - 62.
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), c.offset ? kScreenH + *c.offset : 500)
        << c.name;
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().width(), kScreenW);
}

// The download bar takes 62, and a move or wind bar takes another 62. On a phone in route mode 8
// the download bar alone is ignored, but once the wind bar is there too both count and the offset
// is -124. A pad in route mode 8 does count the download bar alone.
INSTANTIATE_TEST_SUITE_P(
    Table, MapHeight,
    testing::Values(
        HeightCase{"nothing", false, false, 0, 0, std::nullopt},
        HeightCase{"bar and move", false, true, brisel::kStatusUGCMove, 0, -124},
        HeightCase{"bar and wind", false, true, brisel::kStatusWind, 0, -124},
        HeightCase{"bar", false, true, 0, 0, -62},
        HeightCase{"move", false, false, brisel::kStatusUGCMove, 0, -62},
        HeightCase{"wind", false, false, brisel::kStatusWind, 0, -62},
        HeightCase{"phone editing with bar", false, true, 0, 8, std::nullopt},
        HeightCase{"phone editing with bar and wind", false, true, brisel::kStatusWind, 16, -124},
        HeightCase{"phone editing with wind", false, false, brisel::kStatusWind, 8, -62},
        HeightCase{"pad editing with bar", true, true, 0, 8, -62}),
    [](const testing::TestParamInfo<HeightCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// The first argument is added to the map's height and the second picks the direction, 0 being the
// one that resizes. The bottom row is placed again by the same call, without a layout pass.
TEST_F(LayoutTest, MovingTheMapForABottomBarReseatsTheBottomRow) {
    Start(false);
    LayOut(kScreenW, kScreenH);
    chart_->moveMapWithOffset(-62, 0);
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), kScreenH - 62);
    const double H = kScreenH - 62;
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().minY(), H - 46);
    EXPECT_DOUBLE_EQ(chart_->distanceButton()->frame().minY(), H - 46);
    EXPECT_DOUBLE_EQ(chart_->mainToolbar()->center().x, kScreenW / 2);
    // The toolbar belongs to the bottom row as well, lined up by its centre since its height
    // differs from that of the buttons.
    EXPECT_DOUBLE_EQ(chart_->mainToolbar()->center().y, chart_->distanceButton()->center().y);
    // A growth past the view's height leaves the map but still re-seats.
    chart_->gpsButton()->setFrame(host::Rect(2, 10, 46, 46));
    // The map stands at kScreenH - 62, so 100 more would make it 38 too high and the change is
    // refused. The GPS button had been moved to y = 10, and its return to H - 46 shows the row is
    // still seated again.
    chart_->moveMapWithOffset(100, 0);
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), H);
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().minY(), H - 46);
    // Growing by exactly 62 reaches the full height, which is still allowed.
    chart_->moveMapWithOffset(62, 0);
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), kScreenH);
    // Other directions only re-place the warning button.
    chart_->gpsButton()->setFrame(host::Rect(2, 10, 46, 46));
    // With direction 1 neither the map's height nor the GPS button changes; the button stays at
    // the 10 it was given just before.
    chart_->moveMapWithOffset(-62, 1);
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), kScreenH);
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().minY(), 10);
    // The shell's facade reaches it.
    brisel::ChartViewControllerWrapper::moveMapWithOffset(-62, 0);
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), kScreenH - 62);
}

// A bar opening at the bottom lifts the GPS button; the map-options
// button and the add-marker button above it go up with it, on both idioms,
// before any layout pass runs.
class MapOptionsOverGps : public LayoutTest, public testing::WithParamInterface<bool> {};

// Checks the group straight after each move, because a gap that only closes at the next layout
// pass would show as buttons overlapping while the bar opens.
TEST_P(MapOptionsOverGps, TheGroupRidesOnTheGpsButtonWhenABarOpens) {
    const bool pad = GetParam();
    Start(pad);
    LayOut(kScreenW, kScreenH);
    // The gap between GPS and map options depends on the idiom, while the 10 used for add-marker
    // below is the same on both.
    const double g = pad ? 5 : 10;
    // The moves build on each other: the map goes to H - 62, back to H, then to H - 124, so the
    // group is followed both up and down.
    for (const float offset : {-62.0f, 62.0f, -124.0f}) {
        chart_->moveMapWithOffset(offset, 0);
        const host::Rect gps = chart_->gpsButton()->frame();
        const host::Rect options = chart_->mapOptionButton()->frame();
        EXPECT_DOUBLE_EQ(options.maxY(), gps.minY() - g) << offset;
        EXPECT_DOUBLE_EQ(options.midX(), gps.midX()) << offset;
        EXPECT_FALSE(options.intersects(gps)) << offset;
        EXPECT_DOUBLE_EQ(chart_->addMarkerOnTheFly()->center().y,
                         options.midY() - chart_->addMarkerOnTheFly()->frame().height() - 10)
            << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Idioms, MapOptionsOverGps, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Pad") : std::string("Phone");
                         });

// Ownership is a question about views, so a call from another thread has its answer fetched on the
// main thread. This test is that main thread and has to keep its queue running meanwhile.
TEST_F(LayoutTest, AnotherThreadLearnsWhetherTheChartHoldsTheMapFromTheMainThread) {
    Start(false);
    // Starts at -1, which neither answer uses, so the wait can tell "not answered yet" from "no".
    // It is atomic because two threads use it.
    std::atomic<int> answer{-1};
    std::thread asker([&] { answer = chart_->isMapViewOwner() ? 1 : 0; });
    // Runs the queue until the answer is in, for at most 30 seconds. Joining first would block the
    // main thread and the asker would wait on it for good.
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return answer.load() >= 0; }, std::chrono::seconds(30)));
    asker.join();
    EXPECT_EQ(answer.load(), 1);
}

// --- zoom steps

TEST_F(LayoutTest, ZoomButtonsStepAboutTheCentreOrTheFollowedBoat) {
    // A smaller number of metres per unit means a closer view, so plus must lower it and minus
    // must raise it again. Just the direction is checked here; exact steps and the centre are left
    // to the next test.
    Start(false);
    LayOut(kScreenW, kScreenH);
    CenterAt({1000000, 6000000}, 20);
    const float before = manager_->metersPerUnits();
    driver_->tap(chart_->plusButton()->center());
    // Lets the zoom animation finish before the scale is read.
    Wait(1);
    EXPECT_LT(manager_->metersPerUnits(), before);
    const float afterIn = manager_->metersPerUnits();
    driver_->tap(chart_->minusButton()->center());
    Wait(1);
    EXPECT_GT(manager_->metersPerUnits(), afterIn);
}

// Near the closest zoom a full step would overshoot, so the ratio is cut down to the part that
// remains. The boat's offset from the centre depends on that ratio, so the map must be centred for
// the cut ratio and not for the full one.
TEST_F(LayoutTest, ZoomingInWhileFollowingStopsExactlyAtTheClosestZoom) {
    Start(false);
    LayOut(kScreenW, kScreenH);
    fakes_->gps->gpsOn = true;
    // Following is what makes the zoom aim at the boat rather than at the middle of the map.
    brisel::OrviMapController::setLinkMapMode(brisel::kLinkNorthUp | brisel::kLinkFollow);
    // Under way east: the boat is kept ahead of the centre by a distance
    // that shrinks with the zoom ratio.
    fakes_->gps->postFix(59.0, 10.0, 3.0, 90);
    Wait(1);
    // One step before the minimum: the next rung lies beyond it, so the
    // ratio is the one that lands on the minimum.
    manager_->setMetersPerUnits(MIN_METERS_PER_UNITS * 1.05f);
    Wait(1);
    const float mpu = manager_->metersPerUnits();
    const float full = static_cast<float>(manager_->extents().side) / manager_->getNextZoomMPU();
    // From 1.05 times the minimum the ratio that remains is about 1.05. It is worked out from the
    // scale read back, not from the one requested.
    const float clamped = mpu / MIN_METERS_PER_UNITS;
    // Makes sure the setup is the intended one: the next step really goes beyond the minimum, or
    // there would be nothing to cut.
    ASSERT_GT(full, clamped);
    const auto target = chart_->gpsOverlayController()->gpsMovedGeoCenterForZoomWithRatio(clamped);
    const auto unclamped = chart_->gpsOverlayController()->gpsMovedGeoCenterForZoomWithRatio(full);
    ASSERT_TRUE(target && unclamped);
    // The two possible centres must lie at least 6 apart, otherwise the tolerance of 2 used below
    // could accept the wrong one.
    ASSERT_GE(std::abs(target->x - unclamped->x), 6);
    ASSERT_TRUE(Tap(chart_->plusButton()));
    Wait(2);
    EXPECT_FLOAT_EQ(manager_->metersPerUnits(), MIN_METERS_PER_UNITS);
    const ::OrviMercatorPoint centre = manager_->orviMapView()->geoCenter();
    EXPECT_NEAR(centre.x, target->x, 2);
    EXPECT_NEAR(centre.y, target->y, 2);
    chart_->enableMapButtons();
    // At the minimum there is nothing further to zoom into, so plus is switched off while minus
    // stays usable.
    EXPECT_FALSE(chart_->plusButton()->isEnabled());
    EXPECT_TRUE(chart_->minusButton()->isEnabled());
}

// --- the toolbar

TEST_F(LayoutTest, TheToolbarSitsInItsSlotWithTheRouteTrackAndMenuButtons) {
    // Covers the toolbar's place, its three buttons and the path of a tap, from the button through
    // a notification to the chart's own reaction.
    Start(false);
    const auto& toolbar = chart_->mainToolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->superview(), chart_->view().get());
    EXPECT_NEAR(toolbar->frame().width(), 206, 1e-9);
    EXPECT_NEAR(toolbar->frame().height(), 35, 1e-9);
    EXPECT_DOUBLE_EQ(toolbar->center().x, kScreenW / 2);
    ASSERT_EQ(toolbar->toolbarButtons().size(), 3u);
    EXPECT_EQ(toolbar->buttonAtIndex(0)->title(host::ControlStateNormal), "Route");
    EXPECT_EQ(toolbar->buttonAtIndex(1)->title(host::ControlStateNormal), "Start");
    EXPECT_EQ(toolbar->buttonAtIndex(2)->title(host::ControlStateNormal), "Menu");
    // 206 / 3 wide for the plain ones, the track button 76 x 35 in front at
    // its place in the row.
    EXPECT_NEAR(toolbar->buttonAtIndex(0)->frame().width(), 68.67, 0.01);
    // The track button is wider than its share of 68.67, so it overlaps its neighbours by a few
    // points. That is why it must be the last subview, drawn in front of them.
    EXPECT_DOUBLE_EQ(toolbar->buttonAtIndex(1)->frame().width(), 76);
    EXPECT_DOUBLE_EQ(toolbar->buttonAtIndex(1)->frame().height(), 35);
    EXPECT_EQ(toolbar->subviews().back().get(), toolbar->buttonAtIndex(1));
    EXPECT_DOUBLE_EQ(toolbar->buttonAtIndex(2)->frame().minY(), 3);
    // A tap reaches the chart as the toolbar's notification with the index.
    std::vector<std::string> operations;
    // The trace is a hook on the class, not on this chart, and writes into a local list. It is
    // therefore cleared with an empty function further down, before the list goes away.
    ChartViewController::setReactionTraceForTests(
        [&](const std::string& operation) { operations.push_back(operation); });
    std::optional<std::int64_t> index;
    host::NotificationCenter::defaultCenter().addObserver(
        this, brisel::kMainToolbarButtonDidPressNotification, nullptr,
        [&](const host::Notification& n) {
            index = n.userInfo.getInt(brisel::kMainToolbarButtonIndex);
        });
    // The button's centre is given in the toolbar's coordinates while the touch driver works in
    // the window's, so it has to be converted first.
    driver_->tap(window_->convertPointFrom(toolbar->buttonAtIndex(2)->center(), toolbar));
    Wait(1);
    host::NotificationCenter::defaultCenter().removeObserver(this);
    ChartViewController::setReactionTraceForTests({});
    // An optional that was never filled is unequal to 2, so a missing notification fails here as
    // well.
    EXPECT_EQ(index, 2);
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front(), "toolbarButtonPressed:");
    // The facade hands it out.
    EXPECT_EQ(brisel::DefaultChartScreen()
                  ->component(brisel::ChartOperation::mainToolbar)
                  .get<host::View>()
                  .get(),
              toolbar);
}

TEST_F(LayoutTest, PadToolbarButtonsUseTheLargerFont) {
    // The sizes come from the button details the chart hands to its toolbar. Only the middle
    // entry, the track button, is checked for extra height and fixed width.
    Start(true);
    const auto details = chart_->toolbarButtonDetails();
    ASSERT_EQ(details.size(), 3u);
    for (const auto& d : details) EXPECT_FLOAT_EQ(d.fontSize, 24);
    EXPECT_EQ(details[1].style, 1);
    EXPECT_EQ(details[1].increasedHeight, true);
    EXPECT_EQ(details[1].fixedWidth, true);
    // Left unset, which is not the same as false: the plain button gives no wish at all about its
    // height.
    EXPECT_FALSE(details[0].increasedHeight.has_value());
    EXPECT_NEAR(chart_->mainToolbar()->frame().width(), 300, 1e-9);
    EXPECT_NEAR(chart_->mainToolbar()->frame().height(), 54, 1e-9);
}

// The close button takes the toolbar's exact frame and hides it, so one of the two shows at a
// time. Removing it must both take the view out of the chart and bring the toolbar back.
TEST_F(LayoutTest, TheCloseButtonStandsInForTheToolbarUntilRemoved) {
    Start(false);
    chart_->addToolbarCloseButton();
    const auto close = chart_->closeButton();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->superview(), chart_->view().get());
    EXPECT_EQ(close->frame(), chart_->mainToolbar()->frame());
    EXPECT_EQ(close->title(host::ControlStateNormal), "Close");
    EXPECT_TRUE(chart_->mainToolbar()->isHidden());
    // A second call must keep the button already there. Making another would leave the first one
    // in the view with nothing to remove it.
    chart_->addToolbarCloseButton();
    EXPECT_EQ(chart_->closeButton(), close);
    chart_->removeToolbarCloseButton();
    EXPECT_FALSE(chart_->closeButton());
    EXPECT_EQ(close->superview(), nullptr);
    EXPECT_FALSE(chart_->mainToolbar()->isHidden());
}

// --- raising, enabling and highlighting

TEST_F(LayoutTest, ButtonStatesAndRaising) {
    // The distance highlight is more than a look: it also sets and clears the app-wide distance
    // tool status, which other parts of the chart read.
    Start(false);
    chart_->highlightDistanceButton(true);
    EXPECT_TRUE(chart_->distanceButton()->isSelected());
    EXPECT_TRUE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusDistanceTool));
    chart_->highlightDistanceButton(false);
    EXPECT_FALSE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusDistanceTool));
    chart_->zoomButtonsEnabled(false);
    EXPECT_FALSE(chart_->plusButton()->isEnabled());
    EXPECT_FALSE(chart_->minusButton()->isEnabled());
    chart_->crossHairEnabled(false);
    // The flag runs opposite to the argument: switching the cross hair off turns it on.
    EXPECT_TRUE(chart_->routeNameEditing);
    // A view laid over the buttons goes under them again, the toolbar first.
    auto cover = std::make_shared<host::View>(host::Rect(0, 0, kScreenW, kScreenH));
    // Added last, the cover lies over all the buttons until they are raised.
    chart_->view()->addSubview(cover);
    chart_->bringButtonstoFront();
    const auto& subviews = chart_->view()->subviews();
    auto at = [&](const host::View* v) {
        // Turns a view into its index among the subviews, where a higher index is drawn further in
        // front. A view that isn't there yields the number of subviews, one past the last index.
        return std::find_if(subviews.begin(), subviews.end(),
                            [v](const auto& s) { return s.get() == v; }) -
               subviews.begin();
    };
    // The raising order decides who ends on top: the toolbar is lifted above the cover first,
    // search above the toolbar, and the camera button last of all, in front of map options too.
    EXPECT_LT(at(cover.get()), at(chart_->mainToolbar()));
    EXPECT_LT(at(chart_->mainToolbar()), at(chart_->searchButton().get()));
    EXPECT_LT(at(chart_->mapOptionButton().get()), at(chart_->cameraButton().get()));
    EXPECT_EQ(subviews.back(), chart_->cameraButton());
}

}  // namespace
