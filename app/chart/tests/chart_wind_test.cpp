/*
 * Drives the chart controller's wind player from outside and reads back what it shows: slider,
 * labels, balloon, bar and map state. The fixtures install a scripted forecast through a factory
 * hook, then build the chart, so the player and the test share one forecast object. A test starts
 * the player, posts the download notifications by hand in place of a real download, moves the
 * virtual clock with Wait and checks the result. Locale, forecast factory and neighbour calls are
 * process-wide, so what a test replaces has to be put back after its chart has stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/chart_neighbour_calls.h"
#include "app/chart/chart_wind.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/sync/download_bar.h"
#include "app/sync/update_map_message.h"
#include "app/ui/orvi_pop_over_balloon.h"
#include "app/weather/common_weather_utilities.h"
#include "app/weather/forecast_overlay_controller.h"
#include "engine/api/map/orvi_map_settings.h"
#include "host/device/host_locale.h"
#include "host/render/host_compositor.h"
#include "host/text/host_font.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_value_controls.h"
#include "tests/support/host_reference_image.h"

// The chart screen as a wind forecast player: its steps on the virtual
// clock, the download states, the balloon over the thumb and its clock.
namespace {

using brisel::kStatusDownloadSquare;
using brisel::kStatusWind;

// A point of open water in the middle of the phone's chart.
constexpr double kMapTapX = 195;
constexpr double kMapTapY = 420;

// A forecast whose step texts the test reads back; downloading while told.
struct TestForecast final : brisel::ForecastOverlayController {
    std::string datetime() const override { return "Sat 19 Dec"; }
    // Steps are three hours apart from 9 AM, wrapped to a 12-hour clock. Step 1 is hour 12, which
    // reads 12:00 PM; step 5 is hour 24, which reads 12:00 AM. Step 24 is hour 81: 81 % 12 is 9
    // and 81 / 12 is 6, so it reads 9:00 AM again.
    std::string time() const override {
        const int hour = 9 + 3 * sliderCtl();
        return std::to_string(hour % 12 == 0 ? 12 : hour % 12) + ":00 " +
               ((hour / 12) % 2 == 0 ? "AM" : "PM");
    }
    bool isDownloading() const override { return downloading; }
    // Counts the call and ignores the point, so tests may start the player anywhere.
    void weatherStartAtGeopoint(::OrviMercatorPoint) override { ++starts; }
    void weatherStop() override { ++stops; }
    bool downloading = false;
    int starts = 0;
    int stops = 0;
};

class ChartWindTest : public chart_test::ChartTest {
protected:
    // The factory and the locale go in before the base SetUp, so both are in place by the time the
    // chart exists. The lambda holds its own shared_ptr to the forecast, and every call of the
    // factory hands out that same object. en_US selects the 12-hour clock.
    void SetUp() override {
        forecast_ = std::make_shared<TestForecast>();
        brisel::SetForecastOverlayFactoryForTests([f = forecast_] { return f; });
        host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
        ChartTest::SetUp();
    }
    // The player is stopped while its chart and the fake forecast are still there; the hooks are
    // cleared last. chart_ is tested for null because TearDown also runs when SetUp ended early.
    void TearDown() override {
        if (chart_ && chart_->isWindOverlayActive) chart_->stopWind();
        ChartTest::TearDown();
        brisel::SetForecastOverlayFactoryForTests({});
        host::SetCurrentLocale(std::nullopt);
    }
    // Leaves the player open but idle: no notification has been posted yet, so the play button is
    // still disabled. The second of virtual time lets the start settle before anything is
    // measured.
    void Start() {
        chart_->startWindAtPoint({0, 0});
        Wait(1);
    }
    // After these two posts the player is running. The tests read its state straight afterwards
    // without a Wait, so they rely on the observers running inside post.
    void Downloaded() {
        host::NotificationCenter::defaultCenter().post("weatherAvailable");
        host::NotificationCenter::defaultCenter().post("weatherAllDownloadFinished");
    }
    double Step() const { return chart_->weatherProgressSlider()->value(); }

    std::shared_ptr<TestForecast> forecast_;
};

TEST_F(ChartWindTest, TwentyFiveStepsEveryTwoSecondsThenBackToTheStart) {
    Start();
    ASSERT_TRUE(chart_->isWindOverlayActive);
    EXPECT_TRUE(brisel::ApplicationStatus::defaultInstance().isStatusEnabled(kStatusWind));
    EXPECT_EQ(forecast_->starts, 1);
    EXPECT_FALSE(chart_->weatherPlayButton()->isEnabled());
    Downloaded();
    EXPECT_TRUE(chart_->weatherTimerRunning());
    EXPECT_TRUE(chart_->weatherPlayButton()->isSelected());
    EXPECT_EQ(chart_->weatherDateLabel()->text(), "Sat 19 Dec");
    const std::string startTime = chart_->weatherTimeLabel()->text();
    EXPECT_EQ(startTime, "9:00 AM");
    std::vector<double> steps;
    // 25 positions, 0 to 24, need 24 ticks. Splitting each two seconds into 1.99 and 0.01 pins the
    // moment of the tick: just before tick n the slider must still stand at n - 1, so a timer that
    // runs early fails here.
    for (int tick = 1; tick <= 24; ++tick) {
        Wait(1.99);
        EXPECT_EQ(Step(), tick - 1) << "before tick " << tick;
        Wait(0.01);
        steps.push_back(Step());
    }
    EXPECT_EQ(steps.back(), 24);
    // The forecast's own step has to follow the slider, since the label texts are computed from
    // it.
    EXPECT_EQ(forecast_->sliderCtl(), 24);
    EXPECT_EQ(chart_->weatherLastValidSliderPosition(), 24);
    // The last step stops the timer; 1.5 s later the player is back at 0.
    EXPECT_FALSE(chart_->weatherTimerRunning());
    EXPECT_FALSE(chart_->weatherPlayButton()->isSelected());
    // 1.49 s and then 0.02 s bracket the 1.5 s delay: at 1.49 the last step must still show, at
    // 1.51 the player must have gone back.
    Wait(1.49);
    EXPECT_EQ(Step(), 24);
    Wait(0.02);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(forecast_->sliderCtl(), 0);
    EXPECT_EQ(chart_->weatherTimeLabel()->text(), startTime);
    // Nothing runs on by itself.
    Wait(10);
    EXPECT_EQ(Step(), 0);
}

TEST_F(ChartWindTest, PlayingFromTheLastStepStartsAtZero) {
    Start();
    Downloaded();
    ASSERT_TRUE(chart_->weatherTimerRunning());
    // The thumb dragged past the end of the bar: the player pauses there.
    const host::Point from = touch_->centerOf(*chart_->weatherProgressSlider());
    // The drag ends one point inside the right edge of the screen, at the height it began, and the
    // slider has to clamp to its highest value, 24.
    touch_->drag(from, {chart_test::kScreenW - 1, from.y});
    Wait(0.1);
    EXPECT_EQ(Step(), 24);
    EXPECT_FALSE(chart_->weatherTimerRunning());
    EXPECT_FALSE(chart_->weatherPlayButton()->isSelected());
    // Playing from the end rewinds within the tap itself; the slider reads 0 before any time
    // passes. The first tick then comes a full two seconds later.
    ASSERT_TRUE(Tap(chart_->weatherPlayButton()));
    EXPECT_EQ(Step(), 0);
    Wait(2);
    EXPECT_EQ(Step(), 1);
}

TEST_F(ChartWindTest, ATickWhileDownloadingPauses) {
    Start();
    Downloaded();
    Wait(2);
    ASSERT_EQ(Step(), 1);
    // Set between two ticks, so the next tick finds the download running. That tick still moves
    // the slider from 1 to 2 and then stops the timer, which is why the step stays at 2 through
    // the ten seconds that follow.
    forecast_->downloading = true;
    Wait(2);
    EXPECT_EQ(Step(), 2);
    EXPECT_FALSE(chart_->weatherTimerRunning());
    EXPECT_FALSE(chart_->weatherPlayButton()->isSelected());
    Wait(10);
    EXPECT_EQ(Step(), 2);
}

TEST_F(ChartWindTest, DownloadStatesEnableAndDisableTheControls) {
    Start();
    host::NotificationCenter::defaultCenter().post("weatherAvailable");
    EXPECT_TRUE(chart_->weatherPlayButton()->isEnabled());
    EXPECT_TRUE(chart_->weatherProgressSlider()->isEnabled());
    host::NotificationCenter::defaultCenter().post("weatherDownloading");
    EXPECT_FALSE(chart_->weatherPlayButton()->isEnabled());
    EXPECT_FALSE(chart_->weatherProgressSlider()->isEnabled());
    // While steps are loading the slider shows download progress. No time passes between these
    // posts, so the value 2 can come only from the two finished downloads and not from a playback
    // tick.
    host::NotificationCenter::defaultCenter().post("weatherSingleDownloadFinished");
    host::NotificationCenter::defaultCenter().post("weatherSingleDownloadFinished");
    EXPECT_EQ(Step(), 2);
    host::NotificationCenter::defaultCenter().post("weatherNotAvailable");
    EXPECT_FALSE(chart_->weatherPlayButton()->isEnabled());
}

TEST_F(ChartWindTest, BalloonStaysOnScreenAndItsPointerFollowsTheThumb) {
    struct Case {
        double thumbX;
        double expected;
    };
    const double w = 150;
    const double view = 390;
    // The balloon is centred on the thumb and then held 2.5 points inside both edges. For thumb 78
    // that is 78 - 75 = 3; for 77 it would be 2, so 2.5 applies. On the right the limit is 390 -
    // 150 - 2.5 = 237.5: thumb 311 gives 236, while 313 would give 238 and is held at 237.5.
    for (const Case c : {Case{0, 2.5}, Case{77, 2.5}, Case{78, 3}, Case{195, 120}, Case{311, 236},
                         Case{313, 237.5}, Case{390, 237.5}}) {
        EXPECT_DOUBLE_EQ(brisel::WindBalloonX(c.thumbX, w, view), c.expected) << c.thumbX;
    }
    Start();
    Downloaded();
    // The two ends, where the balloon is held at the edge, and the middle, where it is free.
    for (double value : {0.0, 12.0, 24.0}) {
        chart_->weatherProgressSlider()->setValue(value);
        // Placed without animation so that the frame read below is already the final one.
        chart_->setWeatherBalloonPositionAnimated(false);
        const auto& balloon = chart_->weatherTimeBalloon();
        const host::Rect frame = balloon->frame();
        EXPECT_GE(frame.origin.x, 2.5) << value;
        EXPECT_LE(frame.origin.x + frame.size.width, chart_test::kScreenW - 2.5) << value;
        const double thumbX = chart_->xPositionFromSliderValue(value);
        // The pointer's position is relative to the balloon, so the frame's origin is added before
        // comparing it with the thumb. When the balloon is held at an edge, the pointer has to
        // move inside it to stay over the thumb.
        EXPECT_NEAR(frame.origin.x + balloon->myLayerPointer()->position().x, thumbX, 0.5) << value;
    }
}

TEST_F(ChartWindTest, BalloonSizeByClockAndTheLocaleChange) {
    struct Case {
        const char* locale;
        double width;
        double font;
    };
    // The 12-hour text carries AM or PM, so its balloon is wider and its font smaller than with
    // the 24-hour clock. The locale is set before Start because the balloon takes its size from
    // the clock in force when it is built.
    for (const Case c : {Case{"en_US", 150, 30}, Case{"de_DE", 130, 35}}) {
        host::SetCurrentLocale(host::Locale::FromIdentifier(c.locale));
        Start();
        EXPECT_EQ(brisel::WindBalloonLayoutForClock(chart_->isTimeFormat12h()).widthPt, c.width);
        EXPECT_DOUBLE_EQ(chart_->weatherTimeBalloon()->contentView()->frame().size.width, c.width)
            << c.locale;
        EXPECT_DOUBLE_EQ(chart_->weatherTimeLabel()->font()->pointSize(), c.font) << c.locale;
        chart_->stopWind();
        Wait(1);
    }
    // A change while the player runs rebuilds the balloon for the new clock.
    host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
    Start();
    host::SetCurrentLocale(host::Locale::FromIdentifier("de_DE"));
    EXPECT_DOUBLE_EQ(chart_->weatherTimeBalloon()->contentView()->frame().size.width, 130);
    EXPECT_DOUBLE_EQ(chart_->weatherTimeLabel()->font()->pointSize(), 35);
}

TEST_F(ChartWindTest, ClockTextsConvertBothWays) {
    // The 12-hour form pads the hour to two digits, 03:30 PM. Text that is not a clock time gives
    // an empty optional instead of a guess.
    EXPECT_EQ(brisel::ChartViewController::changeTo12hFormat("15:30"),
              std::optional<std::string>("03:30 PM"));
    EXPECT_EQ(brisel::ChartViewController::changeTo24hFormat("03:30 PM"),
              std::optional<std::string>("15:30"));
    EXPECT_FALSE(brisel::ChartViewController::changeTo12hFormat("later"));
}

TEST_F(ChartWindTest, StartEndsTheAreaSquareAndStopRestoresTheChart) {
    // Puts the tiles manager in area mode as the starting state. The log is cleared further down,
    // so that only the calls made from the wind start onwards are compared.
    fakes_->tiles->setDownload(true, false);
    chart_->addSquareView();
    Wait(1);
    ASSERT_TRUE(chart_->squareView());
    ASSERT_TRUE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(kStatusDownloadSquare));
    fakes_->tiles->log.clear();
    // One overlay is shown and the other hidden on purpose. Stopping must give each its earlier
    // state back; simply showing both again would fail on the marker overlay.
    chart_->aisOverlayController()->setHidden(false);
    chart_->markerOverlayController()->setHidden(true);
    Start();
    EXPECT_FALSE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(kStatusDownloadSquare));
    EXPECT_TRUE(chart_->aisOverlayController()->hidden());
    // The tiles manager left the area mode with its interface.
    EXPECT_EQ(fakes_->tiles->log.callsStartingWith("setDownload"),
              std::vector<std::string>{"setDownload(0,1)"});
    EXPECT_FALSE(chart_->squareView());
    ASSERT_TRUE(chart_->paletteView());
    chart_->stopWind();
    Wait(1);
    EXPECT_FALSE(chart_->isWindOverlayActive);
    EXPECT_FALSE(brisel::ApplicationStatus::defaultInstance().isStatusEnabled(kStatusWind));
    EXPECT_FALSE(chart_->aisOverlayController()->hidden());
    EXPECT_TRUE(chart_->markerOverlayController()->hidden());
    EXPECT_TRUE(chart_->plusButton()->isEnabled());
    EXPECT_FALSE(chart_->weatherProgressBarView());
    EXPECT_FALSE(chart_->paletteView());
    EXPECT_EQ(forecast_->stops, 1);
    // This log is not cleared during the test, so exactly one resume may have happened by now.
    EXPECT_EQ(fakes_->engineTiles->log.callsStartingWith("resume"),
              std::vector<std::string>{"resume"});
}

TEST_F(ChartWindTest, TheBarShortensTheMapAndLeavesOnlyTheZoomAndGpsButtons) {
    // Shared with the installed call, which outlives the test body when an
    // assertion ends it early.
    const auto moves = std::make_shared<std::vector<double>>();
    brisel::ChartNeighbourCalls calls;
    // Records the offset instead of moving the map. Opening the bar must ask for -62, the height
    // of the bar, and closing it for +62, so the two requests cancel out.
    calls.moveMapWithOffset = [moves](brisel::ChartViewController&, double offset, int) {
        moves->push_back(offset);
    };
    brisel::SetChartNeighbourCallsForTests(std::move(calls));
    Start();
    EXPECT_EQ(*moves, std::vector<double>{-62});
    const double h = chart_->view()->bounds().height();
    EXPECT_DOUBLE_EQ(chart_->weatherProgressBarView()->frame().origin.y, h - 62);
    for (const auto& hidden : {chart_->searchButton(), chart_->distanceButton(),
                               chart_->mapOptionButton(), chart_->addMarkerOnTheFly()}) {
        ASSERT_TRUE(hidden);
        EXPECT_TRUE(hidden->isHidden());
    }
    for (const auto& shown : {chart_->plusButton(), chart_->minusButton()}) {
        EXPECT_FALSE(shown->isHidden());
    }
    EXPECT_FALSE(chart_->gpsButton()->isHidden());
    chart_->stopWind();
    Wait(1);
    EXPECT_EQ(*moves, (std::vector<double>{-62, 62}));
    brisel::SetChartNeighbourCallsForTests({});
}

TEST_F(ChartWindTest, TheChartsOwnLayoutShortensTheMapViewUnderTheBar) {
    // Here the real move call stays in place and the chart lays out the map view itself, so the
    // height can be measured directly. The lower edge of the GPS button has to rise with the map's
    // lower edge.
    ASSERT_TRUE(chart_->isMapViewOwner());
    const double before = manager_->mapView()->frame().height();
    Start();
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), before - 62);
    EXPECT_DOUBLE_EQ(chart_->gpsButton()->frame().maxY(), before - 62);
    chart_->stopWind();
    Wait(1);
    EXPECT_DOUBLE_EQ(manager_->mapView()->frame().height(), before);
}

TEST_F(ChartWindTest, PlaybackEnablesTheZoomButtonsByTheZoomLevel) {
    Start();
    Downloaded();
    // Between the weather map's closest and farthest zoom.
    manager_->setMetersPerUnits((MIN_METERS_PER_UNITS + MAX_METERS_PER_UNITS) / 2);
    // Disabled by hand here and again before the later steps, so that an enabled button afterwards
    // proves the step in question did it.
    chart_->plusButton()->setEnabled(false);
    chart_->minusButton()->setEnabled(false);
    // Each of these enables the map buttons: play, pause, the last tick, a
    // forecast that became available and a failed download.
    ASSERT_TRUE(chart_->weatherPlayButton()->isSelected());
    // The step balloon over the thumb covers the play button for the first
    // steps; past them a finger reaches the button.
    Wait(10);
    ASSERT_TRUE(Tap(chart_->weatherPlayButton()));
    EXPECT_FALSE(chart_->weatherPlayButton()->isSelected());
    EXPECT_TRUE(chart_->plusButton()->isEnabled());
    EXPECT_TRUE(chart_->minusButton()->isEnabled());
    chart_->minusButton()->setEnabled(false);
    ASSERT_TRUE(Tap(chart_->weatherPlayButton()));
    EXPECT_TRUE(chart_->weatherPlayButton()->isSelected());
    EXPECT_TRUE(chart_->minusButton()->isEnabled());
    chart_->minusButton()->setEnabled(false);
    host::NotificationCenter::defaultCenter().post("weatherAvailable");
    EXPECT_TRUE(chart_->minusButton()->isEnabled());
    chart_->minusButton()->setEnabled(false);
    // Ten seconds of play reached step 5, so 19 steps or about 38 s remain, well inside the limit
    // of 60. Polling once a second cannot miss step 24, because it stays up for 1.5 s before the
    // player rewinds.
    for (int s = 0; s < 60 && Step() < 24; ++s) Wait(1);
    ASSERT_EQ(Step(), 24);
    EXPECT_TRUE(chart_->minusButton()->isEnabled());
}

TEST_F(ChartWindTest, StartTurnsTheMapNorthUpAndStopsFollowingAFarBoat) {
    struct Case {
        std::int32_t mode;
        double boatOffsetPt;
        std::int32_t after;
    };
    using brisel::OrviMapController;
    constexpr float kMpu = 16;
    // Columns are the mode before the start, the distance of the boat from the point in screen
    // points, and the mode expected after it. Mode 3 survives only with the boat close by; the
    // limit lies between 20 and 40 points. Modes 5, 8 and 9 end in 2, even with a near boat in two
    // of the rows.
    const Case cases[] = {
        {3, 20, 3},  // north up following a boat near the point
        {3, 40, 2},  // the boat is out of sight: no more following
        {5, 20, 2},  // the compass turns north up
        {9, 20, 2},  // so does course up
        {8, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fakes_->gps->gpsOn = true;
        // Mode 2 does not follow the boat, so the fix posted below leaves the map centred on the
        // point. The mode under test is set only after that fix has been handled.
        OrviMapController::setLinkMapMode(2);
        const ::OrviMercatorPoint point = OrviMercatorPointFromCLLocation(40.0, 10.0);
        CenterAt(point, kMpu);
        // Screen points times the zoom give map units: 20 points at 16 are 320 units along x, and
        // 40 points are 640.
        const ::OrviMercatorPoint boat{point.x + static_cast<std::int32_t>(c.boatOffsetPt * kMpu),
                                       point.y};
        const auto ll = LatLongFromOrviMercatorPoint(boat);
        fakes_->gps->postFix(ll[0], ll[1], 0, -1);
        Wait(2);
        OrviMapController::setLinkMapMode(c.mode);
        Wait(1);
        chart_->startWindAtPoint(point);
        Wait(1);
        EXPECT_EQ(OrviMapController::getCurrentMapLinkMode(), c.after);
        chart_->stopWind();
        Wait(1);
    }
}

class ChartWindInContainerTest : public chart_test::ChartTest {
protected:
    // Builds the chart through SetUpChart and places it in the main container, which the side
    // panel and banner tests need. No locale is set here, so tests on this fixture should not
    // depend on the clock format.
    void SetUp() override {
        forecast_ = std::make_shared<TestForecast>();
        brisel::SetForecastOverlayFactoryForTests([f = forecast_] { return f; });
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        ShowInMainContainer();
        Wait(1);
    }
    // The player stops while the container still holds the chart, and the container closes before
    // the base class tears the chart down.
    void TearDown() override {
        if (chart_ && chart_->isWindOverlayActive) chart_->stopWind();
        CloseMainContainer();
        ChartTest::TearDown();
        brisel::SetForecastOverlayFactoryForTests({});
    }
    std::shared_ptr<TestForecast> forecast_;
};

TEST(CommonWeatherUtilitiesTest, TheForecastStartsAtTheLastThreeHourStepOfTheGmtDay) {
    using namespace std::chrono;
    const sys_days day = 2026y / December / 19;
    struct Case {
        sys_seconds now;
        sys_seconds start;
    };
    // Each instant is rounded down to a multiple of three hours: 14:30:15 gives 12:00, and an
    // exact step such as 03:00 stays as it is. The last row is 110 minutes before the epoch;
    // division that truncates towards zero would give midnight, which is later than the instant,
    // so the rounding must go down to 21:00.
    const Case cases[] = {
        {day + 14h + 30min + 15s, day + 12h},
        {day, day},
        {day + 2h + 59min + 59s, day},
        {day + 3h, day + 3h},
        {day + 23h + 59min, day + 21h},
        // Before 1970 the step still lies at or before the instant.
        {sys_days(1969y / December / 31) + 22h + 10min, sys_days(1969y / December / 31) + 21h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.time_since_epoch().count());
        EXPECT_EQ(brisel::CommonWeatherUtilities::calculateWeatherStartDate(c.now), c.start);
    }
}

TEST_F(ChartWindTest, StartTakesTheForecastsStartDateAndStopDropsIt) {
    using namespace std::chrono;
    EXPECT_FALSE(chart_->weatherCurrentDate());
    // The start reads the date of the moment it runs: the step of the
    // instant before it or, when a step began meanwhile, of the one after.
    const auto before = system_clock::now();
    Start();
    const auto after = system_clock::now();
    ASSERT_TRUE(chart_->weatherCurrentDate());
    const system_clock::time_point start = *chart_->weatherCurrentDate();
    EXPECT_TRUE(start == brisel::CommonWeatherUtilities::calculateWeatherStartDate(before) ||
                start == brisel::CommonWeatherUtilities::calculateWeatherStartDate(after));
    chart_->stopWind();
    // Checked without a Wait: the date is gone as soon as stopWind returns.
    EXPECT_FALSE(chart_->weatherCurrentDate());
}

TEST_F(ChartWindTest, TheWeatherMapsZoomLevelsHoldWhileThePlayerRuns) {
    // These limits are global and change while the player runs, so the chart's values are copied
    // now for the comparison after the stop.
    const float chartMax = MAX_METERS_PER_UNITS;
    const float chartMin = MIN_METERS_PER_UNITS;
    // The chart's overlay mode comes back however the player left it.
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapOverlayMode(1);
    Quenmar::setMapSettings(settings);
    Start();
    // Turns an entry of the zoom table into meters per unit. Both operands are cast to float first
    // so the quotient keeps its fraction.
    const auto level = [](int index) {
        return static_cast<float>(mapZoomLevels[index]) / static_cast<float>(CHART_SQUARE_SIDE);
    };
    EXPECT_EQ(manager_->currentTileType(), 6);
    EXPECT_FLOAT_EQ(MAX_METERS_PER_UNITS, level(26));
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, level(20));
    // The widget zooms out as far as the weather map goes.
    EXPECT_FLOAT_EQ(manager_->metersPerUnits(), level(26));
    // Read afresh so that writing the overlay mode back does not undo other settings changed by
    // the start. Stopping must bring back the 1 saved at the start, not this 0.
    settings = Quenmar::mapSettings();
    settings.setMapOverlayMode(0);
    Quenmar::setMapSettings(settings);
    chart_->stopWind();
    Wait(1);
    EXPECT_EQ(Quenmar::mapSettings().mapOverlayMode(), 1);
    EXPECT_NE(manager_->currentTileType(), 6);
    EXPECT_FLOAT_EQ(MAX_METERS_PER_UNITS, chartMax);
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, chartMin);
}

TEST_F(ChartWindTest, ATapOnTheChartClearsTheStepsBalloonUntilTheNextStep) {
    Start();
    Downloaded();
    // The extra 0.05 s puts the checks just after the tick instead of on it. The waits below add
    // up to two more seconds, so the last of them ends just past the tick to step 2.
    Wait(2.05);
    ASSERT_EQ(Step(), 1);
    ASSERT_EQ(chart_->weatherTimeBalloon()->alpha(), 1);
    // The balloon overlay hands the tap on 0.4 s later.
    driver_->tap({kMapTapX, kMapTapY});
    Wait(0.2);
    EXPECT_EQ(chart_->weatherTimeBalloon()->alpha(), 1);
    Wait(0.8);
    EXPECT_EQ(chart_->weatherTimeBalloon()->alpha(), 0);
    EXPECT_EQ(Step(), 1);
    Wait(1);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(chart_->weatherTimeBalloon()->alpha(), 1);
    // Off, the chart's taps leave the player's views alone.
    chart_->stopWind();
    driver_->tap({kMapTapX, kMapTapY});
    Wait(1);
    EXPECT_FALSE(chart_->weatherTimeBalloon());
}

TEST_F(ChartWindTest, ATapOnTheStepsBalloonPutsItAwayAtOnce) {
    Start();
    Downloaded();
    Wait(2.05);
    // A copy of the pointer, so the checks below follow this one balloon through being put away
    // and shown again.
    const auto balloon = chart_->weatherTimeBalloon();
    ASSERT_EQ(balloon->alpha(), 1);
    // Touches are given in window coordinates, so the balloon's centre is converted from its
    // superview first. The 0.2 s wait is shorter than the 0.4 s after which a tap beside the
    // balloon takes effect, which tells the two paths apart.
    driver_->tap(balloon->superview()->convertPointTo(balloon->frame().center(), window_.get()));
    Wait(0.2);
    EXPECT_EQ(balloon->alpha(), 0);
    // Shown again by the next step, it still answers one tap.
    Wait(2);
    ASSERT_EQ(balloon->alpha(), 1);
    // Showing the balloon again must reuse its recognizer; adding one per step would make a single
    // tap fire several times.
    EXPECT_EQ(balloon->gestureRecognizers().size(), 1U);
}

TEST_F(ChartWindInContainerTest, StartAndStopRefreshTheLeftPanel) {
    // The order matters, since the stop pass needs the player left running by the start pass. The
    // panel is hidden by hand in both, so finding it visible shows that this call refreshed it.
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "start" : "stop");
        root_->leftContainerView().setHidden(true);
        if (start) {
            chart_->startWindAtPoint({0, 0});
        } else {
            chart_->stopWind();
        }
        Wait(1);
        EXPECT_FALSE(root_->leftContainerView().isHidden());
    }
}

TEST_F(ChartWindInContainerTest, StartHidesTheInvitationBanner) {
    ASSERT_TRUE(
        chart_->showBannerInvitationWithObjects({std::make_shared<chart_test::Invitation>()}));
    Wait(1);
    ASSERT_TRUE(chart_->isInvitationBannerOnScreen());
    chart_->startWindAtPoint({0, 0});
    Wait(1);
    EXPECT_FALSE(chart_->isInvitationBannerOnScreen());
}

TEST_F(ChartWindInContainerTest, TheBarsStackWithTheDownloadBar) {
    // The subscriber overrides nothing; the bar needs it only as an identity, and its token is
    // what releases it.
    struct Subscriber final : brisel::ProgressBarSubscriber {};
    Subscriber download;
    const double h = chart_->view()->bounds().height();
    chart_->startWindAtPoint({0, 0});
    Wait(1);
    const auto& bar = chart_->weatherProgressBarView();
    ASSERT_TRUE(bar);
    const double balloonY = chart_->weatherTimeBalloon()->frame().origin.y;
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, h - 62);
    // A download bar under the wind bar lifts the bar and its balloon by 62.
    chart_->showProgressBar("Downloading", download);
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, h - 124);
    EXPECT_DOUBLE_EQ(chart_->weatherTimeBalloon()->frame().origin.y, balloonY - 62);
    // A second subscriber moves nothing.
    Subscriber other;
    chart_->showProgressBar("Downloading", other);
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, h - 124);
    // The download bar stays while another subscriber still holds it, so nothing moves on this
    // release.
    chart_->hideAndReleaseProgressBar(other.getToken());
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, h - 124);
    // The last one lets them down again.
    chart_->hideAndReleaseProgressBar(download.getToken());
    EXPECT_FALSE(chart_->progressBar());
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, h - 62);
    EXPECT_DOUBLE_EQ(chart_->weatherTimeBalloon()->frame().origin.y, balloonY);
}

TEST_F(ChartWindInContainerTest, APlayerStartedOverTheDownloadBarSitsOnItAndLeavesPastIt) {
    struct Subscriber final : brisel::ProgressBarSubscriber {};
    Subscriber download;
    const double h = chart_->view()->bounds().height();
    chart_->showProgressBar("Downloading", download);
    chart_->startWindAtPoint({0, 0});
    Wait(1);
    // Copied rather than bound by reference: the controller drops its bar on stop, and the copy
    // keeps the view alive so its final position can be read.
    const auto bar = chart_->weatherProgressBarView();
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, h - 124);
    chart_->stopWind();
    Wait(1);
    // Out of sight below the screen, past the download bar it sat on.
    EXPECT_GE(bar->frame().origin.y, h);
    chart_->hideAndReleaseProgressBar(download.getToken());
}

class PadChartWindTest : public ChartWindTest {
protected:
    // Repeats the setup of the phone fixture instead of calling it, because the chart has to be
    // built for the pad idiom. The inherited TearDown still stops the player and resets the
    // factory and the locale.
    void SetUp() override {
        forecast_ = std::make_shared<TestForecast>();
        brisel::SetForecastOverlayFactoryForTests([f = forecast_] { return f; });
        host::SetCurrentLocale(host::Locale::FromIdentifier("en_US"));
        SetUpChart(host::UserInterfaceIdiom::kPad);
    }
};

// The pad's chart changes width (a turn, a side panel): the slider
// stretches with the bar and the step balloon goes back over its thumb.
TEST_F(PadChartWindTest, ALayoutPassPutsTheStepBalloonBackOverTheThumb) {
    Start();
    Downloaded();
    chart_->weatherProgressSlider()->setValue(18);
    chart_->setWeatherBalloonPositionAnimated(false);
    const auto& balloon = chart_->weatherTimeBalloon();
    ASSERT_TRUE(balloon);
    const double before = chart_->xPositionFromSliderValue(18);
    // Width and height are exchanged, as in a turn of the device. No balloon call follows, so the
    // layout pass alone has to move it.
    window_->setFrame(host::Rect(0, 0, chart_test::kScreenH, chart_test::kScreenW));
    chart_->view()->setFrame(window_->bounds());
    chart_->view()->layoutIfNeeded();
    Wait(1);
    const double thumbX = chart_->xPositionFromSliderValue(18);
    // Makes sure the thumb really moved far; otherwise a balloon left in its old place could pass
    // the next check.
    ASSERT_GT(thumbX, before + 100);
    EXPECT_NEAR(balloon->frame().origin.x + balloon->myLayerPointer()->position().x, thumbX, 0.5);
}

TEST_F(ChartWindTest, RenderingAtTheLastStepWithTheTwelveHourClock) {
    Start();
    Downloaded();
    for (int s = 0; s < 60 && Step() < 24; ++s) Wait(1);
    ASSERT_EQ(Step(), 24);
    // Long enough for the last step's balloon to settle, yet short of the 1.5 s after which the
    // player rewinds to 0.
    Wait(0.5);
    // The map's tiles arrive from the drawing thread at their own pace; the
    // picture is of what lies over the chart, so the chart shows a plain sea.
    manager_->mapView()->setHidden(true);
    chart_->view()->setBackgroundColor(host::Color::rgba(0.55, 0.72, 0.86));
    host::RenderOptions options;
    // One pixel per point, so the picture's size follows from the window alone.
    options.scale = 1;
    testsupport::ExpectImageMatchesReference(host::RenderView(*window_, options),
                                             "app/chart/tests/data/chart_wind_player_step24.png");
}

}  // namespace
