/*
 * Plays a finger and a keyboard against a view tree, so tests act on it as a user would. Touches
 * go through a driver into a dispatcher, which is the window's own or, for a plain root view, one
 * made here. Calls that name a view first check that a finger at its centre would land on it, and
 * return a failure with a description instead of touching something else. Text goes through the
 * desktop input for a window and straight to the focused field otherwise.
 */
#include "tests/support/touch_input.h"

#include <utility>

#include "host/runloop/host_main_queue.h"
#include "host/ui/host_text_field.h"
#include "host/view/host_view.h"
#include "host/window/host_window.h"

namespace testsupport {

namespace {

// Null means that the root is a window and brings its own dispatcher.
std::unique_ptr<host::TouchDispatcher> OwnDispatcherFor(host::View& root) {
    if (dynamic_cast<host::Window*>(&root) != nullptr) return nullptr;
    return std::make_unique<host::TouchDispatcher>(root);
}

// The cast is valid only because `own` is null just when OwnDispatcherFor found a window.
host::TouchDispatcher& DispatcherOf(host::View& root, host::TouchDispatcher* own) {
    if (own != nullptr) return *own;
    return static_cast<host::Window&>(root).touchDispatcher();
}

std::string TypeName(const host::View& view) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : typeid(view).name();
    // The demangled name is allocated with malloc and belongs to the caller; freeing null is
    // allowed when demangling failed.
    std::free(readable);
    return name;
}

// The view's kind, its name for tests and its frame in the window.
std::string Describe(const host::View& view) {
    std::string text = TypeName(view);
    if (!view.accessibilityIdentifier().empty()) {
        text += " '" + view.accessibilityIdentifier() + "'";
    } else if (!view.accessibilityLabel().empty()) {
        text += " labelled '" + view.accessibilityLabel() + "'";
    }
    const host::Rect f = view.convertRectTo(view.bounds(), nullptr);
    std::ostringstream where;
    where << " at (" << f.minX() << ", " << f.minY() << ", " << f.width() << " x " << f.height()
          << ")";
    if (const host::View* parent = view.superview(); parent != nullptr) {
        where << " in " << TypeName(*parent);
    }
    return text + where.str();
}

// A hit on a descendant counts as a hit on the view, such as a label inside a button. A null hit
// gives false.
bool IsWithin(const host::View* hit, const host::View& view) {
    for (const host::View* v = hit; v != nullptr; v = v->superview()) {
        if (v == &view) return true;
    }
    return false;
}

}  // namespace

// Each initialiser reads members set before it, so the class must declare them in this same order.
TouchInput::TouchInput(std::shared_ptr<host::View> window)
    : window_(std::move(window)),
      own_(OwnDispatcherFor(*window_)),
      dispatcher_(&DispatcherOf(*window_, own_.get())),
      driver_(*dispatcher_) {
    if (auto as = std::dynamic_pointer_cast<host::Window>(window_)) {
        // The callback holds the window weakly, so it does not add an owner.
        std::weak_ptr<host::Window> weak = as;
        keys_ = std::make_unique<host::DesktopInput>([weak] { return weak.lock(); });
    }
}

TouchInput::~TouchInput() {
    // A window may live on in other hands, so a finger still down must not be left behind in its
    // dispatcher.
    if (pressing_) dispatcher_->cancelAllTouches();
}

void TouchInput::press(host::Point p) {
    driver_.down(1, p);
    pressing_ = true;
    // Runs the work the touch has queued, so a test can check the result right after the call.
    host::main_queue::runUntilIdle();
}

void TouchInput::lift() {
    if (!pressing_) return;
    // Without a press this call does nothing, so a second lift is harmless. The flag is cleared
    // before the touch ends and queued work runs.
    pressing_ = false;
    driver_.up(1);
    host::main_queue::runUntilIdle();
}

host::View* TouchInput::hitView(host::Point p) const { return window_->hitTest(p, nullptr); }

// The result is in the root's coordinates, which hitView expects. A button at (20, 20) in the
// root, sized 100 by 44, gives (70, 42).
host::Point TouchInput::centerOf(const host::View& view) const {
    const host::Rect b = view.bounds();
    return view.convertPointTo({b.midX(), b.midY()}, window_.get());
}

::testing::AssertionResult TouchInput::reaches(const host::View& view, host::Point* at) const {
    bool inTree = false;
    for (const host::View* v = &view; v != nullptr; v = v->superview()) {
        if (v == window_.get()) inTree = true;
    }
    if (!inTree) {
        return ::testing::AssertionFailure() << Describe(view) << " is not in the window";
    }
    const host::Point p = centerOf(view);
    // Written before the hit test, so the point is also set when something covers the view, but
    // not when the view is outside the tree.
    if (at != nullptr) *at = p;
    const host::View* hit = hitView(p);
    if (!IsWithin(hit, view)) {
        return ::testing::AssertionFailure()
               << "a finger at (" << p.x << ", " << p.y << ") on " << Describe(view) << " lands on "
               << (hit != nullptr ? Describe(*hit) : std::string("nothing"));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TouchInput::tapView(const host::View& view, int taps) {
    host::Point p;
    auto reached = reaches(view, &p);
    // No touch is sent when the check fails, so nothing else in the tree reacts.
    if (reached) tap(p, taps);
    return reached;
}

::testing::AssertionResult TouchInput::longPressView(const host::View& view, double holdS) {
    host::Point p;
    auto reached = reaches(view, &p);
    if (reached) longPress(p, holdS);
    return reached;
}

::testing::AssertionResult TouchInput::pressView(const host::View& view) {
    host::Point p;
    auto reached = reaches(view, &p);
    // The finger stays down until lift() or the destructor.
    if (reached) press(p);
    return reached;
}

::testing::AssertionResult TouchInput::tapView(const std::string& id, int taps) {
    const host::View* view = window_->findByAccessibilityIdentifier(id);
    if (view == nullptr) {
        return ::testing::AssertionFailure() << "no view '" << id << "' in the window";
    }
    return tapView(*view, taps);
}

bool TouchInput::typeText(const std::string& utf8) {
    if (keys_) return keys_->typeText(utf8);
    // A plain root has no desktop input, so the focused view is looked up and tried as each text
    // type. With nothing focused both casts give null and the result is false.
    host::View* focused = host::DesktopInput::FocusedTextInput(*window_);
    if (auto* field = dynamic_cast<host::TextField*>(focused)) return field->insertText(utf8);
    if (auto* text = dynamic_cast<host::TextView*>(focused)) return text->insertText(utf8);
    return false;
}

bool TouchInput::deleteBackward() {
    if (keys_) return keys_->deleteBackward();
    host::View* focused = host::DesktopInput::FocusedTextInput(*window_);
    if (auto* field = dynamic_cast<host::TextField*>(focused)) return field->deleteBackward();
    if (auto* text = dynamic_cast<host::TextView*>(focused)) return text->deleteBackward();
    return false;
}

bool TouchInput::pressReturn() {
    if (keys_) return keys_->pressReturn();
    host::View* focused = host::DesktopInput::FocusedTextInput(*window_);
    if (auto* field = dynamic_cast<host::TextField*>(focused)) return field->pressReturn();
    // A text view takes return as a line break, while a text field handles it as a key of its own.
    if (auto* text = dynamic_cast<host::TextView*>(focused)) return text->insertText("\n");
    return false;
}

}  // namespace testsupport
