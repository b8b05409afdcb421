/*
 * Tests the lookups that compare a key of given length with a field in fixed-size table rows, and
 * the walk to the next character of a class. The lookups share one small table in which a code
 * occurs twice, so each can show that the last match wins. They differ in what a miss returns: a
 * caller's default, row 0 or null.
 */
#include "engine/platform/cnv/utl_tbl_indx.h"

#include <gtest/gtest.h>

#include "engine/platform/utl/utl_ctypes.h"

namespace {

// The fields have no terminating zero, so the key length alone ends a comparison. With only char
// members there is no padding, which puts alias at offset 3.
struct Row {
    char code[3];
    char alias[3];
};

// Row 3 repeats row 1's code: the later row must win.
const Row kRows[] = {
    {{'D', 'E', 'F'}, {'d', 'e', 'f'}},
    {{'A', 'B', 'C'}, {'a', 'b', 'c'}},
    {{'X', 'Y', 'Z'}, {'x', 'y', 'z'}},
    {{'A', 'B', 'C'}, {'q', 'q', 'q'}},
};
// Must match the number of rows in kRows, because the lookups have no other way to know where the
// table ends.
constexpr uint32_t kCount = 4;

TEST(UtlGetIndxD, FindsTheLastMatchingRowElseTheDefault) {
    EXPECT_EQ(UTL_get_indx_d("ABC", 3, kRows, sizeof(Row), kCount, 99), 3u);
    EXPECT_EQ(UTL_get_indx_d("DEF", 3, kRows, sizeof(Row), kCount, 99), 0u);
    // Only the given length is compared, so a shorter key matches as a prefix.
    EXPECT_EQ(UTL_get_indx_d("X", 1, kRows, sizeof(Row), kCount, 99), 2u);
    EXPECT_EQ(UTL_get_indx_d("QQQ", 3, kRows, sizeof(Row), kCount, 99), 99u);
    // Rows from count on are not looked at.
    EXPECT_EQ(UTL_get_indx_d("ABC", 3, kRows, sizeof(Row), 3, 99), 1u);
    EXPECT_EQ(UTL_get_indx_d("ABC", 3, kRows, sizeof(Row), 0, 99), 99u);
}

TEST(UtlGetIndxD, ComparesAtTheOffsetWithinEachRow) {
    EXPECT_EQ(UTL_get_indx_d_ex("abc", 3, kRows, sizeof(Row), kCount, 3, 99), 1u);
    EXPECT_EQ(UTL_get_indx_d_ex("qqq", 3, kRows, sizeof(Row), kCount, 3, 99), 3u);
    EXPECT_EQ(UTL_get_indx_d_ex("ABC", 3, kRows, sizeof(Row), kCount, 3, 99), 99u);
    // The offset need not be the start of a field: 1 skips the X in XYZ.
    EXPECT_EQ(UTL_get_indx_d_ex("YZ", 2, kRows, sizeof(Row), kCount, 1, 99), 2u);
}

TEST(UtlGetIndxS1, RowZeroIsOnlyTheFallback) {
    EXPECT_EQ(UTL_get_indx_s1("ABC", 3, kRows, sizeof(Row), kCount), 3u);
    EXPECT_EQ(UTL_get_indx_s1("XYZ", 3, kRows, sizeof(Row), kCount), 2u);
    // DEF sits only in row 0, which is never compared.
    EXPECT_EQ(UTL_get_indx_s1("DEF", 3, kRows, sizeof(Row), kCount), 0u);
    EXPECT_EQ(UTL_get_indx_s1("QQQ", 3, kRows, sizeof(Row), kCount), 0u);
    EXPECT_EQ(UTL_get_indx_s1("ABC", 3, kRows, sizeof(Row), 1), 0u);
    // An empty table has no row 0 to fall back on, so the result is not a usable index and must be
    // checked before use.
    EXPECT_EQ(UTL_get_indx_s1("ABC", 3, kRows, sizeof(Row), 0), 0xFFFFFFFFu);
}

TEST(UtlGetTblRowF, GivesTheLastMatchingRowOrNull) {
    EXPECT_EQ(UTL_get_tbl_row_f("ABC", 3, kRows, sizeof(Row), kCount, 0), &kRows[3]);
    EXPECT_EQ(UTL_get_tbl_row_f("abc", 3, kRows, sizeof(Row), kCount, 3), &kRows[1]);
    EXPECT_EQ(UTL_get_tbl_row_f("QQQ", 3, kRows, sizeof(Row), kCount, 0), nullptr);
    EXPECT_EQ(UTL_get_tbl_row_f("ABC", 3, kRows, sizeof(Row), 0, 0), nullptr);
}

struct NextCtypeCase {
    uint8_t start;
    uint16_t mask;
    uint8_t step;
    uint8_t next;
};

// The walk moves before it tests, so a start that is in the class is not returned at once: from
// 'a' the next vowel is 'e'. Adding 255 in 8 bits is the same as subtracting 1. The walk must also
// end when nothing matches or the step is 0.
const NextCtypeCase kNextCtypeCases[] = {
    {'0', UTL_CTYPE_DIGIT, 1, '1'},
    {'0', UTL_CTYPE_DIGIT, 2, '2'},
    {'9', UTL_CTYPE_DIGIT, 1, '0'},  // wraps through 0xFF and 0x00
    {'a', UTL_CTYPE_VOWEL, 1, 'e'},
    {'a', UTL_CTYPE_DIGIT, 255, '9'},  // a step of 255 walks backwards
    {'z', UTL_CTYPE_LOWER, 1, 0xE0},
    {'5', 0, 1, '5'},  // nothing matches: back at the start
    {'5', UTL_CTYPE_DIGIT, 0, '5'},
};

TEST(UtlNextCtype, StepsToTheNextCharacterOfTheClass) {
    for (const NextCtypeCase& c : kNextCtypeCases) {
        // The casts print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(UTL_next_ctype(c.start, c.mask, c.step), c.next)
            << int(c.start) << " mask " << c.mask << " step " << int(c.step);
    }
}

}  // namespace
