// The test hook of the collision bridge. It lives here, in the platform
// test-support library that only test programs link, so the shipped engine
// carries none of it.

#include "engine/devices/ais/ais_store.h"
#include "engine/platform/ais/ais_ac.h"
#include "engine/platform/ais/ais_ac_internal.h"
#include "engine/platform/tests/support/ais_ac_testing.h"

void ais_ac_reset_for_tests() {
    using namespace ais_ac_internal;
    ais_ac_init();
    TSK_reserve_smphr(&g_ais_ac_smphr);
    g_bridge = BridgeState{};
    TSK_release_smphr(&g_ais_ac_smphr);
    ais_data_lock();
    g_own_mmsi = 0;
    g_own_mmsi_from_transponder = false;
    ais_data_unlock();
}
