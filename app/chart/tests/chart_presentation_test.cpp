/*
 * Tests how the chart puts screens over whatever is on top, along with several smaller reactions
 * of the chart. A request made while the top is busy waits and tries again; once the top is free,
 * the controller is presented there inside a navigation controller. The tests read the result as
 * the chain of controllers above a root in a window of their own. Time matters throughout, because
 * a presentation comes later than the call that asks for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/settings/setup_model.h"
#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/weather/tide_details.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/quenmar.h"
#include "host/controller/host_alert_controller.h"
#include "host/controller/host_share_controllers.h"
#include "host/window/host_window.h"

namespace {

using brisel::ChartViewController;
using chart_test::ChartTest;

// Replaces the app's main window with one whose root is a plain controller, so what the chart
// presents on top can be followed from that root.
class PresentationTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        appWindow_ = std::make_shared<host::Window>(host::Rect(0, 0, 390, 844));
        root_ = std::make_shared<host::ViewController>();
        appWindow_->setRootViewController(root_);
        appWindow_->makeKeyAndVisible();
        // The provider holds a shared pointer to the window and so keeps it alive until another
        // provider takes its place.
        brisel::SetMainWindowProvider([w = appWindow_] { return w; });
    }
    // The provider goes first, since its copy of the pointer would otherwise outlive the reset
    // below. The base fixture is torn down last, after the window and root have been released.
    void TearDown() override {
        brisel::SetMainWindowProvider({});
        root_->dismiss(false);
        appWindow_.reset();
        root_.reset();
        ChartTest::TearDown();
    }
    // The controllers presented above the root, in order.
    std::vector<host::ViewController*> Chain() const {
        std::vector<host::ViewController*> chain;
        for (auto* c = root_->presentedViewController(); c != nullptr;
             c = c->presentedViewController()) {
            chain.push_back(c);
        }
        return chain;
    }

    std::shared_ptr<host::Window> appWindow_;
    std::shared_ptr<host::ViewController> root_;
};

// The controllers in the table are never presented, so their answers come from their kind alone.
// The screen after them is of the plain kind, which is not busy, so only its running transition
// can make it so.
TEST_F(PresentationTest, TheTopIsBusyUnderSheetsAlertsTidePagesAndTransitions) {
    struct Case {
        const char* kind;
        std::shared_ptr<host::ViewController> top;
        bool busy;
    };
    const std::vector<Case> cases{
        {"share sheet", std::make_shared<host::ActivityViewController>(std::vector<std::string>{}),
         true},
        {"social compose", std::make_shared<host::SocialComposeViewController>("service"), true},
        {"mail composer", std::make_shared<host::MailComposeViewController>(), true},
        {"alert", host::AlertController::make("t", "m", host::AlertControllerStyle::Alert), true},
        {"tide page", std::make_shared<brisel::TideDetails>(), true},
        {"plain screen", std::make_shared<host::ViewController>(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChartViewController::isBusyTopViewController(*c.top), c.busy) << c.kind;
    }
    // A screen while it is presented is busy until its transition ends.
    auto screen = std::make_shared<host::ViewController>();
    // Presented with animation, because the running transition is the thing being tested.
    ASSERT_TRUE(root_->present(screen, true));
    EXPECT_TRUE(ChartViewController::isBusyTopViewController(*screen));
    Wait(0.5);
    EXPECT_FALSE(ChartViewController::isBusyTopViewController(*screen));
    EXPECT_EQ(chart_->fetchTopViewController(), screen.get());
}

// The requests come at 0 and 0.2 s for the same page, and at 1.8 s the sheet is still alone
// although several half-second steps have passed. After the sheet goes the page appears once, so
// the second request did not add a presentation of its own.
TEST_F(PresentationTest, UnderABusyTopTwoCallersWaitInHalfSecondStepsAndPresentTheControllerOnce) {
    auto sheet = std::make_shared<host::ActivityViewController>(std::vector<std::string>{"x"});
    ASSERT_TRUE(root_->present(sheet, false));
    auto page = std::make_shared<host::ViewController>();
    chart_->presentViewControllerOnTopViewController(page);
    Wait(0.2);
    chart_->presentViewControllerOnTopViewController(page);  // a second caller
    Wait(1.6);
    EXPECT_EQ(Chain(), std::vector<host::ViewController*>{sheet.get()});
    // The sheet goes; the next step presents the page over the root.
    sheet->dismiss(false);
    Wait(1.5);
    const std::vector<host::ViewController*> chain = Chain();
    ASSERT_EQ(chain.size(), 1u);
    // The page is not presented bare: it arrives as the only screen of a navigation controller
    // with its bar hidden.
    auto* navigation = dynamic_cast<brisel::OrviUINavigationController*>(chain[0]);
    ASSERT_NE(navigation, nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->viewControllers()[0], page);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_FALSE(navigation->returnToMap());
    // Nothing is left waiting.
    Wait(2);
    // Two seconds are enough for four more steps, so a wait left over from the second caller would
    // have shown up as another controller in the chain.
    EXPECT_EQ(Chain().size(), 1u);
}

TEST_F(PresentationTest, AFreeTopTakesThePresentationAtTheNextTurnOfTheMainQueue) {
    auto page = std::make_shared<host::ViewController>();
    chart_->presentViewControllerOnTopViewController(page);
    // Looked at without any wait: even with a free top the call returns before anything is
    // presented, so a caller must not expect the page to be up yet.
    EXPECT_TRUE(Chain().empty());
    Wait(0.5);
    ASSERT_EQ(Chain().size(), 1u);
    // Two different controllers under a busy top each get their own wait.
    auto alert = host::AlertController::make("t", "m", host::AlertControllerStyle::Alert);
    // The alert goes over the navigation controller that now holds the page, which makes the top
    // busy again.
    root_->presentedViewController()->present(alert, false);
    auto first = std::make_shared<host::ViewController>();
    auto second = std::make_shared<host::ViewController>();
    chart_->presentViewControllerOnTopViewController(first);
    chart_->presentViewControllerOnTopViewController(second);
    Wait(1);
    // The two are the page's navigation controller and the alert, so both requests are still
    // waiting.
    EXPECT_EQ(Chain().size(), 2u);
    alert->dismiss(false);
    // The requests join only when they are for the same controller. These two differ, so both are
    // presented, one over the other.
    Wait(3);
    EXPECT_EQ(Chain().size(), 3u);  // page, then the first and the second
}

TEST_F(PresentationTest, SmallReactions) {
    // The same fuel unit again leaves the engine parameter alone.
    ASSERT_EQ(chart_->fuelUnit(), 1);
    // The engine's value is changed without telling the chart, which still holds 1. Setting 1
    // again is then no change for the chart, and the engine keeps 2. Going to 2 and back to 1 is a
    // real change and does reach the engine.
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "fuelUnit");
    chart_->setFuelUnit(1);
    EXPECT_EQ(Quenmar::parameterValueForKey("fuelUnit")->ToInteger(), 2);
    chart_->setFuelUnit(2);
    chart_->setFuelUnit(1);
    EXPECT_EQ(Quenmar::parameterValueForKey("fuelUnit")->ToInteger(), 1);
    EXPECT_EQ(chart_->fuelUnit(), 1);
    // The parameter belongs to the engine and not to this chart, so it is put back for whatever
    // runs next.
    Quenmar::resetParameterValueForKey("fuelUnit");

    // Easy view goes into the map settings and is told.
    int told = 0;
    // The observers count into local variables captured by reference, so they have to be removed
    // before this test returns.
    host::NotificationCenter::defaultCenter().addObserver(
        this, "easyViewChanged", nullptr, [&](const host::Notification&) { ++told; });
    chart_->setEasyViewStatus(true);
    EXPECT_TRUE(chart_->getEasyViewStatus());
    EXPECT_TRUE(Quenmar::mapSettings().easyViewEnabled());
    chart_->setEasyViewStatus(false);
    EXPECT_FALSE(chart_->getEasyViewStatus());
    // Each of the two calls is announced, the one switching off as well as the one switching on.
    EXPECT_EQ(told, 2);

    // Favourites are archived under their key and announced.
    int favourites = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "favoritesHasChanged", nullptr, [&](const host::Notification&) { ++favourites; });
    chart_->saveFavorite();
    EXPECT_TRUE(defaults_->Data("favoritesArray").has_value());
    EXPECT_EQ(favourites, 1);
    host::NotificationCenter::defaultCenter().removeObserver(this);

    // The distance to a point: the button selected, the status set and the
    // tool measuring from the boat.
    fakes_->gps->gpsOn = true;
    fakes_->gps->postFix(37.8, -122.5, 0, -1);
    // Converted from the same coordinates as the fix, so the target lies 5000 Mercator units along
    // x from the boat, and the tool's point B can be compared with it exactly.
    const ::OrviMercatorPoint boat = OrviMercatorPointFromCLLocation(37.8, -122.5);
    chart_->showDistanceToPoint({boat.x + 5000, boat.y});
    EXPECT_TRUE(chart_->distanceButton()->isSelected());
    EXPECT_TRUE(
        brisel::ApplicationStatus::defaultInstance().isStatusEnabled(brisel::kStatusDistanceTool));
    EXPECT_TRUE(chart_->distanceOverlayController()->isEnabled());
    EXPECT_EQ(chart_->distanceOverlayController()->getB().x, boat.x + 5000);
}

// The points of interest are cleared whether or not something is being moved. The community
// objects are hidden only while the move status is on, so the first call leaves them visible and
// the second hides them.
TEST_F(PresentationTest, ClosingObjectScreensHidesMovedCommunityObjectsAndThePointsOfInterest) {
    auto poi = std::make_shared<OrviOverlayItemView>(host::Rect(0, 0, 10, 10));
    chart_->poiOverlayController()->addSubviewToOverlayView(poi);
    ASSERT_EQ(chart_->poiOverlayController()->overlayItems().size(), 1u);
    chart_->ugcOverlayController()->setHidden(false);
    chart_->dismissSearchQuickObjectInfo();
    EXPECT_FALSE(chart_->ugcOverlayController()->hidden());  // nothing being moved
    EXPECT_TRUE(chart_->poiOverlayController()->overlayItems().empty());
    brisel::ApplicationStatus::defaultInstance().setStatus(brisel::kStatusUGCMove, true);
    chart_->dismissSearchQuickObjectInfo();
    EXPECT_TRUE(chart_->ugcOverlayController()->hidden());
}

}  // namespace
