// The RAM driver, driven through the public interface on the "/tmp"
// partition of the default mount table.

#include "engine/storage/ufs/ufs_ramfs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

using ufs_vfs_test::UfsFixture;

// Checks the RAM driver's file contents, block counts, listings and lifetime through public calls
// on "/tmp". The sizes and offsets are chosen around its 512-byte blocks: 10 direct ones reach
// offset 5120, 64 more behind a single-indirect block reach 37888, and double-indirect blocks hold
// the rest. Tests of contents write and read at explicit offsets through one handle, so no file
// position is involved. Tests of directories rely on new entries being put in front.
class RamfsTest : public UfsFixture {
protected:
    // Creates a missing file but does not truncate an existing one, so a test that reuses a name
    // has to remove the file first.
    int32_t open_rw(const char* path) {
        return UFS_open(path, UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT);
    }
};

TEST_F(RamfsTest, WriteAtOffset_LeavesHoleOfZeros) {
    int32_t fd = open_rw("/tmp/hole");
    ASSERT_GE(fd, 0);
    // Offset 5000 lies in block 9, which begins at 4608, so blocks 0 to 8 are never written and
    // must still read as zeros.
    ASSERT_EQ(UFS_pwrite(fd, "x", 1, 5000), 1);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_fstat(fd, &info), 0);
    EXPECT_EQ(info.size, 5001u);
    // Filled with 'z' so that the zeros compared below must have been put there by the read.
    std::vector<char> buffer(5001, 'z');
    ASSERT_EQ(UFS_pread(fd, buffer.data(), 5001, 0), 5001);
    EXPECT_EQ(std::string(buffer.data(), 5000), std::string(5000, '\0'));
    EXPECT_EQ(buffer[5000], 'x');
    UFS_close(fd);
}

TEST_F(RamfsTest, WritesThroughIndirectBlocks_ReadBack) {
    struct Case {
        int64_t offset;  // direct, single-indirect, double-indirect, last block
    };
    // With 512-byte blocks, 5120 is block 10 and 37888 is block 74, the first ones behind the
    // single and the double-indirect block. The fourth offset is 70673, 17 bytes into block 138,
    // where the second group of 64 blocks under the double-indirect one starts. The last write
    // ends exactly at the largest size. As 600 bytes are more than a block, the writes also cross
    // block borders.
    const Case kCases[] = {
        {0}, {5120}, {37888}, {37888 + 64 * 512 + 17}, {UFS_RAMFS_MAX_FILE_SIZE - 600}};
    int32_t fd = open_rw("/tmp/blocks");
    ASSERT_GE(fd, 0);
    for (const Case& c : kCases) {
        // The offset in the text makes the data differ from case to case, so bytes of an earlier
        // write cannot pass for this one. resize() then pads to 600: offset 0 gives 6 + 1 + 580 =
        // 587 characters and 13 zero bytes.
        std::string data = "block@" + std::to_string(c.offset) + std::string(600 - 20, '#');
        data.resize(600);
        ASSERT_EQ(UFS_pwrite(fd, data.data(), 600, c.offset), 600) << c.offset;
        std::string back(600, '\0');
        ASSERT_EQ(UFS_pread(fd, back.data(), 600, c.offset), 600) << c.offset;
        EXPECT_EQ(back, data) << c.offset;
    }
    UFS_close(fd);
}

TEST_F(RamfsTest, WriteAtLargestSize_StopsAtTheEnd) {
    int32_t fd = open_rw("/tmp/big");
    ASSERT_GE(fd, 0);
    // One byte still fits, so the write is cut short and returns 1. Starting at the limit it
    // returns 0, which is no error, and the size stays as it is.
    EXPECT_EQ(UFS_pwrite(fd, "0123456789", 10, UFS_RAMFS_MAX_FILE_SIZE - 1), 1);
    EXPECT_EQ(UFS_pwrite(fd, "0123456789", 10, UFS_RAMFS_MAX_FILE_SIZE), 0);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_fstat(fd, &info), 0);
    EXPECT_EQ(info.size, UFS_RAMFS_MAX_FILE_SIZE);
    UFS_close(fd);
}

TEST_F(RamfsTest, TruncateBeyondLargestSize_CutsToLargestSize) {
    int32_t fd = open_rw("/tmp/t");
    ASSERT_GE(fd, 0);
    // The call reports success although the size is cut to the limit, so a caller has to ask for
    // the size to notice. A negative length is refused instead.
    ASSERT_EQ(UFS_ftruncate(fd, 3000000), 0);
    EXPECT_EQ(size_of("/tmp/t"), UFS_RAMFS_MAX_FILE_SIZE);
    EXPECT_EQ(UFS_ftruncate(fd, -1), UFS_ERR_INTERNAL);
    UFS_close(fd);
}

TEST_F(RamfsTest, TruncateThenGrow_ExposesZerosNotOldBytes) {
    struct Case {
        uint32_t written;  // bytes of 'A' first written
        uint32_t cut_to;   // length truncated to
        uint32_t grow_at;  // offset of the byte written afterwards
    };
    // Old bytes can survive in the tail of the last kept block. For 6000 cut to 700, blocks 0 and
    // 1 stay and bytes 700 to 1023 of block 1 still held 'A'; they must read as zeros once the
    // byte at 5999 makes the file longer. In the last row the cut falls on a block border, so
    // there is no such tail.
    const Case kCases[] = {
        {1000, 100, 999},      // inside one kept block
        {6000, 700, 5999},     // across released direct blocks
        {40000, 5200, 39999},  // single-indirect kept, double-indirect released
        {40000, 0, 39999},     // everything released
        {1024, 512, 1023},     // cut exactly at a block boundary
    };
    for (const Case& c : kCases) {
        int32_t fd = open_rw("/tmp/regrow");
        ASSERT_GE(fd, 0);
        std::string old(c.written, 'A');
        ASSERT_EQ(UFS_pwrite(fd, old.data(), c.written, 0), static_cast<int32_t>(c.written));
        ASSERT_EQ(UFS_ftruncate(fd, c.cut_to), 0);
        ASSERT_EQ(UFS_pwrite(fd, "B", 1, c.grow_at), 1);
        std::string back(c.grow_at + 1, '?');
        ASSERT_EQ(UFS_pread(fd, back.data(), c.grow_at + 1, 0),
                  static_cast<int32_t>(c.grow_at + 1));
        // The bytes before the cut must be untouched, which guards against clearing too much of
        // the kept block.
        EXPECT_EQ(back.substr(0, c.cut_to), std::string(c.cut_to, 'A'))
            << c.written << "/" << c.cut_to;
        EXPECT_EQ(back.substr(c.cut_to, c.grow_at - c.cut_to),
                  std::string(c.grow_at - c.cut_to, '\0'))
            << c.written << "/" << c.cut_to;
        EXPECT_EQ(back.back(), 'B');
        // Growing by truncation reads zeros as well.
        ASSERT_EQ(UFS_ftruncate(fd, c.cut_to), 0);
        ASSERT_EQ(UFS_ftruncate(fd, c.grow_at + 1), 0);
        ASSERT_EQ(UFS_pread(fd, back.data(), c.grow_at + 1, 0),
                  static_cast<int32_t>(c.grow_at + 1));
        // This range runs to the end of the file, so it also covers the place of the 'B' that the
        // second cut removed.
        EXPECT_EQ(back.substr(c.cut_to), std::string(c.grow_at + 1 - c.cut_to, '\0'));
        UFS_close(fd);
        // The next case needs a new file, as open_rw would keep the old contents.
        ASSERT_EQ(UFS_unlink("/tmp/regrow"), 0);
    }
}

TEST_F(RamfsTest, BlockCounts_FollowSizeChildrenAndTarget) {
    ASSERT_EQ(UFS_mkdir("/tmp/d"), 0);
    for (const char* name : {"/tmp/d/a", "/tmp/d/b", "/tmp/d/c"})
        ASSERT_EQ(write_file(name, ""), 0);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_stat("/tmp/d", &info), 0);
    // 768 bytes are rounded up to two blocks.
    EXPECT_EQ(info.blk_count, 2u);  // 3 x 256 bytes
    EXPECT_EQ(info.blk_size, 512u);

    // The target need not exist. With its terminator it has 512 bytes, exactly one block. lstat is
    // needed below, since stat would follow the link.
    ASSERT_EQ(UFS_symlink("/tmp/link", std::string(511, 'x').c_str()), 0);
    ASSERT_EQ(UFS_lstat("/tmp/link", &info), 0);
    EXPECT_EQ(info.blk_count, 1u);
    EXPECT_EQ(info.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_SYMLINK);

    // One byte more than a block takes a second one, while the size stays exact.
    ASSERT_EQ(write_file("/tmp/f", std::string(513, 'q')), 0);
    ASSERT_EQ(UFS_stat("/tmp/f", &info), 0);
    EXPECT_EQ(info.blk_count, 2u);
    EXPECT_EQ(info.size, 513u);
}

TEST_F(RamfsTest, SecureRemoval_IsRefusedAndKeepsTheFile) {
    ASSERT_EQ(write_file("/tmp/keep", "data"), 0);
    EXPECT_EQ(UFS_secure_unlink("/tmp/keep", 1), UFS_ERR_UNSUPPORTED);
    EXPECT_EQ(read_file("/tmp/keep"), "data");
}

TEST_F(RamfsTest, MountWithDevice_IsRefused) {
    // The device path and the mount point both exist, so the refusal is due to a device being
    // given at all.
    ASSERT_EQ(write_file("/tmp/dev", "x"), 0);
    ASSERT_EQ(UFS_mkdir("/tmp/m"), 0);
    EXPECT_EQ(UFS_mount("/tmp/dev", "/tmp/m", UFS_FS_ID_RAMFS, 0, nullptr), UFS_ERR_BAD_PARAMS);
}

TEST_F(RamfsTest, ListingWhileCreating_ReturnsTheEarlierFirstEntryAgain) {
    ASSERT_EQ(UFS_mkdir("/tmp/list"), 0);
    ASSERT_EQ(write_file("/tmp/list/a", ""), 0);
    ASSERT_EQ(write_file("/tmp/list/b", ""), 0);
    int32_t dir = UFS_opendir("/tmp/list");
    ASSERT_GE(dir, 0);
    UFS_dirent_struct entry{};
    ASSERT_EQ(UFS_readdir(dir, &entry), 0);
    EXPECT_STREQ(entry.name, "b");  // newest first
    // The new entry goes to the front and the list becomes c, b, a. The listing goes on at its
    // second place, which is now "b" again, and "c" is not seen in this pass.
    ASSERT_EQ(write_file("/tmp/list/c", ""), 0);
    ASSERT_EQ(UFS_readdir(dir, &entry), 0);
    EXPECT_STREQ(entry.name, "b");
    ASSERT_EQ(UFS_readdir(dir, &entry), 0);
    EXPECT_STREQ(entry.name, "a");
    EXPECT_EQ(UFS_readdir(dir, &entry), UFS_ERR_END_OF_DIR);
    EXPECT_EQ(UFS_closedir(dir), 0);
}

TEST_F(RamfsTest, DirectoryEntries_CarryTypeAndSize) {
    ASSERT_EQ(UFS_mkdir("/tmp/e"), 0);
    ASSERT_EQ(UFS_mkdir("/tmp/e/sub"), 0);
    ASSERT_EQ(write_file("/tmp/e/file", "12345"), 0);
    int32_t dir = UFS_opendir("/tmp/e");
    ASSERT_GE(dir, 0);
    UFS_dirent_struct entry{};
    ASSERT_EQ(UFS_readdir(dir, &entry), 0);
    // Made after "sub", so it is listed before it.
    EXPECT_STREQ(entry.name, "file");
    EXPECT_EQ(entry.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_FILE);
    EXPECT_EQ(entry.size, 5u);
    ASSERT_EQ(UFS_readdir(dir, &entry), 0);
    EXPECT_STREQ(entry.name, "sub");
    EXPECT_EQ(entry.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_DIR);
    EXPECT_EQ(entry.size, 0u);
    UFS_closedir(dir);
}

TEST_F(RamfsTest, RenameOverExistingFile_ReplacesIt) {
    ASSERT_EQ(write_file("/tmp/old", "new content"), 0);
    ASSERT_EQ(write_file("/tmp/target", "replaced"), 0);
    ASSERT_EQ(UFS_rename("/tmp/old", "/tmp/target"), 0);
    EXPECT_EQ(read_file("/tmp/target"), "new content");
    EXPECT_EQ(UFS_file_exists("/tmp/old"), 0);
}

TEST_F(RamfsTest, AttributesAndTimes_AreKeptByTheNode) {
    ASSERT_EQ(write_file("/tmp/attr", "x"), 0);
    ASSERT_EQ(UFS_set_attr("/tmp/attr", UFS_ATTR_READONLY | UFS_ATTR_HIDDEN), 0);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_stat("/tmp/attr", &info), 0);
    // The type bit is still there though the call did not pass it: setting attributes replaces the
    // changeable flags and leaves the type alone.
    EXPECT_EQ(info.attr, UFS_ATTR_FILE | UFS_ATTR_READONLY | UFS_ATTR_HIDDEN);
    EXPECT_EQ(UFS_access("/tmp/attr", UFS_ACCESS_WRITE), UFS_ERR_ACCESS_DENIED);
    EXPECT_EQ(UFS_open("/tmp/attr", UFS_O_WRITE), UFS_ERR_ACCESS_DENIED);
    ASSERT_EQ(UFS_set_attr("/tmp/attr", 0), 0);

    // The order is access, change, then modification time; three different values would reveal a
    // swap.
    ASSERT_EQ(UFS_utime("/tmp/attr", 100, 200, 300), 0);
    ASSERT_EQ(UFS_stat("/tmp/attr", &info), 0);
    EXPECT_EQ(info.atime, 100u);
    EXPECT_EQ(info.ctime, 200u);
    EXPECT_EQ(info.mtime, 300u);
}

TEST_F(RamfsTest, ContentsVanishAtUnmount) {
    ASSERT_EQ(UFS_mkdir("/tmp/vol"), 0);
    ASSERT_EQ(UFS_mount(nullptr, "/tmp/vol", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    ASSERT_EQ(UFS_mkdir("/tmp/vol/dir"), 0);
    // 40000 bytes reach past 37888, so the unmount has double-indirect blocks to release as well.
    ASSERT_EQ(write_file("/tmp/vol/dir/file", std::string(40000, 'v')), 0);
    ASSERT_EQ(UFS_unmount("/tmp/vol", 0), 0);
    // With the partition gone, "/tmp/vol" is the empty directory beneath it again. The second
    // mount then has to start empty instead of finding the old nodes.
    EXPECT_EQ(UFS_file_exists("/tmp/vol/dir"), 0);
    ASSERT_EQ(UFS_mount(nullptr, "/tmp/vol", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    EXPECT_EQ(UFS_file_exists("/tmp/vol/dir/file"), 0);
    ASSERT_EQ(UFS_unmount("/tmp/vol", 0), 0);
}

TEST_F(RamfsTest, VolumeStats_AreUnlimited) {
    ufs_vstat_info info{};
    ASSERT_EQ(UFS_vstat("/tmp", &info), 0);
    EXPECT_EQ(info.fs_id, UFS_FS_ID_RAMFS);
    EXPECT_EQ(info.blk_size, 512u);
    EXPECT_EQ(info.blk_total, 0xFFFFFFFFu);
    EXPECT_EQ(info.blk_avail, 0xFFFFFFFFu);
}

}  // namespace
