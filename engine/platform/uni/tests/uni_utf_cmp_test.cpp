// Comparisons by level, the comparison hooks, and the byte-wise forms.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/platform/uni/uni_utf.h"

namespace {

// Reduces a result to -1, 0 or 1, for checks where the order matters but not the size of the
// difference.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(UniCmpUtf8, IgnoreCaseFoldsByCodePoint) {
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("STRASSE", "strasse"), 0);
    // The two letters differ in encoded length, 2 bytes against 3, so folding has to work on
    // decoded characters.
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("\xC3\x9F", "\xE1\xBA\x9E"), 0);  // ß, ẞ
    EXPECT_NE(UNI_ignorecase_strcmp_utf8("\xC3\xA9", "e"), 0);             // é, e
    // The result is the difference of the upper-cased characters, here 66 - 65 = 1.
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("b", "A"), 'B' - 'A');
    // When one text runs out first the result is plain -1 or 1, not the value of the next
    // character.
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("ab", "abc"), -1);
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("abc", "AB"), 1);
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("", ""), 0);
    // Ill-formed bytes decode as U+FFFD.
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("\xFF", "\xFE"), 0);
    // EF BF BD is U+FFFD itself, so a stray byte also equals a genuine replacement character.
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("\xFF", "\xEF\xBF\xBD"), 0);
}

TEST(UniCmpUtf8, CountedFormsStopAfterNCharacters) {
    // The three characters é, a, b take four bytes, so a byte count of 3 would stop before the
    // 'b'. With 4 below, X against Y decides.
    EXPECT_EQ(UNI_ignorecase_strncmp_utf8("\xC3\xA9"
                                          "abX",
                                          "\xC3\x89"
                                          "ABY",
                                          3),
              0);
    EXPECT_NE(UNI_ignorecase_strncmp_utf8("\xC3\xA9"
                                          "abX",
                                          "\xC3\x89"
                                          "ABY",
                                          4),
              0);
    EXPECT_EQ(UNI_ignorecase_strncmp_utf8("a", "b", 0), 0);
    // One character covers both bytes of é; the letters behind it count only from n = 2.
    EXPECT_EQ(UNI_strncmp_utf8("\xC3\xA9"
                               "a",
                               "\xC3\xA9"
                               "b",
                               1),
              0);
    EXPECT_EQ(UNI_strncmp_utf8("\xC3\xA9"
                               "a",
                               "\xC3\xA9"
                               "b",
                               2),
              -1);
    EXPECT_EQ(UNI_strncmp_utf8("\xC3\xA9", "\xC3\xA8", 1), 1);  // unsigned byte order
    EXPECT_EQ(UNI_strncmp_utf8("a", "ab", SIZE_MAX), -1);
    EXPECT_EQ(UNI_strncmp_utf8("ab", "a", SIZE_MAX), 1);
}

TEST(UniCmpUtf8, LevelsTwoAndAboveAreExact) {
    EXPECT_EQ(UNI_strcmp_lvl_utf8("abc", "ABC", 0), 0);
    EXPECT_EQ(UNI_strcmp_lvl_utf8("abc", "ABC", 1), 0);
    // Exact comparison sees 'a' (97) after 'A' (65), hence 1.
    EXPECT_EQ(UNI_strcmp_lvl_utf8("abc", "ABC", 2), 1);
    EXPECT_EQ(UNI_strncmp_lvl_utf8("abX", "ABY", 2, 1), 0);
    // The search form has the same split between folding and exact levels, as long as no hook is
    // set.
    EXPECT_EQ(UNI_strncmp_search_utf8("abc", "ABC", SIZE_MAX, 3), 1);
    EXPECT_EQ(UNI_strncmp_search_utf8("abc", "ABC", SIZE_MAX, 0), 0);
}

// A hook that records what it was given and orders by length.
struct HookLog {
    // Kept as copies so that the checks do not depend on the hook's pointers after it has
    // returned.
    std::u16string left;
    std::u16string right;
    size_t n = 0;
    // No test passes level -1, so this value shows that the hook has not run.
    int level = -1;
    int calls = 0;
};
// Global because the hook is a plain function without a context argument; the fixture resets it
// before each test.
HookLog g_log;

int recording_hook(const char16_t* a, const char16_t* b, size_t n, int level) {
    g_log.left = a;
    g_log.right = b;
    g_log.n = n;
    g_log.level = level;
    ++g_log.calls;
    // The built-in comparisons give -1, 0 or 1 for the texts used here, so 42 proves that the hook
    // ran and that its result came through unchanged.
    return 42;
}

class UniCmpHook : public ::testing::Test {
protected:
    void SetUp() override { g_log = HookLog{}; }
    void TearDown() override {
        // The hooks are process-wide and outlive a test. Left in place, they would take over
        // folding comparisons in later tests; null brings back the default comparison.
        UNI_set_utf16_strncmp_func(nullptr);
        UNI_set_utf16_strncmp_search_func(nullptr);
    }
};

TEST_F(UniCmpHook, HooksStartEmpty) {
    EXPECT_EQ(UNI_get_utf16_strncmp_func(), nullptr);
    EXPECT_EQ(UNI_get_utf16_strncmp_search_func(), nullptr);
}

TEST_F(UniCmpHook, StandardHookServesFoldingUtf8Comparisons) {
    UNI_set_utf16_strncmp_func(recording_hook);
    EXPECT_EQ(UNI_get_utf16_strncmp_func(), recording_hook);
    // n counts characters, and each text is converted to UTF-16 only that far: the 'x' of the left
    // text does not reach the hook.
    EXPECT_EQ(UNI_strncmp_lvl_utf8("a\xC3\xA9x",
                                   "\xF0\x9F\x98\x80"
                                   "b",
                                   2, 1),
              42);
    EXPECT_EQ(g_log.left, u"a\u00E9");
    // A single unit stands in for the emoji instead of a surrogate pair, so one character stays
    // one unit and n means the same on both sides.
    EXPECT_EQ(g_log.right,
              u"\xFFFD"
              "b");  // beyond the BMP: U+FFFD
    EXPECT_EQ(g_log.n, 2u);
    EXPECT_EQ(g_log.level, 1);
    EXPECT_EQ(UNI_ignorecase_strcmp_utf8("x", "y"), 42);
    // The uncounted form passes SIZE_MAX as its limit.
    EXPECT_EQ(g_log.n, SIZE_MAX);
    // Exact levels and the search forms do not use it.
    EXPECT_EQ(UNI_strcmp_lvl_utf8("x", "y", 2), -1);
    EXPECT_EQ(UNI_strncmp_search_utf8("x", "X", 1, 1), 0);
    // Only the two folding calls above were counted.
    EXPECT_EQ(g_log.calls, 2);
}

TEST_F(UniCmpHook, SearchHookServesSearchComparisonsAtAnyLevelForUtf16) {
    UNI_set_utf16_strncmp_search_func(recording_hook);
    // Level 5 reaches the hook here, whereas the UTF-8 form goes to it only at folding levels.
    EXPECT_EQ(UNI_strncmp_search_utf16(u"a", u"b", 1, 5), 42);
    EXPECT_EQ(UNI_strncmp_search_utf8("a", "b", 1, 0), 42);
    EXPECT_EQ(UNI_strncmp_search_utf8("a", "b", 1, 2), -1);  // UTF-8 exact: no hook
    EXPECT_EQ(UNI_strncmp_search_utf32(U"a", U"b", 1, 1), 42);
    // The standard comparison has its own hook, which is empty in this test, so the default
    // comparison answers.
    EXPECT_EQ(UNI_strncmp_utf16(u"a", u"b", 1, 1), -1);
    // The UTF-16, the folding UTF-8 and the UTF-32 search calls make three.
    EXPECT_EQ(g_log.calls, 3);
}

TEST_F(UniCmpHook, StandardHookServesFoldingUtf16AndUtf32) {
    UNI_set_utf16_strncmp_func(recording_hook);
    EXPECT_EQ(UNI_strcmp_utf16(u"a", u"b", 0), 42);
    // Unlike the search hook, the standard one is bypassed at exact levels for UTF-16 too.
    EXPECT_EQ(UNI_strcmp_utf16(u"a", u"b", 2), -1);
    // UTF-32 text is converted to UTF-16 for the hook, with the same one-unit substitute beyond
    // the BMP.
    EXPECT_EQ(UNI_strcmp_utf32(U"\U0001F600x", U"y", 1), 42);
    EXPECT_EQ(g_log.left,
              u"\xFFFD"
              "x");
}

TEST(UniCmpUnits, DefaultComparisonByLevel) {
    EXPECT_EQ(UNI_strcmp_utf16(u"abc", u"ABC", 1), 0);
    EXPECT_EQ(UNI_strcmp_utf16(u"abc", u"ABC", 2), 1);
    EXPECT_EQ(UNI_strcmp_utf16(u"\u00DF", u"\u1E9E", 0), 0);
    EXPECT_EQ(UNI_strncmp_utf16(u"abX", u"abY", 2, 2), 0);
    EXPECT_EQ(UNI_strncmp_utf16(u"ab", u"abc", 5, 2), -1);
    EXPECT_EQ(UNI_strncmp_utf16(u"a", u"b", 0, 2), 0);
    EXPECT_EQ(UNI_strcmp_utf32(U"abc", U"ABC", 0), 0);
    EXPECT_EQ(UNI_strcmp_utf32(U"abc", U"ABC", 2), 1);
    // Without a hook the code points are compared whole; replaced by U+FFFD, these two would come
    // out equal.
    EXPECT_EQ(UNI_strcmp_utf32(U"\U0001F600", U"\U0001F601", 2), -1);
    EXPECT_EQ(UNI_strncmp_utf32(U"abX", U"ABY", 2, 1), 0);
    // A null text sorts before a non-null one, at exact and folding levels alike.
    EXPECT_EQ(UNI_strncmp_utf32(nullptr, U"a", 3, 2), -1);
    EXPECT_EQ(UNI_strncmp_utf32(U"a", nullptr, 3, 1), 1);
    EXPECT_EQ(UNI_strncmp_utf32(U"a", U"b", 0, 2), 0);
}

TEST(UniCmpBytes, ExactNullSafeOrdersHighBytesFirst) {
    // Matches bytes read as signed: C3 is then -61, below the 97 of 'a'.
    EXPECT_EQ(UNI_strcmp_exact_nullsafe("\xC3\xA9", "a"), -1);  // é before a
    EXPECT_EQ(UNI_strcmp_exact_nullsafe("b", "a"), 1);
    // Null is distinct from the empty text and sorts before it; two nulls are equal.
    EXPECT_EQ(UNI_strcmp_exact_nullsafe(nullptr, ""), -1);
    EXPECT_EQ(UNI_strcmp_exact_nullsafe("", nullptr), 1);
    EXPECT_EQ(UNI_strcmp_exact_nullsafe(nullptr, nullptr), 0);
    EXPECT_EQ(UNI_strcmp_exact_nullsafe("abc", "abc"), 0);
    EXPECT_EQ(UNI_strcmp_exact_nullsafe("ab", "abc"), -1);
    EXPECT_EQ(UNI_strncmp_exact_nullsafe("abX", "abY", 2), 0);
    // A count of 0 is decided before the null check, so the result is 0 and not -1.
    EXPECT_EQ(UNI_strncmp_exact_nullsafe(nullptr, "a", 0), 0);
}

TEST(UniCmpBytes, IgnoreCaseExactComparesUpperCasedCodePoints) {
    EXPECT_EQ(UNI_strcmp_ignorecase_exact("stra\xC3\x9F"
                                          "e",
                                          "STRA\xE1\xBA\x9E"
                                          "E"),
              0);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact("b", "A"), 1);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact("a", "AB"), -1);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact(nullptr, "a"), -1);
    // n counts bytes, each step the longer of the two characters.
    EXPECT_EQ(UNI_strncmp_ignorecase_exact("\xC3\xA9x", "\xC3\x89y", 2), 0);
    EXPECT_EQ(UNI_strncmp_ignorecase_exact("\xC3\xA9x", "\xC3\x89y", 3), -1);
    EXPECT_EQ(UNI_strncmp_ignorecase_exact("ax", "\xC3\xA9x", 1), 0);  // the pair needs 2
    EXPECT_EQ(UNI_strncmp_ignorecase_exact("a", "b", 0), 0);
}

TEST(UniCmpBytes, LimitedMatchesPrefixIgnoringAsciiCase) {
    // The second argument is the prefix and sets how much is compared, so " world" is ignored and
    // an empty prefix matches any text.
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited("Hello world", "HELLO"), 0);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited("abc", ""), 0);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited(nullptr, nullptr), 0);
    // An empty text against a non-empty prefix gives 1, while a text that runs out later, as "a"
    // against "ab" below, gives -1.
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited("", "a"), 1);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited("ab", "ac"), -1);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited("ad", "AC"), 1);
    EXPECT_EQ(UNI_strcmp_ignorecase_exact_limited("a", "ab"), -1);
}

TEST(UniCmpBytes, LengthComparison) {
    EXPECT_EQ(UNI_strcmp_length("ab", "cd"), 0);
    // The sign favours length in reverse of a subtraction: a shorter first text gives 1, a longer
    // one -1.
    EXPECT_EQ(UNI_strcmp_length("a", "cd"), 1);
    EXPECT_EQ(UNI_strcmp_length("abc", "cd"), -1);
    // Null counts as length 0.
    EXPECT_EQ(UNI_strcmp_length(nullptr, ""), 0);
}

TEST(UniCmpBytes, SystemCodePageFoldsOnlyAscii) {
    EXPECT_EQ(UNI_ignorecase_strcmp("Hello", "hELLO"), 0);
    EXPECT_EQ(sign(UNI_ignorecase_strcmp("a", "B")), -1);
    EXPECT_NE(UNI_ignorecase_strcmp("\xC3\xA9", "\xC3\x89"), 0);  // é and É stay apart
    // The result is the difference at the end of the shorter text, 98 - 0; the letter enters it in
    // lower case.
    EXPECT_EQ(UNI_ignorecase_strcmp("ab", "a"), 'b');
    EXPECT_EQ(UNI_ignorecase_strncmp("abX", "ABY", 2), 0);
    // An empty text is dealt with before n is looked at, so even n = 0 gives -1, unlike
    // UNI_ignorecase_strncmp_utf8, where n = 0 gives 0.
    EXPECT_EQ(UNI_ignorecase_strncmp("", "a", 0), -1);
    EXPECT_EQ(UNI_ignorecase_strncmp("a", "", 5), 1);
    EXPECT_EQ(UNI_ignorecase_strncmp("", "", 5), 0);
}

}  // namespace
