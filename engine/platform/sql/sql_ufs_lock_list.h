#pragma once
// Locks of the SQLite file layer over the unified file system. The unified
// file system takes no byte-range locks, so the connections of this process
// arbitrate among themselves: one lock entry per open path, in a
// process-wide list guarded by one task semaphore.
//
// Levels are SQLite's: 0 none, 1 shared, 2 reserved, 3 pending, 4 exclusive.
// The locks exclude nothing in another process.

#include <cstdint>

struct sql_ufs_lock_entry {
    char* path;       // the entry's own copy
    int32_t opens;    // open files on this path
    int32_t sharers;  // files of them that hold at least shared
    uint8_t level;    // strongest level above shared held on the path
    sql_ufs_lock_entry* prev;
    sql_ufs_lock_entry* next;
};

// The entry of path with its opens raised by one, made (opens 1) at the head
// of the list when there is none. Null when memory ran out.
sql_ufs_lock_entry* sql_ufs_lock_acquire(const char* path);

// Leaves the level *file_level held through the entry (set to 0), lowers the
// entry's opens and frees the entry after its last open.
void sql_ufs_lock_release(sql_ufs_lock_entry* entry, uint8_t* file_level);

// SQLite's lock and unlock of one file that holds *file_level on the entry.
// Answers SQLite result codes (SQLITE_OK, SQLITE_BUSY, SQLITE_MISUSE).
int sql_ufs_lock(sql_ufs_lock_entry* entry, uint8_t* file_level, int wanted);
int sql_ufs_unlock(sql_ufs_lock_entry* entry, uint8_t* file_level, int level);

// The entry's level, read under the list's semaphore.
uint8_t sql_ufs_lock_level(const sql_ufs_lock_entry* entry);

// A copy of the entry of path taken under the semaphore (prev and next null,
// path borrowed from the caller); false when no file has path open. For tests
// and diagnostics.
bool sql_ufs_lock_peek(const char* path, sql_ufs_lock_entry* out);
