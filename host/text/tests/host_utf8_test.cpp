#include "host/text/host_utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Boundaries of each length, written out from the encoding's bit layout
// rather than computed, so a shift or mask slip in the encoder shows.
struct Case {
    std::uint32_t cp;
    std::string bytes;
};

const Case kCases[] = {
    {0x00, std::string(1, '\0')},
    {0x41, "A"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {0xE9, "\xC3\xA9"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {0x20AC, "\xE2\x82\xAC"},
    {0xD800, "\xED\xA0\x80"},  // surrogates are encoded as they are
    {0xFFFD, "\xEF\xBF\xBD"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x1F600, "\xF0\x9F\x98\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(HostUtf8Test, EncodeUtf8_WritesEachLengthAtItsBoundaries) {
    for (const Case& c : kCases) {
        char out[4] = {'x', 'x', 'x', 'x'};
        const std::size_t n = host::EncodeUtf8(c.cp, out);
        EXPECT_EQ(std::string(out, n), c.bytes) << std::hex << c.cp;
    }
}

TEST(HostUtf8Test, EncodeUtf8_WritesNothingBeyondTheLastCodePoint) {
    for (std::uint32_t cp : {0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        char out[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(host::EncodeUtf8(cp, out), 0u) << std::hex << cp;
        EXPECT_EQ(std::string(out, 4), "xxxx");
    }
}

TEST(HostUtf8Test, AppendUtf8_AppendsWellFormedCharactersAndRefusesTheRest) {
    std::string out = "a";
    EXPECT_TRUE(host::AppendUtf8(out, 0x20AC));
    EXPECT_TRUE(host::AppendUtf8(out, 0x10FFFF));
    EXPECT_EQ(out, "a\xE2\x82\xAC\xF4\x8F\xBF\xBF");
    for (std::uint64_t cp : {0xD800ull, 0xDFFFull, 0x110000ull, 0x100000000ull}) {
        EXPECT_FALSE(host::AppendUtf8(out, cp)) << std::hex << cp;
    }
    EXPECT_EQ(out, "a\xE2\x82\xAC\xF4\x8F\xBF\xBF");
}

}  // namespace
