#include "engine/mapdb/mdb_power.h"

#include <atomic>
#include <mutex>

#include "engine/platform/ais/ais_stubs.h"
#include "engine/platform/utl-common/notification/utl_notification.h"

namespace {

std::atomic<uint8_t> g_mdb_ready{0};
std::atomic<uint8_t> g_elev_in_meters{0};
std::atomic<uint8_t> g_wpt_powered{0};
UTL_notification_list_type g_mdb_notify_list;
std::once_flag g_notify_once;

void handle_scm_notification(void* /*notification*/, void* /*context*/) {}

}  // namespace

uint32_t MDB_pwrp(uint32_t /*unused*/) {
    g_mdb_ready = 0;
    g_wpt_powered = 1;
    std::call_once(g_notify_once, [] { UTL_notification_init(&g_mdb_notify_list); });
    return 0;
}

uint32_t MDB_init() {
    g_mdb_ready = 0;
    // Unit codes 9 and 11 (bit 1 aside, 9) mean metres.
    g_elev_in_meters = (SCM_get_cnvt_alt() & ~2u) == 9 ? 1 : 0;
    SCM_notification_register(handle_scm_notification, nullptr);
    g_mdb_ready = 1;
    return 0;
}

uint32_t MDB_pwrdn(uint32_t argument) {
    if (g_mdb_ready != 0) {
        g_wpt_powered = 0;
    }
    return argument;
}

uint8_t mdb_ready_get() { return g_mdb_ready; }
uint8_t MDB_elev_in_meters_get() { return g_elev_in_meters; }
uint8_t mdb_wpt_powered_get() { return g_wpt_powered; }
