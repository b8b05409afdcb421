// Open files and directories: the handle table and the calls into the
// drivers' file and directory operations.
//
// A handle is entered by every operation (users + 1 under the table
// semaphore) and left afterwards; a close sets `closing`, which turns new
// operations away, and waits on the idle condition until those already inside
// have left. Leaving takes the table semaphore only when a closer waits for
// the last user: the closer marks the count itself (kClosingUsers), so a user
// that leaves without the semaphore can never miss it. The work itself runs
// under the handle's recursive semaphore, and every driver call additionally
// under the inode's lock.
//
// Most handles are also published in a fixed table of slots (the number
// modulo the table size; a handle whose slot is taken is not), and an
// operation enters a published handle without the table semaphore: the
// slot's word holds the handle's number and a user count of its own, and one
// compare-exchange checks the number and counts the user. A close turns the
// slot's count away like the handle's and waits for both to drain before it
// empties the slot and frees the handle, so a handle entered through its slot
// is never freed under its user, and a number closed meanwhile fails the
// compare-exchange (or finds the slot empty or another handle's) and goes the
// way of the table, which answers -17.
//
// The position of a file is a byte offset, or -1, the end-of-file mark, after
// a read reached the end of the file or a seek went below 0. Reads at the mark
// answer 0 until a seek. A write at the mark goes to the current end of the
// file: it never answers 0 with the caller's data dropped.

#include "engine/storage/ufs/ufs_file.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"
#include "engine/platform/utl/utl_dict.h"
#include "engine/storage/ufs/ufs_driver.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

constexpr uint8_t kKindFile = 0;
constexpr uint8_t kKindDir = 1;
constexpr uint8_t kStateOpening = 0;
constexpr uint8_t kStateOpen = 1;
constexpr int64_t kEofMark = -1;
// Set in a handle's user count by its closer.
constexpr int32_t kClosingUsers = 0x40000000;

struct ufs_hndl {
    int32_t number;  // the key in the table
    UTL_dict_entry_type link;
    uint8_t state;
    int32_t users;  // atomic (std::atomic_ref); kClosingUsers once a closer waits
    uint8_t closing;
    TSK_cond_type idle_cond;  // "&hndl->ref_cond": users fell to 0
    uint8_t kind;
    ufs_inode* inode;  // one reference held by the handle
    const ufs_file_ops* fops;
    const ufs_dir_ops* dops;
    uint32_t flags;
    uint8_t lock_kind;
    int64_t position;
    TSK_smphr_type smphr;  // "&hndl->smphr": position, flags, lock, driver calls
    void* fs_data;
    uint8_t published;  // in its slot; under the table semaphore
};

// A slot's word: (number + 1) << 32 | users, 0 when empty. The users half
// takes kClosingUsers like a handle's count. Published and emptied under the
// table semaphore; the users half changes without it.
struct HandleSlot {
    std::atomic<uint64_t> word;
    std::atomic<ufs_hndl*> hndl;  // set while the word names a handle
};

constexpr uint32_t kSlotCount = 1024;  // a power of two
constexpr uint64_t kSlotUsersMask = 0xFFFFFFFFull;

uint64_t slot_tag(int32_t number) {
    return static_cast<uint64_t>(static_cast<uint32_t>(number) + 1u) << 32;
}
HandleSlot& slot_of(int32_t number);

TSK_smphr_type my_file_smphr;
UTL_dict_type my_files;
int32_t my_next_number = 0;
HandleSlot my_slots[kSlotCount];

HandleSlot& slot_of(int32_t number) {
    return my_slots[static_cast<uint32_t>(number) & (kSlotCount - 1)];
}

// Under the table semaphore, when the handle has become open.
void slot_publish(ufs_hndl* hndl) {
    HandleSlot& slot = slot_of(hndl->number);
    if (slot.word.load(std::memory_order_relaxed) != 0) return;  // another handle's
    slot.hndl.store(hndl, std::memory_order_relaxed);
    slot.word.store(slot_tag(hndl->number), std::memory_order_release);
    hndl->published = 1;
}

// Under the table semaphore, once the slot's users are gone.
void slot_empty(ufs_hndl* hndl) {
    if (!hndl->published) return;
    HandleSlot& slot = slot_of(hndl->number);
    slot.hndl.store(nullptr, std::memory_order_relaxed);
    slot.word.store(0, std::memory_order_release);
    hndl->published = 0;
}

int32_t slot_users(const ufs_hndl* hndl) {
    if (!hndl->published) return 0;
    const uint64_t word = slot_of(hndl->number).word.load();
    return static_cast<int32_t>(word & kSlotUsersMask) & ~kClosingUsers;
}

ufs_hndl* hndl_of(UTL_dict_entry_type* entry) {
    return reinterpret_cast<ufs_hndl*>(reinterpret_cast<char*>(entry) - offsetof(ufs_hndl, link));
}

// Under the table semaphore.
ufs_hndl* table_find(int32_t number) {
    if (number < 0) return nullptr;
    UTL_dict_entry_type* entry = UTL_dict_find(&my_files, &number);
    return entry != nullptr ? hndl_of(entry) : nullptr;
}

class TableLock {
public:
    TableLock() { ufs_smphr_reserve(&my_file_smphr); }
    ~TableLock() { TSK_release_smphr(&my_file_smphr); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;
};

class SmphrLock {
public:
    explicit SmphrLock(TSK_smphr_type* smphr) : smphr_(smphr) { ufs_smphr_reserve(smphr_); }
    ~SmphrLock() { TSK_release_smphr(smphr_); }
    SmphrLock(const SmphrLock&) = delete;
    SmphrLock& operator=(const SmphrLock&) = delete;

private:
    TSK_smphr_type* smphr_;
};

// An operation's stay inside a handle: entered in the constructor (null when
// the number is not an open handle of the kind), left in the destructor.
class HandleUse {
public:
    HandleUse(int32_t number, uint8_t kind) {
        if (number < 0) return;
        if (enter_slot(number, kind)) return;
        TableLock table;
        ufs_hndl* hndl = table_find(number);
        if (hndl == nullptr || hndl->state != kStateOpen || hndl->closing || hndl->kind != kind)
            return;
        std::atomic_ref<int32_t>(hndl->users).fetch_add(1);
        hndl_ = hndl;
    }
    ~HandleUse() {
        if (hndl_ == nullptr) return;
        if (slot_ != nullptr) {
            leave_slot();
            return;
        }
        std::atomic_ref<int32_t> users(hndl_->users);
        int32_t now = users.load();
        while (now != (kClosingUsers | 1)) {
            if (users.compare_exchange_weak(now, now - 1)) return;
        }
        // The last user of a handle being closed: the closer may be waiting,
        // so the count drops and the closer is woken under the semaphore it
        // waits with; once that is released the handle is not touched again.
        TableLock table;
        users.fetch_sub(1);
        TSK_signal_cond(&hndl_->idle_cond);
    }
    HandleUse(const HandleUse&) = delete;
    HandleUse& operator=(const HandleUse&) = delete;

    ufs_hndl* get() const { return hndl_; }

private:
    // True when the number's slot held it: hndl_ is then set, or left null
    // for a handle of the other kind. False sends the caller to the table.
    bool enter_slot(int32_t number, uint8_t kind) {
        HandleSlot& slot = slot_of(number);
        const uint64_t tag = slot_tag(number);
        uint64_t word = slot.word.load(std::memory_order_acquire);
        while ((word & ~kSlotUsersMask) == tag && (word & kClosingUsers) == 0) {
            if (slot.word.compare_exchange_weak(word, word + 1, std::memory_order_acquire,
                                                std::memory_order_acquire)) {
                slot_ = &slot;
                hndl_ = slot.hndl.load(std::memory_order_relaxed);
                if (hndl_->kind != kind) {
                    leave_slot();
                    hndl_ = nullptr;
                }
                return true;
            }
        }
        return false;
    }

    // The same protocol as the handle's own count (see the destructor).
    void leave_slot() {
        uint64_t word = slot_->word.load();
        while ((word & kSlotUsersMask) != static_cast<uint64_t>(kClosingUsers | 1)) {
            if (slot_->word.compare_exchange_weak(word, word - 1, std::memory_order_release))
                return;
        }
        TableLock table;
        slot_->word.fetch_sub(1);
        TSK_signal_cond(&hndl_->idle_cond);
    }

    ufs_hndl* hndl_ = nullptr;
    HandleSlot* slot_ = nullptr;  // the slot counted in, else the handle's count
};

void hndl_destroy(ufs_hndl* hndl) {
    {
        TableLock table;
        UTL_dict_remove(&hndl->link);
    }
    TSK_signal_cond(&hndl->idle_cond);
    TSK_delete_cond(&hndl->idle_cond);
    TSK_dstry_smphr(&hndl->smphr);
    free(hndl);
}

int32_t access_lock_take(ufs_inode* inode, uint8_t kind, int32_t timeout_ms) {
    if (kind == UFS_FILE_LOCK_EXCL) return ufs_inode_access_lock_excl(inode, timeout_ms);
    if (kind == UFS_FILE_LOCK_SHARED) return ufs_inode_access_lock_shared(inode, timeout_ms);
    return UFS_SUCCESS;
}

// The driver's flush of an open file, or the inode's. Under the handle
// semaphore.
int32_t flush(ufs_hndl* hndl) {
    InodeLock inode_lock(hndl->inode);
    if (hndl->fops != nullptr && hndl->fops->sync != nullptr)
        return hndl->fops->sync(hndl->inode, hndl->fs_data);
    return ufs_inode_sync(hndl->inode);
}

int32_t common_open(ufs_inode* inode, uint32_t flags, uint8_t kind, uint8_t lock_kind) {
    if ((flags & UFS_O_WRITE) != 0 && ufs_inode_is_readonly(inode)) return UFS_ERR_ACCESS_DENIED;
    if ((flags & (UFS_O_READ | UFS_O_WRITE)) == 0) return UFS_ERR_BAD_PARAMS;
    if ((flags & UFS_O_WRITE) == 0 && (flags & (UFS_O_APPEND | UFS_O_TRUNC)) != 0)
        return UFS_ERR_BAD_PARAMS;

    auto* hndl = static_cast<ufs_hndl*>(calloc(1, sizeof(ufs_hndl)));
    if (hndl == nullptr) {
        ufs_rpt_err_hndlr(__FILE__, __LINE__, UFS_ERR_NO_RESOURCES);
        return UFS_ERR_NO_RESOURCES;
    }
    {
        TableLock table;
        if (my_files.entry_count >= 0x7FFFFFFFu) {
            ufs_rpt_err_hndlr(__FILE__, __LINE__, UFS_ERR_NO_RESOURCES);
            free(hndl);
            return UFS_ERR_NO_RESOURCES;
        }
        int32_t number = my_next_number;
        while (table_find(number) != nullptr) number = number == INT32_MAX ? 0 : number + 1;
        my_next_number = number == INT32_MAX ? 0 : number + 1;
        hndl->number = number;
        hndl->state = kStateOpening;
        hndl->smphr.name = "&hndl->smphr";
        TSK_init_smphr(&hndl->smphr);
        hndl->idle_cond.name = "&hndl->ref_cond";
        TSK_init_cond(&hndl->idle_cond);
        if (UTL_dict_insert(&my_files, &hndl->link, &hndl->number) != 0) {
            ufs_rpt_err_hndlr(__FILE__, __LINE__, UFS_ERR_INTERNAL);
            TSK_delete_cond(&hndl->idle_cond);
            TSK_dstry_smphr(&hndl->smphr);
            free(hndl);
            return UFS_ERR_INTERNAL;
        }
    }
    const int32_t number = hndl->number;

    uint8_t held = UFS_FILE_LOCK_NONE;
    if ((flags & UFS_O_NOLOCK) == 0) {
        if (lock_kind == UFS_FILE_LOCK_BY_MODE) {
            lock_kind = (flags & UFS_O_WRITE) != 0 ? UFS_FILE_LOCK_EXCL : UFS_FILE_LOCK_SHARED;
        }
        if (lock_kind == UFS_FILE_LOCK_SHARED || lock_kind == UFS_FILE_LOCK_EXCL) {
            int32_t status = access_lock_take(inode, lock_kind, 0);
            if (status < 0) {
                hndl_destroy(hndl);
                return status;
            }
            held = lock_kind;
        }
    }

    if (ufs_inode_is_readonly(inode)) {
        flags &= ~UFS_O_ATIME;
    } else if ((ufs_partition_flags_get(ufs_inode_partition_get(inode)) & UFS_PART_FLAG_ATIME) !=
               0) {
        flags |= UFS_O_ATIME;
    }
    if ((flags & UFS_O_WRITE) == 0) flags |= UFS_O_NOWRITE;

    ufs_inode_ref_inc(inode);
    int32_t status = UFS_SUCCESS;
    {
        SmphrLock hndl_lock(&hndl->smphr);
        hndl->kind = kind;
        hndl->inode = inode;
        hndl->flags = flags;
        hndl->lock_kind = held;
        hndl->fs_data = nullptr;
        if (kind == kKindFile) {
            hndl->fops = ufs_inode_file_ops_get(inode);
            if (hndl->fops == nullptr) {
                status = UFS_ERR_INTERNAL;
            } else if (hndl->fops->open != nullptr) {
                InodeLock inode_lock(inode);
                status = hndl->fops->open(inode, number, flags, held);
            }
        } else {
            hndl->dops = ufs_inode_dir_ops_get(inode);
            if (hndl->dops == nullptr) {
                status = UFS_ERR_INTERNAL;
            } else if (hndl->dops->open != nullptr) {
                InodeLock inode_lock(inode);
                status = hndl->dops->open(inode, number, flags);
            }
        }
        if (status >= 0 && kind == kKindFile && (flags & UFS_O_TRUNC) != 0 &&
            hndl->fops->truncate != nullptr) {
            {
                InodeLock inode_lock(inode);
                hndl->fops->truncate(inode, hndl->fs_data, 0);
            }
            ufs_inode_mtime_set(inode, ufs_now());
        }
    }
    if (status < 0) {
        if (held != UFS_FILE_LOCK_NONE) ufs_inode_access_unlock(inode);
        ufs_inode_ref_dec(inode);
        hndl_destroy(hndl);
        return status;
    }
    TableLock table;
    hndl->state = kStateOpen;
    slot_publish(hndl);
    return number;
}

int32_t close_handle(int32_t number, uint8_t kind, bool with_flush) {
    ufs_hndl* hndl = nullptr;
    {
        TableLock table;
        hndl = table_find(number);
        if (hndl == nullptr || hndl->state != kStateOpen || hndl->closing || hndl->kind != kind) {
            return UFS_ERR_INVALID_HANDLE;
        }
        hndl->closing = 1;
        std::atomic_ref<int32_t> users(hndl->users);
        users.fetch_or(kClosingUsers);
        if (hndl->published) slot_of(number).word.fetch_or(kClosingUsers);
        while ((users.load() & ~kClosingUsers) > 0 || slot_users(hndl) > 0) {
            TSK_wait_cond(&hndl->idle_cond, &my_file_smphr);
        }
        users.store(1);  // the closer's: nobody else enters any more
        slot_empty(hndl);
    }
    ufs_inode* inode = hndl->inode;
    const uint32_t flags = hndl->flags;
    {
        SmphrLock hndl_lock(&hndl->smphr);
        if (with_flush && kind == kKindFile && (flags & UFS_O_NOWRITE) == 0) flush(hndl);
        if (hndl->lock_kind != UFS_FILE_LOCK_NONE) {
            ufs_inode_access_unlock(inode);
            hndl->lock_kind = UFS_FILE_LOCK_NONE;
        }
        InodeLock inode_lock(inode);
        if (kind == kKindFile && hndl->fops != nullptr && hndl->fops->close != nullptr) {
            hndl->fops->close(inode, hndl->fs_data);
        } else if (kind == kKindDir && hndl->dops != nullptr && hndl->dops->close != nullptr) {
            hndl->dops->close(inode, hndl->fs_data);
        }
        hndl->fs_data = nullptr;
    }

    // Removal on close works on the name in the parent, so the parent is kept
    // alive by a reference of our own and the file's own references are gone
    // before the removal (it refuses an entry somebody still holds).
    ufs_inode* parent = nullptr;
    char name[UFS_NAME_BUF_SIZE];
    if ((flags & UFS_O_DELETE_ON_CLOSE) != 0 && kind == kKindFile) {
        parent = ufs_inode_parent_get(inode);
        ufs_inode_ref_inc(parent);
        ufs_inode_name_get(inode, name);
    }
    ufs_inode_ref_dec(inode);
    hndl_destroy(hndl);
    if (parent != nullptr) {
        ufs_inode_lock(parent);
        ufs_inode_delete(parent, name, 0);
        ufs_inode_unlock(parent);
        ufs_inode_ref_dec(parent);
    }
    return UFS_SUCCESS;
}

// The read steps shared by ufs_file_readv and ufs_file_preadv: the driver's
// answer (-1 at the end of the file) or an error. Under the handle semaphore.
int32_t read_at(ufs_hndl* hndl, const UFS_iovec* iov, uint32_t count, uint64_t offset) {
    if ((hndl->flags & UFS_O_READ) == 0) return UFS_ERR_ACCESS_DENIED;
    if (ufs_iov_calc_len(iov, count) == 0) return 0;
    auto read = hndl->fops->read;
    if ((hndl->flags & UFS_O_ALTIO) != 0 && hndl->fops->read_alt != nullptr)
        read = hndl->fops->read_alt;
    if (read == nullptr) return UFS_ERR_UNSUPPORTED;
    int32_t result;
    {
        InodeLock inode_lock(hndl->inode);
        result = read(hndl->inode, hndl->fs_data, iov, count, offset);
    }
    if (result == 0) return UFS_ERR_EOF;
    if (result > 0 && (hndl->flags & UFS_O_ATIME) != 0) {
        int32_t status = ufs_inode_atime_set(hndl->inode, ufs_now());
        if (status < 0) return status;
    }
    return result;
}

// The write steps shared by the two writes: the count, -1 for 0 bytes
// written, or an error. Under the handle semaphore.
int32_t write_at(ufs_hndl* hndl, const UFS_iovec* iov, uint32_t count, uint64_t offset) {
    if (ufs_iov_calc_len(iov, count) == 0) return 0;
    auto write = hndl->fops->write;
    if ((hndl->flags & UFS_O_ALTIO) != 0 && hndl->fops->write_alt != nullptr)
        write = hndl->fops->write_alt;
    if (write == nullptr) return UFS_ERR_UNSUPPORTED;
    int32_t result;
    {
        InodeLock inode_lock(hndl->inode);
        result = write(hndl->inode, hndl->fs_data, iov, count, offset);
    }
    if (result == 0) return UFS_ERR_EOF;
    if (result > 0) {
        ufs_inode_mtime_set(hndl->inode, ufs_now());
        if ((hndl->flags & UFS_O_SYNC) != 0) flush(hndl);
    }
    return result;
}

int32_t size_of(ufs_hndl* hndl, uint64_t* size) { return ufs_inode_size_get(hndl->inode, size); }

}  // namespace

void ufs_rpt_err_hndlr(const char* /*file*/, int /*line*/, int32_t /*code*/) {}

void ufs_file_pwrp() {
    my_file_smphr.name = "&my_file_smphr";
    TSK_init_smphr(&my_file_smphr);
    UTL_dict_init(&my_files, UTL_DICT_CALLER_KEYS | UTL_dict_fixed_key_flags(sizeof(int32_t)));
    my_next_number = 0;
}

void ufs_file_init() {}

void ufs_file_pwrdn() {
    {
        TableLock table;
        UTL_dict_lock_buckets(&my_files);
        UTL_dict_entry_type* head = &my_files.list_head;
        for (UTL_dict_entry_type* entry = head->next; entry != head;) {
            UTL_dict_entry_type* next = entry->next;
            if (entry->key != nullptr) {
                ufs_hndl* hndl = hndl_of(entry);
                slot_empty(hndl);
                UTL_dict_remove(entry);
                TSK_delete_cond(&hndl->idle_cond);
                TSK_dstry_smphr(&hndl->smphr);
                free(hndl);
            }
            entry = next;
        }
        UTL_dict_unlock_buckets(&my_files);
        UTL_dict_free(&my_files);
    }
    TSK_dstry_smphr(&my_file_smphr);
}

int32_t ufs_file_open(ufs_inode* inode, uint32_t flags, uint8_t lock_kind) {
    uint8_t type = ufs_inode_type_get(inode);
    if (type != UFS_ATTR_FILE && type != UFS_ATTR_DEVICE) return UFS_ERR_WRONG_FILE_TYPE;
    return common_open(inode, flags, kKindFile, lock_kind);
}

int32_t ufs_dir_open(ufs_inode* inode) {
    if (ufs_inode_type_get(inode) != UFS_ATTR_DIR) return UFS_ERR_WRONG_FILE_TYPE;
    return common_open(inode, UFS_O_READ, kKindDir, UFS_FILE_LOCK_NONE);
}

int32_t ufs_file_close(int32_t number) { return close_handle(number, kKindFile, true); }
int32_t ufs_dir_close(int32_t number) { return close_handle(number, kKindDir, true); }

int32_t ufs_file_readv(int32_t number, const UFS_iovec* iov, uint32_t count) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    if (count == 0) return 0;
    SmphrLock hndl_lock(&hndl->smphr);
    if (hndl->position == kEofMark) return 0;
    int32_t result = read_at(hndl, iov, count, static_cast<uint64_t>(hndl->position));
    if (result == UFS_ERR_EOF) {
        hndl->position = kEofMark;
        return 0;
    }
    if (result > 0) hndl->position += result;
    return result;
}

int32_t ufs_file_writev(int32_t number, const UFS_iovec* iov, uint32_t count) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    if ((hndl->flags & UFS_O_WRITE) == 0) return UFS_ERR_ACCESS_DENIED;
    if ((hndl->flags & UFS_O_APPEND) != 0 || (hndl->position == kEofMark && count != 0)) {
        // Appending, or writing after a read found the end of the file: the
        // data goes to the file's current end.
        uint64_t size = 0;
        int32_t status = size_of(hndl, &size);
        if (status < 0) return hndl->position == kEofMark ? UFS_ERR_EOF : status;
        hndl->position = static_cast<int64_t>(size);
    }
    if (count == 0) return 0;
    int32_t result = write_at(hndl, iov, count, static_cast<uint64_t>(hndl->position));
    if (result == UFS_ERR_EOF) {
        hndl->position = kEofMark;
        return 0;
    }
    if (result > 0) hndl->position += result;
    return result;
}

int32_t ufs_file_preadv(int32_t number, const UFS_iovec* iov, uint32_t count, int64_t offset) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    if (count == 0) return 0;
    if (offset < 0) return UFS_ERR_BAD_PARAMS;
    SmphrLock hndl_lock(&hndl->smphr);
    int32_t result = read_at(hndl, iov, count, static_cast<uint64_t>(offset));
    return result == UFS_ERR_EOF ? 0 : result;
}

int32_t ufs_file_pwritev(int32_t number, const UFS_iovec* iov, uint32_t count, int64_t offset) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    if ((hndl->flags & UFS_O_WRITE) == 0) return UFS_ERR_ACCESS_DENIED;
    if (count == 0) return 0;
    if (offset < 0) return UFS_ERR_BAD_PARAMS;
    int32_t result = write_at(hndl, iov, count, static_cast<uint64_t>(offset));
    return result == UFS_ERR_EOF ? 0 : result;
}

int64_t ufs_file_seek(int32_t number, int64_t offset, int32_t origin) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    int64_t base = 0;
    switch (origin) {
        case UFS_SEEK_SET:
            break;
        case UFS_SEEK_CUR:
            base = hndl->position;
            break;
        case UFS_SEEK_END: {
            uint64_t size = 0;
            int32_t status = size_of(hndl, &size);
            if (status < 0) return status;
            base = static_cast<int64_t>(size);
            break;
        }
        default:
            ufs_rpt_err_hndlr(__FILE__, __LINE__, UFS_ERR_INTERNAL);
            return UFS_ERR_INTERNAL;
    }
    int64_t position = 0;
    if (__builtin_add_overflow(base, offset, &position)) return UFS_ERR_BAD_PARAMS;
    if (position < 0) {
        hndl->position = kEofMark;
        return UFS_ERR_EOF;
    }
    hndl->position = position;
    return position;
}

int64_t ufs_file_tell(int32_t number) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return 0;
    SmphrLock hndl_lock(&hndl->smphr);
    return hndl->position;
}

int ufs_file_is_eof(int32_t number) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return 1;
    SmphrLock hndl_lock(&hndl->smphr);
    return hndl->position == kEofMark ? 1 : 0;
}

int32_t ufs_file_truncate(int32_t number, int64_t length) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    if ((hndl->flags & UFS_O_WRITE) == 0) return UFS_ERR_ACCESS_DENIED;
    if (hndl->fops->truncate == nullptr) return UFS_ERR_UNSUPPORTED;
    int32_t result;
    {
        InodeLock inode_lock(hndl->inode);
        result = hndl->fops->truncate(hndl->inode, hndl->fs_data, length);
    }
    ufs_inode_mtime_set(hndl->inode, ufs_now());
    return result;
}

int32_t ufs_file_allocate(int32_t number, int64_t offset, int64_t length) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    if (length == 0) return UFS_ERR_BAD_PARAMS;
    SmphrLock hndl_lock(&hndl->smphr);
    if ((hndl->flags & UFS_O_WRITE) == 0) return UFS_ERR_ACCESS_DENIED;
    if (hndl->fops->allocate == nullptr) return UFS_ERR_UNSUPPORTED;
    int32_t result;
    {
        InodeLock inode_lock(hndl->inode);
        result = hndl->fops->allocate(hndl->inode, hndl->fs_data, offset, length);
    }
    ufs_inode_mtime_set(hndl->inode, ufs_now());
    return result;
}

int32_t ufs_file_stat(int32_t number, ufs_stat_info* out) {
    HandleUse use(number, kKindFile);
    if (use.get() == nullptr) return UFS_ERR_INVALID_HANDLE;
    return ufs_inode_stats_get(use.get()->inode, out);
}

int32_t ufs_dir_stat(int32_t number, ufs_stat_info* out) {
    HandleUse use(number, kKindDir);
    if (use.get() == nullptr) return UFS_ERR_INVALID_HANDLE;
    return ufs_inode_stats_get(use.get()->inode, out);
}

int32_t ufs_file_blk_stat(int32_t number, ufs_blk_stat* out) {
    HandleUse use(number, kKindFile);
    if (use.get() == nullptr) return UFS_ERR_INVALID_HANDLE;
    return ufs_inode_blk_stat_get(use.get()->inode, out);
}

int32_t ufs_file_sync(int32_t number) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    return flush(hndl);
}

int32_t ufs_dir_sync(int32_t number) {
    HandleUse use(number, kKindDir);
    if (use.get() == nullptr) return UFS_ERR_INVALID_HANDLE;
    return ufs_inode_sync(use.get()->inode);
}

int32_t ufs_file_lock(int32_t number, uint8_t kind, int32_t timeout_ms) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    if (kind > UFS_FILE_LOCK_EXCL) return UFS_ERR_BAD_PARAMS;
    SmphrLock hndl_lock(&hndl->smphr);
    if (kind == hndl->lock_kind) return UFS_SUCCESS;
    // Changing between shared and exclusive releases first: not atomic.
    if (hndl->lock_kind != UFS_FILE_LOCK_NONE) {
        int32_t status = ufs_inode_access_unlock(hndl->inode);
        if (status < 0) return status;
        hndl->lock_kind = UFS_FILE_LOCK_NONE;
    }
    if (kind == UFS_FILE_LOCK_NONE) return UFS_SUCCESS;
    int32_t status = access_lock_take(hndl->inode, kind, timeout_ms);
    if (status < 0) return status;
    hndl->lock_kind = kind;
    return UFS_SUCCESS;
}

int32_t ufs_file_futime(int32_t number, uint32_t atime, uint32_t ctime, uint32_t mtime) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    int32_t status = UFS_SUCCESS;
    if (atime != UFS_TIME_NONE) status = ufs_inode_atime_set(hndl->inode, atime);
    if (status >= 0 && ctime != UFS_TIME_NONE) status = ufs_inode_ctime_set(hndl->inode, ctime);
    if (status >= 0 && mtime != UFS_TIME_NONE) status = ufs_inode_mtime_set(hndl->inode, mtime);
    return status;
}

int32_t ufs_file_reopen(int32_t number, uint32_t flags, uint8_t lock_kind) {
    HandleUse use(number, kKindFile);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    if ((flags & (UFS_O_READ | UFS_O_WRITE)) == 0) return UFS_ERR_BAD_PARAMS;
    SmphrLock hndl_lock(&hndl->smphr);
    ufs_inode* inode = hndl->inode;
    const uint8_t held = hndl->lock_kind;
    uint8_t kind = lock_kind;
    if ((flags & UFS_O_NOLOCK) != 0) {
        kind = held;
    } else if (lock_kind == UFS_FILE_LOCK_BY_MODE) {
        kind = (flags & UFS_O_WRITE) != 0 ? UFS_FILE_LOCK_EXCL : UFS_FILE_LOCK_SHARED;
    }
    if (kind > UFS_FILE_LOCK_EXCL) return UFS_ERR_BAD_PARAMS;

    bool taken = false;     // this call took a lock that was not held
    bool upgraded = false;  // this call turned shared into exclusive
    int32_t status = UFS_SUCCESS;
    if (kind == UFS_FILE_LOCK_SHARED && held == UFS_FILE_LOCK_NONE) {
        status = ufs_inode_access_lock_shared(inode, 0);
        taken = status >= 0;
    } else if (kind == UFS_FILE_LOCK_EXCL && held == UFS_FILE_LOCK_NONE) {
        status = ufs_inode_access_lock_excl(inode, 0);
        taken = status >= 0;
    } else if (kind == UFS_FILE_LOCK_EXCL && held == UFS_FILE_LOCK_SHARED) {
        status = ufs_inode_access_try_upgrade(inode);
        upgraded = status >= 0;
    }
    if (status >= 0 && hndl->fops->reopen != nullptr) {
        InodeLock inode_lock(inode);
        status = hndl->fops->reopen(inode, hndl->fs_data, flags, kind);
    }
    if (status < 0) {
        if (taken) ufs_inode_access_unlock(inode);
        if (upgraded) ufs_inode_access_downgrade(inode);
        return status;
    }
    uint8_t now_held =
        held == UFS_FILE_LOCK_NONE && taken ? kind : (upgraded ? UFS_FILE_LOCK_EXCL : held);
    if (kind == UFS_FILE_LOCK_SHARED && now_held == UFS_FILE_LOCK_EXCL) {
        status = ufs_inode_access_downgrade(inode);
        if (status < 0) return status;
        now_held = UFS_FILE_LOCK_SHARED;
    }
    if (kind == UFS_FILE_LOCK_NONE && now_held != UFS_FILE_LOCK_NONE) {
        ufs_inode_access_unlock(inode);
        now_held = UFS_FILE_LOCK_NONE;
    }
    if ((flags & UFS_O_WRITE) == 0) flags |= UFS_O_NOWRITE;
    hndl->flags = flags;
    hndl->lock_kind = now_held;
    return UFS_SUCCESS;
}

int32_t ufs_dir_readdir(int32_t number, UFS_dirent_struct* entry) {
    HandleUse use(number, kKindDir);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    InodeLock inode_lock(hndl->inode);
    for (;;) {
        if (hndl->position < 0) return UFS_ERR_END_OF_DIR;
        memset(entry, 0, sizeof(*entry));
        int32_t result =
            hndl->dops->readdir(hndl->inode, hndl->fs_data, entry, hndl->position == 0 ? 1 : 0);
        if (result < 0) {
            hndl->position = result;
            return result;
        }
        ++hndl->position;
        if (strcmp(entry->name, ".") == 0 || strcmp(entry->name, "..") == 0) continue;
        if ((hndl->flags & UFS_O_ATIME) != 0) return ufs_inode_atime_set(hndl->inode, ufs_now());
        return UFS_SUCCESS;
    }
}

int32_t ufs_dir_rewind(int32_t number) {
    HandleUse use(number, kKindDir);
    ufs_hndl* hndl = use.get();
    if (hndl == nullptr) return UFS_ERR_INVALID_HANDLE;
    SmphrLock hndl_lock(&hndl->smphr);
    hndl->position = 0;
    return UFS_SUCCESS;
}

namespace {
void set_fs_data(int32_t number, void* data) {
    TableLock table;
    ufs_hndl* hndl = table_find(number);
    if (hndl != nullptr && hndl->state == kStateOpening) hndl->fs_data = data;
}
}  // namespace

void ufs_file_set_fs_data(int32_t number, void* data) { set_fs_data(number, data); }
void ufs_dir_set_fs_data(int32_t number, void* data) { set_fs_data(number, data); }

int32_t ufs_generic_dir_open_hook(ufs_inode* /*inode*/, int32_t number, uint32_t /*open_flags*/) {
    auto* cursor = static_cast<uint64_t*>(calloc(1, sizeof(uint64_t)));
    if (cursor == nullptr) return UFS_ERR_NO_RESOURCES;
    ufs_dir_set_fs_data(number, cursor);
    return UFS_SUCCESS;
}

int32_t ufs_generic_dir_close_hook(ufs_inode* /*inode*/, void* dir_data) {
    free(dir_data);
    return UFS_SUCCESS;
}

int ufs_file_tree_cleanup() {
    int32_t victim = -1;
    int come_back = 0;
    {
        TableLock table;
        UTL_dict_lock_buckets(&my_files);
        UTL_dict_entry_type* head = &my_files.list_head;
        for (UTL_dict_entry_type* entry = head->next; entry != head; entry = entry->next) {
            if (entry->key == nullptr) continue;
            ufs_hndl* hndl = hndl_of(entry);
            if (hndl->state == kStateOpening) {
                come_back = 1;
            } else if (victim < 0 && !hndl->closing && ufs_inode_is_dismembered(hndl->inode)) {
                victim = hndl->number;
            }
        }
        UTL_dict_unlock_buckets(&my_files);
    }
    if (victim >= 0) {
        uint8_t kind = kKindFile;
        {
            TableLock table;
            ufs_hndl* hndl = table_find(victim);
            if (hndl != nullptr) kind = hndl->kind;
        }
        close_handle(victim, kind, false);
        come_back = 1;
    }
    return come_back;
}
