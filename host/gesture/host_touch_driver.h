#pragma once

#include <string>

#include "host/gesture/host_touch_dispatcher.h"

// Drives a window with fingers, for tests: taps, long presses, drags, swipes,
// rotations and pinches at window points, with time passing between the
// steps. Time passes on the installed clock: a virtual clock is advanced (so
// timers of recognisers and animations run), any other clock is waited on
// while the main queue runs.

namespace host {

class TouchDriver {
public:
    explicit TouchDriver(TouchDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    static constexpr double kStepS = 0.016;    // between the moves of a gesture
    static constexpr double kTapHoldS = 0.05;  // finger down during a tap
    static constexpr double kTapPauseS = 0.1;  // between the taps of a multiple tap

    void tap(Point p, int taps = 1);
    void longPress(Point p, double holdS = 0.8);
    // One finger from `from` to `to` in `steps` moves over `durationS`.
    void drag(Point from, Point to, int steps = 10, double durationS = 0.3, bool lift = true);
    // A fast drag.
    void swipe(Point from, Point to) { drag(from, to, 6, 0.1); }
    // Two fingers `radius` either side of `center`, turned by `radians`
    // (clockwise on screen positive).
    void rotate(Point center, double radius, double radians, int steps = 10,
                double durationS = 0.4);
    // Two fingers moving apart (or together) along the horizontal.
    void pinch(Point center, double fromDistance, double toDistance, int steps = 10,
               double durationS = 0.4);

    // Taps the centre of the view with the accessibility identifier; false
    // when there is no such visible view.
    bool tapView(const std::string& accessibilityIdentifier);
    // The centre of that view in window coordinates (for gestures on it).
    bool centerOfView(const std::string& accessibilityIdentifier, Point& out) const;

    // Single steps.
    void down(int finger, Point p) { dispatcher_.touchesBegan({{finger, p}}); }
    void move(int finger, Point p) { dispatcher_.touchesMoved({{finger, p}}); }
    void up(int finger) { dispatcher_.touchesEnded({finger}); }
    void cancel() { dispatcher_.cancelAllTouches(); }
    // Lets time pass.
    static void wait(double seconds);

private:
    TouchDispatcher& dispatcher_;
};

}  // namespace host
