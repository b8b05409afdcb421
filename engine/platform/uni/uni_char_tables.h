#pragma once
// The generated character property table (see tools/gen_unicode_tables.py for
// the layout). Only the lookups in uni_char.cpp read it.

#include <cstdint>

extern const uint8_t properties_stage1[16];
extern const uint8_t properties_stage2[];
extern const uint16_t properties_stage3[];
extern const uint8_t properties_stage4[];
extern const uint32_t properties[];
