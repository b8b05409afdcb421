/*
 * Converts points between window and view coordinates and keeps each touch's position as it moves.
 * Touches store window locations only, so a view's transform is applied when a location is asked
 * for, and a null view means the window itself.
 */
#include "host/gesture/host_touch.h"

#include "host/view/host_view.h"

namespace host {

Point windowPointToView(Point point, const View* view) {
    return view == nullptr ? point : view->convertPointFrom(point, nullptr);
}

Point viewPointToWindow(Point point, const View* view) {
    return view == nullptr ? point : view->convertPointTo(point, nullptr);
}

Touch::Touch(int identifier, Point locationInWindow, int tapCount, Clock::TimePoint timestamp)
    : identifier_(identifier),
      location_(locationInWindow),
      previous_(locationInWindow),
      tapCount_(tapCount),
      timestamp_(timestamp) {}

Point Touch::locationInView(const View* view) const { return windowPointToView(location_, view); }

Point Touch::previousLocationInView(const View* view) const {
    return windowPointToView(previous_, view);
}

void Touch::moveTo(Point locationInWindow, Clock::TimePoint timestamp) {
    // Saved before location_ is overwritten, or both would hold the new point.
    previous_ = location_;
    location_ = locationInWindow;
    timestamp_ = timestamp;
}

void Touch::setViews(std::shared_ptr<View> view, std::shared_ptr<View> window) {
    view_ = std::move(view);
    window_ = std::move(window);
}

TouchList Event::touchesForView(const View* view) const {
    TouchList out;
    for (Touch* t : all_) {
        // Compares the hit view itself, so touches that began in a subview are left out.
        if (t->view().get() == view) {
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace host
