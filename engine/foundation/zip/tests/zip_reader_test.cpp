#include "engine/foundation/zip/t_unzip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/foundation/zip/t_zip.h"
#include "engine/foundation/zip/tests/zip_test_support.h"
#include "engine/foundation/zip/unzip_core.h"
#include "tests/support/temp_dir.h"

namespace {

using ziptest::BuildArchive;
using ziptest::Deflated;
using ziptest::RawArchive;
using ziptest::RawEntry;
using ziptest::Stored;

// Reads a whole entry into memory through the reader's memory form.
ZRESULT ReadEntry(TUnzip& reader, int index, std::string& out, uint32_t room = 1000) {
    out.clear();
    std::string chunk(room, '\0');
    for (;;) {
        const ZRESULT r = reader.Unzip(index, chunk.data(), room, ZIPFLAGS_MEMORY);
        if (r != ZIPRES_SUCCESS && r != ZIPRES_MORE_DATA) return r;
        ZIPENTRY e;
        // Only a partial read fills the whole room; the last one is cut to
        // what was left.
        out += chunk;
        if (r == ZIPRES_SUCCESS) {
            reader.Get(index, &e);
            out.resize(e.uncompressed_size);
            return r;
        }
    }
}

class OpenedArchive {
public:
    explicit OpenedArchive(const std::string& bytes, const char* password = "")
        : m_bytes(bytes), m_reader(password) {
        m_open =
            m_reader.Open(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), ZIPFLAGS_MEMORY);
    }
    ~OpenedArchive() { m_reader.Close(); }
    ZRESULT openResult() const { return m_open; }
    TUnzip& reader() { return m_reader; }

private:
    std::string m_bytes;
    TUnzip m_reader;
    ZRESULT m_open;
};

TEST(ZipReader, Open_RefusesWhatIsNoUsableArchive) {
    testsupport::TempDir dir;
    RawArchive good;
    good.entries = {Stored("a.txt", "hello")};

    RawArchive disk1 = good;
    disk1.thisDisk = 1;
    RawArchive counts = good;
    counts.entriesOnDisk = 2;
    RawArchive farComment = good;
    farComment.comment =
        std::string(65535, 'c');  // end record more than 65,535 bytes before the end

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case kCases[] = {
        {"empty", ""},
        {"garbage", std::string(5000, 'x')},
        {"disk 1", BuildArchive(disk1)},
        {"counts differ", BuildArchive(counts)},
        {"end record too far back", BuildArchive(farComment)},
        {"truncated end record", BuildArchive(good).substr(0, BuildArchive(good).size() - 10)},
    };
    for (const Case& c : kCases) {
        OpenedArchive a(c.bytes);
        EXPECT_EQ(a.openResult(), ZIPRES_CREATE_OPEN) << c.what;
    }

    TUnzip reader("");
    const std::string missing = (dir / "missing.zip").string();
    EXPECT_EQ(reader.Open(missing.c_str(), 0, ZIPFLAGS_PATH), ZIPRES_CREATE_OPEN);
    EXPECT_EQ(reader.Open(missing.c_str(), 0, ZIPFLAGS_FOLDER), ZIPRES_FAULTY_ARGUMENTS);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FILE* pipeEnd = ::fdopen(fds[0], "rb");
    EXPECT_EQ(reader.Open(pipeEnd, 0, ZIPFLAGS_HANDLE), ZIPRES_UNSEEKABLE);
    std::fclose(pipeEnd);
    ::close(fds[1]);

    const std::string bytes = BuildArchive(good);
    ASSERT_EQ(reader.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    EXPECT_EQ(reader.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY),
              ZIPRES_INITIALISATION);
    reader.Close();
    EXPECT_EQ(reader.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    reader.Close();
}

TEST(ZipReader, Open_AcceptsLongCommentsAndLeadingData) {
    RawArchive a;
    a.entries = {Stored("one.txt", "first"), Deflated("two.txt", std::string(3000, 'z'))};
    a.comment = std::string(60000, 'c');
    a.prefix = std::string(777, '#');  // e.g. a self-extracting stub
    OpenedArchive opened(BuildArchive(a));
    ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS);
    std::string text;
    EXPECT_EQ(ReadEntry(opened.reader(), 1, text), ZIPRES_SUCCESS);
    EXPECT_EQ(text, std::string(3000, 'z'));
    EXPECT_EQ(ReadEntry(opened.reader(), 0, text), ZIPRES_SUCCESS);
    EXPECT_EQ(text, "first");
}

TEST(ZipReader, Open_WorksThroughAHandle) {
    testsupport::TempDir dir;
    RawArchive a;
    a.entries = {Deflated("x.txt", "handle data")};
    ziptest::WriteAll(dir / "h.zip", BuildArchive(a));
    FILE* h = std::fopen((dir / "h.zip").string().c_str(), "rb");
    ASSERT_NE(h, nullptr);
    TUnzip reader("");
    ASSERT_EQ(reader.Open(h, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
    std::string text;
    EXPECT_EQ(ReadEntry(reader, 0, text), ZIPRES_SUCCESS);
    EXPECT_EQ(text, "handle data");
    reader.Close();
    // The reader never closes a handle it was given.
    EXPECT_EQ(std::fclose(h), 0);
}

TEST(ZipReader, Get_ReportsCountEntriesAndRefusesBadIndexes) {
    RawArchive a;
    RawEntry folder = Stored("dir/", "");
    folder.externalAttributes = 0x41ED0010u;
    a.entries = {Stored("a.txt", "aaa"), folder, Deflated("b.bin", std::string(500, 'b'))};
    OpenedArchive opened(BuildArchive(a));
    ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS);
    TUnzip& r = opened.reader();

    ZIPENTRY e;
    ASSERT_EQ(r.Get(-1, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.index, 3);
    EXPECT_TRUE(e.name.empty());
    EXPECT_EQ(e.attributes, 0u);
    EXPECT_EQ(r.Get(3, &e), ZIPRES_FAULTY_ARGUMENTS);
    EXPECT_EQ(r.Get(-2, &e), ZIPRES_FAULTY_ARGUMENTS);

    ASSERT_EQ(r.Get(2, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.name, "b.bin");
    EXPECT_EQ(e.uncompressed_size, 500u);
    EXPECT_LT(e.compressed_size, 500u);
    EXPECT_EQ(e.attributes, 0x81A4u);
    ASSERT_EQ(r.Get(1, &e), ZIPRES_SUCCESS);  // backwards: walks again from the start
    EXPECT_EQ(e.name, "dir/");
    EXPECT_TRUE(isDir_Impl(e.attributes));
    ASSERT_EQ(r.Get(0, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.name, "a.txt");
}

TEST(ZipReader, Get_RefusesMethodsOtherThanStoredAndDeflated) {
    RawArchive a;
    RawEntry odd = Stored("odd.bin", "xyz");
    odd.method = 12;
    a.entries = {odd};
    OpenedArchive opened(BuildArchive(a));
    ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS);
    ZIPENTRY e;
    EXPECT_EQ(opened.reader().Get(0, &e), ZIPRES_CORRUPT);
}

TEST(ZipReader, Get_SanitisesNamesAndTellsWhenItDid) {
    struct Case {
        const char* stored;
        const char* reported;
        bool sanitised;
    };
    const Case kCases[] = {
        {"C:\\data\\x.txt", "data\\x.txt", true},
        {"/etc/x", "etc/x", true},
        {"a/../../b", "b", true},
        {"../x", "x", true},
        {"..\\..\\win.ini", "win.ini", true},
        {"a\\..\\b", "b", true},
        {"a/..", "", true},
        {"//server/share", "server/share", true},
        {"dir/..name", "dir/..name", false},
        {"..x/y", "..x/y", false},
        {"plain/file.txt", "plain/file.txt", false},
        {".profile", ".profile", false},
    };
    for (const Case& c : kCases) {
        RawArchive a;
        a.entries = {Stored(c.stored, "data")};
        OpenedArchive opened(BuildArchive(a));
        ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS) << c.stored;
        ZIPENTRY e;
        ASSERT_EQ(opened.reader().Get(0, &e), ZIPRES_SUCCESS) << c.stored;
        EXPECT_EQ(e.name, c.reported) << c.stored;
        EXPECT_EQ(opened.reader().NameWasSanitised(), c.sanitised) << c.stored;
        bool changed = !c.sanitised;
        EXPECT_EQ(SanitiseZipEntryName(c.stored, &changed), c.reported);
        EXPECT_EQ(changed, c.sanitised);
    }
}

TEST(ZipReader, Get_TakesTimesFromTheExtendedTimestampInsideItsBounds) {
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    const uint64_t dosTime = dosdatetime2filetime_Impl(0x5A4A, 0x6DAF);
    struct Case {
        const char* what;
        std::string extra;
        uint64_t modification;
        uint64_t access;
    };
    const Case kCases[] = {
        {"flags 1", std::string("UT\x05\x00\x01", 5) + le32(1600000000u), 1600000000u, dosTime},
        {"all three",
         std::string("UT\x0D\x00\x07", 5) + le32(1600000000u) + le32(1500000000u) +
             le32(1400000000u),
         1600000000u, 1500000000u},
        {"after another block", std::string("xy\x02\x00zzUT\x05\x00\x01", 11) + le32(1234567890u),
         1234567890u, dosTime},
        // The block claims three times but holds one: the bytes after it are
        // not taken as times.
        {"short block",
         std::string("UT\x05\x00\x07", 5) + le32(1600000000u) + std::string("ab\x04\x00", 4) +
             le32(0x11111111u),
         1600000000u, dosTime},
        {"cut field", std::string("UT\x05\x00\x01\x01\x02", 7), dosTime, dosTime},
        {"block size past the end", std::string("zz\xFF\xFFUT", 6), dosTime, dosTime},
    };
    for (const Case& c : kCases) {
        RawArchive a;
        RawEntry e = Stored("t.txt", "x");
        e.localExtra = c.extra;
        a.entries = {e};
        OpenedArchive opened(BuildArchive(a));
        ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS) << c.what;
        ZIPENTRY ze;
        ASSERT_EQ(opened.reader().Get(0, &ze), ZIPRES_SUCCESS) << c.what;
        EXPECT_EQ(ze.modification_time, c.modification) << c.what;
        EXPECT_EQ(ze.access_time, c.access) << c.what;
        if (std::string(c.what) == "flags 1") {
            EXPECT_EQ(ze.creation_time, dosTime);
        }
    }
}

TEST(ZipReader, Get_RefusesLocalHeadersThatDisagree) {
    RawArchive a;
    a.entries = {Stored("a.txt", "data")};
    std::string bytes = BuildArchive(a);
    bytes[8] = 8;  // local method deflated, central stored
    OpenedArchive wrongMethod(bytes);
    ASSERT_EQ(wrongMethod.openResult(), ZIPRES_SUCCESS);
    ZIPENTRY e;
    EXPECT_EQ(wrongMethod.reader().Get(0, &e), ZIPRES_CORRUPT);

    bytes = BuildArchive(a);
    bytes[0] = 'X';  // local signature
    OpenedArchive wrongSignature(bytes);
    EXPECT_EQ(wrongSignature.reader().Get(0, &e), ZIPRES_CORRUPT);

    // A local header offset far beyond the archive.
    bytes = BuildArchive(a);
    const size_t central = ziptest::Le32(bytes, bytes.size() - 6);
    bytes[central + 42] = '\xFF';
    bytes[central + 45] = '\x7F';
    OpenedArchive farOffset(bytes);
    EXPECT_EQ(farOffset.reader().Get(0, &e), ZIPRES_CORRUPT);
    std::string out;
    EXPECT_NE(ReadEntry(farOffset.reader(), 0, out), ZIPRES_SUCCESS);
}

TEST(ZipReader, Find_IsExactAndKeepsThePositionWhenNothingMatches) {
    RawArchive a;
    a.entries = {Stored("a.txt", "lower"), Stored("B.txt", "upper"),
                 Stored(std::string(300, 'n'), "long")};
    OpenedArchive opened(BuildArchive(a));
    TUnzip& r = opened.reader();
    ZIPENTRY e;
    int index = 7;
    ASSERT_EQ(r.Get(1, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(r.Find("A.txt", false, &index, &e), ZIPRES_NOT_FOUND);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(e.index, -1);
    // The name cut to the lookup buffer never matches a longer stored one.
    EXPECT_EQ(r.Find(std::string(255, 'n').c_str(), false, &index, &e), ZIPRES_NOT_FOUND);
    EXPECT_EQ(r.Find(std::string(300, 'n').c_str(), false, &index, &e), ZIPRES_NOT_FOUND);
    ASSERT_EQ(r.Get(1, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.name, "B.txt");

    ASSERT_EQ(r.Find("a.txt", false, &index, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(e.name, "a.txt");
    std::string text;
    EXPECT_EQ(ReadEntry(r, 1, text), ZIPRES_SUCCESS);
    EXPECT_EQ(text, "upper");
}

TEST(ZipReader, UnzipToMemory_ContinuesAcrossCallsAndHandlesEmptyEntries) {
    const std::string big(40000, 'q');
    RawArchive a;
    a.entries = {Stored("empty", ""), Deflated("big", big), Stored("small", "abc")};
    OpenedArchive opened(BuildArchive(a));
    TUnzip& r = opened.reader();
    EXPECT_EQ(r.Unzip(0, nullptr, 0, ZIPFLAGS_MEMORY), ZIPRES_SUCCESS);

    std::string out(10000, '\0');
    std::string all;
    EXPECT_EQ(r.Unzip(1, out.data(), 10000, ZIPFLAGS_MEMORY), ZIPRES_MORE_DATA);
    all += out;
    EXPECT_EQ(r.Unzip(1, out.data(), 10000, ZIPFLAGS_MEMORY), ZIPRES_MORE_DATA);
    all += out;
    EXPECT_EQ(r.Unzip(1, out.data(), 10000, ZIPFLAGS_MEMORY), ZIPRES_MORE_DATA);
    all += out;
    EXPECT_EQ(r.Unzip(1, out.data(), 10000, ZIPFLAGS_MEMORY), ZIPRES_SUCCESS);
    all += out;
    EXPECT_EQ(all, big);

    EXPECT_EQ(r.Unzip(3, out.data(), 10, ZIPFLAGS_MEMORY), ZIPRES_FAULTY_ARGUMENTS);
    EXPECT_EQ(r.Unzip(-1, out.data(), 10, ZIPFLAGS_MEMORY), ZIPRES_FAULTY_ARGUMENTS);
    EXPECT_EQ(r.Unzip(0, out.data(), 10, ZIPFLAGS_FOLDER), ZIPRES_FAULTY_ARGUMENTS);
}

TEST(ZipReader, Unzip_ChecksTheCrcOfEveryEntry) {
    testsupport::TempDir dir;
    RawEntry stored = Stored("s.txt", "stored content");
    stored.crc = 0x12345678;
    RawEntry deflated = Deflated("d.txt", std::string(5000, 'd'));
    deflated.crc = 0x0BADF00D;
    RawArchive a;
    a.entries = {stored, deflated};
    const std::string bytes = BuildArchive(a);
    OpenedArchive opened(bytes);
    TUnzip& r = opened.reader();
    std::string out;
    EXPECT_EQ(ReadEntry(r, 0, out), ZIPRES_CORRUPT);
    EXPECT_EQ(ReadEntry(r, 1, out), ZIPRES_CORRUPT);
    const std::string target = (dir / "d.txt").string();
    EXPECT_EQ(r.Unzip(1, const_cast<char*>(target.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_CORRUPT);

    // The core's own close says the same.
    ZRESULT err = 0;
    unzip_s* core = unzOpenInternal(
        lufopen(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY, &err));
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(unzOpenCurrentFile(core, nullptr), UNZ_OK);
    char buf[64];
    bool eof = false;
    EXPECT_EQ(unzReadCurrentFile(core, buf, sizeof buf, &eof), 14);
    EXPECT_TRUE(eof);
    EXPECT_EQ(unzeof(core), 1);
    EXPECT_EQ(unztell(core), 14);
    EXPECT_EQ(unzCloseCurrentFile(core), UNZ_CRCERROR);
    unzClose(core);
}

TEST(ZipReader, Unzip_RefusesDataThatEndsBeforeItsDeclaredSize) {
    const std::string data(20000, 'k');
    const std::string stream = ziptest::Deflate(data);
    struct Case {
        const char* what;
        RawEntry entry;
    };
    RawEntry cutStream = Deflated("cut", data);
    cutStream.payload = stream.substr(0, stream.size() / 2);
    cutStream.usePayload = true;
    RawEntry claimsMore = Deflated("more", data);
    claimsMore.uncompressedSize = 30000;  // the stream ends at 20000
    RawEntry storedShort = Stored("short", data);
    storedShort.compressedSize = 100;
    RawEntry garbage = Deflated("garbage", data);
    garbage.payload = std::string(64, '\xFF');
    garbage.usePayload = true;
    const Case kCases[] = {
        {"deflate stream cut in half", cutStream},
        {"stream ends before the declared size", claimsMore},
        {"stored data shorter than declared", storedShort},
        {"not a deflate stream", garbage},
    };
    testsupport::TempDir dir;
    for (const Case& c : kCases) {
        RawArchive a;
        a.entries = {c.entry};
        OpenedArchive opened(BuildArchive(a));
        std::string out;
        EXPECT_EQ(ReadEntry(opened.reader(), 0, out, 4096), ZIPRES_FLATION) << c.what;
        const std::string target = (dir / "out.bin").string();
        EXPECT_EQ(opened.reader().Unzip(0, const_cast<char*>(target.c_str()), 0, ZIPFLAGS_PATH),
                  ZIPRES_FLATION)
            << c.what;
    }
}

TEST(ZipReader, UnzipToPath_CreatesFoldersAndStampsTimes) {
    testsupport::TempDir dir;
    RawArchive a;
    RawEntry folder = Stored("sub/", "");
    folder.externalAttributes = 0x41ED0010u;
    RawEntry file = Deflated("f.txt", "file body");
    file.localExtra =
        std::string("UT\x09\x00\x03", 5) + std::string("\x00\x10\x5E\x5F\x00\x00\x5E\x5F", 8);
    a.entries = {folder, file, Stored("empty.txt", "")};
    OpenedArchive opened(BuildArchive(a));
    TUnzip& r = opened.reader();

    const std::string folderTarget = (dir / "made" / "deep" / "sub").string();
    EXPECT_EQ(r.Unzip(0, const_cast<char*>(folderTarget.c_str()), 0, ZIPFLAGS_PATH),
              ZIPRES_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_directory(folderTarget));

    const std::string fileTarget = (dir / "x" / "y" / "f.txt").string();
    EXPECT_EQ(r.Unzip(1, const_cast<char*>(fileTarget.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    EXPECT_EQ(ziptest::ReadAll(fileTarget), "file body");
    struct stat info {};
    ASSERT_EQ(::stat(fileTarget.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, 0x5F5E1000);

    const std::string emptyTarget = (dir / "empty.txt").string();
    EXPECT_EQ(r.Unzip(2, const_cast<char*>(emptyTarget.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(emptyTarget));
    EXPECT_EQ(std::filesystem::file_size(emptyTarget), 0u);

    // Relative targets go below the base folder.
    ASSERT_EQ(r.SetBaseDir(dir.path().string().c_str()), ZIPRES_SUCCESS);
    EXPECT_EQ(r.Unzip(1, const_cast<char*>("rel/f2.txt"), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    EXPECT_EQ(ziptest::ReadAll(dir / "rel" / "f2.txt"), "file body");

    // A handle is written at its position and stays open.
    FILE* h = std::fopen((dir / "h.bin").string().c_str(), "wb");
    std::fputs("head:", h);
    EXPECT_EQ(r.Unzip(1, h, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
    EXPECT_EQ(std::fclose(h), 0);
    EXPECT_EQ(ziptest::ReadAll(dir / "h.bin"), "head:file body");

    const std::string tooLong = "/" + std::string(1100, 'p');
    EXPECT_EQ(r.Unzip(1, const_cast<char*>(tooLong.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_CREATE_OPEN);
    const std::string blocked = (dir / "h.bin" / "below-a-file").string();
    EXPECT_EQ(r.Unzip(1, const_cast<char*>(blocked.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_CREATE_OPEN);
}

TEST(ZipReader, EncryptedEntry_NeedsTheRightPassword) {
    // A stored entry enciphered by hand with a fixed encryption header, so
    // that the check byte under a wrong password is known not to match.
    const std::string text = "a secret text";
    RawEntry e = Stored("s.txt", text);
    e.flags = 1;
    uint64_t keys[3];
    init_keys("pw", keys);
    std::string header = "0123456789A";
    header += static_cast<char>((ziptest::Crc(text) >> 24) & 0xFF);
    for (char c : header + text)
        e.payload += static_cast<char>(zencode(keys, static_cast<uint8_t>(c)));
    e.usePayload = true;
    RawArchive a;
    a.entries = {e};
    const std::string bytes = BuildArchive(a);
    for (const char* password : {"", "wrong"}) {
        OpenedArchive opened(bytes, password);
        std::string out;
        EXPECT_EQ(ReadEntry(opened.reader(), 0, out), ZIPRES_PASSWORD) << password;
    }
    OpenedArchive right(bytes, "pw");
    std::string out;
    EXPECT_EQ(ReadEntry(right.reader(), 0, out), ZIPRES_SUCCESS);
    EXPECT_EQ(out, text);
}

TEST(ZipReader, EncryptedEntry_WrittenByTheWriterReadsBack) {
    std::vector<char> memory(4096);
    TZip writer("pw");
    ASSERT_EQ(writer.Create(memory.data(), static_cast<uint32_t>(memory.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    const std::string text = "a secret text, repeated, repeated, repeated";
    ASSERT_EQ(writer.Add("s.txt", text.data(), static_cast<uint32_t>(text.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    ASSERT_EQ(writer.Add("s.zip", text.data(), static_cast<uint32_t>(text.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    void* buffer = nullptr;
    uint32_t length = 0;
    ASSERT_EQ(writer.GetMemory(&buffer, &length), ZIPRES_SUCCESS);
    const std::string bytes(static_cast<char*>(buffer), length);
    EXPECT_EQ(writer.Close(), ZIPRES_SUCCESS);

    OpenedArchive right(bytes, "pw");
    for (int i = 0; i < 2; ++i) {
        std::string out;
        EXPECT_EQ(ReadEntry(right.reader(), i, out), ZIPRES_SUCCESS);
        EXPECT_EQ(out, text);
    }
}

TEST(ZipReader, Core_ReportsCommentAndLocalExtraField) {
    RawArchive a;
    RawEntry e = Stored("c.txt", "x");
    e.localExtra = "abcd";
    a.entries = {e};
    a.comment = "archive comment";
    const std::string bytes = BuildArchive(a);
    ZRESULT err = 0;
    unzip_s* core = unzOpenInternal(
        lufopen(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY, &err));
    ASSERT_NE(core, nullptr);
    unz_global_info gi;
    ASSERT_EQ(unzGetGlobalInfo(core, &gi), UNZ_OK);
    EXPECT_EQ(gi.number_entry, 1u);
    EXPECT_EQ(gi.size_comment, 15u);
    char comment[64];
    EXPECT_EQ(unzGetGlobalComment(core, comment, sizeof comment), 15);
    EXPECT_STREQ(comment, "archive comment");
    char cut[4];
    EXPECT_EQ(unzGetGlobalComment(core, cut, sizeof cut), 4);
    EXPECT_EQ(std::string(cut, 4), "arch");

    EXPECT_EQ(unzGoToNextFile(core), UNZ_END_OF_LIST_OF_FILE);
    ASSERT_EQ(unzLocateFile(core, "c.txt", 0), UNZ_OK);
    ASSERT_EQ(unzOpenCurrentFile(core, nullptr), UNZ_OK);
    EXPECT_EQ(unzGetLocalExtrafield(core, nullptr, 0), 4);
    char extra[8];
    EXPECT_EQ(unzGetLocalExtrafield(core, extra, sizeof extra), 4);
    EXPECT_EQ(std::string(extra, 4), "abcd");
    EXPECT_EQ(unzCloseCurrentFile(core), UNZ_OK);
    EXPECT_EQ(unzReadCurrentFile(core, extra, 1, nullptr), UNZ_PARAMERROR);
    unzClose(core);
}

}  // namespace
