#pragma once
// Visible-type sets: the feature types (and their subtypes) a search keeps or
// drops.

#include <cstdint>

inline constexpr unsigned kMdbVtsMaxTypes = 340;

struct MDB_vts_type {
    uint16_t types[kMdbVtsMaxTypes] = {};
    uint16_t count = 0;
    // 1: the set lists the types to keep; 0: the types to drop.
    uint8_t include = 1;
    // Bit s set: subtype s is meant; 0xFFFFFFFF: every subtype. The masks are
    // in use only when the first one is non-zero.
    uint32_t subtype_masks[kMdbVtsMaxTypes] = {};
};

// Resets the set (every type 0xFFFF, every mask 0, count 0, include 1), then
// copies the first count types and, when given, masks. Counts beyond the
// set's room are cut to it. A null set does nothing.
void MDB_vts_init(MDB_vts_type* set, const uint16_t* types, const uint32_t* masks, unsigned count);
