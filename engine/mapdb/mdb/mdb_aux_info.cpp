#include "engine/mapdb/mdb/mdb_aux_info.h"

#include <cstddef>
#include <cstring>

void MDB_aux_clear(MDB_aux_info_type* record) {
    if (record == nullptr) return;
    const uint8_t kind = record->kind;
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->kind = kind;
}

int32_t MDB_aux_ref24(const uint8_t bytes[3]) {
    const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16;
    return value == 0xFFFFFFu ? kMdbNoReference : static_cast<int32_t>(value);
}
