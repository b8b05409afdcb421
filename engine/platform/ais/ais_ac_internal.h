#pragma once
// The collision bridge's process-wide state, shared by the bridge and the
// platform test-support library that forgets it.

#include <cstdint>

#include "engine/platform/os/tsk.h"

namespace ais_ac_internal {

struct BridgeState {
    double latitude;         // degrees
    double longitude;        // degrees
    float east;              // speed x sin(course)
    float north;             // speed x cos(course)
    uint32_t position_time;  // clock when set; 0 while none was ever set
    uint32_t safe_zone_range;
    uint32_t safe_collision_time;
};

struct ais_ac_state_type {
    // Guarded by smphr, which ais_ac_init makes.
    BridgeState bridge;
    TSK_smphr_type smphr;

    // Own vessel, guarded by the AIS store's semaphore (ais_data_lock).
    uint32_t own_mmsi;
    bool own_mmsi_from_transponder;
};

// The one state of the process. It is never moved (its semaphore is in use
// from ais_ac_init on), so a caller may keep the reference and repeated
// calls fold into one.
[[gnu::const]] ais_ac_state_type& ais_ac_state();

}  // namespace ais_ac_internal
