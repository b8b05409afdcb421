#pragma once
// Depth and temperature conversions between the display units, and the
// units' names. Temperature codes: 1 degrees Celsius (the base unit), 2
// degrees Fahrenheit. Depth and distance codes: 1 metres (the base unit), 2
// feet, 3 fathoms. An unknown code gives -1. Arithmetic is in double precision
// on the float argument; no state.

#include <cstdint>
#include <string>

class OrviUnitsConverter {
public:
    static std::string getStringFromTemperatureUnit(std::int32_t unit);
    // Celsius into the unit.
    static float convertTemperatureValueToUnit(float value, std::int32_t unit);
    // The unit into Celsius.
    static float convertTemperatureValueFromUnit(float value, std::int32_t unit);
    // Between any two units; -1 when either code is unknown (that -1 is the
    // answer, never converted again as a temperature).
    static float convertTemperatureValue(float value, std::int32_t fromUnit, std::int32_t toUnit);

    // Metres into the unit.
    static float convertDepthDistanceValueToUnit(float value, std::int32_t unit);
    // The unit into metres.
    static float convertDepthDistanceValueFromUnit(float value, std::int32_t unit);
    // Between any two depth units; -1 when either code is unknown.
    static float convertDepthValue(float value, std::int32_t fromUnit, std::int32_t toUnit);
    static std::string getStringFromDepthUnit(std::int32_t unit);
};
