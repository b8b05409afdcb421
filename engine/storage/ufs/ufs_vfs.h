#pragma once
// Unified file system: the public, POSIX-like file interface. Every engine
// component reads and writes files through these operations, never through
// the platform's own calls.
//
// Paths are UTF-8 texts in the engine's single tree; the operations that
// resolve paths take absolute paths ("/..."). Every operation that can fail
// answers a status code of engine/storage/ufs/ufs.h and, unless its comment
// says otherwise, records a negative answer as the calling thread's last
// error (UFS_errno); success leaves the last error alone. Texts handed back
// (paths, link targets) are new heap texts that the caller frees with free().

#include <cstdarg>
#include <cstdint>

#include "engine/storage/ufs/ufs.h"

// ---------------------------------------------------------------------------
// Open flags

constexpr uint32_t UFS_O_APPEND = 0x001;           // every write goes to the end of the file
constexpr uint32_t UFS_O_CREAT = 0x002;            // create the file when it does not exist
constexpr uint32_t UFS_O_EXCL = 0x004;             // with UFS_O_CREAT: -6 when it exists
constexpr uint32_t UFS_O_TRUNC = 0x008;            // cut the file to length 0 once it is open
constexpr uint32_t UFS_O_NOLOCK = 0x010;           // take no access lock on the file
constexpr uint32_t UFS_O_READ = 0x020;             // open for reading
constexpr uint32_t UFS_O_WRITE = 0x040;            // open for writing
constexpr uint32_t UFS_O_SYNC = 0x080;             // flush to storage after every write
constexpr uint32_t UFS_O_NOWRITE = 0x100;          // set by the open-file layer; never passed
constexpr uint32_t UFS_O_ATIME = 0x200;            // reads update the access time
constexpr uint32_t UFS_O_DELETE_ON_CLOSE = 0x400;  // remove the file when it is closed
constexpr uint32_t UFS_O_ALTIO = 0x800;            // use the driver's alternative read and write

// Access modes of UFS_access.
constexpr int32_t UFS_ACCESS_EXISTS = 0x0;
constexpr int32_t UFS_ACCESS_WRITE = 0x2;

// Lock kinds of UFS_flock.
constexpr int32_t UFS_LOCK_NONE = 0;
constexpr int32_t UFS_LOCK_SHARED = 1;
constexpr int32_t UFS_LOCK_EXCL = 2;

// Origins of UFS_lseek.
constexpr int32_t UFS_SEEK_SET = 0;
constexpr int32_t UFS_SEEK_CUR = 1;
constexpr int32_t UFS_SEEK_END = 2;

// Flag of UFS_rmtree: keep the emptied directory itself.
constexpr uint32_t UFS_RMTREE_KEEP_ROOT = 0x1;

// ---------------------------------------------------------------------------
// Power-up and errors

// Each of the three runs once until the next: a power-up of a file system
// already up, or a second start, does nothing.
void UFS_pwrp();
// Starts the components and mounts the default mount table; a row that
// cannot be mounted leaves its branch unmounted.
void UFS_init();
void UFS_pwrdn();
// Between UFS_init and UFS_pwrdn: its paths can be asked for.
bool UFS_is_initialised();

using UFS_chkdsk_abort_check_cb = int (*)(void* context);
void UFS_chkdsk_set_abort_check_cb(UFS_chkdsk_abort_check_cb callback,
                                   void* context);  // does nothing

// The calling thread's last error; 0 when none. Records nothing.
int32_t UFS_errno();
// The code's text, "Unknown Error" for a code not in the table. Static texts.
const char* UFS_error_str(int32_t code);
const char* UFS_error_str_a(int32_t code);

// ---------------------------------------------------------------------------
// Path texts: pure string work on any text; they record no error.

// The directory part ("." or "/" when it is empty); null for text that is not
// valid UTF-8 or without memory.
char* UFS_dirname(const char* path);
// The last component (empty after a trailing "/"); null as for UFS_dirname.
char* UFS_basename(const char* path);
// Cuts path in place at the end of its directory part and answers the last
// component inside it; null, path unchanged, for a path without "/" or "/".
char* UFS_pathsplit(char* path);
// The texts up to a null argument joined with "/"; null without memory.
char* UFS_path_join_args(const char* first, ...);
// The canonical path of an existing object; *out (may be null) receives the
// text only on success.
int32_t UFS_realpath(const char* path, char** out);
// The canonical form of a path that need not exist; *out is null first and
// on every failure.
int32_t UFS_realpath_arb(const char* path, char** out);

// ---------------------------------------------------------------------------
// Objects by path

int32_t UFS_access(const char* path, int32_t mode);
int32_t UFS_file_exists(const char* path);  // 1 or 0
int32_t UFS_stat(const char* path, ufs_stat_info* info);
int32_t UFS_lstat(const char* path, ufs_stat_info* info);
int32_t UFS_vstat(const char* path, ufs_vstat_info* info);
int32_t UFS_mkdir(const char* path);
int32_t UFS_mkpath(const char* path);
int32_t UFS_rmdir(const char* path);
int32_t UFS_unlink(const char* path);
int32_t UFS_secure_unlink(const char* path, int32_t method);
int32_t UFS_rename(const char* old_path, const char* new_path);
int32_t UFS_symlink(const char* link_path, const char* target);
int32_t UFS_readlink(const char* path, char** out);
int32_t UFS_set_attr(const char* path, uint8_t attributes);
int32_t UFS_utime(const char* path, uint32_t atime, uint32_t ctime, uint32_t mtime);
int32_t UFS_copy(const char* source, const char* destination);
int32_t UFS_copy_unique(const char* source, char* name_template, int32_t suffix_length);
int32_t UFS_copytree(const char* source, const char* destination);
int32_t UFS_rmtree(const char* path, uint32_t flags);

// ---------------------------------------------------------------------------
// Descriptors

int32_t UFS_open(const char* path, uint32_t flags);
int32_t UFS_close(int32_t fd);
int32_t UFS_read(int32_t fd, void* buffer, uint32_t count);
int32_t UFS_write(int32_t fd, const void* data, uint32_t count);
int32_t UFS_readv(int32_t fd, const UFS_iovec* vectors, uint32_t count);
int32_t UFS_writev(int32_t fd, const UFS_iovec* vectors, uint32_t count);
int32_t UFS_pread(int32_t fd, void* buffer, uint32_t count, int64_t offset);
int32_t UFS_pwrite(int32_t fd, const void* data, uint32_t count, int64_t offset);
int32_t UFS_preadv(int32_t fd, const UFS_iovec* vectors, uint32_t count, int64_t offset);
int32_t UFS_pwritev(int32_t fd, const UFS_iovec* vectors, uint32_t count, int64_t offset);
int64_t UFS_lseek(int32_t fd, int64_t offset, int32_t origin);
int64_t UFS_tell(int32_t fd);
int32_t UFS_ftruncate(int32_t fd, int64_t length);
int32_t UFS_fallocate(int32_t fd, int64_t offset, int64_t length);
int32_t UFS_fstat(int32_t fd, ufs_stat_info* info);
int32_t UFS_fsync(int32_t fd);
int32_t UFS_flock(int32_t fd, int32_t kind, int32_t timeout_ms);
int32_t UFS_funlock(int32_t fd);
int32_t UFS_futime(int32_t fd, uint32_t atime, uint32_t ctime, uint32_t mtime);
int32_t UFS_fhprintf(int32_t fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t UFS_vfhprintf(int32_t fd, const char* format, va_list values)
    __attribute__((format(printf, 2, 0)));
int32_t UFS_copy_fd(int32_t source_fd, int32_t destination_fd);
int32_t UFS_mkostemps(char* name_template, int32_t suffix_length, uint32_t flags);
int32_t UFS_mkstemp(char* name_template);
int32_t UFS_mkostemp(char* name_template, uint32_t flags);
int32_t UFS_mkstemps(char* name_template, int32_t suffix_length);

// ---------------------------------------------------------------------------
// Open directories

int32_t UFS_opendir(const char* path);
int32_t UFS_closedir(int32_t fd);
int32_t UFS_readdir(int32_t fd, UFS_dirent_struct* entry);  // 0, or -2 after the last
int32_t UFS_rewinddir(int32_t fd);
int32_t UFS_dstat(int32_t fd, ufs_stat_info* info);
int32_t UFS_dsync(int32_t fd);

// ---------------------------------------------------------------------------
// Volumes

// A null, empty or "/" mount point mounts the root partition.
int32_t UFS_mount(const char* device_path, const char* mount_point, uint8_t fs_id, uint32_t flags,
                  const char* options);
// A null or empty path means "/"; the path must name a partition's root.
int32_t UFS_unmount(const char* path, int32_t force);
int32_t UFS_vol_clean(const char* path, uint32_t flags, uint64_t arg_a, uint64_t arg_b);
void UFS_sync();
