#include <gtest/gtest.h>

#include <string>

#include "engine/chartregistry/orv_import_string.h"

namespace {

TEST(OrvImportString, Utf8KeptAndMalformedTextReadAsLatin1) {
    struct Case {
        const char* bytes;
        const char* expected;
    };
    const Case kCases[] = {
        {"Harbour", "Harbour"},
        {"K\xC3\xB8"
         "benhavn",
         "K\xC3\xB8"
         "benhavn"},  // UTF-8 stays as it is
        {"K\xF8"
         "benhavn",
         "K\xC3\xB8"
         "benhavn"},                   // a Latin-1 byte
        {"\x80rest", "\xC2\x80rest"},  // a stray continuation byte is no reason to drop the text
        {"", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Orvane::OrvImportString(c.bytes), UNI::String(c.expected)) << c.bytes;
    }
    EXPECT_TRUE(Orvane::OrvImportString(static_cast<const char*>(nullptr)).empty());
}

TEST(OrvImportString, UnsignedBytesAreOneCharacterEach) {
    const std::basic_string<unsigned char> bytes{'L', 0xE6, 's', 0xC3, 0xB8};
    EXPECT_EQ(Orvane::OrvImportString(bytes), UNI::String("L\xC3\xA6s\xC3\x83\xC2\xB8"));
}

}  // namespace
