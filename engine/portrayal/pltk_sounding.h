#pragma once
// Spot soundings: a depth converted from the chart's unit into the user's,
// rounded as charts print soundings (whole units beyond 30 m, tenths in
// shallower water, fathoms with feet), split into a main number and a small
// subscript digit, and drawn with the sounding fonts.
//
// Unit codes here: 3 feet, 4 fathoms, anything else metres.

#include <cstdint>
#include <string>

#include "engine/draw/orv_2d_engine_types.h"

namespace Orvane {

class Orv2DEngine;

inline constexpr uint8_t kSoundingWholeOnly = 1;  // no subscript digit
inline constexpr uint8_t kSoundingNegative = 2;   // a drying height, underlined

// The parts of one sounding.
struct SpotSoundingParts {
    uint64_t integer = 0;
    uint64_t decimal = 0;  // tenths, or feet for fathoms
    uint8_t flags = 0;
};

// The displayed value (negative for drying heights; fathoms carry the feet as
// their first decimal digit). A depth that is not a number, infinite, or too
// large for the integer parts (beyond 1e12 units after conversion) gives no
// sounding: the answer is NaN and the parts are zero.
float ConvertSpotSoundings(float depth, int fromUnit, float offset, int toUnit,
                           SpotSoundingParts& parts);
// The same conversion without the split: the integer part, plus the tenths
// (or feet) when the value is not beyond the deep-water threshold and they
// are not 0. NaN for the inputs that give no sounding.
float ConvertDepthValueToUserDepthUnit(float depth, float offset, int fromUnit, int toUnit);

// "4.3" -> "4", "3", true; "4.0" -> "4", "0", false. Splits the value in
// fixed notation with one decimal place.
bool GetSpotSoundingComponents(float value, std::string& integer, std::string& decimal);
// Splits a text at its first '.'; both parts default to "0"; true when the
// decimal text is not "0".
bool GetSpotSoundingComponents(const std::string& text, std::string& integer, std::string& decimal);

// The sounding fonts: [0] subscript and [1] main of the standard style, [4]
// subscript and [5] main of the alternative style (style 2).
struct PltkSoundingFonts {
    int32_t fonts[8] = {};
};
inline constexpr uint64_t kSoundingNoDecimal = ~uint64_t{0};

// Draws a split sounding centred on the point in the engine's current colour;
// a decimal of kSoundingNoDecimal draws none. True when every print succeeded.
bool PrintSpotSoundings(Orv2DEngine* engine, const PltkSoundingFonts& fonts,
                        const Gr2D_Point& centre, bool underline, uint64_t integer,
                        uint64_t decimal, int style, bool parentheses);

}  // namespace Orvane
