#pragma once
// Internal helpers of the name-based item operations, shared by the static,
// dynamic and complex items.

#include "engine/storage/cfg/cfg.h"
#include "engine/storage/cfg/cfg_interface.h"

// 1 to 64 bytes without a colon.
bool cfg_static_id_valid(const char* name);

// The registration of a named item with a default value (added and
// registered when absent; registered with `bits` when present and not yet
// registered, its value kept).
int cfg_register_value(const char* name, const cfg_item_value* default_value, uint32_t bits);

// Holds the database lock, with the interface plugin's record as context,
// for the life of a public operation; its end delivers the queued events.
class CfgDbGuard {
public:
    CfgDbGuard() { cfg_db_database_lock(&cfg_state().interface_plugin); }
    ~CfgDbGuard() { cfg_db_database_unlock(&cfg_state().interface_plugin); }
    CfgDbGuard(const CfgDbGuard&) = delete;
    CfgDbGuard& operator=(const CfgDbGuard&) = delete;
};
