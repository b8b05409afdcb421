#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/gesture/host_desktop_input.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/view/host_geometry.h"

// A user's fingers and keyboard on a window, for screen tests: taps, long
// presses, drags and pinches at window points go through the window's touch
// dispatch (the hit test picks the view, recognisers and the responder chain
// see the touches as they would a finger's), and typing goes to the focused
// text input through the desktop's key handling. Time passes on the installed
// clock between the steps (a virtual clock is advanced, never slept on).
//
// The tap* calls on a view first check what a finger at the view's centre
// would hit: a control hidden, disabled, outside its window or covered by
// another view fails the assertion instead of being tapped.

namespace host {
class View;
class Window;
}  // namespace host

namespace testsupport {

class TouchInput {
public:
    // `window` is the root of the tree the fingers land on: a host window
    // (its own dispatcher is used) or any root view (the input makes one).
    explicit TouchInput(std::shared_ptr<host::View> window);
    ~TouchInput();
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;

    // --- at window points
    void tap(host::Point p, int taps = 1) { driver_.tap(p, taps); }
    void longPress(host::Point p, double holdS = 0.8) { driver_.longPress(p, holdS); }
    void drag(host::Point from, host::Point to, int steps = 10, double durationS = 0.3) {
        driver_.drag(from, to, steps, durationS);
    }
    // Two fingers either side of `center` on the horizontal, from one
    // distance apart to the other.
    void pinch(host::Point center, double fromDistance, double toDistance, int steps = 10,
               double durationS = 0.4) {
        driver_.pinch(center, fromDistance, toDistance, steps, durationS);
    }
    void rotate(host::Point center, double radius, double radians) {
        driver_.rotate(center, radius, radians);
    }
    // A finger that goes down and stays there (released by lift), for what a
    // pressed control shows.
    void press(host::Point p);
    void lift();

    // --- on views: at the centre of the view, after checking that a finger
    // there reaches it (the view itself or one of its subviews is hit)
    ::testing::AssertionResult tapView(const host::View& view, int taps = 1);
    ::testing::AssertionResult longPressView(const host::View& view, double holdS = 0.8);
    ::testing::AssertionResult pressView(const host::View& view);
    // By accessibility identifier: the first such view of the window's tree.
    ::testing::AssertionResult tapView(const std::string& accessibilityIdentifier, int taps = 1);
    // Whether a finger at the view's centre reaches it, and where that is.
    ::testing::AssertionResult reaches(const host::View& view, host::Point* at = nullptr) const;
    // The view a finger at the window point lands on (null: none).
    host::View* hitView(host::Point p) const;
    // The centre of the view in window coordinates.
    host::Point centerOf(const host::View& view) const;

    // --- keys, for the text field or text view that is first responder;
    // false when none edits or it refused
    bool typeText(const std::string& utf8);
    bool deleteBackward();
    bool pressReturn();

    // Lets time pass on the installed clock, running the main queue.
    static void wait(double seconds) { host::TouchDriver::wait(seconds); }

    host::TouchDispatcher& dispatcher() { return *dispatcher_; }
    host::View& window() const { return *window_; }

private:
    std::shared_ptr<host::View> window_;
    std::unique_ptr<host::TouchDispatcher> own_;  // for a root that is no host window
    host::TouchDispatcher* dispatcher_ = nullptr;
    host::TouchDriver driver_;
    std::unique_ptr<host::DesktopInput> keys_;
    bool pressing_ = false;
};

}  // namespace testsupport
