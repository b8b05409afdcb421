/*
 * Runs the folder and file helpers on real trees and checks both the result and what is left on
 * disk. Each test builds its own temporary directory, so none depends on another. Many cases are
 * refusals or failures, where the old target, the source and unrelated neighbours must come
 * through unchanged. The tests rely on Linux behaviour for symbolic links, device nodes and
 * per-thread file credentials, and one skips itself when the device nodes cannot be made.
 */
#include "engine/foundation/fs/directory.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/tests/fs_test_util.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::FileStatus;
using Velmarsh::FileSystem::FileUtil;
namespace fs = std::filesystem;

using fs_test::ReadAll;
using fs_test::U;
using fs_test::WriteAll;

// Adds the closing slash with which these tests name a folder to be listed or deleted whole.
UNI::String F(const fs::path& p)  // folder form
{
    return UNI::String(p.string() + "/");
}

// Folder listings come in no fixed order, so names are sorted before they are compared.
std::vector<std::string> Sorted(const std::vector<UNI::String>& names) {
    std::vector<std::string> out;
    for (const UNI::String& n : names) out.emplace_back(n.cString());
    std::sort(out.begin(), out.end());
    return out;
}

// The last part of the path is the pattern. "*.TXT" matches "a.txt" and "b.Txt", but not
// "c.txt.bak", whose extension is "bak".
TEST(FsDirectory, EnumFiles_FiltersByExtensionIgnoringCase) {
    testsupport::TempDir dir;
    for (const char* name : {"a.txt", "b.Txt", "c.txt.bak", "readme"}) WriteAll(dir / name, "x");
    fs::create_directory(dir / "sub");
    std::vector<UNI::String> names;
    ASSERT_TRUE(Directory::EnumFiles(U(dir / "*.TXT"), Directory::FilesAndFolders, names));
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"a.txt", "b.Txt"}));
    // The same vector is passed again without clearing: each listing replaces the earlier names,
    // or "a.txt" would appear twice.
    ASSERT_TRUE(Directory::EnumFiles(F(dir.path()), Directory::FilesAndFolders, names));
    EXPECT_EQ(Sorted(names),
              (std::vector<std::string>{"a.txt", "b.Txt", "c.txt.bak", "readme", "sub"}));
    ASSERT_TRUE(Directory::EnumFiles(F(dir.path()), Directory::Folders, names));
    EXPECT_EQ(Sorted(names), (std::vector<std::string>{"sub"}));
    EXPECT_FALSE(Directory::EnumFiles(F(dir / "missing"), Directory::Files, names));
}

// Links to a folder and to a file are both left out, yet the call succeeds with an empty list.
// Callers that walk a tree therefore stay inside it.
TEST(FsDirectory, EnumFiles_DoesNotFollowSymbolicLinks) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "outside");
    WriteAll(dir / "outside" / "keep.txt", "x");
    fs::create_directories(dir / "tree");
    fs::create_directory_symlink(dir / "outside", dir / "tree" / "link");
    fs::create_symlink(dir / "outside" / "keep.txt", dir / "tree" / "file.txt");
    std::vector<UNI::String> names;
    ASSERT_TRUE(Directory::EnumFiles(F(dir / "tree"), Directory::FilesAndFolders, names));
    EXPECT_TRUE(names.empty());
}

TEST(FsDirectory, RecursiveDelete_RemovesLinksButNeverTheirTargets) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "outside");
    WriteAll(dir / "outside" / "keep.txt", "x");
    fs::create_directories(dir / "tree" / "a" / "b");
    WriteAll(dir / "tree" / "a" / "b" / "f", "x");
    WriteAll(dir / "tree" / "g", "x");
    // Following this link would delete keep.txt outside the tree.
    fs::create_directory_symlink(dir / "outside", dir / "tree" / "a" / "link");
    EXPECT_TRUE(Directory::RecursiveDelete(F(dir / "tree")));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_EQ(ReadAll(dir / "outside" / "keep.txt"), "x");

    fs::create_directory_symlink(dir / "outside", dir / "alias");
    // With the closing slash the system would resolve the link to its folder, so the function has
    // to remove the link itself and leave the target's content alone.
    EXPECT_TRUE(Directory::RecursiveDelete(F(dir / "alias")));
    EXPECT_FALSE(fs::is_symlink(dir / "alias"));
    EXPECT_EQ(ReadAll(dir / "outside" / "keep.txt"), "x");
    EXPECT_FALSE(Directory::RecursiveDelete(F(dir / "missing")));
}

// RecursiveCreate accepts a folder that is already there, even "/", while Create reports failure
// for one. Delete takes a single file or an empty folder, so "d" has to lose its file before it
// can go.
TEST(FsDirectory, CreateAndDelete_MakeAndRemoveFolders) {
    testsupport::TempDir dir;
    EXPECT_TRUE(Directory::RecursiveCreate(U(dir / "a/b/c")));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(Directory::RecursiveCreate(UNI::String("/")));
    EXPECT_TRUE(Directory::Create(U(dir / "d")));
    EXPECT_FALSE(Directory::Create(U(dir / "d")));
    EXPECT_FALSE(Directory::Delete(U(dir / "a")));  // not empty
    WriteAll(dir / "d" / "f", "x");
    EXPECT_TRUE(Directory::Delete(U(dir / "d" / "f")));
    EXPECT_TRUE(Directory::Delete(U(dir / "d")));
    WriteAll(dir / "x.txt", "x");
    WriteAll(dir / "y.dat", "x");
    // The folder "a" is still present here; the call must succeed beside it and touch only names
    // that match the pattern.
    EXPECT_TRUE(Directory::DeleteFilesInDirectory(F(dir.path()), UNI::String("*.txt")));
    EXPECT_FALSE(fs::exists(dir / "x.txt"));
    EXPECT_TRUE(fs::exists(dir / "y.dat"));
}

// Entries are whole paths, and folders end in a slash. Excluding "skip" also drops "skip/c" below
// it. The results are sorted before comparing, so the order of the walk is not checked.
TEST(FsDirectory, EnumFolders_ListsDepthFirstWithExclusions) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "a" / "b");
    fs::create_directories(dir / "skip" / "c");
    WriteAll(dir / "top.txt", "x");
    WriteAll(dir / "a" / "b" / "deep.txt", "x");
    const std::vector<UNI::String> excluded{UNI::String("skip")};
    std::vector<UNI::String> out;
    EXPECT_TRUE(Directory::EnumFolders(F(dir.path()), Directory::Folders, out, excluded));
    EXPECT_EQ(Sorted(out),
              (std::vector<std::string>{(dir / "a/").string(), (dir / "a/b/").string()}));
    // Cleared by hand, so the second comparison does not depend on whether the call appends or
    // replaces.
    out.clear();
    EXPECT_TRUE(Directory::EnumFolders(F(dir.path()), Directory::Files, out, excluded));
    EXPECT_EQ(Sorted(out), (std::vector<std::string>{(dir / "a/b/deep.txt").string(),
                                                     (dir / "top.txt").string()}));
}

// The last argument may be far smaller than the file: 100000 bytes arrive whole with 4096. Zero is
// refused.
TEST(FsDirectory, Copy_CopiesFilesAndRefusesBadArguments) {
    testsupport::TempDir dir;
    WriteAll(dir / "empty", "");
    EXPECT_TRUE(Directory::Copy(U(dir / "empty"), U(dir / "empty2"), false, 16));
    EXPECT_EQ(ReadAll(dir / "empty2"), "");
    const std::string big(100000, 'q');
    WriteAll(dir / "big", big);
    EXPECT_TRUE(Directory::Copy(U(dir / "big"), U(dir / "big2"), false, 4096));
    EXPECT_EQ(ReadAll(dir / "big2"), big);
    EXPECT_FALSE(Directory::Copy(U(dir / "big"), U(dir / "big3"), false, 0));
    fs::create_directory(dir / "folder");
    // A folder as the target of a file copy is refused even with overwriting allowed, and the file
    // must not end up inside it.
    EXPECT_FALSE(Directory::Copy(U(dir / "big"), U(dir / "folder"), true, 4096));
    // The first iterator equals the end iterator only when the folder is empty.
    EXPECT_EQ(fs::directory_iterator(dir / "folder"), fs::directory_iterator());
}

// One node refuses writes and the other accepts them, so the copy must report the failure of the
// first. Replacing a node by renaming a finished copy over it would turn it into a regular file,
// which the kind checks would catch.
TEST(FsDirectory, Copy_OntoADeviceNodeWritesInPlaceAndNeverReplacesIt) {
    testsupport::TempDir dir;
    std::string why;
    if (!testsupport::MakeFullDeviceNode((dir / "full").string(), &why) ||
        !testsupport::MakeNullDeviceNode((dir / "null").string(), &why))
        GTEST_SKIP() << why;
    WriteAll(dir / "source", std::string(10000, 'c'));
    EXPECT_FALSE(Directory::Copy(U(dir / "source"), U(dir / "full"), true, 4096))
        << "a refused write reported as success";
    EXPECT_TRUE(Directory::Copy(U(dir / "source"), U(dir / "null"), true, 4096));
    EXPECT_EQ(testsupport::KindOf((dir / "full").string()), "device");
    EXPECT_EQ(testsupport::KindOf((dir / "null").string()), "device");
    // The three entries are the source and the two nodes.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3)
        << "no temporary is left behind";
}

TEST(FsDirectory, Copy_KeepsTargetWhenItCannotComplete) {
    testsupport::TempDir dir;
    WriteAll(dir / "target", "old");
    WriteAll(dir / "source", "new");
    // The third argument forbids overwriting, so an existing target makes the copy fail.
    EXPECT_FALSE(Directory::Copy(U(dir / "source"), U(dir / "target"), false, 64));
    EXPECT_EQ(ReadAll(dir / "target"), "old");
    // Overwriting is allowed here, so the target survives only if the source is opened before the
    // target is changed.
    EXPECT_FALSE(Directory::Copy(U(dir / "missing"), U(dir / "target"), true, 64));
    EXPECT_EQ(ReadAll(dir / "target"), "old");

    EXPECT_TRUE(Directory::Copy(U(dir / "source"), U(dir / "target"), true, 64));
    EXPECT_EQ(ReadAll(dir / "target"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              2);  // no leftovers

    // An unreadable source fails before the target is touched. Modes do not
    // bind the superuser, and file-system credentials are per thread: a
    // privileged run copies as "nobody" on a thread of its own, which owns
    // the folder and the target, so only the source's mode stands in the way.
    constexpr uid_t kNobody = 65534;
    // A run without privileges is bound by the file mode already and needs no change of owner.
    const bool privileged = ::geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown((dir / "target").c_str(), kNobody, kNobody), 0);
    }
    // The changed credentials end with the thread, so the checks after it run as the original
    // user. Joining before the result is read also makes the thread's write visible.
    const auto copyUnprivileged = [&] {
        bool copied = false;
        std::thread unprivileged([&] {
            // Moving the file-system user away from root also drops the right to ignore file
            // modes, which makes the source's mode count.
            if (privileged) {
                ::setfsgid(kNobody);
                ::setfsuid(kNobody);
            }
            copied = Directory::Copy(U(dir / "source"), U(dir / "target"), true, 64);
        });
        unprivileged.join();
        return copied;
    };
    // While the source is readable, that user can copy it.
    WriteAll(dir / "target", "old");
    ::chmod((dir / "source").c_str(), 0644);
    // Stops the test on failure: without this working copy, the refusal below could have another
    // cause than the mode.
    ASSERT_TRUE(copyUnprivileged());
    ASSERT_EQ(ReadAll(dir / "target"), "new");

    WriteAll(dir / "target", "old");
    ::chmod((dir / "source").c_str(), 0);
    EXPECT_FALSE(copyUnprivileged());
    EXPECT_EQ(ReadAll(dir / "target"), "old");
}

// The link is what leads into the copying of a single file, since Copy on a folder itself copies
// the tree, as the next test shows.
TEST(FsDirectory, Copy_ReadErrorIsAFailureNotEndOfFile) {
    testsupport::TempDir dir;
    WriteAll(dir / "target", "old");
    fs::create_directory(dir / "d");
    // A folder behind a link opens as a stream, but reading it fails with an
    // error; that must not pass for an empty source at end of file.
    fs::create_symlink(dir / "d", dir / "looks_like_file");
    EXPECT_FALSE(Directory::Copy(U(dir / "looks_like_file"), U(dir / "target"), true, 64));
    EXPECT_EQ(ReadAll(dir / "target"), "old");
}

// With overwriting off, an existing destination is refused and left alone. With it on, the
// destination is emptied first and not merged, so "stale" disappears.
TEST(FsDirectory, CopyRecursive_CopiesTreeAndEmptiesDestination) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "src" / "a");
    WriteAll(dir / "src" / "f", "1");
    WriteAll(dir / "src" / "a" / "g", "2");
    fs::create_directories(dir / "dst");
    WriteAll(dir / "dst" / "stale", "x");
    EXPECT_FALSE(Directory::Copy(U(dir / "src"), U(dir / "dst"), false, 64));
    EXPECT_TRUE(fs::exists(dir / "dst" / "stale"));
    EXPECT_TRUE(Directory::Copy(U(dir / "src"), U(dir / "dst"), true, 64));
    EXPECT_FALSE(fs::exists(dir / "dst" / "stale"));
    EXPECT_EQ(ReadAll(dir / "dst" / "f"), "1");
    EXPECT_EQ(ReadAll(dir / "dst" / "a" / "g"), "2");
}

// A copy into its own source would keep finding the files it has just made. In the second call
// both paths name one folder, once without the closing slash and once with it; emptying that
// destination would wipe the source.
TEST(FsDirectory, CopyRecursive_RefusesTargetInsideSource) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "src" / "a");
    WriteAll(dir / "src" / "f", "1");
    EXPECT_FALSE(
        Directory::CopyRecursive(F(dir / "src"), U(dir / "src" / "a" / "copy"), 0, true, 64));
    EXPECT_FALSE(Directory::CopyRecursive(U(dir / "src"), F(dir / "src"), 0, true, 64));
    EXPECT_EQ(ReadAll(dir / "src" / "f"), "1");
    EXPECT_FALSE(fs::exists(dir / "src" / "a" / "copy"));
}

// The 16 levels must stay more than kMaxCopyDepth, or the copy would be complete and succeed.
// Folders down to the limit are still made, so false here means a partial copy and not an
// untouched destination.
TEST(FsDirectory, CopyRecursive_ReportsFoldersTooDeepToCopy) {
    testsupport::TempDir dir;
    fs::path deep = dir / "src";
    for (int i = 0; i < 16; ++i) deep /= "d";
    fs::create_directories(deep);
    EXPECT_FALSE(Directory::CopyRecursive(U(dir / "src"), U(dir / "dst"), 0, true, 64));
    fs::path copied = dir / "dst";
    // Counts from "dst" itself: kMaxCopyDepth folders lie below it, and the next one must be
    // absent.
    for (int i = 0; i < Directory::kMaxCopyDepth; ++i) copied /= "d";
    EXPECT_TRUE(fs::is_directory(copied));
    EXPECT_FALSE(fs::exists(copied / "d"));
}

TEST(FsDirectory, Rename_MovesAndNeverReplacesAnUnrelatedFile) {
    testsupport::TempDir dir;
    WriteAll(dir / "a", "A");
    EXPECT_TRUE(Directory::Rename(U(dir / "a"), U(dir / "b"), false));
    EXPECT_EQ(ReadAll(dir / "b"), "A");

    // A folder cannot replace a non-empty folder, so the fallback runs; the
    // item already called "<target>tmp" must survive it.
    fs::create_directories(dir / "from");
    fs::create_directories(dir / "to" / "x");
    WriteAll(dir / "totmp", "unrelated");
    // A name for setting the old target aside is already taken, so the rename must give up with
    // source, target and neighbour all in place.
    EXPECT_FALSE(Directory::Rename(U(dir / "from"), U(dir / "to"), false));
    EXPECT_EQ(ReadAll(dir / "totmp"), "unrelated");
    EXPECT_TRUE(fs::exists(dir / "to" / "x"));
    EXPECT_TRUE(fs::exists(dir / "from"));
    // A missing source must be noticed without harm to the existing target.
    EXPECT_FALSE(Directory::Rename(U(dir / "missing"), U(dir / "b"), false));
    EXPECT_EQ(ReadAll(dir / "b"), "A");
}

// Here "totmp" is free, so the old folder can step aside and the file take its name. The last
// argument asks for the old target to be deleted, and no trace of it or of the source name may
// remain.
TEST(FsDirectory, Rename_FallbackSetsTheOldTargetAsideAndDeletesIt) {
    testsupport::TempDir dir;
    WriteAll(dir / "from", "1");
    fs::create_directories(dir / "to");  // a file cannot replace a folder, so the fallback runs
    EXPECT_TRUE(Directory::Rename(U(dir / "from"), U(dir / "to"), true));
    EXPECT_EQ(ReadAll(dir / "to"), "1");
    EXPECT_FALSE(fs::exists(dir / "totmp"));
    EXPECT_FALSE(fs::exists(dir / "from"));
}

TEST(FsDirectory, Attributes_DescribeFilesFoldersAndMissingPaths) {
    testsupport::TempDir dir;
    WriteAll(dir / "f", "12345");
    const FileStatus file = FileUtil::getFileAttributes(U(dir / "f"));
    // An exact comparison: a further flag, such as ReadOnly on this writable file, would fail the
    // test.
    EXPECT_EQ(file.flags, FileStatus::Exists | FileStatus::Regular);
    EXPECT_EQ(file.size, 5u);
    unsigned day = 0, month = 0, year = 0;
    file.modified.GetDate(day, month, year);
    // A lower bound avoids relying on the clock and still shows that the year is given in full.
    EXPECT_GE(year, 2000u);
    EXPECT_EQ(FileUtil::getFileAttributes(F(dir.path())).flags,
              FileStatus::Exists | FileStatus::Folder);
    EXPECT_NE(FileUtil::getFileAttributes(UNI::String("/")).flags & FileStatus::Folder, 0u);
    const FileStatus missing = FileUtil::getFileAttributes(U(dir / "missing"));
    EXPECT_EQ(missing.flags, 0u);
    missing.modified.GetDate(day, month, year);
    // A missing path carries a fixed date in 2036, so callers must look at the flags before they
    // trust the date.
    EXPECT_EQ(year, 2036u);
    ::chmod((dir / "f").c_str(), 0444);
    // This must hold in a privileged run too, where asking whether the file can be written would
    // say yes; the mode itself has to decide.
    EXPECT_NE(FileUtil::getFileAttributes(U(dir / "f")).flags & FileStatus::ReadOnly, 0u);

    Directory::DirectoryStats stats;
    EXPECT_TRUE(Directory::GetAttributes(U(dir.path()), stats));
    // Disk figures differ between machines, so only their relation to each other is checked.
    EXPECT_EQ(stats.totalBytes, stats.blockSize * stats.blockCount);
    EXPECT_EQ(stats.usedBytes, stats.totalBytes - stats.freeBytes);
    UNI::String temp;
    EXPECT_TRUE(Directory::GetTemporaryPath(temp));
    EXPECT_EQ(temp[temp.size() - 1], '/');
    EXPECT_FALSE(Directory::GetCurrentPath().empty());
}

// The path is passed by reference and may be rewritten. After the lower-case match it must still
// equal the spelling with "JPG"; after the upper-case match it must equal the name on disk,
// "y.PNG".
TEST(FsDirectory, FileExists_TriesLowerThenUpperCaseExtension) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "x");
    WriteAll(dir / "x" / "photo.jpg", "x");
    WriteAll(dir / "y.PNG", "x");
    UNI::String a = U(dir / "x" / "photo.JPG");
    EXPECT_TRUE(FileUtil::FileExists(a));
    EXPECT_EQ(a, U(dir / "x" / "photo.JPG"));
    UNI::String b = U(dir / "y.png");
    EXPECT_TRUE(FileUtil::FileExists(b));
    EXPECT_EQ(b, U(dir / "y.PNG"));
    // No spelling of this extension exists, so trying both cases has to end in false.
    UNI::String c = U(dir / "x" / "none.jpg");
    EXPECT_FALSE(FileUtil::FileExists(c));
}

}  // namespace
