// The chart screen's tide and current view: the station's screen in the
// bottom panel, the user's water level kept and restored, the prediction
// time offset and the favourites kept by name.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/chart/tests/chart_window_test_env.h"
#include "app/settings/setup_model.h"
#include "app/shell/application_status.h"
#include "app/shell/favorites_import.h"
#include "app/weather/tide_current_screens.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "engine/weather/orvi_weather_services.h"

namespace {

using brisel::TideCurrentScreen;

// Stands in for a station record with a fixed type; in the tests below 0 opens a tide screen and 1
// a current screen.
class Station final : public OrviStationDetail {
public:
    explicit Station(std::int32_t type) : type_(type) {}
    std::int32_t stationType() const override { return type_; }

private:
    std::int32_t type_;
};

// Without a type the details stay empty, which gives a station item that has no record.
std::shared_ptr<OrviItem> StationItem(const std::string& name, std::optional<std::int32_t> type) {
    auto item = std::make_shared<OrviItem>();
    item->itemType = kOrviItemTideCurrent;
    item->itemName = name;
    item->geoPoint = {1000, 2000};
    if (type) {
        item->details[kOrviTCStationDetailsKey] = host::ObjectHandle(
            std::static_pointer_cast<OrviStationDetail>(std::make_shared<Station>(*type)));
    }
    return item;
}

class TideViewTest : public chart_test::WindowChartTest {
protected:
    void SetUp() override {
        Start();
        // A level left over from elsewhere would be saved as the user's own when a tide screen
        // opens, so each test starts from 0.
        brisel::SetupModel().updateWaterLevel(0);
    }
    void TearDown() override {
        brisel::SetupModel().updateWaterLevel(0);
        WindowChartTest::TearDown();
    }
    // A new model is made for each call, yet it sees levels set through others, so the level lives
    // outside the model object.
    float Level() const { return brisel::SetupModel().getWaterLevel(); }
    bool Status(brisel::StatusMask mask) const {
        return brisel::ApplicationStatus::defaultInstance().isStatusEnabled(mask);
    }
    std::shared_ptr<TideCurrentScreen> Screen() const { return chart_->tideCurrentScreen(); }
};

TEST_F(TideViewTest, ATideScreenOpensInTheBottomPanelOnTheStation) {
    auto station = StationItem("Brest", 0);
    chart_->showTCView(station, true);
    Wait(1);
    ASSERT_TRUE(Screen());
    EXPECT_EQ(Screen()->kind(), TideCurrentScreen::Kind::Tide);
    EXPECT_EQ(Screen()->station(), station);
    EXPECT_FALSE(Screen()->favorite());
    EXPECT_TRUE(Screen()->loadedDate().has_value());
    EXPECT_EQ(root_->bottomBarViewController(), Screen());
    EXPECT_TRUE(Status(brisel::kStatusTide));
    EXPECT_EQ(brisel::OrviMapController::getCurrentMapLinkMode(), 2);
    ASSERT_EQ(chart_->tcOverlayController()->itemList().size(), 1u);
    // The overlay holds the very item passed in, not a copy.
    EXPECT_EQ(chart_->tcOverlayController()->itemList()[0], station);
    EXPECT_EQ(manager_->orviMapView()->geoCenter(), station->geoPoint);
}

TEST_F(TideViewTest, ClosingRestoresTheLevelFromBeforeTheScreen) {
    // Set before the screen opens, because opening is the moment when the present level is saved.
    brisel::SetupModel().updateWaterLevel(1.5f);
    chart_->showTCView(StationItem("Brest", 0), false);
    Wait(1);
    EXPECT_FLOAT_EQ(defaults_->Float("UserWaterLevel"), 1.5f);
    // The screen applies levels the user tries.
    Screen()->delegate()->didWaterLevelChanged(3.0f);
    // A second try replaces the first in the level, while the saved 1.5 must stay as it was.
    Screen()->delegate()->didWaterLevelChanged(4.0f);
    Wait(1);
    EXPECT_FLOAT_EQ(Level(), 4.0f);
    chart_->operationsClosingTCView();
    Wait(1);
    EXPECT_FLOAT_EQ(Level(), 1.5f);
    // The entry exists just while a level waits to be restored; left behind, it would look like a
    // level still to be brought back.
    EXPECT_FALSE(defaults_->Contains("UserWaterLevel"));
}

TEST_F(TideViewTest, ASecondTideScreenKeepsTheUsersOwnLevel) {
    brisel::SetupModel().updateWaterLevel(1.0f);
    chart_->showTCView(StationItem("Brest", 0), false);
    Wait(1);
    // The level is now 2.5 while 1.0 is saved. Opening the second screen must not save again, or
    // closing would restore 2.5.
    Screen()->delegate()->didWaterLevelChanged(2.5f);
    chart_->showTCView(StationItem("Roscoff", 0), false);
    Wait(1);
    EXPECT_FLOAT_EQ(defaults_->Float("UserWaterLevel"), 1.0f);
    chart_->operationsClosingTCView();
    Wait(1);
    EXPECT_FLOAT_EQ(Level(), 1.0f) << "the temporary level must not become the user's";
}

TEST_F(TideViewTest, ACurrentStationLeavesTheLevelAlone) {
    brisel::SetupModel().updateWaterLevel(2.0f);
    chart_->showTCView(StationItem("Raz de Sein", 1), false);
    Wait(1);
    ASSERT_TRUE(Screen());
    EXPECT_EQ(Screen()->kind(), TideCurrentScreen::Kind::Current);
    EXPECT_TRUE(Status(brisel::kStatusCurrent));
    EXPECT_FALSE(defaults_->Contains("UserWaterLevel"));
    // Changed while the screen is open. Nothing was saved for a current station, so closing has
    // nothing to restore and 5.0 stays.
    brisel::SetupModel().updateWaterLevel(5.0f);
    chart_->operationsClosingTCView();
    Wait(1);
    EXPECT_FLOAT_EQ(Level(), 5.0f);
}

TEST_F(TideViewTest, AStationWithoutItsRecordIsATideStationAndOtherItemsOnlyMoveTheMap) {
    chart_->showTCView(StationItem("Unknown", std::nullopt), false);
    Wait(1);
    ASSERT_TRUE(Screen());
    EXPECT_EQ(Screen()->kind(), TideCurrentScreen::Kind::Tide);
    // Closed first, so that the missing screen below is due to the item and not to the earlier
    // station.
    chart_->operationsClosingTCView();

    auto place = std::make_shared<OrviItem>();
    place->itemType = kOrviItemChartFeature;
    place->geoPoint = {5000, 6000};
    chart_->showTCView(place, false);
    Wait(1);
    EXPECT_FALSE(Screen());
    EXPECT_EQ(manager_->orviMapView()->geoCenter(), place->geoPoint);
}

TEST_F(TideViewTest, APredictionTimeShiftsTheStationsAndClosingBringsThemBack) {
    chart_->showTCView(StationItem("Brest", 0), false);
    Wait(1);
    Screen()->delegate()->predictionDateChangedTo(std::chrono::system_clock::now() +
                                                  std::chrono::hours(1));
    // One hour is 3600 seconds. The 5 seconds of tolerance cover the time that passes between
    // taking the clock here and reading it again in the chart.
    EXPECT_NEAR(manager_->timeOffsetTC(), 3600, 5);
    chart_->operationsClosingTCView();
    // There is no wait after closing, so the offset and the stations must be reset before the call
    // returns.
    EXPECT_EQ(manager_->timeOffsetTC(), 0);
    EXPECT_TRUE(chart_->tcOverlayController()->itemList().empty());
}

TEST_F(TideViewTest, FavouritesAreKeptByNameMostRecentFirst) {
    auto brest = StationItem("Brest", 0);
    auto sameName = StationItem("Brest", 1);
    auto roscoff = StationItem("Roscoff", 0);
    chart_->itemSelectedAsfavorite(brest);
    // Same name but another type: it must not add a second entry, so three calls leave two
    // favourites.
    chart_->itemSelectedAsfavorite(sameName);
    chart_->itemSelectedAsfavorite(roscoff);
    ASSERT_EQ(chart_->favorites().size(), 2u);
    EXPECT_EQ(chart_->favorites()[0]->itemName(), "Roscoff");
    EXPECT_EQ(chart_->favorites()[1]->itemName(), "Brest");
    EXPECT_TRUE(chart_->isItemFavorite(sameName)) << "compared by name only";

    // Opening a favourite tells its screen so.
    chart_->showTCView(StationItem("Roscoff", 0), false);
    Wait(1);
    // The screen was opened with a newly made Roscoff item, so the match cannot rest on object
    // identity.
    EXPECT_TRUE(Screen()->favorite());
    chart_->operationsClosingTCView();

    // The stored list holds the same names in the same order.
    const auto stored = brisel::DecodeFavorites(defaults_->Data("favoritesArray").value());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0]->itemName(), "Roscoff");

    // Removing through the other Brest object takes out the one entry by that name, and Roscoff
    // remains.
    chart_->itemUnSelectedAsfavorite(sameName);
    ASSERT_EQ(chart_->favorites().size(), 1u);
    EXPECT_FALSE(chart_->isItemFavorite(brest));
}

TEST_F(TideViewTest, ClearingTheFavouritesStoresAnEmptyListAndTellsSo) {
    chart_->itemSelectedAsfavorite(StationItem("Brest", 0));
    int told = 0;
    // Limited to notices sent by this chart. The lambda refers to a local counter, so the observer
    // is removed before the test ends.
    host::NotificationCenter::defaultCenter().addObserver(
        this, "favoritesHasChanged", chart_.get(), [&told](const host::Notification&) { ++told; });
    chart_->clearFavoriteList();
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(chart_->favorites().empty());
    // An entry must still be there: clearing stores an empty list rather than deleting the key,
    // and a list that fails to decode would stop the test at the next line.
    const auto stored = brisel::DecodeFavorites(defaults_->Data("favoritesArray").value());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->empty());
}

}  // namespace
