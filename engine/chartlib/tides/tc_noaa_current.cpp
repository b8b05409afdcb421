/*
 * Turns the loaded work record of a harmonic current station into caller-ready samples and daily
 * events. The entry points check the record, convert local date and time to 32-bit seconds, and
 * pass through one of two dispatchers that pick the reversing or rotary engine and its primary or
 * subordinate form. The results are then brought to output form: directions from arc minutes to
 * degrees, times to HHMMSS. A subordinate station with all six correction values is predicted
 * directly; for daily events, one with gaps gets its reference's events first and has them
 * corrected in place afterwards. The work record must be filled before any call.
 */
#include "engine/chartlib/tides/tc_noaa_current.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "engine/chartlib/tides/tc_current.h"
#include "engine/chartlib/tides/tc_rotary.h"
#include "engine/chartlib/tides/tc_secondary_current.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

constexpr int64_t kDailyLeadS = 1800 - 900;  // the day's search starts 15 minutes before midnight
constexpr int64_t kDayS = 86400;
// Marks a slack, which has no direction; being negative, it cannot be mistaken for a bearing.
constexpr float kSlackDirection = -1.0f;

bool is_rotary_kind(int kind) { return kind == 2 || kind == 3; }

// The four time differences and the two ratios.
bool all_values(const TcGlobals_tag* work) {
    // Relies on the six slots being consecutive in their enum. Directions are not required here,
    // so a station lacking just those still counts as complete.
    for (int k = kSubSlackFloodTime; k <= kSubEbbRatio; ++k) {
        if (!work->subPresent[k]) return false;
    }
    return true;
}

// Works on a copy, so the fallback to the record's own station is not written back. The copy may
// point into the work record and must not outlive it.
SecondaryCurrent_tag subordinate_of(TcGlobals_tag* work) {
    SecondaryCurrent_tag subordinate = work->secondaryCurrent;
    if (subordinate.reference == nullptr) subordinate.reference = &work->station;
    return subordinate;
}

// A rotary current needs both component series; the rotary paths test this before using either
// pointer.
bool rotary_loaded(const TcGlobals_tag* work) {
    return work->rotary.first != nullptr && work->rotary.second != nullptr;
}

// One series of `count` samples `spacing` seconds apart for the station the
// work record holds.
uint32_t run_series(TcGlobals_tag* work, bool isSecondary, int kind, int32_t local, int32_t spacing,
                    int32_t count, CurrentSample_tag* out) {
    // The values and ratios arrays handed to the engines come from the table's area and not from
    // the stack, so calls on the same table share them.
    TcTableArea_tag* area = tc_table_area(work->table);
    if (kind == 1) return TC_IMPOSSIBLE;
    if (is_rotary_kind(kind)) {
        if (!rotary_loaded(work)) return TC_IMPOSSIBLE;
        if (!isSecondary)
            return TC_compute_primary_rotary_array(&work->rotary, local, spacing, count, out);
        SecondaryCurrent_tag subordinate = subordinate_of(work);
        return TC_compute_secondary_rotary_array(&subordinate, &work->rotary, local, spacing, count,
                                                 out, area->ratios);
    }
    if (!isSecondary) {
        return TC_compute_primary_current_array(&work->station, local, spacing, count, out,
                                                area->values, area->ratios);
    }
    SecondaryCurrent_tag subordinate = subordinate_of(work);
    return TC_compute_secondary_current_array(&subordinate, local, spacing, count, out,
                                              area->values, area->ratios);
}

// Finds the next `count` events from `local`. With useSubordinate false, a subordinate station
// gets its reference's uncorrected events, which the daily path relies on when correction values
// are missing.
uint32_t run_events(TcGlobals_tag* work, bool useSubordinate, int kind, int32_t local,
                    int32_t count, CurrentSample_tag* out) {
    TcTableArea_tag* area = tc_table_area(work->table);
    if (kind == 1) return TC_IMPOSSIBLE;
    if (is_rotary_kind(kind)) {
        if (!rotary_loaded(work)) return TC_IMPOSSIBLE;
        if (!useSubordinate) return TC_next_primary_rotaries(&work->rotary, local, out, count);
        SecondaryCurrent_tag subordinate = subordinate_of(work);
        return TC_next_secondary_rotaries(&subordinate, &work->rotary, local, out, count,
                                          area->ratios);
    }
    if (!useSubordinate)
        return TC_next_primary_currents(&work->station, local, out, count, area->ratios);
    SecondaryCurrent_tag subordinate = subordinate_of(work);
    return TC_next_secondary_currents(&subordinate, local, out, count, area->ratios);
}

// Rounds to the nearest second because a float minute count is often slightly off: 0.7 is stored
// as about 0.69999999, which gives 41.9999993 s, and truncation would yield 41 instead of 42.
int32_t minutes_to_seconds(float minutes) {
    return static_cast<int32_t>(std::lround(static_cast<double>(minutes) * 60.0));
}

// The largest of the four time differences in magnitude, seconds.
int64_t largest_time_difference(const TcGlobals_tag* work) {
    int64_t largest = 0;
    // Magnitudes are compared, so differences of -90 and +40 minutes give 5400 s.
    for (int k : {kSubSlackFloodTime, kSubMaxFloodTime, kSubSlackEbbTime, kSubMaxEbbTime}) {
        if (!work->subPresent[k]) continue;
        const int64_t d =
            std::llabs(static_cast<long long>(minutes_to_seconds(work->subValues[k])));
        if (d > largest) largest = d;
    }
    return largest;
}

}  // namespace

uint32_t tc_NOAACurrent(TcGlobals_tag* work, bool isPrimary, uint32_t date, uint32_t time,
                        CurrentSample_tag* out) {
    if (work == nullptr || work->table == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    const int kind = tc_CurrentKind(work->typeWord);
    if (kind == 1) return TC_UNSUPPORTED;
    // A single value cannot be partly corrected the way daily events can, so an incomplete
    // subordinate station is refused.
    if (!isPrimary && !all_values(work)) return TC_NO_DATA;
    int32_t local = 0;
    uint32_t status = tc_LocalSeconds(work->meridian, date, time, &local);
    if (status != TC_OK) return status;
    // One sample needs no spacing, hence 0. Unlike the series below, the speed keeps the sign the
    // engine gave it.
    status = run_series(work, !isPrimary, kind, local, 0, 1, out);
    if (status != TC_OK) return status;
    out->direction /= 60.0f;
    // Echoes the requested time of day, replacing the engine's seconds since 1970.
    out->time = static_cast<int32_t>(time);
    return TC_OK;
}

uint32_t tc_NOAACurrents(TcGlobals_tag* work, bool isSecondary, uint16_t typeWord, uint32_t date,
                         uint32_t time, int32_t hours, int32_t step, CurrentSample_tag* out,
                         int32_t capacity) {
    if (work == nullptr || work->table == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    if (isSecondary && !all_values(work)) return TC_NO_DATA;
    int32_t count = 0;
    // Settles the count and checks it against the capacity before anything is written to out. For
    // example, 24 hours at step 2 gives 240 samples 360 s apart.
    const uint32_t size = tc_SeriesSize(hours, step, capacity, &count);
    if (size != TC_OK) return size;
    const int32_t spacing = step * kTcSampleStepS;

    int32_t local = 0;
    uint32_t status = tc_LocalSeconds(work->meridian, date, time, &local);
    if (status != TC_OK) return status;
    status = run_series(work, isSecondary, tc_CurrentKind(typeWord), local, spacing, count, out);
    if (status != TC_OK) return status;

    // Output times are built by stepping the requested HHMMSS time in that packed form, replacing
    // the seconds the engine stored in each record.
    const int32_t spacingOffset = ut_secstotimeofs(spacing);
    int32_t timeOfDay = static_cast<int32_t>(time);
    for (int32_t i = 0; i < count; ++i) {
        CurrentSample_tag& sample = out[i];
        sample.direction /= 60.0f;
        sample.time = timeOfDay;
        timeOfDay = ut_addtimeofs(timeOfDay, spacingOffset);
        // The sign test keeps an ebb speed that is already negative from being turned positive.
        if ((sample.type == kCurrentMaxEbb || sample.type == kCurrentEbb) && sample.speed >= 0.0f) {
            sample.speed = -sample.speed;
        }
    }
    return TC_OK;
}

uint32_t tc_NOAADailyCurrents(TcGlobals_tag* work, bool isSecondary, uint16_t typeWord,
                              uint32_t date, CurrentSample_tag* out) {
    if (work == nullptr || work->table == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    // Filled before the first conversion or search that can fail, so those error returns leave
    // empty places and not stale records.
    for (int32_t i = 0; i < kTcDailyCurrentEvents; ++i)
        out[i] = CurrentSample_tag{kCurrentNoEvent, 0, 0.0f, 0.0f};

    int32_t localMidnight = 0;
    if (tc_LocalSeconds(work->meridian, date, 0, &localMidnight) != TC_OK)
        return TC_DATE_CONVERSION;
    // The 32-bit clock is read as unsigned, so midnights after January 2038 stay positive in the
    // 64-bit arithmetic below.
    const int64_t midnight = static_cast<uint32_t>(localMidnight);
    const bool useSubordinate = isSecondary && all_values(work);
    int64_t start = midnight - kDailyLeadS;
    // Subordinate events are shifted from the reference's, so the search backs up by the largest
    // shift too. With a largest difference of 90 minutes it starts 900 + 5400 s before midnight,
    // at 22:15.
    if (useSubordinate) start -= largest_time_difference(work);

    CurrentSample_tag events[kTcDailyCurrentEvents];
    const uint32_t status = run_events(work, useSubordinate, tc_CurrentKind(typeWord),
                                       static_cast<int32_t>(static_cast<uint32_t>(start)),
                                       kTcDailyCurrentEvents, events);
    if (status != TC_OK) return status;

    for (int32_t i = 0; i < kTcDailyCurrentEvents; ++i) {
        // Seconds 0-30 round down, 31-59 up.
        const int64_t secs = static_cast<uint32_t>(events[i].time);
        // Rounding comes before the day test, so it decides the date: 23:59:45 on the eve becomes
        // 0 and is kept, while 23:59:45 on the day becomes 86400 and is dropped.
        const int64_t rest = secs % 60;
        const int64_t rounded = rest <= 30 ? secs - rest : secs + (60 - rest);
        const int64_t sinceMidnight = rounded - midnight;
        out[i].type = events[i].type;
        out[i].time = ut_secstotimeofs(static_cast<int32_t>(sinceMidnight));
        out[i].direction = events[i].direction / 60.0f;
        out[i].speed = events[i].speed;
        // Only the type is cleared; time, direction and speed stay filled, so readers must check
        // the type first.
        if (sinceMidnight < 0 || sinceMidnight >= kDayS) out[i].type = kCurrentNoEvent;
    }
    // Has an effect just for an incomplete subordinate station, whose out still holds reference
    // events at this point.
    return tc_NOAADailySimpleCurrents(work, isSecondary, date, out);
}

uint32_t tc_NOAADailySimpleCurrents(TcGlobals_tag* work, bool isSecondary, uint32_t date,
                                    CurrentSample_tag* out) {
    if (work == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    // Primary events need no correction, and those of a complete subordinate station already
    // include it; correcting them again would shift them twice.
    if (!isSecondary || all_values(work)) return TC_OK;
    return tc_NOAADailySecondaryCurrents(work, date, out);
}

// Corrects each event in place with the values that are present. It must run once per set of
// events, since a second pass would add the time differences and multiply the ratios again.
uint32_t tc_NOAADailySecondaryCurrents(TcGlobals_tag* work, uint32_t /*date*/,
                                       CurrentSample_tag* out) {
    if (work == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    for (int32_t i = 0; i < kTcDailyCurrentEvents; ++i) {
        CurrentSample_tag& e = out[i];
        if (e.type == kCurrentNoEvent) continue;
        int timeSlot = -1;
        // Stays -1 for slacks, which have a time difference but no ratio; the tests below use this
        // to tell slacks from floods and ebbs.
        int ratioSlot = -1;
        int directionSlot = -1;
        switch (e.type) {
            case kCurrentMaxFlood:
            case kCurrentFlood:  // a weak flood moves and scales as the flood's maximum
                timeSlot = kSubMaxFloodTime;
                ratioSlot = kSubFloodRatio;
                directionSlot = kSubFloodDirection;
                break;
            case kCurrentMaxEbb:
            case kCurrentEbb:
                timeSlot = kSubMaxEbbTime;
                ratioSlot = kSubEbbRatio;
                directionSlot = kSubEbbDirection;
                break;
            case kCurrentSlackBeforeFlood:
                timeSlot = kSubSlackFloodTime;
                break;
            case kCurrentSlackBeforeEbb:
                timeSlot = kSubSlackEbbTime;
                break;
            default:
                // Empty places were skipped above, so this is reached by a type that is neither
                // flood, ebb nor slack. Records before it have already been corrected.
                return TC_IMPOSSIBLE;
        }
        // Without its time difference, or its ratio where one applies, an event cannot be placed
        // or scaled, so it is dropped. A missing direction does not drop it and gives 0 instead.
        if (!work->subPresent[timeSlot] || (ratioSlot >= 0 && !work->subPresent[ratioSlot])) {
            e.type = kCurrentNoEvent;
            continue;
        }
        const int64_t moved = static_cast<int64_t>(ut_timeofstosecs(e.time)) +
                              minutes_to_seconds(work->subValues[timeSlot]);
        if (ratioSlot >= 0) {
            e.direction = work->subPresent[directionSlot] ? work->subValues[directionSlot] : 0.0f;
            e.speed *= work->subValues[ratioSlot];
        } else {
            e.direction = kSlackDirection;
        }
        e.time = ut_secstotimeofs(static_cast<int32_t>(moved));
        // The shift can carry an event out of the day: 23:30 plus 45 minutes is 87300 s, past
        // 86400, so the place is emptied.
        if (moved < 0 || moved >= kDayS) e.type = kCurrentNoEvent;
    }
    return TC_OK;
}

uint32_t tc_NOAAPrimaryRotaryCurrent(TcGlobals_tag* work, int32_t /*unused*/, int32_t utcSeconds,
                                     CurrentSample_tag* out) {
    if (work == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    if (!rotary_loaded(work)) return TC_IMPOSSIBLE;
    const TideStation_tag* first = work->rotary.first;
    // The sample is taken at the given instant: the series reads its time
    // argument as the caller's wall clock, so add that clock's offset.
    const int64_t utc = static_cast<uint32_t>(utcSeconds);
    // With a meridian of -18000 and a caller's clock 3600 s ahead of it, 12:00 UTC goes to the
    // series as 08:00.
    const int64_t local = utc + first->meridian + first->localMinusMeridian;
    const uint32_t status = TC_compute_primary_rotary_array(
        &work->rotary, static_cast<int32_t>(static_cast<uint32_t>(local)), 0, 1, out);
    if (status != TC_OK) return status;
    uint32_t date = 0;
    uint32_t time = 0;
    // Uses the meridian alone, without the caller's extra offset, so the example above reports
    // 070000.
    if (ut_time2date(static_cast<int32_t>(utc), &date, &time,
                     static_cast<int32_t>(first->meridian)) != 0) {
        return TC_DATE_CONVERSION;
    }
    out->direction /= 60.0f;
    out->time = static_cast<int32_t>(time);
    return TC_OK;
}
