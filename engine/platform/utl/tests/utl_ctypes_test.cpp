/*
 * Pins the 16-bit class words that UTL_ctypes holds for byte values. Two tests compare exact
 * words, one for ranges and one for single characters; the third goes through all 256 bytes and
 * checks four class bits against conditions written out in the test.
 */
#include "engine/platform/utl/utl_ctypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Group {
    const char* name;
    // Both ends of a range are inclusive.
    unsigned first;
    unsigned last;
    uint16_t value;
};

// Contiguous ranges of the table with one class word each.
const Group kRanges[] = {
    {"digits", '0', '9', 0x414B},
    {"high bytes", 0x80, 0xBF, 0x1000},
    {"capitals 0xC0-0xDE", 0xC0, 0xDE, 0x1680},
    {"small 0xE0-0xFE", 0xE0, 0xFE, 0x1A80},
    {"controls", 0x00, 0x09, 0x0},
    {"controls after LF", 0x0B, 0x1F, 0x0},
};

struct Single {
    char c;
    uint16_t value;
};

// Letters are only sampled here; the class bit test below covers the rest of the alphabet.
const Single kSingles[] = {
    {'\n', 0x2000}, {' ', 0x103},  {'!', 0x2},    {'$', 0x2},    {'*', 0x42},   {'%', 0x100},
    {'`', 0x100},   {'|', 0x100},  {'"', 0x102},  {'@', 0x102},  {'/', 0x102},  {'.', 0x112},
    {'_', 0x123},   {'#', 0x142},  {'+', 0x153},  {'-', 0x4113}, {'\\', 0x0},   {'^', 0x0},
    {'~', 0x0},     {'\x7F', 0x0}, {'A', 0x4307}, {'U', 0x4307}, {'B', 0x4303}, {'Z', 0x4303},
    {'C', 0x4343},  {'T', 0x4343}, {'a', 0xB04},  {'u', 0xB04},  {'b', 0xB00},  {'z', 0xB00},
};

TEST(UtlCtypes, RangesHaveTheirClassWords) {
    for (const Group& g : kRanges) {
        for (unsigned c = g.first; c <= g.last; ++c) {
            EXPECT_EQ(UTL_ctypes[c], g.value) << g.name << " byte " << c;
        }
    }
    // These two bytes lie just past the two accented ranges and have a different word, which is
    // why the ranges stop at 0xDE and 0xFE.
    EXPECT_EQ(UTL_ctypes[0xDF], 0x1080);
    EXPECT_EQ(UTL_ctypes[0xFF], 0x1080);
}

TEST(UtlCtypes, SingleCharactersHaveTheirClassWords) {
    for (const Single& s : kSingles) {
        // A plain char may be signed, so the cast keeps the index from going negative.
        EXPECT_EQ(UTL_ctypes[static_cast<unsigned char>(s.c)], s.value) << "char " << s.c;
    }
}

TEST(UtlCtypes, ClassBitsMatchTheirCharacters) {
    for (unsigned c = 0; c < 256; ++c) {
        const bool ascii_letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool letter = ascii_letter || (c >= 0xC0 && c <= 0xFE && c != 0xDF);
        const bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE);
        // Only unaccented vowels count, so the letters from 0xC0 up are expected to lack the vowel
        // bit.
        const bool vowel =
            c != 0 && std::string("AEIOUaeiou").find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(utl_ctype_is(c, UTL_CTYPE_LETTER), letter) << c;
        EXPECT_EQ(utl_ctype_is(c, UTL_CTYPE_LOWER), lower) << c;
        EXPECT_EQ(utl_ctype_is(c, UTL_CTYPE_VOWEL), vowel) << c;
        EXPECT_EQ(utl_ctype_is(c, UTL_CTYPE_DIGIT), c >= '0' && c <= '9') << c;
    }
}

}  // namespace
