#pragma once
// The host driver "posixfs" (id 8): a partition backed by a directory of the
// platform's file system, every operation made relative to the open
// descriptor of the parent directory so that a unified path never leaves the
// partition's directory. Also the copies between the unified tree and
// platform paths.
//
// Mount options (";"-separated, "\" escapes): "root=<platform directory>"
// (required, once), "fmask=<octal>" and "dmask=<octal>" (modes of created
// files and directories, default 0660 and 0770, never 0).

#include <cstdint>

// Registers the driver.
void ufs_posixfs_pwrp();
void ufs_posixfs_init();
void ufs_posixfs_pwrdn();

// The platform error number as a status code of engine/storage/ufs/ufs.h.
int32_t ufs_posix_err(int error_number);

// The bridges below take platform (host) paths by design: they reach the
// host's file system directly, outside every partition. A caller passes only
// paths it built itself from the app's own folders, never a path made from
// outside input (a file name from a chart, a download or a user), which
// could name any host file the process may read or write.
//
// Copies a platform file into the unified tree (the unified path opened with
// open_flags, UFS_O_ flags). 0 or a status code.
int32_t UFS_copy_from_posix(const char* platform_path, const char* path, uint32_t open_flags);
// The copy loop between an open platform descriptor and a descriptor; closes
// nothing.
int32_t UFS_copy_from_posix_hndl(int platform_fd, int32_t fd);
// Copies a unified file to a platform path opened with platform_flags (the
// platform's O_ flags; a file it creates gets mode 0660).
int32_t UFS_copy_to_posix(const char* path, const char* platform_path, int platform_flags);
int32_t UFS_copy_to_posix_hndl(int32_t fd, int platform_fd);
// A new heap text (free()) with the platform path of the object the unified
// path names, or null (also for objects outside a posixfs partition). The
// answer is a host path: hand it only to the platform's own calls, and never
// build it into a path from outside input (see above).
char* UFS_get_posix_path(const char* path);
