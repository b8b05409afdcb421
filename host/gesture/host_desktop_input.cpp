/*
 * Turns mouse, wheel and touch device events into numbered fingers for a window's touch
 * dispatcher, and sends keys to the focused text input. Each press goes through target(), which
 * keeps to one window while fingersDown_ is above zero, so every path that adds fingers must take
 * the same number off again. The wheel's two fingers do not mix with others: a press of the mouse
 * or a device finger first ends the pinch, and the wheel is ignored while other fingers are down.
 * Text keys skip this tracking and ask for the current window each time.
 */
#include "host/gesture/host_desktop_input.h"

#include <cmath>

#include "host/runloop/host_main_queue.h"
#include "host/ui/host_text_field.h"
#include "host/window/host_window.h"

namespace host {

DesktopInput::DesktopInput(std::function<std::shared_ptr<Window>()> window)
    : window_(std::move(window)) {}

// Fingers still down when the input goes are cancelled: the window would
// otherwise keep touches that hold it.
DesktopInput::~DesktopInput() { cancelTouches(); }

// Asks for the window anew only when no finger is down, so a change of key window in mid-drag does
// not split the touch sequence.
std::shared_ptr<Window> DesktopInput::target() {
    if (fingersDown_ > 0 && tracking_) return tracking_;
    tracking_ = window_ ? window_() : nullptr;
    return tracking_;
}

void DesktopInput::mouseDown(Point p) {
    if (mouseDown_) return;
    // Lifting the wheel's fingers first takes the count back to zero, so target() can pick the
    // current window for this press.
    endWheelPinch();
    const auto window = target();
    if (!window) return;
    mouseDown_ = true;
    ++fingersDown_;
    window->touchDispatcher().touchesBegan({{kMouseFinger, p}});
}

void DesktopInput::mouseDragged(Point p) {
    if (!mouseDown_ || !tracking_) return;
    tracking_->touchDispatcher().touchesMoved({{kMouseFinger, p}});
}

void DesktopInput::mouseUp(Point p) {
    if (!mouseDown_ || !tracking_) return;
    // touchesEnded takes only finger ids, so the release point has to be sent as a move before the
    // lift.
    mouseDragged(p);
    mouseDown_ = false;
    --fingersDown_;
    tracking_->touchDispatcher().touchesEnded({kMouseFinger});
}

void DesktopInput::placeWheelFingers() {
    // Both fingers are placed from the centre where the pinch began, not from the latest pointer.
    // With a factor of 1.1 each is 110 pt away, 220 pt apart.
    const double half = kWheelHalfSpanPt * wheelFactor_;
    tracking_->touchDispatcher().touchesMoved(
        {{kWheelFingers[0], {wheelCenter_.x - half, wheelCenter_.y}},
         {kWheelFingers[1], {wheelCenter_.x + half, wheelCenter_.y}}});
}

void DesktopInput::wheel(Point p, double notches) {
    // An infinite count would drive the factor to infinity or to 0, and 0 means that no pinch is
    // active.
    if (notches == 0 || !std::isfinite(notches) || mouseDown_) return;
    if (!wheelPinchActive()) {
        // Other fingers down (a touch screen's) would make this a different
        // gesture: the wheel waits for them to lift.
        if (fingersDown_ > 0) return;
        const auto window = target();
        if (!window) return;
        wheelCenter_ = p;
        wheelFactor_ = 1;
        fingersDown_ += 2;
        window->touchDispatcher().touchesBegan({{kWheelFingers[0], {p.x - kWheelHalfSpanPt, p.y}},
                                                {kWheelFingers[1], {p.x + kWheelHalfSpanPt, p.y}}});
    }
    // Steps multiply, so two half notches make the same 1.1 as one whole notch, and -1 gives about
    // 0.91, which brings the fingers in to about 91 pt.
    wheelFactor_ *= std::pow(kWheelStep, notches);
    placeWheelFingers();
    // A mouse wheel's notch is a step of its own: its fingers lift at once,
    // as a finger's pinch ends with its release, and the map settles on it
    // without waiting. A touchpad's scroll comes in fractions of a notch
    // many times a second: those are one pinch until the scroll is quiet.
    if (notches == std::trunc(notches)) {
        endWheelPinch();
    } else {
        scheduleWheelEnd();
    }
}

void DesktopInput::scheduleWheelEnd() {
    // Each fraction of a notch restarts the quiet time. The callback holds a bare `this`, so the
    // destructor has to cancel it, which it does through cancelTouches.
    wheelEnd_.cancel();
    wheelEnd_ = main_queue::postAfter(seconds(kWheelQuietS), [this] { endWheelPinch(); });
}

void DesktopInput::endWheelPinch() {
    wheelEnd_.cancel();
    if (!wheelPinchActive()) return;
    // Cleared before the dispatcher is told, so a handler that calls back in here finds no pinch
    // and the two fingers are not taken off twice.
    wheelFactor_ = 0;
    fingersDown_ -= 2;
    if (tracking_) tracking_->touchDispatcher().touchesEnded({kWheelFingers[0], kWheelFingers[1]});
}

void DesktopInput::fingerDown(std::int64_t device, std::int64_t finger, Point p) {
    const auto key = std::make_pair(device, finger);
    if (deviceFingers_.count(key) != 0 || mouseDown_) return;
    endWheelPinch();
    const auto window = target();
    if (!window) return;
    // Ids count up from 16, clear of the mouse's 1 and the wheel's 2 and 3. The map's key pairs
    // device and finger, so equal finger numbers on two devices stay apart.
    const int id = nextDeviceFinger_++;
    if (nextDeviceFinger_ < kFirstDeviceFinger) nextDeviceFinger_ = kFirstDeviceFinger;
    deviceFingers_[key] = id;
    ++fingersDown_;
    window->touchDispatcher().touchesBegan({{id, p}});
}

void DesktopInput::fingerMoved(std::int64_t device, std::int64_t finger, Point p) {
    const auto it = deviceFingers_.find({device, finger});
    if (it == deviceFingers_.end() || !tracking_) return;
    tracking_->touchDispatcher().touchesMoved({{it->second, p}});
}

void DesktopInput::fingerUp(std::int64_t device, std::int64_t finger, Point p) {
    const auto it = deviceFingers_.find({device, finger});
    if (it == deviceFingers_.end() || !tracking_) return;
    const int id = it->second;
    deviceFingers_.erase(it);
    --fingersDown_;
    tracking_->touchDispatcher().touchesMoved({{id, p}});
    tracking_->touchDispatcher().touchesEnded({id});
}

void DesktopInput::cancelTouches() {
    wheelEnd_.cancel();
    // Read before the count is zeroed, since it decides whether the dispatcher has anything to
    // cancel.
    const bool any = fingersDown_ > 0;
    wheelFactor_ = 0;
    mouseDown_ = false;
    fingersDown_ = 0;
    deviceFingers_.clear();
    if (any && tracking_) tracking_->touchDispatcher().cancelAllTouches();
}

// Searches depth first, a view before its subviews, and stops at the first match.
View* DesktopInput::FocusedTextInput(View& window) {
    if ((dynamic_cast<TextField*>(&window) != nullptr ||
         dynamic_cast<TextView*>(&window) != nullptr) &&
        window.isFirstResponder()) {
        return &window;
    }
    for (const auto& sub : window.subviews()) {
        if (View* found = FocusedTextInput(*sub)) return found;
    }
    return nullptr;
}

bool DesktopInput::typeText(const std::string& utf8) {
    const auto window = window_ ? window_() : nullptr;
    View* focused = window ? FocusedTextInput(*window) : nullptr;
    // A dynamic_cast of null gives null, so a missing window or focus falls through to false.
    if (auto* field = dynamic_cast<TextField*>(focused)) return field->insertText(utf8);
    if (auto* text = dynamic_cast<TextView*>(focused)) return text->insertText(utf8);
    return false;
}

bool DesktopInput::deleteBackward() {
    const auto window = window_ ? window_() : nullptr;
    View* focused = window ? FocusedTextInput(*window) : nullptr;
    if (auto* field = dynamic_cast<TextField*>(focused)) return field->deleteBackward();
    if (auto* text = dynamic_cast<TextView*>(focused)) return text->deleteBackward();
    return false;
}

bool DesktopInput::pressReturn() {
    const auto window = window_ ? window_() : nullptr;
    View* focused = window ? FocusedTextInput(*window) : nullptr;
    if (auto* field = dynamic_cast<TextField*>(focused)) return field->pressReturn();
    // A text view takes return as a line break in its text, while a field handles it through its
    // own pressReturn.
    if (auto* text = dynamic_cast<TextView*>(focused)) return text->insertText("\n");
    return false;
}

}  // namespace host
