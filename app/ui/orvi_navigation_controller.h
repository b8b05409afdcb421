#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/controller/host_navigation_controller.h"
#include "host/gesture/host_gesture_recognizer.h"
#include "host/window/host_interface_orientation.h"

// The app's navigation controller, which almost every screen stack opened
// from the chart lives in. It puts a close button on the stack's first screen
// (back to the chart, or the stack dismissing itself), tells its own
// delegate of the screens it shows (the root container sizes its side panel
// by them), closes itself as a pad's form or page sheet on a tap on the
// dimmed area around it, and decides how its stack turns.
namespace host {
class View;
}

namespace brisel {

inline constexpr const char* kOrviUINavigationDidReturnToChartView =
    "OrviUINavigationDidReturnToChartView";
// Spelled so: screens listen for this name.
inline constexpr const char* kOrviUINavigatioControllerDidDismissViewController =
    "OrviUINavigatioControllerDidDismissViewController";

class OrviUINavigationController;

// Both optional: the defaults do nothing.
class OrviUINavigationControllerDelegate {
public:
    virtual ~OrviUINavigationControllerDelegate() = default;
    virtual void orviUInavigationControllerWillShowViewController(
        OrviUINavigationController& /*navigation*/, host::ViewController& /*shown*/,
        bool /*animated*/) {}
    virtual void orviUInavigationControllerDidShowViewController(
        OrviUINavigationController& /*navigation*/, host::ViewController& /*shown*/,
        bool /*animated*/) {}
};

// A screen told after its sheet closed on a tap outside.
class OrviModalDidDismissListener {
public:
    virtual ~OrviModalDidDismissListener() = default;
    virtual void modalViewDidDismissAnimated(bool animated) = 0;
};

// What returning to the chart needs of the chart screen: its view (the map
// view goes back into it) and the dismissal of what it presents (false when
// there is no chart screen to do it). The shell registers it; without it, or
// without a chart screen, the stack dismisses itself instead.
struct OrviChartReturn {
    std::function<std::shared_ptr<host::View>()> chartView;
    std::function<bool(bool animated, std::function<void()> completion)> dismissPresented;
};
void SetOrviChartReturn(OrviChartReturn chartReturn);

class OrviUINavigationController : public host::NavigationController {
public:
    enum class ButtonAction {
        None,
        PopToPreviousViewController,
        ReturnToChartViewController,
        ReturnToParentViewController
    };

    explicit OrviUINavigationController(host::ViewControllerRef root, bool enableSelectors = false);
    // As a storyboard makes it: the close button (when a caller turns the
    // selectors on) returns to the chart.
    static std::shared_ptr<OrviUINavigationController> FromStoryboard(host::ViewControllerRef root);
    ~OrviUINavigationController() override;

    void setOrviDelegate(const std::shared_ptr<OrviUINavigationControllerDelegate>& delegate) {
        orviDelegate_ = delegate;
    }
    std::shared_ptr<OrviUINavigationControllerDelegate> orviDelegate() const {
        return orviDelegate_.lock();
    }
    bool selectorsEnabled() const { return selectorsEnabled_; }
    void setSelectorsEnabled(bool enabled) { selectorsEnabled_ = enabled; }
    bool returnToMap() const { return returnToMap_; }
    void setReturnToMap(bool returnToMap) { returnToMap_ = returnToMap; }
    bool forceBackButton() const { return forceBackButton_; }
    void setForceBackButton(bool force) { forceBackButton_ = force; }
    bool enableAutoRotation() const { return enableAutoRotation_; }
    void setEnableAutoRotation(bool enable) { enableAutoRotation_ = enable; }
    bool disableDismissGesture() const { return disableDismissGesture_; }
    void setDisableDismissGesture(bool disable) { disableDismissGesture_ = disable; }
    ButtonAction buttonAction() const { return buttonAction_; }

    void popToPreviousViewController();
    void returnToChartViewController();
    void returnToParentViewController();
    // Does what the close or back button stands for now.
    void dismissActiveViewController();

    // The platform navigation delegate's calls, which the controller takes
    // itself.
    void willShowViewController(host::ViewController& shown, bool animated);
    void didShowViewController(host::ViewController& shown, bool animated);

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Whether the tap-outside recogniser takes a touch on this view.
    bool tapBehindShouldReceiveTouch(const host::View* touched) const;
    // location: where the tap ended, in window coordinates.
    void tapBehindDetected(host::GestureState state, host::Point location);

    bool shouldAutorotate() const override;
    std::uint32_t supportedInterfaceOrientations() const override;
    host::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
    host::StatusBarStyle preferredStatusBarStyle() const override;

    // The old platforms' fix for a form sheet under this one losing its
    // place while the device turns: the sheets above are hidden while
    // turning and take their presented view's frame.
    static bool needNestedModalHack() { return true; }
    void willRotateToInterfaceOrientation(host::InterfaceOrientation to, double durationS) override;
    void willAnimateRotationToInterfaceOrientation(host::InterfaceOrientation to,
                                                   double durationS) override;
    void didRotateFromInterfaceOrientation(host::InterfaceOrientation from) override;

private:
    class PlatformDelegate;
    class TapBehindDelegate;
    void initAspect();
    // Form sheets up the chain of presenters, when this one presents nothing
    // and is itself presented.
    std::vector<host::ViewController*> nestedFormSheets() const;

    std::weak_ptr<OrviUINavigationControllerDelegate> orviDelegate_;
    ButtonAction buttonAction_ = ButtonAction::None;
    bool selectorsEnabled_ = false;
    bool returnToMap_ = false;
    bool forceBackButton_ = true;
    bool enableAutoRotation_ = false;
    bool disableDismissGesture_ = false;
    std::shared_ptr<PlatformDelegate> platformDelegate_;
    std::shared_ptr<TapBehindDelegate> tapDelegate_;
    std::shared_ptr<host::GestureRecognizer> tapBehindGesture_;
};

}  // namespace brisel
