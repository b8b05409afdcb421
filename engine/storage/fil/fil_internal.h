#pragma once
// File library over map disk images: the shared work space and the internal
// (fil_) operations between its disk, volume, sector-cache and file layers.
// Everything here is set up once by FIL_pwrp and never reallocated.
//
// Lock order: chunk semaphore, library semaphore, mapped-files semaphore.
// The library semaphore guards the disk and volume tables, the descriptors,
// the directory cache and the sector cache; image input and output look the
// slot's backend up under it and then work under the mapped-files semaphore.

#include <atomic>
#include <cstdint>

#include "engine/platform/os/tsk.h"
#include "engine/storage/fil/fil_dsk.h"
#include "engine/storage/fil/fil_io.h"

constexpr uint32_t FIL_SECTOR_BYTES = 512;
constexpr uint32_t FIL_BLOCKS_PER_ENTRY = 240;
constexpr uint16_t FIL_NO_BLOCK = 0xFFFF;
constexpr uint32_t FIL_ALLOC_MAP_WORDS = 8192;
constexpr uint32_t FIL_DIR_CACHE_ENTRIES = 1088;
constexpr uint32_t FIL_SECTOR_BUFFERS = 34880;
constexpr uint32_t FIL_HASH_BUCKETS = 1u << 15;
constexpr uint32_t FIL_NO_BUFFER = 0xFFFFFFFFu;
constexpr uint32_t FIL_NO_SECTOR = 0xFFFFFFFFu;  // an empty sector buffer
// The largest block-size exponent a volume may declare: 240 blocks of 2^15
// sectors are 2^31 - 2^27 bytes, which keeps a directory entry's span and
// every relative sector within 32 bits.
constexpr uint8_t FIL_MAX_E2 = 15;

// Backends of a disk slot.
constexpr uint32_t FIL_BACKEND_UFS = 1;
constexpr uint32_t FIL_BACKEND_NONE = 2;

// Directory entry layout (one entry a sector).
constexpr uint32_t FIL_DE_IN_USE = 0x00;
constexpr uint32_t FIL_DE_NAME = 0x01;
constexpr uint32_t FIL_DE_EXT = 0x09;
constexpr uint32_t FIL_DE_SIZE = 0x0C;
constexpr uint32_t FIL_DE_ATTR = 0x10;
constexpr uint32_t FIL_DE_PART = 0x11;
constexpr uint32_t FIL_DE_BLOCKS = 0x20;
constexpr uint8_t FIL_ATTR_WRITE_PROTECT = 0x02;

// Descriptor flags.
constexpr uint8_t FIL_FD_IN_USE = 0x40;
constexpr uint8_t FIL_FD_ATTR_MASK = 0x03;

struct fil_mapped_file_type {
    uint16_t slot;  // FIL_NO_DISK when free
    int32_t fd;     // -1 when none
    uint8_t written;
    char* path;
};

struct fil_disk_type {
    uint32_t backend;
    uint8_t read_only;
};

struct fil_volume_type {
    uint8_t loaded;
    uint8_t e1;
    uint8_t e2;
    // From the disk header.
    uint8_t version_major;
    uint8_t version_minor;
    uint8_t update_month;
    uint8_t update_year;
    uint8_t header_byte_0e;
    uint8_t part_number[9];
    uint8_t creation_month;
    uint8_t creation_day;
    uint16_t creation_year;
    uint8_t creation_hour;
    uint8_t creation_minute;
    uint8_t creation_second;
    uint16_t date1;
    uint16_t date2;
    // From the volume header.
    uint8_t first_dir_sector_byte;
    char label[51];
    uint32_t sector_size;
    uint32_t sector_mask;
    uint32_t block_mask;
    uint32_t blocks;
    uint32_t used_blocks;  // without an allocation map
    uint16_t dir_sectors;  // directory sectors to search
    uint32_t partition_start;
    uint32_t sectors_per_entry;  // 240 x 2^E2
    uint32_t bytes_per_entry;
    uint32_t first_dir_sector;  // relative; 1 .. 256
    uint8_t flags;              // FIL_VOL_CONTIGUOUS
    uint32_t* alloc_map;        // null: read-only volume
    uint32_t alloc_words;
};
constexpr uint8_t FIL_VOL_CONTIGUOUS = 0x01;

struct fil_desc_type {
    std::atomic<uint32_t> control;  // users (low 16) and generation (high 16)
    char name[8];
    char ext[3];
    uint8_t flags;
    uint32_t size;
    uint32_t position;
    uint32_t buffered_record;     // the volume's sector count when none
    uint32_t dir_sector;          // entry in hand; on a contiguous volume the first data sector
    uint32_t buffered_sector;     // absolute
    uint8_t* buffer;              // sector data in hand
    uint32_t first_entry_sector;  // FIL_DIR_IDX_NONE when none
    uint16_t volume;
    uint16_t slot;
    uint32_t buffer_index;  // FIL_NO_BUFFER when none
    // The block in hand, so that records of one block need no directory
    // look-up: its entry part (FIL_NO_SECTOR when none), its index in the
    // entry and its first absolute sector.
    uint32_t block_part;
    uint32_t block_index;
    uint32_t block_start;
};

struct fil_dir_cache_type {
    char name[8];
    char ext[3];
    uint8_t flags;  // 0x40 valid
    uint8_t part;
    uint16_t dir_sector;
    uint16_t volume;
    uint16_t slot;
    uint32_t stamp;
};

struct fil_sector_buf_type {
    uint32_t lru_next;
    uint32_t lru_prev;
    uint32_t hash_next;
    uint32_t sector;  // absolute; FIL_NO_SECTOR when empty
    uint16_t slot;
    uint16_t users;
};

struct fil_ws_type {
    TSK_smphr_type lib_smphr;
    TSK_smphr_type mapped_smphr;
    TSK_smphr_type chunk_smphr;
    uint8_t initialized;

    fil_mapped_file_type mapped[FIL_MAX_DISKS];
    fil_disk_type disks[FIL_MAX_DISKS];
    fil_volume_type volumes[FIL_MAX_VOLUMES];
    uint32_t alloc_space[FIL_ALLOC_MAP_WORDS];
    uint32_t alloc_free;  // first free word of alloc_space

    fil_desc_type descs[FIL_MAX_FILE_DESCRIPTORS];
    fil_dir_cache_type dir_cache[FIL_DIR_CACHE_ENTRIES];
    uint32_t search_counter;

    fil_sector_buf_type bufs[FIL_SECTOR_BUFFERS];
    uint32_t hash_head[FIL_HASH_BUCKETS];
    uint16_t hash_count[FIL_HASH_BUCKETS];
    uint32_t free_head;  // never-used (or returned) buffers, linked through lru_next
    uint32_t lru_head;   // cached buffers nobody uses, oldest first
    uint32_t lru_tail;
    uint32_t inuse_head;
    uint32_t hits;
    uint32_t misses;
    uint32_t evictions;
};

// The one work space of the process. It is never moved or replaced, so a
// caller may keep the reference and repeated calls fold into one (as with
// errno's location, hence const).
[[gnu::const]] fil_ws_type& fil_state();
// The sector data of buffer i: FIL_SECTOR_BYTES bytes.
uint8_t* fil_buf_data(uint32_t index);

// RAII holders of the library's semaphores.
class fil_lock {
public:
    explicit fil_lock(TSK_smphr_type* semaphore) : semaphore_(semaphore) {
        TSK_reserve_smphr(semaphore_);
    }
    ~fil_lock() { TSK_release_smphr(semaphore_); }
    fil_lock(const fil_lock&) = delete;
    fil_lock& operator=(const fil_lock&) = delete;

private:
    TSK_smphr_type* semaphore_;
};

// Little-endian fields (read with UTL_get_le16 / UTL_get_le32).
inline void fil_put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void fil_put32(uint8_t* p, uint32_t v) {
    fil_put16(p, static_cast<uint16_t>(v));
    fil_put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// ---------------------------------------------------------------------------
// Image input and output (fil_image.cpp). Offsets in bytes.

int32_t fil_image_read(uint16_t slot, uint64_t offset, uint32_t length, void* buffer);
int32_t fil_image_write(uint16_t slot, uint64_t offset, uint32_t length, const void* data);
// 0 after a sync, -1 when it failed, 1 when nothing was written since the last.
int32_t fil_image_flush(uint16_t slot);
inline int32_t fil_sector_read(uint16_t slot, uint64_t sector, void* buffer) {
    return fil_image_read(slot, sector * FIL_SECTOR_BYTES, FIL_SECTOR_BYTES, buffer);
}
inline int32_t fil_sector_write(uint16_t slot, uint64_t sector, const void* data) {
    return fil_image_write(slot, sector * FIL_SECTOR_BYTES, FIL_SECTOR_BYTES, data);
}

// ---------------------------------------------------------------------------
// Volumes (fil_dsk.cpp)

// Unloads the slot's volumes (stale descriptors, dropped cache entries and
// buffers) and, with load, loads them again. Library semaphore held.
void fil_reset_dsk_step(uint16_t slot, bool load);

// ---------------------------------------------------------------------------
// Sector cache (fil_sector_cache.cpp); library semaphore held.

void fil_sector_cache_pwrp();
// The buffer index holding the sector, with one more user; FIL_NO_BUFFER when
// every buffer is in use or the read failed.
uint32_t fil_sector_fetch(uint16_t slot, uint32_t sector, bool want_contents);
// Removes a user; with write_back the data goes to the image first (failure:
// -1 and the user is kept).
int32_t fil_sector_release(uint32_t index, bool write_back);
// Drops every cached buffer of the slot; none may be in use.
void fil_sector_drop_slot(uint16_t slot);

// ---------------------------------------------------------------------------
// Descriptors and directory (fil_io.cpp, fil_dir.cpp)

void fil_io_pwrp();
// Advances the generation, waits for look-only users, drops the buffer and
// frees the descriptor.
void fil_desc_release(uint32_t index);
// Stale descriptors and cache entries of a slot (library semaphore held).
void fil_io_forget_slot(uint16_t slot);

struct fil_name_type {
    uint16_t volume;
    char name[8];
    char ext[3];
};
// Parses "<volume>:<name>.<ext>"; false for anything else.
bool fil_parse_name(const char* text, fil_name_type* out);

// Searches the volume's directory for an in-use entry (of the given part, or
// any part when part is negative) matching the 11-character pattern; start is
// a relative directory sector. The match's relative sector, or -3 / -1.
int32_t fil_dir_search(uint16_t volume, const char* name, const char* ext, int32_t part,
                       uint32_t start, bool from_start);
void fil_dir_cache_pwrp();
void fil_dir_cache_forget_slot(uint16_t slot);

// Brings record r of the descriptor's file into its buffer. With allocate,
// a missing extension entry or block is added to a volume with an allocation
// map (the write path); reads never pass it, so a read changes nothing.
int32_t fil_bring_record(fil_desc_type* desc, uint32_t record, bool allocate);
// Adds an entry of the given part for the descriptor's file; its sector.
int32_t fil_add_extension_entry(fil_desc_type* desc, uint8_t part);
// The lowest free block of a volume with an allocation map, marked used; -1.
int32_t fil_alloc_block(uint16_t volume);
