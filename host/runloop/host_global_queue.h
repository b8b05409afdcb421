#pragma once

#include "host/runloop/host_clock.h"
#include "host/runloop/host_perform_token.h"

#include <functional>

// The process-wide concurrent queues, one per priority, served by one small
// pool of threads: an idle thread takes the oldest task of the highest
// priority that has work. Tasks of one queue may run at the same time.

namespace host {

enum class QueuePriority { High, Default, Low, Background };

namespace global_queue {

void async(QueuePriority priority, std::function<void()> task);
// Submits `task` to the queue once `delay` has passed on the installed clock.
PerformToken asyncAfter(QueuePriority priority, Duration delay, std::function<void()> task);

// Number of threads in the pool.
std::size_t threadCount();

}  // namespace global_queue
}  // namespace host
