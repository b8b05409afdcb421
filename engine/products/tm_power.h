#pragma once
// Start of the tile manager, as the platform power-up runs it as its last two
// steps. The tile manager object, its stores and its file scanner come with
// the chart products; here the power-up prepares the two notification lists
// and the start registers for system notifications.

#include <cstdint>

// Marks the product-list load information invalid and initialises the tile
// manager's two notification lists (once per process). The result means
// nothing.
uint32_t TM_power_up();
// Registers the system-mode handler on the system notification list. The
// result means nothing.
uint32_t TM_init();

// 1 once TM_init has registered for system notifications.
uint8_t tm_initialised_get();
