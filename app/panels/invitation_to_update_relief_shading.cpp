/*
 * One process-wide atomic flag answers whether the invitation may be shown; it starts clear, so
 * asking before the first UpdateForNewSession also gives true.
 */
#include "app/panels/invitation_to_update_relief_shading.h"

#include <atomic>

namespace brisel {
namespace {

std::atomic<bool> gShownInSession{false};

}  // namespace

void InvitationToUpdateReliefFWSShadingLogicManager::UpdateForNewSession() {
    gShownInSession = false;
}

bool InvitationToUpdateReliefFWSShadingLogicManager::mayInviteInThisSession() {
    return !gShownInSession.load();
}

void InvitationToUpdateReliefFWSShadingLogicManager::invitationShown() { gShownInSession = true; }

}  // namespace brisel
