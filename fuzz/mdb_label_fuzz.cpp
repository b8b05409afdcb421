// Fuzzes label decoding on arbitrary bytes in every encoding. The first four
// bytes choose the encoding, code page, options and dictionary; the rest is
// both the label sub-file and the feature sub-file holding the Huffman
// tables. Decoding must stay within the output and never loop.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/mapdb/mdb/mdb_label.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/platform/os/tsk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool powered = (TSK_pwrp(), true);
    (void)powered;
    if (size < 5) {
        return 0;
    }
    static constexpr uint8_t kEncodings[] = {6, 7, 9, 10, 11, 12, 8, 13};
    static constexpr uint16_t kCodePages[] = {0, 932, 936, 949, 950, 1252, 0, 0};
    const std::vector<uint8_t> file(data + 4, data + size);
    MDB_work_area_type area;
    area.label_file = mdb_test::MemoryHandle(file);
    area.feature_file = mdb_test::MemoryHandle(file);
    area.label_encoding = kEncodings[data[0] & 7];
    area.label_codepage = kCodePages[(data[0] >> 3) & 7];
    area.label_multiplier = (data[0] >> 6) & 3;
    area.label_flags = data[1] & 1;
    area.huffman_start = 0;
    area.huffman_length = static_cast<uint32_t>(file.size() / 2);
    area.label_data_pos = 0;
    area.label_data_len = static_cast<uint32_t>(file.size());
    if (data[1] & 2) {
        area.dictionary_pos = data[2] % file.size();
        area.dictionary_size =
            static_cast<uint32_t>(file.size()) - static_cast<uint32_t>(area.dictionary_pos);
        area.dictionary_width = static_cast<uint8_t>(1 + (data[1] >> 2) % 4);
    }
    const uint32_t options = uint32_t{data[3]} * 0x01010101u;
    for (uint32_t label = 1; label < file.size() && label < 64; label += 7) {
        char out[40];
        std::memset(out, 0x5A, sizeof out);
        uint32_t end = 0;
        mdb_get_lbl_offset(&area, label, out, sizeof out - 8, options, &end);
        // Nothing is written past the room given.
        for (size_t i = sizeof out - 8; i < sizeof out; ++i) {
            if (out[i] != 0x5A) __builtin_trap();
        }
        if (std::memchr(out, 0, sizeof out - 8) == nullptr) __builtin_trap();
    }
    MDB_close(&area);
    return 0;
}
