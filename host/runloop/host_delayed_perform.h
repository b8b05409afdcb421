#pragma once

#include "host/runloop/host_run_loop.h"

#include <string>
#include <string_view>

// Selector-like delayed performs on the calling thread's run loop, the way
// views and controllers defer their own work: scheduled under a target, a
// name and an argument, cancelled by target alone or by all three.

namespace host {

PerformToken performAfterDelay(const void* target, std::string name, PerformArgument argument,
                               Duration delay, Task task);
std::size_t cancelPreviousPerformRequests(const void* target);
std::size_t cancelPreviousPerformRequests(const void* target, std::string_view name,
                                          const PerformArgument& argument);

}  // namespace host
