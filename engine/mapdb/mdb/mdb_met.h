#pragma once
// The MET metadata sub-file of a combined ".GMP" map: its header, its level
// table and its three record blocks, held open for the tile reader and the
// MET parser.

#include <cstdint>

#include "engine/mapdb/mdb/mdb_file.h"

struct TSK_mem_blk_type_struct;

namespace Velmarsh::Mdb {
struct FileInfo;
}

inline constexpr unsigned kMdbMetHeaderSize = 371;
inline constexpr unsigned kMdbMetLevels = 9;

struct MetWorkArea {
    MDB_file_handle file;
    int32_t start = 0;  // of the sub-file in its container
    // Block A: records of 8 bytes.
    uint32_t block_a_count = 0;
    TSK_mem_blk_type_struct* block_a = nullptr;
    // The header as read (bytes past the header's own length are 0); the
    // parser takes its copied values from here by their offsets.
    uint8_t header[kMdbMetHeaderSize] = {};
    uint16_t header_length = 0;
    uint8_t tide_section_byte = 0;
    uint8_t weather_zone_byte = 0;
    char name[51] = {};
    char short_name[12] = {};
    // The level table: bit k clear when level k is left out; the first
    // record number of each level (0 when it has none); the per-level bit
    // counts (twice); the highest level number.
    uint16_t level_presence = 0xFFFF;
    uint16_t level_base[kMdbMetLevels] = {};
    uint8_t level_bits[kMdbMetLevels] = {};
    uint8_t level_bits_copy[kMdbMetLevels] = {};
    uint8_t highest_level = 0;
    // Block B: records of 8 bytes; block C: records of 12 bytes.
    uint32_t block_b_count = 0;
    TSK_mem_blk_type_struct* block_b = nullptr;
    uint32_t block_c_count = 0;
    TSK_mem_blk_type_struct* block_c = nullptr;
};

// Opens the MET sub-file of the map. 0; 1 for a map that is not a ".GMP"
// container, a bad signature or version, a bad level table (*bad_levels set)
// or a block that does not fit in the file; else the lookup's or the file
// layer's error. Blocks read so far stay for mdb_close_met_file.
int mdb_open_met_file(MetWorkArea* met, const Velmarsh::Mdb::FileInfo& file, bool* bad_levels);
// Frees blocks A, C and B and closes the sub-file.
void mdb_close_met_file(MetWorkArea* met);
