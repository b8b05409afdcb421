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
