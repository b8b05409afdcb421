#include "engine/platform/utl/utl_pkstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Packs text at shift into a buffer prefilled with fill, one spare byte after
// the packed string.
std::vector<uint8_t> packed(const std::string& text, uint8_t shift, uint8_t fill = 0) {
    std::vector<uint8_t> buffer(text.size() + 2, fill);
    UTL_pack_str(text.c_str(), text.size(), buffer.data(), shift);
    return buffer;
}

TEST(UtlPkstr, PackThenUnpackGivesTheTextBackAtEveryShift) {
    const std::string text = "Charts\xE9!";
    for (uint8_t shift = 0; shift < 8; ++shift) {
        const std::vector<uint8_t> buffer = packed(text, shift);
        std::vector<char> out(text.size() + 1, '#');
        UTL_unpack_str(buffer.data(), shift, text.size(), out.data());
        EXPECT_EQ(std::string(out.data()), text) << "shift " << int(shift);
    }
}

TEST(UtlPkstr, PackPlacesCharacterBitsAfterShift) {
    // 'A' = 0x41 at shift 3: bits 3..10, so byte 0 gets 0x41 << 3 = 0x208 low
    // byte 0x08 and byte 1 gets 0x41 >> 5 = 0x02.
    const std::vector<uint8_t> buffer = packed("A", 3);
    EXPECT_EQ(buffer[0], 0x08);
    EXPECT_EQ(buffer[1], 0x02);
}

TEST(UtlPkstr, PackKeepsSurroundingBits) {
    const std::vector<uint8_t> buffer = packed("AB", 3, 0xFF);
    // Bits 0..2 of the first byte and bits 3..7 of the last touched byte stay.
    EXPECT_EQ(buffer[0] & 0x07, 0x07);
    EXPECT_EQ(buffer[2] & 0xF8, 0xF8);
    EXPECT_EQ(buffer[3], 0xFF);  // length + 1 bytes are touched, no more
    char out[3];
    UTL_unpack_str(buffer.data(), 3, 2, out);
    EXPECT_STREQ(out, "AB");
}

TEST(UtlPkstr, UnpackStopsAtNulCharacter) {
    std::vector<uint8_t> buffer(8, 0);
    UTL_pack_str("AB\0CD", 5, buffer.data(), 5);
    char out[6];
    std::memset(out, '#', sizeof out);
    UTL_unpack_str(buffer.data(), 5, 5, out);
    EXPECT_STREQ(out, "AB");
}

TEST(UtlPkstr, UnpackWithShiftZeroAlwaysTerminates) {
    const uint8_t source[] = {'A', 'B', 'C', 'D', 'E'};
    char out[4];
    std::memset(out, '#', sizeof out);
    UTL_unpack_str(source, 0, 3, out);
    EXPECT_STREQ(out, "ABC");
}

struct CompareCase {
    const char* a;
    const char* b;
    uint8_t length;
    int expected;
};

const CompareCase kCompareCases[] = {
    {"harbour", "HARBOUR", 7, 0},  // case folded
    {"abc", "abd", 3, -1},        {"abd", "abc", 3, 1},
    {"abc", "abd", 2, 0},  // equal over length characters
    {"ab", "abc", 3, -1},  // a ends first
    {"abc", "ab", 3, 1},   // b ends first
    {"ab", "ab", 5, 0},    // both end together
    {"\xE9", "a", 1, -1},  // signed bytes
    {"", "\xE9", 1, -1},   // an end comes before any character
    {"\xE9", "", 1, 1},
};

TEST(UtlPkstr, CompareOrdersUpperCasedSignedCharacters) {
    for (const CompareCase& c : kCompareCases) {
        for (uint8_t shift : {0, 3}) {
            const std::vector<uint8_t> a = packed(std::string(c.a) + std::string(6, '\0'), shift);
            const std::vector<uint8_t> b =
                packed(std::string(c.b) + std::string(6, '\0'), 7 - shift);
            EXPECT_EQ(UTL_pkstr_cmp(a.data(), shift, b.data(), 7 - shift, c.length), c.expected)
                << c.a << " / " << c.b << " shift " << int(shift);
        }
    }
}

TEST(UtlPkstr, CompareHandlesTheLongestLength) {
    const std::string text(255, 'x');
    const std::vector<uint8_t> a = packed(text, 1);
    const std::vector<uint8_t> b = packed(text, 2);
    EXPECT_EQ(UTL_pkstr_cmp(a.data(), 1, b.data(), 2, 255), 0);
}

}  // namespace
