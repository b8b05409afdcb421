// Fuzzes the delta-coded coordinate and correction streams on arbitrary
// bytes. The first two bytes choose the coordinate bits and stream flags; the
// rest is the stream. Unpacking must stay within its limit and never read
// outside the stream.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_unpck_dlts.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::vector<uint8_t> stream(data + 2, data + size);
    MDB_work_area_type area;
    area.feature_file = mdb_test::MemoryHandle(stream);

    mdb_unpck_dlts_ws_type state;
    state.coord_bits = data[0];
    state.stream_flags = data[1] & 0x7;
    state.stream_bytes = static_cast<uint32_t>(stream.size());
    state.first = {0x10000000, -0x20000000};
    state.work_area = &area;
    std::vector<scposn_type_> points;
    const uint16_t limit = 500;
    mdb_unpck_dlts(&state, points, limit, false);
    if (points.size() > limit + 1u) {
        __builtin_trap();
    }

    mdb_fseek(area.feature_file, 0, 0);
    mdb_unpck_dlts_ws_type refine = state;
    refine.stream_bytes = static_cast<uint32_t>(stream.size());
    mdb_unpck_dlts(&refine, points, 0, true);

    mdb_fseek(area.feature_file, 0, 0);
    mdb_unpck_er_dlts_ws_type corrections;
    corrections.n = data[0] % 12;
    corrections.stream_bytes = static_cast<uint32_t>(stream.size());
    corrections.work_area = &area;
    const size_t before = points.size();
    mdb_unpck_nbit_er_dlts(&corrections, points);
    if (points.size() > before) {
        __builtin_trap();
    }
    return 0;
}
