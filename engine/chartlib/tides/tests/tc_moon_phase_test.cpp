/*
 * Checks the moon phase table and the searches built on it, from raw quarter times up to packed
 * local dates. Quarters are numbered from the new moon of 6 January 2000, so the index modulo 4
 * gives the phase type. The tests that work in seconds take their reference times from PhaseAt,
 * and the first of them ties those to written-out times. The last tests go through the calls
 * taking ut_datetime_tag, where an offset and a packed format come on top of the same searches.
 */
#include "engine/chartlib/tides/tc_moon_phase.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

// Unix time of 2000-01-01 00:00:00 UTC. The TC_ variants count from 1970, the other calls in
// seconds from this instant.
constexpr int64_t kUnix2000 = 946684800;

// Days count from 0 at 1 January, so 6 January is day 5 and the first new moon is 5 * 86400 + 18 *
// 3600 + 14 * 60 + 8 = 497648.
int64_t Seconds2000(int day, int hour, int minute, int second) {
    return int64_t{day} * 86400 + hour * 3600 + minute * 60 + second;
}

// EXPECT_EQ is used because ASSERT_EQ needs a function that returns void. A refused index marks
// the test as failed, yet the caller still gets a value and goes on.
int64_t PhaseAt(int32_t j) {
    int64_t t = 0;
    EXPECT_EQ(moon_phase_time(j, &t), TC_OK) << j;
    return t;
}

struct KnownPhase {
    int32_t index;
    int64_t time;  // UTC seconds since 2000-01-01
    // Seconds added to moon_approximated_phase to reach the time: for index 0 the approximation
    // must be 497648 + 2430 = 500078.
    int16_t correction;
};

// 2000-01-06 18:14:08, 2000-01-14 13:34:05, 2000-01-21 04:40:56, 2000-01-28 07:56:46.
const KnownPhase kKnownPhases[] = {
    {0, Seconds2000(5, 18, 14, 8), -2430},
    {1, Seconds2000(13, 13, 34, 5), 11090},
    {2, Seconds2000(20, 4, 40, 56), 10792},
    {3, Seconds2000(27, 7, 56, 46), -2047},
};

TEST(MoonPhase, FirstQuartersFallOnTheKnownTimes) {
    for (const KnownPhase& k : kKnownPhases) {
        EXPECT_EQ(moon_phase_correction[k.index], k.correction) << k.index;
        EXPECT_EQ(moon_approximated_phase(k.index) + k.correction, k.time) << k.index;
        EXPECT_EQ(PhaseAt(k.index), k.time) << k.index;
    }
}

TEST(MoonPhase, NextAndPreviousWalkTheQuartersInOrder) {
    // Time 0 lies before quarter 0. Each result becomes the next start, which moves on only
    // because a search skips a phase exactly at its start.
    int64_t t = 0;
    for (int32_t j = 0; j < 8; ++j) {
        int64_t phase = 0;
        int32_t type = -1;
        ASSERT_EQ(next_moon_phase(t, &phase, &type), TC_OK);
        EXPECT_EQ(phase, PhaseAt(j));
        EXPECT_EQ(type, j % 4);
        t = phase;
    }
    // t now holds quarter 7 itself, and the backward search leaves its start out, so the first
    // answer is quarter 6.
    for (int32_t j = 6; j >= 0; --j) {
        int64_t phase = 0;
        int32_t type = -1;
        ASSERT_EQ(previous_moon_phase(t, &phase, &type), TC_OK);
        EXPECT_EQ(phase, PhaseAt(j));
        EXPECT_EQ(type, j % 4);
        t = phase;
    }
}

TEST(MoonPhase, ExactPhaseTimeIsNeitherNextNorPrevious) {
    // 1000 is a multiple of 4, so this is a new moon, with a first quarter (1) after it and a last
    // quarter (3) before it.
    const int64_t at = PhaseAt(1000);
    int64_t phase = 0;
    int32_t type = 0;
    ASSERT_EQ(next_moon_phase(at, &phase, &type), TC_OK);
    EXPECT_EQ(phase, PhaseAt(1001));
    EXPECT_EQ(type, 1);
    ASSERT_EQ(previous_moon_phase(at, &phase, &type), TC_OK);
    EXPECT_EQ(phase, PhaseAt(999));
    EXPECT_EQ(type, 3);
    ASSERT_EQ(next_moon_phase(at - 1, &phase, &type), TC_OK);
    EXPECT_EQ(phase, at);
    ASSERT_EQ(previous_moon_phase(at + 1, &phase, &type), TC_OK);
    EXPECT_EQ(phase, at);
}

TEST(MoonPhase, TableGivesPlausibleQuarterSpacingThroughout) {
    // A quarter lunation lasts 6.5 to 8.5 days; the table must never make a
    // phase jump over or onto its neighbour.
    for (int32_t j = 1; j < kMoonPhaseCount; ++j) {
        // The limits are whole days, a little wider than the range above. A positive gap each time
        // also means that the times strictly ascend.
        const int64_t gap = PhaseAt(j) - PhaseAt(j - 1);
        EXPECT_GT(gap, 6 * 86400) << j;
        EXPECT_LT(gap, 9 * 86400) << j;
    }
    // Searches agree with the table at both ends.
    int64_t phase = 0;
    int32_t type = 0;
    ASSERT_EQ(next_moon_phase(PhaseAt(kMoonPhaseCount - 1) - 1, &phase, &type), TC_OK);
    EXPECT_EQ(phase, PhaseAt(kMoonPhaseCount - 1));
    EXPECT_EQ(type, (kMoonPhaseCount - 1) % 4);
    ASSERT_EQ(previous_moon_phase(PhaseAt(kMoonPhaseCount - 1), &phase, &type), TC_OK);
    EXPECT_EQ(phase, PhaseAt(kMoonPhaseCount - 2));
    ASSERT_EQ(previous_moon_phase(PhaseAt(0) + 1, &phase, &type), TC_OK);
    EXPECT_EQ(phase, PhaseAt(0));
}

TEST(MoonPhase, SearchesFindEveryQuarterOfTheTable) {
    // The searches start from the mean lunation; the periodic term and the
    // corrections move a phase by most of a day, never past the start.
    for (int32_t j = 0; j < kMoonPhaseCount; ++j) {
        const int64_t at = PhaseAt(j);
        int64_t phase = 0;
        int32_t type = -1;
        // The closest start that must still return quarter j; a search that began one quarter too
        // late would give j + 1.
        ASSERT_EQ(next_moon_phase(at - 1, &phase, &type), TC_OK) << j;
        EXPECT_EQ(phase, at) << j;
        EXPECT_EQ(type, j % 4) << j;
        // After the last quarter the following phase is unknown: refused.
        if (j > 0 && j < kMoonPhaseCount - 1) {
            ASSERT_EQ(previous_moon_phase(at + 1, &phase, &type), TC_OK) << j;
            EXPECT_EQ(phase, at) << j;
            EXPECT_EQ(type, j % 4) << j;
        }
    }
}

TEST(MoonPhase, QueriesOutsideTheTableAreRefused) {
    const int64_t last = PhaseAt(kMoonPhaseCount - 1);
    int64_t phase = 0;
    int32_t type = 0;
    // Forward searches accept times from 0 up to just before the last quarter. Backward ones need
    // a quarter before the start and accept the last quarter itself, but nothing later.
    EXPECT_EQ(next_moon_phase(last, &phase, &type), TC_DATE_RANGE);
    EXPECT_EQ(next_moon_phase(INT64_MAX / 2, &phase, &type), TC_DATE_RANGE);
    EXPECT_EQ(next_moon_phase(-1, &phase, &type), TC_DATE_RANGE);
    EXPECT_EQ(previous_moon_phase(PhaseAt(0), &phase, &type), TC_DATE_RANGE);
    EXPECT_EQ(previous_moon_phase(-86400, &phase, &type), TC_DATE_RANGE);
    EXPECT_EQ(previous_moon_phase(last + 1, &phase, &type), TC_DATE_RANGE);
    tc_fixed fraction = 0;
    // A fraction lies between two quarters, so it is defined from quarter 0 up to, but not
    // including, the last one.
    EXPECT_EQ(moon_phase_fraction(PhaseAt(0) - 1, &fraction), TC_DATE_RANGE);
    EXPECT_EQ(moon_phase_fraction(last, &fraction), TC_DATE_RANGE);
    EXPECT_EQ(moon_phase_time(-1, &phase), TC_DATE_RANGE);
    EXPECT_EQ(moon_phase_time(kMoonPhaseCount, &phase), TC_DATE_RANGE);
}

TEST(MoonPhase, NextBeforeTheFirstPhaseIsQuarterZero) {
    int64_t phase = 0;
    int32_t type = -1;
    ASSERT_EQ(next_moon_phase(0, &phase, &type), TC_OK);
    EXPECT_EQ(phase, PhaseAt(0));
    EXPECT_EQ(type, kMoonNew);
}

TEST(MoonPhase, FractionCountsLunationsContinuously) {
    struct Case {
        int64_t t;
        // Lunations in 16.16 fixed point: each quarter adds 0x4000, so quarter 2000 gives 2000 / 4
        // = 500 whole lunations.
        tc_fixed expected;
    };
    const int64_t t0 = PhaseAt(0);
    const int64_t t1 = PhaseAt(1);
    // The first gap is 674397 seconds, so its truncated half is 337198 and the exact fraction
    // about 8191.99. The expected 0x2000 (8192) therefore needs rounding to nearest, not
    // truncation.
    const Case cases[] = {
        {t0, 0},
        {PhaseAt(1), 0x4000},   // a quarter
        {PhaseAt(4), 0x10000},  // one lunation
        {PhaseAt(2000), 500 * 0x10000},
        {t0 + (t1 - t0) / 2, 0x2000},  // half way to the first quarter
    };
    for (const Case& c : cases) {
        tc_fixed fraction = -1;
        ASSERT_EQ(moon_phase_fraction(c.t, &fraction), TC_OK) << c.t;
        EXPECT_EQ(fraction, c.expected) << c.t;
    }
    // No step across a phase instant.
    tc_fixed before = 0;
    tc_fixed at = 0;
    // One fixed-point step spans about 40 seconds, so values a single second apart are either
    // equal or differ by one.
    ASSERT_EQ(moon_phase_fraction(PhaseAt(1001) - 1, &before), TC_OK);
    ASSERT_EQ(moon_phase_fraction(PhaseAt(1001), &at), TC_OK);
    EXPECT_LE(at - before, 1);
    EXPECT_GE(at - before, 0);
}

TEST(MoonPhase, TimeTVariantsShiftTheEpoch) {
    int32_t time = 0;
    int32_t type = -1;
    ASSERT_EQ(TC_next_moon_phase(static_cast<int32_t>(kUnix2000), &time, &type), TC_OK);
    EXPECT_EQ(time, kUnix2000 + PhaseAt(0));
    EXPECT_EQ(type, 0);
    ASSERT_EQ(TC_previous_moon_phase(static_cast<int32_t>(kUnix2000 + PhaseAt(2)), &time, &type),
              TC_OK);
    EXPECT_EQ(time, kUnix2000 + PhaseAt(1));
    EXPECT_EQ(type, 1);
    tc_fixed fraction = 0;
    ASSERT_EQ(TC_moon_phase_fraction(static_cast<int32_t>(kUnix2000 + PhaseAt(8)), &fraction),
              TC_OK);
    EXPECT_EQ(fraction, 2 * 0x10000);
    // Before 2000 and past the 32-bit time_t range.
    EXPECT_EQ(TC_next_moon_phase(0, &time, &type), TC_DATE_RANGE);
    // The phase after this start lies beyond INT32_MAX and cannot be returned in an int32_t; the
    // one before INT32_MAX still fits.
    EXPECT_EQ(TC_next_moon_phase(INT32_MAX - 3600, &time, &type), TC_DATE_RANGE);
    EXPECT_EQ(TC_previous_moon_phase(INT32_MAX, &time, &type), TC_OK);
}

// Dates are packed as DDMMYY and times as HHMMSS, without leading zeros: 10200 is 1 February 2000
// and 75646 is 07:56:46. The offset is in seconds east of UTC and applies to the query as well as
// the result.
struct DateCase {
    int32_t offset;
    uint32_t date;
    uint32_t time;
    int32_t direction;
    uint32_t expectedDate;
    uint32_t expectedTime;
    int32_t expectedType;
};

// Last quarter 2000-01-28 07:56:46, new moon 2000-02-05 13:03:19 and first
// quarter 2000-02-12 23:21:27 UTC.
const DateCase kDateCases[] = {
    {0, 10200, 0, 1, 50200, 130319, kMoonNew},
    {3600, 10200, 0, 1, 50200, 140319, kMoonNew},
    {-5 * 3600, 50200, 90000, 1, 120200, 182127, kMoonFirstQuarter},
    {0, 10200, 0, -1, 280100, 75646, kMoonLastQuarter},
    {0, 50200, 130319, -1, 280100, 75646, kMoonLastQuarter},  // at the phase: the one before
    {0, 50200, 130320, -1, 50200, 130319, kMoonNew},
};

TEST(MoonPhaseDates, NextAndPreviousGiveLocalDateAndTime) {
    // The third case shows the offset acting on the query: 09:00 at UTC-5 is 14:00 UTC, already
    // past the new moon at 13:03:19, so the first quarter is found, at 23:21:27 UTC or 18:21:27
    // local.
    for (const DateCase& c : kDateCases) {
        ut_datetime_tag dt{c.date, c.time};
        int32_t type = -1;
        ASSERT_EQ(tc_GetNextPrevMoonPhase(c.offset, &dt, &type, c.direction), TC_OK) << c.date;
        EXPECT_EQ(type, c.expectedType) << c.date;
        EXPECT_EQ(dt.date, c.expectedDate) << c.date;
        EXPECT_EQ(dt.time, c.expectedTime) << c.date;
    }
}

TEST(MoonPhaseDates, NamedQueriesMatchTheDirectionalOne) {
    // Each call overwrites its argument with the phase it finds, so every query needs its own
    // copy.
    ut_datetime_tag next{150300, 120000};
    ut_datetime_tag prev{150300, 120000};
    ut_datetime_tag both{150300, 120000};
    int32_t nextType = -1;
    int32_t prevType = -1;
    int32_t type = -1;
    ASSERT_EQ(tc_GetNextMoonPhase(7200, &next, &nextType), TC_OK);
    ASSERT_EQ(tc_GetNextPrevMoonPhase(7200, &both, &type, 1), TC_OK);
    EXPECT_EQ(next.date, both.date);
    EXPECT_EQ(next.time, both.time);
    EXPECT_EQ(nextType, type);
    ASSERT_EQ(tc_GetPrevMoonPhase(7200, &prev, &prevType), TC_OK);
    // Neighbouring quarters differ by one type; the modulo carries last quarter (3) round to new
    // moon (0).
    EXPECT_EQ((prevType + 1) % 4, nextType);
    const ut_datetime_tag at{150300, 120000};
    int32_t current = -1;
    ASSERT_EQ(tc_GetMoonPhase(7200, &at, &current), TC_OK);
    EXPECT_EQ(current, prevType);
    EXPECT_EQ(at.date, 150300u);  // the input is left alone
}

TEST(MoonPhaseDates, RefusesEarlyInvalidAndLateDates) {
    struct Case {
        uint32_t date;
        uint32_t time;
        int32_t direction;
        uint32_t expected;
    };
    // The earliest accepted date is 1 February 2000, although the table already has quarters in
    // January. Directions other than 1 and -1 are refused.
    const Case cases[] = {
        {310100, 235959, 1, TC_DATE_TOO_EARLY},
        {10100, 0, -1, TC_DATE_TOO_EARLY},
        {10200, 0, -1, TC_OK},
        {320100, 0, 1, TC_DATE_CONVERSION},
        {10200, 0, 0, TC_IMPOSSIBLE},
        {10200, 0, 2, TC_IMPOSSIBLE},
        {10139, 0, 1, TC_OK},  // past the 32-bit time_t range, inside the phase table
        {311237, 0, 1, TC_OK},
        {10252, 0, 1, TC_DATE_RANGE},  // past the phase table
    };
    for (const Case& c : cases) {
        ut_datetime_tag dt{c.date, c.time};
        const ut_datetime_tag original = dt;
        int32_t type = -1;
        EXPECT_EQ(tc_GetNextPrevMoonPhase(0, &dt, &type, c.direction), c.expected) << c.date;
        // A refused query must leave the caller's date and time as they were.
        if (c.expected != TC_OK) {
            EXPECT_EQ(dt.date, original.date);
            EXPECT_EQ(dt.time, original.time);
        }
    }
}

}  // namespace
