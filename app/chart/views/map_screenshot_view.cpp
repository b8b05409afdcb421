/*
 * Runs the ordinary hit test and replaces a result that is itself an OrviMapView with this
 * container.
 */
#include "app/chart/views/map_screenshot_view.h"

#include "engine/api/map/orvi_map_view.h"

namespace brisel {

host::View* MapScreenshotView::hitTest(host::Point p, const host::Event* event) {
    host::View* hit = host::View::hitTest(p, event);
    // A miss gives null, which fails the cast and is returned unchanged.
    if (dynamic_cast<OrviMapView*>(hit) != nullptr) return this;
    return hit;
}

}  // namespace brisel
