#pragma once
// The RAM driver "ramfs" (id 0): a partition kept wholly in memory, its
// contents lost at unmount. The inode layer calls it under the inode's lock;
// it takes no lock of its own.

#include <cstdint>

// Largest file: 4,170 blocks of 512 bytes.
constexpr uint32_t UFS_RAMFS_BLOCK_SIZE = 512;
constexpr uint32_t UFS_RAMFS_MAX_BLOCKS = 4170;
constexpr uint32_t UFS_RAMFS_MAX_FILE_SIZE = UFS_RAMFS_BLOCK_SIZE * UFS_RAMFS_MAX_BLOCKS;

// Registers the driver.
void ufs_ramfs_pwrp();
void ufs_ramfs_init();
void ufs_ramfs_pwrdn();
