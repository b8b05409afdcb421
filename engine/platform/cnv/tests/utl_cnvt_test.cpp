/*
 * Checks the conversion table and the routines behind it, entry by entry, against known values.
 * For plain units direction 0 turns a unit value into the base unit and direction 1 turns it back;
 * UTL_POSN_UNITS and UTL_SPOSN_UNITS start from radians instead, and some entries ignore the
 * direction. Failure comes in more than one form: a refused index or a non-finite radian value
 * leaves the output alone, an unsupported entry copies the input and answers false, and a fuel
 * consumption of zero writes an invalid marker.
 */
#include "engine/platform/cnv/utl_cnvt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "engine/platform/cnv/tests/utl_cnvt_test_util.h"
#include "engine/platform/cnv/utl_cnvt_rtn.h"
#include "engine/platform/cnv/utl_posn_types.h"

namespace {

using utl_cnvt_test::Convert;

// An index constant is used directly as a subscript into utl_cnvt_tbl, so an entry out of place
// would convert with another unit's factor. Collecting the names in a set catches two entries that
// share one.
TEST(UtlCnvtTable, EveryEntrySitsAtItsOwnIndexWithARoutineAndAName) {
    std::set<std::string> names;
    for (uint32_t i = 0; i < UTL_CNVT_TBL_SIZE; ++i) {
        const utl_cnvt_type& entry = utl_cnvt_tbl[i];
        EXPECT_EQ(entry.index, i);
        ASSERT_NE(entry.routine, nullptr) << i;
        ASSERT_NE(entry.name, nullptr) << i;
        EXPECT_EQ(std::string(entry.name).rfind("UTL_", 0), 0u) << entry.name;
        names.insert(entry.name);
    }
    EXPECT_EQ(names.size(), size_t{UTL_CNVT_TBL_SIZE});
    EXPECT_STREQ(utl_cnvt_tbl[UTL_KT_UNITS].name, "UTL_KT_UNITS");
    EXPECT_STREQ(utl_cnvt_tbl[UTL_NM_PER_L_UNITS].name, "UTL_NM_PER_L_UNITS");
    EXPECT_EQ(utl_cnvt_tbl[UTL_MIL_UNITS].int_field, 6400);
    EXPECT_EQ(utl_cnvt_tbl[UTL_J1939_SPN964].int_field, -1985);
    EXPECT_EQ(utl_cnvt_tbl[UTL_NMEA2K_DF76].routine, &utl_cnvt_n2k_lat);
}

TEST(UtlCnvt, NoneAndIndicesBeyondTheTableAreRefusedWithoutWriting) {
    for (uint32_t index : {uint32_t{UTL_CNVT_NONE}, 256u, 1000u, UINT32_MAX}) {
        float out = 123.0f;
        EXPECT_FALSE(Convert(&out, 10.0f, index, 0)) << index;
        EXPECT_FALSE(Convert(&out, 10.0f, index, 1)) << index;
        EXPECT_EQ(out, 123.0f);
    }
}

// One pair of equal quantities. The sign may differ between the two sides: 100 in UTL_FPMD_UNITS
// is -0.508 in the base unit, and 2 in UTL_MPSD_UNITS is -2.
struct ScaleCase {
    uint32_t index;
    float unit_value;
    float base_value;
};

// Float scale and offset entries, each checked both ways.
const ScaleCase kScaleCases[] = {
    {UTL_KT_UNITS, 10.0f, 5.144562f},
    {UTL_KM_UNITS, 1.5f, 1500.0f},
    {UTL_NM_UNITS, 2.0f, 3704.0f},
    {UTL_FT_UNITS, 10.0f, 3.048f},
    {UTL_FA_UNITS, 1.0f, 1.8288223f},
    {UTL_MI_UNITS, 1.0f, 1609.347f},
    {UTL_MB_UNITS, 1013.25f, 101325.0f},
    {UTL_HG_UNITS, 30.0f, 101591.6f},
    {UTL_KPH_UNITS, 36.0f, 10.0f},
    {UTL_FPMD_UNITS, 100.0f, -0.50800103f},
    {UTL_MPSD_UNITS, 2.0f, -2.0f},
    {UTL_PCT_UNITS, 50.0f, 0.5f},
    {UTL_L_UNITS, 1.0f, 0.001f},
    {UTL_GLN_US_UNITS, 1.0f, 0.0037854125f},
    {UTL_LB_UNITS, 2.0f, 0.907441f},
    {UTL_HOURS_UNITS, 2.0f, 7200.0f},
    {UTL_CM2_UNITS, 1.0f, 0.0001f},
    {UTL_NMEA2K_DF06, 12345.0f, 1.2345f},
    // Raw field minus offset: engine coolant 130 raw is 90 degrees Celsius.
    {UTL_J1939_SPN110, 130.0f, 90.0f},
    {UTL_J1939_SPN173, 10000.0f, 39.5f},
    {UTL_J1939_VOLVO_CLUTCH_SLP, 50.0f, 80.0f},
    {UTL_J1939_SPN964, 40.0f, 2025.0f},
    // Factor times (raw minus offset).
    {UTL_J1939_VOLVO_WTR_TMP, 100.0f, 30.0f},
    {UTL_INOC_VOLVO_DPTH_ALRM, 3300.0f, 3.0f},
};

class UtlCnvtScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(UtlCnvtScale, ConvertsToBaseAndBack) {
    const ScaleCase& c = GetParam();
    // Relative above 1, absolute below. For one litre, 0.001 in the base unit, 2e-6 is a loose 0.2
    // percent; the way back to 1.0 is the sharper check there.
    const float tolerance = 2e-6f * std::fmax(1.0f, std::fabs(c.base_value));
    float base = 0.0f;
    ASSERT_TRUE(Convert(&base, c.unit_value, c.index, 0));
    EXPECT_NEAR(base, c.base_value, tolerance) << utl_cnvt_tbl[c.index].name;
    float unit = 0.0f;
    // Starts from the table's base value, not from the result above, so that two opposite errors
    // cannot cancel out.
    ASSERT_TRUE(Convert(&unit, c.base_value, c.index, 1));
    EXPECT_NEAR(unit, c.unit_value, 2e-6f * std::fmax(1.0f, std::fabs(c.unit_value)))
        << utl_cnvt_tbl[c.index].name;
}

INSTANTIATE_TEST_SUITE_P(Entries, UtlCnvtScale, ::testing::ValuesIn(kScaleCases));

TEST(UtlCnvt, AreaEntriesWorkInDouble) {
    double base = 0.0;
    ASSERT_TRUE(Convert(&base, 2.0, UTL_HA_UNITS, 0));
    EXPECT_DOUBLE_EQ(base, 20000.0);
    ASSERT_TRUE(Convert(&base, 1.0, UTL_AC_UNITS, 0));
    EXPECT_NEAR(base, 4046.8564, 1e-3);
    double acres = 0.0;
    ASSERT_TRUE(Convert(&acres, base, UTL_AC_UNITS, 1));
    EXPECT_DOUBLE_EQ(acres, 1.0);
}

TEST(UtlCnvt, CopyEntriesCopyExactlyTheirWidth) {
    unsigned char out[12];
    // The filler byte right after the copied width must survive: byte 4 for a float-sized entry,
    // byte 8 for a semicircle pair.
    std::memset(out, 0xEE, sizeof out);
    const unsigned char in[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_TRUE(UTL_cnvt(out, in, UTL_MT_UNITS, 0));
    EXPECT_EQ(std::memcmp(out, in, 4), 0);
    EXPECT_EQ(out[4], 0xEE);

    std::memset(out, 0xEE, sizeof out);
    EXPECT_TRUE(UTL_cnvt(out, in, UTL_SCPOSN_UNITS, 1));
    EXPECT_EQ(std::memcmp(out, in, 8), 0);
    EXPECT_EQ(out[8], 0xEE);

    // A square-metre area is a double: all eight bytes travel.
    double area = 0.0;
    EXPECT_TRUE(Convert(&area, 12.5, UTL_MT2_UNITS, 0));
    EXPECT_EQ(area, 12.5);

    // In place is a no-op.
    float v = 4.0f;
    EXPECT_TRUE(UTL_cnvt(&v, &v, UTL_RAD_UNITS, 0));
    EXPECT_EQ(v, 4.0f);
}

// False here does not mean an untouched output, unlike a refused index: 1.25 has been copied over
// the 0.
TEST(UtlCnvt, UnsupportedEntriesCopyTheValueAndAnswerFalse) {
    for (uint32_t index : {UTL_MAP_DATUM, UTL_MAG_NORTH, UTL_GRID_NORTH, UTL_USER_NORTH_DEPRECATED,
                           UTL_NMEA2K_DF100_DEPRECATED}) {
        float out = 0.0f;
        EXPECT_FALSE(Convert(&out, 1.25f, index, 0)) << index;
        EXPECT_EQ(out, 1.25f);
    }
}

TEST(UtlCnvt, TemperaturesConvertThroughCelsius) {
    float c = 0.0f;
    ASSERT_TRUE(Convert(&c, 212.0f, UTL_FAH_UNITS, 0));
    EXPECT_NEAR(c, 100.0f, 1e-4f);
    ASSERT_TRUE(Convert(&c, 32.0f, UTL_FAH_UNITS, 0));
    EXPECT_EQ(c, 0.0f);
    float f = 0.0f;
    ASSERT_TRUE(Convert(&f, -40.0f, UTL_FAH_UNITS, 1));
    EXPECT_FLOAT_EQ(f, -40.0f);
    ASSERT_TRUE(Convert(&c, 273.15f, UTL_KELV_UNITS, 0));
    EXPECT_NEAR(c, 0.0f, 1e-5f);
    float k = 0.0f;
    ASSERT_TRUE(Convert(&k, 20.0f, UTL_KELV_UNITS, 1));
    EXPECT_FLOAT_EQ(k, 293.15f);
}

struct FuelCase {
    uint32_t index;
    float unit_value;
    double base_value;  // metres per cubic metre
};

// The base is distance per volume, so the consumption entries are reciprocals: 0.1 L per km is
// 1000 m on 0.0001 cubic metres, or 1000 / 0.0001 = 1e7, the same as 10 km per litre.
const FuelCase kFuelCases[] = {
    {UTL_L_PER_KM_UNITS, 0.1f, 1e7},  // 10 L per 100 km
    {UTL_L_PER_NM_UNITS, 1.0f, 1852000.0118528},
    {UTL_L_PER_MI_UNITS, 2.0f, 804673.5439432223},
    {UTL_KM_PER_L_UNITS, 10.0f, 1e7},
    {UTL_MI_PER_L_UNITS, 1.0f, 1609347.0878864446},
    {UTL_NM_PER_L_UNITS, 1.0f, 1852000.0118528},
};

TEST(UtlCnvtFuel, ConvertsEachEconomyBothWays) {
    for (const FuelCase& c : kFuelCases) {
        float base = 0.0f;
        ASSERT_TRUE(Convert(&base, c.unit_value, c.index, 0)) << c.index;
        EXPECT_NEAR(base, c.base_value, c.base_value * 1e-6) << c.index;
        float unit = 0.0f;
        ASSERT_TRUE(Convert(&unit, static_cast<float>(c.base_value), c.index, 1)) << c.index;
        EXPECT_NEAR(unit, c.unit_value, c.unit_value * 1e-4) << c.index;
    }
}

// A distance per volume of zero is a valid answer of zero. A consumption of zero would need a
// division by zero, so it answers false and, unlike a refused index, overwrites the output with
// UTL_INVALID_FLOAT.
TEST(UtlCnvtFuel, ZeroIsNoDistanceOrNoEconomy) {
    for (uint32_t index : {UTL_KM_PER_L_UNITS, UTL_MI_PER_L_UNITS, UTL_NM_PER_L_UNITS}) {
        float out = 5.0f;
        EXPECT_TRUE(Convert(&out, 0.0f, index, 1)) << index;
        EXPECT_EQ(out, 0.0f);
    }
    for (uint32_t index : {UTL_L_PER_NM_UNITS, UTL_L_PER_KM_UNITS, UTL_L_PER_MI_UNITS}) {
        float out = 5.0f;
        EXPECT_FALSE(Convert(&out, 0.0f, index, 0)) << index;
        EXPECT_EQ(out, UTL_INVALID_FLOAT);
    }
}

// Two kinds of false: an unknown direction leaves the output at 5, whereas an entry that is not a
// fuel unit copies the 3 across.
TEST(UtlCnvtFuel, RefusesOtherDirectionsAndOtherEntries) {
    float out = 5.0f;
    const float in = 3.0f;
    EXPECT_FALSE(utl_cnvt_fuel_econ(&out, &in, UTL_KM_PER_L_UNITS, 2));
    EXPECT_EQ(out, 5.0f);
    // Not a fuel entry: the value is passed through and reported as no
    // conversion.
    EXPECT_FALSE(utl_cnvt_fuel_econ(&out, &in, UTL_KM_UNITS, 0));
    EXPECT_EQ(out, 3.0f);
}

TEST(UtlCnvtPosition, DoubleRadiansBecomeSemicirclesAndBack) {
    scposn_type_ sc{};
    ASSERT_TRUE(Convert(&sc, posn_type{M_PI / 2, -M_PI / 2}, UTL_POSN_UNITS, 0));
    // pi / 2 times 683565275.5764301 falls just short of 2^30 and is cut off towards zero, which
    // gives 1073741823 with either sign.
    EXPECT_EQ(sc.lat, 1073741823);
    EXPECT_EQ(sc.lon, -1073741823);
    // 180 degrees is the top of the circle and wraps to -2^31.
    ASSERT_TRUE(Convert(&sc, posn_type{0.0, 2147483648.5 / 683565275.5764301}, UTL_POSN_UNITS, 0));
    // The extra half unit keeps the count at 2^31 after truncation, whatever the division and the
    // multiplication round away; as a signed 32-bit number that is -2^31.
    EXPECT_EQ(sc.lon, std::numeric_limits<int32_t>::min());

    posn_type rad{};
    ASSERT_TRUE(Convert(&rad, scposn_type_{1 << 30, -(1 << 30)}, UTL_POSN_UNITS, 1));
    EXPECT_NEAR(rad.lat, M_PI / 2, 1e-12);
    EXPECT_NEAR(rad.lon, -M_PI / 2, 1e-12);
}

TEST(UtlCnvtPosition, FloatRadiansUseSinglePrecision) {
    scposn_type_ sc{};
    ASSERT_TRUE(Convert(&sc, sposn_type{0.5f, -1.0f}, UTL_SPOSN_UNITS, 0));
    // Floats of this size lie 32 or 64 apart, so 1 rad gives 683565248 where double precision
    // gives 683565275.
    EXPECT_EQ(sc.lat, 341782624);
    EXPECT_EQ(sc.lon, -683565248);
    sposn_type rad{};
    ASSERT_TRUE(Convert(&rad, scposn_type_{1 << 30, 0}, UTL_SPOSN_UNITS, 1));
    EXPECT_FLOAT_EQ(rad.lat, 1.5707964f);
    EXPECT_EQ(rad.lon, 0.0f);
}

// One non-finite half refuses the whole pair: the first call has a valid longitude, yet neither
// field of sc changes. The single-angle entries refuse in the same way.
TEST(UtlCnvtPosition, RadiansThatAreNotFiniteAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const scposn_type_ untouched{7, 8};
    scposn_type_ sc = untouched;
    EXPECT_FALSE(Convert(&sc, posn_type{nan, 0.0}, UTL_POSN_UNITS, 0));
    EXPECT_FALSE(
        Convert(&sc, sposn_type{0.0f, std::numeric_limits<float>::infinity()}, UTL_SPOSN_UNITS, 0));
    int32_t one = 7;
    EXPECT_FALSE(Convert(&one, std::numeric_limits<float>::quiet_NaN(), UTL_SC_UNITS, 1));
    EXPECT_FALSE(Convert(&one, nan, UTL_DRAD_TO_SC_UNITS, 0));
    EXPECT_EQ(sc.lat, 7);
    EXPECT_EQ(sc.lon, 8);
    EXPECT_EQ(one, 7);
}

TEST(UtlCnvtPosition, RadiansFarOutsideTheCircleWrapInsteadOfOverflowing) {
    // 2^32 semicircles and more: the low 32 bits of the count are kept, even
    // beyond what a 64-bit integer holds.
    int32_t sc = 0;
    // 1e-6 rad past a full circle are 683.57 semicircles; the full 2^32 drop out and 683 is left.
    ASSERT_TRUE(Convert(&sc, 2.0 * 3.1415926535897936 + 1e-6, UTL_DRAD_TO_SC_UNITS, 0));
    EXPECT_EQ(sc, 683);
    // Such large counts are multiples of 2^32, even when the product
    // overflows to infinity.
    ASSERT_TRUE(Convert(&sc, 1e30, UTL_DRAD_TO_SC_UNITS, 0));
    EXPECT_EQ(sc, 0);
    scposn_type_ pair{1, 1};
    ASSERT_TRUE(Convert(&pair, posn_type{-1e300, 1e300}, UTL_POSN_UNITS, 0));
    EXPECT_EQ(pair.lat, 0);
    EXPECT_EQ(pair.lon, 0);
    pair = {1, 1};
    ASSERT_TRUE(Convert(&pair, sposn_type{3e38f, -3e38f}, UTL_SPOSN_UNITS, 0));
    EXPECT_EQ(pair.lat, 0);
    EXPECT_EQ(pair.lon, 0);
}

// For this entry direction 0 goes from semicircles to radians, the reverse of UTL_POSN_UNITS.
// -2^31 semicircles and +180 degrees are the same direction, and the result is given as +pi, in
// line with the range (-pi, pi].
TEST(UtlCnvtSemicircle, SingleAngleWrapsAtMinusPi) {
    float rad = 0.0f;
    ASSERT_TRUE(Convert(&rad, int32_t{1 << 30}, UTL_SC_UNITS, 0));
    EXPECT_FLOAT_EQ(rad, 1.5707964f);
    ASSERT_TRUE(Convert(&rad, std::numeric_limits<int32_t>::min(), UTL_SC_UNITS, 0));
    EXPECT_FLOAT_EQ(rad, 3.1415927f);
    int32_t sc = 0;
    ASSERT_TRUE(Convert(&sc, 1.5707964f, UTL_SC_UNITS, 1));
    // 1.5707964f is slightly above pi / 2 and would count 1073741853 in double precision; single
    // precision rounds that to 2^30.
    EXPECT_EQ(sc, 1 << 30);
}

TEST(UtlCnvtSemicircle, DoubleRadiansIgnoreTheDirection) {
    for (int direction : {0, 1}) {
        double rad = 0.0;
        ASSERT_TRUE(
            Convert(&rad, std::numeric_limits<int32_t>::min(), UTL_SC_TO_DRAD_UNITS, direction));
        EXPECT_NEAR(rad, M_PI, 1e-12);
        ASSERT_TRUE(Convert(&rad, int32_t{-(1 << 30)}, UTL_SC_TO_DRAD_UNITS, direction));
        EXPECT_NEAR(rad, -M_PI / 2, 1e-12);
        int32_t sc = 0;
        ASSERT_TRUE(Convert(&sc, -M_PI / 4, UTL_DRAD_TO_SC_UNITS, direction));
        EXPECT_EQ(sc, -536870911);
    }
}

// The fields count 1e-7 degrees, so 900000000 is 90 degrees or 2^30 semicircles.
// UTL_NMEA2K_DF23_DF25_TO_SC converts the same way for directions 0 and 1.
TEST(UtlCnvtNmea2k, CoordinatesTurnIntoSemicirclesAndBack) {
    int32_t out = 0;
    ASSERT_TRUE(Convert(&out, int32_t{900000000}, UTL_NMEA2K_DF23_DF25_TO_SC, 0));
    EXPECT_EQ(out, 1073741824);
    ASSERT_TRUE(Convert(&out, int32_t{-1800000000}, UTL_NMEA2K_DF23_DF25_TO_SC, 1));
    EXPECT_EQ(out, std::numeric_limits<int32_t>::min());
    ASSERT_TRUE(Convert(&out, int32_t{1 << 30}, UTL_NMEA2K_SC_TO_DF23_DF25, 0));
    EXPECT_EQ(out, 900000000);
}

TEST(UtlCnvtNmea2k, LatitudeAndLongitudeFieldsAreClamped) {
    double rad = 0.0;
    ASSERT_TRUE(Convert(&rad, int32_t{450000000}, UTL_NMEA2K_DF23, 0));
    EXPECT_NEAR(rad, M_PI / 4, 1e-7);
    // 2000000000 means 200 degrees, which is held to the pole at 90; a longitude of -200 degrees
    // is likewise held to -180, not wrapped to 160.
    ASSERT_TRUE(Convert(&rad, int32_t{2000000000}, UTL_NMEA2K_DF23, 0));
    EXPECT_EQ(rad, 1.5707963267949);
    ASSERT_TRUE(Convert(&rad, int32_t{-1000000000}, UTL_NMEA2K_DF25, 0));
    EXPECT_NEAR(rad, -100.0 * M_PI / 180, 1e-6);
    ASSERT_TRUE(Convert(&rad, int32_t{-2000000000}, UTL_NMEA2K_DF25, 0));
    EXPECT_EQ(rad, -3.1415926535898);
    // This field has 64 bits and counts 1e-16 degrees, so -2e18 is again -200 degrees and ends at
    // -pi.
    ASSERT_TRUE(Convert(&rad, int64_t{-2000000000000000000}, UTL_NMEA2K_DF77, 0));
    EXPECT_EQ(rad, -3.1415926535898);

    int32_t field = 0;
    ASSERT_TRUE(Convert(&field, 3.0, UTL_NMEA2K_DF23, 1));  // beyond 90 degrees
    // 3.0 rad are held to 90 degrees before scaling; the result lands 11 units, about 1e-6
    // degrees, under 900000000.
    EXPECT_EQ(field, 899999989);
    ASSERT_TRUE(Convert(&field, -M_PI, UTL_NMEA2K_DF25, 1));
    EXPECT_NEAR(field, -1800000000, 25);
    int64_t wide = 0;
    ASSERT_TRUE(Convert(&wide, 10.0, UTL_NMEA2K_DF77, 1));
    EXPECT_NEAR(static_cast<double>(wide), 1.8e18, 1e11);

    field = 5;
    EXPECT_FALSE(Convert(&field, std::numeric_limits<double>::quiet_NaN(), UTL_NMEA2K_DF23, 1));
    EXPECT_EQ(field, 5);
}

}  // namespace
