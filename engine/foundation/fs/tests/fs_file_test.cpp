/*
 * Exercises file access at two levels: the File class, and the C functions that pass an opaque
 * handle and take stdio mode texts. Each test that needs real files works in its own TempDir,
 * drives opens, seeks and transfers, and checks the return values. Written content is compared
 * through ReadAll only after the handle is closed, since bytes may still sit in a buffer before
 * that.
 */
#include "engine/foundation/fs/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/foundation/fs/orv_file_c_api.h"
#include "engine/foundation/fs/tests/fs_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::FileSystem::File;

using fs_test::ReadAll;
using fs_test::U;
using fs_test::WriteAll;

TEST(FsFile, OpenModes_CreateOrFailAsTheTableSays) {
    testsupport::TempDir dir;
    File f;
    // A failed open still records the name it tried, while Tell reports ~0u because there is no
    // position.
    EXPECT_FALSE(f.Open(U(dir / "missing"), File::ModeRead));
    EXPECT_EQ(f.GetFileName(), U(dir / "missing"));
    EXPECT_EQ(f.Tell(), ~0u);

    // A mode value of 3 is refused before the name is stored, so GetFileName still gives the path
    // of the earlier attempt.
    EXPECT_FALSE(f.Open(U(dir / "other"), static_cast<File::OpenMode>(3)));
    EXPECT_EQ(f.GetFileName(), U(dir / "missing"));

    ASSERT_TRUE(f.Open(U(dir / "update"), File::ModeReadWrite));
    EXPECT_TRUE(std::filesystem::exists(dir / "update"));
    EXPECT_EQ(f.Write("abc", 3), 3u);
    EXPECT_EQ(f.Close(), 0);
    // Closing twice is allowed: the second call finds nothing open and still returns 0.
    EXPECT_EQ(f.Close(), 0);

    ASSERT_TRUE(f.Open(U(dir / "update"), File::ModeAppend));
    EXPECT_EQ(f.Write("de", 2), 2u);
    f.Close();
    EXPECT_EQ(ReadAll(dir / "update"), "abcde");
}

TEST(FsFile, SeekTellReadWrite_MoveAndTransferBytes) {
    testsupport::TempDir dir;
    WriteAll(dir / "f", std::string(100, 'x'));
    File f(U(dir / "f"), File::ModeRead);
    ASSERT_TRUE(f.IsOpened());
    // The offset is added to the end, so 100 + 10 puts the position at 110, past the last byte,
    // and that is accepted.
    EXPECT_EQ(f.Seek(10, File::FromEnd), 0);
    EXPECT_EQ(f.Tell(), 110u);
    EXPECT_EQ(f.Seek(90), 0);
    char buffer[32];
    // From position 90 only 10 of the 100 bytes remain, so the read comes back short of the 32
    // requested.
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 10u);
    EXPECT_EQ(f.Seek(1, static_cast<File::SeekOrigin>(3)), -1);
    EXPECT_EQ(f.Write("a", 1), 0u);  // opened for reading only
    File closed;
    // On a File that was never opened Seek fails and Read transfers nothing, yet Flush succeeds
    // because nothing is pending.
    EXPECT_EQ(closed.Seek(0), -1);
    EXPECT_EQ(closed.Read(buffer, 1), 0u);
    EXPECT_EQ(closed.Flush(), 0);
}

TEST(FsFile, Delete_RemovesTheFile) {
    testsupport::TempDir dir;
    File f(U(dir / "gone"), File::ModeWrite);
    // The member Delete also closes the file. The static one then returns false, as the path no
    // longer exists.
    f.Delete();
    EXPECT_FALSE(f.IsOpened());
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    EXPECT_FALSE(File::Delete(U(dir / "gone")));
}

TEST(FsCApi, RemapOpenMode_MapsStdioTexts) {
    struct Case {
        const char* mode;
        int expected;
    };
    // The whole text decides, not its first letter: "w" gives 4 but "wa" falls back to 1, the same
    // as "rb" and the empty text.
    const Case kCases[] = {{"a+", 2}, {"ab", 8}, {"w", 4}, {"rb", 1},
                           {"", 1},   {"r+", 2}, {"wa", 1}};
    for (const Case& c : kCases) {
        int mode = 0;
        EXPECT_EQ(RemapOpenMode(c.mode, &mode), 1) << c.mode;
        EXPECT_EQ(mode, c.expected) << c.mode;
    }
    // The 77 shows that a refused text leaves the output alone.
    int untouched = 77;
    EXPECT_EQ(RemapOpenMode("rx", &untouched), 0);
    EXPECT_EQ(untouched, 77);
}

TEST(FsCApi, Fopen_ModesBehaveLikeStdio) {
    testsupport::TempDir dir;
    const std::string path = (dir / "f").string();
    EXPECT_EQ(orv_fopen(path.c_str(), "rx"), nullptr);
    EXPECT_EQ(orv_fopen(path.c_str(), ""), nullptr);    // read of a missing file
    EXPECT_EQ(orv_fopen(path.c_str(), "r+"), nullptr);  // stdio does not create here
    EXPECT_FALSE(std::filesystem::exists(dir / "f"));

    WriteAll(dir / "f", "hello");
    void* h = orv_fopen(path.c_str(), "w+");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadAll(dir / "f"), "");  // "w+" truncates
    // Like stdio, the result counts items, not bytes: two items of two bytes give 2.
    EXPECT_EQ(orv_fwrite("abcd", 2, 2, h), 2u);
    EXPECT_EQ(orv_fclose(h), 0);

    h = orv_fopen(path.c_str(), "a+");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(orv_fseek(h, 0, 0), 0);
    EXPECT_EQ(orv_fwrite("e", 1, 1, h), 1u);  // "a+" appends wherever the position is
    EXPECT_EQ(orv_fclose(h), 0);
    EXPECT_EQ(ReadAll(dir / "f"), "abcde");

    h = orv_fopen(path.c_str(), "");
    ASSERT_NE(h, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(orv_fread(buffer, 2, 4, h), 2u);  // five bytes are two whole items
    EXPECT_EQ(orv_fread(buffer, 0, 4, h), 0u);
    EXPECT_EQ(orv_fclose(h), 0);
}

TEST(FsCApi, SeekTellErrorFlush_ReportRealResults) {
    testsupport::TempDir dir;
    const std::string path = (dir / "f").string();
    WriteAll(dir / "f", "0123456789");
    void* h = orv_fopen(path.c_str(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(orv_fseek(h, 4, 0), 0);
    EXPECT_EQ(orv_ftell(h), 4);
    // From position 4 this would land on 2, a valid place, but the sign alone gets it refused and
    // the position stays at 4.
    EXPECT_EQ(orv_fseek(h, -2, 1), -1);  // negative offsets are refused, not wrapped
    EXPECT_EQ(orv_fseek(h, -1, 0), -1);
    EXPECT_EQ(orv_ftell(h), 4);
    EXPECT_EQ(orv_fseek(h, 2, 1), 0);
    EXPECT_EQ(orv_ftell(h), 6);
    EXPECT_EQ(orv_fseek(h, 0, 7), -1);
    EXPECT_EQ(orv_ferror(h), 0);
    EXPECT_EQ(orv_fwrite("x", 1, 1, h), 0u);  // writing a read-only stream sets its error
    EXPECT_NE(orv_ferror(h), 0);
    EXPECT_EQ(orv_fflush(h), 0);
    EXPECT_EQ(orv_fclose(h), 0);

    EXPECT_EQ(orv_fclose(nullptr), -1);
    EXPECT_EQ(orv_ferror(nullptr), -1);
    EXPECT_EQ(orv_fflush(nullptr), -1);
    EXPECT_EQ(orv_ftell(nullptr), -1);
    EXPECT_EQ(orv_fseek(nullptr, 0, 0), -1);
}

// On Linux /dev/full accepts an open but fails every write for lack of space. The three bytes fit
// in the stream's buffer, so the write looks successful and the error surfaces only at the flush.
TEST(FsCApi, Fflush_ReportsAFailedFlush) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    void* h = orv_fopen("/dev/full", "w");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(orv_fwrite("abc", 1, 3, h), 3u);  // buffered
    EXPECT_NE(orv_fflush(h), 0);
    EXPECT_NE(orv_ferror(h), 0);
    orv_fclose(h);
}

}  // namespace
