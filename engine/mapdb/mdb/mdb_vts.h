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

// Whether the set keeps (type, subtype). A null set keeps everything; an
// exclusion set keeps every type it does not list. Masks are used only when
// the first one is non-zero; subtypes of 32 and above match no mask bit of an
// exclusion set and are taken modulo 32 by an inclusion set.
bool MDB_vts_contains(const MDB_vts_type* set, uint16_t type, uint32_t subtype);

// The find-menu categories: the point types (and subtype masks) each one
// finds. Categories 0 to mdb_fnd_ftr_mnu_itm_cnt - 1; any other category has
// no types (count 0, null lists).
inline constexpr unsigned mdb_fnd_ftr_mnu_itm_cnt = 8;
unsigned MDB_get_fmi_nmbr_pt_types(unsigned category);
const uint16_t* MDB_get_fmi_pt_types(unsigned category);
const uint32_t* MDB_get_fmi_pt_sub_types(unsigned category);
