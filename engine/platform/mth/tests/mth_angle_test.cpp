#include "engine/platform/mth/mth_angle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.1415926535898;

TEST(MthAtan4, DoubleFollowsAtan2IntoMinusPiToPi) {
    struct Case {
        double y;
        double x;
        double expected;
    };
    const Case kCases[] = {
        {0.0, 0.0, 0.0},
        {1.0, 0.0, 1.5707963267949},
        {-1.0, 0.0, -1.5707963267949},
        {0.0, -1.0, kPi},  // 180 degrees belongs to the upper end
        {1.0, -1.0, 3 * kPi / 4},
        {-1.0, -1.0, -3 * kPi / 4},
        {1.0, 1.0, kPi / 4},
        {-2.0, 1.0, std::atan2(-2.0, 1.0)},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(MTH_atan4_d(&c.y, &c.x), c.expected, 1e-12) << c.y << "," << c.x;
        const float ys = static_cast<float>(c.y);
        const float xs = static_cast<float>(c.x);
        EXPECT_NEAR(MTH_atan4_s(&ys, &xs), c.expected, 1e-6) << c.y << "," << c.x;
    }
}

TEST(MthMod, WrapsIntoTheHalfOpenCircle) {
    struct Case {
        double v;
        double expected;
    };
    const Case kCases[] = {
        {0.0, 0.0},
        {kPi, kPi},
        {-kPi, kPi},  // -pi is not in the range: it becomes +pi
        {3 * kPi / 2, -kPi / 2},
        {-3 * kPi / 2, kPi / 2},
        {7 * kPi, kPi},
        {10.0, 10.0 - 2 * 6.2831853071796},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(MTH_mod_d(&c.v), c.expected, 1e-9) << c.v;
        const float vs = static_cast<float>(c.v);
        EXPECT_NEAR(MTH_mod_s(&vs), c.expected, 1e-5) << c.v;
    }
}

TEST(MthModPi2, WrapsIntoTheHalfOpenHalfCircle) {
    struct Case {
        double v;
        double expected;
    };
    const Case kCases[] = {
        {0.0, 0.0},
        {kPi / 2, kPi / 2},
        {-kPi / 2, kPi / 2},
        {3 * kPi / 4, -kPi / 4},
        {-3 * kPi / 4, kPi / 4},
        {kPi, 0.0},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(MTH_mod_pi2_d(&c.v), c.expected, 1e-9) << c.v;
        const float vs = static_cast<float>(c.v);
        EXPECT_NEAR(MTH_mod_pi2_s(&vs), c.expected, 1e-5) << c.v;
    }
}

TEST(MthReduceAng, BringsAnglesIntoLowToLowPlusPeriod) {
    struct Case {
        double a;
        double period;
        double low;
        double expected;
    };
    const Case kCases[] = {
        {370.0, 360.0, 0.0, 10.0},      {0.0, 360.0, 0.0, 360.0},  // the low end is excluded
        {720.0, 360.0, 0.0, 360.0},     {-10.0, 360.0, 0.0, 350.0},
        {-550.0, 360.0, 0.0, 170.0},    {190.0, 360.0, -180.0, -170.0},
        {-180.0, 360.0, -180.0, 180.0}, {42.0, 0.0, 0.0, 42.0},  // no period: unchanged
        {42.0, -1.0, 0.0, 42.0},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(MTH_reduce_ang_d(c.a, c.period, c.low), c.expected, 1e-9) << c.a;
        EXPECT_NEAR(MTH_reduce_ang_s(static_cast<float>(c.a), static_cast<float>(c.period),
                                     static_cast<float>(c.low)),
                    c.expected, 1e-4)
            << c.a;
    }
}

TEST(MthRound, RoundsHalvesAwayFromZeroAndSaturates) {
    struct Case {
        double v;
        int32_t expected;
    };
    const Case kCases[] = {
        {0.5, 1},           {-0.5, -1},
        {1.49, 1},          {-1.49, -1},
        {2.5, 3},           {1e12, INT32_MAX},
        {-1e12, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_round_d(&c.v), c.expected) << c.v;
        EXPECT_EQ(MTH_round_s(static_cast<float>(c.v)), c.expected) << c.v;
    }
}

TEST(MthRoundPow2, GivesTheNextPowerOfTwo) {
    struct Case {
        uint32_t a;
        uint32_t expected;
    };
    const Case kCases[] = {
        {0, 0},           {1, 1},          {2, 2},       {3, 4},
        {5, 8},           {1024, 1024},    {1025, 2048}, {0x80000000u, 0x80000000u},
        {0x80000001u, 0}, {UINT32_MAX, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_round_pow2(c.a), c.expected) << c.a;
    }
}

}  // namespace
