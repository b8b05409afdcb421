#pragma once
// File library over map disk images: the disk and volume layer. Up to 128
// image files of the unified file system are mapped into disk slots; each
// image holds up to four partitions, each a volume with a header sector, a
// flat directory and data blocks. Volume numbers are slot + 128 x partition
// index (0 .. 511); the sub-file layer (engine/storage/fil/fil_io.h) opens
// files inside loaded volumes by volume number and name.
//
// Life cycle: FIL_pwrp once after the unified file system is powered up, then
// FIL_init; nothing in the library may be used before.
//
// Lock order: the library semaphore ("&fil_ws.lib_smphr") before the
// mapped-files semaphore ("&mapped_ufs_files_smphr"); the chunk semaphore
// ("&my_chunk_smphr") is taken before either.

#include <cstdint>

// Result codes shared by the whole library.
constexpr int32_t FIL_OK = 0;
constexpr int32_t FIL_ERR = -1;  // bad name, unloaded volume, stale handle, no block, I/O failure
constexpr int32_t FIL_ERR_EOF = -2;        // end of file
constexpr int32_t FIL_ERR_NOT_FOUND = -3;  // not found
constexpr int32_t FIL_ERR_NOT_IMG = -4;    // not an "IMG" file

constexpr uint16_t FIL_MAX_DISKS = 128;  // disk slots; also "no slot"
constexpr uint16_t FIL_NO_DISK = FIL_MAX_DISKS;
constexpr uint16_t FIL_MAX_VOLUMES = 512;  // four partitions per slot
constexpr uint16_t FIL_VOLUMES_PER_PARTITION = 128;
constexpr uint16_t FIL_NO_VOLUME = 0xFFFF;
constexpr uint8_t FIL_NO_RGN = 255;

struct FIL_disk_stats_type {
    uint16_t sector_size;
    uint16_t sectors_per_block;
    uint16_t blocks;
    uint16_t used_blocks;
    uint8_t version_major;
    uint8_t version_minor;
    uint8_t update_month;  // header byte 0x0A
    uint8_t update_year;   // header byte 0x0B: year minus 1900
    uint8_t header_byte_0e;
    uint8_t first_dir_sector_byte;  // as in the volume header: 0 means 256
    uint8_t part_number[9];
    uint8_t creation_month;
    uint8_t creation_day;
    uint16_t creation_year;
    uint16_t creation_hour;
    uint8_t creation_minute;
    uint8_t creation_second;
    uint8_t date1_month;
    uint8_t date1_day;
    uint16_t date1_year;
    uint8_t date2_month;
    uint8_t date2_day;
    uint16_t date2_year;
    char label[51];
};

// One partition-table entry, decoded.
struct FIL_partition_info_type {
    uint8_t boot_indicator;
    uint8_t first_head;
    uint8_t first_sector;     // 1 .. 63
    uint16_t first_cylinder;  // 10 bits
    uint8_t type;
    uint8_t last_head;
    uint8_t last_sector;
    uint16_t last_cylinder;
    uint32_t start_sector;  // absolute
    uint32_t sector_count;
    // From the loaded volume of this partition (0 when not loaded).
    uint8_t loaded;
    uint16_t blocks;
    uint16_t used_blocks;
    uint32_t partition_start;
    uint8_t e1;
    uint8_t e2;
    uint16_t dir_sectors;
    uint32_t first_dir_sector;
    // From its volume header.
    uint16_t header_heads;
    uint16_t header_sectors_per_track;
    uint8_t packed;  // 1 when the header carries the packed-directory marker
    char label[51];
};

struct FIL_disk_info_type {
    uint16_t bytes_per_sector;
    uint16_t sectors_per_track;
    uint16_t heads;
    uint16_t cylinders;
    FIL_partition_info_type partition[4];
};

// ---------------------------------------------------------------------------
// Life cycle and limits

void FIL_pwrp();
void FIL_init();
bool FIL_is_initialized();
void FIL_pwrdn();
uint16_t FIL_get_nmbr_dsks();
uint16_t FIL_get_disk();
uint8_t FIL_get_dsk_rgn();
uint8_t FIL_get_rgn();
void FIL_sb_resize(uint32_t buffers);
// Stores 0 in *granted (when given) and returns 50.
uint32_t FIL_rsrv_addnl_hndls(uint32_t wanted, uint32_t* granted);
void FIL_rel_addnl_hndls(uint32_t count);
uint32_t FIL_file_desc_in_use();

// ---------------------------------------------------------------------------
// Mapping image files into disk slots

// -1 for a path without "."; -4 when the text after the last "." is not
// "IMG" (any case); else maps and loads as FIL_ufs_image_add, writes the slot
// (FIL_NO_DISK on failure) and returns 0, or -1 for FIL_NO_DISK.
int32_t FIL_ufs_image_add_rcode(const char* path, uint32_t open_flags, uint16_t* slot);
// The slot, or FIL_NO_DISK. A path already mapped answers its slot, except
// with UFS_O_NOLOCK in the flags, which never maps anything.
uint16_t FIL_ufs_image_add(const char* path, uint32_t open_flags);
// Maps without loading volumes.
uint16_t FIL_ufs_raw_file_add(const char* path, uint32_t open_flags);
int32_t FIL_ufs_image_remove(const char* path);
int32_t FIL_ufs_raw_file_remove(const char* path);
uint16_t FIL_ufs_get_disk(const char* path);
// A heap copy of the slot's path in *path (freed with free()) and 0; -1 for a
// slot above 127, a free slot or no memory.
int32_t FIL_ufs_get_path(uint16_t slot, char** path);
int32_t FIL_ufs_get_stats(const char* path, FIL_disk_stats_type* stats);
bool FIL_ufs_is_mapped_file(uint16_t slot);

// ---------------------------------------------------------------------------
// Disks and volumes

void FIL_reset_dsk(uint16_t slot, bool load);
// 1 for "DSKIMG", 2 for "DSDIMG", 0 otherwise.
int32_t FIL_dsk_valid_chk(uint16_t slot);
bool FIL_dsk_loaded_chk(uint16_t volume);
int32_t FIL_dsk_stats(uint16_t volume, FIL_disk_stats_type* stats);
// part_number receives 9 bytes; version has the major number in its low byte.
int32_t FIL_dsk_get_prtnum_ver(uint16_t volume, uint8_t* part_number, uint16_t* version);
void FIL_disk_info(uint16_t slot, FIL_disk_info_type* info);
// The volume number, or FIL_NO_VOLUME.
uint16_t FIL_find_volume(uint16_t slot, const char* label);
uint32_t FIL_get_disk_size(uint16_t slot);
int32_t FIL_erase_disk(uint16_t slot);
// whole = 1 gives the volume every sector left; otherwise size_bytes.
int32_t FIL_create_volume(uint16_t slot, uint32_t size_bytes, const char* label, uint8_t whole);
