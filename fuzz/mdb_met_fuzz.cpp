// The MET sub-file reader on arbitrary bytes served as the map's sub-file.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_met.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

namespace {

// Bytes of the current run, kept at file scope because the opener is a plain function with no
// argument to carry them.
std::vector<uint8_t> g_bytes;

int OpenFromInput(MDB_file_handle& handle, const Velmarsh::Mdb::FileInfo&, const char*,
                  int32_t* start, uint16_t*) {
    handle = mdb_test::MemoryHandle(g_bytes);
    *start = 0;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process; later runs only refill g_bytes, which the installed opener reads at
    // each open.
    static const bool installed = [] {
        auto table = Velmarsh::Mdb::mdb_default_map_opener();
        table.open_db_file = OpenFromInput;
        Velmarsh::Mdb::mdb_set_map_opener(&table);
        return true;
    }();
    (void)installed;
    g_bytes.assign(data, data + size);
    MetWorkArea met;
    bool bad_levels = false;
    mdb_open_met_file(&met, Velmarsh::Mdb::FileInfo{}, &bad_levels);
    // The open's result is ignored, so closing also follows an open that failed.
    mdb_close_met_file(&met);
    return 0;
}
