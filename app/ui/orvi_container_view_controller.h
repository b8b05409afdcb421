#pragma once

#include <memory>
#include <optional>

#include "host/controller/host_view_controller.h"
#include "host/view/host_color.h"
#include "host/view/host_geometry.h"

// The plain child-controller container of the root container's side, bottom
// and floating places: one screen at a time, a new one cross-fading in over
// the old in 0.3 s.
//
// A screen held in such a place may shape the place's behaviour by answering
// these questions; an unanswered one (nullopt, the default) leaves the
// place's own default.
namespace host {
class GestureRecognizer;
}

namespace brisel {

class OrviContainedScreen {
public:
    virtual ~OrviContainedScreen() = default;
    virtual std::optional<bool> containerShouldEnableGestures() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldDismissOnTap() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldDismissOnSwipe() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldCloseOnTap() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldCloseOnSwipe() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldPresentClosed() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldRestoreController() const { return std::nullopt; }
    virtual std::optional<bool> containerShouldDisableHandle() const { return std::nullopt; }
    virtual std::optional<double> maximumContainerHeight() const { return std::nullopt; }
    virtual std::optional<double> minimumContainerHeight() const { return std::nullopt; }
    virtual std::optional<host::Size> preferredContainerSize() const { return std::nullopt; }
    virtual std::optional<host::Color> preferredBottomUnSafeAreaViewBackGroundColor() const {
        return std::nullopt;
    }
    virtual std::optional<host::Color> preferredTopUnSafeAreaViewBackGroundColorForIPhone() const {
        return std::nullopt;
    }
    // A gesture the place does not act on because the screen turned its
    // gestures off; false when the screen does not take it either.
    virtual bool containerDidSendGesture(host::GestureRecognizer& /*gesture*/) { return false; }
};

inline constexpr double kContainerSwapDurationS = 0.3;

class OrviContainerViewController : public host::ViewController, public OrviContainedScreen {
public:
    void addViewController(const std::shared_ptr<host::ViewController>& controller) {
        addViewController(controller, true);
    }
    // With autoresize the screen's view fills the container and follows it.
    void addViewController(const std::shared_ptr<host::ViewController>& controller,
                           bool autoresize);
    // None: the last child leaves.
    void removeViewController(const std::shared_ptr<host::ViewController>& controller);
    void swapFromViewController(const std::shared_ptr<host::ViewController>& from,
                                const std::shared_ptr<host::ViewController>& to);

    // An empty place opens closed.
    std::optional<bool> containerShouldPresentClosed() const override { return true; }
};

}  // namespace brisel
