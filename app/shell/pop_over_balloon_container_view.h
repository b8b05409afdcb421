#pragma once

#include "host/view/host_view.h"

// The chart screen's holder of balloons: a tiny view at the balloon's target
// whose balloons reach out of its bounds. A touch on a balloon belongs to
// the container (unless a tap on it is to dismiss it); any other touch first
// sends the balloon away (while `ballonMustDisappear`) and then passes
// through, since it lies outside the container's own bounds.
namespace brisel {

class PopOverBalloon;

class PopOverBalloonContainerView : public host::View {
public:
    static constexpr double kHideDurationS = 0.2;

    explicit PopOverBalloonContainerView(const host::Rect& frame) : host::View(frame) {}

    // Spelled so: screens set them by these names.
    bool ballonMustDisappear = true;
    bool containerMustRemove = false;
    bool balloonIsDismissedTappingOnIt = false;

    // Whether the point (this view's coordinates) lies in a balloon's frame.
    bool pointInsideBalloon(host::Point p) const;
    // A balloon's point is the container's; any other point may first send
    // the balloon away, then gets the plain answer.
    bool pointInside(host::Point p, const host::Event* event) const override;
    // A balloon's point answers the container itself, which holds the
    // touch; any other goes the plain way (through `pointInside`).
    host::View* hitTest(host::Point p, const host::Event* event) override;
    // Shrinks the first balloon away, then removes it (and, when
    // `containerMustRemove`, the container). Nothing while no balloon is
    // shown or one is still moving.
    void hideBalloon();

private:
    PopOverBalloon* FirstBalloon() const;
};

}  // namespace brisel
