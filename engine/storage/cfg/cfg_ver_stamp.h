#pragma once
// Version stamps of configuration items: 64 bits that name the unit that
// made a change and order the changes of one item.
//
//   bits  0-7   random byte
//   bits  8-11  low 4 bits of the product number (cfg_internal.h)
//   bits 12-31  low 20 bits of the unit identifier
//   bits 32-63  counter
//
// Counters below 255 are marks (240 "accept others", 254 "default"); the
// first real change after a mark yields 255, and counting wraps from
// 0xFFFFFF00 back to 255. A stamp of 0 stands for "none".

#include <cstdint>

constexpr uint32_t CFG_VER_COUNTER_ACCEPT_OTHERS = 240;
constexpr uint32_t CFG_VER_COUNTER_DEFAULT = 254;
constexpr uint32_t CFG_VER_COUNTER_FIRST = 255;
constexpr uint32_t CFG_VER_COUNTER_LAST = 0xFFFFFF00u;

uint64_t cfg_ver_stamp_default();
uint64_t cfg_ver_stamp_accept_others();
uint64_t cfg_ver_stamp_increment(uint64_t stamp);
// 0 when equal; -1 when a is 0, 1 when b is 0; else the sign of a - b taken
// as a signed 64-bit difference (1 for 0 and above).
int cfg_ver_stamp_compare(uint64_t a, uint64_t b);
