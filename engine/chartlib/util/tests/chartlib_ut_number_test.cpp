/*
 * Checks the conversions between text and numbers and the validators for date and time fields.
 * Parsers answer malformed text with 0 and validators return 1 for acceptable text, so neither
 * reports a reason. Tests of the writing functions fill the buffer with # first, which exposes a
 * missing terminator or a write past the capacity constants that callers size their buffers with.
 */
#include "engine/chartlib/util/ut_number.h"
#include "engine/chartlib/util/ut_sentence_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

TEST(UtNumber, Atoi_ParsesSignsAndRefusesTrailingText) {
    struct Case {
        const char* text;
        int expected;
    };
    // A plus may follow the minus. Text that does not parse in full gives 0, the same value as a
    // real zero.
    const Case cases[] = {
        {"42", 42},
        {"-+7", -7},
        {"+5", 5},
        {"12a", 0},
        {"", 0},
        {"-", 0},
        {" 1", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // Beyond the int range the value saturates instead of overflowing.
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ut_atoi(c.text), c.expected) << c.text;
    }
}

TEST(UtNumber, Atof_ReadsMantissaAndExponent) {
    struct Case {
        const char* text;
        double expected;
    };
    // In 12a the letter takes the place of the exponent marker and no digits follow, so the result
    // is 0 and not 12. Text after the exponent digits is ignored.
    const Case cases[] = {
        {"1.5e2", 150.0},
        {"1.5e-2", 0.015},
        {"2.5", 2.5},
        {"-3", -3.0},
        {"-+1.25", -1.25},
        {"1e10", 1e10},
        {"1e05", 1e5},
        {"1E+3", 1000.0},
        {"2.5E+3x", 2500.0},
        {"12.", 12.0},
        {"1x2", 100.0},  // the marker character is not checked
        // A missing or non-digit exponent gives 0; nothing past the end is read.
        {"1e", 0.0},
        {"1e+", 0.0},
        {"1ex", 0.0},
        {"12a", 0.0},
        {"1e-", 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ut_atof(c.text), c.expected) << c.text;
    }
}

TEST(UtNumber, Itoa_WritesBases2_10_16AndRefusesOthers) {
    struct Case {
        int value;
        int base;
        const char* expected;
    };
    // Only base 10 writes a minus; base 16 shows the two's complement bits, so -1 is ffffffff with
    // a 32-bit int.
    const Case cases[] = {
        {255, 16, "ff"},      {-42, 10, "-42"},
        {5, 2, "101"},        {0, 10, "0"},
        {0, 16, "0"},         {INT_MIN, 10, "-2147483648"},
        {-1, 16, "ffffffff"}, {INT_MAX, 2, "1111111111111111111111111111111"},
    };
    for (const Case& c : cases) {
        char buf[kUtIntTextCapacity];
        EXPECT_EQ(ut_itoa(c.value, buf, c.base), buf);
        EXPECT_STREQ(buf, c.expected);
    }
    char buf[4] = "###";
    EXPECT_EQ(ut_itoa(255, buf, 8), nullptr);
    EXPECT_STREQ(buf, "###");
}

TEST(UtNumber, Ltoa_LongestTextFitsTheStatedCapacity) {
    // The extra byte is a guard past the stated capacity. LONG_MIN in base 2 is the longest text,
    // a 1 followed by zeros with one digit per bit of long, and must not reach it.
    char buf[kUtIntTextCapacity + 1];
    std::memset(buf, '#', sizeof buf);
    ut_ltoa(LONG_MIN, buf, 2);
    EXPECT_EQ(std::strlen(buf), sizeof(long) * 8);
    EXPECT_EQ(buf[kUtIntTextCapacity], '#');
    ut_ltoa(LONG_MIN, buf, 10);
    EXPECT_STREQ(buf, std::to_string(LONG_MIN).c_str());
    EXPECT_EQ(ut_ltoa(1, buf, 3), nullptr);
}

TEST(UtNumber, NmeaValidNum_AcceptsSignDigitsAndFraction) {
    // A minus is accepted but no plus, and a digit must come before the point though none needs to
    // follow it.
    const std::pair<const char*, int> cases[] = {
        {"12", 1}, {"-1.5", 1},  {"12.", 1}, {"0.25", 1}, {".5", 0},
        {"-", 0},  {"1.2.3", 0}, {"1a", 0},  {"", 0},     {"+1", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ut_NMEAValidNum(text), expected) << text;
    }
}

// result is the length of the whole text, prefix included, or 0 on failure; text before the
// percent sign then remains in the buffer.
struct SprintfCase {
    const char* format;
    double value;
    const char* expected;
    int result;
};

// The character after the percent sign is the fill, followed by width and decimals: -1.50 has 5
// characters, width 8 adds three zeros and T= makes 10. A number longer than the width is not cut.
const SprintfCase kSprintfCases[] = {
    {"T=%08.2f", -1.5, "T=000-1.50", 10},  // a '0' fill goes before the minus
    {"%05.1f", 3.14159, "003.1", 5},
    {"%02.2f", 0.05, "0.05", 4},
    {"%x9.0f", 2.5, "xxxxxxxx3", 9},    // halves round up
    {"%01.2f", 9.999, "10.00", 5},      // the carry runs through every digit
    {"%03.2f", -0.001, "-0.00", 5},     // a negative value keeps its sign
    {"v%10.3", 12.3456, "v12.346", 7},  // nothing after the decimals is read
    {"X=%f", 1.0, "X=", 0},             // wrong shape
    {"abc", 1.0, "abc", 0},             // no conversion
    {"%0", 1.0, "", 0},                 // format ends inside the conversion
    {"%", 1.0, "", 0},
    {"%08.2f", 1e300, "", 0},  // too many digits to format
    {"%08.2f", std::numeric_limits<double>::quiet_NaN(), "", 0},
};

TEST(UtNumber, Sprintf_FormatsFillWidthAndDecimals) {
    for (const SprintfCase& c : kSprintfCases) {
        char buf[64];
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(ut_sprintf(buf, c.format, c.value), c.result) << c.format;
        EXPECT_STREQ(buf, c.expected) << c.format;
    }
}

TEST(UtNumber, Sprintf_LongestNumberFitsTheStatedCapacity) {
    // Room for the prefix P=, the stated capacity and 8 guard bytes. The number takes a minus, 10
    // digits, a point and 9 decimals, 21 characters in all.
    char buf[2 + kUtRealTextCapacity + 8];
    std::memset(buf, '#', sizeof buf);
    const int n = ut_sprintf(buf, "P=%09.9f", -9.999999999e9);
    // Stops on 0, because a refused number would meet the length checks below without exercising
    // them.
    ASSERT_GT(n, 0);
    EXPECT_LT(n + 1, 2 + kUtRealTextCapacity);
    for (size_t i = 2 + kUtRealTextCapacity; i < sizeof buf; ++i) {
        EXPECT_EQ(buf[i], '#');
    }
}

TEST(UtSentenceField, ValidDate_ChecksDigitsAndRangesPerType) {
    struct Case {
        const char* text;
        int type;
        int expected;
    };
    // Types 1 and 2 put the day first, 3 and 4 the month; 1 and 3 take two year digits, 2 and 4
    // four. The length must match exactly.
    const Case cases[] = {
        {"311299", 1, 1}, {"010100", 1, 1}, {"321299", 1, 0},   {"000199", 1, 0},
        {"010099", 1, 0}, {"011399", 1, 0}, {"0112991", 1, 0},  {"3112", 1, 0},
        {"", 1, 0},       {"31a299", 1, 0}, {"31122024", 2, 1}, {"311220", 2, 0},
        {"123199", 3, 1}, {"311299", 3, 0}, {"12312024", 4, 1}, {"311299", 5, 0},
        {"311299", 0, 0}, {"310299", 1, 1},  // the day is not checked against its month
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ut_ValidDate(c.text, c.type), c.expected) << c.text << " type " << c.type;
    }
}

TEST(UtSentenceField, ValidTime_ChecksHourRangeAndFraction) {
    struct Case {
        const char* text;
        int type;
        int expected;
    };
    // Type 1 takes hours up to 23, type 2 only below 12. A point may end the text, but what
    // follows it must be digits.
    const Case cases[] = {
        {"235959.123", 1, 1}, {"000000", 1, 1}, {"120000.", 1, 1}, {"240000", 1, 0},
        {"236000", 1, 0},     {"235960", 1, 0}, {"12000", 1, 0},   {"120000.1a", 1, 0},
        {"120000x", 1, 0},    {"", 1, 0},       {"115959", 2, 1},  {"120000", 2, 0},
        {"120000", 3, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ut_ValidTime(c.text, c.type), c.expected) << c.text << " type " << c.type;
    }
}

}  // namespace
