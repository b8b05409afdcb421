/*
 * Forwards each call to RunLoop::main(), whichever thread it comes from. Posting works from other
 * threads, while runUntilIdle(), runFor() and runUntil() execute the queued work on the thread
 * that calls them.
 */
#include "host/runloop/host_main_queue.h"

namespace host::main_queue {

bool isMainThread() { return RunLoop::isMainThread(); }

void post(Task task) { RunLoop::main().post(std::move(task)); }

void postSync(const Task& task) { RunLoop::main().postSync(task); }

PerformToken postAfter(Duration delay, Task task) {
    return RunLoop::main().postAfter(delay, std::move(task));
}

std::size_t runUntilIdle() { return RunLoop::main().runUntilIdle(); }

void runFor(Duration span) { RunLoop::main().runFor(span); }

bool runUntil(const std::function<bool()>& condition, Duration realTimeout) {
    return RunLoop::main().runUntil(condition, realTimeout);
}

}  // namespace host::main_queue
