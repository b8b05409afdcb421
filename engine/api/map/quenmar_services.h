#pragma once
// The map-side services the engine start makes that are built elsewhere in
// this subsystem (map manager, map-view layer factory, remote configuration,
// reachability monitor, UI flow gate), with only the operations the facade
// calls. Each is made through its creation hook (quenmar_hooks.h).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/map/orvi_concurrent_ui_status_flow_handler.h"
#include "engine/api/map/orvi_map_view_layer_factory.h"
#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/reachability.h"

// The map manager (orvi_map_manager.h).
class OrviMapManager;

// The notification the reachability monitor posts on the main queue when the
// internet connection comes or goes.
inline constexpr const char* kInternetConnectionChangedNotification =
    "kInternetConnectionChangedNotification";
