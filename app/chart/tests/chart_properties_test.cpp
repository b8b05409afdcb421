// The chart screen's published properties, as the app's other screens reach
// them through the shell's facade.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/chart/tests/chart_test_env.h"
#include "app/shell/chart_view_controller_wrapper.h"
#include "app/tracks/track_details_view_controller.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/userdata/orvi_item_app_track.h"

namespace {

using brisel::ChartOperation;
using brisel::ChartViewController;
using Wrapper = brisel::ChartViewControllerWrapper;

// A row pairs the facade's function with a way to reach the same component on the chart itself, so
// that one test body can serve components of unrelated types.
struct ComponentCase {
    const char* name;
    ChartOperation operation;
    host::ObjectHandle (*published)();
    std::function<const void*(ChartViewController&)> held;
    // Made with the chart screen (else none until another part makes it).
    bool made;
};

// Drops the type so that the address can be compared with a handle's identity. An empty pointer
// gives null, which is what a component not yet made must yield.
template <typename T>
const void* Address(const std::shared_ptr<T>& object) {
    return object.get();
}

class PropertyTest : public chart_test::ChartTest,
                     public testing::WithParamInterface<ComponentCase> {};

// Compares identity and not content: the facade must hand out the chart's own object, and a copy
// would fail.
TEST_P(PropertyTest, EachComponentIsPublishedAsTheChartScreenHoldsIt) {
    const ComponentCase& c = GetParam();
    EXPECT_TRUE(chart_->respondsTo(c.operation));
    const void* held = c.held(*chart_);
    // Checked separately because two nulls would also agree below. Without it, a component that
    // was never made would pass unnoticed.
    EXPECT_EQ(held != nullptr, c.made);
    EXPECT_EQ(c.published().identity(), held);
}

// One row per component: its name, the facade's call and the chart screen's
// own accessor.
// clang-format off
#define CHART_COMPONENT(name, made)                                      \
    ComponentCase{#name, ChartOperation::name, &Wrapper::name,           \
                  [](ChartViewController& chart) { return Address(chart.name()); }, made}
// clang-format on

INSTANTIATE_TEST_SUITE_P(
    Components, PropertyTest,
    testing::Values(
        CHART_COMPONENT(udsManager, true), CHART_COMPONENT(udsMediator, true),
        CHART_COMPONENT(consoleController, true), CHART_COMPONENT(plotterLinkManager, true),
        CHART_COMPONENT(tracksAndPlaybackOverlayController, true),
        CHART_COMPONENT(routeOverlayController, true), CHART_COMPONENT(lsdOVerlayController, true),
        CHART_COMPONENT(markerOverlayController, true),
        CHART_COMPONENT(distanceOverlayController, true),
        CHART_COMPONENT(forecastOverlayController, true),
        CHART_COMPONENT(balloonOverlayController, true),
        CHART_COMPONENT(ugcOverlayController, true), CHART_COMPONENT(gpsOverlayController, true),
        CHART_COMPONENT(warningOverlayController, true),
        CHART_COMPONENT(poiOverlayController, true), CHART_COMPONENT(tcOverlayController, true),
        CHART_COMPONENT(trackPoiOverlayController, true),
        CHART_COMPONENT(sharedLocationOverlayController, true),
        CHART_COMPONENT(aisOverlayController, true),
        CHART_COMPONENT(liveTrackOverlayController, true), CHART_COMPONENT(squareView, false),
        CHART_COMPONENT(scaleView, true), CHART_COMPONENT(depthView, false),
        CHART_COMPONENT(plusButton, true), CHART_COMPONENT(minusButton, true),
        CHART_COMPONENT(distanceButton, true), CHART_COMPONENT(gpsButton, true),
        CHART_COMPONENT(addMarkerOnTheFly, true),
        CHART_COMPONENT(resultNavigationController, false),
        // The toolbar goes out as the view it is.
        ComponentCase{"mainToolbar", ChartOperation::mainToolbar, &Wrapper::mainToolbar,
                      [](ChartViewController& chart) -> const void* {
                          // Converted to the view base first, because a base part may have a
                          // different address from the whole object and the comparison is by
                          // address.
                          return static_cast<host::View*>(chart.mainToolbar());
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

#undef CHART_COMPONENT

using ChartPropertiesTest = chart_test::ChartTest;

// The table above lists the square as not made, so this covers the time when it exists. Its
// removal is checked without a wait: the facade must stop publishing it at once.
TEST_F(ChartPropertiesTest, TheDownloadSquareIsPublishedWhileItIsShown) {
    chart_->addSquareView();
    Wait(0.5);
    ASSERT_TRUE(chart_->squareView());
    EXPECT_EQ(Wrapper::squareView().identity(), chart_->squareView().get());
    chart_->removeSquareView();
    EXPECT_TRUE(Wrapper::squareView().empty());
}

// The chart does not make this stack itself. It is empty in the table above until someone sets it,
// and then the facade gives out that same object.
TEST_F(ChartPropertiesTest, TheSearchResultsStackIsPublishedOnceSet) {
    auto navigation = std::make_shared<brisel::OrviUINavigationController>(
        std::make_shared<host::ViewController>(), false);
    chart_->setResultNavigationController(navigation);
    EXPECT_EQ(Wrapper::resultNavigationController().identity(), navigation.get());
}

// Writing goes through the facade, while reading is done both there and on the chart, so a facade
// that merely remembered the value itself would be caught.
struct SwitchCase {
    const char* name;
    void (*set)(bool);
    bool (*published)();
    std::function<bool(ChartViewController&)> held;
};

class SwitchPropertyTest : public chart_test::ChartTest,
                           public testing::WithParamInterface<SwitchCase> {};

// Whatever the flag starts as, on, off and on again takes it through a change in both directions.
TEST_P(SwitchPropertyTest, EachWritableFlagIsReadBackAsWritten) {
    const SwitchCase& c = GetParam();
    for (const bool on : {true, false, true}) {
        c.set(on);
        EXPECT_EQ(c.published(), on);
        EXPECT_EQ(c.held(*chart_), on);
    }
}

// The last argument turns each row's name into part of the test's name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchPropertyTest,
    testing::Values(SwitchCase{"weatherIsActive", &Wrapper::setWeatherIsActive,
                               &Wrapper::weatherIsActive,
                               [](ChartViewController& c) { return c.weatherIsActive(); }},
                    SwitchCase{"mapTilesButtonPressed", &Wrapper::setMapTilesButtonPressed,
                               &Wrapper::mapTilesButtonPressed,
                               [](ChartViewController& c) { return c.mapTilesButtonPressed(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Like the switches but without a setter, for flags that these rows only read.
struct QuestionCase {
    const char* name;
    ChartOperation operation;
    bool (*published)();
    std::function<bool(ChartViewController&)> held;
};

class QuestionPropertyTest : public chart_test::ChartTest,
                             public testing::WithParamInterface<QuestionCase> {};

// No particular value is expected, only that both sides agree. A facade stuck at the value the
// flag has after set-up would pass here, which is why the wind flag also gets a test that changes
// it.
TEST_P(QuestionPropertyTest, EachFlagIsPublishedAsTheChartScreenHoldsIt) {
    const QuestionCase& c = GetParam();
    EXPECT_TRUE(chart_->respondsTo(c.operation));
    EXPECT_EQ(c.published(), c.held(*chart_));
}

INSTANTIATE_TEST_SUITE_P(
    Questions, QuestionPropertyTest,
    testing::Values(QuestionCase{"isCentered", ChartOperation::isCentered, &Wrapper::isCentered,
                                 [](ChartViewController& c) { return c.isCentered(); }},
                    QuestionCase{"gpsIsActive", ChartOperation::gpsIsActive, &Wrapper::gpsIsActive,
                                 [](ChartViewController& c) { return c.gpsIsActive(); }},
                    QuestionCase{"isWindOverlayActive", ChartOperation::isWindOverlayActive,
                                 &Wrapper::isWindOverlayActive,
                                 [](ChartViewController& c) { return c.isWindOverlayActive; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag is a plain public member of the chart, written here directly. The facade has to follow
// it both ways, so it cannot be answering with a constant.
TEST_F(ChartPropertiesTest, TheWindFlagIsPublishedWhileTheAnimationRuns) {
    chart_->isWindOverlayActive = true;
    EXPECT_TRUE(Wrapper::isWindOverlayActive());
    chart_->isWindOverlayActive = false;
    EXPECT_FALSE(Wrapper::isWindOverlayActive());
}

// Read back from the chart as well as the facade, to show that the value arrived there.
TEST_F(ChartPropertiesTest, TheFuelUnitIsReadAndWritten) {
    Wrapper::setFuelUnit(2);
    EXPECT_EQ(Wrapper::fuelUnit(), 2);
    EXPECT_EQ(chart_->fuelUnit(), 2);
}

// The list crosses the facade inside an object handle, so reading it back means asking the handle
// for the exact list type.
TEST_F(ChartPropertiesTest, TheFavouritesAreReadAndWrittenAndClearedThroughTheFacade) {
    auto buoy =
        std::make_shared<brisel::FavoriteItem>(brisel::FavoriteItem::Kind::GeoStandard, "Buoy");
    Wrapper::setFavorites(
        host::ObjectHandle(std::make_shared<brisel::FavoriteItems>(brisel::FavoriteItems{buoy})));
    ASSERT_EQ(chart_->favorites().size(), 1u);
    // Compares pointers, so the chart holds the very item that was handed in and not a copy of it.
    EXPECT_EQ(chart_->favorites().front(), buoy);
    const auto published = Wrapper::favorites().get<brisel::FavoriteItems>();
    ASSERT_TRUE(published);
    EXPECT_EQ(*published, chart_->favorites());
    // The user data cleaner's way to empty them.
    Wrapper::clearFavoriteList();
    EXPECT_TRUE(chart_->favorites().empty());
    // Clearing empties the list but leaves its key in the defaults, so the presence of the key
    // does not mean that there are favourites.
    EXPECT_TRUE(defaults_->Contains("favoritesArray"));
    // No list is an empty one.
    Wrapper::setFavorites(
        host::ObjectHandle(std::make_shared<brisel::FavoriteItems>(brisel::FavoriteItems{buoy})));
    // The list was filled again just before, so the empty handle has something to clear. It is
    // treated as an empty list and not ignored.
    Wrapper::setFavorites({});
    EXPECT_TRUE(chart_->favorites().empty());
}

// The photo browser's source is the replay's track details panel.
TEST_F(ChartPropertiesTest, ThePhotoBrowserSourceIsTheReplaysDetailsPanel) {
    // Nothing is published until a panel is set, so a caller has to be ready for an empty handle.
    EXPECT_TRUE(Wrapper::photoBrowserDataSourceDelegate().empty());
    auto panel = std::make_shared<brisel::TrackDetailsViewController>(
        std::make_shared<OrviItemAppTrack>(), false, nullptr, host::ObjectHandle(),
        host::ObjectHandle());
    Wrapper::setPhotoBrowserDataSourceDelegate(host::ObjectHandle(panel));
    // The source and the track details panel are one and the same on the chart: setting the source
    // through the facade also sets the panel.
    EXPECT_EQ(chart_->trackDetailsController(), panel);
    EXPECT_EQ(Wrapper::photoBrowserDataSourceDelegate().identity(), panel.get());
    // Anything else is no panel.
    Wrapper::setPhotoBrowserDataSourceDelegate(
        host::ObjectHandle(std::make_shared<host::ViewController>()));
    // A controller of another kind does not leave the earlier panel in place. The setter drops it,
    // and both the chart and the facade then have none.
    EXPECT_FALSE(chart_->trackDetailsController());
    EXPECT_TRUE(Wrapper::photoBrowserDataSourceDelegate().empty());
}

}  // namespace
