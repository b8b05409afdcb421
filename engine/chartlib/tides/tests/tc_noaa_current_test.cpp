/*
 * Tests current predictions for a loaded station: single values, evenly spaced series and the
 * events of one day, for reversing and rotary stations and for subordinates derived from a
 * reference. The fixture gives each series a single S2 constituent, which repeats every 12 hours,
 * so times and speeds can be worked out by hand. MakeRotary and MakeSubordinate extend that setup
 * before a call. Other expected values come from the lower-level functions, with StationTime
 * converting local dates to their clock. Three clocks are involved: UTC, the station meridian at
 * UTC-5 and the caller at UTC-4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_current.h"
#include "engine/chartlib/tides/tc_noaa_current.h"
#include "engine/chartlib/tides/tc_rotary.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_test_constants.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

using tc_test::kMeridian;
using tc_test::kS2;
constexpr int64_t kLocalOffset = -4 * 3600;  // the caller UTC-4
// Station directions are held in minutes of arc, so 40 degrees is 2400; the samples returned by
// the tc_NOAA calls are in degrees.
constexpr uint16_t kFloodMinutes = 40 * 60;
constexpr uint16_t kEbbMinutes = 220 * 60;
constexpr uint32_t kDateMarch2000 = 150300;  // 15 March 2000
constexpr uint16_t kReversing = 0x00;
constexpr uint16_t kRotaryNorthEast = 0x08;
constexpr uint16_t kKindOne = 0x04;

// Splits a signed HHMMSS value. The sign is taken off first so that the digits divide cleanly:
// -3000 gives -1800. Negative times occur for daily events before local midnight. Widening before
// the negation keeps INT32_MIN from overflowing.
int64_t SecondsOfDay(int32_t hhmmss) {
    const int64_t sign = hhmmss < 0 ? -1 : 1;
    const int64_t v = hhmmss < 0 ? -static_cast<int64_t>(hhmmss) : hhmmss;
    return sign * ((v / 10000) * 3600 + (v / 100 % 100) * 60 + v % 100);
}

// Offset 0 gives plain calendar seconds on whatever clock the date was written in; the callers
// apply the zones themselves.
int32_t LocalSeconds(uint32_t date, uint32_t time) {
    int32_t secs = 0;
    EXPECT_EQ(ut_date2time(0, date, time, &secs), 0);
    return secs;
}

// Owns the storage that work_ points into: the table, both constituent arrays and, for the rotary
// and subordinate records, the station members of work_ itself. A copy of work_ would still point
// into this object.
class TcNoaaCurrentTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<tag_BPTable>();
        work_.table = table_.get();
        work_.isCurrent = 1;
        work_.typeWord = kReversing;
        work_.meridian = kMeridian;
        // -14400 - (-18000) = 3600: the caller's clock runs one hour ahead of the station's.
        work_.localMinusMeridian = kLocalOffset - kMeridian;
        Series(&work_.station, north_);
        Series(&work_.second, east_);
    }

    // With a zero mean and one constituent the current is a pure cosine. Only the pointer to the
    // constituents is kept, so the array must outlive the station.
    void Series(TideStation_tag* s, const TideConstituent_tag* constituents) {
        s->z0 = 0;
        s->count = 1;
        s->constituents = constituents;
        s->meridian = kMeridian;
        s->localMinusMeridian = kLocalOffset - kMeridian;
        s->floodDirection = kFloodMinutes;
        s->ebbDirection = kEbbMinutes;
    }

    // The type word has to change together with the rotary record, because tc_NOAACurrent takes
    // the kind from work_ and not from an argument.
    void MakeRotary() {
        work_.typeWord = kRotaryNorthEast;
        work_.rotary = RotaryStation_tag{&work_.station, &work_.second, 0, 0, 10800};
    }

    // Differences in minutes (slack before flood, max flood, slack before
    // ebb, max ebb), ratios and directions as the loader keeps them.
    void MakeSubordinate(const float minutes[4], float floodRatio, float ebbRatio,
                         bool complete = true) {
        // The same values are stored twice, converted here and raw in subValues. Minutes become
        // seconds, ratios 16.16 fixed point (1.5 gives 98304) and directions minutes of arc (30
        // degrees gives 1800).
        SecondaryCurrent_tag& s = work_.secondaryCurrent;
        s.reference = &work_.station;
        s.slackBeforeFloodDifference = static_cast<int32_t>(minutes[0] * 60);
        s.maxFloodDifference = static_cast<int32_t>(minutes[1] * 60);
        s.slackBeforeEbbDifference = static_cast<int32_t>(minutes[2] * 60);
        s.maxEbbDifference = static_cast<int32_t>(minutes[3] * 60);
        s.floodRatio = static_cast<tc_fixed>(std::lround(floodRatio * 65536.0));
        s.ebbRatio = static_cast<tc_fixed>(std::lround(ebbRatio * 65536.0));
        s.floodDirection = 30 * 60;
        s.ebbDirection = 200 * 60;
        s.meridian = kMeridian;
        s.localMinusMeridian = kLocalOffset - kMeridian;
        // The order has to follow the kSub indexes, since the loop copies by position.
        const float values[kSubValues] = {minutes[0], minutes[1], minutes[2], minutes[3],
                                          floodRatio, ebbRatio,   30.0f,      200.0f};
        for (int k = 0; k < kSubValues; ++k) {
            work_.subValues[k] = values[k];
            work_.subPresent[k] = true;
        }
        // Only the raw copy is cleared; secondaryCurrent keeps its converted difference. Zero
        // could also be a real difference, so subPresent is what marks the value as missing.
        if (!complete) {
            work_.subPresent[kSubMaxEbbTime] = false;
            work_.subValues[kSubMaxEbbTime] = 0.0f;
        }
    }

    // Station seconds of a local date and time.
    static int64_t StationTime(uint32_t date, uint32_t time) {
        // Takes off the caller's one-hour lead, then moves the origin to 2000: 12:00 local becomes
        // 11:00 station time.
        return LocalSeconds(date, time) - (kLocalOffset - kMeridian) - kTcEpoch2000;
    }

    std::unique_ptr<tag_BPTable> table_;
    TcGlobals_tag work_{};
    // Amplitudes are in thousandths, so north peaks at 2.0 and east at 0.5. East's phase of 0x4000
    // is a quarter turn, which puts its peak 3 hours after north's and makes the rotary current
    // trace an ellipse.
    TideConstituent_tag north_[1] = {{0, 2000, kS2}};
    TideConstituent_tag east_[1] = {{0x4000, 500, kS2}};
};

TEST_F(TcNoaaCurrentTest, SingleCurrent_KeepsRequestedTimeAndGivesDegrees) {
    CurrentSample_tag out{};
    // Here true selects the reference station. The series and daily calls use their flag the other
    // way round: true selects the subordinate.
    ASSERT_EQ(tc_NOAACurrent(&work_, true, kDateMarch2000, 120000, &out), TC_OK);
    const int32_t expected =
        compute_primary_current(&work_.station, StationTime(kDateMarch2000, 120000));
    EXPECT_FLOAT_EQ(out.speed, static_cast<float>(expected) * 0.001f);
    EXPECT_EQ(out.time, 120000);
    EXPECT_EQ(out.type, expected < 0 ? kCurrentEbb : kCurrentFlood);
    EXPECT_FLOAT_EQ(out.direction, expected < 0 ? 220.0f : 40.0f);
    // 12:00 local is 11:00 station time: 330 degrees into the S2 cycle.
    EXPECT_NEAR(out.speed, 2.0 * std::cos(330.0 * M_PI / 180.0), 0.003);
}

TEST_F(TcNoaaCurrentTest, UnsupportedKindsAndMissingValues_AreRefused) {
    CurrentSample_tag out[20] = {};
    // The single call reads the kind from work_ and answers TC_UNSUPPORTED; the series call gets
    // it as an argument and answers TC_IMPOSSIBLE.
    work_.typeWord = kKindOne;
    EXPECT_EQ(tc_NOAACurrent(&work_, true, kDateMarch2000, 120000, out), TC_UNSUPPORTED);
    EXPECT_EQ(tc_NOAACurrents(&work_, false, kKindOne, kDateMarch2000, 120000, 1, 1, out, 20),
              TC_IMPOSSIBLE);
    // Put back so that the refusals below come from the missing value and not from the kind.
    work_.typeWord = kReversing;

    const float minutes[4] = {10, 20, 30, 40};
    MakeSubordinate(minutes, 1.0f, 1.0f, false);
    EXPECT_EQ(tc_NOAACurrent(&work_, false, kDateMarch2000, 120000, out), TC_NO_DATA);
    EXPECT_EQ(tc_NOAACurrents(&work_, true, kReversing, kDateMarch2000, 120000, 1, 1, out, 20),
              TC_NO_DATA);
    // A rotary kind without its second component loaded is refused, not run.
    EXPECT_EQ(
        tc_NOAACurrents(&work_, false, kRotaryNorthEast, kDateMarch2000, 120000, 1, 1, out, 20),
        TC_IMPOSSIBLE);
}

TEST_F(TcNoaaCurrentTest, Series_CountSpacingAndEbbSigns) {
    struct Case {
        int32_t hours;
        int32_t step;
        int32_t capacity;
        uint32_t expected;
        int32_t count;
    };
    // Steps are units of 3 minutes, so the count is hours * 3600 / (step * 180), rounded down: 2
    // hours at step 3 give 7200 / 540 = 13. A buffer one record short, 479 for 480, is refused
    // instead of getting a shortened series.
    const Case kCases[] = {
        {1, 1, 20, TC_OK, 20},      {24, 1, 480, TC_OK, 480},    {2, 3, 20, TC_OK, 13},
        {1, 0, 20, TC_BAD_STEP, 0}, {1, -1, 20, TC_BAD_STEP, 0}, {24, 1, 479, TC_BAD_STEP, 0},
        {0, 1, 20, TC_BAD_STEP, 0},
    };
    for (const Case& c : kCases) {
        // One record more than the largest count, so out[c.count] exists in every case and its
        // type 99 reveals a write past the end. In refused cases it shows that record 0 was left
        // alone.
        std::vector<CurrentSample_tag> out(481, CurrentSample_tag{99, 0, 0.0f, 0.0f});
        ASSERT_EQ(tc_NOAACurrents(&work_, false, kReversing, kDateMarch2000, 233000, c.hours,
                                  c.step, out.data(), c.capacity),
                  c.expected)
            << c.hours << " " << c.step;
        for (int32_t i = 0; i < c.count; ++i) {
            // From 23:30 the series reaches midnight after 1800 seconds, at record 10 for step 1.
            // The station time simply keeps adding the offset across the date change.
            const int64_t offset = static_cast<int64_t>(c.step) * 180 * i;
            EXPECT_EQ(out[i].time,
                      ut_addtimeofs(233000, ut_secstotimeofs(static_cast<int32_t>(offset))));
            const int32_t expected = compute_primary_current(
                &work_.station, StationTime(kDateMarch2000, 233000) + offset);
            EXPECT_FLOAT_EQ(out[i].speed, static_cast<float>(expected) * 0.001f);
            EXPECT_FLOAT_EQ(out[i].direction, expected < 0 ? 220.0f : 40.0f);
        }
        // Nothing is written past the count.
        EXPECT_EQ(out[c.count].type, 99);
    }
}

TEST_F(TcNoaaCurrentTest, RotarySeries_GivesDegreesAndNegativeEbbSpeeds) {
    MakeRotary();
    // 24 hours at step 6 are 86400 / 1080 = 80 records, so the series fills the buffer exactly and
    // the loop meets no unwritten record.
    std::vector<CurrentSample_tag> out(80);
    ASSERT_EQ(
        tc_NOAACurrents(&work_, false, kRotaryNorthEast, kDateMarch2000, 0, 24, 6, out.data(), 80),
        TC_OK);
    // The checks in the loop would also pass if one branch were never taken; these flags make sure
    // that the day's two S2 cycles showed both flood and ebb.
    bool sawEbb = false;
    bool sawFlood = false;
    for (const CurrentSample_tag& s : out) {
        EXPECT_GE(s.direction, 0.0f);
        EXPECT_LT(s.direction, 360.0f);
        if (s.type == kCurrentEbb) {
            sawEbb = true;
            EXPECT_LE(s.speed, 0.0f);
        } else {
            ASSERT_EQ(s.type, kCurrentFlood);
            sawFlood = true;
            EXPECT_GE(s.speed, 0.0f);
        }
    }
    EXPECT_TRUE(sawEbb);
    EXPECT_TRUE(sawFlood);
}

TEST_F(TcNoaaCurrentTest, SingleRotaryCurrent_MatchesTheRotarySum) {
    MakeRotary();
    CurrentSample_tag out{};
    ASSERT_EQ(tc_NOAACurrent(&work_, true, kDateMarch2000, 93000, &out), TC_OK);
    // Speed and direction come packed in one 64-bit value, in thousandths and minutes of arc,
    // hence the two scalings below.
    const int64_t packed =
        compute_primary_rotary(&work_.rotary, StationTime(kDateMarch2000, 93000));
    EXPECT_FLOAT_EQ(out.speed, static_cast<float>(tc_rotary_speed(packed)) * 0.001f);
    EXPECT_FLOAT_EQ(out.direction, static_cast<float>(tc_rotary_direction(packed)) / 60.0f);
    EXPECT_EQ(out.time, 93000);
}

TEST_F(TcNoaaCurrentTest, Daily_ReportsTheEventsOfTheLocalDate) {
    CurrentSample_tag out[kTcDailyCurrentEvents] = {};
    ASSERT_EQ(tc_NOAADailyCurrents(&work_, false, kReversing, kDateMarch2000, out), TC_OK);
    // S2 in UTC-5 seen from UTC-4: maxima at 01:00, 13:00 (flood), 07:00,
    // 19:00 (ebb) local; slacks 3 hours after each.
    const int64_t dayStart = LocalSeconds(kDateMarch2000, 0);
    std::vector<CurrentSample_tag> events(kTcDailyCurrentEvents);
    // The expected events come straight from the search, started 15 minutes before local midnight.
    // Its times are local seconds, so they compare directly with dayStart.
    ASSERT_EQ(TC_next_primary_currents(&work_.station, static_cast<int32_t>(dayStart - 900),
                                       events.data(), kTcDailyCurrentEvents,
                                       tc_table_area(table_.get())->ratios),
              TC_OK);
    int onDate = 0;
    for (int i = 0; i < kTcDailyCurrentEvents; ++i) {
        const int64_t t = events[i].time;
        // Rounds to the whole minute, 30 seconds going down and 31 going up. This comes before the
        // date check, so 23:59:45 of the evening before becomes 00:00 and counts for the date.
        const int64_t rounded = (t % 60) <= 30 ? t - t % 60 : t + 60 - t % 60;
        const int64_t sinceMidnight = rounded - dayStart;
        // The time is checked for events off the date too, where it is negative or reaches 24
        // hours; such records lose their type but keep their time.
        EXPECT_EQ(SecondsOfDay(out[i].time), sinceMidnight) << i;
        if (sinceMidnight >= 0 && sinceMidnight < 86400) {
            ++onDate;
            EXPECT_EQ(out[i].type, events[i].type) << i;
            EXPECT_FLOAT_EQ(out[i].direction, events[i].direction / 60.0f);
        } else {
            EXPECT_EQ(out[i].type, kCurrentNoEvent) << i;
        }
    }
    // Maxima at 01:00, 07:00, 13:00 and 19:00, slacks at 04:00, 10:00, 16:00 and 22:00.
    EXPECT_EQ(onDate, 8);
    EXPECT_EQ(out[0].type, kCurrentMaxFlood);
    EXPECT_NEAR(static_cast<double>(SecondsOfDay(out[0].time)), 3600.0, 60.0);
}

TEST_F(TcNoaaCurrentTest, DailySubordinateWithAMissingDifference_FallsBackToTheReference) {
    const float minutes[4] = {-10, 30, 15, 45};
    MakeSubordinate(minutes, 1.5f, 0.5f, false);  // maximum ebb difference missing
    CurrentSample_tag reference[kTcDailyCurrentEvents] = {};
    ASSERT_EQ(tc_NOAADailyCurrents(&work_, false, kReversing, kDateMarch2000, reference), TC_OK);
    CurrentSample_tag out[kTcDailyCurrentEvents] = {};
    ASSERT_EQ(tc_NOAADailyCurrents(&work_, true, kReversing, kDateMarch2000, out), TC_OK);

    int slacks = 0;
    int floods = 0;
    for (int i = 0; i < kTcDailyCurrentEvents; ++i) {
        const CurrentSample_tag& r = reference[i];
        const CurrentSample_tag& e = out[i];
        // A maximum ebb cannot be placed without its difference, so its slot is emptied. A slot
        // already empty in the reference stays empty: the shift does not bring in events of
        // neighbouring days.
        if (r.type == kCurrentNoEvent || r.type == kCurrentMaxEbb) {
            EXPECT_EQ(e.type, kCurrentNoEvent) << i;
            continue;
        }
        // Each event type has its own shift: the slack before flood at 10:00 moves back to 09:50,
        // the maximum flood at 01:00 on to 01:30.
        const int64_t minutesMoved =
            r.type == kCurrentMaxFlood ? 30 : (r.type == kCurrentSlackBeforeFlood ? -10 : 15);
        const int64_t moved = SecondsOfDay(r.time) + minutesMoved * 60;
        if (moved < 0 || moved >= 86400) {
            EXPECT_EQ(e.type, kCurrentNoEvent) << i;
            continue;
        }
        EXPECT_EQ(e.type, r.type) << i;
        EXPECT_EQ(SecondsOfDay(e.time), moved) << i;
        if (r.type == kCurrentMaxFlood) {
            ++floods;
            EXPECT_FLOAT_EQ(e.direction, 30.0f);
            EXPECT_FLOAT_EQ(e.speed, r.speed * 1.5f);
        } else {
            ++slacks;
            // A slack has no direction, which is reported as -1.
            EXPECT_FLOAT_EQ(e.direction, -1.0f);
        }
    }
    // Floods at 01:30 and 13:30 and slacks at 04:15, 09:50, 16:15 and 21:50 stay on the date. The
    // counts catch a run in which the loop skipped every event.
    EXPECT_EQ(floods, 2);
    EXPECT_EQ(slacks, 4);
}

// Weak floods and ebbs are events the reference search reports; an hourly
// record type is none.
TEST_F(TcNoaaCurrentTest, DailySecondary_RefusesTypesThatAreNoEvents) {
    CurrentSample_tag out[kTcDailyCurrentEvents];
    // The call takes these records as input, so every slot first gets an accepted type and slot 3
    // alone can cause the refusal.
    for (CurrentSample_tag& e : out) e = CurrentSample_tag{kCurrentNoEvent, 0, 0.0f, 0.0f};
    out[3].type = kCurrentNone;
    EXPECT_EQ(tc_NOAADailySecondaryCurrents(&work_, kDateMarch2000, out), TC_IMPOSSIBLE);
}

TEST_F(TcNoaaCurrentTest, DailySubordinateWithAllValues_UsesTheSubordinateEvents) {
    const float minutes[4] = {60, 60, 60, 60};
    MakeSubordinate(minutes, 2.0f, 2.0f);
    CurrentSample_tag out[kTcDailyCurrentEvents] = {};
    ASSERT_EQ(tc_NOAADailyCurrents(&work_, true, kReversing, kDateMarch2000, out), TC_OK);
    // The search starts an hour earlier, so the slack at 23:00 of the day
    // before comes first and is no event of this date; the reference's
    // maximum flood at 01:00 local arrives an hour later.
    EXPECT_EQ(out[0].type, kCurrentNoEvent);
    ASSERT_EQ(out[1].type, kCurrentMaxFlood);
    // 01:00 plus 60 minutes is 02:00, or 7200 seconds, and the ratio of 2.0 doubles the flood from
    // 2.0 to 4.0.
    EXPECT_NEAR(static_cast<double>(SecondsOfDay(out[1].time)), 7200.0, 120.0);
    EXPECT_NEAR(out[1].speed, 4.0f, 0.02f);
    EXPECT_FLOAT_EQ(out[1].direction, 30.0f);
}

TEST_F(TcNoaaCurrentTest, DailyRotary_ReportsMaximaAndMinimaInDegrees) {
    MakeRotary();
    CurrentSample_tag out[kTcDailyCurrentEvents] = {};
    ASSERT_EQ(tc_NOAADailyCurrents(&work_, false, kRotaryNorthEast, kDateMarch2000, out), TC_OK);
    // The ellipse's flood maximum (north) at 01:00 local, the minimum before
    // ebb (east) at 04:00, the ebb maximum (south) at 07:00, ...
    struct Expected {
        // This ellipse never drops to zero speed, so the slack types mark its minima, and unlike
        // true slacks they carry a direction.
        int32_t type;
        int64_t secondsOfDay;
        float direction;
    };
    const Expected kExpected[] = {
        {kCurrentMaxFlood, 3600, 0.0f},  {kCurrentSlackBeforeEbb, 14400, 90.0f},
        {kCurrentMaxEbb, 25200, 180.0f}, {kCurrentSlackBeforeFlood, 36000, 270.0f},
        {kCurrentMaxFlood, 46800, 0.0f},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].type, kExpected[i].type) << i;
        EXPECT_NEAR(static_cast<double>(SecondsOfDay(out[i].time)), kExpected[i].secondsOfDay, 60.0)
            << i;
        const float off = std::fabs(out[i].direction - kExpected[i].direction);
        // Directions wrap at 360: 359.8 against an expected 0 gives a difference of 359.8 but is
        // only 0.2 degrees off.
        EXPECT_TRUE(off < 0.5f || off > 359.5f) << i << " " << out[i].direction;
    }
}

TEST_F(TcNoaaCurrentTest, DailySubordinateRotary_MovesTheEventsAndTakesItsDirections) {
    MakeRotary();
    const float minutes[4] = {60, 60, 60, 60};
    MakeSubordinate(minutes, 0.5f, 0.5f);
    CurrentSample_tag out[kTcDailyCurrentEvents] = {};
    ASSERT_EQ(tc_NOAADailyCurrents(&work_, true, kRotaryNorthEast, kDateMarch2000, out), TC_OK);
    // The reference's flood maximum at 01:00 local and ebb maximum at 07:00
    // arrive an hour later, at half speed, in the subordinate's directions.
    const CurrentSample_tag* flood = nullptr;
    const CurrentSample_tag* ebb = nullptr;
    // Iterating by reference lets flood and ebb point into out itself, and the null checks keep
    // the first event of each type.
    for (const CurrentSample_tag& e : out) {
        if (e.type == kCurrentMaxFlood && flood == nullptr) flood = &e;
        if (e.type == kCurrentMaxEbb && ebb == nullptr) ebb = &e;
    }
    ASSERT_NE(flood, nullptr);
    ASSERT_NE(ebb, nullptr);
    EXPECT_NEAR(static_cast<double>(SecondsOfDay(flood->time)), 7200.0, 120.0);
    EXPECT_NEAR(flood->speed, 1.0f, 0.01f);
    EXPECT_NEAR(flood->direction, 30.0f, 0.1f);
    EXPECT_NEAR(static_cast<double>(SecondsOfDay(ebb->time)), 28800.0, 120.0);
    EXPECT_NEAR(ebb->direction, 200.0f, 0.1f);
}

TEST_F(TcNoaaCurrentTest, PrimaryRotaryCurrent_SamplesTheGivenInstant) {
    MakeRotary();
    const int32_t utc = LocalSeconds(kDateMarch2000, 170000);  // 17:00 UTC = 12:00 station time
    CurrentSample_tag out{};
    ASSERT_EQ(tc_NOAAPrimaryRotaryCurrent(&work_, 0, utc, &out), TC_OK);
    // utc is a true instant, so only the meridian is added. StationTime would be wrong here, as it
    // expects a date on the caller's clock.
    const int64_t packed = compute_primary_rotary(&work_.rotary, utc + kMeridian - kTcEpoch2000);
    EXPECT_FLOAT_EQ(out.speed, static_cast<float>(tc_rotary_speed(packed)) * 0.001f);
    EXPECT_FLOAT_EQ(out.direction, static_cast<float>(tc_rotary_direction(packed)) / 60.0f);
    // The time comes back on the station's clock, not as the caller's 13:00.
    EXPECT_EQ(out.time, 120000);
    // 12:00 station time is a whole number of S2 periods: flood maximum north.
    EXPECT_NEAR(out.speed, 2.0f, 0.003f);
}

TEST_F(TcNoaaCurrentTest, ExtremeStationValues_GiveWellFormedOutput) {
    // Saturating amplitudes, any constituent row, huge or opposite time
    // differences and ratios: every method still ends with a status and
    // records of the documented types.
    std::mt19937 random(20240611);
    TideConstituent_tag first[8];
    TideConstituent_tag second[8];
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 8; ++k) {
            first[k] = TideConstituent_tag{static_cast<tc_fixed>(random() % 0x10000),
                                           static_cast<uint16_t>(random() % 65536),
                                           static_cast<uint16_t>(random() % 140)};
            second[k] = TideConstituent_tag{static_cast<tc_fixed>(random() % 0x10000),
                                            static_cast<uint16_t>(random() % 65536),
                                            static_cast<uint16_t>(random() % 140)};
        }
        work_.station.constituents = first;
        work_.station.count = 8;
        // Covers the whole int16_t range: a draw of 0 gives -32768 and one of 65535 gives 32767.
        work_.station.z0 = static_cast<int16_t>(random() % 65536 - 32768);
        // Alternates each round while the ebb difference is missing in rounds 0 and 3, so the six
        // rounds meet all four combinations.
        work_.station.speedSquared = round % 2;
        work_.second.constituents = second;
        work_.second.count = 8;
        // 1e7 minutes are 600,000,000 seconds, which still fits the int32_t that MakeSubordinate
        // converts to.
        const float minutes[4] = {
            static_cast<float>(static_cast<int32_t>(random() % 200000) - 100000),
            static_cast<float>(static_cast<int32_t>(random() % 2000) - 1000), 1e7f, -1e7f};
        MakeSubordinate(minutes, static_cast<float>(random() % 1000) / 10.0f, -3.5f,
                        round % 3 != 0);
        // Filled in directly and not through MakeRotary, so that the angles can be random too;
        // 21600 minutes of arc are a full circle.
        work_.rotary = RotaryStation_tag{
            &work_.station, &work_.second, static_cast<uint16_t>(random() % 21600),
            static_cast<uint16_t>(random() % 21600), static_cast<uint16_t>(random() % 21600)};
        // 0x0C sets the bits of kKindOne and kRotaryNorthEast together.
        for (uint16_t word : {kReversing, kRotaryNorthEast, static_cast<uint16_t>(0x0C)}) {
            work_.typeWord = word;
            for (bool secondary : {false, true}) {
                std::vector<CurrentSample_tag> series(40);
                CurrentSample_tag daily[kTcDailyCurrentEvents];
                CurrentSample_tag single{};
                // The negated flag makes all three calls work on the same station. Two hours at
                // step 1 give 40 records, exactly the size of series.
                const uint32_t statuses[] = {
                    tc_NOAACurrent(&work_, !secondary, kDateMarch2000, 120000, &single),
                    tc_NOAACurrents(&work_, secondary, word, kDateMarch2000, 120000, 2, 1,
                                    series.data(), 40),
                    tc_NOAADailyCurrents(&work_, secondary, word, kDateMarch2000, daily),
                };
                for (uint32_t status : statuses) {
                    EXPECT_TRUE(status == TC_OK || status == TC_NO_DATA ||
                                status == TC_DATE_RANGE || status == TC_IMPOSSIBLE)
                        << std::hex << status;
                }
                // Daily records are checked whatever the status, so even a refusal has to leave an
                // accepted type in every slot. The series is checked only after TC_OK.
                for (const CurrentSample_tag& e : daily)
                    EXPECT_TRUE(e.type <= 5 || e.type == kCurrentNoEvent);
                if (statuses[1] == TC_OK) {
                    for (const CurrentSample_tag& e : series)
                        EXPECT_TRUE(e.type <= 5 || e.type == kCurrentNoEvent);
                }
            }
        }
    }
}

}  // namespace
