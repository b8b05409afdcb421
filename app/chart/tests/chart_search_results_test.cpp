/*
 * Hands search results to the chart screen and checks what becomes of them: pins in the POI
 * overlay, a balloon, a moved map centre, or a waypoint when a route is being edited. Highlighted
 * lists reach the overlay only after a delay, and balloons and map moves take time too, so the
 * tests wait before they look, while the overlay's item list and selection can be read at once.
 * The last tests check how the centre shifts when a panel covers part of the map. The application
 * status and the stored settings outlive a single chart, so tests that loop over cases set them
 * again for each case.
 */
#include <gtest/gtest.h>

#include "app/chart/tests/chart_test_env.h"
#include "app/shell/orvi_main_view_container.h"
#include "host/window/host_window.h"

namespace chart_search_results_test {

using chart_test::ChartTest;

constexpr ::OrviMercatorPoint kCentre{1000000, 5000000};

// Places an item by its offset from kCentre, with y growing to the north: Result("a", 100) lies at
// (1000000, 5000100). The offsets are cut to whole units.
std::shared_ptr<OrviItem> Result(const std::string& name, double north, double east = 0) {
    auto item = std::make_shared<OrviItem>();
    item->itemName = name;
    item->itemType = kOrviItemMarker;
    item->geoPoint = {kCentre.x + static_cast<std::int32_t>(east),
                      kCentre.y + static_cast<std::int32_t>(north)};
    item->iconImage = host::Image::filled(16, 16, host::Color::rgba(0, 0.5, 0));
    return item;
}

class SearchResultsTest : public ChartTest {
protected:
    // The base class has to build the chart first, since the overlay is taken from it. The zoom of
    // 10 metres a point is what the distances in the tests below are reckoned with.
    void SetUp() override {
        ChartTest::SetUp();
        CenterAt(kCentre, 10);
        poi_ = chart_->poiOverlayController();
    }
    // Icon work may still be running when a test ends, so it is cancelled and given up to ten
    // seconds to finish before the chart goes. The result of the wait is dropped: a timeout does
    // not fail the test.
    void TearDown() override {
        poi_->iconOperationQueue().cancelAllOperations();
        (void)poi_->iconOperationQueue().waitUntilAllOperationsAreFinished(
            std::chrono::seconds(10));
        ChartTest::TearDown();
    }
    ::OrviMercatorPoint Centre() {
        // The map point now under the middle of the phone's screen, so it changes whenever the map
        // moves.
        return GeoAt({chart_test::kScreenW / 2, chart_test::kScreenH / 2});
    }

    std::shared_ptr<brisel::POIOverlayController> poi_;
};

TEST_F(SearchResultsTest, ResultsArriveASecondAfterTheZoomAndTheSameListOnlyReloadsIcons) {
    // The two results lie 40000 apart from north to south, while 844 points at 10 metres show only
    // 8440, so the map must zoom out to hold both.
    const std::vector<std::shared_ptr<OrviItem>> results = {Result("a", 20000, -10000),
                                                            Result("b", -20000, 10000)};
    chart_->searchResultsHighlight(results);
    EXPECT_TRUE(poi_->enableOverlay);
    // The two waits bracket the delay: no pins at 0.9 seconds, both at 1.1.
    Wait(0.9);
    EXPECT_TRUE(poi_->itemViewArray().empty()) << "not before the second";
    Wait(0.2);
    ASSERT_EQ(poi_->itemViewArray().size(), 2u);
    Wait(2);
    const float mpu = manager_->metersPerUnits();
    EXPECT_GT(mpu, 10) << "zoomed out to the results";
    // The array holds pointers, so the comparison below passes only if the same pin views are
    // still there and were not built anew.
    const auto pins = poi_->itemViewArray();
    const ::OrviMercatorPoint centre = Centre();
    chart_->searchResultsHighlight(results);
    Wait(2);
    EXPECT_EQ(poi_->itemViewArray(), pins);
    EXPECT_FLOAT_EQ(manager_->metersPerUnits(), mpu);
    EXPECT_EQ(Centre(), centre);
}

TEST_F(SearchResultsTest, AListGivenTwiceBeforeItArrivesIsShownOnce) {
    const std::vector<std::shared_ptr<OrviItem>> results = {Result("a", 100), Result("b", -100)};
    chart_->searchResultsHighlight(results);
    // The second call starts the second over. The first list would have come at 1.0 but nothing is
    // there at 1.2; the second is due at 1.5 and is there at 1.6.
    Wait(0.5);
    chart_->searchResultsHighlight(results);
    Wait(0.7);
    EXPECT_TRUE(poi_->itemViewArray().empty()) << "the first request was cancelled";
    Wait(0.4);
    EXPECT_EQ(poi_->itemViewArray().size(), 2u);
}

TEST_F(SearchResultsTest, ClearingResetsTheMapStyleOnlyWhenItWasNotZero) {
    struct Case {
        std::int64_t style;
    };
    for (const Case c : {Case{0}, Case{2}}) {
        // Stored, not applied: the setter answers NO for this key.
        (void)Quenmar::setParameterValue(host::SettingValue::Integer(c.style), "mapStyle");
        // The default of -1 tells a missing key from a stored 0, here and in the check after
        // clearing.
        ASSERT_EQ(Quenmar::integerParameter("mapStyle", -1), c.style);
        chart_->searchResultsHighlight({Result("a", 0)});
        Wait(1.5);
        // Puts a balloon on the map so that clearing the results has one to take away.
        chart_->balloonOverlayController()->showBalloonForItem(Result("shown", 0));
        Wait(0.5);
        chart_->searchResultsHighlight({});
        Wait(0.1);
        EXPECT_EQ(Quenmar::integerParameter("mapStyle", -1), 0) << c.style;
        EXPECT_FALSE(poi_->enableOverlay);
        EXPECT_TRUE(poi_->itemViewArray().empty());
        EXPECT_FALSE(chart_->balloonOverlayController()->balloonIsOnView());
        // A disabled overlay shows nothing until results come again.
        poi_->showItems({Result("late", 0)});
        EXPECT_TRUE(poi_->itemViewArray().empty());
    }
}

TEST_F(SearchResultsTest, ChoosingAResultSelectsItShowsItsBalloonAndCentresIt) {
    const auto chosen = Result("chosen", 3000, 2000);
    chart_->searchResultItemDidSelect(chosen);
    // The list and the selection are set within the call itself; the balloon and the map's move
    // are looked at only after the wait.
    EXPECT_EQ(poi_->itemList(), std::vector<std::shared_ptr<OrviItem>>{chosen});
    EXPECT_EQ(poi_->currentSelectedItem(), chosen);
    Wait(0.5);
    EXPECT_TRUE(chart_->balloonOverlayController()->balloonIsOnView());
    EXPECT_EQ(chart_->balloonOverlayController()->item(), chosen);
    const ::OrviMercatorPoint centre = Centre();
    // A tolerance of 20 metres is two points at the starting zoom.
    EXPECT_NEAR(centre.x, chosen->geoPoint.x, 20);
    EXPECT_NEAR(centre.y, chosen->geoPoint.y, 20);
    // The chosen one again: nothing happens.
    chart_->balloonOverlayController()->hideBalloonAnimated(false);
    chart_->POIItemSelected(chosen);
    Wait(0.5);
    EXPECT_FALSE(chart_->balloonOverlayController()->balloonIsOnView());
}

TEST_F(SearchResultsTest, DuringRouteEditingWithTheSearchOpenAResultBecomesAWaypoint) {
    struct Case {
        int routeMode;
        bool searchOpen;
        bool waypoint;
    };
    // A waypoint needs both an editing mode and an open search. The last three rows each lack one
    // of the two.
    const Case cases[] = {{brisel::kRouteModeEditing, true, true},
                          {brisel::kRouteModeAutoEditing, true, true},
                          {brisel::kRouteModeEditing, false, false},
                          {brisel::kRouteModeNone, true, false},
                          {brisel::kRouteModeFollowing, true, false}};
    auto& status = brisel::ApplicationStatus::defaultInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.routeMode) + (c.searchOpen ? " search open" : ""));
        fakes_->route->log.clear();
        fakes_->route->setRouteMode(c.routeMode);
        status.setStatus(brisel::kStatusSearch, c.searchOpen);
        // Drops the selection left by the row before, so that the checks on currentSelectedItem
        // speak of this row alone.
        chart_->deselectItem();
        const auto item = Result("wp", 100);
        // Each waypoint closes the search: it is opened again for the next.
        chart_->searchResultItemDidSelect(item);
        status.setStatus(brisel::kStatusSearch, c.searchOpen);
        chart_->searchDidTapGPSection();
        status.setStatus(brisel::kStatusSearch, c.searchOpen);
        const auto tapped = Result("tapped", 200);
        chart_->poiOverlayItemDidSelect(tapped);
        if (c.waypoint) {
            // The whole log is compared, so the calls must come once each and in this order: the
            // chosen result, the GPS section, the tapped pin.
            EXPECT_EQ(
                fakes_->route->log.calls(),
                (std::vector<std::string>{"addWayPointFromSearchWithItem wp", "addWayPointFromGps",
                                          "addWayPointFromSearchWithItem tapped"}));
            EXPECT_FALSE(poi_->currentSelectedItem());
        } else {
            EXPECT_TRUE(fakes_->route->log.callsStartingWith("addWayPoint").empty());
            EXPECT_EQ(poi_->currentSelectedItem(), nullptr) << "the tapped one is not shown";
        }
        status.setStatus(brisel::kStatusSearch, false);
    }
    fakes_->route->setRouteMode(brisel::kRouteModeNone);
}

TEST_F(SearchResultsTest, ATappedPinReachesTheChartScreenAsItsDelegate) {
    const auto a = Result("a", 0);
    chart_->searchResultsHighlight({a, Result("b", 500)});
    Wait(1.5);
    // The last view belongs to the first result: tapping back() has to select a, not b.
    poi_->iconDidSelect(*poi_->itemViewArray().back());
    EXPECT_EQ(poi_->currentSelectedItem(), a);
}

TEST_F(SearchResultsTest, DeselectedSearchCellTakesThePinsAway) {
    const auto a = Result("a", 0);
    chart_->searchResultItemDidSelect(a);
    poi_->deselectSelectedItem();
    EXPECT_TRUE(poi_->itemViewArray().empty());
    EXPECT_TRUE(poi_->itemList().empty());
}

TEST_F(SearchResultsTest, HighlightingForTheFloatingPanelShowsJustThatItem) {
    // Starts from a selected item, so the checks show that the selection is dropped and the list
    // replaced, not added to.
    chart_->searchResultItemDidSelect(Result("old", 0));
    const auto item = Result("panel", 100);
    chart_->highlightItemForFloatingContainer(item);
    EXPECT_EQ(poi_->itemList(), std::vector<std::shared_ptr<OrviItem>>{item});
    EXPECT_FALSE(poi_->currentSelectedItem());
    EXPECT_FALSE(chart_->balloonOverlayController()->balloonIsOnView());
}

// Centring: at 10 metres a point on a 390 x 844 phone.
TEST_F(SearchResultsTest, OnAPhoneThePointRisesAboveAnOpenFloatingPanel) {
    const ::OrviMercatorPoint p{kCentre.x + 1000, kCentre.y + 1000};
    EXPECT_EQ(chart_->VisibleMapCentreFor(p), p) << "no panel";
    fakes_->floatingPanel->onScreen = true;
    fakes_->floatingPanel->portraitHalfHeight = 300;
    // H' = 844 - 300; the point lies (844 / 2 - 544 / 2) = 150 points above.
    const double m = manager_->metersPerUnits();
    // The centre moves south for the point to rise, hence the minus. At 10 metres a point that is
    // 150 * 10 = 1500, from 5001000 down to 4999500.
    const auto up = static_cast<std::int32_t>(p.y - 150 * m);
    EXPECT_EQ(chart_->VisibleMapCentreFor(p), (::OrviMercatorPoint{p.x, up}));
    chart_->centerGeoPointOnVisibleMap(p, nullptr);
    Wait(2);
    const ::OrviMercatorPoint centre = Centre();
    EXPECT_NEAR(centre.x, p.x, 20);
    EXPECT_NEAR(centre.y, up, 20);
    // The point itself then shows half the panel's half height above the centre.
    OrviContainerView& c = *manager_->containerView();
    // View coordinates grow downwards, the other way from the map's y: 150 points above the middle
    // is 422 - 150 = 272.
    const host::Point shown = c.convertPointTo(c.viewPointForGeoPoint(p), window_.get());
    EXPECT_NEAR(shown.y, chart_test::kScreenH / 2 - 150, 2);
}

TEST_F(SearchResultsTest, CentringWithAnItemMarksIt) {
    const auto item = Result("marked", 0);
    chart_->centerGeoPointOnVisibleMap(item->geoPoint, item);
    EXPECT_EQ(poi_->itemList(), std::vector<std::shared_ptr<OrviItem>>{item});
}

// On a pad with the left panel open in portrait the point moves east of the
// panel: by half the panel's width.
class SearchResultsPadTest : public ChartTest {
protected:
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPad, false);
        // Ends SetUp if the helper has failed, so the zoom is not set on a chart that was not
        // shown.
        ASSERT_NO_FATAL_FAILURE(ShowInMainContainer());
        Wait(1);
        manager_->setMetersPerUnits(10);
    }
};

TEST_F(SearchResultsPadTest, TheOpenLeftPanelMovesThePointByHalfItsWidth) {
    const ::OrviMercatorPoint p{kCentre.x, kCentre.y};
    EXPECT_EQ(chart_->VisibleMapCentreFor(p), p) << "panel closed";
    root_->setPreferredLeftContainerWidth(300);
    root_->openLeftBarAnimated(false);
    Wait(1);
    ASSERT_TRUE(root_->isLeftContainerViewOpen());
    const double m = manager_->metersPerUnits();
    // The real width is read back, as 300 was only a preference. If it is 300 at 10 metres a
    // point, the centre moves west by 150 * 10 = 1500, from 1000000 to 998500, and the point
    // appears that much further east.
    const double P = root_->getLeftContainerWidth();
    const ::OrviMercatorPoint moved = chart_->VisibleMapCentreFor(p);
    EXPECT_EQ(moved.y, p.y);
    EXPECT_EQ(moved.x, static_cast<std::int32_t>(p.x - P / 2 * m));
}

}  // namespace chart_search_results_test
