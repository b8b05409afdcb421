// The unified file system's file behind the engine's file interface.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/mapdb/mdb_ufs_file.h"
#include "engine/storage/iocache/tests/iocache_ufs_fixture.h"

namespace {

using KLD::FileSystem::IFile;
using UFS::UfsFile;

// Files that the fixture puts under a bare name are opened here under "/data/".
class UfsFileTest : public iocache_test::UfsFixture {};

TEST_F(UfsFileTest, MissingFileStaysClosedAndKeepsItsStatus) {
    UfsFile file("/data/missing.bin", UFS_O_READ);
    EXPECT_FALSE(file.IsReadable());
    EXPECT_FALSE(file.IsWritable());
    // Compared before the failing read below, which stores a status of its own.
    EXPECT_EQ(file.GetErrorString(), UFS_error_str(UFS_errno()));
    EXPECT_NE(file.GetErrorString(), "Success");
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), -1);
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_FALSE(file.Close());
}

TEST_F(UfsFileTest, FlagsDecideReadableAndWritable) {
    Put("a.bin", "abc");
    struct Case {
        unsigned int flags;
        bool readable;
        bool writable;
    };
    const Case kCases[] = {{UFS_O_READ, true, false},
                           {UFS_O_WRITE, false, true},
                           {UFS_O_READ | UFS_O_WRITE, true, true}};
    for (const Case& c : kCases) {
        UfsFile file("/data/a.bin", c.flags);
        EXPECT_EQ(file.IsReadable(), c.readable) << c.flags;
        EXPECT_EQ(file.IsWritable(), c.writable) << c.flags;
        EXPECT_TRUE(file.Close());
        // The open flags are unchanged after the close; the missing descriptor alone makes this
        // false.
        EXPECT_FALSE(file.IsReadable());
        EXPECT_FALSE(file.Close());
    }
}

TEST_F(UfsFileTest, ReadWriteSeekAndTell) {
    {
        // The enclosing block closes the writer through its destructor before the file is opened
        // for reading.
        UfsFile file("/data/b.bin", UFS_O_WRITE | UFS_O_CREAT | UFS_O_TRUNC);
        char text[] = "0123456789";
        EXPECT_EQ(file.Write(text, 10), 10);
        EXPECT_EQ(file.Tell(), 10);
    }
    UfsFile file("/data/b.bin", UFS_O_READ);
    ASSERT_TRUE(file.IsReadable());
    struct Case {
        long long offset;
        int whence;
        long long expected;
    };
    // The cases share one file and depend on their order: 3 from the current position 2 gives 5,
    // then the unknown origin 7 counts as current and gives 5 + 1 = 6. The read below starts
    // there.
    const Case kCases[] = {{0, 2, 10}, {-3, 2, 7}, {2, 0, 2}, {3, 1, 5}, {1, 7, 6}};
    for (const Case& c : kCases) {
        EXPECT_EQ(file.Seek(c.offset, static_cast<IFile::SeekType>(c.whence)), c.expected)
            << c.whence;
    }
    // Zero-filled, so the three bytes read are followed by a terminator for the string comparison.
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_STREQ(buffer, "678");
    EXPECT_EQ(file.Tell(), 9);
    // A negative target fails and keeps the status.
    EXPECT_EQ(file.Seek(-100, IFile::kSeekStart), -1);
    EXPECT_NE(file.GetErrorString(), "Success");
    // Writing to a file opened for reading fails.
    EXPECT_EQ(file.Write(buffer, 1), -1);
}

}  // namespace
