#pragma once

#include <functional>
#include <memory>

#include "app/ui/invitation_dialog_controller.h"
#include "host/runloop/host_perform_token.h"

// The one presentation manager of the invitation dialogs: it holds the
// dialog on screen, presents it over the main window's top screen (waiting
// while that screen is an alert or is being dismissed), dismisses it and
// posts "invitationDialogDismissed". Main thread.
namespace brisel {

class InvitationDialogPresentationManager final : public InvitationDialogPresenting {
public:
    static constexpr const char* kDismissedNotification = "invitationDialogDismissed";
    static constexpr double kRetryS = 0.5;

    // Made on first use, kept for the process.
    static InvitationDialogPresentationManager& sharedManager();

    // A dialog already held is dismissed first (without its completion).
    void schedulePresentDialogController(
        const std::shared_ptr<InvitationDialogController>& controller,
        std::function<void()> completion) override;
    void dismissDialogControllerWithCompletion(std::function<void()> completion) override;
    // The main window's top screen is a dialog and one is held.
    bool isDialogOnScreen() const override;

    InvitationDialogController* heldController() const { return controller_.get(); }

private:
    friend void ResetInvitationDialogPresentationManagerForTests();
    InvitationDialogPresentationManager() = default;
    void tryPresent();

    std::shared_ptr<InvitationDialogController> controller_;
    std::function<void()> completion_;
    host::PerformToken retry_;
};

// The paged card of the downloads screens' dialogs: the dialog's card with a
// page control whose changes turn the dialog's pages.
class InvitationDialogPageView final : public InvitationDialogContentView {
public:
    InvitationDialogPageView(const host::Rect& frame, InvitationDialogController& controller);
    host::PageControl* pageControl() const override { return pageControl_.get(); }

private:
    std::shared_ptr<host::PageControl> pageControl_;
};

// Hands the presentation manager and the paged card to the toolkit's dialogs
// (the launch does it once).
void RegisterInvitationDialogServices();

}  // namespace brisel
