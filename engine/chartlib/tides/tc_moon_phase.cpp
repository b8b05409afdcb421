#include "engine/chartlib/tides/tc_moon_phase.h"

#include <climits>

#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

// Mean phase model: the first new moon (2000-01-06) at kFirstPhaseS plus one
// mean quarter lunation per index, and the largest periodic term (mainly the
// Moon's anomaly, about 1862 x 24 s) as a fixed-point sine.
constexpr int64_t kFirstPhaseS = 483638;
constexpr int64_t kQuarterLunationS = 637861;
constexpr int64_t kPeriodicPhase0 = 36694;          // 1/65536 turn
constexpr int64_t kPeriodicPhaseStep = 17559;       // 1/65536 turn per quarter
constexpr tc_fixed kPeriodicAmplitude = 122055819;  // 16.16, about 1862.42
constexpr int64_t kPeriodicUnitS = 24;

constexpr int32_t kLastQuarter = kMoonPhaseCount - 1;
constexpr int64_t kUnixEpoch2000 = 946684800;
// 2000-01-31 23:59:59 UTC: date-based queries start in February 2000 so that
// a previous phase always exists.
constexpr int32_t kLastRefusedDateS = 949363199;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

int64_t PhaseTime(int32_t j) { return moon_approximated_phase(j) + moon_phase_correction[j]; }

// Index of the first phase after t, for 0 <= t < PhaseTime(kLastQuarter).
int32_t NextIndex(int64_t t) {
    int64_t j = 0;
    if (t >= kFirstPhaseS) {
        j = FloorDiv(t - kFirstPhaseS, kQuarterLunationS) - 1;
        if (j < 0) {
            j = 0;
        }
    }
    while (PhaseTime(static_cast<int32_t>(j)) <= t) {
        ++j;
    }
    return static_cast<int32_t>(j);
}

bool FitsTimeT(int64_t unixSeconds) { return unixSeconds >= INT32_MIN && unixSeconds <= INT32_MAX; }

}  // namespace

int64_t moon_approximated_phase(int32_t j) {
    const tc_fixed sine = fixed_positive_sin(kPeriodicPhase0 + kPeriodicPhaseStep * int64_t{j});
    const int64_t periodic = round_fixed_to_int(fixed_multiply(kPeriodicAmplitude, sine));
    return kFirstPhaseS + kQuarterLunationS * j - kPeriodicUnitS * periodic;
}

uint32_t moon_phase_time(int32_t j, int64_t* time) {
    if (j < 0 || j > kLastQuarter) {
        return TC_DATE_RANGE;
    }
    *time = PhaseTime(j);
    return TC_OK;
}

uint32_t next_moon_phase(int64_t t, int64_t* time, int32_t* type) {
    // Before 2000-01-01 the phase preceding quarter 0 would be missing; from
    // the last quarter on there is no next phase in the table.
    if (t < 0 || t >= PhaseTime(kLastQuarter)) {
        return TC_DATE_RANGE;
    }
    const int32_t j = NextIndex(t);
    *time = PhaseTime(j);
    *type = j % 4;
    return TC_OK;
}

uint32_t previous_moon_phase(int64_t t, int64_t* time, int32_t* type) {
    if (t <= PhaseTime(0) || t > PhaseTime(kLastQuarter)) {
        return TC_DATE_RANGE;
    }
    // Start two quarters past the mean estimate and walk back. Near the end
    // the start is the last quarter itself: capping it two quarters earlier
    // would skip the last two phases of the table.
    int64_t j = 2;
    if (t >= kFirstPhaseS) {
        j = FloorDiv(t - kFirstPhaseS, kQuarterLunationS) + 2;
    }
    if (j > kLastQuarter) {
        j = kLastQuarter;
    }
    while (PhaseTime(static_cast<int32_t>(j)) >= t) {
        --j;  // stops at 0 at the latest, checked above
    }
    *time = PhaseTime(static_cast<int32_t>(j));
    *type = static_cast<int32_t>(j % 4);
    return TC_OK;
}

uint32_t moon_phase_fraction(int64_t t, tc_fixed* fraction) {
    // The phase at or before t and the one after it, so that the count is
    // continuous across a phase instant (two strict searches would straddle
    // the phase at exactly t and give half a quarter too little there).
    if (t < PhaseTime(0) || t >= PhaseTime(kLastQuarter)) {
        return TC_DATE_RANGE;
    }
    const int32_t next = NextIndex(t);
    const int64_t nextTime = PhaseTime(next);
    const int32_t k = next - 1;
    const int64_t before = PhaseTime(k);
    const tc_fixed part = fixed_long_ratio(t - before, nextTime - before);
    *fraction = fixed_scale(int_to_fixed(k) + part, 4);
    return TC_OK;
}

uint32_t TC_next_moon_phase(int32_t t, int32_t* time, int32_t* type) {
    int64_t phase = 0;
    const uint32_t status = next_moon_phase(int64_t{t} - kUnixEpoch2000, &phase, type);
    if (status != TC_OK) {
        return status;
    }
    if (!FitsTimeT(phase + kUnixEpoch2000)) {
        return TC_DATE_RANGE;
    }
    *time = static_cast<int32_t>(phase + kUnixEpoch2000);
    return TC_OK;
}

uint32_t TC_previous_moon_phase(int32_t t, int32_t* time, int32_t* type) {
    int64_t phase = 0;
    const uint32_t status = previous_moon_phase(int64_t{t} - kUnixEpoch2000, &phase, type);
    if (status != TC_OK) {
        return status;
    }
    *time = static_cast<int32_t>(phase + kUnixEpoch2000);  // before t, so it fits
    return TC_OK;
}

uint32_t TC_moon_phase_fraction(int32_t t, tc_fixed* fraction) {
    return moon_phase_fraction(int64_t{t} - kUnixEpoch2000, fraction);
}

uint32_t tc_GetNextPrevMoonPhase(int32_t offset, ut_datetime_tag* datetime, int32_t* type,
                                 int32_t direction) {
    if (direction != 1 && direction != -1) {
        return TC_IMPOSSIBLE;
    }
    // In 64 bits, so that the phases run to the end of their table (2051)
    // and not only to 2038.
    int64_t midnightUtc = 0;
    if (tc_DateTimeSeconds(0, datetime->date, 0, &midnightUtc) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    if (midnightUtc <= kLastRefusedDateS) {
        return TC_DATE_TOO_EARLY;
    }
    int64_t local = 0;
    if (tc_DateTimeSeconds(offset, datetime->date, datetime->time, &local) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    int64_t phase = 0;
    int32_t phaseType = 0;
    const int64_t since2000 = local - kUnixEpoch2000;
    const uint32_t status = direction == 1 ? next_moon_phase(since2000, &phase, &phaseType)
                                           : previous_moon_phase(since2000, &phase, &phaseType);
    if (status != TC_OK) {
        return status;
    }
    uint32_t date = 0;
    uint32_t time = 0;
    if (tc_SecondsDateTime(phase + kUnixEpoch2000, offset, &date, &time) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    datetime->date = date;
    datetime->time = time;
    *type = phaseType;
    return TC_OK;
}

uint32_t tc_GetNextMoonPhase(int32_t offset, ut_datetime_tag* datetime, int32_t* type) {
    return tc_GetNextPrevMoonPhase(offset, datetime, type, 1);
}

uint32_t tc_GetPrevMoonPhase(int32_t offset, ut_datetime_tag* datetime, int32_t* type) {
    return tc_GetNextPrevMoonPhase(offset, datetime, type, -1);
}

uint32_t tc_GetMoonPhase(int32_t offset, const ut_datetime_tag* datetime, int32_t* type) {
    ut_datetime_tag copy = *datetime;
    return tc_GetNextPrevMoonPhase(offset, &copy, type, -1);
}
