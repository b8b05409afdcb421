// UTF-16 and UTF-32 string functions, code-page text helpers, heap copies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"

namespace {

TEST(UniUnits, LengthsAndCopies) {
    EXPECT_EQ(UNI_strlen_utf16(u"abc"), 3u);
    EXPECT_EQ(UNI_strlen_utf32(U""), 0u);
    // The result is the smaller of the bound and the length, counted in units without the
    // terminator.
    EXPECT_EQ(UNI_strnlen_utf16(u"abc", 2), 2u);
    EXPECT_EQ(UNI_strnlen_utf32(U"abc", 9), 3u);

    char16_t buf[8];
    // The copy and append functions return the destination, so the result can be compared
    // directly.
    EXPECT_EQ(std::u16string(UNI_strcpy_utf16(buf, u"ab")), u"ab");
    EXPECT_EQ(std::u16string(UNI_strcat_utf16(buf, u"cd")), u"abcd");
    char32_t buf32[8];
    UNI_strcpy_utf32(buf32, U"x");
    EXPECT_EQ(std::u32string(UNI_strcat_utf32(buf32, U"\U0001F600")), U"x\U0001F600");
}

TEST(UniUnits, StrncpyZeroFillsAndStrncatTerminates) {
    char16_t buf[5] = {1, 1, 1, 1, 1};
    // Exactly four units are written, two letters and two NULs, so the fifth keeps its 1.
    UNI_strncpy_utf16(buf, u"ab", 4);
    EXPECT_EQ(std::u16string(buf, 5), std::u16string(u"ab\0\0\x01", 5));
    UNI_strncpy_utf16(buf, nullptr, 5);
    EXPECT_EQ(std::u16string(buf, 5), std::u16string(5, u'\0'));
    char32_t b32[8] = U"ab";
    // At most two source units are appended and the result is terminated after them.
    UNI_strncat_utf32(b32, U"cdef", 2);
    EXPECT_EQ(std::u32string(b32), U"abcd");
    // The bound cuts the source short, so only the two units written are compared, without relying
    // on a terminator.
    UNI_strncpy_utf32(b32, U"xyz", 2);
    EXPECT_EQ(std::u32string(b32, 2), U"xy");
}

TEST(UniUnits, StrlcpyAndStrlcatInUnits) {
    char16_t buf[4];
    // Returns the full source length, so a result not below the buffer size tells the caller that
    // text was cut: 6 against 4, with three units stored.
    EXPECT_EQ(UNI_strlcpy_utf16(buf, u"abcdef", 4), 6u);
    EXPECT_EQ(std::u16string(buf), u"abc");
    // The buffer is already full, so nothing is added, but the return value is still the length
    // needed: 3 + 2.
    EXPECT_EQ(UNI_strlcat_utf16(buf, u"xy", 4), 5u);
    EXPECT_EQ(std::u16string(buf), u"abc");
    char32_t b32[6] = U"ab";
    EXPECT_EQ(UNI_strlcat_utf32(b32, U"cdef", 6), 6u);
    EXPECT_EQ(std::u32string(b32), U"abcde");
    // With size 0 nothing may be written, not even a terminator; only the source length is
    // returned.
    EXPECT_EQ(UNI_strlcpy_utf32(b32, U"q", 0), 1u);
    EXPECT_EQ(std::u32string(b32), U"abcde");
}

TEST(UniUnits, Searches) {
    const char16_t s[] = u"a/b/c";
    EXPECT_EQ(UNI_strchr_utf16(s, u'/'), s + 1);
    EXPECT_EQ(UNI_strrchr_utf16(s, u'/'), s + 3);
    // Searching for 0 finds the terminator, which counts as part of the string.
    EXPECT_EQ(UNI_strchr_utf16(s, 0), s + 5);
    EXPECT_EQ(UNI_strrchr_utf16(s, u'x'), nullptr);
    EXPECT_EQ(UNI_strcspn_utf16(s, u"/"), 1u);
    EXPECT_EQ(UNI_strspn_utf16(s, u"a/"), 2u);
    // The earliest match in the text wins, not the first unit of the set, so b at 2 is found
    // before c.
    EXPECT_EQ(UNI_strpbrk_utf16(s, u"cb"), s + 2);
    EXPECT_EQ(UNI_strpbrk_utf16(s, u"z"), nullptr);
    const char32_t w[] = U"x\U0001F600y";
    EXPECT_EQ(UNI_strchr_utf32(w, U'\U0001F600'), w + 1);
    EXPECT_EQ(UNI_strrchr_utf32(w, 0), w + 3);
    EXPECT_EQ(UNI_strcspn_utf32(w, U"y"), 2u);
    EXPECT_EQ(UNI_strspn_utf32(w, U"x"), 1u);
    EXPECT_EQ(UNI_strpbrk_utf32(w, U"y"), w + 2);
}

TEST(UniUnits, SubstringSearchExactAndFolded) {
    const char16_t hay[] = u"Stra\u00DFe";
    EXPECT_EQ(UNI_strstr_utf16(hay, u"a\u00DF"), hay + 3);
    EXPECT_EQ(UNI_strstr_utf16(hay, u"A\u00DF"), nullptr);
    // Folding matches one unit with one unit: A with a, and U+1E9E with U+00DF.
    EXPECT_EQ(UNI_strstr_ignorecase_utf16(hay, u"A\u1E9E"), hay + 3);
    // An empty pattern matches at the start, even in an empty text.
    EXPECT_EQ(UNI_strstr_utf16(hay, u""), hay);
    const char16_t empty[] = u"";
    EXPECT_EQ(UNI_strstr_utf16(empty, u""), empty);
    EXPECT_EQ(UNI_strstr_utf16(empty, u"a"), nullptr);
    const char32_t w[] = U"abc\u00E9";
    EXPECT_EQ(UNI_strstr_utf32(w, U"c\u00E9"), w + 2);
    EXPECT_EQ(UNI_strstr_ignorecase_utf32(w, U"C\u00C9"), w + 2);
    EXPECT_EQ(UNI_strstr_utf32(w, U"abcd"), nullptr);
}

TEST(UniUnits, TokenizerContinuesFromState) {
    // Has to be a writable array, because the tokenizer ends each token by writing a terminator
    // into it.
    char16_t text[] = u",a,,bc,";
    char16_t* state = nullptr;
    std::vector<std::u16string> parts;
    // The first call passes the text and later ones pass null and continue from the state.
    // Leading, doubled and trailing separators give no empty tokens.
    for (char16_t* t = UNI_strtok_utf16(text, u",", &state); t;
         t = UNI_strtok_utf16(nullptr, u",", &state))
        parts.emplace_back(t);
    EXPECT_EQ(parts, (std::vector<std::u16string>{u"a", u"bc"}));
    char32_t* none = nullptr;
    EXPECT_EQ(UNI_strtok_utf32(nullptr, U",", &none), nullptr);  // empty state: no token
    char32_t t32[] = U"x y";
    char32_t* st = nullptr;
    EXPECT_EQ(std::u32string(UNI_strtok_utf32(t32, U" ", &st)), U"x");
    EXPECT_EQ(std::u32string(UNI_strtok_utf32(nullptr, U" ", &st)), U"y");
    EXPECT_EQ(UNI_strtok_utf32(nullptr, U" ", &st), nullptr);
}

TEST(UniCpText, SizesByEncoding) {
    // The terminator is counted: three units of four bytes. UNI_strmemsz_cp below leaves it out,
    // so u"ab" is 4 bytes there and 6 here.
    EXPECT_EQ(UNI_str_bytes_cp(U"ab", UNI_CP_UTF32), 12u);
    EXPECT_EQ(UNI_str_bytes_cp(u"ab", UNI_CP_UTF16), 6u);
    EXPECT_EQ(UNI_str_bytes_cp("ab", UNI_CP_UTF8), 3u);
    EXPECT_EQ(UNI_str_bytes_cp("ab", 1252), 3u);
    EXPECT_EQ(UNI_strmemsz_cp(u"ab", UNI_CP_UTF16), 4u);
    // The limit is in bytes, so 8 covers two of the three UTF-32 units.
    EXPECT_EQ(UNI_strnmemsz_cp(U"abc", 8, UNI_CP_UTF32), 8u);
    EXPECT_EQ(UNI_strnmemsz_cp("abc", 2, 932), 2u);
    EXPECT_EQ(UNI_strmemsz_cp(nullptr, 932), 0u);
}

TEST(UniCpText, BoundedCopiesKeepWholeCharacters) {
    char buf[4];
    // 932: 82 A0 is one character; a 3-byte buffer holds a and no half of it.
    EXPECT_EQ(UNI_strlcpy_cp(buf, "a\x82\xA0", 3, 932), 3u);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(UNI_strlcpy_cp(buf, "a\x82\xA0", 4, 932), 3u);
    EXPECT_STREQ(buf, "a\x82\xA0");
    char cat[5] = "x";
    // Needs 1 + 4 = 5 bytes of text, which is returned. Only one pair fits with the terminator,
    // and the spare byte is not filled with half a character.
    EXPECT_EQ(UNI_strlcat_cp(cat, "\x82\xA0\x82\xA2", sizeof(cat), 932), 5u);
    EXPECT_STREQ(cat, "x\x82\xA0");
    // UTF forms dispatch and count in bytes.
    char16_t w[3];
    // Six bytes hold two units and the terminator, while the return value is the source's 8 bytes.
    EXPECT_EQ(UNI_strlcpy_cp(w, u"abcd", sizeof(w), UNI_CP_UTF16), 8u);
    EXPECT_EQ(std::u16string(w), u"ab");
    char32_t w32[4] = U"a";
    EXPECT_EQ(UNI_strlcat_cp(w32, U"bcd", sizeof(w32), UNI_CP_UTF32), 16u);
    EXPECT_EQ(std::u32string(w32), U"abc");
    char u8[3];
    // é would need two bytes and the terminator one more, four in all with a, so it is left out
    // whole.
    EXPECT_EQ(UNI_strlcpy_cp(u8, "a\xC3\xA9", sizeof(u8), UNI_CP_UTF8), 3u);
    EXPECT_STREQ(u8, "a");
}

TEST(UniCpText, StrncpyCpZeroFills) {
    char buf[4] = {'z', 'z', 'z', 'z'};
    // The bound of 3 covers the letter and two NULs; the last z must survive.
    UNI_strncpy_cp(buf, "a", 3);
    EXPECT_EQ(std::memcmp(buf, "a\0\0z", 4), 0);
    UNI_strncpy_cp(buf, nullptr, 4);
    EXPECT_EQ(std::memcmp(buf, "\0\0\0\0", 4), 0);
}

TEST(UniCpText, FoldedByteSearchFoldsOnlyAscii) {
    const char hay[] = "Caf\xC3\xA9 Bar";
    EXPECT_EQ(UNI_strstr_ignorecase_cp(hay, "BAR"), hay + 6);
    // The bytes 0xA9 and 0x89 are compared as they stand, so é and É do not match although the
    // ASCII letters before them do.
    EXPECT_EQ(UNI_strstr_ignorecase_cp(hay, "CAF\xC3\x89"), nullptr);
    EXPECT_EQ(UNI_strstr_ignorecase_cp(hay, ""), hay);
}

// The returned strings are heap copies that the caller owns and releases with std::free. Null
// input gives null back, so null does not always mean that memory ran out.
TEST(UniHeap, DupAndHex) {
    char* d = UNI_strdup("abc");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d, "abc");
    std::free(d);
    EXPECT_EQ(UNI_strdup(nullptr), nullptr);
    // Each byte becomes two upper-case digits, so three bytes give six.
    char* h = UNI_to_hex("a\xC3\xA9");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h, "61C3A9");
    std::free(h);
    // Empty input still returns an allocated empty string, which has to be freed like the others.
    char* e = UNI_to_hex("");
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e, "");
    std::free(e);
    EXPECT_EQ(UNI_to_hex(nullptr), nullptr);
}

}  // namespace
