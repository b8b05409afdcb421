#pragma once
// The collision bridge's process-wide state, for the platform test-support
// library that forgets it.

#include <cstdint>

#include "engine/platform/os/tsk.h"

namespace ais_ac_internal {

struct BridgeState {
    double latitude;   // degrees
    double longitude;  // degrees
    float east;        // speed x sin(course)
    float north;       // speed x cos(course)
    uint32_t position_time;  // clock when set; 0 while none was ever set
    uint32_t safe_zone_range;
    uint32_t safe_collision_time;
};

// Guarded by g_ais_ac_smphr, made by ais_ac_init.
extern BridgeState g_bridge;
extern TSK_smphr_type g_ais_ac_smphr;

// Own vessel, guarded by the AIS store's semaphore (ais_data_lock).
extern uint32_t g_own_mmsi;
extern bool g_own_mmsi_from_transponder;

}  // namespace ais_ac_internal
