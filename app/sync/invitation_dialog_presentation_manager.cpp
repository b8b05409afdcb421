/*
 * Shows one invitation dialog at a time over the main window's top screen, and supplies the paged
 * card that dialogs use. A scheduled dialog is held in controller_ while tryPresent tries at once
 * and then again every half second until it is presented or dismissed. Dismissing empties the held
 * state, takes the dialog off its presenter, runs the completion and posts the notification, in
 * that order. RegisterInvitationDialogServices hands both the manager and the card maker to the
 * dialog toolkit.
 */
#include "app/sync/invitation_dialog_presentation_manager.h"

#include <chrono>

#include "app/ui/orvi_main_window.h"
#include "app/ui/orvi_small_views.h"
#include "host/controller/host_alert_controller.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_value_controls.h"
#include "host/window/host_window.h"

namespace brisel {
namespace {

// Screens a dialog must not cover: it waits until they are gone.
bool BlocksPresentation(const host::ViewController& top) {
    return dynamic_cast<const host::AlertController*>(&top) != nullptr || top.isBeingDismissed();
}

}  // namespace

InvitationDialogPresentationManager& InvitationDialogPresentationManager::sharedManager() {
    // Allocated and not deleted, so the raw this in a queued retry and the pointer given to the
    // services stay valid.
    static InvitationDialogPresentationManager* manager = new InvitationDialogPresentationManager();
    return *manager;
}

void InvitationDialogPresentationManager::schedulePresentDialogController(
    const std::shared_ptr<InvitationDialogController>& controller,
    std::function<void()> completion) {
    if (controller == nullptr) return;
    // Must come before the new values are stored, because dismissing clears both controller_ and
    // completion_. The old dialog's pending completion is dropped without being called.
    if (controller_ != nullptr) dismissDialogControllerWithCompletion({});
    completion_ = std::move(completion);
    controller_ = controller;
    tryPresent();
}

void InvitationDialogPresentationManager::tryPresent() {
    // A direct call may arrive while a retry is queued; cancelling it keeps a single attempt
    // pending.
    retry_.cancel();
    if (controller_ == nullptr) return;
    const std::shared_ptr<host::Window> window = MainWindow();
    host::ViewController* top = window != nullptr ? window->topViewController() : nullptr;
    if (top != nullptr && !BlocksPresentation(*top)) {
        controller_->setModalPresentationStyle(host::ModalPresentationStyle::OverCurrentContext);
        // A phone's card is turned with the status bar before it shows.
        if (IsIPhone()) controller_->orientationChanged(false);
        // The completion is passed without a move, so a refused presentation still has it for the
        // next try. After success it is cleared here.
        if (top->present(controller_, false, completion_)) {
            completion_ = {};
            return;
        }
    }
    // Reached when there is no window or top screen, when the top screen blocks, or when present
    // refuses. The number of tries has no limit; a dismiss ends them by cancelling the token.
    retry_ = host::main_queue::postAfter(std::chrono::milliseconds(500), [this] { tryPresent(); });
}

void InvitationDialogPresentationManager::dismissDialogControllerWithCompletion(
    std::function<void()> completion) {
    retry_.cancel();
    // The state is emptied before anything outside is called, so a completion that schedules
    // another dialog does not have it wiped here. The local pointer keeps the old dialog alive
    // until the end.
    const std::shared_ptr<InvitationDialogController> held = std::move(controller_);
    controller_ = nullptr;
    completion_ = {};
    if (held != nullptr) {
        // A dialog still waiting for its turn has no presenter, so there is nothing to take off
        // the screen. The completion and the notification follow in either case, even when no
        // dialog was held.
        if (host::ViewController* presenter = held->presentingViewController()) {
            presenter->dismiss(false);
        }
    }
    if (completion) completion();
    host::NotificationCenter::defaultCenter().post(kDismissedNotification, nullptr);
}

// A dialog that is held but still waiting gives false unless another dialog is on top, since only
// the type of the top screen is tested, not whether it is the held one.
bool InvitationDialogPresentationManager::isDialogOnScreen() const {
    if (controller_ == nullptr) return false;
    const std::shared_ptr<host::Window> window = MainWindow();
    host::ViewController* top = window != nullptr ? window->topViewController() : nullptr;
    return dynamic_cast<InvitationDialogController*>(top) != nullptr;
}

InvitationDialogPageView::InvitationDialogPageView(const host::Rect& frame,
                                                   InvitationDialogController& controller)
    : InvitationDialogContentView(frame, controller.asScrollViewDelegate()),
      pageControl_(std::make_shared<host::PageControl>()) {
    // The card may outlive its dialog in a caller's hands.
    std::weak_ptr<InvitationDialogController> target = controller.selfRef();
    // The handler holds the dialog weakly, so a page change after the dialog is gone does nothing.
    pageControl_->addTarget(
        this,
        [target](host::Control& sender, const host::Event*) {
            if (const auto dialog = target.lock()) {
                dialog->onPageControlValueChanged(static_cast<host::PageControl&>(sender));
            }
        },
        host::ControlEventValueChanged);
    addSubview(pageControl_);
}

void RegisterInvitationDialogServices() {
    InvitationDialogServices services;
    // The services get a plain pointer, which does not own the manager.
    services.presentationManager = &InvitationDialogPresentationManager::sharedManager();
    services.makePageView = [](const host::Rect& frame, InvitationDialogController& controller) {
        return std::make_shared<InvitationDialogPageView>(frame, controller);
    };
    SetInvitationDialogServices(std::move(services));
}

}  // namespace brisel
