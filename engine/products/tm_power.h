#pragma once
// The tile manager's frame: its start at power-up, the two notification
// registers through which the engine hears of map changes and of missing
// coverage, and the fixed names it hands out. Callbacks run synchronously on
// the sending thread, in registration order, with the message's address
// (the message lives on the sender's stack: a callback that needs it later
// copies it).

#include <cstdint>

#include "engine/storage/geo/geo_bbox_type.h"

// A change of the tile manager's lists: type 0 to 20 and its argument.
struct TM_notification_type {
    uint8_t type;
    uint8_t value;
};

// Kind 0: the routing-graph tiles do not cover the box (north, east, south,
// west in semicircles).
struct TM_download_notification_type {
    uint8_t kind;
    int32_t north;
    int32_t east;
    int32_t south;
    int32_t west;
};

using TM_notification_cb_type = void (*)(const TM_notification_type* message, void* context);
using TM_download_notification_cb_type = void (*)(const TM_download_notification_type* message,
                                                  void* context);

// Registration results.
constexpr uint8_t TM_NOTIFICATION_NO_MEMORY = 0;
constexpr uint8_t TM_NOTIFICATION_ADDED = 1;
constexpr uint8_t TM_NOTIFICATION_ALREADY = 2;

// Creates a new tile manager (the previous one lives on while someone holds
// it), powers up its file scanner and empties both registers. The result
// means nothing.
uint32_t TM_power_up();
// Registers for system-mode changes, opens the product storage and starts
// the file scanner's first scan. The result means nothing.
uint32_t TM_init();
// Rebuilds the product and tile lists after a memory-card change, between
// notifications {1, 0} and {2, 0}. A change callback must not call it.
void TM_init_crd_chg();
// A demo-data state of 0 tells the file scanner that files changed.
void TM_demo_data_change(const uint8_t* state);

uint8_t TM_notification_register(TM_notification_cb_type callback, void* context);
// True when the pair was registered. A callback may unregister during a
// delivery; it takes effect when the delivery ends.
bool TM_notification_unregister(TM_notification_cb_type callback, void* context);
uint8_t TM_notification_download_register(TM_download_notification_cb_type callback, void* context);
bool TM_notification_download_unregister(TM_download_notification_cb_type callback, void* context);

// A type above 20 is dropped.
void tm_send_notification(unsigned type, uint8_t value);
// Only kind 0 is sent; box is in the flat order north, east, south, west.
void tm_send_download_notification(int kind, const bbox_type* box);
// Nothing to clear here; callers may call it at any time.
void tm_clear_previous_notification_flags();

const char* TM_get_built_in_map_dir();
const char* TM_get_built_in_map_dir_slash();
const char* TM_get_gmp_extension();
const char* TM_get_manifest_name();
const char* TM_get_temp_manifest_name();
const char* TM_get_map_pattern();
const char* TM_get_solimap_directory();
const char* TM_get_tiled_maps_sideload_directory();

// 1 once TM_init has registered for system notifications.
uint8_t tm_initialised_get();

namespace Velmarsh::TileManager::Internal {

// The system-notification callback: system-mode changes reach the file
// scanner.
void system_mode_change(void* info, void* context);

}  // namespace Velmarsh::TileManager::Internal
