#pragma once
// Admiralty tidal streams (tidal diamonds): a table of the stream's direction
// and its spring and neap rates for each whole hour from six hours before to
// six hours after high water at a standard port, turned into stream values at
// any time, series and the day's events (slacks and maximum rates).
//
// Dates are packed DDMMYY and times HHMMSS (engine/chartlib/util/ut_date.h),
// local to the table's offset. The standard port's high waters come from
// the Admiralty tide predictor (tc_admiralty.h) through the work record.

#include <cstdint>

#include "engine/chartlib/tides/tc_harmonic.h"

struct tag_BPTable;
struct BaPort_tag;

inline constexpr int kBaStreamHours = 13;  // hours -6 .. +6 around high water
inline constexpr int kBaStreamFirstHour = -6;
inline constexpr int kBaStreamLastHour = 6;
inline constexpr uint32_t kBaStreamEntryBytes =
    13;  // hour s8, direction s16, spring f32, s16, neap f32
inline constexpr uint32_t kBaStreamEntriesOffset = 8;
inline constexpr uint32_t kBaStreamRecordBytes =
    kBaStreamEntriesOffset + kBaStreamHours * kBaStreamEntryBytes;
inline constexpr int kBaDailyCurrentEvents = 11;

// One hourly entry of the table; entry i holds hour i - 6.
struct BaStreamEntry_tag {
    float hour;
    float direction;   // degrees true; a negative direction makes the table unusable
    float springRate;  // the record's speed unit
    int16_t unused;    // the record's second 16-bit value, read by nothing
    float neapRate;
};

// The caller's dates and times are local wall-clock values like those of
// every other query: they are read in the table's local offset
// (tc_table_area(table)->localOffset; 0 without a table) and set against the
// standard port's high waters through its meridian. The record's own time
// value is kept as stored in `timeOffset`; it is a meridian in minutes, and
// used as seconds it would shift every date by a few seconds to minutes and
// ignore the caller's offset, so nothing reads it.
struct BaStream_tag {
    tag_BPTable* table;
    int32_t timeOffset;
    BaStreamEntry_tag entries[kBaStreamHours];
};

// 0x10010017 when a direction is negative, 0x10010021 when all 13 spring
// rates are equal, else OK.
uint32_t tc_CheckBACurrent(const BaStream_tag* stream);

// Position in the spring-neap cycle at a local date and time: ratio =
// d2 / (d1 + d2) with d1 the days since the previous principal moon phase and
// d2 the days to the next; nextPhase = that next phase's type (0 new,
// 1 first quarter, 2 full, 3 last quarter). 0x10021 when a date does not
// convert; the moon-phase query's status when it refuses the date.
uint32_t tc_DaySpringNeapRatio(const BaStream_tag* stream, uint32_t date, uint32_t time,
                               int32_t* nextPhase, float* ratio);

// Rate of entry `index` (0 .. 12) at ratio x: towards a quarter (nextPhase 1
// or 3) neap x (1 - x) + spring x, otherwise spring x (1 - x) + neap x.
float tc_BACurrentRate(const BaStream_tag* stream, int32_t index, int32_t nextPhase, float x);

// The entry of `hour` (-6 .. 6) at ratio x: direction, rate, type = the hour.
// An hour outside the table gives 0x1001D and leaves `out` untouched.
uint32_t tc_BADayCurrent(const BaStream_tag* stream, int32_t hour, int32_t nextPhase,
                         CurrentSample_tag* out, float x);

// Hours (-6 .. 6) of the slack before flood (S1), maximum flood (M1), slack
// before ebb (S2) and maximum ebb (M2) from the rates at x. 0x1001001F when
// two neighbouring events fall on the same hour, else OK (the hours are
// filled either way).
uint32_t tc_FindBACurrentOffsets(const BaStream_tag* stream, int32_t nextPhase, int32_t* s1,
                                 int32_t* m1, int32_t* s2, int32_t* m2, float x);

// Types an hourly record whose type field holds its hour; may retype the
// previous record (null when there is none) to 6.
void tc_BACurrentType(CurrentSample_tag* current, CurrentSample_tag* previous, int32_t s1,
                      int32_t m1, int32_t s2, int32_t m2);

// Moves a date n days back (negative n forward) at the same time of day;
// 0x10021 when a conversion fails.
uint32_t subtract_days(int32_t offset, uint32_t* date, uint32_t* time, int32_t n);

// The stream at one local date and time; `work` is the standard port's
// Admiralty work record. The status of tc_CheckBACurrent (0x10010021 with the
// value filled), or an error of the high-water lookup.
uint32_t tc_BACurrent(BaPort_tag* work, const BaStream_tag* stream, uint32_t date, uint32_t time,
                      CurrentSample_tag* out);

// hours x 3600 / (step x 180) samples from a local date and time, `step` in
// units of 3 minutes; flood type 4, ebb type 5 with the ebb rate negated.
// 0x10024 for a step <= 0, a negative hour count or a capacity below the
// count; no sample and the table check's status when the step is longer than
// the span. A sample for which no high water can be found gets type 8 and
// the query ends with 0x10010017.
uint32_t tc_BACurrents(BaPort_tag* work, const BaStream_tag* stream, uint32_t date, uint32_t time,
                       int32_t hours, int32_t step, CurrentSample_tag* out, int32_t capacity);

// The day's slacks and maximum rates, at most 11; unused places type 8.
uint32_t tc_BADailyCurrents(BaPort_tag* work, const BaStream_tag* stream, uint32_t date,
                            CurrentSample_tag out[kBaDailyCurrentEvents]);
