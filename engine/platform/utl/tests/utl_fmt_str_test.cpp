/*
 * Checks three printf-style helpers: one allocates its result, one writes into a buffer of a given
 * size, and one appends to a string already in a buffer. Return values are pinned along with the
 * text, since they differ between the helpers: a length or -1, a count of stored characters, or
 * the buffer itself. A wide string that the C locale cannot convert drives the failure path of all
 * three.
 */
#include "engine/platform/utl/utl_fmt_str.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(UtlFmtStr, Asprintf_AllocatesFormattedText) {
    char* text = reinterpret_cast<char*>(1);
    // The result is the length without the terminator: 3 + 1 + 2 + 1 + 4 = 11.
    EXPECT_EQ(UTL_asprintf(&text, "%s-%d-%04x", "abc", 42, 0xbe), 11);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc-42-00be");
    std::free(text);
}

TEST(UtlFmtStr, Asprintf_EmptyFormatGivesAllocatedEmptyString) {
    char* text = nullptr;
    EXPECT_EQ(UTL_asprintf(&text, "%s", ""), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    std::free(text);
}

TEST(UtlFmtStr, Asprintf_LongTextIsWhole) {
    const std::string long_text(5000, 'x');
    char* text = nullptr;
    EXPECT_EQ(UTL_asprintf(&text, "<%s>", long_text.c_str()), 5002);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "<" + long_text + ">");
    std::free(text);
}

TEST(UtlFmtStr, Sanprintf_StoresAtMostSizeMinusOne) {
    struct Case {
        uint32_t size;
        uint32_t stored;
        const char* text;
    };
    const Case kCases[] = {
        {4, 3, "012"}, {11, 10, "0123456789"}, {64, 10, "0123456789"}, {2, 1, "0"}, {1, 0, ""},
    };
    for (const Case& c : kCases) {
        char buffer[64];
        std::memset(buffer, 'z', sizeof buffer);
        // The result is the number of characters stored, not the full length snprintf would give:
        // size 4 answers 3, and size 64 answers 10 because the text ends first.
        EXPECT_EQ(UTL_sanprintf(buffer, c.size, "%s", "0123456789"), c.stored) << "size " << c.size;
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(UtlFmtStr, Sanprintf_SizeZeroWritesNothing) {
    char buffer[2] = {'q', 'r'};
    EXPECT_EQ(UTL_sanprintf(buffer, 0, "%d", 5), 0u);
    EXPECT_EQ(buffer[0], 'q');
}

TEST(UtlFmtStr, Snprintflcat_AppendsAndTruncates) {
    char buffer[10] = "abc";
    EXPECT_EQ(UTL_snprintflcat(buffer, sizeof buffer, "%d", 12), buffer);
    EXPECT_STREQ(buffer, "abc12");
    // Five of the ten bytes hold text, so four more characters and the terminator fit, and
    // "wxyz-long" is cut to "wxyz".
    UTL_snprintflcat(buffer, sizeof buffer, "%s", "wxyz-long");
    EXPECT_STREQ(buffer, "abc12wxyz");
}

TEST(UtlFmtStr, Snprintflcat_FullBufferWithoutTerminatorIsUntouched) {
    char buffer[5] = {'a', 'b', 'c', 'd', 'e'};
    UTL_snprintflcat(buffer, sizeof buffer, "%s", "more");
    // The array holds no terminator, so a string compare would read past its end.
    EXPECT_EQ(std::memcmp(buffer, "abcde", 5), 0);
}

TEST(UtlFmtStr, Snprintflcat_RoomForOneByteWritesOnlyTerminator) {
    char buffer[5] = {'a', 'b', 'c', 'd', '\0'};
    UTL_snprintflcat(buffer, sizeof buffer, "%s", "more");
    EXPECT_STREQ(buffer, "abcd");
}

}  // namespace

namespace {

// A wide character that the C locale cannot convert makes vsnprintf fail.
const wchar_t kUnconvertible[] = {static_cast<wchar_t>(0x1234), 0};

TEST(UtlFmtStr, Sanprintf_FormattingErrorStoresEmptyStringAndReportsZero) {
    char buffer[8];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(UTL_sanprintf(buffer, sizeof buffer, "%ls", kUnconvertible), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(UtlFmtStr, Asprintf_FormattingErrorGivesMinusOneAndNoString) {
    // The non-null start value shows that the failing call itself sets the pointer to null.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(UTL_asprintf(&text, "%ls", kUnconvertible), -1);
    EXPECT_EQ(text, nullptr);
}

TEST(UtlFmtStr, Snprintflcat_FormattingErrorKeepsOldString) {
    char buffer[8] = "ab";
    UTL_snprintflcat(buffer, sizeof buffer, "%ls", kUnconvertible);
    EXPECT_STREQ(buffer, "ab");
}

}  // namespace
