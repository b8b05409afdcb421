#pragma once

// Test hooks of the downloads screens' dialog services.
namespace brisel {

// Lets go of the held dialog without dismissing it and stops a pending retry.
void ResetInvitationDialogPresentationManagerForTests();
// Forgets every registered dialog builder.
void ResetInvitationDialogCreatorForTests();

}  // namespace brisel
