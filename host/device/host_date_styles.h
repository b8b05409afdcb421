#pragma once

#include <string>
#include <string_view>

#include "host/device/host_locale.h"
#include "host/device/host_time_zone.h"

// Dates and times in a locale's own styles (short or medium time; short,
// medium, long or full date) with its month and weekday names, and the
// generic names of time zones ("Central European Time"), from tables
// generated once from ICU's locale data for the app's languages (English as
// en_US and en_GB, Italian, German, French, Spanish); other languages take
// the en_US forms.
namespace host {

enum class DateFormatterStyle { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

// The date, then the time, each in its style (None leaves it out), joined by
// a space; the empty text when both are None. Time styles above Medium take
// the medium time.
std::string FormatDateInStyles(Date date, const TimeZone& zone, const Locale& locale,
                               DateFormatterStyle dateStyle, DateFormatterStyle timeStyle);

// The pattern of a style in the locale (empty for None), as ICU writes it.
std::string DateStylePattern(const Locale& locale, DateFormatterStyle style, bool time);

// The zone's generic name in the locale: the table's name for the zones it
// carries (by zone-database identifier: the machine's zone by the one it was
// set up with), else the locale's GMT format of the zone's offset at the
// date ("GMT+05:30", "GMT").
std::string GenericTimeZoneName(const TimeZone& zone, const Locale& locale, Date at);
// The same for a zone-database identifier ("Europe/Rome"); empty for one
// the tables do not carry.
std::string GenericTimeZoneName(std::string_view identifier, const Locale& locale);

}  // namespace host
