/*
 * Runs UTL_round_closing_dist over a table of units and distances and compares the rounded
 * distance, the step used and the number of decimals to show.
 */
#include "engine/platform/cnv/utl_closing_dist.h"

#include <gtest/gtest.h>

#include "engine/platform/cnv/utl_cnvt.h"

namespace {

struct Case {
    uint32_t units;
    float in;
    float out;
    float step;
    int32_t decimals;
};

// The step follows from the unit and the distance before rounding: 9.96 nm uses 0.1 and gives
// 10.0, while 10.0 nm uses 1. At 155 m the step is 50, so 155 / 50 = 3.1 rounds to 3 and gives
// 150; 155 ft with a step of 100 rounds 1.55 up to 2 and gives 200.
const Case kCases[] = {
    {UTL_NM_UNITS, 14.96f, 15.0f, 1.0f, 0},
    {UTL_NM_UNITS, 9.96f, 10.0f, 0.1f, 1},
    {UTL_NM_UNITS, 10.0f, 10.0f, 1.0f, 0},
    {UTL_NM_UNITS, 3.14f, 3.1f, 0.1f, 1},
    {UTL_NM_UNITS, 0.004f, 0.0f, 0.1f, 0},
    {UTL_KM_UNITS, 12.5f, 13.0f, 1.0f, 0},
    {UTL_MI_UNITS, 0.26f, 0.3f, 0.1f, 1},
    {UTL_MN_UNITS, 9.94f, 9.9f, 0.1f, 1},
    {UTL_MT_UNITS, 15.4f, 15.0f, 1.0f, 0},
    {UTL_MT_UNITS, 15.5f, 20.0f, 10.0f, 0},
    {UTL_MT_UNITS, 154.0f, 150.0f, 10.0f, 0},
    {UTL_MT_UNITS, 155.0f, 150.0f, 50.0f, 0},
    {UTL_MT_UNITS, 176.0f, 200.0f, 50.0f, 0},
    {UTL_YD_UNITS, 1234.0f, 1250.0f, 50.0f, 0},
    {UTL_FT_UNITS, 155.0f, 200.0f, 100.0f, 0},
    {UTL_FT_UNITS, 149.0f, 150.0f, 10.0f, 0},
    {UTL_FT_UNITS, 7.4f, 7.0f, 1.0f, 0},
    // Units without steps keep the distance; only the decimals are chosen.
    {UTL_KT_UNITS, 3.14159f, 3.14159f, 0.0f, 2},
    {UTL_KT_UNITS, 0.005f, 0.005f, 0.0f, 0},
};

TEST(UtlRoundClosingDist, RoundsToTheStepOfTheUnitAndDistance) {
    for (const Case& c : kCases) {
        // No case expects -1, so an unwritten count is noticed.
        int32_t decimals = -1;
        const utl_closing_dist_type r = UTL_round_closing_dist(c.units, &decimals, c.in);
        EXPECT_FLOAT_EQ(r.distance, c.out) << c.units << " " << c.in;
        EXPECT_FLOAT_EQ(r.step, c.step) << c.units << " " << c.in;
        EXPECT_EQ(decimals, c.decimals) << c.units << " " << c.in;
    }
}

TEST(UtlRoundClosingDist, DecimalsAreOptional) {
    const utl_closing_dist_type r = UTL_round_closing_dist(UTL_NM_UNITS, nullptr, 9.96f);
    EXPECT_FLOAT_EQ(r.distance, 10.0f);
}

}  // namespace
