#pragma once
// The map-side services the engine start makes that are built elsewhere in
// this subsystem (map manager, map-view layer factory, remote configuration,
// reachability monitor, UI flow gate), with only the operations the facade
// calls. Each is made through its creation hook (quenmar_hooks.h).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/map/orvi_map_view_layer_factory.h"

// The map manager (orvi_map_manager.h).
class OrviMapManager;

class OrviRemoteConfigurationManager {
public:
    virtual ~OrviRemoteConfigurationManager() = default;
    virtual void requestConfiguration() = 0;
};

// Made with the primary probe host and the list of reachability addresses.
class Reachability {
public:
    virtual ~Reachability() = default;
    // 0 not reachable; any other value reachable.
    virtual std::int32_t currentReachabilityStatus() const = 0;
};

class OrviConcurrentUIStatusFlowHandler {
public:
    virtual ~OrviConcurrentUIStatusFlowHandler() = default;
};

// The notification the reachability monitor posts on the main queue when the
// internet connection comes or goes.
inline constexpr const char* kInternetConnectionChangedNotification =
    "kInternetConnectionChangedNotification";
