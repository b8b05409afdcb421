#include "host/controller/host_navigation_controller.h"

#include <algorithm>

#include "host/controller/host_container_view.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_navigation_bar.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace host {

namespace {

bool onStack(const std::vector<ViewControllerRef>& stack, const ViewController* c) {
    return std::any_of(stack.begin(), stack.end(), [c](const auto& s) { return s.get() == c; });
}

}  // namespace

NavigationController::NavigationController()
    : bar_(std::make_shared<NavigationBar>()), toolbar_(std::make_shared<Toolbar>()) {
    toolbar_->setHidden(true);
}

NavigationController::NavigationController(ViewControllerRef root) : NavigationController() {
    if (root && root->parent() == nullptr) {
        addChild(root);
        stack_.push_back(root);
        root->didMoveToParent(this);
        updateBars();
    }
}

NavigationController::~NavigationController() = default;

void NavigationController::loadView() {
    auto container = std::make_shared<ContainerView>(Screen::main().bounds());
    container->setBackgroundColor(Color::whiteColor());
    container->onLayout = [this] { layoutBars(); };
    setView(container);
    container->addSubview(bar_);
    container->addSubview(toolbar_);
    if (ViewController* top = topViewController()) {
        const auto& v = top->view();
        v->setFrame(contentFrame());
        container->insertSubview(v, 0);
    }
    updateBars();
}

void NavigationController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    ViewController* top = topViewController();
    if (top == nullptr || top == announcedTop_ || transitioning_) return;
    announcedTop_ = announcingTop_ = top;
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *top, animated);
}

void NavigationController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    ViewController* top = topViewController();
    if (top == nullptr || top != announcingTop_) return;
    announcingTop_ = nullptr;
    if (auto d = delegate_.lock()) d->didShowViewController(*this, *top, animated);
}

void NavigationController::viewDidLayoutSubviews() {}

void NavigationController::viewWillTransitionToSize(Size size) {
    ViewController::viewWillTransitionToSize(size);
}

ViewController* NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

ViewController* NavigationController::visibleViewController() const {
    if (ViewController* p = presentedViewController()) {
        while (p->presentedViewController() != nullptr) {
            p = p->presentedViewController();
        }
        return p;
    }
    return topViewController();
}

Rect NavigationController::contentFrame() const {
    auto v = viewIfLoaded();
    const Rect b = v ? v->bounds() : Screen::main().bounds();
    const EdgeInsets safe = v ? v->safeAreaInsets() : EdgeInsets{};
    const double top = barHidden_ ? 0 : safe.top + NavigationBar::kHeightPt;
    const double bottom =
        toolbarHidden_ ? b.height() : b.height() - safe.bottom - Toolbar::kHeightPt;
    return {0, top, b.width(), std::max(0.0, bottom - top)};
}

void NavigationController::layoutBars() {
    auto v = viewIfLoaded();
    if (!v) {
        return;
    }
    const Rect b = v->bounds();
    const EdgeInsets safe = v->safeAreaInsets();
    // The bars reach under the status bar and the home indicator.
    bar_->setFrame({0, 0, b.width(), safe.top + NavigationBar::kHeightPt});
    bar_->setHidden(barHidden_);
    toolbar_->setFrame({0, b.height() - safe.bottom - Toolbar::kHeightPt, b.width(),
                        Toolbar::kHeightPt + safe.bottom});
    toolbar_->setHidden(toolbarHidden_);
    if (ViewController* top = topViewController(); top != nullptr && top->isViewLoaded()) {
        if (!transitioning_) {
            top->viewIfLoaded()->setFrame(contentFrame());
        }
    }
}

void NavigationController::updateBars() {
    ViewController* top = topViewController();
    if (top == nullptr) {
        bar_->showItem(NavigationItem{}, {}, false);
        toolbar_->setItems({});
        return;
    }
    std::string backTitle;
    if (stack_.size() > 1) {
        ViewController& below = *stack_[stack_.size() - 2];
        backTitle = below.navigationItem().backButtonTitle.value_or(below.navigationItem().title);
        if (backTitle.empty()) {
            backTitle = "Back";
        }
    }
    bar_->onBack = [this] { popViewController(true); };
    bar_->showItem(top->navigationItem(), backTitle, stack_.size() > 1);
    toolbar_->setItems(top->toolbarItems());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (auto v = viewIfLoaded()) {
        v->setNeedsLayout();
        v->layoutIfNeeded();
    }
}

void NavigationController::setToolbarHidden(bool hidden, bool /*animated*/) {
    toolbarHidden_ = hidden;
    toolbar_->setHidden(hidden);
    if (auto v = viewIfLoaded()) {
        v->setNeedsLayout();
        v->layoutIfNeeded();
    }
}

bool NavigationController::pushViewController(ViewControllerRef controller, bool animated) {
    if (!controller || transitioning_ || controller.get() == this ||
        controller->parent() != nullptr || controller->presentingViewController() != nullptr ||
        onStack(stack_, controller.get())) {
        return false;
    }
    ViewController* oldTop = topViewController();
    addChild(controller);
    controller->setMovingToParent(true);
    stack_.push_back(controller);
    replaceTop({}, oldTop, animated, true);
    return true;
}

ViewControllerRef NavigationController::popViewController(bool animated) {
    if (transitioning_ || stack_.size() < 2) {
        return nullptr;
    }
    auto popped = popToViewController(*stack_[stack_.size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<ViewControllerRef> NavigationController::popToRootViewController(bool animated) {
    if (transitioning_ || stack_.size() < 2) {
        return {};
    }
    return popToViewController(*stack_.front(), animated);
}

std::vector<ViewControllerRef> NavigationController::popToViewController(ViewController& controller,
                                                                         bool animated) {
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [&controller](const auto& c) { return c.get() == &controller; });
    if (transitioning_ || it == stack_.end() || it + 1 == stack_.end()) {
        return {};
    }
    auto keep = stack_;  // the popped controllers live until the transition ends
    ViewController* oldTop = topViewController();
    std::vector<ViewControllerRef> removed(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    for (const auto& r : removed) {
        r->willMoveToParent(nullptr);
        r->setMovingFromParent(true);
    }
    replaceTop(removed, oldTop, animated, false);
    return removed;
}

void NavigationController::setViewControllers(std::vector<ViewControllerRef> controllers,
                                              bool animated) {
    if (transitioning_) {
        return;
    }
    std::erase_if(controllers, [](const auto& c) { return !c; });
    ViewController* oldTop = topViewController();
    std::vector<ViewControllerRef> removed;
    for (const auto& c : stack_) {
        if (!onStack(controllers, c.get())) {
            removed.push_back(c);
            c->willMoveToParent(nullptr);
            c->setMovingFromParent(true);
        }
    }
    const bool forward = !controllers.empty() && !onStack(stack_, controllers.back().get());
    for (const auto& c : controllers) {
        if (!onStack(stack_, c.get())) {
            addChild(c);
            c->setMovingToParent(true);
        }
    }
    stack_ = std::move(controllers);
    replaceTop(removed, oldTop, animated, forward);
}

void NavigationController::replaceTop(const std::vector<ViewControllerRef>& removed,
                                      ViewController* oldTop, bool animated, bool /*forward*/) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    ViewControllerRef newTop = stack_.empty() ? nullptr : stack_.back();
    ViewControllerRef oldRef = oldTop != nullptr ? oldTop->shared_from_this() : nullptr;
    const bool changed = newTop != oldRef;
    const bool onScreen =
        appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    animated = animated && changed && oldRef && onScreen && View::areAnimationsEnabled();

    std::vector<ViewControllerRef> added;
    for (const auto& c : stack_) {
        if (c->isMovingToParent()) {
            added.push_back(c);
        }
    }

    if (changed && newTop) {
        announcedTop_ = newTop.get();
        announcingTop_ = nullptr;
        if (auto d = delegate_.lock()) {
            d->willShowViewController(*this, *newTop, animated);
        }
    }
    if (changed && onScreen) {
        if (oldRef) {
            oldRef->beginAppearanceTransition(false, animated);
        }
        if (newTop) {
            newTop->beginAppearanceTransition(true, animated);
        }
    }
    if (auto v = viewIfLoaded(); v && changed && newTop) {
        const auto& nv = newTop->view();
        nv->setFrame(contentFrame());
        v->insertSubviewBelow(nv, bar_.get());
        nv->layoutIfNeeded();
    }
    updateBars();

    transitioning_ = true;
    auto finish = [self, removed, added, oldRef, newTop, changed, onScreen, animated] {
        if (changed && oldRef && oldRef->viewIfLoaded() &&
            oldRef->viewIfLoaded()->superview() == self->viewIfLoaded().get()) {
            oldRef->viewIfLoaded()->removeFromSuperview();
        }
        if (changed && onScreen) {
            if (oldRef) {
                oldRef->endAppearanceTransition();
            }
            if (newTop) {
                newTop->endAppearanceTransition();
            }
        }
        for (const auto& r : removed) {
            r->removeFromParent();
            r->setMovingFromParent(false);
        }
        for (const auto& a : added) {
            a->didMoveToParent(self.get());
            a->setMovingToParent(false);
        }
        self->transitioning_ = false;
        if (changed && newTop) {
            if (auto d = self->delegate_.lock()) {
                d->didShowViewController(*self, *newTop, animated);
            }
        }
    };
    if (animated) {
        main_queue::postAfter(seconds(kTransitionDurationS), finish);
    } else {
        finish();
    }
}

}  // namespace host
