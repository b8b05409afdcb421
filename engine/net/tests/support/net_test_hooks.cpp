/*
 * Forwards both time-outs as one value to the reachability code; the reset forwards a
 * default-constructed one in the same way.
 */
#include "engine/net/tests/support/net_test_hooks.h"

#include "engine/net/orv_reachability_internal.h"

void OrvReachabilitySetProbeTimeoutsForTests(std::chrono::milliseconds connect,
                                             std::chrono::milliseconds operation) {
    Orvane::reachability_internal::SetProbeTimeouts({connect, operation});
}

void OrvReachabilityResetProbeTimeoutsForTests() {
    Orvane::reachability_internal::SetProbeTimeouts({});
}
