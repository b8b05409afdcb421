#include "host/device/host_date_styles.h"

#include <cstring>

namespace host {
namespace {

#include "host/device/host_date_style_tables.inc"

const LocaleDateStyleTable& TableFor(const Locale& locale) {
    for (const auto& table : kDateStyleTables)
        if (locale.identifier == table.identifier) return table;
    // A region the tables lack takes its language's first table (en_AU
    // reads as en_US, de_AT as de_DE).
    for (const auto& table : kDateStyleTables)
        if (std::strncmp(table.identifier, locale.languageCode.c_str(), 2) == 0 &&
            locale.languageCode.size() == 2) {
            return table;
        }
    return kDateStyleTables[0];
}

std::string StylePadded(int value, int width) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

bool IsPatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Renders an ICU pattern with the fields the style tables use.
std::string Render(std::string_view pattern, const DateComponents& c,
                   const LocaleDateStyleTable& table) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char letter = pattern[i];
        if (letter == '\'') {
            // Quoted literal text; '' is a quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            ++i;
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pattern[i++];
            }
            continue;
        }
        if (!IsPatternLetter(letter)) {
            out += letter;
            ++i;
            continue;
        }
        int count = 0;
        while (i < pattern.size() && pattern[i] == letter) {
            ++count;
            ++i;
        }
        switch (letter) {
            case 'y':
                out += count == 2 ? StylePadded(c.year % 100, 2) : StylePadded(c.year, count);
                break;
            case 'M':
            case 'L':
                if (count >= 4)
                    out += table.months[c.month - 1];
                else if (count == 3)
                    out += table.shortMonths[c.month - 1];
                else
                    out += StylePadded(c.month, count);
                break;
            case 'd':
                out += StylePadded(c.day, count);
                break;
            case 'E':
            case 'c':
                out +=
                    count >= 4 ? table.weekdays[c.weekday - 1] : table.shortWeekdays[c.weekday - 1];
                break;
            case 'H':
                out += StylePadded(c.hour, count);
                break;
            case 'h':
                out += StylePadded(c.hour % 12 == 0 ? 12 : c.hour % 12, count);
                break;
            case 'm':
                out += StylePadded(c.minute, count);
                break;
            case 's':
                out += StylePadded(c.second, count);
                break;
            case 'a':
                out += c.hour < 12 ? table.am : table.pm;
                break;
            default:
                // A field the tables do not use stays as written.
                out.append(static_cast<std::size_t>(count), letter);
                break;
        }
    }
    return out;
}

const char* PatternOf(const LocaleDateStyleTable& table, DateFormatterStyle style, bool time) {
    if (style == DateFormatterStyle::None) return "";
    if (time) return style == DateFormatterStyle::Short ? table.shortTime : table.mediumTime;
    switch (style) {
        case DateFormatterStyle::Short:
            return table.shortDate;
        case DateFormatterStyle::Medium:
            return table.mediumDate;
        case DateFormatterStyle::Long:
            return table.longDate;
        default:
            return table.fullDate;
    }
}

// "GMT", "GMT+02:00", "UTC−05:30" in the locale's GMT format.
std::string LocalizedGmt(int seconds, const LocaleDateStyleTable& table) {
    if (seconds == 0) return table.gmtZeroFormat;
    const int magnitude = seconds < 0 ? -seconds : seconds;
    std::string offset = seconds < 0 ? table.negativeHours : table.positiveHours;
    const auto replace = [&offset](const char* field, const std::string& value) {
        if (const std::size_t at = offset.find(field); at != std::string::npos)
            offset.replace(at, 2, value);
    };
    replace("HH", StylePadded(magnitude / 3600, 2));
    replace("mm", StylePadded((magnitude / 60) % 60, 2));
    std::string text = table.gmtFormat;
    if (const std::size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, offset);
    return text;
}

}  // namespace

std::string FormatDateInStyles(Date date, const TimeZone& zone, const Locale& locale,
                               DateFormatterStyle dateStyle, DateFormatterStyle timeStyle) {
    const LocaleDateStyleTable& table = TableFor(locale);
    const DateComponents c = Decompose(date, zone);
    std::string text = Render(PatternOf(table, dateStyle, false), c, table);
    const std::string time = Render(PatternOf(table, timeStyle, true), c, table);
    if (!text.empty() && !time.empty()) text += ' ';
    return text + time;
}

std::string DateStylePattern(const Locale& locale, DateFormatterStyle style, bool time) {
    return PatternOf(TableFor(locale), style, time);
}

std::string GenericTimeZoneName(std::string_view identifier, const Locale& locale) {
    const LocaleDateStyleTable& table = TableFor(locale);
    for (int i = 0; i < kStyleZoneCount; ++i)
        if (identifier == kStyleZones[i]) return table.genericZoneNames[i];
    return {};
}

std::string GenericTimeZoneName(const TimeZone& zone, const Locale& locale, Date at) {
    std::string name = GenericTimeZoneName(zone.Name(), locale);
    if (name.empty() && zone.Name() == "Etc/UTC") name = GenericTimeZoneName("UTC", locale);
    if (!name.empty()) return name;
    return LocalizedGmt(zone.SecondsFromGmt(at), TableFor(locale));
}

}  // namespace host
