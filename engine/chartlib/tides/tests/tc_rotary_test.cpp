/*
 * Checks rotary current predictions, in which a north and an east tidal series combine into one
 * speed and direction, against ellipses whose values can be worked out by hand. The fixture wires
 * the two series into a rotary station. The tests take single instants from
 * compute_primary_rotary, then event lists and evenly spaced samples from the array calls. The
 * subordinate fixture adds time differences, ratios and directions of its own on top of the same
 * ellipse. Two tests fill an extreme window by hand to reach the direction and speed interpolation
 * without a search for events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/chartlib/tides/tc_current.h"
#include "engine/chartlib/tides/tc_rotary.h"
#include "engine/chartlib/tides/tc_secondary_current.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_test_constants.h"

namespace {

// Two S2 components (row 1: node factor 1, node angle 0, V0 0, period
// 43200 s) a quarter turn apart trace an ellipse:
//   north = A cos(theta), east = B sin(theta), theta = 2 pi t / 43200.
// The speed is largest northwards at t = 0 (flood) and southwards at 21600
// (ebb), smallest eastwards at 10800 and westwards at 32400.
using tc_test::kPeriodS;
using tc_test::kS2;
// 5184000 s is exactly 120 periods of 43200 s, so theta is 0 here and an offset added to it is
// directly the phase of the ellipse.
constexpr int64_t kSixtiethDay = 60 * 86400;
// Directions count minutes of arc clockwise from north, 60 to the degree and 21600 to the full
// circle, so east at 90 degrees is 5400.
constexpr int32_t kNorth = 0;
constexpr int32_t kEast = 5400;
constexpr int32_t kSouth = 10800;
constexpr int32_t kWest = 16200;

using tc_test::LocalOf;

// Stores only the pointer to the constituents, so the array must outlive the returned series. The
// callers keep it in the fixture or in the test body for that reason.
TideStation_tag MakeSeries(const TideConstituent_tag* constituents, int32_t count) {
    TideStation_tag s{};
    s.count = count;
    s.constituents = constituents;
    return s;
}

// Holds the whole pointer chain, from constituents to series to rotary station, as members, so it
// stays valid for the length of a test. gtest builds a new fixture for each test, so a test may
// change rotary_ without affecting the others.
class TcRotaryEllipseTest : public ::testing::Test {
protected:
    TideConstituent_tag north_[1] = {{0, 2000, kS2}};
    // Phases are fractions of a turn in 16 bits: 0x4000 is a quarter of 0x10000, which makes the
    // cosine of this series the sine that the east component needs.
    TideConstituent_tag east_[1] = {{0x4000, 500, kS2}};
    TideStation_tag first_ = MakeSeries(north_, 1);
    TideStation_tag second_ = MakeSeries(east_, 1);
    RotaryStation_tag rotary_{&first_, &second_, 0, static_cast<uint16_t>(kNorth),
                              static_cast<uint16_t>(kSouth)};
    // Only the subordinate calls take this array. It starts zeroed in each test.
    tc_fixed ratios_[kTcMaxRatios] = {};
};

// Samples the four ends of the axes, where one component vanishes and the speed is simply the
// amplitude of the other, 2000 or 500.
TEST_F(TcRotaryEllipseTest, SpeedAndDirection_FollowTheEllipse) {
    struct Case {
        int64_t t;
        int32_t speed;
        int32_t direction;
    };
    const Case kCases[] = {
        {0, 2000, kNorth},
        {10800, 500, kEast},
        {21600, 2000, kSouth},
        {32400, 500, kWest},
    };
    for (const Case& c : kCases) {
        const int64_t packed = compute_primary_rotary(&rotary_, kSixtiethDay + c.t);
        EXPECT_NEAR(tc_rotary_speed(packed), c.speed, 2) << c.t;
        const int32_t d = tc_rotary_direction(packed);
        // Measures the difference the short way round the circle. A computed 21599 against an
        // expected 0 differs by 21599 one way and by 1 the other, and the 1 counts.
        const int32_t off = std::min(std::abs(d - c.direction), 21600 - std::abs(d - c.direction));
        EXPECT_LE(off, 3) << c.t << " " << d;
    }
}

TEST_F(TcRotaryEllipseTest, ReferenceAzimuth_TurnsTheDirection) {
    rotary_.referenceAzimuth = 21000;  // 350 degrees: east becomes 80 degrees
    const int64_t packed = compute_primary_rotary(&rotary_, kSixtiethDay + 10800);
    // The azimuth is added and the sum brought back into one circle: 5400 + 21000 = 26400, less
    // 21600 leaves 4800, which is 80 degrees.
    EXPECT_NEAR(tc_rotary_direction(packed), kEast + 21000 - 21600, 3);
}

// A zero vector has no direction, so 0 is expected even though the azimuth is 5400; a result of
// 5400 would mean the azimuth had been added regardless.
TEST(TcRotaryTest, ZeroComponents_GiveSpeedAndDirectionZero) {
    const TideConstituent_tag none[1] = {{0x1234, 0, kS2}};
    TideStation_tag first = MakeSeries(none, 1);
    TideStation_tag second = MakeSeries(none, 1);
    const RotaryStation_tag rotary{&first, &second, 5400, 0, 10800};
    const int64_t packed = compute_primary_rotary(&rotary, kSixtiethDay);
    EXPECT_EQ(tc_rotary_speed(packed), 0);
    EXPECT_EQ(tc_rotary_direction(packed), 0);

    CurrentSample_tag out[2] = {};
    // A current that never changes has no extremes. The call still succeeds and reports this
    // through the type of the sample, so callers must look at the type and not just at the status.
    ASSERT_EQ(TC_next_primary_rotaries(&rotary, LocalOf(kSixtiethDay), out, 2), TC_OK);
    EXPECT_EQ(out[0].type, kCurrentNoEvent);
    EXPECT_EQ(out[0].speed, 0.0f);
}

// Slack here means least speed, not still water: the current keeps 0.5 along the minor axis while
// it turns from one side to the other.
TEST_F(TcRotaryEllipseTest, Events_AreClassifiedByTheHalfPlanes) {
    struct Expected {
        int32_t type;
        int64_t time;
        float speed;
        int32_t direction;
    };
    const Expected kExpected[] = {
        {kCurrentSlackBeforeEbb, 10800, 0.5f, kEast},   {kCurrentMaxEbb, 21600, 2.0f, kSouth},
        {kCurrentSlackBeforeFlood, 32400, 0.5f, kWest}, {kCurrentMaxFlood, 43200, 2.0f, kNorth},
        {kCurrentSlackBeforeEbb, 54000, 0.5f, kEast},
    };
    CurrentSample_tag out[5] = {};
    // Starting 1000 s after the flood maximum leaves that event behind, so the slack at 10800
    // comes first.
    ASSERT_EQ(TC_next_primary_rotaries(&rotary_, LocalOf(kSixtiethDay + 1000), out, 5), TC_OK);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].type, kExpected[i].type) << i;
        EXPECT_NEAR(out[i].time, LocalOf(kSixtiethDay + kExpected[i].time), 60) << i;
        EXPECT_NEAR(out[i].speed, kExpected[i].speed, 0.005) << i;
        const float off = std::fabs(out[i].direction - static_cast<float>(kExpected[i].direction));
        // The second test accepts values just west of north, such as 21595 against an expected 0.
        // At the slacks the direction turns four times as fast as theta, so 30 minutes of arc
        // there correspond to only about 15 s.
        EXPECT_TRUE(off < 30.0f || off > 21570.0f) << i << " " << out[i].direction;
    }
}

TEST_F(TcRotaryEllipseTest, Series_TypesComeFromTheNextEvent) {
    // Quarter by quarter: after the flood maximum the next event is the
    // slack before ebb (flooding), then the ebb maximum (ebbing), the slack
    // before flood (ebbing) and the flood maximum (flooding).
    constexpr int32_t kStep = 1800;
    // 24 steps of 1800 s cover one period, six samples to each quarter. The start at 900 s keeps
    // every sample off the quarter boundaries, where the type would hang on rounding.
    constexpr int32_t kCount = 24;
    std::vector<CurrentSample_tag> out(kCount);
    ASSERT_EQ(TC_compute_primary_rotary_array(&rotary_, LocalOf(kSixtiethDay + 900), kStep, kCount,
                                              out.data()),
              TC_OK);
    for (int32_t i = 0; i < kCount; ++i) {
        const int64_t phase = (900 + static_cast<int64_t>(kStep) * i) % kPeriodS;
        const bool flooding = phase < 10800 || phase > 32400;
        EXPECT_EQ(out[i].type, flooding ? kCurrentFlood : kCurrentEbb) << phase;
        // The series must agree with the single-instant calculation at the same time. The packed
        // speed is in thousandths, hence the factor 0.001.
        const int64_t packed =
            compute_primary_rotary(&rotary_, kSixtiethDay + 900 + static_cast<int64_t>(kStep) * i);
        EXPECT_FLOAT_EQ(out[i].speed, static_cast<float>(tc_rotary_speed(packed)) * 0.001f);
        EXPECT_FLOAT_EQ(out[i].direction, static_cast<float>(tc_rotary_direction(packed)));
        EXPECT_EQ(out[i].time, LocalOf(kSixtiethDay + 900 + static_cast<int64_t>(kStep) * i));
    }
}

// Invalid arguments must come back as a status. A zero step is refused for two samples but
// accepted for one, because a single sample never uses the step.
TEST_F(TcRotaryEllipseTest, Series_RefusesBadStepsAndTimesOutsideTheTables) {
    CurrentSample_tag out[3] = {};
    EXPECT_EQ(TC_compute_primary_rotary_array(&rotary_, LocalOf(kSixtiethDay), 0, 2, out),
              TC_BAD_STEP);
    EXPECT_EQ(TC_compute_primary_rotary_array(&rotary_, LocalOf(kSixtiethDay), -60, 2, out),
              TC_BAD_STEP);
    EXPECT_EQ(TC_compute_primary_rotary_array(&rotary_, LocalOf(kSixtiethDay), 0, 1, out), TC_OK);
    // The first sample lies before the tables while the second, at 500 s, does not; one time out
    // of range is enough to refuse the call.
    EXPECT_EQ(TC_compute_primary_rotary_array(&rotary_, LocalOf(-100), 600, 2, out), TC_DATE_RANGE);
    // Going through uint32_t keeps the low 32 bits of the sum, so a time beyond the positive range
    // of int32_t is passed as a negative number.
    const int32_t afterEnd =
        static_cast<int32_t>(static_cast<uint32_t>(kTcEpoch2000 + kTcTablesEndUtc));
    EXPECT_EQ(TC_compute_primary_rotary_array(&rotary_, afterEnd, 600, 2, out), TC_DATE_RANGE);
    EXPECT_EQ(TC_next_primary_rotaries(&rotary_, afterEnd, out, 1), TC_DATE_RANGE);
    EXPECT_EQ(TC_next_primary_rotaries(&rotary_, LocalOf(kSixtiethDay), out, 0), TC_BAD_STEP);
}

// On the axis the speed is 2000 - 400 = 1600. At 35.3 degrees north is about 1742 and east about
// 289, which gives 1766. The merged event must carry the speed of the hump, not that of the dip.
TEST(TcRotaryTest, TwinMaximaOfOneSide_AreMergedIntoOneEvent) {
    // north = 2000 cos(theta) - 400 cos(3 theta) (S2 and S6, row 31): on
    // each side the speed has two humps 35.3 degrees (4236 s) either side of
    // the axis with a shallow dip between them; they are one maximum.
    const TideConstituent_tag north[2] = {{0, 2000, kS2}, {0x8000, 400, 31}};
    const TideConstituent_tag east[1] = {{0x4000, 500, kS2}};
    TideStation_tag first = MakeSeries(north, 2);
    TideStation_tag second = MakeSeries(east, 1);
    const RotaryStation_tag rotary{&first, &second, 0, 0, 10800};
    constexpr int kEvents = 12;
    CurrentSample_tag out[kEvents] = {};
    ASSERT_EQ(TC_next_primary_rotaries(&rotary, LocalOf(kSixtiethDay + 6000), out, kEvents), TC_OK);
    int maxima = 0;
    // Time of the latest maximum on each side, with -1 until there is one. The event type is the
    // index, so the flood and ebb maximum types must be 0 and 1, and the filter in the loop has to
    // run before the array is used.
    int64_t lastMaximum[2] = {-1, -1};
    for (const CurrentSample_tag& e : out) {
        ASSERT_NE(e.type, kCurrentNoEvent);
        if (e.type != kCurrentMaxFlood && e.type != kCurrentMaxEbb) continue;
        ++maxima;
        EXPECT_NEAR(e.speed, 1.766f, 0.005f);
        if (lastMaximum[e.type] >= 0) {
            // The two humps of one side are 2 x 4236 = 8472 s apart, so a gap above 10800 s shows
            // that they were not reported separately.
            EXPECT_GT(e.time - lastMaximum[e.type], 10800);
        }
        lastMaximum[e.type] = e.time;
    }
    EXPECT_GE(maxima, 4);
}

// The ebb side is the half circle centred between the two midlines. For flood 0 and ebb 10800 it
// begins just after 5400, and 5400 itself still counts as flood. Other rows put the flood near
// north, where 21000 and 300 are only 900 apart, or use directions that are not opposite: 20000
// and 8000 are 9600 apart through north and 12000 the other way.
TEST(TcRotaryTest, HalfPlane_SplitsAtTheMidlineOfFloodAndEbb) {
    struct Case {
        uint16_t flood;
        uint16_t ebb;
        int32_t direction;
        bool ebbSide;
    };
    const Case kCases[] = {
        {0, 10800, 10800, true},      {0, 10800, 0, false},
        {0, 10800, 5400, false},  // 5400 is an end
        {0, 10800, 5401, true},       {10800, 0, 0, true},
        {10800, 0, 10800, false},     {21000, 10200, 10200, true},
        {21000, 10200, 21000, false}, {21000, 10200, 300, false},
        {20000, 8000, 8000, true},    {20000, 8000, 20000, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(tc_rotary_on_ebb_side(c.flood, c.ebb, c.direction), c.ebbSide)
            << c.flood << " " << c.ebb << " " << c.direction;
    }
}

// A sample is named after the event that follows it, so the stretch before a slack before flood is
// still ebb. The unlisted value 7 must give no event rather than a neighbouring type.
TEST(TcRotaryTest, SampleType_OfEachEventType) {
    const int32_t kTypes[][2] = {
        {kCurrentMaxFlood, kCurrentFlood},       {kCurrentMaxEbb, kCurrentEbb},
        {kCurrentSlackBeforeFlood, kCurrentEbb}, {kCurrentSlackBeforeEbb, kCurrentFlood},
        {kCurrentNoEvent, kCurrentNoEvent},      {7, kCurrentNoEvent},
    };
    for (const auto& c : kTypes) EXPECT_EQ(identify_rotary(c[0]), c[1]) << c[0];
}

// ---- subordinate rotary currents ----

class TcSecondaryRotaryTest : public TcRotaryEllipseTest {
protected:
    // Gives all four kinds of event the same time difference and both sides the same ratio, so the
    // reference curve is shifted and scaled without being distorted. Ratios have 16 fraction bits:
    // 0x10000 is 1 and 0x18000 is 1.5. The result points at first_ and must not outlive the
    // fixture.
    SecondaryCurrent_tag Subordinate(int32_t difference, tc_fixed ratio) {
        SecondaryCurrent_tag s{};
        s.reference = &first_;
        s.slackBeforeFloodDifference = difference;
        s.maxFloodDifference = difference;
        s.slackBeforeEbbDifference = difference;
        s.maxEbbDifference = difference;
        s.floodRatio = ratio;
        s.ebbRatio = ratio;
        s.floodDirection = 15 * 60;
        s.ebbDirection = 195 * 60;
        return s;
    }
};

TEST_F(TcSecondaryRotaryTest, Events_MoveByTheDifferenceAndTakeTheSubordinateDirections) {
    const SecondaryCurrent_tag sub = Subordinate(1200, 0x18000);
    CurrentSample_tag out[4] = {};
    // The start of 2000 s lies after the shifted flood maximum at 0 + 1200, so the list opens with
    // the slack at 10800 + 1200 = 12000. A start before 1200 would put the flood maximum first and
    // displace every expected row.
    ASSERT_EQ(
        TC_next_secondary_rotaries(&sub, &rotary_, LocalOf(kSixtiethDay + 2000), out, 4, ratios_),
        TC_OK);
    const int32_t kTypes[] = {kCurrentSlackBeforeEbb, kCurrentMaxEbb, kCurrentSlackBeforeFlood,
                              kCurrentMaxFlood};
    const int64_t kTimes[] = {10800, 21600, 32400, 43200};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out[i].type, kTypes[i]) << i;
        EXPECT_NEAR(out[i].time, LocalOf(kSixtiethDay + kTimes[i] + 1200), 60) << i;
    }
    // At a maximum the subordinate direction is its own direction of that
    // kind, the speed the reference's times the ratio.
    EXPECT_NEAR(out[1].direction, 195.0f * 60.0f, 2.0f);
    // The reference maximum of 2.0 times the ratio 1.5.
    EXPECT_NEAR(out[1].speed, 3.0f, 0.01f);
    EXPECT_NEAR(out[3].direction, 15.0f * 60.0f, 2.0f);
    EXPECT_NEAR(out[3].speed, 3.0f, 0.01f);
}

TEST_F(TcSecondaryRotaryTest, Series_TurnsBetweenTheSubordinateDirections) {
    const SecondaryCurrent_tag sub = Subordinate(0, 0x10000);
    // 13 samples make 12 steps of 1800 s, which is 21600 s, so the first and last samples fall
    // exactly on the two maxima.
    constexpr int32_t kCount = 13;
    CurrentSample_tag out[kCount] = {};
    // From the flood maximum (t = 0) to the ebb maximum (t = 21600).
    ASSERT_EQ(TC_compute_secondary_rotary_array(&sub, &rotary_, LocalOf(kSixtiethDay + kPeriodS),
                                                1800, kCount, out, ratios_),
              TC_OK);
    EXPECT_NEAR(out[0].direction, 15.0f * 60.0f, 3.0f);
    EXPECT_NEAR(out[kCount - 1].direction, 195.0f * 60.0f, 3.0f);
    for (int32_t i = 1; i < kCount; ++i) {
        // The reference turns clockwise through east; so does the subordinate.
        EXPECT_GE(out[i].direction, out[i - 1].direction - 1.0f) << i;
    }
    EXPECT_NEAR(out[0].speed, 2.0f, 0.01f);
}

TEST_F(TcSecondaryRotaryTest, Series_DirectionTurnsSmoothlyThroughWholeCycles) {
    // No jump at the slacks or the maxima: the subordinate turns with the
    // reference, clockwise, from its flood to its ebb direction and back.
    const SecondaryCurrent_tag sub = Subordinate(600, 0x10000);
    // 95 steps of 900 s span 85500 s, nearly two periods, so the samples pass through both slacks
    // and both maxima more than once.
    constexpr int32_t kCount = 96;
    std::vector<CurrentSample_tag> out(kCount);
    ASSERT_EQ(TC_compute_secondary_rotary_array(&sub, &rotary_, LocalOf(kSixtiethDay + 300), 900,
                                                kCount, out.data(), ratios_),
              TC_OK);
    for (int32_t i = 1; i < kCount; ++i) {
        int32_t turn = static_cast<int32_t>(out[i].direction - out[i - 1].direction);
        // Undoes the wrap at north: going from 21500 to 100 gives -21400, which becomes a forward
        // turn of 200. A small backward turn stays negative and fails the check below.
        if (turn < -10800) turn += 21600;
        EXPECT_GE(turn, -2) << i << " " << out[i - 1].direction << " -> " << out[i].direction;
        EXPECT_LE(turn, 2000) << i;  // fastest across the minor axis: 4 x 450 a step
    }
}

// Each row lacks one neighbour: the next event, the previous one, or the maximum beyond a slack.
// The expected 10800 differs from both subordinate directions, 900 and 11700, so it cannot be
// confused with either.
TEST_F(TcSecondaryRotaryTest, Direction_Is10800WithoutAUsableMaximum) {
    const SecondaryCurrent_tag sub = Subordinate(0, 0x10000);
    ExtremeWindow_tag window{};
    // previous and next are indices into slots, so slots 5 and 6 enclose the moment of interest
    // and slot 7 is the event after that.
    window.next = 6;
    window.previous = 5;
    struct Case {
        int32_t previousType;
        int32_t nextType;
        int32_t afterType;
    };
    const Case kCases[] = {
        {kCurrentMaxEbb, kCurrentNoEvent, kCurrentMaxFlood},
        {kCurrentNoEvent, kCurrentMaxFlood, kCurrentMaxEbb},
        {kCurrentMaxEbb, kCurrentSlackBeforeFlood, kCurrentNoEvent},
    };
    for (const Case& c : kCases) {
        window.slots[5] = ExtremeSlot_tag{0, 0, c.previousType, 1000, 10800};
        window.slots[6] = ExtremeSlot_tag{10800, 10800, c.nextType, 1000, 0};
        window.slots[7] = ExtremeSlot_tag{21600, 21600, c.afterType, 1000, 0};
        EXPECT_EQ(secondary_rotary_direction(&window, &sub, 5400), 10800)
            << c.previousType << " " << c.nextType;
    }
}

// The ratio is a blend, k times the flood ratio plus 1 - k times the ebb ratio. At 500 between low
// 0 and high 1000, c is 0.5; on the flooding side k is 0.75, so the ratio is 0.75 x 2 + 0.25 x 1 =
// 1.75 and the speed 875. Without a next event the two ratios count equally.
TEST_F(TcSecondaryRotaryTest, Speed_WeightsTheRatiosByTheNextSlot) {
    SecondaryCurrent_tag sub = Subordinate(0, 0);
    sub.floodRatio = 0x20000;  // 2
    sub.ebbRatio = 0x10000;    // 1
    ExtremeWindow_tag window{};
    window.next = 6;
    window.previous = 5;
    window.low = 0;
    window.high = 1000;
    struct Case {
        int32_t nextType;
        int32_t v;
        int32_t expected;
    };
    const Case kCases[] = {
        {kCurrentMaxFlood, 1000, 2000},  // c = 1, k = 1: flood ratio
        {kCurrentMaxEbb, 1000, 1000},    // k = 0: ebb ratio
        {kCurrentSlackBeforeEbb, 0, 0},
        {kCurrentSlackBeforeEbb, 500, 875},  // c = 0.5, k = 0.75, ratio 1.75
        {kCurrentNoEvent, 1000, 1500},       // k = 0.5
    };
    for (const Case& c : kCases) {
        // Only the type of the next slot changes between rows; the rest of the slot stays zero, so
        // the result depends on the type, the window's low and high, and the speed passed in.
        window.slots[6].type = c.nextType;
        EXPECT_EQ(interpolate_rotary_data(&window, &sub, c.v), c.expected)
            << c.nextType << " " << c.v;
    }
}

}  // namespace
