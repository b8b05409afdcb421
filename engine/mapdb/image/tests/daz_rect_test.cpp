/*
 * Checks the rectangle arithmetic behind clipping, paired scaling and the merging of rectangle
 * lists. Tables of cases drive intersect, adjust and append, and each loop compares both the
 * returned flag and the rectangles left behind, including what a failed call has written. Since
 * adjust and append change their arguments in place, the loops work on copies and the tables stay
 * constant.
 */
#include "engine/mapdb/image/rect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace Velmarsh::Daz::Image {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Rect.
// Elsewhere a failed comparison would not print the four fields.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << "," << r.y << "," << r.width << "," << r.height << ")";
}
}  // namespace Velmarsh::Daz::Image

namespace {

using Velmarsh::Daz::Image::Rect;

// The flag and the rectangle are expected separately, because intersect fills in result even when
// it returns false.
struct IntersectCase {
    Rect a, b, result;
    bool overlaps;
};

// The start is the larger of the two starts and the length is the smaller end minus it. For the
// distant pair that gives x = 20 and width 10 - 20 = -10, so a caller must look at the flag before
// using the size.
const IntersectCase kIntersectCases[] = {
    {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, false},  // touching only
    {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
    {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, true},
    {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, -10, -10}, false},  // result written anyway
    {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}, true},
};

TEST(DazRect, Intersect_WritesTheOverlapAndTellsWhetherItIsEmpty) {
    for (const IntersectCase& c : kIntersectCases) {
        // Starts from values that no case expects, so a result left unwritten would fail the
        // comparison.
        Rect result(99, 99, 99, 99);
        EXPECT_EQ(c.a.intersect(c.b, result), c.overlaps);
        EXPECT_EQ(result, c.result);
    }
}

// The first rectangle is clipped to the area from (0, 0) to the limits, and the paired one loses
// the matching share at its own scale.
struct AdjustCase {
    const char* name;
    Rect rect, paired;
    int limitWidth, limitHeight;
    bool ok;
    Rect rectAfter, pairedAfter;
};

// In the first case the ratio is 32 / 16 = 2: cutting 4 columns on the left moves the paired x to
// 8, and the 10 columns left give it a width of 20. Empty input leaves both rectangles alone, but
// a later failure may leave them partly changed. With a paired width of 1, the cut of 4 * 1 / 8 =
// 0.5 rounds up to 1 and nothing remains, while the first rectangle already has width 4 at its old
// x of -4.
const AdjustCase kAdjustCases[] = {
    {"clipped left and right, paired scaled by two",
     {-4, 0, 16, 16},
     {0, 0, 32, 32},
     10,
     10,
     true,
     {0, 0, 10, 10},
     {8, 0, 20, 20}},
    {"inside: unchanged", {1, 2, 3, 4}, {5, 6, 7, 8}, 10, 10, true, {1, 2, 3, 4}, {5, 6, 7, 8}},
    {"equal ratio keeps lengths",
     {5, 5, 10, 10},
     {0, 0, 10, 10},
     8,
     8,
     true,
     {5, 5, 3, 3},
     {0, 0, 3, 3}},
    {"rounds half up", {0, 0, 4, 4}, {0, 0, 3, 3}, 2, 2, true, {0, 0, 2, 2}, {0, 0, 2, 2}},
    {"rounds down below half", {0, 0, 3, 3}, {0, 0, 2, 2}, 2, 2, true, {0, 0, 2, 2}, {0, 0, 1, 1}},
    {"vertical clip at the top",
     {0, -2, 4, 4},
     {0, 0, 8, 8},
     10,
     10,
     true,
     {0, 0, 4, 2},
     {0, 4, 8, 4}},
    {"empty rect", {0, 0, 0, 4}, {0, 0, 8, 8}, 10, 10, false, {0, 0, 0, 4}, {0, 0, 8, 8}},
    {"empty paired", {0, 0, 4, 4}, {0, 0, 8, 0}, 10, 10, false, {0, 0, 4, 4}, {0, 0, 8, 0}},
    {"wholly left of the area",
     {-20, 0, 16, 4},
     {0, 0, 8, 8},
     10,
     10,
     false,
     {-20, 0, -4, 4},
     {0, 0, 8, 8}},
    {"wholly right of the area",
     {12, 0, 4, 4},
     {0, 0, 8, 8},
     10,
     10,
     false,
     {12, 0, -2, 4},
     {0, 0, 8, 8}},
    {"paired shrinks to nothing",
     {-4, 0, 8, 8},
     {0, 0, 1, 8},
     10,
     10,
     false,
     {-4, 0, 4, 8},
     {1, 0, 0, 8}},
    // The paired width is far above 8192: the ratio must not overflow.
    {"wide paired rectangle",
     {-100, 0, 1000, 10},
     {0, 0, 20000, 10},
     500,
     10,
     true,
     {0, 0, 500, 10},
     {2000, 0, 10000, 10}},
};

TEST(DazRect, Adjust_ClipsAndScalesThePairedRectangle) {
    for (const AdjustCase& c : kAdjustCases) {
        SCOPED_TRACE(c.name);
        Rect rect = c.rect;
        Rect paired = c.paired;
        EXPECT_EQ(rect.adjust(paired, c.limitWidth, c.limitHeight), c.ok);
        EXPECT_EQ(rect, c.rectAfter);
        EXPECT_EQ(paired, c.pairedAfter);
    }
}

// The flag is true when the rectangle was absorbed by an element of the list and false when it was
// added at the end.
struct AppendCase {
    const char* name;
    std::vector<Rect> list;
    Rect rect;
    bool merged;
    std::vector<Rect> after;
};

// Two rectangles join when they share a column's x and width, or a row's y and height, and touch
// or contain each other. In the gap case (0, 0, 5, 5) first grows to height 10, then reaches the
// tail at y = 10 and takes it in for height 15. In the last case the new rectangle would also fit
// beside (5, 5, 5, 5), but the earlier element takes it, and the heights 10 and 5 then keep the
// two apart.
TEST(DazRect, Append_MergesNeighboursAndFoldsTheTail) {
    const AppendCase cases[] = {
        {"first rectangle", {}, {0, 0, 5, 5}, false, {{0, 0, 5, 5}}},
        {"grows downwards", {{0, 0, 5, 10}}, {0, 10, 5, 5}, true, {{0, 0, 5, 15}}},
        {"grows upwards", {{0, 10, 5, 5}}, {0, 0, 5, 10}, true, {{0, 0, 5, 15}}},
        {"contained in a column", {{0, 0, 5, 10}}, {0, 2, 5, 3}, true, {{0, 0, 5, 10}}},
        {"grows leftwards", {{5, 0, 5, 5}}, {0, 0, 5, 5}, true, {{0, 0, 10, 5}}},
        {"grows rightwards", {{0, 0, 5, 5}}, {5, 0, 5, 5}, true, {{0, 0, 10, 5}}},
        {"contained in a row", {{0, 0, 10, 5}}, {2, 0, 3, 5}, true, {{0, 0, 10, 5}}},
        {"same column, apart", {{0, 0, 5, 5}}, {0, 20, 5, 5}, false, {{0, 0, 5, 5}, {0, 20, 5, 5}}},
        {"no neighbour",
         {{0, 0, 5, 5}, {20, 20, 1, 1}},
         {50, 50, 1, 1},
         false,
         {{0, 0, 5, 5}, {20, 20, 1, 1}, {50, 50, 1, 1}}},
        {"the gap closes and the tail folds in",
         {{0, 0, 5, 5}, {0, 10, 5, 5}},
         {0, 5, 5, 5},
         true,
         {{0, 0, 5, 15}}},
        {"a grown element keeps the unrelated tail",
         {{0, 0, 5, 5}, {5, 5, 5, 5}},
         {0, 5, 5, 5},
         true,
         {{0, 0, 5, 10}, {5, 5, 5, 5}}},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> list = c.list;
        EXPECT_EQ(Rect::append(c.rect, list), c.merged);
        EXPECT_EQ(list, c.after);
    }
}

TEST(DazRect, DefaultIsZerosAndComparisonUsesAllFields) {
    EXPECT_EQ(Rect(), Rect(0, 0, 0, 0));
    // Both have the same position and area, so a comparison has to look at width and height
    // separately.
    EXPECT_NE(Rect(0, 0, 1, 2), Rect(0, 0, 2, 1));
}

}  // namespace
