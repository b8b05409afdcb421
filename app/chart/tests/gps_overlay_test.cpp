/*
 * Drives the chart's GPS button and boat overlay against a faked GPS. The button tests put the
 * link mode and the fake into a known state, tap, and read the mode back from OrviMapController.
 * The overlay tests post fixes with a position, speed and course, then look at the boat's place,
 * angle and direction line, and at the centre used for following.
 */
#include <gtest/gtest.h>

#include "app/chart/tests/chart_test_env.h"

namespace {

using brisel::OrviMapController;
using chart_test::ChartTest;

class GpsButtonTest : public ChartTest {
protected:
    // Sets the state directly instead of tapping towards it. The fake's compass has to agree with
    // the compass bit of the mode, and the highlight comes last, once GPS, location and mode are
    // in place.
    void On(std::int32_t mode) {
        fakes_->gps->gpsOn = true;
        fakes_->gps->location = host::Location{};
        OrviMapController::setLinkMapMode(mode);
        fakes_->gps->compassOn = (mode & brisel::kLinkCompass) != 0;
        chart_->gpsButton()->highlightButton(true, false);
    }
    // Hides the fixture's Tap, hence the qualified call, and returns the mode the tap led to.
    std::int32_t Tap() {
        EXPECT_TRUE(ChartTest::Tap(chart_->gpsButton()));
        return OrviMapController::getCurrentMapLinkMode();
    }
};

TEST_F(GpsButtonTest, TapsCycleTheModesWithAndWithoutAHeading) {
    On(3);
    EXPECT_EQ(Tap(), 5);
    EXPECT_EQ(Tap(), 9);
    EXPECT_EQ(Tap(), 3);
    // Modes 2 and 8 join the cycle part way: 2 goes on to 5 as 3 does, while 8 goes to 9 first.
    On(2);
    EXPECT_EQ(Tap(), 5);
    On(8);
    EXPECT_EQ(Tap(), 9);
    // With no heading the cycle skips 5, so it runs 3, 9, 3.
    fakes_->gps->hasHeading = false;
    On(3);
    EXPECT_EQ(Tap(), 9);
    EXPECT_EQ(Tap(), 3);
}

TEST_F(GpsButtonTest, TheFirstTapStartsTheGpsAndDuringTheWindAnimationTapsDoNothing) {
    chart_->gpsButton()->highlightButton(false, false);
    Tap();
    EXPECT_EQ(fakes_->gps->log.callsStartingWith("startGpsWithTime"),
              std::vector<std::string>{"startGpsWithTime(30)"});
    EXPECT_EQ(OrviMapController::getCurrentMapLinkMode(), 3);
    EXPECT_TRUE(chart_->gpsButton()->gpsButtonEnabled());
    On(3);
    brisel::ApplicationStatus::defaultInstance().setStatus(brisel::kStatusWind, true);
    // A tap in mode 3 would otherwise give 5.
    EXPECT_EQ(Tap(), 3);
}

TEST_F(GpsButtonTest, WithoutPermissionTheTapOnlyAsks) {
    fakes_->gps->authorization = brisel::kGpsAuthorizationDenied;
    chart_->gpsButton()->highlightButton(false, false);
    Tap();
    EXPECT_TRUE(fakes_->gps->log.callsStartingWith("startGpsWithTime").empty());
    EXPECT_FALSE(chart_->gpsButton()->gpsButtonEnabled());
}

// The two waits bracket the half second: 0.3 s is too early and 0.6 s is past it. A tap while
// still fixing switches the button off and stops the indicator.
TEST_F(GpsButtonTest, WhileFixingTheIndicatorStartsAfterHalfASecond) {
    chart_->gpsButton()->highlightButton(true, true);
    Wait(0.3);
    EXPECT_FALSE(chart_->gpsButton()->gpsActivityInside()->isAnimating());
    Wait(0.3);
    EXPECT_TRUE(chart_->gpsButton()->gpsActivityInside()->isAnimating());
    ASSERT_TRUE(ChartTest::Tap(chart_->gpsButton()));
    EXPECT_FALSE(chart_->gpsButton()->gpsButtonEnabled());
    EXPECT_FALSE(chart_->gpsButton()->gpsActivityInside()->isAnimating());
}

TEST_F(ChartTest, TheBoatTakesEachFixAndItsAngleFollowsTheSpeed) {
    fakes_->gps->gpsOn = true;
    const auto& gps = chart_->gpsOverlayController();
    ASSERT_TRUE(gps->gpsOverlayItemView());
    fakes_->gps->postFix(0.01, 10.0, 3.0, 45);
    Wait(1);
    EXPECT_EQ(gps->gpsGeoCenter(), OrviMercatorPointFromCLLocation(0.01, 10.0));
    EXPECT_DOUBLE_EQ(gps->gpsOverlayItemView()->angle(), 45);
    EXPECT_FALSE(gps->gpsOverlayItemView()->isDirectionLineHidden());
    // A negative speed keeps the last angle, 45, and ignores the new course of 90; a speed of
    // exactly 0 turns the boat to 0.
    fakes_->gps->postFix(0.01, 10.0, -1.0, 90);
    EXPECT_DOUBLE_EQ(gps->gpsOverlayItemView()->angle(), 45);
    fakes_->gps->postFix(0.01, 10.0, 0.0, 90);
    EXPECT_DOUBLE_EQ(gps->gpsOverlayItemView()->angle(), 0);
    // The direction line goes 10 s after the last fix unless course up.
    fakes_->gps->postFix(0.01, 10.0, 3.0, 45);
    Wait(9);
    EXPECT_FALSE(gps->gpsOverlayItemView()->isDirectionLineHidden());
    Wait(1.5);
    EXPECT_TRUE(gps->gpsOverlayItemView()->isDirectionLineHidden());
}

TEST_F(ChartTest, TheFollowingCentreLiesAheadOfAMovingBoat) {
    CenterAt({1000000, 1000000}, 16);
    fakes_->gps->gpsOn = true;
    const auto& gps = chart_->gpsOverlayController();
    const auto ll = LatLongFromOrviMercatorPoint({1000000, 1000000});
    fakes_->gps->postFix(ll[0], ll[1], 3.0, 90);
    const auto ahead = gps->gpsMovedGeoCenterForZoomWithRatio(1.0f);
    ASSERT_TRUE(ahead);
    // At ratio 1 the lead is 65 points, 65 x 16 = 1040 m at 16 m a point, give or take one point.
    // Course 90 puts all of it on x. Ratio 2 halves it, and a boat at speed 0 has no lead.
    EXPECT_NEAR(ahead->x - gps->gpsGeoCenter().x, 65 * 16, 16);
    EXPECT_NEAR(ahead->y, gps->gpsGeoCenter().y, 16);
    const auto half = gps->gpsMovedGeoCenterForZoomWithRatio(2.0f);
    EXPECT_NEAR(half->x - gps->gpsGeoCenter().x, 32 * 16, 16);
    fakes_->gps->postFix(ll[0], ll[1], 0.0, 90);
    EXPECT_EQ(gps->gpsMovedGeoCenterForZoomWithRatio(1.0f), gps->gpsGeoCenter());
}

}  // namespace
