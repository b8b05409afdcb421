#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/device/host_date_styles.h"
#include "host/device/host_locale.h"
#include "host/device/host_time_zone.h"

// Date and number formatters for the formats the app writes and reads.
//
// Date patterns take these fields: yyyy yy MMMM MMM MM M dd d HH H hh h mm m
// ss s SSS a EEEE EEE Z (+0200) ZZZZZ and XXXXX ("Z" or +02:00), literal
// text in single quotes ('' for a quote) and any other character that is not
// an ASCII letter as itself. Month and day names are English in every locale.
// Parsing is strict: the whole text must match the pattern.

namespace host {

class DateFormatter {
public:
    DateFormatter();  // the current locale and the system zone, empty pattern

    void SetFormat(std::string pattern) { pattern_ = std::move(pattern); }
    const std::string& Format() const { return pattern_; }
    void SetTimeZone(const TimeZone& zone) { zone_ = zone; }
    const TimeZone& Zone() const { return zone_; }
    void SetLocale(const Locale& locale) { locale_ = locale; }
    // Styles take the place of the pattern when either is set: the
    // locale's own patterns and names (host/device/host_date_styles.h).
    void SetDateStyle(DateFormatterStyle style) { dateStyle_ = style; }
    void SetTimeStyle(DateFormatterStyle style) { timeStyle_ = style; }
    DateFormatterStyle DateStyle() const { return dateStyle_; }
    DateFormatterStyle TimeStyle() const { return timeStyle_; }

    std::string StringFromDate(Date date) const;
    // Nothing when the text does not match; missing fields default to
    // 1970-01-01 00:00:00 in the formatter's zone.
    std::optional<Date> DateFromString(std::string_view text) const;

private:
    std::string pattern_;
    TimeZone zone_;
    Locale locale_;
    DateFormatterStyle dateStyle_ = DateFormatterStyle::None;
    DateFormatterStyle timeStyle_ = DateFormatterStyle::None;
};

class NumberFormatter {
public:
    NumberFormatter();  // the current locale, 0..3 fraction digits, no grouping

    void SetLocale(const Locale& locale) { locale_ = locale; }
    void SetMinimumFractionDigits(int digits) { minFraction_ = digits; }
    void SetMaximumFractionDigits(int digits) { maxFraction_ = digits; }
    void SetMinimumIntegerDigits(int digits) { minInteger_ = digits; }
    void SetUsesGroupingSeparator(bool grouping) { grouping_ = grouping; }

    // Rounded half to even at the last fraction digit; "NaN" and "+∞"/"-∞"
    // for values that are not numbers.
    std::string StringFromNumber(double value) const;
    // Accepts what StringFromNumber writes (grouping optional); nothing otherwise.
    std::optional<double> NumberFromString(std::string_view text) const;

private:
    Locale locale_;
    int minFraction_ = 0;
    int maxFraction_ = 3;
    int minInteger_ = 1;
    bool grouping_ = false;
};

}  // namespace host
