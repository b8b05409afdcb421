/*
 * Keeps one process-wide notification list and passes registration and sending on to the shared
 * notification utility, so syc_pwrp_notification has to run first.
 */
#include "engine/devices/ais/syc_notification.h"

#include <mutex>

#include "engine/platform/utl-common/notification/utl_notification.h"

namespace {

UTL_notification_list_type g_syc_notify_list;
std::once_flag g_pwrp_once;

}  // namespace

void syc_pwrp_notification() {
    std::call_once(g_pwrp_once, [] { UTL_notification_init(&g_syc_notify_list); });
}

bool SYC_notification_register(SYC_notification_cb_type callback, void* context) {
    // Only a lack of memory counts as failure; a callback already on the list still gives true.
    return UTL_notification_register(&g_syc_notify_list, callback, context) !=
           UTL_NOTIFICATION_NO_MEMORY;
}

void SYC_notification_send(SYC_notification_info_type* info) {
    UTL_notification_send(&g_syc_notify_list, info);
}
