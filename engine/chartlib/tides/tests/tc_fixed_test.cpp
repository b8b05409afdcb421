/*
 * Checks the 16.16 fixed-point arithmetic behind the tide code: rounding, saturation, products,
 * quotients, roots and trigonometry. Values are 64-bit integers in which 0x10000 stands for 1.0,
 * and angles are counted in turns, so 0x10000 is also a full circle. Exact expectations pin the
 * rounding rules and the ends of the range, while sweeps compare the approximations with the
 * double functions of cmath within a tolerance. The tests share only constants and two converters,
 * so they can run in any order.
 */
#include "engine/chartlib/tides/tc_fixed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr tc_fixed kOne = 0x10000;
constexpr tc_fixed kMax = std::numeric_limits<tc_fixed>::max();
constexpr tc_fixed kMin = std::numeric_limits<tc_fixed>::min();

double ToDouble(tc_fixed v) { return static_cast<double>(v) / 65536.0; }
// Rounds to the nearest 1/65536, so the input itself is off by at most half a raw unit.
tc_fixed FromDouble(double v) { return static_cast<tc_fixed>(std::llround(v * 65536.0)); }

TEST(TcFixed, RoundingIsHalfAwayFromZero) {
    struct Case {
        tc_fixed in;
        int64_t out;
    };
    // 0x18000 is 1.5 and goes to 2, its negative to -2. The kMax row adds in unsigned arithmetic
    // because kMax + 0x8000 overflows a signed 64-bit value.
    const Case kCases[] = {
        {0x8000, 1},
        {-0x8000, -1},
        {0x7fff, 0},
        {-0x7fff, 0},
        {0x18000, 2},
        {-0x18000, -2},
        {kOne * 5, 5},
        {-kOne * 5, -5},
        {kMax, static_cast<int64_t>((static_cast<uint64_t>(kMax) + 0x8000) >> 16)},
    };
    for (const Case& c : kCases) EXPECT_EQ(round_fixed_to_int(c.in), c.out) << c.in;
    // kMin has no positive counterpart, so its magnitude 2^63 is formed unsigned and the sign is
    // put back last, giving -2^47.
    EXPECT_EQ(round_fixed_to_int(kMin),
              -static_cast<int64_t>(((uint64_t{1} << 63) + 0x8000) >> 16));
}

TEST(TcFixed, AdditionSubtractionAndIntegerProductsSaturate) {
    EXPECT_EQ(fixed_add(kMax, 1), kMax);
    EXPECT_EQ(fixed_add(kMin, -1), kMin);
    EXPECT_EQ(fixed_subtract(kMin, 1), kMin);
    EXPECT_EQ(fixed_subtract(kMax, -1), kMax);
    EXPECT_EQ(fixed_add(3 * kOne, -kOne), 2 * kOne);
    EXPECT_EQ(fixed_multiply_int(kMax / 2, 3), kMax);
    EXPECT_EQ(fixed_multiply_int(kMax / 2, -3), kMin);
    EXPECT_EQ(fixed_multiply_int(-kMax / 2, -3), kMax);
    EXPECT_EQ(fixed_multiply_int(kOne, -7), -7 * kOne);
    EXPECT_EQ(int_to_fixed(-3), -3 * kOne);
    // 2^50 * 65536 is 2^66, past the 64-bit range, so the conversion has to stop at kMax.
    EXPECT_EQ(int_to_fixed(int64_t{1} << 50), kMax);
    EXPECT_EQ(fixed_minus(kMin), kMax);
    EXPECT_EQ(unsigned_change_sign(5), -5);
}

TEST(TcFixed, ScaleRoundsHalfAwayFromZeroAndZeroDivisorGivesZero) {
    // In raw units 5 / 2 = 2.5 goes to 3, and 4 / 3 = 1.33 goes to 1.
    EXPECT_EQ(fixed_scale(5, 2), 3);
    EXPECT_EQ(fixed_scale(-5, 2), -3);
    EXPECT_EQ(fixed_scale(4, 3), 1);
    EXPECT_EQ(fixed_scale(kOne, 0), 0);
    EXPECT_TRUE(fixed_same_sign(-1, -5));
    // Zero counts as positive: it agrees with 5 here and differs from -1 below.
    EXPECT_TRUE(fixed_same_sign(0, 5));
    EXPECT_FALSE(int_same_sign(-1, 0));
}

TEST(TcFixed, ProductDropsTheLowTermAndKeepsTheSign) {
    EXPECT_EQ(fixed_multiply(kOne, kOne), kOne);
    EXPECT_EQ(fixed_multiply(-2 * kOne, 3 * kOne), -6 * kOne);
    EXPECT_EQ(fixed_multiply(-2 * kOne, -kOne / 2), kOne);
    // 255 * 255 = 65025 is just under the 65536 that make one raw unit; a product rounded to
    // nearest would give 1.
    EXPECT_EQ(fixed_multiply(0xff, 0xff), 0);   // only the dropped low x low term
    EXPECT_EQ(fixed_multiply(-0xff, 0xff), 0);  // a zero result has no sign
    EXPECT_EQ(fixed_square(-3 * kOne), 9 * kOne);
    EXPECT_EQ(fixed_square(kOne / 2), kOne / 4);
    // The true square does not fit, so the check asks only that the result never turns negative.
    EXPECT_GE(fixed_square(kMin), 0);
}

TEST(TcFixed, LongRatioAndDivide) {
    // 65536 / 3 = 21845.33 rounds down, and twice that, 43690.67, rounds up.
    EXPECT_EQ(fixed_long_ratio(1, 3), 21845);
    EXPECT_EQ(fixed_long_ratio(2, 3), 43691);
    EXPECT_EQ(fixed_long_ratio(5, 5), 65536);
    EXPECT_EQ(fixed_long_ratio(0, 5), 0);
    EXPECT_EQ(fixed_divide(7 * kOne, 2 * kOne), 7 * kOne / 2);
    EXPECT_EQ(fixed_divide(-kOne, 3 * kOne), -21845);
    EXPECT_EQ(fixed_divide(kOne, -4 * kOne), -kOne / 4);
    EXPECT_EQ(fixed_divide(0, 5), 0);
    // The raw divisor 1 is 1/65536, so the quotient would be 65536 times kMax and must saturate.
    EXPECT_EQ(fixed_divide(kMax, 1), kMax);
}

TEST(TcFixed, SquareRootOfExactSquaresAndAcrossTheRange) {
    EXPECT_EQ(fixed_square_root(16 * kOne), 4 * kOne);
    EXPECT_EQ(fixed_square_root(kOne / 4), kOne / 2);
    EXPECT_EQ(fixed_square_root(0), 0);
    EXPECT_EQ(fixed_square_root(kOne), kOne);
    // Every reduction path, including the values just below 4.0 and 16.0
    // that would round onto the end of the table.
    const tc_fixed kValues[] = {
        1,        37,       0x3fff,      0x4000,           0xffff,   0x3ffff,  0x40000,  0xffffd,
        0xffffe,  0xfffff,  0x100000,    0x3ffff7,         0x3ffff8, 0xffffd7, 0xffffd8, 0xffffe8,
        0xfffff7, 0xfffff8, 1000 * kOne, 123456789 * kOne, kMax / 3, kMax};
    for (tc_fixed v : kValues) {
        const double expected = std::sqrt(ToDouble(v));
        // The fixed three raw units matter for small roots: for v = 37 the root is about 1557
        // units, and the relative part alone would allow only 3.
        EXPECT_NEAR(ToDouble(fixed_square_root(v)), expected, expected * 2e-3 + 3.0 / 65536) << v;
    }
}

TEST(TcFixed, SineAndCosineFollowTheTurn) {
    EXPECT_EQ(fixed_positive_cos(0), kOne);
    EXPECT_EQ(fixed_positive_sin(0x4000), kOne);
    EXPECT_EQ(fixed_positive_sin(0x18000), fixed_positive_sin(0x8000));
    EXPECT_EQ(fixed_positive_sin(0xC000), -kOne);
    EXPECT_EQ(fixed_positive_cos(0x8000), -kOne);
    EXPECT_EQ(fixed_positive_sin(-0x4000), -kOne);
    for (tc_fixed angle = 0; angle < 0x10000; angle += 997) {
        const double radians = ToDouble(angle) * 2 * M_PI;
        EXPECT_NEAR(ToDouble(fixed_positive_sin(angle)), std::sin(radians), 1e-4) << angle;
        EXPECT_NEAR(ToDouble(fixed_positive_cos(angle)), std::cos(radians), 1e-4) << angle;
    }
}

TEST(TcFixed, ArctangentAndDistanceInterpolateTheirTables) {
    EXPECT_EQ(fixed_reduced_atan(0), 0);
    // A ratio of 1 is 45 degrees, an eighth of a turn; sqrt(2) * 65536 rounds to the 92682 below.
    EXPECT_EQ(fixed_reduced_atan(kOne), 0x2000);
    EXPECT_EQ(fixed_distance(0), kOne);
    EXPECT_EQ(fixed_distance(kOne), 92682);
    for (double r = 0; r <= 1.0; r += 0.0371) {
        EXPECT_NEAR(ToDouble(fixed_reduced_atan(FromDouble(r))), std::atan(r) / (2 * M_PI), 2e-5)
            << r;
        EXPECT_NEAR(ToDouble(fixed_distance(FromDouble(r))), std::sqrt(1 + r * r), 2e-5) << r;
    }
}

TEST(TcFixed, CartesianToPolarCoversAllQuadrants) {
    struct Case {
        double x, y;
    };
    const Case kCases[] = {{1, 0},   {0, 1},  {-1, 0},    {0, -1},       {3, 4}, {-3, 4},
                           {-3, -4}, {3, -4}, {0.5, 0.2}, {-0.001, 2.5}, {7, -7}};
    for (const Case& c : kCases) {
        // Starting at -1 makes an angle that is never written fail the range check.
        tc_fixed angle = -1, magnitude = -1;
        cartesian_to_polar(FromDouble(c.x), FromDouble(c.y), &angle, &magnitude);
        double turns = std::atan2(c.y, c.x) / (2 * M_PI);
        // atan2 covers -1/2 to 1/2 turn, the code under test 0 to 1: (0, -1) gives -0.25 here and
        // becomes 0.75.
        if (turns < 0) turns += 1;
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 0x10000);
        EXPECT_NEAR(ToDouble(angle), turns, 3e-5) << c.x << "," << c.y;
        EXPECT_NEAR(ToDouble(magnitude), std::hypot(c.x, c.y), 1e-3) << c.x << "," << c.y;
    }
    tc_fixed angle, magnitude;
    cartesian_to_polar(-kOne, 0, &angle, &magnitude);
    EXPECT_EQ(angle, 0x8000);
    EXPECT_EQ(magnitude, kOne);
    cartesian_to_polar(0, -kOne, &angle, &magnitude);
    EXPECT_EQ(angle, 0xC000);
    // The origin has no direction, so the agreed answer is angle 0 with magnitude 0.
    cartesian_to_polar(0, 0, &angle, &magnitude);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(magnitude, 0);
}

}  // namespace
