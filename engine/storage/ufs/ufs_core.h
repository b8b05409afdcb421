#pragma once
// Private to the volume and inode layers: the inode, shared-record and
// partition structures and the sections of the inode tree lock. Other layers
// use the accessors of ufs_internal.h.

#include <atomic>
#include <cstdint>

#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_internal.h"

// Inode states.
constexpr uint8_t UFS_INODE_FREE = 0;
constexpr uint8_t UFS_INODE_ALLOCATED = 1;
constexpr uint8_t UFS_INODE_CONFIGURED = 2;
constexpr uint8_t UFS_INODE_EVICTING = 3;
constexpr uint8_t UFS_INODE_ACTIVE = 4;

// Partition states.
constexpr uint8_t UFS_PART_FREE = 0;
constexpr uint8_t UFS_PART_CREATING = 1;
constexpr uint8_t UFS_PART_CONFIGURED = 2;
constexpr uint8_t UFS_PART_MOUNTED = 3;

// A task waiting for an access lock; lives on the waiter's stack.
struct ufs_access_waiter {
    ufs_access_waiter* next;  // queue of the shared record, first in first out
    ufs_access_waiter* inode_next;
    ufs_access_waiter* inode_prev;
    TSK_cond_type cond;  // "&waiter.cond"
};

// The lock and access state of one object; inodes the driver links to one
// object share one record.
struct ufs_inode_shared {
    uint32_t index;
    uint8_t type;
    int32_t users;  // inodes using the record; 0 free
    uint32_t link_gen;
    std::atomic<uint8_t> dismembered;  // written under the dismember lock
    uint16_t dismember_gen;            // under the dismember lock
    std::atomic<uint32_t> cid;
    int32_t shared_holders;
    uint8_t excl_holder;
    ufs_access_waiter* first_waiter;
    ufs_access_waiter* last_waiter;
    TSK_smphr_type smphr;  // the inode's lock
};

// Tree fields (parent, children, hash links, state) change only in exclusive
// sections of the tree lock; the release-list links only under its semaphore.
struct ufs_inode {
    uint32_t index;
    uint32_t flags;
    char* name;
    ufs_partition* partition;
    const ufs_inode_ops* ops;
    void* fs_data;
    ufs_inode* parent;
    uint8_t no_auto_prune;
    ufs_inode_shared* shared;
    uint64_t link_hndl;
    std::atomic<uint8_t> state;
    uint32_t hash;
    ufs_inode* hash_next;
    ufs_inode* hash_prev;
    ufs_inode* first_child;
    ufs_inode* next_sibling;
    ufs_inode* prev_sibling;
    std::atomic<int32_t> refs;
    ufs_inode* older;
    ufs_inode* newer;
    uint8_t on_release_list;
    std::atomic<uint32_t> uid_gen;
    std::atomic<ufs_partition*> mounted;  // written under this inode's lock
    ufs_access_waiter* first_access_waiter;
    TSK_cond_type empty_wait_cond;
    uint8_t pending_confirm;
};

struct ufs_partition {
    uint32_t index;
    std::atomic<uint8_t> state;  // written under the partition-table semaphore
    char* device_path;
    char* mount_path;
    uint32_t free_count;
    ufs_inode* mount_point;
    ufs_inode* root;
    ufs_inode* device;
    const ufs_partition_ops* ops;
    const ufs_fs* fs;
    char* options;
    uint64_t serial;
    uint32_t flags;
    TSK_smphr_type smphr;
    void* fs_data;
    TSK_cond_type unmount_cond;
    std::atomic<uint8_t> dismembered;  // written under the dismember lock
    uint16_t dismember_gen;            // under the dismember lock
    // Set by the cleanup while it frees the partition from its mount point
    // (under the partition-table semaphore): a forced unmount waits on until
    // the cleanup has let go of the mount point too.
    uint8_t cleanup_hold;
};

// The calling thread's record; a thread whose record cannot be allocated
// falls back to a thread-local one so the tree lock still nests correctly.
ufs_tls_rec* ufs_tls_get_safe();

// Sections of the inode tree lock "&my_inode_smphr". A shared section nests
// by the thread's depth and takes the lock only at depth 0; inside an
// exclusive section it takes nothing. An exclusive section nests; one entered
// under a shared hold trades that hold for the exclusive lock and trades back
// on leaving. A suspension drops whatever the thread holds and takes it again
// at its end: eviction uses it to reach an inode's lock in the right order.
class UfsTreeShared {
public:
    UfsTreeShared();
    ~UfsTreeShared();
    UfsTreeShared(const UfsTreeShared&) = delete;
    UfsTreeShared& operator=(const UfsTreeShared&) = delete;

private:
    bool counted_;
};

class UfsTreeExcl {
public:
    UfsTreeExcl();
    ~UfsTreeExcl();
    UfsTreeExcl(const UfsTreeExcl&) = delete;
    UfsTreeExcl& operator=(const UfsTreeExcl&) = delete;

private:
    bool upgraded_;
};

class UfsTreeSuspend {
public:
    UfsTreeSuspend();
    ~UfsTreeSuspend();
    UfsTreeSuspend(const UfsTreeSuspend&) = delete;
    UfsTreeSuspend& operator=(const UfsTreeSuspend&) = delete;

private:
    int32_t depth_;
    int32_t excl_;
};

// Whether the calling thread holds the tree lock in any mode.
bool ufs_tree_lock_held();

// The cached entry of a directory as ufs_inode_lookup would find it, without
// a reference and without asking the driver: null when the name is not
// cached, is not one component or the directory takes no lookups. Only inside
// a tree-lock section of the caller, for as long as it lasts.
ufs_inode* ufs_inode_lookup_cached(ufs_inode* dir, const char* name);

// The volume layer's state that the inode and path layers share.
struct ufs_partitions_state_type {
    // "&my_partitions_smphr": the partition table (states, mount points,
    // the unmount waits); initialised at power-up, destroyed at power-down.
    TSK_smphr_type partitions_smphr;
};

// The one state of the process; never moved, so a caller may keep the
// reference.
[[gnu::const]] ufs_partitions_state_type& ufs_partitions_state();

void ufs_main_post_cleanup();

// The cleanup's hold on a partition it frees from its mount point: the
// forced-unmount wait returns only once the hold is released, so the caller
// finds the mount point unreferenced and no longer naming the partition.
void ufs_partition_cleanup_hold(ufs_partition* partition);
void ufs_partition_cleanup_release(ufs_partition* partition);

// Freeing a partition's root without taking an inode lock under the table
// semaphore: ufs_inode_root_detach (table semaphore held) takes the root out
// of the tree when the partition's reference is its last (1, else 0 and
// nothing changes); ufs_inode_root_evict_detached then completes the
// eviction, taking the root's lock, after the table semaphore is released.
int ufs_inode_root_detach(ufs_inode* root);
void ufs_inode_root_evict_detached(ufs_inode* root);

// A fresh inode for a partition's root (exclusive section inside), and its
// finalisation once the partition exists.
int32_t ufs_inode_alloc_root(ufs_inode** out);
int32_t ufs_inode_finalise_root(int32_t status, ufs_inode* root, ufs_partition* partition);
