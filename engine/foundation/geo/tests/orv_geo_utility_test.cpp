/*
 * Checks unit conversion for distance, speed, depth, temperature and fuel consumption, the short
 * unit labels, and the Web Mercator forms that use a point. Conversions that pass through a middle
 * unit are compared with a tolerance, while same-unit calls must return the input exactly. Units
 * are also passed as raw numbers outside the named values, to pin down what happens then: a
 * conversion still returns a number, and a label comes back empty. The tests share no state.
 */
#include "engine/foundation/geo/orv_geo_utility.h"

#include <gtest/gtest.h>

#include "engine/foundation/geo/orv_geo_point.h"

namespace Orvane {
namespace {

// One nautical mile is 1.8522700032 km or 1.1511900425 statute miles here. Kilometres to statute
// miles therefore divides by the first factor and multiplies by the second: 1.8522700032 km
// becomes 1 nautical mile, then 1.15119 miles.
TEST(OrvGeoUtility, ConvertDistance_GoesThroughNauticalMiles) {
    struct Case {
        float value;
        int from, to;
        float want;
    };
    const Case kCases[] = {
        {1.0f, 2, 1, static_cast<float>(1.8522700032)},
        {1.0f, 2, 3, static_cast<float>(1.1511900425)},
        {1.8522700032f, 1, 3, 1.15119f},
        {1.8522700032f, 1, 2, 1.0f},
        {1.1511900425f, 3, 1, 1.85227f},
        {1.1511900425f, 3, 2, 1.0f},
        {1.0f, 0, 2, static_cast<float>(1.8522700032)},  // unknown source: as nautical miles
    };
    // The values are floats that may be divided and multiplied again, so the table is compared
    // within 1e-5. The failure text names the pair of units.
    for (const Case& c : kCases) {
        EXPECT_NEAR(OrvGeoUtility::ConvertDistance(c.value, static_cast<DistanceUnit>(c.from),
                                                   static_cast<DistanceUnit>(c.to)),
                    c.want, 1e-5)
            << c.from << "->" << c.to;
    }
    // No tolerance: the result must be the factor itself, rounded to float.
    EXPECT_EQ(
        OrvGeoUtility::ConvertDistance(1.0f, DistanceUnit::NauticalMiles, DistanceUnit::Kilometers),
        static_cast<float>(1.8522700032));
    // Dividing 0.1f by a factor and multiplying it back could change its last bit, so equal units
    // must give back the input unchanged.
    EXPECT_EQ(
        OrvGeoUtility::ConvertDistance(0.1f, DistanceUnit::Kilometers, DistanceUnit::Kilometers),
        0.1f);
}

// The expected numbers use the distance factors, since a knot is one nautical mile per hour: 10
// knots give 18.5227 km/h and 11.5119 mph. They are rounded to four decimals, hence the wider
// tolerance of 1e-3.
TEST(OrvGeoUtility, ConvertSpeed_MapsToDistanceUnits) {
    EXPECT_NEAR(OrvGeoUtility::ConvertSpeed(10.0f, SpeedUnit::Knots, SpeedUnit::KilometersPerHour),
                18.5227f, 1e-3);
    EXPECT_NEAR(OrvGeoUtility::ConvertSpeed(10.0f, SpeedUnit::Knots, SpeedUnit::MilesPerHour),
                11.5119f, 1e-3);
    EXPECT_NEAR(OrvGeoUtility::ConvertSpeed(11.5119f, SpeedUnit::MilesPerHour, SpeedUnit::Knots),
                10.0f, 1e-3);
    // Neither side is knots, so both factors count: 11.5119 / 1.15119 = 10, and 10 × 1.85227 =
    // 18.5227.
    EXPECT_NEAR(OrvGeoUtility::ConvertSpeed(11.5119f, SpeedUnit::MilesPerHour,
                                            SpeedUnit::KilometersPerHour),
                18.5227f, 1e-3);
    EXPECT_NEAR(
        OrvGeoUtility::ConvertSpeed(18.5227f, SpeedUnit::KilometersPerHour, SpeedUnit::Knots),
        10.0f, 1e-3);
    EXPECT_NEAR(OrvGeoUtility::ConvertSpeed(18.5227f, SpeedUnit::KilometersPerHour,
                                            SpeedUnit::MilesPerHour),
                11.5119f, 1e-3);
    EXPECT_EQ(OrvGeoUtility::ConvertSpeed(7.3f, SpeedUnit::Knots, SpeedUnit::Knots), 7.3f);
}

TEST(OrvGeoUtility, ConvertDepth_GoesThroughMetres) {
    EXPECT_EQ(OrvGeoUtility::ConvertDepth(10.0f, DepthUnit::Meters, DepthUnit::Feet),
              static_cast<float>(32.80839895));
    EXPECT_EQ(OrvGeoUtility::ConvertDepth(10.0f, DepthUnit::Feet, DepthUnit::Feet), 10.0f);
    // An unknown target unit is answered in fathoms: 10 / 1.8288 = 5.468066.
    EXPECT_NEAR(OrvGeoUtility::ConvertDepth(10.0f, DepthUnit::Meters, static_cast<DepthUnit>(0)),
                5.468066f, 1e-5);
    EXPECT_NEAR(OrvGeoUtility::ConvertDepth(32.80839895f, DepthUnit::Feet, DepthUnit::Meters),
                10.0f, 1e-5);
    // Six feet are 1.8288 m, which is one fathom; the small error allowed comes from the step
    // through metres.
    EXPECT_NEAR(OrvGeoUtility::ConvertDepth(6.0f, DepthUnit::Feet, DepthUnit::Fathoms), 1.0f, 1e-5);
    EXPECT_NEAR(OrvGeoUtility::ConvertDepth(1.0f, DepthUnit::Fathoms, DepthUnit::Feet), 6.0f, 1e-5);
    EXPECT_NEAR(OrvGeoUtility::ConvertDepth(1.0f, DepthUnit::Fathoms, DepthUnit::Meters), 1.8288f,
                1e-4);
}

TEST(OrvGeoUtility, ConvertTemperatureAndConsumption) {
    // 100 × 1.8 + 32 = 212, required without tolerance.
    EXPECT_EQ(OrvGeoUtility::ConvertTemperature(100.0f, TemperatureUnit::Celsius,
                                                TemperatureUnit::Fahrenheit),
              212.0f);
    EXPECT_NEAR(OrvGeoUtility::ConvertTemperature(212.0f, TemperatureUnit::Fahrenheit,
                                                  TemperatureUnit::Celsius),
                100.0f, 1e-4);
    // With an unknown source unit the value comes back unchanged, not scaled or shifted.
    EXPECT_EQ(OrvGeoUtility::ConvertTemperature(5.0f, static_cast<TemperatureUnit>(7),
                                                TemperatureUnit::Celsius),
              5.0f);
    // The gallon counts as 3.78501 litres in both directions, so callers that compare results need
    // this same factor.
    EXPECT_EQ(OrvGeoUtility::ConvertConsumption(1.0f, ConsumptionUnit::GallonsPerHour,
                                                ConsumptionUnit::LitersPerHour),
              3.78501f);
    EXPECT_NEAR(OrvGeoUtility::ConvertConsumption(3.78501f, ConsumptionUnit::LitersPerHour,
                                                  ConsumptionUnit::GallonsPerHour),
                1.0f, 1e-6);
    EXPECT_EQ(OrvGeoUtility::ConvertConsumption(1.0f, static_cast<ConsumptionUnit>(2),
                                                ConsumptionUnit::LitersPerHour),
              1.0f);
}

TEST(OrvGeoUtility, UnitStrings_NameKnownUnitsOnly) {
    EXPECT_EQ(OrvGeoUtility::GetDistanceUnitString(DistanceUnit::NauticalMiles).toUtf8(), "NM");
    EXPECT_EQ(OrvGeoUtility::GetDistanceUnitString(DistanceUnit::StatuteMiles).toUtf8(), "mi");
    EXPECT_EQ(OrvGeoUtility::GetSpeedUnitString(SpeedUnit::KilometersPerHour).toUtf8(), "km/h");
    EXPECT_EQ(OrvGeoUtility::GetDepthUnitString(DepthUnit::Fathoms).toUtf8(), "fa");
    // C2 B0 is the degree sign in UTF-8. The literal is split because C and F are hexadecimal
    // digits and would otherwise be read as part of the escape.
    EXPECT_EQ(OrvGeoUtility::GetTemperatureUnitString(TemperatureUnit::Celsius).toUtf8(),
              "\xC2\xB0"
              "C");
    EXPECT_EQ(OrvGeoUtility::GetTemperatureUnitString(TemperatureUnit::Fahrenheit).toUtf8(),
              "\xC2\xB0"
              "F");
    EXPECT_EQ(OrvGeoUtility::GetConsumptionUnitString(ConsumptionUnit::LitersPerHour).toUtf8(),
              "L/h");
    EXPECT_EQ(OrvGeoUtility::GetConsumptionUnitString(ConsumptionUnit::GallonsPerHour).toUtf8(),
              "G/h");
    // Numbers that match no unit give an empty label, which a caller can test for.
    EXPECT_TRUE(OrvGeoUtility::GetSpeedUnitString(static_cast<SpeedUnit>(4)).empty());
    EXPECT_TRUE(OrvGeoUtility::GetDepthUnitString(static_cast<DepthUnit>(0)).empty());
    EXPECT_TRUE(OrvGeoUtility::GetDistanceUnitString(static_cast<DistanceUnit>(0)).empty());
    EXPECT_TRUE(OrvGeoUtility::GetTemperatureUnitString(static_cast<TemperatureUnit>(0)).empty());
    EXPECT_TRUE(OrvGeoUtility::GetConsumptionUnitString(static_cast<ConsumptionUnit>(2)).empty());
}

TEST(OrvGeoUtility, WebMercatorForms_RoundTripAndSaturateAt180) {
    OrvGeoPoint p;
    // The square map is 2^31 units wide and x counts from longitude -180, so x is 0; the equator
    // lies halfway down, at 2^30 = 1073741824.
    ASSERT_TRUE(OrvGeoUtility::Geographic2WebMercator(0.0, -180.0, p));
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 1073741824.0);
    ASSERT_TRUE(OrvGeoUtility::Geographic2WebMercator(45.0, 10.0, p));
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(OrvGeoUtility::WebMercator2Geographic(p, lat, lon));
    // One unit is 360 / 2^31, about 1.7e-7 degrees, so rounding to whole units stays within this
    // tolerance.
    EXPECT_NEAR(lat, 45.0, 1e-6);
    EXPECT_NEAR(lon, 10.0, 1e-6);
    ASSERT_TRUE(OrvGeoUtility::Geographic2WebMercator(0.0, 180.0, p));
    // Longitude 180 would be 2^31, one more than an int can hold, so the result stops at
    // 2147483647.
    EXPECT_EQ(p.x, 2147483647.0);
}

}  // namespace
}  // namespace Orvane
