/*
 * Defines the shared state, with item_event_handler as the interface plugin's unlocked-phase
 * handler.
 */
#include "engine/storage/cfg/cfg_internal.h"

#include "engine/storage/cfg/cfg_interface.h"

namespace {

cfg_state_type g_state = {{item_event_handler, CFG_DB_PHASE_UNLOCKED}, 0xFFFF};

}  // namespace

cfg_state_type& cfg_state() { return g_state; }
