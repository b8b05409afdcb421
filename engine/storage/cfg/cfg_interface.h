#pragma once
// The interface layer of the configuration database: which items are
// registered, the listeners on them, and the task "CFG Interface" that
// delivers the database's item events to those listeners.
//
// An item is registered while it carries a setting listener record as
// plugin data under the interface plugin's key. The interface plugin runs
// in the unlocked phase of every database unlock and forwards each event to
// the interface queue; the task pops one message per wake-up and, under the
// database lock, calls the item's listeners and, for a dynamic instance,
// its base's listeners. The plugin and the task exist only after
// cfg_interface_init and cfg_interface_pwrp; without them registration
// works and listeners can be added, but nothing is delivered.

#include <cstdint>

#include "engine/storage/cfg/cfg_database.h"
#include "engine/storage/cfg/cfg_internal.h"

constexpr uint32_t CFG_INTERFACE_QUEUE_MSGS = 300;
constexpr uint32_t CFG_INTERFACE_MSG_SIZE = 72;
constexpr uint32_t CFG_INTERFACE_EVNT_QUEUE = 0x100;
constexpr uint32_t CFG_INTERFACE_EVNT_STOP = 0x40;
static_assert(sizeof(cfg_setting_event) == CFG_INTERFACE_MSG_SIZE,
              "the interface queue carries 72-byte events");

struct cfg_listener_lists;

// The plugin data of a registered item.
struct cfg_setting_listener {
    // The notification register and the asynchronous notifier. They live in
    // a block of their own, held also while the interface task sends, so
    // that a listener may remove its own item during the call.
    cfg_listener_lists* lists;
};

int cfg_interface_init();
int cfg_interface_pwrp();
int item_event_handler(const cfg_db_notification* notification);
int32_t interface_main(void* unused);
void setting_listener_free(void* listener);

// Registers an existing item with `bits`; its value stays.
int register_item_update(cfg_db_hndl handle, uint8_t type, uint32_t bits);

// Whether the item is registered.
bool cfg_interface_registered(cfg_db_hndl handle);
// Registers the item as it is (no change of bits) unless it is registered:
// 0, or CFG_FAILURE when the record cannot be made or attached.
int cfg_interface_register(cfg_db_hndl handle);
// The registered item of that name: CFG_FAILURE for a bad name,
// CFG_NOT_FOUND when absent or not registered. The caller holds the lock.
int cfg_interface_lookup(const char* name, cfg_db_hndl* out);
