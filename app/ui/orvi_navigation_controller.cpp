/*
 * Runs a screen stack's close button, its dismissal, its tap-outside closing and its turning. The
 * platform reports each shown screen through a small delegate object; for the first screen the
 * controller installs the button and records in buttonAction_ what it means, which
 * dismissActiveViewController later carries out. Going back to the chart uses hooks shared by all
 * stacks and guarded by one mutex, and falls back to dismissing this stack. Both delegate objects
 * hold a bare owner pointer that the destructor clears, since others may keep them longer than the
 * controller lives.
 */
#include "app/ui/orvi_navigation_controller.h"

#include <mutex>
#include <utility>
#include <vector>

#include "app/ui/orvi_sheet.h"
#include "app/ui/orvi_sheet_controllers.h"
#include "app/ui/orvi_small_views.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/quenmar.h"
#include "host/foundation/host_notification_center.h"
#include "host/ui/host_navigation_bar.h"
#include "host/view/host_view.h"
#include "host/window/host_scene.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

std::mutex& HooksMutex() {
    static std::mutex mutex;
    return mutex;
}

// The reference is to be read or written only with HooksMutex held; callers that need to run the
// hooks take a copy first.
OrviChartReturn& ChartReturn() {
    static OrviChartReturn hooks;
    return hooks;
}

bool IsFormOrPageSheet(host::ModalPresentationStyle style) {
    return style == host::ModalPresentationStyle::FormSheet ||
           style == host::ModalPresentationStyle::PageSheet;
}

}  // namespace

void SetOrviChartReturn(OrviChartReturn chartReturn) {
    std::lock_guard lock(HooksMutex());
    ChartReturn() = std::move(chartReturn);
}

// The platform navigation delegate, which the controller is to itself.
class OrviUINavigationController::PlatformDelegate final
    : public host::NavigationControllerDelegate {
public:
    explicit PlatformDelegate(OrviUINavigationController* owner) : owner_(owner) {}
    void willShowViewController(host::NavigationController&, host::ViewController& shown,
                                bool animated) override {
        if (owner_ != nullptr) owner_->willShowViewController(shown, animated);
    }
    void didShowViewController(host::NavigationController&, host::ViewController& shown,
                               bool animated) override {
        if (owner_ != nullptr) owner_->didShowViewController(shown, animated);
    }
    OrviUINavigationController* owner_;
};

class OrviUINavigationController::TapBehindDelegate final : public host::GestureRecognizerDelegate {
public:
    explicit TapBehindDelegate(OrviUINavigationController* owner) : owner_(owner) {}
    bool gestureRecognizerShouldReceiveTouch(host::GestureRecognizer&,
                                             const host::Touch& touch) override {
        return owner_ != nullptr && owner_->tapBehindShouldReceiveTouch(touch.view().get());
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(host::GestureRecognizer&,
                                                        host::GestureRecognizer&) override {
        // Allowing simultaneous recognition keeps this window-wide tap from competing with the
        // gestures of the views below it.
        return true;
    }
    OrviUINavigationController* owner_;
};

// FullScreen is only the starting style. A presenter that wants the tap-outside closing must set a
// form or page sheet before the stack appears, because viewDidAppear reads the style then.
OrviUINavigationController::OrviUINavigationController(host::ViewControllerRef root,
                                                       bool enableSelectors)
    : host::NavigationController(std::move(root)),
      platformDelegate_(std::make_shared<PlatformDelegate>(this)),
      tapDelegate_(std::make_shared<TapBehindDelegate>(this)) {
    setModalPresentationStyle(host::ModalPresentationStyle::FullScreen);
    setDelegate(platformDelegate_);
    selectorsEnabled_ = enableSelectors;
    initAspect();
}

std::shared_ptr<OrviUINavigationController> OrviUINavigationController::FromStoryboard(
    host::ViewControllerRef root) {
    auto navigation = std::make_shared<OrviUINavigationController>(std::move(root));
    // The selectors stay off here, so this flag gives no button by itself:
    // setSelectorsEnabled(true) has to come before the first screen is shown.
    navigation->returnToMap_ = true;
    return navigation;
}

OrviUINavigationController::~OrviUINavigationController() {
    // The window may be going too (it owns this stack through its root), so
    // the recogniser is only made inert: its delegate refuses every touch.
    platformDelegate_->owner_ = nullptr;
    tapDelegate_->owner_ = nullptr;
}

void OrviUINavigationController::initAspect() {
    navigationBar().setTranslucent(false);
    setToolbarHidden(true, false);
    forceBackButton_ = true;
}

// The app's delegate is told first, before the early returns, so it hears of every screen, whether
// or not a button is installed. The first screen is known by its address at the front of the
// stack.
void OrviUINavigationController::willShowViewController(host::ViewController& shown,
                                                        bool animated) {
    if (auto delegate = orviDelegate_.lock()) {
        delegate->orviUInavigationControllerWillShowViewController(*this, shown, animated);
    }
    const bool first = !viewControllers().empty() && viewControllers().front().get() == &shown;
    // With forceBackButton_ off, a pushed screen leaves buttonAction_ as it was, so the action
    // recorded for the first screen stays in force.
    if (!first) {
        // The platform's back button stays on pushed screens.
        if (forceBackButton_) buttonAction_ = ButtonAction::PopToPreviousViewController;
        return;
    }
    if (!selectorsEnabled_) return;
    buttonAction_ = returnToMap_ ? ButtonAction::ReturnToChartViewController
                                 : ButtonAction::ReturnToParentViewController;
    // The stack owns the screen and the screen's item owns this handler, so a strong reference
    // would close a cycle and keep all three alive.
    const std::weak_ptr<host::ViewController> weak = weak_from_this();
    // The target is fixed when the button is made. A later setReturnToMap takes effect only when
    // the first screen is about to show again.
    const bool toChart = returnToMap_;
    shown.navigationItem().setLeftBarButtonItem(
        MakeOrviUIBarButtonItem(toChart ? 1 : 3, [weak, toChart](host::BarButtonItem&) {
            auto self = std::static_pointer_cast<OrviUINavigationController>(weak.lock());
            if (self == nullptr) return;
            if (toChart) {
                self->returnToChartViewController();
            } else {
                self->returnToParentViewController();
            }
        }));
    updateBars();
}

void OrviUINavigationController::didShowViewController(host::ViewController& shown, bool animated) {
    if (auto delegate = orviDelegate_.lock()) {
        delegate->orviUInavigationControllerDidShowViewController(*this, shown, animated);
    }
}

void OrviUINavigationController::popToPreviousViewController() { popViewController(true); }

void OrviUINavigationController::returnToChartViewController() {
    OrviChartReturn hooks;
    {
        std::lock_guard lock(HooksMutex());
        // The hooks are copied under the lock and run after it, so a hook may register new ones
        // without deadlock.
        hooks = ChartReturn();
    }
    // The map view goes back under the chart screen before it shows again.
    if (const auto manager = Quenmar::getMapManagerIstance()) {
        const auto chartView = hooks.chartView ? hooks.chartView() : nullptr;
        if (chartView != nullptr && manager->mapView() != nullptr) {
            chartView->addSubview(manager->mapView());
        }
        // The redraw follows the move of the map view and also happens when there was no chart
        // view to move it to.
        manager->reDrawAllTiles();
    }
    // Captures nothing, so it can run after this controller is gone.
    const auto announce = [] {
        host::NotificationCenter::defaultCenter().post(kOrviUINavigationDidReturnToChartView,
                                                       nullptr);
    };
    // A hook that returns true has taken over the completion. One that returns false must not run
    // it, or the notification would be posted twice, as the fallback below passes it again.
    if (hooks.dismissPresented && hooks.dismissPresented(true, announce)) return;
    // No chart screen yet: what it would dismiss is this stack.
    dismiss(true, announce);
}

void OrviUINavigationController::returnToParentViewController() {
    // The notification carries the controller as its sender, so it is posted only if the
    // controller is still alive when the dismissal ends; otherwise listeners hear nothing.
    const std::weak_ptr<host::ViewController> weak = weak_from_this();
    dismiss(true, [weak] {
        if (const auto self = weak.lock()) {
            host::NotificationCenter::defaultCenter().post(
                kOrviUINavigatioControllerDidDismissViewController, self.get());
        }
    });
}

void OrviUINavigationController::dismissActiveViewController() {
    switch (buttonAction_) {
        case ButtonAction::PopToPreviousViewController:
            popToPreviousViewController();
            break;
        case ButtonAction::ReturnToChartViewController:
            returnToChartViewController();
            break;
        case ButtonAction::ReturnToParentViewController:
            returnToParentViewController();
            break;
        case ButtonAction::None:
            break;
    }
}

void OrviUINavigationController::viewDidAppear(bool animated) {
    host::NavigationController::viewDidAppear(animated);
    if (!IsIPad() || !IsFormOrPageSheet(modalPresentationStyle())) return;
    // The view can appear again after another screen covered it. Removing the old recogniser first
    // keeps one tap from being handled twice.
    RemoveTapBehindRecognizer(tapBehindGesture_);
    // The handler holds a bare this and so relies on the destructor, which clears the owner in
    // tapDelegate_ and makes it refuse further touches.
    tapBehindGesture_ = InstallTapBehindRecognizer(
        *this, tapDelegate_,
        [this](host::GestureState state, host::Point p) { tapBehindDetected(state, p); });
}

void OrviUINavigationController::viewWillDisappear(bool animated) {
    RemoveTapBehindRecognizer(tapBehindGesture_);
    host::NavigationController::viewWillDisappear(animated);
}

// First of two tests: this one judges the view where the touch begins, tapBehindDetected the point
// where it ends. A touch must pass both to close the sheet.
bool OrviUINavigationController::tapBehindShouldReceiveTouch(const host::View* touched) const {
    if (OrviSheet::isOrviSheetOnScreen() || disableDismissGesture_) return false;
    return TouchIsBehindSheet(touched);
}

void OrviUINavigationController::tapBehindDetected(host::GestureState state, host::Point location) {
    // Window coordinates turn with the scene here, so the point is taken
    // as it is in every orientation.
    if (state != host::GestureState::Ended || !TapIsOutside(*this, location)) return;
    // A sheet that presents something itself stays, as the dismissal would be aimed at the screen
    // above it.
    if (presentedViewController() != nullptr) return;
    // Holds strong references, so the screens live until the completion even if the dismissal
    // releases the stack. Screens hear of the closing in two steps: the will-listeners before
    // dismiss, the did-listeners after it.
    std::vector<std::shared_ptr<host::ViewController>> told;
    for (const auto& screen : viewControllers()) {
        if (auto* listener = dynamic_cast<OrviModalDismissListener*>(screen.get())) {
            listener->modalViewWillDismissAnimated(true);
        }
        if (dynamic_cast<OrviModalDidDismissListener*>(screen.get()) != nullptr) {
            told.push_back(screen);
        }
    }
    dismiss(true, [told = std::move(told)] {
        for (const auto& screen : told) {
            // The reference cast cannot throw, because only screens that passed the same cast
            // above were added.
            dynamic_cast<OrviModalDidDismissListener&>(*screen).modalViewDidDismissAnimated(true);
        }
    });
}

bool OrviUINavigationController::shouldAutorotate() const {
    return IsIPad() || enableAutoRotation_;
}

std::uint32_t OrviUINavigationController::supportedInterfaceOrientations() const {
    // The condition groups as (enableAutoRotation_ || IsIPad()), the same test as in
    // shouldAutorotate; the two must agree, or a turn would be allowed by one and refused by the
    // other.
    return enableAutoRotation_ || IsIPad() ? host::kInterfaceOrientationMaskAll
                                           : host::kInterfaceOrientationMaskPortrait;
}

host::InterfaceOrientation
OrviUINavigationController::preferredInterfaceOrientationForPresentation() const {
    if (!IsIPad() && !enableAutoRotation_) return host::InterfaceOrientation::Portrait;
    // Before presentation the controller may have no window yet, so the first connected scene
    // stands in for its own. An unknown orientation ends as portrait.
    host::WindowScene* scene = window() != nullptr ? window()->windowScene() : nullptr;
    if (scene == nullptr) {
        const auto scenes = host::WindowScene::connectedScenes();
        if (!scenes.empty()) scene = scenes.front().get();
    }
    const host::InterfaceOrientation orientation =
        scene != nullptr ? scene->interfaceOrientation() : host::InterfaceOrientation::Unknown;
    return orientation == host::InterfaceOrientation::Unknown ? host::InterfaceOrientation::Portrait
                                                              : orientation;
}

host::StatusBarStyle OrviUINavigationController::preferredStatusBarStyle() const {
    // Any style other than Light, an unspecified one included, gets light content.
    return traitCollection().userInterfaceStyle == host::UserInterfaceStyle::Light
               ? host::StatusBarStyle::DarkContent
               : host::StatusBarStyle::LightContent;
}

// Walks from the presenter down to the screen that nobody presented, which is left out. If a root
// presents form sheet A, A presents form sheet B and B presents this stack, the result is B, A; if
// the root presents this stack directly, it is empty. Only a stack that presents nothing answers,
// so one controller at the top does the work for the whole chain.
std::vector<host::ViewController*> OrviUINavigationController::nestedFormSheets() const {
    std::vector<host::ViewController*> sheets;
    if (!needNestedModalHack() || presentedViewController() != nullptr) return sheets;
    host::ViewController* presenter = presentingViewController();
    if (presenter == nullptr) return sheets;
    for (host::ViewController* c = presenter;
         c != nullptr && c->presentingViewController() != nullptr;
         c = c->presentingViewController()) {
        if (c->modalPresentationStyle() == host::ModalPresentationStyle::FormSheet) {
            sheets.push_back(c);
        }
    }
    return sheets;
}

void OrviUINavigationController::willRotateToInterfaceOrientation(host::InterfaceOrientation to,
                                                                  double durationS) {
    for (host::ViewController* sheet : nestedFormSheets()) {
        // The holder is the view the platform wraps around a presented sheet; hiding it takes its
        // surroundings along. didRotateFromInterfaceOrientation walks the chain again to show it.
        if (host::View* holder = sheet->view()->superview()) holder->setHidden(true);
    }
    host::NavigationController::willRotateToInterfaceOrientation(to, durationS);
}

void OrviUINavigationController::willAnimateRotationToInterfaceOrientation(
    host::InterfaceOrientation to, double durationS) {
    // The nearest-first order matters: B takes the frame of this stack's holder, then A takes the
    // frame B has just been given, so one pass carries the new place down the chain. A sheet whose
    // presented view is not loaded or has no holder keeps its frame.
    for (host::ViewController* sheet : nestedFormSheets()) {
        host::View* holder = sheet->view()->superview();
        host::ViewController* presented = sheet->presentedViewController();
        host::View* presentedHolder = presented != nullptr && presented->isViewLoaded()
                                          ? presented->view()->superview()
                                          : nullptr;
        if (holder != nullptr && presentedHolder != nullptr) {
            holder->setFrame(presentedHolder->frame());
        }
    }
    host::NavigationController::willAnimateRotationToInterfaceOrientation(to, durationS);
}

void OrviUINavigationController::didRotateFromInterfaceOrientation(
    host::InterfaceOrientation from) {
    for (host::ViewController* sheet : nestedFormSheets()) {
        if (host::View* holder = sheet->view()->superview()) holder->setHidden(false);
    }
    host::NavigationController::didRotateFromInterfaceOrientation(from);
}

}  // namespace brisel
