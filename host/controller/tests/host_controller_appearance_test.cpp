#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_view_controller.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/ui/host_navigation_bar.h"
#include "host/ui/host_table_view.h"
#include "host/ui/host_value_controls.h"
#include "host/view/host_appearance.h"
#include "host/window/host_window.h"

namespace host {
namespace {

class StyledNavigationController : public NavigationController {
public:
    using NavigationController::NavigationController;
};

class BoldLabel : public Label {};

class AppearanceTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 390, 844});
    AppearanceRegistry& registry = AppearanceRegistry::Shared();

    void SetUp() override {
        registry.reset();
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        registry.reset();
        main_queue::runUntilIdle();
    }
    View& content() { return *window->rootViewController()->view(); }
};

TEST_F(AppearanceTest, ViewsTakeTheValuesWhenTheyFirstJoinAWindowOnly) {
    auto early = std::make_shared<Label>();
    content().addSubview(early);
    registry.set<Label>("textColor", [](Label& l) { l.setTextColor(Color::redColor()); });

    auto later = std::make_shared<Label>();
    EXPECT_EQ(later->textColor(), Color::blackColor());  // not in a window yet
    content().addSubview(later);
    EXPECT_EQ(later->textColor(), Color::redColor());
    EXPECT_EQ(early->textColor(), Color::blackColor());  // shown before it was recorded

    // Subclasses take their class's values; a value set afterwards by the
    // view's owner stays, even when the view moves to another window.
    auto bold = std::make_shared<BoldLabel>();
    content().addSubview(bold);
    EXPECT_EQ(bold->textColor(), Color::redColor());
    bold->setTextColor(Color::greenColor());
    bold->removeFromSuperview();
    auto other = std::make_shared<Window>(Rect{0, 0, 100, 100});
    other->addSubview(bold);
    EXPECT_EQ(bold->textColor(), Color::greenColor());
}

TEST_F(AppearanceTest, ScopedValuesReachOnlyViewsInsideTheContainerAndComeLast) {
    registry.set<NavigationBar>("barTintColor",
                                [](NavigationBar& b) { b.setBarTintColor(Color::greenColor()); });
    registry.setWhenContainedIn<NavigationBar, StyledNavigationController>(
        "barTintColor", [](NavigationBar& b) { b.setBarTintColor(Color::blueColor()); });
    registry.setWhenContainedIn<NavigationBar, StyledNavigationController>(
        "barTintColor", [](NavigationBar& b) { b.setBarTintColor(Color::redColor()); });
    EXPECT_EQ(registry.count(), 2u);  // recorded again: replaced
    EXPECT_TRUE(
        (registry.hasWhenContainedIn<NavigationBar, StyledNavigationController>("barTintColor")));
    EXPECT_FALSE(registry.has<Label>("barTintColor"));

    struct Case {
        std::shared_ptr<NavigationController> controller;
        Color expected;
    };
    const Case cases[] = {
        {std::make_shared<NavigationController>(std::make_shared<ViewController>()),
         Color::greenColor()},
        {std::make_shared<StyledNavigationController>(std::make_shared<ViewController>()),
         Color::redColor()},
    };
    for (const Case& c : cases) {
        auto w = std::make_shared<Window>(Rect{0, 0, 390, 844});
        w->setRootViewController(c.controller);
        w->makeKeyAndVisible();
        EXPECT_EQ(c.controller->navigationBar().barTintColor(), c.expected);
        EXPECT_EQ(c.controller->navigationBar().backgroundColor(), c.expected);
    }
}

TEST_F(AppearanceTest, BarsCellsAndProgressViewsShowWhatTheyAreGiven) {
    NavigationBar bar;
    TextAttributes title;
    title.font = Font::boldSystemFont(18);
    title.color = Color::redColor();
    bar.setBarTintColor(Color::blueColor());
    bar.setTitleTextAttributes(title);
    EXPECT_EQ(bar.backgroundColor(), Color::blueColor());
    EXPECT_EQ(bar.titleLabel().textColor(), Color::redColor());
    EXPECT_DOUBLE_EQ(bar.titleLabel().font()->pointSize(), 18);
    BarAppearances appearances;
    appearances.standard = BarAppearance{true, Color::greenColor(), std::nullopt};
    bar.setAppearances(appearances);
    EXPECT_EQ(bar.backgroundColor(), Color::greenColor());  // the standard appearance first
    EXPECT_EQ(bar.titleLabel().textColor(), Color::redColor());

    TabBar tabs;
    tabs.setItems({TabBarItem{"Charts", nullptr, nullptr, 0, std::nullopt, true},
                   TabBarItem{"Routes", nullptr, nullptr, 1, std::nullopt, true}},
                  1);
    TextAttributes selected;
    selected.color = Color::whiteColor();
    tabs.setItemTitleTextAttributes(selected, ControlStateSelected);
    EXPECT_FALSE(tabs.buttons()[0]->titleLabel().attributedText().has_value());
    ASSERT_TRUE(tabs.buttons()[1]->titleLabel().attributedText().has_value());
    EXPECT_EQ(tabs.buttons()[1]->titleLabel().text(), "Routes");
    EXPECT_EQ(tabs.buttons()[1]->titleLabel().attributedText()->runs().front().attributes.color,
              Color::whiteColor());

    TableViewCell cell(TableViewCell::Style::Default, "cell");
    cell.setFrame({0, 0, 320, 44});
    auto grey = std::make_shared<View>();
    cell.setSelectedBackgroundView(grey);
    EXPECT_EQ(grey->superview(), nullptr);
    cell.setSelected(true);
    EXPECT_EQ(grey->superview(), &cell);
    EXPECT_EQ(cell.subviews().front(), grey);  // behind the content
    EXPECT_EQ(grey->frame(), cell.bounds());
    cell.setSelected(false);
    EXPECT_EQ(grey->superview(), nullptr);
}

}  // namespace
}  // namespace host
