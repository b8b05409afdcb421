/*
 * Pins down the behaviour of the ZIP code's small platform functions by calling them directly and
 * comparing with fixed values or with what the operating system reports. Tests that touch the disk
 * work in a temporary folder of their own, while the date test swaps the process-wide TZ through a
 * scope guard, since the conversions use local time. Several expected values describe one packed
 * format from two sides, so the attribute and DOS time cases should be changed together with the
 * conversions they mirror.
 */
#include "engine/foundation/zip/zip_shims.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/foundation/zip/tests/zip_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets TZ for the scope of a test and restores it after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied into a string before setenv, because setenv may invalidate the
        // pointer getenv returned. The tzset call then makes the C library pick up the new zone.
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_had) {
            ::setenv("TZ", m_old.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Tells an unset TZ from one set to an empty string, so the destructor knows whether to
    // restore or to unset.
    bool m_had = false;
    std::string m_old;
};

TEST(ZipShims, FormatZipMessage_CopiesCutsAndReportsWholeLength) {
    // Room for nine characters and the terminator: the text is cut to "File not " but the result
    // is still the full length, 29, so a caller can detect the cut.
    char buffer[10];
    EXPECT_EQ(FormatZipMessage(ZIPRES_NOT_FOUND, buffer, sizeof buffer), 29u);
    EXPECT_STREQ(buffer, "File not ");

    struct Case {
        ZRESULT code;
        const char* text;
    };
    const Case kCases[] = {
        {0x00009999, "unknown zip result code"},
        {ZIPRES_MOST_RECENT, "Success"},
        {ZIPRES_SUCCESS, "Success"},
        {ZIPRES_DUPLICATE_HANDLE, "Culdn't duplicate handle"},
        {ZIPRES_CORRUPT, "Zipfile is corrupt or not a zipfile"},
        {ZIPRES_SPACE, "Caller: not enough space allocated for memory zipfile"},
        {ZIPRES_FLATION, "Zip-bug: an internal error during flation"},
    };
    // Texts are compared byte for byte and the returned length leaves out the terminator, so any
    // rewording in the shims has to be repeated in the table.
    for (const Case& c : kCases) {
        char text[128];
        EXPECT_EQ(FormatZipMessage(c.code, text, sizeof text), std::strlen(c.text));
        EXPECT_STREQ(text, c.text);
    }
    // No buffer: only the length.
    EXPECT_EQ(FormatZipMessage(ZIPRES_SUCCESS, nullptr, 0), 7u);
}

TEST(ZipShims, DosDateTime_ReadsAndWritesTheSameLocalCalendar) {
    {
        const ScopedTimeZone utc("UTC");
        // 0x5A4A splits into year 45 (1980 + 45 = 2025), month 2 and day 10; 0x6DAF into hour 13,
        // minute 45 and 15 two-second units, which is 30 seconds.
        EXPECT_EQ(dosdatetime2filetime_Impl(0x5A4A, 0x6DAF), 1739195130u);  // 2025-02-10 13:45:30
        uint16_t date = 0;
        uint16_t time = 0;
        filetime2dosdatetime_Impl(1739195130u, &date, &time);
        EXPECT_EQ(date, 0x5A4A);
        EXPECT_EQ(time, 0x6DAF);
    }
    // In a zone away from UTC a time written and read back stays the same
    // (to the format's 2 seconds).
    const ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    // The values fall in winter 2025, summer 2024 and winter 1981, so both standard and daylight
    // time are covered. The odd 1739195131 must come back as 1739195130.
    for (const uint64_t t : {1739195131ull, 1720000000ull, 315532800ull + 86400ull * 400}) {
        uint16_t date = 0;
        uint16_t time = 0;
        filetime2dosdatetime_Impl(t, &date, &time);
        EXPECT_EQ(dosdatetime2filetime_Impl(date, time), t - t % 2) << t;
    }
    // Starting at 1 shows that both outputs are really written: the date becomes 33, which is
    // 1980-01-01, and the time becomes 0.
    uint16_t date = 1;
    uint16_t time = 1;
    filetime2dosdatetime_Impl(0, &date, &time);  // before the format's epoch
    EXPECT_EQ(date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(time, 0);
}

TEST(ZipShims, GetFileInfo_GivesModeAttributesAndSize) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        mode_t mode;
        bool folder;
        uint64_t attributes;
    };
    // The upper 16 bits are the Unix mode and the low bits are DOS flags: 0444 with the
    // regular-file type is 0x8124, and the missing write permission adds 0x01. A folder adds 0x10.
    const Case kCases[] = {
        {"rw", 0644, false, 0x81A40000u},
        {"ro", 0444, false, 0x81240001u},
        {"sub", 0755, true, 0x41ED0010u},
    };
    for (const Case& c : kCases) {
        const std::string path = (dir / c.name).string();
        // The umask can remove bits from the mode at creation, so chmod sets the exact mode
        // afterwards. It also has to follow WriteAll, since the read-only file must be filled
        // first.
        if (c.folder) {
            ASSERT_EQ(::mkdir(path.c_str(), c.mode), 0);
        } else {
            ziptest::WriteAll(path, "12345");
        }
        ::chmod(path.c_str(), c.mode);
        FILE* h = std::fopen(path.c_str(), "rb");
        ASSERT_NE(h, nullptr);
        uint64_t attributes = 0;
        uint64_t size = 0;
        uint64_t mtime = 0;
        uint32_t dos = 0;
        EXPECT_EQ(GetFileInfo_Impl(h, &attributes, &size, nullptr, &mtime, nullptr, &dos),
                  ZIPRES_SUCCESS);
        EXPECT_EQ(attributes, c.attributes) << c.name;
        // A folder's own size depends on the file system, so only files are checked.
        if (!c.folder) {
            EXPECT_EQ(size, 5u);
        }
        uint16_t date = 0;
        uint16_t time = 0;
        filetime2dosdatetime_Impl(mtime, &date, &time);
        // The packed form holds the date in the upper half and the time in the lower half, and
        // must agree with a separate conversion of the reported mtime.
        EXPECT_EQ(dos, (static_cast<uint32_t>(date) << 16) | time);
        std::fclose(h);
    }
}

TEST(ZipShims, GenerateAttribute_FoldsDosBitsOnlyForDosLikeHosts) {
    struct Case {
        uint64_t external;
        uint32_t host;
        uint64_t attributes;
    };
    // For host 3 the upper half passes through unchanged. For host 0 the folder flag 0x10 becomes
    // 0x4000, and for host 11 the read-only flag clears the owner's write bit, turning 0x81A4 into
    // 0x8124.
    const Case kCases[] = {
        {0x00000010u, 0, 0x4000u}, {0x00000010u, 3, 0x0u},     {0x81A40001u, 11, 0x8124u},
        {0x81A40001u, 3, 0x81A4u}, {0x41ED0010u, 14, 0x41EDu},
    };
    for (const Case& c : kCases) {
        uint64_t a = 0;
        generateAttribute_Impl(c.external, c.host, &a);
        EXPECT_EQ(a, c.attributes) << std::hex << c.external << " host " << c.host;
    }
    EXPECT_TRUE(isDir_Impl(0x41ED));
    EXPECT_FALSE(isDir_Impl(0x81A4));
}

TEST(ZipShims, Folders_CreateOnlyWhenMissing) {
    testsupport::TempDir dir;
    const std::string sub = (dir / "sub").string();
    EXPECT_EQ(createDirectory_Impl(sub.c_str()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(sub.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    ziptest::WriteAll(dir / "file", "x");
    EXPECT_EQ(createDirectory_Impl((dir / "file").string().c_str()), 0);  // exists: nothing done
    EXPECT_TRUE(FileExists_Impl((dir / "file").string().c_str()));
    EXPECT_FALSE(FileExists_Impl((dir / "none").string().c_str()));

    std::string cwd;
    getCurrentDir_Impl(cwd);
    ASSERT_FALSE(cwd.empty());
    // The trailing slash lets a relative name be appended directly.
    EXPECT_EQ(cwd.back(), '/');
}

TEST(ZipShims, SetFileTime_AppliesAccessAndModification) {
    testsupport::TempDir dir;
    const std::string path = (dir / "f").string();
    ziptest::WriteAll(path, "x");
    // The middle value, 5, must show up in neither of the two times checked below.
    EXPECT_TRUE(setFileTime_Impl(path.c_str(), 1000000000u, 5u, 1100000000u));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_atime, 1000000000);
    EXPECT_EQ(info.st_mtime, 1100000000);
    EXPECT_FALSE(setFileTime_Impl((dir / "missing").string().c_str(), 1, 1, 1));
}

TEST(ZipShims, Handles_ReportPositionsOnlyForRegularFiles) {
    testsupport::TempDir dir;
    const std::string path = (dir / "f").string();
    ziptest::WriteAll(path, "abcdef");
    FILE* h = openHandle_Impl(path.c_str(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(canSeek_Impl(h));
    EXPECT_EQ(seekHandler_Impl(h, 4, SEEK_SET), 0);
    EXPECT_EQ(GetFilePos_Impl(h), 4u);
    char two[2];
    EXPECT_EQ(readHandler_Impl(two, 1, 2, h), 2u);
    EXPECT_EQ(closeHandle_Impl(h), 0);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // A pipe has no file position, which makes it a handy non-seekable stream. The fclose below
    // also closes fds[1], leaving just fds[0] to close by hand.
    FILE* pipeEnd = ::fdopen(fds[1], "wb");
    EXPECT_FALSE(canSeek_Impl(pipeEnd));
    EXPECT_EQ(GetFilePos_Impl(pipeEnd), kZipNoPosition);
    std::fclose(pipeEnd);
    ::close(fds[0]);
    EXPECT_EQ(openHandle_Impl((dir / "missing").string().c_str(), "rb"), nullptr);
}

TEST(ZipShims, TraditionalCipher_RoundTripsAndDependsOnThePassword) {
    uint64_t keys[3];
    init_keys("", keys);
    EXPECT_EQ(keys[0], 0x12345678u);
    EXPECT_EQ(keys[1], 0x23456789u);
    EXPECT_EQ(keys[2], 0x34567890u);

    const std::string plain = "The quick brown fox jumps over the lazy dog";
    // Coding a byte advances the keys, so each direction needs its own array, started from the
    // same password and fed the bytes in the same order.
    uint64_t enc[3];
    uint64_t dec[3];
    uint64_t other[3];
    init_keys("secret", enc);
    init_keys("secret", dec);
    // Differs from the real password only in the case of one letter. Decoding reports no error for
    // it and simply yields other bytes.
    init_keys("Secret", other);
    std::string cipher;
    for (char c : plain) cipher += static_cast<char>(zencode(enc, static_cast<uint8_t>(c)));
    EXPECT_NE(cipher, plain);
    std::string back;
    std::string wrong;
    for (char c : cipher) {
        back += static_cast<char>(zdecode(dec, static_cast<uint8_t>(c)));
        wrong += static_cast<char>(zdecode(other, static_cast<uint8_t>(c)));
    }
    EXPECT_EQ(back, plain);
    EXPECT_NE(wrong, plain);
    // Only the low 32 bits of the keys ever hold a value.
    EXPECT_EQ(enc[0] >> 32, 0u);
    EXPECT_EQ(enc[1] >> 32, 0u);
    EXPECT_EQ(enc[2] >> 32, 0u);
}

TEST(ZipShims, GenerateSeed_LeavesTheProcessGeneratorAlone) {
    // Seeding twice with 77 must give the same first number; if generateSeed_Impl called srand or
    // rand in between, the later comparison would be expected to fail.
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    const uint64_t a = generateSeed_Impl();
    const uint64_t b = generateSeed_Impl();
    EXPECT_EQ(std::rand(), expected);
    EXPECT_NE(a, b);
    EXPECT_EQ(checkifFunc1_Impl(nullptr, nullptr, nullptr), 0);
}

}  // namespace
