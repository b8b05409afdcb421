#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/ui/orvi_navigation_controller.h"
#include "host/window/host_window.h"

// Where the up icon of the cross-hair puts an item's details screen: modally,
// as the main container's left panel or in the floating panel, by the kind of
// screen, the device and whether the floating panel is already showing.
namespace {

using brisel::OrviUINavigationController;
using brisel::QuickInfoDetailScreen;
using Style = host::ModalPresentationStyle;

enum class Where { Nothing, Modal, LeftPanel, FloatingPanel };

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
    std::string panelLoad;  // the floating panel's load, when one
};

std::string Name(const Case& c) {
    return std::string(c.pad ? "pad" : "phone") + " kind " +
           std::to_string(static_cast<int>(c.kind)) + " icon " + std::to_string(c.iconType) +
           (c.panelOnScreen ? " panel on screen" : " panel away");
}

class DetailPresentationTest : public chart_test::ChartTest {
protected:
    void SetUp() override {}

    void Start(bool pad) {
        SetUpChart(pad ? host::UserInterfaceIdiom::kPad : host::UserInterfaceIdiom::kPhone, false);
        chart_ = brisel::ChartViewController::create(defaults_.get());
        ASSERT_TRUE(chart_);
        auto window = std::make_shared<host::Window>(
            host::Rect(0, 0, chart_test::kScreenW, chart_test::kScreenH));
        root_ = brisel::InstantiateMainContainer(defaults_.get());
        window->setRootViewController(root_);
        window->makeKeyAndVisible();
        root_->view()->layoutIfNeeded();
        window_ = window;
        started_ = true;
        ASSERT_EQ(chart_->parent(), root_.get());
        Wait(1);
    }

    void TearDown() override { Stop(); }

    void Stop() {
        if (!started_) return;
        started_ = false;
        if (root_) {
            root_->dismiss(false);
            root_->dismissAllContainersAnimated(false);
        }
        Wait(1);
        if (chart_ && chart_->isViewLoaded()) chart_->view()->removeFromSuperview();
        if (auto* window = dynamic_cast<host::Window*>(window_.get())) {
            window->setRootViewController(nullptr);
        }
        root_.reset();
        ChartTest::TearDown();
    }

    // What the window presents over the container, if anything.
    host::ViewController* Presented() const {
        auto* window = dynamic_cast<host::Window*>(window_.get());
        host::ViewController* top = window ? window->topViewController() : nullptr;
        return top == root_.get() ? nullptr : top;
    }

    std::shared_ptr<brisel::OrviMainViewContainer> root_;
    bool started_ = false;
};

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
        fakes_->screens->details = details;
        fakes_->screens->detailsKind = c.kind;
        fakes_->floatingPanel->onScreen = c.panelOnScreen;
        auto item = std::make_shared<OrviItem>();
        item->itemType = kOrviItemMarker;
        item->iconType = c.iconType;
        item->itemName = "Pier";
        chart_->crossHairDidSelectUpIconReferredToItem(item);
        Wait(1);

        const auto* left =
            dynamic_cast<OrviUINavigationController*>(root_->leftBarViewController().get());
        const auto* modal = dynamic_cast<OrviUINavigationController*>(Presented());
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
                EXPECT_EQ(modal->viewControllers().front(), details);
                EXPECT_EQ(modal->selectorsEnabled(), c.selectors);
                EXPECT_EQ(modal->modalPresentationStyle(), c.style);
                EXPECT_EQ(left, nullptr);
                if (c.kind == K::ItemMediaZephPhoto) {
                    EXPECT_TRUE(modal->isToolbarHidden());
                    EXPECT_FALSE(modal->returnToMap());
                    EXPECT_TRUE(modal->enableAutoRotation());
                }
                break;
            case Where::LeftPanel:
                ASSERT_NE(left, nullptr);
                EXPECT_EQ(left->viewControllers().front(), details);
                EXPECT_FALSE(left->selectorsEnabled());
                EXPECT_EQ(Presented(), nullptr);
                break;
            case Where::FloatingPanel:
                EXPECT_EQ(Presented(), fakes_->floatingPanel.get());
                EXPECT_EQ(fakes_->floatingPanel->screen(), details);
                EXPECT_EQ(fakes_->floatingPanel->modalPresentationStyle(), c.style);
                EXPECT_TRUE(fakes_->floatingPanel->shouldReturnOnMap());
                EXPECT_TRUE(fakes_->floatingPanel->isContainerOnScreen());
                break;
        }
        Stop();
    }
}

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
    ASSERT_EQ(Presented(), fakes_->floatingPanel.get());
    int willDismiss = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, "containerFloatingWillDismiss", nullptr,
        [&](const host::Notification&) { ++willDismiss; });
    host::NotificationCenter::defaultCenter().post("floatingPanelTouchedOutside");
    Wait(1);
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(willDismiss, 1);
    EXPECT_EQ(Presented(), nullptr);
    EXPECT_FALSE(fakes_->floatingPanel->isContainerOnScreen());
}

}  // namespace
