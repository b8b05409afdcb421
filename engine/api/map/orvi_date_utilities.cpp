/*
 * Moves times between three forms: platform instants, civil fields in a zone, and the engine's
 * date-time, with text forms at the edges. An instant is the common currency: conversions go
 * through Compose (fields to instant) or Decompose (instant to fields), and MakeDateTime is where
 * decomposed fields enter the engine. The only state shared between calls is one device-format
 * formatter, guarded by a mutex; the UTC text methods build their own formatter and need no lock.
 * Missing or refused input comes back as an empty value or a default rather than an error code.
 */
#include "engine/api/map/orvi_date_utilities.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/api/map/orvi_encode_utilities.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/time/orv_time_zone.h"
#include "engine/foundation/utl_time_span.h"
#include "engine/platform/time/orv_get_current.h"
#include "host/device/host_clock_format.h"
#include "host/device/host_formatters.h"

namespace {

using Velmarsh::UTL::DateTime;

// A function-local static is built on first use, and the language makes that first use
// thread-safe.
std::mutex& FormatterMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hold FormatterMutex for as long as the returned reference is in use, since the pattern set by
// one caller stays until the next sets another.
host::DateFormatter& SharedFormatter() {
    static host::DateFormatter formatter;
    return formatter;
}

// Built anew for each call, so no pattern set through getStringFromDate can leak into the service
// format. The fixed locale and zone keep the text independent of device settings.
host::DateFormatter UtcFormatter() {
    host::DateFormatter formatter;
    formatter.SetLocale(host::Locale::Posix());
    formatter.SetTimeZone(host::TimeZone::Utc());
    // The quoted Z is literal text and carries no zone information, so the UTC zone set above is
    // what gives the digits their meaning.
    formatter.SetFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    return formatter;
}

// The engine date-time of civil fields; the default date-time when the
// engine refuses them.
DateTime MakeDateTime(const host::DateComponents& c) {
    // A negative field cast to unsigned would wrap to a huge number, so it is turned away before
    // the casts below.
    if (c.year < 0 || c.month < 0 || c.day < 0 || c.hour < 0 || c.minute < 0 || c.second < 0) {
        return DateTime();
    }
    try {
        return DateTime(static_cast<unsigned>(c.year), static_cast<unsigned>(c.month),
                        static_cast<unsigned>(c.day), static_cast<unsigned>(c.hour),
                        static_cast<unsigned>(c.minute), static_cast<unsigned>(c.second), 0);
    } catch (...) {  // the engine's arithmetic exception for a refused date
        return DateTime();
    }
}

std::string Trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    // Blank text must leave here: calling substr with npos as its start would throw.
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// "+hh:mm", "-hh:mm", "+hhmm" or "+hh" as seconds east of UTC.
std::optional<int> ParseOffset(const std::string& text) {
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    std::string digits;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == ':') continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        digits.push_back(text[i]);
    }
    // Exactly two or four digits may pass, which keeps both substr and stoi below within their
    // input.
    if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
    const int hours = std::stoi(digits.substr(0, 2));
    const int minutes = digits.size() == 4 ? std::stoi(digits.substr(2, 2)) : 0;
    if (hours > 18 || minutes > 59) return std::nullopt;
    // "+05:30" gives the digits 0530, so 5 * 3600 + 30 * 60 = 19800; "-05:30" gives -19800.
    const int seconds = hours * 3600 + minutes * 60;
    return text[0] == '-' ? -seconds : seconds;
}

}  // namespace

std::string OrviDateUtilities::getStringFromDate(const std::optional<host::Date>& date,
                                                 const std::string& format) {
    if (!date) return {};
    // The shared formatter is reconfigured by every call: one caller at a time.
    std::lock_guard lock(FormatterMutex());
    host::DateFormatter& formatter = SharedFormatter();
    formatter.SetFormat(format);
    return formatter.StringFromDate(*date);
}

host::Date OrviDateUtilities::getNSDateFromOrvDateAndTime(const DateTime& dateTime,
                                                          const host::TimeZone& zone) {
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    dateTime.GetDate(day, month, year);
    dateTime.GetTimeOfDay(hour, minute, second);
    int millis = 0;
    try {
        // The same date-time without its milliseconds: GetTimeOfDay yields whole seconds only, so
        // the difference from this copy recovers the rest.
        const DateTime whole(year, month, day, hour, minute, second, 0);
        millis = (dateTime - whole).GetTotalMilliSeconds();
    } catch (...) {  // the engine's arithmetic exception for a refused date
        millis = 0;
    }
    host::DateComponents c;
    c.year = static_cast<int>(year);
    c.month = static_cast<int>(month);
    c.day = static_cast<int>(day);
    c.hour = static_cast<int>(hour);
    c.minute = static_cast<int>(minute);
    c.second = static_cast<int>(second);
    const std::optional<host::Date> date = host::Compose(c, zone);
    // If the zone cannot compose the fields, the result is the zero date plus the milliseconds,
    // not an empty value.
    const host::Date base = date.value_or(host::Date{});
    return base + std::chrono::milliseconds(millis);
}

DateTime OrviDateUtilities::getDateTimeFromNSDate(const std::optional<host::Date>& date,
                                                  const host::TimeZone& zone) {
    if (!date) return DateTime();
    return MakeDateTime(host::Decompose(*date, zone));
}

std::string OrviDateUtilities::getUTCFormateDate(const std::optional<host::Date>& date) {
    if (!date) return {};
    return UtcFormatter().StringFromDate(*date);
}

std::optional<host::Date> OrviDateUtilities::dateWithUTCFormateDate(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const host::DateFormatter formatter = UtcFormatter();
    if (std::optional<host::Date> date = formatter.DateFromString(*text)) return date;

    const std::size_t t = text->find('T');
    if (t == std::string::npos) return std::nullopt;
    const std::string datePart = Trim(text->substr(0, t));
    const std::string rest = text->substr(t + 1);

    // A time followed by a "+hh:mm" or "-hh:mm" offset: the time is read as
    // UTC and then moved by the offset, so the instant is the one written.
    const std::size_t sign = rest.find_first_of("+-");
    // The search starts after the 'T', so the hyphens of the date are never taken for an offset
    // sign.
    if (sign != std::string::npos) {
        const std::string timePart = Trim(rest.substr(0, sign));
        const std::optional<int> offset = ParseOffset(Trim(rest.substr(sign)));
        std::optional<host::Date> date = formatter.DateFromString(datePart + "T" + timePart + "Z");
        // "12:00:00+02:00" is first read as 12:00:00Z; subtracting 7200 seconds gives 10:00:00Z.
        if (date && offset) return *date - std::chrono::seconds(*offset);
    }

    // Hours and minutes only; seconds and any fraction are dropped.
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const int hours = std::atoi(rest.substr(0, colon).c_str());
    // atoi stops at the first non-digit: for "12:30:45.5Z" it sees "30:45.5Z" and returns 30, so
    // the text becomes 12:30:00Z.
    const int minutes = std::atoi(rest.substr(colon + 1).c_str());
    // Two ints of at most 11 characters, the colon, ":00Z" and the terminator need 28 bytes, so
    // the text always fits.
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:00Z", hours, minutes);
    return formatter.DateFromString(Trim(datePart + "T" + time));
}

// The fraction is kept down to the date's own tick and truncated toward zero; negative values give
// dates before the epoch.
host::Date OrviDateUtilities::dateFromUnixTimestamp(double seconds) {
    return host::Date{} +
           std::chrono::duration_cast<host::Date::duration>(std::chrono::duration<double>(seconds));
}

std::optional<host::Date> OrviDateUtilities::getLocalDateFromLocalComponents(
    const host::DateComponents& components) {
    return host::Compose(components, host::TimeZone::System());
}

host::Date OrviDateUtilities::getGMTDateFromLocal(host::Date date) {
    // The result is a different instant, not another view of the same one: with the device at
    // UTC+2, 14:00Z becomes 12:00Z.
    return date - std::chrono::seconds(host::TimeZone::System().SecondsFromGmt(date));
}

// Undoes getGMTDateFromLocal when the zone has the same offset at both instants.
host::Date OrviDateUtilities::getLocalDateFromGMT(host::Date date) {
    return date + std::chrono::seconds(host::TimeZone::System().SecondsFromGmt(date));
}

DateTime OrviDateUtilities::getGMTOrvDateFromLocalComponents(
    const std::optional<host::DateComponents>& components) {
    if (!components) return DateTime();
    const std::optional<host::Date> date = host::Compose(*components, host::TimeZone::System());
    if (!date) return DateTime();
    // Fields of 14:00 on a device at UTC+2 become an instant, which is then read back in UTC as
    // 12:00.
    return MakeDateTime(host::Decompose(*date, host::TimeZone::Utc()));
}

bool OrviDateUtilities::isHHformat() { return host::LocaleUses24HourClock(host::CurrentLocale()); }

std::string OrviDateUtilities::iso8601StringFromUTCString(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = text.find(' ', start);
        // For the last part `blank` is npos, and substr cuts the oversized length to the end of
        // the text.
        parts.push_back(text.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    // Two blanks in a row produce an empty part, so such text has more than three parts and is
    // refused.
    if (parts.size() != 3 || parts[2] != "UTC") return {};
    return parts[0] + "T" + parts[1] + "Z";
}

std::array<host::Date, 2> OrviDateUtilities::firstLastDayOfWeekContainingDay(host::Date day) {
    const host::TimeZone zone = host::TimeZone::System();
    const host::DateComponents c = host::Decompose(day, zone);
    auto startOfDayOffset = [&](int days) {
        host::DateComponents d = c;
        d.hour = d.minute = d.second = d.millisecond = 0;
        // Compose normalises nothing: step through whole days from midnight.
        const host::Date midnight = host::Compose(d, zone).value_or(day);
        const host::Date shifted = midnight + std::chrono::hours(24 * days);
        host::DateComponents s = host::Decompose(shifted, zone);
        s.hour = s.minute = s.second = s.millisecond = 0;
        return host::Compose(s, zone).value_or(shifted);
    };
    // Weekday 1 is Sunday, 2 Monday.
    const int sinceMonday = (c.weekday + 5) % 7;
    // Wednesday is 4: (4 + 5) % 7 = 2 days since Monday and (8 - 4) % 7 = 4 until Sunday. For
    // Sunday, 1, the results are 6 and 0, so it closes the week and does not open it.
    const int untilSunday = (8 - c.weekday) % 7;
    const host::Date monday = sinceMonday == 0 ? day : startOfDayOffset(-sinceMonday);
    const host::Date sunday = untilSunday == 0 ? day : startOfDayOffset(untilSunday);
    return {monday, sunday};
}

std::optional<host::TimeZone> OrviDateUtilities::getTimeZoneAtGeoPosition(OrviMercatorPoint point) {
    const std::array<double, 2> latLon = LatLongFromOrviMercatorPoint(point);
    Orvane::OrvGeoPoint where;
    where.FromLatLon(latLon[0], latLon[1]);
    Orvane::OrvTimeZone lookup;
    // Must run before GetZoneName, which takes no position or time and relies on what this call
    // leaves in `lookup`.
    lookup.GetOffset(Orvane::OrvGetCurrent::GMTDateAndTime(), where);
    const UNI::String name = lookup.GetZoneName();
    const std::optional<std::string> text =
        OrviEncodeUtilities::orviNSStringFromCString(name.cString());
    // A name that does not convert to text falls back to "GMT".
    return host::TimeZone::FromName(text.value_or("GMT"));
}
