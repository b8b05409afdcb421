/*
 * Checks CalculateCRC over a memory buffer and over a range of an open file. The buffer tests fix
 * the standard CRC-32 values, and the file tests then compare against those or against Crc of the
 * same text. For files, the fixture writes 11 known bytes and opens them before each test, and
 * ThrownKind turns an exception into its error number.
 */
#include "engine/foundation/formats/orv_digest_checksum.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/foundation/fs/file.h"
#include "tests/support/temp_dir.h"

namespace {

using Orvane::CalculateCRC;
using Velmarsh::FileSystem::File;

// Taken by value because CalculateCRC wants a pointer to non-const bytes.
unsigned Crc(std::string s) {
    return CalculateCRC(reinterpret_cast<unsigned char*>(s.data()),
                        static_cast<unsigned>(s.size()));
}

TEST(OrvDigestChecksum, Buffer_StandardCheckValues) {
    EXPECT_EQ(Crc("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc("a"), 0xE8B7BE43u);
    EXPECT_EQ(Crc("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(Crc(""), 0u);
    EXPECT_EQ(CalculateCRC(nullptr, 4), 0u);
}

class OrvDigestChecksumFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefix "xx" puts the standard check text at offset 2, so a range that ignores the
        // offset gives another CRC. The unnamed stream is destroyed at the end of its statement,
        // which flushes the data before Open.
        path = UNI::String((dir / "data").string());
        std::ofstream(dir / "data", std::ios::binary) << "xx123456789";
        file.Open(path, File::ModeRead);
    }
    // Runs the file CRC and reports the internal error kind it throws, or -1.
    int ThrownKind(unsigned length, unsigned offset) {
        try {
            CalculateCRC(file, length, offset);
        } catch (const Orvane::OrvGenericException<Orvane::eInternalErrorType>& e) {
            EXPECT_STREQ(e.GetFileName(), "orv_digest_checksum.cpp");
            EXPECT_GT(e.GetLine(), 0);
            return e.GetError();
        }
        return -1;
    }
    testsupport::TempDir dir;
    UNI::String path;
    File file;
};

TEST_F(OrvDigestChecksumFile, LengthAndOffset_RangeOfTheFile) {
    EXPECT_EQ(CalculateCRC(file, 9, 2), 0xCBF43926u);
    EXPECT_EQ(CalculateCRC(file, 4, 2), Crc("1234"));
}

TEST_F(OrvDigestChecksumFile, LengthZero_RestOfTheFileFromTheOffset) {
    EXPECT_EQ(CalculateCRC(file, 0, 0), Crc("xx123456789"));
    EXPECT_EQ(CalculateCRC(file, 0, 2), 0xCBF43926u);
    EXPECT_EQ(CalculateCRC(file, 0, 11), 0u);  // nothing left: the CRC of no bytes
}

// From offset 2 only 9 bytes remain of the 20 asked for; a partial read gives 0, while a read of
// nothing throws.
TEST_F(OrvDigestChecksumFile, ShortRead_GivesZero) { EXPECT_EQ(CalculateCRC(file, 20, 2), 0u); }

TEST_F(OrvDigestChecksumFile, NothingReadableOrOffsetPastEnd_Throws) {
    EXPECT_EQ(ThrownKind(4, 11), Orvane::eInternalIoError);  // read gives nothing
    // Offset 11 is exactly the end and still valid for length 0; 12 is the first that throws.
    EXPECT_EQ(ThrownKind(0, 12), Orvane::eInternalIoError);  // the rest starts past the end
    file.Close();
    EXPECT_EQ(ThrownKind(4, 0), Orvane::eInternalIoError);  // cannot be positioned
    // Pins the number itself, so reordering the enum shows up here.
    EXPECT_EQ(Orvane::eInternalIoError, 5);
}

}  // namespace
