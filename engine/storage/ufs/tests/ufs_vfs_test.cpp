// The public interface: path texts, error texts, opening, objects by path,
// copies, trees, temporary names, mounting and the per-thread last error.

#include "engine/storage/ufs/ufs_vfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"
#include "engine/storage/ufs/ufs_internal.h"
#include "engine/storage/ufs/ufs_stream.h"
#include "tests/support/ufs_fixture.h"

namespace {

using ufs_vfs_test::UfsFixture;

// Exercises the public calls from pure path texts up to mounting and power-down, mostly on /tmp
// and /mnt, which are separate partitions, and on the host-backed root. Results are checked
// through a second route where one exists: another call, the last error or the host folder itself.
// Texts that the interface allocates belong to the caller; they go through a helper that copies
// and frees them and turns null into a visible word, so a comparison can also expect a refusal.
std::string take(char* text) {
    if (text == nullptr) return "<null>";
    std::string result = text;
    free(text);
    return result;
}

// ---------------------------------------------------------------------------
// Path texts (no power-up needed)

TEST(UfsPathText, DirnameAndBasename_SplitAtTheLastSlashRun) {
    struct Case {
        const char* path;
        const char* dir;
        const char* base;
    };
    // A whole run of slashes counts as one separator, so "a//b" gives "a" and not "a/". A trailing
    // slash leaves an empty last part, and a path without a slash has the folder ".".
    const Case kCases[] = {
        {"a/b", "a", "b"},       {"a//b", "a", "b"},    {"a/b/", "a/b", ""}, {"/a", "/", "a"},
        {"/", "/", ""},          {"name", ".", "name"}, {"", ".", ""},       {"//a", "/", "a"},
        {"/x/y/z", "/x/y", "z"}, {"é/ü", "é", "ü"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(take(UFS_dirname(c.path)), c.dir) << c.path;
        EXPECT_EQ(take(UFS_basename(c.path)), c.base) << c.path;
    }
    EXPECT_EQ(take(UFS_dirname(nullptr)), ".");
    // A path that is not valid UTF-8 gives null instead of a half-split text. 0xFF cannot occur in
    // UTF-8 at all.
    EXPECT_EQ(take(UFS_dirname("a/\xff/b")), "<null>");
    EXPECT_EQ(take(UFS_basename("a/\xc0\x80")), "<null>");  // over-long form
}

TEST(UfsPathText, Pathsplit_CutsInPlace) {
    // A writable array is needed, because the separator is overwritten with a terminator. The
    // result points into the same array and must not be freed.
    char path[] = "/dir/sub//name";
    char* last = UFS_pathsplit(path);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(path, "/dir/sub");
    EXPECT_STREQ(last, "name");

    char root_file[] = "/a";
    last = UFS_pathsplit(root_file);
    ASSERT_NE(last, nullptr);
    // Here the folder part of "/a" is an empty text, whereas UFS_dirname answers "/". Code that
    // goes on to use the folder has to handle that.
    EXPECT_STREQ(root_file, "");
    EXPECT_STREQ(last, "a");

    char no_slash[] = "plain";
    EXPECT_EQ(UFS_pathsplit(no_slash), nullptr);
    EXPECT_STREQ(no_slash, "plain");
    char root[] = "/";
    // There is a slash but no name after it, so this counts as nothing to split.
    EXPECT_EQ(UFS_pathsplit(root), nullptr);
}

TEST(UfsPathText, Join_AddsSlashesOnlyBetweenNonEmptyParts) {
    // The argument list ends with a null pointer; without it the call would read on past its
    // arguments.
    EXPECT_EQ(take(UFS_path_join_args("a", "b", nullptr)), "a/b");
    EXPECT_EQ(take(UFS_path_join_args("a/", "b", nullptr)), "a/b");
    EXPECT_EQ(take(UFS_path_join_args("", "b", nullptr)), "b");
    // A slash at the end of the left part saves adding one, but a slash at the start of the right
    // part does not, so two remain.
    EXPECT_EQ(take(UFS_path_join_args("a", "/b", nullptr)), "a//b");
    EXPECT_EQ(take(UFS_path_join_args("a", "", "b", nullptr)), "a/b");
    EXPECT_EQ(take(UFS_path_join_args("/", "x", nullptr)), "/x");
    EXPECT_EQ(take(UFS_path_join_args("only", nullptr)), "only");
}

TEST(UfsErrorText, Codes_HaveTheirTexts) {
    EXPECT_STREQ(UFS_error_str(0), "Success");
    // The texts are compared letter by letter, so their spelling is part of what this test holds
    // fixed.
    EXPECT_STREQ(UFS_error_str(-14), "Insufficent Resources");
    EXPECT_STREQ(UFS_error_str(-16), "Cannot Cross Volume Boundries");
    EXPECT_STREQ(UFS_error_str(-26), "Device full");
    EXPECT_STREQ(UFS_error_str_a(-5), "File Not Found");
    // The known codes end at -26. Anything below, and any positive number, gets the general text.
    EXPECT_STREQ(UFS_error_str(-27), "Unknown Error");
    EXPECT_STREQ(UFS_error_str(5), "Unknown Error");
    EXPECT_STREQ(UFS_error_str_a(-27), "Unknown Error");
}

// ---------------------------------------------------------------------------
// Operations on the mounted tree

using VfsTest = UfsFixture;

TEST_F(VfsTest, OpenWithoutReadOrWrite_IsRefusedAndCreatesNothing) {
    EXPECT_EQ(UFS_open("/tmp/none", UFS_O_CREAT), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_errno(), UFS_ERR_BAD_PARAMS);
    // The refusal must come before the create step, or a file nobody can use would be left behind.
    EXPECT_EQ(UFS_file_exists("/tmp/none"), 0);
}

TEST_F(VfsTest, OpenCreate_HonoursExclusiveAndTruncate) {
    ASSERT_EQ(write_file("/tmp/f", "content"), 0);
    EXPECT_EQ(UFS_open("/tmp/f", UFS_O_WRITE | UFS_O_CREAT | UFS_O_EXCL), UFS_ERR_FILE_EXISTS);
    // Create without truncate on an existing file just opens it, and its content is kept.
    int32_t fd = UFS_open("/tmp/f", UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    UFS_close(fd);
    EXPECT_EQ(read_file("/tmp/f"), "content");
    fd = UFS_open("/tmp/f", UFS_O_WRITE | UFS_O_TRUNC);
    ASSERT_GE(fd, 0);
    UFS_close(fd);
    EXPECT_EQ(size_of("/tmp/f"), 0u);
    EXPECT_EQ(UFS_open("/tmp/missing", UFS_O_READ), UFS_ERR_FILE_NOT_FOUND);
    // Create makes the last name only. Missing folders above it are reported as not found.
    EXPECT_EQ(UFS_open("/tmp/no/such/dir", UFS_O_READ | UFS_O_CREAT), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(UFS_open("relative", UFS_O_READ), UFS_ERR_INVALID_PATH);
    EXPECT_EQ(UFS_open(nullptr, UFS_O_READ), UFS_ERR_INVALID_PATH);
}

TEST_F(VfsTest, OpenDirectoryAsFileAndFileAsDirectory_AreWrongTypes) {
    ASSERT_EQ(UFS_mkdir("/tmp/d"), 0);
    ASSERT_EQ(write_file("/tmp/d/f", "x"), 0);
    EXPECT_EQ(UFS_open("/tmp/d", UFS_O_READ), UFS_ERR_WRONG_FILE_TYPE);
    EXPECT_EQ(UFS_opendir("/tmp/d/f"), UFS_ERR_WRONG_FILE_TYPE);
}

TEST_F(VfsTest, OpenThroughALinkToAMissingTarget_DoesNotCreateThroughIt) {
    // The first argument is the link to be made, the second the text it holds. That target does
    // not exist, and making the link succeeds all the same.
    ASSERT_EQ(UFS_symlink("/tmp/dangling", "/tmp/nowhere"), 0);
    // Create follows the link to a missing name and stops there. The second check makes sure that
    // the target was not made on the way.
    EXPECT_EQ(UFS_open("/tmp/dangling", UFS_O_WRITE | UFS_O_CREAT), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(UFS_file_exists("/tmp/nowhere"), 0);
}

TEST_F(VfsTest, Links_AreFollowedExceptByLstatAndReadlink) {
    ASSERT_EQ(write_file("/tmp/target", "via link"), 0);
    ASSERT_EQ(UFS_symlink("/tmp/link", "target"), 0);  // relative to the link's folder
    EXPECT_EQ(read_file("/tmp/link"), "via link");
    ufs_stat_info info{};
    ASSERT_EQ(UFS_stat("/tmp/link", &info), 0);
    EXPECT_EQ(info.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_FILE);
    ASSERT_EQ(UFS_lstat("/tmp/link", &info), 0);
    EXPECT_EQ(info.attr & UFS_ATTR_TYPE_MASK, UFS_ATTR_SYMLINK);
    char* target = nullptr;
    ASSERT_EQ(UFS_readlink("/tmp/link", &target), 0);
    EXPECT_EQ(take(target), "target");
    // A regular file has no link text, so the call fails although the file exists.
    EXPECT_EQ(UFS_readlink("/tmp/target", &target), UFS_ERR_WRONG_FILE_TYPE);
    EXPECT_EQ(UFS_symlink("/tmp/empty", ""), UFS_ERR_BAD_PARAMS);
}

TEST_F(VfsTest, MkdirRmdirUnlink_ManageEntries) {
    ASSERT_EQ(UFS_mkdir("/tmp/a"), 0);
    EXPECT_EQ(UFS_mkdir("/tmp/a"), UFS_ERR_FILE_EXISTS);
    ASSERT_EQ(write_file("/tmp/a/f", "x"), 0);
    EXPECT_EQ(UFS_rmdir("/tmp/a"), UFS_ERR_DIR_NOT_EMPTY);
    int32_t fd = UFS_open("/tmp/a/f", UFS_O_READ);
    ASSERT_GE(fd, 0);
    // An open handle blocks the deletion. Once it is closed, the same call succeeds, and only then
    // is the folder empty enough for UFS_rmdir.
    EXPECT_EQ(UFS_unlink("/tmp/a/f"), UFS_ERR_FILE_IN_USE);
    UFS_close(fd);
    EXPECT_EQ(UFS_unlink("/tmp/a/f"), 0);
    EXPECT_EQ(UFS_rmdir("/tmp/a"), 0);
    EXPECT_EQ(UFS_access("/tmp/a", UFS_ACCESS_EXISTS), UFS_ERR_FILE_NOT_FOUND);
    ASSERT_EQ(UFS_mkpath("/tmp/x/y/z"), 0);
    // Unlike UFS_mkdir, making a whole path that already exists counts as success.
    EXPECT_EQ(UFS_mkpath("/tmp/x/y/z"), 0);
    EXPECT_EQ(UFS_access("/tmp/x/y/z", UFS_ACCESS_WRITE), 0);
}

TEST_F(VfsTest, EntriesDirectlyUnderTheRoot_CanBeCreatedAndRemoved) {
    ASSERT_EQ(UFS_mkdir("/x"), 0);
    EXPECT_EQ(UFS_mkdir("/x"), UFS_ERR_FILE_EXISTS);
    ASSERT_EQ(write_file("/f", "at the root"), 0);
    EXPECT_EQ(read_file("/f"), "at the root");
    // The root is backed by a host folder, so the new entries are looked for there directly and
    // not through the calls under test.
    EXPECT_TRUE(std::filesystem::is_directory(data_dir() / "x"));
    EXPECT_TRUE(std::filesystem::is_regular_file(data_dir() / "f"));
    EXPECT_EQ(UFS_rename("/f", "/x/g"), 0);
    EXPECT_EQ(read_file("/x/g"), "at the root");
    EXPECT_EQ(UFS_unlink("/x/g"), 0);
    EXPECT_EQ(UFS_rmdir("/x"), 0);
    EXPECT_FALSE(std::filesystem::exists(data_dir() / "x"));
    // "/" itself has no parent to create it in.
    EXPECT_EQ(UFS_mkdir("/"), UFS_ERR_INVALID_PATH);
    EXPECT_EQ(UFS_open("/", UFS_O_WRITE | UFS_O_CREAT), UFS_ERR_INVALID_PATH);
}

TEST_F(VfsTest, SecureUnlinkWithWrongMethod_RemovesNothing) {
    ASSERT_EQ(write_file("/tmp/s", "x"), 0);
    EXPECT_EQ(UFS_secure_unlink("/tmp/s", 0), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_file_exists("/tmp/s"), 1);
}

TEST_F(VfsTest, Rename_MovesWithinAPartitionOnly) {
    ASSERT_EQ(UFS_mkdir("/tmp/from"), 0);
    ASSERT_EQ(write_file("/tmp/from/f", "moved"), 0);
    ASSERT_EQ(UFS_mkdir("/tmp/to"), 0);
    ASSERT_EQ(UFS_rename("/tmp/from/f", "/tmp/to/g"), 0);
    EXPECT_EQ(read_file("/tmp/to/g"), "moved");
    // /tmp and /mnt are different partitions, and a rename does not fall back to copying. The file
    // stays at /tmp/to/g.
    EXPECT_EQ(UFS_rename("/tmp/to/g", "/mnt/g"), UFS_ERR_CROSS_VOLUME);
    // Moving a folder below itself would cut it off from the tree, so the path is refused.
    EXPECT_EQ(UFS_rename("/tmp/from", "/tmp/from/inside"), UFS_ERR_INVALID_PATH);
}

TEST_F(VfsTest, CopyOntoALongerFile_LeavesExactlyTheSource) {
    ASSERT_EQ(write_file("/tmp/src", "short"), 0);
    // The target starts out 10000 bytes long and the source has 5. Without cutting the target,
    // 9995 old 'L' bytes would remain behind the copy.
    ASSERT_EQ(write_file("/mnt/dst", std::string(10000, 'L')), 0);
    ASSERT_EQ(UFS_copy("/tmp/src", "/mnt/dst"), 0);
    EXPECT_EQ(read_file("/mnt/dst"), "short");
    std::string big(20000, '\0');
    // Letters follow the offset, so a block copied to the wrong place would be noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(write_file("/tmp/big", big), 0);
    ASSERT_EQ(UFS_copy("/tmp/big", "/mnt/big"), 0);
    EXPECT_EQ(read_file("/mnt/big"), big);
    EXPECT_EQ(UFS_copy("/tmp/missing", "/mnt/x"), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(UFS_copy_fd(-1, 0), UFS_ERR_INVALID_HANDLE);
}

TEST_F(VfsTest, CopytreeAndRmtree_WorkOnWholeTrees) {
    ASSERT_EQ(UFS_mkpath("/tmp/tree/a/b"), 0);
    ASSERT_EQ(write_file("/tmp/tree/top", "1"), 0);
    ASSERT_EQ(write_file("/tmp/tree/a/mid", "22"), 0);
    ASSERT_EQ(write_file("/tmp/tree/a/b/low", "333"), 0);
    // Neither /mnt/copy nor the folder below it exists yet. The copy makes the missing parents of
    // its destination as well.
    ASSERT_EQ(UFS_copytree("/tmp/tree", "/mnt/copy/here"), 0);
    EXPECT_EQ(read_file("/mnt/copy/here/top"), "1");
    EXPECT_EQ(read_file("/mnt/copy/here/a/mid"), "22");
    EXPECT_EQ(read_file("/mnt/copy/here/a/b/low"), "333");
    EXPECT_EQ(UFS_copytree(nullptr, "/mnt/x"), UFS_ERR_INVALID_PATH);

    // With this flag the content goes but the folder itself stays. Without it, as in the later
    // call, the top folder is removed too.
    ASSERT_EQ(UFS_rmtree("/tmp/tree", UFS_RMTREE_KEEP_ROOT), 0);
    EXPECT_EQ(UFS_file_exists("/tmp/tree"), 1);
    int32_t dir = UFS_opendir("/tmp/tree");
    UFS_dirent_struct entry{};
    // The first read already reports the end: the folder is empty, and no entries for itself or
    // its parent are listed.
    EXPECT_EQ(UFS_readdir(dir, &entry), UFS_ERR_END_OF_DIR);
    UFS_closedir(dir);
    ASSERT_EQ(UFS_rmtree("/mnt/copy", 0), 0);
    EXPECT_EQ(UFS_file_exists("/mnt/copy"), 0);
    EXPECT_EQ(UFS_rmtree(nullptr, 0), UFS_ERR_INVALID_PATH);
}

TEST_F(VfsTest, Copytree_OverALinkCycleAnswersTooManySymlinksAndStops) {
    ASSERT_EQ(UFS_mkpath("/tmp/cyc/sub"), 0);
    ASSERT_EQ(write_file("/tmp/cyc/sub/f", "x"), 0);
    // The link leads back to the top, so a walk that follows links would meet sub/up/sub/up
    // without end.
    ASSERT_EQ(UFS_symlink("/tmp/cyc/sub/up", "/tmp/cyc"), 0);
    EXPECT_EQ(UFS_copytree("/tmp/cyc", "/mnt/cc"), UFS_ERR_TOO_MANY_SYMLINKS);
    EXPECT_EQ(UFS_errno(), UFS_ERR_TOO_MANY_SYMLINKS);
    // The walk stops at the link: nothing below it was copied.
    EXPECT_EQ(UFS_file_exists("/mnt/cc/sub/up/sub"), 0);
}

TEST_F(VfsTest, Copytree_RefusesADestinationInsideItsSource) {
    ASSERT_EQ(UFS_mkpath("/tmp/src/a"), 0);
    ASSERT_EQ(write_file("/tmp/src/a/f", "1"), 0);
    ASSERT_EQ(UFS_symlink("/tmp/alias", "/tmp/src"), 0);
    // The spellings reach the source or a place inside it by a trailing slash, a doubled slash,
    // ".." and a link. Comparing the raw texts would miss some of them, so both paths must be
    // resolved first. Copying into itself would keep feeding the walk with its own output.
    for (const char* destination : {"/tmp/src", "/tmp/src/", "/tmp/src/b", "/tmp//src/b/c",
                                    "/tmp/src/a/../b", "/tmp/alias/b"}) {
        EXPECT_EQ(UFS_copytree("/tmp/src", destination), UFS_ERR_BAD_PARAMS) << destination;
        EXPECT_EQ(UFS_errno(), UFS_ERR_BAD_PARAMS) << destination;
    }
    EXPECT_EQ(UFS_copytree("/tmp/alias", "/tmp/src/b"), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_file_exists("/tmp/src/b"), 0);  // refused before anything was made

    // A name that only begins like the source is elsewhere.
    ASSERT_EQ(UFS_copytree("/tmp/src", "/tmp/srcx"), 0);
    EXPECT_EQ(read_file("/tmp/srcx/a/f"), "1");
}

TEST_F(VfsTest, Rmtree_RemovesALargeTreeOnTheRamDriver) {
    ASSERT_EQ(UFS_mkpath("/tmp/many/d"), 0);
    // Every third file goes into the subfolder, 100 of them, and 200 lie beside it. Entries are
    // removed while the folders are being walked, so a walk that loses its place would leave some
    // behind, and the top folder could not be removed.
    for (int i = 0; i < 300; ++i) {
        const std::string name = (i % 3 == 0 ? "/tmp/many/d/" : "/tmp/many/") + std::to_string(i);
        ASSERT_EQ(write_file(name.c_str(), "x"), 0) << name;
    }
    // The link points at a folder in the same tree, which may be gone or not by the time the
    // link's turn comes.
    ASSERT_EQ(UFS_symlink("/tmp/many/link", "/tmp/many/d"), 0);
    ASSERT_EQ(UFS_rmtree("/tmp/many", 0), 0);
    EXPECT_EQ(UFS_file_exists("/tmp/many"), 0);
}

TEST_F(VfsTest, Streams_ArePoweredUpWithTheFileSystem) {
    UFS_stream_struct* stream = UFS_fopen("/tmp/stream", "w");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(UFS_fputs("text", stream), 0);
    ASSERT_EQ(UFS_fclose(stream), 0);
    EXPECT_EQ(read_file("/tmp/stream"), "text");
}

TEST_F(VfsTest, Mkstemp_NeedsSixTrailingXs) {
    // These are arrays and not literals because the chosen name is written back over the X
    // characters.
    char short_template[] = "/tmp/tmpXXXX";
    EXPECT_EQ(UFS_mkstemp(short_template), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_mkstemp(nullptr), UFS_ERR_BAD_PARAMS);
    char name[] = "/tmp/tmpXXXXXX";
    int32_t fd = UFS_mkstemp(name);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(std::strncmp(name, "/tmp/tmp", 8), 0);
    // The prefix "/tmp/tmp" is 8 characters long, so the six replaced places are 8 to 13, and they
    // are filled with digits.
    for (int i = 8; i < 14; ++i) EXPECT_TRUE(name[i] >= '0' && name[i] <= '9') << name;
    EXPECT_EQ(UFS_write(fd, "t", 1), 1);
    UFS_close(fd);
    EXPECT_EQ(read_file(name), "t");

    char with_suffix[] = "/tmp/éXXXXXX.dat";
    // The 4 is the length of ".dat": the six X are looked for in front of the suffix, and the
    // suffix is kept.
    fd = UFS_mkstemps(with_suffix, 4);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(std::string(with_suffix).substr(std::strlen(with_suffix) - 4), ".dat");
    UFS_close(fd);

    ASSERT_EQ(write_file("/tmp/source", "unique copy"), 0);
    char copy_name[] = "/mnt/cXXXXXX";
    ASSERT_EQ(UFS_copy_unique("/tmp/source", copy_name, 0), 0);
    EXPECT_EQ(read_file(copy_name), "unique copy");
}

TEST_F(VfsTest, Realpath_CanonicalisesExistingAndMissingPaths) {
    ASSERT_EQ(UFS_mkpath("/tmp/real/d"), 0);
    ASSERT_EQ(UFS_symlink("/tmp/real/l", "/tmp/real/d"), 0);
    char* text = nullptr;
    // Resolved step by step: "." is dropped, "d/.." returns to /tmp/real, the double slash counts
    // as one, and the link l leads to /tmp/real/d.
    ASSERT_EQ(UFS_realpath("/tmp/real/./d/..//l", &text), 0);
    EXPECT_EQ(take(text), "/tmp/real/d");
    EXPECT_EQ(UFS_realpath("/tmp/real/missing", &text), UFS_ERR_FILE_NOT_FOUND);

    struct Case {
        const char* path;
        const char* canonical;  // null: expect failure
    };
    // This variant accepts names that do not exist. The existing part is resolved with its links,
    // so "l/new" becomes "d/new", and the rest is worked out as text, so "x/../y" becomes "y"
    // though there is no x. "/usr/.." also shows that ".." leads out of a mounted partition to its
    // parent.
    const Case kCases[] = {
        {"/tmp/real/d", "/tmp/real/d"},
        {"/tmp//real/d/", "/tmp/real/d"},
        {"/tmp/real/l/new", "/tmp/real/d/new"},
        {"/tmp/real/x/../y", "/tmp/real/y"},
        {"/tmp/real/x/./y", "/tmp/real/x/y"},
        {"/tmp/real/x/y/..", "/tmp/real/x"},
        {"/usr/..", "/"},
        {"relative/x", nullptr},
    };
    for (const Case& c : kCases) {
        // A marker that is not null, so that a failing call is seen to set the pointer to null
        // itself.
        text = reinterpret_cast<char*>(1);
        int32_t status = UFS_realpath_arb(c.path, &text);
        if (c.canonical == nullptr) {
            EXPECT_LT(status, 0) << c.path;
            EXPECT_EQ(text, nullptr);
        } else {
            EXPECT_EQ(status, 0) << c.path;
            EXPECT_EQ(take(text), c.canonical) << c.path;
        }
    }
    ASSERT_EQ(write_file("/tmp/real/file", "x"), 0);
    // A missing name is allowed, but a regular file cannot have anything below it.
    EXPECT_EQ(UFS_realpath_arb("/tmp/real/file/below", &text), UFS_ERR_INVALID_PATH);
}

TEST_F(VfsTest, Fhprintf_WritesTheFormattedText) {
    int32_t fd = UFS_open("/tmp/printed", UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    // The result is the number of bytes written: "answer=42;" has 10.
    EXPECT_EQ(UFS_fhprintf(fd, "%s=%d;", "answer", 42), 10);
    UFS_close(fd);
    EXPECT_EQ(read_file("/tmp/printed"), "answer=42;");
}

TEST_F(VfsTest, LastError_IsPerThreadAndKeptOnSuccess) {
    EXPECT_EQ(UFS_open("/tmp/missing", UFS_O_READ), UFS_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(UFS_errno(), UFS_ERR_FILE_NOT_FOUND);
    ASSERT_EQ(write_file("/tmp/ok", "x"), 0);
    EXPECT_EQ(UFS_errno(), UFS_ERR_FILE_NOT_FOUND);  // success leaves it
    // Started at 1 so that the 0 below is known to come from the new thread, whose record does not
    // inherit the error of this one.
    int32_t other_before = 1;
    int32_t other_after = 1;
    std::thread other([&] {
        other_before = UFS_errno();
        // 4242 is not an open handle, so the call fails and sets the error of this thread alone.
        UFS_close(4242);
        other_after = UFS_errno();
    });
    other.join();
    EXPECT_EQ(other_before, 0);
    EXPECT_EQ(other_after, UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_errno(), UFS_ERR_FILE_NOT_FOUND);
}

TEST_F(VfsTest, Mounts_ListTheDefaultTableAndUnmountOnlyPartitionRoots) {
    UFS_mount_list* list = UFS_mounts_get();
    ASSERT_NE(list, nullptr);
    // An assertion that stops the test, because the loop below reads four entries.
    ASSERT_EQ(list->count, 4u);
    const char* kPaths[] = {"/", "/usr", "/tmp", "/mnt"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(list->entries[i].mount_path, kPaths[i]);
        EXPECT_EQ(list->entries[i].exposed, 1);
    }
    UFS_mounts_free(list);

    ASSERT_EQ(UFS_mkdir("/tmp/plain"), 0);
    // The folder lies on a mounted partition but is not the root of one, so there is nothing to
    // unmount at this path.
    EXPECT_EQ(UFS_unmount("/tmp/plain", 0), UFS_ERR_NO_VOL_MOUNTED);
    ASSERT_EQ(UFS_mount(nullptr, "/tmp/plain", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    // A path resolves through mounts: a second mount stacks on the first.
    ASSERT_EQ(write_file("/tmp/plain/lower", "x"), 0);
    // The path now leads to the root of the first mount, and the second is put on top of it. The
    // file "lower" is hidden, not lost: taking the top mount away brings it back.
    ASSERT_EQ(UFS_mount(nullptr, "/tmp/plain", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    EXPECT_EQ(UFS_file_exists("/tmp/plain/lower"), 0);
    ASSERT_EQ(UFS_unmount("/tmp/plain", 0), 0);
    EXPECT_EQ(UFS_file_exists("/tmp/plain/lower"), 1);
    EXPECT_EQ(UFS_mount(nullptr, "/tmp/missing", UFS_FS_ID_RAMFS, 0, nullptr),
              UFS_ERR_FILE_NOT_FOUND);
    int32_t fd = UFS_open("/tmp/plain/busy", UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    // An open handle blocks an ordinary unmount, and the partition stays usable. After the close
    // the same call succeeds.
    EXPECT_EQ(UFS_unmount("/tmp/plain", 0), UFS_ERR_FILE_IN_USE);
    UFS_close(fd);
    EXPECT_EQ(UFS_unmount("/tmp/plain", 0), 0);
    EXPECT_EQ(UFS_vol_clean("/tmp", 1, 0, 0), UFS_ERR_BAD_PARAMS);
    EXPECT_EQ(UFS_vol_clean("/tmp", 0, 0, 0), UFS_ERR_UNSUPPORTED);
    UFS_sync();
}

// Disabled until the cleanup frees a force-unmounted partition once its last handle is closed.
TEST_F(VfsTest, ForcedUnmountOfABusyPartition_ClosesItsFilesInTheBackground) {
    ASSERT_EQ(UFS_mkdir("/tmp/forced"), 0);
    ASSERT_EQ(UFS_mount(nullptr, "/tmp/forced", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    int32_t fd = UFS_open("/tmp/forced/open", UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(fd, 0);
    // The second argument forces the unmount although the file is open. The handle is dead
    // afterwards, and the path leads to the plain folder in /tmp again, where no file "open"
    // exists.
    EXPECT_EQ(UFS_unmount("/tmp/forced", 1), 0);
    EXPECT_EQ(UFS_write(fd, "x", 1), UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_file_exists("/tmp/forced/open"), 0);
}

// A forced unmount of a busy partition mounted on a folder of the host-backed
// root: open files and folders, also deeper in the tree, are closed by the
// cleanup and the unmount returns once the partition is gone.
TEST_F(VfsTest, ForcedUnmountUnderTheRoot_ClosesFilesAndFoldersInTheBackground) {
    ASSERT_EQ(UFS_mkdir("/forced"), 0);
    ASSERT_EQ(UFS_mount(nullptr, "/forced", UFS_FS_ID_RAMFS, 0, nullptr), 0);
    ASSERT_EQ(UFS_mkpath("/forced/a/b"), 0);
    int32_t file = UFS_open("/forced/a/b/f", UFS_O_READ | UFS_O_WRITE | UFS_O_CREAT);
    ASSERT_GE(file, 0);
    // A folder handle is held in addition to the file two levels down, so the cleanup has to close
    // both kinds at different depths.
    int32_t dir = UFS_opendir("/forced/a");
    ASSERT_GE(dir, 0);
    // The ordinary unmount comes first to show that the partition is busy; otherwise the forced
    // one would prove little.
    EXPECT_EQ(UFS_unmount("/forced", 0), UFS_ERR_FILE_IN_USE);
    EXPECT_EQ(UFS_unmount("/forced", 1), 0);
    EXPECT_EQ(UFS_write(file, "x", 1), UFS_ERR_INVALID_HANDLE);
    UFS_dirent_struct entry{};
    EXPECT_EQ(UFS_readdir(dir, &entry), UFS_ERR_INVALID_HANDLE);
    EXPECT_EQ(UFS_file_exists("/forced/a"), 0);
    UFS_mount_list* list = UFS_mounts_get();
    ASSERT_NE(list, nullptr);
    for (uint32_t i = 0; i < list->count; ++i) EXPECT_STRNE(list->entries[i].mount_path, "/forced");
    UFS_mounts_free(list);
    // The folder can be removed because nothing is mounted on it any more and the files made under
    // it lived on the RAM partition.
    EXPECT_EQ(UFS_rmdir("/forced"), 0);
}

// Powering down while "UFS Main" still has cleanup rounds to run: the task is
// stopped before the locks its rounds take are destroyed.
TEST_F(VfsTest, PowerDownWithCleanupRoundsPending_StopsTheCleanupTaskFirst) {
    // The overlap depends on timing, so it is tried 100 times with 50 cleanup requests before each
    // power-down. A cycle ends powered up and initialised, which gives the next one, and the
    // fixture's TearDown, a running file system.
    for (int cycle = 0; cycle < 100; ++cycle) {
        testsupport::UnmountAll();
        for (int post = 0; post < 50; ++post) ufs_tree_cleanup();
        UFS_pwrdn();
        UFS_pwrp();
        UFS_init();
        // Shows that the restart has brought the tree back, and stops the loop at the first cycle
        // that did not.
        ASSERT_EQ(UFS_file_exists("/tmp"), 1);
    }
}

}  // namespace
