/*
 * Resets the trail slots under their semaphore, which is created just once even when power-up is
 * repeated.
 */
#include "engine/devices/ais/tgt_trail.h"

#include <mutex>

namespace {

tgt_trail_type g_trails[TGT_TRAIL_COUNT];
TSK_smphr_type g_trail_smphr;
std::once_flag g_smphr_once;

}  // namespace

void tgt_trail_pwrp() {
    std::call_once(g_smphr_once, [] {
        TSK_init_smphr(&g_trail_smphr);
        g_trail_smphr.name = "&tgt_trail_data_smphr";
    });
    TSK_reserve_smphr(&g_trail_smphr);
    for (tgt_trail_type& trail : g_trails) {
        trail = tgt_trail_type{};
        // Starting at 1 keeps handles nonzero: slot 0 gives 0x10000.
        trail.generation = 1;
        trail.head = 1;
    }
    TSK_release_smphr(&g_trail_smphr);
}
