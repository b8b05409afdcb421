#pragma once

#include <memory>

#include "host/view/host_view.h"

// A see-through view that hands the touches landing on itself (not on one of
// its subviews) to another view, the one under it on screen: the floating
// panel's root lets the chart above the sheet answer as if the panel were
// not there. Main thread.
namespace brisel {

class TouchDelegatingView : public host::View {
public:
    using host::View::View;

    // Borrowed; none: touches on the view itself stay with it.
    void setTouchView(const std::shared_ptr<host::View>& view) { touchView_ = view; }
    std::shared_ptr<host::View> touchView() const { return touchView_.lock(); }

    host::View* hitTest(host::Point p, const host::Event* event) override;

private:
    std::weak_ptr<host::View> touchView_;
};

}  // namespace brisel
