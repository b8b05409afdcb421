/*
 * Checks the angle side of the unit conversions with tables of known results: UTL_cnvt through
 * angle entries, UTL_normalize_angle, and utl_cnvt_deg_angle called directly. Direction 0 goes
 * from the entry's unit to radians and direction 1 back. The functions differ in the range they
 * wrap results into, so expected values cannot be carried from one table to another.
 */
#include "engine/platform/cnv/utl_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/cnv/utl_cnvt.h"

namespace {

float ConvertFloat(float in, uint32_t index, int direction) {
    // NaN fails any later EXPECT_NEAR, so a conversion that writes nothing cannot pass by chance.
    float out = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(UTL_cnvt(&out, &in, index, direction)) << utl_cnvt_tbl[index].name;
    return out;
}

struct AngleCase {
    uint32_t index;
    int direction;
    float in;
    float out;
};

// 181 degrees are 3.1590459 rad, and taking off 2 pi gives -3.1241395. With UTL_NMEA2K_DF02 one
// unit is 0.0001 rad: -1 rad wraps to 5.2831855 and comes out as 52831.855.
const AngleCase kAngleCases[] = {
    {UTL_DEG_UNITS, 0, -90.0f, -1.5707964f},
    {UTL_DEG_UNITS, 1, -1.5707964f, 270.0f},
    {UTL_DEG_UNITS, 0, 90.0f, 1.5707964f},
    {UTL_DEG_UNITS, 1, 1.5707964f, 90.0f},
    // Past 180 degrees the radians wrap once into (-pi, pi].
    {UTL_DEG_UNITS, 0, 181.0f, -3.1241395f},
    {UTL_DEG_UNITS, 0, 180.0f, 3.1415925f},
    {UTL_DEG_UNITS, 0, -180.0f, 3.1415927f},  // -pi itself belongs to +pi
    {UTL_DEG_UNITS, 0, 360.0f, 0.0f},
    {UTL_DEG_UNITS, 1, 3.1415925f, 180.0f},
    {UTL_DEG_UNITS, 1, -3.1415925f, 180.0f},
    // West and port count the other way round.
    {UTL_DEG_W_UNITS, 0, 90.0f, -1.5707964f},
    {UTL_DEG_W_UNITS, 1, -1.5707964f, 90.0f},
    {UTL_DEG_W_UNITS, 1, 1.5707964f, 270.0f},
    {UTL_CARD8_UNITS, 0, 2.0f, 1.5707964f},
    {UTL_CARD8_UNITS, 1, -1.5707964f, 6.0f},
    {UTL_MIL_UNITS, 0, 1600.0f, 1.5707964f},
    {UTL_MIL_UNITS, 1, -1.5707964f, 4800.0f},
    {UTL_NMEA2K_DF04, 0, 31416.0f, -3.1415853f},
    // Signed degrees in [-180, 180).
    {UTL_DEG_UNITS_PLUS_MINUS_180, 1, 3.1f, 177.61691f},
    {UTL_DEG_UNITS_PLUS_MINUS_180, 1, -3.1f, -177.61691f},
    {UTL_DEG_UNITS_PLUS_MINUS_180, 1, 3.1415927f, -180.0f},
    {UTL_DEG_UNITS_PLUS_MINUS_180, 1, 7.0f, 41.070465f},
    {UTL_DEG_UNITS_PLUS_MINUS_180, 1, 0.0f, 0.0f},
    {UTL_DEG_UNITS_PLUS_MINUS_180, 0, 181.0f, -3.1241395f},
    // Unsigned field angles in [0, 2 pi).
    {UTL_NMEA2K_DF02, 1, -1.0f, 52831.855f},
    {UTL_NMEA2K_DF02, 1, 1.0f, 10000.0f},
    {UTL_NMEA2K_DF02, 0, 40000.0f, -2.2831855f},
};

class UtlCnvtAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(UtlCnvtAngle, ConvertsInTheEntrysUnits) {
    const AngleCase& c = GetParam();
    // The tolerance grows with the result, since float spacing does: about 0.16 at 52831.855, but
    // never under 3e-6.
    EXPECT_NEAR(ConvertFloat(c.in, c.index, c.direction), c.out,
                3e-6f * std::fmax(1.0f, std::fabs(c.out)));
}

INSTANTIATE_TEST_SUITE_P(Entries, UtlCnvtAngle, ::testing::ValuesIn(kAngleCases));

struct NormalizeCase {
    float in;
    uint32_t units;
    float out;
};

// Results lie in [0, one circle), and values very near either end of it become zero: 359.9998 and
// 0.0002 degrees do, 359.999 and 0.001 do not. The same holds in radians, where 4e-6 becomes zero.
// -450 degrees gain two circles and give 270.
const NormalizeCase kNormalizeCases[] = {
    {0.0f, UTL_DEG_UNITS, 0.0f},
    {-0.0f, UTL_DEG_UNITS, 0.0f},
    {0.0f, UTL_KM_UNITS, 0.0f},  // zero is zero in any units
    {180.0f, UTL_DEG_UNITS, 180.0f},
    {-180.0f, UTL_DEG_UNITS, 180.0f},
    {360.0f, UTL_DEG_UNITS, 0.0f},
    {-360.0f, UTL_DEG_UNITS, 0.0f},
    {720.0f, UTL_DEG_UNITS, 0.0f},
    {-90.0f, UTL_DEG_UNITS, 270.0f},
    {450.0f, UTL_DEG_UNITS, 90.0f},
    {-450.0f, UTL_DEG_UNITS, 270.0f},
    {359.9998f, UTL_DEG_UNITS, 0.0f},
    {0.0002f, UTL_DEG_UNITS, 0.0f},
    {-0.0002f, UTL_DEG_UNITS, 0.0f},
    {359.999f, UTL_DEG_UNITS, 359.999f},
    {0.001f, UTL_DEG_UNITS, 0.001f},
    {6.2831855f, UTL_RAD_UNITS, 0.0f},
    {-3.1415927f, UTL_RAD_UNITS, 3.1415927f},
    {-1.0f, UTL_RAD_UNITS, 5.2831855f},
    {7.0f, UTL_RAD_UNITS, 0.7168145f},
    {6.2831f, UTL_RAD_UNITS, 6.2831f},
    {4e-6f, UTL_RAD_UNITS, 0.0f},
};

TEST(UtlNormalizeAngle, BringsAnglesIntoOneCircle) {
    for (const NormalizeCase& c : kNormalizeCases) {
        // Outside the circle on purpose, so an unwritten result fails.
        float out = -1.0f;
        ASSERT_TRUE(UTL_normalize_angle(&c.in, &out, c.units)) << c.in;
        EXPECT_NEAR(out, c.out, 2e-6f * std::fmax(1.0f, c.out)) << c.in << " units " << c.units;
    }
}

TEST(UtlNormalizeAngle, HugeAnglesStillLandInsideTheCircle) {
    // At 1e20 neighbouring floats lie far more than 360 degrees apart, so no particular direction
    // is expected, only a result inside the circle with its upper end excluded.
    for (float in : {1e20f, -1e20f, 3.4e38f, 16777217.0f * 360.0f}) {
        float out = -1.0f;
        ASSERT_TRUE(UTL_normalize_angle(&in, &out, UTL_DEG_UNITS)) << in;
        EXPECT_GE(out, 0.0f);
        EXPECT_LT(out, 360.0f);
        ASSERT_TRUE(UTL_normalize_angle(&in, &out, UTL_RAD_UNITS)) << in;
        EXPECT_GE(out, 0.0f);
        EXPECT_LT(out, 6.2831855f);
    }
}

// Refusal must leave the output at 42. Kilometres have no full circle, so 10 is refused there,
// although kNormalizeCases accepts zero in the same unit.
TEST(UtlNormalizeAngle, RefusesWithoutWritingWhatHasNoDirection) {
    const float refused[] = {UTL_INVALID_FLOAT, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (float in : refused) {
        float out = 42.0f;
        EXPECT_FALSE(UTL_normalize_angle(&in, &out, UTL_DEG_UNITS)) << in;
        EXPECT_FALSE(UTL_normalize_angle(&in, &out, UTL_RAD_UNITS)) << in;
        EXPECT_EQ(out, 42.0f);
    }
    const float ten = 10.0f;
    float out = 42.0f;
    EXPECT_FALSE(UTL_normalize_angle(&ten, &out, UTL_KM_UNITS));
    EXPECT_EQ(out, 42.0f);
    EXPECT_FALSE(UTL_normalize_angle(nullptr, &out, UTL_DEG_UNITS));
    EXPECT_FALSE(UTL_normalize_angle(&ten, nullptr, UTL_DEG_UNITS));
}

// 3.5 rad are 200.535 degrees, past 180, so 360 is taken off and -159.465 remains. UTL_NMEA2K_DF06
// counts in 0.0001 steps, which turns 90 degrees into 900000.
TEST(UtlCnvtDegAngle, TurnsRadiansIntoSignedDegreesScaledByTheEntry) {
    double out = 0.0;
    double in = M_PI / 2;
    ASSERT_TRUE(utl_cnvt_deg_angle(&out, &in, UTL_NMEA2K_DF30, 1));
    EXPECT_NEAR(out, 90.0, 1e-9);
    in = 3.5;
    ASSERT_TRUE(utl_cnvt_deg_angle(&out, &in, UTL_NMEA2K_DF30, 1));
    EXPECT_NEAR(out, 3.5 * 180 / M_PI - 360.0, 1e-9);
    in = M_PI / 2;
    ASSERT_TRUE(utl_cnvt_deg_angle(&out, &in, UTL_NMEA2K_DF06, 1));
    EXPECT_NEAR(out, 900000.0, 0.1);
}

// Here -90 degrees become 1.5 pi, whereas UTL_cnvt with UTL_DEG_UNITS gives -pi / 2 for the same
// input.
TEST(UtlCnvtDegAngle, TurnsDegreesIntoRadiansFromZeroUp) {
    double out = 0.0;
    double in = -90.0;
    ASSERT_TRUE(utl_cnvt_deg_angle(&out, &in, UTL_NMEA2K_DF30, 0));
    EXPECT_NEAR(out, 1.5 * M_PI, 1e-9);
    in = 90.0;
    ASSERT_TRUE(utl_cnvt_deg_angle(&out, &in, UTL_NMEA2K_DF30, 0));
    EXPECT_NEAR(out, M_PI / 2, 1e-9);
}

// Both UTL_CNVT_NONE and an index past the end count as outside, and the output keeps its 7.
TEST(UtlCnvtDegAngle, RefusesAnIndexOutsideTheTable) {
    double out = 7.0;
    const double in = 1.0;
    EXPECT_FALSE(utl_cnvt_deg_angle(&out, &in, UTL_CNVT_NONE, 1));
    EXPECT_FALSE(utl_cnvt_deg_angle(&out, &in, 1000, 0));
    EXPECT_EQ(out, 7.0);
}

}  // namespace
