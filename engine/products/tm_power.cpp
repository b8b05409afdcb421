#include "engine/products/tm_power.h"

#include <atomic>
#include <mutex>

#include "engine/devices/ais/syc_notification.h"
#include "engine/platform/utl-common/notification/utl_notification.h"

namespace {

std::atomic<uint8_t> g_product_list_load_valid{0};
std::atomic<uint8_t> g_initialised{0};
UTL_notification_list_type g_tm_notify_list;
UTL_notification_list_type g_tm_tile_notify_list;
std::once_flag g_lists_once;

void handle_sys_mode_change(void* /*notification*/, void* /*context*/) {}

}  // namespace

uint32_t TM_power_up() {
    g_product_list_load_valid = 0;
    std::call_once(g_lists_once, [] {
        UTL_notification_init(&g_tm_notify_list);
        UTL_notification_init(&g_tm_tile_notify_list);
    });
    return 0;
}

uint32_t TM_init() {
    if (SYC_notification_register(handle_sys_mode_change, nullptr)) {
        g_initialised = 1;
    }
    return 0;
}

uint8_t tm_initialised_get() { return g_initialised; }
