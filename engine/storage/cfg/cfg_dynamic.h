#pragma once
// Dynamic items: families of items named "base:instance". The base item
// (value type CFG_TYPE_DYN_BASE) declares its instances' type and
// configuration bits; the base part of an identifier is everything before
// the first colon, the instance part everything after it.

#include <cstdint>

#include "engine/storage/cfg/cfg_database.h"

// 1 to 64 bytes without a colon.
bool cfg_dyn_base_id_valid(const char* name);

// Adds an instance of the base its identifier names, with the base's
// instance bits; a tombstone of that name is revived. The caller holds the
// database lock.
int cfg_db_item_add_dyn(const char* identifier, const cfg_item_value* value, const uint64_t* stamp,
                        cfg_db_hndl* out);

// Writes base ":" instance_prefix into `prefix` (CFG_ID_SIZE bytes);
// CFG_ID_TOO_LONG when it does not fit, CFG_INVALID without a base.
int cfg_dyn_family_prefix(const char* base, const char* instance_prefix, char* prefix);
