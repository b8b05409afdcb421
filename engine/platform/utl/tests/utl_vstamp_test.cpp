#include "engine/platform/utl/utl_vstamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

uint64_t High32(uint64_t stamp) { return stamp >> 32; }

std::string Printed(const UTL_vstamp_def_type& definition, uint64_t stamp) {
    char buffer[UTL_VSTAMP_PRINT_SIZE];
    return UTL_vstamp_p(&definition, buffer, stamp);
}

TEST(UtlVstamp, ItemInitialHasSequenceOneAndIncrementGivesTwo) {
    const uint64_t initial = udb_item_vstamp_initial();
    EXPECT_EQ(High32(initial), 1u);
    const uint64_t next = udb_item_vstamp_increment(initial);
    EXPECT_EQ(High32(next), 2u);
    EXPECT_GT(udb_item_vstamp_compare(next, initial), 0);
    EXPECT_LT(udb_item_vstamp_compare(initial, next), 0);
    EXPECT_EQ(udb_item_vstamp_compare(next, next), 0);
}

TEST(UtlVstamp, ItemIncrementWrapsToOneAndStaysNewer) {
    const uint64_t last = (uint64_t{0xFFFFFFFF} << 32) | 0x1234;
    const uint64_t wrapped = udb_item_vstamp_increment(last);
    EXPECT_EQ(High32(wrapped), 1u);
    EXPECT_GT(udb_item_vstamp_compare(wrapped, last), 0);
    EXPECT_LT(udb_item_vstamp_compare(last, wrapped), 0);
}

TEST(UtlVstamp, ZeroIsNoStamp) {
    EXPECT_EQ(udb_item_vstamp_increment(0), 0u);
    EXPECT_EQ(udb_item_vstamp_is_valid(0), 0);
    EXPECT_NE(udb_item_vstamp_is_valid(udb_item_vstamp_initial()), 0);
    EXPECT_EQ(UTL_vstamp_increment_sub(&vstamp_def, 0), 0u);
}

TEST(UtlVstamp, CompareUsesSerialNumberOrder) {
    struct Case {
        uint64_t a_sequence;
        uint64_t b_sequence;
        int sign;
    };
    const Case kCases[] = {
        {5, 3, 1},           {3, 5, -1}, {1, 0xFFFFFFFF, 1},  // a has wrapped past b
        {0x80000001, 1, -1},                                  // half the range or more: reversed
        {0x7FFFFFFF, 1, 1},
    };
    for (const Case& c : kCases) {
        const uint64_t a = (c.a_sequence << 32) | 77;
        const uint64_t b = (c.b_sequence << 32) | 77;
        const int64_t result = udb_item_vstamp_compare(a, b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a_sequence << " vs " << c.b_sequence;
    }
    // Equal sequences: the random parts decide, the same way for every caller.
    const uint64_t x = (uint64_t{9} << 32) | 100;
    const uint64_t y = (uint64_t{9} << 32) | 200;
    EXPECT_LT(udb_item_vstamp_compare(x, y), 0);
    EXPECT_GT(udb_item_vstamp_compare(y, x), 0);
}

TEST(UtlVstamp, PrintsSequenceSubAndRandom) {
    char buffer[UTL_VSTAMP_PRINT_SIZE];
    EXPECT_STREQ(udb_item_vstamp_p(buffer, (uint64_t{3} << 32) | 7), "3.0.7");
    EXPECT_STREQ(udb_item_vstamp_p(buffer, ~uint64_t{0}), "4294967295.0.4294967295");
    char small[5];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(UTL_vstamp_print(&vstamp_def, small, sizeof small, (uint64_t{3} << 32) | 7777),
              small);
    EXPECT_STREQ(small, "3.0.");
}

TEST(UtlVstamp, EmptyDefinitionAlwaysYieldsOne) {
    const UTL_vstamp_def_type none = {0, 0, 0, 0};
    EXPECT_EQ(UTL_vstamp_initial(&none), 1u);
    EXPECT_EQ(UTL_vstamp_seq(&none, 42), 1u);
    EXPECT_EQ(UTL_vstamp_increment(&none, 1), 1u);
    EXPECT_EQ(UTL_vstamp_increment_sub(&none, 1), 1u);
    EXPECT_EQ(UTL_vstamp_compare(&none, 1, 1), 0);
}

TEST(UtlVstamp, SubFieldSitsBetweenRandomAndSequence) {
    // 8 random bits, 4 sub bits holding 0xA, 8 sequence bits: W = 20.
    const UTL_vstamp_def_type definition = {8, 4, 8, 0xA};
    const uint64_t stamp = UTL_vstamp_seq(&definition, 0x37);
    EXPECT_EQ(stamp >> 20, 0u);
    EXPECT_EQ((stamp >> 12) & 0xFF, 0x37u);
    EXPECT_EQ((stamp >> 8) & 0xF, 0xAu);
    const std::string printed = Printed(definition, stamp);
    EXPECT_EQ(printed.rfind("55.10.", 0), 0u) << printed;

    // The sequence wraps from 255 to 1 and the wrapped stamp is newer.
    const uint64_t last = UTL_vstamp_seq(&definition, 0xFF);
    const uint64_t wrapped = UTL_vstamp_increment(&definition, last);
    EXPECT_EQ((wrapped >> 12) & 0xFF, 1u);
    EXPECT_GT(UTL_vstamp_compare(&definition, wrapped, last), 0);
    // Sequences are cut to their width; 0 means 1.
    EXPECT_EQ((UTL_vstamp_seq(&definition, 0x1FF) >> 12) & 0xFF, 0xFFu);
    EXPECT_EQ((UTL_vstamp_seq(&definition, 0) >> 12) & 0xFF, 1u);
}

TEST(UtlVstamp, WideFieldsFallBackToTopBitSequence) {
    struct Case {
        UTL_vstamp_def_type definition;
        uint64_t sequence_mask;
    };
    // R above 62 or R + S above 62: the sequence is bit 63 alone.
    const Case kCases[] = {
        {{8, 0, 63, 0}, uint64_t{1} << 63},
        {{8, 8, 60, 1}, uint64_t{1} << 63},
    };
    for (const Case& c : kCases) {
        const uint64_t stamp = UTL_vstamp_initial(&c.definition);
        EXPECT_NE(stamp & c.sequence_mask, 0u);
        // The one-bit sequence wraps from 1 to 1.
        const uint64_t next = UTL_vstamp_increment(&c.definition, stamp);
        EXPECT_NE(next & c.sequence_mask, 0u);
    }
}

TEST(UtlVstamp, IncrementSubKeepsSequenceAndChangesRandomPart) {
    const uint64_t stamp = (uint64_t{12} << 32) | 0xABCD;
    for (int i = 0; i < 50; ++i) {
        const uint64_t other = UTL_vstamp_increment_sub(&vstamp_def, stamp);
        EXPECT_EQ(High32(other), 12u);
        EXPECT_NE(other, stamp);
    }
    // With a one-bit random part the only other value is taken.
    const UTL_vstamp_def_type one_bit = {8, 0, 1, 0};
    const uint64_t odd = UTL_vstamp_seq(&one_bit, 5) | 1;
    const uint64_t changed = UTL_vstamp_increment_sub(&one_bit, odd);
    EXPECT_EQ(changed, odd & ~uint64_t{1});
    const UTL_vstamp_def_type no_random = {8, 0, 0, 0};
    EXPECT_EQ(UTL_vstamp_increment_sub(&no_random, 0x500), 0x500u);
}

TEST(UtlVstamp, IncrementNewestTakesTheNewerOrSecondWhenEqual) {
    const uint64_t older = uint64_t{4} << 32;
    const uint64_t newer = uint64_t{7} << 32;
    EXPECT_EQ(High32(UTL_vstamp_increment_newest(&vstamp_def, newer, older)), 8u);
    EXPECT_EQ(High32(UTL_vstamp_increment_newest(&vstamp_def, older, newer)), 8u);
    EXPECT_EQ(High32(UTL_vstamp_increment_newest(&vstamp_def, older, older)), 5u);
}

}  // namespace
