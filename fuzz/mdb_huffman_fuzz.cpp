// Fuzzes Huffman table set-up and decoding on arbitrary bytes: the first
// byte gives the split between the table section and the coded input. A
// table whose sections do not fit its record is refused; decoding never reads
// outside the table or the input, nor writes past the output.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_huffman.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/platform/os/tsk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool powered = (TSK_pwrp(), true);
    (void)powered;
    if (size < 2) {
        return 0;
    }
    const size_t split = 1 + data[0] % (size - 1);
    const std::vector<uint8_t> section(data + 1, data + split);
    const std::vector<uint8_t> input(data + split, data + size);

    MDB_work_area_type area;
    area.feature_file = mdb_test::MemoryHandle(section);
    area.huffman_start = 0;
    area.huffman_length = static_cast<uint32_t>(section.size());
    for (unsigned k : {0u, 4u}) {
        MDB_huffman_tbl_type table;
        if (mdb_get_huffman_tbl(&area, k, &table) != 0) {
            continue;
        }
        uint8_t out[64];
        uint32_t used = 0;
        mdb_unpack_huffman(out, -static_cast<int32_t>(sizeof out), &table, input.data(),
                           static_cast<uint32_t>(input.size()), nullptr, nullptr, &used);
        // The same input in two chunks with a carry.
        uint32_t carry = 0, count = 0;
        const uint32_t half = static_cast<uint32_t>(input.size() / 2);
        mdb_unpack_huffman(out, sizeof out, &table, input.data(), half, &carry, &count, &used);
        if (count > 32) {
            __builtin_trap();
        }
        mdb_unpack_huffman(out, sizeof out, &table, input.data() + half,
                           static_cast<uint32_t>(input.size()) - half, &carry, &count, &used);
        mdb_release_huffman_tbl(&table);
    }
    MDB_close(&area);
    return 0;
}
