// The photo browser of a replay: opened by a tapped photo pop-over at that
// photo, its questions answered by the details panel where the panel
// answers them, and "show on map" moving the replay to the photo.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/tests/chart_window_test_env.h"
#include "app/chart/views/user_photo_overlay_item_view.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/tracks/zeph_photo_browser.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/userdata/orvi_item_app_track.h"

namespace {

using brisel::TrackDetailsViewController;
using brisel::ZephPhotoBrowser;

// A panel with two photos that answers some of the browser's questions.
class PhotoPanel final : public TrackDetailsViewController {
public:
    using TrackDetailsViewController::TrackDetailsViewController;
    // Counts the calls, so the test can check that one tap resets the browser's source exactly
    // once.
    bool resetPhotoBrowserDataSource() override {
        ++resets;
        return true;
    }
    std::optional<std::size_t> numberOfPhotos() override { return 2; }
    // Ignores the index and returns the same 4 by 3 red image, so a test can tell that a picture
    // arrived but not which one.
    std::optional<host::ImageRef> photoAtIndex(std::size_t) override {
        return host::Image::filled(4, 3, host::Color::rgba(1, 0, 0));
    }
    std::optional<bool> shouldEnabledShowOnMapButtonAtIndex(std::size_t) override { return true; }
    // Returns whatever the test has put in photo, so that field must be set before show on map is
    // tried; until then the handle is made from a null pointer.
    std::optional<host::ObjectHandle> willShowPhotoOnMapAtIndex(std::size_t) override {
        return host::ObjectHandle(std::static_pointer_cast<OrviOverlayItemView>(photo));
    }
    int resets = 0;
    std::shared_ptr<brisel::UserPhotoOverlayItemView> photo;
};

// Puts a PhotoPanel in the place of the details panel, so that the test holds in panel_ the same
// object the chart asks and hears from.
class PhotoBrowserTest : public chart_test::WindowChartTest {
protected:
    void SetUp() override {
        // The maker has to be in place before a replay creates its panel. It captures this, so it
        // must not outlive the fixture; TearDown replaces it with an empty one.
        brisel::SetTrackDetailsMakerForTests([this](auto track, bool console, auto segment,
                                                    host::ObjectHandle poi,
                                                    host::ObjectHandle photo) {
            panel_ = std::make_shared<PhotoPanel>(track, console, segment, poi, photo);
            return panel_;
        });
        Start();
    }
    void TearDown() override {
        brisel::SetTrackDetailsMakerForTests({});
        WindowChartTest::TearDown();
    }
    // Six points 300 units apart along x and 60 seconds apart, timed 1000 to 1300. Replay time
    // counts from the first point, so the point at x = 600 has time 1120 and lies at 120 in the
    // replay.
    std::shared_ptr<OrviItemAppTrack> Track() {
        auto track = std::make_shared<OrviItemAppTrack>();
        std::vector<OrviTrackPoint> points;
        for (int i = 0; i <= 5; ++i) {
            OrviTrackPoint p;
            p.position = {i * 300, 0};
            p.horizontalAccuracy = 5;
            p.time = 1000 + i * 60.0;
            points.push_back(p);
        }
        track->setPoints(points);
        return track;
    }
    ZephPhotoBrowser* Browser() const {
        // The cast gives null when nothing is presented or when the presented controller is not a
        // navigation controller, and both end as "no browser". Otherwise the browser has to be the
        // first controller of the stack.
        auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(Presented());
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return dynamic_cast<ZephPhotoBrowser*>(navigation->viewControllers().front().get());
    }
    std::shared_ptr<PhotoPanel> panel_;
};

TEST_F(PhotoBrowserTest, ATappedPhotoOpensTheBrowserThereAndShowOnMapMovesTheReplay) {
    chart_->startPlaybackWithTrack(host::ObjectHandle(Track()), {}, {}, {});
    Wait(1);
    ASSERT_TRUE(panel_);
    ASSERT_TRUE(chart_->playBackManager());
    chart_->playButtonPressed();
    // The replay must be running here, or the checks after the tap that it is stopped would prove
    // nothing.
    ASSERT_TRUE(chart_->playbackPlayButton()->isSelected());

    // Index 1 is the last of the panel's two photos. The time 1090 is deliberately out of step
    // with the position: x = 600 is passed at 1120, so a replay moved by position would stand at
    // 120, while one moved by the photo's time stands at 90.
    auto photo = std::make_shared<brisel::UserPhotoOverlayItemView>(::OrviMercatorPoint{600, 0},
                                                                    "p1", 1, 1000 + 90);
    chart_->tracksAndPlaybackOverlayController()->addSubviewToOverlayView(photo);
    panel_->photo = photo;
    // The tap is simulated by its notification, which carries the photo item under the source key;
    // no pop-over is opened for it.
    host::UserInfo info;
    info.set("kBalloonOverlayItemViewSource",
             host::ObjectHandle(std::static_pointer_cast<OrviOverlayItemView>(photo)));
    host::NotificationCenter::defaultCenter().post(brisel::kBalloonWasTappedNotification, nullptr,
                                                   std::move(info));
    Wait(1);
    EXPECT_FALSE(chart_->playbackPlayButton()->isSelected());
    EXPECT_FALSE(chart_->playBackManager()->isRunning());
    EXPECT_EQ(panel_->resets, 1);
    ZephPhotoBrowser* browser = Browser();
    ASSERT_TRUE(browser);
    // The index comes from the tapped item, since a browser opened at its start would show 0.
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(browser->photoCount(), 2u);
    EXPECT_TRUE(browser->photoView()->image());
    EXPECT_TRUE(browser->options.zoomPhotosToFill);
    EXPECT_TRUE(browser->options.enableSwipeToDismiss);
    EXPECT_FALSE(browser->options.enableGrid);
    // What the panel does not answer is refused.
    EXPECT_FALSE(browser->removeCurrentPhoto());
    EXPECT_FALSE(browser->canShareCurrentPhoto());

    // Show on map: the replay at the photo's time, its segment highlighted.
    EXPECT_TRUE(browser->showCurrentPhotoOnMap());
    // 1090 less the track's start at 1000 gives 90.
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 90);
    EXPECT_TRUE(chart_->playBackManager()->shouldHighlightSegment());
    // The browser has to go now, as the last check of the test looks for a presented browser and
    // would find this one.
    DismissPresented();

    // The panel about to show the photo moves the replay there too, and the
    // chart to the photo at the engine's zoom 2 (the auto-zoom of one point
    // stops just inside it).
    chart_->playBackManager()->setCurrentTime(0);
    // Together with the reset to time 0 just above, this moves the chart away from the expected
    // state, so the values checked below must come from the event and not from show on map
    // earlier.
    manager_->setMetersPerUnits(400);
    ASSERT_TRUE(panel_->trackDetailsEvents());
    panel_->trackDetailsEvents()->trackDetailsWillShowUserPhoto(
        host::ObjectHandle(std::static_pointer_cast<OrviOverlayItemView>(photo)));
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 90);
    const float limit = manager_->getMpuForOrvaneZoom(2);
    EXPECT_LT(manager_->metersPerUnits(), limit);
    // The tolerance accepts 0.985 to 0.995 of the limit, so a scale that is merely below the limit
    // does not pass.
    EXPECT_NEAR(manager_->metersPerUnits(), limit * 0.99f, limit * 0.005f);

    // After the replay the pop-over's tap opens nothing.
    chart_->stopPlaybackAnimated(false);
    host::UserInfo again;
    again.set("kBalloonOverlayItemViewSource",
              host::ObjectHandle(std::static_pointer_cast<OrviOverlayItemView>(photo)));
    host::NotificationCenter::defaultCenter().post(brisel::kBalloonWasTappedNotification, nullptr,
                                                   std::move(again));
    Wait(1);
    // The replay has ended, so the same notification that opened the browser before must now leave
    // nothing presented.
    EXPECT_FALSE(Browser());
}

}  // namespace
