#pragma once
// What a file-system driver is: its descriptor, the registry that finds it by
// id, and the four operation tables it implements. Also the two utilities
// drivers use: the I/O vector cursor through which they move data and the
// clock that stamps their inodes.
//
// Driver partition operations run under the partition's semaphore; driver
// inode operations under the inode's lock; file and directory operations
// under the open handle's semaphore and the inode's lock. A driver itself
// takes no UFS lock except through ufs_inode_configure.
//
// An empty slot (null) means what each slot's comment says.

#include <cstdint>

#include "engine/storage/ufs/ufs.h"

struct ufs_partition;
struct ufs_inode;
struct ufs_partition_ops;
struct ufs_inode_ops;
struct ufs_file_ops;
struct ufs_dir_ops;

// Descriptor flag: an inode of this driver leaves the inode cache as soon as
// its last reference is dropped (otherwise it stays until its slot is reused).
constexpr uint64_t UFS_FS_FLAG_EVICT_ON_RELEASE = 0x1;

// One constant record per driver, never freed.
struct ufs_fs {
    uint8_t id;  // 0 to 9, the registry key and the number callers mount with
    const char* name;
    uint64_t flags;  // UFS_FS_FLAG_*
    // Builds the driver's state for a new partition; must call
    // ufs_partition_configure on the partition and ufs_inode_configure on the
    // root inode. device_path is null when the mount names no device.
    int32_t (*create_part)(const char* device_path, uint32_t part_flags, const char* options,
                           ufs_partition* partition, ufs_inode* root);
};

struct ufs_partition_ops {
    // Fills block size, total and available blocks. Empty: they stay 0.
    int32_t (*get_stats)(ufs_partition* partition, ufs_vstat_info* stats);
    // Frees the driver's partition state.
    void (*on_unmount)(ufs_partition* partition);
    int32_t (*sync)(ufs_partition* partition);
    // Driver-specific cleaning with the two arguments of UFS_vol_clean.
    // Empty: -11.
    int32_t (*clean)(ufs_partition* partition, uint64_t a, uint64_t b);
};

struct ufs_inode_ops {
    // Creates a file (attributes type 0x04) or directory (0x08) and
    // configures new_inode.
    int32_t (*create)(ufs_inode* dir, const char* name, uint8_t attributes, ufs_inode* new_inode);
    // Removes an entry; type is the entry's type bits, flags 0 plain, 1
    // secure removal.
    int32_t (*delete_entry)(ufs_inode* dir, const char* name, uint8_t type, uint32_t flags);
    // Non-zero when a directory has entries. Required.
    int (*has_children)(ufs_inode* inode);
    // Finds an entry and configures new_inode; -5 when there is none.
    // Empty: no lookups are possible.
    int32_t (*lookup)(ufs_inode* dir, const char* name, ufs_inode* new_inode);
    int32_t (*rename)(ufs_inode* old_dir, const char* old_name, ufs_inode* new_dir,
                      const char* new_name);
    // The inode leaves the cache; the driver drops what it holds for it.
    void (*on_evicted)(ufs_inode* inode);
    // Zero when the driver refuses the name. Empty: every name is accepted.
    int (*validate)(ufs_inode* dir, const char* name);
    // Required for every inode that is not a directory.
    const ufs_file_ops* (*get_file_ops)(ufs_inode* inode);
    // Required for directories.
    const ufs_dir_ops* (*get_dir_ops)(ufs_inode* inode);
    int32_t (*atime_set)(ufs_inode* inode, uint32_t seconds);
    int32_t (*mtime_set)(ufs_inode* inode, uint32_t seconds);
    int32_t (*ctime_set)(ufs_inode* inode, uint32_t seconds);
    int32_t (*timestamp_get)(ufs_inode* inode, ufs_timestamps* out);
    int32_t (*attr_set)(ufs_inode* inode, uint8_t attributes);
    int32_t (*attr_get)(ufs_inode* inode, uint8_t* out);
    // Creates a symbolic link and configures new_inode.
    int32_t (*symlink)(ufs_inode* dir, const char* name, const char* target, ufs_inode* new_inode);
    // A new heap copy (free()) of the link's target.
    int32_t (*readlink)(ufs_inode* inode, char** out);
    int32_t (*sync)(ufs_inode* inode);
    int32_t (*size_get)(ufs_inode* inode, uint64_t* out);
    int32_t (*blk_stat_get)(ufs_inode* inode, ufs_blk_stat* out);
    // The creator has finished with a newly created inode.
    int32_t (*create_confirm)(ufs_inode* inode);
    // The object's identity inside the driver.
    int32_t (*fs_uid_get)(ufs_inode* inode, uint64_t* out);
    // Per-inode volume statistics. Empty: -11 (the partition answers).
    int32_t (*vstat_get)(ufs_inode* inode, ufs_vstat_info* out);
};

struct ufs_file_ops {
    // Bytes read, or a negative code; -1 for the end of the file.
    int32_t (*read)(ufs_inode* inode, void* file_data, const UFS_iovec* iov, uint32_t count,
                    uint64_t offset);
    // Bytes written, or a negative code.
    int32_t (*write)(ufs_inode* inode, void* file_data, const UFS_iovec* iov, uint32_t count,
                     uint64_t offset);
    int32_t (*truncate)(ufs_inode* inode, void* file_data, int64_t length);
    // Reserves space for UFS_fallocate. Empty: -11.
    int32_t (*allocate)(ufs_inode* inode, void* file_data, int64_t offset, int64_t length);
    // Per-open hook; stores its data with ufs_file_set_fs_data(number, ...).
    int32_t (*open)(ufs_inode* inode, int32_t number, uint32_t open_flags, uint8_t lock_kind);
    int32_t (*close)(ufs_inode* inode, void* file_data);
    int32_t (*reopen)(ufs_inode* inode, void* file_data, uint32_t open_flags, uint8_t lock_kind);
    // Used instead of read and write with UFS_O_ALTIO. Empty: those serve.
    int32_t (*read_alt)(ufs_inode* inode, void* file_data, const UFS_iovec* iov, uint32_t count,
                        uint64_t offset);
    int32_t (*write_alt)(ufs_inode* inode, void* file_data, const UFS_iovec* iov, uint32_t count,
                         uint64_t offset);
    // Empty: the inode's sync serves.
    int32_t (*sync)(ufs_inode* inode, void* file_data);
};

struct ufs_dir_ops {
    // 0 with one entry, -2 at the end. dir_data is what open stored (a
    // driver-owned 64-bit position for drivers without a stream); restart
    // non-zero starts again at the first entry.
    int32_t (*readdir)(ufs_inode* inode, void* dir_data, UFS_dirent_struct* entry, int restart);
    // Stores its data with ufs_dir_set_fs_data(number, ...).
    int32_t (*open)(ufs_inode* inode, int32_t number, uint32_t open_flags);
    int32_t (*close)(ufs_inode* inode, void* dir_data);
};

// ---------------------------------------------------------------------------
// Registry: ten slots by id, filled at power-up, read-only afterwards.

// Stores the descriptor in the slot of its id; an id above 9 or a taken slot
// is ignored (the first registration wins).
void ufs_register_fs(const ufs_fs* fs);
// The driver registered under the id, or null.
const ufs_fs* ufs_fs_find(uint8_t id);
// Empties the registry (power-up).
void ufs_fs_registry_clear();

// ---------------------------------------------------------------------------
// Clock

// Current engine time in seconds; UFS_TIME_NONE when the clock is unavailable.
uint32_t ufs_now();

// ---------------------------------------------------------------------------
// I/O vector cursor: walks an array of vectors up to a limit. No lock: it
// belongs to the one operation that moves the data.

constexpr uint8_t UFS_IOV_DIR_READ = 0;   // data flows into the vectors
constexpr uint8_t UFS_IOV_DIR_WRITE = 1;  // data flows out of them

struct ufs_iov_cursor {
    uint8_t direction;
    const UFS_iovec* iov;
    uint32_t count;
    uint32_t limit;   // total bytes to move
    uint32_t done;    // bytes moved so far
    uint32_t base;    // offset of a sub-cursor inside its parent's stream
    uint32_t cur;     // current vector
    uint32_t offset;  // offset inside the current vector
};

// Sum of the vector lengths as a signed 32-bit count, stopping before the
// first vector that would make it negative; 0 for no vectors.
uint32_t ufs_iov_calc_len(const UFS_iovec* iov, uint32_t count);
void ufs_iov_init_read(ufs_iov_cursor* cursor, const UFS_iovec* iov, uint32_t count,
                       uint32_t limit);
void ufs_iov_init_write(ufs_iov_cursor* cursor, const UFS_iovec* iov, uint32_t count,
                        uint32_t limit);
// Copy up to length bytes, never past the limit; each returns the bytes moved.
uint32_t ufs_iov_read(ufs_iov_cursor* cursor, const void* source, uint32_t length);
uint32_t ufs_iov_write(void* destination, ufs_iov_cursor* cursor, uint32_t length);
uint32_t ufs_iov_fill(ufs_iov_cursor* cursor, uint8_t byte, uint32_t length);
uint32_t ufs_iov_advance(ufs_iov_cursor* cursor, uint32_t length);
// The current contiguous piece; null and 0 at the limit.
void ufs_iov_cur_buf(const ufs_iov_cursor* cursor, void** address, uint32_t* length);
// A cursor over the parent's next at most length bytes; with cont set its
// base is the parent's done count plus the parent's base.
void ufs_iov_sub_init(ufs_iov_cursor* sub, const ufs_iov_cursor* cursor, uint32_t length, int cont);
// Adds the sub-cursor's progress to the parent.
void ufs_iov_sub_join(const ufs_iov_cursor* sub, ufs_iov_cursor* cursor);
// Bytes left before the limit.
inline uint32_t ufs_iov_remaining(const ufs_iov_cursor* cursor) {
    return cursor->limit - cursor->done;
}
