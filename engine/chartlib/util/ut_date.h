#pragma once
// Packed dates and times of the chart library and their conversions to and
// from seconds since 1970-01-01 00:00 UTC.
//   packed date  DDMMYY = day * 10000 + month * 100 + (year mod 100); two-digit
//                years below 70 are 20YY, the others 19YY;
//   packed time  HHMMSS = hour * 10000 + minute * 100 + second;
//   time offset  a signed duration packed the same way with up to four hour
//                digits: +-99995959 packed, +-35999999 as seconds.
// Results: 0 success, non-zero codes as listed per function.

#include <cstdint>

// ut_datetime_tag {u32 packed date, u32 packed time} is shared with the
// foundation's date-time conversions.
#include "engine/foundation/geo/orv_talvek_convert.h"

// Broken-down time; day of week is never filled.
struct ut_tm_tag {
    int32_t tm_sec;
    int32_t tm_min;
    int32_t tm_hour;
    int32_t tm_mday;  // 1..31
    int32_t tm_mon;   // 0..11
    int32_t tm_year;  // years since 1900
    int32_t tm_wday;
    int32_t tm_yday;  // 0-based
};

// Index 0 unused; February holds 28 (leap years are handled per call).
extern const int MonthDays[13];

int ut_getdate(const ut_datetime_tag* dt, uint32_t* date);
int ut_gettime(const ut_datetime_tag* dt, uint32_t* time);
int ut_getday(uint32_t date, int* day);
int ut_getmonth(uint32_t date, int* month);
int ut_getyear(uint32_t date, int* year);
// Two-digit year to four digits: below 70 is 20YY, otherwise 19YY.
int ut_getcompleteyear(int yy);
int ut_gethour(uint32_t time, int* hour);
int ut_getmin(uint32_t time, int* minute);
int ut_getsec(uint32_t time, int* second);

// 0 valid, 1 invalid (day 0, month outside 1..12, day beyond the month).
int ut_dateisvalid(uint32_t date);
// 0 valid, 1 when time >= 235960 or minutes or seconds >= 60.
int ut_timeisvalid(uint32_t time);
// 1 when the date or the time is invalid, else stores both and returns 0.
int ut_mkdatetime(ut_datetime_tag* out, uint32_t date, uint32_t time);
// Parses "dd mm yy" (1), "mm dd yy" (2), "dd mm yyyy" (3), "mm dd yyyy" (4):
// 1 and the packed date on success, 0 for a malformed or invalid text, -1 for
// another type.
int ut_ascdate(const char* text, uint32_t* date, int type);
int ut_yearisleap(int year);

// Date of day number `days` since 1970-01-01 (year, day of year, month, day).
int ut_calcsUTCdate(int32_t days, ut_tm_tag* out);
// Month and day of month of day of year `yday` in `year` (since 1900).
int ut_calcsdate(int year, int yday, ut_tm_tag* out);
// Broken-down UTC time; 4 for negative seconds.
int ut_gmtime(int32_t secs, ut_tm_tag* out);
// Seconds since 1970 of a broken-down UTC time; 3 when it does not exist or
// lies outside 1970 .. 2^31 - 1 seconds (the output then holds the nearest
// earlier second found).
int ut_tm2gmt(int32_t* secs, const ut_tm_tag* tm);
// Hours, minutes and seconds of a duration (hours may exceed 23).
int ut_calcstime(int32_t secs, ut_tm_tag* out);
// Four-digit UTC year; 4 for negative seconds.
int ut_yearofuttimet(int32_t secs, int* year);
// Seconds of a packed date and time minus `offset` seconds; the result of
// ut_tm2gmt when the date fails, 3 when the final value is negative.
int ut_date2time(int32_t offset, uint32_t date, uint32_t time, int32_t* secs);
// Packed date and time of secs + offset; 4 when that lies before 1970.
int ut_time2date(int32_t secs, uint32_t* date, uint32_t* time, int32_t offset);

// A packed time offset in minutes or seconds; 0 outside +-99995959.
int32_t ut_timeofstomins(int32_t offset);
int32_t ut_timeofstosecs(int32_t offset);
// Seconds to a packed time offset; 0 when |s| > 35999999.
int32_t ut_secstotimeofs(int32_t secs);
// Sum of two packed offsets; 0 when either is out of range or the sum is.
int32_t ut_addtimeofs(int32_t a, int32_t b);
