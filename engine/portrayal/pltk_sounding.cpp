/*
 * Turns a depth into the figures shown for a spot sounding and draws them. Round does the
 * arithmetic for both depth converters: change of unit, offset, rounding, then the split into
 * whole units and tenths or feet; each converter builds its signed result from those parts. The
 * component functions split a value through its text form instead, without Round. The printer
 * converts nothing: it lays out the integer, decimal and underline that its caller gives.
 */
#include "engine/portrayal/pltk_sounding.h"

#include <cmath>
#include <cstdio>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/text/gr2d_text_types.h"
#include "engine/portrayal/orv_pltk_util.h"

namespace Orvane {

namespace {

constexpr double kFeetPerMetre = 3.280839895;
constexpr double kFathomsPerMetre = 0.5468066491666667;
constexpr int kUnitFeet = 3;
constexpr int kUnitFathoms = 4;
// Beyond this the integer parts (thousandths in 64 bits) and the float that
// carries the displayed value stop meaning anything; no chart depth is near.
constexpr double kLargestSounding = 1e12;

double ToMetres(double v, int unit) {
    if (unit == kUnitFeet) return v / kFeetPerMetre;
    if (unit == kUnitFathoms) return v / kFathomsPerMetre;
    return v;
}

double FromMetres(double v, int unit) {
    if (unit == kUnitFeet) return v * kFeetPerMetre;
    if (unit == kUnitFathoms) return v * kFathomsPerMetre;
    return v;
}

// 30 m in the target unit, in single precision.
float DeepWaterThreshold(int unit) {
    if (unit == kUnitFeet) return static_cast<float>(30.0 * kFeetPerMetre);
    if (unit == kUnitFathoms) return static_cast<float>(30.0 * kFathomsPerMetre);
    return 30.0f;
}

// A default Rounded is the refusal: valid false, parts zero. deep is kept apart from
// kSoundingWholeOnly, which a shallow value with a zero decimal also gets.
struct Rounded {
    bool valid = false;
    bool negative = false;
    bool deep = false;
    SpotSoundingParts parts;
};

Rounded Round(float depth, int fromUnit, float offset, int toUnit) {
    Rounded r;
    float converted = depth;
    if (fromUnit != toUnit)
        converted = static_cast<float>(FromMetres(ToMetres(depth, fromUnit), toUnit));
    // The offset is added after the conversion, so it is in toUnit.
    const float v = converted + offset;
    // Must come before the cast below: converting NaN, infinity or a value outside 64 bits to
    // uint64_t is undefined. At the limit of 1e12 the thousandths are 1e15, which fits.
    if (!std::isfinite(v) || std::fabs(static_cast<double>(v)) > kLargestSounding) return r;
    const float a = std::fabs(v);
    const float threshold = DeepWaterThreshold(toUnit);
    r.deep = a > threshold;
    // Half of the last shown place is added and the rest cut off: 4.27 m gives 4.32 and shows 4.3,
    // while 31.6 m gives 32.1 and shows 32. Exactly 30 m is not deep.
    const double rounded = static_cast<double>(a) + (r.deep ? 0.5 : 0.05);
    const uint64_t n = static_cast<uint64_t>(rounded * 1000.0);
    r.parts.integer = n / 1000;
    // A fathom has six feet: 4.5 fathoms becomes 4.55, and 550 * 6 / 1000 gives 3 feet. A deep
    // value can keep a non-zero decimal here; the flag below marks it as not shown.
    r.parts.decimal = toUnit == kUnitFathoms ? ((n % 1000) * 6) / 1000 : (n % 1000) / 100;
    r.negative = v < 0.0f;
    r.parts.flags = static_cast<uint8_t>((r.deep || r.parts.decimal == 0 ? kSoundingWholeOnly : 0) |
                                         (r.negative ? kSoundingNegative : 0));
    r.valid = true;
    return r;
}

}  // namespace

float ConvertSpotSoundings(float depth, int fromUnit, float offset, int toUnit,
                           SpotSoundingParts& parts) {
    const Rounded r = Round(depth, fromUnit, offset, toUnit);
    parts = r.parts;
    if (!r.valid) return std::nanf("");
    float shown = static_cast<float>(parts.integer);
    if ((parts.flags & kSoundingWholeOnly) == 0) shown += static_cast<float>(parts.decimal) / 10.0f;
    return r.negative ? -shown : shown;
}

// Gives the same figure as ConvertSpotSoundings, since deep or a zero decimal is just what sets
// kSoundingWholeOnly. The offset stands before the units here, but between them there.
float ConvertDepthValueToUserDepthUnit(float depth, float offset, int fromUnit, int toUnit) {
    const Rounded r = Round(depth, fromUnit, offset, toUnit);
    if (!r.valid) return std::nanf("");
    float shown = static_cast<float>(r.parts.integer);
    if (!r.deep && r.parts.decimal != 0) shown += static_cast<float>(r.parts.decimal) / 10.0f;
    return r.negative ? -shown : shown;
}

bool GetSpotSoundingComponents(float value, std::string& integer, std::string& decimal) {
    if (!std::isfinite(value)) {
        integer = "0";
        decimal = "0";
        return false;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return GetSpotSoundingComponents(std::string(text), integer, decimal);
}

bool GetSpotSoundingComponents(const std::string& text, std::string& integer,
                               std::string& decimal) {
    const std::size_t dot = text.find('.');
    integer = text.substr(0, dot);
    decimal.clear();
    if (dot != std::string::npos) {
        // A second '.' ends the decimal text: "4.3.7" gives "4" and "3".
        const std::size_t end = text.find('.', dot + 1);
        decimal =
            text.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
    }
    if (integer.empty()) integer = "0";
    if (decimal.empty()) decimal = "0";
    return decimal != "0";
}

bool PrintSpotSoundings(Orv2DEngine* engine, const PltkSoundingFonts& fonts,
                        const Gr2D_Point& centre, bool underline, uint64_t integer,
                        uint64_t decimal, int style, bool parentheses) {
    if (engine == nullptr) return false;
    const uint32_t colour = engine->GetColor();
    const PL_FONTINFO main{style == 2 ? fonts.fonts[5] : fonts.fonts[1], 1, 1};
    const PL_FONTINFO sub{style == 2 ? fonts.fonts[4] : fonts.fonts[0], 1, 1};
    const auto print = [&](const PL_FONTINFO& font, int x, int y, const std::string& text) {
        return OrvPltkUtil::PrintString(engine, font, Gr2D_Point{x, y}, UNI::String(text.c_str()),
                                        colour, kGr2D_AlignDefault);
    };
    const std::string mainText = (parentheses ? "(" : "") + std::to_string(integer);
    Gr2D_Font mm{};
    engine->GetTextInfo(UNI::String(mainText.c_str()), main.font, mm);
    int x = centre.x - mm.width / 2;
    const int baseY = centre.y - (mm.height + mm.descent) / 2;
    int y = baseY + mm.descent;
    const bool hasDecimal = decimal != kSoundingNoDecimal;
    std::string subText;
    Gr2D_Font sm{};
    if (hasDecimal) {
        subText = std::to_string(decimal);
        engine->GetTextInfo(UNI::String(subText.c_str()), sub.font, sm);
        // With main width 20, subscript width 8 and centre 100, x goes from 90 to 86; the digits
        // then span 86 to 114, centred on the point.
        x -= sm.width / 2;
        y = baseY + sm.descent;
    }
    bool ok = print(main, x, y, mainText);
    // print stands before ok, so the later pieces are still drawn after one fails.
    if (underline) ok = print(main, x, y - 1, "_") && ok;
    if (hasDecimal) ok = print(sub, x + mm.width, y - sm.descent, subText) && ok;
    if (parentheses) ok = print(main, x + mm.width + (hasDecimal ? sm.width : 0), y, ")") && ok;
    return ok;
}

}  // namespace Orvane
