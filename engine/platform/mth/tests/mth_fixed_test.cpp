#include "engine/platform/mth/mth_fixed.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr double kQ31 = 2147483648.0;
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// A semicircle angle in radians.
long double radians_of(int32_t angle) {
    return static_cast<long double>(angle) * kPiL / 2147483648.0L;
}

TEST(MthFixdMul, ShiftsTheWideProductDownRoundingTowardsMinusInfinity) {
    struct Case {
        int32_t a;
        int32_t b;
        int32_t expected;
    };
    const Case kCases[] = {
        {1 << 30, 1 << 30, 1 << 29},  // 0.5 * 0.5
        {INT32_MAX, INT32_MAX, INT32_MAX - 1},
        {-1, 1, -1},  // -2^-31 * 2^-31 floors to -1
        {1, 1, 0},
        {INT32_MIN, 1 << 30, -(1 << 30)},   // -1.0 * 0.5
        {INT32_MIN, INT32_MIN, INT32_MIN},  // 2^31 keeps its low 32 bits
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_fixd_mul_s32(c.a, c.b), c.expected) << c.a << " * " << c.b;
    }
}

TEST(MthFixdDiv, DividesInQ31AndSaturatesWhenTheQuotientReachesOne) {
    struct Case {
        int32_t a;
        int32_t b;
        int32_t expected;
    };
    const Case kCases[] = {
        {1, 2, 1 << 30},
        {2, 1, INT32_MAX},
        {-2, 1, INT32_MIN},
        {-1, 2, -(1 << 30)},
        {1, -3, -715827882},  // truncated towards zero
        {5, 0, INT32_MAX},
        {-5, 0, INT32_MIN},
        {0, 0, INT32_MAX},
        {7, 7, INT32_MAX},
        {-7, 7, INT32_MIN},
        {INT32_MIN, INT32_MAX, INT32_MIN},  // |INT_MIN| reads as INT_MAX: equal magnitudes
        {INT32_MAX, INT32_MIN, INT32_MIN},
        {INT32_MAX - 1, INT32_MAX, INT32_MAX - 1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_fixd_div_s32(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(MthFixdSin, HitsTheCardinalAnglesExactly) {
    EXPECT_EQ(MTH_fixd_sin_s32(0), 0);
    EXPECT_EQ(MTH_fixd_sin_s32(1 << 30), INT32_MAX);
    EXPECT_NEAR(MTH_fixd_sin_s32(-(1 << 30)), -INT32_MAX, 1);
    EXPECT_EQ(MTH_fixd_sin_s32(INT32_MIN), 0);
}

TEST(MthFixdSin, FollowsTheSineOverTheWholeCircle) {
    // Every 2^20 units, and the quadrant seams on either side.
    int64_t worst = 0;
    for (int64_t a = INT32_MIN; a <= INT32_MAX; a += 1 << 20) {
        for (int64_t off : {int64_t{0}, int64_t{-1}, int64_t{1}}) {
            const int64_t v = a + off;
            if (v < INT32_MIN || v > INT32_MAX) {
                continue;
            }
            const int32_t angle = static_cast<int32_t>(v);
            const long double reference = std::sin(radians_of(angle)) * kQ31;
            const int64_t err = std::llabs(MTH_fixd_sin_s32(angle) - std::llround(reference));
            worst = std::max(worst, err);
        }
    }
    EXPECT_LE(worst, 8) << "Q31 units";
}

TEST(MthFixdAtan, KernelStaysWithinATenMillionthOfADegree) {
    // Over |t| <= 2^30 (tangents up to 1/4), both signs.
    double worst_deg = 0.0;
    for (int64_t t = -(int64_t{1} << 30); t <= (int64_t{1} << 30); t += 1 << 16) {
        const int32_t half_turns = mth_fixd_atan_s32(static_cast<int32_t>(t), 12345);
        const long double reference =
            std::atan(static_cast<long double>(t) / 4294967296.0L) / kPiL * 4294967296.0L;
        const double err_deg =
            std::fabs(static_cast<double>(half_turns - reference)) * 180.0 / 4294967296.0;
        worst_deg = std::max(worst_deg, err_deg);
    }
    EXPECT_LT(worst_deg, 1e-7);
}

TEST(MthAtan4L, AnswersTheSpecialDirections) {
    struct Case {
        int32_t x;
        int32_t y;
        int32_t expected;
    };
    const Case kCases[] = {
        {1, 0, 0},
        {0, 1, 1 << 30},
        {-1, 0, INT32_MIN + 1},
        {0, 0, 1 << 30},
        {0, -1, -(1 << 30)},
        {1, 1, 1 << 29},
        {-1, -1, -3 * (1 << 29)},
        {-1, 1, 3 * (1 << 29)},
        {1, -1, -(1 << 29)},
        {INT32_MIN, INT32_MIN, -3 * (1 << 29)},
        {INT32_MIN, 0, INT32_MIN + 1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_atan4_l(c.x, c.y), c.expected) << "x " << c.x << " y " << c.y;
    }
}

TEST(MthAtan4L, FollowsAtan2InEveryOctant) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> small(-1000000, 1000000);
    int64_t worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const int32_t x = (i % 2 == 0) ? any(rng) : small(rng);
        const int32_t y = (i % 2 == 0) ? any(rng) : small(rng);
        if (x == 0 || y == 0) {
            continue;
        }
        const long double reference =
            std::atan2(static_cast<long double>(y), static_cast<long double>(x)) / kPiL * kQ31;
        int64_t err = std::llabs(MTH_atan4_l(x, y) - std::llround(reference));
        err = std::min<int64_t>(err, (int64_t{1} << 32) - err);  // across 180 degrees
        worst = std::max(worst, err);
    }
    // A few units of 8.4e-8 degrees.
    EXPECT_LE(worst, 4);
}

TEST(MthAtan4L, NearlyEqualMagnitudesStayNearFortyFiveDegrees) {
    // The ratio rounds close to 1.0 here, where its anchor index must not
    // overflow 32 bits.
    const int32_t angle = MTH_atan4_l(INT32_MAX, INT32_MAX - 1);
    EXPECT_NEAR(angle, 1 << 29, 2);
    EXPECT_NEAR(MTH_atan4_l(INT32_MAX - 1, INT32_MAX), 1 << 29, 2);
}

TEST(MthFixdSqrt, RoundsToNearest) {
    struct Case {
        uint64_t n;
        uint32_t expected;
    };
    const Case kCases[] = {
        {0, 0},
        {1, 1},
        {2, 1},
        {3, 2},
        {4, 2},
        {6, 2},
        {7, 3},
        {4294901760ull, 65535},  // 65535^2 + 65535: still rounds down
        {4294901761ull, 65536},  // first input of the 64-bit path
        {1ull << 62, 1u << 31},
        {UINT64_MAX, UINT32_MAX},  // capped
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_fixd_sqrt_u64(c.n), c.expected) << c.n;
    }
}

TEST(MthFixdSqrt, MatchesTheRoundedRootOnRandomInputs) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 100000; ++i) {
        const uint64_t n = rng() >> (rng() % 64);
        const long double exact = std::sqrt(static_cast<long double>(n));
        uint64_t expected = static_cast<uint64_t>(std::floor(exact));
        // Rounded up when n exceeds r^2 + r.
        if (n > expected * expected + expected) {
            ++expected;
        }
        if (n < 4294901761ull) {
            expected = std::min<uint64_t>(expected, 65535);
        }
        expected = std::min<uint64_t>(expected, UINT32_MAX);
        ASSERT_EQ(MTH_fixd_sqrt_u64(n), expected) << n;
    }
}

TEST(MthFixdSqrt, ThirtyTwoBitRootNeverPassesSixteenBits) {
    EXPECT_EQ(MTH_fixd_sqrt_u32(UINT32_MAX), 65535);
    EXPECT_EQ(MTH_fixd_sqrt_u32(65536u * 65535u), 65535);
    EXPECT_EQ(MTH_fixd_sqrt_u32(10000), 100);
    EXPECT_EQ(MTH_fixd_sqrt_u32(10100), 100);
    EXPECT_EQ(MTH_fixd_sqrt_u32(10101), 101);
}

TEST(MthFixdMag2dvec, ScalesTheFirstLegByTheCosine) {
    struct Case {
        int32_t dx;
        int32_t dy;
        int32_t c;
        uint32_t expected;
    };
    const Case kCases[] = {
        {3000, 4000, INT32_MIN, 5000},  // no scale
        {6000, 4000, 1 << 30, 5000},    // cos = 0.5 halves dx
        {-6000, -4000, 1 << 30, 5000},
        {INT32_MIN, INT32_MIN, INT32_MIN, 3037000500u},  // 2^31 * sqrt(2), no overflow
        {0, 0, INT32_MAX, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MTH_fixd_mag_2dvec(c.dx, c.dy, c.c), c.expected) << c.dx << "," << c.dy;
    }
}

}  // namespace
