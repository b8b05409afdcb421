/*
 * Puts the dialog manager and the builder registry, both shared by the whole process, back to an
 * empty state between tests.
 */
#include "app/sync/tests/support/sync_test_hooks.h"

#include "app/sync/invitation_dialog_creator.h"
#include "app/sync/invitation_dialog_presentation_manager.h"

namespace brisel {

void ResetInvitationDialogPresentationManagerForTests() {
    InvitationDialogPresentationManager& manager =
        InvitationDialogPresentationManager::sharedManager();
    // The retry is cancelled before the dialog it would present is dropped.
    manager.retry_.cancel();
    manager.controller_ = nullptr;
    manager.completion_ = {};
}

void ResetInvitationDialogCreatorForTests() {
    for (std::int32_t type = InvitationDialogCreator::kFirstType;
         type <= InvitationDialogCreator::kLastType; ++type) {
        // An empty builder clears the type's entry; both end types are included.
        InvitationDialogCreator::registerBuilderForType(type, {});
    }
}

}  // namespace brisel
