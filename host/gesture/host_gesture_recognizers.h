#pragma once

#include <cstdint>

#include "host/gesture/host_gesture_recognizer.h"
#include "host/runloop/host_perform_token.h"

// The concrete recognisers: tap, long press, pan, swipe and rotation. Their
// thresholds are in points and seconds of the installed clock, so a test
// drives them on a virtual clock.

namespace host {

// Discrete: recognised when the required number of fingers went down and up
// the required number of times, close together in place and time.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    // A finger that moves further than this is not tapping.
    static constexpr double kMaxMovementPt = 10;
    // The longest pause between two taps of a multiple tap.
    static constexpr double kMaxTapIntervalS = 0.35;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void didReset() override;

private:
    static constexpr double kMaxTapSpreadPt = 45;  // between the taps of a multiple tap

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsSeen_ = 0;
    std::size_t fingersDown_ = 0;
    std::size_t fingersThisTap_ = 0;
    Point firstTapStart_;
    Point start_;
    PerformToken pauseTimer_;
};

// Continuous: begins once the fingers stayed down long enough without
// moving far, follows them while they move and ends when they lift.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDurationS_; }
    void setMinimumPressDuration(double seconds) { minimumPressDurationS_ = seconds; }
    double allowableMovement() const { return allowableMovementPt_; }
    void setAllowableMovement(double points) { allowableMovementPt_ = points; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void didReset() override;

private:
    double minimumPressDurationS_ = 0.5;
    double allowableMovementPt_ = 10;
    int touchesRequired_ = 1;
    Point start_;
    PerformToken pressTimer_;
};

// Continuous: begins when the fingers moved beyond a small distance, reports
// the translation since then and the velocity of the last move.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    static constexpr double kHysteresisPt = 10;

    std::size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(std::size_t n) { minTouches_ = n < 1 ? 1 : n; }
    std::size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(std::size_t n) { maxTouches_ = n; }

    // In the coordinates of `view` (the recogniser's view when null): only
    // the scale and rotation of the view matter, not its position.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, measured over the last move.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void didReset() override;

private:
    Point centroidInWindow() const;

    std::size_t minTouches_ = 1;
    std::size_t maxTouches_ = SIZE_MAX;
    Point start_;        // window coordinates, where the translation is zero
    Point translation_;  // window coordinates
    Point velocity_;     // window points per second
    Point lastCentroid_;
    Clock::TimePoint lastTime_{0};
};

// Discrete: recognised when the fingers travel far and fast enough in one of
// the permitted directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    enum Direction : std::uint32_t {
        Right = 1u << 0,
        Left = 1u << 1,
        Up = 1u << 2,
        Down = 1u << 3
    };
    static constexpr double kMinDistancePt = 50;
    static constexpr double kMaxDurationS = 0.5;

    std::uint32_t direction() const { return direction_; }
    void setDirection(std::uint32_t direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void didReset() override;

private:
    std::uint32_t direction_ = Right;
    int touchesRequired_ = 1;
    Point start_;
    Clock::TimePoint startTime_{0};
};

// Continuous, two fingers: begins when the line between them turned a little,
// reports the angle turned since the start (radians, clockwise positive on
// screen) and its velocity.
class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    static constexpr double kThresholdRad = 0.07;

    double rotation() const { return rotation_; }
    void setRotation(double radians);
    double velocity() const { return velocity_; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void didReset() override;

private:
    double currentAngle() const;

    double measured_ = 0;  // turned since the start, unwrapped across +-pi
    double rotation_ = 0;
    double offset_ = 0;  // what setRotation put in front of the measured angle
    double velocity_ = 0;
    double lastAngle_ = 0;
    Clock::TimePoint lastTime_{0};
};

}  // namespace host
