/*
 * Checks unit conversions, unit texts and duration splitting against worked numbers. The
 * converter's functions are static and take their units from choice sources installed for the
 * whole process, so the fixture points those sources at its own map and fuel field before each
 * test and resets them afterwards. A test sets a unit number under a key and then calls a
 * conversion or text getter, which reads the choice during that call. Tests without the fixture
 * cover functions that get the unit as an argument or need none. An unknown unit shows up as -1
 * from the conversions, and as no text or an empty text from several getters.
 */
#include "app/ui/orvi_units_converter.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace brisel {
namespace {

// Unit choices the converter reads through its sources; missing keys read 0.
class UnitsConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both lambdas capture the fixture and look at its members when called, so a Set made
        // later in a test takes effect without installing the sources again. The find avoids
        // adding a key to the map merely by reading it.
        UnitsConverter::SetChoiceSources({[this](std::string_view key) -> std::int64_t {
                                              const auto it = parameters_.find(std::string(key));
                                              return it == parameters_.end() ? 0 : it->second;
                                          },
                                          [this] { return fuelUnit_; }});
    }
    // The installed lambdas hold a pointer to this fixture, so they have to go before it is
    // destroyed; otherwise a later conversion would call into a dead object.
    void TearDown() override { UnitsConverter::ResetChoiceSourcesForTests(); }

    // Overwrites an earlier value for the same key, which lets loops step through the units 1 to 3
    // without clearing the map.
    void Set(const char* key, std::int64_t value) { parameters_[key] = value; }

    std::map<std::string, std::int64_t> parameters_;
    // Fuel has a source of its own, so this choice is not found in parameters_; 0 means none was
    // made.
    int fuelUnit_ = 0;
};

struct ConversionCase {
    const char* name;
    const char* key;  // the parameter the conversion reads
    std::int64_t unit;
    // A plain function pointer is enough because the conversions are static and take their unit
    // from the installed sources.
    float (*convert)(float);
    float input;
    float expected;
};

// Speeds come back rounded to one decimal: 10 m/s is 36 km/h, times 0.539878 gives 19.4356, so
// 19.4 is expected. Distances keep their decimals unless the Approximated variant is called. Wind
// has a factor of its own, 1.8519983 km/h per knot, which differs from the 1.8522700032 used
// elsewhere; the tolerance is tight enough to tell them apart.
const ConversionCase kConversions[] = {
    {"1852 m in NM", "lengthUnit", 2, UnitsConverter::convertDistanceValue, 1852, 0.99985f},
    {"1852 m in NM, rounded", "lengthUnit", 2, UnitsConverter::convertDistanceValueApproximated,
     1852, 1.0f},
    {"1852 m in mi", "lengthUnit", 3, UnitsConverter::convertDistanceValue, 1852, 1.15102f},
    {"1852 m in km", "lengthUnit", 1, UnitsConverter::convertDistanceValue, 1852, 1.852f},
    {"10 m/s in kts", "lengthUnit", 2, UnitsConverter::convertSpeedValue, 10, 19.4f},
    {"10 m/s in km/h", "lengthUnit", 1, UnitsConverter::convertSpeedValue, 10, 36.0f},
    {"10 m/s in mph", "lengthUnit", 3, UnitsConverter::convertSpeedValue, 10, 22.4f},
    {"10 kn of wind in km/h", "windSpeedUnit", 3, UnitsConverter::convertSpeedWindValue, 10,
     18.519983f},
    {"10 kn of wind in kn", "windSpeedUnit", 1, UnitsConverter::convertSpeedWindValue, 10, 10.0f},
    {"10 kn of wind in mph", "windSpeedUnit", 2, UnitsConverter::convertSpeedWindValue, 10,
     11.510212f},
    {"10 m in m", "depthUnit", 1, UnitsConverter::convertDepthDistanceValue, 10, 10.0f},
    {"10 m in ft", "depthUnit", 2, UnitsConverter::convertDepthDistanceValue, 10, 32.80839895f},
    {"10 m in fa", "depthUnit", 3, UnitsConverter::convertDepthDistanceValue, 10, 5.4701999f},
    {"altitude like depth", "depthUnit", 3, UnitsConverter::convertAltitudeValue, 10, 5.4701999f},
    {"32.8 ft in m", "depthUnit", 1, UnitsConverter::convertDepthDistanceValueFromFeet,
     32.80839895f, 10.0f},
    {"ft stays ft", "depthUnit", 2, UnitsConverter::convertDepthDistanceValueFromFeet, 7, 7.0f},
    {"32.8 ft in fa", "depthUnit", 3, UnitsConverter::convertDepthDistanceValueFromFeet,
     32.80839895f, 5.4701999f},
    {"20 C in F", "depthUnit", 2, UnitsConverter::convertTemperatureValue, 20, 68.0f},
    {"20 C stays C", "depthUnit", 1, UnitsConverter::convertTemperatureValue, 20, 20.0f},
    {"68 F in C", "depthUnit", 1, UnitsConverter::convertFahrenheitTemperatureValue, 68, 20.0f},
    {"68 F stays F", "depthUnit", 3, UnitsConverter::convertFahrenheitTemperatureValue, 68, 68.0f},
    {"10 mm in in", "depthUnit", 2, UnitsConverter::convertRainMMValue, 10, 0.393700787f},
    {"10 cm in in", "lengthUnit", 3, UnitsConverter::convertSmallDistanceValue, 10, 3.93700787f},
    {"10 km/h current in kn", "lengthUnit", 2, UnitsConverter::convertCurrentSpeedValue, 10,
     5.398781f},
    {"10 km/h current stays", "lengthUnit", 1, UnitsConverter::convertCurrentSpeedValue, 10, 10.0f},
    {"no length unit", "lengthUnit", 0, UnitsConverter::convertDistanceValue, 1852, -1.0f},
    {"length unit 4", "lengthUnit", 4, UnitsConverter::convertSpeedValue, 10, -1.0f},
    {"no depth unit", "depthUnit", 0, UnitsConverter::convertDepthDistanceValue, 10, -1.0f},
    {"no temperature scale", "depthUnit", 0, UnitsConverter::convertTemperatureValue, 20, -1.0f},
};

TEST_F(UnitsConverterTest, ConvertsTheWorkedValuesWithTheSystemsConstants) {
    for (const ConversionCase& c : kConversions) {
        // Just one key is present in each case. A length or depth conversion that read the wrong
        // key would see 0 and return -1.
        parameters_.clear();
        Set(c.key, c.unit);
        // The tolerance grows with the expected value, since a float's precision is relative: 1e-5
        // near 1, but about 3.3e-4 near 32.8.
        EXPECT_NEAR(c.convert(c.input), c.expected, 1e-5 * std::max(1.0f, std::abs(c.expected)))
            << c.name;
    }
}

TEST_F(UnitsConverterTest, KeepsTheSystemsOwnConstantsExactly) {
    // Other screens convert with these; 1 NM = 1.8522700032 km, not 1.852.
    Set("lengthUnit", 2);
    // The division happens in float and the multiplication in double, with one narrowing at the
    // end. The exact comparison fails if that order changes, even where the result differs by a
    // single float step.
    EXPECT_EQ(
        UnitsConverter::convertDistanceValue(1852270.0032f),
        static_cast<float>(static_cast<double>(1852270.0032f / 1000.0f) * 0.5398780945933315));
    EXPECT_EQ(UnitsConverter::convertSpeedValueToKmH(1, 2), 1.8522700032f);
    Set("depthUnit", 3);
    EXPECT_EQ(UnitsConverter::convertDepthDistanceValue(1), 0.54701999f);
    EXPECT_EQ(UnitsConverter::convertInchesPressureValueToMillibars(29.92f), 1013.25f);
}

// The unit is an argument here, so no choice sources are needed and the plain TEST is enough. For
// example, 5.4701999 fathoms / 0.54701999 is 10 m, and 10 m x 3.280839895 is 32.80839895 ft. Units
// 0 and 4 are out of range and give -1.
TEST(UnitsConverterExplicit, ConvertsFromTheGivenUnit) {
    struct Case {
        float (*convert)(float, int);
        float value;
        int unit;
        float expected;
    };
    const Case cases[] = {
        {UnitsConverter::convertDistanceValueToMeter, 32.80839895f, 2, 10},
        {UnitsConverter::convertDistanceValueToMeter, 5.4701999f, 3, 10},
        {UnitsConverter::convertDistanceValueToMeter, 4, 1, 4},
        {UnitsConverter::convertDistanceValueToFeet, 10, 1, 32.80839895f},
        {UnitsConverter::convertDistanceValueToFeet, 5.4701999f, 3, 32.80839895f},
        {UnitsConverter::convertDistanceValueToFathoms, 32.80839895f, 2, 5.4701999f},
        {UnitsConverter::convertDistanceValueToFathoms, 10, 1, 5.4701999f},
        {UnitsConverter::convertSpeedValueToKmH, 10, 3, 18.522700032f},
        {UnitsConverter::convertSpeedValueToKmH, 10, 0, -1},
        {UnitsConverter::convertDistanceValueToFeet, 10, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.convert(c.value, c.unit), c.expected, 1e-4) << c.value << " " << c.unit;
}

// Nothing is set, so every key reads 0. The getters do not agree on how to report that: depth
// gives an empty string, distance, temperature and fuel give nullopt, and wind falls back to
// knots. Callers must handle each form.
TEST_F(UnitsConverterTest, MissingUnitsGiveNoTextAndNoAmericanDates) {
    EXPECT_EQ(UnitsConverter::convertDistanceValue(10), -1);
    EXPECT_EQ(UnitsConverter::getDistanceUnitString(), std::nullopt);
    EXPECT_FALSE(UnitsConverter::AmericanDateFormat());
    EXPECT_EQ(UnitsConverter::getDepthUnitString(), "");
    EXPECT_EQ(UnitsConverter::getTemperatureUnitString(), std::nullopt);
    EXPECT_EQ(UnitsConverter::getFuelUnitString(), std::nullopt);
    // No wind parameter is knots, the settings model's default.
    EXPECT_EQ(UnitsConverter::getSpeedWindUnitString(), "kts");
    EXPECT_EQ(UnitsConverter::getAngleUnitString(), "\u00b0T");
}

// Wind numbers its units differently from length: 1 is kts, 2 mph and 3 km/h, against km/h, kts
// and mph. Passing one number for the other picks a wrong unit without any error.
TEST_F(UnitsConverterTest, UnitTextsFollowTheChoiceReadOnEveryCall) {
    using Text = std::optional<std::string> (*)();
    struct Case {
        const char* key;
        Text text;
        const char* one;
        const char* two;
        const char* three;
    };
    const Case cases[] = {
        {"lengthUnit", UnitsConverter::getDistanceUnitString, "km", "NM", "mi"},
        {"lengthUnit", UnitsConverter::getSmallDistanceUnitString, "cm", "in", "in"},
        {"lengthUnit", UnitsConverter::getSpeedUnitString, "km/h", "kts", "mph"},
        {"windSpeedUnit", UnitsConverter::getSpeedWindUnitString, "kts", "mph", "km/h"},
        {"depthUnit", UnitsConverter::getTemperatureUnitString, "\u00b0C", "\u00b0F", "\u00b0F"},
        {"depthUnit", UnitsConverter::getTemperatureUnitStringWithoutDeg, "C", "F", "F"},
        {"depthUnit", UnitsConverter::getPrecipitationUnit, "mm/h", "in/h", "in/h"},
    };
    for (const Case& c : cases) {
        const char* expected[] = {c.one, c.two, c.three};
        for (int unit = 1; unit <= 3; ++unit) {
            Set(c.key, unit);
            // An optional without a value never equals a text, so a missing unit fails here too.
            EXPECT_EQ(c.text(), expected[unit - 1]) << c.key << " " << unit;
        }
    }
    const char* depths[] = {"m", "ft", "fa"};
    for (int unit = 1; unit <= 3; ++unit) {
        Set("depthUnit", unit);
        EXPECT_EQ(UnitsConverter::getDepthUnitString(), depths[unit - 1]);
        EXPECT_EQ(UnitsConverter::getAltitudeUnitString(), depths[unit - 1]);
    }
    // The date format follows the length unit: miles turn American dates on, kilometres turn them
    // off again.
    Set("lengthUnit", 3);
    EXPECT_TRUE(UnitsConverter::AmericanDateFormat());
    Set("lengthUnit", 1);
    EXPECT_FALSE(UnitsConverter::AmericanDateFormat());
}

TEST_F(UnitsConverterTest, FuelTextsComeFromTheChartScreensUnit) {
    fuelUnit_ = 1;
    EXPECT_EQ(UnitsConverter::getFuelUnitString(), "L");
    EXPECT_EQ(UnitsConverter::getConsumptionUnitString(), "L/h");
    fuelUnit_ = 2;
    EXPECT_EQ(UnitsConverter::getFuelUnitString(), "G");
    EXPECT_EQ(UnitsConverter::getConsumptionUnitString(), "G/h");
    fuelUnit_ = 3;
    EXPECT_EQ(UnitsConverter::getFuelUnitString(), std::nullopt);
}

// The digit is cut, not rounded: 2.96 gives 9, where rounding to 3.0 would give 0. The sign is
// dropped first, so -3.47 gives 4.
TEST(UnitsConverterDecimal, FirstDecimalDigitOfTheMagnitude) {
    EXPECT_EQ(UnitsConverter::getDecimalPartFromValue(-3.47f), 4);
    EXPECT_EQ(UnitsConverter::getDecimalPartFromValue(2.96f), 9);
    EXPECT_EQ(UnitsConverter::getDecimalPartFromValue(7.0f), 0);
}

// The results line up with the length numbering: wind 3 (km/h) becomes 1, 2 (mph) becomes 3 and 1
// (kts) becomes 2. A missing parameter, 0, becomes 2 as well, which keeps knots as the default.
TEST(SetupModelWind, MapsTheEngineParameterToTheSettingsUnit) {
    EXPECT_EQ(SetupModelWindSpeedUnit(3), 1);
    EXPECT_EQ(SetupModelWindSpeedUnit(2), 3);
    EXPECT_EQ(SetupModelWindSpeedUnit(1), 2);
    EXPECT_EQ(SetupModelWindSpeedUnit(0), 2);
}

// Parts that are zero are left out, except that 0 seconds still yields a Second. Days start only
// above 48 hours: 172800 s stays 48 hours, while 176400 s, 49 hours, becomes 2 days and 1 hour.
// 9000000 s is 104 days and 4 hours, yet the hours are dropped, and 1000 days are capped at 999.
TEST(TimeUnitsSplit, SplitsDurationsAsTheConsolesShowThem) {
    using Parts = std::map<std::string, int>;
    struct Case {
        float seconds;
        Parts expected;
    };
    const Case cases[] = {
        {3599, {{"Minute", 59}, {"Second", 59}}},
        {59, {{"Second", 59}}},
        {0, {{"Second", 0}}},
        {3600, {{"Hour", 1}}},
        {3660, {{"Hour", 1}, {"Minute", 1}}},
        {60, {{"Minute", 1}}},
        {172800, {{"Hour", 48}}},
        {176400, {{"Day", 2}, {"DiffHour", 1}}},
        {360000, {{"Day", 4}, {"DiffHour", 4}}},
        {9000000, {{"Day", 104}}},
        {86400000, {{"Day", 999}}},
    };
    // Whole maps are compared, so an extra part fails just as a missing one does.
    for (const Case& c : cases)
        EXPECT_EQ(TimeUnits::splitTimeWithUnitsForTime(c.seconds), c.expected) << c.seconds;
}

}  // namespace
}  // namespace brisel
