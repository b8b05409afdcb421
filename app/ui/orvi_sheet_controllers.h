#pragma once

#include <functional>
#include <memory>

#include "host/controller/host_navigation_controller.h"
#include "host/controller/host_tab_bar_controller.h"
#include "host/gesture/host_gesture_recognizer.h"

// Containers of pad sheets and popovers that react to a tap outside them:
// the tab controller shown as a form sheet closes itself, the popover's
// navigation stack passes the tap to its top screen (which may answer
// userDidTapOutSide) and stays. The tap-outside recogniser lives on the
// window from viewDidAppear to viewWillDisappear, on a pad only.
namespace brisel {

// A screen that wants to hear a tap outside its popover.
class OrviTapOutsideListener {
public:
    virtual ~OrviTapOutsideListener() = default;
    virtual void userDidTapOutSide() = 0;
};

// A screen told before its sheet closes itself.
class OrviModalDismissListener {
public:
    virtual ~OrviModalDismissListener() = default;
    virtual void modalViewWillDismissAnimated(bool animated) = 0;
};

// Whether a tap-outside recogniser takes a touch on this view: one on the
// window itself or on the dimmed area behind a sheet ("UITransitionView").
bool TouchIsBehindSheet(const host::View* touched);

// The tap-outside recogniser on the controller's window (none while the
// controller is in no window), and its removal.
std::shared_ptr<host::GestureRecognizer> InstallTapBehindRecognizer(
    host::ViewController& controller,
    const std::shared_ptr<host::GestureRecognizerDelegate>& delegate,
    std::function<void(host::GestureState, host::Point)> handler);
void RemoveTapBehindRecognizer(std::shared_ptr<host::GestureRecognizer>& tap);
// Whether a point in window coordinates lies outside the controller's view.
bool TapIsOutside(host::ViewController& controller, host::Point location);

class PopoverNavigationController;

class PopoverNavigationControllerDelegate {
public:
    virtual ~PopoverNavigationControllerDelegate() = default;
    virtual void didDismissNavigationController(PopoverNavigationController& controller) = 0;
};

class PopoverNavigationController : public host::NavigationController {
public:
    explicit PopoverNavigationController(host::ViewControllerRef root);
    void closeTappingOutSide(bool close) { dismissTappingOutSide_ = close; }
    // Not to be swiped away, except as a popover.
    void setModalPresentationStyle(host::ModalPresentationStyle style);
    void setPopoverDelegate(const std::shared_ptr<PopoverNavigationControllerDelegate>& d) {
        delegate_ = d;
    }

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // location: where the tap ended, in window coordinates.
    void tapBehindDetected(host::GestureState state, host::Point location);

private:
    bool dismissTappingOutSide_ = false;
    std::shared_ptr<host::GestureRecognizer> tapBehind_;
    std::weak_ptr<PopoverNavigationControllerDelegate> delegate_;
};

class OrviUITabBarController : public host::TabBarController {
public:
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void tapBehindDetected(host::GestureState state, host::Point location);

private:
    std::shared_ptr<host::GestureRecognizer> tapBehind_;
};

}  // namespace brisel
