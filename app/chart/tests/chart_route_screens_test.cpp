// The routes screens the chart opens and the menu it closes.
#include <gtest/gtest.h>

#include <memory>

#include "app/chart/tests/chart_window_test_env.h"
#include "app/chart/views/main_toolbar.h"
#include "app/routes/route_screens.h"
#include "app/ui/orvi_navigation_controller.h"
#include "engine/features/orvi_item.h"

namespace {

using brisel::OrviUINavigationController;

class RouteScreensTest : public chart_test::WindowChartTest {
protected:
    // The makers a test installs hold references to that test's local counters, so they are
    // replaced with an empty set before the base class takes the chart down.
    void TearDown() override {
        brisel::SetRouteScreensForTests({});
        WindowChartTest::TearDown();
    }
    // Null both when nothing is presented and when the presented controller is not a navigation
    // controller.
    OrviUINavigationController* Shown() const {
        return dynamic_cast<OrviUINavigationController*>(Presented());
    }
    // Takes the bottom screen of the navigation stack and casts it to the asked type. No
    // navigation controller, an empty stack and a screen of another type all give null, so one
    // ASSERT_TRUE on the result covers the three.
    template <typename Screen>
    std::shared_ptr<Screen> ShownScreen() const {
        auto* navigation = Shown();
        if (!navigation || navigation->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<Screen>(navigation->viewControllers().front());
    }
};

TEST_F(RouteScreensTest, TheRouteListOpensWithItsToolbarAndBackToTheMap) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "phone");
        Start(pad);
        chart_->showRoutesArchieve();
        Wait(1);
        ASSERT_TRUE(ShownScreen<brisel::RouteListTableViewController>());
        EXPECT_TRUE(Shown()->selectorsEnabled());
        EXPECT_FALSE(Shown()->isToolbarHidden());
        EXPECT_TRUE(Shown()->returnToMap());
        // Comparing with pad checks both ways: a form sheet on the pad, and some other style on
        // the phone.
        EXPECT_EQ(Shown()->modalPresentationStyle() == host::ModalPresentationStyle::FormSheet,
                  pad);
        DismissPresented();
        Stop();
    }
}

TEST_F(RouteScreensTest, APhoneShowsTheCurrentRoutesDetailsAPadTheList) {
    Start(false);
    auto route = std::make_shared<OrviItem>();
    route->itemName = "Harbour run";
    fakes_->route->route = route;
    chart_->showRouteDetails();
    Wait(1);
    const auto details = ShownScreen<brisel::RouteDetailsViewController>();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->route(), route);
    EXPECT_EQ(details->delegate(), chart_->routeOverlayController());
    EXPECT_EQ(details->searchDelegate().get(),
              static_cast<brisel::SearchViewControllerDelegate*>(chart_.get()));
    EXPECT_EQ(Shown()->modalPresentationStyle(), host::ModalPresentationStyle::PageSheet);
    DismissPresented();
    Stop();

    // The pad asks for the list instead.
    int lists = 0;
    int detailsMade = 0;
    brisel::RouteScreenMakers makers;
    makers.routeList = [&lists] {
        ++lists;
        return std::make_shared<brisel::RouteListTableViewController>();
    };
    // Gives no screen at all, which is enough because the pad must not ask for one: the count has
    // to stay at zero.
    makers.routeDetails = [&detailsMade](auto, auto, auto) {
        ++detailsMade;
        return std::shared_ptr<brisel::RouteDetailsViewController>();
    };
    brisel::SetRouteScreensForTests(makers);
    Start(true);
    chart_->showRouteDetails();
    Wait(1);
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(detailsMade, 0);
    EXPECT_TRUE(ShownScreen<brisel::RouteListTableViewController>());
    DismissPresented();
}

TEST_F(RouteScreensTest, TheMenuClosesOnlyWhileItsButtonIsSelected) {
    Start(false);
    brisel::MainToolbar* toolbar = chart_->mainToolbar();
    ASSERT_TRUE(toolbar);
    auto* menu = toolbar->buttonAtIndex(2);
    ASSERT_TRUE(menu);
    // The left container is opened through the root and not by the button, so the button's
    // selected state is left to the test.
    root_->presentLeftController(std::make_shared<host::ViewController>(), false);
    Wait(1);
    ASSERT_TRUE(root_->isLeftContainerViewOpen());
    // The container is open in both halves and only the button's state differs, so the button
    // decides whether dismissMenu closes it.
    menu->setSelected(false);
    chart_->dismissMenu();
    Wait(1);
    EXPECT_TRUE(root_->isLeftContainerViewOpen());
    menu->setSelected(true);
    chart_->dismissMenu();
    Wait(1);
    EXPECT_FALSE(root_->isLeftContainerViewOpen());
}

}  // namespace
