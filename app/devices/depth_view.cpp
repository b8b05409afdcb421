/*
 * Gives the console its fixed size and forwards a finished tap to the delegate, if one is still
 * alive.
 */
#include "app/devices/depth_view.h"

namespace brisel {

DepthView::DepthView() : host::Control(host::Rect(0, 0, kWidthPt, kHeightPt)) {
    addTarget(
        this,
        [this](host::Control&, const host::Event*) {
            if (auto d = delegate()) d->depthConsoleIPadPressed();
        },
        host::ControlEventTouchUpInside);
}

std::shared_ptr<DepthView> DepthView::loadDepthConsoleView() {
    // The constructor is protected, so make_shared needs this local subclass to reach it.
    struct Made final : DepthView {};
    return std::make_shared<Made>();
}

}  // namespace brisel
