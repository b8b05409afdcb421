#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/api/map/orvi_mercator.h"
#include "host/device/host_time_zone.h"
#include "host/text/host_attributed_string.h"

class OrviTrackInfoData;

// The styled texts of measured values: the significant digits large, the
// decimal part and the unit smaller beside them in the same font. Consoles
// pass their own attributes (font and colour); these functions copy them and
// derive the smaller sizes from the font, never changing the caller's copy.
// A missing font is the app font of 10 points (13 for the track
// information and the floating text with unit).
//
// Format types: 0 split at the decimal point, unit at a third of the size;
// 1 as 0 (the fixed-font texts then turn black); 2 the value in the caller's
// font unsplit, unit at 0.6 of the size; 3 as 0 (fixed font: bold, unsplit,
// black).
namespace brisel {

struct ValidatedAttributes {
    host::TextAttributes attributes;  // the caller's, with a font for sure
    double major = 10;                // the font's size, at least 10
    double minor = 10;                // ceil(major x 0.6), at least 10
};
ValidatedAttributes validateFontAttribute(const host::TextAttributes& attributes);

// The part before the marker's first occurrence at the major size, the rest
// at the minor size (only for texts of 3 characters or more that hold the
// marker); otherwise the whole text at the major size.
host::AttributedString getAttributedString(std::string_view text, std::string_view marker,
                                           const host::TextAttributes& attributes);
host::AttributedString getAttributedString(std::string_view text,
                                           const host::TextAttributes& attributes);

// Fixed-font texts in the app's Helvetica family.
host::AttributedString getAttributedStringWithSize(std::string_view text, double size,
                                                   const host::Color& color, bool bold = true);
host::AttributedString getAttributedStringForFloatingTypeWithFontSize(
    float value, double size, const std::optional<std::string>& unit, std::int32_t type = 0);
host::AttributedString getAttributedStringForIntegerTypeWithFontSize(
    float value, double size, const std::optional<std::string>& unit, std::int32_t type = 0);

// Attribute-dictionary texts.
host::AttributedString getAttributedStringForFloatingType(float value,
                                                          const std::optional<std::string>& unit,
                                                          const host::TextAttributes& attributes,
                                                          std::int32_t type = 0);
host::AttributedString getAttributedStringForDistanceType(float value,
                                                          const std::optional<std::string>& unit,
                                                          const host::TextAttributes& attributes,
                                                          std::int32_t type = 0);
// A value of 0 or below shows as 0.
host::AttributedString getAttributedStringForSpeedType(float value,
                                                       const std::optional<std::string>& unit,
                                                       const host::TextAttributes& attributes,
                                                       std::int32_t type = 0);
host::AttributedString getAttributedStringForStringType(std::string_view value,
                                                        const std::optional<std::string>& unit,
                                                        const host::TextAttributes& attributes,
                                                        std::int32_t type = 0);
host::AttributedString getAttributedStringForIntegerType(float value,
                                                         const std::optional<std::string>& unit,
                                                         const host::TextAttributes& attributes,
                                                         std::int32_t type = 0);
host::AttributedString getAttributedStringForWindStringValue(
    std::string_view value, const std::optional<std::string>& unit,
    const host::TextAttributes& attributes);
// Value, a space and the unit at 13 points or more; a missing font is the
// 13-point app font.
host::AttributedString getAttributedStringforFloatingStringValue(
    std::string_view value, std::string_view unit, const host::TextAttributes& attributes);
// "1d 01h", "1h 02m", "1m 05s" with small letters; "--:--" when negative.
host::AttributedString getAttributedStringForTime(std::int32_t seconds,
                                                  const host::TextAttributes& attributes,
                                                  std::int32_t type = 0);
// The time of day in the locale's short style, the day period smaller; the
// system zone when none is given.
host::AttributedString getAttributedStringForTimeDate(
    host::Date date, const host::TextAttributes& attributes,
    const std::optional<host::TimeZone>& zone = std::nullopt);
// "359°T", "--°T".
host::AttributedString getAttributedStringForDegreesType(float degrees,
                                                         const host::TextAttributes& attributes);
// "45°", "--°".
host::AttributedString getAttributedStringForBearingType(std::int32_t degrees,
                                                         const host::TextAttributes& attributes);

// The distance from the own boat to the point with its unit ("93 m",
// "12 NM").
std::string getDistanceString(OrviMercatorPoint point);
// The zone's generic name in the current locale ("Central European Time").
std::string getTimeZoneString(const host::TimeZone& zone);
// Whether the system zone's offset now differs from the zone's.
bool isSystemTimeZoneDifferentFrom(const host::TimeZone& zone);

// The own boat's position for the distance texts (the chart screen's GPS
// overlay registers it); the origin until one is registered, as a chart
// screen that does not exist yet answers.
void SetOwnBoatPositionSource(std::optional<OrviMercatorPoint> (*source)());

// Layout flags of the track information texts.
inline constexpr std::uint32_t kLabelLayoutUnitApart = 1;
inline constexpr std::uint32_t kLabelLayoutUnitAppended = 2;
inline constexpr std::uint32_t kLabelLayoutWeekdayMonthDay = 4;
inline constexpr std::uint32_t kLabelLayoutDayMonthYear = 8;
inline constexpr std::uint32_t kLabelLayoutOnePiece = 16;
inline constexpr std::uint32_t kLabelLayoutTime = 32;
inline constexpr std::uint32_t kLabelLayoutTimeSmallPeriod = 64;
inline constexpr std::uint32_t kLabelLayoutFullDate = 128;

// The styled pieces of a track information value, under the keys
// "key_value_attributed_string", "key_decimal_attributed_string" and
// "key_unit_attributed_string".
struct TrackInfoTexts {
    std::optional<host::AttributedString> value;
    std::optional<host::AttributedString> decimal;
    std::optional<host::AttributedString> unit;
};
TrackInfoTexts getDictionaryForOrviTrackInfoData(
    const OrviTrackInfoData* data, std::uint32_t layout, const host::TextAttributes& attributes,
    const std::optional<host::TimeZone>& zone = std::nullopt);
// The one-piece text: the value with its unit appended.
host::AttributedString getAttributedStringForOrviTrackInfoData(
    const OrviTrackInfoData* data, const host::TextAttributes& attributes,
    const std::optional<host::TimeZone>& zone = std::nullopt);

}  // namespace brisel
