/*
 * Decides which touches a small holder view claims for the balloons that reach out of its bounds,
 * and runs the animation that takes a balloon away. A touch comes in through hitTest, which either
 * claims it for the container or leaves it to the base search; that search asks pointInside, whose
 * answer can hide the balloon as a side effect. The hit checks look through the frames of all
 * balloon children, while hideBalloon works on the first one only.
 */
#include "app/shell/pop_over_balloon_container_view.h"

#include "app/ui/orvi_pop_over_balloon.h"

namespace brisel {

namespace {
// Practically nothing, yet still a transform that can be inverted.
constexpr double kHiddenScale = 0.000001;
}  // namespace

PopOverBalloon* PopOverBalloonContainerView::FirstBalloon() const {
    for (const auto& subview : subviews()) {
        if (auto* balloon = dynamic_cast<PopOverBalloon*>(subview.get())) return balloon;
    }
    return nullptr;
}

bool PopOverBalloonContainerView::pointInsideBalloon(host::Point p) const {
    for (const auto& subview : subviews()) {
        if (dynamic_cast<PopOverBalloon*>(subview.get()) != nullptr &&
            subview->frame().contains(p)) {
            return true;
        }
    }
    return false;
}

bool PopOverBalloonContainerView::pointInside(host::Point p, const host::Event* event) const {
    if (!balloonIsDismissedTappingOnIt && pointInsideBalloon(p)) return true;
    // Asking sends the balloon away: the platform's hit test asks exactly
    // this question once per touch, which is where the dismissal belongs.
    if (ballonMustDisappear) const_cast<PopOverBalloonContainerView*>(this)->hideBalloon();
    return host::View::pointInside(p, event);
}

host::View* PopOverBalloonContainerView::hitTest(host::Point p, const host::Event* event) {
    // This path returns before the base method runs, so the hidden and interaction checks have to
    // be made here.
    if (!isHidden() && isUserInteractionEnabled() && !balloonIsDismissedTappingOnIt &&
        pointInsideBalloon(p)) {
        return this;
    }
    return host::View::hitTest(p, event);
}

void PopOverBalloonContainerView::hideBalloon() {
    PopOverBalloon* balloon = FirstBalloon();
    // A transform other than identity means the balloon is still moving. The animation below
    // leaves it at the hidden scale, so repeated touches during the 0.2 seconds do not start a
    // second one.
    if (balloon == nullptr || balloon->superview() == nullptr ||
        !balloon->transform().isIdentity()) {
        return;
    }
    const std::weak_ptr<host::View> weakBalloon = balloon->shared_from_this();
    const std::weak_ptr<host::View> weakContainer = shared_from_this();
    host::View::animate(
        kHideDurationS,
        [balloon] {
            balloon->setTransform(host::AffineTransform::scale(kHiddenScale, kHiddenScale));
        },
        [weakBalloon, weakContainer](bool) {
            if (const auto gone = weakBalloon.lock()) gone->removeFromSuperview();
            const auto container =
                std::static_pointer_cast<PopOverBalloonContainerView>(weakContainer.lock());
            // The flag is read when the animation ends, so a change made while it runs still
            // counts.
            if (container && container->containerMustRemove && container->superview() != nullptr) {
                container->removeFromSuperview();
            }
        });
}

}  // namespace brisel
