#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_popover_presentation_controller.h"
#include "host/controller/host_tab_bar_controller.h"
#include "host/controller/host_view_controller.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_button.h"
#include "host/ui/host_label.h"
#include "host/ui/host_navigation_bar.h"
#include "host/window/host_window.h"

namespace host {
namespace {

using Log = std::vector<std::string>;

// A controller that writes its life-cycle calls into a shared log.
class Recorder : public ViewController {
public:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void willMoveToParent(ViewController* p) override { note(p ? "willMoveTo" : "willMoveToNull"); }
    void didMoveToParent(ViewController* p) override { note(p ? "didMoveTo" : "didMoveToNull"); }
    void traitCollectionDidChange(const TraitCollection&) override { note("traits"); }
    void viewWillTransitionToSize(Size s) override {
        note("size");
        ViewController::viewWillTransitionToSize(s);
    }

private:
    void note(const char* what) { log_.push_back(name_ + ":" + what); }
    std::string name_;
    Log& log_;
};

class ControllerTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    Log log;
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 390, 844});

    std::shared_ptr<Recorder> make(const std::string& name) {
        return std::make_shared<Recorder>(name, log);
    }
    void pass(double s) { TouchDriver::wait(s); }
    void TearDown() override { main_queue::runUntilIdle(); }
};

TEST_F(ControllerTest, Root_LoadsAndAppearsWhenTheWindowIsShown) {
    auto root = make("A");
    window->setRootViewController(root);
    EXPECT_EQ(log, (Log{"A:didLoad"}));
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (Log{"A:didLoad", "A:willAppear", "A:didAppear"}));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), window);
    EXPECT_EQ(root->view()->frame(), window->bounds());
    window->setVisible(false);
    EXPECT_EQ(log.back(), "A:didDisappear");
}

TEST_F(ControllerTest, Present_FullScreenCoversThePresenterInOrder) {
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    log.clear();
    bool done = false;
    ASSERT_TRUE(a->present(b, true, [&] { done = true; }));
    EXPECT_TRUE(b->isBeingPresented());
    EXPECT_EQ(log, (Log{"B:didLoad", "B:willAppear", "A:willDisappear"}));
    EXPECT_FALSE(done);
    pass(kTransitionDurationS);
    EXPECT_TRUE(done);
    EXPECT_FALSE(b->isBeingPresented());
    EXPECT_EQ(log, (Log{"B:didLoad", "B:willAppear", "A:willDisappear", "B:didAppear",
                        "A:didDisappear"}));
    EXPECT_EQ(a->presentedViewController(), b.get());
    EXPECT_EQ(b->presentingViewController(), a.get());
    EXPECT_EQ(window->topViewController(), b.get());
    EXPECT_EQ(b->view()->superview(), window.get());
}

// A cross-dissolve fades the presented screen in over the transition; the
// default style shows it at full opacity at once (the host has no slide).
TEST_F(ControllerTest, Present_CrossDissolveFadesTheScreenIn) {
    auto a = make("A");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    for (const auto style :
         {ModalTransitionStyle::CrossDissolve, ModalTransitionStyle::CoverVertical}) {
        auto b = make("B");
        b->setModalTransitionStyle(style);
        ASSERT_TRUE(a->present(b, true));
        pass(kTransitionDurationS / 2);
        const double halfway = b->view()->layer().presentedOpacity();
        if (style == ModalTransitionStyle::CrossDissolve) {
            EXPECT_GT(halfway, 0.1);
            EXPECT_LT(halfway, 0.9);
        } else {
            EXPECT_DOUBLE_EQ(halfway, 1.0);
        }
        pass(kTransitionDurationS);
        EXPECT_DOUBLE_EQ(b->view()->layer().presentedOpacity(), 1.0);
        EXPECT_DOUBLE_EQ(b->view()->alpha(), 1.0);
        a->dismiss(false);
    }
}

TEST_F(ControllerTest, Present_OverFullScreenLeavesThePresenterShown) {
    auto a = make("A");
    auto b = make("B");
    b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    log.clear();
    a->present(b, false);
    EXPECT_EQ(log, (Log{"B:didLoad", "B:willAppear", "B:didAppear"}));
    EXPECT_TRUE(a->isVisible());
}

TEST_F(ControllerTest, Present_IsRefusedOutsideAWindowOrWhenAlreadyPresenting) {
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    bool called = false;
    EXPECT_FALSE(a->present(b, false, [&] { called = true; }));  // not in a window
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    EXPECT_TRUE(a->present(b, false));
    EXPECT_FALSE(a->present(c, false, [&] { called = true; }));  // already presenting
    EXPECT_FALSE(b->present(b, false));                          // itself
    EXPECT_FALSE(called);
    EXPECT_TRUE(b->present(c, false));  // up the chain
    EXPECT_EQ(window->topViewController(), c.get());
}

TEST_F(ControllerTest, Dismiss_TakesTheWholeChainAboveAway) {
    auto a = make("A");
    auto b = make("B");
    auto c = make("C");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->present(b, false);
    b->present(c, false);
    log.clear();
    int completions = 0;
    ASSERT_TRUE(a->dismiss(true, [&] { ++completions; }));
    EXPECT_TRUE(b->isBeingDismissed());
    EXPECT_TRUE(c->isBeingDismissed());
    EXPECT_FALSE(a->dismiss(true));  // a transition runs
    pass(kTransitionDurationS);
    EXPECT_EQ(completions, 1);
    // B was covered by C and is not shown again on the way out.
    EXPECT_EQ(log, (Log{"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(window->topViewController(), a.get());
}

TEST_F(ControllerTest, Dismiss_OfThePresentedControllerGoesThroughItsPresenter) {
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->present(b, false);
    bool done = false;
    EXPECT_TRUE(b->dismiss(false, [&] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_FALSE(a->dismiss(false));  // nothing left to dismiss
}

TEST_F(ControllerTest, Present_FromAChildGoesThroughTheRootOfItsContainer) {
    auto a = make("A");
    auto child = make("child");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->addChild(child);
    a->view()->addSubview(child->view());
    child->didMoveToParent(a.get());
    child->present(b, false);
    EXPECT_EQ(b->presentingViewController(), a.get());
    EXPECT_EQ(a->presentedViewController(), b.get());
}

TEST_F(ControllerTest, Present_OverCurrentContextCoversTheContextOnly) {
    auto a = make("A");
    auto context = make("ctx");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->addChild(context);
    context->view()->setFrame({0, 100, 390, 300});
    a->view()->addSubview(context->view());
    context->didMoveToParent(a.get());
    context->setDefinesPresentationContext(true);
    b->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
    context->present(b, false);
    EXPECT_EQ(b->presentingViewController(), context.get());
    EXPECT_EQ(b->view()->frame(), (Rect{0, 100, 390, 300}));
}

TEST_F(ControllerTest, Children_AppearWithTheirParentAndMoveInOrder) {
    auto a = make("A");
    auto child = make("child");
    window->setRootViewController(a);
    a->addChild(child);
    a->view()->addSubview(child->view());
    child->didMoveToParent(a.get());
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (Log{"A:didLoad", "child:willMoveTo", "child:didLoad", "child:didMoveTo",
                        "A:willAppear", "child:willAppear", "A:didAppear", "child:didAppear"}));
    log.clear();
    child->willMoveToParent(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(log, (Log{"child:willMoveToNull", "child:willDisappear", "child:didDisappear",
                        "child:didMoveToNull"}));
    EXPECT_TRUE(a->children().empty());
}

TEST_F(ControllerTest, Transition_SwapsTwoChildrenWithAppearanceCalls) {
    auto a = make("A");
    auto one = make("one");
    auto two = make("two");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->addChild(one);
    a->view()->addSubview(one->view());
    a->addChild(two);
    log.clear();
    bool finished = false;
    a->transition(
        *one, two, 0.3, [&] { two->view()->setAlpha(1); }, [&](bool f) { finished = f; });
    pass(0.5);
    EXPECT_TRUE(finished);
    EXPECT_EQ(one->view()->superview(), nullptr);
    EXPECT_EQ(two->view()->superview(), a->view().get());
    EXPECT_EQ(log, (Log{"two:didLoad", "two:willAppear", "one:willDisappear", "two:didAppear",
                        "one:didDisappear"}));
}

TEST_F(ControllerTest, Traits_ReachRootChildrenAndPresentedControllers) {
    auto a = make("A");
    auto child = make("child");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->addChild(child);
    a->present(b, false);
    log.clear();
    TraitCollection dark = window->traitCollection();
    dark.userInterfaceStyle = UserInterfaceStyle::Dark;
    window->setTraitCollection(dark);
    window->setTraitCollection(dark);  // no change, no call
    EXPECT_EQ(log, (Log{"A:traits", "child:traits", "B:traits"}));
    EXPECT_EQ(b->traitCollection().userInterfaceStyle, UserInterfaceStyle::Dark);
}

TEST_F(ControllerTest, SizeTransition_IsAnnouncedBeforeTheWindowResizes) {
    auto a = make("A");
    auto child = make("child");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->addChild(child);
    log.clear();
    window->transitionToSize({844, 390});
    EXPECT_EQ(log, (Log{"A:size", "child:size"}));
    EXPECT_EQ(a->view()->frame().size, (Size{844, 390}));
}

// ---- navigation --------------------------------------------------------------------------------

class NavigationTest : public ControllerTest {
protected:
    std::shared_ptr<Recorder> root = make("root");
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(root);

    void SetUp() override {
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        log.clear();
    }
};

TEST_F(NavigationTest, Push_SwapsTheTopInThePlatformsOrder) {
    auto next = make("next");
    next->setTitle("Next");
    ASSERT_TRUE(nav->pushViewController(next, true));
    EXPECT_TRUE(nav->isTransitioning());
    EXPECT_FALSE(nav->pushViewController(make("other"), true));  // busy
    pass(kTransitionDurationS);
    EXPECT_EQ(log, (Log{"next:willMoveTo", "root:willDisappear", "next:didLoad", "next:willAppear",
                        "root:didDisappear", "next:didAppear", "next:didMoveTo"}));
    EXPECT_EQ(nav->topViewController(), next.get());
    EXPECT_EQ(next->navigationController(), nav.get());
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(nav->navigationBar().titleLabel().text(), "Next");
    ASSERT_NE(nav->navigationBar().backButton(), nullptr);
    EXPECT_NE(nav->navigationBar().backButton()->currentTitle().find("Back"), std::string::npos);
    // The content lies below the bar.
    EXPECT_GE(next->view()->frame().minY(), NavigationBar::kHeightPt);
}

TEST_F(NavigationTest, Pop_ReturnsTheTopAndReleasesItFromTheStack) {
    auto next = make("next");
    nav->pushViewController(next, false);
    log.clear();
    auto popped = nav->popViewController(false);
    EXPECT_EQ(popped, next);
    EXPECT_EQ(log, (Log{"next:willMoveToNull", "next:willDisappear", "root:willAppear",
                        "next:didDisappear", "root:didAppear", "next:didMoveToNull"}));
    EXPECT_EQ(next->parent(), nullptr);
    EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

TEST_F(NavigationTest, BackButton_PopsAnimated) {
    auto next = make("next");
    nav->pushViewController(next, false);
    nav->navigationBar().backButton()->simulateTap();
    pass(kTransitionDurationS);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(NavigationTest, PopToRoot_RemovesEveryControllerAboveIt) {
    auto b = make("b");
    auto c = make("c");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    auto popped = nav->popToRootViewController(false);
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0], b);
    EXPECT_EQ(popped[1], c);
    EXPECT_EQ(nav->topViewController(), root.get());
    // b was never on screen during the pop: it only leaves its parent.
    EXPECT_EQ(log,
              (Log{"b:willMoveToNull", "c:willMoveToNull", "c:willDisappear", "root:willAppear",
                   "c:didDisappear", "root:didAppear", "b:didMoveToNull", "c:didMoveToNull"}));
}

TEST_F(NavigationTest, SetViewControllers_ReplacesTheStack) {
    auto b = make("b");
    auto c = make("c");
    nav->setViewControllers({b, c}, false);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), c.get());
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(c->isVisible());
}

TEST_F(NavigationTest, Push_IsRefusedForAControllerAlreadyInAContainer) {
    auto b = make("b");
    nav->pushViewController(b, false);
    EXPECT_FALSE(nav->pushViewController(b, false));
    EXPECT_FALSE(nav->pushViewController(root, false));
}

TEST_F(NavigationTest, Bars_FollowTheTopsItemsAndHiding) {
    auto next = make("next");
    bool pressed = false;
    next->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Edit", BarButtonItem::Style::Plain, [&](BarButtonItem&) { pressed = true; }));
    next->setToolbarItems(
        {std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Done, nullptr)});
    nav->pushViewController(next, false);
    ASSERT_EQ(nav->navigationBar().rightButtons().size(), 1u);
    nav->navigationBar().rightButtons()[0]->simulateTap();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(nav->toolbar().items().size(), 1u);
    nav->setNavigationBarHidden(true, false);
    EXPECT_DOUBLE_EQ(next->view()->frame().minY(), 0);
    EXPECT_TRUE(nav->navigationBar().isHidden());
}

TEST_F(NavigationTest, PresentedOverTheStack_IsTheVisibleController) {
    auto b = make("b");
    nav->present(b, false);
    EXPECT_EQ(nav->visibleViewController(), b.get());
    EXPECT_EQ(nav->topViewController(), root.get());
}

// ---- tabs
// ------------------------------------------------------------------------------------------

class TabDelegate : public TabBarControllerDelegate {
public:
    bool allow = true;
    std::vector<std::string> selected;
    bool shouldSelectViewController(TabBarController&, ViewController&) override { return allow; }
    void didSelectViewController(TabBarController& tabs, ViewController&) override {
        selected.push_back(std::to_string(tabs.selectedIndex()));
    }
};

TEST_F(ControllerTest, Tabs_SwapTheShownChildAndAskTheDelegate) {
    auto tabs = std::make_shared<TabBarController>();
    auto one = make("one");
    auto two = make("two");
    one->setTitle("One");
    two->setTitle("Two");
    tabs->setViewControllers({one, two});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    EXPECT_TRUE(one->isVisible());
    EXPECT_FALSE(two->isViewLoaded());
    ASSERT_EQ(tabs->tabBar().buttons().size(), 2u);
    EXPECT_TRUE(tabs->tabBar().buttons()[0]->isSelected());
    auto delegate = std::make_shared<TabDelegate>();
    tabs->setDelegate(delegate);
    delegate->allow = false;
    tabs->tabBar().buttons()[1]->simulateTap();
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    delegate->allow = true;
    log.clear();
    tabs->tabBar().buttons()[1]->simulateTap();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(delegate->selected, std::vector<std::string>{"1"});
    EXPECT_EQ(log, (Log{"one:willDisappear", "two:didLoad", "two:willAppear", "one:didDisappear",
                        "two:didAppear"}));
    EXPECT_EQ(two->tabBarController(), tabs.get());
}

// ---- popovers
// --------------------------------------------------------------------------------------

class KeepPopover : public PopoverPresentationDelegate {
public:
    int dismissed = 0;
    ModalPresentationStyle adaptivePresentationStyle(PopoverPresentationController&,
                                                     const TraitCollection&) override {
        return ModalPresentationStyle::None;
    }
    void popoverDidDismiss(PopoverPresentationController&) override { ++dismissed; }
};

TEST_F(ControllerTest, Popover_AdaptsToFullScreenOnACompactScreen) {
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    b->setModalPresentationStyle(ModalPresentationStyle::Popover);
    ASSERT_NE(b->popoverPresentationController(), nullptr);
    a->present(b, false);
    EXPECT_EQ(b->presentedStyle(), ModalPresentationStyle::FullScreen);
    EXPECT_EQ(b->view()->frame(), window->bounds());
}

TEST_F(ControllerTest, Popover_SitsBelowItsAnchorWithTheArrowUp) {
    window->setTraitCollection(TraitCollection::pad());
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    auto anchor = std::make_shared<View>(Rect{100, 100, 40, 40});
    a->view()->addSubview(anchor);
    b->setModalPresentationStyle(ModalPresentationStyle::Popover);
    b->setPreferredContentSize({200, 150});
    auto* popover = b->popoverPresentationController();
    popover->setSourceView(anchor);
    auto delegate = std::make_shared<KeepPopover>();
    popover->setDelegate(delegate);
    a->present(b, false);
    EXPECT_EQ(b->presentedStyle(), ModalPresentationStyle::Popover);
    EXPECT_EQ(popover->arrowDirection(), PopoverArrowUp);
    const Rect f = b->view()->frame();
    EXPECT_DOUBLE_EQ(f.minY(), 140 + PopoverPresentationController::kArrowHeightPt);
    EXPECT_DOUBLE_EQ(f.midX(), 120);
    EXPECT_EQ(f.size, (Size{200, 150}));

    EXPECT_TRUE(popover->tapOutside());
    pass(kTransitionDurationS);
    EXPECT_EQ(delegate->dismissed, 1);
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, Popover_TakesAPermittedSideWithRoom) {
    window->setTraitCollection(TraitCollection::pad());
    auto a = make("A");
    auto b = make("B");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    auto anchor = std::make_shared<View>(Rect{100, 700, 40, 40});
    a->view()->addSubview(anchor);
    b->setModalPresentationStyle(ModalPresentationStyle::Popover);
    b->setPreferredContentSize({200, 150});
    auto* popover = b->popoverPresentationController();
    popover->setSourceView(anchor);
    popover->setPermittedArrowDirections(PopoverArrowUp | PopoverArrowDown);
    popover->setDelegate(std::make_shared<KeepPopover>());
    a->present(b, false);
    // No room below the anchor: the bubble goes above it, pointing down.
    EXPECT_EQ(popover->arrowDirection(), PopoverArrowDown);
    EXPECT_DOUBLE_EQ(b->view()->frame().maxY(),
                     700 - PopoverPresentationController::kArrowHeightPt);
}

TEST_F(ControllerTest, Popover_AnchoredToABarButtonItemPointsAtItsView) {
    window->setTraitCollection(TraitCollection::pad());
    auto root = make("root");
    auto nav = std::make_shared<NavigationController>(root);
    auto item = std::make_shared<BarButtonItem>("Share", BarButtonItem::Style::Plain, nullptr);
    root->navigationItem().setRightBarButtonItem(item);
    nav->updateBars();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto b = make("B");
    b->setModalPresentationStyle(ModalPresentationStyle::Popover);
    b->setPreferredContentSize({200, 100});
    b->popoverPresentationController()->setBarButtonItem(item);
    b->popoverPresentationController()->setDelegate(std::make_shared<KeepPopover>());
    nav->present(b, false);
    auto itemView = item->viewInBar();
    ASSERT_NE(itemView, nullptr);
    const Rect anchor = itemView->convertRectTo(itemView->bounds(), nullptr);
    EXPECT_EQ(b->popoverPresentationController()->arrowDirection(), PopoverArrowUp);
    EXPECT_GE(b->view()->frame().minY(), anchor.maxY());
}

}  // namespace
}  // namespace host
