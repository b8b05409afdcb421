// The character iterator over UTF-8, UTF-16, UTF-32 and code-page texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_utf.h"

namespace {

// One step of a walk: offset and length are in bytes whatever the encoding, value is the decoded
// code point.
struct Seen {
    size_t offset;
    size_t length;
    uint32_t value;
    bool operator==(const Seen&) const = default;
};

// Collects the characters from the start up to, but not including, the terminator. The limit of 0
// stands for the present size of the text.
std::vector<Seen> walk_forward(const void* text, uint16_t cp) {
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_begin(text, 0, cp, &it);
    std::vector<Seen> seen;
    // A length of 0 marks an iterator that could not be set up; current equal to last means that
    // it stands on the terminator.
    while (it.length && it.current < it.last) {
        seen.push_back({size_t(it.current - it.start), it.length, UNI_chr_iterator_get(&it)});
        // A failed step leaves the iterator where it is, so going on would record the same
        // character for ever.
        if (!UNI_chr_iterator_next(&it)) break;
    }
    return seen;
}

// Starts on the terminator, so it has to step back before the first read, where walk_forward reads
// first and then steps. The walk ends when there is nothing left in front.
std::vector<Seen> walk_backward(const void* text, uint16_t cp) {
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_rbegin(text, 0, cp, &it);
    std::vector<Seen> seen;
    while (UNI_chr_iterator_prev(&it))
        seen.push_back({size_t(it.current - it.start), it.length, UNI_chr_iterator_get(&it)});
    return seen;
}

// Lets googletest print readable values when two walks differ. It must be in the namespace of Seen
// to be found, and it sets the stream back to decimal for later output.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.offset << "," << s.length << ",U+" << std::hex << s.value << std::dec
              << "}";
}

TEST(UniIterUtf8, WalksForwardAndBackward) {
    const char text[] = "a\xC3\xA9";
    const std::vector<Seen> forward = {{0, 1, 'a'}, {1, 2, 0xE9}};
    EXPECT_EQ(walk_forward(text, UNI_CP_UTF8), forward);
    const std::vector<Seen> backward = {{1, 2, 0xE9}, {0, 1, 'a'}};
    EXPECT_EQ(walk_backward(text, UNI_CP_UTF8), backward);
}

TEST(UniIterUtf8, StrayContinuationByteIsOneCharacterBackwards) {
    const char text[] = "a\xA9";
    // A9 cannot begin a character and the 'a' before it announces no continuation, so it stands
    // alone as U+FFFD.
    const std::vector<Seen> backward = {{1, 1, 0xFFFD}, {0, 1, 'a'}};
    EXPECT_EQ(walk_backward(text, UNI_CP_UTF8), backward);
}

TEST(UniIterUtf8, TruncatedSequenceIsSteppedOneByteAtATime) {
    // Exact-size heap block: any read past the terminator trips the sanitizer.
    const std::string bytes = "a\xE2\x82";
    char* text = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(text, bytes.c_str(), bytes.size() + 1);
    // E2 announces three bytes but only two are left, so E2 and 82 are each reported as U+FFFD of
    // length 1. The backward walk must find the same boundaries.
    const std::vector<Seen> forward = {{0, 1, 'a'}, {1, 1, 0xFFFD}, {2, 1, 0xFFFD}};
    EXPECT_EQ(walk_forward(text, UNI_CP_UTF8), forward);
    const std::vector<Seen> backward = {{2, 1, 0xFFFD}, {1, 1, 0xFFFD}, {0, 1, 'a'}};
    EXPECT_EQ(walk_backward(text, UNI_CP_UTF8), backward);

    UNI_chr_iterator it;
    // The result concerns only the first character, the 'a'; the broken sequence shows after the
    // next step.
    EXPECT_EQ(UNI_chr_iterator_const_set_begin(text, 0, UNI_CP_UTF8, &it), 1);
    ASSERT_EQ(UNI_chr_iterator_next(&it), 1);
    EXPECT_EQ(UNI_chr_iterator_is_valid_chr(&it), 0);
    // The raw byte can still be read although the character is not valid.
    EXPECT_EQ(UNI_chr_iterator_cp_get(&it), 0xE2u);
    std::free(text);
}

TEST(UniIterUtf8, SetUpReportsTheFirstCharactersLegality) {
    UNI_chr_iterator it;
    EXPECT_EQ(UNI_chr_iterator_const_set_begin("\xC3\xA9", 0, UNI_CP_UTF8, &it), 1);
    // The first byte is the lowest: C3 + (A9 << 8) = A9C3.
    EXPECT_EQ(UNI_chr_iterator_cp_get(&it), 0xA9C3u);  // bytes in memory order
    EXPECT_EQ(UNI_chr_iterator_const_set_begin("\xFF", 0, UNI_CP_UTF8, &it), 0);
    // A result of 0 does not by itself mean an unusable iterator: after an illegal first byte the
    // length is still 1, whereas after a null text the calls below have nothing to work on.
    EXPECT_EQ(it.length, 1);
    EXPECT_EQ(UNI_chr_iterator_const_set_begin(nullptr, 0, UNI_CP_UTF8, &it), 0);
    EXPECT_EQ(UNI_chr_iterator_next(&it), 0);
    EXPECT_EQ(UNI_chr_iterator_get(&it), 0u);
    // Starts at 9 so that the 0 checked below must have been written by the call.
    size_t len = 9;
    EXPECT_EQ(UNI_chr_iterator_get_addr(&it, &len), nullptr);
    EXPECT_EQ(len, 0u);
}

TEST(UniIterUtf8, TextWithoutTerminatorInsideTheLimitIsNotWalked) {
    char buf[3] = {'a', 'b', 'c'};
    UNI_chr_iterator it;
    // The limit counts the terminator too. None of the three bytes is zero, so set-up fails with
    // length 0, and stepping and inserting are refused.
    EXPECT_EQ(UNI_chr_iterator_set_begin(buf, sizeof(buf), UNI_CP_UTF8, &it), 0);
    EXPECT_EQ(it.length, 0);
    EXPECT_EQ(UNI_chr_iterator_next(&it), 0);
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 'x'), 0);
}

TEST(UniIterUtf8, NextAtTheTerminatorReturnsZero) {
    const char text[] = "a";
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_begin(text, 0, UNI_CP_UTF8, &it);
    // Moving from the last character onto the terminator still succeeds; only the step after that
    // returns 0.
    EXPECT_EQ(UNI_chr_iterator_next(&it), 1);
    EXPECT_EQ(it.current, it.last);
    EXPECT_EQ(UNI_chr_iterator_next(&it), 0);
    EXPECT_EQ(UNI_chr_iterator_get(&it), 0u);
}

TEST(UniIterUtf8, InsertBeyondTheLimitIsRefused) {
    char text[] = "ab";
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(text, 0, UNI_CP_UTF8, &it);  // limit: present size, 3
    // Inserting é would need 5 bytes against the limit of 3. A refused edit changes neither the
    // text nor the position.
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0xE9), 0);
    EXPECT_EQ(UNI_chr_iterator_cp_insert(&it, 0xA9C3), 0);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(it.current, text);
}

TEST(UniIterUtf8, InsertReplaceAndEraseKeepTheTextWhole) {
    char buf[16] = "ac";
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(buf, sizeof(buf), UNI_CP_UTF8, &it);
    ASSERT_EQ(UNI_chr_iterator_next(&it), 1);
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0xE9), 1);
    EXPECT_STREQ(buf,
                 "a\xC3\xA9"
                 "c");
    EXPECT_EQ(UNI_chr_iterator_get(&it), uint32_t('c'));  // just after the inserted one
    // last moves with the terminator: 2 + 2 bytes of é = 4. A caller must not keep an old copy of
    // it across an edit.
    EXPECT_EQ(it.last, buf + 4);

    EXPECT_EQ(UNI_chr_iterator_replace(&it, 0x20AC), 1);  // c -> €
    EXPECT_STREQ(buf, "a\xC3\xA9\xE2\x82\xAC");
    // After a replacement the iterator stays on the new character and takes over its length.
    EXPECT_EQ(it.length, 3);

    ASSERT_EQ(UNI_chr_iterator_prev(&it), 1);
    // The following character moves into the gap and becomes the current one, so no step is needed
    // after an erase.
    EXPECT_EQ(UNI_chr_iterator_erase(&it), 1);
    EXPECT_STREQ(buf, "a\xE2\x82\xAC");
    EXPECT_EQ(UNI_chr_iterator_get(&it), 0x20ACu);

    // Appending at the terminator.
    while (UNI_chr_iterator_next(&it)) {
    }
    EXPECT_EQ(UNI_chr_iterator_cp_insert(&it, 'z'), 1);
    EXPECT_STREQ(buf,
                 "a\xE2\x82\xAC"
                 "z");
    // The insertion has left the iterator behind the 'z', on the terminator again.
    EXPECT_EQ(UNI_chr_iterator_erase(&it), 0);  // nothing to erase at the terminator
    EXPECT_EQ(UNI_chr_iterator_replace(&it, 'q'), 0);
}

TEST(UniIterUtf8, SubstitutesWhatUtf8CannotHold) {
    char buf[16] = "";
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(buf, sizeof(buf), UNI_CP_UTF8, &it);
    // 1 means stored as asked, 2 stored as a substitute, 0 not stored. A surrogate such as D800
    // and a value above 10FFFF both become U+FFFD.
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0xD800), 2);
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0x110000), 2);
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0x1F600), 1);
    // The characters come out in call order because each insertion moves the iterator past what it
    // wrote.
    EXPECT_STREQ(buf, "\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80");
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0), 0);  // would cut the text
    EXPECT_EQ(UNI_chr_iterator_cp_insert(&it, 0), 0);
}

TEST(UniIterUtf8, ReadOnlyIteratorRefusesEdits) {
    char text[] = "abc";
    UNI_chr_iterator it;
    // The limit of 16 would leave room, so the refusals below come from the read-only set-up and
    // not from lack of space.
    UNI_chr_iterator_const_set_begin(text, 16, UNI_CP_UTF8, &it);
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 'x'), 0);
    EXPECT_EQ(UNI_chr_iterator_cp_replace(&it, 'x'), 0);
    EXPECT_EQ(UNI_chr_iterator_erase(&it), 0);
    EXPECT_STREQ(text, "abc");
}

TEST(UniIterUtf8, GrowingReplacementMustFitTheLimit) {
    char text[8] = "abc";
    UNI_chr_iterator it;
    // The limit of 5 decides, not the 8 bytes of the array. "abc" takes 4 of them with its
    // terminator, which leaves one byte for growth.
    UNI_chr_iterator_set_begin(text, 5, UNI_CP_UTF8, &it);
    ASSERT_EQ(UNI_chr_iterator_next(&it), 1);
    EXPECT_EQ(UNI_chr_iterator_replace(&it, 0x20AC), 0);  // 3 bytes for 1: needs 6
    EXPECT_EQ(UNI_chr_iterator_replace(&it, 0xE9), 1);    // 2 bytes for 1: needs 5
    EXPECT_STREQ(text,
                 "a\xC3\xA9"
                 "c");
}

TEST(UniIterUtf16, WalksAndEditsUnits) {
    char16_t buf[8] = u"ab";
    EXPECT_EQ(walk_forward(buf, UNI_CP_UTF16), (std::vector<Seen>{{0, 2, 'a'}, {2, 2, 'b'}}));
    EXPECT_EQ(walk_backward(buf, UNI_CP_UTF16), (std::vector<Seen>{{2, 2, 'b'}, {0, 2, 'a'}}));
    UNI_chr_iterator it;
    // Set at the end, the iterator stands on the terminator, so insertions append. Its length
    // there is still one unit, 2 bytes.
    UNI_chr_iterator_set_rbegin(buf, sizeof(buf), UNI_CP_UTF16, &it);
    EXPECT_EQ(it.length, 2);
    // An iterator step is one unit, so U+FFFD is stored instead of a surrogate pair.
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0x1F600), 2);  // no room in one unit
    EXPECT_EQ(UNI_chr_iterator_insert(&it, 0x20AC), 1);
    EXPECT_EQ(std::u16string(buf), u"ab\xFFFD\x20AC");
    // A raw code wider than the unit is refused, not substituted as a code point would be.
    EXPECT_EQ(UNI_chr_iterator_cp_insert(&it, 0x10000), 0);
}

TEST(UniIterUtf32, WalksAndEditsUnits) {
    char32_t buf[8] = U"a\U0001F600";
    EXPECT_EQ(walk_forward(buf, UNI_CP_UTF32), (std::vector<Seen>{{0, 4, 'a'}, {4, 4, 0x1F600}}));
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(buf, sizeof(buf), UNI_CP_UTF32, &it);
    EXPECT_EQ(UNI_chr_iterator_replace(&it, 0x1F601), 1);
    // The replacement stays current, so this removes U+1F601 and leaves the second character alone
    // in the text.
    EXPECT_EQ(UNI_chr_iterator_erase(&it), 1);
    EXPECT_EQ(std::u32string(buf), U"\U0001F600");
}

TEST(UniIterCodePage, DoubleByteCharactersAreOneStep) {
    // 932: 82 A0 is HIRAGANA LETTER A, 82 82 FULLWIDTH LATIN SMALL LETTER B.
    const char text[] =
        "\x82\x82\x82\xA0"
        "a";
    // 82 occurs both as lead and as trail byte, so its role depends on its place: the bytes pair
    // as 82 82, 82 A0.
    const std::vector<Seen> forward = {{0, 2, 0xFF42}, {2, 2, 0x3042}, {4, 1, 'a'}};
    EXPECT_EQ(walk_forward(text, 932), forward);
    // Going backwards, the byte in front of A0 does not settle the pairing, because the whole run
    // of 82 bytes matters; the pairs must match the forward walk.
    const std::vector<Seen> backward = {{4, 1, 'a'}, {2, 2, 0x3042}, {0, 2, 0xFF42}};
    EXPECT_EQ(walk_backward(text, 932), backward);

    UNI_chr_iterator it;
    EXPECT_EQ(UNI_chr_iterator_const_set_begin(text, 0, 932, &it), 1);  // lead byte first
    EXPECT_EQ(UNI_chr_iterator_cp_get(&it), 0x8282u);
    // On this double-byte page set-up reports whether the text begins with a lead byte, so a plain
    // 'a' gives 0, unlike in UTF-8.
    EXPECT_EQ(UNI_chr_iterator_const_set_begin("a", 0, 932, &it), 0);
}

TEST(UniIterCodePage, LoneLeadByteAtTheEndIsNotAValidCharacter) {
    const char text[] = "a\x82";
    UNI_chr_iterator it;
    UNI_chr_iterator_const_set_begin(text, 0, 932, &it);
    ASSERT_EQ(UNI_chr_iterator_next(&it), 1);
    // The terminator is not taken as a trail byte, so the lead byte stands alone with length 1.
    EXPECT_EQ(it.length, 1);
    EXPECT_EQ(UNI_chr_iterator_is_valid_chr(&it), 0);
    const char twoLeads[] = "\x82\x82";
    UNI_chr_iterator_const_set_begin(twoLeads, 0, 932, &it);
    EXPECT_EQ(UNI_chr_iterator_is_valid_chr(&it), 0);
}

TEST(UniIterCodePage, TwoByteCodesAreStoredLeadByteFirst) {
    char buf[8] = "a";
    UNI_chr_iterator it;
    UNI_chr_iterator_set_begin(buf, sizeof(buf), 932, &it);
    // The high byte 82 goes first into memory, the opposite of UTF-8 codes, where A9C3 stands for
    // the bytes C3 A9.
    EXPECT_EQ(UNI_chr_iterator_cp_insert(&it, 0x82A0), 1);
    EXPECT_STREQ(buf,
                 "\x82\xA0"
                 "a");
    // The insertion moved on to the 'a', so one step back returns to the new pair.
    ASSERT_EQ(UNI_chr_iterator_prev(&it), 1);
    EXPECT_EQ(UNI_chr_iterator_replace(&it, 0x3044), 1);  // HIRAGANA LETTER I, 82 A2
    EXPECT_STREQ(buf,
                 "\x82\xA2"
                 "a");
    // The substitute 7F takes one byte in place of two, so the rest of the text moves down by one.
    EXPECT_EQ(UNI_chr_iterator_replace(&it, 0x20AC), 2);  // no euro sign in 932
    EXPECT_STREQ(buf,
                 "\x7F"
                 "a");
}

TEST(UniIterCodePage, Vietnamese1258ComposesVowelAndToneMark) {
    const char text[] =
        "\x61\xD2"
        "b";
    // The base letter 61 and the tone mark D2 are read together as U+1EA3, one step of two bytes.
    // The literal is split because 'b' is a hex digit and would extend the \xD2 escape.
    const std::vector<Seen> forward = {{0, 2, 0x1EA3}, {2, 1, 'b'}};
    EXPECT_EQ(walk_forward(text, 1258), forward);
    const std::vector<Seen> backward = {{2, 1, 'b'}, {0, 2, 0x1EA3}};
    EXPECT_EQ(walk_backward(text, 1258), backward);
    UNI_chr_iterator it;
    EXPECT_EQ(UNI_chr_iterator_const_set_begin(text, 0, 1258, &it), 1);
    // The base letter is the high byte of the code, in the same order as for double-byte pages.
    EXPECT_EQ(UNI_chr_iterator_cp_get(&it), 0x61D2u);
}

TEST(UniIterCodePage, SingleBytePagesDecodeThroughTheirTables) {
    const char text[] =
        "\x80"
        "a";
    // Byte 80 is the euro sign in 1252, so the value comes from the page's table and not from the
    // byte itself.
    const std::vector<Seen> forward = {{0, 1, 0x20AC}, {1, 1, 'a'}};
    EXPECT_EQ(walk_forward(text, 1252), forward);
}

}  // namespace
