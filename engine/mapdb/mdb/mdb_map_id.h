#pragma once
// Identification of map disks and maps: disk description and version, part
// numbers, the identifier of a combined ".GMP" map file, map identifier
// records and disk file names.

#include <cstddef>
#include <cstdint>

#include "engine/mapdb/mdb/mdb_file.h"

namespace Velmarsh::Mdb {
struct FileInfo;
}

// The identifier record of a map or a feature.
struct MDB_gmap_id_type {
    uint32_t gid_map_id;
    uint32_t gid_feature;
    uint8_t gid_kind;  // 24 for a whole map
    int8_t gid_lat_high;
    int8_t gid_lon_high;
    uint16_t gid_lat_mid;
    uint16_t gid_lon_mid;
};

// The disk information record: 60 bytes.
inline constexpr std::size_t kMdbGmapInfoSize = 60;
inline constexpr std::size_t kMdbGmapInfoVersionOffset = 2;
inline constexpr std::size_t kMdbGmapInfoDescriptionOffset = 8;
// A part number: 12 characters and a terminating zero; packed in 9 bytes.
inline constexpr std::size_t kMdbPartNumberSize = 13;
inline constexpr std::size_t kMdbPackedPartNumberSize = 9;
// The map identifier of the user-waypoint map.
inline constexpr uint32_t kMdbUserWaypointMapId = 0x80010000u;

// Fills the 60-byte record of the disk (cleared first). 1 when filled; 0 for
// a null record or a disk whose statistics cannot be had.
int MDB_get_gmap_info(uint8_t* record, uint16_t disk);

// Writes the version text of source (major byte, minor byte) at offset 2 of
// destination: the major number, a point, two digits of the minor number.
// False when either is null.
bool MDB_get_gmap_ver(const uint8_t* source, uint8_t* destination);

// Unpacks 9 packed bytes into a 13-byte part number (output may be null).
// True when the number is accepted; otherwise the output is all zero.
bool mdb_unpack_part_number(const uint8_t* packed, char* output);

// The disk's accepted part number, true when there is one.
bool MDB_disk_get_part_number(uint16_t disk, char* output);

// Whether the disk's accepted part number is one of the count part numbers.
bool MDB_disk_has_part_num(uint16_t disk, const char* const* part_numbers, unsigned count);

// The map identifier of path + ".GMP"; 0 when it cannot be read.
uint32_t MDB_get_gmp_map_id(const char* path, MDB_fp_idx_type kind);

// Whether the map is one combined file: its sub-file table lists neither a
// label sub-file (type 1) nor a feature sub-file (type 2).
bool MDB_is_gmp(const Velmarsh::Mdb::FileInfo& file);

// Fills the identifier record of a whole map; a null record does nothing.
void MDB_get_map_gmap_id(uint32_t map_id, MDB_gmap_id_type* id);

// Whether the map the record names is loaded.
bool MDB_is_gmap_id_available(const MDB_gmap_id_type* id);

// The disk number in decimal followed by name, zero-terminated, in buffer
// (cleared first). 0 on success; 1 when it does not fit.
int mdb_format_dsk_fnm(uint16_t disk, const char* name, char* buffer, std::size_t length);
