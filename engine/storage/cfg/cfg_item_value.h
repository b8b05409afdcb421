#pragma once
// Typed value records: deep copy, release and comparison by type.
//
// Identical means: same type and, by type, equal bytes (binary, with equal
// sizes), equal bits (floating point: 0.0 and -0.0 differ, a NaN equals the
// same NaN), equal texts, identical complex values or identifier lists, and
// for dynamic-base descriptors the same instance type, instance bits and
// (complex instances) complex type. Two tombstones are identical.

#include "engine/storage/cfg/cfg.h"

// 0; CFG_INVALID for a string or binary value without its payload;
// CFG_NO_MEMORY (descriptors, identifier lists) or CFG_FAILURE (the others)
// when memory runs out; CFG_FAILURE for an unknown type. On failure the
// destination is an empty binary value.
int cfg_item_value_copy(cfg_item_value* destination, const cfg_item_value* source);
// Releases the payload; leaves an empty binary value.
void cfg_item_value_free(cfg_item_value* value);
int cfg_item_values_identical(const cfg_item_value* a, const cfg_item_value* b);
