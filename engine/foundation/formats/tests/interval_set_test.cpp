/*
 * Checks a set of 64-bit numbers that is held as closed intervals in ascending order. Insert and
 * Delete are driven by tables of steps: RunSteps loads a start state, applies each step to the
 * same set and compares the full content after it. The remaining tests load fixed intervals and
 * query them by single value, by range, by a pair of positions and by the restartable Iterate.
 */
#include "engine/foundation/formats/interval_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Orvane::OrvInterval;
using Pairs = std::vector<OrvInterval::Pair>;

constexpr uint64_t kMax = UINT64_MAX;

// Reads the whole set back, so a comparison also catches wrong order, leftovers and intervals that
// should have been joined.
Pairs All(const OrvInterval& set) {
    Pairs pairs;
    set.Enumerate(pairs);
    return pairs;
}

// One change and the complete set expected after it. In these tables result is true exactly when
// the step alters the set.
struct Step {
    enum Op { Insert, Delete } op;
    uint64_t value;
    bool result;
    Pairs after;
};

// Steps build on each other, so moving or removing one changes what the later ones must expect.
// The start state goes through Load, which can set up a range as wide as 0..kMax at once.
void RunSteps(const Pairs& start, const std::vector<Step>& steps) {
    OrvInterval set;
    set.Load(start);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message()
                     << "step " << i << (step.op == Step::Insert ? " insert " : " delete ")
                     << step.value);
        const bool result =
            step.op == Step::Insert ? set.Insert(step.value) : set.Delete(step.value);
        EXPECT_EQ(result, step.result);
        EXPECT_EQ(All(set), step.after);
    }
}

// A new value may extend one interval or close a gap between two: 6 joins {5,5} and {7,7} into
// {5,7}. With {4,8} present, 10 stays apart until 9 links them into {4,10}.
TEST(OrvInterval, Insert_MergesWithTouchingIntervals) {
    RunSteps({}, {
                     {Step::Insert, 5, true, {{5, 5}}},
                     {Step::Insert, 7, true, {{5, 5}, {7, 7}}},
                     {Step::Insert, 6, true, {{5, 7}}},
                     {Step::Insert, 6, false, {{5, 7}}},
                     {Step::Insert, 5, false, {{5, 7}}},
                     {Step::Insert, 4, true, {{4, 7}}},
                     {Step::Insert, 8, true, {{4, 8}}},
                     {Step::Insert, 1, true, {{1, 1}, {4, 8}}},
                     {Step::Insert, 20, true, {{1, 1}, {4, 8}, {20, 20}}},
                     {Step::Insert, 19, true, {{1, 1}, {4, 8}, {19, 20}}},
                     {Step::Insert, 10, true, {{1, 1}, {4, 8}, {10, 10}, {19, 20}}},
                     {Step::Insert, 9, true, {{1, 1}, {4, 10}, {19, 20}}},
                     {Step::Insert, 21, true, {{1, 1}, {4, 10}, {19, 21}}},
                     {Step::Insert, 0, true, {{0, 1}, {4, 10}, {19, 21}}},
                 });
}

// Removing 6 from {4,8} splits it, removing an end shortens it, and removing the only value of
// {5,5} drops the interval.
TEST(OrvInterval, Delete_SplitsShrinksAndRemoves) {
    RunSteps({{4, 8}}, {
                           {Step::Delete, 6, true, {{4, 5}, {7, 8}}},
                           {Step::Delete, 6, false, {{4, 5}, {7, 8}}},
                           {Step::Delete, 4, true, {{5, 5}, {7, 8}}},
                           {Step::Delete, 5, true, {{7, 8}}},
                           {Step::Delete, 8, true, {{7, 7}}},
                           {Step::Delete, 3, false, {{7, 7}}},
                           {Step::Delete, 9, false, {{7, 7}}},
                           {Step::Delete, 7, true, {}},
                           {Step::Delete, 7, false, {}},
                       });
}

// The neighbours of a value are value - 1 and value + 1, which wrap at 0 and kMax. A wrapped
// comparison would treat {0,0} and {kMax - 1,kMax} as touching and join them.
TEST(OrvInterval, EndsOfTheRange_NeverWrap) {
    RunSteps({}, {
                     {Step::Insert, kMax, true, {{kMax, kMax}}},
                     {Step::Insert, kMax - 1, true, {{kMax - 1, kMax}}},
                     {Step::Insert, 0, true, {{0, 0}, {kMax - 1, kMax}}},
                     {Step::Insert, 1, true, {{0, 1}, {kMax - 1, kMax}}},
                     {Step::Delete, kMax, true, {{0, 1}, {kMax - 1, kMax - 1}}},
                     {Step::Delete, 0, true, {{1, 1}, {kMax - 1, kMax - 1}}},
                 });
    // The full range holds 2^64 values, a count that does not fit in 64 bits, so code working with
    // interval lengths would see 0 here.
    RunSteps({{0, kMax}}, {
                              {Step::Insert, kMax, false, {{0, kMax}}},
                              {Step::Insert, 0, false, {{0, kMax}}},
                              {Step::Delete, kMax, true, {{0, kMax - 1}}},
                              {Step::Insert, kMax, true, {{0, kMax}}},
                              {Step::Delete, 0, true, {{1, kMax}}},
                          });
}

TEST(OrvInterval, IsPresent_FollowsTheIntervals) {
    OrvInterval set;
    EXPECT_FALSE(set.IsPresent(0));
    set.Load({{4, 5}, {7, 8}});
    // Covers both ends of each interval, the one-value gap at 6 and the values just outside.
    const std::pair<uint64_t, bool> kCases[] = {{3, false}, {4, true}, {5, true},  {6, false},
                                                {7, true},  {8, true}, {9, false}, {kMax, false}};
    for (const auto& c : kCases) EXPECT_EQ(set.IsPresent(c.first), c.second) << c.first;
}

TEST(OrvInterval, Load_KeepsTheFirstOfEqualStartsAndDropsInvertedPairs) {
    OrvInterval set;
    // The 100 must be gone afterwards, which shows that Load replaces the content.
    set.Insert(100);
    EXPECT_TRUE(set.Load({{1, 3}, {1, 9}, {8, 6}, {5, 5}}));
    EXPECT_EQ(All(set), (Pairs{{1, 3}, {5, 5}}));
    // Overlapping pairs are held as given.
    set.Load({{1, 5}, {3, 8}});
    EXPECT_EQ(All(set), (Pairs{{1, 5}, {3, 8}}));
    // 7 lies beyond the end of {1,5} and is found only through {3,8}.
    EXPECT_TRUE(set.IsPresent(7));
}

TEST(OrvInterval, EnumerateRange_ReturnsOverlappingIntervalsWhole) {
    OrvInterval set;
    // The stale pair shows that the output is emptied even when the call returns false, as it does
    // here for an empty set.
    Pairs out{{99, 99}};
    EXPECT_FALSE(set.Enumerate(0, 10, out));
    EXPECT_TRUE(out.empty());

    set.Load({{4, 5}, {7, 8}, {20, 30}});
    struct Case {
        uint64_t first, last;
        bool result;
        Pairs expected;
    };
    // True means that the set has content and the range is not inverted, not that something was
    // found: 6..6 falls into the gap and gives true with no pairs. Intervals come back uncut, so
    // 25..25 gives {20,30}.
    const Case kCases[] = {
        {6, 6, true, {}},
        {5, 7, true, {{4, 5}, {7, 8}}},
        {0, 3, true, {}},
        {0, 4, true, {{4, 5}}},
        {8, 25, true, {{7, 8}, {20, 30}}},
        {25, 25, true, {{20, 30}}},
        {31, kMax, true, {}},
        {0, kMax, true, {{4, 5}, {7, 8}, {20, 30}}},
        {7, 6, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        out = {{99, 99}};
        EXPECT_EQ(set.Enumerate(c.first, c.last, out), c.result);
        EXPECT_EQ(out, c.expected);

        OrvInterval::Position from;
        OrvInterval::Position to;
        if (!c.result) {
            EXPECT_FALSE(set.SetIteratorForRange(c.first, c.last, from, to));
            continue;
        }
        ASSERT_TRUE(set.SetIteratorForRange(c.first, c.last, from, to));
        // The positions form a half-open pair that the vector constructor can walk; a range that
        // meets nothing must give two equal positions.
        EXPECT_EQ(Pairs(from, to), c.expected);
    }
}

TEST(OrvInterval, Iterate_WalksTheRangeOnceAndNeedsARestart) {
    OrvInterval set;
    uint64_t start = 0;
    uint64_t end = 0;
    EXPECT_FALSE(set.Iterate(true, 0, 10, start, end));
    set.Load({{4, 5}, {7, 8}, {20, 30}});
    EXPECT_FALSE(set.Iterate(false, 0, 10, start, end));  // never started
    EXPECT_FALSE(set.Iterate(true, 10, 0, start, end));

    Pairs seen;
    // Only the first call restarts; the later ones continue from the cursor held in the set.
    for (bool restart = true; set.Iterate(restart, 5, 20, start, end); restart = false)
        seen.emplace_back(start, end);
    EXPECT_EQ(seen, (Pairs{{4, 5}, {7, 8}, {20, 30}}));
    EXPECT_FALSE(set.Iterate(false, 5, 20, start, end));

    // Stops after the first interval on purpose, so that the cursor is in mid-walk when the
    // deletions below change the set.
    ASSERT_TRUE(set.Iterate(true, 0, kMax, start, end));
    EXPECT_EQ(start, 4u);
    // A change ends the iteration instead of leaving a cursor into freed
    // storage.
    set.Delete(7);
    set.Delete(8);
    EXPECT_FALSE(set.Iterate(false, 0, kMax, start, end));
    EXPECT_FALSE(set.Iterate(true, 6, 9, start, end));  // nothing left in 6..9
    ASSERT_TRUE(set.Iterate(true, 6, 20, start, end));
    EXPECT_EQ(start, 20u);
}

}  // namespace
