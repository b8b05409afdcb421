// The least routes screens and their replaceable makers.
#include "app/routes/route_screens.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/features/orvi_item.h"

namespace brisel {
namespace {

TEST(RouteScreensTest, TheDetailsKeepTheirRouteAndDelegatesWithoutOwningThem) {
    auto route = std::make_shared<OrviItem>();
    const auto details = RouteScreens().routeDetails(route, {}, {});
    ASSERT_TRUE(details);
    EXPECT_EQ(details->route(), route);
    EXPECT_EQ(details->delegate(), nullptr);
    EXPECT_EQ(details->searchDelegate(), nullptr);
    EXPECT_EQ(details->title(), "Route");
    const auto list = RouteScreens().routeList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Routes");
}

TEST(RouteScreensTest, ATestsMakerStandsInUntilTheDefaultsAreBack) {
    int made = 0;
    RouteScreenMakers makers;
    makers.routeList = [&made] {
        ++made;
        return std::make_shared<RouteListTableViewController>();
    };
    SetRouteScreensForTests(makers);
    EXPECT_TRUE(RouteScreens().routeList());
    // The details maker left empty stays the default one.
    EXPECT_TRUE(RouteScreens().routeDetails(nullptr, {}, {}));
    EXPECT_EQ(made, 1);
    SetRouteScreensForTests({});
    EXPECT_TRUE(RouteScreens().routeList());
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace brisel
