#pragma once
// Conversions between the platform's dates (instants), civil date
// components and time zones and the engine's date-time, the UTC text form the
// web services use, shifts between the device zone and UTC, the week around
// a day and the time zone at a map position. No method throws: what the
// engine refuses (years outside 1970..2100, invalid fields) gives the engine's
// default date-time, 2036-01-01 00:00:00.

#include <array>
#include <optional>
#include <string>

#include "engine/api/map/orvi_mercator.h"
#include "engine/foundation/utl_date_time.h"
#include "host/device/host_time_zone.h"

class OrviDateUtilities {
public:
    // Empty for no date; otherwise the date in the pattern (device locale and zone).
    static std::string getStringFromDate(const std::optional<host::Date>& date,
                                         const std::string& format);
    // The date-time's fields read as wall-clock time in `zone`, milliseconds kept.
    static host::Date getNSDateFromOrvDateAndTime(const Velmarsh::UTL::DateTime& dateTime,
                                                  const host::TimeZone& zone);
    // The date's wall-clock fields in `zone`; sub-second parts dropped.
    static Velmarsh::UTL::DateTime getDateTimeFromNSDate(const std::optional<host::Date>& date,
                                                         const host::TimeZone& zone);
    // "yyyy-MM-dd'T'HH:mm:ss'Z'" in UTC; empty for no date.
    static std::string getUTCFormateDate(const std::optional<host::Date>& date);
    // Reads "...T...Z", then "...T...+hh:mm" / "-hh:mm" with the offset
    // applied (the instant is the one the text names), then "...Thh:mm..."
    // with the seconds dropped; nothing when every form fails.
    static std::optional<host::Date> dateWithUTCFormateDate(const std::optional<std::string>& text);
    static host::Date dateFromUnixTimestamp(double seconds);
    static std::optional<host::Date> getLocalDateFromLocalComponents(
        const host::DateComponents& components);
    // The instant moved back (forward) by the device zone's offset at it.
    static host::Date getGMTDateFromLocal(host::Date date);
    static host::Date getLocalDateFromGMT(host::Date date);
    static Velmarsh::UTL::DateTime getGMTOrvDateFromLocalComponents(
        const std::optional<host::DateComponents>& components);
    // The user's locale shows times on the 24-hour clock.
    static bool isHHformat();
    // "date time UTC" -> "dateTtimeZ"; empty for any other text.
    static std::string iso8601StringFromUTCString(const std::string& text);
    // Monday and Sunday of the day's week (device zone): the day itself when
    // it is that weekday (with its time of day), else the start of that day.
    static std::array<host::Date, 2> firstLastDayOfWeekContainingDay(host::Date day);
    // "GMT", or "GMT+hh:mm" / "GMT-hh:mm" from the engine's zone data at the
    // position now; nothing when the platform has no zone of that name.
    static std::optional<host::TimeZone> getTimeZoneAtGeoPosition(OrviMercatorPoint point);
};
