#include "app/shell/pop_over_balloon_container_view.h"

#include "app/ui/orvi_pop_over_balloon.h"

namespace brisel {

PopOverBalloon* PopOverBalloonContainerView::balloonAt(host::Point p) const {
    for (const auto& subview : subviews()) {
        auto* balloon = dynamic_cast<PopOverBalloon*>(subview.get());
        if (balloon == nullptr) continue;
        const host::Point q = balloon->layer().convertFromSuperlayer(p);
        if (balloon->pointInside(q, nullptr)) return balloon;
    }
    return nullptr;
}

host::View* PopOverBalloonContainerView::hitTest(host::Point p, const host::Event* event) {
    if (balloonAt(p) != nullptr && !balloonIsDismissedTappingOnIt) return this;
    if (ballonMustDisappear) hideBalloon();
    return host::View::hitTest(p, event);
}

void PopOverBalloonContainerView::hideBalloon() {
    for (const auto& subview : subviews()) {
        auto* balloon = dynamic_cast<PopOverBalloon*>(subview.get());
        if (balloon == nullptr || balloon->window() == nullptr || balloon->isHidden()) continue;
        balloon->hideAnimatedBalloon();
        return;
    }
}

}  // namespace brisel
