/*
 * Keeps a root controller's view in a window and passes changes of visibility, size, traits and
 * rotation on to the controllers. They are reached from the root along the chain of presented
 * ones, and for a rotation through the children too. The keyboard is only state here: its frame is
 * worked out from the bounds, a flag and a height, and showing or hiding it posts notices with the
 * frames before and after. The key window is one slot for the whole process, apart from any
 * window's own visibility.
 */
#include "host/window/host_window.h"

#include "host/controller/host_view_controller.h"
#include "host/window/host_screen.h"

namespace host {

namespace {

// Weak, so being key doesn't keep a window alive: once the last owner lets go, lock() gives null
// and there is no key window.
std::weak_ptr<Window>& keyWindowSlot() {
    static std::weak_ptr<Window> key;
    return key;
}

KeyboardFrame toKeyboardFrame(const Rect& r) {
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

void collectWithLabel(View& view, const std::string& label, std::vector<View*>& out) {
    if (view.accessibilityLabel() == label) {
        out.push_back(&view);
    }
    for (const auto& sub : view.subviews()) {
        collectWithLabel(*sub, label, out);
    }
}

}  // namespace

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame)
    : View(frame),
      traits_(Screen::main().traits()),
      dispatcher_(std::make_unique<TouchDispatcher>(*this)) {
    setRootSafeAreaInsets(Screen::main().safeAreaInsets());
    setHidden(true);  // until made visible
}

Window::~Window() {
    // The dispatcher was built on this window, so it goes first, before the view tree is touched.
    dispatcher_.reset();
    if (root_ && root_->viewIfLoaded()) {
        // The controller may outlive the window, and its view must not stay attached to a dead
        // parent.
        root_->viewIfLoaded()->removeFromSuperview();
    }
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_) {
        return;
    }
    // Kept in a local so the old controller lives through the dismissal below, by which time root_
    // already holds the new one.
    auto old = std::move(root_);
    root_ = std::move(controller);
    if (old) {
        // Whatever the old root presents goes with it.
        if (old->presentedViewController() != nullptr) {
            old->dismiss(false);
        }
        if (auto v = old->viewIfLoaded(); v && v->superview() == this) {
            v->removeFromSuperview();
        }
    }
    if (root_) {
        const auto& v = root_->view();
        v->setFrame(bounds());
        v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        insertSubview(v, 0);
        v->layoutIfNeeded();
    }
}

ViewController* Window::topViewController() const {
    ViewController* top = root_.get();
    while (top != nullptr && top->presentedViewController() != nullptr) {
        top = top->presentedViewController();
    }
    return top;
}

void Window::makeKeyAndVisible() {
    makeKey();
    setVisible(true);
}

void Window::makeKey() {
    // Needs a std::shared_ptr to own the window already, so it can't be called from a constructor;
    // shared_from_this throws otherwise.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    keyWindowSlot() = self;
}

bool Window::isKeyWindow() const { return keyWindowSlot().lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return keyWindowSlot().lock(); }

void Window::setVisible(bool visible) {
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    setHidden(!visible);
    // Every controller on screen: the root and the chain it presents.
    std::vector<ViewController*> shown;
    // Gathered once, so begin and end reach the same controllers even if a callback presents
    // another.
    for (ViewController* c = root_.get(); c != nullptr; c = c->presentedViewController()) {
        shown.push_back(c);
    }
    for (ViewController* c : shown) {
        c->beginAppearanceTransition(visible, false);
    }
    if (visible) {
        layoutIfNeeded();
    }
    for (ViewController* c : shown) {
        c->endAppearanceTransition();
    }
}

void Window::setSafeAreaInsets(const EdgeInsets& insets) {
    setRootSafeAreaInsets(insets);
    setNeedsLayout();
}

void Window::setTraitCollection(const TraitCollection& traits) {
    if (traits == traits_) {
        return;
    }
    const TraitCollection previous = traits_;
    traits_ = traits;
    // A local reference keeps the root alive if its callback replaces the root controller.
    if (auto root = root_) {
        root->notifyTraitCollectionChanged(previous);
    }
}

void Window::transitionToSize(Size size) {
    if (auto root = root_) {
        for (ViewController* c = root.get(); c != nullptr; c = c->presentedViewController()) {
            c->viewWillTransitionToSize(size);
        }
    }
    setFrame({frame().origin, size});
    setNeedsLayout();
    layoutIfNeeded();
}

namespace {

void CollectControllers(ViewController* controller, std::vector<ViewControllerRef>& into) {
    if (controller == nullptr) return;
    // Strong references: a callback during the rotation may drop a controller that still has calls
    // to come.
    into.push_back(controller->shared_from_this());
    for (const auto& child : controller->children()) CollectControllers(child.get(), into);
    CollectControllers(controller->presentedViewController(), into);
}

}  // namespace

void Window::rotate(InterfaceOrientation from, InterfaceOrientation to, Rect frame) {
    std::vector<ViewControllerRef> controllers;
    CollectControllers(root_.get(), controllers);
    for (const auto& c : controllers) c->willRotateToInterfaceOrientation(to, kRotationDurationS);
    // An equal frame, as after a half turn, skips the layout, but the controllers still hear all
    // three calls.
    if (frame != this->frame()) {
        setFrame(frame);
        setNeedsLayout();
        layoutIfNeeded();
    }
    for (const auto& c : controllers) {
        c->willAnimateRotationToInterfaceOrientation(to, kRotationDurationS);
    }
    for (const auto& c : controllers) c->didRotateFromInterfaceOrientation(from);
}

void Window::layoutSubviews() {
    if (root_ && root_->viewIfLoaded()) {
        root_->viewIfLoaded()->setFrame(bounds());
    }
}

Rect Window::keyboardFrame() const {
    const Rect b = bounds();
    if (!keyboardVisible_) {
        // With bounds 390 by 844 and a height of 300, y is 844 here and 544 when shown.
        return {0, b.height(), b.width(), keyboardHeightPt_};
    }
    return {0, b.height() - keyboardHeightPt_, b.width(), keyboardHeightPt_};
}

void Window::showKeyboard(double heightPt) {
    // Read before the new height is stored. A keyboard going from 300 to 250 in an 844 high window
    // begins at y 544 and ends at 594.
    const Rect begin = keyboardFrame();
    keyboardHeightPt_ = heightPt;
    keyboardVisible_ = true;
    const Rect end = keyboardFrame();
    postKeyboard(kKeyboardWillShowNotification, begin, end);
    postKeyboard(kKeyboardDidShowNotification, begin, end);
}

void Window::hideKeyboard() {
    if (!keyboardVisible_) {
        return;
    }
    const Rect begin = keyboardFrame();
    keyboardVisible_ = false;
    const Rect end = keyboardFrame();
    postKeyboard(kKeyboardWillHideNotification, begin, end);
    postKeyboard(kKeyboardDidHideNotification, begin, end);
}

void Window::postKeyboard(const char* name, const Rect& begin, const Rect& end) {
    postKeyboardNotice(name, this, toKeyboardFrame(begin), toKeyboardFrame(end),
                       kKeyboardAnimationDurationS);
}

std::vector<View*> Window::findViewsWithLabel(const std::string& label) {
    std::vector<View*> out;
    collectWithLabel(*this, label, out);
    return out;
}

}  // namespace host
