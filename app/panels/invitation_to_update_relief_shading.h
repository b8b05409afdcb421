#pragma once

// The invitation to update the relief shading is offered at most once per
// session of the app: the launch starts a new session, and the banner marks
// the invitation shown.
namespace brisel {

class InvitationToUpdateReliefFWSShadingLogicManager {
public:
    // A new session: the invitation may be offered again.
    static void UpdateForNewSession();
    // Whether the invitation has not been offered in this session yet.
    static bool mayInviteInThisSession();
    // The invitation was offered.
    static void invitationShown();
};

}  // namespace brisel
