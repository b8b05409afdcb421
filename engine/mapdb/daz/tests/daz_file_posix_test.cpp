/*
 * Exercises a file wrapper on real files in temporary directories, which are created per test.
 * Opening happens in the constructor or through Open, and failures are reported by return values
 * plus an error text that stays until another failure replaces it. The tests follow a file through
 * reading, writing, seeking and closing, and then read it back by separate means to see what
 * reached the disk. They also fix how a closed object, a deleted path and a replaced file behave.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/mapdb/daz/daz_file.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

using KLD::FileSystem::IFile;
using Velmarsh::Daz::FileSystem::FileIdentity;
using Velmarsh::Daz::FileSystem::PosixFile;

namespace {

UNI::String Path(const std::filesystem::path& path) { return UNI::String(path.string()); }

}  // namespace

TEST(DazPosixFile, ModeTable_DecidesReadableAndWritable) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "f", "abc");
    // The mode is kept as an int so that the table can also hold values outside the named modes.
    struct Case {
        int mode;
        bool opens, readable, writable;
    };
    // The write and append modes are not readable, and the two unnamed values must leave the
    // object closed with both flags false. The rows share one file, but its content is not
    // examined, so it does not matter what an earlier mode did to it.
    const Case kCases[] = {
        {PosixFile::kRead, true, true, false},
        {PosixFile::kReadWrite, true, true, true},
        {PosixFile::kWrite, true, false, true},
        {PosixFile::kAppend, true, false, true},
        {3, false, false, false},
        {0, false, false, false},
    };
    for (const Case& c : kCases) {
        PosixFile file(Path(dir / "f"), static_cast<PosixFile::OpenMode>(c.mode));
        EXPECT_EQ(file.IsOpened(), c.opens) << c.mode;
        EXPECT_EQ(file.IsReadable(), c.readable) << c.mode;
        EXPECT_EQ(file.IsWritable(), c.writable) << c.mode;
    }
}

TEST(DazPosixFile, Open_MissingFileReportsSystemError) {
    testsupport::TempDir dir;
    PosixFile file(Path(dir / "missing"), PosixFile::kRead);
    EXPECT_FALSE(file.IsOpened());
    // rfind with start position 0 can match only at the beginning, so this tests the prefix. The
    // system's own wording follows it and is not compared.
    EXPECT_EQ(file.GetErrorString().rfind("DAZ::PosixFile Open failed with error: ", 0), 0u);
    EXPECT_GT(file.GetErrorString().size(),
              std::string("DAZ::PosixFile Open failed with error: ").size());
    // r+b needs an existing file.
    PosixFile update(Path(dir / "missing"), PosixFile::kReadWrite);
    EXPECT_FALSE(update.IsOpened());
}

TEST(DazPosixFile, Read_AtEndGivesZeroAndKeepsErrorText) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "f", "abcd");
    PosixFile file(Path(dir / "f"), PosixFile::kRead);
    char buffer[8];
    // Asking for 8 bytes of a 4-byte file returns the 4 that exist; a short read is not an error.
    EXPECT_EQ(file.Read(buffer, 8), 4);
    // Plants an error text on purpose, so that the next lines can show whether a read at the end
    // changes it.
    EXPECT_EQ(file.Seek(0, static_cast<IFile::SeekType>(3)), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Seek unspecified seek mode: 3");
    EXPECT_EQ(file.Read(buffer, 8), 0);
    // The text is unchanged, so it does not tell whether the latest call failed. Callers have to
    // look at the return value.
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Seek unspecified seek mode: 3");
    EXPECT_EQ(file.Read(buffer, -1), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Read of negative offset is not allowed.");
    EXPECT_EQ(file.Write(buffer, 1), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Write the file is not writeable.");
}

TEST(DazPosixFile, WriteOnlyFile_RefusesReadsAndNegativeWrites) {
    testsupport::TempDir dir;
    PosixFile file(Path(dir / "f"), PosixFile::kWrite);
    char buffer[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Read the file is not readable.");
    // The negative length has to be refused before anything is written; Tell giving 4 after the
    // next write confirms that.
    EXPECT_EQ(file.Write(buffer, -2), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Write of negative offset is not allowed.");
    EXPECT_EQ(file.Write(buffer, 4), 4);
    EXPECT_EQ(file.Tell(), 4);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());  // nothing left to close
    // After closing, Seek and Tell return -1 with a text of their own, while Flush has nothing to
    // do and returns 0.
    EXPECT_EQ(file.Seek(0, IFile::kSeekStart), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Seek the file is not opened.");
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.GetErrorString(), "DAZ::PosixFile Tell the file is not opened.");
    EXPECT_EQ(file.Flush(), 0);
    // The content is read only after Close, when buffered bytes have reached the file.
    EXPECT_EQ(testsupport::ReadFileText(dir / "f"), "wxyz");
}

TEST(DazPosixFile, ReadWrite_SwitchesDirectionWithoutLosingData) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "f", "0123456789");
    PosixFile file(Path(dir / "f"), PosixFile::kReadWrite);
    char buffer[4] = {};
    // Reading 2 bytes leaves the position at 2, so the write replaces "23" and the next read
    // starts at 4 and gives "45". C streams need a reposition or flush between the two directions;
    // the test makes none itself, so the wrapper has to handle it.
    EXPECT_EQ(file.Read(buffer, 2), 2);
    char patch[2] = {'a', 'b'};
    EXPECT_EQ(file.Write(patch, 2), 2);
    EXPECT_EQ(file.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "45");
    // Seek returns the new position and not just 0 for success: one byte before the end of 10 is
    // 9. That leaves a single byte for the next read.
    EXPECT_EQ(file.Seek(-1, IFile::kSeekEnd), 9);
    EXPECT_EQ(file.Read(buffer, 4), 1);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(testsupport::ReadFileText(dir / "f"), "01ab456789");
}

TEST(DazPosixFile, Append_AddsAtTheEnd) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "f", "ab");
    {
        // The inner block destroys the object, which closes the file, before the content is
        // checked below.
        PosixFile file(Path(dir / "f"), PosixFile::kAppend);
        char more[2] = {'c', 'd'};
        EXPECT_EQ(file.Write(more, 2), 2);
    }
    EXPECT_EQ(testsupport::ReadFileText(dir / "f"), "abcd");
}

TEST(DazPosixFile, NameAndDelete_WorkWithoutTheStream) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "f", "x");
    PosixFile file(Path(dir / "f"), PosixFile::kRead);
    // Changes only the stored name. The open stream still belongs to the old path and remains
    // readable.
    file.SetFileName(UNI::String("other"));
    EXPECT_TRUE(file.GetFileName() == "other");
    EXPECT_TRUE(file.IsReadable());
    // On POSIX systems a path can be removed while a stream on it is open. The second call finds
    // nothing to remove and returns false.
    EXPECT_TRUE(PosixFile::Delete(Path(dir / "f")));
    EXPECT_FALSE(PosixFile::Delete(Path(dir / "f")));
    // Re-opening with a bad mode closes the old stream and fails.
    EXPECT_FALSE(file.Open(Path(dir / "f"), static_cast<PosixFile::OpenMode>(3)));
    EXPECT_FALSE(file.IsOpened());
}

TEST(DazPosixFile, GetIdentity_ChangesWhenTheFileIsReplaced) {
    testsupport::TempDir dir;
    testsupport::WriteFileText(dir / "f", "first");
    FileIdentity before;
    {
        // Closes this stream before the replacement, so only the recorded identity is carried
        // over.
        PosixFile file(Path(dir / "f"), PosixFile::kRead);
        ASSERT_TRUE(file.GetIdentity(before));
    }
    testsupport::WriteFileText(dir / "g", "second!");
    // Renaming puts a different file under the same path, which is what a reader holding only the
    // name would miss. The sizes differ too: 5 bytes before and 7 after.
    std::filesystem::rename(dir / "g", dir / "f");
    FileIdentity after;
    PosixFile file(Path(dir / "f"), PosixFile::kRead);
    ASSERT_TRUE(file.GetIdentity(after));
    EXPECT_FALSE(before == after);
    EXPECT_EQ(after.size, 7);
    file.Close();
    // The identity is taken from the open stream and not from the stored name, so it cannot be had
    // after Close.
    EXPECT_FALSE(file.GetIdentity(after));
}
