// Archives built to mislead the reader: entries that share or overrun each
// other's bytes, local headers that disagree with the central directory,
// data that runs past its declared size, more entries than the classic end
// record can count, and target folders holding symbolic links.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/zip/orv_archiver.h"
#include "engine/foundation/zip/t_unzip.h"
#include "engine/foundation/zip/tests/zip_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ziptest::BuildArchive;
using ziptest::Bytes;
using ziptest::Crc;
using ziptest::RawArchive;
using ziptest::RawEntry;
using ziptest::Stored;

// One central record of a hand-assembled archive; the local headers are
// written separately so that records can point anywhere.
struct Record {
    std::string name;
    // Start of the local header this record refers to, counted from the start of the archive.
    // Records that leave it at 0 share the first header.
    uint64_t offset = 0;
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    bool zip64 = false;  // sizes and offset in a Zip64 extra field
};

// Writes the 30 fixed bytes of a local header, then the name and the extra field; the entry's data
// is left to the caller. The values are separate parameters and do not come from a Record, so that
// header and record can be made to disagree.
void PutLocalHeader(Bytes& out, const std::string& name, uint16_t method, uint16_t flags,
                    uint32_t crc, uint32_t compressedSize, uint32_t uncompressedSize,
                    const std::string& extra = {}) {
    out.u32(0x04034B50u);
    out.u16(45);
    out.u16(flags);
    out.u16(method);
    // The same time and date as in PutCentralRecord, so the two do not differ in this point.
    out.u16(0x6DAF);
    out.u16(0x5A4A);
    out.u32(crc);
    out.u32(compressedSize);
    out.u32(uncompressedSize);
    out.u16(static_cast<uint32_t>(name.size()));
    out.u16(static_cast<uint32_t>(extra.size()));
    out.raw(name);
    out.raw(extra);
}

// Eight bytes, lowest first, as zip stores its numbers: 44 becomes 2C followed by seven zero
// bytes.
std::string Le64(uint64_t v) {
    std::string s;
    for (int i = 0; i < 8; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

void PutCentralRecord(Bytes& out, const Record& r) {
    // Zip64 extra field: id 1, then a data length of 0x18 = 24 for three 8-byte values in the
    // order the format fixes, uncompressed size, compressed size, offset. The length 4 is spelled
    // out because the literal contains zero bytes.
    const std::string extra = r.zip64
                                  ? std::string("\x01\x00\x18\x00", 4) + Le64(r.uncompressedSize) +
                                        Le64(r.compressedSize) + Le64(r.offset)
                                  : std::string();
    out.u32(0x02014B50u);
    // High byte 3 names Unix as the host, which gives the external attributes below their meaning.
    // The low byte, 0x2D = 45, stands for version 4.5, the one with Zip64.
    out.u16(0x032D);
    out.u16(45);
    out.u16(r.flags);
    out.u16(r.method);
    out.u16(0x6DAF);
    out.u16(0x5A4A);
    out.u32(r.crc);
    // All ones tells a reader to take the value from the Zip64 extra field. The same marker
    // replaces the uncompressed size and the offset, matching the three values written there.
    out.u32(r.zip64 ? 0xFFFFFFFFu : r.compressedSize);
    out.u32(r.zip64 ? 0xFFFFFFFFu : r.uncompressedSize);
    out.u16(static_cast<uint32_t>(r.name.size()));
    out.u16(static_cast<uint32_t>(extra.size()));
    out.u16(0);
    out.u16(0);
    out.u16(0);
    // The high half is the Unix mode 0100644, a regular file.
    out.u32(0x81A40000u);
    out.u32(r.zip64 ? 0xFFFFFFFFu : r.offset);
    out.raw(r.name);
    out.raw(extra);
}

// Appends the central directory and the end records to the local part.
// With `zip64` a Zip64 end record and its locator come first and the
// classic record holds markers.
std::string Finish(Bytes& out, const std::vector<Record>& records, bool zip64) {
    // The directory starts wherever the local part ends. `out` itself grows here, so a caller that
    // wants to finish the same local part twice has to work on copies.
    const uint64_t centralOffset = out.str().size();
    for (const Record& r : records) PutCentralRecord(out, r);
    const uint64_t centralSize = out.str().size() - centralOffset;
    if (zip64) {
        const uint64_t recordOffset = out.str().size();
        out.u32(0x06064B50u);
        // The record's own size leaves out its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 =
        // 44. With those 12 bytes the record is 56 long.
        out.raw(Le64(44));
        out.u16(0x032D);
        out.u16(45);
        out.u32(0);
        out.u32(0);
        out.raw(Le64(records.size()));
        out.raw(Le64(records.size()));
        out.raw(Le64(centralSize));
        out.raw(Le64(centralOffset));
        out.u32(0x07064B50u);
        out.u32(0);
        // The locator is found right before the classic end record and leads from there to the
        // Zip64 end record.
        out.raw(Le64(recordOffset));
        out.u32(1);
    }
    out.u32(0x06054B50u);
    out.u16(0);
    out.u16(0);
    // The classic count has 16 bits. With `zip64` it holds the marker 0xFFFF whatever the number
    // of records, so even a three-entry archive has to be counted through the Zip64 record.
    const uint32_t count = zip64 ? 0xFFFFu : static_cast<uint32_t>(records.size());
    out.u16(count);
    out.u16(count);
    out.u32(zip64 ? 0xFFFFFFFFu : centralSize);
    out.u32(zip64 ? 0xFFFFFFFFu : centralOffset);
    out.u16(0);
    return out.str();
}

// Keeps an archive's bytes and a reader opened on them together for the length of a test. The
// result of opening is stored instead of checked, because some tests expect it to fail.
class Opened {
public:
    explicit Opened(const std::string& bytes) : m_bytes(bytes), m_reader("") {
        m_open =
            m_reader.Open(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), ZIPFLAGS_MEMORY);
    }
    ~Opened() { m_reader.Close(); }
    ZRESULT openResult() const { return m_open; }
    TUnzip& reader() { return m_reader; }
    // Index -1 asks about the archive as a whole, and the entry count comes back in e.index. A
    // result of -1 means the call failed.
    int count() {
        ZIPENTRY e;
        return m_reader.Get(-1, &e) == ZIPRES_SUCCESS ? e.index : -1;
    }
    // The whole entry through the memory form.
    ZRESULT Read(int index, std::string& out) {
        out.clear();
        std::string chunk(4096, '\0');
        // Unzip hands out one chunk per call and answers ZIPRES_MORE_DATA until the entry is
        // finished. Any other code ends the loop at once, and `out` then holds just the chunks
        // read so far.
        for (;;) {
            const ZRESULT r = m_reader.Unzip(index, chunk.data(),
                                             static_cast<uint32_t>(chunk.size()), ZIPFLAGS_MEMORY);
            if (r != ZIPRES_SUCCESS && r != ZIPRES_MORE_DATA) return r;
            out += chunk;
            if (r == ZIPRES_SUCCESS) {
                ZIPENTRY e;
                m_reader.Get(index, &e);
                // Each round appended a full 4096 bytes, however few of them the last call filled,
                // so the end is cut to the entry's size. For "second" one call gives 4096 bytes,
                // of which 6 remain.
                out.resize(e.uncompressed_size);
                return r;
            }
        }
    }

private:
    // Declared before m_reader, so the bytes exist before the reader opens them and are destroyed
    // after it.
    std::string m_bytes;
    TUnzip m_reader;
    ZRESULT m_open;
};

// The independent tools that are installed take an archive we call good.
void ExpectToolsAccept(const std::string& bytes, const fs::path& scratch) {
    // A tool that is not installed is passed over, so without both tools this checks nothing.
    const fs::path file = scratch / "tool_check.zip";
    ziptest::WriteAll(file, bytes);
    if (ziptest::HaveTool("unzip")) {
        const ziptest::RunResult r = ziptest::Run({"unzip", "-tqq", file.string()}, scratch);
        EXPECT_EQ(r.status, 0) << r.output;
    }
    if (ziptest::HaveTool("python3")) {
        // testzip() returns the name of the first damaged member or None, which the script turns
        // into exit status 1 or 0.
        const ziptest::RunResult r =
            ziptest::Run({"python3", "-c",
                          "import sys, zipfile\n"
                          "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                          "    sys.exit(1 if z.testzip() is not None else 0)\n",
                          file.string()},
                         scratch);
        EXPECT_EQ(r.status, 0) << r.output;
    }
    // Removed so that the scratch folder is as it was for the caller's own checks.
    fs::remove(file);
}

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    // Folders are listed too, so one created by mistake shows up. A missing folder throws, which
    // means that an empty result also proves the folder exists.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(e.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sixteen central records on one deflated local header: each would hand
// out the same megabyte again.
TEST(ZipHostileArchive, RecordsSharingOneLocalHeaderAreRefused) {
    const std::string data(1 << 20, '\0');
    const std::string stream = ziptest::Deflate(data);
    Bytes out;
    PutLocalHeader(out, "f00", 8, 0, Crc(data), static_cast<uint32_t>(stream.size()),
                   static_cast<uint32_t>(data.size()));
    out.raw(stream);
    std::vector<Record> records;
    for (int i = 0; i < 16; ++i) {
        // The offset stays 0 in all sixteen records, so each refers to the header written above,
        // whose name is "f00".
        Record r;
        // Two decimal digits: 0 gives "f00", 13 gives "f13".
        r.name =
            std::string("f") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10);
        r.method = 8;
        r.crc = Crc(data);
        r.compressedSize = stream.size();
        r.uncompressedSize = data.size();
        records.push_back(r);
    }
    Opened opened(Finish(out, records, false));
    // Opening succeeds and counts all sixteen; the refusal comes entry by entry, from Get as well
    // as from Unzip.
    ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS);
    ASSERT_EQ(opened.count(), 16);
    for (int i = 0; i < 16; ++i) {
        ZIPENTRY e;
        // This includes entry 0, whose name, CRC-32 and sizes do agree with the local header.
        // Sharing the bytes is enough to refuse it.
        EXPECT_EQ(opened.reader().Get(i, &e), ZIPRES_CORRUPT) << i;
        std::string content;
        EXPECT_EQ(opened.Read(i, content), ZIPRES_CORRUPT) << i;
    }
}

TEST(ZipHostileArchive, LocalHeadersMustAgreeWithTheirRecordsAndStayApart) {
    testsupport::TempDir dir;
    const std::string first = "first entry's data";
    const std::string second = "second";

    // Two stored entries laid out by hand; each case bends one thing.
    struct Case {
        const char* what;
        std::string localName0;  // local name of entry 0
        uint16_t localFlags0;
        uint16_t centralFlags0;
        uint32_t localCrc0;
        int64_t centralSize0;  // -1: the real size
        int64_t offset1;       // -1: the real offset
        bool good;
    };
    const uint32_t crc0 = Crc(first);
    const Case kCases[] = {
        {"sound", "a.txt", 0, 0, crc0, -1, -1, true},
        {"sizes deferred to a descriptor", "a.txt", 8, 8, 0, -1, -1, true},
        {"other name of the same length", "b.txt", 0, 0, crc0, -1, -1, false},
        {"encryption flag only in the local header", "a.txt", 1, 0, crc0, -1, -1, false},
        {"CRC-32 differs", "a.txt", 0, 0, crc0 ^ 1u, -1, -1, false},
        // Entry 0 claims its data runs on over entry 1's local header.
        {"data runs into the next header", "a.txt", 0, 0, crc0,
         static_cast<int64_t>(first.size()) + 30 + 5 + 6, -1, false},
        // Entry 1 points into the central directory.
        {"header inside the central directory", "a.txt", 0, 0, crc0, -1, 10000, false},
    };
    for (const Case& c : kCases) {
        Bytes out;
        // The claimed size goes into both the local header and the record. In the overrun case it
        // is 18 + 30 + 5 + 6 = 59: the real data, then the header, name and data of entry 1.
        const uint32_t size0 = c.centralSize0 < 0 ? static_cast<uint32_t>(first.size())
                                                  : static_cast<uint32_t>(c.centralSize0);
        PutLocalHeader(out, c.localName0, 0, c.localFlags0, c.localCrc0,
                       (c.localFlags0 & 8) ? 0 : size0, (c.localFlags0 & 8) ? 0 : size0);
        out.raw(first);
        // Flag bit 3 (value 8) puts zeros in the local header and the real CRC-32 and sizes in a
        // descriptor after the data. These 16 bytes belong to entry 0, so they must come before
        // offset1 is taken.
        if (c.localFlags0 & 8) {
            out.u32(0x08074B50u);
            out.u32(crc0);
            out.u32(size0);
            out.u32(size0);
        }
        // 30 + 5 + 18 = 53 without a descriptor and 69 with one.
        const uint64_t offset1 = out.str().size();
        PutLocalHeader(out, "b.txt", 0, 0, Crc(second), static_cast<uint32_t>(second.size()),
                       static_cast<uint32_t>(second.size()));
        out.raw(second);
        Record r0{"a.txt", 0, 0, c.centralFlags0, crc0, size0, size0, false};
        // The record's CRC-32 is taken over the bytes it now claims. They start at 35, after
        // header and name, and end at 94, where the central directory begins.
        if (c.centralSize0 >= 0) r0.crc = Crc(out.str().substr(30 + 5, size0));
        Record r1{"b.txt",
                  c.offset1 < 0 ? offset1 : static_cast<uint64_t>(c.offset1),
                  0,
                  0,
                  Crc(second),
                  second.size(),
                  second.size(),
                  false};
        const std::string bytes = Finish(out, {r0, r1}, false);
        Opened opened(bytes);
        ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS) << c.what;
        std::string content;
        // The entry expected to be refused: entry 1 when its offset was changed, otherwise entry
        // 0.
        const int bent = c.offset1 >= 0 ? 1 : 0;
        ZIPENTRY e;
        if (c.good) {
            // Other tools have to agree that the good cases are good, so that the reader is not
            // measured only against this file's own idea of the format.
            ExpectToolsAccept(bytes, dir.path());
            EXPECT_EQ(opened.reader().Get(0, &e), ZIPRES_SUCCESS) << c.what;
            EXPECT_EQ(opened.Read(0, content), ZIPRES_SUCCESS) << c.what;
            EXPECT_EQ(content, first) << c.what;
            EXPECT_EQ(opened.Read(1, content), ZIPRES_SUCCESS) << c.what;
            EXPECT_EQ(content, second) << c.what;
        } else {
            EXPECT_EQ(opened.reader().Get(bent, &e), ZIPRES_CORRUPT) << c.what;
            EXPECT_EQ(opened.Read(bent, content), ZIPRES_CORRUPT) << c.what;
            const std::string target = (dir / "out.bin").string();
            // The path form must fail too, but the exact code is left open; what counts is that no
            // file appears.
            EXPECT_NE(
                opened.reader().Unzip(bent, const_cast<char*>(target.c_str()), 0, ZIPFLAGS_PATH),
                ZIPRES_SUCCESS)
                << c.what;
            EXPECT_FALSE(fs::exists(target)) << c.what;
        }
    }
}

// A deflate stream of 8 MiB of zeros behind entries that declare far less:
// nothing past the declared size is produced and the entry is an error,
// with no file left behind.
TEST(ZipHostileArchive, DataRunningPastItsDeclaredSizeIsAnError) {
    testsupport::TempDir dir;
    const std::string zeros(8u << 20, '\0');
    const std::string declared(64u << 10, '\0');
    RawEntry bomb = ziptest::Deflated("bomb.bin", zeros);
    bomb.uncompressedSize = static_cast<int64_t>(declared.size());
    bomb.crc = Crc(declared);  // the CRC-32 of what a reader that stops would see
    // Declares no data at all. The CRC-32 of zero bytes is 0, so the checksum gives no hint that
    // anything follows.
    RawEntry emptyBomb = ziptest::Deflated("empty.bin", zeros);
    emptyBomb.uncompressedSize = 0;
    emptyBomb.crc = 0;
    // Stored data of 13 bytes that declares 4, with the CRC-32 of just those 4. Only the bytes
    // left over show that something is wrong.
    RawEntry storedTail = Stored("tail.txt", "data and more");
    storedTail.uncompressedSize = 4;
    storedTail.crc = Crc("data");
    struct Case {
        const char* what;
        RawEntry entry;
    };
    const Case kCases[] = {
        {"deflated, 8 MiB declared as 64 KiB", bomb},
        {"deflated, 8 MiB declared as empty", emptyBomb},
        {"stored, bytes after the declared size", storedTail},
    };
    for (const Case& c : kCases) {
        RawArchive a;
        a.entries = {c.entry};
        const std::string bytes = BuildArchive(a);
        Opened opened(bytes);
        ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS) << c.what;
        std::string content;
        // The code is ZIPRES_FLATION and not ZIPRES_CORRUPT, since the checksum fits the declared
        // part and the surplus data is the error.
        EXPECT_EQ(opened.Read(0, content), ZIPRES_FLATION) << c.what;

        const fs::path target = dir / "out" / "bomb.bin";
        EXPECT_EQ(opened.reader().Unzip(0, const_cast<char*>(target.c_str()), 0, ZIPFLAGS_PATH),
                  ZIPRES_FLATION)
            << c.what;
        // Listing throws on a missing folder, so this expects out/ to have been created on the way
        // and to be empty after the failure.
        EXPECT_EQ(Listing(dir / "out"), std::vector<std::string>{}) << c.what;

        std::vector<UNI::String> names;
        EXPECT_FALSE(
            Orvane::OrvArchiver::UnzipArchive(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                              UNI::String((dir / "orv").string() + "/"), names))
            << c.what;
        EXPECT_TRUE(names.empty()) << c.what;
        // Gives the next case a fresh target.
        fs::remove_all(dir / "orv");
    }

    // The same stream with its true size is fine.
    RawArchive honest;
    honest.entries = {ziptest::Deflated("zeros.bin", std::string(1u << 20, '\0'))};
    Opened opened(BuildArchive(honest));
    std::string content;
    EXPECT_EQ(opened.Read(0, content), ZIPRES_SUCCESS);
    EXPECT_EQ(content.size(), 1u << 20);
}

TEST(ZipHostileArchive, FailedEntryLeavesAnExistingTargetAsItWas) {
    testsupport::TempDir dir;
    // The data is sound and only its checksum is wrong, so the entry fails on its content while a
    // file of that name already exists.
    RawEntry bad = Stored("keep.txt", "new content");
    bad.crc = 0x12345678;
    RawArchive a;
    a.entries = {bad, Stored("good.txt", "fresh")};
    Opened opened(BuildArchive(a));
    ziptest::WriteAll(dir / "keep.txt", "old content");
    ziptest::WriteAll(dir / "good.txt", "stale");
    // The relative names passed to Unzip below are resolved against this folder.
    ASSERT_EQ(opened.reader().SetBaseDir(dir.path().string().c_str()), ZIPRES_SUCCESS);
    EXPECT_EQ(opened.reader().Unzip(0, const_cast<char*>("keep.txt"), 0, ZIPFLAGS_PATH),
              ZIPRES_CORRUPT);
    EXPECT_EQ(ziptest::ReadAll(dir / "keep.txt"), "old content");
    // The same reader goes on after a failed entry, and here an existing file is replaced.
    EXPECT_EQ(opened.reader().Unzip(1, const_cast<char*>("good.txt"), 0, ZIPFLAGS_PATH),
              ZIPRES_SUCCESS);
    EXPECT_EQ(ziptest::ReadAll(dir / "good.txt"), "fresh");
    // No temporary stays behind, after a failure or a success.
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"good.txt", "keep.txt"}));
}

// 65,536 empty stored entries: the classic end record holds only markers,
// the count is in the Zip64 end record.
TEST(ZipHostileArchive, Zip64EndRecordCountsEveryEntry) {
    testsupport::TempDir dir;
    // 65,539 entries, with indexes 0 to 65538, so that some lie beyond what 16 bits can hold.
    constexpr int kEntries = 65536 + 3;
    Bytes out;
    std::vector<Record> records;
    records.reserve(kEntries);
    char name[16];
    for (int i = 0; i < kEntries; ++i) {
        // Five hexadecimal digits keep the names equally long: 65535 gives "e0ffff" and 65536
        // gives "e10000".
        std::snprintf(name, sizeof name, "e%05x", i);
        Record r;
        r.name = name;
        r.offset = out.str().size();
        PutLocalHeader(out, r.name, 0, 0, 0, 0, 0);
        records.push_back(r);
    }
    // The last entry holds data, its sizes and offset in Zip64 extra fields.
    const std::string text = "the last one";
    // The loop has already written an empty local header for this entry. The record is moved to a
    // second header at the end, and the first one stays behind as bytes that no record refers to.
    Record& last = records.back();
    last.offset = out.str().size();
    last.crc = Crc(text);
    last.compressedSize = last.uncompressedSize = text.size();
    last.zip64 = true;
    // The local form of the Zip64 field holds just the two sizes, 0x10 = 16 bytes; the offset
    // belongs to the central record alone.
    const std::string localExtra =
        std::string("\x01\x00\x10\x00", 4) + Le64(text.size()) + Le64(text.size());
    PutLocalHeader(out, last.name, 0, 0, last.crc, 0xFFFFFFFFu, 0xFFFFFFFFu, localExtra);
    out.raw(text);
    const std::string bytes = Finish(out, records, true);
    ExpectToolsAccept(bytes, dir.path());

    Opened opened(bytes);
    ASSERT_EQ(opened.openResult(), ZIPRES_SUCCESS);
    EXPECT_EQ(opened.count(), kEntries);
    ZIPENTRY e;
    // Indexes on both sides of the 16-bit limit are tried: 65535 here, 65536 through Find and
    // 65538 as the last entry.
    ASSERT_EQ(opened.reader().Get(65535, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.name, "e0ffff");
    ASSERT_EQ(opened.reader().Get(kEntries - 1, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.name, last.name);
    EXPECT_EQ(e.uncompressed_size, text.size());
    std::string content;
    EXPECT_EQ(opened.Read(kEntries - 1, content), ZIPRES_SUCCESS);
    EXPECT_EQ(content, text);
    int index = -1;
    EXPECT_EQ(opened.reader().Find("e10000", false, &index, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(index, 65536);
}

// Never a list cut short: a Zip64 locator whose record is missing, or a
// classic count lower than the records the directory holds, refuses the
// archive.
TEST(ZipHostileArchive, CentralDirectoryThatDisagreesWithItsCountIsRefused) {
    std::vector<Record> records;
    Bytes out;
    for (const char* n : {"a", "b", "c"}) {
        Record r;
        r.name = n;
        r.offset = out.str().size();
        PutLocalHeader(out, n, 0, 0, 0, 0, 0);
        records.push_back(r);
    }
    // Finish appends to what it is given, so each variant gets its own copy of the local part.
    Bytes zip64Copy = out;
    const std::string sound = Finish(zip64Copy, records, true);
    Opened soundOpened(sound);
    // Zip64 records are accepted even when three entries would not need them. This also shows that
    // the refusal below comes from the changed byte.
    ASSERT_EQ(soundOpened.openResult(), ZIPRES_SUCCESS);
    EXPECT_EQ(soundOpened.count(), 3);

    // The Zip64 end record's signature broken: its locator points nowhere.
    std::string brokenRecord = sound;
    // Counted back from the end: 22 bytes of classic record, 20 of locator, 56 of Zip64 end
    // record. The check on the next line makes sure that its signature is really there.
    const size_t recordAt = brokenRecord.size() - 22 - 20 - 56;
    ASSERT_EQ(ziptest::Le32(brokenRecord, recordAt), 0x06064B50u);
    brokenRecord[recordAt] = 'X';

    // The classic count says 1 but the directory holds 3 records, as a
    // writer that lets the count wrap at 65,536 leaves it.
    Bytes classicCopy = out;
    std::string wrapped = Finish(classicCopy, records, false);
    // In the 22-byte end record the count for this disk is at byte 8 and the total at byte 10, so
    // 14 and 12 from the end. Changing the low bytes turns 3 into 1, and both have to change to
    // stay consistent.
    wrapped[wrapped.size() - 14] = 1;
    wrapped[wrapped.size() - 12] = 1;

    for (const std::string* bytes : {&brokenRecord, &wrapped}) {
        Opened opened(*bytes);
        // Here opening itself fails, so no entry can be listed or read.
        EXPECT_EQ(opened.openResult(), ZIPRES_CREATE_OPEN);
    }
}

// A target folder that already holds symbolic links, to a folder and to a
// file outside it. Nothing outside may change.
class ZipLinkedTarget : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "target");
        fs::create_directories(m_dir / "outside");
        ziptest::WriteAll(m_dir / "outside" / "victim.txt", "untouched");
        // "sub" is a folder link, while x.txt and x.tmp both lead to victim.txt. Writing through
        // any of them would change something in outside/.
        fs::create_directory_symlink(m_dir / "outside", m_dir / "target" / "sub");
        fs::create_symlink(m_dir / "outside" / "victim.txt", m_dir / "target" / "x.txt");
        fs::create_symlink(m_dir / "outside" / "victim.txt", m_dir / "target" / "x.tmp");
    }
    void ExpectOutsideUnchanged() const {
        // The listing catches files added or removed, the content check a victim.txt that was
        // overwritten in place.
        EXPECT_EQ(Listing(m_dir / "outside"), std::vector<std::string>{"victim.txt"});
        EXPECT_EQ(ziptest::ReadAll(m_dir / "outside" / "victim.txt"), "untouched");
    }
    fs::path target() const { return m_dir / "target"; }

    testsupport::TempDir m_dir;
};

TEST_F(ZipLinkedTarget, ReaderNeverWritesThroughALink) {
    RawArchive a;
    a.entries = {Stored("sub/y.txt", "through a folder link"),
                 Stored("x.txt", "replaces the link")};
    Opened opened(BuildArchive(a));
    TUnzip& r = opened.reader();
    ASSERT_EQ(r.SetBaseDir(target().string().c_str()), ZIPRES_SUCCESS);

    // The path is given apart from the index, so entry 0 can be aimed at several places, whatever
    // its own name says.
    struct Case {
        const char* what;
        int index;
        std::string path;
        ZRESULT expected;
    };
    const Case kCases[] = {
        {"relative, folder link", 0, "sub/y.txt", ZIPRES_CREATE_OPEN},
        {"relative, deeper below a folder link", 0, "sub/deeper/y.txt", ZIPRES_CREATE_OPEN},
        {"relative, climbing out", 0, "../outside/y.txt", ZIPRES_CREATE_OPEN},
        {"absolute, the entry's folder is a link", 0, (target() / "sub" / "y.txt").string(),
         ZIPRES_CREATE_OPEN},
        {"relative, file link", 1, "x.txt", ZIPRES_SUCCESS},
    };
    // The file link comes last because its case removes the link. The outside folder is checked
    // after each case, so a change is reported next to the case that made it.
    for (const Case& c : kCases) {
        EXPECT_EQ(r.Unzip(c.index, const_cast<char*>(c.path.c_str()), 0, ZIPFLAGS_PATH), c.expected)
            << c.what;
        ExpectOutsideUnchanged();
    }
    // The link at x.txt was replaced by the entry's file.
    EXPECT_FALSE(fs::is_symlink(target() / "x.txt"));
    EXPECT_EQ(ziptest::ReadAll(target() / "x.txt"), "replaces the link");
    // A folder entry below a link is refused as well.
    RawEntry folder = Stored("sub/made/", "");
    folder.externalAttributes = 0x41ED0010u;
    RawArchive withFolder;
    withFolder.entries = {folder};
    Opened folderOpened(BuildArchive(withFolder));
    ASSERT_EQ(folderOpened.reader().SetBaseDir(target().string().c_str()), ZIPRES_SUCCESS);
    // Nothing would be written to a file here, but creating "made" through the link would add a
    // folder to outside/, which Listing would show.
    EXPECT_EQ(folderOpened.reader().Unzip(0, const_cast<char*>("sub/made/"), 0, ZIPFLAGS_PATH),
              ZIPRES_CREATE_OPEN);
    ExpectOutsideUnchanged();
}

TEST_F(ZipLinkedTarget, ArchiverNeverWritesThroughALink) {
    // x.txt goes through its temporary x.tmp, which is a link here.
    RawArchive fileLink;
    fileLink.entries = {Stored("x.txt", "new")};
    const std::string bytes = BuildArchive(fileLink);
    std::vector<UNI::String> names;
    const UNI::String folder((target().string() + "/").c_str());
    // Success is expected although x.txt and x.tmp are both links: the entry's file takes the
    // place of the link, and victim.txt keeps its content.
    EXPECT_TRUE(Orvane::OrvArchiver::UnzipArchive(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                  folder, names));
    EXPECT_EQ(ziptest::ReadAll(target() / "x.txt"), "new");
    ExpectOutsideUnchanged();

    RawArchive folderLink;
    folderLink.entries = {Stored("sub/y.txt", "through a folder link")};
    const std::string linked = BuildArchive(folderLink);
    // The link is now in the folder part of the entry's name, so the whole run fails, as in the
    // reader's own test.
    EXPECT_FALSE(Orvane::OrvArchiver::UnzipArchive(
        linked.data(), static_cast<uint32_t>(linked.size()), folder, names));
    ExpectOutsideUnchanged();
}

}  // namespace
