/*
 * Gives QuenmarHooks a lambda for each of three periphery types; each lambda makes a new shared
 * object when called.
 */
#include "engine/api/map/quenmar_periphery_hooks.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_services.h"

void QuenmarRegisterPeripheryHooks() {
    QuenmarHooks::setCreationHook<OrviRemoteConfigurationManager>(
        QuenmarHooks::Hook<OrviRemoteConfigurationManager>(
            [] { return std::make_shared<OrviRemoteConfigurationManager>(); }));
    QuenmarHooks::setCreationHook<OrviConcurrentUIStatusFlowHandler>(
        QuenmarHooks::Hook<OrviConcurrentUIStatusFlowHandler>(
            [] { return std::make_shared<OrviConcurrentUIStatusFlowHandler>(); }));
    // The types after Reachability are the hook's argument types and must match the lambda's
    // parameters.
    QuenmarHooks::setCreationHook<Reachability, std::string, std::vector<std::string>>(
        QuenmarHooks::Hook<Reachability, std::string, std::vector<std::string>>(
            [](std::string host, std::vector<std::string> retry) {
                // It has to be shared: Reachability's queued work is dropped when no shared owner
                // exists.
                return std::make_shared<Reachability>(host, retry);
            }));
}
