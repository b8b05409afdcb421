/*
 * Turns the touches handed to each recogniser into state changes. The handlers compare the
 * centroid of the tracked touches, or the angle between two of them, with a start value taken when
 * fingers land, and call setState once a threshold is passed or can no longer be met. Tap and long
 * press also use a main-queue timer, so their state can change with no touch event arriving. The
 * finger counts rely on trackedTouches() already holding the new fingers in touchesBegan and still
 * holding the lifted ones in touchesEnded.
 */
#include "host/gesture/host_gesture_recognizers.h"

#include <cmath>
#include <numbers>

#include "host/runloop/host_main_queue.h"

namespace host {

namespace {

// An empty list returns before the division by n. Fingers at (10, 20) and (30, 40) give (20, 30).
Point centroid(const TouchList& touches) {
    Point sum;
    for (const Touch* t : touches) {
        sum.x += t->locationInWindow().x;
        sum.y += t->locationInWindow().y;
    }
    if (touches.empty()) {
        return sum;
    }
    const double n = static_cast<double>(touches.size());
    return {sum.x / n, sum.y / n};
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Takes the clock's ticks as microseconds: a count of 250000 becomes 0.25.
double secondsBetween(Clock::TimePoint from, Clock::TimePoint to) {
    return static_cast<double>((to - from).count()) / 1e6;
}

// A window vector in `view`'s coordinates: only the view's scale and
// rotation apply, not where it lies.
Point vectorToView(Point v, const View* view) {
    // The view's offset is part of both converted points, so the subtraction removes it.
    const Point o = windowPointToView({0, 0}, view);
    const Point p = windowPointToView(v, view);
    return {p.x - o.x, p.y - o.y};
}

Point vectorToWindow(Point v, const View* view) {
    const Point o = viewPointToWindow({0, 0}, view);
    const Point p = viewPointToWindow(v, view);
    return {p.x - o.x, p.y - o.y};
}

}  // namespace

// ---- Tap -------------------------------------------------------------------

TapGestureRecognizer::~TapGestureRecognizer() { pauseTimer_.cancel(); }

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
    pauseTimer_.cancel();
    // Must be read before the count grows: no finger down means a new tap, not an extra finger
    // joining one.
    const bool newTap = fingersDown_ == 0;
    fingersDown_ += touches.size();
    fingersThisTap_ = std::max(fingersThisTap_, fingersDown_);
    // Only too many fingers fail here. Too few is judged in touchesEnded, since fingers may land
    // one after another.
    if (fingersThisTap_ > static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureState::Failed);
        return;
    }
    if (newTap) {
        start_ = centroid(touches);
        // Later taps are measured against the first, so drift cannot add up: taps at x = 0, 30 and
        // 60 fail on the third, as 60 exceeds 45.
        if (tapsSeen_ == 0) {
            firstTapStart_ = start_;
        } else if (distance(start_, firstTapStart_) > kMaxTapSpreadPt) {
            setState(GestureState::Failed);
        }
    } else {
        // An extra finger shifts the centroid by itself; a new start keeps touchesMoved from
        // taking that jump for movement.
        start_ = centroid(trackedTouches());
    }
}

void TapGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
    if (distance(centroid(trackedTouches()), start_) > kMaxMovementPt) {
        setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
    // Clamped so that the unsigned count stops at zero instead of wrapping round.
    fingersDown_ -= std::min(fingersDown_, touches.size());
    if (fingersDown_ > 0) {
        return;
    }
    if (fingersThisTap_ != static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureState::Failed);
        return;
    }
    // Cleared for the next tap while tapsSeen_ carries on. With two taps required, the first lift
    // makes it 1 and starts the timer, the second makes it 2 and ends the gesture.
    fingersThisTap_ = 0;
    if (++tapsSeen_ >= tapsRequired_) {
        setState(GestureState::Ended);
        return;
    }
    // Wait for the next tap; a pause that is too long ends the attempt.
    pauseTimer_ = main_queue::postAfter(seconds(kMaxTapIntervalS), [this] {
        // The callback captures `this`, which is why the destructor cancels the timer.
        if (state() == GestureState::Possible) {
            setState(GestureState::Failed);
        }
    });
}

void TapGestureRecognizer::didReset() {
    pauseTimer_.cancel();
    tapsSeen_ = 0;
    fingersDown_ = 0;
    fingersThisTap_ = 0;
}

// ---- Long press --------------------------------------------------------------

LongPressGestureRecognizer::~LongPressGestureRecognizer() { pressTimer_.cancel(); }

// Fewer fingers than required simply wait for more, and the timer starts when the count is met. An
// extra finger fails the attempt only while it is Possible; later ones change nothing.
void LongPressGestureRecognizer::touchesBegan(const TouchList&, const Event&) {
    const auto count = trackedTouches().size();
    if (state() != GestureState::Possible) {
        return;
    }
    if (count > static_cast<std::size_t>(touchesRequired_)) {
        pressTimer_.cancel();
        setState(GestureState::Failed);
        return;
    }
    if (count == static_cast<std::size_t>(touchesRequired_)) {
        start_ = centroid(trackedTouches());
        pressTimer_.cancel();
        pressTimer_ = main_queue::postAfter(seconds(minimumPressDurationS_), [this] {
            if (state() == GestureState::Possible) {
                setState(GestureState::Began);
            }
        });
    }
}

// The movement limit applies only before recognition. After that the fingers may travel any
// distance, and moves are reported as Changed.
void LongPressGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
    if (state() == GestureState::Possible) {
        if (distance(centroid(trackedTouches()), start_) > allowableMovementPt_) {
            pressTimer_.cancel();
            setState(GestureState::Failed);
        }
        return;
    }
    setState(GestureState::Changed);
}

// The first lift settles the outcome, however many fingers stay down: a failure before the timer
// has fired, the end of the press after it.
void LongPressGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    pressTimer_.cancel();
    if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    } else {
        setState(GestureState::Ended);
    }
}

// A timer left pending could begin the next press before its full duration had passed.
void LongPressGestureRecognizer::didReset() { pressTimer_.cancel(); }

// ---- Pan ----------------------------------------------------------------------

Point PanGestureRecognizer::centroidInWindow() const { return centroid(trackedTouches()); }

Point PanGestureRecognizer::translationInView(const View* v) const {
    return vectorToView(translation_, v != nullptr ? v : view());
}

void PanGestureRecognizer::setTranslation(Point translation, const View* v) {
    translation_ = vectorToWindow(translation, v != nullptr ? v : view());
    // touchesMoved recomputes the translation from start_, so the origin has to move too. Setting
    // zero with the centroid at x = 120 puts start_ at 120, and a move to 125 then reports 5.
    start_ = {lastCentroid_.x - translation_.x, lastCentroid_.y - translation_.y};
}

Point PanGestureRecognizer::velocityInView(const View* v) const {
    return vectorToView(velocity_, v != nullptr ? v : view());
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    const auto count = trackedTouches().size();
    const Point c = centroidInWindow();
    // All tracked touches are new, so a fresh pan starts. Otherwise, a finger joining at x = 200
    // beside one at 100 moves the centroid to 150, and start_ moves by the same 50.
    if (count == touches.size()) {
        start_ = c;
        velocity_ = {};
    } else {
        // A finger joined: shift the origin so the translation does not jump.
        start_.x += c.x - lastCentroid_.x;
        start_.y += c.y - lastCentroid_.y;
    }
    lastCentroid_ = c;
    lastTime_ = event.timestamp();
    if (state() == GestureState::Possible && count > maxTouches_) {
        setState(GestureState::Failed);
    }
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    const Point c = centroidInWindow();
    const double dt = secondsBetween(lastTime_, event.timestamp());
    // Needs the previous centroid and time, so it comes before both are overwritten: 5 points in
    // 0.01 s give 500 points per second. Events with equal timestamps keep the old velocity.
    if (dt > 0) {
        velocity_ = {(c.x - lastCentroid_.x) / dt, (c.y - lastCentroid_.y) / dt};
    }
    lastCentroid_ = c;
    lastTime_ = event.timestamp();
    translation_ = {c.x - start_.x, c.y - start_.y};
    const auto count = trackedTouches().size();
    if (state() == GestureState::Possible) {
        // With too few or too many fingers the pan stays Possible. A translation of (6, 8) has
        // length 10, just enough to begin.
        if (count >= minTouches_ && count <= maxTouches_ &&
            std::hypot(translation_.x, translation_.y) >= kHysteresisPt) {
            setState(GestureState::Began);
        }
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
    const auto remaining = trackedTouches().size() - touches.size();
    if (state() == GestureState::Possible) {
        if (remaining == 0) {
            setState(GestureState::Failed);
        }
        return;
    }
    // The setter keeps minTouches_ at 1 or more, so lifting the last finger of a running pan ends
    // it.
    if (remaining < minTouches_) {
        setState(GestureState::Ended);
        return;
    }
    // A finger left but enough remain: keep the translation continuous.
    TouchList rest;
    // With fingers at x = 100 and 200, lifting the second takes the centroid from 150 to 100;
    // start_ drops by 50 too, and the translation stays as it was.
    for (Touch* t : trackedTouches()) {
        if (std::find(touches.begin(), touches.end(), t) == touches.end()) {
            rest.push_back(t);
        }
    }
    const Point c = centroid(rest);
    start_.x += c.x - lastCentroid_.x;
    start_.y += c.y - lastCentroid_.y;
    lastCentroid_ = c;
}

void PanGestureRecognizer::didReset() {
    translation_ = {};
    velocity_ = {};
}

// ---- Swipe --------------------------------------------------------------------

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    const auto count = trackedTouches().size();
    if (count > static_cast<std::size_t>(touchesRequired_)) {
        setState(GestureState::Failed);
        return;
    }
    // Each accepted landing restarts both origin and clock, so the time limit runs from the last
    // finger down.
    start_ = centroid(trackedTouches());
    startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    if (secondsBetween(startTime_, event.timestamp()) > kMaxDurationS) {
        setState(GestureState::Failed);
        return;
    }
    if (trackedTouches().size() != static_cast<std::size_t>(touchesRequired_)) {
        return;
    }
    const Point c = centroid(trackedTouches());
    const double dx = c.x - start_.x;
    const double dy = c.y - start_.y;
    struct Axis {
        std::uint32_t bit;
        double along;
        double across;
    };
    // Signing each direction so that `along` is positive lets one test serve all four; y grows
    // downwards, hence -dy for Up. A move of (60, 20) passes as Right because 20 <= 30, while (60,
    // 40) does not.
    const Axis axes[] = {{Right, dx, dy}, {Left, -dx, dy}, {Up, -dy, dx}, {Down, dy, dx}};
    for (const Axis& a : axes) {
        // Far enough along, and within about 27 degrees of the axis.
        if ((direction_ & a.bit) != 0 && a.along >= kMinDistancePt &&
            std::fabs(a.across) <= a.along / 2) {
            setState(GestureState::Ended);
            return;
        }
    }
}

void SwipeGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    setState(GestureState::Failed);
}

// Nothing to clear, as touchesBegan overwrites the start point and time.
void SwipeGestureRecognizer::didReset() {}

// ---- Rotation -------------------------------------------------------------------

double RotationGestureRecognizer::currentAngle() const {
    // Needs two tracked touches, which both callers check first. Only the first two set the angle.
    const auto& t = trackedTouches();
    const Point a = t[0]->locationInWindow();
    const Point b = t[1]->locationInWindow();
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::setRotation(double radians) {
    // With 0.5 measured, setting 0 makes offset_ -0.5, and a further turn of 0.1 then reports 0.1.
    offset_ = radians - measured_;
    rotation_ = radians;
}

void RotationGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    if (trackedTouches().size() >= 2) {
        lastAngle_ = currentAngle();
        lastTime_ = event.timestamp();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    if (trackedTouches().size() < 2) {
        return;
    }
    const double angle = currentAngle();
    // atan2 jumps at the seam: a small turn from 3.1 to -3.1 reads as -6.2, and adding 2 pi
    // corrects it to about 0.083.
    double step = angle - lastAngle_;
    // Unwrap across the +-pi seam so a long turn keeps adding up.
    while (step > std::numbers::pi) {
        step -= 2 * std::numbers::pi;
    }
    while (step < -std::numbers::pi) {
        step += 2 * std::numbers::pi;
    }
    const double dt = secondsBetween(lastTime_, event.timestamp());
    if (dt > 0) {
        velocity_ = step / dt;
    }
    lastAngle_ = angle;
    lastTime_ = event.timestamp();
    measured_ += step;
    rotation_ = offset_ + measured_;
    if (state() == GestureState::Possible) {
        // Tests measured_ rather than rotation_, so an offset from setRotation cannot begin the
        // gesture.
        if (std::fabs(measured_) >= kThresholdRad) {
            setState(GestureState::Began);
        }
        return;
    }
    setState(GestureState::Changed);
}

void RotationGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
    const auto remaining = trackedTouches().size() - touches.size();
    if (remaining >= 2) {
        return;
    }
    if (state() == GestureState::Possible) {
        setState(GestureState::Failed);
    } else {
        setState(GestureState::Ended);
    }
}

void RotationGestureRecognizer::didReset() {
    measured_ = 0;
    rotation_ = 0;
    offset_ = 0;
    velocity_ = 0;
}

}  // namespace host
