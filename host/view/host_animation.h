#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

// Property animations of layers, timed on the installed clock
// (host/runloop/host_clock.h): under a virtual clock they move only when the
// test advances it. An animation changes what a layer presents, never its
// model value; the completion runs on the main queue when the clock passes
// the end (finished) or when the animation is removed early (not finished).

namespace host {

using AnimatableValue = std::variant<double, Point, Size, Rect, Color, Transform3D>;

// Interpolation between two values of the same kind; `from` when the kinds differ.
AnimatableValue Interpolate(const AnimatableValue& from, const AnimatableValue& to, double t);

enum class TimingCurve { Linear, EaseIn, EaseOut, EaseInEaseOut };

// The eased fraction of a linear fraction 0..1 (cubic Bezier curves with the
// platform's control points).
double ApplyTimingCurve(TimingCurve curve, double t);

class Animation {
public:
    virtual ~Animation() = default;
    virtual std::unique_ptr<Animation> clone() const = 0;

    std::string keyPath;
    double durationS = 0.25;
    double delayS = 0;  // from the moment the animation is added
    TimingCurve timing = TimingCurve::Linear;
    double repeatCount = 0;  // 0 and 1 mean once; infinity repeats for ever
    bool autoreverses = false;
    bool removedOnCompletion = true;
    bool fillsForwards = false;  // keep presenting the end value when kept
    std::function<void()> didStart;
    std::function<void(bool finished)> didStop;

    // The total active time: repeats times one pass (two when autoreversing);
    // infinite for an endless repeat.
    double activeDurationS() const;
    // The presented value at `elapsedS` after the start (the delay already
    // taken off); empty before the start.
    std::optional<AnimatableValue> valueAtElapsed(double elapsedS) const;

protected:
    // The value at eased progress 0..1 of one pass.
    virtual AnimatableValue valueAtProgress(double progress) const = 0;
};

class BasicAnimation final : public Animation {
public:
    AnimatableValue from = 0.0;
    AnimatableValue to = 0.0;

    std::unique_ptr<Animation> clone() const override {
        return std::make_unique<BasicAnimation>(*this);
    }

protected:
    AnimatableValue valueAtProgress(double progress) const override;
};

// Values reached at key times (fractions 0..1 of a pass, ascending; spread
// evenly when not given or of the wrong count), linear between them.
class KeyframeAnimation final : public Animation {
public:
    std::vector<AnimatableValue> values;
    std::vector<double> keyTimes;

    std::unique_ptr<Animation> clone() const override {
        return std::make_unique<KeyframeAnimation>(*this);
    }

protected:
    AnimatableValue valueAtProgress(double progress) const override;
};

// A transition of the whole layer's content (type "fade": the new content
// cross-fades over the old); it presents no property of its own, its value
// being the fade's progress 0..1.
class TransitionAnimation final : public Animation {
public:
    std::string type = "fade";
    std::string fillMode = "removed";

    std::unique_ptr<Animation> clone() const override {
        return std::make_unique<TransitionAnimation>(*this);
    }

protected:
    AnimatableValue valueAtProgress(double progress) const override { return progress; }
};

constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

}  // namespace host
