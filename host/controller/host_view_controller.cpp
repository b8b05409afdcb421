/*
 * Loads a controller's view on demand and carries the controller through showing, hiding,
 * containment and modal presentation. Showing and hiding are a begin/end pair over appearance_:
 * begin makes the "will" call, end the "did" call, and both pass on to the children. present() and
 * dismiss() begin the pair, mark the presenter with transitionRunning_, and finish either before
 * returning or from a delayed task on the main queue. Children and presented controllers are held
 * by shared pointers, while the links back to a parent or presenter are raw and must be cleared by
 * hand.
 */
#include "host/controller/host_view_controller.h"

#include <algorithm>

#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_popover_presentation_controller.h"
#include "host/controller/host_tab_bar_controller.h"
#include "host/device/host_device.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_scene.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"

namespace host {

std::uint32_t ViewController::supportedInterfaceOrientations() const {
    return Device::Current().IsPad() ? kInterfaceOrientationMaskAll
                                     : kInterfaceOrientationMaskAllButUpsideDown;
}

ViewController::ViewController() = default;

// The view, the children and the presented controller may outlive this object through other shared
// pointers, so their raw links back to it are cleared here. The owner check leaves alone a view
// that another controller has since taken over.
ViewController::~ViewController() {
    if (view_ && view_->owner() == this) {
        view_->setOwner(nullptr);
    }
    for (const auto& child : children_) {
        child->parent_ = nullptr;
    }
    if (presented_ && presented_->presenting_ == this) {
        presented_->presenting_ = nullptr;
    }
}

// ---- view ------------------------------------------------------------------------

const std::shared_ptr<View>& ViewController::view() {
    // loading_ stops recursion: a loadView() that calls view() before setting one gets a null
    // pointer instead of starting a second load. The flag drops before viewDidLoad(), where view()
    // returns the loaded view.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // An override of loadView() may return without setting a view; a plain one takes its place
        // so that viewDidLoad() has a view to work on.
        if (!view_) {
            setView(std::make_shared<View>(Screen::main().bounds()));
        }
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view is released only if this controller still owns it, since another controller may
    // have adopted it in the meantime.
    if (view_ && view_->owner() == this) {
        view_->setOwner(nullptr);
    }
    view_ = std::move(view);
    if (view_) {
        view_->setOwner(this);
    }
}

void ViewController::loadView() { setView(std::make_shared<View>(Screen::main().bounds())); }

void ViewController::viewWillTransitionToSize(Size size) {
    for (const auto& child : children_) {
        child->viewWillTransitionToSize(size);
    }
}

// ---- appearance --------------------------------------------------------------------

std::vector<ViewController*> ViewController::childrenInView() const {
    // Reads view_ directly on both sides, so that asking neither loads this view nor a child's.
    // The raw pointers returned are good only while children_ still holds those controllers.
    std::vector<ViewController*> out;
    if (!view_) {
        return out;
    }
    for (const auto& child : children_) {
        if (child->view_ && child->view_->isDescendantOf(view_.get())) {
            out.push_back(child.get());
        }
    }
    return out;
}

// Starts a showing or hiding; a repeat in the same direction is ignored, so nested callers don't
// double the calls. A reversal is accepted midway: begin(true), begin(false), end gives
// viewWillAppear, viewWillDisappear, viewDidDisappear, with no viewDidAppear.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) {
            return;
        }
        // Forces the load first, so viewDidLoad() comes before viewWillAppear() and
        // childrenInView() has a view to test against.
        view();
        appearance_ = Appearance::Appearing;
        // Kept because endAppearanceTransition() takes no flag and must report the same value to
        // the "did" call.
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) {
            return;
        }
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (ViewController* child : childrenInView()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // Goes through the whole child list, not childrenInView(), because a child's view may have
    // left the tree since the begin call. A child with no transition under way returns at once.
    for (const auto& child : children_) {
        child->endAppearanceTransition();
    }
}

void ViewController::ownedViewDidMoveToWindow(View* window) {
    // Views that come and go outside a managed transition (a child's view
    // added to a shown parent, a root set on a shown window) appear and
    // disappear at once.
    auto* w = dynamic_cast<Window*>(window);
    // Only the two settled states react. While a managed transition runs, the state is Appearing
    // or Disappearing and the move is ignored, which is why present() and transition() begin the
    // appearance before they add the view.
    if (w != nullptr && w->isVisible()) {
        if (appearance_ == Appearance::Disappeared) {
            beginAppearanceTransition(true, false);
            endAppearanceTransition();
        }
    } else if (w == nullptr && appearance_ == Appearance::Appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// ---- titles --------------------------------------------------------------------------

void ViewController::setTitle(std::string title) {
    // The title is copied into both items, replacing a title set on either of them directly.
    title_ = std::move(title);
    navigationItem_.title = title_;
    tabBarItem_.title = title_;
    if (auto* nav = navigationController()) {
        nav->updateBars();
    }
}

void ViewController::setToolbarItems(std::vector<BarButtonItemRef> items) {
    toolbarItems_ = std::move(items);
    if (auto* nav = navigationController()) {
        nav->updateBars();
    }
}

// ---- containment ------------------------------------------------------------------------

void ViewController::addChild(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this) {
        return;
    }
    if (child->parent_ == this) {
        return;
    }
    // Walks from this controller up through its ancestors. Adopting one of them would leave shared
    // pointers owning each other in a ring and make the parent walks in this class endless.
    for (const ViewController* p = this; p != nullptr; p = p->parent_) {
        if (p == child.get()) {
            return;  // would make a cycle
        }
    }
    // A child moves straight from one parent to another: it first gets willMoveToParent(nullptr)
    // and didMoveToParent(nullptr) for the old one. The child parameter keeps it alive between the
    // two lists.
    if (child->parent_ != nullptr) {
        child->willMoveToParent(nullptr);
        child->removeFromParent();
    }
    // Called before parent_ is set, so an override still sees a null parent() here.
    child->willMoveToParent(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
    ViewController* parent = parent_;
    if (parent == nullptr) {
        return;
    }
    // Keep this controller alive while it leaves its parent's list.
    auto self = shared_from_this();
    std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
    // Cleared before the callback, so parent() is already null inside didMoveToParent().
    parent_ = nullptr;
    didMoveToParent(nullptr);
}

void ViewController::transition(ViewController& from, const std::shared_ptr<ViewController>& to,
                                double durationS, const std::function<void()>& animations,
                                std::function<void(bool finished)> completion) {
    // A `from` whose view isn't loaded or has no superview leaves nothing to swap in. Unlike a
    // refused present() or dismiss(), a refused swap still runs the completion, with false.
    View* superview = from.view_ ? from.view_->superview() : nullptr;
    if (!to || from.parent_ != this || to->parent_ != this || superview == nullptr) {
        if (completion) {
            completion(false);
        }
        return;
    }
    const bool animated = durationS > 0 && View::areAnimationsEnabled();
    auto fromRef = from.shared_from_this();
    to->view()->setFrame(from.view_->frame());
    // Both children enter their transitions before the new view is inserted, so
    // ownedViewDidMoveToWindow() doesn't take the insertion for an unmanaged showing and make the
    // calls twice.
    to->beginAppearanceTransition(true, animated);
    from.beginAppearanceTransition(false, animated);
    superview->addSubview(to->view());
    // Shared by the animated and immediate paths. It holds both controllers, so they survive until
    // the end even if they are removed from this parent during the animation.
    auto finish = [fromRef, to, completion = std::move(completion)](bool finished) {
        fromRef->view_->removeFromSuperview();
        to->endAppearanceTransition();
        fromRef->endAppearanceTransition();
        if (completion) {
            completion(finished);
        }
    };
    if (!animated) {
        if (animations) {
            animations();
        }
        finish(true);
        return;
    }
    View::animate(
        durationS, animations ? animations : [] {}, std::move(finish));
}

// The walk starts at this controller but passes over it: a navigation controller asking for its
// own gets the one enclosing it, or null.
NavigationController* ViewController::navigationController() const {
    for (const ViewController* c = this; c != nullptr; c = c->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(const_cast<ViewController*>(c))) {
            if (nav != this) {
                return nav;
            }
        }
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (const ViewController* c = this; c != nullptr; c = c->parent_) {
        if (auto* tabs = dynamic_cast<TabBarController*>(const_cast<ViewController*>(c))) {
            if (tabs != this) {
                return tabs;
            }
        }
    }
    return nullptr;
}

// ---- presentation --------------------------------------------------------------------------

void ViewController::setModalPresentationStyle(ModalPresentationStyle style) {
    presentationStyle_ = style;
    // The popover object exists as soon as the style is chosen, so it can be configured before
    // present(). Switching to another style discards it only while this controller neither
    // presents nor is presented.
    if (style == ModalPresentationStyle::Popover) {
        if (!popover_) {
            popover_ = std::make_unique<PopoverPresentationController>(*this);
        }
    } else if (!presented_ && !presenting_) {
        popover_.reset();
    }
}

ViewController* ViewController::presentingViewController() const {
    if (presenting_ != nullptr) {
        return presenting_;
    }
    // A child of a presented controller answers for its container.
    for (const ViewController* c = parent_; c != nullptr; c = c->parent_) {
        if (c->presenting_ != nullptr) {
            return c->presenting_;
        }
    }
    return nullptr;
}

// Picks the controller that will really present. For the two context styles it is the nearest one,
// from this up, that defines a context; otherwise it is the topmost parent. With a child C in N in
// T, a full-screen present() on C is recorded in T's presented_, not in C's.
ViewController& ViewController::presentationContextFor(ModalPresentationStyle style) {
    ViewController* vc = this;
    if (style == ModalPresentationStyle::CurrentContext ||
        style == ModalPresentationStyle::OverCurrentContext) {
        for (ViewController* c = this; c != nullptr; c = c->parent_) {
            if (c->definesPresentationContext_) {
                return *c;
            }
        }
    }
    while (vc->parent_ != nullptr) {
        vc = vc->parent_;
    }
    return *vc;
}

// Tells whether the presenter goes through disappearance and reappearance. Presenting, finishing
// and dismissing each ask this and must get the same answer, or a begin call would lack its end.
bool ViewController::coversPresenter(ModalPresentationStyle style) const {
    return style == ModalPresentationStyle::FullScreen ||
           style == ModalPresentationStyle::CurrentContext;
}

Rect ViewController::frameForPresentation(ModalPresentationStyle style,
                                          const ViewController& context) const {
    Window* w = context.window();
    const Rect bounds = w != nullptr ? w->bounds() : Screen::main().bounds();
    const EdgeInsets safe = w != nullptr ? w->safeAreaInsets() : EdgeInsets{};
    const bool regular =
        w != nullptr && w->traitCollection().horizontalSizeClass == SizeClass::Regular;
    // In a regular 1024 by 768 window with a top inset of 20, sheetTop is 30. A form sheet is 540
    // by min(708, 620) = 620 at (242, 74); a page sheet is 704 by 738 at (160, 30). In a compact
    // 390 by 844 window with an inset of 47, either one is 390 by 787 at (0, 57).
    const double sheetTop = safe.top + 10;
    switch (style) {
        case ModalPresentationStyle::PageSheet:
        case ModalPresentationStyle::FormSheet: {
            if (!regular) {
                return {0, sheetTop, bounds.width(), bounds.height() - sheetTop};
            }
            const double width = std::min(
                bounds.width(), style == ModalPresentationStyle::FormSheet ? 540.0 : 704.0);
            const double height = style == ModalPresentationStyle::FormSheet
                                      ? std::min(bounds.height() - 2 * sheetTop, 620.0)
                                      : bounds.height() - sheetTop;
            const double y = style == ModalPresentationStyle::FormSheet
                                 ? (bounds.height() - height) / 2
                                 : sheetTop;
            return {(bounds.width() - width) / 2, y, width, height};
        }
        case ModalPresentationStyle::CurrentContext:
        case ModalPresentationStyle::OverCurrentContext:
            // The presented view is added to the window, not to the context's view, so the
            // context's bounds are converted out of its own coordinates first.
            if (context.view_) {
                return context.view_->convertRectTo(context.view_->bounds(), nullptr);
            }
            return bounds;
        default:
            return bounds;
    }
}

bool ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
    if (!controller || controller.get() == this || controller->presenting_ != nullptr ||
        controller->parent_ != nullptr) {
        return false;
    }
    ModalPresentationStyle style = controller->presentationStyle_;
    if (style == ModalPresentationStyle::Automatic) {
        style = ModalPresentationStyle::PageSheet;
    }
    // From here on the checks and links concern this presenter, which may be a container of the
    // controller that was called. A child is therefore refused while its topmost container already
    // presents something.
    ViewController& presenter = presentationContextFor(style);
    Window* w = presenter.window();
    if (presenter.presented_ || presenter.transitionRunning_ || w == nullptr || !w->isVisible()) {
        return false;
    }
    if (style == ModalPresentationStyle::Popover && controller->popover_) {
        style = controller->popover_->adaptedStyle(w->traitCollection());
    }
    // Stored because finishPresentation() and dismiss() decide from it whether the presenter was
    // covered; the requested style can differ after adaptation and can be changed while the
    // controller is up.
    controller->effectiveStyle_ = style;
    animated = animated && View::areAnimationsEnabled();

    // Links and flags are set before the appearance calls, so viewWillAppear() can read
    // isBeingPresented() and presentingViewController(), and a present() or dismiss() on the same
    // presenter from such a callback is refused.
    presenter.presented_ = controller;
    controller->presenting_ = &presenter;
    controller->beingPresented_ = true;
    presenter.transitionRunning_ = true;

    controller->beginAppearanceTransition(true, animated);
    const bool covers = coversPresenter(style);
    if (covers) {
        presenter.beginAppearanceTransition(false, animated);
    }
    const auto& v = controller->view();
    if (style == ModalPresentationStyle::Popover) {
        Size content = controller->preferredContentSize_;
        // One missing side replaces both: a preferred size of 400 by 0 becomes 320 by 480.
        if (content.width <= 0 || content.height <= 0) {
            content = {320, 480};
        }
        v->setFrame(controller->popover_->frameInWindow(content, w->bounds()));
        if (auto color = controller->popover_->backgroundColor()) {
            // The popover's colour is only a fallback; a background the view already has is kept.
            if (!v->backgroundColor()) {
                v->setBackgroundColor(*color);
            }
        }
        w->addSubview(v);
    } else {
        v->setFrame(frameForPresentation(style, presenter));
        if ((style == ModalPresentationStyle::FormSheet ||
             style == ModalPresentationStyle::PageSheet) &&
            w->traitCollection().horizontalSizeClass == SizeClass::Regular) {
            // A pad's sheet lies over a dimmed area that takes the taps
            // around it.
            auto transition = std::make_shared<View>(w->bounds());
            transition->setAccessibilityIdentifier(kTransitionViewIdentifier);
            transition->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            auto dimming = std::make_shared<View>(transition->bounds());
            dimming->setAccessibilityIdentifier(kDimmingViewIdentifier);
            dimming->setBackgroundColor(Color{0, 0, 0, 0.4});
            dimming->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            transition->addSubview(dimming);
            // The frame was worked out for the window and still fits here because the transition
            // view covers the window's bounds. The sheet is added after the dimming view so that
            // it lies above it.
            transition->addSubview(v);
            w->addSubview(transition);
            // Kept so that finishDismissal() can take the dimming away along with the sheet.
            controller->transitionView_ = std::move(transition);
        } else {
            w->addSubview(v);
        }
    }
    v->layoutIfNeeded();

    // The delayed task may run after the caller has let go of the presenter, so it holds a shared
    // reference.
    auto presenterRef = presenter.shared_from_this();
    if (!animated) {
        controller->finishPresentation(*presenterRef, std::move(completion));
        return true;
    }
    if (controller->transitionStyle_ == ModalTransitionStyle::CrossDissolve) {
        // The fade ends at the view's earlier alpha, so a view set to 0.8 returns to 0.8 and not
        // to 1.
        const double alpha = v->alpha();
        v->setAlpha(0);
        View::animate(kTransitionDurationS, [v, alpha] { v->setAlpha(alpha); });
    }
    // The delay, not the fade, ends the presentation. Until the task runs, transitionRunning_
    // stays set and further presentations or dismissals through this presenter are refused.
    main_queue::postAfter(seconds(kTransitionDurationS),
                          [controller, presenterRef, completion = std::move(completion)]() mutable {
                              controller->finishPresentation(*presenterRef, std::move(completion));
                          });
    return true;
}

void ViewController::finishPresentation(ViewController& presenter,
                                        std::function<void()> completion) {
    // Both flags drop before the callbacks, so viewDidAppear() or the completion can already start
    // the next presentation or dismissal.
    beingPresented_ = false;
    presenter.transitionRunning_ = false;
    endAppearanceTransition();
    if (coversPresenter(effectiveStyle_)) {
        presenter.endAppearanceTransition();
    }
    if (completion) {
        completion();
    }
}

// Finds the presenter to act on: this controller if it presents something, else the one presenting
// it, else the topmost parent is asked through its own virtual dismiss(). If A presents B and B
// presents C, then A removes B and C, while B and C each remove only C.
bool ViewController::dismiss(bool animated, std::function<void()> completion) {
    ViewController* presenter = nullptr;
    if (presented_) {
        presenter = this;
    } else if (presenting_ != nullptr) {
        presenter = presenting_;
    } else {
        ViewController* root = this;
        while (root->parent_ != nullptr) {
            root = root->parent_;
        }
        return root != this ? root->dismiss(animated, std::move(completion)) : false;
    }
    if (presenter->transitionRunning_ || !presenter->presented_) {
        return false;
    }
    animated = animated && View::areAnimationsEnabled();
    std::vector<std::shared_ptr<ViewController>> chain;
    // Lists the stack from the lowest to the topmost, for example B then C. The shared pointers
    // keep the controllers alive while finishDismissal() cuts the links between them.
    for (auto c = presenter->presented_; c; c = c->presented_) {
        chain.push_back(c);
    }
    presenter->transitionRunning_ = true;
    for (const auto& c : chain) {
        c->beingDismissed_ = true;
    }
    // The topmost hears first. A controller already hidden under a covering one is Disappeared, so
    // it ignores this and gets no second round of hiding calls.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->beginAppearanceTransition(false, animated);
    }
    // Only the lowest controller in the chain lies directly over the presenter, so its style alone
    // decides whether the presenter reappears. The raw pointer stays valid because it is either
    // null or the presenter held by presenterRef.
    ViewController* uncovered =
        coversPresenter(chain.front()->effectiveStyle_) ? presenter : nullptr;
    if (uncovered != nullptr) {
        uncovered->beginAppearanceTransition(true, animated);
    }
    auto presenterRef = presenter->shared_from_this();
    if (!animated) {
        presenterRef->finishDismissal(std::move(chain), uncovered, std::move(completion));
        return true;
    }
    main_queue::postAfter(
        seconds(kTransitionDurationS), [presenterRef, chain = std::move(chain), uncovered,
                                        completion = std::move(completion)]() mutable {
            presenterRef->finishDismissal(std::move(chain), uncovered, std::move(completion));
        });
    return true;
}

void ViewController::finishDismissal(std::vector<std::shared_ptr<ViewController>> chain,
                                     ViewController* uncovered, std::function<void()> completion) {
    // Unwinds from the top down. Each view leaves its superview before viewDidDisappear(), and
    // isBeingDismissed() and the presenting link still hold during that call.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& c = *it;
        if (c->view_) {
            c->view_->removeFromSuperview();
        }
        if (c->transitionView_) {
            c->transitionView_->removeFromSuperview();
            c->transitionView_.reset();
        }
        c->endAppearanceTransition();
        c->beingDismissed_ = false;
        c->presenting_ = nullptr;
        c->presented_.reset();
    }
    // The presenter is free again before its own viewDidAppear() and the completion run, so either
    // may present a new controller at once.
    presented_.reset();
    transitionRunning_ = false;
    if (uncovered != nullptr) {
        uncovered->endAppearanceTransition();
    }
    if (completion) {
        completion();
    }
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
    // Does nothing while the view isn't loaded, is in no window, or the window has no scene.
    if (Window* w = window()) {
        if (WindowScene* scene = w->windowScene()) scene->updateStatusBarAppearance();
    }
}

// ---- environment ----------------------------------------------------------------------------

Window* ViewController::window() const {
    // Uses view_ rather than view(), so asking for the window never loads the view.
    return view_ ? dynamic_cast<Window*>(view_->window()) : nullptr;
}

TraitCollection ViewController::traitCollection() const {
    if (Window* w = window()) {
        return w->traitCollection();
    }
    return Screen::main().traits();
}

// An ordinary superview comes first. When the superview is the window's root, or there is none,
// the presenter takes precedence, so events pass through the presenting controller before they
// reach that root.
Responder* ViewController::nextResponder() const {
    if (view_ && view_->superview() != nullptr && !view_->superview()->isWindowRoot()) {
        return view_->superview();
    }
    if (presenting_ != nullptr) {
        return presenting_;
    }
    if (view_ && view_->superview() != nullptr) {
        return view_->superview();
    }
    return nullptr;
}

void ViewController::notifyTraitCollectionChanged(const TraitCollection& previous) {
    // An override of traitCollectionDidChange() may drop the last outside reference to this
    // controller; the local one keeps it alive until forwarding ends.
    auto self = shared_from_this();
    traitCollectionDidChange(previous);
    // The copy keeps the loop valid if a child's callback adds or removes children. It is taken
    // after this controller's own callback, so changes made there are included.
    auto children = children_;
    for (const auto& child : children) {
        child->notifyTraitCollectionChanged(previous);
    }
    if (auto presented = presented_) {
        presented->notifyTraitCollectionChanged(previous);
    }
}

}  // namespace host
