/*
 * Puts the chart in a main container as a pad or a phone, asks it for details of an item or a
 * point, and checks where the resulting screen lands. Fakes supply the screens and the floating
 * panel: a test sets them after Start(), makes the request, waits, then reads the presented
 * controller, the container's left bar and the fakes' call logs. The table tests repeat this for
 * every row and end each with Stop(), so that no row sees the screens or logs of the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/weather/weather_locations_screen.h"
#include "host/window/host_window.h"

// Where the up icon of the cross-hair puts an item's details screen: modally,
// as the main container's left panel or in the floating panel, by the kind of
// screen, the device and whether the floating panel is already showing.
namespace {

using brisel::OrviUINavigationController;
using brisel::QuickInfoDetailScreen;
using Style = host::ModalPresentationStyle;

// Nothing means that neither the left panel nor the floating panel took the details; in the
// balloon's test an alert may still be up.
enum class Where { Nothing, Modal, LeftPanel, FloatingPanel };

// The trailing defaults keep the rows short. Selectors are compared only in modal rows and the
// style only in modal and floating panel rows, so the others can leave them out.
struct Case {
    Case(bool pad, QuickInfoDetailScreen kind, std::int32_t iconType, bool panelOnScreen,
         Where where, bool selectors = false, Style style = Style::FullScreen,
         std::string panelLoad = {})
        : pad(pad),
          kind(kind),
          iconType(iconType),
          panelOnScreen(panelOnScreen),
          where(where),
          selectors(selectors),
          style(style),
          panelLoad(std::move(panelLoad)) {}
    bool pad;
    QuickInfoDetailScreen kind;
    std::int32_t iconType;  // of the marker
    bool panelOnScreen;
    Where where;
    bool selectors;  // of the navigation controller
    Style style;
    // Compared in every row: when empty, the floating panel must not have been asked to load
    // anything.
    std::string panelLoad;  // the floating panel's load, when one
};

// Labels a failure with its row, for instance "phone kind 2 icon 7 panel on screen", where the
// kind is the enum's number.
std::string Name(const Case& c) {
    return std::string(c.pad ? "pad" : "phone") + " kind " +
           std::to_string(static_cast<int>(c.kind)) + " icon " + std::to_string(c.iconType) +
           (c.panelOnScreen ? " panel on screen" : " panel away");
}

class DetailPresentationTest : public chart_test::ChartTest {
protected:
    // Left empty on purpose of the tables: the device differs from row to row, so each test builds
    // its chart through Start().
    void SetUp() override {}

    void Start(bool pad) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        ShowInMainContainer();
        ASSERT_TRUE(chart_);
        // The chart has to be a child of root_, because the checks look for the left panel on that
        // container.
        ASSERT_EQ(chart_->parent(), root_.get());
        Wait(1);
    }

    // Also reached when an assertion has ended a test in the middle of a row, so that row's chart
    // is still taken down.
    void TearDown() override { Stop(); }

    void Stop() {
        // The table tests call Stop() after each row and TearDown() calls it once more at the end.
        // The base teardown therefore depends on whether there was a container to close.
        if (CloseMainContainer()) ChartTest::TearDown();
    }
};

// The chart is given the kind of screen by the fake and must choose the place from it. The one
// exception is marker info, where the item's icon type also counts: on a phone, icon 7 gives a
// modal sheet even with the panel showing, while icon 3 goes to the floating panel or is dropped.
TEST_F(DetailPresentationTest, EachKindOfDetailsScreenGoesWhereItsDeviceWantsIt) {
    using K = QuickInfoDetailScreen;
    const std::vector<Case> cases = {
        // Photos and videos: modally on both, toolbar hidden, no return to the map.
        {true, K::ItemMediaZephPhoto, 0, false, Where::Modal},
        {false, K::ItemMediaZephPhoto, 0, false, Where::Modal},
        {false, K::ItemMediaZephPhoto, 0, true, Where::Modal},
        // Another user's shared location: a page sheet with selectors on both.
        {true, K::MarkerInfo, 7, false, Where::Modal, true, Style::PageSheet},
        {false, K::MarkerInfo, 7, true, Where::Modal, true, Style::PageSheet},
        // Tracks and routes: the left panel on a pad, modally on a phone.
        {true, K::TrackDetails, 0, false, Where::LeftPanel},
        {true, K::RouteDetails, 0, true, Where::LeftPanel},
        {false, K::TrackDetails, 0, false, Where::Modal, true},
        {false, K::RouteDetails, 0, true, Where::Modal, true},
        // Objects and other markers: the left panel on a pad, the floating panel on a phone.
        {true, K::HLCDetails, 0, false, Where::LeftPanel},
        {true, K::ObjectDetails, 0, true, Where::LeftPanel},
        {true, K::ObjectInfo, 0, false, Where::LeftPanel},
        {true, K::MarkerInfo, 3, false, Where::LeftPanel},
        {false, K::HLCDetails, 0, false, Where::FloatingPanel, false, Style::OverCurrentContext,
         "loadInViewController(8, YES)"},
        {false, K::ObjectDetails, 0, false, Where::FloatingPanel, false, Style::OverCurrentContext,
         "loadInViewController(8, YES)"},
        {false, K::ObjectInfo, 0, false, Where::FloatingPanel, false, Style::OverCurrentContext,
         "loadInViewController(6, YES)"},
        {false, K::MarkerInfo, 3, false, Where::FloatingPanel, false, Style::OverCurrentContext,
         "loadInViewController(7, YES)"},
        // The floating panel already showing: the request is dropped.
        {false, K::HLCDetails, 0, true, Where::Nothing},
        {false, K::ObjectDetails, 0, true, Where::Nothing},
        {false, K::ObjectInfo, 0, true, Where::Nothing},
        {false, K::MarkerInfo, 3, true, Where::Nothing},
        // A screen of no known kind is not shown.
        {true, K::None, 0, false, Where::Nothing},
        {false, K::None, 0, false, Where::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        Start(c.pad);
        auto details = std::make_shared<host::ViewController>();
        // The fake hands out this very object, so the checks below can compare pointers and prove
        // that the screen shown is the one supplied.
        fakes_->screens->details = details;
        fakes_->screens->detailsKind = c.kind;
        // Has to be set before the request, because the chart decides by it. Only the phone rows
        // bound for the floating panel are dropped when it is true; the modal and left panel rows
        // open all the same.
        fakes_->floatingPanel->onScreen = c.panelOnScreen;
        auto item = std::make_shared<OrviItem>();
        // The item is a marker in every row, even for tracks and photos: the kind set on the fake
        // decides, not the item's type.
        item->itemType = kOrviItemMarker;
        item->iconType = c.iconType;
        item->itemName = "Pier";
        chart_->crossHairDidSelectUpIconReferredToItem(item);
        Wait(1);

        // Null both when the left bar is empty and when it holds some other controller, so the
        // null checks below cover either case.
        const auto* left =
            dynamic_cast<OrviUINavigationController*>(root_->leftBarViewController().get());
        const auto* modal = dynamic_cast<OrviUINavigationController*>(Presented());
        // Compares the whole log, so a modal or left panel row also fails if the floating panel
        // was asked to load something on the way.
        EXPECT_EQ(fakes_->floatingPanel->log.calls(), c.panelLoad.empty()
                                                          ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.panelLoad});
        switch (c.where) {
            case Where::Nothing:
                EXPECT_EQ(Presented(), nullptr);
                EXPECT_EQ(left, nullptr);
                break;
            case Where::Modal:
                ASSERT_NE(modal, nullptr);
                // The details screen is wrapped in a navigation controller, so it is looked for as
                // the first screen on that stack.
                EXPECT_EQ(modal->viewControllers().front(), details);
                EXPECT_EQ(modal->selectorsEnabled(), c.selectors);
                EXPECT_EQ(modal->modalPresentationStyle(), c.style);
                EXPECT_EQ(left, nullptr);
                if (c.kind == K::ItemMediaZephPhoto) {
                    EXPECT_TRUE(modal->isToolbarHidden());
                    EXPECT_FALSE(modal->returnToMap());
                    EXPECT_TRUE(modal->enableAutoRotation());
                    // A phone dissolves the photo in over the chart.
                    EXPECT_EQ(modal->modalTransitionStyle(),
                              c.pad ? host::ModalTransitionStyle::CoverVertical
                                    : host::ModalTransitionStyle::CrossDissolve);
                }
                break;
            case Where::LeftPanel:
                ASSERT_NE(left, nullptr);
                EXPECT_EQ(left->viewControllers().front(), details);
                EXPECT_FALSE(left->selectorsEnabled());
                // The left panel belongs to the container and is not presented, so nothing may be
                // presented over it.
                EXPECT_EQ(Presented(), nullptr);
                break;
            case Where::FloatingPanel:
                // On a phone the floating panel is itself the presented controller and holds the
                // details as its screen, with no navigation controller checked in between.
                EXPECT_EQ(Presented(), fakes_->floatingPanel.get());
                EXPECT_EQ(fakes_->floatingPanel->screen(), details);
                EXPECT_EQ(fakes_->floatingPanel->modalPresentationStyle(), c.style);
                EXPECT_TRUE(fakes_->floatingPanel->shouldReturnOnMap());
                // These rows start with the panel off screen, so true here comes from the request
                // itself.
                EXPECT_TRUE(fakes_->floatingPanel->isContainerOnScreen());
                break;
        }
        // Ends the row before the next Start(), which may build the chart for the other device.
        Stop();
    }
}

// The list of every object at a tapped point: the left panel on a pad, the
// floating panel on a phone unless it already shows something.
TEST_F(DetailPresentationTest, TheObjectListGoesToTheLeftPanelOrTheFloatingPanel) {
    // Three rows are enough: a pad, a phone with the panel free, and a phone with the panel taken.
    struct ListCase {
        bool pad;
        bool panelOnScreen;
        Where where;
    };
    for (const ListCase& c :
         {ListCase{true, false, Where::LeftPanel}, ListCase{false, false, Where::FloatingPanel},
          ListCase{false, true, Where::Nothing}}) {
        SCOPED_TRACE(std::string(c.pad ? "pad" : "phone") + (c.panelOnScreen ? " panel on" : ""));
        Start(c.pad);
        fakes_->floatingPanel->onScreen = c.panelOnScreen;
        chart_->quickInfoLoad(std::make_shared<NMercatorPoint>());
        Wait(1);
        // The list screen is made once in all three rows, including the one that ends up showing
        // nothing.
        EXPECT_EQ(fakes_->screens->log.callsStartingWith("quickInfoViewController").size(), 1u);
        const auto* left =
            dynamic_cast<OrviUINavigationController*>(root_->leftBarViewController().get());
        switch (c.where) {
            case Where::LeftPanel:
                ASSERT_NE(left, nullptr);
                EXPECT_FALSE(left->selectorsEnabled());
                // The list offers the way back to the map in the left panel, with the selectors
                // off.
                EXPECT_TRUE(left->returnToMap());
                EXPECT_EQ(Presented(), nullptr);
                break;
            case Where::FloatingPanel:
                EXPECT_EQ(left, nullptr);
                EXPECT_EQ(Presented(), fakes_->floatingPanel.get());
                EXPECT_EQ(fakes_->floatingPanel->log.calls(),
                          std::vector<std::string>{"loadInViewController(5, YES)"});
                EXPECT_EQ(fakes_->floatingPanel->modalPresentationStyle(),
                          Style::OverCurrentContext);
                break;
            // The row with the panel already showing: the list was made, but it is neither
            // presented nor loaded into the panel.
            default:
                EXPECT_EQ(left, nullptr);
                EXPECT_EQ(Presented(), nullptr);
                EXPECT_TRUE(fakes_->floatingPanel->log.calls().empty());
                break;
        }
        Stop();
    }
}

// With the search open the list waits for it to go: at once on a phone, after
// the left panel has closed on a pad.
TEST_F(DetailPresentationTest, TheObjectListClosesTheSearchFirst) {
    // The status object is shared by the whole application and not rebuilt with the chart, so one
    // reference serves both rounds.
    auto& status = brisel::ApplicationStatus::defaultInstance();
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "phone");
        Start(pad);
        // Set after Start() and just before the request, so the search counts as open at the
        // moment the list is asked for.
        status.setStatus(brisel::kStatusSearch, true);
        chart_->quickInfoLoad(std::make_shared<NMercatorPoint>());
        if (!pad) {
            // Checked before any wait: on a phone the search status is cleared and the list made
            // within the call itself.
            EXPECT_FALSE(status.isStatusEnabled(brisel::kStatusSearch));
            EXPECT_EQ(fakes_->screens->log.callsStartingWith("quickInfoViewController").size(), 1u);
        }
        Wait(1);
        EXPECT_FALSE(status.isStatusEnabled(brisel::kStatusSearch));
        // Still exactly one after the wait. On a pad this shows that the delayed list did arrive;
        // on a phone, that no second one was made.
        EXPECT_EQ(fakes_->screens->log.callsStartingWith("quickInfoViewController").size(), 1u);
        if (pad) {
            EXPECT_NE(root_->leftBarViewController(), nullptr);
        } else {
            EXPECT_EQ(Presented(), fakes_->floatingPanel.get());
        }
        Stop();
    }
}

// The balloon's info button: which details screen each kind of item opens
// and where, on a pad and on a phone.
TEST_F(DetailPresentationTest, TheBalloonsInfoButtonOpensTheDetailsOfEachKind) {
    // Rows may stop after the place; the bottom bar then counts as not hidden and no panel load is
    // expected.
    struct InfoCase {
        bool pad;
        std::int32_t type;
        std::int32_t iconType;   // markers
        std::int32_t featureId;  // chart features
        std::string name;
        std::string maker;  // the screens' maker asked, when one
        Where where;
        bool hidesBottomBar = false;
        std::string panelLoad = {};
    };
    // A feature's id picks its maker: 356 asks for the community details and 17 for the object
    // info. Unlike the cross-hair's icon, a pad opens all of these modally and not in the left
    // panel. On a phone only the shared location, icon 7, is modal.
    const std::vector<InfoCase> cases = {
        {true, kOrviItemMarker, 7, 0, "Ann", "markerInfoForSharedLocation", Where::Modal, true},
        {false, kOrviItemMarker, 7, 0, "Ann", "markerInfoForSharedLocation", Where::Modal, true},
        {true, kOrviItemMarker, 3, 0, "Pier", "markerInfo", Where::Modal, true},
        {false, kOrviItemMarker, 3, 0, "Pier", "markerInfo", Where::FloatingPanel, false,
         "loadInViewController(7, YES)"},
        {true, kOrviItemChartFeature, 0, 356, "Cafe", "communityDetails", Where::Modal},
        {false, kOrviItemChartFeature, 0, 356, "Cafe", "communityDetails", Where::FloatingPanel,
         false, "loadInViewController(8, YES)"},
        {true, kOrviItemChartFeature, 0, 17, "Buoy", "objectInfo", Where::Modal, true},
        {false, kOrviItemChartFeature, 0, 17, "Buoy", "objectInfo", Where::FloatingPanel, false,
         "loadInViewController(6, YES)"},
        {true, kOrviItemAIS, 0, 0, "Ship", "aisDetails", Where::Modal},
        {false, kOrviItemAIS, 0, 0, "Ship", "aisDetails", Where::FloatingPanel, false,
         "loadInViewController(8, YES)"},
        // A feature without a name is gone from the chart: an alert instead.
        {false, kOrviItemChartFeature, 0, 17, "", "", Where::Nothing},
        // Kinds without details: nothing opens.
        {false, kOrviItemRoute, 0, 0, "Route", "", Where::Nothing},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(std::string(c.pad ? "pad " : "phone ") + std::to_string(c.type) + " " +
                     c.maker);
        Start(c.pad);
        auto details = std::make_shared<host::ViewController>();
        fakes_->screens->details = details;
        auto item = std::make_shared<OrviItem>();
        item->itemType = c.type;
        item->iconType = c.iconType;
        item->featureId = c.featureId;
        item->itemName = c.name;
        // True in every row, so the rows where nothing opens do so because of the item's name or
        // type, not because of this flag.
        item->hasDetails = true;
        chart_->quickObjectInfo(item);
        Wait(1);
        std::vector<std::string> makers;
        for (const auto& call : fakes_->screens->log.calls()) {
            // The log also holds calls that begin with "viewcontrollerFor", which do not name a
            // maker and are left out. Searching backwards from position 0 can match only at the
            // very start, so this is a prefix test.
            if (call.rfind("viewcontrollerFor", 0) != 0) makers.push_back(call);
        }
        // Comparing the whole list also catches a maker asked twice or a second maker asked as
        // well.
        EXPECT_EQ(makers,
                  c.maker.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.maker});
        EXPECT_EQ(fakes_->floatingPanel->log.calls(), c.panelLoad.empty()
                                                          ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.panelLoad});
        const auto* modal = dynamic_cast<OrviUINavigationController*>(Presented());
        switch (c.where) {
            case Where::Modal:
                ASSERT_NE(modal, nullptr);
                EXPECT_EQ(modal->viewControllers().front(), details);
                EXPECT_TRUE(modal->selectorsEnabled());
                EXPECT_TRUE(modal->returnToMap());
                EXPECT_EQ(modal->modalPresentationStyle(), Style::PageSheet);
                EXPECT_EQ(modal->modalTransitionStyle(), host::ModalTransitionStyle::CrossDissolve);
                // Read from the details screen itself, since the flag belongs to the screen that
                // is pushed and not to the controller around it.
                EXPECT_EQ(details->hidesBottomBarWhenPushed(), c.hidesBottomBar);
                break;
            case Where::FloatingPanel:
                EXPECT_EQ(Presented(), fakes_->floatingPanel.get());
                EXPECT_EQ(fakes_->floatingPanel->screen(), details);
                break;
            default:
                // An alert may be presented in these rows, so the check cannot ask for nothing at
                // all. It rules out a navigation controller and the floating panel.
                EXPECT_EQ(modal, nullptr);
                EXPECT_NE(Presented(), fakes_->floatingPanel.get());
                break;
        }
        Stop();
    }
}

// A weather buoy's page: a page sheet without the way back to the map.
TEST_F(DetailPresentationTest, AWeatherBuoyOpensItsDetailsPage) {
    Start(false);
    auto item = std::make_shared<OrviItem>();
    item->itemType = kOrviItemBuoy;
    item->itemName = "Station 12";
    item->hasDetails = true;
    chart_->quickObjectInfo(item);
    Wait(1);
    const auto* modal = dynamic_cast<OrviUINavigationController*>(Presented());
    ASSERT_NE(modal, nullptr);
    // No details screen is set on the fake here: the page found on the stack must be a real buoy
    // screen.
    const auto* page =
        dynamic_cast<brisel::BuoyDetailsScreen*>(modal->viewControllers().front().get());
    ASSERT_NE(page, nullptr);
    // The page must hold the same item object that was passed in, not merely one with equal
    // contents.
    EXPECT_EQ(page->buoyData(), item);
    EXPECT_TRUE(modal->selectorsEnabled());
    EXPECT_FALSE(modal->returnToMap());
    EXPECT_EQ(modal->modalPresentationStyle(), Style::PageSheet);
}

// Opens the panel through the cross-hair's icon, reports an outside touch by notification, and
// expects the panel to announce its closing once and then go.
TEST_F(DetailPresentationTest, TheFloatingPanelClosesWhenTheChartIsTouchedOutsideIt) {
    Start(false);
    auto details = std::make_shared<host::ViewController>();
    fakes_->screens->details = details;
    fakes_->screens->detailsKind = QuickInfoDetailScreen::ObjectInfo;
    auto item = std::make_shared<OrviItem>();
    item->itemType = kOrviItemChartFeature;
    item->itemName = "Buoy";
    chart_->crossHairDidSelectUpIconReferredToItem(item);
    Wait(1);
    // Stops the test if the panel never opened, since the checks at the end would otherwise pass
    // without anything having closed.
    ASSERT_EQ(Presented(), fakes_->floatingPanel.get());
    int willDismiss = 0;
    // Registered only after the panel is up, so that notices from its opening cannot be counted.
    host::NotificationCenter::defaultCenter().addObserver(
        this, "containerFloatingWillDismiss", nullptr,
        [&](const host::Notification&) { ++willDismiss; });
    host::NotificationCenter::defaultCenter().post("floatingPanelTouchedOutside");
    Wait(1);
    // The observer writes to a local variable by reference, so it is removed before the test
    // returns and before teardown can post anything more.
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(willDismiss, 1);
    EXPECT_EQ(Presented(), nullptr);
    // Checked apart from the presentation: the panel's own record of being on screen has to be
    // cleared too, as the chart drops later requests while it is set.
    EXPECT_FALSE(fakes_->floatingPanel->isContainerOnScreen());
}

}  // namespace
