// The host driver: mount options, modes and attributes of platform files,
// removal, the bridge copies, platform paths, and links swapped in behind
// the driver's back.

#include "engine/storage/ufs/ufs_posix_drv.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"
#include "engine/storage/ufs/ufs_internal.h"

namespace {

namespace fs = std::filesystem;
using ufs_vfs_test::UfsFixture;

// Checks the host driver by acting on both sides of it: a test works through the UFS calls, then
// looks at the platform file with lstat or streams, or changes the platform side first and watches
// what UFS reports. Two places serve as host partitions. The root of the unified tree lies in
// data_dir(), so "/host/f" is data_dir()/host/f, and tests that need their own options mount a
// temporary folder at "/tmp/mp". Those tests unmount before their folder object goes out of scope.
// The last test needs no fixture and checks the errno table by itself.
class PosixDrvTest : public UfsFixture {
protected:
    // The base set-up has to come first, as UFS_mkpath needs the tree it brings up. If the mount
    // point cannot be made, the fatal assertion in SetUp keeps the test body from running.
    void SetUp() override {
        UfsFixture::SetUp();
        ASSERT_EQ(UFS_mkpath("/tmp/mp"), 0);
    }

    // Hands back the mount status instead of asserting on it, so that tests can expect refusals as
    // well as success. The device is null because the folder comes from the "root=" option.
    int32_t mount(const std::string& options) {
        return UFS_mount(nullptr, "/tmp/mp", UFS_FS_ID_POSIXFS, 0, options.c_str());
    }

    // Uses lstat so that a link would be judged by itself and not by its target. The mask 07777
    // drops the file type bits and keeps the permission bits. If lstat fails the test is marked as
    // failed and the zeroed struct gives mode 0.
    static mode_t mode_of(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }

    // Goes around UFS. The stream closes on return, so the bytes are in the platform file before
    // the next UFS call looks at it.
    static void write_platform(const fs::path& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

    // A file that cannot be opened reads as an empty string, so callers compare with non-empty
    // content.
    static std::string read_platform(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(PosixDrvTest, BadMountOptions_AreRefused) {
    testsupport::TempDir dir;
    write_platform(dir / "file", "x");
    const std::string root = "root=" + dir.path().string();
    struct Case {
        std::string options;
    };
    // The rows fail for different reasons: no root, a root given twice, a mode of 0, a digit that
    // is not octal, a root that is no directory or does not exist, and values that are too long.
    // The last row is exact: with a folder path of 20 characters it adds "/" and 1003 letters,
    // 1024 in all, one more than a 1024-byte buffer holds beside its terminator.
    const Case kCases[] = {
        {""},
        {"fmask=600"},
        {root + ";root=" + dir.path().string()},
        {root + ";fmask=0"},
        {root + ";dmask=0"},
        {root + ";fmask=9"},
        {"root=" + (dir / "file").string()},
        {"root=" + (dir / "missing").string()},
        // A value longer than its buffer is an error, never cut short into
        // another folder's name.
        {"root=" + dir.path().string() + "/" + std::string(1100, 'a')},
        {root + "/" + std::string(1024 - 1 - dir.path().string().size(), 'b')},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(mount(c.options), UFS_ERR_BAD_PARAMS) << c.options;
    }
    // An option with an unknown name does not stop the mount. This also shows that the root used
    // above is good, so the refusals came from what was added to it.
    EXPECT_EQ(mount(root + ";other=1"), 0);
    EXPECT_EQ(UFS_unmount("/tmp/mp", 0), 0);
}

TEST_F(PosixDrvTest, RootGivenAsLink_MountsTheDirectoryItPointsTo) {
    testsupport::TempDir dir;
    fs::create_directory(dir / "real");
    write_platform(dir / "real" / "inside", "found");
    fs::create_directory_symlink(dir / "real", dir / "link");
    ASSERT_EQ(mount("root=" + (dir / "link").string()), 0);
    EXPECT_EQ(read_file("/tmp/mp/inside"), "found");
    char* platform = UFS_get_posix_path("/tmp/mp");
    // The null check must be fatal, because building a path from a null pointer is undefined. The
    // string belongs to the caller, who releases it with free().
    ASSERT_NE(platform, nullptr);
    // The expected side is made canonical too, since the temporary folder may itself be reached
    // through a link on the platform.
    EXPECT_EQ(fs::path(platform), fs::canonical(dir / "real"));
    free(platform);
    platform = UFS_get_posix_path("/tmp/mp/inside");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(fs::path(platform), fs::canonical(dir / "real") / "inside");
    free(platform);
    EXPECT_EQ(UFS_unmount("/tmp/mp", 0), 0);
}

TEST_F(PosixDrvTest, PlatformPaths_ExistOnlyOnHostPartitions) {
    char* platform = UFS_get_posix_path("/");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(fs::path(platform), data_dir());
    free(platform);
    ASSERT_EQ(write_file("/tmp/ram", "x"), 0);
    // Null has two causes here: "/tmp/ram" exists but lives in memory and has no platform file,
    // while "/no/such" does not exist at all.
    EXPECT_EQ(UFS_get_posix_path("/tmp/ram"), nullptr);
    EXPECT_EQ(UFS_get_posix_path("/no/such"), nullptr);
}

TEST_F(PosixDrvTest, CreatedObjects_GetThePartitionModes) {
    testsupport::TempDir dir;
    ASSERT_EQ(mount("root=" + dir.path().string()), 0);
    ASSERT_EQ(write_file("/tmp/mp/f", "x"), 0);
    ASSERT_EQ(UFS_mkdir("/tmp/mp/d"), 0);
    EXPECT_EQ(mode_of(dir / "f"), 0660u);
    EXPECT_EQ(mode_of(dir / "d"), 0770u);
    ASSERT_EQ(UFS_unmount("/tmp/mp", 0), 0);

    // The options hold the octal mode to give, not bits to take away as a umask does: fmask=640
    // yields 0640. New names are used because "f" and "d" are still in the folder with the modes
    // of the first mount.
    ASSERT_EQ(mount("root=" + dir.path().string() + ";fmask=640;dmask=750"), 0);
    ASSERT_EQ(write_file("/tmp/mp/g", "x"), 0);
    ASSERT_EQ(UFS_mkdir("/tmp/mp/e"), 0);
    EXPECT_EQ(mode_of(dir / "g"), 0640u);
    EXPECT_EQ(mode_of(dir / "e"), 0750u);
    ASSERT_EQ(UFS_unmount("/tmp/mp", 0), 0);
}

TEST_F(PosixDrvTest, ReadOnlyAttribute_RemovesAndRestoresWriteBits) {
    ASSERT_EQ(UFS_mkpath("/host"), 0);
    ASSERT_EQ(write_file("/host/f", "x"), 0);
    // 0604 differs from the partition's 0660 for group and others, which tells the possible
    // results apart. Taking the write bits from 0604 would leave 0404; the 0440 expected below is
    // 0660 without its write bits.
    fs::permissions(data_dir() / "host" / "f", fs::perms(0604));
    ASSERT_EQ(UFS_set_attr("/host/f", UFS_ATTR_READONLY), 0);
    EXPECT_EQ(mode_of(data_dir() / "host" / "f"), 0440u);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_stat("/host/f", &info), 0);
    EXPECT_EQ(info.attr, UFS_ATTR_FILE | UFS_ATTR_READONLY);
    ASSERT_EQ(UFS_set_attr("/host/f", 0), 0);
    EXPECT_EQ(mode_of(data_dir() / "host" / "f"),
              0660u);  // the partition's mode, not the earlier one
    ASSERT_EQ(UFS_stat("/host/f", &info), 0);
    EXPECT_EQ(info.attr, UFS_ATTR_FILE);
}

TEST_F(PosixDrvTest, DotNames_ReadAsHidden) {
    ASSERT_EQ(UFS_mkpath("/host"), 0);
    ASSERT_EQ(write_file("/host/.hidden", "x"), 0);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_stat("/host/.hidden", &info), 0);
    // No attribute was set on the file, so the bit can come only from the leading dot of its name.
    EXPECT_EQ(info.attr & UFS_ATTR_HIDDEN, UFS_ATTR_HIDDEN);
    int32_t dir = UFS_opendir("/host");
    ASSERT_GE(dir, 0);
    UFS_dirent_struct entry{};
    ASSERT_EQ(UFS_readdir(dir, &entry), 0);
    EXPECT_STREQ(entry.name, ".hidden");
    EXPECT_EQ(entry.attr, UFS_ATTR_FILE | UFS_ATTR_HIDDEN);
    EXPECT_EQ(entry.size, 1u);
    // The end follows directly after the one file, so the listing has no entries for "." and "..".
    EXPECT_EQ(UFS_readdir(dir, &entry), UFS_ERR_END_OF_DIR);
    UFS_closedir(dir);
}

TEST_F(PosixDrvTest, Removal_RefusesFullDirectoriesAndSecureRemoval) {
    ASSERT_EQ(UFS_mkpath("/host/full"), 0);
    ASSERT_EQ(write_file("/host/full/f", "x"), 0);
    EXPECT_EQ(UFS_rmdir("/host/full"), UFS_ERR_DIR_NOT_EMPTY);
    EXPECT_EQ(UFS_secure_unlink("/host/full/f", 1), UFS_ERR_UNSUPPORTED);
    // The refused secure removal must leave the platform file in place, and must not fall back to
    // a plain unlink.
    EXPECT_TRUE(fs::exists(data_dir() / "host" / "full" / "f"));
    EXPECT_EQ(UFS_unlink("/host/full/f"), 0);
    EXPECT_EQ(UFS_rmdir("/host/full"), 0);
    EXPECT_FALSE(fs::exists(data_dir() / "host" / "full"));
}

TEST_F(PosixDrvTest, FileWithoutWritePermission_OpensForReadingOnly) {
    ASSERT_EQ(UFS_mkpath("/host"), 0);
    write_platform(data_dir() / "host" / "ro", "readable");
    fs::permissions(data_dir() / "host" / "ro", fs::perms(0444));
    // Permissions do not bind the superuser, and file-system credentials are
    // per thread: a privileged run makes the driver's calls as "nobody" on a
    // thread of its own. The folders let that user through, so only the
    // file's mode stands in the way.
    constexpr uid_t kNobody = 65534;  // user and group
    for (const fs::path& folder : {data_dir(), data_dir() / "host"}) {
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
    }
    std::string readBack;
    int32_t openedForWriting = 0;
    // The results leave the thread through captured variables, which are read only after join(),
    // so both writes are complete and visible by then.
    std::thread unprivileged([&] {
        if (geteuid() == 0) {
            // The group too: the folders' group is root's, whose bits are 0.
            setfsgid(kNobody);
            // Moving the file-system user away from 0 also takes the permission override from this
            // thread's effective capabilities. Without that, mode 0444 would not stop root from
            // writing.
            setfsuid(kNobody);
        }
        readBack = read_file("/host/ro");
        openedForWriting = UFS_open("/host/ro", UFS_O_READ | UFS_O_WRITE | UFS_O_NOLOCK);
        // Runs only if the open succeeds against expectation, so that a failing test does not
        // leave a handle open.
        if (openedForWriting >= 0) UFS_close(openedForWriting);
    });
    unprivileged.join();
    EXPECT_EQ(readBack, "readable");
    EXPECT_EQ(openedForWriting, UFS_ERR_ACCESS_DENIED);
}

TEST_F(PosixDrvTest, SymlinkSwappedInForACachedFile_CannotLeadOutOfThePartition) {
    testsupport::TempDir outside;
    write_platform(outside / "secret", "outside data");
    ASSERT_EQ(UFS_mkpath("/host"), 0);
    ASSERT_EQ(write_file("/host/victim", "inside"), 0);
    // Keep the inode cached while the platform file is replaced by a link.
    ufs_inode* cached = nullptr;
    // The reference taken here is held across both opens and given back by ufs_inode_ref_dec after
    // them. Released earlier, the inode might leave the cache and the opens would no longer test
    // the swapped file.
    ASSERT_EQ(ufs_path_lookup("/host/victim", 0, &cached), 0);
    fs::remove(data_dir() / "host" / "victim");
    fs::create_symlink(outside / "secret", data_dir() / "host" / "victim");

    EXPECT_EQ(UFS_open("/host/victim", UFS_O_READ), UFS_ERR_TOO_MANY_SYMLINKS);
    // Truncation is the harmful case: followed through the link, it would empty the outside file
    // even if nothing were written. The content check at the end would show that.
    int32_t fd = UFS_open("/host/victim", UFS_O_WRITE | UFS_O_TRUNC);
    EXPECT_LT(fd, 0);
    ufs_inode_ref_dec(cached);
    EXPECT_EQ(read_platform(outside / "secret"), "outside data");
}

TEST_F(PosixDrvTest, LinksInTheFolder_ResolveInsideTheUnifiedTree) {
    testsupport::TempDir outside;
    write_platform(outside / "secret", "outside data");
    ASSERT_EQ(UFS_mkpath("/host"), 0);
    // An absolute platform link target names a path of the unified tree.
    fs::create_symlink(outside / "secret", data_dir() / "host" / "escape");
    // The platform file exists, but its path is looked up from the root of the unified tree, where
    // nothing has that name.
    EXPECT_EQ(UFS_open("/host/escape", UFS_O_READ), UFS_ERR_FILE_NOT_FOUND);
    ASSERT_EQ(write_file("/host/target", "inside"), 0);
    // The link comes first and its target second, the reverse of POSIX symlink().
    ASSERT_EQ(UFS_symlink("/host/link", "/host/target"), 0);
    EXPECT_EQ(read_file("/host/link"), "inside");
    // The target is stored as given, as a path of the unified tree and not translated to a
    // platform path.
    EXPECT_EQ(fs::read_symlink(data_dir() / "host" / "link"), "/host/target");
    // Climbing above the root is an error here, whereas POSIX would stay at "/".
    EXPECT_EQ(UFS_open("/host/../..", UFS_O_READ), UFS_ERR_INVALID_PATH);
}

TEST_F(PosixDrvTest, BridgeCopies_MoveFilesBothWays) {
    testsupport::TempDir platform;
    std::string content(20000, '\0');
    // Cut to a byte, i * 7 passes through all 256 values before it repeats, since 7 and 256 share
    // no factor; i = 37 gives 259, stored as 3. Zero bytes and line ends must therefore survive
    // the copies too.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    write_platform(platform / "in", content);
    ASSERT_EQ(
        UFS_copy_from_posix((platform / "in").c_str(), "/tmp/copied", UFS_O_WRITE | UFS_O_CREAT),
        0);
    EXPECT_EQ(read_file("/tmp/copied"), content);
    // The flags belong to the side being written: platform O_ flags here, UFS_O_ flags for the
    // copy into the tree.
    ASSERT_EQ(
        UFS_copy_to_posix("/tmp/copied", (platform / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC),
        0);
    EXPECT_EQ(read_platform(platform / "out"), content);
    EXPECT_EQ(
        UFS_copy_from_posix((platform / "missing").c_str(), "/tmp/x", UFS_O_WRITE | UFS_O_CREAT),
        UFS_ERR_FILE_NOT_FOUND);
    // O_CREAT makes the file but not its parent folder "no", so the platform open fails.
    EXPECT_EQ(
        UFS_copy_to_posix("/tmp/copied", (platform / "no" / "dir").c_str(), O_WRONLY | O_CREAT),
        UFS_ERR_FILE_NOT_FOUND);
}

TEST_F(PosixDrvTest, StatAndVolumeStat_ComeFromThePlatform) {
    ASSERT_EQ(UFS_mkpath("/host"), 0);
    ASSERT_EQ(write_file("/host/sized", std::string(3000, 's')), 0);
    ufs_stat_info info{};
    ASSERT_EQ(UFS_stat("/host/sized", &info), 0);
    EXPECT_EQ(info.size, 3000u);
    EXPECT_EQ(info.blk_size, 512u);
    struct stat st {};
    ASSERT_EQ(stat((data_dir() / "host" / "sized").c_str(), &st), 0);
    // The identity has the low 32 bits of the device number in its upper half and the inode number
    // below. Device 0x801 with inode 0x2A gives 0x000008010000002A.
    EXPECT_EQ(info.fs_uid,
              (static_cast<uint64_t>(static_cast<uint32_t>(st.st_dev)) << 32) | st.st_ino);
    EXPECT_NE(info.mtime, UFS_TIME_NONE);
    ufs_vstat_info volume{};
    ASSERT_EQ(UFS_vstat("/host/sized", &volume), 0);
    EXPECT_EQ(volume.fs_id, UFS_FS_ID_POSIXFS);
    EXPECT_GT(volume.blk_size, 0u);
    EXPECT_GT(volume.blk_total, 0u);
}

TEST(UfsPosixErr, PlatformErrors_TranslateToStatusCodes) {
    struct Case {
        int error_number;
        int32_t code;
    };
    // Plain numbers pin the values of the codes, which a comparison with the named constants would
    // not. Several errors share a code, and the last two rows show that 0 and EBADF both give -10,
    // so an errno of 0 is still reported as a failure.
    const Case kCases[] = {
        {EPERM, -18},   {EACCES, -18}, {EROFS, -18},       {ENOENT, -5},    {EIO, -23},
        {ENOMEM, -14},  {EEXIST, -6},  {EXDEV, -16},       {ENOTDIR, -15},  {EISDIR, -15},
        {ENOSPC, -26},  {ELOOP, -22},  {ENAMETOOLONG, -9}, {ENOTEMPTY, -7}, {EOPNOTSUPP, -11},
        {ENOTSUP, -11}, {0, -10},      {EBADF, -10},
    };
    for (const Case& c : kCases) EXPECT_EQ(ufs_posix_err(c.error_number), c.code) << c.error_number;
}

}  // namespace
