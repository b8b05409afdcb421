/*
 * Converts measured values into the chosen units and supplies the unit texts to go with them. Each
 * choice is read anew on every call through replaceable reader functions behind a mutex, so a
 * changed setting takes effect at the next call and nothing is cached here. A value and its text
 * are separate calls that must follow the same choice: length, depth, wind or fuel. Conversions
 * answer -1 for a unit number they do not know. The time splitter at the end is independent of all
 * settings.
 */
#include "app/ui/orvi_units_converter.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "app/ui/orvi_value_texts.h"
#include "engine/api/map/quenmar.h"
#include "host/bundle/host_bundle.h"

namespace brisel {
namespace {

// The system's own constants; they differ slightly from the international
// definitions and other screens rely on exactly these.
constexpr double kKmToNm = 0.5398780945933315;  // 1 NM = 1.8522700032 km
constexpr double kKmPerNm = 1.8522700032;
constexpr double kKmToMi = 0.6215022866597162;
constexpr double kMetresToFeet = 3.280839895;
constexpr double kMetresToFathoms = 0.54701999;
constexpr double kMmToInches = 0.0393700787;
constexpr double kCmToInches = 0.393700787;
constexpr double kMsPerKnot = 0.514444;
// m/s into the speed unit, by length unit minus 1.
constexpr double kSpeedFactors[3] = {3.6, 1.9435611405359934, 2.237408231974978};

// The 0 handed over with the key is no length or depth unit, so if it comes back those conversions
// give -1. For wind it means knots.
std::int64_t EngineParameter(std::string_view key) { return Quenmar::integerParameter(key, 0); }
// Used until a fuel source is set; 0 makes both fuel texts come back empty.
int NoFuelUnit() { return 0; }

// The mutex guards replacing and copying the readers, not running them.
struct Sources {
    std::mutex mutex;
    UnitChoiceSources sources{EngineParameter, NoFuelUnit};
};

Sources& TheSources() {
    // Built on first use, with initialisation that is thread-safe by the language, so it does not
    // depend on the order in which other globals are built.
    static Sources sources;
    return sources;
}

std::int64_t Parameter(std::string_view key) {
    std::function<std::int64_t(std::string_view)> reader;
    {
        Sources& s = TheSources();
        std::lock_guard lock(s.mutex);
        // The reader is copied under the lock and called after it is released. A reader that
        // itself changes the sources would otherwise lock the same non-recursive mutex twice. A
        // copy taken just before a replacement may still run after it.
        reader = s.sources.parameter;
    }
    return reader(key);
}

int LengthUnit() { return static_cast<int>(Parameter("lengthUnit")); }
int DepthUnit() { return static_cast<int>(Parameter("depthUnit")); }
int WindUnit() { return SetupModelWindSpeedUnit(Parameter("windSpeedUnit")); }
int FuelUnit() {
    std::function<int()> reader;
    {
        Sources& s = TheSources();
        std::lock_guard lock(s.mutex);
        reader = s.sources.fuelUnit;
    }
    return reader();
}

// Must hold before a unit is used as an index into kSpeedFactors.
bool KnownUnit(int unit) { return unit >= 1 && unit <= 3; }
float TimesFactor(float x, double factor) {
    // Multiplying in double and narrowing once keeps the rounding to a single step.
    return static_cast<float>(static_cast<double>(x) * factor);
}
std::string LocalizedUnitText(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// Callers that fetch a localized text for unit 2 return before reaching this, so the second text
// they pass is never used.
std::optional<std::string> PickUnitText(int unit, const char* one, const char* two,
                                        const char* three) {
    switch (unit) {
        case 1:
            return std::string(one);
        case 2:
            return std::string(two);
        case 3:
            return std::string(three);
        default:
            return std::nullopt;
    }
}

}  // namespace

// The setting numbers wind units differently from the converter: 3 becomes 1 (km/h), 2 becomes 3
// (mph), and everything else, 0 included, becomes 2 (knots). Wind therefore has no unknown unit.
int SetupModelWindSpeedUnit(std::int64_t windSpeedParameter) {
    if (windSpeedParameter == 3) return 1;
    if (windSpeedParameter == 2) return 3;
    return 2;
}

void UnitsConverter::SetChoiceSources(UnitChoiceSources sources) {
    Sources& s = TheSources();
    std::lock_guard lock(s.mutex);
    // An empty function leaves the current reader in place, so one source can be replaced without
    // the other.
    if (sources.parameter) s.sources.parameter = std::move(sources.parameter);
    if (sources.fuelUnit) s.sources.fuelUnit = std::move(sources.fuelUnit);
}

void UnitsConverter::ResetChoiceSourcesForTests() {
    Sources& s = TheSources();
    std::lock_guard lock(s.mutex);
    s.sources = UnitChoiceSources{EngineParameter, NoFuelUnit};
}

// Goes through kilometres first: 5000 m is 5 km, about 2.699 NM or 3.108 mi.
float UnitsConverter::convertDistanceValue(float metres) {
    const float km = metres / 1000.0f;
    switch (LengthUnit()) {
        case 1:
            return km;
        case 2:
            return TimesFactor(km, kKmToNm);
        case 3:
            return TimesFactor(km, kKmToMi);
        default:
            return -1;
    }
}

float UnitsConverter::convertDistanceValueApproximated(float metres) {
    const float value = convertDistanceValue(metres);
    // -1 stays -1 (rounding it to one decimal changes nothing).
    return getApproxValue(value);
}

// 100 m stays 100, or becomes about 328.08 ft or 54.70 fathoms.
float UnitsConverter::convertDepthDistanceValue(float metres) {
    switch (DepthUnit()) {
        case 1:
            return metres;
        case 2:
            return TimesFactor(metres, kMetresToFeet);
        case 3:
            return TimesFactor(metres, kMetresToFathoms);
        default:
            return -1;
    }
}

// Altitude has no setting of its own, so unit 3 gives fathoms here too, in step with
// getAltitudeUnitString.
float UnitsConverter::convertAltitudeValue(float metres) {
    return convertDepthDistanceValue(metres);
}

float UnitsConverter::convertDepthDistanceValueFromFeet(float feet) {
    switch (DepthUnit()) {
        case 1:
            return static_cast<float>(static_cast<double>(feet) / kMetresToFeet);
        case 2:
            return feet;
        case 3:
            // Goes through metres, so both constants' rounding shows: 6 ft is 1.8288 m and comes
            // out as about 1.0004 fathoms.
            return static_cast<float>(static_cast<double>(feet) / kMetresToFeet * kMetresToFathoms);
        default:
            return -1;
    }
}

// Rain follows the depth unit, not the length unit, as does getPrecipitationUnit. 25.4 mm becomes
// 1 inch for units 2 and 3.
float UnitsConverter::convertRainMMValue(float millimetres) {
    const int unit = DepthUnit();
    if (unit == 1) return millimetres;
    if (unit == 2 || unit == 3) return TimesFactor(millimetres, kMmToInches);
    return -1;
}

// Follows the length unit, so it pairs with getSmallDistanceUnitString and can differ from the
// depth choice.
float UnitsConverter::convertSmallDistanceValue(float centimetres) {
    const int unit = LengthUnit();
    if (unit == 1) return centimetres;
    if (unit == 2 || unit == 3) return TimesFactor(centimetres, kCmToInches);
    return -1;
}

float UnitsConverter::convertSpeedValue(float metresPerSecond) {
    const int unit = LengthUnit();
    if (!KnownUnit(unit)) return -1;
    // The factors are 3.6 times the kilometre factors above, for example 3.6 x 0.62150 = 2.23741,
    // so they have to change together. 10 m/s is 36 km/h or about 22.37 mph before getApproxValue,
    // a step the wind and current conversions do not take.
    return getApproxValue(TimesFactor(metresPerSecond, kSpeedFactors[unit - 1]));
}

// The input is in knots and passes through m/s: 10 knots is 5.14444 m/s, then about 18.52 km/h or
// 11.51 mph.
float UnitsConverter::convertSpeedWindValue(float knots) {
    switch (WindUnit()) {
        case 1:
            return static_cast<float>(static_cast<double>(knots) * kMsPerKnot * 3.6);
        case 2:
            return knots;
        case 3:
            return static_cast<float>(static_cast<double>(knots) * kMsPerKnot * kSpeedFactors[2]);
        default:
            return -1;
    }
}

// Takes km/h, unlike convertSpeedValue, and divides to knots for unit 3 as well as unit 2.
float UnitsConverter::convertCurrentSpeedValue(float kmh) {
    const int unit = LengthUnit();
    if (unit == 1) return kmh;
    if (unit == 2 || unit == 3) return static_cast<float>(static_cast<double>(kmh) / kKmPerNm);
    return -1;
}

float UnitsConverter::convertTemperatureValue(float celsius) {
    const int unit = DepthUnit();
    if (unit == 1) return celsius;
    // The fused multiply-add rounds once instead of twice; 20 degrees Celsius gives 20 x 1.8 + 32
    // = 68.
    if (unit == 2 || unit == 3)
        return static_cast<float>(std::fma(static_cast<double>(celsius), 1.8, 32.0));
    return -1;
}

float UnitsConverter::convertFahrenheitTemperatureValue(float fahrenheit) {
    const int unit = DepthUnit();
    // 212 degrees Fahrenheit gives 180 x 5 / 9 = 100.
    if (unit == 1) return (fahrenheit - 32.0f) * 5.0f / 9.0f;
    if (unit == 2 || unit == 3) return fahrenheit;
    return -1;
}

float UnitsConverter::convertInchesPressureValueToMillibars(float inchesOfMercury) {
    // Scales by the standard atmosphere, 29.92 inches to 1013.25 millibars, and reads no setting.
    return static_cast<float>(static_cast<double>(inchesOfMercury) * 1013.25 / 29.92);
}

// This and the next two conversions take the source unit from the caller, not from the settings.
// It is numbered like the depth units: 1 metres, 2 feet, 3 fathoms.
float UnitsConverter::convertDistanceValueToMeter(float value, int fromUnit) {
    switch (fromUnit) {
        case 1:
            return value;
        case 2:
            return static_cast<float>(static_cast<double>(value) / kMetresToFeet);
        case 3:
            return static_cast<float>(static_cast<double>(value) / kMetresToFathoms);
        default:
            return -1;
    }
}

float UnitsConverter::convertDistanceValueToFeet(float value, int fromUnit) {
    switch (fromUnit) {
        case 1:
            return TimesFactor(value, kMetresToFeet);
        case 2:
            return value;
        case 3:
            // Metres are the step in between: 10 fathoms is about 18.281 m, then 59.98 ft.
            return static_cast<float>(static_cast<double>(value) / kMetresToFathoms *
                                      kMetresToFeet);
        default:
            return -1;
    }
}

float UnitsConverter::convertDistanceValueToFathoms(float value, int fromUnit) {
    switch (fromUnit) {
        case 1:
            return TimesFactor(value, kMetresToFathoms);
        case 2:
            return static_cast<float>(static_cast<double>(value) / kMetresToFeet *
                                      kMetresToFathoms);
        case 3:
            return value;
        default:
            return -1;
    }
}

float UnitsConverter::convertSpeedValueToKmH(float value, int fromUnit) {
    if (fromUnit == 1) return value;
    // Uses the constant convertCurrentSpeedValue divides by, so converting there and back returns
    // the same speed up to float rounding.
    if (fromUnit == 2 || fromUnit == 3) return TimesFactor(value, kKmPerNm);
    return -1;
}

int UnitsConverter::lengthUnit() { return LengthUnit(); }

// Derived from the length unit rather than the device's locale, so nautical miles select it as
// well as miles.
bool UnitsConverter::AmericanDateFormat() {
    const int unit = LengthUnit();
    return unit == 2 || unit == 3;
}

std::int32_t UnitsConverter::getDecimalPartFromValue(float value) {
    const float a = std::fabs(value);
    // The digit is cut, not rounded, and the sign is dropped: 2.75 and -2.75 both give 7.
    return static_cast<std::int32_t>((a - std::trunc(a)) * 10.0f);
}

std::optional<std::string> UnitsConverter::getDistanceUnitString() {
    const int unit = LengthUnit();
    // The nautical texts are looked up in the bundle, while the kilometre and mile texts are
    // fixed.
    if (unit == 2) return LocalizedUnitText("NM");
    return PickUnitText(unit, "km", "", "mi");
}

std::optional<std::string> UnitsConverter::getSmallDistanceUnitString() {
    return PickUnitText(LengthUnit(), "cm", "in", "in");
}

std::optional<std::string> UnitsConverter::getSpeedUnitString() {
    const int unit = LengthUnit();
    if (unit == 2) return LocalizedUnitText("kts");
    return PickUnitText(unit, "km/h", "", "mph");
}

std::optional<std::string> UnitsConverter::getSpeedWindUnitString() {
    const int unit = WindUnit();
    if (unit == 2) return LocalizedUnitText("kts");
    return PickUnitText(unit, "km/h", "", "mph");
}

std::string UnitsConverter::getDepthUnitString() {
    // Unlike the other unit texts, an unknown unit gives an empty string instead of no value, so
    // callers have nothing to unwrap.
    return PickUnitText(DepthUnit(), "m", "ft", "fa").value_or(std::string());
}

std::string UnitsConverter::getAltitudeUnitString() { return getDepthUnitString(); }

std::optional<std::string> UnitsConverter::getTemperatureUnitString() {
    // Temperature follows the depth unit, as in convertTemperatureValue, so feet and fathoms both
    // go with Fahrenheit.
    return PickUnitText(DepthUnit(), "\u00b0C", "\u00b0F", "\u00b0F");
}

std::optional<std::string> UnitsConverter::getTemperatureUnitStringWithoutDeg() {
    return PickUnitText(DepthUnit(), "C", "F", "F");
}

std::optional<std::string> UnitsConverter::getPrecipitationUnit() {
    return PickUnitText(DepthUnit(), "mm/h", "in/h", "in/h");
}

std::optional<std::string> UnitsConverter::getFuelUnitString() {
    // Fuel has its own numbering with two units, 1 for L and 2 for G.
    const int unit = FuelUnit();
    if (unit == 1) return std::string("L");
    if (unit == 2) return std::string("G");
    return std::nullopt;
}

std::optional<std::string> UnitsConverter::getConsumptionUnitString() {
    const int unit = FuelUnit();
    if (unit == 1) return std::string("L/h");
    if (unit == 2) return std::string("G/h");
    return std::nullopt;
}

std::string UnitsConverter::getAngleUnitString() { return "\u00b0T"; }

// Gives at most two neighbouring parts and drops whatever is finer. 3725 s gives Hour 1 and Minute
// 2 without the 5 seconds; 65 s gives Minute 1 and Second 5. A second part that is zero is left
// out, so callers must look keys up rather than expect them.
std::map<std::string, int> TimeUnits::splitTimeWithUnitsForTime(float t) {
    std::map<std::string, int> parts;
    const int h = static_cast<int>(std::trunc(t / 3600.0f));
    // Up to 48 hours stays in hours; 49 hours becomes Day 2 and DiffHour 1.
    if (h >= 49) {
        int days = h / 24;
        int rest = h % 24;
        // Caps the display at three digits of days.
        if (days > 999) {
            days = 999;
            rest = 0;
        }
        parts["Day"] = days;
        // The leftover hours have a key of their own, apart from Hour, and are shown only while
        // the days have at most two digits.
        if (days <= 99 && rest >= 1) parts["DiffHour"] = rest;
        return parts;
    }
    const int m = static_cast<int>(std::trunc(t / 60.0f - static_cast<float>(h) * 60.0f));
    if (h >= 1) {
        parts["Hour"] = h;
        if (m >= 1) parts["Minute"] = m;
        return parts;
    }
    const int s = static_cast<int>(std::trunc(t - static_cast<float>(h * 3600 + m * 60)));
    if (m >= 1) {
        parts["Minute"] = m;
        if (s >= 1) parts["Second"] = s;
    } else {
        // Entered even when it is 0, so the map is never empty: a time of 0 gives Second 0.
        parts["Second"] = s;
    }
    return parts;
}

}  // namespace brisel
