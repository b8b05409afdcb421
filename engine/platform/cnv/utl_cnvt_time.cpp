// The time routines of the conversion table: Unix seconds and days, time of
// day and durations, calendar dates, GPS weeks and the NMEA 2000 forms.

#include <cstring>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/cnv/utl_cnvt_access.h"
#include "engine/platform/cnv/utl_cnvt_rtn.h"
#include "engine/platform/cnv/utl_time.h"

namespace {

using utl_cnvt_access::load;
using utl_cnvt_access::store;
using utl_cnvt_access::to_base;

constexpr uint32_t kSPerDay = 86400;
constexpr uint64_t kNsPerS = 1000000000ull;
// Date-times from here on have no 32-bit Unix time.
constexpr uint32_t kFirstDateTimeBeyondUnix32 = UINT32_MAX - UTL_UNIX_EPOCH_OFFSET_S + 1;
// Unix days with a date-time: 1990-01-01 .. 2106-02-06.
constexpr uint32_t kFirstUnixDay = 7305;
constexpr uint32_t kLastUnixDay = 49709;
// 32767 h 59 min 59 s, the longest time record.
constexpr int32_t kLongestTimeS = 117964799;
// -32768 h 0 min 0 s, the most negative duration a record can hold with the
// hours carrying the sign.
constexpr int32_t kMostNegativeTimeS = -117964800;
// The NMEA 2000 time of day counts 0.0001 s.
constexpr uint32_t kN2kTimeUnitsPerS = 10000;

bool is_leap(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

uint32_t days_in_year(uint32_t year) { return is_leap(year) ? 366 : 365; }

// Days of the year before the first of each month, in a common year.
constexpr uint16_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

uint32_t days_before_month(uint32_t year, uint32_t month) {
    return kDaysBeforeMonth[month - 1] + ((month >= 3 && is_leap(year)) ? 1 : 0);
}

date_type date_from_date_time(uint32_t date_time) {
    uint32_t day_number = date_time / kSPerDay;
    if (day_number == 0) {
        return date_type{12, 31, 1989};
    }
    // day_number counts from 1 for 1 January of year.
    uint32_t year = 1990;
    while (day_number > days_in_year(year)) {
        day_number -= days_in_year(year);
        ++year;
    }
    uint32_t month = 12;
    while (days_before_month(year, month) >= day_number) {
        --month;
    }
    const uint32_t day = day_number - days_before_month(year, month);
    return date_type{static_cast<uint8_t>(month), static_cast<uint8_t>(day),
                     static_cast<uint16_t>(year)};
}

bool date_in_range(const date_type& date) {
    if (date.year >= 1990 && date.year <= 2125) {
        return date.month >= 1 && date.month <= 12;
    }
    if (date.year == 2126) {
        return date.month == 1 || (date.month == 2 && date.day >= 1 && date.day <= 5);
    }
    return date.year == 1989 && date.month == 12 && date.day >= 31;
}

// The day is not checked against its month: it counts on from the first, so
// a late day of January 2126 or December 2125 can still run past the last
// date-time; those are refused rather than wrapped into 1990.
bool date_time_from_date(const date_type& date, uint32_t* date_time) {
    if (!date_in_range(date)) {
        return false;
    }
    uint64_t days = 0;
    if (date.year == 1989) {
        days = date.day - 31u;
    } else {
        for (uint32_t year = 1990; year < date.year; ++year) {
            days += days_in_year(year);
        }
        days += days_before_month(date.year, date.month) + date.day;
    }
    const uint64_t seconds = days * kSPerDay;
    if (seconds > UINT32_MAX) {
        return false;
    }
    *date_time = static_cast<uint32_t>(seconds);
    return true;
}

}  // namespace

bool utl_cnvt_unix_epoch(void* destination, const void* source, uint8_t /*index*/, int direction) {
    const uint32_t v = load<uint32_t>(source);
    if (to_base(direction)) {
        if (v < UTL_UNIX_EPOCH_OFFSET_S) {
            return false;
        }
        store(destination, v - UTL_UNIX_EPOCH_OFFSET_S);
        return true;
    }
    // Past 2106-02-07 06:28:15 the sum would wrap to a time in 1970.
    if (v >= kFirstDateTimeBeyondUnix32) {
        return false;
    }
    store(destination, v + UTL_UNIX_EPOCH_OFFSET_S);
    return true;
}

bool utl_cnvt_unix_day(void* destination, const void* source, uint8_t /*index*/, int direction) {
    const uint32_t v = load<uint32_t>(source);
    if (to_base(direction)) {
        if (v < kFirstUnixDay || v > kLastUnixDay) {
            store(destination, uint32_t{0});
            return false;
        }
        store(destination, v * kSPerDay - UTL_UNIX_EPOCH_OFFSET_S);
        return true;
    }
    if (v >= kFirstDateTimeBeyondUnix32 - 1) {
        store(destination, uint32_t{0});
        return false;
    }
    store(destination, (v + UTL_UNIX_EPOCH_OFFSET_S) / kSPerDay);
    return true;
}

bool utl_cnvt_time_type(void* destination, const void* source, uint8_t index, int direction) {
    if (to_base(direction)) {
        const time_type t = load<time_type>(source);
        store(destination, static_cast<int32_t>(t.hours) * 3600 + t.minutes * 60 + t.seconds);
        return true;
    }
    int32_t value;
    if (index == UTL_TIME_TYPE) {
        value = static_cast<int32_t>(load<uint32_t>(source) % kSPerDay);
    } else {
        value = load<int32_t>(source);
    }
    const bool valid = value >= kMostNegativeTimeS && value <= kLongestTimeS;
    if (value > kLongestTimeS) {
        value = kLongestTimeS;
    } else if (value < kMostNegativeTimeS) {
        value = kMostNegativeTimeS;
    }
    // Negative durations are split with floor division, so the hours carry
    // the sign, minutes and seconds stay within 0 .. 59, and converting the
    // record back gives the same value.
    int32_t hours = value / 3600;
    int32_t rest = value % 3600;
    if (rest < 0) {
        hours -= 1;
        rest += 3600;
    }
    store(destination, time_type{static_cast<int16_t>(hours), static_cast<uint8_t>(rest / 60),
                                 static_cast<uint8_t>(rest % 60)});
    return valid;
}

bool utl_cnvt_date_type(void* destination, const void* source, uint8_t /*index*/, int direction) {
    if (!to_base(direction)) {
        store(destination, date_from_date_time(load<uint32_t>(source)));
        return true;
    }
    uint32_t date_time = 0;
    if (!date_time_from_date(load<date_type>(source), &date_time)) {
        store(destination, UINT32_MAX);
        return false;
    }
    store(destination, date_time);
    return true;
}

bool utl_cnvt_gps_time(void* destination, const void* source, uint8_t index, int direction) {
    if (to_base(direction)) {
        const gps_time_type gps = load<gps_time_type>(source);
        uint64_t ns = 0;
        if (!UTL_get_date_time_ns_from_gps_time(gps.week, gps.seconds, &ns)) {
            return false;
        }
        store(destination, static_cast<uint32_t>(ns / kNsPerS));
        return true;
    }
    gps_precise_time_type precise{};
    UTL_get_gps_time_from_date_time_ns(load<uint32_t>(source) * kNsPerS, index, &precise);
    store(destination, gps_time_type{precise.week, static_cast<int32_t>(precise.seconds)});
    return true;
}

bool utl_cnvt_nmea2k_time(void* destination, const void* source, uint8_t /*index*/, int direction) {
    if (!to_base(direction)) {
        uint32_t unix_s = 0;
        if (!utl_cnvt_unix_epoch(&unix_s, source, UTL_UNIX_EPOCH, 1)) {
            store(destination, nmea2k_date_time_type{0, 0});
            return false;
        }
        // Whole seconds times the units per second: the float factor would
        // leave 1 s as 9999 units.
        store(destination, nmea2k_date_time_type{static_cast<uint16_t>(unix_s / kSPerDay),
                                                 (unix_s % kSPerDay) * kN2kTimeUnitsPerS});
        return true;
    }
    const nmea2k_date_time_type n2k = load<nmea2k_date_time_type>(source);
    // 65535 days do not fit 32-bit seconds; such a date has no date-time
    // rather than a wrapped one.
    const uint64_t unix_s64 = uint64_t{n2k.days} * kSPerDay + n2k.time / kN2kTimeUnitsPerS;
    uint32_t date_time = 0;
    if (unix_s64 > UINT32_MAX) {
        store(destination, uint32_t{0});
        return false;
    }
    const uint32_t unix_s = static_cast<uint32_t>(unix_s64);
    if (!utl_cnvt_unix_epoch(&date_time, &unix_s, UTL_UNIX_EPOCH, 0)) {
        store(destination, uint32_t{0});
        return false;
    }
    store(destination, date_time);
    return true;
}

bool utl_cnvt_nmea2k_precise_time(void* destination, const void* source, uint8_t /*index*/,
                                  int direction) {
    const gps_precise_time_type none{0, 0.0};
    if (!to_base(direction)) {
        store(destination, none);
        return false;
    }
    const nmea2k_date_time_type n2k = load<nmea2k_date_time_type>(source);
    const uint64_t unix_s64 = uint64_t{n2k.days} * kSPerDay;
    uint32_t date_time = 0;
    if (unix_s64 > UINT32_MAX) {
        store(destination, none);
        return false;
    }
    const uint32_t unix_s = static_cast<uint32_t>(unix_s64);
    if (!utl_cnvt_unix_epoch(&date_time, &unix_s, UTL_UNIX_EPOCH, 0)) {
        store(destination, none);
        return false;
    }
    gps_precise_time_type gps{};
    UTL_get_gps_time_from_date_time_ns(date_time * kNsPerS, UTL_GPS_TIME_LNG, &gps);
    gps.seconds += n2k.time * 0.0001;
    store(destination, gps);
    return true;
}
