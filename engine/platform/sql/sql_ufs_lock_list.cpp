/*
 * Keeps SQLite's file locks inside this process, with one shared entry per path. Opening a file
 * acquires the path's entry, lock and unlock calls move both the file's own level and the entry's,
 * and release gives back what the file still holds. The entry counts opens and sharers and records
 * the strongest level above shared. One semaphore serializes access to the list.
 */
#include "engine/platform/sql/sql_ufs_lock_list.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"

namespace {

// The levels rise in this order from 0 to 4, which comparisons such as level >= kPending rely on.
constexpr uint8_t kNone = SQLITE_LOCK_NONE;
constexpr uint8_t kShared = SQLITE_LOCK_SHARED;
constexpr uint8_t kReserved = SQLITE_LOCK_RESERVED;
constexpr uint8_t kPending = SQLITE_LOCK_PENDING;
constexpr uint8_t kExclusive = SQLITE_LOCK_EXCLUSIVE;

// Guards the list and every field of every entry.
TSK_smphr_type my_lock_list_smphr = TSK_SMPHR_STATIC_INIT;
sql_ufs_lock_entry* my_lock_list = nullptr;

// Holds the semaphore for a scope, so that every early return releases it.
class ListLock {
public:
    ListLock() { TSK_reserve_smphr(&my_lock_list_smphr); }
    ~ListLock() { TSK_release_smphr(&my_lock_list_smphr); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
};

// The caller must hold ListLock. Paths match byte for byte, so two spellings of one file would get
// separate entries and not see each other's locks.
sql_ufs_lock_entry* find(const char* path) {
    for (sql_ufs_lock_entry* entry = my_lock_list; entry != nullptr; entry = entry->next) {
        if (strcmp(entry->path, path) == 0) return entry;
    }
    return nullptr;
}

void unlink_entry(sql_ufs_lock_entry* entry) {
    if (entry->prev != nullptr) {
        entry->prev->next = entry->next;
    } else {
        my_lock_list = entry->next;
    }
    if (entry->next != nullptr) entry->next->prev = entry->prev;
}

}  // namespace

sql_ufs_lock_entry* sql_ufs_lock_acquire(const char* path) {
    if (path == nullptr) return nullptr;
    ListLock lock;
    sql_ufs_lock_entry* entry = find(path);
    if (entry != nullptr) {
        ++entry->opens;
        return entry;
    }
    // The zeroed memory already means no lock, no sharers and no neighbours in the list.
    entry = static_cast<sql_ufs_lock_entry*>(calloc(1, sizeof(sql_ufs_lock_entry)));
    if (entry == nullptr) return nullptr;
    entry->path = strdup(path);
    if (entry->path == nullptr) {
        free(entry);
        return nullptr;
    }
    entry->opens = 1;
    entry->next = my_lock_list;
    if (my_lock_list != nullptr) my_lock_list->prev = entry;
    my_lock_list = entry;
    return entry;
}

void sql_ufs_lock_release(sql_ufs_lock_entry* entry, uint8_t* file_level) {
    if (entry == nullptr) return;
    ListLock lock;
    if (*file_level > kShared) {
        // Whatever this file held above shared was the path's strongest level.
        entry->level = kNone;
        --entry->sharers;
    } else if (*file_level == kShared) {
        --entry->sharers;
    }
    *file_level = kNone;
    // With two opens of a path, the first release leaves 1 and keeps the entry; the second reaches
    // 0 and frees it, so no caller may use the pointer after its own release.
    if (--entry->opens <= 0) {
        unlink_entry(entry);
        free(entry->path);
        free(entry);
    }
}

// Example: A and B hold shared, so sharers is 2. A takes reserved, then asks for exclusive and
// gets SQLITE_BUSY with pending held. Once B unlocks, sharers is 1 and A's next request succeeds.
int sql_ufs_lock(sql_ufs_lock_entry* entry, uint8_t* file_level, int wanted) {
    if (entry == nullptr || file_level == nullptr) return SQLITE_MISUSE;
    ListLock lock;
    const uint8_t held = *file_level;
    // Pending is only ever taken on the way to exclusive, never asked for.
    if (wanted > kExclusive || wanted == kPending || wanted < held) return SQLITE_MISUSE;
    if (wanted == held) return SQLITE_OK;
    if (wanted == kReserved && held != kShared) return SQLITE_MISUSE;

    switch (wanted) {
        case kShared:
            // A reserved lock still lets new readers in; pending and exclusive do not.
            if (entry->level >= kPending) return SQLITE_BUSY;
            ++entry->sharers;
            *file_level = kShared;
            return SQLITE_OK;
        case kReserved:
            if (entry->level >= kReserved) return SQLITE_BUSY;
            entry->level = kReserved;
            *file_level = kReserved;
            return SQLITE_OK;
        case kExclusive:
            // The count includes the asking file's own shared lock, so 2 means at least one other
            // reader.
            if (entry->sharers >= 2) {
                // Others still read: hold pending so that no new reader
                // comes in until they have left.
                entry->level = kPending;
                *file_level = kPending;
                return SQLITE_BUSY;
            }
            entry->level = kExclusive;
            *file_level = kExclusive;
            return SQLITE_OK;
        default:
            return SQLITE_MISUSE;
    }
}

int sql_ufs_unlock(sql_ufs_lock_entry* entry, uint8_t* file_level, int level) {
    if (entry == nullptr || file_level == nullptr) return SQLITE_MISUSE;
    if (level >= *file_level) return SQLITE_OK;
    ListLock lock;
    // Only a file above shared owns the entry's level; a plain reader leaving must not disturb
    // another file's reserved lock.
    if (*file_level > kShared) entry->level = static_cast<uint8_t>(level);
    // A file going down to shared stays counted as a sharer.
    if (level == kNone && *file_level > kNone) --entry->sharers;
    *file_level = static_cast<uint8_t>(level);
    return SQLITE_OK;
}

uint8_t sql_ufs_lock_level(const sql_ufs_lock_entry* entry) {
    if (entry == nullptr) return kNone;
    ListLock lock;
    return entry->level;
}

bool sql_ufs_lock_peek(const char* path, sql_ufs_lock_entry* out) {
    if (path == nullptr || out == nullptr) return false;
    ListLock lock;
    const sql_ufs_lock_entry* entry = find(path);
    if (entry == nullptr) return false;
    *out = *entry;
    // The entry's own path and neighbours may be freed once the semaphore is released, so the copy
    // gets the caller's path and no links.
    out->path = const_cast<char*>(path);
    out->prev = nullptr;
    out->next = nullptr;
    return true;
}
