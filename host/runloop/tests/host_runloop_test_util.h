#pragma once

#include <chrono>

#include "host/runloop/host_clock.h"

namespace host_runloop_test {

// A bound for waits on real threads: long enough never to fire on a loaded machine, so a test
// that reaches it has hung rather than run slowly.
inline constexpr host::Duration kRealTimeout = std::chrono::seconds(10);

}  // namespace host_runloop_test
