#pragma once
// Method functions of the harmonic (NOAA-style) tide stations: one value,
// a series and the day's high and low waters, for a primary station or a
// subordinate one, from a work record filled by the station loader.
//
// Dates are packed DDMMYY, times HHMMSS, both in the table's local time; the
// output times are local times of day HHMMSS. The scratch values and ratios
// come from the predictor's area of the work record's table.

#include <cstdint>

struct TcGlobals_tag;
struct TideSample_tag;

inline constexpr int32_t kTcDailyTideEvents = 5;

// One sample at the local date and time: type 2 (at or above datum) or 3.
// A subordinate station needs all six of its offsets (else TC_NO_DATA).
uint32_t tc_NOAATide(TcGlobals_tag* work, bool isPrimary, uint32_t date, uint32_t time,
                     TideSample_tag* out);

// hours x 20 / step samples, step x 180 s apart, from the local date and
// time. `capacity` is the number of records `out` holds: a step or count
// of 0 or below, or a count above the capacity, gives TC_BAD_STEP and writes
// nothing.
uint32_t tc_NOAATides(TcGlobals_tag* work, bool isPrimary, uint32_t date, uint32_t time,
                      int32_t hours, int32_t step, TideSample_tag* out, int32_t capacity);

// The high and low waters of the local date into out[kTcDailyTideEvents];
// records without an event of that date have type 6.
uint32_t tc_NOAADailyTides(TcGlobals_tag* work, bool isPrimary, uint32_t date, TideSample_tag* out);
