/*
 * Exercises the zip writer end to end by building archives in memory, in files and through pipes,
 * then checking the raw bytes and reading entries back. A typical test adds entries, finishes the
 * archive and parses its central records; local headers are then found through the offsets in
 * those records. MemoryZip owns the block its writer fills, and its bytes() has to run before
 * finish() means anything. ReadBack sends the same bytes through the reader, so a round trip
 * covers both sides. Other tests provoke errors and check which of them leave the writer usable
 * and which stop it for good.
 */
#include "engine/foundation/zip/t_zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/foundation/zip/t_unzip.h"
#include "engine/foundation/zip/tests/zip_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using ziptest::CentralRecord;
using ziptest::LocalRecord;
using ziptest::ParseCentral;
using ziptest::ParseLocal;

// A writer on a memory block; bytes() finishes the archive.
class MemoryZip {
public:
    // The same capacity sizes the vector and is announced to Create, so the writer's limit is
    // exactly the block's length. The default of 1u << 20 is 1 MiB.
    explicit MemoryZip(uint32_t capacity = 1u << 20, const char* password = nullptr)
        : m_memory(capacity), m_zip(password) {
        m_created = m_zip.Create(m_memory.data(), capacity, ZIPFLAGS_MEMORY);
    }
    // The tests read the archive through GetMemory, which reports its end.
    ~MemoryZip() { static_cast<void>(m_zip.Close()); }
    TZip& zip() { return m_zip; }
    ZRESULT created() const { return m_created; }
    ZRESULT add(const std::string& name, const std::string& data) {
        return m_zip.Add(name.c_str(), data.data(), static_cast<uint32_t>(data.size()),
                         ZIPFLAGS_MEMORY);
    }
    // Copies the finished archive into a string, which therefore stays valid after the writer and
    // its block are gone. The result of GetMemory goes to m_finish instead of being returned, and
    // buffer and length start out null and zero, so that a call which sets neither yields an empty
    // string.
    std::string bytes() {
        void* buffer = nullptr;
        uint32_t length = 0;
        m_finish = m_zip.GetMemory(&buffer, &length);
        return std::string(static_cast<char*>(buffer), length);
    }
    // Holds ZIPRES_SUCCESS until bytes() has run, so it must be asked afterwards.
    ZRESULT finish() const { return m_finish; }

private:
    // Declared before m_zip, so it is constructed first and destroyed last: the writer never
    // outlives the block it writes into.
    std::vector<char> m_memory;
    TZip m_zip;
    ZRESULT m_created;
    ZRESULT m_finish = ZIPRES_SUCCESS;
};

// Every entry of an archive in memory, read back through the reader.
std::vector<std::pair<std::string, std::string>> ReadBack(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> entries;
    TUnzip reader("");
    if (reader.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY) !=
        ZIPRES_SUCCESS) {
        // An archive that does not open gives an empty list, which the callers notice by checking
        // the size or by using at().
        return entries;
    }
    // Index -1 asks for the archive as a whole; the number of entries then comes back in the index
    // field.
    ZIPENTRY count;
    reader.Get(-1, &count);
    for (int i = 0; i < count.index; ++i) {
        ZIPENTRY e;
        // Stopping early leaves the list short, so a failing entry shows up as a wrong size in the
        // caller.
        if (reader.Get(i, &e) != ZIPRES_SUCCESS) break;
        // A folder has size 0 and ends up with an empty string as its data.
        std::string data(e.uncompressed_size, '\0');
        if (reader.Unzip(i, data.data(), static_cast<uint32_t>(data.size()), ZIPFLAGS_MEMORY) !=
            ZIPRES_SUCCESS)
            break;
        entries.emplace_back(e.name, data);
    }
    reader.Close();
    return entries;
}

// Builds n repeatable bytes in alternating runs of 1000: first the letters a to g in a cycle,
// which deflate well, then pseudo-random bytes, which hardly shrink. Byte 7 is 'a' again, bytes
// 1000 to 1999 are noise, and byte 2000 is 'f' because 2000 % 7 is 5. Up to n = 1000 the result
// holds letters only.
std::string MixedData(size_t n) {
    std::string s;
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        // The unsigned multiplication wraps modulo 2^32, which the generator relies on. The top
        // byte is used because the low bits of such a generator repeat after short periods.
        x = x * 1103515245u + 12345u;
        s += (i / 1000) % 2 ? static_cast<char>(x >> 24) : static_cast<char>('a' + i % 7);
    }
    return s;
}

// The choice depends on the end of the name alone and ignores case: ".z" counts without a stem,
// while "a.zip.txt", "archive.zipx" and "dir.zip/f" do not count, as the suffix is not the last
// part.
TEST(ZipWriter, Suffixes_DecideBetweenStoringAndDeflating) {
    struct Case {
        const char* name;
        bool stored;
    };
    const Case kCases[] = {
        {"pack.ZIP", true}, {"a.Gz", true},       {"x.tgz", true},  {"y.Z", true},
        {"old.arj", true},  {"a.zip.txt", false}, {"noext", false}, {"archive.zipx", false},
        {".z", true},       {"dir.zip/f", false},
    };
    MemoryZip z;
    // 2000 equal bytes deflate very well, so method 0 in a record can only come from the name and
    // not from data that refused to shrink.
    const std::string data(2000, 'r');
    for (const Case& c : kCases) ASSERT_EQ(z.add(c.name, data), ZIPRES_SUCCESS) << c.name;
    const std::vector<CentralRecord> records = ParseCentral(z.bytes());
    ASSERT_EQ(records.size(), std::size(kCases));
    // Records are matched with the cases by index, which also requires the central directory to
    // keep the order of the Add calls. Method 0 is stored, 8 is deflated.
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].method, kCases[i].stored ? 0 : 8) << kCases[i].name;
        EXPECT_EQ(HasZipSuffix(kCases[i].name), kCases[i].stored) << kCases[i].name;
    }
    // These three pin down the sign of the comparison: equal apart from case, smaller at the first
    // different letter, and greater when one string merely continues the other.
    EXPECT_EQ(lustricmp("ABC", "abc"), 0);
    EXPECT_LT(lustricmp("abc", "abd"), 0);
    EXPECT_GT(lustricmp("abcd", "ABC"), 0);
}

TEST(ZipWriter, Entries_RoundTripStoredDeflatedEmptyAndUtf8Names) {
    MemoryZip z;
    // Half of the 100000 bytes are noise, so even the deflated entry is far larger than the
    // reader's 16384-byte input buffer and forces several refills. The stored entry of 30000 bytes
    // takes two, 16384 and 13616.
    const std::string mixed = MixedData(100000);
    struct Case {
        std::string name;
        std::string data;
    };
    const Case kCases[] = {
        {"mixed.bin", mixed},
        {"stored.zip", mixed.substr(0, 30000)},
        {"seekarte/\xC3\xA4rmelkanal-\xE2\x9A\x93.txt", "Hafen \xE2\x80\x94 Einfahrt"},
        {"one", "1"},
    };
    for (const Case& c : kCases) ASSERT_EQ(z.add(c.name, c.data), ZIPRES_SUCCESS) << c.name;
    ASSERT_EQ(z.zip().Add("maps", nullptr, 0, ZIPFLAGS_FOLDER), ZIPRES_SUCCESS);
    const std::string bytes = z.bytes();
    ASSERT_EQ(z.finish(), ZIPRES_SUCCESS);
    const auto back = ReadBack(bytes);
    // The one extra entry is the folder, which the reader lists like a file.
    ASSERT_EQ(back.size(), std::size(kCases) + 1);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        EXPECT_EQ(back[i].first, kCases[i].name);
        EXPECT_EQ(back[i].second, kCases[i].data) << kCases[i].name;
    }
    // The writer appends the slash itself; the name was given as "maps".
    EXPECT_EQ(back.back().first, "maps/");

    const std::vector<CentralRecord> records = ParseCentral(bytes);
    const CentralRecord& folder = records.back();
    EXPECT_EQ(folder.external, 0x41C00010u);
    EXPECT_EQ(folder.compressedSize, 0u);
    EXPECT_EQ(folder.method, 0);
    EXPECT_EQ(records[0].versionMadeBy, 0x0B17);
    EXPECT_EQ(records[0].flags & 0x800, 0);      // plain ASCII name
    EXPECT_EQ(records[2].flags & 0x800, 0x800);  // UTF-8 name, marked as such
    EXPECT_EQ(records[0].extra.size(), 9u);
    // The length 5 is passed explicitly because the literal contains a zero byte, where a plain
    // conversion would stop. Tag and size take 4 bytes and the size field says 5 more follow,
    // which makes the 9 bytes checked above.
    EXPECT_EQ(records[0].extra.substr(0, 5), std::string("UT\x05\x00\x07", 5));
}

// A file can be written to again at an earlier place, so the local headers must end up with the
// final CRC and sizes, and no data descriptor is needed.
TEST(ZipWriter, SeekableOutput_RewritesLocalHeadersWithRealSizes) {
    testsupport::TempDir dir;
    const std::string path = (dir / "out.zip").string();
    TZip z(nullptr);
    ASSERT_EQ(z.Create(const_cast<char*>(path.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    const std::string data = MixedData(50000);
    ASSERT_EQ(z.Add("d.bin", data.data(), static_cast<uint32_t>(data.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    ASSERT_EQ(z.Add("s.zip", data.data(), static_cast<uint32_t>(data.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    void* buffer = nullptr;
    uint32_t length = 0;
    // The refusal must not disturb the writer: the Close that follows still succeeds.
    EXPECT_EQ(z.GetMemory(&buffer, &length), ZIPRES_NOT_MEMORY_ZIP);
    EXPECT_EQ(z.Close(), ZIPRES_SUCCESS);

    const std::string bytes = ziptest::ReadAll(path);
    const std::vector<CentralRecord> records = ParseCentral(bytes);
    ASSERT_EQ(records.size(), 2u);
    // The first entry is deflated, the second stored because of its .zip name. Bit 8, which would
    // announce a data descriptor, is clear in both.
    const uint16_t expectedFlags[] = {2, 0};
    for (size_t i = 0; i < 2; ++i) {
        const LocalRecord local = ParseLocal(bytes, records[i].offset);
        EXPECT_EQ(local.flags, expectedFlags[i]);
        EXPECT_EQ(records[i].flags, expectedFlags[i]);
        EXPECT_EQ(local.crc, ziptest::Crc(data));
        EXPECT_EQ(local.uncompressedSize, data.size());
        EXPECT_EQ(local.compressedSize, records[i].compressedSize);
        // No data descriptor follows the data.
        const size_t next = local.dataOffset + local.compressedSize;
        // What follows the data is the next local header or the central directory, so the
        // descriptor's signature must not appear there.
        EXPECT_NE(ziptest::Le32(bytes, next), 0x08074B50u);
    }
}

// A pipe cannot seek, so what has been written stays as it is. The writer must put CRC and sizes
// behind the data and leave the local header with placeholders.
TEST(ZipWriter, UnseekableOutput_WritesDescriptorsAndUnknownSizes) {
    int out[2];
    int in[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(in), 0);
    const std::string data = "data of a source whose size nobody announced";
    // The text is short enough for the pipe's own buffer, so this write returns although nobody
    // reads yet. Closing the write end afterwards gives the source its end of file; otherwise the
    // writer would wait for more.
    ASSERT_EQ(::write(in[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    ::close(in[1]);
    FILE* sink = ::fdopen(out[1], "wb");
    FILE* source = ::fdopen(in[0], "rb");

    TZip z(nullptr);
    ASSERT_EQ(z.Create(sink, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
    // Length 0 with a handle leaves the size open, and the writer reads until the end of the
    // source.
    ASSERT_EQ(z.Add("piped.txt", source, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
    ASSERT_EQ(z.Add("mem.txt", data.data(), static_cast<uint32_t>(data.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    std::fclose(source);
    EXPECT_EQ(z.Close(), ZIPRES_SUCCESS);
    // Closing flushes what stdio still holds and shuts the pipe's write end. Without it the read
    // loop below would lose the tail and then block, waiting for an end that never comes.
    std::fclose(sink);  // the writer never closes a handle it was given
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);

    const std::vector<CentralRecord> records = ParseCentral(bytes);
    ASSERT_EQ(records.size(), 2u);
    const LocalRecord piped = ParseLocal(bytes, records[0].offset);
    EXPECT_EQ(piped.flags & 8, 8);
    // The placeholder stays in the local header; the true size is checked in the central record
    // below.
    EXPECT_EQ(piped.uncompressedSize, 0xFFFFFFFFu);
    EXPECT_EQ(records[0].flags, piped.flags);
    EXPECT_EQ(records[0].uncompressedSize, data.size());
    // The descriptor can only be found through the central record's compressed size. Its signature
    // comes first and the CRC 4 bytes later.
    const size_t descriptor = piped.dataOffset + records[0].compressedSize;
    EXPECT_EQ(ziptest::Le32(bytes, descriptor), 0x08074B50u);
    EXPECT_EQ(ziptest::Le32(bytes, descriptor + 4), ziptest::Crc(data));
    // A memory source has a known length, so its local header carries the real size from the
    // start.
    EXPECT_EQ(ParseLocal(bytes, records[1].offset).uncompressedSize, data.size());

    const auto back = ReadBack(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].second, data);
    EXPECT_EQ(back[1].second, data);
}

// The .zip name forces storing, and for stored data the announced length is also the compressed
// length. The header has gone down the pipe by the time the source turns out longer.
TEST(ZipWriter, UnseekableOutput_RefusesAStoredEntryOfChangedSize) {
    int out[2];
    int in[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::write(in[1], "1234567", 7), 7);
    ::close(in[1]);
    FILE* sink = ::fdopen(out[1], "wb");
    FILE* source = ::fdopen(in[0], "rb");
    TZip z(nullptr);
    ASSERT_EQ(z.Create(sink, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
    // Announced as 3 bytes, stored, delivers 7: the local header cannot be fixed.
    EXPECT_EQ(z.Add("x.zip", source, 3, ZIPFLAGS_HANDLE), ZIPRES_CHANGE_MIND);
    std::fclose(source);
    // Only the refused entry matters here, not the archive it leaves.
    static_cast<void>(z.Close());
    // The read end is closed only after this flush, because writing to a pipe without a reader
    // raises SIGPIPE and would end the test program.
    std::fclose(sink);
    ::close(out[0]);
}

TEST(ZipWriter, EmptyArchive_IsOnlyTheEndRecord) {
    MemoryZip z;
    const std::string bytes = z.bytes();
    // 22 bytes are the fixed part of the end record with no comment. Offsets 8 and 10 hold the
    // entry counts for this disk and for the whole archive.
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(ziptest::Le32(bytes, 0), 0x06054B50u);
    EXPECT_EQ(ziptest::Le16(bytes, 8), 0);
    EXPECT_EQ(ziptest::Le16(bytes, 10), 0);
}

TEST(ZipWriter, States_RefuseWorkAfterEndOrError) {
    {
        MemoryZip z;
        EXPECT_EQ(z.zip().Create(nullptr, 10, ZIPFLAGS_MEMORY), ZIPRES_INITIALISATION);
        // Bad arguments and a source that cannot be opened only fail their own call. The
        // successful add of "a" further down proves that the writer stays usable.
        EXPECT_EQ(z.add("", "x"), ZIPRES_FAULTY_ARGUMENTS);
        EXPECT_EQ(z.zip().Add("m", "x", 0, ZIPFLAGS_MEMORY), ZIPRES_FAULTY_ARGUMENTS);
        EXPECT_EQ(z.zip().Add("m", nullptr, 5, ZIPFLAGS_MEMORY), ZIPRES_FAULTY_ARGUMENTS);
        EXPECT_EQ(z.zip().Add("h", nullptr, 0, ZIPFLAGS_HANDLE), ZIPRES_FAULTY_ARGUMENTS);
        EXPECT_EQ(z.zip().Add("p", "/nonexistent/file", 0, ZIPFLAGS_PATH), ZIPRES_CREATE_OPEN);
        EXPECT_EQ(z.zip().Add("k", "x", 1, static_cast<ZIPFLAGS>(9)), ZIPRES_FAULTY_ARGUMENTS);
        ASSERT_EQ(z.add("a", "aaa"), ZIPRES_SUCCESS);
        EXPECT_EQ(z.zip().Close(), ZIPRES_SUCCESS);
        EXPECT_EQ(z.add("b", "bbb"), ZIPRES_ENDED);
    }
    {
        // 5000 bytes of mixed data contain 2000 bytes of noise, which cannot fit into 100 bytes
        // whatever deflate does. Running out of space is lasting: even a tiny entry afterwards
        // reports the previous error.
        MemoryZip small(100);
        EXPECT_EQ(small.add("big", MixedData(5000)), ZIPRES_SPACE);
        EXPECT_EQ(small.add("b", "b"), ZIPRES_PREVIOUS_ERROR);
    }
    // One writer takes all four failing calls. Each reports its own cause and not
    // ZIPRES_INITIALISATION, so a failed Create leaves the object as if it had not been called.
    TZip none(nullptr);
    std::vector<char> memory(10);
    EXPECT_EQ(none.Create(memory.data(), 0, ZIPFLAGS_MEMORY), ZIPRES_SPACE);
    EXPECT_EQ(none.Create(nullptr, 10, ZIPFLAGS_MEMORY), ZIPRES_FAULTY_ARGUMENTS);
    EXPECT_EQ(none.Create(memory.data(), 10, ZIPFLAGS_FOLDER), ZIPRES_FAULTY_ARGUMENTS);
    EXPECT_EQ(none.Create(const_cast<char*>("/nonexistent/dir/x.zip"), 0, ZIPFLAGS_PATH),
              ZIPRES_CREATE_OPEN);
}

TEST(ZipWriter, MemoryArchive_StaysBelowItsCapacity) {
    const std::string data = MixedData(3000);
    // The probe measures the finished size, since the deflated length is not known in advance. The
    // same name and data then give the other two archives the same size.
    MemoryZip probe;
    ASSERT_EQ(probe.add("f.txt", data), ZIPRES_SUCCESS);
    const uint32_t size = static_cast<uint32_t>(probe.bytes().size());

    MemoryZip exact(size);
    ASSERT_EQ(exact.add("f.txt", data), ZIPRES_SUCCESS);
    // Called only to finish the archive; the bytes themselves are not needed.
    exact.bytes();
    EXPECT_EQ(exact.finish(), ZIPRES_WRITING);  // the end record would reach the capacity
    EXPECT_EQ(exact.add("g", "g"), ZIPRES_PREVIOUS_ERROR);

    // One byte more than the archive is the smallest capacity that works: the finished archive
    // must stay strictly below it.
    MemoryZip roomy(size + 1);
    ASSERT_EQ(roomy.add("f.txt", data), ZIPRES_SUCCESS);
    const std::string bytes = roomy.bytes();
    EXPECT_EQ(roomy.finish(), ZIPRES_SUCCESS);
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(ReadBack(bytes).at(0).second, data);
}

TEST(ZipWriter, Names_UseForwardSlashesAndStayWithinTheirLimit) {
    MemoryZip z;
    ASSERT_EQ(z.add("a\\b\\c.txt", "x"), ZIPRES_SUCCESS);
    ASSERT_EQ(z.add(std::string(1500, 'n'), "y"), ZIPRES_SUCCESS);
    ASSERT_EQ(z.zip().Add(std::string(1500, 'f').c_str(), nullptr, 0, ZIPFLAGS_FOLDER),
              ZIPRES_SUCCESS);
    const std::vector<CentralRecord> records = ParseCentral(z.bytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "a/b/c.txt");
    // A name is cut to 1023 characters and not refused. For a folder the slash counts towards the
    // limit, so 1022 characters of the name remain.
    EXPECT_EQ(records[1].name, std::string(1023, 'n'));
    EXPECT_EQ(records[2].name, std::string(1022, 'f') + "/");
}

TEST(ZipWriter, Password_EnciphersEveryFileEntryButNotFolders) {
    MemoryZip z(1u << 20, "pw");
    const std::string data = "plain text plain text";
    ASSERT_EQ(z.add("s.zip", data), ZIPRES_SUCCESS);
    ASSERT_EQ(z.add("d.txt", data), ZIPRES_SUCCESS);
    ASSERT_EQ(z.zip().Add("dir", nullptr, 0, ZIPFLAGS_FOLDER), ZIPRES_SUCCESS);
    const std::string bytes = z.bytes();
    const std::vector<CentralRecord> records = ParseCentral(bytes);
    ASSERT_EQ(records.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const LocalRecord local = ParseLocal(bytes, records[i].offset);
        // Bits 1 (encrypted) and 8 (data descriptor) make 9. Enciphered entries carry a descriptor
        // even when stored with a known size, and it follows right behind the enciphered bytes.
        EXPECT_EQ(local.flags & 9, 9) << i;
        EXPECT_EQ(records[i].flags & 9, 9) << i;
        EXPECT_EQ(ziptest::Le32(bytes, local.dataOffset + records[i].compressedSize), 0x08074B50u);
        EXPECT_EQ(bytes.find(data), std::string::npos);
    }
    // Storing keeps the length at 21 bytes, and the encryption header adds 12, which gives 33.
    EXPECT_EQ(records[0].compressedSize, data.size() + 12);
    EXPECT_EQ(records[2].flags & 1, 0);
}

// Records two values of the C generator, seeds it again and expects the same two after two
// encrypted entries. A call to rand or srand inside the writer would shift or replace the
// sequence.
TEST(ZipWriter, Encryption_LeavesTheProcessGeneratorAlone) {
    std::srand(2024);
    const int first = std::rand();
    const int second = std::rand();
    std::srand(2024);
    MemoryZip z(1u << 16, "pw");
    ASSERT_EQ(z.add("a.txt", "abc"), ZIPRES_SUCCESS);
    ASSERT_EQ(z.add("b.txt", "abc"), ZIPRES_SUCCESS);
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(std::rand(), second);
}

TEST(ZipWriter, Times_RoundTripThroughTheArchive) {
    testsupport::TempDir dir;
    const std::string file = (dir / "timed.txt").string();
    ziptest::WriteAll(file, "timed content");
    struct utimbuf times {};
    // The two times lie on different sides of the daylight saving rule set below: September 2020
    // is summer time, November 2023 standard time.
    times.actime = 1600000001;
    times.modtime = 1700000003;  // odd: MS-DOS keeps 2-second steps
    ASSERT_EQ(::utime(file.c_str(), &times), 0);

    ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    ::tzset();
    // The zone is in force before the entry is added, so that writing and reading convert MS-DOS
    // time, which has no zone of its own, under the same rule.
    MemoryZip z;
    ASSERT_EQ(z.zip().Add("timed.txt", file.c_str(), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    const std::string bytes = z.bytes();
    const std::vector<CentralRecord> records = ParseCentral(bytes);
    ASSERT_EQ(records.size(), 1u);
    const uint32_t dos = records[0].dosDateTime;
    // The date sits in the upper 16 bits and the time in the lower 16. The odd second 1700000003
    // comes back as 1700000002.
    EXPECT_EQ(dosdatetime2filetime_Impl(static_cast<uint16_t>(dos >> 16),
                                        static_cast<uint16_t>(dos & 0xFFFF)),
              1700000002u);

    TUnzip reader("");
    ASSERT_EQ(reader.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    ZIPENTRY e;
    ASSERT_EQ(reader.Get(0, &e), ZIPRES_SUCCESS);
    // The MS-DOS field cannot hold this odd second, so the exact value shows that the reader took
    // the time from the extra field.
    EXPECT_EQ(e.modification_time, 1700000003u);
    EXPECT_EQ(e.access_time, 1600000001u);
    reader.Close();
    ::unsetenv("TZ");
    ::tzset();
}

TEST(ZipWriter, Zip64_TooManyEntriesAreRefused) {
    // Folders carry no data, so 65535 of them fit into 16 MiB. The names run from "0" to "65534".
    MemoryZip z(16u << 20);
    for (int i = 0; i < 65535; ++i) {
        const std::string name = std::to_string(i);
        ASSERT_EQ(z.zip().Add(name.c_str(), nullptr, 0, ZIPFLAGS_FOLDER), ZIPRES_SUCCESS) << i;
    }
    // The classic end record counts entries in 16 bits, so 65535 is the limit. The refusal does
    // not spoil the archive, which still finishes and opens.
    EXPECT_EQ(z.zip().Add("one-too-many", nullptr, 0, ZIPFLAGS_FOLDER), ZIPRES_FAULTY_ARGUMENTS);
    const std::string bytes = z.bytes();
    ASSERT_EQ(z.finish(), ZIPRES_SUCCESS);

    TUnzip reader("");
    ASSERT_EQ(reader.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), ZIPFLAGS_MEMORY),
              ZIPRES_SUCCESS);
    ZIPENTRY e;
    ASSERT_EQ(reader.Get(-1, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.index, 65535);
    ASSERT_EQ(reader.Get(65534, &e), ZIPRES_SUCCESS);
    EXPECT_EQ(e.name, "65534/");
    reader.Close();
}

TEST(ZipWriter, Zip64_SourcesAndOffsetsBeyondFourGibAreRefused) {
    testsupport::TempDir dir;
    // A sparse source of 5 GiB: refused before anything is written.
    const std::string huge = (dir / "huge.bin").string();
    ziptest::WriteAll(huge, "");
    // Truncating upwards gives the file its length without writing 5 GiB. The LL suffix matters,
    // because 5 << 30 overflows a 32-bit int.
    ASSERT_EQ(::truncate(huge.c_str(), 5LL << 30), 0);
    const std::string path = (dir / "out.zip").string();
    {
        TZip z(nullptr);
        ASSERT_EQ(z.Create(const_cast<char*>(path.c_str()), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
        EXPECT_EQ(z.Add("huge.bin", huge.c_str(), 0, ZIPFLAGS_PATH), ZIPRES_FAULTY_ARGUMENTS);
        // The writer goes on after the refusal, and the single record found below shows that the
        // huge source left no trace in the directory.
        ASSERT_EQ(z.Add("small.txt", "small", 5, ZIPFLAGS_MEMORY), ZIPRES_SUCCESS);
        EXPECT_EQ(z.Close(), ZIPRES_SUCCESS);
    }
    EXPECT_EQ(ParseCentral(ziptest::ReadAll(path)).size(), 1u);

    // An archive starting just below 4 GiB cannot hold its entry: the
    // writer stops with an error instead of wrapping offsets.
    const std::string near = (dir / "near.bin").string();
    FILE* h = std::fopen(near.c_str(), "wb");
    ASSERT_NE(h, nullptr);
    // 0xFFFFFF00 is 256 bytes below 4 GiB. The .zip name keeps the 1000 bytes stored, so the entry
    // is certain to cross the limit.
    ASSERT_EQ(::fseeko(h, 0xFFFFFF00LL, SEEK_SET), 0);
    {
        TZip z(nullptr);
        ASSERT_EQ(z.Create(h, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
        const std::string data = MixedData(1000);
        EXPECT_EQ(z.Add("f.zip", data.data(), static_cast<uint32_t>(data.size()), ZIPFLAGS_MEMORY),
                  ZIPRES_WRITING);
        EXPECT_EQ(z.Add("g.txt", "g", 1, ZIPFLAGS_MEMORY), ZIPRES_PREVIOUS_ERROR);
        // The end record still fits; it lists none of the refused entries.
        EXPECT_EQ(z.Close(), ZIPRES_SUCCESS);
    }
    std::fclose(h);
    {
        TUnzip reader("");
        ASSERT_EQ(reader.Open(near.c_str(), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
        ZIPENTRY e;
        ASSERT_EQ(reader.Get(-1, &e), ZIPRES_SUCCESS);
        EXPECT_EQ(e.index, 0);
        reader.Close();
    }

    // A handle beyond 4 GiB has no position a classic archive can hold; the
    // archive is written with its own offsets and reads back.
    const std::string beyond = (dir / "beyond.bin").string();
    h = std::fopen(beyond.c_str(), "wb");
    ASSERT_NE(h, nullptr);
    // At 5 GiB the handle's own position no longer fits into 32 bits, yet the offsets counted from
    // the start of the archive stay tiny. The reader has to work out how much data lies in front.
    ASSERT_EQ(::fseeko(h, 5LL << 30, SEEK_SET), 0);
    {
        TZip z(nullptr);
        ASSERT_EQ(z.Create(h, 0, ZIPFLAGS_HANDLE), ZIPRES_SUCCESS);
        ASSERT_EQ(z.Add("f.txt", "far away", 8, ZIPFLAGS_MEMORY), ZIPRES_SUCCESS);
        ASSERT_EQ(z.Close(), ZIPRES_SUCCESS);
    }
    std::fclose(h);
    TUnzip reader("");
    ASSERT_EQ(reader.Open(beyond.c_str(), 0, ZIPFLAGS_PATH), ZIPRES_SUCCESS);
    // Exactly the 8 characters of the text, with no terminator; hence the explicit length when the
    // string is built.
    char text[8];
    EXPECT_EQ(reader.Unzip(0, text, sizeof text, ZIPFLAGS_MEMORY), ZIPRES_SUCCESS);
    EXPECT_EQ(std::string(text, 8), "far away");
    reader.Close();
}

// Calls the header writers directly, with a sink in place of an archive, so that the size of each
// record can be checked alone. The lambdas capture nothing, and the target string travels through
// param.
TEST(ZipWriter, HeaderWriters_UseTheGivenWriteFunction) {
    std::string sink;
    auto append = [](void* param, const char* buf, unsigned size) -> unsigned {
        static_cast<std::string*>(param)->append(buf, size);
        return size;
    };
    // Reports half of the bytes as written. A short count must be taken as a failed write.
    auto refuse = [](void*, const char*, unsigned size) -> unsigned { return size / 2; };
    zlist z;
    z.iname = "n.txt";
    z.nam = 5;
    z.crc = 0xAABBCCDD;
    EXPECT_EQ(putlocal(&z, append, &sink), ZIPRES_SUCCESS);
    // 30 fixed bytes plus the 5 of the name.
    EXPECT_EQ(sink.size(), 35u);
    EXPECT_EQ(ziptest::ParseLocal(sink, 0).name, "n.txt");
    EXPECT_EQ(putextended(&z, append, &sink), ZIPRES_SUCCESS);
    // The descriptor starts at 35, behind the local header, and its CRC follows a 4-byte
    // signature, hence 39.
    EXPECT_EQ(ziptest::Le32(sink, 39), 0xAABBCCDDu);
    EXPECT_EQ(putcentral(&z, append, &sink), ZIPRES_SUCCESS);
    // Both values are 51 here: the central record takes 46 + 5 bytes, and 35 + 16 bytes lie in
    // front of it.
    EXPECT_EQ(putend(1, 51, 51, 0, nullptr, append, &sink), ZIPRES_SUCCESS);
    EXPECT_EQ(sink.size(), 35u + 16u + 51u + 22u);
    EXPECT_EQ(putlocal(&z, refuse, nullptr), ZIPRES_WRITING);
    EXPECT_EQ(putend(0, 0, 0, 0, nullptr, refuse, nullptr), ZIPRES_WRITING);
}

}  // namespace
