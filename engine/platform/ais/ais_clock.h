#pragma once
// The millisecond clock of the collision bridge. It is TSK_get_timer; tests
// put a virtual clock in its place to age the own position.

#include <cstdint>

using ais_clock_fn = uint32_t (*)();

// Null puts TSK_get_timer back.
void ais_set_clock(ais_clock_fn clock);
