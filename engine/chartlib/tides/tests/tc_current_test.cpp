#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/chartlib/tides/tc_current.h"
#include "engine/chartlib/tides/tc_secondary_current.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_test_constants.h"

namespace {

// S2 (row 1) has node factor 1, node angle 0 and V0 0, and its period is
// exactly 43200 s, so a station of S2 alone has the closed form
//   speed(t) = z0 + H cos(2 pi (t / 43200 - kappa))
// in station seconds, whatever the node tables hold.
using tc_test::kS2;
constexpr uint16_t kConstantRow = 65;  // period 1: a constant term
using tc_test::kPeriodS;
constexpr int64_t kDay = 50 * 86400;  // well inside the tables
constexpr uint16_t kFlood = 45 * 60;
constexpr uint16_t kEbb = 225 * 60;

TideStation_tag MakeSeries(const TideConstituent_tag* constituents, int32_t count, int16_t z0) {
    TideStation_tag s{};
    s.z0 = z0;
    s.count = count;
    s.constituents = constituents;
    s.meridian = 0;
    s.localMinusMeridian = 0;
    s.floodDirection = kFlood;
    s.ebbDirection = kEbb;
    s.speedSquared = 0;
    return s;
}

using tc_test::LocalOf;

double ClosedForm(int64_t t, double h, double kappaTurns, double z0) {
    return z0 + h * std::cos(2.0 * M_PI * (static_cast<double>(t) / kPeriodS - kappaTurns));
}

class TcCurrentS2Test : public ::testing::Test {
protected:
    TideConstituent_tag s2_[1] = {{0, 2000, kS2}};
    TideStation_tag series_ = MakeSeries(s2_, 1, 0);
    tc_fixed ratios_[kTcMaxRatios] = {};
    int32_t values_[kTcChunkSamples] = {};
};

TEST_F(TcCurrentS2Test, Speed_FollowsClosedForm) {
    for (int64_t t = kDay; t < kDay + kPeriodS; t += 1234) {
        EXPECT_NEAR(compute_primary_current(&series_, t), ClosedForm(t, 2000, 0, 0), 2.0) << t;
    }
}

TEST(TcCurrentHydraulicTest, Speed_IsTenTimesSignedRootPlusConstant) {
    // A constant term of amplitude H and phase 1/2 turn sums to exactly -H.
    struct Case {
        uint16_t amplitude;
        tc_fixed phase;
        int16_t z0;
        int32_t expected;
    };
    const Case kCases[] = {
        {4, 0x8000, 5, 10 * (10 * -2 + 5)},  // sum -4
        {9, 0, 0, 300},                      // sum 9
        {0, 0, 7, 70},                       // sum 0: the constant alone
        {16, 0x8000, 0, -400},
    };
    for (const Case& c : kCases) {
        const TideConstituent_tag constant[1] = {{c.phase, c.amplitude, kConstantRow}};
        TideStation_tag series = MakeSeries(constant, 1, c.z0);
        series.speedSquared = 1;
        EXPECT_EQ(compute_primary_current(&series, kDay), c.expected) << c.amplitude << " " << c.z0;
    }
}

TEST_F(TcCurrentS2Test, NextEvents_AreSlacksAndMaximaOfTheClosedForm) {
    struct Expected {
        int32_t type;
        int64_t time;
        float speed;
        uint16_t direction;
    };
    // From just after a maximum flood: slack before ebb a quarter period
    // later, then maximum ebb, slack before flood, maximum flood.
    const Expected kExpected[] = {
        {kCurrentSlackBeforeEbb, kDay + 10800, 0.0f, kFlood},
        {kCurrentMaxEbb, kDay + 21600, -2.0f, kEbb},
        {kCurrentSlackBeforeFlood, kDay + 32400, 0.0f, kFlood},
        {kCurrentMaxFlood, kDay + 43200, 2.0f, kFlood},
    };
    CurrentSample_tag out[4] = {};
    ASSERT_EQ(TC_next_primary_currents(&series_, LocalOf(kDay + 1000), out, 4, ratios_), TC_OK);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].type, kExpected[i].type) << i;
        EXPECT_NEAR(out[i].time, LocalOf(kExpected[i].time), 60) << i;
        EXPECT_NEAR(out[i].speed, kExpected[i].speed, 0.01) << i;
        if (kExpected[i].speed != 0.0f) {
            EXPECT_EQ(out[i].direction, kExpected[i].direction) << i;
        }
    }
}

// The flood slackens and strengthens again without turning: its weakest
// point is a weak flood, never a maximum ebb at a flood speed.
TEST(TcCurrentEventsTest, CurrentThatNeverReverses_ReportsMaximaAndWeakFloods) {
    const TideConstituent_tag s2[1] = {{0, 1000, kS2}};
    const TideStation_tag series = MakeSeries(s2, 1, 3000);
    tc_fixed ratios[kTcMaxRatios] = {};
    CurrentSample_tag out[4] = {};
    ASSERT_EQ(TC_next_primary_currents(&series, LocalOf(kDay + 1000), out, 4, ratios), TC_OK);
    const int32_t kTypes[] = {kCurrentFlood, kCurrentMaxFlood, kCurrentFlood, kCurrentMaxFlood};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].type, kTypes[i]) << i;
        EXPECT_NEAR(out[i].time, LocalOf(kDay + 21600 * (i + 1)), 60) << i;
        EXPECT_GT(out[i].speed, 0.0f);
        EXPECT_EQ(out[i].direction, kFlood);
    }
}

TEST(TcCurrentEventsTest, SlackAndExtremeInTheSameHour_ReportsTheSlack) {
    // speed = H (cos theta - 0.95): the slacks lie 18.2 degrees (2185 s)
    // either side of the maximum flood, so from 3000 s before it the first
    // hourly probe sees both the speed and its derivative change sign.
    const TideConstituent_tag s2[1] = {{0, 2000, kS2}};
    const TideStation_tag series = MakeSeries(s2, 1, -1900);
    tc_fixed ratios[kTcMaxRatios] = {};
    const TcEvent_tag event = next_primary_current(&series, kDay + kPeriodS - 3000, ratios);
    EXPECT_EQ(event.type, kCurrentSlackBeforeFlood);
    const double slackOffset = std::acos(0.95) / (2.0 * M_PI) * kPeriodS;
    EXPECT_NEAR(static_cast<double>(event.time), kDay + kPeriodS - slackOffset, 60.0);
}

TEST(TcCurrentEventsTest, NoConstituents_GivesNoEvent) {
    const TideConstituent_tag none[1] = {{0, 0, kS2}};
    const TideStation_tag series = MakeSeries(none, 1, 0);
    tc_fixed ratios[kTcMaxRatios] = {};
    EXPECT_EQ(next_primary_current(&series, kDay, ratios).type, kCurrentNoEvent);
}

TEST_F(TcCurrentS2Test, Series_TypesDirectionsAndSpeedsFollowTheSign) {
    // 300 samples cross the 256-sample chunk boundary.
    constexpr int32_t kCount = 300;
    constexpr int32_t kStep = 600;
    std::vector<CurrentSample_tag> out(kCount);
    ASSERT_EQ(TC_compute_primary_current_array(&series_, LocalOf(kDay), kStep, kCount, out.data(),
                                               values_, ratios_),
              TC_OK);
    for (int32_t i = 0; i < kCount; ++i) {
        const int64_t t = kDay + static_cast<int64_t>(kStep) * i;
        const int32_t expected = compute_primary_current(&series_, t);
        EXPECT_EQ(out[i].time, LocalOf(t));
        EXPECT_FLOAT_EQ(out[i].speed, static_cast<float>(expected) * 0.001f);
        EXPECT_EQ(out[i].type, expected < 0 ? kCurrentEbb : kCurrentFlood);
        EXPECT_EQ(out[i].direction, expected < 0 ? kEbb : kFlood);
    }
}

TEST_F(TcCurrentS2Test, Series_RefusesBadStepsAndCounts) {
    struct Case {
        int32_t step;
        int32_t count;
        uint32_t expected;
    };
    const Case kCases[] = {
        {0, 2, TC_BAD_STEP},    {-1, 5, TC_BAD_STEP}, {600, 0, TC_BAD_STEP},
        {600, -3, TC_BAD_STEP}, {0, 1, TC_OK},        {600, 1, TC_OK},
    };
    CurrentSample_tag out[8] = {};
    for (const Case& c : kCases) {
        EXPECT_EQ(TC_compute_primary_current_array(&series_, LocalOf(kDay), c.step, c.count, out,
                                                   values_, ratios_),
                  c.expected)
            << c.step << " " << c.count;
    }
    EXPECT_EQ(TC_next_primary_currents(&series_, LocalOf(kDay), out, 0, ratios_), TC_BAD_STEP);
}

TEST_F(TcCurrentS2Test, TimesOutsideTheTables_AreRefused) {
    const int32_t beforeStart = LocalOf(-3600);
    const int32_t afterEnd =
        static_cast<int32_t>(static_cast<uint32_t>(kTcEpoch2000 + kTcTablesEndUtc + 60));
    const int32_t nearEnd =
        static_cast<int32_t>(static_cast<uint32_t>(kTcEpoch2000 + kTcTablesEndUtc - 3600));
    CurrentSample_tag out[4] = {};
    EXPECT_EQ(
        TC_compute_primary_current_array(&series_, beforeStart, 600, 2, out, values_, ratios_),
        TC_DATE_RANGE);
    EXPECT_EQ(TC_compute_primary_current_array(&series_, afterEnd, 600, 2, out, values_, ratios_),
              TC_DATE_RANGE);
    // The series itself fits, but the event search would run past the end.
    EXPECT_EQ(TC_compute_primary_current_array(&series_, nearEnd, 600, 2, out, values_, ratios_),
              TC_OK);
    EXPECT_EQ(TC_next_primary_currents(&series_, nearEnd, out, 2, ratios_), TC_DATE_RANGE);
    EXPECT_EQ(TC_next_primary_currents(&series_, beforeStart, out, 2, ratios_), TC_DATE_RANGE);
}

// ---- subordinate currents ----

class TcSecondaryCurrentTest : public TcCurrentS2Test {
protected:
    SecondaryCurrent_tag Subordinate(int32_t slackFlood, int32_t maxFlood, int32_t slackEbb,
                                     int32_t maxEbb, tc_fixed floodRatio, tc_fixed ebbRatio) {
        SecondaryCurrent_tag s{};
        s.reference = &series_;
        s.slackBeforeFloodDifference = slackFlood;
        s.maxFloodDifference = maxFlood;
        s.slackBeforeEbbDifference = slackEbb;
        s.maxEbbDifference = maxEbb;
        s.floodRatio = floodRatio;
        s.ebbRatio = ebbRatio;
        s.floodDirection = 10 * 60;
        s.ebbDirection = 190 * 60;
        return s;
    }
};

TEST_F(TcSecondaryCurrentTest, EqualDifferencesAndRatios_ShiftAndScaleTheReference) {
    // Every difference 1800 s and both ratios 1.5: the subordinate curve is
    // the reference's, 30 minutes later and half as strong again.
    const SecondaryCurrent_tag sub = Subordinate(1800, 1800, 1800, 1800, 0x18000, 0x18000);
    constexpr int32_t kCount = 80;
    std::vector<CurrentSample_tag> out(kCount);
    ASSERT_EQ(TC_compute_secondary_current_array(&sub, LocalOf(kDay), 900, kCount, out.data(),
                                                 values_, ratios_),
              TC_OK);
    for (int32_t i = 0; i < kCount; ++i) {
        const int64_t t = kDay + 900LL * i;
        EXPECT_NEAR(out[i].speed, ClosedForm(t - 1800, 3.0, 0, 0), 0.02) << i;
        EXPECT_EQ(out[i].direction, out[i].speed < 0 ? 190 * 60 : 10 * 60);
    }

    CurrentSample_tag events[6] = {};
    ASSERT_EQ(TC_next_secondary_currents(&sub, LocalOf(kDay + 1000), events, 6, ratios_), TC_OK);
    // The reference's maximum flood at 0 reaches the subordinate at 1800,
    // still ahead of the start; then the slack before ebb, the maximum ebb,
    // the slack before flood, the maximum flood.
    const int32_t kTypes[] = {kCurrentMaxFlood, kCurrentSlackBeforeEbb,
                              kCurrentMaxEbb,   kCurrentSlackBeforeFlood,
                              kCurrentMaxFlood, kCurrentSlackBeforeEbb};
    const int64_t kTimes[] = {0, 10800, 21600, 32400, 43200, 54000};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i].type, kTypes[i]) << i;
        EXPECT_NEAR(events[i].time, LocalOf(kDay + kTimes[i] + 1800), 90) << i;
    }
    EXPECT_NEAR(events[2].speed, -3.0f, 0.01);
    EXPECT_EQ(events[2].direction, 190 * 60);
    EXPECT_NEAR(events[4].speed, 3.0f, 0.01);
    EXPECT_EQ(events[4].direction, 10 * 60);
}

TEST_F(TcSecondaryCurrentTest, MaximaTakeTheirOwnDifferencesAndRatios) {
    // Both reference maxima reach the envelope, so each takes exactly its
    // own difference and ratio.
    const SecondaryCurrent_tag sub = Subordinate(300, 600, 900, 1200, 0x10000, 0x8000);
    CurrentSample_tag events[4] = {};
    ASSERT_EQ(TC_next_secondary_currents(&sub, LocalOf(kDay + 1000), events, 4, ratios_), TC_OK);
    ASSERT_EQ(events[1].type, kCurrentMaxEbb);
    EXPECT_NEAR(events[1].time, LocalOf(kDay + 21600 + 1200), 60);
    EXPECT_NEAR(events[1].speed, -1.0f, 0.01);
    ASSERT_EQ(events[3].type, kCurrentMaxFlood);
    EXPECT_NEAR(events[3].time, LocalOf(kDay + 43200 + 600), 60);
    EXPECT_NEAR(events[3].speed, 2.0f, 0.01);
    // The slacks lie where the subordinate speed crosses zero.
    EXPECT_EQ(events[0].type, kCurrentSlackBeforeEbb);
    EXPECT_EQ(events[2].type, kCurrentSlackBeforeFlood);
    EXPECT_GT(events[0].time, LocalOf(kDay + 1800));
    EXPECT_LT(events[0].time, events[1].time);
    EXPECT_GT(events[2].time, events[1].time);
    EXPECT_LT(events[2].time, events[3].time);
}

TEST_F(TcSecondaryCurrentTest, Series_RefusesBadStepsAndTimesOutsideTheTables) {
    const SecondaryCurrent_tag sub = Subordinate(0, 0, 0, 0, 0x10000, 0x10000);
    CurrentSample_tag out[4] = {};
    EXPECT_EQ(TC_compute_secondary_current_array(&sub, LocalOf(kDay), 0, 3, out, values_, ratios_),
              TC_BAD_STEP);
    EXPECT_EQ(
        TC_compute_secondary_current_array(&sub, LocalOf(kDay), -600, 3, out, values_, ratios_),
        TC_BAD_STEP);
    EXPECT_EQ(
        TC_compute_secondary_current_array(&sub, LocalOf(3600), 600, 3, out, values_, ratios_),
        TC_DATE_RANGE);
    EXPECT_EQ(TC_next_secondary_currents(&sub, LocalOf(kDay), out, 0, ratios_), TC_BAD_STEP);
}

// Speeds scale by their own side's ratio wherever they lie in the window.
TEST_F(TcSecondaryCurrentTest, SpeedRatio_IsTheFloodsOrTheEbbsBySign) {
    const SecondaryCurrent_tag sub = Subordinate(0, 0, 0, 0, 0x18000, 0x8000);
    ExtremeWindow_tag window{};
    window.low = -1000;
    window.high = 2000;
    for (int32_t v : {2000, 500, 1, 0}) {
        tc_fixed ratio = 0;
        int32_t difference = 7;
        interpolate_current_data(&window, &sub, v, &ratio, &difference);
        EXPECT_EQ(ratio, 0x18000) << v;
        EXPECT_EQ(difference, 0) << v;
    }
    for (int32_t v : {-1000, -300, -1}) {
        tc_fixed ratio = 0;
        int32_t difference = 7;
        interpolate_current_data(&window, &sub, v, &ratio, &difference);
        EXPECT_EQ(ratio, 0x8000) << v;
    }
}

// Whatever the window's speeds: the published rule.
TEST_F(TcSecondaryCurrentTest, SubordinateTime_TakesItsKindsDifference) {
    const SecondaryCurrent_tag sub = Subordinate(600, 3000, 1400, -2000, 0x10000, 0x10000);
    ExtremeWindow_tag window{};
    window.subordinate = const_cast<SecondaryCurrent_tag*>(&sub);
    window.low = -1000;
    window.high = 2000;
    struct Case {
        int32_t type;
        int32_t value;
        int64_t difference;
    };
    // The slacks' mean (600 + 1400) / 2 = 1000 for anything else.
    const Case kCases[] = {
        {kCurrentMaxFlood, 2000, 3000}, {kCurrentMaxFlood, 1000, 3000},  // below the envelope too
        {kCurrentFlood, 10, 3000},                                       // a weak flood
        {kCurrentMaxEbb, -1000, -2000}, {kCurrentMaxEbb, -500, -2000},
        {kCurrentEbb, -10, -2000},      {kCurrentNoEvent, 0, 1000},
    };
    for (const Case& c : kCases) {
        window.slots[0] = ExtremeSlot_tag{100000, 0, c.type, c.value, 0};
        compute_secondary_current_time(&window, 0);
        EXPECT_EQ(window.slots[0].subordinateTime - 100000, c.difference)
            << c.type << " " << c.value;
    }
}

}  // namespace
