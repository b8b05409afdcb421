#pragma once
// Principal moon phases (new, first quarter, full, last quarter) for the
// spring-neap cycle of the tide and stream predictors.
//
// Quarter index j >= 0 counts quarter lunations from the new moon of
// 2000-01-06 (j = 0); the phase type is j mod 4 (0 new, 1 first quarter,
// 2 full, 3 last quarter). A phase time is an integer mean lunation plus one
// fixed-point periodic term plus a per-quarter correction from a table that
// ends with quarter kMoonPhaseCount - 1 (January 2051). Queries whose answer
// would need a quarter outside the table are refused with TC_DATE_RANGE.
//
// Times of the fixed-point functions are UTC seconds since 2000-01-01; the
// TC_ variants take 32-bit seconds since 1970 (time_t).

#include <cstdint>

#include "engine/chartlib/tides/tc_fixed.h"

struct ut_datetime_tag;

inline constexpr int32_t kMoonPhaseCount = 2526;

enum : int32_t {
    kMoonNew = 0,
    kMoonFirstQuarter = 1,
    kMoonFull = 2,
    kMoonLastQuarter = 3,
};

// True phase time minus moon_approximated_phase, seconds.
extern const int16_t moon_phase_correction[kMoonPhaseCount];

// Phase time of quarter j without the table correction (any j >= 0).
int64_t moon_approximated_phase(int32_t j);
// Corrected phase time of quarter j; TC_DATE_RANGE unless 0 <= j < kMoonPhaseCount.
uint32_t moon_phase_time(int32_t j, int64_t* time);

// The first phase strictly after t: its time and type. Valid for
// 0 <= t < time of the last quarter.
uint32_t next_moon_phase(int64_t t, int64_t* time, int32_t* type);
// The last phase strictly before t: its time and type. Valid for
// time of quarter 0 < t <= time of the last quarter.
uint32_t previous_moon_phase(int64_t t, int64_t* time, int32_t* type);
// Lunations since the new moon of quarter 0, 16.16: quarter index of the
// phase at or before t plus the elapsed part of that quarter, over 4.
uint32_t moon_phase_fraction(int64_t t, tc_fixed* fraction);

// 32-bit time_t (seconds since 1970): phases after 2038-01-19 do not fit and
// are refused with TC_DATE_RANGE.
uint32_t TC_next_moon_phase(int32_t t, int32_t* time, int32_t* type);
uint32_t TC_previous_moon_phase(int32_t t, int32_t* time, int32_t* type);
uint32_t TC_moon_phase_fraction(int32_t t, tc_fixed* fraction);

// Date-based queries. `offset` is the local time's offset in seconds east of
// UTC; `datetime` holds the local date (DDMMYY) and time (HHMMSS) on entry and
// the local date and time of the phase on return. Dates before 2000-02-01 give
// TC_DATE_TOO_EARLY, an invalid date TC_DATE_CONVERSION, a time past the
// table TC_DATE_RANGE.
uint32_t tc_GetNextPrevMoonPhase(int32_t offset, ut_datetime_tag* datetime, int32_t* type,
                                 int32_t direction);
uint32_t tc_GetNextMoonPhase(int32_t offset, ut_datetime_tag* datetime, int32_t* type);
uint32_t tc_GetPrevMoonPhase(int32_t offset, ut_datetime_tag* datetime, int32_t* type);
// Type of the last principal phase before the local date and time.
uint32_t tc_GetMoonPhase(int32_t offset, const ut_datetime_tag* datetime, int32_t* type);
