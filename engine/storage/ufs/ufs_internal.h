#pragma once
// Internal interface of the unified file system: the per-thread record, the
// volume layer (partitions, mounts, paths, the cleanup task "UFS Main") and
// the inode layer (inode cache, shared records, locks). Drivers and the
// open-file and public layers call these; nothing outside engine/storage/ufs
// does.
//
// Lock order, outermost first:
//   root-partition semaphore "&my_root_part_smphr"
//   inode lock (two directories: ufs_inode_lock_2 order)
//   partition semaphore "&my_partitions[i].smphr"
//   partition-table semaphore "&my_partitions_smphr"
//   inode tree lock "&my_inode_smphr"
//   release-list semaphore "&my_evict_list_smphr"
//   dismember lock "&my_dismember_smphr"
// Nothing is taken under the dismember lock. Inode and partition structures
// are opaque: use the accessors.

#include <cstdint>

#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_driver.h"

struct TSK_smphr_type;

// ---------------------------------------------------------------------------
// Per-thread record

struct ufs_tls_rec {
    int32_t last_error;       // last negative status of a public operation
    int32_t tree_lock_depth;  // nesting of shared tree-lock sections
    // A forced unmount this thread started and has not yet waited for.
    uint8_t unmount_pending;
    ufs_partition* unmount_part;
    uint32_t unmount_free_count;
    // Nesting of exclusive tree-lock sections.
    int32_t tree_lock_excl_depth;
};

// Reserves a semaphore as TSK_reserve_smphr does, but tries it first: the
// task's waiting state is recorded only when it really has to wait, which
// keeps an uncontended reservation (the rule on every file operation) to one
// lock of the platform mutex.
void ufs_smphr_reserve(TSK_smphr_type* semaphore);

void ufs_tls_pwrp();
void ufs_tls_init();
void ufs_tls_pwrdn();
// The calling thread's record, created on first use; null without memory.
ufs_tls_rec* ufs_tls_get();
// A negative code is stored as the thread's last error; any code is returned.
int32_t ufs_tls_last_error_set_32(int32_t code);
int64_t ufs_tls_last_error_set_64(int64_t code);

// ---------------------------------------------------------------------------
// Power-up of the volume layer, the partition table and "UFS Main"

void ufs_vfs_pwrp();
void ufs_vfs_init();
void ufs_vfs_pwrdn();
void ufs_partition_pwrp();
void ufs_partition_init();
void ufs_partition_pwrdn();
void ufs_main_pwrp();
void ufs_main_init();
void ufs_main_pwrdn();

// Mounts the rows of the default mount table in order (UFS_init). A row whose
// options need an unset environment variable is skipped; a failing row leaves
// its branch unmounted.
void ufs_fstab_mount_all();

// ---------------------------------------------------------------------------
// Partitions

constexpr uint32_t UFS_PARTITION_COUNT = 10;
constexpr uint32_t UFS_DISMEMBER_HNDL_NONE = 0xFFFFFFFFu;

int32_t ufs_partition_create(const char* device_path, ufs_inode* mount_point, uint32_t flags,
                             const ufs_fs* fs, const char* options, ufs_inode* root,
                             ufs_partition** out);
// Driver call from create_part: stores the values and marks the partition
// configured (only while it is being created).
void ufs_partition_configure(ufs_partition* partition, uint32_t flags, uint64_t serial,
                             const ufs_fs* fs, void* fs_data, const ufs_partition_ops* ops);
// 0, or -8 while the partition's root is still referenced.
int32_t ufs_partition_free(ufs_partition* partition);
void ufs_partition_force_unmount(ufs_partition* partition);
// Waits for a forced unmount the calling thread started.
void ufs_partition_unmount_wait();
void ufs_partition_dismember(uint32_t handle);
uint32_t ufs_partition_dismember_hndl_get(ufs_partition* partition);
int ufs_partition_is_dismembered(ufs_partition* partition);
// Cleanup step of "UFS Main"; non-zero while work remains.
int ufs_partition_tree_cleanup();

uint32_t ufs_partition_flags_get(ufs_partition* partition);
const ufs_fs* ufs_partition_fs_get(ufs_partition* partition);
void* ufs_partition_fs_data_get(ufs_partition* partition);
uint32_t ufs_partition_index_get(ufs_partition* partition);
ufs_inode* ufs_partition_mount_point_get(ufs_partition* partition);
ufs_inode* ufs_partition_root_get(ufs_partition* partition);
int32_t ufs_partition_serial_get(ufs_partition* partition, uint64_t* out);
int32_t ufs_partition_stats_get(ufs_partition* partition, ufs_vstat_info* out);
int32_t ufs_partition_clean(ufs_partition* partition, uint64_t a, uint64_t b);

// ---------------------------------------------------------------------------
// Mounting

// mount_point null: mounts the root partition, or stacks on the topmost root.
int32_t ufs_mount(const char* device_path, ufs_inode* mount_point, uint8_t fs_id, uint32_t flags,
                  const char* options);
int32_t ufs_inode_mount_part(const char* device_path, ufs_inode* mount_point, const ufs_fs* fs,
                             uint32_t flags, const char* options, ufs_partition** out);
// force bit 0: when the partition is still in use, tear it down in the
// background (ufs_partition_unmount_wait waits for that).
int32_t ufs_inode_unmount_part(ufs_inode* mount_point, uint32_t force);
int32_t ufs_unmount_root(uint32_t force);
ufs_partition* ufs_inode_mount_get(ufs_inode* inode);
// New references, or null.
ufs_inode* ufs_inode_mount_root_get(ufs_inode* inode);
ufs_inode* ufs_root_get();
ufs_inode* ufs_root_mount_get(ufs_inode* inode);

// ---------------------------------------------------------------------------
// Names and paths (absolute paths; "\\" stands for "\"). A name is one
// component: never empty, ".", ".." or holding a "/". A path that would hand
// a driver anything else (an escaped "/" included) gives -4 "Invalid Path";
// the inode layer refuses such a name with -9 "Invalid Name".

constexpr uint32_t UFS_LOOKUP_CREATE_DIRS = 0x1;  // create missing directories
constexpr uint32_t UFS_LOOKUP_NOFOLLOW = 0x2;     // keep a final symbolic link
constexpr uint32_t UFS_NAME_BUF_SIZE = 256;

// The inode receives a new reference.
int32_t ufs_path_lookup(const char* path, uint32_t flags, ufs_inode** out);
// The parent directory (new reference) and the unresolved last name
// (UFS_NAME_BUF_SIZE bytes).
int32_t ufs_path_lookup_parent(const char* path, ufs_inode** out, char* last_name);
// Creates every missing directory; out may be null.
int32_t ufs_path_make(const char* path, ufs_inode** out);
// 0 for a name a driver may be given; -9 (or -3 for one too long) else.
int32_t ufs_validate_name(const char* name);
// A new heap text (free()) with the inode's absolute path.
int32_t ufs_path_get(ufs_inode* inode, char** out);
int ufs_is_exposed(ufs_inode* inode);
int32_t ufs_fs_info_get(const char* path, ufs_fs_info* out);
// Reads one option "key[=value]" of a ";"-separated text at *cursor: 1 with an
// option, 0 at the end or on a malformed escape, -19 when the key or the
// value does not fit its buffer (never truncated). Callers loop while > 0.
int32_t ufs_parse_mount_opts(const char** cursor, char* key, uint32_t key_size, char* value,
                             uint32_t value_size);

void ufs_mounts_sync();
// Posts the cleanup event to "UFS Main" and returns at once.
void ufs_tree_cleanup();
void ufs_dismember_lock();
void ufs_dismember_unlock();

// Provided by the open-file layer: closes at most one handle of a dismembered
// inode; non-zero when the caller should come back.
int ufs_file_tree_cleanup();

// ---------------------------------------------------------------------------
// Inodes

constexpr uint32_t UFS_INODE_COUNT = 100;
constexpr uint32_t UFS_INODE_SHARED_COUNT = 101;
constexpr uint64_t UFS_LINK_HNDL_NONE = ~0ull;
constexpr uint64_t UFS_INODE_UID_NONE = static_cast<uint64_t>(UFS_INODE_COUNT) << 32;
// Inode flag: names in this directory compare without regard to case.
constexpr uint32_t UFS_INODE_FLAG_NOCASE = 0x1;

void ufs_inode_pwrp();
void ufs_inode_init();
void ufs_inode_pwrdn();

// Reference counting and locks; all accept null and then do nothing.
void ufs_inode_ref_inc(ufs_inode* inode);
void ufs_inode_ref_dec(ufs_inode* inode);
int32_t ufs_inode_ref_get(ufs_inode* inode);
void ufs_inode_lock(ufs_inode* inode);
void ufs_inode_unlock(ufs_inode* inode);

// Holds an inode's exclusive lock for a scope.
class InodeLock {
public:
    explicit InodeLock(ufs_inode* inode) : inode_(inode) { ufs_inode_lock(inode_); }
    ~InodeLock() { ufs_inode_unlock(inode_); }
    InodeLock(const InodeLock&) = delete;
    InodeLock& operator=(const InodeLock&) = delete;

private:
    ufs_inode* inode_;
};
// Locks an ancestor before its descendant; unlock both with ufs_inode_unlock.
void ufs_inode_lock_2(ufs_inode* a, ufs_inode* b);

// Access locks of open files; time-out in milliseconds, -1 without limit.
int32_t ufs_inode_access_lock_excl(ufs_inode* inode, int32_t timeout_ms);
int32_t ufs_inode_access_lock_shared(ufs_inode* inode, int32_t timeout_ms);
int32_t ufs_inode_access_unlock(ufs_inode* inode);
int32_t ufs_inode_access_try_upgrade(ufs_inode* inode);
int32_t ufs_inode_access_downgrade(ufs_inode* inode);

// Driver calls while an inode is being set up.
void ufs_inode_configure(ufs_inode* inode, uint8_t attributes, uint32_t flags, const char* name,
                         void* fs_data, const ufs_inode_ops* ops);
void ufs_inode_link(ufs_inode* inode, uint64_t link_handle);
uint64_t ufs_inode_link_hndl_get(ufs_inode* inode);

// Entries; the caller holds the directory's lock where stated in the .cpp.
int32_t ufs_inode_lookup(ufs_inode* dir, const char* name, ufs_inode** out);
// out null: the creation is confirmed at once.
int32_t ufs_inode_create(ufs_inode* dir, const char* name, uint8_t attributes, ufs_inode** out);
int32_t ufs_inode_symlink(ufs_inode* dir, const char* name, const char* target, ufs_inode** out);
void ufs_inode_create_confirm(ufs_inode* inode);
// flags 0 remove, 1 secure removal (as the driver offers it).
int32_t ufs_inode_delete(ufs_inode* dir, const char* name, uint32_t flags);
int32_t ufs_inode_rename(ufs_inode* old_dir, const char* old_name, ufs_inode* new_dir,
                         const char* new_name);
int32_t ufs_inode_readlink(ufs_inode* inode, char** out);
ufs_inode* ufs_inode_lookup_uid(uint64_t uid);

// Questions, under the inode's lock; -10 for an inode that is not active.
int32_t ufs_inode_attr_get(ufs_inode* inode, uint8_t* out);
int32_t ufs_inode_attr_set(ufs_inode* inode, uint8_t attributes);
int ufs_inode_is_readonly(ufs_inode* inode);
int32_t ufs_inode_atime_set(ufs_inode* inode, uint32_t seconds);
int32_t ufs_inode_mtime_set(ufs_inode* inode, uint32_t seconds);
int32_t ufs_inode_ctime_set(ufs_inode* inode, uint32_t seconds);
int32_t ufs_inode_timestamp_get(ufs_inode* inode, ufs_timestamps* out);
int32_t ufs_inode_size_get(ufs_inode* inode, uint64_t* out);
int32_t ufs_inode_blk_stat_get(ufs_inode* inode, ufs_blk_stat* out);
int32_t ufs_inode_fs_uid_get(ufs_inode* inode, uint64_t* out);
int32_t ufs_inode_stats_get(ufs_inode* inode, ufs_stat_info* out);
int32_t ufs_inode_vstat_get(ufs_inode* inode, ufs_vstat_info* out);
int32_t ufs_inode_sync(ufs_inode* inode);
int ufs_inode_has_children(ufs_inode* inode);
const ufs_file_ops* ufs_inode_file_ops_get(ufs_inode* inode);
const ufs_dir_ops* ufs_inode_dir_ops_get(ufs_inode* inode);
using ufs_inode_ioctl_func = int32_t (*)(ufs_inode* inode, void* user_data);
int32_t ufs_inode_ioctl(ufs_inode* inode, uint8_t fs_id, ufs_inode_ioctl_func function,
                        void* user_data);

// Accessors without the inode's lock.
uint8_t ufs_inode_type_get(ufs_inode* inode);
ufs_inode* ufs_inode_parent_get(ufs_inode* inode);
ufs_partition* ufs_inode_partition_get(ufs_inode* inode);
// Copies the name into a buffer of UFS_NAME_BUF_SIZE bytes ("" when inactive).
void ufs_inode_name_get(ufs_inode* inode, char* buffer);
uint32_t ufs_inode_index_get(ufs_inode* inode);
void* ufs_inode_fs_data_get(ufs_inode* inode);
// Also while the inode is being evicted (for the driver's on_evicted).
void* ufs_inode_fs_data_get_unlocked(ufs_inode* inode);
uint64_t ufs_inode_uid_get(ufs_inode* inode);
void ufs_inode_uid_inc(ufs_inode* inode);
uint32_t ufs_inode_cid_get(ufs_inode* inode);
// Keeps the inode cached at its last release.
void ufs_inode_no_auto_prune(ufs_inode* inode);
int ufs_inode_is_dismembered(ufs_inode* inode);
uint32_t ufs_inode_dismember_hndl_get(ufs_inode* inode);

// Tree maintenance.
void ufs_inode_prune(ufs_inode* inode);
// 1 when the inode was evicted.
int ufs_inode_evict(ufs_inode* inode);
void ufs_inode_dismember(uint32_t handle);
int ufs_inode_tree_cleanup();
using ufs_inode_dfs_func = int (*)(ufs_inode* inode, uint32_t depth, void* user_data);
int ufs_inode_search_dfs(ufs_inode* inode, ufs_inode_dfs_func function, uint32_t depth,
                         void* user_data);
