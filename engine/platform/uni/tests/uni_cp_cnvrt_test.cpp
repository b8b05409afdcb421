// String conversions and the central converter.

#include "engine/platform/uni/uni_cp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs one conversion into a buffer of dstSize bytes (filled with 0xAA so
// that bytes left alone show) and keeps what came back.
struct Outcome {
    // Neither 0 nor 1, so a result that was not set cannot pass for a failed or a clean
    // conversion.
    int result = -1;
    size_t used = 0;
    std::vector<uint8_t> bytes;
};

// The length is in bytes for every encoding, and -1 means the source runs to its terminator. A
// result of 1 stands for a complete conversion; 0 means something was replaced, dropped or cut. A
// dstSize of 0 passes a null buffer and so becomes a measuring call.
Outcome Convert(const void* src, int64_t srcLen, uint16_t from, uint16_t to, size_t dstSize) {
    Outcome r;
    r.bytes.assign(dstSize, 0xAA);
    r.result =
        UNI_cnvrt_strn(src, srcLen, from, to, dstSize, dstSize ? r.bytes.data() : nullptr, &r.used);
    return r;
}

// A zero size with a null buffer asks only for the room needed. The answer in used is in bytes and
// includes the terminator.
Outcome Measure(const void* src, int64_t srcLen, uint16_t from, uint16_t to) {
    Outcome r;
    r.result = UNI_cnvrt_strn(src, srcLen, from, to, 0, nullptr, &r.used);
    return r;
}

// Embedded zeros are kept, so a string built with an explicit count can carry its terminator into
// the comparison.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Copies the units as they lie in memory, so the expected bytes have the host's byte order, like
// the units the converter writes.
template <typename Unit>
std::vector<uint8_t> Bytes(const std::basic_string<Unit>& s) {
    std::vector<uint8_t> out(s.size() * sizeof(Unit));
    memcpy(out.data(), s.data(), out.size());
    return out;
}

// The text the run produced, terminator included.
std::vector<uint8_t> Used(const Outcome& r) { return {r.bytes.begin(), r.bytes.begin() + r.used}; }

// An exact-size heap copy without a terminator, so that any read past its end
// is caught by the sanitiser.
std::unique_ptr<char[]> Unterminated(const std::string& s) {
    std::unique_ptr<char[]> p(new char[s.size()]);
    memcpy(p.get(), s.data(), s.size());
    return p;
}

// Size in bytes of one unit, and so of the terminator: 65003 is UTF-32, 65002 is UTF-16, and the
// byte-based pages, UTF-8 among them, use 1.
size_t UnitSize(uint16_t cp) { return cp == 65003 ? 4 : cp == 65002 ? 2 : 1; }

// --- the examples ----------------------------------------------------------

TEST(UniCpConvert, EmojiBecomesReplacementInUtf16ButStaysInUtf32) {
    const char* smile = "\xF0\x9F\x98\x80";
    Outcome r16 = Convert(smile, -1, 65001, 65002, 16);
    EXPECT_EQ(r16.result, 0);
    // The converter does not build surrogate pairs: a character above U+FFFF becomes one U+FFFD.
    // The count of 2 takes in the literal's terminator.
    EXPECT_EQ(Used(r16), Bytes(std::u16string(u"\xFFFD", 2)));
    Outcome r32 = Convert(smile, -1, 65001, 65003, 16);
    EXPECT_EQ(r32.result, 1);
    EXPECT_EQ(Used(r32), Bytes(std::u32string(U"\U0001F600", 2)));
}

TEST(UniCpConvert, IllFormedSequenceConsumesOneByte) {
    // C3 needs a continuation byte and 28 is not one. Skipping C3 alone keeps the parenthesis,
    // which would be lost if both bytes were consumed.
    Outcome r = Convert("\xC3\x28", -1, 65001, 65002, 16);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(Used(r), Bytes(std::u16string(u"\xFFFD(", 3)));
}

TEST(UniCpConvert, SurrogatePairBecomesTwoThreeByteSequences) {
    // The halves are encoded one by one, not joined into a four-byte sequence: D83D gives ED A0 BD
    // and DE00 gives ED B8 80. The result still counts as clean.
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    Outcome r = Convert(pair, -1, 65002, 65001, 16);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(Used(r), Bytes(std::string("\xED\xA0\xBD\xED\xB8\x80", 7)));
}

TEST(UniCpConvert, EuroIntoSingleBytePages) {
    Outcome r1252 = Convert("\xE2\x82\xAC", -1, 65001, 1252, 8);
    EXPECT_EQ(r1252.result, 1);
    EXPECT_EQ(Used(r1252), Bytes(std::string("\x80", 2)));
    // Page 437 has no euro sign, so the converter puts its default byte 7F there and reports 0.
    Outcome r437 = Convert("\xE2\x82\xAC", -1, 65001, 437, 8);
    EXPECT_EQ(r437.result, 0);
    EXPECT_EQ(Used(r437), Bytes(std::string("\x7F", 2)));
}

TEST(UniCpConvert, UndefinedByteBecomesReplacement) {
    Outcome r = Convert("a\x81", -1, 1252, 65001, 16);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(Used(r), Bytes(std::string("a\xEF\xBF\xBD", 5)));
}

TEST(UniCpConvert, Vietnamese1258ComposesOnlyIntoUtf16) {
    // D2 is a combining hook above in 1258. On the way to UTF-16 it merges with the a into U+1EA3,
    // while UTF-8 output keeps the two characters apart.
    Outcome r16 = Convert("a\xD2", -1, 1258, 65002, 16);
    EXPECT_EQ(r16.result, 1);
    EXPECT_EQ(Used(r16), Bytes(std::u16string(u"\x1EA3", 2)));
    Outcome r8 = Convert("a\xD2", -1, 1258, 65001, 16);
    EXPECT_EQ(r8.result, 1);
    EXPECT_EQ(Used(r8), Bytes(std::string("a\xCC\x89", 4)));
    // U+1EA3 has no byte of its own in 1258, so it is split back into the letter and the mark.
    // UTF-16 input must take the same path, as the last check shows.
    Outcome back = Convert("\xE1\xBA\xA3", -1, 65001, 1258, 16);
    EXPECT_EQ(back.result, 1);
    EXPECT_EQ(Used(back), Bytes(std::string("a\xD2", 3)));
    const char16_t unit[] = {0x1EA3, 0};
    Outcome fromUnits = Convert(unit, -1, 65002, 1258, 16);
    EXPECT_EQ(Used(fromUnits), Bytes(std::string("a\xD2", 3)));
}

TEST(UniCpConvert, LoneLeadByteEndsTheTextWithFailure) {
    for (uint16_t to : {uint16_t(65001), uint16_t(65002), uint16_t(65003), uint16_t(1252)}) {
        // The final 82 is a lead byte with the terminator where its trail byte should be. It adds
        // nothing to the output but turns the result to 0. The literal is split to keep the A out
        // of the hex escape.
        Outcome r = Convert(
            "\x82\xA0"
            "A\x82",
            -1, 932, to, 32);
        EXPECT_EQ(r.result, 0) << to;
        // The expected text is made by converting the same characters from well-formed UTF-8,
        // which gives the right form for every target without a table.
        Outcome want = Convert(
            "\xE3\x81\x82"
            "A",
            -1, 65001, to, 32);
        EXPECT_EQ(Used(r), Used(want)) << to;
        // Measuring must leave out the dropped byte as well, or the reported size would not match
        // the text written.
        Outcome measured = Measure(
            "\x82\xA0"
            "A\x82",
            -1, 932, to);
        EXPECT_EQ(measured.used, want.used) << to;
    }
}

// --- bounds of the source ---------------------------------------------------

TEST(UniCpConvert, Utf8StepsNeverPassTheSourceLength) {
    struct Case {
        std::string text;  // given without a terminator, length = size
        uint16_t to;
        std::vector<uint8_t> want;
        int result;
    };
    // A sequence cut by the length gives one replacement per remaining byte in UTF-16 and UTF-32:
    // F0 9F 98 yields three. Going into a code page, the text ends at the bad sequence instead,
    // leaving just the "a".
    const Case cases[] = {
        {"a\xE2", 65002, Bytes(std::u16string(u"a\xFFFD", 3)), 0},
        {"a\xE2\x82", 65002, Bytes(std::u16string(u"a\xFFFD\xFFFD", 4)), 0},
        {"a\xF0\x9F\x98", 65003, Bytes(std::u32string(U"a\xFFFD\xFFFD\xFFFD", 5)), 0},
        {"\xC3\xA9", 65003, Bytes(std::u32string(U"\xE9", 2)), 1},
        {"a\xE2\x82", 1252, Bytes(std::string("a", 2)), 0},
        // A copy within UTF-8 keeps the bytes as they are, cut at the length.
        {"a\xE2\x82", 65001, Bytes(std::string("a\xE2\x82", 4)), 1},
        {"a\xC3", 932, Bytes(std::string("a", 2)), 0},
    };
    for (const Case& c : cases) {
        auto src = Unterminated(c.text);
        int64_t len = static_cast<int64_t>(c.text.size());
        // Measuring runs over the same exact-size source, so its reads are held to the length too.
        Outcome m = Measure(src.get(), len, 65001, c.to);
        Outcome r = Convert(src.get(), len, 65001, c.to, 64);
        EXPECT_EQ(Used(r), c.want) << c.text << " to " << c.to;
        EXPECT_EQ(r.result, c.result) << c.text << " to " << c.to;
        EXPECT_EQ(m.used, c.want.size()) << c.text << " to " << c.to;
    }
}

TEST(UniCpConvert, DoubleByteStepsNeverPassTheSourceLength) {
    for (uint16_t cp : {uint16_t(932), uint16_t(936), uint16_t(949), uint16_t(950)}) {
        // 81 is a lead byte in these pages, and here it is the last byte inside the length.
        // Pairing it would read past the allocation.
        auto src = Unterminated("A\x81");
        for (uint16_t to : {uint16_t(65001), uint16_t(65002), uint16_t(65003), uint16_t(1252)}) {
            Outcome r = Convert(src.get(), 2, cp, to, 16);
            EXPECT_EQ(r.result, 0) << cp << " to " << to;
            // The A and the terminator remain: 2, 4 or 8 bytes depending on the target unit.
            EXPECT_EQ(r.used, 2 * UnitSize(to)) << cp << " to " << to;
            EXPECT_EQ(r.bytes[0], 'A');
        }
    }
}

TEST(UniCpConvert, LengthStopsUnitSources) {
    const char16_t text16[] = {'a', 'b', 'c', 0};
    // Four bytes are two UTF-16 units, so the c is left out even though a terminator follows
    // later.
    Outcome r16 = Convert(text16, 4, 65002, 65001, 16);
    EXPECT_EQ(Used(r16), Bytes(std::string("ab", 3)));
    const char32_t text32[] = {'a', 'b', 'c', 0};
    Outcome r32 = Convert(text32, 8, 65003, 1252, 16);
    EXPECT_EQ(Used(r32), Bytes(std::string("ab", 3)));
    Outcome cp = Convert("abc", 1, 1252, 65003, 16);
    EXPECT_EQ(Used(cp), Bytes(std::u32string(U"a", 2)));
}

// --- measuring and destination bounds ---------------------------------------

struct RoundCase {
    std::vector<uint8_t> src;  // terminated in its own encoding
    uint16_t from;
    uint16_t to;
};

// The zero is appended as a counted string, because an ordinary literal holding just a zero would
// add nothing. The overloads match the terminator's width to the encoding.
std::vector<uint8_t> Z(const std::string& s) { return Bytes(s + std::string(1, '\0')); }
std::vector<uint8_t> Z(const std::u16string& s) { return Bytes(s + char16_t(0)); }
std::vector<uint8_t> Z(const std::u32string& s) { return Bytes(s + char32_t(0)); }

TEST(UniCpConvert, MeasuredSizeIsExactlyEnough) {
    // Each row must convert without loss, since the loop asserts a result of 1 from measuring
    // alone. As an example, the first text has six characters, so UTF-16 needs seven units with
    // the terminator, 14 bytes.
    const RoundCase cases[] = {
        {Z("caf\xC3\xA9 \xE2\x82\xAC"), 65001, 65002},
        {Z("caf\xC3\xA9 \xE2\x82\xAC"), 65001, 65003},
        {Z("caf\xC3\xA9 \xE2\x82\xAC"), 65001, 1252},
        {Z("\xE3\x81\x82\xE4\xB8\x80"), 65001, 932},
        {Z(u"caf\xE9\x20AC"), 65002, 65001},
        {Z(u"caf\xE9\x20AC"), 65002, 65003},
        {Z(u"\x3042\x4E00"), 65002, 936},
        {Z(U"caf\xE9\x20AC"), 65003, 65001},
        {Z(U"caf\xE9\x20AC"), 65003, 65002},
        {Z(U"caf\xE9\x20AC"), 65003, 1252},
        {Z("caf\xE9\x80"), 1252, 65001},
        {Z("caf\xE9\x80"), 1252, 65002},
        {Z("caf\xE9\x80"), 1252, 65003},
        {Z("caf\xE9\x8A"), 1252, 1250},
        {Z("\x82\xA0\xB1"), 932, 65001},
        {Z("\xB0\xA1"), 949, 65002},
        {Z("\xA4\x40"), 950, 65003},
        {Z("\x80\x41"), 65000, 65001},
        {Z("caf\xC3\xA9"), 65001, 65001},
        {Z(u"ab"), 65002, 65002},
        {Z(U"ab"), 65003, 65003},
        {Z("a\xD2"), 1258, 65002},
    };
    for (const RoundCase& c : cases) {
        Outcome m = Measure(c.src.data(), -1, c.from, c.to);
        ASSERT_EQ(m.result, 1) << c.from << " to " << c.to;
        Outcome r = Convert(c.src.data(), -1, c.from, c.to, m.used);
        EXPECT_EQ(r.result, 1) << c.from << " to " << c.to;
        EXPECT_EQ(r.used, m.used) << c.from << " to " << c.to;
        // Checks that the last whole unit is zero, so a wide terminator cannot be half written.
        for (size_t k = 0; k < UnitSize(c.to); ++k) EXPECT_EQ(r.bytes[m.used - 1 - k], 0);
        // One byte less never overflows and still terminates.
        Outcome small = Convert(c.src.data(), -1, c.from, c.to, m.used - 1);
        EXPECT_EQ(small.result, 0) << c.from << " to " << c.to;
        EXPECT_LE(small.used, m.used - 1);
        // Even when the text is cut, room for a full terminator unit must have been kept back.
        EXPECT_GE(small.used, UnitSize(c.to));
    }
}

TEST(UniCpConvert, TinyDestinationsHoldOnlyTheTerminator) {
    Outcome one = Convert("abc", -1, 1252, 65001, 1);
    EXPECT_EQ(one.result, 0);
    EXPECT_EQ(one.used, 1u);
    EXPECT_EQ(one.bytes[0], 0);
    Outcome copy = Convert("abc", -1, 65001, 65001, 1);
    EXPECT_EQ(copy.result, 0);
    EXPECT_EQ(copy.bytes[0], 0);
    // Three bytes hold one whole UTF-16 unit, which goes to the terminator. The spare byte must
    // keep its AA filler.
    Outcome odd = Convert("abc", -1, 65001, 65002, 3);
    EXPECT_EQ(odd.result, 0);
    EXPECT_EQ(odd.used, 2u);
    EXPECT_EQ(odd.bytes[2], 0xAA);
    // Smaller than 8 bytes: UTF-32 gets only its terminator.
    Outcome wide = Convert("abc", -1, 65001, 65003, 7);
    EXPECT_EQ(wide.result, 0);
    EXPECT_EQ(wide.used, 4u);
    EXPECT_EQ(wide.bytes[4], 0xAA);
    const char16_t units[] = {'a', 0};
    // Three bytes cannot hold even a UTF-32 terminator, so nothing is written and used is 0. A
    // caller must not read the buffer as text in that case.
    Outcome narrow = Convert(units, -1, 65002, 65003, 3);
    EXPECT_EQ(narrow.result, 0);
    EXPECT_EQ(narrow.used, 0u);
    EXPECT_EQ(narrow.bytes[0], 0xAA);
    // A real buffer with size 0 is a failure, not a measuring call. The last argument may be null.
    EXPECT_EQ(UNI_cnvrt_strn("abc", -1, 65001, 65002, 0, narrow.bytes.data(), nullptr), 0);
}

TEST(UniCpConvert, TruncationKeepsWholeCharacters) {
    struct Case {
        std::vector<uint8_t> src;
        uint16_t from;
        uint16_t to;
        size_t dstSize;
        std::vector<uint8_t> want;
    };
    // A character goes in whole or not at all, and the terminator's room comes first. In the first
    // row é would need bytes 2 and 3 of a 3-byte buffer, leaving none for the terminator, so the
    // text ends after "a".
    const Case cases[] = {
        {Z("a\xC3\xA9"), 65001, 65001, 3, Z("a")},
        {Z("a\xC3\xA9"), 65001, 65001, 4, Z("a\xC3\xA9")},
        {Z(u"a\x20AC"), 65002, 65001, 4, Z("a")},
        {Z(U"a\U0001F600"), 65003, 65001, 5, Z("a")},
        {Z("a\x82\xA0"), 932, 932, 3, Z("a")},
        {Z("a\xE3\x81\x82"), 65001, 932, 3, Z("a")},
        {Z("ab"), 1252, 1252, 2, Z("a")},
    };
    for (const Case& c : cases) {
        Outcome r = Convert(c.src.data(), -1, c.from, c.to, c.dstSize);
        // Equal sizes mark the one row where the text fits completely; the others are cut and must
        // report 0.
        EXPECT_EQ(r.result, c.want.size() == c.src.size() ? 1 : 0) << c.from << " to " << c.to;
        EXPECT_EQ(Used(r), c.want) << c.from << " to " << c.to;
    }
}

TEST(UniCpConvert, SamePageCopyWithLengthLeavesRoomForTerminator) {
    auto src = Unterminated("abcdef");
    Outcome m = Measure(src.get(), 3, 1252, 1252);
    // Three bytes by length plus a terminator that the source itself does not have.
    EXPECT_EQ(m.used, 4u);
    Outcome r = Convert(src.get(), 3, 1252, 1252, m.used);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(Used(r), Z("abc"));
    // With 3 bytes of room the terminator takes the last, so the c is given up and the result is
    // 0.
    Outcome cut = Convert(src.get(), 3, 1252, 1252, 3);
    EXPECT_EQ(cut.result, 0);
    EXPECT_EQ(Used(cut), Z("ab"));
}

// --- routes ------------------------------------------------------------------

TEST(UniCpConvert, RoutesThroughUtf16BetweenPagesAndUtf32) {
    Outcome cpToCp = Convert("\xE9\x8A", -1, 1252, 1250, 8);  // é, Š
    EXPECT_EQ(cpToCp.result, 1);
    EXPECT_EQ(Used(cpToCp), Z("\xE9\x8A"));
    // The unmappable é becomes 7F and conversion goes on: the euro moves from 80 in 1252 to 88 in
    // 1251.
    Outcome lost = Convert("\xE9\x80", -1, 1252, 1251, 8);  // é has no 1251 byte
    EXPECT_EQ(lost.result, 0);
    EXPECT_EQ(Used(lost), Z("\x7F\x88"));
    Outcome cpTo32 = Convert("\x82\xA0", -1, 932, 65003, 16);
    EXPECT_EQ(Used(cpTo32), Z(U"\x3042"));
    const char32_t wide[] = {0x3042, 0x1F600, 0};
    // From UTF-32 an emoji is replaced by 7F, unlike the direct route from UTF-8 into a page,
    // which ends the text at such a character.
    Outcome from32 = Convert(wide, -1, 65003, 932, 16);
    EXPECT_EQ(from32.result, 0);
    EXPECT_EQ(Used(from32), Z("\x82\xA0\x7F"));
}

TEST(UniCpConvert, Utf8IntoPageStopsAtIllFormedOrAstralCharacters) {
    // The text ends before the bad sequence, so the valid characters after it are dropped as well.
    // Into UTF-16 the same bytes would give a replacement and carry on.
    Outcome bad = Convert(
        "a\xC3\x28"
        "b",
        -1, 65001, 1252, 16);
    EXPECT_EQ(bad.result, 0);
    EXPECT_EQ(Used(bad), Z("a"));
    Outcome astral = Convert(
        "a\xF0\x9F\x98\x80"
        "b",
        -1, 65001, 1252, 16);
    EXPECT_EQ(astral.result, 0);
    EXPECT_EQ(Used(astral), Z("a"));
    char out[8];
    // This form takes the caller's own replacement. A well-formed character missing from the page
    // is replaced, whereas ill-formed input ends the text.
    EXPECT_EQ(UNI_str_utf8_to_cp("a\xE2\x82\xAC", 437, '?', sizeof out, out, nullptr), 0);
    EXPECT_STREQ(out, "a?");
}

TEST(UniCpConvert, UnicodeLimitsOfTheUtfRoutes) {
    // The noncharacter U+FFFE is turned into U+FFFD and counts as a loss.
    const char16_t nonChars[] = {'a', 0xFFFE, 0};
    Outcome r16 = Convert(nonChars, -1, 65002, 65001, 16);
    EXPECT_EQ(r16.result, 0);
    EXPECT_EQ(Used(r16), Z("a\xEF\xBF\xBD"));
    // 0x110000 is one past the last code point and is replaced on both routes. The lone surrogate
    // D800 depends on the target: UTF-8 keeps it as ED A0 80, UTF-16 gets U+FFFD.
    const char32_t big[] = {0x110000, 0xD800, 0};
    Outcome r32 = Convert(big, -1, 65003, 65001, 16);
    EXPECT_EQ(r32.result, 0);
    EXPECT_EQ(Used(r32), Z("\xEF\xBF\xBD\xED\xA0\x80"));
    Outcome r32to16 = Convert(big, -1, 65003, 65002, 16);
    EXPECT_EQ(r32to16.result, 0);
    EXPECT_EQ(Used(r32to16), Z(u"\xFFFD\xFFFD"));
    const char16_t lone[] = {0xD83D, 0};
    // In this direction a lone surrogate passes unchanged and the conversion counts as clean.
    Outcome r16to32 = Convert(lone, -1, 65002, 65003, 16);
    EXPECT_EQ(r16to32.result, 1);
    EXPECT_EQ(Used(r16to32), Z(U"\xD83D"));
}

TEST(UniCpConvert, PageOutsideTheTableFailsEveryCharacter) {
    // An unknown page number is not rejected up front. Each character fails by itself, giving
    // U+FFFD when reading from the page and 7F when writing to it.
    Outcome in = Convert("ab", -1, 12345, 65001, 16);
    EXPECT_EQ(in.result, 0);
    EXPECT_EQ(Used(in), Z("\xEF\xBF\xBD\xEF\xBF\xBD"));
    Outcome out = Convert("ab", -1, 65001, 12345, 16);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(Used(out), Z("\x7F\x7F"));
}

TEST(UniCpConvert, InPlaceConversionUsesTheSourceBuffer) {
    char buf[16] = "caf\xE9";
    size_t used = 0;
    // The text grows from 5 to 6 bytes while source and destination are one buffer, so the output
    // must not destroy input that is still to be read.
    EXPECT_EQ(UNI_cnvrt_strn(buf, -1, 1252, 65001, sizeof buf, buf, &used), 1);
    EXPECT_EQ(used, 6u);
    EXPECT_STREQ(buf, "caf\xC3\xA9");
    EXPECT_EQ(UNI_cnvrt_strn(buf, -1, 65001, 65001, sizeof buf, buf, &used), 1);
    EXPECT_STREQ(buf, "caf\xC3\xA9");
    // With é the text needs 6 bytes, so a limit of 5 cuts before the whole character, leaving no
    // stray C3.
    EXPECT_EQ(UNI_cnvrt_strn(buf, -1, 65001, 65001, 5, buf, &used), 0);
    EXPECT_STREQ(buf, "caf");
}

TEST(UniCpConvert, NullSourceOfCodePageGivesEmptyText) {
    // Filled with x so that the terminator checked below must have been written by the call.
    char out[4] = {'x', 'x', 'x', 'x'};
    size_t used = 0;
    EXPECT_EQ(UNI_strn_cp_to_utf8(nullptr, -1, 1252, sizeof out, out, &used), 1);
    EXPECT_EQ(used, 1u);
    EXPECT_EQ(out[0], 0);
}

// --- wrappers ----------------------------------------------------------------

TEST(UniCpConvert, AllocatingWrappersReturnCleanConversionsOnly) {
    char16_t* kept = nullptr;
    // The new buffer comes back twice, as the return value and through the pointer argument. It is
    // one allocation and is freed once, with free().
    void* p = UNI_cnvrt_from_sys_alloc("caf\xC3\xA9", 65002, reinterpret_cast<void**>(&kept));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, kept);
    EXPECT_EQ(std::u16string(kept), u"caf\xE9");
    free(p);

    char* text = nullptr;
    char* q = UNI_cnvrt_to_sys_alloc("\x80", 1252, &text);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q, text);
    EXPECT_STREQ(q, "\xE2\x82\xAC");
    free(q);

    // A non-null marker, never dereferenced, shows that a failed call resets the pointer rather
    // than leaving the old value.
    text = reinterpret_cast<char*>(1);
    // 81 is undefined in 1252, so the conversion would be lossy. These wrappers then return null
    // instead of a text with replacements.
    EXPECT_EQ(UNI_cnvrt_to_sys_alloc("\x81", 1252, &text), nullptr);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(UNI_cnvrt_str_alloc("\xE2\x82\xAC", 65001, 437, nullptr), nullptr);
}

TEST(UniCpConvert, Utf16CopyOfUtf32Text) {
    char16_t* out = nullptr;
    const char32_t text[] = {'a', 0x20AC, 0};
    EXPECT_EQ(uni_make_utf16_from_utf32(text, &out), 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(out), u"a\x20AC");
    free(out);
    const char32_t astral[] = {0x1F600, 0};
    // Unlike the wrappers above, this function hands out a buffer even when it reports 0, so the
    // caller has to free it in both cases.
    EXPECT_EQ(uni_make_utf16_from_utf32(astral, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(out), u"\xFFFD");
    free(out);
}

TEST(UniCpConvert, PublicStringFormsAgreeWithTheConverter) {
    char16_t u16[8];
    size_t used = 0;
    EXPECT_EQ(UNI_str_cp_to_utf16("\xB0\xA1", 949, sizeof u16, u16, &used), 1);
    // Sizes stay in bytes here too: one unit for the syllable and one for the terminator make 4.
    EXPECT_EQ(used, 4u);
    EXPECT_EQ(u16[0], 0xAC00);
    char out[8];
    // The question mark belongs to the source, and '#' as replacement keeps it apart from a failed
    // character.
    EXPECT_EQ(UNI_str_utf16_to_cp(u"\xAC00?", 949, '#', sizeof out, out, &used), 1);
    EXPECT_STREQ(out, "\xB0\xA1?");
    EXPECT_EQ(UNI_str_utf16_to_cp(u"\x0E01", 1252, '#', sizeof out, out, &used), 0);
    EXPECT_STREQ(out, "#");
    char32_t u32[8];
    EXPECT_EQ(UNI_str_utf16_to_utf32(u"ab", sizeof u32, u32, &used), 1);
    // Two characters and the terminator, at 4 bytes each.
    EXPECT_EQ(used, 12u);
    EXPECT_EQ(UNI_str_utf32_to_utf16(U"ab", sizeof u16, u16, &used), 1);
    EXPECT_EQ(std::u16string(u16), u"ab");
    EXPECT_EQ(UNI_str_utf8_to_utf32("\xC3\xA9", sizeof u32, u32, &used), 1);
    EXPECT_EQ(u32[0], 0xE9u);
    EXPECT_EQ(UNI_str_utf32_to_utf8(U"\xE9", sizeof out, out, &used), 1);
    EXPECT_STREQ(out, "\xC3\xA9");
    EXPECT_EQ(UNI_str_cp_to_utf8("\xE9", 1252, sizeof out, out, &used), 1);
    EXPECT_STREQ(out, "\xC3\xA9");
    // The system encoding is UTF-8 here: E9 from 1252 becomes C3 A9, and the call below reverses
    // it.
    EXPECT_EQ(UNI_cnvrt_to_sys("\xE9", 1252, sizeof out, out, &used), 1);
    EXPECT_STREQ(out, "\xC3\xA9");
    EXPECT_EQ(UNI_cnvrt_from_sys("\xC3\xA9", 1252, sizeof out, out, &used), 1);
    EXPECT_STREQ(out, "\xE9");
}

}  // namespace
