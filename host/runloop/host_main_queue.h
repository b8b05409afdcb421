#pragma once

#include "host/runloop/host_run_loop.h"

// The main queue: the serial queue of the main thread, over its run loop.
// Work posted here runs on the main thread in the order posted while the
// app's main (or a test) drives the loop.

namespace host::main_queue {

bool isMainThread();
void post(Task task);
// Runs inline when called on the main thread; otherwise waits until the main
// thread has run it (the main loop must be driven meanwhile).
void postSync(const Task& task);
PerformToken postAfter(Duration delay, Task task);

std::size_t runUntilIdle();
void runFor(Duration span);
bool runUntil(const std::function<bool()>& condition, Duration realTimeout);

}  // namespace host::main_queue
