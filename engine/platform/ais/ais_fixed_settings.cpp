/*
 * Answers each settings and mode query with a constant and leaves the power-up hooks empty, apart
 * from ais_nv_pwrp, which sets up one semaphore.
 */
#include "engine/platform/ais/ais_fixed_settings.h"

#include <mutex>

#include "engine/platform/os/tsk.h"

namespace {

TSK_smphr_type g_ais_pd_smphr;
std::once_flag g_pd_once;

}  // namespace

uint8_t AIS_on_get() { return 1; }
uint8_t AIS_mob_test_on_get() { return 0; }
uint8_t AIS_epirb_test_on_get() { return 0; }
uint8_t AIS_sart_test_on_get() { return 0; }
uint8_t TGT_safety_on_get() { return 1; }
uint8_t SYC_get_mode() { return 0; }

uint8_t SCM_get_cnvt_alt() { return 8; }
int SCM_notification_register(SCM_notification_cb_type /*callback*/, void* /*context*/) {
    return 1;
}

void ais_nv_init() {}
void ais_nv_pwrp() {
    // A repeated power-up in the same process skips this block, so a semaphore that tasks may
    // already hold is not initialised a second time.
    std::call_once(g_pd_once, [] {
        TSK_init_smphr(&g_ais_pd_smphr);
        g_ais_pd_smphr.name = "&my_ais_pd_smphr";
    });
}
void ais_init_main() {}
void ais_pwrp_main() {}
void ais_pwrdn_main() {}
void ais_notification_init() {}
void ais_notification_pwrp() {}
void ais_notification_pwrdn() {}

void tm_console_pwrp() {}
void tm_console_init() {}
