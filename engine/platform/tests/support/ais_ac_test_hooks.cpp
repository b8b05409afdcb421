// The test hook of the collision bridge. It lives here, in the platform
// test-support library that only test programs link, so the shipped engine
// carries none of it.

#include "engine/devices/ais/ais_store.h"
#include "engine/platform/ais/ais_ac.h"
#include "engine/platform/ais/ais_ac_internal.h"
#include "engine/platform/tests/support/ais_ac_testing.h"

void ais_ac_reset_for_tests() {
    using namespace ais_ac_internal;
    // The semaphore stays: it is made once and other threads may wait on it.
    ais_ac_init();
    ais_ac_state_type& state = ais_ac_state();
    TSK_reserve_smphr(&state.smphr);
    state.bridge = BridgeState{};
    TSK_release_smphr(&state.smphr);
    ais_data_lock();
    state.own_mmsi = 0;
    state.own_mmsi_from_transponder = false;
    ais_data_unlock();
}
