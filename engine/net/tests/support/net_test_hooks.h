#pragma once
// Test hooks of the networking side: linked only into test programs.

#include <chrono>

// Replaces the reachability probes' connection and operation time-outs
// (6 s each) for every later probe of the process; the request stack counts
// them in whole seconds, rounded up.
void OrvReachabilitySetProbeTimeoutsForTests(std::chrono::milliseconds connect,
                                             std::chrono::milliseconds operation);
// Back to 6 s each.
void OrvReachabilityResetProbeTimeoutsForTests();
