/*
 * Builds and tests sets of feature types with optional subtype masks, and serves a fixed table of
 * such lists for the find menu. A set must go through MDB_vts_init before its include flag is
 * changed, because the reset puts it back to 1. The table's lists have the form MDB_vts_init
 * takes.
 */
#include "engine/mapdb/mdb/mdb_vts.h"

#include <algorithm>
#include <iterator>

void MDB_vts_init(MDB_vts_type* set, const uint16_t* types, const uint32_t* masks, unsigned count) {
    if (set == nullptr) {
        return;
    }
    std::fill(std::begin(set->types), std::end(set->types), uint16_t{0xFFFF});
    std::fill(std::begin(set->subtype_masks), std::end(set->subtype_masks), uint32_t{0});
    set->count = 0;
    set->include = 1;
    // Without types the set stays an empty inclusion set, which keeps nothing.
    if (types == nullptr) {
        return;
    }
    const unsigned n = std::min(count, kMdbVtsMaxTypes);
    std::copy(types, types + n, set->types);
    if (masks != nullptr) {
        std::copy(masks, masks + n, set->subtype_masks);
    }
    set->count = static_cast<uint16_t>(n);
}

bool MDB_vts_contains(const MDB_vts_type* set, uint16_t type, uint32_t subtype) {
    if (set == nullptr) {
        return true;
    }
    const unsigned count = std::min<unsigned>(set->count, kMdbVtsMaxTypes);
    const uint16_t* end = set->types + count;
    // The first match decides; a repeated type's later mask is not looked at.
    const uint16_t* found = std::find(set->types, end, type);
    const bool exclusion = set->include == 0;
    if (found == end) {
        return exclusion;
    }
    const bool masks_in_use = set->subtype_masks[0] != 0;
    const uint32_t mask = set->subtype_masks[found - set->types];
    if (!exclusion) {
        return !masks_in_use || mask == 0xFFFFFFFFu || ((mask >> (subtype % 32)) & 1u) != 0;
    }
    if (!masks_in_use) {
        return false;
    }
    // The range check comes before the shift, as shifting by 32 or more is undefined. With mask
    // 0x6, subtypes 1 and 2 are dropped while 3 and 40 are kept.
    const bool bit_set = subtype < 32 && ((mask >> subtype) & 1u) != 0;
    return !bit_set;
}

namespace {

struct FindMenuCategory {
    unsigned count;
    uint16_t types[5];
    uint32_t masks[5];
};

constexpr uint32_t kAll = 0xFFFFFFFFu;
// Each row's first mask is non-zero, without which MDB_vts_contains would ignore the row's masks.
constexpr FindMenuCategory kFindMenu[mdb_fnd_ftr_mnu_itm_cnt] = {
    {5, {0x107, 0x109, 0x101, 0x102, 0x104}, {kAll, kAll, kAll, kAll, kAll}},
    {2, {0x1D, 0x154}, {0x4F, 0x4F}},
    {2, {0x1D, 0x154}, {0x1B0, 0x1B0}},
    {2, {0x5A, 0x107}, {kAll, 0x20000}},
    {2, {0x47, 0x103}, {kAll, 0x4000000}},
    {4, {0x43, 0x2F, 0x110, 0x107}, {kAll, 0x200, 0x200, 0x8}},
    {2, {0x12, 0x153}, {kAll, kAll}},
    {1, {0x32}, {0x8000}},
};

}  // namespace

unsigned MDB_get_fmi_nmbr_pt_types(unsigned category) {
    return category < mdb_fnd_ftr_mnu_itm_cnt ? kFindMenu[category].count : 0;
}

// Points into the static table; only the first count entries belong to the category.
const uint16_t* MDB_get_fmi_pt_types(unsigned category) {
    return category < mdb_fnd_ftr_mnu_itm_cnt ? kFindMenu[category].types : nullptr;
}

const uint32_t* MDB_get_fmi_pt_sub_types(unsigned category) {
    return category < mdb_fnd_ftr_mnu_itm_cnt ? kFindMenu[category].masks : nullptr;
}
