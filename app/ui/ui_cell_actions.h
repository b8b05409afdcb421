#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/foundation/host_user_info.h"

// Actions stored as data in the table and toolbar models: a target that is
// not owned ("PS_ButtonTarget"), the action's name ("PS_ButtonSEL"),
// resolved on the target only when it fires, and one argument
// ("PS_ButtonSELObject"). Nothing happens when the name or the target is
// missing (or the target is gone).
namespace brisel {

class UIDataHolder;

class UIActionTarget {
public:
    virtual ~UIActionTarget() = default;
    // Runs the named action with the argument (none when absent); a target
    // ignores names it has no action for.
    virtual void performAction(std::string_view name,
                               const std::optional<host::UserInfoValue>& object) = 0;
};

// The stored form of a target: a weak reference.
host::UserInfoValue ActionTargetValue(const std::shared_ptr<UIActionTarget>& target);
std::shared_ptr<UIActionTarget> ActionTargetFrom(const std::optional<host::UserInfoValue>& value);

// A switch reports its state into an argument that is a keyed dictionary.
host::UserInfoValue ActionObjectDictionary(std::shared_ptr<host::UserInfo> dictionary);
std::shared_ptr<host::UserInfo> ActionObjectDictionaryFrom(
    const std::optional<host::UserInfoValue>& value);

// The holder's stored action, run when both its name and its target are
// there; true when it ran.
bool PerformStoredAction(const UIDataHolder& holder);

}  // namespace brisel
