// The MAR routing-graph reader on arbitrary bytes served as the map's
// sub-file: header, layers, depth selection and every graph reader.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"
#include "engine/mapdb/mdb/mdb_map_opener.h"
#include "engine/mapdb/mdb/mdb_mar.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"

namespace {

// Holds the current input at file scope because the opener callback has no parameter through which
// to receive it.
std::vector<uint8_t> g_bytes;

// Ignores the file info and the requested name, so every open through this hook gets the same
// bytes, starting at offset 0.
int OpenFromInput(MDB_file_handle& handle, const Velmarsh::Mdb::FileInfo&, const char*,
                  int32_t* start, uint16_t*) {
    handle = mdb_test::MemoryHandle(g_bytes);
    *start = 0;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs once per process; it replaces one entry and keeps the other
    // default openers.
    static const bool installed = [] {
        auto table = Velmarsh::Mdb::mdb_default_map_opener();
        table.open_db_file = OpenFromInput;
        Velmarsh::Mdb::mdb_set_map_opener(&table);
        return true;
    }();
    (void)installed;
    g_bytes.assign(data, data + size);
    Velmarsh::Mdb::FileInfo file;
    file.path = UNI::String("fuzz");
    MarWorkArea mar;
    if (mdb_mar_read_header(&mar, file) != 0) return 0;
    // Byte 0 does double duty: it picks the depth and is also the sub-file's first byte.
    mdb_mar_open_layer_at_depth(&mar, size > 0 ? data[0] : 0);
    // The count comes from fuzzed data, so it is capped: 1000 nodes gives 16 passes.
    const uint32_t nodes = std::min<uint32_t>(mar.layer.nodes.count, 16);
    for (uint32_t n = 0; n < nodes; ++n) {
        mdb_mar_adj_read_wa_t walk{};
        walk.node.node_index = n;
        if (mdb_mar_read_node(&mar, &walk.node) != 0) continue;
        mdb_mar_adj_t adj{};
        int status = mdb_mar_read_frst_adj(&mar, &walk, &adj);
        // Bounds a list that never ends: one first read plus at most 16 next reads.
        for (int steps = 0; status == 0 && steps < 16; ++steps)
            status = mdb_mar_read_nxt_adj(&mar, &walk, &adj);
        unsigned height = 0;
        mdb_mar_read_bridge_height(&mar, n, &height);
        unsigned char radius = 0;
        for (unsigned entry = 0; entry < 4; ++entry)
            mdb_mar_read_radius(&mar, &walk.node, entry, &radius);
    }
    // Asks for refs 0 to 7 whatever the layer holds, so out-of-range refs get tried too.
    for (unsigned ref = 0; ref < 8; ++ref) {
        scposn_type_ position{};
        unsigned char flag = 0;
        mar_read_vtx(&mar, ref, &position, &flag);
    }
    return 0;
}
