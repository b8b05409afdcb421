#pragma once
// The directory of one mounted map disk, as the disk reader hands it to the
// map factories and the sort and part-list readers.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/mapdb/mdb/mdb_file_info.h"

struct MDB_img_directory_type {
    // The disk's map tiles in the map's own list order.
    std::vector<Velmarsh::Mdb::FileInfo> tiles;
    // Directory indices of the disk's sort sub-files.
    std::vector<uint16_t> srt_files;
    uint64_t disk_value = 0;
    // Directory index of the MPS sub-file; -1 when there is none.
    int32_t mps_index = -1;
    std::string name;
    // The packed part number (9 bytes).
    uint8_t part_number[9] = {};
};
