#pragma once
// The engine's date-time: seconds (unsigned 32-bit) or nanoseconds (unsigned
// 64-bit) since 1989-12-31 00:00:00 UTC, Unix time 631065600. It is a plain
// offset from Unix time: no leap seconds here or in the GPS forms, and GPS
// time is taken as equal to UTC. The largest date-time in seconds,
// 4294967295, is 2126-02-06 06:28:15 UTC.

#include <cstdint>

struct gps_precise_time_type;

// Unix time of the engine's epoch.
constexpr uint32_t UTL_UNIX_EPOCH_OFFSET_S = 631065600u;
// GPS week 0 began 1980-01-06, this many weeks before the engine's epoch.
constexpr int32_t UTL_GPS_WEEK_OF_EPOCH = 521;

// The realtime clock as a date-time. On failure (no pointer, clock not
// readable, clock before the epoch) the result is all bits set, where there
// is a result, and false.
bool UTL_get_date_time(uint32_t* seconds);
bool UTL_get_date_time_ns(uint64_t* nanoseconds);

// The date-time at which the millisecond timer (TSK_get_timer) showed
// timer_ms; -1 and false when the clock fails or the moment lies outside the
// date-time range.
bool UTL_get_date_time_from_ms_time(uint32_t* seconds, uint32_t timer_ms);

// Seconds elapsed since the millisecond timer showed timer_ms (negative when
// that reading lies ahead).
float UTL_delta_t(uint32_t timer_ms);

// The engine never sets the system clock: no effect.
void UTL_set_date_time(uint32_t seconds);
void UTL_set_date_time_ns(uint64_t nanoseconds);

// GPS week (weeks of 520 and below are 10-bit weeks that rolled over) and
// seconds of the week to nanoseconds. The result is set to 0 first; false
// for a moment outside the date-time range (before the epoch, after
// 4294967295 s) or seconds that are not a number.
bool UTL_get_date_time_ns_from_gps_time(int32_t week, double seconds, uint64_t* nanoseconds);

// Nanoseconds to a GPS week and whole seconds of the week; kind
// UTL_GPS_TIME (44) gives the week modulo 1024, UTL_GPS_TIME_LNG (45) the
// full week. True.
bool UTL_get_gps_time_from_date_time_ns(uint64_t nanoseconds, uint32_t kind,
                                        gps_precise_time_type* gps);

// Unix nanoseconds to date-time nanoseconds; an earlier moment gives 0 and
// false.
bool UTL_get_date_time_ns_from_unix_epoch(uint64_t unix_ns, uint64_t* nanoseconds);
// Date-time nanoseconds to Unix nanoseconds; false, nothing written, when the
// sum does not fit 64 bits (such as the failure value all bits set).
bool UTL_get_unix_epoch_from_date_time_ns(uint64_t nanoseconds, uint64_t* unix_ns);
