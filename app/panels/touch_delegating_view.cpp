/*
 * Touches that reach only this view are tested again in the borrowed view, whose answer stands
 * even when null.
 */
#include "app/panels/touch_delegating_view.h"

namespace brisel {

host::View* TouchDelegatingView::hitTest(host::Point p, const host::Event* event) {
    host::View* hit = host::View::hitTest(p, event);
    if (hit != this) return hit;
    const auto under = touchView_.lock();
    if (!under) return this;
    return under->hitTest(convertPointTo(p, under.get()), event);
}

}  // namespace brisel
