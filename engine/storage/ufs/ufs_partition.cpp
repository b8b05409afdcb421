// Volume layer of the unified file system: the table of ten partitions, the
// root partition, mounting and unmounting, forced teardown, the mount list
// with its change notification, the default mount table and the cleanup task
// "UFS Main".
//
// Lock order, outermost first: "&my_root_part_smphr"; an inode's lock;
// "&my_partitions[i].smphr"; "&my_partitions_smphr"; the inode tree lock;
// "&my_dismember_smphr" (held only for a few reads or writes).

#include <cstdlib>
#include <cstring>

#include "engine/platform/env/syc_env.h"
#include "engine/platform/os/tsk_notify.h"
#include "engine/storage/ufs/ufs_core.h"

namespace {

// Only partitions_smphr of this state is used here. It guards the slot table, and other code
// reaches it through ufs_partitions_state().
ufs_partitions_state_type g_state;

// Slots are reused and never allocated or moved, so a pointer to one stays valid after its volume
// is gone but may by then mean another volume. dismember_gen and free_count let holders of an old
// handle or pointer notice the reuse. A slot goes from UFS_PART_FREE to CREATING, CONFIGURED and
// MOUNTED, then back to FREE.
ufs_partition my_partitions[UFS_PARTITION_COUNT];
// Guarded by my_root_part_smphr. It names the partition mounted first on no inode; later root
// mounts stack on its root and leave this pointer alone.
ufs_partition* my_root_part = nullptr;
TSK_smphr_type my_root_part_smphr;
TSK_smphr_type my_dismember_smphr;
TSK_ntfctn_list_type my_mounts_chngd_list;

// "UFS Main"
constexpr TSK_evnt_type kEvntCleanup = 0x100;
// The delay before main_entry tries again while any of the three cleanups still reports work.
constexpr uint32_t kCleanupRepollMs = 2;
TSK_id my_main_task = nullptr;
TSK_timer_hndl_type my_main_timer = nullptr;

// One row of the default mounts. A null mount_path or "/" stands for the root, and options may
// hold %{NAME} parts that are expanded before mounting.
struct ufs_fstab_entry {
    const char* device_path;
    const char* mount_path;
    uint8_t fs_id;
    uint32_t flags;
    const char* options;
    // The row is mounted only when this variable is set: without it the
    // option would name a folder of the host outside the app's data.
    const char* required_env;
};

// Order matters: the first row provides the root partition, in which ufs_path_make then creates
// the folders for the rows below it.
const ufs_fstab_entry my_fstab[] = {
    {nullptr, nullptr, UFS_FS_ID_POSIXFS, 0, "root=%{INTERNAL_DATA_PATH}", nullptr},
    {nullptr, "/usr", UFS_FS_ID_POSIXFS, 0, "root=%{PRIVATE_DATA_PATH}/usr", "PRIVATE_DATA_PATH"},
    {nullptr, "/tmp", UFS_FS_ID_RAMFS, 0, nullptr, nullptr},
    {nullptr, "/mnt", UFS_FS_ID_RAMFS, 0, nullptr, nullptr},
};

// Returns a malloc copy that the caller frees, or null when memory runs out. The text itself must
// not be null, so callers substitute "" or "/" first.
char* copy_text(const char* text) {
    const size_t len = std::strlen(text);
    auto* copy = static_cast<char*>(std::malloc(len + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, len + 1);
    }
    return copy;
}

void notify_mounts_changed() { TSK_ntfctn_send(&my_mounts_chngd_list, nullptr); }

// Slot back to free (table semaphore held).
void release_slot(ufs_partition* p) {
    // Only the state and the owned strings are reset. The index, dismember_gen, free_count and the
    // dismembered flag survive, so stale handles and waiting tasks can still be told apart from
    // the slot's next user.
    p->state.store(UFS_PART_FREE);
    std::free(p->options);
    p->options = nullptr;
    std::free(p->device_path);
    p->device_path = nullptr;
    std::free(p->mount_path);
    p->mount_path = nullptr;
}

// False for a slot that is still CREATING or CONFIGURED, so a half-built volume is skipped by
// everything that filters on this test.
bool is_mounted(const ufs_partition* p) {
    return p != nullptr && p->state.load() == UFS_PART_MOUNTED;
}

// The topmost root stacked on the root partition, with a reference.
ufs_inode* topmost_root(ufs_inode* root) {
    // Consumes the caller's reference on root and returns one on the result. With B mounted on A's
    // root and C on B's root, the loop goes A, B, C and returns C's root.
    ufs_inode* current = root;
    for (;;) {
        ufs_inode* next = ufs_inode_mount_root_get(current);
        if (next == nullptr) {
            return current;
        }
        // Dropped only after the next root has its own reference, so the walk holds one at every
        // moment.
        ufs_inode_ref_dec(current);
        current = next;
    }
}

// Body of the cleanup task. A cleanup event runs one round, and the timer sends the same event
// again until a round finds nothing, so entries that are still in use get retried without the
// poster having to ask again.
int32_t main_entry(void*) {
    for (;;) {
        const TSK_evnt_type events = TSK_wait_evnt();
        // Tested before the cleanup bit: when both arrive together the task ends without another
        // round.
        if ((events & TSK_EVNT_DESTROY) != 0) {
            break;
        }
        if ((events & kEvntCleanup) != 0) {
            // All three run every time; each may leave work for the next round.
            const int files = ufs_file_tree_cleanup();
            const int inodes = ufs_inode_tree_cleanup();
            const int partitions = ufs_partition_tree_cleanup();
            if (files != 0 || inodes != 0 || partitions != 0) {
                TSK_start_te_rel(kEvntCleanup, kCleanupRepollMs, &my_main_timer);
            } else {
                TSK_stop_te(&my_main_timer);
            }
        }
    }
    TSK_delete_te(&my_main_timer);
    return 0;
}

struct sync_walk {
    // Called for each inode the search meets. It syncs the volume mounted there and then searches
    // that volume's own tree with the same function, so nested mounts are reached by recursion.
    // Dismembered volumes are left out because ufs_inode_mount_get returns null for them.
    static int visit(ufs_inode* inode, uint32_t, void*) {
        ufs_partition* p = ufs_inode_mount_get(inode);
        if (p == nullptr) {
            return 1;
        }
        TSK_reserve_smphr(&p->smphr);
        if (is_mounted(p) && p->ops != nullptr && p->ops->sync != nullptr) {
            p->ops->sync(p);
        }
        // Released before descending, because the nested search and the lookup of the mounted root
        // work with locks that come earlier in the lock order or belong to other partitions.
        TSK_release_smphr(&p->smphr);
        if (ufs_inode* root = ufs_inode_mount_root_get(inode); root != nullptr) {
            ufs_inode_search_dfs(root, visit, 0, nullptr);
            ufs_inode_ref_dec(root);
        }
        return 1;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Power-up

void ufs_vfs_pwrp() {
    ufs_fs_registry_clear();
    TSK_init_smphr(&my_dismember_smphr);
    my_dismember_smphr.name = "&my_dismember_smphr";
    TSK_init_smphr(&my_root_part_smphr);
    my_root_part_smphr.name = "&my_root_part_smphr";
    my_root_part = nullptr;
}

void ufs_vfs_init() {}

ufs_partitions_state_type& ufs_partitions_state() { return g_state; }

void ufs_vfs_pwrdn() {
    TSK_dstry_smphr(&my_dismember_smphr);
    TSK_dstry_smphr(&my_root_part_smphr);
}

// Must run before any mount: it builds the table semaphore, the semaphore and condition of each
// slot, and the subscriber list. The index set here never changes afterwards and forms the low
// half of the dismember handle.
void ufs_partition_pwrp() {
    TSK_init_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_partitions_state().partitions_smphr.name = "&my_partitions_smphr";
    for (uint32_t i = 0; i < UFS_PARTITION_COUNT; ++i) {
        ufs_partition& p = my_partitions[i];
        p.state.store(UFS_PART_FREE);
        p.index = i;
        p.dismember_gen = 0;
        p.dismembered.store(0);
        p.cleanup_hold = 0;
        TSK_init_smphr(&p.smphr);
        p.smphr.name = "&my_partitions[i].smphr";
        TSK_init_cond(&p.unmount_cond);
        p.unmount_cond.name = "&my_partitions[i].unmount_cond";
    }
    TSK_ntfctn_init(&my_mounts_chngd_list);
}

void ufs_partition_init() {}

void ufs_partition_pwrdn() {
    TSK_reserve_smphr(&my_mounts_chngd_list.smphr);
    // Subscribers were allocated by UFS_mounts_chngd_reg, so those never unregistered are unlinked
    // and freed here, before the list itself is deleted.
    while (TSK_ntfctn_subscriber_type* s = my_mounts_chngd_list.first) {
        TSK_ntfctn_stop(&my_mounts_chngd_list, s);
        std::free(s);
    }
    TSK_release_smphr(&my_mounts_chngd_list.smphr);
    TSK_ntfctn_delete(&my_mounts_chngd_list);
    for (ufs_partition& p : my_partitions) {
        TSK_dstry_smphr(&p.smphr);
        TSK_delete_cond(&p.unmount_cond);
        release_slot(&p);
    }
    TSK_dstry_smphr(&ufs_partitions_state().partitions_smphr);
}

void ufs_main_pwrp() {
    TSK_init_te(&my_main_timer);
    TSK_tdb_type tdb{};
    // Joinable, so that ufs_main_pwrdn can wait for the task to end.
    tdb.flags = TSK_TDB_FLAG_JOINABLE | TSK_TDB_FLAG_ENTRY_ARG;
    tdb.entry_arg = main_entry;
    tdb.name = "UFS Main";
    tdb.stack_size = 2560;
    my_main_task = TSK_create(&tdb);
}

void ufs_main_init() {
    if (my_main_task != nullptr) {
        TSK_send_evnt(my_main_task, TSK_EVNT_START);
    }
}

// Waits for the task to leave its loop. Clearing my_main_task afterwards turns later calls of
// ufs_tree_cleanup into no-ops instead of events to a finished task.
void ufs_main_pwrdn() {
    if (my_main_task != nullptr) {
        TSK_send_evnt(my_main_task, TSK_EVNT_DESTROY);
        TSK_join(my_main_task);
        my_main_task = nullptr;
    }
}

// Only posts an event and returns, so it can be called with locks held; the work itself runs in
// main_entry.
void ufs_tree_cleanup() {
    if (my_main_task != nullptr) {
        TSK_send_evnt(my_main_task, kEvntCleanup);
    }
}

void ufs_main_post_cleanup() { ufs_tree_cleanup(); }

void ufs_dismember_lock() { TSK_reserve_smphr(&my_dismember_smphr); }

void ufs_dismember_unlock() { TSK_release_smphr(&my_dismember_smphr); }

// ---------------------------------------------------------------------------
// Partitions

namespace {

// A device path resolved before any inode lock is taken: resolving walks the
// directories of the path under their locks, which must not nest inside the
// mount point's lock (two mounts naming each other's mount points in their
// device paths would wait on each other). The error is kept and reported
// where the creation of the partition would report it.
struct ResolvedDevice {
    int32_t rc = UFS_SUCCESS;
    ufs_inode* inode = nullptr;  // with a reference, released by the holder
    uint32_t flags = 0;          // partition flags the device adds
};

// A null or empty path is a mount without a device: rc stays UFS_SUCCESS and inode stays null.
// Otherwise the path must name a file or a device. On success the caller owns one reference on the
// inode.
ResolvedDevice resolve_device(const char* device_path) {
    ResolvedDevice device;
    if (device_path == nullptr || device_path[0] == '\0') {
        return device;
    }
    device.rc = ufs_path_lookup(device_path, 0, &device.inode);
    if (device.rc < 0) {
        return device;
    }
    const uint8_t type = ufs_inode_type_get(device.inode);
    if (type != UFS_ATTR_FILE && type != UFS_ATTR_DEVICE) {
        ufs_inode_ref_dec(device.inode);
        device.inode = nullptr;
        device.rc = UFS_ERR_WRONG_FILE_TYPE;
        return device;
    }
    // A volume inherits limits from its device: a read-only image file gives a read-only volume,
    // and an image stored on a volume that forbids mounts gives a volume that forbids them too.
    if (ufs_inode_is_readonly(device.inode) != 0) {
        device.flags |= UFS_PART_FLAG_READONLY;
    }
    if ((ufs_partition_flags_get(ufs_inode_partition_get(device.inode)) &
         UFS_PART_FLAG_NO_MOUNTS) != 0) {
        device.flags |= UFS_PART_FLAG_NO_MOUNTS;
    }
    return device;
}

int32_t partition_create(const ResolvedDevice& resolved, const char* device_path,
                         ufs_inode* mount_point, uint32_t flags, const ufs_fs* fs,
                         const char* options, ufs_inode* root, ufs_partition** out) {
    // Claims a slot, lets the driver build the volume and publishes the result. The table
    // semaphore is held for the first and last part but not while the driver runs; the CREATING
    // state keeps the slot reserved in between. *out is written only on success.
    if (fs == nullptr || root == nullptr) {
        return UFS_ERR_BAD_PARAMS;
    }
    if (resolved.rc < 0) {
        return resolved.rc;
    }
    if (device_path != nullptr && device_path[0] == '\0') {
        device_path = nullptr;
    }
    ufs_inode* device = resolved.inode;
    ufs_inode_ref_inc(device);  // the partition's own, dropped on failure below
    flags |= resolved.flags;
    // Null options become an empty string, so the driver gets a valid pointer. The copy belongs to
    // the slot once stored there, and release_slot frees it.
    char* options_copy = copy_text(options != nullptr ? options : "");
    if (options_copy == nullptr) {
        ufs_inode_ref_dec(device);
        return UFS_ERR_NO_RESOURCES;
    }

    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_partition* p = nullptr;
    for (ufs_partition& slot : my_partitions) {
        if (slot.state.load() == UFS_PART_FREE) {
            p = &slot;
            break;
        }
    }
    if (p == nullptr) {
        TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
        std::free(options_copy);
        ufs_inode_ref_dec(device);
        return UFS_ERR_NO_RESOURCES;
    }
    // Marks the slot as taken before the semaphore is released; the search above accepts only FREE
    // slots, so a second mount picks another one.
    p->state.store(UFS_PART_CREATING);
    p->mount_point = mount_point;
    p->options = options_copy;
    ufs_dismember_lock();
    // release_slot leaves this flag set after a forced unmount. Without the reset, the new volume
    // would count as dismembered at once and the next cleanup round would tear it down.
    p->dismembered.store(0);
    ufs_dismember_unlock();
    p->device_path = nullptr;
    p->mount_path = nullptr;
    p->flags = 0;
    p->fs_data = nullptr;
    p->root = nullptr;
    p->device = nullptr;
    p->ops = nullptr;
    p->fs = nullptr;
    p->serial = 0;
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);

    // The driver has to call ufs_partition_configure during this call. If it returns success
    // without doing so, the state is still CREATING and the mount fails below with
    // UFS_ERR_INTERNAL.
    int32_t rc = fs->create_part(device_path, flags, p->options, p, root);

    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    const uint8_t state = p->state.load();
    // on_unmount is called only here, where the driver reported success. When create_part itself
    // returns an error it is not called, so a driver must undo its own partial work before
    // failing.
    if (rc >= 0 && state == UFS_PART_CONFIGURED &&
        (root->state.load() != UFS_INODE_CONFIGURED || root->shared->type != UFS_ATTR_DIR)) {
        // The driver built its state but left the root unusable.
        if (p->ops != nullptr && p->ops->on_unmount != nullptr) {
            p->ops->on_unmount(p);
        }
        rc = UFS_ERR_INTERNAL;
    }
    if (rc < 0 || state != UFS_PART_CONFIGURED) {
        if (rc >= 0) {
            rc = UFS_ERR_INTERNAL;
        }
        // Only the options and the device reference have to be given back: the references on root
        // and mount_point are taken further down, once nothing can fail any more.
        release_slot(p);
        TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
        ufs_inode_ref_dec(device);
        return rc;
    }
    // The state changes before root, device and the paths are filled in. Readers that take the
    // table semaphore see either none or all of it.
    p->state.store(UFS_PART_MOUNTED);
    ufs_inode_ref_inc(root);
    p->root = root;
    p->device = device;  // keeps the reference taken above
    // A root partition has a null mount point and so gets no mount_path; UFS_mounts_get then
    // reports "/" for it.
    ufs_inode_ref_inc(mount_point);
    if (mount_point != nullptr) {
        ufs_path_get(mount_point, &p->mount_path);
    }
    if (device != nullptr) {
        ufs_path_get(device, &p->device_path);
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    *out = p;
    notify_mounts_changed();
    return UFS_SUCCESS;
}

}  // namespace

// Checks fs and root before resolving, so bad parameters fail without a path walk. The reference
// taken by resolve_device is dropped at the end whatever the result, since the partition takes its
// own.
int32_t ufs_partition_create(const char* device_path, ufs_inode* mount_point, uint32_t flags,
                             const ufs_fs* fs, const char* options, ufs_inode* root,
                             ufs_partition** out) {
    if (fs == nullptr || root == nullptr) {
        return UFS_ERR_BAD_PARAMS;
    }
    ResolvedDevice device = resolve_device(device_path);
    const int32_t rc =
        partition_create(device, device_path, mount_point, flags, fs, options, root, out);
    ufs_inode_ref_dec(device.inode);
    return rc;
}

// Called by a driver from its create_part to hand over its operations and private data. It acts
// only on a CREATING slot, so a second call changes nothing. The flags given here are the ones the
// partition keeps: partition_create passes the requested flags to the driver but does not store
// them itself.
void ufs_partition_configure(ufs_partition* partition, uint32_t flags, uint64_t serial,
                             const ufs_fs* fs, void* fs_data, const ufs_partition_ops* ops) {
    if (partition == nullptr) {
        return;
    }
    TSK_reserve_smphr(&partition->smphr);
    if (partition->state.load() == UFS_PART_CREATING) {
        partition->flags = flags;
        partition->serial = serial;
        partition->fs = fs;
        partition->fs_data = fs_data;
        partition->ops = ops;
        partition->state.store(UFS_PART_CONFIGURED);
    }
    TSK_release_smphr(&partition->smphr);
}

// Tears a mounted partition down in steps: prune the cache, detach the root, let the driver sync
// and unmount, drop the references, free the slot. It fails with UFS_ERR_FILE_IN_USE while the
// root is still referenced; the partition then stays mounted and only cached entries are gone.
int32_t ufs_partition_free(ufs_partition* partition) {
    if (!is_mounted(partition)) {
        return UFS_ERR_INTERNAL;
    }
    // Unreferenced cached entries go first, with no table semaphore held:
    // evicting takes their locks, which come before it in the lock order.
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_inode* root = partition->root;
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_inode_prune(root);
    // The root is taken out of the tree and forgotten under the semaphore, so
    // no reader of the table can reach it any more; its own eviction, which
    // takes its lock, completes after the semaphore is released.
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    // The semaphore was released during the prune, so another task may have detached the root
    // meanwhile. The comparison catches that, and only one caller gets past this point.
    if (partition->root != root || ufs_inode_root_detach(root) == 0) {
        TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
        return UFS_ERR_FILE_IN_USE;
    }
    partition->root = nullptr;
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_inode_root_evict_detached(root);

    TSK_reserve_smphr(&partition->smphr);
    // sync comes before on_unmount, while the driver's state still exists. The device reference is
    // also kept until both have returned, so the driver can still use its device.
    if (partition->ops != nullptr && partition->ops->sync != nullptr) {
        partition->ops->sync(partition);
    }
    if (partition->ops != nullptr && partition->ops->on_unmount != nullptr) {
        partition->ops->on_unmount(partition);
    }
    ufs_dismember_lock();
    // Makes all earlier dismember handles stale, so a late ufs_partition_dismember cannot hit the
    // next volume in this slot. The counter has 16 bits and wraps from 65535 to 0.
    partition->dismember_gen = static_cast<uint16_t>(partition->dismember_gen + 1);
    ufs_dismember_unlock();
    // Readers of the table (the partition cleanup, path walks, the mount
    // list) look at these under the table semaphore.
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_inode* device = partition->device;
    ufs_inode* mount_point = partition->mount_point;
    char* options = partition->options;
    partition->device = nullptr;
    partition->mount_point = nullptr;
    partition->options = nullptr;
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    TSK_release_smphr(&partition->smphr);
    std::free(options);
    // Dropped outside the partition's semaphore: a drop may evict, which
    // takes inode locks.
    ufs_inode_ref_dec(device);
    ufs_inode_ref_dec(mount_point);

    // Until here the state stayed MOUNTED with a null root, which kept partition_create from
    // claiming the slot during teardown. The state, free_count and the broadcast change under one
    // hold of the semaphore, so a waiter sees them together.
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    release_slot(partition);
    partition->free_count += 1;
    TSK_broadcast_cond(&partition->unmount_cond);
    notify_mounts_changed();
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    return UFS_SUCCESS;
}

// Marks the partition as dismembered and leaves the teardown to the cleanup task. It does not
// wait: its callers here hold the mount point's lock or the root semaphore, which the cleanup may
// need. It notes the partition in the calling task's record instead, and
// ufs_partition_unmount_wait picks that up later.
void ufs_partition_force_unmount(ufs_partition* partition) {
    if (partition == nullptr) {
        return;
    }
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    const uint32_t handle = ufs_partition_dismember_hndl_get(partition);
    bool post = false;
    ufs_dismember_lock();
    // The cleanup is posted only by the call that sets the flag. A later call finds it set and
    // just records what to wait for.
    if (handle != UFS_DISMEMBER_HNDL_NONE && (handle >> 16) == partition->dismember_gen &&
        partition->dismembered.load() == 0) {
        partition->dismembered.store(1);
        post = true;
    }
    ufs_dismember_unlock();
    const uint32_t free_count = partition->free_count;
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    if (post) {
        ufs_tree_cleanup();
    }
    ufs_tls_rec* rec = ufs_tls_get_safe();
    rec->unmount_pending = 1;
    rec->unmount_part = partition;
    rec->unmount_free_count = free_count;
}

// Second half of a forced unmount, to be called once the locks held around
// ufs_partition_force_unmount are released. Returns at once if the task has nothing pending.
void ufs_partition_unmount_wait() {
    ufs_tls_rec* rec = ufs_tls_get_safe();
    if (rec->unmount_pending == 0) {
        return;
    }
    ufs_partition* p = rec->unmount_part;
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    // The state alone is not enough, as the slot may be freed and mounted again before this task
    // wakes. If free_count was 4 when the unmount was forced, a value of 5 ends the wait even
    // though the state reads MOUNTED. A cleanup hold keeps the task waiting in either case.
    while ((p->free_count == rec->unmount_free_count && p->state.load() == UFS_PART_MOUNTED) ||
           p->cleanup_hold != 0) {
        TSK_wait_cond(&p->unmount_cond, &ufs_partitions_state().partitions_smphr);
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    rec->unmount_pending = 0;
    rec->unmount_part = nullptr;
}

// Keeps tasks in ufs_partition_unmount_wait even after the slot is freed, until
// ufs_partition_cleanup_release. It is a flag and not a count, so one release ends it.
void ufs_partition_cleanup_hold(ufs_partition* partition) {
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    partition->cleanup_hold = 1;
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
}

void ufs_partition_cleanup_release(ufs_partition* partition) {
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    partition->cleanup_hold = 0;
    TSK_broadcast_cond(&partition->unmount_cond);
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
}

// Takes a handle instead of a pointer, so it can be called long after the volume is gone. Handle
// 0x00030002 means slot 2 in generation 3: if the slot has moved on to generation 4, the call does
// nothing.
void ufs_partition_dismember(uint32_t handle) {
    const uint32_t index = handle & 0xFFFF;
    if (handle == UFS_DISMEMBER_HNDL_NONE || index >= UFS_PARTITION_COUNT) {
        return;
    }
    ufs_partition* p = &my_partitions[index];
    bool post = false;
    ufs_dismember_lock();
    if ((handle >> 16) == p->dismember_gen && p->dismembered.load() == 0) {
        p->dismembered.store(1);
        post = true;
    }
    ufs_dismember_unlock();
    if (post) {
        ufs_tree_cleanup();
    }
}

// Packs the generation into the high 16 bits and the slot index into the low 16. Null and free
// slots give UFS_DISMEMBER_HNDL_NONE, which ufs_partition_dismember ignores.
uint32_t ufs_partition_dismember_hndl_get(ufs_partition* partition) {
    if (partition == nullptr || partition->state.load() == UFS_PART_FREE) {
        return UFS_DISMEMBER_HNDL_NONE;
    }
    ufs_dismember_lock();
    const uint32_t handle =
        (static_cast<uint32_t>(partition->dismember_gen) << 16) | partition->index;
    ufs_dismember_unlock();
    return handle;
}

int ufs_partition_is_dismembered(ufs_partition* partition) {
    return partition != nullptr && partition->dismembered.load() != 0 ? 1 : 0;
}

// Passes the dismembered state of each partition on to its root inode. Returns 1 as long as a
// dismembered partition is still mounted at the start of the round, which makes main_entry poll
// again; the first round that finds none returns 0.
int ufs_partition_tree_cleanup() {
    int found = 0;
    ufs_partition* detached[UFS_PARTITION_COUNT];
    uint32_t detached_count = 0;
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    for (ufs_partition& p : my_partitions) {
        if (!is_mounted(&p)) {
            continue;
        }
        // Losing the device takes the volume down as well, so tearing down a volume also brings
        // down those whose device file lies on it.
        if (p.dismembered.load() != 0 || ufs_inode_is_dismembered(p.device) != 0) {
            ufs_dismember_lock();
            p.dismembered.store(1);
            ufs_dismember_unlock();
            ufs_inode_dismember(ufs_inode_dismember_hndl_get(p.root));
            found = 1;
            // A former root partition is mounted on no inode, so the inode
            // cleanup never reaches it: it is freed here.
            if (p.mount_point == nullptr) {
                // Only collected here, since ufs_partition_free takes inode locks, which come
                // before the table semaphore. Each slot is added at most once, so the array cannot
                // overflow.
                detached[detached_count++] = &p;
            }
        }
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    for (uint32_t i = 0; i < detached_count; ++i) {
        TSK_reserve_smphr(&my_root_part_smphr);
        // A dismembered partition that is still the current root is left alone until
        // ufs_unmount_root clears my_root_part. That function holds this semaphore from the forced
        // unmount to the clearing, so the test never falls between the two.
        const bool is_root = detached[i] == my_root_part;
        TSK_release_smphr(&my_root_part_smphr);
        if (!is_root && is_mounted(detached[i])) {
            // If this fails because something is still referenced, the partition stays mounted and
            // the next round tries again.
            ufs_partition_free(detached[i]);
        }
    }
    return found;
}

uint32_t ufs_partition_flags_get(ufs_partition* partition) {
    return partition == nullptr ? 0 : partition->flags;
}

const ufs_fs* ufs_partition_fs_get(ufs_partition* partition) {
    return partition == nullptr ? nullptr : partition->fs;
}

void* ufs_partition_fs_data_get(ufs_partition* partition) {
    return partition == nullptr ? nullptr : partition->fs_data;
}

uint32_t ufs_partition_index_get(ufs_partition* partition) {
    // For null the result is one past the last valid index, so it must be checked before being
    // used as one.
    return partition == nullptr ? UFS_PARTITION_COUNT : partition->index;
}

ufs_inode* ufs_partition_mount_point_get(ufs_partition* partition) {
    return partition == nullptr ? nullptr : partition->mount_point;
}

// Returns the bare pointer without a lock or a new reference. Code that has to keep the root alive
// uses ufs_inode_mount_root_get or ufs_root_get.
ufs_inode* ufs_partition_root_get(ufs_partition* partition) {
    return partition == nullptr ? nullptr : partition->root;
}

// Reads under the partition's semaphore, which ufs_partition_configure also holds when writing.
// Unlike the getters above, it needs a partition that is not null.
int32_t ufs_partition_serial_get(ufs_partition* partition, uint64_t* out) {
    TSK_reserve_smphr(&partition->smphr);
    *out = partition->serial;
    TSK_release_smphr(&partition->smphr);
    return UFS_SUCCESS;
}

// A driver without get_stats yields zeroed statistics and UFS_SUCCESS. The three fields set after
// the call replace whatever the driver put there and are filled in even when it returns an error.
int32_t ufs_partition_stats_get(ufs_partition* partition, ufs_vstat_info* out) {
    std::memset(out, 0, sizeof(*out));
    TSK_reserve_smphr(&partition->smphr);
    int32_t rc = UFS_SUCCESS;
    if (partition->ops != nullptr && partition->ops->get_stats != nullptr) {
        rc = partition->ops->get_stats(partition, out);
    }
    out->fs_id = partition->fs != nullptr ? partition->fs->id : 0;
    out->part_flags = partition->flags;
    out->serial = partition->serial;
    TSK_release_smphr(&partition->smphr);
    return rc;
}

int32_t ufs_partition_clean(ufs_partition* partition, uint64_t a, uint64_t b) {
    TSK_reserve_smphr(&partition->smphr);
    const int32_t rc = partition->ops != nullptr && partition->ops->clean != nullptr
                           ? partition->ops->clean(partition, a, b)
                           : UFS_ERR_UNSUPPORTED;
    TSK_release_smphr(&partition->smphr);
    return rc;
}

// ---------------------------------------------------------------------------
// Mounting

namespace {

int32_t mount_part(const ResolvedDevice& device, const char* device_path, ufs_inode* mount_point,
                   const ufs_fs* fs, uint32_t flags, const char* options, ufs_partition** out) {
    if (mount_point != nullptr && ufs_inode_type_get(mount_point) != UFS_ATTR_DIR) {
        return UFS_ERR_INTERNAL;
    }
    // Held until the partition is stored in mounted, so two mounts on one folder cannot both pass
    // the test below. ufs_mount already holds this lock when it calls here, so the same task takes
    // it twice.
    ufs_inode_lock(mount_point);
    int32_t rc = UFS_SUCCESS;
    // Reads the raw pointer, not ufs_inode_mount_get: a dismembered volume that the cleanup has
    // not freed yet still occupies the mount point.
    if (mount_point != nullptr && mount_point->mounted.load() != nullptr) {
        rc = UFS_ERR_VOL_MOUNTED;
    }
    ufs_inode* root = nullptr;
    if (rc == UFS_SUCCESS) {
        rc = ufs_inode_alloc_root(&root);
    }
    ufs_partition* p = nullptr;
    if (rc == UFS_SUCCESS) {
        rc = partition_create(device, device_path, mount_point, flags, fs, options, root, &p);
        // Also runs when the creation failed; p is then still null, because partition_create sets
        // it only on success.
        rc = ufs_inode_finalise_root(rc, root, p);
        if (rc == UFS_SUCCESS) {
            // The partition holds the root now; the allocation's reference goes.
            ufs_inode_ref_dec(root);
            if (mount_point != nullptr) {
                // Stored last, so a path walk can enter the volume only after its root is
                // finalised.
                mount_point->mounted.store(p);
            }
            if (out != nullptr) {
                *out = p;
            }
        }
    }
    ufs_inode_unlock(mount_point);
    return rc;
}

}  // namespace

// Mounts without the extra steps of ufs_mount: it does not test the mount point's volume for
// UFS_PART_FLAG_NO_MOUNTS, does not prune cached entries and does not record a root partition.
int32_t ufs_inode_mount_part(const char* device_path, ufs_inode* mount_point, const ufs_fs* fs,
                             uint32_t flags, const char* options, ufs_partition** out) {
    ResolvedDevice device = resolve_device(device_path);
    const int32_t rc = mount_part(device, device_path, mount_point, fs, flags, options, out);
    ufs_inode_ref_dec(device.inode);
    return rc;
}

// A null mount_point means the root. The first such mount becomes my_root_part; a later one is
// stacked on the topmost root, so it covers the earlier ones.
int32_t ufs_mount(const char* device_path, ufs_inode* mount_point, uint8_t fs_id, uint32_t flags,
                  const char* options) {
    // Resolved before the mount point is locked (see ResolvedDevice).
    ResolvedDevice device = resolve_device(device_path);
    bool new_root = false;
    ufs_inode* target = nullptr;
    if (mount_point != nullptr) {
        ufs_inode_ref_inc(mount_point);
        target = mount_point;
    } else {
        TSK_reserve_smphr(&my_root_part_smphr);
        if (my_root_part == nullptr) {
            // Of two tasks mounting the first root together, the second waits for the semaphore,
            // then finds my_root_part set and stacks its volume on top.
            new_root = true;  // the semaphore stays held until the end
        } else {
            // Released before ufs_root_get, which takes the same semaphore, and before the inode
            // lock below.
            TSK_release_smphr(&my_root_part_smphr);
            ufs_inode* root = ufs_root_get();
            if (root == nullptr) {
                ufs_inode_ref_dec(device.inode);
                return UFS_ERR_INVALID_PATH;
            }
            target = topmost_root(root);
        }
    }

    int32_t rc = UFS_SUCCESS;
    ufs_partition* created = nullptr;
    if (target != nullptr) {
        ufs_inode_lock(target);
        if (ufs_inode_mount_get(target) != nullptr) {
            rc = UFS_ERR_VOL_MOUNTED;
        } else if (ufs_inode_type_get(target) != UFS_ATTR_DIR) {
            rc = UFS_ERR_INVALID_PATH;
        } else if ((ufs_partition_flags_get(ufs_inode_partition_get(target)) &
                    UFS_PART_FLAG_NO_MOUNTS) != 0) {
            rc = UFS_ERR_BAD_MOUNT_DEVICE;
        } else {
            // Drops cached entries below the folder, which the new volume is about to cover.
            ufs_inode_prune(target);
        }
    }
    const ufs_fs* fs = rc == UFS_SUCCESS ? ufs_fs_find(fs_id) : nullptr;
    if (rc == UFS_SUCCESS && fs == nullptr) {
        rc = UFS_ERR_BAD_PARAMS;
    }
    if (rc == UFS_SUCCESS) {
        rc = mount_part(device, device_path, target, fs, flags, options, &created);
    }
    if (target != nullptr) {
        ufs_inode_unlock(target);
    }
    if (new_root) {
        if (rc == UFS_SUCCESS) {
            // Set only on success; after a failure the pointer stays null and the next root mount
            // can try again.
            my_root_part = created;
        }
        TSK_release_smphr(&my_root_part_smphr);
    }
    ufs_inode_ref_dec(target);
    ufs_inode_ref_dec(device.inode);
    return rc;
}

// Bit 0 of force turns a failed free into a forced unmount that reports success at once, while the
// teardown goes on in the cleanup task. The caller needs its own reference on mount_point, since
// ufs_partition_free drops the partition's while the lock is still held.
int32_t ufs_inode_unmount_part(ufs_inode* mount_point, uint32_t force) {
    if (mount_point == nullptr || ufs_inode_type_get(mount_point) == 0) {
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_lock(mount_point);
    int32_t rc = UFS_SUCCESS;
    ufs_partition* p = mount_point->mounted.load();
    // Tested again because the inode may have changed between the first test and taking the lock.
    if (ufs_inode_type_get(mount_point) == 0) {
        rc = UFS_ERR_INTERNAL;
    } else if (p == nullptr) {
        rc = UFS_ERR_NO_VOL_MOUNTED;
    } else {
        rc = ufs_partition_free(p);
        if (rc == UFS_SUCCESS) {
            mount_point->mounted.store(nullptr);
        } else if ((force & 1) != 0) {
            // mounted keeps pointing at the partition here. ufs_inode_mount_get hides it from now
            // on, but a new mount gets UFS_ERR_VOL_MOUNTED until the pointer is cleared.
            ufs_partition_force_unmount(p);
            rc = UFS_SUCCESS;
        }
    }
    ufs_inode_unlock(mount_point);
    return rc;
}

int32_t ufs_unmount_root(uint32_t force) {
    TSK_reserve_smphr(&my_root_part_smphr);
    int32_t rc = UFS_SUCCESS;
    ufs_partition* p = my_root_part;
    if (p == nullptr) {
        rc = UFS_ERR_NO_VOL_MOUNTED;
    } else {
        rc = ufs_partition_free(p);
        if (rc != UFS_SUCCESS && (force & 1) != 0) {
            ufs_partition_force_unmount(p);
            rc = UFS_SUCCESS;
        }
        // A root still in use stays the root unless the unmount was forced.
        if (rc == UFS_SUCCESS) {
            // Cleared after a forced unmount too, so a new root can be mounted while the old one
            // is still going down. It also tells ufs_partition_tree_cleanup that it may free the
            // old partition.
            my_root_part = nullptr;
        }
    }
    TSK_release_smphr(&my_root_part_smphr);
    return rc;
}

// Treats a dismembered partition as not mounted, so lookups stop entering it as soon as the flag
// is set, before its slot is freed.
ufs_partition* ufs_inode_mount_get(ufs_inode* inode) {
    if (inode == nullptr) {
        return nullptr;
    }
    ufs_partition* p = inode->mounted.load();
    return p != nullptr && p->dismembered.load() == 0 ? p : nullptr;
}

// Returns the root of the volume mounted on this inode, with a reference the caller drops. The
// first test spares inodes without a mount the semaphore.
ufs_inode* ufs_inode_mount_root_get(ufs_inode* inode) {
    if (inode == nullptr || inode->mounted.load() == nullptr) {
        return nullptr;
    }
    ufs_smphr_reserve(&ufs_partitions_state().partitions_smphr);
    // Read again under the semaphore. ufs_partition_free detaches the root under the same one, so
    // this either gets its reference first or finds the root already null.
    ufs_partition* p = ufs_inode_mount_get(inode);
    ufs_inode* root = is_mounted(p) ? p->root : nullptr;
    ufs_inode_ref_inc(root);
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    return root;
}

ufs_inode* ufs_root_get() {
    ufs_smphr_reserve(&my_root_part_smphr);
    ufs_smphr_reserve(&ufs_partitions_state().partitions_smphr);
    ufs_inode* root = is_mounted(my_root_part) ? my_root_part->root : nullptr;
    ufs_inode_ref_inc(root);
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    TSK_release_smphr(&my_root_part_smphr);
    return root;
}

// The way back from a volume's root to the inode it is mounted on, with a reference. Null for an
// inode that has a parent or is not its volume's current root, and for a root partition, which has
// no mount point.
ufs_inode* ufs_root_mount_get(ufs_inode* inode) {
    ufs_partition* p = ufs_inode_partition_get(inode);
    if (p == nullptr || ufs_inode_parent_get(inode) != nullptr) {
        return nullptr;
    }
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    ufs_inode* mount_point = is_mounted(p) && p->root == inode ? p->mount_point : nullptr;
    ufs_inode_ref_inc(mount_point);
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    return mount_point;
}

// ---------------------------------------------------------------------------
// Mount list and notification

UFS_mount_list* UFS_mounts_get() {
    TSK_reserve_smphr(&ufs_partitions_state().partitions_smphr);
    uint32_t count = 0;
    for (ufs_partition& p : my_partitions) {
        count += is_mounted(&p) ? 1 : 0;
    }
    // Header and entries share one block. Two volumes need the header plus two entries; with none,
    // room for one is still allocated.
    const size_t size = sizeof(UFS_mount_list) + (count > 0 ? count : 1) * sizeof(UFS_mount_entry);
    auto* list = static_cast<UFS_mount_list*>(std::calloc(1, size));
    auto** roots = static_cast<ufs_inode**>(std::calloc(count > 0 ? count : 1, sizeof(ufs_inode*)));
    if (list == nullptr || roots == nullptr) {
        TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
        std::free(list);
        std::free(roots);
        return nullptr;
    }
    list->entries = reinterpret_cast<UFS_mount_entry*>(list + 1);
    for (ufs_partition& p : my_partitions) {
        if (!is_mounted(&p)) {
            continue;
        }
        UFS_mount_entry& e = list->entries[list->count];
        e.part_flags = p.flags;
        e.fs_id = p.fs != nullptr ? p.fs->id : 0;
        e.mount_path = copy_text(p.mount_path != nullptr ? p.mount_path : "/");
        e.device_path = p.device_path != nullptr ? copy_text(p.device_path) : nullptr;
        e.options = copy_text(p.options != nullptr ? p.options : "");
        if (e.mount_path == nullptr || e.options == nullptr ||
            (p.device_path != nullptr && e.device_path == nullptr)) {
            std::free(e.mount_path);
            std::free(e.device_path);
            std::free(e.options);
            // A volume whose strings cannot be copied is left out. count has not moved yet, so the
            // next volume reuses the cleared entry.
            e = UFS_mount_entry{};
            continue;
        }
        // Keeps the root alive past the semaphore, because ufs_is_exposed is called only after its
        // release. roots runs parallel to entries.
        ufs_inode_ref_inc(p.root);
        roots[list->count] = p.root;
        list->count += 1;
    }
    TSK_release_smphr(&ufs_partitions_state().partitions_smphr);
    for (uint32_t i = 0; i < list->count; ++i) {
        list->entries[i].exposed = static_cast<uint8_t>(ufs_is_exposed(roots[i]));
        ufs_inode_ref_dec(roots[i]);
    }
    std::free(roots);
    return list;
}

void UFS_mounts_free(UFS_mount_list* list) {
    if (list == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        std::free(list->entries[i].device_path);
        std::free(list->entries[i].mount_path);
        std::free(list->entries[i].options);
    }
    // Frees the entries as well, as they lie in the same block as the header.
    std::free(list);
}

// The callback and user_data together identify a subscriber: the same callback with other
// user_data is accepted, an exact repeat gets UFS_ERR_BAD_PARAMS. Search and insertion share one
// hold of the list's semaphore, so two equal calls cannot both succeed.
int32_t UFS_mounts_chngd_reg(UFS_mounts_chngd_cb callback, void* user_data) {
    if (callback == nullptr) {
        return UFS_ERR_BAD_PARAMS;
    }
    TSK_reserve_smphr(&my_mounts_chngd_list.smphr);
    for (TSK_ntfctn_subscriber_type* s = my_mounts_chngd_list.first; s != nullptr; s = s->next) {
        if (s->callback == callback && s->user_data == user_data) {
            TSK_release_smphr(&my_mounts_chngd_list.smphr);
            return UFS_ERR_BAD_PARAMS;
        }
    }
    auto* subscriber = static_cast<TSK_ntfctn_subscriber_type*>(
        std::calloc(1, sizeof(TSK_ntfctn_subscriber_type)));
    int32_t rc = UFS_ERR_NO_RESOURCES;
    if (subscriber != nullptr) {
        TSK_ntfctn_start(&my_mounts_chngd_list, subscriber, 0, callback, user_data);
        rc = UFS_SUCCESS;
    }
    TSK_release_smphr(&my_mounts_chngd_list.smphr);
    return rc;
}

int32_t UFS_mounts_chngd_unreg(UFS_mounts_chngd_cb callback, void* user_data) {
    TSK_reserve_smphr(&my_mounts_chngd_list.smphr);
    int32_t rc = UFS_ERR_BAD_PARAMS;
    for (TSK_ntfctn_subscriber_type* s = my_mounts_chngd_list.first; s != nullptr; s = s->next) {
        if (s->callback == callback && s->user_data == user_data) {
            TSK_ntfctn_stop(&my_mounts_chngd_list, s);
            std::free(s);
            rc = UFS_SUCCESS;
            // Needed because s is freed and its next pointer can no longer be read. Registration
            // allows no duplicates, so there is nothing more to find.
            break;
        }
    }
    TSK_release_smphr(&my_mounts_chngd_list.smphr);
    return rc;
}

// Starts at the root partition's root inode and syncs volumes mounted on the inodes below it
// through sync_walk::visit.
void ufs_mounts_sync() {
    ufs_inode* root = ufs_root_get();
    if (root != nullptr) {
        ufs_inode_search_dfs(root, sync_walk::visit, 0, nullptr);
        ufs_inode_ref_dec(root);
    }
}

// ---------------------------------------------------------------------------
// Default mount table

void ufs_fstab_mount_all() {
    for (const ufs_fstab_entry& row : my_fstab) {
        if (row.required_env != nullptr) {
            char* value = SYC_env_get(row.required_env);
            const bool set = value != nullptr && value[0] != '\0';
            std::free(value);
            if (!set) {
                continue;
            }
        }
        char* options = nullptr;
        if (row.options != nullptr) {
            // With PRIVATE_DATA_PATH set to /data/app, the "/usr" row's option becomes
            // root=/data/app/usr. If the expansion fails, the row is skipped rather than mounted
            // with the raw text.
            options = SYC_env_expand_str(row.options);
            if (options == nullptr) {
                continue;
            }
        }
        ufs_inode* mount_point = nullptr;
        int32_t rc = UFS_SUCCESS;
        // For the root row mount_point stays null, which ufs_mount takes as the root. Other rows
        // get their folder from ufs_path_make, and its reference is dropped after the mount.
        if (row.mount_path != nullptr && std::strcmp(row.mount_path, "/") != 0) {
            rc = ufs_path_make(row.mount_path, &mount_point);
        }
        if (rc == UFS_SUCCESS) {
            ufs_mount(row.device_path, mount_point, row.fs_id, row.flags, options);
        }
        ufs_inode_ref_dec(mount_point);
        std::free(options);
    }
}
