#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Values the engine and the data services deliver in fixed units (metres,
// m/s, knots, km/h, Celsius or Fahrenheit, millimetres, centimetres, inches
// of mercury) turned into the units the user chose, and the short unit texts
// beside them. The choice is read afresh on every call, so a change of units
// shows on the next call without any notice.
//
// Choices: "lengthUnit" 1 metric, 2 nautical, 3 statute; "depthUnit" 1
// metres, 2 feet, 3 fathoms (also Celsius and millimetres for 1, Fahrenheit
// and inches for 2 and 3); wind speed 1 km/h, 2 knots, 3 mph; fuel 1 litres,
// 2 gallons. Any other choice is no unit: conversions answer -1 and most unit
// texts nothing.
namespace brisel {

// Where the choices come from. The engine parameters default to the engine
// facade's parameter store; the fuel unit to the chart screen's (0 until the
// app registers it, as the chart screen answers before it exists).
struct UnitChoiceSources {
    // The integer value of an engine parameter; 0 when it is missing.
    std::function<std::int64_t(std::string_view key)> parameter;
    std::function<int()> fuelUnit;
};

// The settings model's wind-speed unit from the engine parameter
// "windSpeedUnit": 3 gives km/h (1), 2 gives mph (3), anything else knots (2).
int SetupModelWindSpeedUnit(std::int64_t windSpeedParameter);

class UnitsConverter {
public:
    UnitsConverter() = delete;

    // Replaces the sources (an empty member keeps the default for it).
    static void SetChoiceSources(UnitChoiceSources sources);
    static void ResetChoiceSourcesForTests();

    static float convertDistanceValue(float metres);
    static float convertDistanceValueApproximated(float metres);
    static float convertDepthDistanceValue(float metres);
    static float convertAltitudeValue(float metres);
    static float convertDepthDistanceValueFromFeet(float feet);
    static float convertRainMMValue(float millimetres);
    static float convertSmallDistanceValue(float centimetres);
    static float convertSpeedValue(float metresPerSecond);
    static float convertSpeedWindValue(float knots);
    static float convertCurrentSpeedValue(float kmh);
    static float convertTemperatureValue(float celsius);
    static float convertFahrenheitTemperatureValue(float fahrenheit);
    static float convertInchesPressureValueToMillibars(float inchesOfMercury);

    // The source unit is the argument (depth codes; current-speed codes for
    // the last); -1 outside 1 to 3.
    static float convertDistanceValueToMeter(float value, int fromUnit);
    static float convertDistanceValueToFeet(float value, int fromUnit);
    static float convertDistanceValueToFathoms(float value, int fromUnit);
    static float convertSpeedValueToKmH(float value, int fromUnit);

    // The user's length unit (1 metric, 2 nautical, 3 statute; else none).
    static int lengthUnit();
    // Nautical and statute lengths use the American date order.
    static bool AmericanDateFormat();
    // The first decimal digit of |value|, truncated (2.96 gives 9).
    static std::int32_t getDecimalPartFromValue(float value);

    static std::optional<std::string> getDistanceUnitString();
    static std::optional<std::string> getSmallDistanceUnitString();
    static std::optional<std::string> getSpeedUnitString();
    static std::optional<std::string> getSpeedWindUnitString();
    // Empty (not nothing) without a depth unit.
    static std::string getDepthUnitString();
    static std::string getAltitudeUnitString();
    static std::optional<std::string> getTemperatureUnitString();
    static std::optional<std::string> getTemperatureUnitStringWithoutDeg();
    static std::optional<std::string> getPrecipitationUnit();
    static std::optional<std::string> getFuelUnitString();
    static std::optional<std::string> getConsumptionUnitString();
    static std::string getAngleUnitString();
};

// A duration split for display: the keys "Day", "DiffHour", "Hour",
// "Minute" and "Second", only those that apply.
class TimeUnits {
public:
    TimeUnits() = delete;
    static std::map<std::string, int> splitTimeWithUnitsForTime(float seconds);
};

}  // namespace brisel
