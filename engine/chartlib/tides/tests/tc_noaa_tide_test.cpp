/*
 * Asks for tides of one in-memory work record as a single value, an evenly spaced series and a
 * day's extremes, then recomputes each answer through the lower-level harmonic and subordinate
 * routines. Queries take a packed local date and time. The direct calls take seconds, and the
 * primary height routine also needs them moved to station time first. The fixture's setup makes a
 * primary station; a test turns it into a subordinate's reference before asking for subordinate
 * tides. Refusals are checked too: bad steps, short buffers, impossible dates and absent offsets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_noaa_tide.h"
#include "engine/chartlib/tides/tc_secondary_tide.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_test_constants.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

using tc_test::kMeridian;

// A harmonic station of M2 and S2 in UTC-5 queried by a caller in UTC-4
// (the reference offset is 0 for primaries, so the same work record serves
// as a subordinate's reference in the subordinate tests).
class TcNoaaTideTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<tag_BPTable>();
        constituents_[0] = TideConstituent_tag{0x2000, 1200, 0};
        constituents_[1] = TideConstituent_tag{0x3000, 400, 1};
        work_.table = table_.get();
        work_.meridian = kMeridian;
        // With the station at UTC-5 and the caller at UTC-4 this is -14400 + 18000 = 3600 s. The
        // record and its station both carry the pair, so change them together.
        work_.localMinusMeridian = kLocalOffset - kMeridian;
        work_.station.z0 = 150;
        work_.station.count = 2;
        // The station borrows this array and the table pointer above is borrowed too; the fixture
        // owns both and must outlive any query on work_.
        work_.station.constituents = constituents_;
        work_.station.meridian = kMeridian;
        work_.station.localMinusMeridian = kLocalOffset - kMeridian;
    }

    // Subordinate offsets: HW +25 min x 1.1 + 0.2 m, LW +40 min x 0.9 - 0.1 m,
    // same meridian as the reference.
    void MakeSubordinate() {
        SecondaryTide_tag& s = work_.secondaryTide;
        // Points back into the same record, so a copy of work_ would still refer to the original's
        // station.
        s.reference = &work_.station;
        s.hwTimeDifference = 25 * 60;
        s.hwHeightDifference = 200;
        // Ratios are fixed point with 65536 as one: 1.1 x 65536 = 72089.6, held as 72090, and 0.9
        // x 65536 = 58982.4, held as 58982.
        s.hwRatio = 72090;  // 1.1
        s.lwTimeDifference = 40 * 60;
        s.lwHeightDifference = -100;
        s.lwRatio = 58982;  // 0.9
        s.meridian = kMeridian;
        s.localMinusMeridian = kLocalOffset - kMeridian;
        // The same six offsets again as floats, ordered time, ratio, height for high water and
        // then for low water. Times here are minutes, not the seconds used above. Keep both sets
        // equal, since the daily query may work from either.
        const float values[6] = {25.0f, 1.1f, 200.0f, 40.0f, 0.9f, -100.0f};
        for (int k = 0; k < 6; ++k) {
            work_.subValues[k] = values[k];
            work_.subPresent[k] = true;
        }
    }

    static int32_t LocalSeconds(uint32_t date, uint32_t time) {
        int32_t secs = 0;
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(ut_date2time(0, date, time, &secs), 0);
        return secs;
    }

    static int64_t SecondsOfDay(uint32_t hhmmss) {
        // 123000 gives 12 x 3600 + 30 x 60 + 0 = 45000. Hours are not limited to 23, so 242700
        // gives 88020, which the series running past midnight relies on.
        return (hhmmss / 10000) * 3600 + (hhmmss / 100 % 100) * 60 + hhmmss % 100;
    }

    // The events of a local date from an event list in local seconds, each
    // rounded to the minute.
    struct DayEvent {
        int32_t type;
        int64_t secondsOfDay;
        float height;
    };
    static std::vector<DayEvent> OnDate(const std::vector<TideSample_tag>& events,
                                        int32_t dayStart) {
        std::vector<DayEvent> out;
        for (const TideSample_tag& e : events) {
            int64_t t = e.time;
            // The second modulo keeps the remainder in 0 to 59 for negative times: -50 leaves 10,
            // not -50. A remainder of 30 rounds down and 31 rounds up.
            const int64_t rest = ((t % 60) + 60) % 60;
            t = rest <= 30 ? t - rest : t + 60 - rest;
            // The date is tested after rounding, so an event at 23:59:40 of the day before counts
            // as 00:00 of this day, and one at 23:59:40 of this day drops out.
            if (t >= dayStart && t < dayStart + 86400 && e.type != kTideNoEvent) {
                out.push_back({e.type, t - dayStart, e.height});
            }
        }
        return out;
    }

    static void ExpectDaily(const TideSample_tag* daily, const std::vector<DayEvent>& expected) {
        size_t j = 0;
        for (int i = 0; i < kTcDailyTideEvents; ++i) {
            // Empty records may stand anywhere in the output, so events are matched by order and
            // not by slot.
            if (daily[i].type == kTideNoEvent) continue;
            // Stops this helper before it reads past the expected events; the calling test still
            // goes on.
            ASSERT_LT(j, expected.size()) << "record " << i;
            EXPECT_EQ(daily[i].type, expected[j].type) << i;
            EXPECT_EQ(daily[i].time % 100, 0) << "rounded to the minute";
            EXPECT_EQ(SecondsOfDay(static_cast<uint32_t>(daily[i].time)), expected[j].secondsOfDay)
                << i;
            EXPECT_NEAR(daily[i].height, expected[j].height, 1e-4) << i;
            ++j;
        }
        // Catches expected events that the daily output left out.
        EXPECT_EQ(j, expected.size());
    }

    static constexpr int64_t kLocalOffset = -4 * 3600;
    std::unique_ptr<tag_BPTable> table_;
    TideConstituent_tag constituents_[2] = {};
    TcGlobals_tag work_{};
    tc_fixed ratios_[kTcMaxRatios] = {};
};

TEST_F(TcNoaaTideTest, Tide_PrimaryIsTheHarmonicHeightAtTheLocalTime) {
    TideSample_tag out{};
    ASSERT_EQ(tc_NOAATide(&work_, true, 150610, 123000, &out), TC_OK);
    const int64_t station = tc_local_to_station(&work_.station, LocalSeconds(150610, 123000));
    // The harmonic routine answers in thousandths, the query in metres.
    EXPECT_NEAR(out.height, compute_primary_tide(&work_.station, station) * 0.001, 1e-6);
    EXPECT_EQ(out.time, 123000);
    EXPECT_EQ(out.type, out.height >= 0 ? kTideAboveDatum : kTideBelowDatum);
}

TEST_F(TcNoaaTideTest, Tide_TypeFollowsTheSignOfTheHeight) {
    // The constituents' 1200 and 400 together stay well below 3000, so the mean level alone
    // decides the sign at any hour.
    work_.station.z0 = -3000;  // everything below datum
    TideSample_tag out{};
    ASSERT_EQ(tc_NOAATide(&work_, true, 150610, 0, &out), TC_OK);
    EXPECT_EQ(out.type, kTideBelowDatum);
    work_.station.z0 = 3000;
    ASSERT_EQ(tc_NOAATide(&work_, true, 150610, 0, &out), TC_OK);
    EXPECT_EQ(out.type, kTideAboveDatum);
}

TEST_F(TcNoaaTideTest, Tide_SubordinateMatchesItsSeries) {
    MakeSubordinate();
    TideSample_tag out{};
    ASSERT_EQ(tc_NOAATide(&work_, false, 150610, 123000, &out), TC_OK);
    TideSample_tag expected{};
    int32_t values[kTcChunkSamples];
    // A one-sample series from the same moment. Unlike the primary height routine, this one takes
    // local seconds directly.
    ASSERT_EQ(TC_compute_secondary_tide_array(&work_.secondaryTide, LocalSeconds(150610, 123000),
                                              180, 1, &expected, values, ratios_),
              TC_OK);
    // Compared exactly: the single value has to be the very number the series gives.
    EXPECT_EQ(out.height, expected.height);
    EXPECT_EQ(out.time, 123000);
}

TEST_F(TcNoaaTideTest, Subordinate_MissingOffsetGivesNoData) {
    MakeSubordinate();
    for (int k = 0; k < 6; ++k) {
        // One offset is withdrawn at a time and put back at the end of the pass, so each refusal
        // comes from a single gap. The hour at step 1 needs 20 samples, which fit the buffer.
        work_.subPresent[k] = false;
        TideSample_tag out[20];
        EXPECT_EQ(tc_NOAATide(&work_, false, 150610, 0, out), TC_NO_DATA) << k;
        EXPECT_EQ(tc_NOAATides(&work_, false, 150610, 0, 1, 1, out, 20), TC_NO_DATA) << k;
        work_.subPresent[k] = true;
    }
}

TEST_F(TcNoaaTideTest, Tides_DayOf480SamplesThreeMinutesApart) {
    std::vector<TideSample_tag> out(480);
    ASSERT_EQ(tc_NOAATides(&work_, true, 150610, 0, 24, 1, out.data(), 480), TC_OK);
    const int64_t first = tc_local_to_station(&work_.station, LocalSeconds(150610, 0));
    for (int i = 0; i < 480; ++i) {
        EXPECT_EQ(SecondsOfDay(static_cast<uint32_t>(out[i].time)), 180 * i) << i;
        EXPECT_EQ(out[i].type, out[i].height >= 0 ? kTideAboveDatum : kTideBelowDatum);
    }
    // First, an inner and last sample. The series may differ from the direct height by up to 1.5
    // mm.
    for (int i : {0, 100, 479}) {
        EXPECT_NEAR(out[i].height, compute_primary_tide(&work_.station, first + 180 * i) * 0.001,
                    0.0015)
            << i;
    }
}

TEST_F(TcNoaaTideTest, Tides_StepSetsCountAndSpacing) {
    struct Case {
        int32_t hours, step, count, spacing;
    };
    // The count is hours x 20 / step with the fraction dropped, and the spacing is 180 s x step: 2
    // hours at step 3 give 40 / 3 = 13 samples, 540 s apart.
    const Case kCases[] = {{1, 1, 20, 180}, {24, 10, 48, 1800}, {2, 3, 13, 540}};
    for (const Case& c : kCases) {
        std::vector<TideSample_tag> out(c.count + 1, TideSample_tag{99, -1, 0.0f});
        ASSERT_EQ(tc_NOAATides(&work_, true, 150610, 233000, c.hours, c.step, out.data(), c.count),
                  TC_OK);
        for (int i = 0; i < c.count; ++i) {
            // The time of day counts on past midnight.
            EXPECT_EQ(SecondsOfDay(static_cast<uint32_t>(out[i].time)),
                      SecondsOfDay(233000) + c.spacing * i);
        }
        EXPECT_EQ(out[c.count].type, 99) << "nothing past the count";
    }
}

TEST_F(TcNoaaTideTest, Tides_RefusesBadStepsAndShortBuffers) {
    struct Case {
        int32_t hours, step, capacity;
    };
    const Case kCases[] = {
        {24, 0, 480},                 // step 0
        {24, -1, 480},                // a negative step would give -480 samples
        {0, 1, 480},                  // no sample
        {-2, 1, 480},  {24, 1, 479},  // the buffer is one short
    };
    for (const Case& c : kCases) {
        std::vector<TideSample_tag> out(480, TideSample_tag{99, -1, 0.0f});
        EXPECT_EQ(tc_NOAATides(&work_, true, 150610, 0, c.hours, c.step, out.data(), c.capacity),
                  TC_BAD_STEP)
            << c.hours << " " << c.step << " " << c.capacity;
        EXPECT_EQ(out[0].type, 99) << "nothing written";
    }
}

TEST_F(TcNoaaTideTest, BadDatesAreConversionFailures) {
    TideSample_tag out[kTcDailyTideEvents];
    // Dates are packed DDMMYY, so these are a 32nd of January, a 13th month and a zero date. The
    // series asks for 20 / 4 = 5 samples, so neither step nor capacity is at fault.
    EXPECT_EQ(tc_NOAATide(&work_, true, 320110, 0, out), TC_DATE_CONVERSION);
    EXPECT_EQ(tc_NOAATides(&work_, true, 311310, 0, 1, 4, out, 5), TC_DATE_CONVERSION);
    EXPECT_EQ(tc_NOAADailyTides(&work_, true, 0, out), TC_DATE_CONVERSION);
    for (const TideSample_tag& e : out) EXPECT_EQ(e.type, kTideNoEvent);
}

TEST_F(TcNoaaTideTest, Daily_PrimaryGivesTheDaysExtremesRoundedToTheMinute) {
    TideSample_tag daily[kTcDailyTideEvents];
    ASSERT_EQ(tc_NOAADailyTides(&work_, true, 150610, daily), TC_OK);
    const int32_t dayStart = LocalSeconds(150610, 0);
    // Extremes come about six hours apart, so eight of them from 21:00 the evening before reach
    // past the end of the day.
    std::vector<TideSample_tag> events(8);
    ASSERT_EQ(TC_next_primary_tides(&work_.station, dayStart - 3 * 3600, events.data(), 8, ratios_),
              TC_OK);
    const std::vector<DayEvent> expected = OnDate(events, dayStart);
    // Keeps the comparison from passing on an empty list.
    ASSERT_GE(expected.size(), 3u);
    ExpectDaily(daily, expected);
}

TEST_F(TcNoaaTideTest, Daily_SubordinateWithAllOffsetsUsesItsOwnEvents) {
    MakeSubordinate();
    TideSample_tag daily[kTcDailyTideEvents];
    ASSERT_EQ(tc_NOAADailyTides(&work_, false, 150610, daily), TC_OK);
    const int32_t dayStart = LocalSeconds(150610, 0);
    std::vector<TideSample_tag> events(8);
    // The search starts 15 minutes before midnight less the larger time
    // difference (40 minutes), so that no event of the day is missed.
    ASSERT_EQ(TC_next_secondary_tides(&work_.secondaryTide, dayStart - 900 - 2400, events.data(), 8,
                                      ratios_),
              TC_OK);
    ExpectDaily(daily, OnDate(events, dayStart));
}

TEST_F(TcNoaaTideTest, Daily_SubordinateMissingAnOffsetCorrectsReferenceEvents) {
    MakeSubordinate();
    // The high-water offsets stay complete, so high waters can still be derived from the
    // reference, where the single and series queries would refuse.
    work_.subPresent[kSubLwHeight] = false;  // low waters cannot be given
    TideSample_tag daily[kTcDailyTideEvents];
    ASSERT_EQ(tc_NOAADailyTides(&work_, false, 150610, daily), TC_OK);

    const int32_t dayStart = LocalSeconds(150610, 0);
    std::vector<TideSample_tag> events(8);
    ASSERT_EQ(TC_next_primary_tides(&work_.station, dayStart - 3 * 3600, events.data(), 8, ratios_),
              TC_OK);
    for (TideSample_tag& e : events) {
        if (e.type == kTideHighWater) {
            // Shifted before the date is tested: a reference high water at 23:40 the evening
            // before becomes 00:05 and belongs to this day. A height of 1.0 m becomes 1.1 + 0.2 =
            // 1.3 m.
            e.time += 25 * 60;
            e.height = static_cast<float>(1.1f * e.height + 200.0f * 0.001);
        } else {
            e.type = kTideNoEvent;
        }
    }
    const std::vector<DayEvent> expected = OnDate(events, dayStart);
    ASSERT_GE(expected.size(), 1u);
    ExpectDaily(daily, expected);
}

}  // namespace
