/*
 * Exercises a store that keeps files under one root folder, and a decorator that enciphers what
 * passes through it to such a store. The tests work on real files in a temporary directory and
 * often look past the store at the raw bytes on disk. The second fixture extends the first and
 * puts the decorator over a plain store on the same root, so data written through one layer can be
 * inspected or damaged beneath it. Refused operations are checked for what they leave behind as
 * well as for their result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/fs/blowfish.h"
#include "engine/foundation/fs/blowfish_data_source_decorator.h"
#include "engine/foundation/fs/file_data_source.h"
#include "engine/foundation/fs/tests/fs_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using Velmarsh::FileSystem::BlowfishDataSourceDecorator;
using Velmarsh::FileSystem::CBlowFish;
using Velmarsh::FileSystem::FileDataSource;
using Velmarsh::FileSystem::SBlock;
namespace stdfs = std::filesystem;

using fs_test::ReadAll;
using fs_test::WriteAll;

// Owns the buffer that a read hands out and releases it with delete[]. Bytes takes the counted
// length, so zero bytes inside the data survive.
struct Blob {
    std::unique_ptr<unsigned char[]> data;
    unsigned long size = 0;
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(data.get()), size);
    }
};

// A template so that it serves both the plain store and the decorator. The buffer is taken over
// after a successful read; on failure the blob keeps the data it had.
template <class Source>
bool ReadBlob(const Source& source, const char* name, Blob& blob) {
    unsigned char* data = nullptr;
    if (!source.Read(UNI::String(name), &data, blob.size)) return false;
    blob.data.reset(data);
    return true;
}

class FsDataSource : public ::testing::Test {
protected:
    // One level below the temporary directory, which leaves room for files beside the root that
    // the store must not reach.
    stdfs::path Root() const { return dir / "store"; }
    testsupport::TempDir dir;
};

// Neither folder level exists beforehand, and the root is given without the closing slash that
// GetRootFolder must report.
TEST_F(FsDataSource, Constructor_NormalisesAndCreatesTheRoot) {
    const FileDataSource source(UNI::String((Root() / "a" / "b").string()));
    EXPECT_TRUE(stdfs::is_directory(Root() / "a" / "b"));
    EXPECT_EQ(std::string(source.GetRootFolder().cString()), (Root() / "a" / "b").string() + "/");
}

TEST_F(FsDataSource, WriteThenRead_BlobAndText) {
    const FileDataSource source(UNI::String(Root().string()));
    // The explicit length is needed: without it the string would end at the zero byte after "a".
    const std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(
        source.Write(UNI::String("blob"), reinterpret_cast<const unsigned char*>(bytes.data()), 4));
    EXPECT_EQ(ReadAll(Root() / "blob"), bytes);
    // The name with "_tmp" added must not remain after a successful write.
    EXPECT_FALSE(stdfs::exists(Root() / "blob_tmp"));
    Blob blob;
    ASSERT_TRUE(ReadBlob(source, "blob", blob));
    EXPECT_EQ(blob.Bytes(), bytes);

    ASSERT_TRUE(source.Write(UNI::String("text"), UNI::String("harbour")));
    EXPECT_EQ(ReadAll(Root() / "text"), "harbour");  // no terminator on disk
    UNI::String text;
    ASSERT_TRUE(source.Read(UNI::String("text"), text));
    EXPECT_EQ(std::string(text.cString()), "harbour");
    // A text ends at its first zero byte.
    ASSERT_TRUE(source.Read(UNI::String("blob"), text));
    EXPECT_EQ(std::string(text.cString()), "a");
}

// A null pointer is accepted with a length of zero, and the file must still be created.
TEST_F(FsDataSource, EmptyWrite_CreatesEmptyFileThatReadsBack) {
    const FileDataSource source(UNI::String(Root().string()));
    ASSERT_TRUE(source.Write(UNI::String("empty"), nullptr, 0));
    EXPECT_TRUE(stdfs::exists(Root() / "empty"));
    Blob blob;
    ASSERT_TRUE(ReadBlob(source, "empty", blob));
    EXPECT_EQ(blob.size, 0u);
}

TEST_F(FsDataSource, Write_ReplacesAnOldTmpFileAndTheTarget) {
    const FileDataSource source(UNI::String(Root().string()));
    WriteAll(Root() / "x", "old");
    // This leftover is longer than the new content: 14 bytes against 3. Writing over its start
    // without shortening it would leave old bytes in the target.
    WriteAll(Root() / "x_tmp", "stale leftover");
    ASSERT_TRUE(source.Write(UNI::String("x"), UNI::String("new")));
    EXPECT_EQ(ReadAll(Root() / "x"), "new");
    EXPECT_FALSE(stdfs::exists(Root() / "x_tmp"));
}

TEST_F(FsDataSource, MissingOrUnreadable_ReadFailsWithOutputsUntouched) {
    const FileDataSource source(UNI::String(Root().string()));
    UNI::String text("unset");
    EXPECT_FALSE(source.Read(UNI::String("missing"), text));
    EXPECT_EQ(std::string(text.cString()), "unset");
    // A non-null start value; no buffer is handed over in this test, so nothing has to be freed.
    unsigned char* data = reinterpret_cast<unsigned char*>(&text);
    // A mark that must survive both the missing file and the folder.
    unsigned long size = 77;
    EXPECT_FALSE(source.Read(UNI::String("missing"), &data, size));
    EXPECT_EQ(size, 77u);
    // A folder opens but reads nothing of its size: a short read.
    stdfs::create_directory(Root() / "folder");
    EXPECT_FALSE(source.Read(UNI::String("folder"), &data, size));
    EXPECT_FALSE(source.Read(UNI::String("folder"), text));
    EXPECT_EQ(size, 77u);
}

// Covers the empty name, climbs above the root, absolute paths and the same with backslashes,
// which count as separators too. "a/../../outside" goes down one level and up two, so it ends
// beside the root.
TEST_F(FsDataSource, NamesLeavingTheRoot_Refused) {
    const FileDataSource source(UNI::String(Root().string()));
    // The file exists, so a refused read is due to the name and not to a missing file; its content
    // also shows that no write reached it.
    WriteAll(dir / "outside", "secret");
    const char* const names[] = {"",    "../outside",        "a/../../outside", "..", "/etc/passwd",
                                 "\\x", "a\\..\\..\\outside"};
    for (const char* name : names) {
        UNI::String text("unset");
        EXPECT_FALSE(source.Read(UNI::String(name), text)) << name;
        EXPECT_FALSE(source.Write(UNI::String(name), UNI::String("x"))) << name;
    }
    EXPECT_EQ(ReadAll(dir / "outside"), "secret");
    // Names with dots that are not "..", and subfolders, are fine.
    stdfs::create_directory(Root() / "sub");
    EXPECT_TRUE(source.Write(UNI::String("sub/..name"), UNI::String("ok")));
    EXPECT_TRUE(source.Write(UNI::String("./a..b"), UNI::String("ok")));
}

// The source is a whole path outside the root, and newPath reports where the file landed. Moving a
// file that does not exist fails.
TEST_F(FsDataSource, Move_IntoTheRootUnderFileNameAndExtension) {
    const FileDataSource source(UNI::String(Root().string()));
    WriteAll(dir / "incoming.dat", "payload");
    UNI::String newPath;
    ASSERT_TRUE(source.Move(UNI::String((dir / "incoming.dat").string()), newPath));
    EXPECT_EQ(std::string(newPath.cString()), (Root() / "incoming.dat").string());
    EXPECT_EQ(ReadAll(Root() / "incoming.dat"), "payload");
    EXPECT_FALSE(source.Move(UNI::String((dir / "gone.dat").string()), newPath));
}

// Delete takes whole paths, whereas Read and Write take names relative to the root. Folders are
// refused, even the root itself.
TEST_F(FsDataSource, Delete_WholePathsOfRegularFilesOnly) {
    const FileDataSource source(UNI::String(Root().string()));
    ASSERT_TRUE(source.Write(UNI::String("f"), UNI::String("x")));
    EXPECT_FALSE(source.Delete(UNI::String()));
    EXPECT_FALSE(source.Delete(UNI::String("f")));  // relative to the root: not found
    EXPECT_FALSE(source.Delete(UNI::String(Root().string())));
    // GetRootFolder ends in a slash, so the name can be appended directly.
    EXPECT_TRUE(source.Delete(source.GetRootFolder() + "f"));
    EXPECT_FALSE(stdfs::exists(Root() / "f"));
}

// ---------------------------------------------------------------------------
// The Blowfish decorator

class FsBlowfishDecorator : public FsDataSource {
protected:
    // The base fixture's temporary directory exists before the members are built, so Root() can be
    // used here.
    FsBlowfishDecorator()
        : files(UNI::String(Root().string())), sealed(&files, "a key from the settings") {}
    // Declared before the decorator, which keeps a pointer to it: members are built in this order
    // and destroyed in reverse.
    FileDataSource files;
    BlowfishDataSourceDecorator sealed;
};

// Nine bytes need seven more to fill two blocks, so the file has 16, yet the read returns nine.
// The text searched for is the whole first block, which must not appear in clear.
TEST_F(FsBlowfishDecorator, Blob_StoredEncipheredAndReadBackWithItsLength) {
    const std::string nine = "123456789";
    ASSERT_TRUE(
        sealed.Write(UNI::String("b"), reinterpret_cast<const unsigned char*>(nine.data()), 9));
    const std::string stored = ReadAll(Root() / "b");
    ASSERT_EQ(stored.size(), 16u);
    EXPECT_EQ(stored.find("12345678"), std::string::npos);
    Blob blob;
    ASSERT_TRUE(ReadBlob(sealed, "b", blob));
    EXPECT_EQ(blob.Bytes(), nine);
}

// Deciphers the file directly with the cipher, which fixes the format on disk: the key's bytes as
// they are, ECB, and padding bytes that each hold the padding's length. Changing any of these
// would make existing files unreadable.
TEST_F(FsBlowfishDecorator, StoredFormat_EcbOverDataAndCountedPadding) {
    const std::string key = "a key from the settings";
    const std::string eight = "ABCDEFGH";
    ASSERT_TRUE(
        sealed.Write(UNI::String("e"), reinterpret_cast<const unsigned char*>(eight.data()), 8));
    std::string stored = ReadAll(Root() / "e");
    ASSERT_EQ(stored.size(), 16u);  // a whole block of padding
    CBlowFish(reinterpret_cast<const unsigned char*>(key.data()), key.size(), SBlock())
        .Decrypt(reinterpret_cast<unsigned char*>(stored.data()), stored.size(),
                 CBlowFish::ModeECB);
    EXPECT_EQ(stored, eight + std::string(8, '\x08'));
}

// Covers lengths on both sides of two block borders. The size rule adds at least one byte: 7 bytes
// take 8 on disk, 8 take 16 and 17 take 24.
TEST_F(FsBlowfishDecorator, Lengths_AllComeBackExactly) {
    for (unsigned long length = 0; length <= 17; ++length) {
        std::vector<unsigned char> data(length);
        // The first byte is zero, so a zero at the front of the data has to survive too.
        for (unsigned long i = 0; i < length; ++i) data[i] = static_cast<unsigned char>(i ? i : 0);
        ASSERT_TRUE(sealed.Write(UNI::String("n"), data.data(), length));
        EXPECT_EQ(ReadAll(Root() / "n").size(), (length / 8 + 1) * 8);
        Blob blob;
        ASSERT_TRUE(ReadBlob(sealed, "n", blob));
        EXPECT_EQ(std::vector<unsigned char>(blob.data.get(), blob.data.get() + blob.size), data)
            << length;
    }
}

// Text is enciphered with its terminator, unlike in the plain store. An empty text is one zero
// byte and seven of padding; "tiles cache v2" has 14 characters, takes 15 bytes with the
// terminator and fills 16 on disk.
TEST_F(FsBlowfishDecorator, Text_EmptyTextIsOneBlockAndReadsBackEmpty) {
    ASSERT_TRUE(sealed.Write(UNI::String("t"), UNI::String()));
    EXPECT_EQ(ReadAll(Root() / "t").size(), 8u);
    UNI::String text("unset");
    ASSERT_TRUE(sealed.Read(UNI::String("t"), text));
    EXPECT_EQ(text.size(), 0u);

    ASSERT_TRUE(sealed.Write(UNI::String("t"), UNI::String("tiles cache v2")));
    ASSERT_TRUE(sealed.Read(UNI::String("t"), text));
    EXPECT_EQ(std::string(text.cString()), "tiles cache v2");
    // The blob form sees the stored terminator.
    Blob blob;
    ASSERT_TRUE(ReadBlob(sealed, "t", blob));
    // The length of 15 takes in the literal's own terminator.
    EXPECT_EQ(blob.Bytes(), std::string("tiles cache v2", 15));
}

// The format has no checksum, so a wrong key is noticed by padding that does not add up after
// deciphering. The text passed in must keep its old value.
TEST_F(FsBlowfishDecorator, WrongKeyOrDamagedFile_ReadFails) {
    ASSERT_TRUE(sealed.Write(UNI::String("d"), UNI::String("some data")));
    const BlowfishDataSourceDecorator wrong(&files, "another key");
    UNI::String text("unset");
    Blob blob;
    EXPECT_FALSE(wrong.Read(UNI::String("d"), text));
    EXPECT_EQ(std::string(text.cString()), "unset");

    WriteAll(Root() / "odd", "123456789");  // not whole blocks
    EXPECT_FALSE(ReadBlob(sealed, "odd", blob));
    // Even empty data is stored as a block of padding, so an empty file cannot be valid.
    WriteAll(Root() / "none", "");
    EXPECT_FALSE(ReadBlob(sealed, "none", blob));
    EXPECT_FALSE(ReadBlob(sealed, "missing", blob));
}

// Without a key the write must fail before anything reaches the disk, or the data would lie there
// in clear. Without a store behind it, the decorator answers false to writing, moving and
// deleting.
TEST_F(FsBlowfishDecorator, EmptyKeyOrNoSource_Refused) {
    const BlowfishDataSourceDecorator keyless(&files, "");
    EXPECT_FALSE(keyless.Write(UNI::String("k"), UNI::String("plain")));
    EXPECT_FALSE(stdfs::exists(Root() / "k"));
    UNI::String text;
    EXPECT_FALSE(keyless.Read(UNI::String("k"), text));

    const BlowfishDataSourceDecorator detached(nullptr, "key");
    UNI::String path;
    EXPECT_FALSE(detached.Write(UNI::String("k"), UNI::String("plain")));
    EXPECT_FALSE(detached.Move(UNI::String("/x"), path));
    EXPECT_FALSE(detached.Delete(UNI::String("/x")));
}

// Move reports a whole path, the form that Delete expects, so the result can be passed straight
// on.
TEST_F(FsBlowfishDecorator, MoveAndDelete_Forwarded) {
    WriteAll(dir / "in.bin", "z");
    UNI::String newPath;
    ASSERT_TRUE(sealed.Move(UNI::String((dir / "in.bin").string()), newPath));
    EXPECT_TRUE(stdfs::exists(Root() / "in.bin"));
    EXPECT_TRUE(sealed.Delete(newPath));
    EXPECT_FALSE(stdfs::exists(Root() / "in.bin"));
}

}  // namespace
