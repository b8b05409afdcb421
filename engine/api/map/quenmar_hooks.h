#pragma once
// Creation hooks of the services the engine start makes. The subsystems that
// build those services register a hook for each type; the start calls each
// step's hook and leaves the reference (and so its getter) null when no hook
// is registered. A hook may take the arguments its step passes (the AIS
// controller takes the boat's MMSI, the reachability monitor its addresses).
//
// Hooks are kept per type and signature under one mutex; a hook runs without
// it, so it may call back into the facade.

#include <any>
#include <functional>
#include <memory>
#include <typeindex>

class QuenmarHooks {
public:
    template <class T, class... Args>
    using Hook = std::function<std::shared_ptr<T>(Args...)>;

    // Replaces the hook of T made with Args (an empty function removes it).
    template <class T, class... Args>
    static void setCreationHook(Hook<T, Args...> hook) {
        Store(std::type_index(typeid(Hook<T, Args...>)), std::any(std::move(hook)));
    }

    // The hook's object, or null when no hook is registered.
    template <class T, class... Args>
    static std::shared_ptr<T> create(Args... args) {
        const std::any found = Find(std::type_index(typeid(Hook<T, Args...>)));
        const auto* hook = std::any_cast<Hook<T, Args...>>(&found);
        if (hook == nullptr || !*hook) return nullptr;
        return (*hook)(std::move(args)...);
    }

    // Forgets every hook.
    static void clear();

private:
    static void Store(std::type_index key, std::any hook);
    static std::any Find(std::type_index key);
};
