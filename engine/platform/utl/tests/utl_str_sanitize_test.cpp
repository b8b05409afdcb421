#include "engine/platform/utl/utl_str_sanitize.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using HeapText = std::unique_ptr<char, FreeDeleter>;

struct RemoveCase {
    const char* text;
    const char* separators;
    std::vector<const char*> patterns;
    const char* expected;
};

const RemoveCase kRemoveCases[] = {
    {"a, word, b", ", ", {"word"}, "a,b"},
    {"word, a, b", ", ", {"word"}, "a, b"},  // at the start: no separator put back
    {"a, b, word", ", ", {"word"}, "a, b"},  // at the end: none either
    {"a,word,b", ",", {"word"}, "a,b"},
    {"awordb", ", ", {"word"}, "ab"},  // no separator around: plain deletion
    {"word", ", ", {"word"}, ""},
    {"a word b word c", " ", {"word"}, "a b c"},
    {"Isle of Wight", nullptr, {" of"}, "Isle Wight"},
    {"wowordrd", nullptr, {"word"}, ""},      // a removal that forms a new occurrence
    {"a-x-b-y-c", "-", {"x", "y"}, "a-b-c"},  // patterns in order
    {"a; b", "; ", {"zz"}, "a; b"},           // no occurrence
    {"a,,word;;b", ",;", {"word"}, "a,b"},    // canonical separator is the first
};

TEST(UtlStrSanitize, RemovesPatternsAndTheirSeparators) {
    for (const RemoveCase& c : kRemoveCases) {
        HeapText result(
            UTL_str_sanitize(c.text, c.separators, c.patterns.data(), c.patterns.size()));
        ASSERT_NE(result, nullptr) << c.text;
        EXPECT_STREQ(result.get(), c.expected) << c.text;
    }
}

TEST(UtlStrSanitize, ReturnsAPlainCopyWithoutWork) {
    const char* patterns[] = {"x"};
    HeapText no_patterns(UTL_str_sanitize("axb", ",", nullptr, 1));
    HeapText no_count(UTL_str_sanitize("axb", ",", patterns, 0));
    HeapText empty(UTL_str_sanitize("", ",", patterns, 1));
    EXPECT_STREQ(no_patterns.get(), "axb");
    EXPECT_STREQ(no_count.get(), "axb");
    EXPECT_STREQ(empty.get(), "");
}

TEST(UtlStrSanitize, NullTextGivesNull) {
    const char* patterns[] = {"x"};
    EXPECT_EQ(UTL_str_sanitize(nullptr, ",", patterns, 1), nullptr);
}

TEST(UtlStrSanitize, EmptyPatternIsIgnored) {
    const char* patterns[] = {"", "b"};
    HeapText result(UTL_str_sanitize("abc", nullptr, patterns, 2));
    EXPECT_STREQ(result.get(), "ac");
}

}  // namespace
