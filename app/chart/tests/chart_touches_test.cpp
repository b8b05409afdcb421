/*
 * Plays finger touches on the chart as timelines on the virtual clock and checks the cross hair,
 * the floating panel and the map's position after them. A touch schedules the cross hair for 0.25
 * s later, so the waits on either side of that moment decide what a test proves. Where the cross
 * hair's alpha would look the same before and after, the tests compare the quick info fake's
 * request count instead. Phone tests find the cross hair at the chart's centre, while pad tests
 * find it where the finger went.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "app/chart/tests/chart_test_env.h"

namespace {

using brisel::ApplicationStatus;
using chart_test::ChartTest;

constexpr host::Point kTap{200, 500};

class TouchesTest : public ChartTest {
protected:
    // The base set-up has to come first, because centring needs the loaded chart. The observer
    // counts the posts that ask the floating panel to close.
    void SetUp() override {
        ChartTest::SetUp();
        CenterAt({1000000, 5000000}, 16);
        host::NotificationCenter::defaultCenter().addObserver(
            this, "floatingPanelTouchedOutside", nullptr,
            [this](const host::Notification&) { ++touchedOutside_; });
    }
    // The observer's callback captures this fixture, so it is removed before the chart is taken
    // down and could post again.
    void TearDown() override {
        host::NotificationCenter::defaultCenter().removeObserver(this);
        ChartTest::TearDown();
    }
    // No cross hair object counts as alpha 0, so a test may ask before the first show.
    double Alpha() const { return chart_->crosshair() ? chart_->crosshair()->alpha() : 0; }

    int touchedOutside_ = 0;
};

TEST_F(TouchesTest, ASingleTapShowsTheCrossHairAfterAQuarterSecondAndHidesItAfterTheEnd) {
    driver_->down(0, kTap);
    Wait(0.2);
    EXPECT_EQ(Alpha(), 0);
    Wait(0.1);  // 0.25 s after the touch began the fade starts
    EXPECT_DOUBLE_EQ(Alpha(), 1.0);
    driver_->up(0);  // before the long press would begin
    // The finger lifts at 0.3 s. The cross hair is still full at 2.7 s and gone at 3.1 s, so
    // hiding falls between 2.4 and 2.8 s after the lift.
    Wait(2.4);
    EXPECT_DOUBLE_EQ(Alpha(), 1.0);
    Wait(0.4);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(touchedOutside_, 1);
    // The phone shows it at the chart's centre, with the object under it.
    EXPECT_EQ(chart_->crosshair()->center(),
              host::Point(chart_test::kScreenW / 2, chart_test::kScreenH / 2));
    EXPECT_GE(fakes_->quickInfo->realTimeRequests.load(), 1);
}

TEST_F(TouchesTest, ASecondFingerOrADoubleTapShowsNoCrossHair) {
    driver_->down(0, kTap);
    Wait(0.1);
    // The second finger lands 0.1 s after the first, while the show is still pending, and the wait
    // then runs well past 0.25 s to prove that it was cancelled.
    driver_->down(1, {250, 520});
    Wait(0.5);
    EXPECT_EQ(Alpha(), 0);
    driver_->up(1);
    driver_->up(0);
    Wait(3);
    EXPECT_FALSE(chart_->userPannedMap());
    // The two-finger touch left the panned mark off; the double tap sets it, and this too leaves
    // the cross hair unseen.
    driver_->tap(kTap, 2);
    Wait(0.6);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_TRUE(chart_->userPannedMap());
}

TEST_F(TouchesTest, OnAPhoneATapMovingThreePointsStillClosesTheFloatingPanelAndFourDoNot) {
    struct Case {
        double move;
        int posts;
    };
    // The limit lies between the rows: 3 points of movement still count as a tap and post once, 4
    // points do not.
    for (const Case& c : {Case{3, 1}, Case{4, 0}}) {
        touchedOutside_ = 0;
        driver_->down(0, kTap);
        Wait(0.02);
        driver_->move(0, {kTap.x + c.move, kTap.y});
        Wait(0.02);
        driver_->up(0);
        Wait(0.1);
        EXPECT_EQ(touchedOutside_, c.posts) << c.move;
        // Lets the cross hair of this case come and go before the next finger lands.
        Wait(3);
    }
}

TEST_F(TouchesTest, ATapOnTheShownCrossHairsCentreSchedulesNoNewShow) {
    driver_->tap(kTap);
    Wait(0.5);
    ASSERT_DOUBLE_EQ(Alpha(), 1.0);
    // Alpha stays at 1 whether or not a new show is scheduled, so the request count is what tells
    // the two apart.
    const int before = fakes_->quickInfo->realTimeRequests.load();
    driver_->tap(chart_->crosshair()->center());
    Wait(0.4);
    EXPECT_EQ(fakes_->quickInfo->realTimeRequests.load(), before);
    // Off the centre square a tap shows it again (its line refreshed).
    driver_->tap({chart_->crosshair()->center().x + 60, chart_->crosshair()->center().y + 60});
    Wait(0.4);
    EXPECT_GT(fakes_->quickInfo->realTimeRequests.load(), before);
}

TEST_F(TouchesTest, UnderTheWindAnimationTouchesOnDisabledZoomButtonsDoNotMoveTheMap) {
    // The same drag is made twice, with the wind status on and then off. The second one moves the
    // map, which shows that the first was held back by the status and not by a touch that missed
    // the chart.
    ApplicationStatus::defaultInstance().setStatus(brisel::kStatusWind, true);
    chart_->plusButton()->setEnabled(false);
    chart_->minusButton()->setHidden(true);  // so that its touches reach the chart
    const ::OrviMercatorPoint before = manager_->extents().center;
    const host::Point on = chart_->minusButton()->center();
    driver_->drag(on, {on.x - 100, on.y + 100});
    Wait(1);
    EXPECT_EQ(manager_->extents().center, before);
    ApplicationStatus::defaultInstance().setStatus(brisel::kStatusWind, false);
    driver_->drag(on, {on.x - 100, on.y + 100});
    Wait(1);
    EXPECT_NE(manager_->extents().center, before);
}

TEST_F(TouchesTest, ATapOnAWaypointClosesTheFloatingPanelAtOnceAndShowsNoCrossHair) {
    fakes_->route->waypoint = std::make_shared<OrviItem>();
    driver_->down(0, kTap);
    // Checked with no wait after the finger lands: on a waypoint the post comes with the touch
    // itself, not with its end.
    EXPECT_EQ(touchedOutside_, 1);
    Wait(0.5);
    driver_->up(0);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(TouchesTest, MovesKeepTheCrossHairsLineCurrentFromAnAnswerOnAnotherThread) {
    driver_->tap(kTap);
    Wait(0.5);
    auto buoy = std::make_shared<OrviItem>();
    buoy->itemType = kOrviItemChartFeature;
    buoy->itemName = "Green buoy";
    // The answer is set after the cross hair is already up, so the name checked below must have
    // come with the drag.
    fakes_->quickInfo->answer = buoy;
    fakes_->quickInfo->answerOnOtherThread = true;
    driver_->drag({100, 600}, {120, 600});
    // The wait joins the fake's thread and then drains the main queue, so the answer has reached
    // the cross hair before it is read.
    Wait(0.1);
    ASSERT_TRUE(chart_->crosshair()->quickItem());
    EXPECT_EQ(chart_->crosshair()->quickItem()->shortDescription(), "Green buoy");
    EXPECT_FALSE(chart_->crosshair()->quicklyInfoView().isHidden());
}

TEST_F(ChartTest, CanShowCrossHairAsATable) {
    EXPECT_TRUE(chart_->canShowCrossHair());
    for (brisel::StatusMask mask :
         {brisel::kStatusPlayBack, brisel::kStatusMapOptions, brisel::kStatusSonarGraph,
          brisel::kStatusUGCMove, brisel::kStatusTide, brisel::kStatusCurrent,
          brisel::kStatusSearch, brisel::kStatusWeatherTide, brisel::kStatusWeatherCurrent,
          brisel::kStatusWeatherBuoy, brisel::kStatusTideCorrection, brisel::kStatusQuickInfo,
          brisel::kStatusObjectInfo, brisel::kStatusMarkerInfo, brisel::kStatusTutorial}) {
        // One bit is on at a time and is cleared again, so a refusal belongs to that bit alone;
        // the check after clearing shows that nothing lingers.
        ApplicationStatus::defaultInstance().setStatus(mask, true);
        EXPECT_FALSE(chart_->canShowCrossHair()) << std::hex << mask;
        ApplicationStatus::defaultInstance().setStatus(mask, false);
        EXPECT_TRUE(chart_->canShowCrossHair()) << std::hex << mask;
    }
    for (int mode : {brisel::kRouteModeEditing, brisel::kRouteModeAutoEditing}) {
        fakes_->route->setRouteMode(mode);
        EXPECT_FALSE(chart_->canShowCrossHair()) << mode;
    }
    // Following a route, unlike the two editing modes, permits the cross hair, and this also
    // clears the way for the flags tested next.
    fakes_->route->setRouteMode(brisel::kRouteModeFollowing);
    EXPECT_TRUE(chart_->canShowCrossHair());
    chart_->isWindOverlayActive = true;
    EXPECT_FALSE(chart_->canShowCrossHair());
    chart_->isWindOverlayActive = false;
    chart_->routeNameEditing = true;
    EXPECT_FALSE(chart_->canShowCrossHair());
    chart_->routeNameEditing = false;
    auto item = std::make_shared<OrviItem>();
    // The balloon stays up and keeps the answer false, so this case has to be the last.
    chart_->balloonOverlayController()->showBalloonForItem(item);
    EXPECT_FALSE(chart_->canShowCrossHair());
}

class PadTouchesTest : public ChartTest {
protected:
    // Replaces the base set-up instead of calling it, since that would build a phone. The screen
    // keeps its 390 x 844 points and the map is not centred, so the tests do that themselves.
    void SetUp() override { SetUpChart(host::UserInterfaceIdiom::kPad); }
};

TEST_F(PadTouchesTest, ATouchNearTheLeftEdgeKeepsTheCrossHairInsideTheChart) {
    CenterAt({1000000, 5000000}, 16);
    driver_->tap({5, 400});
    Wait(0.5);
    ASSERT_TRUE(chart_->crosshair());
    // Centred on x = 5 the cross hair would stick out on the left, so its centre is moved in to
    // half its width; y = 400 has room and stays.
    EXPECT_DOUBLE_EQ(chart_->crosshair()->center().x, chart_->crosshair()->bounds().width() / 2);
    EXPECT_DOUBLE_EQ(chart_->crosshair()->center().y, 400);
}

}  // namespace

namespace {

TEST_F(PadTouchesTest, APlainTapEndingOverTheShownCrossHairMarksItNotFullyShown) {
    CenterAt({1000000, 5000000}, 16);
    driver_->down(0, {200, 400});
    Wait(0.3);  // shown 0.25 s after the touch began
    ASSERT_TRUE(chart_->crosshair());
    ASSERT_DOUBLE_EQ(chart_->crosshair()->alpha(), 1.0);
    driver_->up(0);
    // Alpha 0.99 looks shown but is not equal to 1, the value at which a tap on the centre is
    // ignored.
    EXPECT_DOUBLE_EQ(chart_->crosshair()->alpha(), 0.99);
    // So a later tap on its centre counts again and shows it anew.
    Wait(0.6);
    const int before = fakes_->quickInfo->realTimeRequests.load();
    driver_->tap(chart_->crosshair()->center());
    Wait(0.3);
    EXPECT_GT(fakes_->quickInfo->realTimeRequests.load(), before);
}

TEST_F(PadTouchesTest, MovingFiftyPointsKeepsThePendingShowAndMoreCancelsIt) {
    CenterAt({1000000, 5000000}, 16);
    struct Case {
        double move;
        bool shows;
    };
    // The limit is inclusive: 50 points keep the show, 51 cancel it. The check comes about 0.34 s
    // after the touch began, past the 0.25 s delay.
    for (const Case& c : {Case{50, true}, Case{51, false}}) {
        driver_->down(0, {200, 400});
        Wait(0.02);
        driver_->move(0, {200 + c.move, 400});
        Wait(0.02);
        driver_->up(0);
        Wait(0.3);
        ASSERT_EQ(chart_->crosshair() != nullptr && chart_->crosshair()->alpha() > 0, c.shows)
            << c.move;
        // Hides at once, so that the first case's cross hair cannot be taken for one shown by the
        // second.
        chart_->hideCrossHairWithDuration(0);
        Wait(3);
    }
}

}  // namespace
