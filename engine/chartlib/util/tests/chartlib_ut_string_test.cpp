/*
 * Checks the byte-string helpers against tables of literal cases and a few single calls. Copy
 * tests fill the buffer with a guard byte first, so a byte written too far shows up as a lost
 * guard. Compare tests run three comparison functions over the same pairs and check only the sign
 * of each result.
 */
#include "engine/chartlib/util/ut_string.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr char kGuard = '#';

struct CopyCase {
    const char* name;
    const char* src;
    int capacity;
    const char* expected;  // null: nothing written
};

// A bounded copy never writes past the capacity it is given, terminator
// included, and truncates rather than overflowing.
const CopyCase kCopyCases[] = {
    {"CapacityZero", "abc", 0, nullptr}, {"NegativeCapacity", "abc", -3, nullptr},
    {"CapacityOne", "abc", 1, ""},       {"ExactFit", "abc", 4, "abc"},
    {"OneShort", "abc", 3, "ab"},        {"Roomy", "abc", 10, "abc"},
    {"EmptySource", "", 1, ""},
};

class StrncpyCapacity : public ::testing::TestWithParam<CopyCase> {};

TEST_P(StrncpyCapacity, Strncpy_WritesWithinCapacity) {
    const CopyCase& c = GetParam();
    char buf[16];
    std::memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(ut_strncpy(buf, c.src, c.capacity), buf);
    // A negative capacity counts as 0 here, otherwise the guard loop would start at a negative
    // index.
    const int written = c.capacity > 0 ? c.capacity : 0;
    if (c.expected == nullptr) {
        EXPECT_EQ(buf[0], kGuard);
    } else {
        EXPECT_STREQ(buf, c.expected);
    }
    // Only bytes from the capacity onward must keep the guard. With capacity 3 the text "ab" and
    // its zero take bytes 0 to 2, and the loop checks 3 to 15.
    for (int i = written; i < static_cast<int>(sizeof buf); ++i) {
        EXPECT_EQ(buf[i], kGuard) << "byte " << i << " written beyond capacity " << c.capacity;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrncpyCapacity, ::testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UtString, Strlen_CountsBytesBeforeZero) {
    EXPECT_EQ(ut_strlen(""), 0);
    EXPECT_EQ(ut_strlen("chart"), 5);
}

TEST(UtString, Strcpy_CopiesTerminatorAndNothingAfter) {
    char buf[8];
    std::memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(ut_strcpy(buf, "abc"), buf);
    EXPECT_STREQ(buf, "abc");
    // "abc" and its zero fill bytes 0 to 3, so byte 4 is the first that must stay untouched.
    EXPECT_EQ(buf[4], kGuard);
}

struct CompareCase {
    const char* a;
    const char* b;
    int n;  // for the bounded compare
    int cmpSign;
    int icmpSign;
    int nicmpSign;
};

// Reduces a byte difference to -1, 0 or 1, since the tables fix the order and not the distance.
int Sign(int v) { return (v > 0) - (v < 0); }

const CompareCase kCompareCases[] = {
    {"abc", "abc", 3, 0, 0, 0},   {"abc", "ABC", 3, 1, 0, 0},      {"abc", "abd", 3, -1, -1, -1},
    {"abc", "abd", 2, -1, -1, 0}, {"ab", "abc", 5, -1, -1, -1},  // a proper prefix compares below
    {"abc", "ab", 5, 1, 1, 1},    {"Zebra", "apple", 5, -1, 1, 1}, {"", "", 1, 0, 0, 0},
    {"x", "y", 0, -1, -1, 0},      // n < 1 compares nothing
    {"\xE9", "e", 1, -1, -1, -1},  // bytes are signed: 0xE9 is negative
};

TEST(UtString, Compare_FollowsSignedBytesAndAsciiFolding) {
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(ut_strcmp(c.a, c.b)), c.cmpSign);
        EXPECT_EQ(Sign(ut_stricmp(c.a, c.b)), c.icmpSign);
        EXPECT_EQ(Sign(ut_strnicmp(c.a, c.b, c.n)), c.nicmpSign);
    }
}

}  // namespace
