#pragma once
// The configuration database's process-wide state that its files share: the
// interface plugin and the product number its version stamps carry.

#include <cstdint>

#include "engine/storage/cfg/cfg_database.h"

struct cfg_state_type {
    // The interface plugin. Its address is the plugin-data key of the setting
    // listener records and the context of every public configuration call.
    cfg_db_plugin interface_plugin;
    // The product number of this build, 0xFFFF unless a host sets it.
    uint16_t product_nmbr;
};

// The one state of the process. It is never moved or replaced (the database
// keeps the plugin's address), so a caller may keep the reference and
// repeated calls fold into one.
[[gnu::const]] cfg_state_type& cfg_state();
