// Character properties, classification and case mapping.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_cp.h"

namespace {

// The expected value is a plain int so that the same struct serves both the general categories and
// the bidi classes.
struct TypeCase {
    uint32_t c;
    int type;
};

TEST(UniCharProps, GeneralCategory) {
    // The edges matter most here. 0x9FEA is the last ideograph this data knows in its block, so
    // newer Unicode data would move that row. 0x10000 and 0xFFFFFFFF lie past the 16-bit range the
    // properties cover and must come back as unassigned, not index beyond the table.
    const TypeCase cases[] = {
        {0x41, UNI_CAT_LU},           {0x61, UNI_CAT_LL},
        {0x30, UNI_CAT_ND},           {0x20, UNI_CAT_ZS},
        {0xA0, UNI_CAT_ZS},           {0x09, UNI_CAT_CC},
        {0xD800, UNI_CAT_CS},         {0xE000, UNI_CAT_CO},
        {0xFFFF, UNI_CAT_UNASSIGNED}, {0x10000, UNI_CAT_UNASSIGNED},
        {0x01C5, UNI_CAT_LT},         {0x2028, UNI_CAT_ZL},
        {0x2029, UNI_CAT_ZP},         {0x4E00, UNI_CAT_LO},
        {0x9FEA, UNI_CAT_LO},         {0x9FEB, UNI_CAT_UNASSIGNED},
        {0xAC00, UNI_CAT_LO},         {0x20AC, UNI_CAT_SC},
        {0x0378, UNI_CAT_UNASSIGNED}, {0xFFFFFFFF, UNI_CAT_UNASSIGNED},
    };
    for (const auto& k : cases) EXPECT_EQ(uni_get_type(k.c), k.type) << std::hex << k.c;
}

TEST(UniCharProps, BidiClass) {
    // 0x10000 gets the separate NONE value, so a caller can tell a character without data from a
    // neutral one such as 0x21, which is ON.
    const TypeCase cases[] = {
        {0x41, UNI_BIDI_L},       {0x5D0, UNI_BIDI_R},    {0x627, UNI_BIDI_AL},
        {0x30, UNI_BIDI_EN},      {0x660, UNI_BIDI_AN},   {0x20, UNI_BIDI_WS},
        {0x202A, UNI_BIDI_LRE},   {0x202B, UNI_BIDI_RLE}, {0x202C, UNI_BIDI_PDF},
        {0x202D, UNI_BIDI_LRO},   {0x202E, UNI_BIDI_RLO}, {0x2066, UNI_BIDI_LRI},
        {0x2067, UNI_BIDI_RLI},   {0x2068, UNI_BIDI_FSI}, {0x2069, UNI_BIDI_PDI},
        {0x10000, UNI_BIDI_NONE}, {0x0A, UNI_BIDI_B},     {0x2B, UNI_BIDI_ES},
        {0x24, UNI_BIDI_ET},      {0x2C, UNI_BIDI_CS},    {0x300, UNI_BIDI_NSM},
        {0x200B, UNI_BIDI_BN},    {0x09, UNI_BIDI_S},     {0x21, UNI_BIDI_ON},
    };
    for (const auto& k : cases) EXPECT_EQ(uni_get_bidi_class(k.c), k.type) << std::hex << k.c;
}

TEST(UniCharProps, MirroringAndDeltas) {
    EXPECT_EQ(uni_is_mirrored('('), 1);
    EXPECT_EQ(uni_is_mirrored(0x2208), 1);  // ELEMENT OF
    EXPECT_EQ(uni_is_mirrored('a'), 0);
    EXPECT_EQ(uni_is_mirrored(0x10000), 0);
    // A delta is added to the code point: 'A' is 65, and 65 + 32 gives 97, 'a'. Likewise 0x130 is
    // 304, and 304 - 199 gives 105, 'i'.
    EXPECT_EQ(uni_get_tolower_delta('A'), 32);
    EXPECT_EQ(uni_get_tolower_delta('a'), 0);
    EXPECT_EQ(uni_get_toupper_delta('a'), -32);
    EXPECT_EQ(uni_get_tolower_delta(0x130), -199);
    EXPECT_EQ(uni_get_toupper_delta(0x131), -232);
    EXPECT_EQ(uni_get_tolower_delta(0x1E9E), -7615);
    // Zero although UNI_toupper(0xDF) yields 0x1E9E: code that adds deltas itself does not get
    // that mapping.
    EXPECT_EQ(uni_get_toupper_delta(0xDF), 0);
    // The title-case digraph sits between its upper and lower forms, so it has a delta in both
    // directions.
    EXPECT_EQ(uni_get_tolower_delta(0x1C5), 1);
    EXPECT_EQ(uni_get_toupper_delta(0x1C5), -1);
}

TEST(UniCharClassify, SpaceCoversSeparatorsAndTheAsciiControls) {
    for (uint32_t c : {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u, 0xA0u, 0x2028u, 0x2029u})
        EXPECT_EQ(UNI_isspace(c), 1) << std::hex << c;
    // 0x85 is white space in Unicode's own property but not here, and the same goes for the
    // zero-width space and the control 0x1C. Text splitting built on this function will not break
    // at them.
    for (uint32_t c : {0x85u, 0x200Bu, 0x08u, 0x1Cu, 0x61u})
        EXPECT_EQ(UNI_isspace(c), 0) << std::hex << c;
}

TEST(UniCharClassify, LettersDigitsAndControls) {
    EXPECT_EQ(UNI_isupper('A'), 1);
    // A title-case letter is not upper case but still counts as a letter, so isalpha is wider than
    // upper and lower together.
    EXPECT_EQ(UNI_isupper(0x1C5), 0);
    EXPECT_EQ(UNI_islower(0xDF), 1);
    EXPECT_EQ(UNI_isalpha(0x1C5), 1);
    EXPECT_EQ(UNI_isalpha(0x3042), 1);
    EXPECT_EQ(UNI_isalpha('1'), 0);
    EXPECT_EQ(UNI_isalnum('1'), 1);
    EXPECT_EQ(UNI_isalnum(0x660), 1);
    EXPECT_EQ(UNI_isalnum('-'), 0);
    EXPECT_EQ(UNI_isdigit(0x660), 1);
    EXPECT_EQ(UNI_isdigit(0xB2), 0);  // superscript two is No
    EXPECT_EQ(UNI_iscntrl(0x7F), 1);
    EXPECT_EQ(UNI_iscntrl(0x200B), 0);
    EXPECT_EQ(UNI_isascii(0x7F), 1);
    EXPECT_EQ(UNI_isascii(0x80), 0);
    EXPECT_EQ(UNI_isalpha(0x10400), 0);  // beyond the table
}

TEST(UniCharClassify, CodePageFormsDecodeFirst) {
    EXPECT_EQ(UNI_isupper_cp(0xC0, 1252), 1);   // À
    EXPECT_EQ(UNI_islower_cp(0xE0, 1252), 1);   // à
    EXPECT_EQ(UNI_isalpha_cp(0x81, 1252), 0);   // undefined byte
    // For a double-byte page the lead byte is the high one: 0x82A0 stands for the bytes 82 A0.
    EXPECT_EQ(UNI_isalpha_cp(0x82A0, 932), 1);  // hiragana
    EXPECT_EQ(UNI_isspace_cp(0xA0, 1252), 1);
    EXPECT_EQ(UNI_isdigit_cp('7', 1252), 1);
    // The packing is the reverse of the double-byte pages: the low byte C3 comes first in the text
    // and A9 second.
    EXPECT_EQ(UNI_isalnum_cp(0xA9C3, UNI_CP_UTF8), 1);  // é, bytes in memory order
    EXPECT_EQ(UNI_isalpha_cp(0xFF, UNI_CP_UTF8), 0);    // ill-formed
    EXPECT_EQ(UNI_islower_cp(0xE9, UNI_CP_UTF16), 1);
    EXPECT_EQ(UNI_isupper_cp(0xC9, UNI_CP_UTF32), 1);
    // Cutting the value to 16 bits would leave 0x41, an ASCII letter, so the full width has to be
    // tested.
    EXPECT_EQ(UNI_isascii_cp(0x10041, UNI_CP_UTF32), 0);
    EXPECT_EQ(UNI_iscntrl_cp(0x7F, 1252), 1);
}

TEST(UniCharCase, SingleCharacters) {
    // Sharp s and its capital map to each other here, though the raw upper-case delta of 0xDF is
    // zero.
    EXPECT_EQ(UNI_toupper(0xDF), 0x1E9Eu);
    EXPECT_EQ(UNI_tolower(0x1E9E), 0xDFu);
    EXPECT_EQ(UNI_tolower(0x130), 0x69u);
    EXPECT_EQ(UNI_toupper(0x131), 0x49u);
    EXPECT_EQ(UNI_toupper(0x1C5), 0x1C4u);
    EXPECT_EQ(UNI_tolower(0x1C5), 0x1C6u);
    EXPECT_EQ(UNI_toupper('a'), uint32_t('A'));
    EXPECT_EQ(UNI_tolower('1'), uint32_t('1'));
    EXPECT_EQ(UNI_toupper(0x10428), 0x10428u);  // beyond the table: unchanged
    EXPECT_EQ(UNI_toupper_utf32(U'\u00E9'), U'\u00C9');
    EXPECT_EQ(UNI_tolower_utf32(U'\u0130'), U'i');
    EXPECT_EQ(UNI_toupper_utf16(u'\u00DF'), u'\u1E9E');
    EXPECT_EQ(UNI_tolower_utf16(u'\u023A'), u'\u2C65');
}

TEST(UniCharCase, Utf8CharacterMayChangeLength) {
    char out[8] = {};
    // The result is the number of bytes written, here 3 for a 2-byte input. The next check builds
    // its string from that count, so it does not rely on a terminator in the output.
    EXPECT_EQ(UNI_tolower_utf8(out, "\xC8\xBA"), 3u);  // Ⱥ -> ⱥ
    EXPECT_EQ(std::string(out, 3), "\xE2\xB1\xA5");
    EXPECT_EQ(UNI_toupper_utf8(out, "a"), 1u);
    EXPECT_EQ(out[0], 'A');
    // Ill-formed: copied unchanged with the length its lead byte announces,
    // but never past the terminator.
    EXPECT_EQ(UNI_toupper_utf8(out, "\xC3("), 2u);
    EXPECT_EQ(std::string(out, 2), "\xC3(");
    // E2 announces three bytes, but the terminator follows at once, so one byte is copied.
    EXPECT_EQ(UNI_toupper_utf8(out, "\xE2"), 1u);
    EXPECT_EQ(UNI_toupper_utf8(out,
                               "\xFC"
                               "abcde"),
              4u);  // never more than 4 bytes
    EXPECT_EQ(UNI_toupper_utf8(out, ""), 0u);
}

TEST(UniCharCase, CodePageCharacters) {
    // The code is decoded, mapped and encoded again in the same page. Where decoding fails or the
    // mapped character has no code in the page, the input code comes back, as the 0x81 and 0xDF
    // rows show.
    EXPECT_EQ(UNI_toupper_cp(0xE0, 1252), 0xC0u);
    EXPECT_EQ(UNI_tolower_cp(0xC0, 1252), 0xE0u);
    EXPECT_EQ(UNI_toupper_cp(0xFF, 1252), 0x9Fu);             // ÿ -> Ÿ
    EXPECT_EQ(UNI_toupper_cp(0x81, 1252), 0x81u);             // undefined: unchanged
    EXPECT_EQ(UNI_toupper_cp(0xDF, 1252), 0xDFu);             // ẞ has no code in 1252
    EXPECT_EQ(UNI_toupper_cp(0x8281, 932), 0x8260u);          // fullwidth a -> A
    // In memory order this is C3 A9 becoming C3 89, so the changed byte is the high one.
    EXPECT_EQ(UNI_toupper_cp(0xA9C3, UNI_CP_UTF8), 0x89C3u);  // é -> É
    EXPECT_EQ(UNI_toupper_cp(0xE9, UNI_CP_UTF16), 0xC9u);
}

TEST(UniCharCase, Utf8Strings) {
    char out[32];
    // Counts bytes without the terminator: four letters, three bytes for the capital sharp s and
    // one for E make 8, from 7 bytes of input.
    EXPECT_EQ(UNI_str_toupper_utf8(out,
                                   "stra\xC3\x9F"
                                   "e"),
              8u);
    EXPECT_STREQ(out,
                 "STRA\xE1\xBA\x9E"
                 "E");
    EXPECT_EQ(UNI_str_tolower_utf8(out,
                                   "\xC8\xBA"
                                   "B"),
              4u);
    EXPECT_STREQ(out,
                 "\xE2\xB1\xA5"
                 "b");
    // An ill-formed byte is copied through and conversion goes on after it, so the b is still
    // raised.
    EXPECT_EQ(UNI_str_toupper_utf8(out,
                                   "a\xFF"
                                   "b"),
              3u);
    EXPECT_STREQ(out,
                 "A\xFF"
                 "B");
}

TEST(UniCharCase, Utf8InPlaceNeverGrowsTheText) {
    char text[] =
        "\xC8\xBA"
        "ab";  // Ⱥ needs three bytes lowered: no room in place
    // With source and destination the same, a third output byte would overwrite the 'a' before it
    // had been read. The letter is therefore kept as it is.
    EXPECT_EQ(UNI_str_tolower_utf8(text, text), 4u);
    EXPECT_STREQ(text,
                 "\xC8\xBA"
                 "ab");
    // After a character shrinks, a later one may use the room it left.
    char text2[] = "\xE1\xBA\x9E\xC8\xBA";  // ẞ (3 bytes) -> ß (2), then Ⱥ -> ⱥ (3)
    // When the second letter is reached, 3 bytes have been read and 2 written. Its three-byte form
    // then ends exactly at byte 5, where the source ends too.
    EXPECT_EQ(UNI_str_tolower_utf8(text2, text2), 5u);
    EXPECT_STREQ(text2, "\xC3\x9F\xE2\xB1\xA5");
}

TEST(UniCharCase, UnitStrings) {
    char16_t out16[8];
    // The count is in units, not bytes. Both sharp s forms take a single UTF-16 unit, so the
    // length stays 3.
    EXPECT_EQ(UNI_str_toupper_utf16(out16, u"a\u00DFc"), 3u);
    EXPECT_EQ(std::u16string(out16), u"A\u1E9EC");
    EXPECT_EQ(UNI_str_tolower_utf16(out16, u"AB"), 2u);
    EXPECT_EQ(std::u16string(out16), u"ab");
    char32_t out32[8];
    // The emoji is one UTF-32 unit and has no case, so it passes through unchanged.
    EXPECT_EQ(UNI_str_toupper_utf32(out32, U"\u00E9\U0001F600"), 2u);
    EXPECT_EQ(std::u32string(out32), U"\u00C9\U0001F600");
    EXPECT_EQ(UNI_str_tolower_utf32(out32, U"\u0130"), 1u);
    EXPECT_EQ(std::u32string(out32), U"i");
}

TEST(UniCharCase, CodePageStrings) {
    char out[8];
    // The byte 81 is undefined in 1252 and must survive, so that converting case does not damage
    // text it cannot decode.
    UNI_str_toupper_cp(out,
                       "\xE0"
                       "b\x81",
                       1252);
    EXPECT_STREQ(out,
                 "\xC0"
                 "B\x81");
    char text[] = "\xC0Z";
    UNI_str_tolower_cp(text, text, 1252);
    EXPECT_STREQ(text, "\xE0z");
    // UTF-8 through the code-page path: a growing mapping does not fit.
    char utf8[] =
        "\xC8\xBA"
        "a";
    // The same limit as in UNI_str_tolower_utf8 in place: the letter would grow from two bytes to
    // three and is left alone.
    UNI_str_tolower_cp(utf8, utf8, UNI_CP_UTF8);
    EXPECT_STREQ(utf8,
                 "\xC8\xBA"
                 "a");
    char utf8b[] =
        "\xC3\xA9"
        "a";
    // Upper and lower é both take two bytes, so this mapping fits in place.
    UNI_str_toupper_cp(utf8b, utf8b, UNI_CP_UTF8);
    EXPECT_STREQ(utf8b,
                 "\xC3\x89"
                 "A");
    char16_t wide[] = u"ab";
    UNI_str_toupper_cp(wide, wide, UNI_CP_UTF16);
    EXPECT_EQ(std::u16string(wide), u"AB");
}

}  // namespace
