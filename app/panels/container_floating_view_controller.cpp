#include "app/panels/container_floating_view_controller.h"

#include <mutex>
#include <utility>

#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/view/host_view.h"

namespace brisel {
namespace {
std::mutex& PanelMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<ContainerFloatingViewController>& PanelSlot() {
    static std::shared_ptr<ContainerFloatingViewController> panel;
    return panel;
}
}  // namespace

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
    if (!panel) panel = std::make_shared<ContainerFloatingViewController>();
    return panel;
}

bool ContainerFloatingViewController::isContainerOnScreen() const {
    return presentingViewController() != nullptr;
}

void ContainerFloatingViewController::loadInViewController(
    const std::shared_ptr<host::ViewController>& screen, int type, bool shouldReturnOnMap) {
    if (screen_) {
        screen_->willMoveToParent(nullptr);
        if (screen_->isViewLoaded()) screen_->view()->removeFromSuperview();
        screen_->removeFromParent();
    }
    screen_ = screen;
    type_ = type;
    shouldReturnOnMap_ = shouldReturnOnMap;
    if (!screen_) return;
    addChild(screen_);
    screen_->view()->setFrame(view()->bounds());
    view()->addSubview(screen_->view());
    screen_->didMoveToParent(this);
}

void ContainerFloatingViewController::Close() {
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
