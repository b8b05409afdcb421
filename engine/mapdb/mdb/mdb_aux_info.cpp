/*
 * Resets class-field records and widens 24-bit references to signed words.
 */
#include "engine/mapdb/mdb/mdb_aux_info.h"

#include <cstddef>
#include <cstring>

#include "engine/platform/utl/utl_le_bytes.h"

void MDB_aux_clear(MDB_aux_info_type* record) {
    if (record == nullptr) return;
    // Saved first because the fill below wipes the whole record, kind included.
    const uint8_t kind = record->kind;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->kind = kind;
}

int32_t MDB_aux_ref24(const uint8_t bytes[3]) {
    const uint32_t value = UTL_get_le24(bytes);
    return value == 0xFFFFFFu ? kMdbNoReference : static_cast<int32_t>(value);
}
