/*
 * Checks the stamp functions of VersioningUtilities through their results alone: the sequence in
 * the high 32 bits, the order of two stamps, and the printed text.
 */
#include "engine/platform/vmh/vmh_versioning_utilities.h"

#include <gtest/gtest.h>

namespace {

using vmh::VersioningUtilities;

TEST(VmhVersioningUtilities, Stamps_CountVersionsInTheHighWord) {
    const uint64_t first = VersioningUtilities::vstamp_initial();
    EXPECT_EQ(first >> 32, 1u);
    EXPECT_TRUE(VersioningUtilities::vstamp_is_valid(first));
    const uint64_t second = VersioningUtilities::vstamp_increment(first);
    EXPECT_EQ(second >> 32, 2u);
    // Holds for any random parts: one sequence step adds 2^32, and the random parts can take back
    // at most 2^32 - 1.
    EXPECT_GT(VersioningUtilities::vstamp_compare(second, first), 0);
    EXPECT_LT(VersioningUtilities::vstamp_compare(first, second), 0);
    EXPECT_EQ(VersioningUtilities::vstamp_compare(first, first), 0);
    EXPECT_FALSE(VersioningUtilities::vstamp_is_valid(0));
    EXPECT_EQ(VersioningUtilities::vstamp_increment(0), 0u);
}

TEST(VmhVersioningUtilities, Print_WritesSequenceSubAndRandomParts) {
    char text[VersioningUtilities::kPrintSize];
    const uint64_t stamp = (uint64_t{3} << 32) | 7;
    EXPECT_STREQ(VersioningUtilities::vstamp_p(text, stamp), "3.0.7");
    // With no text given, the result lies in the calling thread's own buffer.
    EXPECT_STREQ(VersioningUtilities::vstamp_p(nullptr, ~uint64_t{0}), "4294967295.0.4294967295");
}

}  // namespace
