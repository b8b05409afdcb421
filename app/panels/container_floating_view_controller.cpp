/*
 * Keeps a single screen as child of a see-through root view and places it by the panel's bounds,
 * anew on each layout pass. Both observed notifications end in Close(), which does nothing unless
 * the panel is presented. The shared instance is made on first request and lives in a slot guarded
 * by a mutex.
 */
#include "app/panels/container_floating_view_controller.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "app/panels/touch_delegating_view.h"
#include "design/lumetta_palettes.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/view/host_view.h"

namespace brisel {
namespace {
constexpr double kSheetCornerRadiusPt = 9;

std::mutex& PanelMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<ContainerFloatingViewController>& PanelSlot() {
    static std::shared_ptr<ContainerFloatingViewController> panel;
    return panel;
}
}  // namespace

// The observers capture a bare this. They are registered under this as observer, so the destructor
// takes both off with one call before the object is gone.
ContainerFloatingViewController::ContainerFloatingViewController() {
    auto& center = host::NotificationCenter::defaultCenter();
    center.addObserver(this, "floatingPanelTouchedOutside", nullptr,
                       [this](const host::Notification&) { Close(); });
    center.addObserver(this, "floatingPanelCloseButtonPressed", nullptr,
                       [this](const host::Notification&) { Close(); });
}

ContainerFloatingViewController::~ContainerFloatingViewController() {
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ContainerFloatingViewController> ContainerFloatingViewController::shared() {
    std::lock_guard lock(PanelMutex());
    auto& panel = PanelSlot();
    // The check and the creation sit under one lock, so two first callers get the same panel. An
    // emptied slot is filled again here.
    if (!panel) panel = std::make_shared<ContainerFloatingViewController>();
    return panel;
}

bool ContainerFloatingViewController::isContainerOnScreen() const {
    return presentingViewController() != nullptr;
}

void ContainerFloatingViewController::loadInViewController(
    const std::shared_ptr<host::ViewController>& screen, int type, bool shouldReturnOnMap) {
    if (screen_) {
        // The old screen leaves in containment order: told first, its view taken out, then the
        // parent link cut. The isViewLoaded test avoids building a view only to remove it.
        screen_->willMoveToParent(nullptr);
        if (screen_->isViewLoaded()) screen_->view()->removeFromSuperview();
        screen_->removeFromParent();
    }
    screen_ = screen;
    type_ = type;
    shouldReturnOnMap_ = shouldReturnOnMap;
    // A null screen just empties the panel; type and return flag are still stored.
    if (!screen_) return;
    addChild(screen_);
    // With the panel's own view not loaded yet, SheetFrame() gives an empty rectangle. The view()
    // call below loads it, and viewDidLayoutSubviews sets the real frame.
    screen_->view()->setFrame(SheetFrame());
    // A screen that paints no background of its own still shows as a sheet.
    if (!screen_->view()->backgroundColor()) {
        screen_->view()->setBackgroundColor(lumetta::CommonPalette::primary_background());
    }
    screen_->view()->layer().setCornerRadius(kSheetCornerRadiusPt);
    view()->addSubview(screen_->view());
    screen_->didMoveToParent(this);
}

void ContainerFloatingViewController::loadView() {
    setView(std::make_shared<TouchDelegatingView>(host::Rect(0, 0, 390, 844)));
}

void ContainerFloatingViewController::viewDidAppear(bool animated) {
    host::ViewController::viewDidAppear(animated);
    // The presenter is known only once the panel is presented, so touches are wired here and not
    // in loadView. A subclass with another kind of root view is left alone.
    auto* root = dynamic_cast<TouchDelegatingView*>(view().get());
    host::ViewController* presenter = presentingViewController();
    if (root != nullptr && presenter != nullptr) root->setTouchView(presenter->view());
}

void ContainerFloatingViewController::viewDidLayoutSubviews() {
    host::ViewController::viewDidLayoutSubviews();
    if (screen_ && screen_->isViewLoaded()) screen_->view()->setFrame(SheetFrame());
}

// Bounds of 390 x 844 on a screen 844 points high give (0, 422, 390, 422); bounds of 844 x 390
// give (0, 0, 375, 390). Equal sides count as portrait, and the minimum keeps the sheet inside the
// panel.
host::Rect ContainerFloatingViewController::SheetFrame() const {
    const host::Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : host::Rect();
    if (b.width() > b.height()) {
        return host::Rect(0, 0, std::min(getLanscapeWidht(), b.width()), b.height());
    }
    const double half = std::min(getPortraitHalfHeight(), b.height());
    return host::Rect(0, b.height() - half, b.width(), half);
}

void ContainerFloatingViewController::Close() {
    // The notifications can arrive while the panel is not presented; without this test a dismissal
    // would be announced that never happens.
    if (!isContainerOnScreen()) return;
    host::NotificationCenter::defaultCenter().post("containerFloatingWillDismiss");
    dismiss(true);
}

void SetContainerFloatingViewControllerForTests(
    std::shared_ptr<ContainerFloatingViewController> panel) {
    std::lock_guard lock(PanelMutex());
    PanelSlot() = std::move(panel);
}

double ContainerFloatingViewController::getPortraitHalfHeight() const {
    return host::Device::Current().Profile().screenHeightPt / 2;
}

}  // namespace brisel
