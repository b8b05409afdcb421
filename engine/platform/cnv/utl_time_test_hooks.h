#pragma once
// Test hook of the date-time functions: the realtime clock they read.

#include <ctime>

// Fills now and returns 0, or returns non-zero when the clock cannot be read.
using utl_realtime_clock_fn = int (*)(struct timespec* now);

// Null restores the platform's realtime clock.
void utl_set_realtime_clock(utl_realtime_clock_fn clock);
