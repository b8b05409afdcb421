/*
 * Feeds fixed UTF-8 text to a scanf-style scanner and checks the number of stored conversions, the
 * stored values and what remains for the next conversion. The result is -1 when the input ends
 * before the first conversion and 0 when input is there but does not match. Widths and positions
 * count characters and not bytes. Targets are usually set to a known value first, so a failed
 * conversion that still stored something would be noticed. The last test covers the separate
 * number functions.
 */
#include "engine/platform/uni/uni_scan.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(UniScan, Sscanf_IntegerAndTextAfterWhiteSpace) {
    int32_t n = 0;
    char text[16] = {};
    EXPECT_EQ(UNI_sscanf_utf8("  42 abc", "%d %s", &n, text), 2);
    EXPECT_EQ(n, 42);
    EXPECT_STREQ(text, "abc");
}

TEST(UniScan, Sscanf_EmptyInputBeforeFirstConversionGivesMinusOne) {
    int32_t n = 7;
    EXPECT_EQ(UNI_sscanf_utf8("", "%d", &n), -1);
    EXPECT_EQ(UNI_sscanf_utf8("   ", "%d", &n), -1);
    // The literal part matches and uses up the input, yet the result is still -1, because no
    // conversion has been reached.
    EXPECT_EQ(UNI_sscanf_utf8("ab", "ab%d", &n), -1);
    EXPECT_EQ(n, 7);
    // Input that is there but does not match is a plain 0.
    EXPECT_EQ(UNI_sscanf_utf8("x", "%d", &n), 0);
}

TEST(UniScan, Sscanf_IntegerBasesAndSigns) {
    struct Case {
        const char* input;
        const char* fmt;
        int result;
        int64_t value;
    };
    // %i takes the base from the prefix, so 017 is 15, while %d reads the same digits as 17. A
    // minus sign is refused by %u, which the C library would accept, but works with %o, where -17
    // gives -15. A width of 3 stops after "123".
    const Case kCases[] = {
        {"0x1F", "%i", 1, 31},
        {"0x1F", "%x", 1, 31},
        {"1F", "%X", 1, 31},
        {"017", "%i", 1, 15},
        {"017", "%d", 1, 17},
        {"-17", "%o", 1, -15},
        {"+12", "%d", 1, 12},
        {"-5", "%u", 0, 0},
        {"12345", "%3d", 1, 123},
        {"-0x10", "%i", 1, -16},
        {"zz", "%x", 0, 0},
        {"\xC2\xA0"
         "8",
         "%d", 1, 8},  // Unicode white space is skipped
    };
    for (const Case& c : kCases) {
        int32_t v = 0;
        EXPECT_EQ(UNI_sscanf_utf8(c.input, c.fmt, &v), c.result) << c.input << " " << c.fmt;
        EXPECT_EQ(v, c.value) << c.input << " " << c.fmt;
    }
}

TEST(UniScan, Sscanf_ModifiersChooseStoredWidth) {
    int16_t h = 0;
    int64_t l = 0, ll = 0;
    // Nine thousand million does not fit 32 bits, so it is read correctly only if %ld and %lld
    // both store 64 bits.
    EXPECT_EQ(UNI_sscanf_utf8("-3 9000000000 -9000000000", "%hd %ld %lld", &h, &l, &ll), 3);
    EXPECT_EQ(h, -3);
    EXPECT_EQ(l, 9000000000LL);
    EXPECT_EQ(ll, -9000000000LL);
    // No modifier stores 32 bits and leaves the neighbouring bytes alone.
    int32_t pair[2] = {0, 0x11223344};
    EXPECT_EQ(UNI_sscanf_utf8("-1", "%d", &pair[0]), 1);
    EXPECT_EQ(pair[0], -1);
    EXPECT_EQ(pair[1], 0x11223344);
    void* p = nullptr;
    EXPECT_EQ(UNI_sscanf_utf8("0x1000", "%p", &p), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p), 0x1000u);
}

TEST(UniScan, Sscanf_FloatingPoint) {
    double d = 0;
    float f = 0;
    long double ld = 0;
    EXPECT_EQ(UNI_sscanf_utf8("3.25 -1.5e2 0.1", "%lf %f %Lf", &d, &f, &ld), 3);
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(f, -150.0f);
    // The value must be read at long double precision; going through double first would give a
    // different number.
    EXPECT_EQ(ld, 0.1L);
    EXPECT_EQ(UNI_sscanf_utf8("0.1", "%lf", &d), 1);
    EXPECT_EQ(d, 0.1);  // the nearest double
    EXPECT_EQ(UNI_sscanf_utf8("123456789.123456789", "%lf", &d), 1);
    EXPECT_EQ(d, 123456789.123456789);
    EXPECT_EQ(UNI_sscanf_utf8(".5", "%lf", &d), 1);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(UNI_sscanf_utf8("x", "%lf", &d), 0);
}

TEST(UniScan, Sscanf_ExponentWithoutDigitsStaysInInput) {
    double d = 0;
    char rest[8] = {};
    // After "2e" no digit follows, so the e must go back to the input. The number is then 2 and
    // the next conversion gets "east" with its first letter.
    EXPECT_EQ(UNI_sscanf_utf8("2east", "%lf%s", &d, rest), 2);
    EXPECT_EQ(d, 2.0);
    EXPECT_STREQ(rest, "east");
}

TEST(UniScan, Sscanf_RangeErrorsGiveInfinityOrZero) {
    double d = 0;
    // A successful call need not clear errno, so it is reset before each case. A range error still
    // counts as a stored conversion, hence the result of 1.
    errno = 0;
    EXPECT_EQ(UNI_sscanf_utf8("1e999", "%lf", &d), 1);
    EXPECT_TRUE(std::isinf(d) && d > 0);
    EXPECT_EQ(errno, ERANGE);

    errno = 0;
    EXPECT_EQ(UNI_sscanf_utf8("-1e999", "%lf", &d), 1);
    EXPECT_TRUE(std::isinf(d) && d < 0);
    EXPECT_EQ(errno, ERANGE);

    errno = 0;
    EXPECT_EQ(UNI_sscanf_utf8("1e-999", "%lf", &d), 1);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(errno, ERANGE);

    float f = 0;
    errno = 0;
    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the range is judged by
    // the target type. In the same way 1e-50 is too small only for a float.
    EXPECT_EQ(UNI_sscanf_utf8("1e39", "%f", &f), 1);
    EXPECT_TRUE(std::isinf(f));
    EXPECT_EQ(errno, ERANGE);

    errno = 0;
    EXPECT_EQ(UNI_sscanf_utf8("1e-50", "%f", &f), 1);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(errno, ERANGE);

    errno = 0;
    // A zero stays zero whatever its exponent; the large exponent must not turn it into infinity.
    EXPECT_EQ(UNI_sscanf_utf8("0e999", "%lf", &d), 1);
    EXPECT_EQ(d, 0.0);
}

TEST(UniScan, Sscanf_TextCountsCharacters) {
    char a[16] = {}, b[16] = {};
    // The width takes three characters, which are six bytes, so a target must be sized in bytes.
    // The x stays behind for the next conversion, which stops at the space.
    EXPECT_EQ(UNI_sscanf_utf8("éèàx yz", "%3s%s", a, b), 2);
    EXPECT_STREQ(a, "éèà");
    EXPECT_STREQ(b, "x");
    // Ill-formed bytes are kept as they stand.
    char raw[8] = {};
    EXPECT_EQ(UNI_sscanf_utf8("a\xFF"
                              "b c",
                              "%s", raw),
              1);
    EXPECT_STREQ(raw,
                 "a\xFF"
                 "b");
}

TEST(UniScan, Sscanf_ScanSet) {
    struct Case {
        const char* input;
        const char* fmt;
        int result;
        const char* expected;
    };
    // A bracket right after the opening one, or after ^, is a member and does not close the set.
    // In "%[^]x]" both ] and x are excluded, so "xyz" matches nothing and the result is 0.
    const Case kCases[] = {
        {"ab]c", "%[]ab]", 1, "ab]"}, {"abc,d", "%[^,]", 1, "abc"},
        {"xyz", "%[^]x]", 0, ""},     {"ééa", "%[é]", 1, "éé"},
        {"aaaa", "%2[a]", 1, "aa"},   {"a-b", "%[a-]", 1, "a-"},  // no ranges: "-" is a member
        {"abc", "%[ab", 0, ""},                                   // an unclosed set stops scanning
    };
    for (const Case& c : kCases) {
        char out[16] = {};
        EXPECT_EQ(UNI_sscanf_utf8(c.input, c.fmt, out), c.result) << c.input << " " << c.fmt;
        EXPECT_STREQ(out, c.expected) << c.input << " " << c.fmt;
    }
}

TEST(UniScan, Sscanf_CharactersAreCodePoints) {
    char32_t cs[3] = {0, 0, 0};
    // Each character is stored as a char32_t with no terminator after it, so the target needs as
    // many elements as the width. Two characters still count as one conversion.
    EXPECT_EQ(UNI_sscanf_utf8("€a b", "%2c", cs), 1);
    EXPECT_EQ(cs[0], U'€');
    EXPECT_EQ(cs[1], U'a');
    EXPECT_EQ(cs[2], U'\0');
    char32_t one = 0;
    EXPECT_EQ(UNI_sscanf_utf8(" x", "%c", &one), 1);
    EXPECT_EQ(one, U' ');  // no white space is skipped
}

TEST(UniScan, Sscanf_CountOfCharactersIsNotAnAssignment) {
    int32_t n = -1, v = 0;
    int16_t h = -1;
    int64_t l = -1;
    // Only %d counts towards the result. After "é12" three characters have been read, and the
    // space in the format takes one more, so the later two positions are 4.
    EXPECT_EQ(UNI_sscanf_utf8("é12 xy", "é%d%n %hn%ln", &v, &n, &h, &l), 1);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(n, 3);  // characters, not bytes
    EXPECT_EQ(h, 4);
    EXPECT_EQ(l, 4);
}

TEST(UniScan, Sscanf_LiteralsPercentAndSuppression) {
    int32_t a = 0, b = 0;
    EXPECT_EQ(UNI_sscanf_utf8("5% of 6", "%d%% of %d", &a, &b), 2);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    // The star reads the number and drops it: it takes no argument and is not counted, so the 2
    // goes to a.
    EXPECT_EQ(UNI_sscanf_utf8("1,2", "%*d,%d", &a), 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(UNI_sscanf_utf8("1;2", "%d,%d", &a, &b), 1);  // a mismatch stops
    EXPECT_EQ(UNI_sscanf_utf8("1", "%q", &a), 0);           // an unknown letter stops
    // The width is beyond the range of an int and stops the scan before anything is stored.
    EXPECT_EQ(UNI_sscanf_utf8("1", "%99999999999d", &a), 0);
}

TEST(UniScan, Sscanf_LeadByteAtEndOfInputIsNotReadPast) {
    // The input and the format end in lone lead bytes.
    char input[3] = {'a', '\xF0', '\0'};
    char out[8] = {};
    EXPECT_EQ(UNI_sscanf_utf8(input, "%s", out), 1);
    EXPECT_EQ(std::string(out), std::string("a\xF0"));
    char fmt[4] = {'%', 'd', '\xE2', '\0'};
    int32_t v = 0;
    // The number has been stored by the time the broken literal at the end of the format is
    // reached, so the result stays 1.
    EXPECT_EQ(UNI_sscanf_utf8("5", fmt, &v), 1);
    EXPECT_EQ(v, 5);
}

TEST(UniScan, NumberForwards_MatchTheCLibrary) {
    char* end = nullptr;
    EXPECT_EQ(UNI_atoi_utf8(" -12x"), -12);
    // The value needs more than 32 bits, so this relies on a 64-bit long.
    EXPECT_EQ(UNI_atol_utf8("123456789012"), 123456789012L);
    EXPECT_EQ(UNI_atof_utf8("2.5"), 2.5);
    EXPECT_EQ(UNI_strtod_utf8("1.25e1z", &end), 12.5);
    EXPECT_STREQ(end, "z");
    // Base 0 takes the base from the prefix, here 0x.
    EXPECT_EQ(UNI_strtol_utf8("0x1F", nullptr, 0), 31);
    EXPECT_EQ(UNI_strtoll_utf8("-9000000000", nullptr, 10), -9000000000LL);
    EXPECT_EQ(UNI_strtoul_utf8("777", nullptr, 8), 511u);
    EXPECT_EQ(UNI_strtoull_utf8("ffffffffffffffff", nullptr, 16), UINT64_MAX);
}

}  // namespace
