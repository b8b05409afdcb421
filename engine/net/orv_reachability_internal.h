#pragma once
// The probe time-outs, process-wide so that the net tests' support can
// shorten them; never changed by the engine itself.

#include <chrono>

namespace Orvane::reachability_internal {

struct ProbeTimeouts {
    std::chrono::milliseconds connect{6000};
    std::chrono::milliseconds operation{6000};
};

ProbeTimeouts CurrentProbeTimeouts();
void SetProbeTimeouts(ProbeTimeouts timeouts);

}  // namespace Orvane::reachability_internal
