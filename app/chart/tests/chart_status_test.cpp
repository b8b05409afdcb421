/*
 * Changes the application status flag by flag and checks how the chart reacts: which buttons are
 * selected, which overlays and consoles are hidden, what is asked of the depth consoles and
 * whether the live depth layer is on. Most reactions come in pairs, one when a flag is set and its
 * undoing when the flag is cleared, and the harder cases have two flags that overlap. The status,
 * the settings and the water level are shared by the whole process, so what one test or loop pass
 * sets must be put back before the next. The last test runs the reactions on a chart whose view
 * has not been built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chart/tests/chart_actions_env.h"
#include "app/devices/external_sources.h"
#include "app/settings/setup_model.h"
#include "engine/api/map/quenmar.h"

// The chart screen's reactions to the application status: sequences of
// status changes as the screens over the chart make them, and what the
// chart's buttons, overlays, consoles and live depth layer show after each.
namespace {

using brisel::ApplicationStatus;
using brisel::StatusMask;

// The mask may join several flags, which then change in a single step.
void SetStatus(StatusMask mask, bool on) {
    ApplicationStatus::defaultInstance().setStatus(mask, on);
}

// A missing value, or one that cannot be read as a boolean, counts as off.
bool LiveDepthOn() {
    const auto value = Quenmar::parameterValueForKey("lsdEnable");
    return value && value->ToBool().value_or(false);
}

// Reports a connected depth device whenever it is asked, which is what makes the chart log
// operations to the fake consoles.
class ConnectedDepthSource final : public brisel::ExternalSourceManager {
public:
    int getExternalSourceStatus() const override { return kDepthDevice; }
};

class StatusReactionsTest : public chart_test::ChartTest {
protected:
    void SetUp() override { Start(host::UserInterfaceIdiom::kPhone); }
    // Kept apart from SetUp so that a test can take the phone's chart down and start again as a
    // pad. It replaces toolbar_, so a button taken from the old toolbar must not be used
    // afterwards.
    void Start(host::UserInterfaceIdiom idiom) {
        SetUpChart(idiom);
        toolbar_ = chart_test::InstallToolbar(*chart_, row_);
        // Drops what was logged while the chart was being set up; the tests compare the whole log.
        fakes_->consoles->log.clear();
    }
    // Both values are held outside the chart and would otherwise reach the next test.
    void TearDown() override {
        brisel::SetExternalSourceManagerForTests(nullptr);
        brisel::SetupModel::updateWaterLevel(0);
        ChartTest::TearDown();
    }

    chart_test::ToolbarRow row_;
    std::shared_ptr<brisel::MainToolbar> toolbar_;
};

TEST_F(StatusReactionsTest, LiveDepthLayerComesBackOnlyWhenPlaybackAndMoveBarHaveBothEnded) {
    // With the layer off beforehand it must stay off at the end: the chart restores the earlier
    // setting and does not simply switch the layer on.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before);
        Quenmar::setParameterValue(host::SettingValue::Bool(before), "lsdEnable");
        // The move bar first, then a playback over it.
        SetStatus(brisel::kStatusUGCMove, true);
        EXPECT_FALSE(LiveDepthOn());
        SetStatus(brisel::kStatusPlayBack, true);
        EXPECT_FALSE(LiveDepthOn());
        // While the layer is held off, isLSDEnabled gives the setting to be restored, not the
        // layer's present state.
        EXPECT_EQ(chart_->isLSDEnabled(), before);
        SetStatus(brisel::kStatusUGCMove, false);
        EXPECT_FALSE(LiveDepthOn());
        SetStatus(brisel::kStatusPlayBack, false);
        EXPECT_EQ(LiveDepthOn(), before);
        // Playback alone, and both ending at once.
        SetStatus(brisel::kStatusPlayBack, true);
        // The layer is already off when the second flag is set. Taking the setting down again at
        // this point would store false, and a layer that was on would not come back.
        SetStatus(brisel::kStatusUGCMove, true);
        EXPECT_FALSE(LiveDepthOn());
        // Both flags end in one change, so there is no step in between with only one of them left.
        SetStatus(brisel::kStatusPlayBack | brisel::kStatusUGCMove, false);
        EXPECT_EQ(LiveDepthOn(), before);
    }
}

TEST_F(StatusReactionsTest, EndingTheSquareWithTheDistanceToolOnShowsTheToolAgain) {
    for (const bool distanceOn : {true, false}) {
        SCOPED_TRACE(distanceOn);
        const auto& button = chart_->distanceButton();
        const auto& distance = chart_->distanceOverlayController();
        if (distanceOn) {
            ASSERT_TRUE(Tap(button));
            distance->setHidden(false);
            ASSERT_TRUE(button->isSelected());
        }
        SetStatus(brisel::kStatusDownloadSquare, true);
        EXPECT_FALSE(button->isSelected());
        EXPECT_TRUE(distance->hidden());
        EXPECT_TRUE(chart_->routeOverlayController()->hidden());
        EXPECT_TRUE(chart_->tracksAndPlaybackOverlayController()->hidden());
        // The map tiles button goes the other way from the flag: not pressed while the square is
        // up, pressed again after it.
        EXPECT_FALSE(chart_->mapTilesButtonPressed());
        SetStatus(brisel::kStatusDownloadSquare, false);
        EXPECT_EQ(button->isSelected(), distanceOn);
        EXPECT_EQ(distance->hidden(), !distanceOn);
        EXPECT_FALSE(chart_->routeOverlayController()->hidden());
        EXPECT_FALSE(chart_->tracksAndPlaybackOverlayController()->hidden());
        EXPECT_TRUE(chart_->mapTilesButtonPressed());
        if (distanceOn) {
            // Turns the tool off again, as the next pass needs the button to start out unselected.
            ASSERT_TRUE(Tap(button));
        }
    }
}

TEST_F(StatusReactionsTest, TheSquareTakesTheRouteBalloonAndCountsTheBigAreaBanner) {
    struct Case {
        std::int64_t counter;
        bool shown;
    };
    // The limit lies between 1 and 2: a stored counter of 1 leaves the flag false, while 2 and 5
    // set it.
    for (const Case c : {Case{1, false}, Case{2, true}, Case{5, true}}) {
        SCOPED_TRACE(c.counter);
        // The flag is set by the passes with a higher counter, so it is removed to make each pass
        // show its own result.
        defaults_->Remove("kDownloadBigAreaBannerDidShow");
        defaults_->SetInteger("kDownloadBigAreaBannerDidShowCounter", c.counter);
        chart_->showRouteBalloonWithString("Waiting for Map Download");
        Wait(0.5);
        SetStatus(brisel::kStatusDownloadSquare, true);
        Wait(0.3);
        EXPECT_FALSE(chart_->routeBalloon());
        EXPECT_EQ(defaults_->Bool("kDownloadBigAreaBannerDidShow"), c.shown);
        SetStatus(brisel::kStatusDownloadSquare, false);
    }
}

TEST_F(StatusReactionsTest, TheSquareStopsAndRestartsAnExternalDepthPreview) {
    brisel::SetExternalSourceManagerForTests(std::make_shared<ConnectedDepthSource>());
    SetStatus(brisel::kStatusDownloadSquare, true);
    // On a phone the preview keeps running under the square.
    EXPECT_EQ(fakes_->consoles->log.calls(), std::vector<std::string>{});
    SetStatus(brisel::kStatusDownloadSquare, false);
    EXPECT_EQ(fakes_->consoles->log.calls(), std::vector<std::string>{"newOperation(11)"});
    // This is the base class's TearDown, not the fixture's, and it ends only the phone's chart.
    // The test framework still calls the fixture's own at the end, for the pad's.
    ChartTest::TearDown();
    Start(host::UserInterfaceIdiom::kPad);
    brisel::SetExternalSourceManagerForTests(std::make_shared<ConnectedDepthSource>());
    SetStatus(brisel::kStatusDownloadSquare, true);
    SetStatus(brisel::kStatusDownloadSquare, false);
    // On the pad the square logs an operation at both ends, 12 when it starts and 11 when it
    // stops; the phone logged only the 11.
    EXPECT_EQ(fakes_->consoles->log.calls(),
              (std::vector<std::string>{"newOperation(12)", "newOperation(11)"}));
}

TEST_F(StatusReactionsTest, PhonesMenuButtonIsNeverLeftSelected) {
    brisel::OrviUIToolbarButton& menu = *toolbar_->buttonAtIndex(2);
    // Selected by hand, so the change of status has something to undo.
    menu.setSelected(true);
    SetStatus(brisel::kStatusMenu, true);
    EXPECT_FALSE(menu.isSelected());
    SetStatus(brisel::kStatusSearch, true);
    EXPECT_FALSE(menu.isSelected());
}

TEST_F(StatusReactionsTest, PadsMenuButtonFollowsTheMenu) {
    ChartTest::TearDown();
    Start(host::UserInterfaceIdiom::kPad);
    // Taken after Start, which has put a new toolbar in place of the phone's.
    brisel::OrviUIToolbarButton& menu = *toolbar_->buttonAtIndex(2);
    SetStatus(brisel::kStatusMenu, true);
    EXPECT_TRUE(menu.isSelected());
    // Opening the search over the menu leaves the button selected; only the end of the menu flag
    // clears it.
    SetStatus(brisel::kStatusSearch, true);
    EXPECT_TRUE(menu.isSelected());
    SetStatus(brisel::kStatusMenu, false);
    EXPECT_FALSE(menu.isSelected());
}

// Map options and the information panels cover the route's console; it
// comes back when they close, unless the route's editing bar is up.
TEST_F(StatusReactionsTest, PanelsHideTheNavigationConsoleAndGiveItBackUnlessEditing) {
    struct Case {
        const char* name;
        StatusMask panel;
        bool editing;
    };
    const std::vector<Case> cases = {
        {"map options", brisel::kStatusMapOptions, false},
        {"map options over the editing bar", brisel::kStatusMapOptions, true},
        {"quick info", brisel::kStatusQuickInfo, false},
        {"object info over the editing bar", brisel::kStatusObjectInfo, true},
        {"marker info", brisel::kStatusMarkerInfo, false},
    };
    auto console = std::make_shared<host::View>(host::Rect(0, 0, 100, 40));
    fakes_->route->navigationConsole = console;
    brisel::SetupModel::updateWaterLevel(1.9f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with the console visible and the warning button hidden, the reverse of
        // what the panel's opening and closing must bring about.
        console->setHidden(false);
        chart_->warningButton()->setHidden(true);
        if (c.editing) SetStatus(brisel::kStatusRouteEditing, true);
        SetStatus(c.panel, true);
        EXPECT_TRUE(console->isHidden());
        chart_->view()->layoutIfNeeded();
        SetStatus(c.panel, false);
        // With the editing bar up the console stays hidden after the panel closes, so the expected
        // value is the editing flag itself.
        EXPECT_EQ(console->isHidden(), c.editing);
        // The warning button follows the warning again.
        EXPECT_FALSE(chart_->warningButton()->isHidden());
        SetStatus(brisel::kStatusRouteEditing, false);
        SetStatus(brisel::kStatusNoRoute, true);
    }
}

TEST_F(StatusReactionsTest, MoveBarAndOtherScreensTakeTheRouteOverlayAway) {
    brisel::SetExternalSourceManagerForTests(std::make_shared<ConnectedDepthSource>());
    const auto& route = chart_->routeOverlayController();
    SetStatus(brisel::kStatusUGCMove, true);
    EXPECT_TRUE(route->hidden());
    // Here the phone does log operation 12 when the flag is set, unlike under the download square.
    EXPECT_EQ(fakes_->consoles->log.calls(), std::vector<std::string>{"newOperation(12)"});
    SetStatus(brisel::kStatusUGCMove, false);
    EXPECT_FALSE(route->hidden());
    SetStatus(0x8000000, true);
    EXPECT_TRUE(route->hidden());
}

TEST_F(StatusReactionsTest, TideCorrectionTakesTheRouteBalloon) {
    chart_->showRouteBalloonWithString("Waiting for Map Download");
    Wait(0.5);
    ASSERT_TRUE(chart_->routeBalloon());
    SetStatus(brisel::kStatusTideCorrection, true);
    Wait(0.3);
    EXPECT_FALSE(chart_->routeBalloon());
}

// A notification without its sets reads both as empty: nothing is hidden or
// shown, and the buttons keep their looks.
TEST_F(StatusReactionsTest, MissingSetsReadAsEmpty) {
    // Both buttons are selected by hand, so a handler that updated them in spite of the missing
    // sets would show.
    toolbar_->buttonAtIndex(0)->setSelected(true);
    chart_->distanceButton()->setSelected(true);
    host::Notification bare;
    bare.name = "application_status_did_change";
    // Called directly with only a name in the notification, and not by a change of status, which
    // would bring its sets along.
    chart_->applicationStatusDidChange(bare);
    EXPECT_TRUE(toolbar_->buttonAtIndex(0)->isSelected());
    EXPECT_TRUE(chart_->distanceButton()->isSelected());
    EXPECT_FALSE(chart_->routeOverlayController()->hidden());
}

}  // namespace

namespace {

// The chart screen hears the status from its creation on, before its view
// exists: the reactions leave the view unbuilt.
class StatusBeforeTheViewTest : public chart_test::ChartTest {
protected:
    void SetUp() override { SetUpChart(host::UserInterfaceIdiom::kPad, false); }
};

TEST_F(StatusBeforeTheViewTest, ReactionsLeaveTheViewUnbuilt) {
    // Replaces the fixture's chart with a new one whose view nobody has asked for.
    chart_ = brisel::ChartViewController::create(defaults_.get());
    ASSERT_TRUE(chart_);
    for (const StatusMask mask :
         {brisel::kStatusMapOptions, brisel::kStatusQuickInfo, brisel::kStatusDownloadSquare,
          brisel::kStatusUGCMove, brisel::kStatusSearch, brisel::kStatusTideCorrection}) {
        // Each flag is set and cleared, so both halves of every reaction run without a view.
        SetStatus(mask, true);
        SetStatus(mask, false);
    }
    // isViewLoaded is used because asking for view() would build the very thing whose absence is
    // checked.
    EXPECT_FALSE(chart_->isViewLoaded());
    EXPECT_TRUE(chart_->mapTilesButtonPressed());
}

}  // namespace
