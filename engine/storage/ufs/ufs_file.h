#pragma once
// Open files and directories of the unified file system: the handle table
// that turns inodes into descriptors, and the calls into the drivers' file and
// directory operations with the right locks held.
//
// Lock order: the handle-table semaphore "&my_file_smphr" (held only for a
// few instructions, never across a driver call or another lock), then a
// handle's semaphore "&hndl->smphr", then the inode's lock.
//
// Every operation answers 0 or a count on success and a status code of
// engine/storage/ufs/ufs.h on failure; a number that is not an open handle of
// the right kind answers -17. Nothing here records the thread's last error:
// the public layer does.

#include <cstdint>

#include "engine/storage/ufs/ufs.h"

struct ufs_inode;

// Lock kinds of the open and lock operations.
constexpr uint8_t UFS_FILE_LOCK_NONE = 0;
constexpr uint8_t UFS_FILE_LOCK_SHARED = 1;
constexpr uint8_t UFS_FILE_LOCK_EXCL = 2;
constexpr uint8_t UFS_FILE_LOCK_BY_MODE = 255;  // exclusive with UFS_O_WRITE, else shared

void ufs_file_pwrp();
void ufs_file_init();
// Frees every handle left, without calling the drivers.
void ufs_file_pwrdn();

// The new descriptor; -15 unless the inode is a file or device (directory).
int32_t ufs_file_open(ufs_inode* inode, uint32_t flags, uint8_t lock_kind);
int32_t ufs_dir_open(ufs_inode* inode);
int32_t ufs_file_close(int32_t number);
int32_t ufs_dir_close(int32_t number);

int32_t ufs_file_readv(int32_t number, const UFS_iovec* iov, uint32_t count);
int32_t ufs_file_writev(int32_t number, const UFS_iovec* iov, uint32_t count);
int32_t ufs_file_preadv(int32_t number, const UFS_iovec* iov, uint32_t count, int64_t offset);
int32_t ufs_file_pwritev(int32_t number, const UFS_iovec* iov, uint32_t count, int64_t offset);
// The new position; -1 when it would be negative (the end-of-file mark).
int64_t ufs_file_seek(int32_t number, int64_t offset, int32_t origin);
// The position, -1 at the end-of-file mark; 0 for a number that is not open.
int64_t ufs_file_tell(int32_t number);
int ufs_file_is_eof(int32_t number);
int32_t ufs_file_truncate(int32_t number, int64_t length);
int32_t ufs_file_allocate(int32_t number, int64_t offset, int64_t length);
int32_t ufs_file_stat(int32_t number, ufs_stat_info* out);
int32_t ufs_dir_stat(int32_t number, ufs_stat_info* out);
int32_t ufs_file_blk_stat(int32_t number, ufs_blk_stat* out);
int32_t ufs_file_sync(int32_t number);
int32_t ufs_dir_sync(int32_t number);
int32_t ufs_file_lock(int32_t number, uint8_t kind, int32_t timeout_ms);
int32_t ufs_file_futime(int32_t number, uint32_t atime, uint32_t ctime, uint32_t mtime);
int32_t ufs_file_reopen(int32_t number, uint32_t flags, uint8_t lock_kind);
int32_t ufs_dir_readdir(int32_t number, UFS_dirent_struct* entry);
int32_t ufs_dir_rewind(int32_t number);

// Driver calls from their open operations: store the driver's data of a
// handle still being opened; any other number is ignored.
void ufs_file_set_fs_data(int32_t number, void* data);
void ufs_dir_set_fs_data(int32_t number, void* data);

// Directory open and close hooks for drivers that keep no stream: the data is
// a zeroed 64-bit position that the driver's readdir owns.
int32_t ufs_generic_dir_open_hook(ufs_inode* inode, int32_t number, uint32_t open_flags);
int32_t ufs_generic_dir_close_hook(ufs_inode* inode, void* dir_data);

// Report hook of the table's internal failures; does nothing.
void ufs_rpt_err_hndlr(const char* file, int line, int32_t code);
