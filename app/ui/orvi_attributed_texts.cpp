/*
 * Turns numbers, durations, dates and track information into attributed strings whose parts differ
 * in font size. The public functions share one path: fill in a missing font, raise the size to a
 * minimum, format the number as UTF-8 text, then give byte ranges of that text their own
 * attributes. Distance, speed, integer and string values all end in ValueWithUnit, while track
 * information is assembled piece by piece from numbered strings. The only state kept between calls
 * is an atomic function pointer that supplies the boat position for distance texts; everything
 * else is computed anew from the arguments, the unit setting, the locale and the clock.
 */
#include "app/ui/orvi_attributed_texts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/ui/orvi_ui_color.h"
#include "app/ui/orvi_units_converter.h"
#include "app/ui/orvi_value_texts.h"
#include "engine/api/map/orvi_date_utilities.h"
#include "engine/userdata/orvi_track_info_data.h"
#include "host/device/host_date_styles.h"
#include "host/device/host_formatters.h"
#include "host/device/host_locale.h"

namespace brisel {
namespace {

// Output beyond 95 bytes is cut off, because snprintf writes at most the buffer size including the
// terminating zero. The numbers printed here stay short: even the largest float takes 39 digits
// with "%.f". The compiler cannot check the arguments through this template, so each must match
// its format specifier.
template <typename... Args>
std::string Printed(const char* format, Args... args) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Sizes are rounded up in single precision, as the views measure them.
double CeilF(double value) { return std::ceil(static_cast<float>(value)); }

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, so counting the other bytes counts code
// points. "45°" is four bytes but counts as 3.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The first n characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(std::string_view text, std::size_t n) {
    std::size_t end = 0;
    std::size_t seen = 0;
    while (end < text.size()) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            // Stopping only at the lead byte of character n + 1 keeps the continuation bytes of
            // character n in the result. For "août" and n = 3 the loop ends at byte 4 and returns
            // "aoû". A text with fewer than n characters comes back whole.
            if (seen == n) break;
            ++seen;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

// The attributes come in by value, so the caller's set is untouched. The font is dereferenced, so
// a default has to be filled in before calling this.
host::TextAttributes WithFont(host::TextAttributes attributes, const host::FontRef& font,
                              double size) {
    attributes.font = font->withSize(size);
    return attributes;
}

host::TextAttributes WithoutFont(host::TextAttributes attributes) {
    attributes.font = nullptr;
    return attributes;
}

// The first space of a time of day: an ASCII space, or the narrow no-break
// space that the locales' data now puts before the day period; its byte
// length goes to `length`.
std::size_t FirstSpace(std::string_view text, std::size_t& length) {
    const std::size_t ascii = text.find(' ');
    const std::size_t narrow = text.find("\u202f");
    if (narrow != std::string_view::npos && (ascii == std::string_view::npos || narrow < ascii)) {
        // U+202F takes three bytes in UTF-8. Skipping only one would leave broken bytes at the
        // start of the day period.
        length = 3;
        return narrow;
    }
    // Without either space the result is npos, and callers must test for that before using the
    // length.
    length = 1;
    return ascii;
}

// Only the time style is set on the formatter. Both the time-of-day text and the track
// information's date case use this, so their zone fallback stays the same.
std::string ShortTime(host::Date date, const std::optional<host::TimeZone>& zone) {
    host::DateFormatter formatter;
    formatter.SetTimeZone(zone ? *zone : host::TimeZone::System());
    formatter.SetTimeStyle(host::DateFormatterStyle::Short);
    return formatter.StringFromDate(date);
}

// Null means that no source is registered; getDistanceString then measures from the
// default-constructed point.
std::atomic<std::optional<OrviMercatorPoint> (*)()> gOwnBoat{nullptr};

}  // namespace

// Only the sizes are adjusted: the returned font keeps its own point size, even below 10, and
// callers apply major or minor through WithFont. A 20-point font gives 20 and 12. A 16-point font
// gives 16 and 10, since 9.6 rounds up to 10. An 8-point font gives 10 and 10.
ValidatedAttributes validateFontAttribute(const host::TextAttributes& attributes) {
    ValidatedAttributes out;
    out.attributes = attributes;
    if (!out.attributes.font) out.attributes.font = OrviUIFont::systemFontOfSize(10);
    const double size = out.attributes.font->pointSize();
    out.major = size > 10 ? size : 10;
    out.minor = std::max(CeilF(out.major * 0.6), 10.0);
    return out;
}

// The whole text is first set at the major size, then the range from the marker to the end is set
// again at the minor size, so the marker itself is small too. Both find and the ranges work in
// bytes; only the length test counts characters. "1.5" is split, while "5." is too short and stays
// whole.
host::AttributedString getAttributedString(std::string_view text, std::string_view marker,
                                           const host::TextAttributes& attributes) {
    const ValidatedAttributes v = validateFontAttribute(attributes);
    const host::FontRef font = v.attributes.font;
    const host::TextAttributes plain = WithoutFont(v.attributes);
    host::AttributedString out(std::string(text), WithFont(plain, font, v.major));
    // Searching for an empty marker would match at position 0 and shrink the whole text, so an
    // empty marker is treated as not found.
    const std::size_t at = marker.empty() ? std::string_view::npos : text.find(marker);
    if (at != std::string_view::npos && CharacterCount(text) >= 3)
        out.setAttributes(at, text.size() - at, WithFont(plain, font, v.minor));
    return out;
}

host::AttributedString getAttributedString(std::string_view text,
                                           const host::TextAttributes& attributes) {
    return getAttributedString(text, "", attributes);
}

// The point and everything after it take 0.6 of the size, with 10 points as the lower limit for
// both parts. At size 36 the text "12.5" has "12" at 36 and ".5" at 22, as 21.6 rounds up. Units
// are styled through this function as well, so the same split applies to a unit that contains a
// point.
host::AttributedString getAttributedStringWithSize(std::string_view text, double size,
                                                   const host::Color& color, bool bold) {
    const host::FontRef font =
        host::Font::named(bold ? "HelveticaNeue-Bold" : "HelveticaNeue", std::max(size, 10.0));
    host::TextAttributes attributes;
    attributes.color = color;
    attributes.font = font;
    host::AttributedString out(std::string(text), attributes);
    const std::size_t at = text.find('.');
    if (at != std::string_view::npos && CharacterCount(text) >= 3) {
        out.setAttributes(at, text.size() - at,
                          WithFont(attributes, font, std::max(CeilF(size * 0.6), 10.0)));
    }
    return out;
}

// The type picks the value's style and the unit's share of the size together. At size 36 the unit
// gets 12 points for types 0 and 1, and 22 for types 2 and 3.
host::AttributedString getAttributedStringForFloatingTypeWithFontSize(
    float value, double size, const std::optional<std::string>& unit, std::int32_t type) {
    const std::string text = standardizeFloatingTypeValue(value);
    host::AttributedString out;
    double u = size / 3;
    if (type == 3) {
        host::TextAttributes bold;
        bold.font = host::Font::named("HelveticaNeue-Bold", size);
        out = host::AttributedString(text, bold);
        u = size * 0.6;
    } else if (type == 2) {
        out = host::AttributedString(text, host::TextAttributes());
        u = size * 0.6;
    } else {
        out = getAttributedStringWithSize(text, size, host::Color::whiteColor());
    }
    if (unit) {
        out.append(getAttributedStringWithSize(" " + *unit, CeilF(u), host::Color::whiteColor(),
                                               type != 2));
    }
    if (type != 0) {
        // The loop walks a copy of the runs because setAttributes works on the same string whose
        // runs are being read. Recolouring run by run keeps the font of each part, which one set
        // of attributes over the whole text would lose.
        for (const auto& run : std::vector<host::AttributedString::Run>(out.runs())) {
            host::TextAttributes black = run.attributes;
            black.color = host::Color::blackColor();
            out.setAttributes(run.start, run.length, black);
        }
    }
    return out;
}

// "%.f" prints no decimal point, so the value is never split and stays at one size. Types 2 and 3
// enlarge the unit, type 2 also drops the bold face, and the colour is white for every type.
host::AttributedString getAttributedStringForIntegerTypeWithFontSize(
    float value, double size, const std::optional<std::string>& unit, std::int32_t type) {
    const bool bold = type != 2;
    host::AttributedString out = getAttributedStringWithSize(
        Printed("%.f", static_cast<double>(value)), size, host::Color::whiteColor(), bold);
    if (unit) {
        const double u = CeilF(type == 2 || type == 3 ? size * 0.6 : size / 3);
        out.append(getAttributedStringWithSize(" " + *unit, u, host::Color::whiteColor(), bold));
    }
    return out;
}

namespace {

// The value text styled by the type, then the unit at its derived size.
host::AttributedString ValueWithUnit(const std::string& text, bool split,
                                     const std::optional<std::string>& unit,
                                     const host::TextAttributes& attributes, std::int32_t type) {
    const ValidatedAttributes v = validateFontAttribute(attributes);
    host::AttributedString out;
    // With a 40-point font the unit is 14 points, 13.33 rounded up, and for type 2 it is 24. It is
    // derived from major, so a font below 10 points counts as 10 here.
    double u = v.major / 3;
    if (type == 2) {
        // Type 2 keeps the caller's font exactly as given, without raising it to 10 points.
        out = host::AttributedString(text, v.attributes);
        u = v.major * 0.6;
    } else {
        out = getAttributedString(text, split ? "." : "", attributes);
    }
    u = CeilF(u);
    if (unit) {
        // Validated again: the unit ends at u, but never below 10 points.
        out.append(getAttributedString(" " + *unit, WithFont(v.attributes, v.attributes.font, u)));
    }
    return out;
}

}  // namespace

host::AttributedString getAttributedStringForFloatingType(float value,
                                                          const std::optional<std::string>& unit,
                                                          const host::TextAttributes& attributes,
                                                          std::int32_t type) {
    return ValueWithUnit(standardizeFloatingTypeValue(value), true, unit, attributes, type);
}

host::AttributedString getAttributedStringForDistanceType(float value,
                                                          const std::optional<std::string>& unit,
                                                          const host::TextAttributes& attributes,
                                                          std::int32_t type) {
    return getAttributedStringForFloatingType(value, unit, attributes, type);
}

host::AttributedString getAttributedStringForSpeedType(float value,
                                                       const std::optional<std::string>& unit,
                                                       const host::TextAttributes& attributes,
                                                       std::int32_t type) {
    // The comparison is false for NaN too, so an invalid speed also shows as 0 instead of "nan".
    return getAttributedStringForFloatingType(value > 0 ? value : 0.0f, unit, attributes, type);
}

host::AttributedString getAttributedStringForStringType(std::string_view value,
                                                        const std::optional<std::string>& unit,
                                                        const host::TextAttributes& attributes,
                                                        std::int32_t type) {
    // Passing false for the split keeps a point inside the string at full size, unlike in the
    // floating type.
    return ValueWithUnit(std::string(value), false, unit, attributes, type);
}

host::AttributedString getAttributedStringForIntegerType(float value,
                                                         const std::optional<std::string>& unit,
                                                         const host::TextAttributes& attributes,
                                                         std::int32_t type) {
    // With the usual rounding mode "%.f" rounds exact halves to the even neighbour, so 2.5 prints
    // "2" and 3.5 prints "4".
    return getAttributedStringForStringType(Printed("%.f", static_cast<double>(value)), unit,
                                            attributes, type);
}

// The value keeps the caller's font size and is not split at a point. The unit is a third of the
// major size but at least 13 points: 14 for a 40-point font, 13 for a 30-point one.
host::AttributedString getAttributedStringForWindStringValue(
    std::string_view value, const std::optional<std::string>& unit,
    const host::TextAttributes& attributes) {
    const ValidatedAttributes v = validateFontAttribute(attributes);
    host::AttributedString out(std::string(value), v.attributes);
    if (unit) {
        out.append(" " + *unit,
                   WithFont(v.attributes, v.attributes.font, std::max(CeilF(v.major / 3), 13.0)));
    }
    return out;
}

host::AttributedString getAttributedStringforFloatingStringValue(
    std::string_view value, std::string_view unit, const host::TextAttributes& attributes) {
    // Attributes without a font take the 13-point app font, as the other
    // texts take a default, instead of failing.
    const host::FontRef font = attributes.font ? attributes.font : OrviUIFont::systemFontOfSize(13);
    const double s = font->pointSize() > 13 ? font->pointSize() : 13;
    // Up to 18 points the decimals stay as large as the integer part. Above that they shrink to
    // 0.6 but not below 13: 20 gives 13 and 40 gives 24.
    const double decimal = s > 18 ? std::max(CeilF(s * 0.6), 13.0) : s;
    host::AttributedString out(std::string(value) + " " + std::string(unit),
                               WithFont(attributes, font, s));
    if (const std::size_t at = value.find('.'); at != std::string_view::npos)
        out.setAttributes(at, value.size() - at, WithFont(attributes, font, decimal));
    // The range starts at the space after the value, hence unit.size() + 1. It must not overlap
    // the decimal range, which ends at value.size(). With an empty unit the text still ends in
    // that space, at the large size.
    if (!unit.empty()) {
        out.setAttributes(value.size(), unit.size() + 1,
                          WithFont(attributes, font, std::max(CeilF(s * 0.4), 13.0)));
    }
    return out;
}

host::AttributedString getAttributedStringForTime(std::int32_t s,
                                                  const host::TextAttributes& attributes,
                                                  std::int32_t /*type*/) {
    // The placeholder returns before validation, so it has the caller's attributes unchanged, even
    // without a font.
    if (s < 0) return host::AttributedString("--:--", attributes);
    const ValidatedAttributes v = validateFontAttribute(attributes);
    const host::TextAttributes numbers = WithFont(v.attributes, v.attributes.font, v.major);
    // The letters are rounded to the nearest point rather than up: a 26-point font gives 10.4 and
    // so 10, a 40-point font gives 16.
    const host::TextAttributes letters =
        WithFont(v.attributes, v.attributes.font,
                 std::max(static_cast<double>(std::lround(v.major * 0.4)), 10.0));
    const std::int32_t hours = s / 3600;
    const std::int32_t minutes = (s - hours * 3600) / 60;
    int first = 0;
    int second = 0;
    const char* big = "m";
    const char* small = "s";
    // Only the two largest units are shown and the rest is cut off, not rounded. 90000 s has 25
    // hours, so it becomes "1d 01h"; 3725 s becomes "1h 02m" and loses its 5 seconds; 5 s becomes
    // "0m 05s". The day test must come before the hour test, which is also true for longer times.
    if (s >= 86400) {
        first = s / 86400;
        second = hours % 24;
        big = "d";
        small = "h";
    } else if (s >= 3600) {
        first = hours;
        second = minutes;
        big = "h";
        small = "m";
    } else {
        first = minutes;
        second = s - minutes * 60;
    }
    host::AttributedString out(Printed("%d", first), numbers);
    out.append(big, letters);
    out.append(Printed(" %02d", second), numbers);
    out.append(small, letters);
    return out;
}

host::AttributedString getAttributedStringForTimeDate(host::Date date,
                                                      const host::TextAttributes& attributes,
                                                      const std::optional<host::TimeZone>& zone) {
    const ValidatedAttributes v = validateFontAttribute(attributes);
    const std::string text = ShortTime(date, zone);
    const host::FontRef font = v.attributes.font;
    std::size_t spaceLength = 1;
    const std::size_t space = FirstSpace(text, spaceLength);
    // Locales with a 24-hour clock usually give a time without a space, which then stays whole at
    // the major size.
    if (space == std::string::npos)
        return host::AttributedString(text, WithFont(v.attributes, font, v.major));
    host::AttributedString out(text.substr(0, space), WithFont(v.attributes, font, v.major));
    // The space is copied with its real byte length, so a narrow no-break space stays one. It
    // keeps the caller's other attributes but carries no font.
    out.append(text.substr(space, spaceLength), WithoutFont(v.attributes));
    out.append(text.substr(space + spaceLength), WithFont(v.attributes, font, v.minor));
    return out;
}

host::AttributedString getAttributedStringForDegreesType(float degrees,
                                                         const host::TextAttributes& attributes) {
    const ValidatedAttributes v = validateFontAttribute(attributes);
    const std::string text =
        degrees < 0 ? std::string("--\u00b0") : Printed("%.f\u00b0", static_cast<double>(degrees));
    host::AttributedString out(text, WithFont(v.attributes, v.attributes.font, v.major));
    out.append("T",
               WithFont(v.attributes, v.attributes.font, std::max(CeilF(v.major * 0.5), 10.0)));
    return out;
}

host::AttributedString getAttributedStringForBearingType(std::int32_t degrees,
                                                         const host::TextAttributes& attributes) {
    const ValidatedAttributes v = validateFontAttribute(attributes);
    const std::string text = degrees < 0 ? std::string("--\u00b0") : Printed("%d\u00b0", degrees);
    return host::AttributedString(text, WithFont(v.attributes, v.attributes.font, v.major));
}

// Passing null removes the source again. The function is called anew for each distance text, on
// the thread that asks for it, so it must stay callable for as long as it is registered.
void SetOwnBoatPositionSource(std::optional<OrviMercatorPoint> (*source)()) {
    gOwnBoat.store(source);
}

std::string getDistanceString(OrviMercatorPoint point) {
    // The pointer is loaded once, so the null test and the call use the same function even if
    // another thread registers a different one in between. A source that returns no position
    // counts as the origin, like a missing source.
    const auto source = gOwnBoat.load();
    const OrviMercatorPoint boat =
        source != nullptr ? source().value_or(OrviMercatorPoint{}) : OrviMercatorPoint{};
    const double d = OrviNMPointsDistance(point, boat);
    const int unit = UnitsConverter::lengthUnit();
    double value = d;
    // The distance starts in nautical miles and is converted before the 0.1 test, so the switch to
    // the small unit depends on the chosen unit. With unit 1, 0.05 becomes 0.0926 km and shows as
    // "93 m"; with unit 2 the same distance is 303.8 feet and shows as "304 ft".
    if (unit == 1) {
        value = d * 1.8522700032;
        if (value < 0.1) return Printed("%.0f", std::round(value * 1000)) + " m";
    } else if (unit == 3) {
        value = d * 1.1511900425;
        if (value < 0.1) return Printed("%.0f", std::round(value * 5280)) + " ft";
    } else if (unit == 2 && d < 0.1) {
        return Printed("%.0f", std::round(d * 6076.14829)) + " ft";
    }
    // One decimal is shown below 10 and none from there on: 3.14 gives "3.1" and 12.4 gives "12".
    // The limit is tested before rounding, so 9.97 prints as "10.0". std::round takes halves away
    // from zero, which "%.f" alone would not do.
    const std::string number = value < 10 ? Printed("%0.1f", std::round(value * 10) / 10)
                                          : Printed("%.0f", std::round(value));
    return number + " " + UnitsConverter::getDistanceUnitString().value_or("");
}

std::string getTimeZoneString(const host::TimeZone& zone) {
    // The current time is passed because a zone's name can depend on the moment it is asked for.
    return host::GenericTimeZoneName(zone, host::CurrentLocale(), std::chrono::system_clock::now());
}

bool isSystemTimeZoneDifferentFrom(const host::TimeZone& zone) {
    // Both offsets are taken at the same instant, so a clock change between two readings cannot
    // make equal zones differ. Zones with different names but the same current offset count as
    // equal, and the answer can change when one of them enters or leaves daylight saving time.
    const host::Date now = std::chrono::system_clock::now();
    return host::TimeZone::System().SecondsFromGmt(now) != zone.SecondsFromGmt(now);
}

namespace {

// A missing piece reads as an empty string, so the code below tests for empty and does not tell
// missing from blank.
std::string Piece(const OrviTrackInfoData& data, int key) {
    return data.getStringValueForKey(key).value_or("");
}

}  // namespace

TrackInfoTexts getDictionaryForOrviTrackInfoData(const OrviTrackInfoData* data,
                                                 std::uint32_t layout,
                                                 const host::TextAttributes& attributes,
                                                 const std::optional<host::TimeZone>& zone) {
    TrackInfoTexts out;
    if (data == nullptr) {
        out.value = host::AttributedString("-", attributes);
        out.decimal = host::AttributedString("", attributes);
        out.unit = host::AttributedString("", attributes);
        return out;
    }
    const host::FontRef font = attributes.font ? attributes.font : OrviUIFont::systemFontOfSize(13);
    host::TextAttributes valueAttributes = attributes;
    valueAttributes.font = font;
    // These sizes serve all the cases below. A 40-point font gives 40 for the value, 24 for
    // decimals and 16 for units and letters; at 18 points or less the decimals are as large as the
    // value.
    const double s = font->pointSize() > 13 ? font->pointSize() : 13;
    const double d = s > 18 ? std::max(CeilF(s * 0.6), 13.0) : s;
    double u = std::max(CeilF(s * 0.4), 13.0);
    const host::TextAttributes atS = WithFont(valueAttributes, font, s);
    const host::TextAttributes atD = WithFont(attributes, font, d);
    switch (data->getType()) {
        case 1:
        case 2:
        case 3: {
            const std::string integer = Piece(*data, 1);
            const std::string decimal = Piece(*data, 2);
            const std::string unit = " " + Piece(*data, 3);
            const bool apart = orviLabelLayoutContains(layout, kLabelLayoutUnitApart);
            // A unit set apart is half its usual share: beside a 100-point value it is 20 points
            // instead of 40.
            if (apart) u = std::max(CeilF(s * 0.2), 13.0);
            host::TextAttributes unitAttributes = WithFont(attributes, font, u);
            host::AttributedString value(integer, atS);
            if (decimal.empty() && apart) {
                // The unit joins the value in one string and is raised by the cap height of the
                // font less the unit's own size, so it stands near the top of the digits. With a
                // cap height of 72 and a 20-point unit the shift is 52. The separate unit stays
                // unset, so a caller does not draw it twice.
                unitAttributes.baselineOffset = font->capHeight() - u;
                value.append(unit, unitAttributes);
                out.value = value;
            } else if (decimal.empty()) {
                out.value = value;
                out.unit = host::AttributedString(unit, unitAttributes);
            } else {
                value.append("." + decimal, atD);
                // The value already contains the decimals. This extra copy is for layouts that
                // place them on their own, so appending it to the value would show them twice.
                if (apart) out.decimal = host::AttributedString("." + decimal, atD);
                out.value = value;
                out.unit = host::AttributedString(unit, unitAttributes);
            }
            return out;
        }
        case 4: {
            const host::TextAttributes letters = WithFont(attributes, font, u);
            const std::string days = Piece(*data, 6);
            const std::string hours = Piece(*data, 7);
            const std::string minutes = Piece(*data, 8);
            host::AttributedString value;
            // The largest unit present decides the form: days with hours, hours with minutes, or
            // minutes with seconds. Minutes are dropped once there are days, and only the seconds
            // take the smaller decimal size. Hours "2" and minutes "05" give "2H05M", without
            // spaces.
            if (!days.empty()) {
                value.append(days, atS);
                value.append("D", letters);
                value.append(hours, atS);
                value.append("H", letters);
            } else if (hours.empty()) {
                value.append(minutes, atS);
                value.append("M", letters);
                value.append(Piece(*data, 9), atD);
                value.append("S", letters);
            } else {
                value.append(hours, atS);
                value.append("H", letters);
                if (!minutes.empty()) {
                    value.append(minutes, atS);
                    value.append("M", letters);
                }
            }
            out.value = value;
            return out;
        }
        case 5: {
            const std::optional<host::Date> date =
                OrviDateUtilities::dateWithUTCFormateDate(Piece(*data, 0));
            std::string time;
            std::string chosen;
            // If the date cannot be parsed, both texts stay empty and the value becomes an empty
            // string rather than being left unset.
            if (date) {
                const std::string year = Piece(*data, 4);
                const std::string day = Piece(*data, 6);
                time = ShortTime(*date, zone);
                host::DateFormatter formatter;
                formatter.SetTimeZone(zone ? *zone : host::TimeZone::System());
                formatter.SetDateStyle(host::DateFormatterStyle::Medium);
                const std::string medium = formatter.StringFromDate(*date);
                formatter.SetDateStyle(host::DateFormatterStyle::Full);
                const std::string full = formatter.StringFromDate(*date);
                const std::string month3 = FirstCharacters(medium, 3);
                const std::string weekday3 = FirstCharacters(full, 3);
                // The order of the tests is the priority when several flags are set: the first
                // match wins. A layout with none of these flags, such as the one-piece layout,
                // gets the short weekday followed by the medium date.
                if (orviLabelLayoutContains(layout, kLabelLayoutWeekdayMonthDay))
                    chosen = weekday3 + ", " + month3 + " " + day;
                else if (orviLabelLayoutContains(layout, kLabelLayoutDayMonthYear))
                    chosen = day + "/" + month3 + "/" + year;
                else if (orviLabelLayoutContains(layout, kLabelLayoutTime))
                    chosen = " " + time;
                else if (orviLabelLayoutContains(layout, kLabelLayoutFullDate))
                    chosen = full;
                else
                    chosen = weekday3 + " " + medium;
            }
            // This flag overrides the text chosen above, since only the time is used here.
            if (orviLabelLayoutContains(layout, kLabelLayoutTimeSmallPeriod)) {
                std::size_t spaceLength = 1;
                const std::size_t space = FirstSpace(time, spaceLength);
                if (space == std::string::npos) {
                    out.value = host::AttributedString(time, atS);
                } else {
                    // The space stays with the large part, whereas getAttributedStringForTimeDate
                    // gives it a run of its own without a font.
                    host::AttributedString value(time.substr(0, space + spaceLength), atS);
                    value.append(time.substr(space + spaceLength), atD);
                    out.value = value;
                }
            } else {
                out.value = host::AttributedString(chosen, atS);
            }
            return out;
        }
        case 6:
            // The text is shown at the font's own size, without the 13-point minimum that the
            // other measured values get.
            out.value = host::AttributedString(Piece(*data, 0), valueAttributes);
            return out;
        case 7: {
            std::string angle = Piece(*data, 1);
            if (angle.empty()) angle = "--";
            host::AttributedString value(angle + "\u00b0", atS);
            value.append("T", WithFont(attributes, font, std::max(CeilF(s * 0.5), 13.0)));
            out.value = value;
            return out;
        }
        default:
            // An unknown type fills all three pieces with empty strings, so a caller can use them
            // without testing for a value.
            out.value = host::AttributedString("", attributes);
            out.decimal = host::AttributedString("", attributes);
            out.unit = host::AttributedString("", attributes);
            return out;
    }
}

host::AttributedString getAttributedStringForOrviTrackInfoData(
    const OrviTrackInfoData* data, const host::TextAttributes& attributes,
    const std::optional<host::TimeZone>& zone) {
    // The one-piece flag is none of those the function asks for, so a measured value returns its
    // unit separately and it is appended here. The decimal piece is left out because the value
    // already contains it: "12", ".5" and " NM" join to "12.5 NM".
    const TrackInfoTexts texts =
        getDictionaryForOrviTrackInfoData(data, kLabelLayoutOnePiece, attributes, zone);
    host::AttributedString out = texts.value.value_or(host::AttributedString());
    if (texts.unit) out.append(*texts.unit);
    return out;
}

}  // namespace brisel
