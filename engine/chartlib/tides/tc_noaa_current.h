#pragma once
// Method functions of harmonic (NOAA-style) current stations: one value, a
// series and the day's events of a reversing, subordinate or rotary current,
// on the work record that the current loader filled. Dates are packed DDMMYY,
// times HHMMSS, both in the caller's local time; output directions are
// degrees, speeds the station's unit (ebb negative where said), and every
// output time is a local time of day HHMMSS.

#include <cstdint>

struct TcGlobals_tag;
struct CurrentSample_tag;

inline constexpr int kTcDailyCurrentEvents = 11;

// Current kind of a service type word (bits 2-3): 0 reversing, 1 unsupported,
// 2 rotary north/east components, 3 rotary major/minor axes.
inline constexpr int tc_CurrentKind(uint16_t typeWord) { return (typeWord >> 2) & 3; }

// One sample at the given local date and time. A subordinate station needs
// its four time differences and two ratios (else TC_NO_DATA); a rotary
// station runs the rotary series; kind 1 gives TC_UNSUPPORTED.
uint32_t tc_NOAACurrent(TcGlobals_tag* work, bool isPrimary, uint32_t date, uint32_t time,
                        CurrentSample_tag* out);

// hours x 20 / step samples step x 180 s apart from the given local date and
// time into out, which holds `capacity` records. A count or step <= 0, or a
// capacity below the count, gives TC_BAD_STEP; kind 1 gives TC_IMPOSSIBLE.
// Ebb records (types 1 and 5) carry negative speeds.
uint32_t tc_NOAACurrents(TcGlobals_tag* work, bool isSecondary, uint16_t typeWord, uint32_t date,
                         uint32_t time, int32_t hours, int32_t step, CurrentSample_tag* out,
                         int32_t capacity);

// The 11 events from just before local midnight of `date` (events of other
// dates come out as type 8), times HHMMSS relative to local midnight.
uint32_t tc_NOAADailyCurrents(TcGlobals_tag* work, bool isSecondary, uint16_t typeWord,
                              uint32_t date, CurrentSample_tag* out);
// For a subordinate station missing one of its six values: corrects the
// reference events in out with the values it has (tc_NOAADailySecondaryCurrents);
// otherwise leaves out unchanged.
uint32_t tc_NOAADailySimpleCurrents(TcGlobals_tag* work, bool isSecondary, uint32_t date,
                                    CurrentSample_tag* out);
uint32_t tc_NOAADailySecondaryCurrents(TcGlobals_tag* work, uint32_t date, CurrentSample_tag* out);

// One rotary sample at `utcSeconds` (since 1970) in the station meridian; the
// record's time is the time of day HHMMSS in that meridian.
uint32_t tc_NOAAPrimaryRotaryCurrent(TcGlobals_tag* work, int32_t unused, int32_t utcSeconds,
                                     CurrentSample_tag* out);
