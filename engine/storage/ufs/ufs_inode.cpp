// Inode cache of the unified file system: 100 inodes mirroring the part of
// each partition's tree in use, 101 shared records carrying each object's
// lock and access state, a name hash, the least-recently-released list, and
// the background teardown of dismembered objects.
//
// Lock order inside this layer, outermost first: an inode's lock (two
// directories ancestor first), the tree lock, the release-list semaphore, the
// dismember lock. Driver inode operations run under the inode's lock and never
// under the tree lock; eviction suspends the tree lock before it takes the
// evicted inode's lock.

#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_utf8_step.h"
#include "engine/storage/ufs/ufs_core.h"

namespace {

// Keeps a fixed pool of inodes that mirrors driver objects, and hands out counted references to
// them. A lookup or creation searches the hash, takes the oldest released slot through alloc_inode
// on a miss, lets the driver fill it with ufs_inode_configure, and publishes it in finalise, which
// ties it to its parent and the hash. An inode without references waits on the release list, still
// usable, until its slot is needed, a prune reaches it or its file system asks for eviction on
// release. with_lock wraps driver calls that need the inode locked and still active.
ufs_inode my_inode_cache[UFS_INODE_COUNT];
// Records belong to objects, not names: two inodes of a hard-linked file point to the same one.
// With one record more than inodes, alloc_inode finds an unused one even when the other inodes
// each hold their own.
ufs_inode_shared my_inode_shared[UFS_INODE_SHARED_COUNT];
// Indexed by the low 8 bits of the name hash; the chains run through hash_next and hash_prev.
ufs_inode* my_hash_chains[256];

// Release list: every inode whose count is at most 0, oldest first.
ufs_inode* my_release_oldest = nullptr;
ufs_inode* my_release_newest = nullptr;
TSK_smphr_type my_evict_list_smphr;

// The tree lock. Its nesting is counted per thread in ufs_tls_rec, so it is taken through the
// UfsTree classes and not directly.
TSK_rwl_type my_inode_smphr;

// Used when ufs_tls_get has no record for the calling thread, so that the lock depths are still
// counted per thread.
thread_local ufs_tls_rec my_fallback_rec;

// The answer can go stale at once unless the tree lock or a reference keeps the inode from being
// evicted.
bool is_active(const ufs_inode* inode) {
    return inode != nullptr && inode->state.load() == UFS_INODE_ACTIVE;
}

// Rejects the empty name, "." and "..", and anything with a slash; "a.b" and "..." pass.
bool is_one_component(const char* name) {
    if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        return false;
    }
    return std::strchr(name, '/') == nullptr;
}

// --- release list (under my_evict_list_smphr) --------------------------------

void rl_unlink(ufs_inode* inode) {
    // Makes unlinking harmless for an inode that is not listed, which rl_sync and free_inode rely
    // on.
    if (inode->on_release_list == 0) {
        return;
    }
    if (inode->older != nullptr) {
        inode->older->newer = inode->newer;
    } else {
        my_release_oldest = inode->newer;
    }
    if (inode->newer != nullptr) {
        inode->newer->older = inode->older;
    } else {
        my_release_newest = inode->older;
    }
    inode->older = inode->newer = nullptr;
    inode->on_release_list = 0;
}

// Expects the inode to be off the list; rl_sync unlinks it first.
void rl_push_newest(ufs_inode* inode) {
    inode->older = my_release_newest;
    inode->newer = nullptr;
    if (my_release_newest != nullptr) {
        my_release_newest->newer = inode;
    } else {
        my_release_oldest = inode;
    }
    my_release_newest = inode;
    inode->on_release_list = 1;
}

// For slots with nothing left worth keeping, so that alloc_inode takes them before it evicts an
// inode that may be asked for again.
void rl_push_oldest(ufs_inode* inode) {
    inode->newer = my_release_oldest;
    inode->older = nullptr;
    if (my_release_oldest != nullptr) {
        my_release_oldest->older = inode;
    } else {
        my_release_newest = inode;
    }
    my_release_oldest = inode;
    inode->on_release_list = 1;
}

// Brings the inode's place on the list in line with its count as it is now.
// Taking and dropping references race; whichever syncs last sees the final
// count, so the list never keeps a referenced inode or loses a released one.
void rl_sync(ufs_inode* inode, bool move_to_newest) {
    ufs_smphr_reserve(&my_evict_list_smphr);
    const int32_t refs = inode->refs.load();
    const uint8_t state = inode->state.load();
    // An inode being evicted stays off the list, else alloc_inode could hand out the slot while
    // its teardown is still running.
    if (refs > 0 || state == UFS_INODE_EVICTING) {
        rl_unlink(inode);
    } else if (inode->on_release_list == 0 || move_to_newest) {
        // move_to_newest refreshes the place of an inode already listed, so that the order follows
        // the latest release; without it the old place is kept.
        rl_unlink(inode);
        rl_push_newest(inode);
    }
    TSK_release_smphr(&my_evict_list_smphr);
}

// --- small helpers -----------------------------------------------------------

void dismember_gen_advance(ufs_inode_shared* shared) {
    // Dismember handles carry this counter, so advancing it makes the ones given out earlier stop
    // matching. It wraps after 65536 steps.
    ufs_dismember_lock();
    shared->dismember_gen = static_cast<uint16_t>(shared->dismember_gen + 1);
    ufs_dismember_unlock();
}

// A reference taken or dropped inside an exclusive section, never evicting.
void pin(ufs_inode* inode) {
    // Unlike ufs_inode_ref_inc, pin and unpin open no tree-lock section; the caller's exclusive
    // one already covers them.
    inode->refs.fetch_add(1);
    rl_sync(inode, false);
}

void unpin(ufs_inode* inode) {
    const int32_t now = inode->refs.fetch_sub(1) - 1;
    rl_sync(inode, now <= 0);
}

// A file system opts in by flag, and ufs_inode_no_auto_prune exempts a single inode. An inode
// without a partition is not evicted on release either.
bool evicts_on_release(const ufs_inode* inode) {
    if (inode->no_auto_prune != 0 || inode->partition == nullptr) {
        return false;
    }
    const ufs_fs* fs = ufs_partition_fs_get(inode->partition);
    return fs != nullptr && (fs->flags & UFS_FS_FLAG_EVICT_ON_RELEASE) != 0;
}

uint32_t fold(uint32_t c, bool nocase) { return nocase ? UNI_tolower(c) : c; }

uint32_t name_hash(const ufs_inode* parent, const ufs_partition* partition, const char* name) {
    // The parent's slot and the partition seed the hash, so equal names in different directories
    // spread over the chains. Adding 1 keeps slot 0 apart from having no parent.
    const uint32_t p = parent == nullptr ? 0 : (parent->index + 1) * 0x9E3779B1u;
    const uint32_t q = partition == nullptr
                           ? 0
                           : ufs_partition_index_get(const_cast<ufs_partition*>(partition)) + 1;
    const bool nocase = parent != nullptr && (parent->flags & UFS_INODE_FLAG_NOCASE) != 0;
    uint32_t h = 33 * p + q;
    size_t left = std::strlen(name);
    const char* s = name;
    while (left > 0) {
        uint32_t c = 0;
        size_t n = uni_utf8::decode(s, left, &c);
        // decode answers 0 for bytes it cannot read; taking the single byte instead keeps the loop
        // moving.
        if (n == 0) {
            c = static_cast<unsigned char>(*s);
            n = 1;
        }
        // With no parent and partition index 0 the seed is 33*0 + 1 = 1. The name "ab" then gives
        // 33*1 + 97 = 130 and 33*130 + 98 = 4388, which falls in chain 4388 & 0xFF = 36.
        h = 33 * h + fold(c, nocase);
        s += n;
        left -= n;
    }
    return h;
}

// Has to fold the same way as name_hash; if the two disagreed, names that compare equal could sit
// in different chains and not be found.
bool names_equal(const char* a, const char* b, bool nocase) {
    if (!nocase) {
        return std::strcmp(a, b) == 0;
    }
    size_t la = std::strlen(a);
    size_t lb = std::strlen(b);
    // Goes by code point, because a letter and its other case can differ in UTF-8 length, so
    // unequal byte lengths prove nothing.
    while (la > 0 && lb > 0) {
        uint32_t ca = 0;
        uint32_t cb = 0;
        size_t na = uni_utf8::decode(a, la, &ca);
        size_t nb = uni_utf8::decode(b, lb, &cb);
        if (na == 0) {
            ca = static_cast<unsigned char>(*a);
            na = 1;
        }
        if (nb == 0) {
            cb = static_cast<unsigned char>(*b);
            nb = 1;
        }
        if (UNI_tolower(ca) != UNI_tolower(cb)) {
            return false;
        }
        a += na;
        b += nb;
        la -= na;
        lb -= nb;
    }
    // Both must run out together: "ab" against "abc" leaves one byte on the right and is unequal.
    return la == 0 && lb == 0;
}

void hash_insert(ufs_inode* inode) {
    // Needs inode->hash set beforehand and unchanged afterwards, since hash_remove finds the chain
    // again from the same field.
    ufs_inode** chain = &my_hash_chains[inode->hash & 0xFF];
    inode->hash_prev = nullptr;
    inode->hash_next = *chain;
    if (*chain != nullptr) {
        (*chain)->hash_prev = inode;
    }
    *chain = inode;
}

void hash_remove(ufs_inode* inode) {
    // An inode without a predecessor is either the head of its chain or in no chain; comparing
    // with the head tells them apart, so removing an unhashed inode leaves the chains alone.
    if (inode->hash_prev != nullptr) {
        inode->hash_prev->hash_next = inode->hash_next;
    } else if (my_hash_chains[inode->hash & 0xFF] == inode) {
        my_hash_chains[inode->hash & 0xFF] = inode->hash_next;
    }
    if (inode->hash_next != nullptr) {
        inode->hash_next->hash_prev = inode->hash_prev;
    }
    inode->hash_next = inode->hash_prev = nullptr;
}

// Links the child without counting it; finalise takes the reference on the parent separately.
void child_insert(ufs_inode* parent, ufs_inode* child) {
    child->prev_sibling = nullptr;
    child->next_sibling = parent->first_child;
    if (parent->first_child != nullptr) {
        parent->first_child->prev_sibling = child;
    }
    parent->first_child = child;
}

// child->parent stays set, because evict_active still reads it after detaching, to drop the
// parent's reference.
void child_remove(ufs_inode* child) {
    ufs_inode* parent = child->parent;
    if (child->prev_sibling != nullptr) {
        child->prev_sibling->next_sibling = child->next_sibling;
    } else if (parent != nullptr && parent->first_child == child) {
        parent->first_child = child->next_sibling;
    }
    if (child->next_sibling != nullptr) {
        child->next_sibling->prev_sibling = child->prev_sibling;
    }
    child->next_sibling = child->prev_sibling = nullptr;
}

// Drops one user of the record. inode->shared keeps pointing at it, which lets alloc_inode take
// the same record again if it is unused.
void release_shared(ufs_inode* inode) {
    ufs_inode_shared* shared = inode->shared;
    if (shared == nullptr || shared->users <= 0) {
        return;
    }
    shared->users -= 1;
    if (shared->users == 0) {
        // With the last user gone, dismember handles made for this object must not hit the next
        // one that uses the record.
        dismember_gen_advance(shared);
    }
}

// Back to state 0 (exclusive section). With requeue the slot goes to the
// oldest end of the release list, to be reused first.
void free_inode(ufs_inode* inode, bool requeue) {
    // Expects the inode to be out of the hash and the child lists, and its shared record to be
    // released already.
    std::free(inode->name);
    inode->name = nullptr;
    inode->parent = nullptr;
    inode->partition = nullptr;
    inode->ops = nullptr;
    inode->fs_data = nullptr;
    inode->mounted.store(nullptr);
    inode->refs.store(0);
    inode->state.store(UFS_INODE_FREE);
    TSK_reserve_smphr(&my_evict_list_smphr);
    rl_unlink(inode);
    // When alloc_inode evicts, it keeps the slot for itself and does not requeue, so that another
    // task cannot find it on the list.
    if (requeue) {
        rl_push_oldest(inode);
    }
    TSK_release_smphr(&my_evict_list_smphr);
}

// Eviction of an active inode, in three steps. Detaching (exclusive section):
// out of the hash and its parent's children, state 3, a temporary reference.
void evict_detach(ufs_inode* inode) {
    hash_remove(inode);
    child_remove(inode);
    // From here on is_active fails, so lookups and with_lock turn the inode away although its
    // fields are still intact.
    inode->state.store(UFS_INODE_EVICTING);
    inode->refs.fetch_add(1);
    rl_sync(inode, false);
}

// Notifying (no tree lock held): the driver is told and every access waiter
// is sent away under the inode's lock; then the parent's reference goes.
void evict_notify(ufs_inode* inode, ufs_inode* parent) {
    TSK_smphr_type* lock = &inode->shared->smphr;
    TSK_reserve_smphr(lock);
    // Runs in state UFS_INODE_EVICTING; ufs_inode_fs_data_get still answers in that state, so the
    // driver can reach its data.
    if (inode->ops != nullptr && inode->ops->on_evicted != nullptr) {
        inode->ops->on_evicted(inode);
    }
    for (ufs_access_waiter* w = inode->first_access_waiter; w != nullptr; w = w->inode_next) {
        TSK_signal_cond(&w->cond);
    }
    // The waiters lie on their tasks' stacks and still use this inode and its lock. The slot
    // therefore waits until access_lock has unlinked the last one, which signals empty_wait_cond.
    while (inode->first_access_waiter != nullptr && lock->count == 1) {
        TSK_wait_cond(&inode->empty_wait_cond, lock);
    }
    TSK_release_smphr(lock);
    // Gives back the reference that finalise took on the parent. As the tree lock is not held,
    // this can evict the parent in turn, and so on upwards.
    ufs_inode_ref_dec(parent);
}

// Releasing (exclusive section): the slot and its shared record go.
void evict_release(ufs_inode* inode, bool requeue) {
    // Takes back the temporary reference of evict_detach. The record is released before
    // free_inode, which may offer the slot for reuse.
    inode->refs.fetch_sub(1);
    release_shared(inode);
    free_inode(inode, requeue);
}

// Eviction of an active inode (exclusive section held by the caller); the
// tree lock is suspended around the step that takes the inode's lock.
void evict_active(ufs_inode* inode, bool requeue) {
    // Other tasks may change the tree while the lock is suspended in here, so callers must not
    // trust pointers read before the call unless a reference holds them.
    evict_detach(inode);
    ufs_inode* parent = inode->parent;
    {
        UfsTreeSuspend suspended;
        evict_notify(inode, parent);
    }
    evict_release(inode, requeue);
}

// The oldest released inode, evicted when needed and reset to state 1
// (exclusive section). value: 1 for creations (pending confirm).
int32_t alloc_inode(uint8_t value, ufs_inode** out) {
    TSK_reserve_smphr(&my_evict_list_smphr);
    // The list holds free slots as well as released active inodes. When it is empty, all slots are
    // in use and the caller gets UFS_ERR_NO_RESOURCES.
    ufs_inode* inode = my_release_oldest;
    if (inode != nullptr) {
        // Taken off the list first, so that an allocation running during the suspended eviction
        // below picks another slot.
        rl_unlink(inode);
    }
    TSK_release_smphr(&my_evict_list_smphr);
    if (inode == nullptr) {
        return UFS_ERR_NO_RESOURCES;
    }
    if (inode->state.load() == UFS_INODE_ACTIVE) {
        evict_active(inode, false);
    }
    // The slot's previous record is reused unless a hard link still uses it. In that case the link
    // keeps the record and this inode looks for one without users.
    if (inode->shared == nullptr || inode->shared->users > 0) {
        inode->shared = nullptr;
        for (ufs_inode_shared& s : my_inode_shared) {
            if (s.users == 0) {
                inode->shared = &s;
                break;
            }
        }
    }
    ufs_inode_shared* shared = inode->shared;
    shared->shared_holders = 0;
    shared->excl_holder = 0;
    shared->first_waiter = shared->last_waiter = nullptr;
    shared->users = 1;
    // Makes link handles to the record's previous object stale; finalise compares the generation.
    shared->link_gen += 1;
    shared->type = 0;
    ufs_dismember_lock();
    shared->dismembered.store(0);
    ufs_dismember_unlock();

    inode->state.store(UFS_INODE_ALLOCATED);
    // This first reference becomes the caller's when finalise succeeds.
    inode->refs.store(1);
    inode->parent = nullptr;
    inode->no_auto_prune = 0;
    inode->hash = 0;
    inode->hash_next = inode->hash_prev = nullptr;
    inode->first_child = inode->next_sibling = inode->prev_sibling = nullptr;
    inode->mounted.store(nullptr);
    inode->first_access_waiter = nullptr;
    inode->pending_confirm = value;
    // A uid made for the slot's previous inode no longer matches in ufs_inode_lookup_uid.
    inode->uid_gen.fetch_add(1);
    inode->flags = 0;
    std::free(inode->name);
    inode->name = nullptr;
    inode->partition = nullptr;
    inode->ops = nullptr;
    inode->fs_data = nullptr;
    inode->link_hndl = UFS_LINK_HNDL_NONE;
    *out = inode;
    return UFS_SUCCESS;
}

// After the driver call (exclusive section).
int32_t finalise(int32_t status, ufs_inode* inode, ufs_partition* partition, ufs_inode* parent) {
    // Neither the hash nor the parent refers to the slot yet, so after a failed driver call just
    // the record and the slot have to go back.
    if (status < 0) {
        release_shared(inode);
        free_inode(inode, true);
        return status;
    }
    // A driver that reports success without a valid ufs_inode_configure leaves the state at
    // UFS_INODE_ALLOCATED, and the slot has no name or operations to use.
    if (inode->state.load() != UFS_INODE_CONFIGURED) {
        release_shared(inode);
        free_inode(inode, true);
        return UFS_ERR_INTERNAL;
    }
    // The driver named another object's record with ufs_inode_link: the entry is a hard link and
    // has to share that record.
    if (inode->link_hndl != UFS_LINK_HNDL_NONE) {
        const uint64_t index = inode->link_hndl >> 32;
        const auto gen = static_cast<uint32_t>(inode->link_hndl);
        ufs_inode_shared* linked =
            index < UFS_INODE_SHARED_COUNT ? &my_inode_shared[index] : nullptr;
        // A stale handle, an unused record or a directory's record is refused, since sharing it
        // would join the locks of unrelated objects or give a directory two places in the tree.
        if (linked == nullptr || linked->link_gen != gen || linked->users <= 0 ||
            linked->type == UFS_ATTR_DIR) {
            release_shared(inode);
            free_inode(inode, true);
            return UFS_ERR_INTERNAL;
        }
        // From here on the inode has the lock, access state and type of the linked object; the
        // record that alloc_inode gave it is unused again.
        release_shared(inode);
        linked->users += 1;
        inode->shared = linked;
    }
    inode->state.store(UFS_INODE_ACTIVE);
    inode->parent = parent;
    inode->partition = partition;
    if (parent != nullptr) {
        child_insert(parent, inode);
        // A cached child keeps its parent referenced, so that the parent is not evicted before it.
        // evict_notify gives this reference back.
        pin(parent);
    }
    // Computed from the same directory and partition that find_cached will start from, so that a
    // later lookup arrives at the same value.
    inode->hash = name_hash(parent, partition, inode->name);
    hash_insert(inode);
    return UFS_SUCCESS;
}

void prune_locked(ufs_inode* inode);

// Evicts every unreferenced inode of the cached subtree, children first.
void prune_locked(ufs_inode* inode) {
    if (!is_active(inode)) {
        return;
    }
    // The pin keeps this inode in place while evicting a child suspends the tree lock, and keeps
    // its count above zero when the child's reference goes.
    pin(inode);
    ufs_inode* child = inode->first_child;
    while (child != nullptr) {
        ufs_inode* next = child->next_sibling;
        // Pinned ahead, because evicting child suspends the tree lock, and another task could then
        // evict the sibling this loop goes to next.
        if (next != nullptr) {
            pin(next);
        }
        prune_locked(child);
        if (next != nullptr) {
            unpin(next);
        }
        child = next;
    }
    // The tree mounted here is not among the inode's children, so it is reached through the
    // partition's root.
    if (ufs_partition* p = inode->mounted.load(); p != nullptr) {
        prune_locked(ufs_partition_root_get(p));
    }
    unpin(inode);
    // Children that are still referenced kept their hold on this inode, so an entry in use also
    // keeps its ancestors cached.
    if (is_active(inode) && inode->refs.load() <= 0) {
        evict_active(inode, true);
    }
}

// Pseudo-random start of a change id, so a reader cannot mistake a new
// directory for one it saw before in the same slot.
uint32_t next_cid_start() {
    static std::atomic<uint32_t> counter{0};
    // Adding an odd constant runs through all 32-bit values before one repeats, and the timer
    // varies the result; the three shift steps then scatter the bits.
    uint32_t x = counter.fetch_add(0x9E3779B9u) ^ TSK_get_timer();
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// An inode counts as its own descendant. The parent chain needs the tree lock; a partition's root
// has no parent, so the climb ends at a mount.
bool is_cached_descendant(ufs_inode* ancestor, ufs_inode* inode) {
    for (ufs_inode* i = inode; i != nullptr; i = i->parent) {
        if (i == ancestor) {
            return true;
        }
    }
    return false;
}

// Wakes the waiters that came through this inode, not those queued on the same record through a
// hard link. Needs the inode's lock.
void signal_all_waiters(ufs_inode* inode) {
    for (ufs_access_waiter* w = inode->first_access_waiter; w != nullptr; w = w->inode_next) {
        TSK_signal_cond(&w->cond);
    }
}

// The slot of the driver call, under the inode's lock.
template <typename Call>
int32_t with_lock(ufs_inode* inode, Call call) {
    if (inode == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_lock(inode);
    // The state is checked after the lock is taken, as the inode may have been evicted during the
    // wait. The call can then use ops and shared without a test of its own.
    const int32_t rc = is_active(inode) ? call() : UFS_ERR_INTERNAL;
    ufs_inode_unlock(inode);
    return rc;
}

uint8_t attr_compose(ufs_inode* inode, uint8_t driver_attr) {
    // The type comes from the shared record and not from the driver's byte, and a read-only
    // partition marks its objects read-only whatever the driver says.
    uint8_t attr = static_cast<uint8_t>((driver_attr & UFS_ATTR_DRIVER_MASK) | inode->shared->type);
    if (inode->partition != nullptr &&
        (ufs_partition_flags_get(inode->partition) & UFS_PART_FLAG_READONLY) != 0) {
        attr |= UFS_ATTR_READONLY;
    }
    return attr;
}

int32_t attr_get_locked(ufs_inode* inode, uint8_t* out) {
    uint8_t driver_attr = 0;
    // A driver without attr_get still yields the type and the partition's read-only bit.
    if (inode->ops->attr_get != nullptr) {
        const int32_t rc = inode->ops->attr_get(inode, &driver_attr);
        if (rc < 0) {
            return rc;
        }
    }
    *out = attr_compose(inode, driver_attr);
    return UFS_SUCCESS;
}

bool readonly_locked(ufs_inode* inode) {
    uint8_t attr = 0;
    // A failing attr_get counts as not read-only.
    return attr_get_locked(inode, &attr) == UFS_SUCCESS && (attr & UFS_ATTR_READONLY) != 0;
}

// Checks before creating an entry (directory's lock held).
int32_t check_new_entry(ufs_inode* dir, const char* name) {
    // The first failing check decides the code. The driver's validate answers 0 to refuse a name
    // that the general rules of ufs_validate_name allow.
    if (!is_active(dir) || dir->shared->type != UFS_ATTR_DIR) {
        return UFS_ERR_INTERNAL;
    }
    if (readonly_locked(dir)) {
        return UFS_ERR_ACCESS_DENIED;
    }
    const int32_t rc = ufs_validate_name(name);
    if (rc < 0) {
        return rc;
    }
    if (dir->ops->validate != nullptr && dir->ops->validate(dir, name) == 0) {
        return UFS_ERR_INVALID_NAME;
    }
    ufs_inode* existing = nullptr;
    const int32_t lrc = ufs_inode_lookup(dir, name, &existing);
    if (lrc == UFS_SUCCESS) {
        // The lookup was a test for existence, so its reference goes back at once.
        ufs_inode_ref_dec(existing);
        return UFS_ERR_FILE_EXISTS;
    }
    if (lrc != UFS_ERR_FILE_NOT_FOUND) {
        return UFS_ERR_FILE_EXISTS;
    }
    return UFS_SUCCESS;
}

// Stamps a new entry and hands it out or confirms it.
int32_t finish_new_entry(ufs_inode* inode, bool symlink, ufs_inode** out) {
    // One value serves all three stamps, so that a new entry's times agree.
    const uint32_t now = ufs_now();
    int32_t rc = UFS_SUCCESS;
    ufs_inode_lock(inode);
    if (inode->ops->ctime_set != nullptr) {
        rc = inode->ops->ctime_set(inode, now);
    }
    ufs_inode_unlock(inode);
    if (rc >= 0) {
        if (symlink) {
            rc = ufs_inode_atime_set(inode, now);
            if (rc >= 0) {
                rc = ufs_inode_mtime_set(inode, now);
            }
        } else {
            ufs_inode_lock(inode);
            if (inode->ops->atime_set != nullptr) {
                rc = inode->ops->atime_set(inode, now);
            }
            if (rc >= 0 && inode->ops->mtime_set != nullptr) {
                rc = inode->ops->mtime_set(inode, now);
            }
            ufs_inode_unlock(inode);
        }
    }
    if (rc < 0) {
        // The entry exists on the driver's side by now; after a failed stamp it is confirmed and
        // the reference dropped, but it is not removed.
        ufs_inode_create_confirm(inode);
        ufs_inode_ref_dec(inode);
        return rc;
    }
    // A caller that takes the inode also takes on the duty to call ufs_inode_create_confirm and to
    // drop the reference.
    if (out != nullptr) {
        *out = inode;
    } else {
        ufs_inode_create_confirm(inode);
        ufs_inode_ref_dec(inode);
    }
    return UFS_SUCCESS;
}

// Drops the caller's reference and evicts the inode when nobody else holds
// it (exclusive section). 0, or -8 when it is still referenced.
int32_t drop_and_evict(ufs_inode* inode) {
    // The reference is gone on both outcomes, so callers must not use or release the inode
    // afterwards.
    const int32_t now = inode->refs.fetch_sub(1) - 1;
    rl_sync(inode, now <= 0);
    if (now > 0) {
        return UFS_ERR_FILE_IN_USE;
    }
    if (is_active(inode)) {
        evict_active(inode, true);
    }
    return UFS_SUCCESS;
}

// Requests are served in order of arrival, through one queue per shared record whose elements lie
// on the callers' stacks. Even a request that fits joins the queue first, so a stream of shared
// requests cannot overtake a waiting exclusive one.
int32_t access_lock(ufs_inode* inode, int32_t timeout_ms, bool exclusive) {
    if (inode == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_lock(inode);
    if (!is_active(inode)) {
        ufs_inode_unlock(inode);
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_shared* shared = inode->shared;
    const bool limited = timeout_ms != -1;
    const uint32_t deadline = TSK_get_timer() + static_cast<uint32_t>(timeout_ms);

    ufs_access_waiter me{};
    TSK_init_cond(&me.cond);
    me.cond.name = "&waiter.cond";
    if (shared->last_waiter != nullptr) {
        shared->last_waiter->next = &me;
    } else {
        shared->first_waiter = &me;
    }
    shared->last_waiter = &me;
    // The second list is per inode: eviction has to send away the waiters of one inode, while the
    // queue above may mix inodes that share the record.
    me.inode_next = inode->first_access_waiter;
    if (inode->first_access_waiter != nullptr) {
        inode->first_access_waiter->inode_prev = &me;
    }
    inode->first_access_waiter = &me;

    int32_t rc = UFS_ERR_LOCK_FAILED;
    for (;;) {
        const bool compatible = exclusive
                                    ? (shared->excl_holder == 0 && shared->shared_holders == 0)
                                    : shared->excl_holder == 0;
        // Being first keeps the order, and compatible looks at the present holders; both are
        // needed. A timeout of 0 gets this one look and then fails.
        if (shared->first_waiter == &me && compatible) {
            if (exclusive) {
                shared->excl_holder = 1;
            } else {
                shared->shared_holders += 1;
            }
            rc = UFS_SUCCESS;
            break;
        }
        // A request that cannot be granted stops waiting once its object is evicted or
        // dismembered, and ends with UFS_ERR_LOCK_FAILED.
        if (!is_active(inode) || shared->dismembered.load() != 0 || timeout_ms == 0) {
            break;
        }
        // A wait gives up the lock only when it is held once.
        if (shared->smphr.count != 1) {
            break;
        }
        if (limited) {
            // The signed difference survives a wrap of the timer: at 0xFFFFFFF0 with a timeout of
            // 32 the deadline is 0x10, and 0x10 - 0xFFFFFFF0 = 32 still lies ahead.
            if (static_cast<int32_t>(deadline - TSK_get_timer()) <= 0 ||
                TSK_wait_cond_wto(&me.cond, &shared->smphr, deadline) != 0) {
                break;
            }
        } else {
            TSK_wait_cond(&me.cond, &shared->smphr);
        }
    }

    // Leave the queue (it may have moved on while we waited).
    const bool was_first = shared->first_waiter == &me;
    // me lies on the stack, so it must be out of both lists before the function returns, whether
    // the lock was granted or not.
    ufs_access_waiter* prev = nullptr;
    for (ufs_access_waiter* w = shared->first_waiter; w != nullptr; prev = w, w = w->next) {
        if (w == &me) {
            if (prev != nullptr) {
                prev->next = me.next;
            } else {
                shared->first_waiter = me.next;
            }
            if (shared->last_waiter == &me) {
                shared->last_waiter = prev;
            }
            break;
        }
    }
    // The new head may fit now: after a shared grant the next shared request follows, one waking
    // the other, and after a timeout the one behind moves up. An exclusive grant wakes nobody.
    if (was_first && shared->first_waiter != nullptr && shared->excl_holder == 0) {
        TSK_signal_cond(&shared->first_waiter->cond);
    }
    if (me.inode_prev != nullptr) {
        me.inode_prev->inode_next = me.inode_next;
    } else {
        inode->first_access_waiter = me.inode_next;
    }
    if (me.inode_next != nullptr) {
        me.inode_next->inode_prev = me.inode_prev;
    }
    if (inode->first_access_waiter == nullptr) {
        // evict_notify may be waiting for this list to run empty before the slot is freed.
        TSK_signal_cond(&inode->empty_wait_cond);
    }
    ufs_inode_unlock(inode);
    // No list leads to this condition any more, so nobody can signal it after the unlock.
    TSK_delete_cond(&me.cond);
    return rc;
}

// Visitor for ufs_inode_search_dfs over a doomed subtree. The mark is set before the waiters are
// woken, so that a woken one sees it and leaves.
int dfs_mark_dismembered(ufs_inode* inode, uint32_t, void*) {
    ufs_inode_lock(inode);
    ufs_dismember_lock();
    inode->shared->dismembered.store(1);
    ufs_dismember_unlock();
    signal_all_waiters(inode);
    ufs_inode_unlock(inode);
    // Partitions mounted here, and on their roots, go too.
    for (ufs_partition* p = inode->mounted.load(); p != nullptr;) {
        ufs_partition_dismember(ufs_partition_dismember_hndl_get(p));
        ufs_inode* root = ufs_partition_root_get(p);
        if (root == nullptr) {
            break;
        }
        ufs_inode_dismember(ufs_inode_dismember_hndl_get(root));
        // Mounts can be stacked: the root of one partition may itself be the mount point of the
        // next.
        p = root->mounted.load();
    }
    // Nonzero lets the walk go on to the children.
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tree-lock sections

ufs_tls_rec* ufs_tls_get_safe() {
    ufs_tls_rec* rec = ufs_tls_get();
    return rec != nullptr ? rec : &my_fallback_rec;
}

bool ufs_tree_lock_held() {
    const ufs_tls_rec* rec = ufs_tls_get_safe();
    return rec->tree_lock_depth > 0 || rec->tree_lock_excl_depth > 0;
}

UfsTreeShared::UfsTreeShared() : counted_(false) {
    ufs_tls_rec* rec = ufs_tls_get_safe();
    // The thread already holds more than it asks for, so nothing is taken or counted, and the
    // destructor has nothing to undo.
    if (rec->tree_lock_excl_depth > 0) {
        return;
    }
    // The lock itself is taken at the first level; deeper sections just count, and the last one to
    // end gives it back.
    if (rec->tree_lock_depth == 0) {
        TSK_rwl_lock(&my_inode_smphr, TSK_RWL_SHARED, -1);
    }
    rec->tree_lock_depth += 1;
    counted_ = true;
}

UfsTreeShared::~UfsTreeShared() {
    if (!counted_) {
        return;
    }
    ufs_tls_rec* rec = ufs_tls_get_safe();
    rec->tree_lock_depth -= 1;
    if (rec->tree_lock_depth == 0) {
        TSK_rwl_unlock(&my_inode_smphr);
    }
}

UfsTreeExcl::UfsTreeExcl() : upgraded_(false) {
    ufs_tls_rec* rec = ufs_tls_get_safe();
    // Nested exclusive sections count up, and the outermost destructor unlocks.
    if (rec->tree_lock_excl_depth > 0) {
        rec->tree_lock_excl_depth += 1;
        return;
    }
    if (rec->tree_lock_depth > 0) {
        // Running exclusive work under a shared hold would race with the
        // other readers: trade the hold for the exclusive lock.
        TSK_rwl_unlock(&my_inode_smphr);
        // Between the two holds other tasks may change the tree, so what was read before must be
        // checked again. tree_lock_depth keeps its value for the shared sections around this one.
        upgraded_ = true;
    }
    TSK_rwl_lock(&my_inode_smphr, TSK_RWL_EXCLUSIVE, -1);
    rec->tree_lock_excl_depth = 1;
}

UfsTreeExcl::~UfsTreeExcl() {
    ufs_tls_rec* rec = ufs_tls_get_safe();
    rec->tree_lock_excl_depth -= 1;
    if (rec->tree_lock_excl_depth == 0) {
        TSK_rwl_unlock(&my_inode_smphr);
        if (upgraded_) {
            // Brings back the hold that the enclosing shared section still counts on and will
            // release itself.
            TSK_rwl_lock(&my_inode_smphr, TSK_RWL_SHARED, -1);
        }
    }
}

UfsTreeSuspend::UfsTreeSuspend() {
    ufs_tls_rec* rec = ufs_tls_get_safe();
    // Nested sections are a single hold of the lock itself, so one unlock covers whatever the
    // depths are; the saved depths restore the nesting later.
    depth_ = rec->tree_lock_depth;
    excl_ = rec->tree_lock_excl_depth;
    if (excl_ > 0 || depth_ > 0) {
        TSK_rwl_unlock(&my_inode_smphr);
    }
    rec->tree_lock_depth = 0;
    rec->tree_lock_excl_depth = 0;
}

UfsTreeSuspend::~UfsTreeSuspend() {
    ufs_tls_rec* rec = ufs_tls_get_safe();
    // Exclusive is tested first: after an upgrade both depths are positive, and the exclusive hold
    // is the one that was given up.
    if (excl_ > 0) {
        TSK_rwl_lock(&my_inode_smphr, TSK_RWL_EXCLUSIVE, -1);
    } else if (depth_ > 0) {
        TSK_rwl_lock(&my_inode_smphr, TSK_RWL_SHARED, -1);
    }
    // Restored after the lock is back, so that the record does not claim a hold the thread lacks.
    rec->tree_lock_depth = depth_;
    rec->tree_lock_excl_depth = excl_;
}

// ---------------------------------------------------------------------------
// Power-up

void ufs_inode_pwrp() {
    TSK_rwl_init_ex(&my_inode_smphr, "&my_inode_smphr");
    TSK_init_smphr(&my_evict_list_smphr);
    my_evict_list_smphr.name = "&my_evict_list_smphr";
    my_release_oldest = my_release_newest = nullptr;
    for (uint32_t i = 0; i < UFS_INODE_SHARED_COUNT; ++i) {
        ufs_inode_shared& s = my_inode_shared[i];
        s.index = i;
        s.dismember_gen = 0;
        s.users = 0;
        s.dismembered.store(0);
        s.first_waiter = s.last_waiter = nullptr;
        TSK_init_smphr(&s.smphr);
        s.smphr.name = "&my_inode_shared[i].smphr";
    }
    for (ufs_inode*& chain : my_hash_chains) {
        chain = nullptr;
    }
    for (uint32_t i = 0; i < UFS_INODE_COUNT; ++i) {
        ufs_inode& inode = my_inode_cache[i];
        inode.index = i;
        inode.state.store(UFS_INODE_FREE);
        inode.uid_gen.store(0);
        inode.refs.store(0);
        inode.name = nullptr;
        // Records are assigned at the first allocation of a slot, not here.
        inode.shared = nullptr;
        inode.mounted.store(nullptr);
        inode.first_access_waiter = nullptr;
        inode.on_release_list = 0;
        TSK_init_cond(&inode.empty_wait_cond);
        inode.empty_wait_cond.name = "&my_inode_cache[i].empty_wait_cond";
        // The slots start as released with slot 0 the oldest, so the first allocations take slots
        // 0, 1, 2 and so on.
        rl_push_newest(&inode);
    }
}

void ufs_inode_init() {}

void ufs_inode_pwrdn() {
    // Frees names and locks without evicting, so drivers get no on_evicted call. Other tasks must
    // be done with the cache, since its locks go away here.
    TSK_rwl_delete(&my_inode_smphr);
    for (ufs_inode& inode : my_inode_cache) {
        TSK_delete_cond(&inode.empty_wait_cond);
        std::free(inode.name);
        inode.name = nullptr;
        inode.state.store(UFS_INODE_FREE);
    }
    for (ufs_inode_shared& s : my_inode_shared) {
        TSK_dstry_smphr(&s.smphr);
    }
    TSK_dstry_smphr(&my_evict_list_smphr);
}

// ---------------------------------------------------------------------------
// References and locks

void ufs_inode_ref_inc(ufs_inode* inode) {
    if (inode == nullptr) {
        return;
    }
    // The shared section keeps the count from changing under a holder of the exclusive lock, who
    // decides on eviction by it.
    UfsTreeShared section;
    inode->refs.fetch_add(1);
    rl_sync(inode, false);
}

void ufs_inode_ref_dec(ufs_inode* inode) {
    if (inode == nullptr) {
        return;
    }
    bool evict = false;
    {
        UfsTreeShared section;
        const int32_t now = inode->refs.fetch_sub(1) - 1;
        // Decided inside the section, because after it another task may evict the inode and clear
        // its partition.
        evict = now <= 0 && evicts_on_release(inode);
        rl_sync(inode, now <= 0);
    }
    // Under a tree-lock hold of the caller the inode simply stays on the
    // release list; it goes when its slot is reused or a prune reaches it.
    if (evict && !ufs_tree_lock_held()) {
        UfsTreeExcl section;
        // Checked again, since between the two sections another task may have taken a reference or
        // evicted the inode.
        if (is_active(inode) && inode->refs.load() <= 0) {
            evict_active(inode, true);
        }
    }
}

int32_t ufs_inode_ref_get(ufs_inode* inode) { return inode == nullptr ? 0 : inode->refs.load(); }

void ufs_inode_lock(ufs_inode* inode) {
    // The lock lives in the shared record, so hard-linked inodes use one and the same. A null
    // inode is ignored, which lets callers pass optional ones.
    if (inode != nullptr && inode->shared != nullptr) {
        ufs_smphr_reserve(&inode->shared->smphr);
    }
}

void ufs_inode_unlock(ufs_inode* inode) {
    if (inode != nullptr && inode->shared != nullptr) {
        TSK_release_smphr(&inode->shared->smphr);
    }
}

void ufs_inode_lock_2(ufs_inode* a, ufs_inode* b) {
    if (a == nullptr || b == nullptr) {
        ufs_inode_lock(a != nullptr ? a : b);
        return;
    }
    bool a_first = false;
    {
        UfsTreeShared section;
        // Given the same directory twice, this test is true and its lock is taken twice, which
        // matches the two unlocks in ufs_inode_rename.
        if (is_cached_descendant(a, b)) {
            a_first = true;
        } else if (is_cached_descendant(b, a)) {
            a_first = false;
        } else {
            // Unrelated directories: a fixed order, so two tasks locking the
            // same pair the other way round cannot block each other.
            a_first = a->index < b->index;
        }
    }
    // The order is settled before either lock is taken, because the tree lock ranks below the
    // inodes' locks and must not be held while waiting for them.
    if (a_first) {
        ufs_inode_lock(a);
        ufs_inode_lock(b);
    } else {
        ufs_inode_lock(b);
        ufs_inode_lock(a);
    }
}

// ---------------------------------------------------------------------------
// Access locks

int32_t ufs_inode_access_lock_excl(ufs_inode* inode, int32_t timeout_ms) {
    // A timeout of -1 waits without limit and 0 tries once, here and in the shared variant.
    return access_lock(inode, timeout_ms, true);
}

int32_t ufs_inode_access_lock_shared(ufs_inode* inode, int32_t timeout_ms) {
    return access_lock(inode, timeout_ms, false);
}

int32_t ufs_inode_access_unlock(ufs_inode* inode) {
    return with_lock(inode, [inode] {
        ufs_inode_shared* s = inode->shared;
        // Holders are counted, not named: the call releases whichever kind is held at the moment,
        // so callers must pair it with a lock of their own. With nothing held it answers
        // UFS_ERR_INTERNAL.
        if (s->excl_holder != 0) {
            s->excl_holder = 0;
        } else if (s->shared_holders > 0) {
            s->shared_holders -= 1;
        } else {
            return UFS_ERR_INTERNAL;
        }
        // A shared request at the head is let in beside other shared holders, so waking is needed
        // when the last holder leaves and an exclusive request can go ahead.
        if (s->excl_holder == 0 && s->shared_holders == 0 && s->first_waiter != nullptr) {
            TSK_signal_cond(&s->first_waiter->cond);
        }
        return UFS_SUCCESS;
    });
}

int32_t ufs_inode_access_try_upgrade(ufs_inode* inode) {
    return with_lock(inode, [inode] {
        ufs_inode_shared* s = inode->shared;
        if (s->excl_holder != 0 || s->shared_holders == 0) {
            return UFS_ERR_INTERNAL;
        }
        // Another shared holder prevents the change; the caller keeps its shared hold and gets its
        // answer without waiting. The queue is not consulted, so an upgrade goes ahead of waiting
        // requests.
        if (s->shared_holders > 1) {
            return UFS_ERR_LOCK_FAILED;
        }
        s->shared_holders = 0;
        s->excl_holder = 1;
        return UFS_SUCCESS;
    });
}

int32_t ufs_inode_access_downgrade(ufs_inode* inode) {
    return with_lock(inode, [inode] {
        ufs_inode_shared* s = inode->shared;
        if (s->excl_holder == 0) {
            return UFS_ERR_INTERNAL;
        }
        s->excl_holder = 0;
        s->shared_holders = 1;
        // A shared request at the head can now join; an exclusive one wakes, finds the shared
        // holder and waits again.
        if (s->first_waiter != nullptr) {
            TSK_signal_cond(&s->first_waiter->cond);
        }
        return UFS_SUCCESS;
    });
}

// ---------------------------------------------------------------------------
// Set-up by drivers

void ufs_inode_configure(ufs_inode* inode, uint8_t attributes, uint32_t flags, const char* name,
                         void* fs_data, const ufs_inode_ops* ops) {
    // Bad arguments are dropped without a code. The inode then stays in UFS_INODE_ALLOCATED, and
    // finalise answers UFS_ERR_INTERNAL for it.
    if (inode == nullptr || name == nullptr || ops == nullptr || ops->has_children == nullptr) {
        return;
    }
    const uint8_t type = attributes & UFS_ATTR_TYPE_MASK;
    if (type != UFS_ATTR_FILE && type != UFS_ATTR_DIR && type != UFS_ATTR_DEVICE &&
        type != UFS_ATTR_SYMLINK) {
        return;
    }
    // Directories need get_dir_ops and the other types get_file_ops, so that ufs_inode_dir_ops_get
    // and ufs_inode_file_ops_get can call them without a test.
    if (type == UFS_ATTR_DIR ? ops->get_dir_ops == nullptr : ops->get_file_ops == nullptr) {
        return;
    }
    ufs_inode_lock(inode);
    // Takes effect once per allocation: a second call finds UFS_INODE_CONFIGURED and changes
    // nothing.
    if (inode->state.load() == UFS_INODE_ALLOCATED) {
        const size_t len = std::strlen(name);
        // A name that would not fit UFS_NAME_BUF_SIZE with its terminator is refused here, so
        // ufs_inode_name_get does not have to cut one.
        char* copy = len < UFS_NAME_BUF_SIZE ? static_cast<char*>(std::malloc(len + 1)) : nullptr;
        if (copy != nullptr) {
            std::memcpy(copy, name, len + 1);
            inode->shared->type = type;
            inode->flags = flags;
            std::free(inode->name);
            inode->name = copy;
            inode->ops = ops;
            inode->fs_data = fs_data;
            inode->shared->cid.store(next_cid_start());
            // Set last, as this state tells finalise that the fields above are filled in.
            inode->state.store(UFS_INODE_CONFIGURED);
        }
    }
    ufs_inode_unlock(inode);
}

void ufs_inode_link(ufs_inode* inode, uint64_t link_handle) {
    if (inode == nullptr) {
        return;
    }
    const uint8_t state = inode->state.load();
    // Works before or after ufs_inode_configure: the handle is just stored, and finalise checks
    // it. Once the inode is active the call has no effect.
    if (state == UFS_INODE_ALLOCATED || state == UFS_INODE_CONFIGURED) {
        inode->link_hndl = link_handle;
    }
}

uint64_t ufs_inode_link_hndl_get(ufs_inode* inode) {
    if (inode == nullptr || inode->state.load() == UFS_INODE_FREE || inode->shared == nullptr) {
        return UFS_LINK_HNDL_NONE;
    }
    // Record index in the upper half, generation in the lower: record 5 in generation 2 gives
    // 0x0000000500000002.
    return (static_cast<uint64_t>(inode->shared->index) << 32) | inode->shared->link_gen;
}

// ---------------------------------------------------------------------------
// Entries

namespace {

// The active, not dismembered entry cached under the name; inside a
// tree-lock section.
ufs_inode* find_cached(ufs_inode* dir, const char* name) {
    const bool nocase = (dir->flags & UFS_INODE_FLAG_NOCASE) != 0;
    const uint32_t hash = name_hash(dir, dir->partition, name);
    for (ufs_inode* i = my_hash_chains[hash & 0xFF]; i != nullptr; i = i->hash_next) {
        // Skipping dismembered entries lets a new object of the same name be looked up afresh
        // while the old one is still in use. The chain shares just 8 bits, so the full hash sorts
        // out most strangers before names are compared.
        if (i->state.load() == UFS_INODE_ACTIVE && i->shared->dismembered.load() == 0 &&
            i->hash == hash && i->parent == dir && names_equal(i->name, name, nocase)) {
            return i;
        }
    }
    return nullptr;
}

}  // namespace

ufs_inode* ufs_inode_lookup_cached(ufs_inode* dir, const char* name) {
    // Asks no driver and takes no reference: the result holds for the caller's tree-lock section,
    // and null can mean not cached as well as absent.
    if (!is_active(dir) || dir->ops->lookup == nullptr || !is_one_component(name)) {
        return nullptr;
    }
    return find_cached(dir, name);
}

int32_t ufs_inode_lookup(ufs_inode* dir, const char* name, ufs_inode** out) {
    // The callers in this layer hold the directory's lock; without it two tasks could miss the
    // same name together and cache it twice. On success the caller owns a reference.
    if (!is_active(dir) || name == nullptr || out == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    *out = nullptr;
    // Every name a driver is asked about passes here (removal and renaming
    // look their entry up first): a driver resolves it relative to the
    // directory, so anything but one component could lead out of it.
    if (!is_one_component(name)) {
        return UFS_ERR_INVALID_NAME;
    }
    ufs_inode* found = nullptr;
    {
        UfsTreeShared section;
        found = find_cached(dir, name);
        if (found != nullptr) {
            found->refs.fetch_add(1);
            rl_sync(found, false);
        }
    }
    if (dir->ops->lookup == nullptr) {
        // Without a lookup hook nothing counts as found, cached or not; the null of a miss is
        // ignored by the drop.
        ufs_inode_ref_dec(found);
        return UFS_ERR_FILE_NOT_FOUND;
    }
    if (found != nullptr) {
        *out = found;
        return UFS_SUCCESS;
    }
    ufs_inode* inode = nullptr;
    int32_t rc;
    {
        UfsTreeExcl section;
        // The slot is reserved in one exclusive section and published in a second, so that the
        // driver call between them needs no tree lock. Until then the slot is in no hash chain and
        // lookups cannot see it.
        rc = alloc_inode(0, &inode);
    }
    if (rc < 0) {
        return rc;
    }
    rc = dir->ops->lookup(dir, name, inode);
    {
        UfsTreeExcl section;
        // finalise also takes a failed status and gives the slot back, so nothing is left to clean
        // up here.
        rc = finalise(rc, inode, dir->partition, dir);
    }
    if (rc < 0) {
        return rc;
    }
    *out = inode;
    return UFS_SUCCESS;
}

namespace {

// The shared tail of creating an entry in `dir`, which the caller has locked
// and checked (`rc`): allocate the inode, let `make` ask the driver for the
// entry, bump the directory's change id and settle the inode's state.
template <typename Make>
int32_t make_new_entry(ufs_inode* dir, int32_t rc, bool symlink, ufs_inode** out, Make make) {
    // Takes over the unlocking of dir: callers pass a failed check in as rc instead of returning
    // with the lock held.
    ufs_inode* inode = nullptr;
    if (rc == UFS_SUCCESS) {
        UfsTreeExcl section;
        // The 1 marks the inode as pending until ufs_inode_create_confirm.
        rc = alloc_inode(1, &inode);
    }
    if (rc == UFS_SUCCESS) {
        rc = make(inode);
        // Bumped whether or not the driver succeeded, so a reader may see a change where there was
        // none but does not miss a real one.
        dir->shared->cid.fetch_add(1);
        UfsTreeExcl section;
        rc = finalise(rc, inode, dir->partition, dir);
    }
    ufs_inode_unlock(dir);
    if (rc < 0) {
        return rc;
    }
    return finish_new_entry(inode, symlink, out);
}

}  // namespace

int32_t ufs_inode_create(ufs_inode* dir, const char* name, uint8_t attributes, ufs_inode** out) {
    if (dir == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_lock(dir);
    // Name and existence are checked first, so an existing name answers UFS_ERR_FILE_EXISTS even
    // when the driver has no create hook.
    int32_t rc = check_new_entry(dir, name);
    const uint8_t type = attributes & UFS_ATTR_TYPE_MASK;
    if (rc == UFS_SUCCESS && type != UFS_ATTR_FILE && type != UFS_ATTR_DIR) {
        rc = UFS_ERR_INTERNAL;
    }
    if (rc == UFS_SUCCESS && dir->ops->create == nullptr) {
        rc = UFS_ERR_UNSUPPORTED;
    }
    return make_new_entry(dir, rc, false, out, [&](ufs_inode* inode) {
        return dir->ops->create(dir, name, attributes, inode);
    });
}

int32_t ufs_inode_symlink(ufs_inode* dir, const char* name, const char* target, ufs_inode** out) {
    if (dir == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_lock(dir);
    int32_t rc = check_new_entry(dir, name);
    if (rc == UFS_SUCCESS && dir->ops->symlink == nullptr) {
        rc = UFS_ERR_UNSUPPORTED;
    }
    // The target must not be empty; nothing else about it is checked here, so it need not exist.
    if (rc == UFS_SUCCESS && (target == nullptr || target[0] == '\0')) {
        rc = UFS_ERR_BAD_PARAMS;
    }
    return make_new_entry(dir, rc, true, out, [&](ufs_inode* inode) {
        return dir->ops->symlink(dir, name, target, inode);
    });
}

void ufs_inode_create_confirm(ufs_inode* inode) {
    if (inode == nullptr) {
        return;
    }
    ufs_inode_lock(inode);
    // The flag lets create_confirm run at most once per creation; inodes that came from a lookup
    // have it at 0 and are passed over.
    if (inode->pending_confirm != 0) {
        inode->pending_confirm = 0;
        if (is_active(inode) && inode->ops->create_confirm != nullptr) {
            inode->ops->create_confirm(inode);
        }
    }
    ufs_inode_unlock(inode);
}

int32_t ufs_inode_delete(ufs_inode* dir, const char* name, uint32_t flags) {
    if (dir == nullptr) {
        return UFS_ERR_INTERNAL;
    }
    ufs_inode_lock(dir);
    int32_t rc = UFS_SUCCESS;
    ufs_inode* entry = nullptr;
    if (!is_active(dir)) {
        rc = UFS_ERR_INTERNAL;
    } else if (readonly_locked(dir)) {
        rc = UFS_ERR_ACCESS_DENIED;
    } else if (dir->ops->delete_entry == nullptr) {
        rc = UFS_ERR_UNSUPPORTED;
    } else {
        rc = ufs_inode_lookup(dir, name, &entry);
    }
    if (rc == UFS_SUCCESS) {
        if (entry->shared->type == UFS_ATTR_DIR && ufs_inode_has_children(entry) != 0) {
            rc = UFS_ERR_DIR_NOT_EMPTY;
        } else if (ufs_inode_is_readonly(entry) != 0) {
            rc = UFS_ERR_ACCESS_DENIED;
        }
        if (rc != UFS_SUCCESS) {
            // Refused after the lookup, so its reference goes back here; on the other path
            // drop_and_evict uses it up.
            ufs_inode_ref_dec(entry);
        }
    }
    if (rc == UFS_SUCCESS) {
        // Saved now, because the eviction releases the shared record that holds the type.
        const uint8_t type = entry->shared->type;
        {
            UfsTreeExcl section;
            // The inode goes before the object does, so that the cache keeps nothing under the
            // deleted name. If somebody else holds it, the driver is not asked and the answer is
            // UFS_ERR_FILE_IN_USE.
            rc = drop_and_evict(entry);
        }
        if (rc == UFS_SUCCESS) {
            rc = dir->ops->delete_entry(dir, name, type, flags);
            dir->shared->cid.fetch_add(1);
        }
    }
    ufs_inode_unlock(dir);
    return rc;
}

int32_t ufs_inode_rename(ufs_inode* old_dir, const char* old_name, ufs_inode* new_dir,
                         const char* new_name) {
    if (!is_active(old_dir) || !is_active(new_dir)) {
        return UFS_ERR_INTERNAL;
    }
    // Both directories stay locked until the driver has renamed, so that no creation or removal in
    // them slips in after the checks.
    ufs_inode_lock_2(old_dir, new_dir);
    int32_t rc = UFS_SUCCESS;
    ufs_inode* old_entry = nullptr;
    ufs_inode* new_entry = nullptr;
    if (old_dir->ops->rename == nullptr) {
        rc = UFS_ERR_UNSUPPORTED;
    } else if (old_dir->partition != new_dir->partition) {
        rc = UFS_ERR_CROSS_VOLUME;
    } else if (new_dir->shared->type != UFS_ATTR_DIR) {
        rc = UFS_ERR_INVALID_PATH;
    } else if (ufs_validate_name(new_name) < 0 ||
               (new_dir->ops->validate != nullptr &&
                new_dir->ops->validate(new_dir, new_name) == 0)) {
        rc = UFS_ERR_INVALID_NAME;
    }
    if (rc == UFS_SUCCESS) {
        // A missing target is the plain case and leaves new_entry null; other failures end the
        // rename.
        const int32_t nrc = ufs_inode_lookup(new_dir, new_name, &new_entry);
        if (nrc < 0) {
            new_entry = nullptr;
            if (nrc != UFS_ERR_FILE_NOT_FOUND) {
                rc = nrc;
            }
        }
    }
    if (rc == UFS_SUCCESS) {
        rc = ufs_inode_lookup(old_dir, old_name, &old_entry);
        if (rc < 0) {
            old_entry = nullptr;
        }
    }
    bool same = false;
    if (rc == UFS_SUCCESS && old_entry == new_entry) {
        same = true;
    }
    if (rc == UFS_SUCCESS && !same) {
        if (ufs_inode_is_readonly(old_entry) != 0) {
            rc = UFS_ERR_ACCESS_DENIED;
        } else if (new_entry != nullptr) {
            bool related;
            {
                UfsTreeShared section;
                // Related entries cannot replace each other: one would have to vanish with the
                // other inside it.
                related = is_cached_descendant(old_entry, new_entry) ||
                          is_cached_descendant(new_entry, old_entry);
            }
            if (new_entry->shared->type != old_entry->shared->type) {
                rc = UFS_ERR_WRONG_FILE_TYPE;
            } else if (ufs_inode_is_readonly(new_entry) != 0) {
                rc = UFS_ERR_ACCESS_DENIED;
            } else if (related) {
                rc = UFS_ERR_INVALID_PATH;
            }
        }
        if (rc == UFS_SUCCESS && old_entry->shared->type == UFS_ATTR_DIR) {
            // A directory cannot move into its own subtree.
            UfsTreeShared section;
            if (is_cached_descendant(old_entry, new_dir)) {
                rc = UFS_ERR_INVALID_PATH;
            }
        }
    }
    // Asked before the exclusive section, because ufs_inode_has_children takes the inode's lock
    // and may call the driver, which must not happen under the tree lock.
    const bool target_has_children = rc == UFS_SUCCESS && !same && new_entry != nullptr &&
                                     new_entry->shared->type == UFS_ATTR_DIR &&
                                     ufs_inode_has_children(new_entry) != 0;
    if (rc == UFS_SUCCESS && !same) {
        {
            UfsTreeExcl section;
            // Unused descendants are evicted first, since the references they hold would make
            // drop_and_evict report old_entry as in use. A descendant that is really in use still
            // blocks the rename.
            prune_locked(old_entry);
            rc = drop_and_evict(old_entry);
            // drop_and_evict has used up the reference; null makes the drop at the end skip it.
            old_entry = nullptr;
            if (new_entry != nullptr) {
                if (target_has_children) {
                    if (rc == UFS_SUCCESS) {
                        rc = UFS_ERR_DIR_NOT_EMPTY;
                    }
                } else {
                    // Also runs when old_entry was busy, so that this reference is given up either
                    // way; the earlier error is the one returned.
                    const int32_t trc = drop_and_evict(new_entry);
                    new_entry = nullptr;
                    if (rc == UFS_SUCCESS) {
                        rc = trc;
                    }
                }
            }
        }
        if (rc == UFS_SUCCESS) {
            // Neither name has a cached inode now, so the next lookup of the new name asks the
            // driver again.
            rc = old_dir->ops->rename(old_dir, old_name, new_dir, new_name);
            old_dir->shared->cid.fetch_add(1);
            new_dir->shared->cid.fetch_add(1);
        }
    }
    ufs_inode_unlock(old_dir);
    ufs_inode_unlock(new_dir);
    // Returns the references that are left, as after a failed check or when both names gave the
    // same inode.
    ufs_inode_ref_dec(old_entry);
    ufs_inode_ref_dec(new_entry);
    return rc;
}

int32_t ufs_inode_readlink(ufs_inode* inode, char** out) {
    return with_lock(inode, [inode, out] {
        // The type is tested first, so an object that is no link answers UFS_ERR_WRONG_FILE_TYPE
        // even if its driver has no readlink.
        if (inode->shared->type != UFS_ATTR_SYMLINK) {
            return UFS_ERR_WRONG_FILE_TYPE;
        }
        if (inode->ops->readlink == nullptr) {
            return UFS_ERR_UNSUPPORTED;
        }
        return inode->ops->readlink(inode, out);
    });
}

ufs_inode* ufs_inode_lookup_uid(uint64_t uid) {
    // Slot in the upper half, generation in the lower: uid 0x0000000700000003 asks for slot 7 in
    // generation 3. A slot reused since then has another generation and gives null.
    const uint64_t index = uid >> 32;
    if (index >= UFS_INODE_COUNT) {
        return nullptr;
    }
    ufs_inode* inode = &my_inode_cache[index];
    UfsTreeShared section;
    // Checked in the same section that takes the reference, so the inode cannot be evicted between
    // the two.
    if (!is_active(inode) || inode->uid_gen.load() != static_cast<uint32_t>(uid)) {
        return nullptr;
    }
    inode->refs.fetch_add(1);
    rl_sync(inode, false);
    return inode;
}

// ---------------------------------------------------------------------------
// Questions

int32_t ufs_inode_attr_get(ufs_inode* inode, uint8_t* out) {
    return with_lock(inode, [inode, out] { return attr_get_locked(inode, out); });
}

int32_t ufs_inode_attr_set(ufs_inode* inode, uint8_t attributes) {
    return with_lock(inode, [inode, attributes] {
        // Just the partition's flag refuses the change. The object's own read-only bit does not,
        // so that it can be cleared again.
        if (inode->partition != nullptr &&
            (ufs_partition_flags_get(inode->partition) & UFS_PART_FLAG_READONLY) != 0) {
            return UFS_ERR_ACCESS_DENIED;
        }
        if (inode->ops->attr_set == nullptr) {
            return UFS_ERR_UNSUPPORTED;
        }
        // The caller's type bits are replaced by the real type, so a file cannot be turned into a
        // directory this way.
        const auto byte =
            static_cast<uint8_t>((attributes & ~UFS_ATTR_TYPE_MASK) | inode->shared->type);
        return inode->ops->attr_set(inode, byte);
    });
}

int ufs_inode_is_readonly(ufs_inode* inode) {
    // Takes the inode's lock through ufs_inode_attr_get; readonly_locked is for callers that hold
    // it. A null or evicted inode and a failing driver answer 0.
    uint8_t attr = 0;
    return ufs_inode_attr_get(inode, &attr) == UFS_SUCCESS && (attr & UFS_ATTR_READONLY) != 0 ? 1
                                                                                              : 0;
}

int32_t ufs_inode_atime_set(ufs_inode* inode, uint32_t seconds) {
    return with_lock(inode, [inode, seconds] {
        // A missing hook counts as success and not as an error, so callers can stamp objects of
        // drivers that keep no such time; the two setters below do the same.
        return inode->ops->atime_set == nullptr ? UFS_SUCCESS
                                                : inode->ops->atime_set(inode, seconds);
    });
}

int32_t ufs_inode_mtime_set(ufs_inode* inode, uint32_t seconds) {
    return with_lock(inode, [inode, seconds] {
        return inode->ops->mtime_set == nullptr ? UFS_SUCCESS
                                                : inode->ops->mtime_set(inode, seconds);
    });
}

int32_t ufs_inode_ctime_set(ufs_inode* inode, uint32_t seconds) {
    return with_lock(inode, [inode, seconds] {
        return inode->ops->ctime_set == nullptr ? UFS_SUCCESS
                                                : inode->ops->ctime_set(inode, seconds);
    });
}

int32_t ufs_inode_timestamp_get(ufs_inode* inode, ufs_timestamps* out) {
    // Filled before the lock and the driver call, so that the caller finds defined values after a
    // failure too.
    out->ctime = out->mtime = out->atime = UFS_TIME_NONE;
    return with_lock(inode, [inode, out] {
        return inode->ops->timestamp_get == nullptr ? UFS_SUCCESS
                                                    : inode->ops->timestamp_get(inode, out);
    });
}

int32_t ufs_inode_size_get(ufs_inode* inode, uint64_t* out) {
    *out = 0;
    // The zero stored above stands when the driver has no size_get hook.
    return with_lock(inode, [inode, out] {
        return inode->ops->size_get == nullptr ? UFS_SUCCESS : inode->ops->size_get(inode, out);
    });
}

int32_t ufs_inode_blk_stat_get(ufs_inode* inode, ufs_blk_stat* out) {
    std::memset(out, 0, sizeof(*out));
    return with_lock(inode, [inode, out] {
        return inode->ops->blk_stat_get == nullptr ? UFS_SUCCESS
                                                   : inode->ops->blk_stat_get(inode, out);
    });
}

int32_t ufs_inode_fs_uid_get(ufs_inode* inode, uint64_t* out) {
    *out = ~0ull;
    // All ones means that there is no identity; the file-tree walk leaves such objects out of its
    // comparison.
    return with_lock(inode, [inode, out] {
        return inode->ops->fs_uid_get == nullptr ? UFS_SUCCESS : inode->ops->fs_uid_get(inode, out);
    });
}

int32_t ufs_inode_stats_get(ufs_inode* inode, ufs_stat_info* out) {
    std::memset(out, 0, sizeof(*out));
    return with_lock(inode, [inode, out] {
        const ufs_inode_ops* ops = inode->ops;
        // The questions are asked under one hold of the lock, so that attributes, size, times and
        // blocks belong together. The first failure ends the call and leaves out partly filled.
        int32_t rc = attr_get_locked(inode, &out->attr);
        if (rc < 0) {
            return rc;
        }
        if (ops->size_get != nullptr && (rc = ops->size_get(inode, &out->size)) < 0) {
            return rc;
        }
        // Times that the driver does not fill stay UFS_TIME_NONE instead of reading as zero.
        ufs_timestamps ts{UFS_TIME_NONE, UFS_TIME_NONE, UFS_TIME_NONE};
        if (ops->timestamp_get != nullptr && (rc = ops->timestamp_get(inode, &ts)) < 0) {
            return rc;
        }
        out->ctime = ts.ctime;
        out->mtime = ts.mtime;
        out->atime = ts.atime;
        ufs_blk_stat blk{};
        if (ops->blk_stat_get != nullptr && (rc = ops->blk_stat_get(inode, &blk)) < 0) {
            return rc;
        }
        // A shift of 12 gives 4096. Without the hook the shift is 0 and the size 1; a shift of 32
        // or more is undefined for a 32-bit value and is answered with 0.
        out->blk_size = blk.blk_shift < 32 ? 1u << blk.blk_shift : 0;
        out->blk_count = blk.blk_count;
        out->fs_uid = ~0ull;
        if (ops->fs_uid_get != nullptr && (rc = ops->fs_uid_get(inode, &out->fs_uid)) < 0) {
            return rc;
        }
        return UFS_SUCCESS;
    });
}

int32_t ufs_inode_vstat_get(ufs_inode* inode, ufs_vstat_info* out) {
    std::memset(out, 0, sizeof(*out));
    return with_lock(inode, [inode, out] {
        if (inode->ops->vstat_get == nullptr) {
            return UFS_ERR_UNSUPPORTED;
        }
        const int32_t rc = inode->ops->vstat_get(inode, out);
        // Identity and flags come from the partition and are written over what the driver may have
        // put there. They are filled in after success only.
        if (rc >= 0 && inode->partition != nullptr) {
            const ufs_fs* fs = ufs_partition_fs_get(inode->partition);
            out->fs_id = fs != nullptr ? fs->id : 0;
            out->part_flags = ufs_partition_flags_get(inode->partition);
            ufs_partition_serial_get(inode->partition, &out->serial);
        }
        return rc;
    });
}

int32_t ufs_inode_sync(ufs_inode* inode) {
    return with_lock(inode, [inode] {
        return inode->ops->sync == nullptr ? UFS_SUCCESS : inode->ops->sync(inode);
    });
}

int ufs_inode_has_children(ufs_inode* inode) {
    if (inode == nullptr) {
        return 0;
    }
    ufs_inode_lock(inode);
    int result = 0;
    if (is_active(inode) && inode->shared->type == UFS_ATTR_DIR) {
        {
            // A cached child settles the question without the driver. The section ends before the
            // driver call, which must not run under the tree lock.
            UfsTreeShared section;
            result = inode->first_child != nullptr ? 1 : 0;
        }
        if (result == 0 && inode->ops->has_children(inode) != 0) {
            result = 1;
        }
    }
    ufs_inode_unlock(inode);
    return result;
}

const ufs_file_ops* ufs_inode_file_ops_get(ufs_inode* inode) {
    if (!is_active(inode)) {
        return nullptr;
    }
    const uint8_t type = inode->shared->type;
    // Symbolic links are turned away here although ufs_inode_configure demands a get_file_ops hook
    // of them too.
    if (type != UFS_ATTR_FILE && type != UFS_ATTR_DEVICE) {
        return nullptr;
    }
    ufs_inode_lock(inode);
    // The state is tested a second time, since the inode may have been evicted during the wait for
    // the lock.
    const ufs_file_ops* ops = is_active(inode) ? inode->ops->get_file_ops(inode) : nullptr;
    ufs_inode_unlock(inode);
    return ops;
}

const ufs_dir_ops* ufs_inode_dir_ops_get(ufs_inode* inode) {
    if (!is_active(inode) || inode->shared->type != UFS_ATTR_DIR) {
        return nullptr;
    }
    ufs_inode_lock(inode);
    const ufs_dir_ops* ops = is_active(inode) ? inode->ops->get_dir_ops(inode) : nullptr;
    ufs_inode_unlock(inode);
    return ops;
}

int32_t ufs_inode_ioctl(ufs_inode* inode, uint8_t fs_id, ufs_inode_ioctl_func function,
                        void* user_data) {
    return with_lock(inode, [inode, fs_id, function, user_data] {
        const ufs_fs* fs =
            inode->partition != nullptr ? ufs_partition_fs_get(inode->partition) : nullptr;
        // The id must match, so that the function does not meet an inode whose fs_data belongs to
        // another file system.
        if (fs == nullptr || fs->id != fs_id || function == nullptr) {
            return UFS_ERR_UNSUPPORTED;
        }
        return function(inode, user_data);
    });
}

// ---------------------------------------------------------------------------
// Accessors

uint8_t ufs_inode_type_get(ufs_inode* inode) { return is_active(inode) ? inode->shared->type : 0; }

ufs_inode* ufs_inode_parent_get(ufs_inode* inode) {
    // No reference is taken for the caller. The parent stays cached as long as the caller holds
    // the child, which has a reference on it.
    return is_active(inode) ? inode->parent : nullptr;
}

ufs_partition* ufs_inode_partition_get(ufs_inode* inode) {
    return is_active(inode) ? inode->partition : nullptr;
}

void ufs_inode_name_get(ufs_inode* inode, char* buffer) {
    // The buffer must have UFS_NAME_BUF_SIZE bytes. It is terminated first, so an inactive inode
    // yields an empty string; strncpy alone would leave a full buffer without a terminator.
    buffer[0] = '\0';
    if (is_active(inode) && inode->name != nullptr) {
        std::strncpy(buffer, inode->name, UFS_NAME_BUF_SIZE - 1);
        buffer[UFS_NAME_BUF_SIZE - 1] = '\0';
    }
}

uint32_t ufs_inode_index_get(ufs_inode* inode) {
    // One past the last slot, so that null cannot be taken for a real index.
    return inode == nullptr ? UFS_INODE_COUNT : inode->index;
}

void* ufs_inode_fs_data_get(ufs_inode* inode) {
    if (inode == nullptr) {
        return nullptr;
    }
    const uint8_t state = inode->state.load();
    // Answers in the states before and after active as well, so a driver can use it while an entry
    // is being set up or evicted.
    return state == UFS_INODE_FREE ? nullptr : inode->fs_data;
}

void* ufs_inode_fs_data_get_unlocked(ufs_inode* inode) { return ufs_inode_fs_data_get(inode); }

uint64_t ufs_inode_uid_get(ufs_inode* inode) {
    if (!is_active(inode)) {
        return UFS_INODE_UID_NONE;
    }
    return (static_cast<uint64_t>(inode->index) << 32) | inode->uid_gen.load();
}

void ufs_inode_uid_inc(ufs_inode* inode) {
    if (inode != nullptr) {
        // Turns the uids handed out so far into misses, while the inode itself stays cached and
        // usable.
        inode->uid_gen.fetch_add(1);
    }
}

uint32_t ufs_inode_cid_get(ufs_inode* inode) {
    // A value that differs from one read earlier means that the directory's entries may have
    // changed; objects of other types answer 0.
    return is_active(inode) && inode->shared->type == UFS_ATTR_DIR ? inode->shared->cid.load() : 0;
}

void ufs_inode_no_auto_prune(ufs_inode* inode) {
    if (inode != nullptr) {
        // Lasts until the slot is allocated again. It holds off eviction on release; a prune or
        // the reuse of the slot still takes the inode.
        inode->no_auto_prune = 1;
    }
}

int ufs_inode_is_dismembered(ufs_inode* inode) {
    return inode != nullptr && inode->shared != nullptr && inode->shared->dismembered.load() != 0
               ? 1
               : 0;
}

uint32_t ufs_inode_dismember_hndl_get(ufs_inode* inode) {
    if (inode == nullptr || inode->state.load() == UFS_INODE_FREE || inode->shared == nullptr) {
        return UFS_DISMEMBER_HNDL_NONE;
    }
    ufs_dismember_lock();
    // Record index above 16 bits of generation: record 5 in generation 3 gives 0x00050003. The
    // dismember lock is needed because the generation advances under it.
    const uint32_t handle = (inode->shared->index << 16) | inode->shared->dismember_gen;
    ufs_dismember_unlock();
    return handle;
}

// ---------------------------------------------------------------------------
// Tree maintenance

void ufs_inode_prune(ufs_inode* inode) {
    if (inode == nullptr) {
        return;
    }
    UfsTreeExcl section;
    // Referenced inodes and their ancestors stay cached.
    prune_locked(inode);
}

int ufs_inode_evict(ufs_inode* inode) {
    if (inode == nullptr) {
        return 0;
    }
    UfsTreeExcl section;
    prune_locked(inode);
    // The one reference left is the caller's own, which is used up on success. When the answer is
    // 0 the caller still has it.
    if (is_active(inode) && inode->refs.load() == 1) {
        inode->refs.store(0);
        evict_active(inode, true);
        return 1;
    }
    return 0;
}

int ufs_inode_root_detach(ufs_inode* root) {
    if (root == nullptr) {
        return 0;
    }
    UfsTreeExcl section;
    // A cached child or a partition stacked on the root holds a reference of
    // its own, so a count of one means the partition's reference is the last.
    if (!is_active(root) || root->refs.load() != 1) {
        return 0;
    }
    // The partition's reference is given up here, and evict_detach adds a temporary one. It lasts
    // until ufs_inode_root_evict_detached, which has to follow an answer of 1.
    root->refs.store(0);
    evict_detach(root);
    return 1;
}

void ufs_inode_root_evict_detached(ufs_inode* root) {
    {
        UfsTreeSuspend suspended;
        // A root has no parent, hence no reference to give back. A tree lock held by the caller is
        // suspended, as this step takes the root's lock.
        evict_notify(root, nullptr);
    }
    UfsTreeExcl section;
    evict_release(root, true);
}

void ufs_inode_dismember(uint32_t handle) {
    const uint32_t index = handle >> 16;
    if (handle == UFS_DISMEMBER_HNDL_NONE || index >= UFS_INODE_SHARED_COUNT) {
        return;
    }
    ufs_inode_shared* s = &my_inode_shared[index];
    bool posted = false;
    ufs_dismember_lock();
    // A handle whose object is gone carries an old generation and does nothing. A repeated call
    // finds the mark set and posts no second cleanup.
    if (s->dismember_gen == (handle & 0xFFFF) && s->dismembered.load() == 0) {
        s->dismembered.store(1);
        posted = true;
    }
    ufs_dismember_unlock();
    if (posted) {
        ufs_tree_cleanup();
    }
}

// The cleanup of "UFS Main". The work is found under the tree lock, but every
// inode lock and partition operation happens after the tree lock is released,
// so the cleanup keeps the lock order and never waits on a task that holds an
// inode lock while it wants the tree lock.
int ufs_inode_tree_cleanup() {
    int work = 0;
    // An inode goes into each array at most once per run, so UFS_INODE_COUNT entries are enough.
    ufs_inode* mount_points[UFS_INODE_COUNT];
    ufs_inode* doomed[UFS_INODE_COUNT];
    uint32_t mount_count = 0;
    uint32_t doomed_count = 0;
    {
        UfsTreeExcl section;
        for (ufs_inode& inode : my_inode_cache) {
            if (!is_active(&inode)) {
                continue;
            }
            if (inode.shared->dismembered.load() != 0) {
                // Evicts what nobody uses; an inode that survives still has users and is collected
                // below.
                prune_locked(&inode);
            }
            if (!is_active(&inode)) {
                continue;
            }
            if (ufs_partition* p = inode.mounted.load();
                p != nullptr && ufs_partition_is_dismembered(p) != 0) {
                // The pin carries the inode over to the loops below, which run after the tree lock
                // is given up.
                pin(&inode);
                mount_points[mount_count++] = &inode;
            }
            if (inode.shared->dismembered.load() != 0) {
                pin(&inode);
                doomed[doomed_count++] = &inode;
            }
        }
    }
    // The doomed go first: their pins would keep a partition's root busy.
    for (uint32_t i = 0; i < doomed_count; ++i) {
        // Spreads the mark over the cached subtree and wakes its waiters. The descendants marked
        // here may have missed this run's pruning, so there is work left.
        ufs_inode_search_dfs(doomed[i], dfs_mark_dismembered, 0, nullptr);
        ufs_inode_ref_dec(doomed[i]);
        work = 1;
    }
    // A forced unmount waiting for the partition returns only after the
    // mount point no longer names it and our pin on it is gone: its caller may
    // remove the folder or mount on it again at once.
    for (uint32_t i = 0; i < mount_count; ++i) {
        ufs_inode* inode = mount_points[i];
        ufs_partition* freed = nullptr;
        ufs_inode_lock(inode);
        // Read again under the inode's lock, since another task may have unmounted or replaced the
        // partition after the search.
        ufs_partition* p = inode->mounted.load();
        if (!is_active(inode)) {
            work = 1;
        } else if (p != nullptr && ufs_partition_is_dismembered(p) != 0) {
            ufs_partition_cleanup_hold(p);
            if (ufs_partition_free(p) == UFS_SUCCESS) {
                inode->mounted.store(nullptr);
                freed = p;
            } else {
                ufs_partition_cleanup_release(p);
                // A partition that cannot be freed yet stays mounted and is left for another run.
                work = 1;
            }
        }
        ufs_inode_unlock(inode);
        ufs_inode_ref_dec(inode);
        if (freed != nullptr) {
            ufs_partition_cleanup_release(freed);
        }
    }
    return work;
}

int ufs_inode_search_dfs(ufs_inode* inode, ufs_inode_dfs_func function, uint32_t depth,
                         void* user_data) {
    // Goes in pre-order: the function sees an inode before its children, and a result of 0 ends
    // the whole walk, not just the branch.
    if (inode == nullptr || function == nullptr) {
        return 0;
    }
    {
        UfsTreeShared section;
        if (!is_active(inode)) {
            return 0;
        }
        // The section ends before the function runs, so a reference has to keep the inode cached
        // meanwhile.
        inode->refs.fetch_add(1);
        rl_sync(inode, false);
    }
    int result = function(inode, depth, user_data);
    if (result != 0) {
        ufs_inode* child = nullptr;
        {
            UfsTreeShared section;
            child = inode->first_child;
            if (child != nullptr) {
                child->refs.fetch_add(1);
                rl_sync(child, false);
            }
        }
        while (child != nullptr) {
            result = ufs_inode_search_dfs(child, function, depth + 1, user_data);
            ufs_inode* next = nullptr;
            if (result != 0) {
                UfsTreeShared section;
                // Read while child is still referenced and so still linked to its siblings; once
                // released, it may be evicted and its links cleared.
                next = child->next_sibling;
                if (next != nullptr) {
                    next->refs.fetch_add(1);
                    rl_sync(next, false);
                }
            }
            ufs_inode_ref_dec(child);
            child = next;
        }
    }
    ufs_inode_ref_dec(inode);
    return result;
}

// ---------------------------------------------------------------------------
// Roots of new partitions

int32_t ufs_inode_alloc_root(ufs_inode** out) {
    UfsTreeExcl section;
    // The root is not pending confirm, like an entry from a lookup. After the driver has filled
    // the slot, its result goes to ufs_inode_finalise_root.
    return alloc_inode(0, out);
}

int32_t ufs_inode_finalise_root(int32_t status, ufs_inode* root, ufs_partition* partition) {
    UfsTreeExcl section;
    // With a null parent the root joins no child list and holds no reference on the inode it is
    // mounted on. A failed status gives the slot back.
    return finalise(status, root, partition, nullptr);
}
