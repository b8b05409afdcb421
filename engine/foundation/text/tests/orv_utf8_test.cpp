#include "engine/foundation/text/orv_utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/text/tests/text_test_util.h"

namespace {

using text_test::bytes;

TEST(OrvUtf8, ToUTF8_EncodesEachLengthClass) {
    struct Case {
        std::wstring in;
        std::string out;
    };
    const Case kCases[] = {
        {L"abc", "abc"},
        {std::wstring(1, 0xE9), "\xC3\xA9"},
        {std::wstring(1, 0x20AC), "\xE2\x82\xAC"},
        {std::wstring(1, 0x1F600), "\xF0\x9F\x98\x80"},
        {std::wstring(1, 0x10FFFF), "\xF4\x8F\xBF\xBF"},
        {std::wstring(1, 0x110000), "\xEF\xBF\xBD"},
        {std::wstring(1, static_cast<wchar_t>(-1)), "\xEF\xBF\xBD"},
        {L"", ""},
    };
    for (const Case& c : kCases) EXPECT_EQ(bytes(Orvane::ToUTF8(c.in)), c.out);
}

TEST(OrvUtf8, ToUTF8_KeepsTextWhoseUtf8IsLongerThanThreeBytesPerCharacter) {
    std::wstring twoEmoji(2, 0x1F600);
    EXPECT_EQ(bytes(Orvane::ToUTF8(twoEmoji)), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    std::wstring mixed = L"abcd";
    mixed += static_cast<wchar_t>(0x1F600);
    EXPECT_EQ(bytes(Orvane::ToUTF8(mixed)), "abcd\xF0\x9F\x98\x80");
}

TEST(OrvUtf8, ToUTF8_JoinsSurrogatePairsAndReplacesLoneSurrogates) {
    struct Case {
        std::wstring in;
        std::string out;
    };
    const Case kCases[] = {
        {std::wstring{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {std::wstring{0xD83D}, "\xEF\xBF\xBD"},
        {std::wstring{0xDE00}, "\xEF\xBF\xBD"},
        {std::wstring{0xD83D, L'a'},
         "\xEF\xBF\xBD"
         "a"},
        {std::wstring{0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : kCases) EXPECT_EQ(bytes(Orvane::ToUTF8(c.in)), c.out);
}

TEST(OrvUtf8, FromUTF8_DecodesAndFallsBackAsDocumented) {
    struct Case {
        const char* in;
        std::wstring out;
    };
    const Case kCases[] = {
        {"\xC3\xA9", std::wstring(1, 0xE9)},
        {"\xE2\x82\xAC", std::wstring(1, 0x20AC)},
        {"\xF0\x9F\x98\x80", std::wstring{0xD83D, 0xDE00}},
        // Cut short: read as Latin-1.
        {"\xE9", std::wstring(1, 0xE9)},
        {"a\xE2\x82", std::wstring{L'a', 0xE2, 0x82}},
        // Bad continuation byte: Latin-1.
        {"\xC3"
         "A",
         std::wstring{0xC3, L'A'}},
        // Stray continuation or invalid lead: empty.
        {"\x80", std::wstring()},
        {"ab\xF8\x80", std::wstring()},
        // Above U+10FFFF: Latin-1.
        {"\xF4\x90\x80\x80", std::wstring{0xF4, 0x90, 0x80, 0x80}},
        // Overlong "/" and encoded surrogate are malformed: Latin-1.
        {"\xC0\xAF", std::wstring{0xC0, 0xAF}},
        {"\xE0\x80\xAF", std::wstring{0xE0, 0x80, 0xAF}},
        {"\xED\xA0\x80", std::wstring{0xED, 0xA0, 0x80}},
        {"", std::wstring()},
        {nullptr, std::wstring()},
    };
    for (const Case& c : kCases) EXPECT_EQ(Orvane::FromUTF8(c.in), c.out) << (c.in ? c.in : "null");
}

TEST(OrvUtf8, FromUTF8_RoundTripsThroughToUTF8) {
    const char* text =
        "K\xC3\xB8"
        "benhavn \xE2\x82\xAC \xF0\x9F\x98\x80";
    EXPECT_EQ(bytes(Orvane::ToUTF8(Orvane::FromUTF8(text))), text);
}

TEST(OrvUtf8, ImportWString_WidensEachByte) {
    std::basic_string<unsigned char> in{0x41, 0xB0, 0xFF};
    EXPECT_EQ(Orvane::OrvImportWString(in), (std::wstring{L'A', 0xB0, 0xFF}));
}

TEST(OrvUtf8, ISOlat1ToUTF8_EncodesHighBytesAsTwo) {
    EXPECT_EQ(bytes(Orvane::ISOlat1ToUTF8("\xB0")), "\xC2\xB0");
    EXPECT_EQ(bytes(Orvane::ISOlat1ToUTF8("12\xB0 N")), "12\xC2\xB0 N");
    EXPECT_EQ(bytes(Orvane::ISOlat1ToUTF8("\xC3\xA9")), "\xC3\x83\xC2\xA9");
    EXPECT_TRUE(Orvane::ISOlat1ToUTF8(nullptr).empty());
}

}  // namespace
