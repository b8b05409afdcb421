// The chart screen's controls as a user meets them: every touch goes through
// the window's touch dispatch at a point of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/chart/tests/chart_window_test_env.h"
#include "app/chart/views/chart_view_cross_hair.h"
#include "app/chart/views/main_toolbar.h"
#include "app/panels/container_floating_view_controller.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/tracks/camera_view_controller.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "app/weather/weather_locations_screen.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "tests/support/touch_input.h"

namespace {

using chart_test::PhoneMainContainerChartTest;

// Adds touch input to the phone chart fixture. Every gesture is given in window points, so hit
// testing decides which view gets it, and a view lying over a control would make the test fail.
class ChartControlsTest : public PhoneMainContainerChartTest {
protected:
    void SetUp() override {
        // The base class goes first because the touch input below is built on its window_.
        PhoneMainContainerChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        input_ = std::make_unique<testsupport::TouchInput>(window_);
    }
    void TearDown() override {
        // The touch input was built on window_, so it is released before the base class takes the
        // window down.
        input_.reset();
        PhoneMainContainerChartTest::TearDown();
    }

    // Whether a drag across the chart moves the chart under the finger.
    bool MapAnswersADrag(host::Point from = {195, 300}) {
        // The test reads which place on earth lies under one fixed window point before and after
        // the drag. The two differ only if the map itself moved. From the default start the finger
        // travels 60 across and 340 down, and a change on either axis is enough.
        const ::OrviMercatorPoint before = GeoAt(from);
        input_->drag(from, {255, 640});
        // The second reading waits until the gesture and any movement that follows it have had
        // time to run.
        Wait(1);
        const ::OrviMercatorPoint after = GeoAt(from);
        return before.x != after.x || before.y != after.y;
    }

    std::unique_ptr<testsupport::TouchInput> input_;
};

// Follows one cross-hair through its life: shown by a tap, tapped itself, faded out while the
// quick info opens, and the panel closed again. After each stage the chart must still take
// touches, so a view left behind that swallows them is caught.
TEST_F(ChartControlsTest, TappingTheShownCrossHairKeepsTheChartAnsweringDragsAndButtons) {
    input_->tap({195, 600});
    Wait(0.5);
    // These are assertions that stop the test, since the lines after them dereference the
    // cross-hair and tap it.
    ASSERT_TRUE(chart_->crosshair());
    ASSERT_DOUBLE_EQ(chart_->crosshair()->alpha(), 1.0);
    ASSERT_TRUE(input_->tapView(*chart_->crosshair()));
    Wait(1);
    // The cross-hair object is still there after its tap; only its alpha has gone from 1 to 0.
    EXPECT_EQ(chart_->crosshair()->alpha(), 0);
    // The quick info of the point opened as a sheet over the lower half; the
    // chart above it still pans, and a tap there closes it.
    const auto panel = brisel::ContainerFloatingViewController::shared();
    ASSERT_TRUE(panel->isContainerOnScreen());
    EXPECT_EQ(panel->panelType(), brisel::kFloatingPanelQuickInfo);
    EXPECT_TRUE(MapAnswersADrag());
    // The drag has just crossed the chart, and the panel must survive it: a pan does not close it,
    // while the plain tap below does.
    EXPECT_TRUE(panel->isContainerOnScreen());
    input_->tap({195, 250});
    Wait(1);
    EXPECT_FALSE(panel->isContainerOnScreen());
    // This drag starts lower, at y 600, to show that the area answers again once the panel has
    // closed.
    EXPECT_TRUE(MapAnswersADrag({195, 600}));
    const float mpu = manager_->metersPerUnits();
    ASSERT_TRUE(input_->tapView(*chart_->minusButton()));
    Wait(1);
    // Metres per unit grow as the chart zooms out, so a working minus button gives a larger value.
    EXPECT_GT(manager_->metersPerUnits(), mpu);
}

TEST_F(ChartControlsTest, PlusZoomsInAStepAndMinusOut) {
    const float mpu = manager_->metersPerUnits();
    ASSERT_TRUE(input_->tapView(*chart_->plusButton()));
    Wait(1);
    const float in = manager_->metersPerUnits();
    // One step should about halve the scale, and the band leaves room for rounding. With 2.0
    // before, the result must lie between 0.8 and 1.2; a second halving to 0.5 would fail the
    // lower bound.
    EXPECT_LT(in, mpu * 0.6f);
    EXPECT_GT(in, mpu * 0.4f);
    ASSERT_TRUE(input_->tapView(*chart_->minusButton()));
    Wait(1);
    // Measured from the zoomed-in value, not from the start: from 1.0 the scale must rise above
    // 1.6, so a step of about double passes.
    EXPECT_GT(manager_->metersPerUnits(), in * 1.6f);
    EXPECT_TRUE(MapAnswersADrag());
}

}  // namespace

namespace {

using brisel::ApplicationStatus;

using chart_test::StatusOn;

// A marker manager with empty archiving, so that the add-marker case can count markers in memory
// without storing anything.
class ControlTestMarkers final : public OrviMarkerManager {
public:
    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder&) const override {}
    void clear() override {}
};

// Every control of a phone's chart screen in turn, each tapped where the
// user sees it on a fresh chart screen, with what the tap must change.
class EveryControlTest : public chart_test::WindowChartTest {
protected:
    void SetUp() override {
        // The hooks are filled in before Start(), so they are already in place when the chart
        // screen comes up. The lambda reads the member when called and so gives out the same
        // manager that the add-marker case counts in.
        calls.markerManager = [this] { return markers; };
        calls.hasUDSConsentAnswer = [] { return true; };
        brisel::SetWeatherLocationsScreenFactoryForTests([this](::OrviMercatorPoint) {
            ++weatherPages;
            return std::make_shared<host::ViewController>();
        });
        Start();
        // The location fake gets a position and is switched on before any control is tapped, so
        // the cases that depend on location start from a known fix.
        fakes_->gps->gpsOn = true;
        fakes_->gps->location = host::Location{{43.7, 7.4}, 12.5};
        CenterAt({1000000, 5000000}, 16);
    }
    void TearDown() override {
        // The factory was set through a free function and its lambda captures this fixture.
        // Replacing it with an empty one keeps a later test from calling into a destroyed object.
        brisel::SetWeatherLocationsScreenFactoryForTests({});
        WindowChartTest::TearDown();
    }

public:
    // The cross-hair shown by a tap on the chart.
    brisel::ChartViewCrossHair* ShowCrossHair() {
        // Each call makes a new tap on the chart, so a case should call this once. The pointer
        // returned does not own the cross-hair; the chart does.
        touch_->tap({195, 300});
        Wait(0.5);
        return chart_->crosshair().get();
    }
    const host::View* ToolbarButton(int index) const {
        const brisel::MainToolbar* toolbar = chart_->mainToolbar();
        // Without a toolbar this gives null, which the test body reports as a failed assertion
        // before it tries to tap.
        return toolbar != nullptr ? toolbar->buttonAtIndex(index) : nullptr;
    }
    bool PanelOfKind(int kind) const {
        const auto panel = brisel::ContainerFloatingViewController::shared();
        // Being on screen is not enough: a panel of another kind must not pass for the one the
        // control should open.
        return panel->isContainerOnScreen() && panel->panelType() == kind;
    }

public:
    // For the table's cases, which are free functions.
    brisel::ChartViewController& Chart() const { return *chart_; }
    OrviMapManager& Manager() const { return *manager_; }
    host::ViewController* PresentedNow() const { return Presented(); }
    void Wait(double seconds) { WindowChartTest::Wait(seconds); }
    bool StartedTracking() const {
        // Matches on the start of the logged call, so the arguments of the call do not matter.
        return !fakes_->tracks->log.callsStartingWith("startTracking").empty();
    }
    std::shared_ptr<OrviMarkerManager> markers = std::make_shared<ControlTestMarkers>();
    int weatherPages = 0;
    // Carries a reading from a case's view step to its effect step. The cases keep no state of
    // their own, so whatever they compare has to live here.
    float before = 0;
};

// One row of the table. Both steps are plain function pointers, so their lambdas cannot capture
// anything and get at the chart only through the fixture passed in.
struct ControlCase {
    const char* control;
    // The view to tap, after any set-up the control needs to be on screen.
    const host::View* (*view)(EveryControlTest&);
    bool (*effect)(EveryControlTest&);
};

float Mpu(EveryControlTest& t) { return t.Manager().metersPerUnits(); }

const ControlCase kControls[] = {
    {"search",
     [](EveryControlTest& t) -> const host::View* { return t.Chart().searchButton().get(); },
     [](EveryControlTest& t) { return StatusOn(brisel::kStatusSearch) && t.PresentedNow(); }},
    {"camera",
     [](EveryControlTest& t) -> const host::View* { return t.Chart().cameraButton().get(); },
     [](EveryControlTest& t) {
         return dynamic_cast<brisel::CameraViewController*>(t.PresentedNow()) != nullptr;
     }},
    {"zoom_in",
     [](EveryControlTest& t) -> const host::View* {
         // The view step runs before the tap, which makes it the place to note the old scale for
         // the effect step.
         t.before = Mpu(t);
         return t.Chart().plusButton().get();
     },
     [](EveryControlTest& t) { return Mpu(t) < t.before * 0.6f; }},
    {"zoom_out",
     [](EveryControlTest& t) -> const host::View* {
         t.before = Mpu(t);
         return t.Chart().minusButton().get();
     },
     [](EveryControlTest& t) { return Mpu(t) > t.before * 1.6f; }},
    {"gps",
     [](EveryControlTest& t) -> const host::View* {
         // The link mode is stored as a float only to share the one field. The effect asks that
         // the mode changed, not which mode came next.
         t.before = static_cast<float>(brisel::OrviMapController::getCurrentMapLinkMode());
         return t.Chart().gpsButton().get();
     },
     [](EveryControlTest& t) {
         return static_cast<float>(brisel::OrviMapController::getCurrentMapLinkMode()) != t.before;
     }},
    {"add_marker",
     [](EveryControlTest& t) -> const host::View* { return t.Chart().addMarkerOnTheFly().get(); },
     [](EveryControlTest& t) { return t.markers->getSimpleMarkersList().size() == 1; }},
    {"distance",
     [](EveryControlTest& t) -> const host::View* { return t.Chart().distanceButton().get(); },
     [](EveryControlTest& t) {
         // Checks the button's own look and the application status together, since either could
         // change without the other.
         return t.Chart().distanceButton()->isSelected() && StatusOn(brisel::kStatusDistanceTool);
     }},
    {"map_options",
     [](EveryControlTest& t) -> const host::View* { return t.Chart().mapOptionButton().get(); },
     [](EveryControlTest& t) { return t.PanelOfKind(brisel::kFloatingPanelMapOptions); }},
    // Shown while a water level is set: its balloon tells the level.
    {"water_level_warning",
     [](EveryControlTest& t) -> const host::View* {
         // The order matters: the level is set first, then the chart is told to look at it again,
         // and the wait gives the button time to appear before it is tapped.
         brisel::SetupModel::updateWaterLevel(2);
         t.Chart().handleWarningButton();
         t.Wait(1);
         return t.Chart().warningButton().get();
     },
     [](EveryControlTest& t) {
         // A balloon object alone does not prove anything is shown; it must also sit in a view.
         const auto& balloon = t.Chart().warningBalloon();
         return balloon && balloon->superview() != nullptr;
     }},
    {"toolbar_route", [](EveryControlTest& t) { return t.ToolbarButton(0); },
     [](EveryControlTest& t) { return t.PresentedNow() != nullptr; }},
    {"toolbar_start", [](EveryControlTest& t) { return t.ToolbarButton(1); },
     [](EveryControlTest& t) { return t.StartedTracking(); }},
    {"toolbar_menu", [](EveryControlTest& t) { return t.ToolbarButton(2); },
     [](EveryControlTest& t) { return StatusOn(brisel::kStatusMenu) && t.PresentedNow(); }},
    {"cross_hair_centre",
     [](EveryControlTest& t) -> const host::View* { return t.ShowCrossHair(); },
     [](EveryControlTest& t) { return t.PanelOfKind(brisel::kFloatingPanelQuickInfo); }},
    {"cross_hair_info",
     [](EveryControlTest& t) -> const host::View* { return &t.ShowCrossHair()->infoButton(); },
     [](EveryControlTest& t) { return t.PanelOfKind(brisel::kFloatingPanelQuickInfo); }},
    {"cross_hair_weather",
     [](EveryControlTest& t) -> const host::View* { return &t.ShowCrossHair()->weatherButton(); },
     [](EveryControlTest& t) { return t.weatherPages == 1; }},
    // An empty bubble names no object: the list of the point opens.
    {"cross_hair_details",
     [](EveryControlTest& t) -> const host::View* { return &t.ShowCrossHair()->upButton(); },
     [](EveryControlTest& t) { return t.PanelOfKind(brisel::kFloatingPanelQuickInfo); }},
};

class EveryControl : public EveryControlTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(EveryControl, AnswersATapWhereTheUserSeesIt) {
    const ControlCase& c = GetParam();
    const host::View* view = c.view(*this);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Tap(view));
    Wait(1);
    // This does not stop the test, so a control with the wrong effect still gets its drag check.
    EXPECT_TRUE(c.effect(*this));
    // The chart still answers a drag afterwards (once what opened is gone).
    if (PresentedNow() != nullptr) DismissPresented();
    const host::Point from{195, 250};
    // Read only after the dismissal, so that closing a screen cannot be taken for the drag's
    // effect. The drag is short, from y 250 to 290, and stays in the upper part of the window.
    const ::OrviMercatorPoint start = GeoAt(from);
    touch_->drag(from, {255, 290});
    Wait(1);
    const ::OrviMercatorPoint end = GeoAt(from);
    EXPECT_TRUE(start.x != end.x || start.y != end.y);
}

// Each row becomes a test of its own with a new fixture, so one control's effects, such as an
// added marker, do not reach the next.
INSTANTIATE_TEST_SUITE_P(ChartScreen, EveryControl, ::testing::ValuesIn(kControls),
                         [](const ::testing::TestParamInfo<ControlCase>& info) {
                             // The row's control text ends the test's name, so it has to be unique
                             // in the table and hold only letters, digits and underscores.
                             return std::string(info.param.control);
                         });

}  // namespace
