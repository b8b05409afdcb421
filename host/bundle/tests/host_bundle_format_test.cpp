/*
 * Tests FormatString through tables of format, arguments and expected text. One table holds
 * conversions that must succeed and report ok; another holds mismatches and malformed formats that
 * must still give a defined text and report failure. Pointers and results longer than the number
 * buffer have tests of their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/bundle/host_string_format.h"

namespace {

using host::FormatArg;
using host::FormatString;

TEST(HostStringFormat, Conversions_FormatAsTheAppWritesThem) {
    // FormatArg keeps a view of a string's characters, so name must outlive the cases that use it.
    const std::string name = "Marina";
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // 2.5 and 1.25 are exact ties in binary and go to the even digit, giving "2" and "1.2". The
    // rows with "Zür" count characters, three of them in four bytes. A bool is stored as a signed
    // 1, which is why it prints the same under "%@" and "%d".
    const Case cases[] = {
        {"%@ %@", {"Zoom:", name}, "Zoom: Marina"},
        {"%@%@", {"PREFIX.", "com.example.app"}, "PREFIX.com.example.app"},
        {"%@?id=%@", {"https://x.invalid", "abc"}, "https://x.invalid?id=abc"},
        {"WATER LEVEL SET TO %d %@", {-3, "m"}, "WATER LEVEL SET TO -3 m"},
        {"%d", {42}, "42"},
        {"%i", {std::int64_t{-7}}, "-7"},
        {"%lu", {std::uint64_t{18446744073709551615u}}, "18446744073709551615"},
        {"%llu/%@/%0.f", {std::uint64_t{12}, "x", 2.5}, "12/x/2"},
        {"%ld.%ld.%ld", {16L, 1L, 0L}, "16.1.0"},
        {"Photo%03d", {7}, "Photo007"},
        {" %02d", {5}, " 05"},
        {"%02x", {std::uint8_t{0xAB}}, "ab"},
        {"%X", {255u}, "FF"},
        {"%o", {8}, "10"},
        {"%.0f", {2.5}, "2"},
        {"%.f", {3.7}, "4"},
        {"%0.1f", {1.25}, "1.2"},
        {"%.2f", {3.14159}, "3.14"},
        {"% 4.1f", {2.0}, " 2.0"},
        {"%1.2f %@", {0.5, "kn"}, "0.50 kn"},
        {"%+d", {5}, "+5"},
        {"%-5d|", {42}, "42   |"},
        {"%e", {12345.0}, "1.234500e+04"},
        {"%g", {0.0001}, "0.0001"},
        {"%d°", {270}, "270°"},
        {"%.f°", {12.0}, "12°"},
        {"%s", {"plain"}, "plain"},
        {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        {"%.3@", {"Zürich"}, "Zür"},
        {"%6@|", {"Zür"}, "   Zür|"},
        {"%c%c", {65, 0xE9}, "Aé"},
        {"100%%", {}, "100%"},
        {"%2$@ %1$@", {"world", "hello"}, "hello world"},
        {"%1$d-%1$d", {3}, "3-3"},
        {"%@", {12}, "12"},
        {"%@", {5000.0}, "5000"},
        {"%@", {0.1}, "0.1"},
        {"%@", {true}, "1"},
        {"%d", {true}, "1"},
        {"%d", {4294967295u}, "4294967295"},
        {"%d", {2.9}, "2"},
        {"%f", {3}, "3.000000"},
        {"%@", {static_cast<const char*>(nullptr)}, "(null)"},
        {"no conversions", {"ignored"}, "no conversions"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        // Starts false, so a call that did not write ok would fail the check below.
        bool ok = false;
        EXPECT_EQ(FormatString(c.format, c.args, &ok), c.expected) << c.format;
        EXPECT_TRUE(ok) << c.format;
    }
}

TEST(HostStringFormat, Pointer_FormatsAsHex) {
    int value = 0;
    const void* pointer = &value;
    char expected[32];
    // The address can differ between runs, so the expected text is made from the pointer itself.
    std::snprintf(expected, sizeof expected, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
    EXPECT_EQ(FormatString("%p", {pointer}), expected);
    EXPECT_EQ(FormatString("%p", {static_cast<const void*>(nullptr)}), "0x0");
}

TEST(HostStringFormat, FormatThatDoesNotFitItsArguments_IsSafeAndReported) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    };
    // Refused arguments leave nothing behind, while refused conversions stay as written. "%99999d"
    // is refused after "%999" and the remaining "99d" follows as plain text, so the whole comes
    // out unchanged; "%*d" likewise splits into "%*" and "d".
    const Case cases[] = {
        {"%@ %@", {"one"}, "one "},       // an argument missing
        {"%d", {"12"}, ""},               // text for a number
        {"%s", {12}, ""},                 // number for a text
        {"%p", {12}, ""},                 // number for a pointer
        {"%3$@", {"a", "b"}, ""},         // position beyond the arguments
        {"%0$@", {"a"}, "%0$@"},          // position 0 does not exist
        {"50%", {}, "50%"},               // a lone percent at the end
        {"%k", {1}, "%k"},                // unknown conversion: kept as written
        {"%n", {1}, "%n"},                // never writes anywhere
        {"%*d", {3, 4}, "%*d"},           // star widths are not taken from arguments
        {"%99999d", {1}, "%99999d"},      // width beyond the limit
        {"%.99999f", {1.0}, "%.99999f"},  // precision beyond the limit
        {"%c", {0x110000}, ""},           // not a character
        {"%c", {0xD800}, ""},             // a surrogate is not a character
    };
    for (const auto& c : cases) {
        // Starts true, so that a failure has to be reported actively.
        bool ok = true;
        EXPECT_EQ(FormatString(c.format, c.args, &ok), c.expected) << c.format;
        EXPECT_FALSE(ok) << c.format;
    }
}

// 1000 lies below the limit of 1024 but above the 128-byte buffer in AppendNumber, so this takes
// the path that prints twice. The 302 is one digit, the point and 300 decimals.
TEST(HostStringFormat, LargeWidth_WithinTheLimitIsHonoured) {
    const std::string out = FormatString("%1000d", {1});
    ASSERT_EQ(out.size(), 1000u);
    EXPECT_EQ(out.back(), '1');
    EXPECT_EQ(FormatString("%.300f", {1.0}).size(), 302u);
}

}  // namespace
