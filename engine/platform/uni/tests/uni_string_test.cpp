/*
 * Pins the behaviour of UNI::String, a UTF-8 string one pointer wide that is null, holds up to six
 * bytes inline, or refers to a heap block that copies share until one of them writes. Sharing and
 * form changes do not show in the text, so the tests read them from isShort(), capacity() and the
 * address that cString() returns. Each test builds its own strings, so the tests need no
 * particular order. The table-driven ones name the failing case in the message. Empty, null,
 * ill-formed and self-referencing input is tested beside ordinary text.
 */
#include "engine/platform/uni/uni_string.h"

#include <atomic>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace UNI {
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of String.
// The quotes make empty strings and trailing spaces visible in failure messages.
void PrintTo(const String& s, std::ostream* os) { *os << '"' << s << '"'; }
}  // namespace UNI

namespace {

using UNI::String;

// The storage a string's text lives in; equal for strings sharing a block.
const void* storageOf(const String& s) { return s.cString(); }

// The same word holds either the inline text or the reference to a block. With eight-byte
// pointers, six text bytes leave two for the terminator and anything else the inline form must
// record.
TEST(UniString, Layout_IsOneWord) {
    static_assert(sizeof(String) == sizeof(void*));
    String s("abcdefghij");
    EXPECT_EQ(sizeof(s), sizeof(void*));
}

TEST(UniString, Inline_SixBytesStayInlineAndSeventhMovesToExactBlock) {
    String s("abcdef");
    EXPECT_TRUE(s.isShort());
    EXPECT_EQ(s.capacity(), 6u);
    EXPECT_EQ(s.size(), 6u);
    // The seventh byte no longer fits inline, so the text moves to a block sized for exactly 7
    // bytes, with no spare room.
    s += 'g';
    EXPECT_FALSE(s.isShort());
    EXPECT_EQ(s.capacity(), 7u);
    EXPECT_STREQ(s.cString(), "abcdefg");
    EXPECT_FALSE(String("abcdefg").isShort());
}

TEST(UniString, Construct_FromTextWithLength) {
    // An explicit length is taken as given, so a NUL after the first byte stays in the string and
    // counts towards its size.
    String withNul("a\0b", 3);
    EXPECT_EQ(withNul.size(), 3u);
    // Four bytes are compared for a size of three, so the terminator after the text is checked
    // too.
    EXPECT_EQ(std::memcmp(withNul.cString(), "a\0b", 4), 0);
    EXPECT_EQ(String("abcdef", 2), "ab");
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).empty());
    EXPECT_TRUE(String("abc", 0).empty());
    // Text whose first byte is NUL counts as empty whatever length is passed, unlike the string
    // above with its NUL in the middle.
    EXPECT_TRUE(String("\0abc", 4).empty());
    EXPECT_EQ(String(3, 'x'), "xxx");
    EXPECT_EQ(String(10, 'y').size(), 10u);
    EXPECT_EQ(String('q'), "q");
    EXPECT_EQ(String(std::string("std")), "std");
}

TEST(UniString, Construct_FromUtf16AndUtf32) {
    // One source unit can become several bytes: é gives two, € three and U+1F600 four.
    EXPECT_EQ(String(u'é'), "é");
    EXPECT_EQ(String(U'€'), "€");
    EXPECT_EQ(String(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(String(u"aé€"), "aé€");
    // The length counts source units, not resulting bytes: two UTF-16 units here become three
    // bytes of UTF-8.
    EXPECT_EQ(String(u"aé€", 2), "aé");
    EXPECT_EQ(String(U"x€y"), "x€y");
    EXPECT_EQ(String(U"x€y", 1), "x");
    EXPECT_TRUE(String(static_cast<const char16_t*>(nullptr)).empty());
    String s;
    s = u"Zürich";
    EXPECT_EQ(s, "Zürich");
    s = U"Ωmega";
    EXPECT_EQ(s, "Ωmega");
    // Assigning a null pointer empties the string; it does not keep the old text.
    s = static_cast<const char32_t*>(nullptr);
    EXPECT_TRUE(s.empty());
}

TEST(UniString, Construct_FromCodePage) {
    const char cp1252[] = {'\x80', 'a', '\0'};
    // A length of -1 means the text ends at its NUL. Byte 0x80 is the euro sign in code page 1252.
    EXPECT_EQ(String::fromCodePage(1252, cp1252, -1), "€a");
    EXPECT_EQ(String::fromCodePage(1252, cp1252, 1), "€");
    // The length counts source bytes: h takes one and é two, so 3 ends exactly after é.
    EXPECT_EQ(String::fromCodePage(65001, "héllo", 3), "hé");
    EXPECT_TRUE(String::fromCodePage(1252, nullptr, -1).empty());
}

// Reaches emptiness by five routes that leave different forms behind. Content, comparison and
// cString() must not reveal which form it is; only isShort() and capacity() may.
TEST(UniString, Empty_AllEmptyFormsAreEqualAndNeverNull) {
    String null;
    String assignedEmpty("abc");
    assignedEmpty = "";
    String erased("a long text beyond six");
    erased.erase(0);
    String inlineEmpty("ab");
    inlineEmpty.clear();
    // Reserving on a null string gives a block with room for 20 bytes and no text, a form that
    // must still compare equal to the others.
    String blockZero;
    blockZero.reserve(20);

    const String* all[] = {&null, &assignedEmpty, &erased, &inlineEmpty, &blockZero};
    for (const String* a : all) {
        ASSERT_NE(a->cString(), nullptr);
        EXPECT_STREQ(a->cString(), "");
        EXPECT_TRUE(a->empty());
        EXPECT_TRUE(*a == "");
        // A null pointer compares as empty text, on either side of the operator.
        EXPECT_TRUE(*a == static_cast<const char*>(nullptr));
        EXPECT_TRUE(static_cast<const char*>(nullptr) == *a);
        for (const String* b : all) EXPECT_TRUE(*a == *b);
    }
    // The null form owns no storage and reports capacity 0, yet cString() above still returned a
    // valid pointer to an empty string.
    EXPECT_EQ(null.capacity(), 0u);
    EXPECT_TRUE(inlineEmpty.isShort());  // clear keeps the inline form
    EXPECT_EQ(erased.capacity(), 0u);    // a released block leaves the null form
    EXPECT_EQ(blockZero.capacity(), 20u);
}

// Index 3 is where the terminator stands and 1000 is far past the text. Both give NUL, so callers
// may look ahead without checking the size first.
TEST(UniString, Index_OutOfRangeGivesNul) {
    String s("abc");
    EXPECT_EQ(s[1], 'b');
    EXPECT_EQ(s[3], '\0');
    EXPECT_EQ(s[1000], '\0');
    EXPECT_EQ(String()[0], '\0');
}

// Runs five different kinds of write on a copy. Each has to give the copy its own block first, or
// the change would appear in the original as well.
TEST(UniString, Copy_SharesBlockUntilOneWrites) {
    struct Writer {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and fit in the
        // table.
        void (*write)(String&);
        const char* expected;
    };
    // The trim case has no white space to remove, so its expected text equals the original: a
    // write that changes nothing must also leave both strings intact.
    const Writer kWriters[] = {
        {"append", [](String& s) { s.append("!", 1); }, "shared long text!"},
        {"data", [](String& s) { s.data()[0] = 'S'; }, "Shared long text"},
        {"erase", [](String& s) { s.erase(6, 5); }, "shared text"},
        {"replace", [](String& s) { s.replace("long", "short"); }, "shared short text"},
        {"trim", [](String& s) { s.trimRight(); }, "shared long text"},
    };
    for (const Writer& w : kWriters) {
        String a("shared long text");
        String b(a);
        // Confirms that the block really is shared before the write; without this the checks below
        // would pass for plain deep copies too.
        EXPECT_EQ(storageOf(a), storageOf(b)) << w.name;
        w.write(b);
        EXPECT_EQ(a, "shared long text") << w.name;
        EXPECT_EQ(b, w.expected) << w.name;
    }
}

// Inline text lives inside the object itself, so cString() gives a different address for each copy
// and there is nothing to detach before a write.
TEST(UniString, Copy_InlineIsCopiedNotShared) {
    String a("abc");
    String b(a);
    EXPECT_NE(storageOf(a), storageOf(b));
    b += "d";
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "abcd");
}

TEST(UniString, Assign_EqualContentKeepsTargetsOwnBlock) {
    String target("the same long text");
    String source("the same long text");
    const void* before = storageOf(target);
    // The texts are equal, so the assignment leaves the target on its own block and does not
    // switch it to the source's. The two addresses therefore stay different.
    target = source;
    EXPECT_EQ(storageOf(target), before);
    EXPECT_NE(storageOf(target), storageOf(source));

    String other("a different long text");
    target = other;
    EXPECT_EQ(storageOf(target), storageOf(other));  // now shared
    // The reference keeps the self-assignment from being obvious to the compiler, which might
    // otherwise warn about it.
    String& same = target;
    target = same;  // self-assignment changes nothing
    EXPECT_EQ(target, "a different long text");
}

TEST(UniString, Assign_EmptyBlockIsNotShared) {
    String a;
    // This gives a string with capacity 32 and no text. Assigning or copying it yields the null
    // form with capacity 0, so the reservation stays with its owner.
    a.reserve(32);
    String b("x long value here");
    b = a;
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.capacity(), 0u);
    String c(a);
    EXPECT_EQ(c.capacity(), 0u);
}

TEST(UniString, Assign_TextIntoSharedBlockLeavesOtherOwner) {
    String a("first long content");
    String b(a);
    // The block still belongs to a as well, so the new text must not be written over it in place.
    b = "second";
    EXPECT_EQ(a, "first long content");
    EXPECT_EQ(b, "second");
    // The source pointer lies inside the string being assigned. The text must be read before its
    // storage is overwritten or released: "second" from offset 3 is "ond".
    b = b.cString() + 3;  // from its own text
    EXPECT_EQ(b, "ond");
}

// A move hands over the word itself. The block keeps its address, and the source falls back to the
// null form, so only one of the two still refers to the block.
TEST(UniString, Move_TakesWordAndLeavesSourceNull) {
    String a("moved long text value");
    const void* storage = storageOf(a);
    String b(std::move(a));
    EXPECT_EQ(storageOf(b), storage);
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(a.capacity(), 0u);
    String& self = b;
    // A move that took the word and then cleared its source would lose the text here, so moving a
    // string onto itself has to leave it alone.
    b = std::move(self);
    EXPECT_EQ(b, "moved long text value");
}

TEST(UniString, Reserve_FollowsFormsAndNeverShrinks) {
    String s;
    // From the null form, a request of up to six bytes selects the inline form, whose capacity is
    // 6 whatever smaller number was asked for.
    s.reserve(3);
    EXPECT_TRUE(s.isShort());
    EXPECT_EQ(s.capacity(), 6u);
    s = "abc";
    // 40 bytes cannot fit inline, so the three characters move to a block with the capacity
    // requested, and the text is kept.
    s.reserve(40);
    EXPECT_FALSE(s.isShort());
    EXPECT_EQ(s.capacity(), 40u);
    EXPECT_EQ(s, "abc");
    // A request below the current capacity keeps the block as it is.
    s.reserve(10);
    EXPECT_EQ(s.capacity(), 40u);
    String t(s);
    t.reserve(10);  // detaches even without growing
    EXPECT_NE(storageOf(s), storageOf(t));
}

TEST(UniString, SetSize_AfterWritingThroughData) {
    String s;
    // The room has to exist before data() is called, because writing through the pointer cannot
    // grow the string.
    s.reserve(12);
    char* p = s.data();
    // 13 bytes are the 12 characters and their terminator.
    std::memcpy(p, "hello world!", 13);
    // Writes through the pointer do not update the length, so it is set by hand afterwards.
    s.setSize(12);
    EXPECT_EQ(s, "hello world!");
    String n;
    // data() must return memory that can be written, which the null form does not have, so the
    // call changes the string's form even though nothing is written.
    EXPECT_STREQ(n.data(), "");  // the null form takes the empty inline form
    EXPECT_TRUE(n.isShort());
}

TEST(UniString, FreeCountedRef_LeavesInlineUntouched) {
    String s("abc");
    // Inline text has no block to give up, so the call does nothing here. On the block string
    // below it drops the reference and leaves the null form.
    s.freeCountedRef();
    EXPECT_EQ(s, "abc");
    String b("a long enough text");
    b.freeCountedRef();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.capacity(), 0u);
}

// The source pointer lies in the string's own storage and three different moves replace that
// storage: inline to block, block to larger block, and shared to private. The source bytes must be
// copied before the old storage goes away.
TEST(UniString, Append_FromOwnTextEvenWhenStorageMoves) {
    String s("abcdef");
    s.append(s.cString() + 1, 3);  // inline to block
    EXPECT_EQ(s, "abcdefbcd");
    // Appending the whole text to itself takes the size from 9 to 18 bytes, so the source has to
    // stay readable while the larger block is filled.
    s.append(s.cString(), s.size());  // block grows
    EXPECT_EQ(s, "abcdefbcdabcdefbcd");
    String shared(s);
    // Offset 9 is the start of the second half, so "ab" is added and the size becomes 20. The
    // other owner keeps its 18 bytes.
    s.append(s.cString() + 9, 2);  // detach and grow
    EXPECT_EQ(s, "abcdefbcdabcdefbcdab");
    EXPECT_EQ(shared, "abcdefbcdabcdefbcd");
}

TEST(UniString, Append_VariantsAndIgnoredInput) {
    String s("a");
    s.append("bcd", 2);
    s += "e";
    s += String("f");
    s += 'g';
    EXPECT_EQ(s, "abcefg");
    // Four kinds of ignored input: a null pointer even with a count, a count of zero, text
    // starting with NUL despite its count of 4, and a null pointer given to +=.
    s.append(nullptr, 3);
    s.append("xyz", 0);
    s.append("\0xyz", 4);
    s += static_cast<const char*>(nullptr);
    EXPECT_EQ(s, "abcefg");
    EXPECT_EQ(String("ab") + String("cd"), "abcd");
    EXPECT_EQ(String("ab") + "cdefgh", "abcdefgh");
    EXPECT_EQ(String("ab") + 'c', "abc");
    EXPECT_EQ(String() + String(), "");
}

// Built a byte at a time from the null form through the inline form and
// growing blocks, with every byte value but NUL (those above 0x7F are
// negative chars), and a copy taken part way that must keep its text.
TEST(UniString, Append_ByteAtATimeMatchesTheBytes) {
    String s;
    // A NUL character adds nothing, so the string stays empty and the size does not count it.
    s += '\0';
    EXPECT_EQ(s.size(), 0u);
    EXPECT_STREQ(s.cString(), "");
    std::string expected;
    String copy;
    for (int i = 0; i < 600; ++i) {
        // The values run from 1 to 255 and start again: i = 254 gives 255 and i = 255 gives 1, so
        // no NUL is produced.
        const char c = static_cast<char>(1 + i % 255);
        s += c;
        expected += c;
        ASSERT_EQ(s.size(), expected.size());
        // One byte more than the text is compared, so the terminator is checked after every
        // append.
        ASSERT_EQ(std::memcmp(s.cString(), expected.c_str(), expected.size() + 1), 0) << i;
        EXPECT_EQ(s.isShort(), expected.size() <= 6) << i;
        // At this point 151 bytes have been appended. The copy can share the block, so the next
        // append to s has to leave the copy's text and terminator alone.
        if (i == 150) copy = s;
    }
    EXPECT_EQ(copy.size(), 151u);
    EXPECT_EQ(std::memcmp(copy.cString(), expected.c_str(), 151), 0);
    // A later append that wrote into a shared block would put its byte where this terminator
    // stands.
    EXPECT_EQ(copy.cString()[151], '\0');
}

TEST(UniString, Format_ReplacesContent) {
    String s("old content that is long");
    // %5s pads x to five columns with four spaces, and the two-byte é passes through unchanged.
    s.format("%s-%d-%5s|", "é", 42, "x");
    EXPECT_EQ(s, "é-42-    x|");
    s.format("%s", "");
    EXPECT_TRUE(s.empty());
    s = "keep";
    // A null format is ignored and keeps the text, whereas the empty result above clears it.
    s.format(nullptr);
    EXPECT_EQ(s, "keep");
    s.format("%hd", 1);  // a failing format empties the string
    EXPECT_TRUE(s.empty());
}

// Both arguments point into the string being replaced, so the result must be complete before the
// old text is overwritten or freed. The 18 bytes become 37.
TEST(UniString, Format_MayUseItsOwnText) {
    String s("a fairly long path");
    s.format("%s/%s", s.cString(), s.cString());
    EXPECT_EQ(s, "a fairly long path/a fairly long path");
}

TEST(UniString, Compare_EqualityAndOrder) {
    EXPECT_TRUE(String("abc") == String("abc"));
    EXPECT_TRUE(String("abc") != "abd");
    EXPECT_TRUE("abc" == String("abc"));
    EXPECT_TRUE("abd" != String("abc"));
    EXPECT_TRUE(String("abc") < String("abd"));
    EXPECT_TRUE(String("ab") < "abc");
    // The comparison is 0x7A against 0xC3. As signed chars the second would be negative and the
    // order would turn round.
    EXPECT_TRUE(String("z") < "\xC3\xA9");  // unsigned byte order
    EXPECT_FALSE(String("abc") < "abc");
    // Equality stops at the first NUL.
    EXPECT_TRUE(String("ab\0c", 4) == "ab");
}

TEST(UniString, Compare_WithCountsOfCharacters) {
    struct Case {
        const char* self;
        const char* other;
        // Counts characters of the tested string, not bytes, and npos compares the whole text. In
        // "éa" against "éb", 1 covers both bytes of é and stops before the differing letters.
        uint64_t n;
        // Checked for equality, so compare must return exactly -1, 0 or 1 and not just the right
        // sign.
        int32_t expected;
    };
    const Case kCases[] = {
        {"", "", String::npos, 0},
        {"", "a", String::npos, -1},
        {"a", "", String::npos, 1},
        {"a", nullptr, String::npos, 1},
        {"", nullptr, String::npos, 0},
        {"abc", "abd", String::npos, -1},
        {"abd", "abc", String::npos, 1},
        {"abc", "abc", String::npos, 0},
        {"abc", "abd", 2, 0},
        {"éa", "éb", 1, 0},  // one character is two bytes here
        {"éa", "éb", 2, -1},
        {"abc", "ab", 3, 1},
        {"ab", "abc", 5, 0},  // only this string's characters are compared
    };
    for (const Case& c : kCases)
        EXPECT_EQ(String(c.self).compare(c.other, c.n), c.expected)
            << c.self << " " << (c.other ? c.other : "null");
}

TEST(UniString, CaseInsensitiveCompare) {
    EXPECT_EQ(String("ABC").caseInsensitiveCompare("abc"), 0);
    // Folding works character by character, so ß does not match the two letters SS.
    EXPECT_EQ(String("straße").caseInsensitiveCompare("STRASSE") != 0, true);
    EXPECT_EQ(String("ÉCOLE").caseInsensitiveCompare("école"), 0);
    // The limit of 3 leaves the differing X and Y out of the comparison.
    EXPECT_EQ(String("abcX").caseInsensitiveCompare("ABCY", 3), 0);
    EXPECT_LT(String("abc").caseInsensitiveCompare("abd"), 0);
    // When one text is a prefix of the other, the longer one is greater and the result is exactly
    // 1 or -1. Null counts as empty text, as the last check shows.
    EXPECT_EQ(String("abc").caseInsensitiveCompare("ab"), 1);
    EXPECT_EQ(String("ab").caseInsensitiveCompare("abc"), -1);
    EXPECT_EQ(String().caseInsensitiveCompare("a"), -1);
    EXPECT_EQ(String().caseInsensitiveCompare(""), 0);
    EXPECT_EQ(String("a").caseInsensitiveCompare(nullptr), 1);
}

TEST(UniString, Find_FirstOf) {
    // Results are byte offsets, not character numbers: é fills bytes 1 and 2, so the first slash
    // is found at 3.
    String s("aé/b/cé");
    EXPECT_EQ(s.findFirstOf('/'), 3u);
    EXPECT_EQ(s.findFirstOf('/', 4), 5u);
    EXPECT_EQ(s.findFirstOf('z'), String::npos);
    EXPECT_EQ(s.findFirstOf('/', 100), String::npos);
    EXPECT_EQ(s.findFirstOf(static_cast<char>(0xE9)), 1u);  // the byte's value as a code point
    // An ill-formed sequence ends the search.
    EXPECT_EQ(String("a\xC3(b").findFirstOf('('), String::npos);
    // 0xE2 announces a three-byte character but the text ends there, so the search stops without
    // reading on.
    EXPECT_EQ(String("a\xE2").findFirstOf('x'), String::npos);

    EXPECT_EQ(String("abc").findFirstOf("b", 10), String::npos);
    // The text argument is searched for as a whole, not as a set of characters. From offset 2 a
    // set search would stop at the c there, while the next full "bc" starts at 4.
    EXPECT_EQ(String("abcabc").findFirstOf("bc"), 1u);
    EXPECT_EQ(String("abcabc").findFirstOf("bc", 2), 4u);
    EXPECT_EQ(String("abc").findFirstOf(""), String::npos);
    EXPECT_EQ(String("abc").findFirstOf(static_cast<const char*>(nullptr)), String::npos);
    EXPECT_EQ(String("abc").findFirstOf("abcd"), String::npos);
}

TEST(UniString, Find_AnyAndLast) {
    String s("a/b\\c/d");
    // Here the argument is a set: the slash at 1 matches although the backslash is listed first,
    // because position in the text decides.
    EXPECT_EQ(s.findFirstOfAny("\\/"), 1u);
    EXPECT_EQ(s.findFirstOfAny("\\/", 2), 3u);
    EXPECT_EQ(s.findFirstOfAny("x\\", 0, 1), String::npos);  // only the first setLen bytes
    EXPECT_EQ(s.findFirstOfAny(""), String::npos);
    EXPECT_EQ(s.findFirstOfAny(nullptr), String::npos);
    EXPECT_EQ(s.findLastOfAny("\\/"), 5u);
    EXPECT_EQ(s.findLastOfAny("\\/", 4), 3u);
    EXPECT_EQ(s.findLastOfAny("xyz"), String::npos);

    String path("a/b/c");
    EXPECT_EQ(path.findLastOf('/'), 3u);
    EXPECT_EQ(path.findLastOf('/', String::npos), 3u);
    // The second argument bounds the backward search. The slash at 3 lies beyond 2, so the one at
    // 1 is the answer; a bound of 0 leaves no slash to find.
    EXPECT_EQ(path.findLastOf('/', 2), 1u);
    EXPECT_EQ(path.findLastOf('/', 0), String::npos);
    EXPECT_EQ(String().findLastOf('/'), String::npos);

    String t("abcabc");
    EXPECT_EQ(t.findLastOf("bc"), 4u);
    // The match at 4 lies beyond the bound of 3, so the earlier one at 1 is returned.
    EXPECT_EQ(t.findLastOf("bc", 3), 1u);
    EXPECT_EQ(t.findLastOf("abcabcd"), String::npos);
    EXPECT_EQ(t.findLastOf(""), String::npos);
}

TEST(UniString, SubStringAndErase) {
    String s("hello world");
    EXPECT_EQ(s.subString(6), "world");
    EXPECT_EQ(s.subString(0, 5), "hello");
    // A count larger than what remains is cut to the end of the text, and a start equal to the
    // size gives an empty string.
    EXPECT_EQ(s.subString(6, 100), "world");
    EXPECT_TRUE(s.subString(11).empty());
    EXPECT_TRUE(s.subString(3, 0).empty());

    String e("hello world");
    e.erase(5, 6);
    EXPECT_EQ(e, "hello");
    e.erase(1, String::npos);
    EXPECT_EQ(e, "h");
    // A start past the end and a count of zero both leave the text alone.
    e.erase(5);
    e.erase(0, 0);
    EXPECT_EQ(e, "h");
    String inl("abc");
    inl.erase(0);
    EXPECT_TRUE(inl.isShort());  // inline strings stay inline when emptied
    EXPECT_TRUE(inl.empty());
}

// Leading and doubled separators produce empty parts, but a trailing one does not, and empty text
// gives no parts at all.
TEST(UniString, Split_Parts) {
    struct Case {
        const char* text;
        // Taken as a code point, so the byte 0xE9 splits at the two-byte é.
        char separator;
        // When the limit is reached the rest is dropped, not joined to the last part: "a,b,c" with
        // 2 gives a and b.
        uint64_t maxParts;
        std::vector<const char*> parts;
    };
    const Case kCases[] = {
        {"a,b", ',', String::npos, {"a", "b"}},
        {"a,,b", ',', String::npos, {"a", "", "b"}},
        {"a,,b,", ',', String::npos, {"a", "", "b"}},
        {",a", ',', String::npos, {"", "a"}},
        {"a,", ',', String::npos, {"a"}},
        {"", ',', String::npos, {}},
        {"a,b,c", ',', 2, {"a", "b"}},
        {"é,€,x", ',', String::npos, {"é", "€", "x"}},
        {"xéyéz", static_cast<char>(0xE9), String::npos, {"x", "y", "z"}},
        {"a\xFF,b", ',', String::npos, {"a\xFF,b"}},  // stops at an ill-formed sequence
    };
    for (const Case& c : kCases) {
        std::vector<String> parts = String(c.text).split(c.separator, c.maxParts);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same counter.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.text;
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(parts[i], c.parts[i]) << c.text << " part " << i;
    }
}

TEST(UniString, Replace_FirstOrAll) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* with;
        uint64_t startChar;
        // When false, only the first match at or after the start is replaced: "xxxx" from 2
        // becomes "xxyx".
        bool all;
        const char* expected;
    };
    // Matches are taken left to right without overlap, and inserted text is not searched again.
    // "aaaa" therefore holds two matches of "aa", and replacing a with aa in "aaa" ends at six
    // letters.
    const Case kCases[] = {
        {"aaaa", "aa", "b", 0, true, "bb"},
        {"aaa", "a", "aa", 0, true, "aaaaaa"},
        {"xxxx", "x", "y", 2, false, "xxyx"},
        {"abc", "abcd", "x", 0, true, "abc"},  // pattern longer than the text
        {"abc", "a", "x", 3, true, "abc"},     // start at the character count
        {"éaéa", "a", "b", 2, true, "éaéb"},   // start counts characters
        {"abc", "", "x", 0, true, "abc"},
        {"abc", "x", "y", 0, true, "abc"},
        {"abc", "abc", "", 0, true, ""},
        {"a-b-c-d-e", "-", "::", 0, true, "a::b::c::d::e"},
        {"a long text with long words", "long", "", 0, true, "a  text with  words"},
        {"one two", "two", "three", 0, false, "one three"},
    };
    for (const Case& c : kCases) {
        String s(c.text);
        s.replaceFirstOrAll(c.pattern, c.with, c.startChar, c.all);
        EXPECT_EQ(s, c.expected) << c.text << " / " << c.pattern;
    }
    String n("abc");
    // A null pattern or null replacement leaves the text alone, whereas an empty replacement
    // deletes the matches, as in the table above.
    n.replace(nullptr, "x");
    n.replace("a", nullptr);
    EXPECT_EQ(n, "abc");
}

TEST(UniString, Replace_WithOwnText) {
    String s("ab-ab");
    // The replacement is the string's own text, which has to stay readable until the result is
    // built: ab, then ab-ab, then ab.
    s.replace("-", s.cString());
    EXPECT_EQ(s, "abab-abab");
}

// Each argument is substituted through the whole text before the next. In the second check "%1 %2
// %3" becomes "x%3 %2 %3", then "x%3 y %3", and the last step changes both remaining markers to z.
TEST(UniString, ReplaceParameters_InOrder) {
    EXPECT_EQ(String("%2 %1").replaceParameters("a", "b"), "b a");
    // A later marker inside an earlier value is replaced too.
    EXPECT_EQ(String("%1 %2 %3").replaceParameters("x%3", "y", "z"), "xz y z");
    // A two-digit marker is changed by the first step.
    EXPECT_EQ(String("%10").replaceParameters("A"), "A0");
}

TEST(UniString, StripWhitespaceAndTrim) {
    String s(" a b\tc ");
    // Spaces are removed everywhere, inside the text too, but the tab stays. trim() below works
    // only at the ends and takes tabs and line breaks as well.
    s.stripWhitespace();
    EXPECT_EQ(s, "ab\tc");

    String t(" \t text with inside spaces\n");
    t.trim();
    EXPECT_EQ(t, "text with inside spaces");
    // C2 A0 is the no-break space in UTF-8. Trimming has to recognise whole characters, since
    // neither byte is white space alone. The literal is split so that the x stands apart from the
    // hex escapes.
    String nb(
        "\xC2\xA0"
        "x"
        "\xC2\xA0");
    nb.trim();
    EXPECT_EQ(nb, "x");
    String left("  x  ");
    left.trimLeft();
    EXPECT_EQ(left, "x  ");
    String right("  x  ");
    right.trimRight();
    EXPECT_EQ(right, "  x");
    String all(" \t\n ");
    all.trim();
    EXPECT_TRUE(all.empty());
    // A cut sequence at the end is not white space and is not read past.
    String cut("x \xE2");
    cut.trimRight();
    EXPECT_EQ(cut, "x \xE2");
    // 0x80 is a continuation byte with no lead byte before it, so stepping back from the end finds
    // no complete character and trimming stops.
    String stray("x\x80");
    stray.trimRight();
    EXPECT_EQ(stray, "x\x80");
}

TEST(UniString, Convert_ToCodePages) {
    String s("€a");
    // The old contents are there to show that the output is replaced, not appended to.
    std::vector<uint8_t> bytes{9, 9};
    ASSERT_TRUE(s.toCodePage(bytes, 1252));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x80, 'a', 0}));
    ASSERT_TRUE(s.toCodePage(bytes, 65002));
    EXPECT_EQ(bytes.size(), 6u);  // two units and a two-byte terminator
    std::vector<uint8_t> untouched{1, 2, 3};
    // An empty string reports false and does not touch the output, so callers must check the
    // result before using the vector.
    EXPECT_FALSE(String().toCodePage(untouched, 1252));
    EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));

    // The literal is split because a is a hex digit and would otherwise become part of the escape.
    EXPECT_EQ(s.to1252(), std::string("\x80"
                                      "a"));
    // Code page 437 has no euro sign, so the character comes out as 0x7F.
    EXPECT_EQ(s.toSingleByteEncoding(437), std::string("\x7F"
                                                       "a"));
    EXPECT_EQ(s.toCodePage(1252), std::string("\x80"
                                              "a"));
    EXPECT_EQ(s.toUtf8(), "€a");
    // Eight bytes for two characters means that this overload does not count a terminator, unlike
    // the one that fills a vector.
    EXPECT_EQ(s.toCodePage(65003).size(), 8u);
    EXPECT_EQ(String().toUtf8(), "");
}

TEST(UniString, Convert_ToAscii) {
    // One replacement is written per character, not per byte, so the two-byte ü gives a single
    // question mark.
    EXPECT_EQ(String("Zürich").toAscii('?'), "Z?rich");
    // NUL as the replacement drops the character. A replacement that is not ASCII itself, as in
    // the next check, gives an empty result.
    EXPECT_EQ(String("Zürich").toAscii('\0'), "Zrich");
    EXPECT_EQ(String("Zürich").toAscii(static_cast<char>(0xE9)), "");
    EXPECT_EQ(String("a\xE2").toAscii('?'), "a?");  // a cut sequence at the end
}

TEST(UniString, Case_UpperAndLower) {
    // ß maps to the single capital ẞ, not to SS. It grows from two bytes to three, so the result
    // is 8 bytes long for 7 of input.
    EXPECT_EQ(String("straße").toUpper(), "STRAẞE");
    String lowered = String("Ⱥ").toLower();
    EXPECT_EQ(lowered, "ⱥ");
    EXPECT_EQ(lowered.size(), 3u);
    // Each letter grows from two bytes to three, 16 to 24 in all, so the input size is not enough
    // room for the result.
    EXPECT_EQ(String("ȺȺȺȺȺȺȺȺ").toLower(), "ⱥⱥⱥⱥⱥⱥⱥⱥ");
    EXPECT_EQ(String("Hello, World 123").toUpper(), "HELLO, WORLD 123");
    EXPECT_EQ(String("Hello, World 123").toLower(), "hello, world 123");
    EXPECT_EQ(String("ÀÉÎ").toLower(), "àéî");
    EXPECT_TRUE(String().toUpper().empty());
    // A byte that does not decode is copied with the length its lead byte
    // announces, cut to the bytes that remain.
    EXPECT_EQ(String("a\xC3"
                     "bc")
                  .toUpper(),
              "A\xC3"
              "bC");
    // The length taken for 0xFF also covers the b after it, which is why that letter stays lower
    // case.
    EXPECT_EQ(String("a\xFF"
                     "b\xE2")
                  .toUpper(),
              "A\xFF"
              "b\xE2");
    EXPECT_EQ(String("x\xE2").toUpper(), "X\xE2");
    String up = String("a long lower-case text").toUpper();
    // The result of a long text ends in a block of exactly its own size, whatever room the
    // conversion needed.
    EXPECT_EQ(up.capacity(), up.size());
}

TEST(UniString, Case_MixedCase) {
    // The small word "of" stays in lower case between capitalised words, and a Roman numeral, as
    // in the next check, stays in capitals.
    EXPECT_EQ(String("PORT OF SAN JUAN").toMixedCase(), "Port of San Juan");
    EXPECT_EQ(String("LOUIS XIV").toMixedCase(), "Louis XIV");
    EXPECT_EQ(String("port of call").toMixedCase(), "Port of Call");  // upper-cased first
    // The last sigma takes its word-final form ς, so lower-casing depends on the position in the
    // word.
    EXPECT_EQ(String("ΟΔΟΣ").toMixedCase(), "Οδος");
    String mixed = String("ΟΔΟΣ").toMixedCase();
    // The stored size must agree with the terminator, with no unused bytes of the conversion
    // counted.
    EXPECT_EQ(mixed.size(), std::strlen(mixed.cString()));
    EXPECT_TRUE(String().toMixedCase().empty());
}

TEST(UniString, Numbers) {
    EXPECT_EQ(String("12abc").toInt(), 12);
    EXPECT_EQ(String("abc").toInt(), 0);
    // Base 0 lets the 0x prefix select hexadecimal.
    EXPECT_EQ(String("0x1F").toInt(0), 31);
    EXPECT_EQ(String(" -7").toInt(), -7);
    EXPECT_EQ(String("4294967297").toInt(), 1);  // the low 32 bits
    EXPECT_EQ(String("-9000000000").toInt64(), -9000000000LL);
    EXPECT_EQ(String("ff").toUInt(16), 255u);
    EXPECT_EQ(String("18446744073709551615").toUInt64(), UINT64_MAX);
    EXPECT_EQ(String("2.5").toFloat(), 2.5f);
    EXPECT_EQ(String("1e300").toDouble(), 1e300);
    EXPECT_EQ(String().toInt(), 0);
    EXPECT_EQ(String().toDouble(), 0.0);
}

TEST(UniString, StreamAndHash) {
    std::ostringstream os;
    os << String("héllo");
    EXPECT_EQ(os.str(), "héllo");
    std::unordered_map<String, int> map;
    // The lookups below use newly built strings, so they only find the entries if hash and
    // equality follow the text and not the address of a block.
    map[String("a long key for the pool")] = 1;
    map[String("k")] = 2;
    EXPECT_EQ(map[String("a long key for the pool")], 1);
    EXPECT_EQ(map[String("k")], 2);
    // Hashing gives the same value as std::string for the same text.
    EXPECT_EQ(std::hash<String>{}(String("abc")), std::hash<std::string>{}(std::string("abc")));
}

// Four threads share, copy and release one block 20000 times each. A lost update of its owner
// count could free the block early or leave a writer believing that it is the only owner.
TEST(UniString, Threads_CopiesOfOneBlockAcrossThreads) {
    const String original("a block shared by many threads at once");
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                String copy(original);
                String again = copy;
                // Every seventh round writes to a shared copy, forcing it to detach while other
                // threads still read the block.
                if (i % 7 == 0) again += "!";
                if (copy != original) mismatches.fetch_add(1);
            }
        });
    }
    // The threads use the locals by reference, so they must end before the counter is read and
    // before those locals go out of scope.
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(original, "a block shared by many threads at once");
}

}  // namespace
