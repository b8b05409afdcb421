/*
 * Runs the reader's start and stop steps in order and holds the two process-wide flags that record
 * them. Power-up clears the ready flag, a completed initialisation sets it, and power-down touches
 * the waypoint store only while it is 1.
 */
#include "engine/mapdb/mdb_power.h"

#include <atomic>
#include <mutex>

#include "engine/mapdb/mdb/mdb_lifecycle.h"
#include "engine/mapdb/mdb/mdb_lifecycle_internal.h"
#include "engine/mapdb/mdb/mdb_services.h"
#include "engine/platform/utl-common/notification/utl_notification.h"

namespace {

std::atomic<uint8_t> g_mdb_ready{0};
std::atomic<uint8_t> g_wpt_powered{0};
UTL_notification_list_type g_mdb_notify_list;
std::once_flag g_notify_once;

}  // namespace

uint32_t MDB_pwrp(uint32_t /*unused*/) {
    g_mdb_ready = 0;
    mdb_pwrp_wpt();
    g_wpt_powered = 1;
    mdb_pwrp_smbl();
    // A repeated power-up skips this and leaves the list as it is.
    std::call_once(g_notify_once, [] { UTL_notification_init(&g_mdb_notify_list); });
    return 0;
}

uint32_t MDB_init() {
    // Cleared first, so a repeated initialisation reads as not ready until its last step.
    g_mdb_ready = 0;
    strt_cache_proc_sys_mode_change();
    city_cache_proc_sys_mode_change();
    mdb_init_smbl();
    Velmarsh::Mdb::mdb_hmi_db_init();
    mdb_init_wpt();
    mdb_language_init();
    mdb_proc_sys_mode_change();
    g_mdb_ready = 1;
    return 0;
}

uint32_t MDB_pwrdn(uint32_t argument) {
    if (g_mdb_ready == 1) {
        mdb_pwrdn_wpt();
        g_wpt_powered = 0;
    }
    return argument;
}

uint8_t mdb_ready_get() { return g_mdb_ready; }
void mdb_ready_set(uint8_t ready) { g_mdb_ready = ready; }
uint8_t MDB_elev_in_meters_get() { return mdb_state().elev_in_meters; }
uint8_t mdb_wpt_powered_get() { return g_wpt_powered; }
