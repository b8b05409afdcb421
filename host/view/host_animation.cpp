#include "host/view/host_animation.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

// y of the cubic Bezier (0,0) (x1,y1) (x2,y2) (1,1) at the point whose x is `x`.
double CubicBezier(double x1, double y1, double x2, double y2, double x) {
    auto coord = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0, hi = 1, t = x;
    // Bisection: x(t) grows monotonically for control points inside 0..1.
    for (int i = 0; i < 60; ++i) {
        t = (lo + hi) / 2;
        if (coord(x1, x2, t) < x) {
            lo = t;
        } else {
            hi = t;
        }
    }
    return coord(y1, y2, t);
}

}  // namespace

AnimatableValue Interpolate(const AnimatableValue& from, const AnimatableValue& to, double t) {
    if (from.index() != to.index()) return from;
    return std::visit(
        [&](const auto& a) -> AnimatableValue {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double>) {
                return Lerp(a, b, t);
            } else if constexpr (std::is_same_v<T, Point>) {
                return Point{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
            } else if constexpr (std::is_same_v<T, Size>) {
                return Size{Lerp(a.width, b.width, t), Lerp(a.height, b.height, t)};
            } else if constexpr (std::is_same_v<T, Rect>) {
                return Rect(Lerp(a.origin.x, b.origin.x, t), Lerp(a.origin.y, b.origin.y, t),
                            Lerp(a.size.width, b.size.width, t),
                            Lerp(a.size.height, b.size.height, t));
            } else if constexpr (std::is_same_v<T, Color>) {
                return a.interpolated(b, t);
            } else {
                Transform3D r;
                for (std::size_t i = 0; i < r.m.size(); ++i) r.m[i] = Lerp(a.m[i], b.m[i], t);
                return r;
            }
        },
        from);
}

double ApplyTimingCurve(TimingCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
        case TimingCurve::Linear:
            return t;
        case TimingCurve::EaseIn:
            return CubicBezier(0.42, 0, 1, 1, t);
        case TimingCurve::EaseOut:
            return CubicBezier(0, 0, 0.58, 1, t);
        case TimingCurve::EaseInEaseOut:
            return CubicBezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

double Animation::activeDurationS() const {
    const double repeats = repeatCount > 0 ? repeatCount : 1;
    if (std::isinf(repeats)) return repeats;
    return std::max(0.0, durationS) * (autoreverses ? 2 : 1) * repeats;
}

std::optional<AnimatableValue> Animation::valueAtElapsed(double elapsedS) const {
    if (elapsedS < 0) return std::nullopt;
    if (durationS <= 0) return valueAtProgress(autoreverses ? 0.0 : 1.0);
    const double active = activeDurationS();
    const double clamped = std::min(elapsedS, active);
    // Time in passes of one direction: an autoreversing repeat is two of them.
    const double passes = clamped / durationS;
    double whole = std::floor(passes);
    double fraction = passes - whole;
    if (clamped >= active && fraction == 0 && passes > 0) {
        // At the very end the last pass is complete, not the next one begun.
        whole -= 1;
        fraction = 1;
    }
    if (autoreverses && static_cast<long long>(whole) % 2 == 1) fraction = 1 - fraction;
    return valueAtProgress(ApplyTimingCurve(timing, fraction));
}

AnimatableValue BasicAnimation::valueAtProgress(double progress) const {
    return Interpolate(from, to, progress);
}

AnimatableValue KeyframeAnimation::valueAtProgress(double progress) const {
    if (values.empty()) return 0.0;
    if (values.size() == 1) return values.front();
    std::vector<double> times = keyTimes;
    if (times.size() != values.size()) {
        times.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            times.push_back(static_cast<double>(i) / static_cast<double>(values.size() - 1));
        }
    }
    if (progress <= times.front()) return values.front();
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (progress <= times[i]) {
            const double span = times[i] - times[i - 1];
            const double t = span > 0 ? (progress - times[i - 1]) / span : 1.0;
            return Interpolate(values[i - 1], values[i], t);
        }
    }
    return values.back();
}

}  // namespace host
