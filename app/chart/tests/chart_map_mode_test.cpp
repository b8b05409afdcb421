/*
 * Tests which chart kind is on, what the chart answers about regions and zoom level, and how its
 * hint plate, buttons, options panel and update checks behave. The chart kind is a number in the
 * engine's map settings: the chart's setters or the fixture write it there, and the tests read it
 * back from there. Timed behaviour is followed by waiting and then looking at the plate. Calls to
 * the tile service and the floating panel are read from the logs of fakes, and the last test
 * repeats the main switches through the shell's static facade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/settings/map_options_view_controller.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"

namespace {

using brisel::ChartViewController;
using chart_test::ChartTest;

// The helpers go to the engine and the manager instead of asking the chart, so an expectation on
// the mode checks what a setter really stored there.
class MapModeTest : public ChartTest {
protected:
    static std::int32_t Mode() { return Quenmar::mapSettings().mapMode(); }
    // Copies all the settings, changes the mode and writes the whole set back, so the other
    // settings keep their values.
    static void SetMode(std::int32_t mode) {
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setMapMode(mode);
        Quenmar::setMapSettings(settings);
    }
    // The plate is shared by all the chart's animated messages, so both halves are needed: a
    // superview shows that it is on screen, and the text shows that it carries this hint and not
    // another message.
    bool HintShown() {
        const auto& plate = chart_->animatedTextMessage();
        return plate->superview() != nullptr &&
               plate->message() == "Zoom in to enable Fathomweaves";
    }
    // The level is asked from the manager and not written as a number, so the tests scale from it.
    // More metres per unit means zoomed further out.
    float LevelMpu() { return manager_->getMpuForOrvaneZoom(5); }
    // The request reaches the chart only as a notification. The short wait lets the plate go up
    // before a test looks for it.
    void PostHint() {
        host::NotificationCenter::defaultCenter().post("kMapTypeFathomweave");
        Wait(0.05);
    }
};

// Passing true writes the setter's own mode, and passing false leaves the mode as it is. After
// setUgdActive(true) the mode is 1, and two calls with false, one of them to another setter, still
// leave 1. Turning one kind on therefore turns the others off, since they share the one number.
TEST_F(MapModeTest, TheSettersChooseTheChartKindAndIgnoreFalse) {
    SetMode(0);
    chart_->setUgdActive(true);
    EXPECT_EQ(Mode(), ChartViewController::kMapModeDepthLayer);
    EXPECT_TRUE(chart_->isUgdActive());
    chart_->setUgdActive(false);
    chart_->setOrvaneChart(false);
    EXPECT_EQ(Mode(), 1);
    chart_->setS57ON(true);
    EXPECT_EQ(Mode(), ChartViewController::kMapModeS57);
    EXPECT_TRUE(chart_->isS57ON());
    EXPECT_FALSE(chart_->isUgdActive());
    chart_->setS57ON(false);
    EXPECT_EQ(Mode(), 2);
    chart_->setOrvaneChart(true);
    EXPECT_EQ(Mode(), ChartViewController::kMapModeOwnCharts);
    EXPECT_FALSE(chart_->isS57ON());
}

// Being inside a region depends on the standard list alone, while the intersection needs both
// lists filled. With only basic region 2 in view both answers are false; with standard 4 and 5 and
// basic 2 both are true.
TEST_F(MapModeTest, RegionsInViewComeFromTheRegionFilter) {
    struct Case {
        std::vector<std::string> standard, basic;
        bool inside, both;
    };
    for (const Case& c : std::vector<Case>{{{}, {}, false, false},
                                           {{"4"}, {}, true, false},
                                           {{}, {"2"}, false, false},
                                           {{"4", "5"}, {"2"}, true, true}}) {
        OrviRegionFilter::VisibleRegionsMap regions;
        // An empty list is left out of the map altogether, so these cases cover a missing key and
        // not a key with nothing under it.
        if (!c.standard.empty()) regions["kRegionStandard"] = c.standard;
        if (!c.basic.empty()) regions["kRegionBasic"] = c.basic;
        app_fakes::FakeRegionsFiller::ShowVisibleRegions(regions);
        EXPECT_EQ(chart_->insideS57Region(), c.inside) << c.standard.size() << c.basic.size();
        EXPECT_EQ(chart_->standartRegionIntersectBasicRegion(), c.both);
    }
    // The last case left regions in view, so this shows that the answer falls back to false when
    // they go.
    app_fakes::FakeRegionsFiller::ShowVisibleRegions({});
    EXPECT_FALSE(chart_->insideS57Region());
}

// The hint needs mode 1 and a scale at the level or further out. At four times the level it shows
// in mode 1 but not in modes 0 and 2, and at half the level it stays away even in mode 1.
TEST_F(MapModeTest, TheDepthLayerHintShowsAtTheLevelAndBeyondButNotZoomedInFurther) {
    SetMode(1);
    const float level = LevelMpu();
    // With a level of zero or less, half of it and four times it would not lie on either side of
    // it, and the cases below would mean nothing.
    ASSERT_GT(level, 0);
    // The comparison is strict: the level itself does not count as below, and half of it does.
    EXPECT_FALSE(chart_->isMPUBelowFathomweavesZoomLevel(level));
    EXPECT_TRUE(chart_->isMPUBelowFathomweavesZoomLevel(level / 2));
    struct Case {
        float mpu;
        std::int32_t mode;
        bool shown;
    };
    for (const Case& c : std::vector<Case>{{level, 1, true},
                                           {level * 4, 1, true},
                                           {level / 2, 1, false},
                                           {level * 4, 0, false},
                                           {level * 4, 2, false}}) {
        SetMode(c.mode);
        manager_->setMetersPerUnits(c.mpu);
        Wait(0.1);
        PostHint();
        EXPECT_EQ(HintShown(), c.shown) << c.mpu << " mode " << c.mode;
        // The plate enters in 0.4 s, stays 1.4 s and fades in 0.4 s, about 2.2 s in all. Three
        // seconds outlast that, so a plate from one case cannot be taken for the next one's.
        Wait(3);
        EXPECT_FALSE(HintShown());
    }
}

TEST_F(MapModeTest, TheHintStaysItsTimeAndASecondRequestDoesNotExtendIt) {
    SetMode(1);
    manager_->setMetersPerUnits(LevelMpu() * 2);
    Wait(0.1);
    PostHint();
    const auto& plate = chart_->animatedTextMessage();
    Wait(0.5);  // in place after its 0.4-second entry
    EXPECT_DOUBLE_EQ(plate->alpha(), 1);
    // The plate is centred across the screen with its top edge 2 points under the minus button,
    // hence half its height plus 2 in the centre's y.
    EXPECT_DOUBLE_EQ(plate->center().x, chart_test::kScreenW / 2);
    EXPECT_DOUBLE_EQ(plate->center().y,
                     chart_->minusButton()->frame().maxY() + plate->bounds().height() / 2 + 2);
    Wait(0.5);
    PostHint();  // the same text while shown: nothing changes
    Wait(0.9);   // 1.4 s after the entry ended the plate fades for 0.4 s
    // About 2.0 s have passed since the first request, which is inside the fade from 1.8 to 2.2 s.
    // Had the second request at about 1.05 s started the time again, the plate would still be
    // fully opaque here.
    EXPECT_LT(plate->layer().presentedOpacity(), 1.0);
    EXPECT_NE(plate->superview(), nullptr);
    Wait(0.5);
    EXPECT_FALSE(HintShown());
    EXPECT_EQ(plate->superview(), nullptr);
}

// The second message arrives 0.6 s into the first one's 1.0 s. At 2.1 s the first one's time is
// long over, so a hide left pending from it would already have taken the second message down.
TEST_F(MapModeTest, AnotherMessageReplacesTheShownOneAndKeepsItsOwnTime) {
    chart_->showAnimatedTextMessageFromPoint({10, 10}, "first", 1.0);
    Wait(0.6);
    chart_->showAnimatedTextMessageFromPoint({10, 10}, "second", 3.0);
    Wait(1.5);  // the first one's hide was cancelled
    EXPECT_EQ(chart_->animatedTextMessage()->message(), "second");
    EXPECT_NE(chart_->animatedTextMessage()->superview(), nullptr);
    // This makes 4.5 s since the second message, which is past its own 3.0 s.
    Wait(3);
    EXPECT_EQ(chart_->animatedTextMessage()->superview(), nullptr);
}

TEST_F(MapModeTest, TheMapOptionsGroupStandsAboveTheGpsButton) {
    // The frames below are copies, so the layout has to run before they are taken.
    chart_->setFathomweaveButtonPosition();
    const host::Rect gps = chart_->gpsButton()->frame();
    const host::Rect options = chart_->mapOptionButton()->frame();
    EXPECT_DOUBLE_EQ(options.midX(), gps.midX());
    EXPECT_DOUBLE_EQ(options.maxY(), gps.minY() - 10);
    const host::Rect marker = chart_->addMarkerOnTheFly()->frame();
    EXPECT_DOUBLE_EQ(marker.midX(), options.midX());
    // The centres lie the marker button's height plus 10 apart, which leaves a gap of exactly 10
    // only when both buttons are equally high.
    EXPECT_DOUBLE_EQ(marker.midY(), options.midY() - marker.height() - 10);
}

TEST_F(MapModeTest, OnAPhoneMapOptionsGoIntoTheFloatingPanelUnlessItIsOnScreen) {
    fakes_->floatingPanel->onScreen = true;
    ASSERT_TRUE(Tap(chart_->mapOptionButton()));
    // The tap itself is accepted, but with the panel already on screen nothing at all is asked of
    // it.
    EXPECT_TRUE(fakes_->floatingPanel->log.calls().empty());
    fakes_->floatingPanel->onScreen = false;
    ASSERT_TRUE(Tap(chart_->mapOptionButton()));
    ASSERT_EQ(fakes_->floatingPanel->log.calls().size(), 1u);
    // Searching backwards from position 0 matches only at the start, so this checks the call's
    // name and first argument and leaves the rest of the logged text open.
    EXPECT_EQ(fakes_->floatingPanel->log.calls()[0].rfind("loadInViewController(2, ", 0), 0u)
        << fakes_->floatingPanel->log.calls()[0];
    const auto options = std::dynamic_pointer_cast<brisel::MapOptionsViewController>(
        fakes_->floatingPanel->screen());
    ASSERT_TRUE(options);
    EXPECT_EQ(options->delegate(), chart_);
    EXPECT_EQ(fakes_->floatingPanel->modalPresentationStyle(),
              host::ModalPresentationStyle::OverCurrentContext);
}

TEST_F(MapModeTest, UpdateAllChecksForUpdatesOnlyWithAConnection) {
    // The key is removed first, so that finding it later proves that the button press wrote it.
    defaults_->Remove("OvUpdateChartsAvailable");
    fakes_->reachability->status = 0;
    chart_->updateAllButtonPressed();
    EXPECT_FALSE(defaults_->Contains("OvUpdateChartsAvailable"));
    // Without a connection the press may add no check of its own. One check of automatic type 1 is
    // tolerated in the log, while the press with a connection logs type 0.
    EXPECT_TRUE(fakes_->tiles->log.callsStartingWith("checkForMapUpdate").empty() ||
                fakes_->tiles->log.callsStartingWith("checkForMapUpdate") ==
                    std::vector<std::string>{"checkForMapUpdateIsAutomaticType(1)"});
    fakes_->tiles->log.clear();
    fakes_->reachability->status = 1;
    chart_->updateAllButtonPressed();
    EXPECT_TRUE(defaults_->Bool("OvUpdateChartsAvailable"));
    EXPECT_EQ(fakes_->tiles->log.callsStartingWith("checkForMapUpdate"),
              std::vector<std::string>{"checkForMapUpdateIsAutomaticType(0)"});
    fakes_->tiles->log.clear();
    // This action logs a different call, and the shared prefix still picks it up.
    chart_->updateAllAction(true);
    EXPECT_EQ(fakes_->tiles->log.callsStartingWith("checkForMapUpdate"),
              std::vector<std::string>{"checkForMapUpdateSpsl"});
}

// The facade takes no chart object: its static calls must find the chart that the fixture made.
// The mode read from the engine ends at 0, so the last setter went all the way through.
TEST_F(MapModeTest, TheShellsFacadeReachesTheChartKindsAndTheDepthLayerLevel) {
    using brisel::ChartViewControllerWrapper;
    SetMode(0);
    ChartViewControllerWrapper::setUgdActive(true);
    EXPECT_TRUE(ChartViewControllerWrapper::isUgdActive());
    ChartViewControllerWrapper::setS57ON(true);
    EXPECT_TRUE(ChartViewControllerWrapper::isS57ON());
    ChartViewControllerWrapper::setOrvaneChart(true);
    EXPECT_EQ(Mode(), 0);
    app_fakes::FakeRegionsFiller::ShowVisibleRegions({{"kRegionStandard", {"1"}}});
    EXPECT_TRUE(ChartViewControllerWrapper::insideS57Region());
    EXPECT_TRUE(ChartViewControllerWrapper::isMPUBelowFathomweavesZoomLevel(LevelMpu() / 2));
    EXPECT_FALSE(ChartViewControllerWrapper::isMPUBelowFathomweavesZoomLevel(LevelMpu()));
    ChartViewControllerWrapper::setEasyViewStatus(true);
    EXPECT_TRUE(ChartViewControllerWrapper::getEasyViewStatus());
    ChartViewControllerWrapper::setEasyViewStatus(false);
}

}  // namespace
