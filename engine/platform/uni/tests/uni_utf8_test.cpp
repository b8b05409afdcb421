// UTF-8 stepping, measuring, copying and searching.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_utf.h"

namespace {

// A text in a heap block of exactly its size (terminator included), so that
// AddressSanitizer catches any read past the terminator.
class ExactText {
public:
    // The size includes the terminator, so the text length is size() - 1 and the terminator sits
    // at get() + size() - 1.
    explicit ExactText(const std::string& bytes) : size_(bytes.size() + 1) {
        data_ = static_cast<char*>(std::malloc(size_));
        std::memcpy(data_, bytes.c_str(), size_);
    }
    ~ExactText() { std::free(data_); }
    // The destructor frees data_, so a copied object would free the same block a second time.
    ExactText(const ExactText&) = delete;
    ExactText& operator=(const ExactText&) = delete;
    char* get() const { return data_; }
    size_t size() const { return size_; }

private:
    char* data_;
    size_t size_;
};

// Offsets used by the tests below: 'a' at 0, é at 1 and 2, the terminator at 3.
const char kAe[] = "a\xC3\xA9";           // aé
const char kCafe[] = "caf\xC3\xA9";       // café
const char kEEx[] = "\xC3\xA9\xC3\xA9x";  // ééx

TEST(UniUtf8Step, NextCharacterFollowsLeadByte) {
    size_t len = 0;
    EXPECT_EQ(UNI_strnxtchr_utf8(kAe, &len), kAe + 1);
    EXPECT_EQ(len, 1u);
    // C3 announces two bytes, so the step from offset 1 lands on the terminator at 3.
    EXPECT_EQ(UNI_strnxtchr_utf8(kAe + 1, &len), kAe + 3);
    EXPECT_EQ(len, 2u);
    // C3 28: the lead byte's announced length is taken without validation.
    const char bad[] = "\xC3(x";
    // The step skips the '(' as if it were a continuation byte and lands on the 'x'.
    EXPECT_EQ(UNI_strnxtchr_utf8(bad, &len), bad + 2);
}

TEST(UniUtf8Step, NextCharacterStopsAtTerminator) {
    // Starts at 7 so that the 0 checked below can only come from the call.
    size_t len = 7;
    EXPECT_EQ(UNI_strnxtchr_utf8(kAe + 3, &len), kAe + 3);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(UNI_strnxtchr_utf8(nullptr, &len), nullptr);
}

TEST(UniUtf8Step, PreviousAndFirstFindTheLeadByte) {
    size_t len = 0;
    // Stepping back from the terminator passes the continuation byte A9 and stops at C3, hence a
    // length of 2.
    EXPECT_EQ(UNI_strprevchr_utf8(kAe + 3, &len), kAe + 1);
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(UNI_strprevchr_utf8(kAe + 1, &len), kAe);
    EXPECT_EQ(len, 1u);

    // A pointer into the middle of a character moves back to its lead byte; one already on a lead
    // byte or an ASCII byte stays put.
    EXPECT_EQ(UNI_first_utf8(kAe + 2), kAe + 1);
    EXPECT_EQ(UNI_first_utf8(kAe + 1), kAe + 1);
    EXPECT_EQ(UNI_first_utf8(kAe), kAe);
    // The search for a lead byte goes back at most three bytes. From offset 4 those are all
    // continuation bytes, so the pointer comes back unchanged; from offset 3 the 'a' is just
    // within reach.
    const char fourCont[] = "a\x80\x80\x80\x80";
    EXPECT_EQ(UNI_first_utf8(fourCont + 4), fourCont + 4);
    EXPECT_EQ(UNI_first_utf8(fourCont + 3), fourCont);
}

TEST(UniUtf8Measure, CountsCharacters) {
    EXPECT_EQ(UNI_strlencw_utf8(kAe), 2u);
    EXPECT_EQ(UNI_strlencw_utf8(""), 0u);
    EXPECT_EQ(UNI_strlencw_utf8(nullptr), 0u);
    // The limit is in bytes but the result is in characters: a character counts if its first byte
    // lies below the limit.
    EXPECT_EQ(UNI_strnlen_utf8(kAe, 1), 1u);
    EXPECT_EQ(UNI_strnlen_utf8(kAe, 2), 2u);  // é starts within the first two bytes
    EXPECT_EQ(UNI_strnlen_utf8(kAe, 100), 2u);
    EXPECT_EQ(UNI_strnlen_utf8(kAe, 0), 0u);
}

// Ill-formed texts whose last character announces more bytes than remain.
const char* const kTruncated[] = {
    "\xC3", "a\xE2", "a\xE2\x82", "\xF0\x9F\x98", "ab\xFC", "\xF8\x80", "\xE2\x82\xAC\xF4",
};

TEST(UniUtf8Bounds, WalkingTruncatedTextsStaysInsideTheText) {
    for (const char* bytes : kTruncated) {
        SCOPED_TRACE(bytes);
        ExactText t(bytes);
        // Points at the terminator, the furthest place a step may reach.
        const char* end = t.get() + t.size() - 1;
        size_t chars = 0;
        for (const char* p = t.get(); *p;) {
            size_t len = 0;
            p = UNI_strnxtchr_utf8(p, &len);
            // This has to be an ASSERT: once p is past end, the loop condition would itself read
            // outside the block.
            ASSERT_LE(p, end);
            ++chars;
        }
        EXPECT_EQ(UNI_strlencw_utf8(t.get()), chars);
        // SIZE_MAX takes the byte limit out of play, so only the terminator can end the count.
        EXPECT_EQ(UNI_strnlen_utf8(t.get(), SIZE_MAX), chars);
    }
}

TEST(UniUtf8Bounds, CopySearchAndCompareStayInsideTruncatedTexts) {
    for (const char* bytes : kTruncated) {
        SCOPED_TRACE(bytes);
        ExactText t(bytes);
        // The texts have at most four bytes, so the 'z' filling would show up in the comparison if
        // the copy left out its terminator.
        std::vector<char> dst(64, 'z');
        UNI_strncpy_utf8(dst.data(), t.get(), 16);
        EXPECT_STREQ(dst.data(), t.get());
        // The result is the source length without the terminator, even for ill-formed bytes.
        EXPECT_EQ(UNI_strlcpy_utf8(dst.data(), t.get(), dst.size()), t.size() - 1);
        // Emptying dst first makes the appended result equal to the source alone.
        dst[0] = '\0';
        UNI_strncat_utf8(dst.data(), t.get(), 16);
        EXPECT_STREQ(dst.data(), t.get());
        dst[0] = '\0';
        UNI_strlcat_utf8(dst.data(), t.get(), dst.size());
        EXPECT_STREQ(dst.data(), t.get());

        // U+20AD is in none of the texts, but one holds its neighbour U+20AC, so a match on the
        // leading bytes alone would be noticed.
        EXPECT_EQ(UNI_strchr_utf8(t.get(), 0x20AC + 1), nullptr);
        // For this call and for strspn and strpbrk below only the reads matter; the exact-size
        // block exposes one past the terminator.
        UNI_strrchr_utf8(t.get(), 'a');
        // With nothing in the reject set the span covers the whole text, counted in bytes,
        // ill-formed ones included.
        EXPECT_EQ(UNI_strcspn_utf8(t.get(), ""), t.size() - 1);
        UNI_strspn_utf8(t.get(), t.get());
        UNI_strpbrk_utf8(t.get(), t.get());
        EXPECT_EQ(UNI_strstr_ignorecase_utf8(t.get(), t.get()), t.get());

        // The same bytes in a second block, so that equality has to come from the contents and not
        // from the address.
        ExactText u(bytes);
        EXPECT_EQ(UNI_ignorecase_strcmp_utf8(t.get(), u.get()), 0);
        EXPECT_EQ(UNI_strncmp_utf8(t.get(), u.get(), SIZE_MAX), 0);
        EXPECT_EQ(UNI_strcmp_ignorecase_exact(t.get(), u.get()), 0);
        EXPECT_EQ(UNI_strncmp_ignorecase_exact(t.get(), u.get(), 100), 0);
        // Some of the texts begin with 'a' but none equals it, so the comparison must look at what
        // follows.
        ExactText shorter("a");
        EXPECT_NE(UNI_strncmp_utf8(t.get(), shorter.get(), SIZE_MAX), 0);
        EXPECT_NE(UNI_ignorecase_strcmp_utf8(t.get(), shorter.get()), 0);
    }
}

TEST(UniUtf8Copy, StrlcpyNeverSplitsACharacter) {
    char buf[8];
    std::memset(buf, 'z', sizeof(buf));
    // Size 3 holds 'a', the terminator and one spare byte, which is half of é, so é is dropped
    // whole.
    EXPECT_EQ(UNI_strlcpy_utf8(buf, kAe, 3), 3u);
    EXPECT_STREQ(buf, "a");
    EXPECT_EQ(UNI_strlcpy_utf8(buf, kAe, 4), 3u);
    EXPECT_STREQ(buf, kAe);
    // The result is the source length whatever the size is. A caller detects truncation by a
    // result not below the size: 3 against sizes 0, 1 and 3, but not against 4.
    EXPECT_EQ(UNI_strlcpy_utf8(buf, kAe, 0), 3u);
    EXPECT_EQ(UNI_strlcpy_utf8(buf, kAe, 1), 3u);
    EXPECT_STREQ(buf, "");
}

TEST(UniUtf8Copy, StrncpyZeroFillsAfterWholeCharacters) {
    char buf[4] = {'z', 'z', 'z', 'z'};
    // After 'a' one byte of the two is left, too few for é, so it is filled with zero.
    UNI_strncpy_utf8(buf, kAe, 2);
    EXPECT_EQ(buf[0], 'a');
    EXPECT_EQ(buf[1], '\0');
    EXPECT_EQ(buf[2], 'z');  // nothing beyond n bytes is written

    char full[3] = {'z', 'z', 'z'};
    UNI_strncpy_utf8(full, kAe, 3);  // fills n exactly: no terminator
    // Compared by memcmp because full has no terminator for a string comparison to stop at.
    EXPECT_EQ(std::memcmp(full, kAe, 3), 0);

    char zeros[3] = {'z', 'z', 'z'};
    // A null source acts as an empty text: all n bytes become zero.
    UNI_strncpy_utf8(zeros, nullptr, 3);
    EXPECT_EQ(std::memcmp(zeros, "\0\0\0", 3), 0);
}

TEST(UniUtf8Copy, StrncatAppendsWholeCharactersAndTerminates) {
    char buf[16] = "x";
    // Here n limits the bytes appended, not the size of the destination, so the caller must know
    // that buf has room. With 2 only 'a' fits; with 3 below, é fits as well.
    UNI_strncat_utf8(buf, kAe, 2);
    EXPECT_STREQ(buf, "xa");
    UNI_strncat_utf8(buf, kAe, 3);
    EXPECT_STREQ(buf, "xaa\xC3\xA9");
}

TEST(UniUtf8Copy, StrlcatReportsTheLengthItTriedToMake) {
    char buf[6] = "ab";
    // 2 bytes present plus 3 appended make 5, which with the terminator fills the 6-byte buffer
    // exactly.
    EXPECT_EQ(UNI_strlcat_utf8(buf, kAe, sizeof(buf)), 5u);
    EXPECT_STREQ(buf, "aba\xC3\xA9");
    char small[5] = "ab";
    // The result is again the full 5, which is not below the size 5 and so tells the caller that
    // the text was cut.
    EXPECT_EQ(UNI_strlcat_utf8(small, kAe, sizeof(small)), 5u);
    EXPECT_STREQ(small, "aba");      // é would need two more bytes
    char full[3] = {'a', 'b', 'c'};  // not terminated within size
    // Without a terminator in the first 3 bytes the size itself stands for the destination length:
    // 3 + 3 = 6, and the buffer keeps its contents.
    EXPECT_EQ(UNI_strlcat_utf8(full, kAe, sizeof(full)), 6u);
    EXPECT_EQ(full[2], 'c');
}

TEST(UniUtf8Search, StrchrFindsCodePoints) {
    EXPECT_EQ(UNI_strchr_utf8(kCafe, 0xE9), kCafe + 3);
    EXPECT_EQ(UNI_strchr_utf8(kCafe, 'a'), kCafe + 1);
    // Searching for 0 finds the terminator, as the standard strchr does.
    EXPECT_EQ(UNI_strchr_utf8(kCafe, 0), kCafe + 5);
    EXPECT_EQ(UNI_strchr_utf8(kCafe, 'z'), nullptr);
    const char bad[] = "\xC3(";
    EXPECT_EQ(UNI_strchr_utf8(bad, '('), nullptr);  // the ill-formed sequence ends the search
}

TEST(UniUtf8Search, StrrchrStopsAtTheFirstIllFormedSequence) {
    const char text[] =
        "a\xC3\xA9"
        "a\xFF"
        "a";
    // The last 'a', at offset 5, lies behind the FF at 4 and is not reached, so the one at 3 is
    // the result.
    EXPECT_EQ(UNI_strrchr_utf8(text, 'a'), text + 3);
    EXPECT_EQ(UNI_strrchr_utf8(kAe, 0), kAe + 3);
    EXPECT_EQ(UNI_strrchr_utf8(kAe, 0xE9), kAe + 1);
}

TEST(UniUtf8Search, SpanCountsCharactersAndComplementSpanCountsBytes) {
    // The two units must not be mixed: the two é give 2 here, but 4 from strcspn on the next line.
    // Only the byte count can be added to a char pointer.
    EXPECT_EQ(UNI_strspn_utf8(kEEx, "\xC3\xA9"), 2u);
    EXPECT_EQ(UNI_strcspn_utf8(kEEx, "x"), 4u);
    EXPECT_EQ(UNI_strcspn_utf8(kEEx, "q"), 5u);
    // An ill-formed sequence in the accepted set ends the scan of the set.
    EXPECT_EQ(UNI_strspn_utf8("ab",
                              "\xFF"
                              "ab"),
              0u);
    // Here 'a' and 'b' are both found in the set before its scan gets to the FF.
    EXPECT_EQ(UNI_strspn_utf8("ab", "ab\xFF"), 2u);
}

TEST(UniUtf8Search, PbrkFindsTheFirstCharacterInTheSet) {
    // The order of the text decides, not that of the set: 'f' at offset 2 comes before é at 3. The
    // literal is split because 'f' is a hex digit and would extend the \xA9 escape.
    EXPECT_EQ(UNI_strpbrk_utf8(kCafe,
                               "\xC3\xA9"
                               "f"),
              kCafe + 2);
    EXPECT_EQ(UNI_strpbrk_utf8(kCafe, "xyz"), nullptr);
}

TEST(UniUtf8Search, StrstrIgnoresCaseByCharacter) {
    const char hay[] =
        "Stra\xC3\x9F"
        "e Caf\xC3\xA9";  // Straße Café
    EXPECT_EQ(UNI_strstr_ignorecase_utf8(hay, "CAF\xC3\x89"), hay + 8);
    // The needle's ẞ takes three bytes and the ß it matches takes two, so a match can differ from
    // the needle in byte length.
    EXPECT_EQ(UNI_strstr_ignorecase_utf8(hay,
                                         "\xE1\xBA\x9E"
                                         "E"),
              hay + 4);  // ẞE
    EXPECT_EQ(UNI_strstr_ignorecase_utf8(hay, ""), hay);
    EXPECT_EQ(UNI_strstr_ignorecase_utf8(hay, "cafes"), nullptr);
    EXPECT_EQ(UNI_strstr_ignorecase_utf8("", "a"), nullptr);
}

TEST(UniUtf8Search, TokenizerSplitsOnBytes) {
    char text[] = "a,b;;c";
    char* state = nullptr;
    std::vector<std::string> parts;
    // Only the first call passes the text; later ones pass null and go on from state. The adjacent
    // ";;" gives no empty token.
    for (char* tok = UNI_strtok_utf8(text, ",;", &state); tok;
         tok = UNI_strtok_utf8(nullptr, ",;", &state))
        parts.emplace_back(tok);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));
    char* none = nullptr;
    // With neither a text nor a saved position there is nothing to continue, and the result is
    // null.
    EXPECT_EQ(UNI_strtok_cp(nullptr, ",", &none), nullptr);
}

}  // namespace
