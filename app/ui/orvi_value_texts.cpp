/*
 * Formats numbers through one printf-style helper and then trims or splits the resulting text, so
 * the digits shown come from the rounded text and not from separate arithmetic. The time-zone
 * functions reduce two offsets to a difference in hours and put it into a localised sentence.
 */
#include "app/ui/orvi_value_texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/bundle/host_bundle.h"

namespace brisel {
namespace {

template <typename... Args>
std::string FormatValueText(const char* format, Args... args) {
    // Large enough for any float printed with two decimals: at most a sign, 39 digits, the point
    // and two more.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

std::string LocalizedSentence(const char* key) { return host::Bundle::Main().LocalizedString(key); }

// At most two fraction digits, no trailing zeros: 5.5 gives "5.5", 2 gives "2".
std::string HoursNumber(double hours) {
    std::string text = FormatValueText("%.2f", hours);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Leaves the format as it is when it has no placeholder; the translation may put it anywhere.
std::string ReplaceFirstObject(std::string format, const std::string& value) {
    const std::size_t at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, value);
    return format;
}

}  // namespace

float getApproxValue(float value, std::int32_t digits) {
    const float p = static_cast<float>(std::pow(10.0, digits));
    return std::round(value * p) / p;
}

// Rounding comes before the choice of format: 999.96 becomes 1000 and so reads "1000", not
// "1000.0".
std::string standardizeFloatingTypeValue(float value) {
    const float rounded = getApproxValue(value);
    if (rounded < 1000.0f) return FormatValueText("%.1f", static_cast<double>(rounded));
    return FormatValueText("%.f", static_cast<double>(rounded));
}

std::string standardizeValue(float value) {
    if (value < 0) return "0.0";
    if (value >= 9999.0f) return "9999";
    return FormatValueText("%0.1f", static_cast<double>(value));
}

DataLabelParts formatDataLabelsWithUnit(float value) {
    const std::string text = FormatValueText("%.2f", static_cast<double>(value));
    const std::size_t point = text.find('.');
    DataLabelParts parts;
    parts.integer = text.substr(0, point);
    const int fraction = point == std::string::npos ? 0 : std::atoi(text.c_str() + point + 1);
    std::string decimal = FormatValueText(".%02d", fraction);
    // Drops the second digit by cutting, not rounding: 12.39 gives ".3". Up to 9 it goes only when
    // it is zero, so 5.20 gives ".2" and 5.05 keeps ".05".
    if (value > 9.0f || decimal.back() == '0') decimal.pop_back();
    if (decimal == ".0" || decimal == "." || value > 99.0f) decimal.clear();
    parts.decimal = decimal;
    return parts;
}

// Shows the two largest units and truncates the rest: 3725 gives 1 hour and 125 seconds over,
// hence "1h 02m".
std::string getStringForTime(std::int32_t s) {
    if (s < 0) return "--";
    const std::int32_t hours = s / 3600;
    if (s >= 86400) return FormatValueText("%dd %02dh", s / 86400, hours % 24);
    const std::int32_t minutes = (s - hours * 3600) / 60;
    if (s >= 3600) return FormatValueText("%dh %02dm", hours, minutes);
    return FormatValueText("%dm %02ds", minutes, s - minutes * 60);
}

// Exact comparison works for offsets in whole quarter hours, which a double holds exactly. The
// sign picks the sentence, so the number is passed positive.
std::string TimeZoneSentenceForHours(double diff) {
    if (diff == 1.0) return LocalizedSentence("Your time is 1 hour ahead");
    if (diff == -1.0) return LocalizedSentence("Your time is 1 hour behind");
    if (diff > 0)
        return ReplaceFirstObject(LocalizedSentence("Your time is %@ hours ahead"),
                                  HoursNumber(diff));
    if (diff < 0)
        return ReplaceFirstObject(LocalizedSentence("Your time is %@ hours behind"),
                                  HoursNumber(-diff));
    return {};
}

std::string getStringForTimeZones(const host::TimeZone& first, const host::TimeZone& second,
                                  host::Date at) {
    const double a = first.SecondsFromGmt(at) / 3600.0;
    const double b = second.SecondsFromGmt(at) / 3600.0;
    return TimeZoneSentenceForHours(a - b);
}

bool orviLabelLayoutContains(std::uint32_t layout, std::uint32_t flag) {
    // Without this case the mask test below would be true for every layout when the flag is 0.
    if (flag == 0) return layout == 0;
    return (layout & flag) == flag;
}

}  // namespace brisel
