/*
 * Checks the fixed-point and floating trigonometry against known results and long double reference
 * models. Angles are 32-bit integers in which 2^31 units make pi, so 1 << 30 is 90 degrees and 1
 * << 29 is 45. Sines and ratios use the same scale, where 1.0 would be 2^31 and is held at
 * INT32_MAX because it does not fit. Edge results are compared exactly, while approximated values
 * get a tolerance in units.
 */
#include "engine/storage/geo/geo_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/storage/geo/tests/geo_test_degrees.h"

namespace {

using geo_test::Pt;
using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::Math;

using geo_test::kPiL;

// The quotient is scaled by 2^31, so 1 / 2 gives 2^30. 3 / 3 would be 2^31, one more than fits,
// and ends at INT32_MAX; a zero divisor ends at the limit with the sign of a.
TEST(SemicircleMath, FixedDivideSaturatesWithTheFullMagnitudeOfIntMin) {
    struct Case {
        int32_t a;
        int32_t b;
        int32_t expected;
    };
    const Case kCases[] = {
        {5, 0, INT32_MAX},
        {-5, 0, INT32_MIN},
        {1, 2, 1 << 30},
        {-1, 2, -(1 << 30)},
        {3, 3, INT32_MAX},
        // |INT_MIN| is 2^31 here, so INT_MAX / INT_MIN still divides.
        {INT32_MAX, INT32_MIN, -INT32_MAX},
        {INT32_MIN, INT32_MAX, INT32_MIN},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Math::FixedDivide(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(SemicircleMath, FixedArctangentSpecialCases) {
    // The arguments run x, then y: (0, -5) is -90 degrees and (5, 0) is 0. The point (0, 0) has no
    // direction and gives 90 degrees.
    EXPECT_EQ(Math::FixedArctangent(0, 0), 1 << 30);
    // The negative x axis comes out one unit short of -180 degrees.
    EXPECT_EQ(Math::FixedArctangent(-1, 0), INT32_MIN + 1);
    EXPECT_EQ(Math::FixedArctangent(0, -5), -(1 << 30));
    EXPECT_EQ(Math::FixedArctangent(5, 0), 0);
    EXPECT_NEAR(Math::FixedArctangent(2000, 1000), 316933405, 2);  // atan(1/2)
}

TEST(SemicircleMath, KernelsFollowSineAndCosineInTheirOctant) {
    // Covers -45 to 45 degrees in 4096 steps. The reference cosine is capped because cos(0) is
    // 2^31, one above INT32_MAX.
    for (int32_t a = -(1 << 29); a < (1 << 29); a += 1 << 18) {
        const long double radians = static_cast<long double>(a) * kPiL / 2147483648.0L;
        EXPECT_NEAR(Math::Sin(a), std::sin(radians) * 2147483648.0L, 8.0) << a;
        EXPECT_NEAR(Math::Cos(a), std::min(std::cos(radians) * 2147483648.0L, 2147483647.0L), 8.0)
            << a;
    }
    EXPECT_EQ(Math::FixedSin(1 << 30), INT32_MAX);
    EXPECT_EQ(Math::FixedSin(0), 0);
}

TEST(SemicircleMath, LimitedDomainArctangentCoversZeroToOne) {
    // The counter has 64 bits because the step after 2^31 - 2^22 lands on 2^31, which an int32_t
    // cannot hold.
    for (int64_t r = 0; r <= INT32_MAX; r += 1 << 22) {
        const long double reference =
            std::atan(static_cast<long double>(r) / 2147483648.0L) / kPiL * 2147483648.0L;
        EXPECT_NEAR(Math::LimitedDomainArctangent(static_cast<int32_t>(r)), reference, 2.0) << r;
    }
    EXPECT_NEAR(Math::LimitedDomainArctangent(INT32_MAX), 1 << 29, 2);
    // The expected value reads 2^30 as 0.25 and makes pi 2^32 units, twice as fine as the check
    // above.
    EXPECT_NEAR(Math::LimitedRangeArctangent(1 << 30), std::atan(0.25L) / kPiL * 4294967296.0L,
                2.0);
}

TEST(SemicircleMath, FloatingArctangentAndPiModulusGiveMinusPiToPi) {
    const double pi = 3.1415926535898;
    EXPECT_NEAR(Math::Arctangent(0.0, -1.0), -pi, 1e-12);  // [-pi, pi): 180 degrees is -pi
    // Here y comes first, the reverse of FixedArctangent.
    EXPECT_NEAR(Math::Arctangent(1.0, -1.0), 3 * pi / 4, 1e-12);
    EXPECT_NEAR(Math::Arctangent(-1.0, -1.0), -3 * pi / 4, 1e-12);
    EXPECT_NEAR(Math::Arctangent(1.0, 0.0), pi / 2, 1e-12);
    EXPECT_EQ(Math::Arctangent(0.0, 0.0), 0.0);
    EXPECT_NEAR(Math::PiModulus(pi), -pi, 1e-12);
    // 3pi/2 less one full turn is -pi/2.
    EXPECT_NEAR(Math::PiModulus(3 * pi / 2), -pi / 2, 1e-12);
    EXPECT_NEAR(Math::PiModulus(-3 * pi / 2), pi / 2, 1e-12);
}

TEST(SemicircleMath, SquareRootsWithoutTheSixteenBitShortCut) {
    // The root is rounded, not cut: sqrt(2^32 - 1) lies just under 65536 and gives 65536.
    EXPECT_EQ(Math::FixedSquareRoot(4294967295ull), 65536u);
    EXPECT_EQ(Math::FixedSquareRoot(1ull << 62), 1u << 31);
    // Rounding up would give 2^32 here, so the result stays at UINT32_MAX.
    EXPECT_EQ(Math::FixedSquareRoot(UINT64_MAX), UINT32_MAX);
    EXPECT_EQ(Math::FixedTriangleSideLength(5, 3), 4u);
    EXPECT_EQ(Math::FixedTriangleSideLength(-5, 3), 4u);
    EXPECT_EQ(Math::FixedTriangleSideLength(INT32_MIN, 0), 1u << 31);
    // A leg longer than the hypotenuse has no triangle.
    EXPECT_EQ(Math::FixedTriangleSideLength(3, 5), 0u);
}

TEST(SemicircleMath, PerturbIsZeroForShortArcs) {
    EXPECT_EQ(Math::Perturb(0.5f, 0.5f, 0.001f, 0.9999995f, 0.001f), 0.0f);
    // Along the equator the sphere of the equatorial radius is exact.
    EXPECT_EQ(Math::Perturb(0.0f, 0.0f, 0.0998f, 0.995f, 0.1f), 0.0f);
    // Along a meridian the arc is shortened, by less than the flattening.
    const float c = Math::Perturb(0.7f, 0.62f, 0.0998f, 0.995f, 0.1f);
    EXPECT_LT(c, 0.0f);
    EXPECT_GT(c, -0.1f * 0.0034f);
}

TEST(SemicircleMath, GreatCircleLatitudesFromTheNormal) {
    double normal[3];
    Math::CalculateNormalVectorToPlaneThroughPointsAndEarthsCentroid(Pt(0, 0), Pt(45, 90), normal);
    // This circle crosses the equator at longitude 0 and peaks at 45 degrees north at longitude
    // 90, so it is 45 south on the opposite side.
    EXPECT_NEAR(Math::CalculateLatitudeUsing(normal, Sc(90)), Sc(45), 2);
    EXPECT_NEAR(Math::CalculateLatitudeUsing(normal, 0), 0, 2);
    EXPECT_NEAR(Math::CalculateLatitudeUsing(normal, Sc(-90)), Sc(-45), 2);
    // The equator's normal is the pole: latitude 0 everywhere.
    Math::CalculateNormalVectorToPlaneThroughPointsAndEarthsCentroid(Pt(0, 0), Pt(0, 30), normal);
    EXPECT_EQ(Math::CalculateLatitudeUsing(normal, Sc(100)), 0);
    // A meridian plane has no z: the pole by the sign.
    const double meridian[3] = {0.0, 1.0, 0.0};
    EXPECT_EQ(Math::CalculateLatitudeUsing(meridian, Sc(90)), 1 << 30);
    EXPECT_EQ(Math::CalculateLatitudeUsing(meridian, Sc(-90)), -(1 << 30));
}

}  // namespace
