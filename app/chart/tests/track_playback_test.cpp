// Replaying a track on the chart: the interface it builds and takes down,
// the slider and the play button, the pin following rule and the zoom from
// the graph.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/devices/external_sources.h"
#include "app/panels/console_view.h"
#include "app/panels/track_console_delegate.h"
#include "app/routes/route_overlay_controller.h"
#include "app/settings/setup_model.h"
#include "app/tracks/console_graph_view.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/playback_overlay_item_view.h"
#include "app/tracks/tracks_module.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/userdata/orvi_item_app_track.h"

namespace {

using brisel::ApplicationStatus;

// Replays a ten minute track on the chart and reads the outcome from the playback manager, the
// pin, the play button and the console graph. Start() announces the track to the fake tracks
// module and then hands it to the chart. The tests then act as the user, the graph or the details
// panel would, often by calling the chart's callbacks directly. The manager's time and ratio are
// checked at once, while pin positions are read after a Wait. The later tests cover the data
// console, and a derived fixture repeats the setup on a pad.
class TrackPlaybackTest : public chart_test::ChartTest {
protected:
    // A straight track of 2 km east of the map's centre, ten minutes long.
    std::shared_ptr<OrviItemAppTrack> Track() {
        // The track starts from the map's centre at the time of the call, so a test that calls
        // CenterAt first also moves the track.
        const OrviMercatorSquare e = manager_->extents();
        auto track = std::make_shared<OrviItemAppTrack>();
        track->uuid = "replayed";
        std::vector<OrviTrackPoint> points;
        for (int i = 0; i <= 10; ++i) {
            OrviTrackPoint p;
            // Point 5 lies 5 x 200 = 1000 units east of the start at 5 x 60 = 300 seconds, exactly
            // half way. The slider and graph tests rely on it to find the pin without
            // interpolation.
            p.position = {e.center.x + i * 200, e.center.y};
            p.horizontalAccuracy = 5;
            p.time = i * 60.0;
            points.push_back(p);
        }
        track->setPoints(points);
        return track;
    }
    void Start() {
        track_ = Track();
        fakes_->tracks->startPlaybackTrack(track_);
        chart_->startPlaybackWithTrack(track_);
        // A failed ASSERT leaves only this helper, and the calling test still runs on.
        ASSERT_TRUE(chart_->playBackManager());
    }
    // The status belongs to a shared instance and not to the chart, so a replay that stops has to
    // clear it explicitly.
    static bool Playing() {
        return ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusPlayBack);
    }
    ::OrviMercatorPoint Centre() { return manager_->extents().center; }

    // Kept so that tests can compare the graph's track by identity and look up the positions the
    // pin should reach.
    std::shared_ptr<OrviItemAppTrack> track_;
};

TEST_F(TrackPlaybackTest, BuildsTheReplayInterface) {
    CenterAt({0, 0}, 10);
    Start();
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(chart_->gpsButton()->isHidden());
    EXPECT_TRUE(chart_->distanceButton()->isHidden());
    EXPECT_TRUE(chart_->routeOverlayController()->hidden());
    const auto bar = chart_->playbackBottomView();
    ASSERT_TRUE(bar);
    // The bar is 67 points high and sits on the bottom edge of the screen.
    EXPECT_EQ(bar->frame(), host::Rect(0, chart_test::kScreenH - 67, chart_test::kScreenW, 67));
    EXPECT_EQ(bar->superview(), chart_->view().get());
    EXPECT_EQ(chart_->playbackPlayButton()->frame(), host::Rect(5, 0, 68, 68));
    // On a screen 390 points wide the slider gets 390 - 68 - 5 - 18 = 299 points and ends at 78 +
    // 299 = 377, which leaves 13 points to the right edge.
    EXPECT_EQ(chart_->playbackSlider()->frame(),
              host::Rect(78, 22, chart_test::kScreenW - 68 - 5 - 18, 23));
    EXPECT_EQ(chart_->playbackSlider()->maximumValue(), 1.0);
    ASSERT_TRUE(chart_->playbackCloseButton());
    EXPECT_DOUBLE_EQ(chart_->playbackCloseButton()->center().x, chart_test::kScreenW / 2);
    // The height stands on both sides of this equation, so what is really checked is that the
    // button's top is 60 points above the bar's top, whatever the size of its picture.
    EXPECT_EQ(chart_->playbackCloseButton()->frame().maxY(),
              bar->frame().origin.y - 60 + chart_->playbackCloseButton()->frame().size.height);
    // The pin has to be the sole item on this overlay once the replay is built.
    const auto items = chart_->tracksAndPlaybackOverlayController()->overlayItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], chart_->playbackItemView());
    ASSERT_TRUE(chart_->consoleGraph());
    EXPECT_EQ(chart_->consoleGraph()->track(), track_);
    EXPECT_FALSE(chart_->consoleGraph()->liveMode());
    EXPECT_TRUE(chart_->consoleGraph()->graphIndicator()->isHidden());
    // Right after the start the saved zoom is the map's current one. The graph zoom test takes the
    // same value as its outer limit.
    EXPECT_FLOAT_EQ(static_cast<float>(chart_->savedZoomLevel()), manager_->metersPerUnits());
    EXPECT_TRUE(chart_->isTrackPlaybackWithUUID("replayed"));
    EXPECT_FALSE(chart_->isTrackPlaybackWithUUID("another"));
}

TEST_F(TrackPlaybackTest, AnEmptyTrackBuildsNothing) {
    // A track without points and a null track are both turned down before any state changes.
    chart_->startPlaybackWithTrack(std::make_shared<OrviItemAppTrack>());
    chart_->startPlaybackWithTrack(nullptr);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(chart_->playBackManager());
    EXPECT_FALSE(chart_->playbackBottomView());
}

TEST_F(TrackPlaybackTest, StoppingTakesItAllDownEvenWithoutAReplay) {
    // Stopping with no replay under way must be harmless and leave the buttons shown.
    chart_->stopPlaybackAnimated(false);
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(chart_->gpsButton()->isHidden());
    Start();
    // Held here so that its removal from the view can still be checked after the stop.
    const auto bar = chart_->playbackBottomView();
    chart_->stopPlaybackAndDismissLeftController();
    EXPECT_FALSE(Playing());
    EXPECT_EQ(bar->superview(), nullptr);
    EXPECT_FALSE(chart_->playBackManager());
    EXPECT_FALSE(chart_->playbackItemView());
    EXPECT_FALSE(chart_->consoleGraph());
    EXPECT_FALSE(chart_->gpsButton()->isHidden());
    EXPECT_FALSE(chart_->routeOverlayController()->hidden());
    EXPECT_TRUE(chart_->tracksAndPlaybackOverlayController()->overlayItems().empty());
    // The tracks module hears of the stop as well, and nothing is called on it afterwards.
    EXPECT_EQ(fakes_->tracks->log.calls().back(), "stopPlaybackTrack");
    EXPECT_FALSE(chart_->isTrackPlaybackWithUUID("replayed"));
}

TEST_F(TrackPlaybackTest, TheSliderAtItsMaximumEndsPlaying) {
    Start();
    const auto play = chart_->playbackPlayButton();
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    EXPECT_TRUE(play->isSelected());
    EXPECT_TRUE(chart_->playBackManager()->isRunning());
    // Just short of the maximum of 1.0 the play button has to stay selected; only reaching the
    // maximum clears it.
    chart_->playbackSliderPositionDidChange(0.999f);
    EXPECT_TRUE(play->isSelected());
    chart_->playbackSliderPositionDidChange(1.0f);
    EXPECT_FALSE(play->isSelected());
    EXPECT_DOUBLE_EQ(chart_->playbackSlider()->value(), 1.0);
}

TEST_F(TrackPlaybackTest, MovingTheSliderJumpsAndHighlights) {
    Start();
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    // The handler takes no argument, so the value must be on the slider before it is called.
    chart_->playbackSlider()->setValue(0.5);
    chart_->sliderDidChangeValue();
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
    EXPECT_FALSE(chart_->playBackManager()->isRunning());
    // Moving the slider turns highlighting on. The details panel test shows what the flag decides.
    EXPECT_TRUE(chart_->playBackManager()->shouldHighlightSegment());
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentRatio(), 0.5);
    // The pin went half way, 1 km east of the start, on the next frame.
    Wait(0.2);
    // Ratio 0.5 of 600 seconds is 300 seconds, the time of point 5, so the x must match exactly.
    EXPECT_EQ(chart_->playbackItemView()->geoPosition().x, track_->points()[5].position.x);
}

TEST_F(TrackPlaybackTest, TheReplayRunsToTheEndAndStops) {
    Start();
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    // The extra second gives the last frame and the stop that follows it time to happen.
    Wait(brisel::PlaybackManager::kReplaySeconds + 1);
    EXPECT_FALSE(chart_->playBackManager()->isRunning());
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
    EXPECT_EQ(chart_->playbackItemView()->geoPosition(), track_->points().back().position);
    // The indicator is hidden when the replay is built and has to appear once the replay has
    // moved.
    EXPECT_FALSE(chart_->consoleGraph()->graphIndicator()->isHidden());
    EXPECT_FALSE(chart_->consoleGraph()->lastSpeedText().empty());
}

TEST_F(TrackPlaybackTest, ThePinMovesTheMapOnlyBeyondAThirdOfTheSmallerSide) {
    Start();
    CenterAt({0, 0}, 10);
    // 0.33 x 390 points = 128.7 points, at 10 m a point.
    const double limit = 0.33 * chart_test::kScreenW;
    struct Row {
        double points;
        bool moves;
    };
    // At 10 units a point the limit is 1287 units. The first row shifts the pin by 128.2 x 10 =
    // 1282 and must leave the map alone, the second by 130.2 x 10 = 1302 and must move it.
    const Row rows[] = {{limit - 0.5, false}, {limit + 1.5, true}};
    for (const Row& row : rows) {
        // Each row starts from the same centre and zoom, so a map moved by one row cannot
        // influence the next.
        CenterAt({0, 0}, 10);
        const ::OrviMercatorPoint before = Centre();
        const auto dx =
            static_cast<std::int32_t>(std::lround(row.points * manager_->metersPerUnits()));
        chart_->playbackPinPositionDidChange({before.x + dx, before.y});
        Wait(1);
        EXPECT_EQ(Centre() != before, row.moves) << row.points;
        if (row.moves) {
            // The map has to centre on the pin and not just scroll it back inside the limit. The
            // tolerance of 20 units is two points on the screen.
            EXPECT_NEAR(Centre().x, before.x + dx, 20) << row.points;
        }
    }
}

TEST_F(TrackPlaybackTest, GraphZoomNeverBeyondTheWholeTrack) {
    Start();
    // Read before any zooming, since every expected value below is derived from it.
    const double saved = chart_->savedZoomLevel();
    ASSERT_GT(saved, 0);
    struct Row {
        float ratio;
        double mpu;
    };
    // Ratios scale the saved zoom: 0.25 gives a quarter of the metres per unit, which is closer
    // in. A ratio of 2 would show twice the track's extent and is held at the saved zoom.
    const Row rows[] = {{2.0f, saved}, {1.0f, saved}, {0.25f, saved * 0.25}};
    for (const Row& row : rows) {
        chart_->zoomWithRatio(row.ratio);
        Wait(2);
        EXPECT_NEAR(manager_->metersPerUnits(), row.mpu, row.mpu * 0.02) << row.ratio;
    }
    // Never below the engine's closest zoom.
    chart_->zoomWithRatio(1e-9f);
    Wait(2);
    // The same 2 percent of slack as above, here below the lower limit.
    EXPECT_GE(manager_->metersPerUnits(), MIN_METERS_PER_UNITS * 0.98);
}

TEST_F(TrackPlaybackTest, DraggingTheGraphStopsAndMovesThePin) {
    Start();
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    // The graph's x value is a time in seconds: 300 becomes the manager's current time and puts
    // the pin on point 5, as ratio 0.5 does from the slider.
    chart_->graphWillMoveToXCPTvalue(300);
    EXPECT_FALSE(chart_->playBackManager()->isRunning());
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 300);
    EXPECT_FALSE(chart_->consoleGraph()->graphIndicator()->isHidden());
    Wait(0.2);
    EXPECT_EQ(chart_->playbackItemView()->geoPosition().x, track_->points()[5].position.x);
}

TEST_F(TrackPlaybackTest, TheDetailsPanelMovesTheReplay) {
    // The segment runs from 120 to 300 seconds, and picking it must take the replay to its start
    // at 120.
    auto segment = std::make_shared<OrviTrackSegment>(120, 300);
    // Without a replay a segment changes nothing.
    chart_->trackDetailsDidSelectSegment(segment);
    Start();
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    // Picking a segment during a running replay makes it the active one, jumps to its start and
    // clears the play button.
    chart_->trackDetailsDidSelectSegment(segment);
    EXPECT_EQ(chart_->playBackManager()->activeSegment(), segment);
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 120);
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
    // Not highlighting yet: the track line keeps no segment.
    EXPECT_FALSE(chart_->tracksAndPlaybackOverlayController()->currentSelectedSegment());
    // Set directly here; in use a move of the slider turns it on.
    chart_->playBackManager()->setShouldHighlightSegment(true);
    // The same segment is picked again with the flag on, and this time the track line takes it.
    chart_->trackDetailsDidSelectSegment(segment);
    EXPECT_EQ(chart_->tracksAndPlaybackOverlayController()->currentSelectedSegment(), segment);

    // This leaves the replay at its end, ratio 1.0, and the tap that follows must still get it
    // running.
    chart_->retrieveConsoleValues();
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentRatio(), 1.0);
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    EXPECT_TRUE(chart_->playBackManager()->isRunning());
    // Opening a photo from the panel pauses the replay, just as picking a segment does.
    chart_->trackDetailsDidPresentUserPhoto();
    EXPECT_FALSE(chart_->playBackManager()->isRunning());
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
}

TEST_F(TrackPlaybackTest, ABalloonOverTheReplayPausesIt) {
    Start();
    ASSERT_TRUE(chart_->playbackPlayButton());
    ASSERT_TRUE(Tap(chart_->playbackPlayButton()));
    ASSERT_TRUE(chart_->playbackPlayButton()->isSelected());
    ASSERT_TRUE(chart_->playBackManager()->isRunning());
    host::Notification gone{"balloonISOnViewValueChanged", nullptr, {}};
    // A balloon that goes away must not touch a running replay; only the value true pauses it.
    gone.userInfo.set("kBalloonIsOnView", false);
    chart_->balloonISOnViewValueChanged(gone);
    EXPECT_TRUE(chart_->playbackPlayButton()->isSelected());
    host::Notification shown{"balloonISOnViewValueChanged", nullptr, {}};
    shown.userInfo.set("kBalloonIsOnView", true);
    chart_->balloonISOnViewValueChanged(shown);
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
    EXPECT_FALSE(chart_->playBackManager()->isRunning());
}

TEST_F(TrackPlaybackTest, NewUnitsRedrawTheReplayedTracksGraphAndARecordingOneLive) {
    Start();
    const auto graph = chart_->consoleGraph();
    ASSERT_TRUE(graph);
    auto other = Track();
    // Another track is drawn first, and live, so that a redraw with the replayed one can be told
    // from no redraw at all.
    graph->drawGraphForTrack(other, true);
    host::Notification water{"setup_did_change", &brisel::SetupModel::sharedInstance(), {}};
    // A water level change does not concern the replay's graph, so the other track must stay on
    // it.
    water.userInfo.set("WaterLevel_key", true);
    chart_->setupDidChange(water);
    EXPECT_EQ(graph->track(), other);
    host::Notification units{"setup_did_change", &brisel::SetupModel::sharedInstance(), {}};
    // A new distance unit brings the replayed track back, drawn as a replay and not live.
    units.userInfo.set("DistanceUnit_key", true);
    chart_->setupDidChange(units);
    EXPECT_EQ(graph->track(), track_);
    EXPECT_FALSE(graph->liveMode());
    // Another sender's notice is not the settings'.
    graph->drawGraphForTrack(other, true);
    // The user info is the one that caused a redraw above, so the sender alone makes the
    // difference here.
    host::Notification foreign{"setup_did_change", this, units.userInfo};
    chart_->setupDidChange(foreign);
    EXPECT_EQ(graph->track(), other);

    // Without a replay, a recording track's graph is drawn live.
    chart_->stopPlaybackAnimated(false);
    // Stopping the replay takes the graph away, so the track interface has to be put up again
    // before a recording can be drawn.
    chart_->addTrackUIElements(true);
    auto recording = Track();
    fakes_->tracks->loadUserTrackForTests(recording, 1);
    // The same notice that left the replayed track's graph alone goes with a redraw here, because
    // no replay is under way.
    chart_->setupDidChange(water);
    ASSERT_TRUE(chart_->consoleGraph());
    EXPECT_EQ(chart_->consoleGraph()->track(), recording);
    EXPECT_TRUE(chart_->consoleGraph()->liveMode());
}

// --- the replay's data console

namespace playback_console {

// Speed("6") reads as 6, .5 and kn. The distance below uses it too, since only its key matters
// there.
OrviTrackInfoData Speed(const std::string& knots) {
    // A speed: the value, its decimals and the unit.
    return OrviTrackInfoData(1, {{1, knots}, {2, ".5"}, {3, "kn"}});
}

TEST_F(TrackPlaybackTest, TheTrackConsoleShowsTheReportedValuesAndGoesWithTheReplay) {
    Start();
    const auto console = chart_->trackPlaybackConsole();
    ASSERT_TRUE(console);
    EXPECT_EQ(console->identifier(), "trackConsole");
    EXPECT_EQ(console->superview(), chart_->view().get());
    // The console starts at the left edge of the GPS button and the top of the plus button, and on
    // a phone it takes the full screen width.
    EXPECT_EQ(console->frame(),
              host::Rect(chart_->gpsButton()->frame().minX(), chart_->plusButton()->frame().minY(),
                         chart_test::kScreenW, 150));
    ASSERT_TRUE(console->collectionView());
    // The console starts without cells and gets them as values are reported.
    EXPECT_TRUE(console->layoutItems().empty());

    chart_->playbackTrackValuesDidChange({{"key_LastPointSpeed", Speed("6")}}, 30);
    ASSERT_EQ(console->layoutItems().size(), 1u);
    EXPECT_EQ(console->layoutItems()[0].key, "key_LastPointSpeed");
    const auto value = chart_->trackConsoleDelegate()->valueForKey("key_LastPointSpeed");
    EXPECT_FALSE(value.value.empty());
    // Only the beginning of the text is checked, which leaves the formatting of decimals and unit
    // open.
    EXPECT_EQ(value.value.find('6'), 0u);
    EXPECT_EQ(chart_->trackConsoleBalloonDelegate()->values().size(), 1u);
    // The same key again adds nothing; a new one is added after it.
    chart_->playbackTrackStaticValuesDidChange(
        {{"key_LastPointSpeed", Speed("7")}, {"key_Distance", Speed("1")}});
    // The repeated speed key keeps its cell and the distance adds one, so there are two items and
    // not three.
    ASSERT_EQ(console->layoutItems().size(), 2u);
    EXPECT_EQ(console->columns(), 2);

    // Although the stop is animated, everything below is checked without waiting, so the console
    // and its delegates have to be gone when the call returns.
    chart_->stopPlaybackAnimated(true);
    EXPECT_FALSE(chart_->trackPlaybackConsole());
    EXPECT_EQ(console->superview(), nullptr);
    EXPECT_FALSE(chart_->trackConsoleDelegate());
    EXPECT_FALSE(chart_->trackConsoleBalloonDelegate());
    EXPECT_FALSE(chart_->balloonHandler());
}

// Depth sources connected or not, as the consoles tests make them.
struct DepthSource final : brisel::ExternalSourceManager {
    // Answers yes for the depth kind alone, and only while the flag is set, so any other kind
    // asked for looks disconnected.
    bool isExternalSourceConnected(int kind) const override {
        return connected && kind == kDepthDevice;
    }
    bool connected = false;
};

class PadPlaybackTest : public TrackPlaybackTest {
protected:
    void SetUp() override {
        // Takes the place of the base SetUp, so that the chart is built once and as a pad from the
        // beginning.
        SetUpChart(host::UserInterfaceIdiom::kPad);
        brisel::SetExternalSourceManagerForTests(source_);
    }
    void TearDown() override {
        // The source is set globally and would otherwise stay in force for the tests that follow.
        brisel::SetExternalSourceManagerForTests(nullptr);
        TrackPlaybackTest::TearDown();
    }
    std::shared_ptr<DepthSource> source_ = std::make_shared<DepthSource>();
};

TEST_F(PadPlaybackTest, AConnectedDepthSourceGetsTheStopTransactionOnAPadOnly) {
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        source_->connected = connected;
        // Cleared in each round so that the count covers this start alone.
        fakes_->consoles->log.clear();
        Start();
        // Counted before the replay is stopped, so the transaction has to go out when the replay
        // starts.
        EXPECT_EQ(fakes_->consoles->log.callsStartingWith("newOperation(12)").size(),
                  connected ? 1u : 0u);
        chart_->stopPlaybackAnimated(false);
    }
}

TEST_F(PadPlaybackTest, TheConsoleStandsAboveTheShownRouteDestination) {
    // The console is 120 points high, but only its destination strip of 44 may raise the track
    // console.
    auto navigation =
        std::make_shared<brisel::RouteNavigationConsoleView>(host::Rect(0, 0, 300, 120));
    navigation->destinationView()->setFrame(host::Rect(0, 0, 300, 44));
    fakes_->route->navigationConsole = navigation;
    struct Case {
        const char* name;
        bool onScreen;
        bool hidden;
        double raised;
    };
    // Both conditions have to hold: a console outside the view tree and a hidden one each leave
    // the track console level with the plus button, and only a visible one lifts it by 44.
    const Case kCases[] = {
        {"not on screen", false, false, 0}, {"hidden", true, true, 0}, {"shown", true, false, 44}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.onScreen) {
            chart_->view()->addSubview(navigation);
        } else {
            navigation->removeFromSuperview();
        }
        navigation->setHidden(c.hidden);
        // Read before the replay starts, so the expected position does not depend on anything the
        // start may change.
        const double plusY = chart_->plusButton()->frame().minY();
        Start();
        ASSERT_TRUE(chart_->trackPlaybackConsole());
        EXPECT_EQ(chart_->trackPlaybackConsole()->frame().minY(), plusY - c.raised);
        // On a pad the console has a fixed width and does not span the screen as on a phone.
        EXPECT_EQ(chart_->trackPlaybackConsole()->frame().width(), 217);
        chart_->stopPlaybackAnimated(false);
    }
}

TEST_F(TrackPlaybackTest, APhoneNeverSendsTheDepthStopTransaction) {
    auto source = std::make_shared<DepthSource>();
    // Connected on purpose, so that the kind of device is the only thing left that can hold the
    // transaction back.
    source->connected = true;
    brisel::SetExternalSourceManagerForTests(source);
    Start();
    EXPECT_TRUE(fakes_->consoles->log.callsStartingWith("newOperation(12)").empty());
    // This fixture does not reset the source in its TearDown, so the test does it.
    brisel::SetExternalSourceManagerForTests(nullptr);
}

}  // namespace playback_console

}  // namespace
