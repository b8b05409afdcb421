/*
 * Packs action targets and argument dictionaries into values that a data holder can store, and
 * unpacks them when a control fires. A target is wrapped weakly, so storing it never prolongs its
 * life, while a dictionary is shared, so changes made through one holder are seen by the other.
 */
#include "app/ui/ui_cell_actions.h"

#include "app/ui/ui_table_model.h"

namespace brisel {
namespace {

// An object handle owns what it holds, so the weak pointer needs this wrapper to avoid keeping the
// target alive.
struct WeakActionTarget {
    std::weak_ptr<UIActionTarget> target;
};

}  // namespace

host::UserInfoValue ActionTargetValue(const std::shared_ptr<UIActionTarget>& target) {
    if (!target) return host::ObjectHandle();
    return host::ObjectHandle(std::make_shared<WeakActionTarget>(WeakActionTarget{target}));
}

std::shared_ptr<UIActionTarget> ActionTargetFrom(const std::optional<host::UserInfoValue>& value) {
    const auto* handle = value ? std::get_if<host::ObjectHandle>(&*value) : nullptr;
    if (handle == nullptr) return nullptr;
    const auto weak = handle->get<WeakActionTarget>();
    return weak ? weak->target.lock() : nullptr;
}

host::UserInfoValue ActionObjectDictionary(std::shared_ptr<host::UserInfo> dictionary) {
    return host::ObjectHandle(std::move(dictionary));
}

std::shared_ptr<host::UserInfo> ActionObjectDictionaryFrom(
    const std::optional<host::UserInfoValue>& value) {
    const auto* handle = value ? std::get_if<host::ObjectHandle>(&*value) : nullptr;
    return handle != nullptr ? handle->get<host::UserInfo>() : nullptr;
}

bool PerformStoredAction(const UIDataHolder& holder) {
    const std::optional<host::UserInfoValue> name = holder.getDataForKey(kPSButtonSEL);
    const auto* text = name ? std::get_if<std::string>(&*name) : nullptr;
    const std::shared_ptr<UIActionTarget> target =
        ActionTargetFrom(holder.getDataForKey(kPSButtonTarget));
    // The target was locked above, so it cannot be destroyed while its action runs.
    if (text == nullptr || text->empty() || !target) return false;
    target->performAction(*text, holder.getDataForKey(kPSButtonSELObject));
    return true;
}

}  // namespace brisel
