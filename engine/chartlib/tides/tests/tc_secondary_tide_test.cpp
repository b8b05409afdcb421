#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/chartlib/tides/tc_extreme_window.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_secondary_tide.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr tc_fixed kRatio12 = 78643;      // 1.2
constexpr tc_fixed kRatio08 = 52429;      // 0.8
constexpr int64_t kYear2010 = 315532800;  // 2010-01-01 in seconds since 2000-01-01

// ---------------------------------------------------------------------------
// Envelope fractions and the interpolation of differences and ratios.

TEST(TcEnvelopeFraction, TideFormSplitsTheEnvelopeAtZero) {
    struct Case {
        int32_t v, low, high;
        tc_fixed expected;
    };
    const Case kCases[] = {
        {1000, -800, 1000, kFixedOne},    // at the high
        {1500, -800, 1000, kFixedOne},    // above it
        {-800, -800, 1000, 0},            // at the low
        {-900, -800, 1000, 0},            // below it
        {0, -800, 1000, 0x8000},          // datum: the mean
        {500, -800, 1000, 0xC000},        // halfway up: 0.5 + 500 / 2000
        {-400, -800, 1000, 0x4000},       // halfway down: 0.5 - 400 / 1600
        {300, 200, 1000, 0x8000 + 9830},  // all positive: 0.5 + 300 / 2000, rounded
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(tide_envelope_fraction(c.v, c.low, c.high), c.expected)
            << c.v << " in " << c.low << ".." << c.high;
    }
}

TEST(TcEnvelopeFraction, RotaryFormIsLinearBetweenLowAndHigh) {
    ExtremeWindow_tag window{};
    window.low = 200;
    window.high = 1000;
    EXPECT_EQ(rotary_envelope_fraction(&window, 200), 0);
    EXPECT_EQ(rotary_envelope_fraction(&window, 100), 0);
    EXPECT_EQ(rotary_envelope_fraction(&window, 1000), kFixedOne);
    EXPECT_EQ(rotary_envelope_fraction(&window, 600), 0x8000);
    EXPECT_EQ(rotary_envelope_fraction(&window, 400), 0x4000);
    // A collapsed envelope puts every value at one of its ends.
    window.low = window.high = 500;
    EXPECT_EQ(rotary_envelope_fraction(&window, 500), 0);
    EXPECT_EQ(rotary_envelope_fraction(&window, 501), kFixedOne);
}

SecondaryTide_tag MakeSubordinate(const TideStation_tag* reference) {
    SecondaryTide_tag s{};
    s.reference = reference;
    s.hwTimeDifference = 1800;
    s.hwHeightDifference = 100;
    s.hwRatio = kRatio12;
    s.lwTimeDifference = 3600;
    s.lwHeightDifference = -50;
    s.lwRatio = kRatio08;
    return s;
}

// The values follow the reference height's place between the low and the
// high water around it, not its place about chart datum.
TEST(TcInterpolateTideData, HighWaterLowWaterAndValuesBetween) {
    const SecondaryTide_tag s = MakeSubordinate(nullptr);
    struct Case {
        int32_t height;
        int32_t difference;
        tc_fixed ratio;
    };
    const Case kCases[] = {
        {1000, 100, kRatio12},  // equal to the window's high: exactly the high-water values
        {1200, 100, kRatio12},
        {-900, -50, kRatio08},  // equal to the low: exactly the low-water values
        {-950, -50, kRatio08},
        {50, 25, kFixedOne},  // halfway from the low to the high: the mean of both
        {-425, -12, 58983},   // a quarter of the way (37.5 mm rounds away from zero)
    };
    for (const Case& c : kCases) {
        int32_t difference = 0;
        tc_fixed ratio = 0;
        interpolate_tide_data(c.height, &s, -900, 1000, &difference, &ratio);
        EXPECT_EQ(difference, c.difference) << c.height;
        EXPECT_EQ(ratio, c.ratio) << c.height;
    }
}

// ---------------------------------------------------------------------------
// The window's mechanics on a synthetic reference: extremes every `half`
// seconds from 0, even ones high waters, none after `end`.

struct FakeSeries {
    int64_t half;
    int64_t end;
    int32_t highValue;
    int32_t lowValue;
};

void FakeFill(const FakeSeries* f, int64_t k, ExtremeSlot_tag* out) {
    const int64_t time = k * f->half;
    const bool high = k % 2 == 0;
    *out = ExtremeSlot_tag{time, time, high ? 0 : 1, high ? f->highValue : f->lowValue, 0};
}

void FakeNext(const void* reference, int64_t t, tc_fixed*, ExtremeSlot_tag* out) {
    const auto* f = static_cast<const FakeSeries*>(reference);
    const int64_t k = t / f->half + 1;
    if (k * f->half > f->end) {
        *out = ExtremeSlot_tag{t + 144000, t + 144000, 6, 0, 0};
        return;
    }
    FakeFill(f, k, out);
}

void FakePrevious(const void* reference, int64_t t, tc_fixed*, ExtremeSlot_tag* out) {
    const auto* f = static_cast<const FakeSeries*>(reference);
    FakeFill(f, (t - 1) / f->half, out);
}

class TcExtremeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sub_ = MakeSubordinate(nullptr);
        sub_.hwTimeDifference = 600;
        sub_.lwTimeDifference = -600;
        init_secondary_tide_window(&window_, &sub_);
        window_.searchNext = FakeNext;
        window_.searchPrevious = FakePrevious;
    }

    // The ring from the oldest slot holds consecutive extremes, and next is
    // the first whose subordinate time is not before t.
    void ExpectConsistentAt(int64_t t) {
        for (int32_t k = -6; k < 5; ++k) {
            const ExtremeSlot_tag& a = window_.slots[extreme_slot(&window_, k)];
            const ExtremeSlot_tag& b = window_.slots[extreme_slot(&window_, k + 1)];
            EXPECT_EQ(b.referenceTime - a.referenceTime, series_.half) << "ring offset " << k;
        }
        EXPECT_EQ(window_.previous, extreme_slot(&window_, -1));
        EXPECT_GE(window_.slots[window_.next].subordinateTime, t);
        EXPECT_LT(window_.slots[window_.previous].subordinateTime, t);
    }

    FakeSeries series_{20000, INT64_MAX / 4, 1000, -1000};
    SecondaryTide_tag sub_{};
    ExtremeWindow_tag window_{};
    tc_fixed ratios_[kTcMaxRatios] = {};
};

TEST_F(TcExtremeWindowTest, Load_PutsSixExtremesOnEachSideOfTheTime) {
    const int64_t t = 1000000 + 5000;
    load_extremes_array(&window_, &series_, t, ratios_);
    ExpectConsistentAt(t);
    // 1,000,000 is extreme 50 (a high water): it lies just before t.
    EXPECT_EQ(window_.slots[window_.previous].referenceTime, 1000000);
    EXPECT_EQ(window_.slots[window_.previous].subordinateTime, 1000600);
    EXPECT_EQ(window_.slots[window_.next].subordinateTime, 1020000 - 600);
    EXPECT_EQ(window_.low, -1000);
    EXPECT_EQ(window_.high, 1000);
}

TEST_F(TcExtremeWindowTest, Load_UsesSubordinateTimesNotReferenceTimes) {
    // Between the reference high water (1,000,000) and its subordinate time
    // (1,000,600): the reference event is past, the subordinate one is not.
    const int64_t t = 1000300;
    load_extremes_array(&window_, &series_, t, ratios_);
    EXPECT_EQ(window_.slots[window_.next].referenceTime, 1000000);
    EXPECT_EQ(window_.slots[window_.next].subordinateTime, 1000600);
    EXPECT_EQ(window_.slots[window_.previous].subordinateTime, 980000 - 600);
    EXPECT_EQ(window_.previous, extreme_slot(&window_, -1));
}

TEST_F(TcExtremeWindowTest, Advance_ReplacesTheOldestSlot) {
    const int64_t t = 1000000 + 5000;
    load_extremes_array(&window_, &series_, t, ratios_);
    const int32_t oldest = extreme_slot(&window_, 6);
    ASSERT_TRUE(advance_extremes(&window_, t + 3 * series_.half));
    ExpectConsistentAt(t + 3 * series_.half);
    // Three shifts: the old oldest slot took the extreme after the newest.
    EXPECT_EQ(window_.slots[oldest].referenceTime, 1000000 + 7 * series_.half);
}

TEST_F(TcExtremeWindowTest, Advance_StopsAtAnEmptyNewestSlot) {
    series_.end = 1000000 + 8 * series_.half;
    const int64_t t = 1000000 + 5000;
    load_extremes_array(&window_, &series_, t, ratios_);
    EXPECT_FALSE(advance_extremes(&window_, t + 20 * series_.half));
    // The last real extreme is now next; its successor is empty.
    const ExtremeSlot_tag& newest = window_.slots[extreme_slot(&window_, 5)];
    EXPECT_EQ(newest.type, 6);
    EXPECT_LT(window_.slots[window_.next].subordinateTime, t + 20 * series_.half);
    // Stopping changes nothing more on a second try.
    const int32_t next = window_.next;
    EXPECT_FALSE(shift_extremes(&window_));
    EXPECT_EQ(window_.next, next);
}

TEST(TcUpdateExtremes, BlendsOldestAndNewestByTheTimeBetweenPreviousAndNext) {
    ExtremeWindow_tag window{};
    window.next = 6;
    window.previous = 5;
    for (int32_t i = 0; i < kExtremeSlots; ++i) {
        window.slots[i].subordinateTime = 1000 * i;
        window.slots[i].value = i % 2 == 0 ? 1000 : -1000;
    }
    window.slots[0].value = 2000;    // oldest (next + 6)
    window.slots[11].value = -3000;  // newest (next + 5)
    struct Case {
        int64_t t;
        int32_t low, high;
    };
    const Case kCases[] = {
        {5000, -1000,
         2000},  // at the previous extreme the oldest counts fully, the newest not at all
        {6000, -3000, 1000},  // at the next extreme the other way round
        {5500, -2000, 1500},  // halfway: half of each
    };
    for (const Case& c : kCases) {
        update_extremes(&window, c.t);
        EXPECT_EQ(window.low, c.low) << c.t;
        EXPECT_EQ(window.high, c.high) << c.t;
    }
    // Equal subordinate times of previous and next take E = 0.5.
    window.slots[5].subordinateTime = 6000;
    update_extremes(&window, 6000);
    EXPECT_EQ(window.low, -2000);
    EXPECT_EQ(window.high, 1500);
}

// ---------------------------------------------------------------------------
// A pure M2 reference: every high water has the same height and every low
// water the opposite, so the subordinate's events are the reference's moved
// by exactly the high-water or low-water differences.

class TcSecondaryTideTest : public ::testing::Test {
protected:
    void SetUp() override {
        m2_[0] = TideConstituent_tag{0, 1000, 0};
        reference_ = TideStation_tag{};
        reference_.count = 1;
        reference_.constituents = m2_;
        sub_ = MakeSubordinate(&reference_);
    }

    struct Expected {
        int32_t type;
        int64_t time;
        int32_t height;
    };

    // The reference events moved and scaled by hand.
    std::vector<Expected> ExpectedEvents(int64_t from, size_t n) {
        std::vector<Expected> out;
        int64_t t = from - 2 * 3600;
        while (out.size() < n) {
            const TcEvent_tag e = next_primary_tide(&reference_, t, ratios_);
            const int32_t h = compute_primary_tide(&reference_, e.time);
            const bool high = e.type == kTideHighWater;
            const int64_t time = e.time + (high ? 1800 : 3600);
            const double height = (high ? 1.2 : 0.8) * h + (high ? 100 : -50);
            if (time >= from)
                out.push_back(
                    {e.type, time, static_cast<int32_t>(height + (height < 0 ? -0.5 : 0.5))});
            t = e.time + 10800;
        }
        return out;
    }

    int32_t Local(int64_t station) const {
        return static_cast<int32_t>(static_cast<uint32_t>(station + kTcEpoch2000));
    }

    TideConstituent_tag m2_[1] = {};
    TideStation_tag reference_{};
    SecondaryTide_tag sub_{};
    tc_fixed ratios_[kTcMaxRatios] = {};
    int32_t values_[kTcChunkSamples] = {};
};

TEST_F(TcSecondaryTideTest, Events_AreReferenceEventsShiftedAndScaled) {
    const int64_t from = kYear2010 + 5 * 86400 + 1234;
    const std::vector<Expected> expected = ExpectedEvents(from, 12);
    SecondaryTideEvent_tag events[12];
    next_secondary_tides(&sub_, from, events, 12, ratios_);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_NEAR(static_cast<double>(events[i].time), static_cast<double>(expected[i].time), 2.0)
            << i;
        EXPECT_NEAR(events[i].height, expected[i].height, 2) << i;
    }
}

TEST_F(TcSecondaryTideTest, Series_PassesThroughTheEventsAndPeaksAtThem) {
    const int64_t from = kYear2010 + 40 * 86400;
    SecondaryTideEvent_tag events[4];
    next_secondary_tides(&sub_, from, events, 4, ratios_);
    for (const SecondaryTideEvent_tag& e : events) {
        // 41 samples a minute apart centred on the event.
        TideSample_tag out[41];
        ASSERT_EQ(TC_compute_secondary_tide_array(&sub_, Local(e.time - 1200), 60, 41, out, values_,
                                                  ratios_),
                  TC_OK);
        EXPECT_NEAR(out[20].height * 1000.0, e.height, 2.5);
        // Millimetre heights are flat near an extreme: no sample lies beyond
        // the event's, and 20 minutes away the curve has turned.
        const double sign = e.type == kTideHighWater ? 1.0 : -1.0;
        for (int i = 0; i < 41; ++i)
            EXPECT_LE(sign * out[i].height, sign * out[20].height + 1e-6) << i;
        EXPECT_LT(sign * out[0].height, sign * out[20].height);
        EXPECT_LT(sign * out[40].height, sign * out[20].height);
        EXPECT_EQ(out[20].time, Local(e.time));
    }
}

TEST_F(TcSecondaryTideTest, Series_ChunksAreSeamless) {
    // 300 samples cross the 256-sample chunk; each must equal the same
    // sample asked for on its own (node data may differ by the 1800 s rule).
    const int64_t from = kYear2010 + 100 * 86400;
    std::vector<TideSample_tag> out(300);
    ASSERT_EQ(
        TC_compute_secondary_tide_array(&sub_, Local(from), 180, 300, out.data(), values_, ratios_),
        TC_OK);
    for (int i : {0, 1, 128, 255, 256, 257, 299}) {
        TideSample_tag one;
        ASSERT_EQ(TC_compute_secondary_tide_array(&sub_, Local(from + 180 * i), 180, 1, &one,
                                                  values_, ratios_),
                  TC_OK);
        EXPECT_NEAR(out[i].height, one.height, 0.0015) << i;
        EXPECT_EQ(out[i].time, Local(from + 180 * i));
    }
    for (int i = 1; i < 300; ++i) {
        const bool rising = out[i].height > out[i - 1].height;
        EXPECT_EQ(out[i].type, rising ? kTideRising : kTideFalling) << i;
    }
    EXPECT_EQ(out[0].type, out[1].type);
}

TEST_F(TcSecondaryTideTest, Series_HasNoStepWhereTheWindowMovesOn) {
    // M2, S2 and K1: unequal extremes, so the envelope changes as the window
    // moves. Ten days at 10 s: the change between samples may vary only by
    // the curvature and the millimetre rounding, also at the extremes where
    // the window shifts.
    const TideConstituent_tag mixed[3] = {{0, 1000, 0}, {0x3000, 500, 1}, {0x1000, 300, 2}};
    reference_.constituents = mixed;
    reference_.count = 3;
    const int64_t from = kYear2010 + 40 * 86400;
    const int n = 10 * 8640;
    std::vector<TideSample_tag> out(n);
    ASSERT_EQ(
        TC_compute_secondary_tide_array(&sub_, Local(from), 10, n, out.data(), values_, ratios_),
        TC_OK);
    double worst = 0;
    for (int i = 2; i < n; ++i) {
        const double change =
            (out[i].height - out[i - 1].height) - (out[i - 1].height - out[i - 2].height);
        worst = std::max(worst, std::abs(change));
    }
    EXPECT_LE(worst, 0.0045);
}

TEST_F(TcSecondaryTideTest, SingleSample_TakesItsTrendFromTheNextSubordinateEvent) {
    const int64_t from = kYear2010 + 200 * 86400;
    SecondaryTideEvent_tag events[2];
    next_secondary_tides(&sub_, from, events, 2, ratios_);
    for (const SecondaryTideEvent_tag& e : events) {
        TideSample_tag one;
        ASSERT_EQ(TC_compute_secondary_tide_array(&sub_, Local(e.time + 600), 180, 1, &one, values_,
                                                  ratios_),
                  TC_OK);
        // After a high water the next event is a low water: falling.
        EXPECT_EQ(one.type, e.type == kTideHighWater ? kTideFalling : kTideRising);
    }
}

TEST_F(TcSecondaryTideTest, NextTides_BatchesJoinWithoutGapsOrRepeats) {
    const int64_t from = kYear2010 + 300 * 86400;
    std::vector<TideSample_tag> out(120);
    ASSERT_EQ(TC_next_secondary_tides(&sub_, Local(from), out.data(), 120, ratios_), TC_OK);
    const std::vector<Expected> expected = ExpectedEvents(from, 120);
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(out[i].type, expected[i].type) << i;
        EXPECT_NEAR(static_cast<double>(out[i].time), static_cast<double>(Local(expected[i].time)),
                    2.0)
            << i;
        EXPECT_NEAR(out[i].height * 1000.0, expected[i].height, 2.5) << i;
    }
}

TEST_F(TcSecondaryTideTest, LocalTimesUseTheSubordinatesOwnOffset) {
    sub_.localMinusMeridian = 3600;
    const int64_t from = kYear2010 + 10 * 86400;
    SecondaryTideEvent_tag event;
    next_secondary_tides(&sub_, from, &event, 1, ratios_);
    TideSample_tag out;
    ASSERT_EQ(TC_next_secondary_tides(&sub_, Local(from + 3600), &out, 1, ratios_), TC_OK);
    EXPECT_EQ(out.time, Local(event.time + 3600));
}

TEST_F(TcSecondaryTideTest, BadStepsAndCountsAreRefused) {
    struct Case {
        int32_t step, count;
    };
    const Case kCases[] = {{0, 10}, {-180, 10}, {180, 0}, {180, -5}};
    TideSample_tag out[10];
    for (const Case& c : kCases) {
        EXPECT_EQ(TC_compute_secondary_tide_array(&sub_, Local(kYear2010), c.step, c.count, out,
                                                  values_, ratios_),
                  TC_BAD_STEP)
            << c.step << " " << c.count;
    }
    EXPECT_EQ(TC_next_secondary_tides(&sub_, Local(kYear2010), out, 0, ratios_), TC_BAD_STEP);
    SecondaryTide_tag noReference = sub_;
    noReference.reference = nullptr;
    EXPECT_EQ(TC_next_secondary_tides(&noReference, Local(kYear2010), out, 1, ratios_),
              TC_IMPOSSIBLE);
}

TEST_F(TcSecondaryTideTest, TimesOutsideTheNodeTablesAreRefused) {
    TideSample_tag out[5];
    const int64_t kEnd = kTcTablesEndUtc;
    struct Case {
        int64_t station;
        uint32_t status;
    };
    const Case kCases[] = {
        {kEnd - 3600, TC_DATE_RANGE},  // the window reaches past the tables' end
        {kEnd + 86400, TC_DATE_RANGE}, {3600, TC_DATE_RANGE},  // and before their start
        {kEnd - 30 * 86400, TC_OK},    {30 * 86400, TC_OK},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(
            TC_compute_secondary_tide_array(&sub_, Local(c.station), 180, 5, out, values_, ratios_),
            c.status)
            << c.station;
        EXPECT_EQ(TC_next_secondary_tides(&sub_, Local(c.station), out, 5, ratios_), c.status)
            << c.station;
    }
}

TEST_F(TcSecondaryTideTest, FlatReference_GivesNoEventsAndStops) {
    // All amplitudes zero: no extreme anywhere, every slot empty.
    m2_[0].amplitude = 0;
    TideSample_tag out[3];
    ASSERT_EQ(TC_next_secondary_tides(&sub_, Local(kYear2010), out, 3, ratios_), TC_OK);
    for (const TideSample_tag& e : out) EXPECT_EQ(e.type, kTideNoEvent);
    TideSample_tag series[4];
    ASSERT_EQ(
        TC_compute_secondary_tide_array(&sub_, Local(kYear2010), 3600, 4, series, values_, ratios_),
        TC_OK);
    // With no high or low water around, the mean of both kinds' values.
    for (const TideSample_tag& s : series) EXPECT_NEAR(s.height, 0.025, 1e-6);
}

}  // namespace
