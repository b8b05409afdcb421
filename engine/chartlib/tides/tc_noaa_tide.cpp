/*
 * Predicts tides at one harmonic station from a loaded work record: a single height, an evenly
 * spaced series, or the high and low waters of one day. Local date and time become seconds, the
 * predictor runs on them with scratch arrays from the table's area, and the results are relabelled
 * with packed times of day. A primary station is predicted directly, while a subordinate one is
 * derived from its reference through time differences, height ratios and height offsets. Single
 * values and series need the complete offsets, but the daily list can also work with one complete
 * kind.
 */
#include "engine/chartlib/tides/tc_noaa_tide.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/chartlib/tides/tc_secondary_tide.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

// The lead matters because event times are rounded to the minute before their date is tested: a
// high water at 23:59:45 of the day before rounds to 00:00 and belongs to this day, so the search
// must reach back to it.
constexpr int64_t kDailyLeadS = 1800 - 900;  // the day's search starts 15 minutes before midnight
// Events searched for a day's list: the search starts before midnight (by
// the lead, and for a subordinate by its largest time difference too), so
// its first events can belong to the day before; those must not take the
// places of the day's own five.
constexpr int32_t kDailySearchEvents = kTcDailyTideEvents + 4;

// Walks the slots from kSubHwTime to kSubLwHeight inclusive, so these constants must stay
// consecutive.
bool all_offsets(const TcGlobals_tag* work) {
    for (int k = kSubHwTime; k <= kSubLwHeight; ++k) {
        if (!work->subPresent[k]) return false;
    }
    return true;
}

// `timeSlot` is the first of three neighbouring slots: time difference, height ratio, height
// offset.
bool kind_offsets(const TcGlobals_tag* work, int timeSlot) {
    return work->subPresent[timeSlot] && work->subPresent[timeSlot + 1] &&
           work->subPresent[timeSlot + 2];
}

// The subordinate as loaded; its reference is the work record's harmonic
// series when the loader left it unset.
SecondaryTide_tag subordinate_of(TcGlobals_tag* work) {
    // Works on a copy, so the work record keeps its unset reference. The pointer filled in leads
    // into *work, so the copy must not outlive it.
    SecondaryTide_tag subordinate = work->secondaryTide;
    if (subordinate.reference == nullptr) subordinate.reference = &work->station;
    return subordinate;
}

uint32_t run_series(TcGlobals_tag* work, bool isPrimary, int32_t local, int32_t spacing,
                    int32_t count, TideSample_tag* out) {
    TcTableArea_tag* area = tc_table_area(work->table);
    if (isPrimary) {
        return TC_compute_primary_tide_array(&work->station, local, spacing, count, out,
                                             area->values, area->ratios);
    }
    if (!all_offsets(work)) return TC_NO_DATA;
    SecondaryTide_tag subordinate = subordinate_of(work);
    return TC_compute_secondary_tide_array(&subordinate, local, spacing, count, out, area->values,
                                           area->ratios);
}

uint8_t datum_type(float height) {
    return static_cast<uint8_t>(height >= 0.0f ? kTideAboveDatum : kTideBelowDatum);
}

// Rounds to the nearest second instead of truncating: 0.33 minutes is 19.8 s and gives 20, and
// -12.5 gives -750.
int32_t minutes_to_seconds(float minutes) {
    return static_cast<int32_t>(std::lround(static_cast<double>(minutes) * 60.0));
}

// The larger of the two time differences in magnitude, seconds; a missing
// one counts as 0.
int64_t largest_time_difference(const TcGlobals_tag* work) {
    int64_t largest = 0;
    for (int k : {kSubHwTime, kSubLwTime}) {
        if (!work->subPresent[k]) continue;
        const int64_t d =
            std::llabs(static_cast<long long>(minutes_to_seconds(work->subValues[k])));
        if (d > largest) largest = d;
    }
    return largest;
}

// Reference events moved to the subordinate by the values as read, for a
// subordinate whose offsets are incomplete: a kind without all three of its
// values has no event.
void correct_reference_events(const TcGlobals_tag* work, TideSample_tag* events, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        TideSample_tag& e = events[i];
        int timeSlot = -1;
        if (e.type == kTideHighWater) timeSlot = kSubHwTime;
        if (e.type == kTideLowWater) timeSlot = kSubLwTime;
        // Records that are neither high nor low water pass through unchanged.
        if (timeSlot < 0) continue;
        if (!kind_offsets(work, timeSlot)) {
            e.type = kTideNoEvent;
            continue;
        }
        // The sum is made unsigned so that it wraps rather than overflowing a signed integer,
        // which would be undefined.
        e.time = static_cast<int32_t>(
            static_cast<uint32_t>(e.time) +
            static_cast<uint32_t>(minutes_to_seconds(work->subValues[timeSlot])));
        // The offset is in thousandths of the height's unit: a ratio of 0.9, a height of 2.0 and
        // an offset of 150 give 1.8 + 0.15 = 1.95.
        e.height = static_cast<float>(work->subValues[timeSlot + 1] * e.height +
                                      work->subValues[timeSlot + 2] * 0.001);
    }
}

}  // namespace

uint32_t tc_NOAATide(TcGlobals_tag* work, bool isPrimary, uint32_t date, uint32_t time,
                     TideSample_tag* out) {
    if (work == nullptr || work->table == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    int32_t local = 0;
    uint32_t status = tc_LocalSeconds(work->meridian, date, time, &local);
    if (status != TC_OK) return status;
    status = run_series(work, isPrimary, local, kTcSampleStepS, 1, out);
    if (status != TC_OK) return status;
    out->type = datum_type(out->height);
    // The caller's packed time replaces whatever time the predictor left in the record.
    out->time = static_cast<int32_t>(time);
    return TC_OK;
}

uint32_t tc_NOAATides(TcGlobals_tag* work, bool isPrimary, uint32_t date, uint32_t time,
                      int32_t hours, int32_t step, TideSample_tag* out, int32_t capacity) {
    if (work == nullptr || work->table == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    int32_t count = 0;
    // Sizes are checked before the predictor runs, so a refused series leaves `out` untouched. 24
    // hours at step 5 give 96 samples, 900 s apart.
    const uint32_t size = tc_SeriesSize(hours, step, capacity, &count);
    if (size != TC_OK) return size;
    const int32_t spacing = step * kTcSampleStepS;

    int32_t local = 0;
    uint32_t status = tc_LocalSeconds(work->meridian, date, time, &local);
    if (status != TC_OK) return status;
    status = run_series(work, isPrimary, local, spacing, count, out);
    if (status != TC_OK) return status;

    // The labels advance in packed clock form, because adding plain seconds to an HHMMSS number
    // would not give a valid time.
    const int32_t spacingOffset = ut_secstotimeofs(spacing);
    int32_t timeOfDay = static_cast<int32_t>(time);
    for (int32_t i = 0; i < count; ++i) {
        out[i].type = datum_type(out[i].height);
        out[i].time = timeOfDay;
        timeOfDay = ut_addtimeofs(timeOfDay, spacingOffset);
    }
    return TC_OK;
}

uint32_t tc_NOAADailyTides(TcGlobals_tag* work, bool isPrimary, uint32_t date,
                           TideSample_tag* out) {
    if (work == nullptr || work->table == nullptr || out == nullptr) return TC_IMPOSSIBLE;
    // Cleared before anything can fail, so an error or a day with fewer events leaves no stale
    // records.
    for (int32_t i = 0; i < kTcDailyTideEvents; ++i) out[i] = TideSample_tag{kTideNoEvent, 0, 0.0f};

    int64_t midnight = 0;
    if (tc_DateTimeSeconds(work->meridian, date, 0, &midnight) != TC_OK) return TC_DATE_CONVERSION;
    TcTableArea_tag* area = tc_table_area(work->table);

    TideSample_tag events[kDailySearchEvents];
    int64_t meridian = 0;  // of the station whose events are searched
    uint32_t status = TC_OK;
    if (isPrimary) {
        meridian = work->station.meridian;
        // Computed in 64 bits, then narrowed through uint32_t. Seconds above INT32_MAX turn
        // negative in the call and are read back whole by the unsigned cast in the listing loop.
        const int64_t start = midnight - kDailyLeadS + meridian;
        status = TC_next_primary_tides(&work->station,
                                       static_cast<int32_t>(static_cast<uint32_t>(start)), events,
                                       kDailySearchEvents, area->ratios);
    } else if (all_offsets(work)) {
        SecondaryTide_tag subordinate = subordinate_of(work);
        meridian = subordinate.meridian;
        const int64_t largest =
            std::max(std::llabs(static_cast<long long>(subordinate.hwTimeDifference)),
                     std::llabs(static_cast<long long>(subordinate.lwTimeDifference)));
        const int64_t start = midnight - kDailyLeadS + meridian - largest;
        status = TC_next_secondary_tides(&subordinate,
                                         static_cast<int32_t>(static_cast<uint32_t>(start)), events,
                                         kDailySearchEvents, area->ratios);
    } else {
        const TideStation_tag* reference = subordinate_of(work).reference;
        meridian = reference->meridian;
        // A reference high water at 23:00 the day before, with a difference of +120 minutes, falls
        // at 01:00 of this day. Starting 7200 s earlier, at 21:45 instead of 23:45, finds it.
        const int64_t start = midnight - kDailyLeadS + meridian - largest_time_difference(work);
        status =
            TC_next_primary_tides(reference, static_cast<int32_t>(static_cast<uint32_t>(start)),
                                  events, kDailySearchEvents, area->ratios);
        if (status == TC_OK) correct_reference_events(work, events, kDailySearchEvents);
    }
    if (status != TC_OK) return status;

    int32_t listed = 0;
    for (int32_t i = 0; i < kDailySearchEvents && listed < kTcDailyTideEvents; ++i) {
        // Skips rather than stops: the correction can blank one kind, leaving gaps between valid
        // events.
        if (events[i].type == kTideNoEvent) continue;
        // Seconds 0-30 round down, 31-59 up.
        const int64_t secs = static_cast<uint32_t>(events[i].time);
        const int64_t rest = secs % 60;
        const int64_t rounded = rest <= 30 ? secs - rest : secs + (60 - rest);
        // The event times are the caller's wall clock: taking the search's
        // meridian off and putting it back gives that clock's date and time.
        uint32_t eventDate = 0;
        uint32_t eventTime = 0;
        if (tc_SecondsDateTime(rounded - meridian, meridian, &eventDate, &eventTime) != TC_OK) {
            return TC_DATE_CONVERSION;
        }
        // Compared after rounding, so 23:59:31 on this date counts as 00:00 of the next and is
        // dropped. Accepted events are packed to the front of `out`.
        if (eventDate != date) continue;
        out[listed].type = events[i].type;
        out[listed].time = static_cast<int32_t>(eventTime);
        out[listed].height = events[i].height;
        ++listed;
    }
    return TC_OK;
}
