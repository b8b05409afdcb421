// What the user chooses during a replay: a point of interest in the details
// panel (selected, its balloon up, the replay at its time, the chart zoomed
// to it beside the panel), the values the panel's console gets, a tap on a
// track console item and its balloon, the pad's small depth console; and
// what the stop takes away with them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/overlays/balloon_overlay_controller.h"
#include "app/chart/overlays/orvi_map_controller.h"
#include "app/chart/overlays/poi_overlay_controller.h"
#include "app/chart/tests/chart_window_test_env.h"
#include "app/chart/views/console_balloon_view.h"
#include "app/panels/console_collection_view_cell.h"
#include "app/panels/console_view.h"
#include "app/panels/track_console_delegate.h"
#include "app/tracks/playback_manager.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_support_utilities.h"
#include "engine/userdata/orvi_item_app_track.h"

namespace {

using brisel::TrackDetailsViewController;

constexpr ::OrviMercatorPoint kStart{1000000, 5000000};
constexpr double kStartTime = 1000;
// The engine zoom a chosen point or photo is shown at; the auto-zoom of a
// single point stops just inside it (the engine keeps its own rounding of
// the metres per point).
constexpr int kObjectZoom = 2;
constexpr float kObjectZoomShare = 0.99f;

OrviTrackInfoData Value(const std::string& text, const std::string& unit) {
    return OrviTrackInfoData(1, {{1, text}, {3, unit}});
}

std::string CellValue(const brisel::OrviLayoutView& view) {
    if (!view.collectionView()) return "<no grid>";
    view.collectionView()->layoutIfNeeded();
    const auto cell = std::dynamic_pointer_cast<brisel::ConsoleCollectionViewCell>(
        view.collectionView()->cellForItem({0, 0}));
    return cell ? cell->valueLabel()->text() : "<no cell>";
}

class PlaybackChoicesTest : public chart_test::WindowChartTest {
protected:
    void TearDown() override {
        if (chart_ && chart_->trackPoiOverlayController()) {
            auto& queue = chart_->trackPoiOverlayController()->iconOperationQueue();
            queue.cancelAllOperations();
            (void)queue.waitUntilAllOperationsAreFinished(std::chrono::seconds(10));
        }
        WindowChartTest::TearDown();
    }
    // Ten minutes east from the start, a point every minute.
    static std::shared_ptr<OrviItemAppTrack> Track() {
        auto track = std::make_shared<OrviItemAppTrack>();
        track->uuid = "chosen-from";
        std::vector<OrviTrackPoint> points;
        for (int i = 0; i <= 10; ++i) {
            OrviTrackPoint p;
            p.position = {kStart.x + i * 200, kStart.y};
            p.horizontalAccuracy = 5;
            p.time = kStartTime + i * 60.0;
            points.push_back(p);
        }
        track->setPoints(points);
        return track;
    }
    static std::shared_ptr<OrviItem> PointOfInterest(const std::string& name, std::int32_t east) {
        auto item = std::make_shared<OrviItem>();
        item->itemName = name;
        item->itemType = kOrviItemMarker;
        item->geoPoint = {kStart.x + east, kStart.y + 300};
        item->iconImage = host::Image::filled(16, 16, host::Color::rgba(0, 0.5, 0));
        return item;
    }
    // The replay with its details panel on the left.
    std::shared_ptr<TrackDetailsViewController> StartWithPanel() {
        chart_->startPlaybackWithTrack(host::ObjectHandle(Track()), {}, {}, {});
        Wait(1);
        return chart_->trackDetailsController();
    }
    ::OrviMercatorPoint MapCentre() const { return manager_->orviMapView()->geoCenter(); }
    // The map at the object zoom, to the engine's rounding.
    void ExpectObjectZoom() const {
        const float limit = manager_->getMpuForOrvaneZoom(kObjectZoom);
        EXPECT_LT(manager_->metersPerUnits(), limit);
        EXPECT_NEAR(manager_->metersPerUnits(), limit * kObjectZoomShare, limit * 0.005f);
    }
};

TEST_F(PlaybackChoicesTest, AChosenPointOfInterestIsShownSelectedAndTheReplayGoesToItsTime) {
    Start();
    const auto panel = StartWithPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->trackDetailsEvents());
    const auto poi = chart_->trackPoiOverlayController();
    const auto item = PointOfInterest("Anchorage", 700);
    EXPECT_TRUE(poi->doesNotContainItem(item));
    // The map follows the boat until the point is chosen.
    brisel::OrviMapController::setLinkMapMode(brisel::kLinkFollow | brisel::kLinkNorthUp);

    panel->trackDetailsEvents()->trackDetailsDidSelectPOI(item, kStartTime + 150);
    EXPECT_TRUE(poi->enableOverlay);
    EXPECT_EQ(poi->itemList(), std::vector<std::shared_ptr<OrviItem>>{item});
    EXPECT_EQ(poi->currentSelectedItem(), item);
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 150);
    EXPECT_EQ(brisel::OrviMapController::getCurrentMapLinkMode(), brisel::kLinkNorthUp);
    EXPECT_FALSE(chart_->isCentered());
    Wait(0.5);
    EXPECT_TRUE(chart_->balloonOverlayController()->balloonIsOnView());
    EXPECT_EQ(chart_->balloonOverlayController()->item(), item);

    // Chosen again: it stays shown and selected, the replay stays where
    // the user moved it since.
    chart_->playBackManager()->setCurrentTime(20);
    panel->trackDetailsEvents()->trackDetailsDidSelectPOI(item, kStartTime + 150);
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 20);
    EXPECT_EQ(poi->itemList(), std::vector<std::shared_ptr<OrviItem>>{item});
    EXPECT_EQ(poi->currentSelectedItem(), item);

    // Another one replaces nothing on the overlay: it is added as just itself.
    const auto other = PointOfInterest("Fuel", 1500);
    panel->trackDetailsEvents()->trackDetailsDidSelectPOI(other, kStartTime + 480);
    EXPECT_EQ(poi->itemList(), std::vector<std::shared_ptr<OrviItem>>{other});
    EXPECT_EQ(poi->currentSelectedItem(), other);
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentTime(), 480);

    // The stop disables and empties the points of the track.
    chart_->stopPlaybackAnimated(false);
    EXPECT_FALSE(poi->enableOverlay);
    EXPECT_TRUE(poi->itemList().empty());
    EXPECT_TRUE(poi->doesNotContainItem(other));
}

TEST_F(PlaybackChoicesTest, ThePointIsZoomedToAMomentLaterBesideAnOpenPortraitPanel) {
    struct Case {
        const char* name;
        bool panel;
    };
    for (const Case& c : {Case{"details panel open", true}, Case{"interface only", false}}) {
        SCOPED_TRACE(c.name);
        Start();
        if (c.panel) {
            ASSERT_TRUE(StartWithPanel());
            ASSERT_TRUE(root_->isLeftContainerViewOpen());
        } else {
            chart_->startPlaybackWithTrack(Track());
        }
        const auto item = PointOfInterest("Anchorage", 700);
        const float mpu = manager_->metersPerUnits();
        const ::OrviMercatorPoint before = MapCentre();
        const double half = c.panel ? root_->getLeftContainerWidth() / 2 : 0;
        ::OrviMercatorPoint target = item->geoPoint;
        target.x -= static_cast<std::int32_t>(half * mpu);

        chart_->trackDetailsDidSelectPOI(item, kStartTime + 60);
        EXPECT_FLOAT_EQ(manager_->metersPerUnits(), mpu) << "not at once";
        Wait(0.05);
        ExpectObjectZoom();
        const ::OrviMercatorPoint zoomed = MapCentre();

        // The same zoom from the same view straight to the target lands on
        // the same centre; straight to the point itself lands half the
        // panel further east.
        manager_->setMetersPerUnits(mpu);
        manager_->orviMapView()->setGeoCenter(before);
        brisel::ZoomObjectAtPosition(target, kObjectZoom, false);
        EXPECT_EQ(MapCentre().x, zoomed.x);
        EXPECT_EQ(MapCentre().y, zoomed.y);
        if (c.panel) {
            manager_->setMetersPerUnits(mpu);
            manager_->orviMapView()->setGeoCenter(before);
            brisel::ZoomObjectAtPosition(item->geoPoint, kObjectZoom, false);
            EXPECT_NEAR(MapCentre().x - zoomed.x, half * mpu, 1);
        }
        Stop();
    }
}

TEST_F(PlaybackChoicesTest, ZoomingToAnObjectCentresItAtTheLimitFromFarOutOrClose) {
    Start();
    const ::OrviMercatorPoint p{kStart.x + 5000, kStart.y - 3000};
    struct Case {
        const char* name;
        float startMpu;
    };
    std::vector<::OrviMercatorPoint> centres;
    std::vector<float> mpus;
    for (const Case& c : {Case{"zoomed far out", 2000.0f}, Case{"zoomed in closer", 0.3f}}) {
        SCOPED_TRACE(c.name);
        CenterAt(kStart, c.startMpu);
        brisel::ZoomObjectAtPosition(p, kObjectZoom, false);
        ExpectObjectZoom();
        mpus.push_back(manager_->metersPerUnits());
        centres.push_back(MapCentre());
        // The position lies where the engine's auto-zoom puts what it
        // fits: near the map's middle.
        const host::Point at = manager_->containerView()->viewPointForGeoPoint(p);
        const host::Point middle = manager_->containerView()->viewPointForGeoPoint(MapCentre());
        EXPECT_LT(std::abs(at.x - middle.x), chart_test::kScreenW / 2);
        EXPECT_LT(std::abs(at.y - middle.y), chart_test::kScreenH / 2);
    }
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_FLOAT_EQ(mpus[0], mpus[1]);
    EXPECT_EQ(centres[0].x, centres[1].x);
    EXPECT_EQ(centres[0].y, centres[1].y);
}

TEST_F(PlaybackChoicesTest, TheReplaysValuesReachThePanelWhileItIsTheVisibleScreen) {
    Start();
    const auto panel = StartWithPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->trackDetailsEvents());
    EXPECT_TRUE(panel->trackValues().empty());
    // The panel asks for the values at the track's end: the replay's own
    // report brings them.
    panel->trackDetailsEvents()->retrieveConsoleValues();
    EXPECT_DOUBLE_EQ(chart_->playBackManager()->currentRatio(), 1.0);
    EXPECT_FALSE(panel->trackValues().empty());
    EXPECT_EQ(panel->trackValues().size(), chart_->trackConsoleDelegate()->values().size());

    const std::map<std::string, OrviTrackInfoData> values{{"key_Total_Distance", Value("3", "NM")}};
    chart_->playbackTrackStaticValuesDidChange(values);
    ASSERT_EQ(panel->trackValues().size(), 1u);
    EXPECT_EQ(panel->trackValues().begin()->first, "key_Total_Distance");

    // A screen pushed over the panel is the visible one: the panel keeps
    // what it had.
    auto* navigation =
        dynamic_cast<brisel::OrviUINavigationController*>(root_->leftBarViewController().get());
    ASSERT_TRUE(navigation);
    navigation->pushViewController(std::make_shared<host::ViewController>(), false);
    Wait(1);
    chart_->playbackTrackValuesDidChange({{"key_LastPointSpeed", Value("6", "kn")}}, 10);
    ASSERT_EQ(panel->trackValues().size(), 1u);
    EXPECT_EQ(panel->trackValues().begin()->first, "key_Total_Distance");
}

TEST_F(PlaybackChoicesTest, ATappedConsoleItemOpensItsBalloonWhichFollowsTheValuesAndTheStop) {
    Start();
    chart_->startPlaybackWithTrack(Track());
    chart_->playbackTrackStaticValuesDidChange({{"key_LastPointSpeed", Value("6", "kn")}});
    const auto console = chart_->trackPlaybackConsole();
    ASSERT_TRUE(console);
    ASSERT_TRUE(console->collectionView());
    console->layoutIfNeeded();
    console->collectionView()->layoutIfNeeded();

    // The chart screen hears the console's taps: the balloon of the item
    // over the main container.
    console->collectionView()->tapItem({0, 0});
    const auto balloon =
        std::dynamic_pointer_cast<brisel::OrviLayoutView>(chart_->trackConsoleBalloon());
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->identifier(), "key_LastPointSpeed");
    EXPECT_EQ(balloon->superview(), root_->view().get());

    // Reloaded with the balloon's values.
    chart_->playbackTrackValuesDidChange({{"key_LastPointSpeed", Value("8", "kn")}}, 40);
    EXPECT_EQ(CellValue(*balloon).find('8'), 0u) << CellValue(*balloon);

    // A touch on the container closes it.
    chart_->didTouchContainerView();
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_EQ(balloon->superview(), nullptr);

    // Open again, the stop takes it away.
    console->collectionView()->tapItem({0, 0});
    const auto again = chart_->trackConsoleBalloon();
    ASSERT_TRUE(again);
    chart_->stopPlaybackAnimated(false);
    EXPECT_FALSE(chart_->trackConsoleBalloon());
    EXPECT_EQ(again->superview(), nullptr);
}

TEST_F(PlaybackChoicesTest, ThePadsDepthConsoleComesWithTheReplaysTrackInterfaceOnly) {
    struct Case {
        const char* name;
        bool pad;
    };
    for (const Case& c : {Case{"pad", true}, Case{"phone", false}}) {
        SCOPED_TRACE(c.name);
        Start(c.pad);
        // A recording's track interface makes none.
        chart_->addTrackUIElements(true);
        EXPECT_FALSE(chart_->verticalValuesPlaybackConsole());
        chart_->removeTrackUIElements();
        const host::Rect gps = chart_->gpsButton()->frame();

        chart_->startPlaybackWithTrack(Track());
        const auto console = chart_->verticalValuesPlaybackConsole();
        EXPECT_EQ(console != nullptr, c.pad);
        if (console) {
            EXPECT_EQ(console->identifier(), "verticalValuesConsole");
            EXPECT_EQ(console->superview(), chart_->view().get());
            EXPECT_EQ(console->frame().size, (host::Size{150, 70}));
            EXPECT_EQ(console->frame().maxY(), chart_->playbackBottomView()->frame().minY());
            EXPECT_DOUBLE_EQ(console->frame().minX(), chart_->gpsButton()->frame().minX());
            EXPECT_EQ(CellValue(*console), "--");
            chart_->playbackTrackValuesDidChange({{"currentDepth", Value("12", "m")}}, 5);
            EXPECT_EQ(CellValue(*console).find("12"), 0u) << CellValue(*console);
            // The track interface made again replaces it.
            chart_->addTrackUIElements(true);
            const auto replaced = chart_->verticalValuesPlaybackConsole();
            ASSERT_TRUE(replaced);
            EXPECT_NE(replaced, console);
            EXPECT_EQ(console->superview(), nullptr);
        }
        // The stop removes the replay's views and its settings model.
        auto segmented = std::make_shared<host::View>(host::Rect(0, 0, 100, 30));
        chart_->view()->addSubview(segmented);
        chart_->setSegmentedView(segmented);
        EXPECT_TRUE(chart_->setupModel());
        const auto shown = chart_->verticalValuesPlaybackConsole();
        chart_->stopPlaybackAnimated(false);
        EXPECT_FALSE(chart_->verticalValuesPlaybackConsole());
        if (shown) {
            EXPECT_EQ(shown->superview(), nullptr);
        }
        EXPECT_FALSE(chart_->segmentedView());
        EXPECT_EQ(segmented->superview(), nullptr);
        EXPECT_FALSE(chart_->setupModel());
        // The buttons are laid out as before the replay, not around its
        // console.
        EXPECT_EQ(chart_->gpsButton()->frame(), gps);
        Stop();
    }
}

}  // namespace
