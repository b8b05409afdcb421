/*
 * Lets two containers on a pad react to a tap beside them. When a container appears it puts a tap
 * recogniser on its window, the recogniser's delegate admits only touches that land behind a
 * sheet, and the finished tap is checked again against the container's own bounds. The navigation
 * container then informs its top screen, while the tab container dismisses itself. The recogniser
 * sits on the window and its handler points at the controller, so it has to come off before the
 * controller goes away; both do this in viewWillDisappear().
 */
#include "app/ui/orvi_sheet_controllers.h"

#include <utility>

#include "app/ui/orvi_small_views.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/gesture/host_touch.h"
#include "host/view/host_view.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// Filters touches before the recogniser sees them and lets it work alongside other recognisers, so
// watching for outside taps does not block scrolling or other gestures.
class TapBehindDelegate final : public host::GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldReceiveTouch(host::GestureRecognizer&,
                                             const host::Touch& touch) override {
        return TouchIsBehindSheet(touch.view().get());
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(host::GestureRecognizer&,
                                                        host::GestureRecognizer&) override {
        return true;
    }
};

std::shared_ptr<host::GestureRecognizer> InstallTapBehind(
    host::ViewController& controller,
    std::function<void(host::GestureState, host::Point)> handler) {
    // The delegate has no state, so one shared instance serves every recogniser installed here and
    // stays alive for the whole run.
    static const auto delegate = std::make_shared<TapBehindDelegate>();
    return InstallTapBehindRecognizer(controller, delegate, std::move(handler));
}

}  // namespace

// Needs a controller whose view is already in a window, which is why the callers wait for
// viewDidAppear(); otherwise it returns null and installs nothing. The handler receives the tap's
// place in window coordinates, as TapIsOutside() expects.
std::shared_ptr<host::GestureRecognizer> InstallTapBehindRecognizer(
    host::ViewController& controller,
    const std::shared_ptr<host::GestureRecognizerDelegate>& delegate,
    std::function<void(host::GestureState, host::Point)> handler) {
    host::View* window = controller.view()->window();
    if (window == nullptr) return nullptr;
    auto tap = std::make_shared<host::TapGestureRecognizer>();
    // Touches still reach the views below, so the recogniser only observes.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(delegate);
    tap->addTarget(&controller, [handler = std::move(handler)](host::GestureRecognizer& g) {
        handler(g.state(), g.locationInView(nullptr));
    });
    window->addGestureRecognizer(tap);
    return tap;
}

// Takes the caller's pointer by reference and clears it, so a second call, or one where nothing
// was installed, does nothing. A recogniser that is on no view skips the removal step.
void RemoveTapBehindRecognizer(std::shared_ptr<host::GestureRecognizer>& tap) {
    if (tap && tap->view() != nullptr) tap->view()->removeGestureRecognizer(tap.get());
    if (tap) tap->setDelegate(nullptr);
    tap.reset();
}

bool TapIsOutside(host::ViewController& controller, host::Point location) {
    const host::View& own = *controller.view();
    // A null source view means window coordinates. For a view whose corner is at (100, 200), a tap
    // at (50, 300) becomes (-50, 100), which lies outside its bounds.
    const host::Point local = own.convertPointFrom(location, nullptr);
    return !own.bounds().contains(local);
}

// Judges by the parent of the touched view: it must be the window root or the transition view. A
// touch deeper inside a sheet has another parent and is refused, as is a null view or one without
// a parent.
bool TouchIsBehindSheet(const host::View* touched) {
    if (touched == nullptr || touched->superview() == nullptr) return false;
    const host::View* above = touched->superview();
    return above->isWindowRoot() ||
           above->accessibilityIdentifier() == host::kTransitionViewIdentifier;
}

PopoverNavigationController::PopoverNavigationController(host::ViewControllerRef root)
    : host::NavigationController(std::move(root)) {
    setModalPresentationStyle(host::ModalPresentationStyle::FullScreen);
}

// Ties the swipe lock to the style: a popover can be dismissed by the user, every other style is
// held. The constructor comes through here too, so a new controller starts full screen and held.
void PopoverNavigationController::setModalPresentationStyle(host::ModalPresentationStyle style) {
    host::ViewController::setModalPresentationStyle(style);
    setModalInPresentation(style != host::ModalPresentationStyle::Popover);
}

void PopoverNavigationController::viewDidAppear(bool animated) {
    host::NavigationController::viewDidAppear(animated);
    // The flag is read only at this moment, so closeTappingOutSide() has to be called before the
    // controller appears.
    if (!IsIPad() || !dismissTappingOutSide_) return;
    tapBehind_ = InstallTapBehind(
        *this, [this](host::GestureState state, host::Point p) { tapBehindDetected(state, p); });
}

void PopoverNavigationController::viewWillDisappear(bool animated) {
    RemoveTapBehindRecognizer(tapBehind_);
    host::NavigationController::viewWillDisappear(animated);
}

void PopoverNavigationController::viewDidDisappear(bool animated) {
    host::NavigationController::viewDidDisappear(animated);
    // Runs at each disappearance, whatever caused it; a delegate that no longer exists is skipped.
    if (auto delegate = delegate_.lock()) delegate->didDismissNavigationController(*this);
}

void PopoverNavigationController::tapBehindDetected(host::GestureState state,
                                                    host::Point location) {
    // Acts only on the end of the gesture, so one tap is reported once.
    if (state != host::GestureState::Ended || !TapIsOutside(*this, location)) return;
    // The popover stays; its top screen decides what a tap outside means.
    if (auto* listener = dynamic_cast<OrviTapOutsideListener*>(topViewController())) {
        listener->userDidTapOutSide();
    }
}

void OrviUITabBarController::viewDidAppear(bool animated) {
    host::TabBarController::viewDidAppear(animated);
    // Only a form sheet leaves an area beside it to tap, so other styles install nothing.
    if (!IsIPad() || modalPresentationStyle() != host::ModalPresentationStyle::FormSheet) return;
    tapBehind_ = InstallTapBehind(
        *this, [this](host::GestureState state, host::Point p) { tapBehindDetected(state, p); });
}

void OrviUITabBarController::viewWillDisappear(bool animated) {
    RemoveTapBehindRecognizer(tapBehind_);
    host::TabBarController::viewWillDisappear(animated);
}

void OrviUITabBarController::tapBehindDetected(host::GestureState state, host::Point location) {
    if (state != host::GestureState::Ended || !TapIsOutside(*this, location)) return;
    // While another screen is presented on top of this one, a tap beside the sheet must not close
    // the sheet underneath it.
    if (presentedViewController() != nullptr) return;
    // The listener is this very object: a subclass that also derives from OrviModalDismissListener
    // is told before the dismissal starts.
    if (auto* listener = dynamic_cast<OrviModalDismissListener*>(this)) {
        listener->modalViewWillDismissAnimated(true);
    }
    dismiss(true);
}

}  // namespace brisel
