/*
 * Schedules and cancels delayed work on RunLoop::current(), the loop of whichever thread makes the
 * call. A cancel therefore has to come from the thread that scheduled the perform; from another
 * thread it searches a different loop.
 */
#include "host/runloop/host_delayed_perform.h"

namespace host {

PerformToken performAfterDelay(const void* target, std::string name, PerformArgument argument,
                               Duration delay, Task task) {
    return RunLoop::current().performAfter(target, std::move(name), std::move(argument), delay,
                                           std::move(task));
}

std::size_t cancelPreviousPerformRequests(const void* target) {
    return RunLoop::current().cancelPerforms(target);
}

std::size_t cancelPreviousPerformRequests(const void* target, std::string_view name,
                                          const PerformArgument& argument) {
    return RunLoop::current().cancelPerforms(target, name, argument);
}

}  // namespace host
