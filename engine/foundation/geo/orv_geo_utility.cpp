/*
 * Converts display values between units and supplies the short unit names. Distances pass through
 * nautical miles and depths through metres, so each unit needs just one factor, while speeds are
 * handed to ConvertDistance because the hour cancels out. Temperature and consumption have two
 * units each and convert directly. No state is kept, and equal units return the value untouched,
 * without rounding.
 */
#include "engine/foundation/geo/orv_geo_utility.h"

#include <cmath>

#include "engine/foundation/geo/orv_nav_math.h"

namespace Orvane {

namespace {

// Each step is taken in double on the widened float and rounded back, so
// chained conversions round exactly as the navigation maths' callers do.
float Mul(float v, double k) { return static_cast<float>(static_cast<double>(v) * k); }
float Div(float v, double k) { return static_cast<float>(static_cast<double>(v) / k); }

// Slightly below the US gallon's 3.785411784 litres. Both directions of ConvertConsumption use it,
// so changing it shifts them together.
constexpr float kLitersPerGallon = 3.78501f;

}  // namespace

float OrvGeoUtility::ConvertDistance(float value, DistanceUnit from, DistanceUnit to) {
    // More than a shortcut: the cases below assume that the units differ. Without it, kilometres
    // to kilometres would fall through to the plain nm result.
    if (from == to) {
        return value;
    }
    // Through nautical miles.
    switch (from) {
        case DistanceUnit::Kilometers: {
            const float nm = Div(value, NavMath::kKmPerNm);
            return to == DistanceUnit::StatuteMiles ? Mul(nm, NavMath::kMiPerNm) : nm;
        }
        case DistanceUnit::StatuteMiles: {
            const float nm = Div(value, NavMath::kMiPerNm);
            return to == DistanceUnit::Kilometers ? Mul(nm, NavMath::kKmPerNm) : nm;
        }
        // Nautical miles are already the middle unit, so one factor and one rounding are enough;
        // kilometres to statute miles takes two.
        default:
            return to == DistanceUnit::StatuteMiles ? Mul(value, NavMath::kMiPerNm)
                                                    : Mul(value, NavMath::kKmPerNm);
    }
}

float OrvGeoUtility::ConvertSpeed(float value, SpeedUnit from, SpeedUnit to) {
    if (from == to) {
        return value;
    }
    // Each case names one possible target and takes the other for granted, which holds because
    // equal units have already returned. A fourth speed unit would need every case revisited.
    switch (from) {
        case SpeedUnit::MilesPerHour:
            return ConvertDistance(
                value, DistanceUnit::StatuteMiles,
                to == SpeedUnit::Knots ? DistanceUnit::NauticalMiles : DistanceUnit::Kilometers);
        case SpeedUnit::KilometersPerHour:
            return ConvertDistance(value, DistanceUnit::Kilometers,
                                   to == SpeedUnit::MilesPerHour ? DistanceUnit::StatuteMiles
                                                                 : DistanceUnit::NauticalMiles);
        default:
            return ConvertDistance(value, DistanceUnit::NauticalMiles,
                                   to == SpeedUnit::MilesPerHour ? DistanceUnit::StatuteMiles
                                                                 : DistanceUnit::Kilometers);
    }
}

float OrvGeoUtility::ConvertDepth(float value, DepthUnit from, DepthUnit to) {
    // As in ConvertDistance, the cases rely on this return: feet to feet would otherwise come back
    // as metres.
    if (from == to) {
        return value;
    }
    // Through metres.
    switch (from) {
        case DepthUnit::Feet: {
            const float m = Div(value, NavMath::kFtPerM);
            return to == DepthUnit::Fathoms ? Mul(m, NavMath::kFaPerM) : m;
        }
        case DepthUnit::Fathoms: {
            const float m = Div(value, NavMath::kFaPerM);
            return to == DepthUnit::Feet ? Mul(m, NavMath::kFtPerM) : m;
        }
        default:
            return to == DepthUnit::Feet ? Mul(value, NavMath::kFtPerM)
                                         : Mul(value, NavMath::kFaPerM);
    }
}

float OrvGeoUtility::ConvertTemperature(float value, TemperatureUnit from, TemperatureUnit to) {
    if (from == to) {
        return value;
    }
    switch (from) {
        case TemperatureUnit::Celsius:
            // fma rounds once, after the addition, which absorbs the small error of 1.8f here: 100
            // gives exactly 212.
            return std::fma(value, 1.8f, 32.0f);
        case TemperatureUnit::Fahrenheit:
            // The 32 offset comes off before scaling. The factor is a rounded 5/9, so converting
            // there and back need not restore the exact value.
            return (value - 32.0f) * 0.5555556f;
        default:
            return value;
    }
}

float OrvGeoUtility::ConvertConsumption(float value, ConsumptionUnit from, ConsumptionUnit to) {
    if (from == to) {
        return value;
    }
    switch (from) {
        case ConsumptionUnit::GallonsPerHour:
            // Plain float arithmetic, unlike the Mul and Div steps above: 10 gallons per hour give
            // about 37.85 litres per hour.
            return value * kLitersPerGallon;
        case ConsumptionUnit::LitersPerHour:
            return value / kLitersPerGallon;
        default:
            return value;
    }
}

UNI::String OrvGeoUtility::GetSpeedUnitString(SpeedUnit unit) {
    // Without a default label, compilers that warn about unhandled enumerators can point here when
    // a unit is added; the same holds for the other name functions.
    switch (unit) {
        case SpeedUnit::Knots:
            return UNI::String("kts");
        case SpeedUnit::MilesPerHour:
            return UNI::String("mph");
        case SpeedUnit::KilometersPerHour:
            return UNI::String("km/h");
    }
    return UNI::String();
}

UNI::String OrvGeoUtility::GetDepthUnitString(DepthUnit unit) {
    switch (unit) {
        case DepthUnit::Meters:
            return UNI::String("m");
        case DepthUnit::Feet:
            return UNI::String("ft");
        case DepthUnit::Fathoms:
            return UNI::String("fa");
    }
    return UNI::String();
}

UNI::String OrvGeoUtility::GetDistanceUnitString(DistanceUnit unit) {
    switch (unit) {
        case DistanceUnit::Kilometers:
            return UNI::String("km");
        case DistanceUnit::NauticalMiles:
            return UNI::String("NM");
        case DistanceUnit::StatuteMiles:
            return UNI::String("mi");
    }
    return UNI::String();
}

UNI::String OrvGeoUtility::GetTemperatureUnitString(TemperatureUnit unit) {
    switch (unit) {
        // The degree sign is the UTF-8 pair C2 B0. The literal is split because F and C are hex
        // digits and would otherwise be read as part of the \xB0 escape.
        case TemperatureUnit::Fahrenheit:
            return UNI::String(
                "\xC2\xB0"
                "F");
        case TemperatureUnit::Celsius:
            return UNI::String(
                "\xC2\xB0"
                "C");
    }
    return UNI::String();
}

UNI::String OrvGeoUtility::GetConsumptionUnitString(ConsumptionUnit unit) {
    switch (unit) {
        case ConsumptionUnit::LitersPerHour:
            return UNI::String("L/h");
        case ConsumptionUnit::GallonsPerHour:
            return UNI::String("G/h");
    }
    return UNI::String();
}

}  // namespace Orvane
