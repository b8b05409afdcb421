/*
 * Plays finger gestures into the dispatcher and lets the main queue run out before each gesture
 * returns. The moving gestures share one shape: fingers go down, each move is preceded by its
 * share of the duration, and the lift comes last. Fingers are numbered 1 and 2 throughout, so a
 * gesture must find them up: the dispatcher ignores a finger that is already down.
 */
#include "host/gesture/host_touch_driver.h"

#include <cmath>

#include "host/runloop/host_main_queue.h"
#include "host/view/host_view.h"

namespace host {

void TouchDriver::wait(double s) {
    // A zero or negative wait still runs the work that is due, but leaves the clock where it is.
    if (s <= 0) {
        main_queue::runUntilIdle();
        return;
    }
    if (auto* virt = dynamic_cast<VirtualClock*>(installedClock().get())) {
        // What is already due runs before the clock moves, so that what it
        // schedules within the wait falls due within it too: otherwise a
        // transition started by work posted just before the wait would only
        // begin at its end whenever no other deadline lay in between.
        main_queue::runUntilIdle();
        virt->advance(seconds(s));
        main_queue::runUntilIdle();
    } else {
        main_queue::runFor(seconds(s));
    }
}

void TouchDriver::tap(Point p, int taps) {
    for (int i = 0; i < taps; ++i) {
        if (i > 0) {
            wait(kTapPauseS);
        }
        down(1, p);
        wait(kTapHoldS);
        up(1);
    }
    main_queue::runUntilIdle();
}

void TouchDriver::longPress(Point p, double holdS) {
    down(1, p);
    wait(holdS);
    up(1);
    main_queue::runUntilIdle();
}

void TouchDriver::drag(Point from, Point to, int steps, double durationS, bool lift) {
    // Fewer than one step becomes one, which avoids dividing by zero and gives a single move
    // straight to the end.
    steps = steps < 1 ? 1 : steps;
    down(1, from);
    for (int i = 1; i <= steps; ++i) {
        wait(durationS / steps);
        // The fraction ends at 1, so the last move lands on `to`: from x 100 to 160 in 6 steps
        // gives 110, 120 and so on to 160.
        const double t = static_cast<double>(i) / steps;
        move(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    // Without the lift finger 1 stays down, and the caller goes on with move, up or cancel.
    if (lift) {
        up(1);
    }
    main_queue::runUntilIdle();
}

void TouchDriver::rotate(Point c, double radius, double radians, int steps, double durationS) {
    steps = steps < 1 ? 1 : steps;
    // The sign puts the fingers on opposite sides of the centre; at angle 0 finger 1 is on the
    // left.
    auto at = [&](double angle, double sign) {
        return Point{c.x + sign * radius * std::cos(angle), c.y + sign * radius * std::sin(angle)};
    };
    dispatcher_.touchesBegan({{1, at(0, -1)}, {2, at(0, 1)}});
    for (int i = 1; i <= steps; ++i) {
        wait(durationS / steps);
        const double a = radians * i / steps;
        dispatcher_.touchesMoved({{1, at(a, -1)}, {2, at(a, 1)}});
    }
    dispatcher_.touchesEnded({1, 2});
    main_queue::runUntilIdle();
}

void TouchDriver::pinch(Point c, double fromDistance, double toDistance, int steps,
                        double durationS) {
    steps = steps < 1 ? 1 : steps;
    // A distance of 100 about x 200 puts the fingers at 150 and 250.
    auto pair = [&](double d) {
        return std::vector<Finger>{{1, {c.x - d / 2, c.y}}, {2, {c.x + d / 2, c.y}}};
    };
    dispatcher_.touchesBegan(pair(fromDistance));
    for (int i = 1; i <= steps; ++i) {
        wait(durationS / steps);
        dispatcher_.touchesMoved(pair(fromDistance + (toDistance - fromDistance) * i / steps));
    }
    dispatcher_.touchesEnded({1, 2});
    main_queue::runUntilIdle();
}

bool TouchDriver::centerOfView(const std::string& id, Point& out) const {
    View* v = dispatcher_.window().findByAccessibilityIdentifier(id);
    if (v == nullptr || v->window() == nullptr) {
        return false;
    }
    // The walk starts at the view itself, so a hidden ancestor rules it out too; a hidden window
    // root does not.
    for (const View* a = v; a != nullptr; a = a->superview()) {
        if (a->isHidden() && !a->isWindowRoot()) {
            return false;
        }
    }
    const Rect b = v->bounds();
    out = v->convertPointTo({b.midX(), b.midY()}, nullptr);
    return true;
}

// The tap is hit tested like any other, so true does not mean that this view received it.
bool TouchDriver::tapView(const std::string& id) {
    Point p;
    if (!centerOfView(id, p)) {
        return false;
    }
    tap(p);
    return true;
}

}  // namespace host
