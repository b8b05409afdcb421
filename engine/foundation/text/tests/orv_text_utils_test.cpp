#include "engine/foundation/text/orv_text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> tokenize(const char* text, const char* delims, bool whole) {
    std::vector<UNI::String> tokens;
    Orvane::Tokenize(UNI::String(text), UNI::String(delims), tokens, whole);
    std::vector<std::string> out;
    for (const UNI::String& t : tokens) out.emplace_back(t.cString(), t.size());
    return out;
}

using Tokens = std::vector<std::string>;

TEST(OrvTextUtils, Tokenize_SplitsBySetOrWholeDelimiter) {
    struct Case {
        const char* text;
        const char* delims;
        bool whole;
        Tokens out;
    };
    const Case kCases[] = {
        {"a,,b", ",", false, {"a", "b"}},
        {",a;b,", ",;", false, {"a", "b"}},
        {",,,", ",", false, {}},
        {"a,,b", ",,", true, {"a", "b"}},
        {"a,,b", ";", true, {"a,,b"}},
        {"::a::b::", "::", true, {"a", "b"}},
        {"abc", "", false, {"abc"}},
        {"abc", "", true, {"abc"}},
        {"", ",", false, {}},
        {"x\xC2\xB0y\xC2z", "\xC2\xB0", false, {"x", "y", "z"}},
    };
    for (const Case& c : kCases) EXPECT_EQ(tokenize(c.text, c.delims, c.whole), c.out) << c.text;
}

TEST(OrvTextUtils, Tokenize_AppendsWithoutClearing) {
    std::vector<UNI::String> tokens{UNI::String("old")};
    Orvane::Tokenize(UNI::String("a b"), UNI::String(" "), tokens, false);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], "old");
    EXPECT_EQ(tokens[2], "b");
}

TEST(OrvTextUtils, DelimitedSubString_FindsTrimmedTextBetweenMarkers) {
    struct Case {
        const char* text;
        const char* start;
        const char* end;
        bool ok;
        const char* result;
    };
    const Case kCases[] = {
        {"x<b>  bold </b>y", "<b>", "</b>", true, "bold"},
        {"x<b>bold", "<b>", "</b>", false, ""},
        {"no markers", "<b>", "</b>", false, ""},
        {"ends with<b>", "<b>", "</b>", false, ""},
        {"[]", "[", "]", true, ""},
    };
    for (const Case& c : kCases) {
        UNI::String text(c.text);
        UNI::String result("stale");
        EXPECT_EQ(
            Orvane::DelimitedSubString(text, UNI::String(c.start), UNI::String(c.end), result),
            c.ok)
            << c.text;
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST(OrvTextUtils, ReplaceAny_ReplacesEachByteAndRefusesSelfMatchingReplacement) {
    UNI::String refused("aXb");
    EXPECT_FALSE(Orvane::ReplaceAny(refused, UNI::String("ab"), UNI::String("b")));
    EXPECT_EQ(refused, "aXb");

    UNI::String text("aXb");
    EXPECT_TRUE(Orvane::ReplaceAny(text, UNI::String("ab"), UNI::String("xy")));
    EXPECT_EQ(text, "xyXxy");

    UNI::String none("XYZ");
    EXPECT_FALSE(Orvane::ReplaceAny(none, UNI::String("ab"), UNI::String("-")));
    EXPECT_EQ(none, "XYZ");

    UNI::String removed("a-b-c");
    EXPECT_TRUE(Orvane::ReplaceAny(removed, UNI::String("-"), UNI::String()));
    EXPECT_EQ(removed, "abc");
}

TEST(OrvTextUtils, IsNumber_AcceptsOnlyDigits) {
    EXPECT_TRUE(Orvane::IsNumber(UNI::String("0123")));
    for (const char* t : {"-1", "1.5", "", " 1", "1e3", "+2"})
        EXPECT_FALSE(Orvane::IsNumber(UNI::String(t))) << t;
}

TEST(OrvTextUtils, SplitAfterNthLine_CutsAtNthLineFeed) {
    UNI::String head, tail("unchanged");
    Orvane::SplitAfterNthLine(UNI::String("a\nb\nc"), 2, head, tail);
    EXPECT_EQ(head, "a\nb");
    EXPECT_EQ(tail, "c");

    tail = "unchanged";
    Orvane::SplitAfterNthLine(UNI::String("a\nb\nc"), 5, head, tail);
    EXPECT_EQ(head, "a\nb\nc");
    EXPECT_EQ(tail, "unchanged");

    Orvane::SplitAfterNthLine(UNI::String("a\nb"), 0, head, tail);
    EXPECT_EQ(head, "a\nb");
    EXPECT_EQ(tail, "unchanged");
}

TEST(OrvTextUtils, SplitAfterNthLine_AllowsHeadToBeTheInput) {
    UNI::String text("first\nsecond"), tail;
    Orvane::SplitAfterNthLine(text, 1, text, tail);
    EXPECT_EQ(text, "first");
    EXPECT_EQ(tail, "second");
}

}  // namespace
