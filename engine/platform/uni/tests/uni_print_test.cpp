/*
 * Runs a printf-style formatter for UTF-8 text and a token replacer against fixed inputs and
 * compares the text left in the buffer and the value returned. Width and precision count
 * characters, while buffer sizes and returned lengths count bytes, so many cases use two- and
 * three-byte characters to keep the two apart. A formatting call that fails returns -1; one that
 * merely runs out of room returns the full length it needed. Cases about cut output format into a
 * guarded buffer, so a write past the given size shows up. Literals are compared byte for byte, so
 * the source must be compiled as UTF-8.
 */
#include "engine/platform/uni/uni_print.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Formats into a buffer of `size` bytes followed by guard bytes, checking that
// nothing past `size` was touched.
struct Bounded {
    static constexpr size_t kGuard = 16;
    // The guard follows the size under test and not the array's end, so a size of up to 256 keeps
    // the whole guard inside the array.
    char buf[256 + kGuard];
    size_t size;
    // The fill covers the tested part as well, which lets a test with size 0 see that not even a
    // terminator was written.
    explicit Bounded(size_t n) : size(n) { std::memset(buf, 0x5A, sizeof buf); }
    bool guardIntact() const {
        for (size_t i = size; i < size + kGuard; ++i)
            if (buf[i] != 0x5A) return false;
        return true;
    }
};

TEST(UniPrint, Snprintf_TextWidthAndPrecisionCountCharacters) {
    struct Case {
        const char* fmt;
        const char* arg;
        const char* expected;
    };
    // With "%-5s|" the one character é gets four spaces, giving 6 characters but 2 + 4 + 1 = 7
    // bytes, and 7 is what the call returns. A zero flag pads text with zeros unless a minus sign
    // is there too. In "%3.1s|" the precision cuts first and the width then pads what is left.
    const Case kCases[] = {
        {"%-5s|", "é", "é    |"}, {"%5s|", "é", "    é|"},    {"%.2s", "ééé", "éé"},
        {"%05s", "ab", "000ab"},  {"%-05s|", "ab", "ab   |"}, {"%S", "x€y", "x€y"},
        {"[%s]", "", "[]"},       {"%.0s|", "abc", "|"},      {"%3.1s|", "€€", "  €|"},
    };
    for (const Case& c : kCases) {
        char buf[64];
        int n = UNI_snprintf_utf8(buf, sizeof buf, c.fmt, c.arg);
        EXPECT_STREQ(buf, c.expected) << c.fmt;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.fmt;
    }
}

TEST(UniPrint, Snprintf_StarWidthAndPrecisionComeFromArguments) {
    char buf[64];
    // Three spaces, two bytes for é and the bar make 6.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%*s|", 4, "é"), 6);
    EXPECT_STREQ(buf, "   é|");
    // A negative width counts as none for text, as one for a character.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%*s|", -4, "é"), 3);
    EXPECT_STREQ(buf, "é|");
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%*c|", -4, 'x'), 2);
    EXPECT_STREQ(buf, "x|");
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%.*s|", 1, "éa"), 3);
    EXPECT_STREQ(buf, "é|");
    // Numbers take a negative width as left-justified, as the C library does.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%*d|", -4, 7), 5);
    EXPECT_STREQ(buf, "7   |");
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%.*f", 2, 3.14159), 4);
    EXPECT_STREQ(buf, "3.14");
}

TEST(UniPrint, Snprintf_CharacterIsWrittenAsUtf8) {
    char buf[16];
    // The argument is a code point and not a byte, so one %c can write up to four bytes. Padding
    // still counts it as one character.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%c", 0x20AC), 3);
    EXPECT_STREQ(buf, "\xE2\x82\xAC");
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%3c|", 0xE9), 5);
    EXPECT_STREQ(buf, "  é|");
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%-3c|", 'a'), 4);
    EXPECT_STREQ(buf, "a  |");
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%c", 0x1F600), 4);
    EXPECT_STREQ(buf, "\xF0\x9F\x98\x80");
}

TEST(UniPrint, Snprintf_NumbersFollowTheArgumentTable) {
    char buf[128];
    // The formatting call is an argument of this lambda, so it has finished filling buf by the
    // time the comparison runs. Each use overwrites the previous text.
    auto check = [&](int n, const char* expected) {
        EXPECT_EQ(n, static_cast<int>(std::strlen(expected))) << expected;
        EXPECT_STREQ(buf, expected);
    };
    check(UNI_snprintf_utf8(buf, sizeof buf, "%d %i %u", -5, 42, 7u), "-5 42 7");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%x %X %o %#x", 255, 255, 8, 255), "ff FF 10 0xff");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%+05d|% d", 42, 3), "+0042| 3");
    // These values pass through %ld and %lx, so the expected text relies on a 64-bit long.
    check(UNI_snprintf_utf8(buf, sizeof buf, "%ld %lld", INT64_MIN,
                            static_cast<long long>(INT64_MAX)),
          "-9223372036854775808 9223372036854775807");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%lx", static_cast<long>(UINT64_MAX)),
          "ffffffffffffffff");
    // %zd reads the same argument as signed, so the largest size_t prints as -1.
    check(UNI_snprintf_utf8(buf, sizeof buf, "%zu %zd", static_cast<size_t>(123),
                            static_cast<size_t>(-1)),
          "123 -1");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%.3f %e %g %E %G", 1.5, 1e10, 0.0001, 2.0, 1e-20),
          "1.500 1.000000e+10 0.0001 2.000000E+00 1E-20");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%lf", 2.25), "2.250000");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%Lf", 2.5L), "2.500000");
    check(UNI_snprintf_utf8(buf, sizeof buf, "%08.3f", -1.5), "-001.500");
    check(UNI_snprintf_utf8(buf, sizeof buf, "100%%"), "100%");
    // A width in front of a percent sign is accepted and ignored; no padding appears.
    check(UNI_snprintf_utf8(buf, sizeof buf, "%5%|"), "%|");
}

TEST(UniPrint, Snprintf_PointerIsFormattedByTheLibrary) {
    char mine[64], theirs[64];
    int x = 0;
    UNI_snprintf_utf8(mine, sizeof mine, "%p", static_cast<void*>(&x));
    // The look of a pointer is up to each C library, so the expected text is produced by the
    // library at run time and not written down here.
    std::snprintf(theirs, sizeof theirs, "%p", static_cast<void*>(&x));
    EXPECT_STREQ(mine, theirs);
}

TEST(UniPrint, Snprintf_UnsupportedConversionsFail) {
    const char* kFormats[] = {
        "%hd",  "%F",  "%Ld", "%llf", "%zf", "%hf", "%q",  "%",
        "abc%", "%ls", "%lc", "%hhd", "%n",  "%ln", "%hn", "%-------------------d"};
    for (const char* fmt : kFormats) {
        char buf[32];
        int sink = 0;
        // The argument is a real address, so a store through one of the %n forms would land in
        // sink and be seen there. The same list holds formats that end in the middle of a
        // conversion and one with an overlong run of flags.
        EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, fmt, &sink, &sink), -1) << fmt;
        EXPECT_EQ(sink, 0) << fmt;
    }
}

TEST(UniPrint, Snprintf_CountStoreIsRefusedAndNothingIsWritten) {
    // A format with %n must never write through its argument.
    char buf[32];
    int target = 1234;
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "abc%n", &target), -1);
    EXPECT_EQ(target, 1234);
    EXPECT_STREQ(buf, "abc");  // what came before stays, terminated
}

TEST(UniPrint, Snprintf_NullTextFailsAndKeepsWhatCameBefore) {
    char buf[32];
    // A null text is an error here, and the formatting stops at it: neither a substitute such as
    // "(null)" nor the "cd" after it is written.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "ab%scd", static_cast<const char*>(nullptr)), -1);
    EXPECT_STREQ(buf, "ab");
}

TEST(UniPrint, Snprintf_OversizeBufferSizeOrNullFormatFail) {
    char buf[4];
    // 1 << 31 is one more than the largest int, the type in which the length is returned. The size
    // must be refused before any use, since buf really has 4 bytes.
    EXPECT_EQ(UNI_snprintf_utf8(buf, size_t{1} << 31, "x"), -1);
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, nullptr), -1);
    // A null buffer is accepted only together with size 0, as the measuring test uses it.
    EXPECT_EQ(UNI_snprintf_utf8(nullptr, 5, "x"), -1);
}

TEST(UniPrint, Snprintf_MeasuresWithoutBuffer) {
    EXPECT_EQ(UNI_snprintf_utf8(nullptr, 0, "%s-%d", "é", 42), 5);
    EXPECT_EQ(UNI_snprintf_utf8(nullptr, 0, ""), 0);
}

TEST(UniPrint, Snprintf_CutOutputEndsOnWholeCharacterWithinSize) {
    struct Case {
        size_t size;
        const char* fmt;
        const char* arg;
        const char* expected;
        // The length of the whole result in bytes, without the terminator, however little of it
        // fitted.
        int length;
    };
    // With size 3 there is room for two bytes of text. "aé" needs three, and keeping two would
    // split é, so only "a" stays and 3 is returned. Spaces of the padding are cut in the same way:
    // "%5s" in 4 bytes leaves three spaces.
    const Case kCases[] = {
        {3, "%s", "aé", "a", 3},    {4, "%s", "aé", "aé", 3},   {1, "%s", "aé", "", 3},
        {3, "a€", nullptr, "a", 4}, {4, "a€", nullptr, "a", 4}, {5, "a€", nullptr, "a€", 4},
        {4, "%5s", "x", "   ", 5},  {4, "%-5s|", "é", "é ", 7},
    };
    for (const Case& c : kCases) {
        Bounded b(c.size);
        // A null arg selects the call without arguments, so the text being cut comes from the
        // format itself and not from a %s.
        int n = c.arg ? UNI_snprintf_utf8(b.buf, b.size, c.fmt, c.arg)
                      : UNI_snprintf_utf8(b.buf, b.size, c.fmt);
        EXPECT_EQ(n, c.length) << c.fmt << " size " << c.size;
        EXPECT_STREQ(b.buf, c.expected) << c.fmt << " size " << c.size;
        EXPECT_TRUE(b.guardIntact()) << c.fmt << " size " << c.size;
    }
    // Numbers cut by the buffer: the library cuts them, the count is complete.
    Bounded b(4);
    // x and six digits need 7 bytes, and 4 leave room for "x12" and the terminator.
    EXPECT_EQ(UNI_snprintf_utf8(b.buf, b.size, "x%d", 123456), 7);
    EXPECT_STREQ(b.buf, "x12");
    EXPECT_TRUE(b.guardIntact());
    Bounded e(0);
    EXPECT_EQ(UNI_snprintf_utf8(e.buf, 0, "%d", 12), 2);
    EXPECT_EQ(e.buf[0], 0x5A);  // a size of 0 writes nothing, not even the terminator
}

TEST(UniPrint, Snprintf_LeadByteAtEndOfTextIsNotReadPast) {
    // A text argument and a format that end in a lone lead byte: the step
    // stops at the terminator.
    char text[3] = {'a', '\xE2', '\0'};
    char fmt[3] = {'b', '\xF0', '\0'};
    char buf[16];
    // 0xE2 announces three bytes but the terminator follows at once. The lone byte is copied as it
    // stands, so a, 0xE2 and the bar make 3.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%s|", text), 3);
    EXPECT_EQ(std::string(buf), std::string("a\xE2|"));
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, fmt), 2);
    EXPECT_EQ(std::string(buf), std::string("b\xF0"));
    // Precision stops at the text's end even when it asks for more.
    char one[2] = {'\xC3', '\0'};
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%.5s", one), 1);
}

TEST(UniPrint, Snprintf_WidthBeyondIntRangeFails) {
    char buf[8];
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%99999999999d", 1), -1);
    // INT_MIN has no positive counterpart in int, so it cannot be turned into a left-justified
    // width.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "%*d", INT_MIN, 1), -1);
    // The width by itself fits an int, but together with the two bytes before it the total would
    // not. The earlier text stays in the buffer.
    EXPECT_EQ(UNI_snprintf_utf8(buf, sizeof buf, "ab%*s", INT_MAX, "x"), -1);
    EXPECT_STREQ(buf, "ab");
}

TEST(UniPrint, Sprintf_FormatsWithoutSize) {
    char buf[64];
    // There is no size to stop at, so the caller must provide room for the whole result and its
    // terminator.
    EXPECT_EQ(UNI_sprintf_utf8(buf, "%s=%d", "ü", 5), 4);
    EXPECT_STREQ(buf, "ü=5");
}

TEST(UniPrint, Asprintf_AllocatesExactResult) {
    char* out = nullptr;
    EXPECT_EQ(UNI_asprintf(&out, "%d-%s", 7, "x"), 3);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out, "7-x");
    // The result comes from the C allocator, so the caller releases it with free and not with
    // delete.
    std::free(out);

    // A non-null junk value shows that a failing call stores null itself, which keeps a caller
    // from freeing a stale pointer.
    out = reinterpret_cast<char*>(1);
    EXPECT_EQ(UNI_asprintf(&out, "%hd", 1), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(UNI_asprintf(&out, "%s", static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(out, nullptr);
}

TEST(UniPrint, ReplaceToken_ReplacesEveryOccurrence) {
    struct Case {
        const char* src;
        const char* token;
        const char* value;
        size_t size;
        const char* expected;
        int count;
    };
    // A null value replaces the token with nothing. Size includes the terminator, so 6 leaves five
    // bytes of text: "aXYZc" fits and the d is dropped. A token whose value was cut still counts
    // as replaced.
    const Case kCases[] = {
        {"Go to $N now", "$N", "Port", 64, "Go to Port now", 1},
        {"Go to $N now", "$N", nullptr, 64, "Go to  now", 1},
        {"$N$N$N", "$N", "x", 64, "xxx", 3},
        {"aaa", "a", "aa", 64, "aaaaaa", 3},  // the value is never searched again
        {"abc", "x", "y", 64, "abc", 0},
        {"abcd", "b", "XYZ", 6, "aXYZc", 1},  // the rest is cut at the buffer's end
        {"a$b", "$", "ééé", 6, "aéé", 1},     // the value is cut at a whole character
        {"a$bc", "$", "é", 5, "aéb", 1},
        {"aé", "x", "y", 3, "a", 0},  // the copy keeps whole characters
        {"abc", "b", "x", 1, "", 0},
    };
    for (const Case& c : kCases) {
        Bounded b(c.size);
        int n = UNI_replace_token_with_value(c.src, c.token, c.value, b.buf, b.size);
        EXPECT_EQ(n, c.count) << c.src << " " << c.token;
        EXPECT_STREQ(b.buf, c.expected) << c.src << " " << c.token;
        EXPECT_TRUE(b.guardIntact()) << c.src;
    }
}

TEST(UniPrint, ReplaceToken_WorksInPlace) {
    char buf[32] = "path/$HOME/x/$HOME";
    EXPECT_EQ(UNI_replace_token_with_value(buf, "$HOME", "/usr", buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "path//usr/x//usr");
    // The value is longer than the token, so the output runs ahead of the text still to be read.
    // Writing straight over it would destroy the second token before it was found.
    char grow[12] = "a$b$c";
    EXPECT_EQ(UNI_replace_token_with_value(grow, "$", "--", grow, sizeof grow), 2);
    EXPECT_STREQ(grow, "a--b--c");
}

TEST(UniPrint, ReplaceToken_InPlaceTextWithoutTerminatorIsCutToSize) {
    Bounded b(4);
    // The copy runs past the tested size into the guard, so the guard is not checked here. Reading
    // stops within the size: with one byte kept for the terminator, "abc" is the text and becomes
    // "axc".
    std::memcpy(b.buf, "abcdef", 6);  // no terminator within the 4 bytes
    EXPECT_EQ(UNI_replace_token_with_value(b.buf, "b", "x", b.buf, b.size), 1);
    EXPECT_STREQ(b.buf, "axc");
}

TEST(UniPrint, ReplaceToken_MissingArgumentsDoNothing) {
    char buf[8] = "keep";
    EXPECT_EQ(UNI_replace_token_with_value(nullptr, "a", "b", buf, sizeof buf), 0);
    EXPECT_EQ(UNI_replace_token_with_value("a", nullptr, "b", buf, sizeof buf), 0);
    // An empty token would match at each position without moving forward, so it counts as missing.
    EXPECT_EQ(UNI_replace_token_with_value("a", "", "b", buf, sizeof buf), 0);
    EXPECT_EQ(UNI_replace_token_with_value("a", "a", "b", buf, 0), 0);
    EXPECT_EQ(UNI_replace_token_with_value("a", "a", "b", nullptr, 8), 0);
    // The refused calls leave the output as it was and do not even empty it, so a caller cannot
    // take the buffer for a fresh result.
    EXPECT_STREQ(buf, "keep");
}

}  // namespace
