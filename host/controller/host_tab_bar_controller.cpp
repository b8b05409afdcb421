/*
 * Keeps one child controller per tab and shows the selected one's view above the tab bar. Taps
 * arrive through the bar's onSelect callback and consult the delegate, while selection from code
 * skips it; both end in show(), which swaps the views and pairs the appearance calls. The tab list
 * and selected index are updated before show() runs, and the bar is refreshed after it. Before the
 * container view is loaded only this state changes, and loadView() later installs the selected
 * child.
 */
#include "host/controller/host_tab_bar_controller.h"

#include <algorithm>

#include "host/controller/host_container_view.h"
#include "host/ui/host_navigation_bar.h"
#include "host/window/host_screen.h"

namespace host {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

TabBarController::~TabBarController() = default;

void TabBarController::loadView() {
    auto container = std::make_shared<ContainerView>(Screen::main().bounds());
    container->setBackgroundColor(Color::whiteColor());
    container->onLayout = [this] { layout(); };
    // Must precede the child's setup: contentFrame() measures the loaded view and otherwise falls
    // back to the screen bounds.
    setView(container);
    container->addSubview(tabBar_);
    if (ViewController* s = selectedViewController()) {
        s->view()->setFrame(contentFrame());
        // Index 0 puts the child beneath the tab bar added above.
        container->insertSubview(s->view(), 0);
    }
    refreshBar();
}

ViewController* TabBarController::selectedViewController() const {
    // The bounds check covers an empty tab list, where selected_ is still 0.
    return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

Rect TabBarController::contentFrame() const {
    auto v = viewIfLoaded();
    const Rect b = v ? v->bounds() : Screen::main().bounds();
    const EdgeInsets safe = v ? v->safeAreaInsets() : EdgeInsets{};
    return {0, 0, b.width(), std::max(0.0, b.height() - safe.bottom - TabBar::kHeightPt)};
}

void TabBarController::layout() {
    auto v = viewIfLoaded();
    if (!v) {
        return;
    }
    const Rect b = v->bounds();
    const EdgeInsets safe = v->safeAreaInsets();
    // The bar extends through the bottom safe area. With a height of 800 and an inset of 34 it
    // starts at 766 - kHeightPt, exactly where contentFrame() ends, and is kHeightPt + 34 tall.
    tabBar_->setFrame({0, b.height() - safe.bottom - TabBar::kHeightPt, b.width(),
                       TabBar::kHeightPt + safe.bottom});
    if (ViewController* s = selectedViewController(); s != nullptr && s->isViewLoaded()) {
        s->viewIfLoaded()->setFrame(contentFrame());
    }
}

void TabBarController::refreshBar() {
    std::vector<TabBarItem> items;
    for (const auto& t : tabs_) {
        items.push_back(t->tabBarItem());
    }
    tabBar_->setItems(items, selected_);
    tabBar_->onSelect = [this](std::size_t index) { tapTab(index); };
}

// Children present in both lists get no parent calls. Leaving ones are told first but removed only
// after show(), so they are still children while they disappear; new ones are added before show()
// and hear didMoveToParent after it.
void TabBarController::setViewControllers(std::vector<ViewControllerRef> controllers) {
    std::erase_if(controllers, [](const auto& c) { return !c; });
    ViewController* old = selectedViewController();
    ViewControllerRef oldRef = old != nullptr ? old->shared_from_this() : nullptr;
    for (const auto& t : tabs_) {
        if (std::find(controllers.begin(), controllers.end(), t) == controllers.end()) {
            t->willMoveToParent(nullptr);
        }
    }
    // Holds the old list so that leaving controllers stay alive through the swap and newcomers can
    // be told apart.
    auto previous = std::move(tabs_);
    tabs_ = std::move(controllers);
    for (const auto& t : tabs_) {
        if (std::find(previous.begin(), previous.end(), t) == previous.end()) {
            addChild(t);
        }
    }
    // Follows the selected controller, not its index: going from A, B, C with C selected to C, D
    // gives index 0 and no swap. A null oldRef matches nothing, as nulls were erased above.
    auto stay = std::find(tabs_.begin(), tabs_.end(), oldRef);
    selected_ = stay != tabs_.end() ? static_cast<std::size_t>(stay - tabs_.begin()) : 0;
    show(old, selectedViewController());
    for (const auto& t : previous) {
        if (std::find(tabs_.begin(), tabs_.end(), t) == tabs_.end()) {
            t->removeFromParent();
        }
    }
    for (const auto& t : tabs_) {
        if (std::find(previous.begin(), previous.end(), t) == previous.end()) {
            t->didMoveToParent(this);
        }
    }
    refreshBar();
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index >= tabs_.size() || index == selected_) {
        return;
    }
    ViewController* old = selectedViewController();
    selected_ = index;
    show(old, selectedViewController());
    refreshBar();
}

void TabBarController::tapTab(std::size_t index) {
    if (index >= tabs_.size()) {
        return;
    }
    ViewController& target = *tabs_[index];
    auto d = delegate_.lock();
    if (d && !d->shouldSelectViewController(*this, target)) {
        return;
    }
    // Does nothing when the tab is already selected, yet the delegate still hears
    // didSelectViewController for that tap.
    setSelectedIndex(index);
    if (d) {
        d->didSelectViewController(*this, target);
    }
}

void TabBarController::show(ViewController* old, ViewController* next) {
    if (old == next) {
        return;
    }
    auto v = viewIfLoaded();
    // Read once, so each begin call below gets its matching end call even if the state changes
    // during the swap.
    const bool onScreen =
        appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    if (onScreen) {
        if (old != nullptr) {
            old->beginAppearanceTransition(false, false);
        }
        if (next != nullptr) {
            next->beginAppearanceTransition(true, false);
        }
    }
    if (v) {
        // The superview check leaves alone a view that has since been moved elsewhere.
        if (old != nullptr && old->isViewLoaded() && old->viewIfLoaded()->superview() == v.get()) {
            old->viewIfLoaded()->removeFromSuperview();
        }
        if (next != nullptr) {
            next->view()->setFrame(contentFrame());
            v->insertSubviewBelow(next->view(), tabBar_.get());
            // Lays the new view out before its appearance transition ends.
            next->view()->layoutIfNeeded();
        }
    }
    if (onScreen) {
        if (old != nullptr) {
            old->endAppearanceTransition();
        }
        if (next != nullptr) {
            next->endAppearanceTransition();
        }
    }
}

}  // namespace host
