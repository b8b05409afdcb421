/*
 * Drives a simulated finger on the chart and follows a long press from ring to disc to route.
 * Tests wait between touches for the gesture to advance, then read the chart's views for what is
 * showing and the fake route's call log for what was asked of it. The press acts when the finger
 * lifts, so holding and lifting are checked separately. Later tests set a route mode or an
 * application status first and expect the press to do something else or nothing.
 */
#include <gtest/gtest.h>

#include "app/chart/tests/chart_test_env.h"

namespace {

using brisel::ApplicationStatus;
using chart_test::ChartTest;

constexpr host::Point kPress{200, 500};

class LongPressTest : public ChartTest {
protected:
    // The base set-up has to run first, since it prepares the chart that is centred here. At scale
    // 16 one screen point covers 16 map units, which the panning check further down relies on.
    void SetUp() override {
        ChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
    }
    // The finger down, held past the recogniser's start and the ring's
    // second.
    void HoldUntilDisc(host::Point at = kPress) {
        driver_->down(0, at);
        Wait(0.6);  // the press begins at 0.5 s
        ASSERT_TRUE(chart_->circularProgressView());
        EXPECT_FALSE(chart_->newWPtoAdd());
        Wait(1.1);
        ASSERT_TRUE(chart_->newWPtoAdd());
    }
    // Formats a screen point as the fake's log writes its arguments, so the comparison is of text
    // and both sides must format numbers alike.
    std::string At(host::Point p) {
        const ::OrviMercatorPoint g = GeoAt(p);
        return std::to_string(g.x) + "," + std::to_string(g.y);
    }
};

TEST_F(LongPressTest, ARingFillsForOneSecondThenTheDiscStartsARouteWhereTheFingerLifts) {
    HoldUntilDisc();
    EXPECT_DOUBLE_EQ(chart_->newWPtoAdd()->frame().width(), 90);
    EXPECT_EQ(chart_->newWPtoAdd()->center(), kPress);
    EXPECT_TRUE(chart_->longTapInProgress());
    const host::Point lift{260, 420};
    // This move is 50 points from the press (30 across, 40 up), far beyond the 15 that would drop
    // the ring. Once the disc is up, drift no longer cancels the press.
    driver_->move(0, {230, 460});
    Wait(0.05);
    driver_->move(0, lift);
    Wait(0.05);
    // Worked out before the lift, so nothing the lift does to the map can shift the expected
    // position.
    const std::string where = At(lift);
    driver_->up(0);
    Wait(0.05);
    EXPECT_EQ(fakes_->route->log.callsStartingWith("startNewRouteToGeoPoint"),
              std::vector<std::string>{"startNewRouteToGeoPoint(" + where + ")"});
    EXPECT_FALSE(chart_->newWPtoAdd());
    EXPECT_FALSE(chart_->circularProgressView());
    EXPECT_FALSE(chart_->longTapInProgress());
    // The cross-hair comes back a quarter second later.
    Wait(0.5);
    ASSERT_TRUE(chart_->crosshair());
    EXPECT_DOUBLE_EQ(chart_->crosshair()->alpha(), 1.0);
}

TEST_F(LongPressTest, WhileARouteIsFollowedThePressAddsAWaypoint) {
    fakes_->route->setRouteMode(brisel::kRouteModeFollowing);
    HoldUntilDisc();
    driver_->up(0);
    Wait(0.05);
    EXPECT_EQ(
        fakes_->route->log.callsStartingWith("editCurrentRouteAndAddWaypointAtPosition").size(),
        1u);
    EXPECT_TRUE(fakes_->route->log.callsStartingWith("startNewRouteToGeoPoint").empty());
}

// The drift limit is inclusive: 15 points keep the press and 16 end it for good, so no disc
// follows and lifting starts no route.
TEST_F(LongPressTest, FifteenPointsOfDriftKeepTheRingAndMoreDropsIt) {
    struct Case {
        double drift;
        bool keeps;
    };
    for (const Case& c : {Case{15.0, true}, Case{16.0, false}}) {
        // Both rounds use the same chart and fake, so the log is emptied to make the count below
        // belong to this press alone.
        fakes_->route->log.clear();
        driver_->down(0, kPress);
        Wait(0.6);
        ASSERT_TRUE(chart_->circularProgressView());
        driver_->move(0, {kPress.x + c.drift, kPress.y});
        Wait(0.05);
        EXPECT_EQ(chart_->circularProgressView() != nullptr, c.keeps) << c.drift;
        Wait(1.0);
        EXPECT_EQ(chart_->newWPtoAdd() != nullptr, c.keeps) << c.drift;
        driver_->up(0);
        Wait(0.05);
        EXPECT_EQ(fakes_->route->log.callsStartingWith("startNewRouteToGeoPoint").size(),
                  c.keeps ? 1u : 0u)
            << c.drift;
        Wait(1);
    }
}

TEST_F(LongPressTest, ACancelledPressLeavesNoDiscAndTheMapPansAgain) {
    HoldUntilDisc();
    driver_->cancel();
    Wait(0.05);
    EXPECT_FALSE(chart_->newWPtoAdd());
    EXPECT_FALSE(chart_->circularProgressView());
    EXPECT_FALSE(chart_->longTapInProgress());
    EXPECT_TRUE(fakes_->route->log.callsStartingWith("startNewRouteToGeoPoint").empty());
    const ::OrviMercatorPoint before = manager_->extents().center;
    driver_->drag({200, 400}, {100, 400});
    Wait(1);
    // Dragging 100 points to the left moves the centre right by 100 * 16 = 1600 units; the
    // tolerance of 48 units is three screen points.
    EXPECT_NEAR(manager_->extents().center.x - before.x, 100 * 16, 16 * 3);
}

TEST_F(LongPressTest, WhileARouteIsEditedThePressDoesNothing) {
    for (int mode : {brisel::kRouteModeEditing, brisel::kRouteModeAutoEditing}) {
        fakes_->route->setRouteMode(mode);
        driver_->down(0, kPress);
        // As long as HoldUntilDisc takes, so a ring or disc would have had time to appear.
        Wait(1.7);
        EXPECT_FALSE(chart_->circularProgressView()) << mode;
        EXPECT_FALSE(chart_->newWPtoAdd()) << mode;
        driver_->up(0);
        Wait(0.1);
    }
    EXPECT_TRUE(fakes_->route->log.callsStartingWith("startNewRouteToGeoPoint").empty());
    // The prefix also covers editCurrentRouteAndAddWaypointAtPosition, and the log is not cleared
    // between modes, so this speaks for both.
    EXPECT_TRUE(fakes_->route->log.callsStartingWith("edit").empty());
}

TEST_F(LongPressTest, APressOnALegOfTheRouteIsTheRouteEditorsOwn) {
    fakes_->route->onLeg = true;
    driver_->down(0, kPress);
    Wait(1.7);
    EXPECT_FALSE(chart_->circularProgressView());
    driver_->up(0);
}

// The ring and disc still appear during a map download. The refusal comes only at the lift, as a
// balloon text in place of a new route.
TEST_F(LongPressTest, WhileMapsDownloadThePressOnlySaysSo) {
    ApplicationStatus::defaultInstance().setStatus(brisel::kStatusChartDownload, true);
    HoldUntilDisc();
    driver_->up(0);
    Wait(0.05);
    EXPECT_EQ(chart_->routeBalloonText(), "Waiting for Map Download");
    EXPECT_TRUE(fakes_->route->log.callsStartingWith("startNewRouteToGeoPoint").empty());
    EXPECT_FALSE(chart_->newWPtoAdd());
}

TEST_F(LongPressTest, RefusedStatesAndButtonsStartNoRing) {
    for (brisel::StatusMask mask :
         {brisel::kStatusPlayBack, brisel::kStatusMapOptions, brisel::kStatusDownloadSquare,
          brisel::kStatusWind, brisel::kStatusUGCMove, brisel::kStatusSearch,
          brisel::kStatusWeatherTide, brisel::kStatusWeatherCurrent, brisel::kStatusWeatherBuoy,
          brisel::kStatusDistanceTool, brisel::kStatusTideCorrection}) {
        // Set alone and cleared at the end of the round, so each status has to block the ring by
        // itself.
        ApplicationStatus::defaultInstance().setStatus(mask, true);
        driver_->down(0, kPress);
        // Enough to pass the 0.5 s start of the press; the disc need not be waited for when no
        // ring may begin.
        Wait(0.7);
        EXPECT_FALSE(chart_->circularProgressView()) << std::hex << mask;
        driver_->up(0);
        Wait(0.1);
        ApplicationStatus::defaultInstance().setStatus(mask, false);
    }
    EXPECT_FALSE(chart_->isLongTapAllowedForView(chart_->plusButton().get()));
    EXPECT_FALSE(
        chart_->isLongTapAllowedForView(chart_->consoleController()->consoleContainer().get()));
    EXPECT_TRUE(chart_->isLongTapAllowedForView(chart_->view().get()));
    // An open balloon blocks the one-click route by itself: the last status was cleared when the
    // loop ended.
    chart_->balloonOverlayController()->showBalloonForItem(std::make_shared<OrviItem>());
    EXPECT_FALSE(chart_->isOneClickRouteAllowed());
}

}  // namespace
