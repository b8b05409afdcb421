#pragma once
// Complex values: the registry of complex types and the internal helpers of
// complex values (the public operations are in cfg.h).
//
// A complex type names its members and their types once; a value of that
// type has one slot per member, in registration order, each holding a value
// of the member's type or nothing. The registry only grows and has its own
// lock; values have none and belong to one holder at a time.

#include <cstdint>

#include "engine/storage/cfg/cfg.h"

// Empties the registry (a second power-up starts a new one).
void cfg_cmplx_type_pwrp();

// A value with the type name and no member slots, without the registry.
int cfg_cmplx_init_empty(CFG_cmplx** out, const char* type_name);
// Adds a slot without a value: CFG_MEMBER when a slot of that name and type
// exists, CFG_TYPE_MISMATCH when one of another type does.
int cfg_cmplx_add_member(CFG_cmplx* value, const char* name, uint8_t type);

bool cfg_cmplx_is_type_id(const CFG_cmplx* value, const char* type_name);
// CFG_FAILURE when length is CFG_ID_MAX or less.
int cfg_cmplx_get_type_id(const CFG_cmplx* value, char* buffer, uint32_t length);
// Stores at most CFG_ID_MAX bytes; CFG_FAILURE when the name was cut.
int cfg_cmplx_set_type_id(CFG_cmplx* value, const char* type_name);
bool cfg_cmplx_type_id_valid(const char* name);
bool cfg_cmplx_member_id_valid(const char* name);
int cfg_cmplx_member_count(const CFG_cmplx* value, uint32_t* count);
int cfg_cmplx_member_by_idx(const CFG_cmplx* value, uint32_t index, uint8_t* type, char* name,
                            uint32_t length);
void cfg_cmplx_member_id_copy(char* buffer, uint32_t length, const char* name);
