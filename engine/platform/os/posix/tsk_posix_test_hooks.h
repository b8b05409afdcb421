#pragma once
// Test hooks of the task service: a virtual monotonic clock, the base of the
// millisecond timer and the scheduler's priority bounds. With a virtual clock
// installed every wait re-reads it at least every 10 ms of real time, so a
// test moves time forward by changing what its clock returns.

#include <cstdint>
#include <ctime>

using tsk_posix_clock_fn = void (*)(struct timespec* now);

// Null restores the platform's monotonic clock.
void tsk_posix_set_clock(tsk_posix_clock_fn clock);
// The monotonic point at which the millisecond timer reads 0.
void tsk_posix_set_timer_base(const struct timespec* base);
void tsk_posix_get_timer_base(struct timespec* base);

void tsk_posix_set_prio_bounds(int min_priority, int max_priority);
void tsk_posix_get_prio_bounds(int* min_priority, int* max_priority);
// The platform priority of a task priority (0 most urgent .. 255 least).
int tsk_posix_map_priority(uint8_t priority);
