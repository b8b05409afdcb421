/*
 * Exercises a handler that merges the progress of named entries into one total from 0 to 1. The
 * fixture registers its callback before a test adds an entry, so told_ holds the totals reported
 * from the start, and the tests compare it with the handler's return values and its current total.
 * While entries remain, adding or removing one keeps the total already reached, and later progress
 * fills only the part still left.
 */
#include "engine/downloads/progress_handler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace progress_handler_test {

class ProgressHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        handler_.SetTotalProgressCallback([this](float total) { told_.push_back(total); });
    }
    ProgressHandler handler_;
    std::vector<float> told_;
};

TEST_F(ProgressHandlerTest, EntriesAreNamedOnceAndListedInOrder) {
    EXPECT_FALSE(handler_.AddProgress(""));
    EXPECT_TRUE(handler_.AddProgress("terrain"));
    EXPECT_TRUE(handler_.AddProgress("basemap"));
    EXPECT_FALSE(handler_.AddProgress("terrain"));
    EXPECT_TRUE(handler_.ContainsProgress("basemap"));
    // The list is sorted by name: "terrain" was added first but comes second.
    EXPECT_EQ(handler_.GetProgressList(), (std::vector<std::string>{"basemap", "terrain"}));
    EXPECT_FALSE(handler_.RemoveProgress("charts"));
    EXPECT_FALSE(handler_.ProgressChanged("charts", 0.5f));
    // One report for each accepted add. The refused adds and the calls with an unknown name report
    // nothing.
    EXPECT_EQ(told_, (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(ProgressHandlerTest, ValuesAreClampedAndNeverGoBack) {
    ASSERT_TRUE(handler_.AddProgress("a"));
    EXPECT_TRUE(handler_.ProgressChanged("a", 1.5f));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 1.0f);
    // Emptied so that the check below sees only what the two refused calls might report.
    told_.clear();
    EXPECT_FALSE(handler_.ProgressChanged("a", 0.5f));
    EXPECT_FALSE(handler_.ProgressChanged("a", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 1.0f);
    EXPECT_TRUE(told_.empty());
    ASSERT_TRUE(handler_.AddProgress("b"));
    EXPECT_TRUE(handler_.ProgressChanged("b", -3.0f));  // clamped to 0, no step back
}

TEST_F(ProgressHandlerTest, ANewEntryKeepsTheTotalAndThenMovesItTowardsOne) {
    ASSERT_TRUE(handler_.AddProgress("a"));
    ASSERT_TRUE(handler_.AddProgress("b"));
    ASSERT_TRUE(handler_.ProgressChanged("a", 0.5f));
    // The mean of 0.5 and 0.
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 0.25f);
    ASSERT_TRUE(handler_.AddProgress("c"));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 0.25f);
    EXPECT_FLOAT_EQ(told_.back(), 0.25f);
    ASSERT_TRUE(handler_.ProgressChanged("c", 1.0f));
    // c moves its third of the rest: 0.25 + 0.75 / 3.
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 0.5f);
    // With c done the total is 0.5, and a and b together bring the other half.
    ASSERT_TRUE(handler_.ProgressChanged("a", 1.0f));
    ASSERT_TRUE(handler_.ProgressChanged("b", 1.0f));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 1.0f);
}

TEST_F(ProgressHandlerTest, AnEntryRebasedAtOneAddsNothingAndNeverMakesNaN) {
    ASSERT_TRUE(handler_.AddProgress("done"));
    ASSERT_TRUE(handler_.AddProgress("b"));
    ASSERT_TRUE(handler_.ProgressChanged("done", 1.0f));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 0.5f);
    ASSERT_TRUE(handler_.AddProgress("c"));  // "done" now has base 1
    ASSERT_TRUE(handler_.ProgressChanged("c", 1.0f));
    // Repeating 1 is accepted, as it is no step back. From base 1 no distance is left, so a plain
    // division for this entry's share would be 0/0.
    ASSERT_TRUE(handler_.ProgressChanged("done", 1.0f));
    for (const float total : told_) EXPECT_FALSE(std::isnan(total));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 0.5f + 0.5f / 3.0f);
}

TEST_F(ProgressHandlerTest, RemovingTheLastEntryClearsTheTotalSilently) {
    ASSERT_TRUE(handler_.AddProgress("a"));
    ASSERT_TRUE(handler_.AddProgress("b"));
    // The mean of 0.8 and 0 is 0.4, the total that must outlast the removal of "a".
    ASSERT_TRUE(handler_.ProgressChanged("a", 0.8f));
    ASSERT_TRUE(handler_.RemoveProgress("a"));
    EXPECT_FLOAT_EQ(handler_.GetTotalProgress(), 0.4f);  // kept by the re-base
    told_.clear();
    ASSERT_TRUE(handler_.RemoveProgress("b"));
    EXPECT_EQ(handler_.GetTotalProgress(), 0.0f);
    EXPECT_TRUE(told_.empty());
    // An empty callback ends the reports; the add that follows would otherwise put a total in
    // told_.
    handler_.SetTotalProgressCallback({});
    ASSERT_TRUE(handler_.AddProgress("c"));
    EXPECT_TRUE(told_.empty());
}

}  // namespace progress_handler_test
