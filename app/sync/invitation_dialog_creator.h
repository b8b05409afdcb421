#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/ui/invitation_dialog_controller.h"

// The dialog factory: the builder class of each dialog type (0 to 2) makes
// and fills the dialog. The screens that own the three dialogs register
// their builders; a type without one, or outside 0 to 2, gives no dialog.
namespace brisel {

class InvitationDialogCreator {
public:
    static constexpr std::int32_t kFirstType = 0;
    static constexpr std::int32_t kLastType = 2;
    using BuilderFactory = std::function<std::unique_ptr<BaseInvitationDialogUIBuilder>()>;

    InvitationDialogCreator() = delete;

    // False for a type outside 0 to 2; a new factory replaces the old one.
    static bool registerBuilderForType(std::int32_t type, BuilderFactory factory);

    // A new dialog: the builder gets the type, the controller the delegate
    // and the dictionary, the builder builds the controller, which keeps it.
    static std::shared_ptr<InvitationDialogController> dialogWithType(
        std::int32_t type, const std::shared_ptr<InvitationDialogControllerDelegate>& delegate,
        const host::UserInfo& info);
};

}  // namespace brisel
