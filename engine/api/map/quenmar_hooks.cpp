/*
 * Keeps the type-erased hook table behind the header's templates: Store and Find share one map
 * under one mutex, and Find returns a copy, so the hook itself runs after the lock is released.
 */
#include "engine/api/map/quenmar_hooks.h"

#include <map>
#include <mutex>

namespace {

std::mutex& HooksMutex() {
    // Built on first use, so a hook registered during static initialization still finds it.
    static std::mutex mutex;
    return mutex;
}

std::map<std::type_index, std::any>& Hooks() {
    static std::map<std::type_index, std::any> hooks;
    return hooks;
}

}  // namespace

void QuenmarHooks::Store(std::type_index key, std::any hook) {
    std::lock_guard lock(HooksMutex());
    if (!hook.has_value()) {
        Hooks().erase(key);
        return;
    }
    Hooks()[key] = std::move(hook);
}

std::any QuenmarHooks::Find(std::type_index key) {
    std::lock_guard lock(HooksMutex());
    const auto it = Hooks().find(key);
    return it == Hooks().end() ? std::any() : it->second;
}

void QuenmarHooks::clear() {
    std::lock_guard lock(HooksMutex());
    Hooks().clear();
}
