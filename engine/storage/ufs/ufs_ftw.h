#pragma once
// File-tree walk of the unified file system, in the manner of the POSIX
// nftw: a function is called for every entry below a start path. The walk
// uses only the public operations, so it crosses mounts like any caller.
//
// A walk that follows symbolic links never enters a directory that is
// already one of the directories it is inside of (a link to an ancestor, a
// partition mounted inside itself): it ends with -22 "Too Many Symlinks"
// instead of going round for ever. Below a followed link the walk also goes
// at most UFS_FTW_MAX_LINKED_LEVELS levels deeper, for objects whose driver
// gives no identity to compare.

#include <cstdint>

struct ufs_stat_info;

// Walk flags.
constexpr uint32_t UFS_FTW_POST_ORDER = 0x01;    // a directory after its contents
constexpr uint32_t UFS_FTW_ONE_VOLUME = 0x02;    // skip directories of other volumes
constexpr uint32_t UFS_FTW_PHYSICAL = 0x04;      // report links, never follow them
constexpr uint32_t UFS_FTW_STEER = 0x08;         // the function's result steers the walk
constexpr uint32_t UFS_FTW_REPORT_START = 0x10;  // report the start path itself too

// Entry kinds (third argument of the function).
constexpr int32_t UFS_FTW_KIND_OTHER = 0x00;  // a device
constexpr int32_t UFS_FTW_KIND_FILE = 0x01;
constexpr int32_t UFS_FTW_KIND_DIR = 0x02;
constexpr int32_t UFS_FTW_KIND_DIR_POST = 0x04;  // with 0x02: reported after its contents
constexpr int32_t UFS_FTW_KIND_LINK = 0x08;      // link not followed, or its target is missing
constexpr int32_t UFS_FTW_KIND_LINK_BROKEN =
    0x10;  // with 0x08: a followed link's target is missing or denied
constexpr int32_t UFS_FTW_KIND_DENIED = 0x40;  // reading the status was refused (-18)

// Results of a steering function; any other value continues.
constexpr int32_t UFS_FTW_CONTINUE = 0;
constexpr int32_t UFS_FTW_STOP = 1;  // end the walk, which answers 1
constexpr int32_t UFS_FTW_SKIP_SIBLINGS =
    2;  // finish this entry's contents, skip the rest of its directory
constexpr int32_t UFS_FTW_SKIP_SUBTREE = 3;  // do not enter this directory
constexpr int32_t UFS_FTW_RESTART_DIR =
    4;  // read the directory holding this entry again from its start

// Deepest level below a followed link (see above).
constexpr int32_t UFS_FTW_MAX_LINKED_LEVELS = 256;

struct UFS_ftw_info {
    const char* name;      // last component; for the start the base name of the start path
    int32_t level;         // 0 for the start, 1 for its entries ...
    const char* rel_path;  // relative to the start; "." for the start itself
};

using UFS_ftw_func = int32_t (*)(const char* path, const ufs_stat_info* stat, int32_t kind,
                                 const UFS_ftw_info* info, void* user_data);

// Walks the tree below path, down to level depth_limit (-1: no limit). The
// walk's result: 0, the function's result that ended it, or the status code
// of a failing operation; a negative result is also the thread's last error.
int32_t UFS_ftw(const char* path, UFS_ftw_func function, int32_t depth_limit, uint32_t flags,
                void* user_data);
