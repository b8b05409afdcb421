#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "host/runloop/host_clock.h"
#include "host/view/host_geometry.h"
#include "host/view/host_responder.h"

// One finger on the screen and the event that carries every finger down at
// the same moment. Locations are kept in window coordinates and converted to
// a view's own coordinates on request, through the views' transforms.

namespace host {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    Touch(int identifier, Point locationInWindow, int tapCount, Clock::TimePoint timestamp);

    int identifier() const { return identifier_; }
    TouchPhase phase() const { return phase_; }
    // Taps at about the same place in quick succession count up (a double tap
    // is a touch with tap count 2).
    int tapCount() const { return tapCount_; }
    Clock::TimePoint timestamp() const { return timestamp_; }

    // The view that was hit when the touch began; it keeps the touch for its
    // whole life even when the finger leaves it.
    const std::shared_ptr<View>& view() const { return view_; }
    const std::shared_ptr<View>& window() const { return window_; }

    // In `view`'s coordinates; in window coordinates when `view` is null.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }
    Point previousLocationInWindow() const { return previous_; }

    // For the dispatcher.
    void setPhase(TouchPhase phase) { phase_ = phase; }
    void moveTo(Point locationInWindow, Clock::TimePoint timestamp);
    void setTimestamp(Clock::TimePoint timestamp) { timestamp_ = timestamp; }
    void setViews(std::shared_ptr<View> view, std::shared_ptr<View> window);

private:
    int identifier_;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_;
    Point previous_;
    int tapCount_;
    Clock::TimePoint timestamp_;
    std::shared_ptr<View> view_;
    std::shared_ptr<View> window_;
};

// A window point in `view`'s coordinates and back (window when null).
Point windowPointToView(Point point, const View* view);
Point viewPointToWindow(Point point, const View* view);

// The fingers of one moment: `allTouches` holds every finger down, the
// changed ones among them are handed over separately.
// The touches are owned by the dispatcher for the length of their sequence.
class Event {
public:
    Event(TouchList allTouches, Clock::TimePoint timestamp)
        : all_(std::move(allTouches)), timestamp_(timestamp) {}

    const TouchList& allTouches() const { return all_; }
    Clock::TimePoint timestamp() const { return timestamp_; }
    // The touches that began in `view`.
    TouchList touchesForView(const View* view) const;

private:
    TouchList all_;
    Clock::TimePoint timestamp_;
};

}  // namespace host
