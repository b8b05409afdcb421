#pragma once

#include "host/view/host_view.h"

// The chart screen's holder of balloons: a tiny view at the balloon's target
// whose balloons reach out of its bounds. A touch on a balloon belongs to
// the container (unless a tap on it is to dismiss it); any other touch may
// first send the balloon away and then passes through, since it lies
// outside the container's own bounds.
namespace brisel {

class PopOverBalloon;

class PopOverBalloonContainerView : public host::View {
public:
    explicit PopOverBalloonContainerView(const host::Rect& frame) : host::View(frame) {}

    // Spelled so: screens set them by these names.
    bool ballonMustDisappear = true;
    bool containerMustRemove = false;
    bool balloonIsDismissedTappingOnIt = false;

    host::View* hitTest(host::Point p, const host::Event* event) override;
    // Sends the first balloon on screen away with its animation.
    void hideBalloon();

private:
    PopOverBalloon* balloonAt(host::Point p) const;
};

}  // namespace brisel
