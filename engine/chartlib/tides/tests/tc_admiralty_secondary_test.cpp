/*
 * Checks how the Admiralty method derives a secondary port's tides from a standard port's: single
 * events first, then heights at a time, series and daily lists. The fixture builds one synthetic
 * standard port with zero differences, and the tests overwrite the differences, levels or seasonal
 * changes they need before calling the predictor. Expected values are worked by hand or taken from
 * the standard port itself, which tc_BATide and tc_BADailyTides select with 1 as their second
 * argument, the secondary port with 0. Times are packed HHMMSS and may be negative or pass 240000
 * when an event leaves its day.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

constexpr uint32_t kDate = 100620;  // 2020-06-10

// Takes minutes but returns whole seconds, the unit of the stored time differences: -20 gives
// -1200.
int32_t Minutes(double m) { return static_cast<int32_t>(std::lround(m * 60.0)); }

// A standard port (M2, S2, K1, O1; levels MHWS 5.0, MHWN 4.0, MLWN 1.5,
// MLWS 0.5) with a secondary port whose differences each test sets.
class BaSecondaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<tag_BPTable>();
        ba_InitPort(&port_, table_.get());
        port_.meanLevel[0] = 2.8f;
        const float phases[4] = {200.0f, 240.0f, 100.0f, 80.0f};
        const float amplitudes[4] = {1.5f, 0.5f, 0.15f, 0.12f};
        for (int k = 0; k < 4; ++k) {
            port_.phase[k][0] = phases[k];
            port_.amplitude[k][0] = amplitudes[k];
        }
        const float levels[4] = {5.0f, 4.0f, 1.5f, 0.5f};
        for (int k = 0; k < 4; ++k) {
            port_.levels[k] = levels[k];
        }
        SetTimes(0, 0, 0, 0);
        SetHeights(0.0f, 0.0f, 0.0f, 0.0f);
        // Prepares the port for kDate; a test that predicts for another date calls it again with
        // that date. A failed assertion here keeps the test body from running.
        ASSERT_EQ(tc_GetTideParamByDate(&port_, kDate, 0), TC_OK);
    }
    // Single differences (minutes) for high and low water; the standard times
    // of the two-times form.
    void SetTimes(double hw, double lw, double hw2, double lw2, double t1 = 0, double t2 = 360,
                  double lt1 = 0, double lt2 = 360) {
        // Arguments are minutes, the port stores seconds: a difference of 30 is kept as 1800.
        // Without two standard times only the first difference of each kind acts, so such tests
        // pass 0 for the second.
        float* t = port_.secTimes;
        t[kBaHwTime1] = static_cast<float>(t1 * 60);
        t[kBaHwDiff1] = static_cast<float>(hw * 60);
        t[kBaHwTime2] = static_cast<float>(t2 * 60);
        t[kBaHwDiff2] = static_cast<float>(hw2 * 60);
        t[kBaLwTime1] = static_cast<float>(lt1 * 60);
        t[kBaLwDiff1] = static_cast<float>(lw * 60);
        t[kBaLwTime2] = static_cast<float>(lt2 * 60);
        t[kBaLwDiff2] = static_cast<float>(lw2 * 60);
    }
    void SetHeights(float mhws, float mhwn, float mlwn, float mlws) {
        port_.secHeights[kBaMHWS] = mhws;
        port_.secHeights[kBaMHWN] = mhwn;
        port_.secHeights[kBaMLWN] = mlwn;
        port_.secHeights[kBaMLWS] = mlws;
    }

    std::unique_ptr<tag_BPTable> table_;
    BaPort_tag port_{};
};

// --- Converting one event ---------------------------------------------------

TEST_F(BaSecondaryTest, EventConversionInterpolatesHeightDifferencesBetweenLevels) {
    SetTimes(30, -20, 0, 0);
    SetHeights(0.4f, 0.2f, 0.1f, -0.1f);
    struct Case {
        uint8_t type;
        int32_t time;
        float height;
        int32_t expectedTime;
        float expectedHeight;
    };
    // A moved event keeps its packed time relative to the given day: 23:35 plus 30 minutes is
    // 240500, and 00:10 less 20 minutes is -1000, meaning ten minutes before midnight.
    const Case kCases[] = {
        // 4.6 + 0.2 + (0.4 - 0.2) / (5.0 - 4.0) x (4.6 - 4.0)
        {kTideHighWater, 120000, 4.6f, 123000, 4.92f},
        {kTideHighWater, 10000, 5.0f, 13000, 5.4f},    // at MHWS: the MHWS difference
        {kTideHighWater, 233500, 4.0f, 240500, 4.2f},  // at MHWN, moved into the next day
        // 1.0 - 0.1 + (0.1 + 0.1) / (1.5 - 0.5) x (1.0 - 0.5)
        {kTideLowWater, 180000, 1.0f, 174000, 1.0f},
        {kTideLowWater, 1000, 0.5f, -1000, 0.4f},  // at MLWS, moved into the previous day
    };
    for (const Case& c : kCases) {
        TideSample_tag e{c.type, c.time, c.height};
        // Runs first because it can turn an event into kTideNoEvent, which tc_GetBABigSec then
        // answers with TC_NO_DATA, as MissingOrUnusableDifferences shows.
        tc_SetBASecHeight(&port_, &e);
        ASSERT_EQ(tc_GetBABigSec(&port_, kDate, &e), TC_OK) << c.time;
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.time, c.expectedTime) << c.time;
        EXPECT_NEAR(e.height, c.expectedHeight, 1e-5) << c.time;
    }
}

TEST_F(BaSecondaryTest, OnlySpringDifferencesServeHighAndLowWaters) {
    SetTimes(0, 0, 0, 0);
    SetHeights(0.4f, ba_NoValue(), ba_NoValue(), -0.1f);
    // One straight line from (MLWS 0.5, -0.1) to (MHWS 5.0, +0.4).
    auto expected = [](double h) { return h - 0.1 + 0.5 / 4.5 * (h - 0.5); };
    // The same line has to serve both kinds at each height: 3.0 becomes 3.0 - 0.1 + 0.278, about
    // 3.178, whether the event is high or low.
    for (uint8_t type : {uint8_t{kTideHighWater}, uint8_t{kTideLowWater}}) {
        for (float h : {4.6f, 1.0f, 3.0f}) {
            TideSample_tag e{type, 120000, h};
            tc_SetBASecHeight(&port_, &e);
            ASSERT_EQ(e.type, type);
            ASSERT_EQ(tc_GetBABigSec(&port_, kDate, &e), TC_OK);
            EXPECT_NEAR(e.height, expected(h), 1e-5) << int{type} << " " << h;
        }
    }
}

TEST_F(BaSecondaryTest, MissingOrUnusableDifferences) {
    // Only one neap difference missing: that kind of event has no value.
    SetHeights(0.4f, ba_NoValue(), 0.1f, -0.1f);
    TideSample_tag high{kTideHighWater, 120000, 4.6f};
    tc_SetBASecHeight(&port_, &high);
    EXPECT_EQ(high.type, kTideNoEvent);
    EXPECT_EQ(tc_GetBABigSec(&port_, kDate, &high), TC_NO_DATA);
    TideSample_tag low{kTideLowWater, 120000, 1.0f};
    tc_SetBASecHeight(&port_, &low);
    EXPECT_EQ(low.type, kTideLowWater);

    // A missing time difference.
    SetHeights(0.4f, 0.2f, 0.1f, -0.1f);
    port_.secTimes[kBaLwDiff1] = ba_NoValue();
    low = {kTideLowWater, 120000, 1.0f};
    EXPECT_EQ(tc_GetBABigSec(&port_, kDate, &low), TC_NO_DATA);
    EXPECT_EQ(low.type, kTideNoEvent);

    // Equal reference levels cannot be interpolated between.
    SetTimes(0, 0, 0, 0);
    // Both levels are now 5.0, so the slope would divide by zero. The result is an error code,
    // unlike TC_NO_DATA, which only reports a missing value.
    port_.levels[kBaMHWN] = port_.levels[kBaMHWS];
    high = {kTideHighWater, 120000, 4.6f};
    EXPECT_EQ(tc_GetBABigSec(&port_, kDate, &high), TC_IMPOSSIBLE);
}

TEST_F(BaSecondaryTest, SeasonalChangesOfBothPortsByTheirMonths) {
    SetTimes(30, 30, 0, 0);
    port_.flags |= kBaFlagSeasonal;
    for (int m = 0; m < 12; ++m) {
        // Months count from 0. The standard port's change is taken off the height and the
        // secondary port's put on: 4.6 - 0.05 + 0.02 = 4.57 in June.
        port_.seasonal[m] = m == 5 ? 0.05f : 0.0f;                        // standard: June
        port_.secSeasonal[m] = m == 5 ? 0.02f : (m == 6 ? 0.03f : 0.0f);  // secondary: June, July
    }
    TideSample_tag e{kTideHighWater, 120000, 4.6f};
    ASSERT_EQ(tc_GetBABigSec(&port_, 300620, &e), TC_OK);
    EXPECT_NEAR(e.height, 4.6f - 0.05f + 0.02f, 1e-5);
    // Moved into 1 July: the secondary port's July change.
    e = {kTideHighWater, 234500, 4.6f};
    ASSERT_EQ(tc_GetBABigSec(&port_, 300620, &e), TC_OK);
    EXPECT_EQ(e.time, 241500);
    EXPECT_NEAR(e.height, 4.6f - 0.05f + 0.03f, 1e-5);
}

// --- Two standard times ----------------------------------------------------------

TEST_F(BaSecondaryTest, TwoStandardTimesInterpolateTheDifference) {
    port_.secondaryType = kBaSecTwoStandardTimes;
    struct Case {
        double t1, t2, d1, d2;  // minutes
        int32_t time;           // event, packed
        int32_t expected;       // packed, or -1 for no interval
    };
    const Case kCases[] = {
        {0, 360, 30, 60, 30000, 34500},    // [T1, T2]: halfway, 45 min
        {0, 360, 30, 60, 60000, 70000},    // at T2: D2
        {0, 360, 30, 60, 90000, 94500},    // [T2, T1 + 12 h], D2 -> D1
        {0, 360, 30, 60, 133000, 140730},  // [T1 + 12 h, T2 + 12 h]: 37.5 min
        {0, 360, 30, 60, 210000, 214500},  // [T2 + 12 h, T1 + 24 h]
        {0, 360, 30, 60, 253000, 260730},  // next day: folded, then the day restored
        {0, 360, 30, 60, -10000, -2500},   // previous day 23:00: 35 min
        {300, 660, 10, 40, 20000, 22500},  // before T1: [T2 - 12 h, T1], D2 -> D1
        {60, 840, 10, 40, 3000, -1},       // T2 more than 12 h after T1: 00:30 fits nothing
    };
    // Each interval runs between neighbouring standard times repeated every 12 hours. At 13:30 the
    // event is a quarter of the way from 12:00 to 18:00, so 30 + 0.25 x 30 = 37.5 minutes. In the
    // last row T2 - 12 h is 02:00, later than T1 at 01:00, so no interval ends at T1 and 00:30 is
    // left over.
    for (const Case& c : kCases) {
        SetTimes(c.d1, c.d1, c.d2, c.d2, c.t1, c.t2, c.t1, c.t2);
        TideSample_tag e{kTideHighWater, c.time, 4.0f};
        const uint32_t status = tc_GetBASecWaterTime(&port_, &e, 1);
        if (c.expected == -1) {
            EXPECT_EQ(status, TC_SECONDARY_TIME) << c.time;
            TideSample_tag viaEvent{kTideHighWater, c.time, 4.0f};
            EXPECT_EQ(tc_GetBABigSec(&port_, kDate, &viaEvent), TC_SECONDARY_TIME);
            continue;
        }
        ASSERT_EQ(status, TC_OK) << c.time;
        EXPECT_EQ(e.time, c.expected) << c.t1 << " " << c.time;
    }
    // Low waters use their own pair.
    SetTimes(0, 0, 0, 0, 0, 360, 120, 480);
    port_.secTimes[kBaLwDiff1] = static_cast<float>(Minutes(-20));
    port_.secTimes[kBaLwDiff2] = static_cast<float>(Minutes(-40));
    TideSample_tag low{kTideLowWater, 50000, 1.0f};
    ASSERT_EQ(tc_GetBABigSec(&port_, kDate, &low), TC_OK);
    EXPECT_EQ(low.time, 43000);  // 05:00 is halfway from 02:00 to 08:00: -30 min
}

TEST_F(BaSecondaryTest, TwoStandardTimesNeedAllFourValues) {
    port_.secondaryType = kBaSecTwoStandardTimes;
    SetTimes(30, 30, 60, 60);
    // One missing standard time is enough to drop the event, though both differences are present.
    port_.secTimes[kBaHwTime2] = ba_NoValue();
    TideSample_tag e{kTideHighWater, 30000, 4.0f};
    EXPECT_EQ(tc_GetBABigSec(&port_, kDate, &e), TC_NO_DATA);
    EXPECT_EQ(e.type, kTideNoEvent);
    // Equal standard times leave an interval of length 0, which cannot be interpolated over.
    SetTimes(30, 30, 60, 60, 120, 120);
    e = {kTideHighWater, 30000, 4.0f};
    EXPECT_EQ(tc_GetBASecWaterTime(&port_, &e, 1), TC_IMPOSSIBLE);
}

// --- Heights at a time, series and the day -------------------------------------------

TEST_F(BaSecondaryTest, ZeroDifferencesGiveTheStandardPort) {
    for (int32_t time : {0, 31500, 101010, 154500, 235900}) {
        TideSample_tag standard{};
        TideSample_tag secondary{};
        ASSERT_EQ(tc_BATide(&port_, 1, kDate, static_cast<uint32_t>(time), &standard), TC_OK);
        ASSERT_EQ(tc_BATide(&port_, 0, kDate, static_cast<uint32_t>(time), &secondary), TC_OK)
            << time;
        EXPECT_NEAR(secondary.height, standard.height, 0.0015) << time;
        EXPECT_EQ(secondary.time, time);
        EXPECT_EQ(secondary.type, secondary.height >= 0 ? kTideAboveDatum : kTideBelowDatum);
    }
}

TEST_F(BaSecondaryTest, ConstantDifferencesShiftTheCurve) {
    // With one shift for both kinds and one height change at all four levels, the expected curve
    // is simply the standard one an hour later and 0.5 higher.
    SetTimes(60, 60, 0, 0);
    SetHeights(0.5f, 0.5f, 0.5f, 0.5f);
    // All times are 01:00 or later, so subtracting 10000 takes off exactly one hour and never
    // leaves the day: 83000 becomes 73000.
    for (int32_t time : {40000, 83000, 120000, 171500, 225900}) {
        TideSample_tag standard{};
        TideSample_tag secondary{};
        ASSERT_EQ(tc_BATide(&port_, 1, kDate, static_cast<uint32_t>(time - 10000), &standard),
                  TC_OK);
        ASSERT_EQ(tc_BASecondaryTide(&port_, kDate, static_cast<uint32_t>(time), &secondary), TC_OK)
            << time;
        EXPECT_NEAR(secondary.height, standard.height + 0.5f, 0.003) << time;
    }
}

TEST_F(BaSecondaryTest, SeriesAgreesWithSingleValuesAcrossEvents) {
    // Highs move later and lows earlier, so the spacing of events changes, and a pair of events
    // kept too long by the series would show against the single values.
    SetTimes(45, -30, 0, 0);
    SetHeights(0.4f, 0.2f, 0.1f, -0.1f);
    std::vector<TideSample_tag> series(48);
    ASSERT_EQ(tc_BATides(&port_, 0, kDate, 0, 24, 10, series.data(), 48), TC_OK);
    for (int i = 0; i < 48; ++i) {
        const int32_t time = ut_secstotimeofs(i * 1800);
        EXPECT_EQ(series[i].time, time);
        TideSample_tag single{};
        ASSERT_EQ(tc_BASecondaryTide(&port_, kDate, static_cast<uint32_t>(time), &single), TC_OK)
            << time;
        EXPECT_NEAR(series[i].height, single.height, 0.002) << time;
        EXPECT_EQ(series[i].type, series[i].height >= 0 ? kTideAboveDatum : kTideBelowDatum);
    }
    TideSample_tag small[4];
    EXPECT_EQ(tc_BATides(&port_, 0, kDate, 0, 1, 0, small, 4), TC_BAD_STEP);
    EXPECT_EQ(tc_BATides(&port_, 0, kDate, 0, 1, 1, small, 4), TC_BAD_STEP);  // 20 samples
}

TEST_F(BaSecondaryTest, DailyEventsAreTheStandardEventsMoved) {
    SetTimes(60, 60, 0, 0);
    SetHeights(0.5f, 0.5f, 0.5f, 0.5f);
    TideSample_tag standard[kBaDailyEvents];
    TideSample_tag secondary[kBaDailyEvents];
    ASSERT_EQ(tc_BADailyTides(&port_, 1, kDate, standard), TC_OK);
    ASSERT_EQ(tc_BADailyTides(&port_, 0, kDate, secondary), TC_OK);
    int matched = 0;
    for (const TideSample_tag& s : standard) {
        // Events that the hour would carry past 23:59:59 belong to the next day's list and have no
        // match to look for.
        if (s.type == kTideNoEvent || ut_timeofstosecs(s.time) + 3600 > 86399) {
            continue;
        }
        const int32_t moved = ut_secstotimeofs(ut_timeofstosecs(s.time) + 3600);
        bool found = false;
        // Searched by content, because an event moved in from the day before can push the others
        // to later slots.
        for (const TideSample_tag& e : secondary) {
            if (e.type == s.type && e.time == moved) {
                EXPECT_NEAR(e.height, s.height + 0.5f, 1e-5);
                found = true;
            }
        }
        EXPECT_TRUE(found) << s.time;
        ++matched;
    }
    EXPECT_GE(matched, 3);
    for (const TideSample_tag& e : secondary) {
        if (e.type != kTideNoEvent) {
            EXPECT_GE(e.time, 0);
            EXPECT_LE(e.time, 235959);
        }
    }
}

TEST_F(BaSecondaryTest, DailyWithOnlySpringDifferencesHasBothKinds) {
    SetTimes(15, 15, 0, 0);
    SetHeights(0.4f, ba_NoValue(), ba_NoValue(), -0.1f);
    TideSample_tag out[kBaDailyEvents];
    ASSERT_EQ(tc_BADailyTides(&port_, 0, kDate, out), TC_OK);
    int highs = 0, lows = 0;
    for (const TideSample_tag& e : out) {
        highs += e.type == kTideHighWater;
        lows += e.type == kTideLowWater;
    }
    EXPECT_GE(highs, 1);
    EXPECT_GE(lows, 1);
}

TEST_F(BaSecondaryTest, DailyKeepsNoEventWhereNoStandardTimeIntervalFits) {
    TideSample_tag standard[kBaDailyEvents];
    ASSERT_EQ(tc_BADailyTides(&port_, 1, kDate, standard), TC_OK);
    ASSERT_NE(standard[0].type, kTideNoEvent);
    const double first = ut_timeofstosecs(standard[0].time) / 60.0;
    // An early first event leaves room in the day for both times: below 10:00, T1 is before 10:30
    // and T2, 13 hours on, before 23:30.
    ASSERT_LT(first, 600.0);
    // Standard times more than 12 hours apart, the first after the day's
    // first event: that event fits no interval.
    port_.secondaryType = kBaSecTwoStandardTimes;
    const double t1 = first + 30;
    SetTimes(10, 10, 20, 20, t1, t1 + 780, t1, t1 + 780);
    TideSample_tag out[kBaDailyEvents];
    EXPECT_EQ(tc_BADailyTides(&port_, 0, kDate, out), TC_SECONDARY_TIME);
    int kept = 0;
    for (const TideSample_tag& e : out) {
        if (e.type != kTideNoEvent) {
            // Placed events were at T1 or later before they were moved, and both differences are
            // positive, so nothing may come earlier than T1.
            EXPECT_GE(ut_timeofstosecs(e.time), t1 * 60)
                << "the unplaced first event is not listed";
            ++kept;
        }
    }
    EXPECT_GE(kept, 1);
}

TEST_F(BaSecondaryTest, DatesOutsideTheTablesAreRefused) {
    // 31 December 1999, one day before the prediction tables begin. Setting the parameters still
    // succeeds; the prediction calls refuse the date.
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 311299, 0), TC_OK);
    TideSample_tag out[kBaDailyEvents];
    EXPECT_EQ(tc_BATide(&port_, 0, 311299, 120000, out), TC_DATE_RANGE);
    // One hour at step 5 is 4 samples, within the capacity of 5, so the date alone is the reason
    // for the refusal.
    EXPECT_EQ(tc_BATides(&port_, 0, 311299, 120000, 1, 5, out, 5), TC_DATE_RANGE);
    EXPECT_EQ(tc_BADailyTides(&port_, 0, 311299, out), TC_DATE_RANGE);
}

TEST_F(BaSecondaryTest, SurroundingEventsBracketTheTime) {
    TideSample_tag before{}, after{};
    ASSERT_EQ(tc_GetBABigEvents(&port_, kDate, 120000, &before, &after), TC_OK);
    EXPECT_LT(before.time, 120000);
    EXPECT_GE(after.time, 120000);
    EXPECT_NE(before.type, after.type);
    // Packed times cannot be subtracted, so both are turned into seconds. Neighbouring high and
    // low waters of this port lie about six hours apart, and a gap of 9 hours would mean a skipped
    // event.
    EXPECT_LT(ut_timeofstosecs(after.time) - ut_timeofstosecs(before.time), 9 * 3600);
}

}  // namespace
