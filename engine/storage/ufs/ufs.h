#pragma once
// Unified file system: the public types shared by every layer of it and the
// volume operations that do not need an open file. The file, directory and
// path operations (UFS_open, UFS_stat ...) are declared in
// engine/storage/ufs/ufs_vfs.h.
//
// Every operation returns a signed 32-bit status (64-bit for positions): 0 for
// success, non-negative counts and descriptors, or one of the negative codes
// below.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Status codes (texts through UFS_error_str)

constexpr int32_t UFS_SUCCESS = 0;
constexpr int32_t UFS_ERR_EOF = -1;                 // "End Of File"
constexpr int32_t UFS_ERR_END_OF_DIR = -2;          // "End Of Directory"
constexpr int32_t UFS_ERR_NAME_TOO_LONG = -3;       // "Name too Long"
constexpr int32_t UFS_ERR_INVALID_PATH = -4;        // "Invalid Path"
constexpr int32_t UFS_ERR_FILE_NOT_FOUND = -5;      // "File Not Found"
constexpr int32_t UFS_ERR_FILE_EXISTS = -6;         // "File Already Exists"
constexpr int32_t UFS_ERR_DIR_NOT_EMPTY = -7;       // "Directory Not Empty"
constexpr int32_t UFS_ERR_FILE_IN_USE = -8;         // "File In Use"
constexpr int32_t UFS_ERR_INVALID_NAME = -9;        // "Invalid Name"
constexpr int32_t UFS_ERR_INTERNAL = -10;           // "Internal Error"
constexpr int32_t UFS_ERR_UNSUPPORTED = -11;        // "Unsupported Operation"
constexpr int32_t UFS_ERR_VOL_MOUNTED = -12;        // "Volume Already Mounted"
constexpr int32_t UFS_ERR_NO_VOL_MOUNTED = -13;     // "No Volume Mounted Here"
constexpr int32_t UFS_ERR_NO_RESOURCES = -14;       // "Insufficent Resources"
constexpr int32_t UFS_ERR_WRONG_FILE_TYPE = -15;    // "Wrong File Type"
constexpr int32_t UFS_ERR_CROSS_VOLUME = -16;       // "Cannot Cross Volume Boundries"
constexpr int32_t UFS_ERR_INVALID_HANDLE = -17;     // "Invalid Handle"
constexpr int32_t UFS_ERR_ACCESS_DENIED = -18;      // "Access Denied"
constexpr int32_t UFS_ERR_BAD_PARAMS = -19;         // "Bad Parameters"
constexpr int32_t UFS_ERR_BAD_MOUNT_DEVICE = -20;   // "Bad Mount Device"
constexpr int32_t UFS_ERR_LOCK_FAILED = -21;        // "Lock Failed"
constexpr int32_t UFS_ERR_TOO_MANY_SYMLINKS = -22;  // "Too Many Symlinks"
constexpr int32_t UFS_ERR_IO = -23;                 // "I/O Error"
constexpr int32_t UFS_ERR_ALREADY_INIT = -24;       // "Already Initialized"
constexpr int32_t UFS_ERR_BAD_ALIGNMENT = -25;      // "Bad Alignment"
constexpr int32_t UFS_ERR_DEVICE_FULL = -26;        // "Device full"

// ---------------------------------------------------------------------------
// Attribute byte of inodes, directory entries and stat records: the type bits
// (exactly one set) and the attribute bits the driver keeps.

constexpr uint8_t UFS_ATTR_READONLY = 0x01;
constexpr uint8_t UFS_ATTR_HIDDEN = 0x02;
constexpr uint8_t UFS_ATTR_FILE = 0x04;
constexpr uint8_t UFS_ATTR_DIR = 0x08;
constexpr uint8_t UFS_ATTR_DEVICE = 0x10;
constexpr uint8_t UFS_ATTR_SYMLINK = 0x20;
constexpr uint8_t UFS_ATTR_TYPE_MASK = 0x3C;
constexpr uint8_t UFS_ATTR_DRIVER_MASK = 0xC3;

// Partition flags (given to UFS_mount, reported in stat and mount lists).
constexpr uint32_t UFS_PART_FLAG_READONLY = 0x1;   // every inode reads as read-only
constexpr uint32_t UFS_PART_FLAG_NO_MOUNTS = 0x2;  // nothing may be mounted inside
constexpr uint32_t UFS_PART_FLAG_ATIME = 0x4;      // reads update the access time

// Driver ids of the two drivers of this system.
constexpr uint8_t UFS_FS_ID_RAMFS = 0;
constexpr uint8_t UFS_FS_ID_POSIXFS = 8;
constexpr uint8_t UFS_FS_ID_MAX = 9;

// Time stamps are unsigned 32-bit engine seconds; all ones is a missing time.
constexpr uint32_t UFS_TIME_NONE = 0xFFFFFFFFu;

// ---------------------------------------------------------------------------
// Records

// One buffer of a vector read or write.
struct UFS_iovec {
    void* iov_base;
    uint64_t iov_len;
};

// Change, modification and access time, in this order.
struct ufs_timestamps {
    uint32_t ctime;
    uint32_t mtime;
    uint32_t atime;
};

struct ufs_blk_stat {
    uint8_t blk_shift;    // the block count's unit: 1 << blk_shift bytes
    uint8_t io_shift_rd;  // log2 of the preferred read size (0 when unknown)
    uint8_t io_shift_wr;  // log2 of the preferred write size (0 when unknown)
    uint32_t blk_count;
};

struct ufs_stat_info {
    uint8_t attr;
    uint64_t size;
    uint32_t blk_size;  // bytes, 1 << blk_shift of the block stat
    uint32_t blk_count;
    uint32_t ctime;
    uint32_t mtime;
    uint32_t atime;
    uint64_t fs_uid;  // the driver's identity of the object, all ones when none
};

// Volume statistics of a partition.
struct ufs_vstat_info {
    uint8_t fs_id;
    uint32_t part_flags;
    uint32_t blk_size;
    uint32_t blk_total;
    uint32_t blk_avail;
    uint64_t serial;
};

// The volume a path lies on: driver id and serial identify it.
struct ufs_fs_info {
    uint8_t fs_id;
    uint64_t serial;
};

// One entry of an open directory.
struct UFS_dirent_struct {
    uint8_t attr;  // type bits plus read-only and hidden
    uint64_t size;
    char name[256];  // UTF-8, zero-terminated
};

// ---------------------------------------------------------------------------
// Mount list

struct UFS_mount_entry {
    uint8_t exposed;  // 1 when reachable from "/", 0 when another mount hides it
    uint32_t part_flags;
    uint8_t fs_id;
    char* device_path;  // null when the partition has no device
    char* mount_path;   // "/" for the root partition
    char* options;
};

struct UFS_mount_list {
    uint32_t count;
    UFS_mount_entry* entries;  // count entries, in the same allocation
};

// The mounted partitions in slot order; null when memory ran out.
UFS_mount_list* UFS_mounts_get();
void UFS_mounts_free(UFS_mount_list* list);  // nothing for null

// Called with no argument (null) after each partition is created or freed,
// on the task that did it.
using UFS_mounts_chngd_cb = void (*)(void* argument, void* user_data);
// 0, -14 without memory, -19 for a null callback or a pair already registered.
int32_t UFS_mounts_chngd_reg(UFS_mounts_chngd_cb callback, void* user_data);
// 0, or -19 when the pair is not registered.
int32_t UFS_mounts_chngd_unreg(UFS_mounts_chngd_cb callback, void* user_data);
