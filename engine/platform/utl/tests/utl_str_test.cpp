#include "engine/platform/utl/utl_str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(UtlStrCase, OnlyAsciiLettersChange) {
    char text[] = "Abc-\xC9\xE9z9";
    UTL_str_to_lower(text);
    EXPECT_STREQ(text, "abc-\xC9\xE9z9");
    UTL_str_to_upper(text);
    EXPECT_STREQ(text, "ABC-\xC9\xE9Z9");
}

struct IcmpCase {
    const char* a;
    const char* b;
    size_t n;
    int stricmp_sign;
    int strnicmp_sign;
};

const IcmpCase kIcmpCases[] = {
    {"Hello", "hELLO", 5, 0, 0}, {"abc", "abd", 2, -1, 0},   // differs after n
    {"abd", "ABC", 3, 1, 1},     {"ab", "abc", 10, -1, -1},  // a ends first
    {"abc", "ab", 10, 1, 1},     {"ab", "ab", 10, 0, 0},     // stops after the common NUL
    {"x", "y", 0, -1, 0},                                    // n = 0 is equal
    {"\xE9", "a", 1, -1, -1},  // signed bytes: 0x80 and above sort first
    {"[", "a", 1, -1, -1},     // '[' < 'a' once A-Z is lowered
};

TEST(UtlStrCompare, ComparesLowerCasedSignedBytes) {
    for (const IcmpCase& c : kIcmpCases) {
        const int full = UTL_stricmp(c.a, c.b);
        const int bounded = UTL_strnicmp(c.a, c.b, c.n);
        EXPECT_EQ((full > 0) - (full < 0), c.stricmp_sign) << c.a << " / " << c.b;
        EXPECT_EQ((bounded > 0) - (bounded < 0), c.strnicmp_sign) << c.a << " / " << c.b;
    }
    EXPECT_EQ(UTL_stricmp("b", "a"), 1);  // the difference of the pair
    EXPECT_EQ(UTL_stricmp("A", "c"), -2);
}

TEST(UtlStrTokens, FindDelimsReturnsFirstDelimiterOrTerminator) {
    const char* text = "key=value;x";
    EXPECT_EQ(UTL_find_delims(text, ";="), text + 3);
    EXPECT_EQ(UTL_find_delims(text, "#"), text + std::strlen(text));
}

TEST(UtlStrTokens, GetTokCutsAtDelimiter) {
    char text[] = "key=value";
    char* rest = UTL_get_tok(text, "=");
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(text, "key");
    EXPECT_STREQ(rest, "value");
}

TEST(UtlStrTokens, GetTokReturnsNullWithoutDelimiter) {
    char text[] = "keyvalue";
    EXPECT_EQ(UTL_get_tok(text, "="), nullptr);
    EXPECT_STREQ(text, "keyvalue");
}

TEST(UtlStrTokens, FindNextLineSkipsTheFirstRunOfBreaks) {
    EXPECT_EQ(UTL_find_next_line_in_str("ab\r\ncd"), 4u);
    EXPECT_EQ(UTL_find_next_line_in_str("ab\n\n\r\ncd\n"), 6u);
    EXPECT_EQ(UTL_find_next_line_in_str("\ncd"), 1u);
    EXPECT_EQ(UTL_find_next_line_in_str("abcd"), 0u);
    EXPECT_EQ(UTL_find_next_line_in_str(""), 0u);
}

TEST(UtlStrUnpad, RemovesTrailingSpacesUnderscoresAndNuls) {
    char text[] = "ABC _ _";
    EXPECT_EQ(UTL_unpad_str(text, 0), 3u);
    EXPECT_STREQ(text, "ABC");

    char field[9] = {'N', 'A', 'M', 'E', ' ', '\0', '_', ' ', 'X'};
    EXPECT_EQ(UTL_unpad_str(field, 8), 4u);  // the X lies past length
    EXPECT_STREQ(field, "NAME");

    char blank[] = "  __";
    EXPECT_EQ(UTL_unpad_str(blank, 0), 0u);
    EXPECT_STREQ(blank, "");
}

TEST(UtlStrUnpad, ExRemovesTheGivenPadCharacters) {
    char text[] = "VALUE..**";
    EXPECT_EQ(UTL_unpad_str_ex(text, 0, ".*"), 5u);
    EXPECT_STREQ(text, "VALUE");

    char only_pad[] = "****";
    EXPECT_EQ(UTL_unpad_str_ex(only_pad, 0, "*"), 0u);
    EXPECT_STREQ(only_pad, "");

    char spaces_kept[] = "AB  ";
    EXPECT_EQ(UTL_unpad_str_ex(spaces_kept, 0, "*"), 4u);
    EXPECT_STREQ(spaces_kept, "AB  ");
}

TEST(UtlStrUnpad, ExWithoutPadCharactersTerminatesAtLength) {
    char text[] = "ABCDEF";
    EXPECT_EQ(UTL_unpad_str_ex(text, 3, nullptr), 3u);
    EXPECT_STREQ(text, "ABC");
    char other[] = "ABCDEF";
    EXPECT_EQ(UTL_unpad_str_ex(other, 4, ""), 4u);
    EXPECT_STREQ(other, "ABCD");
}

TEST(UtlStrLeadingSpace, MovesTextToFrontAndZeroFillsTail) {
    char text[] = "   abc";
    UTL_rmv_leading_whtspace(text, 0);
    const char expected[] = {'a', 'b', 'c', 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

TEST(UtlStrLeadingSpace, AllSpacesBecomeZeros) {
    char text[] = "    ";
    UTL_rmv_leading_whtspace(text, 0);
    const char zeros[sizeof text] = {};
    EXPECT_EQ(std::memcmp(text, zeros, sizeof text), 0);

    char field[4] = {' ', ' ', ' ', ' '};  // no terminator: length given
    UTL_rmv_leading_whtspace(field, sizeof field);
    EXPECT_EQ(std::memcmp(field, zeros, sizeof field), 0);
}

TEST(UtlStrLeadingSpace, LengthLimitsTheMove) {
    char text[] = "  ab  cd";
    UTL_rmv_leading_whtspace(text, 4);
    const char expected[] = {'a', 'b', 0, 0, ' ', ' ', 'c', 'd', 0};
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

struct BuildCase {
    size_t size;
    int width;
    int32_t value;
    int offset;
    const char* expected;
};

const BuildCase kBuildCases[] = {
    {16, 4, 42, 0, "0042"},      {16, 2, 12345, 0, "12345"},  // width is a minimum
    {16, 4, -7, 0, "-007"},      {3, 4, 42, 0, "00"},         // snprintf cut
    {16, 4, 42, 1, "1153"},                                   // '0' + 1 + digit
    {16, 3, 12345, 0x10, "CDE"},  // lowest three digits, mapped to letters
    {16, 3, -1, 0x10, "BIE"},     // -1 as unsigned: 4294967295
    {16, 0, 42, 1, ""},          {3, 5, 12345, 0x10, "AB"},  // cut on the right to fit the buffer
    {1, 5, 12345, 0x10, ""},
};

TEST(UtlStrBuildInt, WritesDigitsWithinTheBuffer) {
    for (const BuildCase& c : kBuildCases) {
        std::string buffer(c.size + 8, '#');
        UTL_bld_int_str(buffer.data(), c.size, c.width, c.value, c.offset);
        EXPECT_STREQ(buffer.c_str(), c.expected)
            << "size " << c.size << " width " << c.width << " value " << c.value;
        // Nothing beyond size bytes is touched.
        EXPECT_EQ(buffer.substr(c.size), std::string(8, '#')) << "size " << c.size;
    }
}

TEST(UtlStrBuildInt, SizeZeroWritesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    UTL_bld_int_str(buffer, 0, 3, 7, 0);
    UTL_bld_int_str(buffer, 0, 3, 7, 5);
    EXPECT_EQ(std::string(buffer, 4), "####");
}

TEST(UtlStrConvertId, OffsetZeroCopiesLengthBytes) {
    const char source[4] = {'A', '\0', 'B', 'C'};
    char destination[4] = {};
    EXPECT_EQ(UTL_cnvt_id_ascii(destination, source, 4, 0), destination);
    EXPECT_EQ(std::memcmp(destination, source, 4), 0);
}

TEST(UtlStrConvertId, OffsetShiftsBytesAndTerminates) {
    char destination[8];
    std::memset(destination, '#', sizeof destination);
    UTL_cnvt_id_ascii(destination, "ABCDEFGH", 4, 1);
    EXPECT_STREQ(destination, "BCD");
    EXPECT_EQ(destination[4], '#');

    UTL_cnvt_id_ascii(destination, "AB", 8, -1);
    EXPECT_STREQ(destination, "@A");
}

TEST(UtlStrConvertId, LengthZeroWithOffsetWritesNothing) {
    char destination[2] = {'#', '#'};
    UTL_cnvt_id_ascii(destination, "ABC", 0, 1);
    EXPECT_EQ(destination[0], '#');
}

TEST(UtlStrLcat, AppendsWhatFitsAndReturnsTheFullLength) {
    char buffer[8] = "abc";
    EXPECT_EQ(UTL_strlcat(buffer, "de", sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(UTL_strlcat(buffer, "fghij", sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(UTL_strlcat(buffer, "x", sizeof buffer), 8u);  // full: nothing appended
    EXPECT_STREQ(buffer, "abcdefg");
}

TEST(UtlStrLcat, NeverReadsPastSizeOfAnUnterminatedDestination) {
    char buffer[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(UTL_strlcat(buffer, "xy", sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(UTL_strlcat(buffer, "xy", 0), 2u);
}

}  // namespace
