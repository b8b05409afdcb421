// Replays started from a track list or an info page: the track details
// panel on the left opens on the segment, point of interest or photo, the
// replay runs, and Close takes both away.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/chart/tests/chart_window_test_env.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/userdata/orvi_item_app_track.h"

namespace {

using brisel::TrackDetailsViewController;

// Starts replays through the static wrapper or the chart screen itself, lets a second pass, and
// then reads the result from three sides: the chart, the log of the fake tracks module and the
// panel in the left bar. Track() supplies the track and Panel() digs the details controller out of
// the left bar. A replay and its panel are expected to come and go together, so the checks after
// Close mirror those after the start.
class PlaybackDetailsTest : public chart_test::WindowChartTest {
protected:
    // Six points, 300 units and one minute apart: x runs from 0 to 1500 and the time from 0 to 300
    // seconds. The uuid is what the chart is asked for later, so it has to match the literal in
    // the tests.
    std::shared_ptr<OrviItemAppTrack> Track() {
        auto track = std::make_shared<OrviItemAppTrack>();
        track->uuid = "from-the-list";
        std::vector<OrviTrackPoint> points;
        for (int i = 0; i <= 5; ++i) {
            OrviTrackPoint p;
            p.position = {i * 300, 0};
            p.horizontalAccuracy = 5;
            p.time = i * 60.0;
            points.push_back(p);
        }
        track->setPoints(points);
        return track;
    }
    // Null when the left bar holds no navigation controller, when its stack is empty, or when the
    // first controller is of another type. Only the front of the stack is looked at, so a panel
    // pushed on top of another screen would not be found.
    std::shared_ptr<TrackDetailsViewController> Panel() const {
        const auto left = root_->leftBarViewController();
        auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(left.get());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<TrackDetailsViewController>(
            navigation->viewControllers().front());
    }
};

TEST_F(PlaybackDetailsTest, EachStartOpensThePanelOnWhatItWasGiven) {
    struct Case {
        const char* name;
        bool segment;
        bool poi;
        bool photo;
    };
    // Each row sets exactly one flag, and the checks compare all three openings with the flags, so
    // the two that were not given are tested as well.
    const Case kCases[] = {{"segment", true, false, false},
                           {"point of interest", false, true, false},
                           {"photo", false, false, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Start();
        const auto track = Track();
        const auto segment = std::make_shared<OrviTrackSegment>();
        // Plain ints do as the point of interest and the photo, because the panel's handles are
        // compared by address and the values 3 and 7 are never read.
        const auto poi = std::make_shared<int>(3);
        const auto photo = std::make_shared<int>(7);
        const host::ObjectHandle t(track);
        if (c.segment) {
            brisel::ChartViewControllerWrapper::startPlaybackWithTrackAtSegment(
                t, host::ObjectHandle(segment));
        } else if (c.poi) {
            brisel::ChartViewControllerWrapper::startPlaybackWithTrackAtPOIIndex(
                t, host::ObjectHandle(poi));
        } else {
            brisel::ChartViewControllerWrapper::startPlaybackWithTrackAtUserPhoto(
                t, host::ObjectHandle(photo));
        }
        Wait(1);
        EXPECT_TRUE(chart_->isTrackPlaybackWithUUID("from-the-list"));
        EXPECT_TRUE(brisel::ChartViewControllerWrapper::isTrackPlaybackWithUUID("from-the-list"));
        // One call is expected in every case, so nothing logged in an earlier round may still be
        // there after Start().
        EXPECT_EQ(fakes_->tracks->log.callsStartingWith("startPlaybackTrack").size(), 1u);
        const auto panel = Panel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel, chart_->trackDetailsController());
        EXPECT_EQ(panel->track(), track);
        EXPECT_EQ(panel->openingSegment() != nullptr, c.segment);
        EXPECT_EQ(panel->openingPointOfInterest().identity() == poi.get(), c.poi);
        EXPECT_EQ(panel->openingPhoto().identity() == photo.get(), c.photo);
        // A phone: the panel's console and track header shown, not live.
        EXPECT_TRUE(panel->showsConsole());
        EXPECT_TRUE(panel->trackHeaderEnabled());
        EXPECT_FALSE(panel->isLive());
        EXPECT_TRUE(root_->isLeftContainerViewOpen());
        // The panel's events reach the replay.
        ASSERT_TRUE(panel->trackDetailsEvents());
        // Selected by hand, so that the photo event below has something to clear.
        chart_->playbackPlayButton()->setSelected(true);
        panel->trackDetailsEvents()->trackDetailsDidPresentUserPhoto();
        EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());

        // Close: the replay stops and the panel goes.
        chart_->stopPlaybackAndDismissLeftController();
        Wait(1);
        EXPECT_FALSE(chart_->isTrackPlaybackWithUUID("from-the-list"));
        EXPECT_FALSE(chart_->trackDetailsController());
        EXPECT_FALSE(root_->isLeftContainerViewOpen());
        Stop();
    }
}

TEST_F(PlaybackDetailsTest, OnAPadThePanelHasNoConsoleNorHeader) {
    Start(true);
    // The three empty handles give the panel nothing to open on.
    chart_->startPlaybackWithTrack(host::ObjectHandle(Track()), {}, {}, {});
    Wait(1);
    const auto panel = Panel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->showsConsole());
    EXPECT_FALSE(panel->trackHeaderEnabled());
    EXPECT_TRUE(panel->openingPhoto().empty());
}

TEST_F(PlaybackDetailsTest, WithoutATrackNothingStarts) {
    Start();
    chart_->startPlaybackWithTrack(host::ObjectHandle(), {}, {}, {});
    // A handle that holds something other than a track must be turned down just like an empty one.
    chart_->startPlaybackWithTrack(host::ObjectHandle(std::make_shared<int>(1)), {}, {}, {});
    Wait(1);
    EXPECT_FALSE(Panel());
    EXPECT_FALSE(chart_->playBackManager());
    // The refusal has to come before the tracks module is told of a replay.
    EXPECT_TRUE(fakes_->tracks->log.callsStartingWith("startPlaybackTrack").empty());
}

}  // namespace
