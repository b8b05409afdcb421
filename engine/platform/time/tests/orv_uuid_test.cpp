/*
 * Pins the behaviour of the UUID value type: parsing text, writing it back, reading the version
 * digit, generating new values and ordering them. Malformed text, null text and unsupported
 * versions share one outcome, the all-zero invalid value, so the failure tests first load a valid
 * value that has to be overwritten. Two text forms meet here: ToString writes upper-case digits
 * while GenerateUUIDString gives lower case, and parsing takes both. The helper Text() turns a
 * value into a std::string for the comparisons.
 */
#include "engine/platform/time/orv_uuid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "engine/platform/uni/uni_string.h"

namespace {

using Orvane::OrvUUID;

std::string Text(const OrvUUID& uuid) {
    // Starts non-empty so that a ToString which appended to its target, or left it alone, would
    // fail the comparisons.
    UNI::String text("stale content");
    uuid.ToString(text);
    return text.cString();
}

TEST(OrvUUID, New_IsInvalidAndAllZero) {
    const OrvUUID uuid;
    EXPECT_TRUE(uuid.IsInvalid());
    EXPECT_EQ(Text(uuid), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(uuid.GetVersion(), -1);
}

TEST(OrvUUID, Parse_AcceptsEitherCaseAndWritesUpperCase) {
    const OrvUUID uuid("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_FALSE(uuid.IsInvalid());
    EXPECT_EQ(Text(uuid), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    // The version is the first digit of the third group: 4a6b gives 4.
    EXPECT_EQ(uuid.GetVersion(), 4);
    EXPECT_EQ(OrvUUID("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), uuid);
    EXPECT_EQ(OrvUUID(UNI::String("0a1B2c3D-4e5F-4a6B-8c7D-9e0F1a2B3c4D")), uuid);
    char writable[] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    EXPECT_EQ(OrvUUID(writable), uuid);
}

TEST(OrvUUID, Parse_LooksAtTheFirst36CharactersOnly) {
    EXPECT_EQ(OrvUUID("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}and more"),
              OrvUUID("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
    // Not terminated after the 36th character: nothing beyond is read.
    char unterminated[36];
    std::memcpy(unterminated, "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", 36);
    OrvUUID uuid;
    uuid.Set(unterminated);
    EXPECT_EQ(uuid, OrvUUID("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"));
}

TEST(OrvUUID, Parse_MalformedTextGivesTheInvalidUuid) {
    const char* const kMalformed[] = {
        "",
        "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4",     // 35 characters
        "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}",  // braces
        "0a1b2c3d_4e5f-4a6b-8c7d-9e0f1a2b3c4d",
        "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g",
        "0a1b2c3d-4e5f-4a6b-8c7d9-e0f1a2b3c4d",
        "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d0000",
        " 0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
    };
    for (const char* text : kMalformed) {
        SCOPED_TRACE(text);
        // A valid starting value proves that a failed parse clears the old contents instead of
        // keeping them.
        OrvUUID uuid("11111111-1111-4111-8111-111111111111");
        uuid.Set(text);
        EXPECT_TRUE(uuid.IsInvalid());
    }
    OrvUUID uuid("11111111-1111-4111-8111-111111111111");
    // The cast gives the null pointer a type, so the overload taking text is the one called.
    uuid.Set(static_cast<const char*>(nullptr));
    EXPECT_TRUE(uuid.IsInvalid());
    EXPECT_TRUE(OrvUUID(UNI::String()).IsInvalid());
}

TEST(OrvUUID, GetVersion_OnlyOneToFive) {
    struct Case {
        const char* text;
        int version;
    };
    // One hex digit decides: 5fff gives 5 and 3abc gives 3, while 0, 6 and f fall outside 1 to 5
    // and give -1. The first row shows that a non-zero UUID can still have no version.
    const Case kCases[] = {
        {"00000000-0000-0000-0000-000000000001", -1}, {"00000000-0000-1000-0000-000000000000", 1},
        {"00000000-0000-5fff-0000-000000000000", 5},  {"00000000-0000-6000-0000-000000000000", -1},
        {"00000000-0000-f000-0000-000000000000", -1}, {"00000000-0000-3abc-0000-000000000000", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OrvUUID(c.text).GetVersion(), c.version);
    }
}

TEST(OrvUUID, Generate_Version4GivesDistinctRandomUuids) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const OrvUUID uuid(Orvane::UuidVersionRandom);
        ASSERT_FALSE(uuid.IsInvalid());
        EXPECT_EQ(uuid.GetVersion(), 4);
        seen.insert(Text(uuid));
    }
    // The set drops duplicates, so a single repeated UUID would leave fewer than 100 entries.
    EXPECT_EQ(seen.size(), 100u);

    OrvUUID generated;
    Orvane::GenerateOrvUUID(generated, Orvane::UuidVersionRandom);
    EXPECT_EQ(generated.GetVersion(), 4);
}

TEST(OrvUUID, Generate_OtherVersionsGiveTheInvalidUuid) {
    for (auto version :
         {Orvane::UuidVersionTimeBased, Orvane::UuidVersionDceSecurity, Orvane::UuidVersionNameMd5,
          Orvane::UuidVersionNameSha1, static_cast<Orvane::UuidVersionType>(0)}) {
        SCOPED_TRACE(version);
        OrvUUID uuid("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
        uuid.Generate(version);
        EXPECT_TRUE(uuid.IsInvalid());
        EXPECT_TRUE(OrvUUID(version).IsInvalid());
        // Leftover text must be emptied on failure, or a caller could take the old string for a
        // new UUID.
        UNI::String text("left over");
        Orvane::GenerateUUIDString(text, version);
        EXPECT_TRUE(text.empty());
    }
}

TEST(OrvUUID, GenerateUUIDString_WritesThePlatformsLowerCaseText) {
    UNI::String text;
    Orvane::GenerateUUIDString(text, Orvane::UuidVersionRandom);
    const std::string value = text.cString();
    ASSERT_EQ(value.size(), 36u);
    // Index 14 is the version digit: eight digits, a dash, four digits and a dash come before it.
    EXPECT_EQ(value[14], '4');
    for (char c : value) {
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << value;
    }
    const OrvUUID parsed(text);
    EXPECT_FALSE(parsed.IsInvalid());
    std::string upper = value;
    for (char& c : upper) {
        // std::toupper is undefined for negative values other than EOF, hence the step through
        // unsigned char.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(Text(parsed), upper);
}

TEST(OrvUUID, Compare_BytewiseUnsignedFromByteZero) {
    // 7f against 80 tells unsigned from signed comparison: as signed bytes 0x80 would be -128 and
    // sort below 0x7f.
    const OrvUUID low("7f000000-0000-0000-0000-000000000000");
    const OrvUUID high("80000000-0000-0000-0000-000000000000");
    // Differs from low in the last byte alone, so a comparison that stopped early would call them
    // equal.
    const OrvUUID lastByte("7f000000-0000-0000-0000-000000000001");
    EXPECT_TRUE(low < high);
    EXPECT_TRUE(high > low);
    EXPECT_TRUE(low <= high);
    EXPECT_TRUE(high >= low);
    EXPECT_FALSE(high < low);
    EXPECT_TRUE(low < lastByte);
    EXPECT_TRUE(low != lastByte);
    EXPECT_TRUE(low <= OrvUUID("7F000000-0000-0000-0000-000000000000"));
    EXPECT_TRUE(low >= OrvUUID("7F000000-0000-0000-0000-000000000000"));
    EXPECT_TRUE(low == OrvUUID("7F000000-0000-0000-0000-000000000000"));
}

TEST(OrvUUID, SetFromAnother_CopiesAllBytes) {
    const OrvUUID source("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    OrvUUID copy;
    copy.Set(source);
    EXPECT_EQ(copy, source);
    // Clearing the copy must not reach the source, which would happen if the two shared storage.
    copy.SetInvalid();
    EXPECT_TRUE(copy.IsInvalid());
    EXPECT_FALSE(source.IsInvalid());
}

}  // namespace
