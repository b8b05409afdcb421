#pragma once
// Wildcard search of an open directory: the next entry that is not a
// directory and whose name matches a pattern.
//
// Patterns (UTF-8): alternatives separated by "|", each matched against the
// whole name. "?" is any one character, "*" at the end of an alternative is
// the rest of the name, and "*c" looks for the character c itself (taken
// literally, even when it is "?" or "*") and matches the rest of the
// alternative from there. Letters compare without regard to case. An empty
// pattern, or an empty last alternative ("a|"), matches every name; an empty
// alternative elsewhere matches only the empty name.

#include <cstdint>

struct UFS_dirent_struct;

// Reads entries with UFS_readdir until one that is not a directory matches
// the pattern: 0 with that entry in *entry; otherwise UFS_readdir's error
// (-2 once the directory is exhausted).
int32_t UFS_find_next_file(int32_t dir_fd, const char* pattern, UFS_dirent_struct* entry);
// As UFS_find_next_file, also passing over entries whose attribute byte
// differs from attr_values in any bit of attr_mask.
int32_t UFS_find_next_file_ex(int32_t dir_fd, const char* pattern, UFS_dirent_struct* entry,
                              uint8_t attr_mask, uint8_t attr_values);

// 1 when the name matches the pattern, else 0. A null pattern is the empty
// pattern; a null name is the empty name.
int ufs_check_match(const char* name, const char* pattern);
