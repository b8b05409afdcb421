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

// Builds the directory of a mounted disk (its volume number, as the disk
// library numbers volumes) from the in-use entries of its volume directory:
// a map is the set of sub-files sharing the name of a tree sub-file, its
// FileInfo mapping each sub-file type index (mdb_fil_name_ext_type_idx) to
// the directory sector of the part-0 entry, its path "<disk>:<name>". The
// disk's sort sub-files go to srt_files and, as the maps name none of their
// own, the first one serves every map as its type-6 sub-file; the MPS
// sub-file's sector is mps_index. Maps are listed in directory order; name
// is the volume label, part_number the disk's. 0, or 1 for a volume that is
// not loaded or whose directory cannot be read (the directory is left empty).
int mdb_read_img_directory(uint16_t disk, MDB_img_directory_type* directory);
