/*
 * Walks the flag through a whole session and into the next; the opening reset clears whatever
 * earlier code in the process left set.
 */
#include "app/panels/invitation_to_update_relief_shading.h"

#include <gtest/gtest.h>

namespace brisel {
namespace {

using Invitation = InvitationToUpdateReliefFWSShadingLogicManager;

TEST(ShadingInvitation, OfferedOncePerSession) {
    Invitation::UpdateForNewSession();
    EXPECT_TRUE(Invitation::mayInviteInThisSession());
    Invitation::invitationShown();
    EXPECT_FALSE(Invitation::mayInviteInThisSession());
    // Marking it shown twice changes nothing: the flag is set, not toggled or counted.
    Invitation::invitationShown();
    EXPECT_FALSE(Invitation::mayInviteInThisSession());
    Invitation::UpdateForNewSession();
    EXPECT_TRUE(Invitation::mayInviteInThisSession());
}

}  // namespace
}  // namespace brisel
