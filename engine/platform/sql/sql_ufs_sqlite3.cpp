/*
 * Plugs SQLite into the engine's unified file system through a table of file-system methods and a
 * table of file methods. Opening translates SQLite's flags, converts the UTF-8 name to the system
 * encoding, opens a descriptor and takes the lock entry shared by the open files of that path.
 * Later calls reach that state by casting SQLite's file pointer back to the record filled in by
 * the open. Reads, writes and syncs go to the descriptor, while locking goes to the process-wide
 * lock list. The record table must be registered before SQLite can find the layer by name.
 */
#include "engine/platform/sql/sql_ufs_sqlite3.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/cnv/utl_time.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/sql/sql_ufs_lock_list.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/utl/utl_rand.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

// What SQLite allocates for each open file (szOsFile bytes).
struct sql_ufs_file {
    // Must stay the first field: SQLite sees this record as an sqlite3_file, whose only member is
    // the methods pointer.
    const sqlite3_io_methods* methods;
    int32_t fd;
    // Shared with the other open files of the same path, and held from a successful open until
    // close.
    sql_ufs_lock_entry* lock;
    // The level this file itself holds, as opposed to the strongest one on the path, which the
    // entry keeps.
    uint8_t lock_level;
};

constexpr uint16_t kUtf8CodePage = 65001;
constexpr char kTempPrefix[] = "etilqs_";
// SQLite's Julian day of the engine's epoch, 1989-12-31 00:00:00 UTC.
constexpr double kEpochJulianDay = 2447891.5;
constexpr double kSecondsPerDay = 86400.0;
constexpr int kSectorSizeBytes = 512;
constexpr int kLockStateQuery = SQLITE_FCNTL_LOCKSTATE;

sql_ufs_file* as_file(sqlite3_file* file) { return reinterpret_cast<sql_ufs_file*>(file); }

// The unified file system speaks the system encoding; SQLite hands UTF-8.
char* to_system(const char* utf8) { return UNI_cnvrt_to_sys_alloc(utf8, kUtf8CodePage, nullptr); }

// Read access is always asked for. The exclusive flag counts only together with create, so
// READWRITE|CREATE gives read, write and create, while EXCLUSIVE without CREATE adds nothing.
uint32_t translate_flags(int sqlite_flags) {
    uint32_t flags = UFS_O_READ;
    if (sqlite_flags & SQLITE_OPEN_READWRITE) flags |= UFS_O_WRITE;
    if (sqlite_flags & SQLITE_OPEN_CREATE) {
        flags |= UFS_O_CREAT;
        if (sqlite_flags & SQLITE_OPEN_EXCLUSIVE) flags |= UFS_O_EXCL;
    }
    if (sqlite_flags & SQLITE_OPEN_DELETEONCLOSE) flags |= UFS_O_DELETE_ON_CLOSE;
    return flags;
}

// ---------------------------------------------------------------------------
// File methods

int file_close(sqlite3_file* base) {
    sql_ufs_file* file = as_file(base);
    // The release gives up whatever level the file still holds and may free the entry, so the
    // pointer is cleared right after it.
    sql_ufs_lock_release(file->lock, &file->lock_level);
    file->lock = nullptr;
    const int32_t status = UFS_close(file->fd);
    file->fd = -1;
    return status < 0 ? SQLITE_IOERR : SQLITE_OK;
}

// Keeps reading until count bytes arrived or the file ended. With count 100 and 60 bytes left in
// the file, the first pass brings 60, the next brings 0, and the last 40 bytes of the buffer are
// zeroed before the short read is reported.
int file_read(sqlite3_file* base, void* buffer, int count, sqlite3_int64 offset) {
    sql_ufs_file* file = as_file(base);
    auto* bytes = static_cast<unsigned char*>(buffer);
    int done = 0;
    while (done < count) {
        const int32_t got =
            UFS_pread(file->fd, bytes + done, static_cast<uint32_t>(count - done), offset + done);
        if (got < 0) return SQLITE_IOERR_READ;
        if (got == 0) break;
        done += got;
    }
    if (done < count) {
        // SQLite relies on the missing tail reading as zeros.
        memset(bytes + done, 0, static_cast<size_t>(count - done));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int file_write(sqlite3_file* base, const void* data, int count, sqlite3_int64 offset) {
    sql_ufs_file* file = as_file(base);
    const auto* bytes = static_cast<const unsigned char*>(data);
    int done = 0;
    while (done < count) {
        const int32_t put =
            UFS_pwrite(file->fd, bytes + done, static_cast<uint32_t>(count - done), offset + done);
        // A write that makes no progress ends the loop too, otherwise a result of 0 would repeat
        // forever. Errors and lack of progress are both reported as a full disk.
        if (put <= 0) return SQLITE_FULL;
        done += put;
    }
    return SQLITE_OK;
}

int file_truncate(sqlite3_file* base, sqlite3_int64 size) {
    sql_ufs_file* file = as_file(base);
    // The position has to land exactly on size before the file is cut there. It stays there
    // afterwards; reads and writes here pass their own offsets.
    if (UFS_lseek(file->fd, size, UFS_SEEK_SET) != size) return SQLITE_IOERR_TRUNCATE;
    if (UFS_ftruncate(file->fd, size) < 0) return SQLITE_IOERR_TRUNCATE;
    return SQLITE_OK;
}

int file_sync(sqlite3_file* base, int flags) {
    sql_ufs_file* file = as_file(base);
    // The low four bits hold the kind of sync; the mask drops SQLite's separate data-only flag, so
    // it does not affect the choice.
    switch (flags & 0x0F) {
        case SQLITE_SYNC_NORMAL:
            return UFS_fsync(file->fd) < 0 ? SQLITE_ERROR : SQLITE_OK;
        case SQLITE_SYNC_FULL:
            UFS_sync();
            return SQLITE_OK;
        default:
            return SQLITE_OK;
    }
}

// Moves the descriptor's position and back: SQLite serialises the calls on
// one file, so nobody reads the position in between.
int file_size(sqlite3_file* base, sqlite3_int64* size) {
    sql_ufs_file* file = as_file(base);
    const int64_t position = UFS_tell(file->fd);
    if (position < 0) return SQLITE_IOERR_FSTAT;
    const int64_t end = UFS_lseek(file->fd, 0, UFS_SEEK_END);
    if (end < 0) return SQLITE_IOERR_SEEK;
    // The size is stored only after the old position is back, so a failure leaves the caller's
    // value untouched.
    if (UFS_lseek(file->fd, position, UFS_SEEK_SET) < 0) return SQLITE_IOERR_SEEK;
    *size = end;
    return SQLITE_OK;
}

int file_lock(sqlite3_file* base, int level) {
    if (base == nullptr) return SQLITE_MISUSE;
    sql_ufs_file* file = as_file(base);
    // The file's level goes by address, so that the lock list can change it together with the
    // shared entry.
    return sql_ufs_lock(file->lock, &file->lock_level, level);
}

int file_unlock(sqlite3_file* base, int level) {
    if (base == nullptr) return SQLITE_MISUSE;
    sql_ufs_file* file = as_file(base);
    return sql_ufs_unlock(file->lock, &file->lock_level, level);
}

// Looks at the path's level, not this file's, so a reserved lock held through another connection
// of the process counts, and so does the file's own.
int file_check_reserved_lock(sqlite3_file* base, int* out) {
    *out = sql_ufs_lock_level(as_file(base)->lock) >= SQLITE_LOCK_RESERVED ? 1 : 0;
    return SQLITE_OK;
}

int file_control(sqlite3_file* base, int operation, void* argument) {
    if (operation == kLockStateQuery) {
        *static_cast<int*>(argument) = sql_ufs_lock_level(as_file(base)->lock);
        return SQLITE_OK;
    }
    // Tells SQLite that the operation is not handled here, which it does not take for a failure.
    return SQLITE_NOTFOUND;
}

int file_sector_size(sqlite3_file*) { return kSectorSizeBytes; }

// No flags means no promises about atomic or ordered writes, so SQLite keeps its full journalling
// precautions.
int file_device_characteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods kFileMethods = {
    1,
    file_close,
    file_read,
    file_write,
    file_truncate,
    file_sync,
    file_size,
    file_lock,
    file_unlock,
    file_check_reserved_lock,
    file_control,
    file_sector_size,
    file_device_characteristics,
    nullptr,  // shared memory: none
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // memory mapping: none
    nullptr,
};

// ---------------------------------------------------------------------------
// File-system methods

int vfs_open(sqlite3_vfs*, const char* name, sqlite3_file* base, int flags, int* out_flags) {
    sql_ufs_file* file = as_file(base);
    // SQLite calls close after a failed open if the methods pointer is set. It is therefore
    // cleared first and assigned only once the descriptor and the lock entry are both in place.
    memset(file, 0, sizeof(*file));
    file->fd = -1;
    const uint32_t ufs_flags = translate_flags(flags);

    char* path = nullptr;
    int32_t fd = -1;
    if (name != nullptr) {
        path = to_system(name);
        if (path == nullptr) return SQLITE_NOMEM;
        fd = UFS_open(path, ufs_flags);
    } else {
        char name_template[sizeof(kTempPrefix) + 8];
        snprintf(name_template, sizeof(name_template), "%s/%sXXXXXX", "", kTempPrefix);
        path = strdup(name_template);
        if (path == nullptr) return SQLITE_NOMEM;
        // Fills in the X characters of path in place, which is why it is a writable copy, and the
        // lock entry below is then keyed by the final name.
        fd = UFS_mkostemp(path, ufs_flags);
    }
    if (fd < 0) {
        free(path);
        return SQLITE_CANTOPEN;
    }

    sql_ufs_lock_entry* lock = sql_ufs_lock_acquire(path);
    // The lock entry keeps its own copy of the path, so this one can go on success and failure
    // alike.
    free(path);
    if (lock == nullptr) {
        UFS_close(fd);
        return SQLITE_NOMEM;
    }
    file->fd = fd;
    file->lock = lock;
    file->lock_level = SQLITE_LOCK_NONE;
    file->methods = &kFileMethods;
    if (out_flags != nullptr) *out_flags = flags;
    return SQLITE_OK;
}

int vfs_delete(sqlite3_vfs*, const char* name, int sync_dir) {
    char* path = to_system(name);
    if (path == nullptr) return SQLITE_NOMEM;
    const int32_t status = UFS_unlink(path);
    free(path);
    // A journal that is not there is already deleted.
    if (status < 0 && status != UFS_ERR_FILE_NOT_FOUND && status != UFS_ERR_INVALID_PATH) {
        return SQLITE_IOERR_DELETE;
    }
    if (sync_dir) UFS_sync();
    return SQLITE_OK;
}

int vfs_access(sqlite3_vfs*, const char* name, int kind, int* out) {
    *out = 0;
    int32_t mode = 0;
    switch (kind) {
        case SQLITE_ACCESS_EXISTS:
            mode = 0x0;
            break;
        case SQLITE_ACCESS_READWRITE:
            mode = 0x3;
            break;
        case SQLITE_ACCESS_READ:
            mode = 0x1;
            break;
        default:
            return SQLITE_ERROR;
    }
    char* path = to_system(name);
    if (path == nullptr) return SQLITE_NOMEM;
    *out = UFS_access(path, mode) == 0 ? 1 : 0;
    free(path);
    return SQLITE_OK;
}

int vfs_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
    if (size <= 0) return SQLITE_ERROR;
    const size_t length = strlen(name);
    // The size includes the terminator: with size 10 a name of 9 bytes fits, while one of 10 is
    // cut to 9 and answered with an error.
    if (length + 1 > static_cast<size_t>(size)) {
        memcpy(out, name, static_cast<size_t>(size) - 1);
        out[size - 1] = '\0';
        return SQLITE_ERROR;
    }
    memcpy(out, name, length + 1);
    return SQLITE_OK;
}

int vfs_randomness(sqlite3_vfs*, int count, char* buffer) {
    if (count <= 0) return 0;
    UTL_rand_data(buffer, static_cast<size_t>(count));
    return count;
}

int vfs_sleep(sqlite3_vfs*, int microseconds) {
    // Rounds up so that a short wait does not become none: 1500 microseconds give 2 milliseconds,
    // and 2000 is returned as the time asked of the task system.
    const int milliseconds = microseconds <= 0 ? 0 : (microseconds + 999) / 1000;
    TSK_suspend(milliseconds);
    return milliseconds * 1000;
}

int vfs_current_time(sqlite3_vfs*, double* out) {
    // Seconds since the engine's epoch become days and are added to the epoch's Julian day. For
    // example, 43200 seconds give 0.5 + 2447891.5 = 2447892.0, noon of the first day, as Julian
    // days begin at noon.
    uint32_t seconds = 0;
    if (!UTL_get_date_time(&seconds)) return SQLITE_ERROR;
    *out = static_cast<double>(seconds) / kSecondsPerDay + kEpochJulianDay;
    return SQLITE_OK;
}

int vfs_last_error(sqlite3_vfs*, int size, char* buffer) {
    const char* text = UFS_error_str_a(UFS_errno());
    const size_t length = strlen(text);
    // Without a buffer the answer only says whether there is any error text.
    if (buffer == nullptr) return length != 0 ? 1 : 0;
    if (size > 0 && length < static_cast<size_t>(size)) {
        memcpy(buffer, text, length + 1);
        return 0;
    }
    if (size > 0) memcpy(buffer, text, static_cast<size_t>(size));
    return 1;
}

// Not const, because registration links the record into SQLite's list through its next pointer.
// SQLite keeps using the record itself, so it needs static lifetime.
sqlite3_vfs my_vfs = {
    1,
    static_cast<int>(sizeof(sql_ufs_file)),
    SQL_UFS_MAX_PATH,
    nullptr,
    SQL_UFS_VFS_NAME,
    nullptr,
    vfs_open,
    vfs_delete,
    vfs_access,
    vfs_full_pathname,
    nullptr,  // dynamic libraries: none
    nullptr,
    nullptr,
    nullptr,
    vfs_randomness,
    vfs_sleep,
    vfs_current_time,
    vfs_last_error,
    nullptr,  // later versions' methods: none
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

int sql_ufs_pwrp() { return sqlite3_vfs_register(&my_vfs, 0); }

sqlite3_vfs* sql_ufs_vfs() { return &my_vfs; }
