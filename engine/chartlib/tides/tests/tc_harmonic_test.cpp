/*
 * Checks harmonic tide prediction from the bottom up: node table interpolation, constituent
 * angles, heights, the search for high and low waters, and the calls that return local times and
 * metres. Many expectations use S2 alone, whose curve has a closed form, so they hold whatever the
 * node tables contain. The inner functions work in station seconds from 2000 and whole
 * millimetres, while the TC_ calls take a 32-bit local time. The caller supplies the scratch
 * arrays, kTcMaxRatios ratios and kTcChunkSamples values, and the same ones can serve one call
 * after another.
 */
#include "engine/chartlib/tides/tc_harmonic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/chartlib/tides/tc_node_tables.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_test_constants.h"

namespace {

// These are indices into constituent_table, so they must change together with the order of its
// rows.
constexpr uint16_t kRowM2 = 0;
constexpr uint16_t kRowS2 = 1;
constexpr uint16_t kRowK1 = 2;
constexpr uint16_t kRowSa = 4;
constexpr uint16_t kRowM4 = 19;
constexpr uint16_t kRowS4 = 30;
constexpr uint16_t kRowConstant = 65;
constexpr int64_t kS2PeriodS = 43200;
using tc_test::kJune2020;
using tc_test::kTwoPi;

// The phase is stored in 1/65536 turns, rounded to nearest: 0.1 turn is 6553.6 and becomes 6554.
TideConstituent_tag Constituent(uint16_t row, uint16_t amplitudeMm, double phaseTurns) {
    return {static_cast<tc_fixed>(std::llround(phaseTurns * 65536.0)), amplitudeMm, row};
}

// The station only points at the list's elements, so the vector must outlive it and must not grow
// in the meantime; a temporary list would leave a dangling pointer. Meridian and clock offset stay
// zero, which makes local and station time agree apart from the epoch.
TideStation_tag Station(const std::vector<TideConstituent_tag>& list, int16_t z0 = 0) {
    TideStation_tag s{};
    s.z0 = z0;
    s.count = static_cast<int32_t>(list.size());
    s.constituents = list.data();
    return s;
}

// S2 has f = 1, u = 0 and V0 = 0, so a pure S2 station is the closed form
// Z0 + H cos(2 pi (t / 43200 - kappa)) whatever the node tables hold.
double S2Height(int16_t z0, double amplitude, double kappa, int64_t t) {
    // The remainder is taken in integers first, so the division works on a small number and loses
    // no precision for dates decades after 2000.
    const double cycles = static_cast<double>(t % kS2PeriodS) / kS2PeriodS - kappa;
    return z0 + amplitude * std::cos(kTwoPi * cycles);
}

using tc_test::LocalOf;

// Coarse rows lie 2^21 s apart and fine rows four times as close, so coarse row 300 and fine row
// 1200 fall on the same instant. At such an instant no interpolation may disturb the table value.
// Slot 0 is the neutral one, factor 1 and angle 0.
TEST(TcNodeData, RowInstantsGiveRowValuesUnchanged) {
    struct Case {
        int64_t t;
        int coarseRow;
        int fineRow;
    };
    const Case kCases[] = {
        {0, 0, 0},
        {int64_t{1} << 21, 1, 4},
        {int64_t{300} << 21, 300, 1200},
    };
    for (const Case& c : kCases) {
        TcNodeData_tag node;
        compute_global_tide_data(&node, c.t);
        EXPECT_EQ(node.f[1], f73_table[c.coarseRow]) << c.t;
        EXPECT_EQ(node.f[6], f78_table[c.coarseRow]) << c.t;
        EXPECT_EQ(node.f[9], f206_table[c.fineRow]) << c.t;
        EXPECT_EQ(node.f[10], f215_table[c.fineRow]) << c.t;
        EXPECT_EQ(node.u[3], minus_ni_q_table[c.fineRow]) << c.t;
        EXPECT_EQ(node.u[4], minus_ni_1_table[c.coarseRow]) << c.t;
        EXPECT_EQ(node.u[7], xi_ni_r_table[c.fineRow]) << c.t;
        EXPECT_EQ(node.f[0], kFixedOne);
        EXPECT_EQ(node.u[0], 0);
    }
}

TEST(TcNodeData, InterpolatesBetweenRowsRoundingHalfAwayFromZero) {
    TcNodeData_tag node;
    // Half of the 2^21 s between two coarse rows, so the exact result is the first row plus d / 2.
    const int64_t half = int64_t{1} << 20;
    compute_global_tide_data(&node, half);
    const int64_t d = f78_table[1] - f78_table[0];
    // A right shift of a negative number rounds down, so the negative case shifts the magnitude
    // and negates afterwards. For d = 3 this gives 2 and for d = -3 it gives -2; shifting directly
    // would give -1.
    const int64_t expected =
        f78_table[0] + (d >= 0 ? (d * half + half) >> 21 : -((half - d * half) >> 21));
    EXPECT_EQ(node.f[6], expected);
}

TEST(TcNodeData, TimesOutsideTablesHoldTheEnds) {
    TcNodeData_tag before;
    TcNodeData_tag first;
    // A day before the first row must give the first row itself, not a value extrapolated
    // backwards.
    compute_global_tide_data(&before, -86400);
    compute_global_tide_data(&first, 0);
    EXPECT_EQ(before.f[6], first.f[6]);
    EXPECT_EQ(before.u[7], first.u[7]);

    TcNodeData_tag after;
    compute_global_tide_data(&after, kTcTablesEndUtc + (int64_t{1} << 30));
    EXPECT_EQ(after.f[6], f78_table[kTcCoarseRows - 1]);
    EXPECT_EQ(after.f[9], f206_table[kTcFineRows - 1]);
    EXPECT_EQ(after.u[3], minus_ni_q_table[kTcFineRows - 1]);

    // The valid range is half open: second 0 is inside, kTcTablesEndUtc is already outside. The
    // interpolation holds the end values without complaint, so this check is what tells a caller
    // that a time is not covered.
    EXPECT_TRUE(tc_node_time_valid(0));
    EXPECT_TRUE(tc_node_time_valid(kTcTablesEndUtc - 1));
    EXPECT_FALSE(tc_node_time_valid(kTcTablesEndUtc));
    EXPECT_FALSE(tc_node_time_valid(-1));
}

TEST(TcAngles, PeriodFractionIsTheTurnOfTheCycle) {
    struct Case {
        int64_t t;
        uint64_t period;
        uint32_t shift;
        tc_fixed expected;
    };
    // The period is stored multiplied by 2^shift to keep fractions of a second: 176947200 / 4096 =
    // 43200. Five cycles and 32400 s leave 0.75 turn, 49152, and so does -10800 s, since a
    // negative remainder must be moved up into the cycle.
    const Case kCases[] = {
        {0, 43200, 0, 0},
        {10800, 43200, 0, 16384},
        {21600, 43200, 0, 32768},
        {43200 * 5 + 32400, 43200, 0, 49152},
        {-10800, 43200, 0, 49152},      // before the epoch wraps into the cycle
        {10800, 176947200, 12, 16384},  // S2 as the table stores it
        {123456789, 1, 0, 0},           // a constant term never turns
        {1, 3, 0, 21845},
        {2, 3, 0, 43691},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(period_fraction(c.t, c.period, c.shift), c.expected) << c.t << " / " << c.period;
    }
    // A quarter of the S2 cycle is 16384, and the second argument is added on top of it.
    EXPECT_EQ(compute_angle(kRowS2, 0x100, 10800), 16384 + 0x100);
}

TEST(TcAngles, PeriodFractionRoundsLikeTheFixedRatio) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const int64_t period = static_cast<int64_t>(x % 2000000000u) + 1;
        // Kept below the period because fixed_long_ratio, unlike period_fraction, takes no
        // remainder. The 44 bits left by the shift are enough to reach any t below the largest
        // period.
        const int64_t t = static_cast<int64_t>((x >> 20) % static_cast<uint64_t>(period));
        ASSERT_EQ(period_fraction(t, static_cast<uint64_t>(period), 0), fixed_long_ratio(t, period))
            << t << " / " << period;
    }
    for (int row = 0; row < kTcConstituentRows; ++row) {
        const TcConstituentRow_tag& r = constituent_table[row];
        const int64_t p = static_cast<int64_t>(r.period);
        int64_t c = 987654321 % p;
        // Works out 987654321 * 2^shift modulo p by repeated doubling. As c starts below p, 2c is
        // below 2p and a single subtraction brings it back: with p = 7, c = 5 becomes 10 and then
        // 3.
        for (uint32_t k = 0; k < r.shift; ++k) {
            c = 2 * c >= p ? 2 * c - p : 2 * c;
        }
        ASSERT_EQ(period_fraction(987654321, r.period, r.shift), fixed_long_ratio(c, p)) << row;
    }
}

TEST(TcHeights, PureS2MatchesTheClosedForm) {
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1500, 0.1)};
    const TideStation_tag s2 = Station(list, 250);
    double worst = 0;
    // 397 s does not divide the period, so the two cycles of the day are sampled at different
    // phases.
    for (int64_t t = kJune2020; t < kJune2020 + 86400; t += 397) {
        const double expected = S2Height(250, 1500, 0.1, t);
        worst = std::max(worst, std::fabs(compute_primary_tide(&s2, t) - expected));
    }
    EXPECT_LE(worst, 1.0);

    std::vector<int32_t> values(500);
    // The array call must agree with the same curve over 500 samples of 180 s, a little more than
    // a day.
    compute_primary_tide_array(&s2, kJune2020, 180, 500, values.data());
    for (int i = 0; i < 500; ++i) {
        EXPECT_NEAR(values[i], S2Height(250, 1500, 0.1, kJune2020 + 180 * i), 1.0) << i;
    }
}

TEST(TcHeights, SingleM2FollowsItsNodeFactorAndAngle) {
    const std::vector<TideConstituent_tag> list = {Constituent(kRowM2, 2000, 0.3)};
    const TideStation_tag m2 = Station(list, -100);
    const TcConstituentRow_tag& row = constituent_table[kRowM2];
    const double periodS = static_cast<double>(row.period) / (1 << row.shift);
    for (int64_t t = kJune2020; t < kJune2020 + 2 * 86400; t += 5000) {
        // The node data is computed afresh for each t, so the expected value follows the slow
        // change of factor and angle within the two days.
        TcNodeData_tag node;
        compute_global_tide_data(&node, t);
        const double f = node.f[row.fSlot] / 65536.0;
        // The angle in turns is the elapsed part of the cycle plus node angle plus V0, less the
        // constituent's own phase. A wrong sign on any of these shows up as a shifted curve.
        const double phase = std::fmod(static_cast<double>(t), periodS) / periodS +
                             (node.u[row.uSlot] + row.v0) / 65536.0 - 0.3;
        EXPECT_NEAR(compute_primary_tide(&m2, t), -100 + 2000 * f * std::cos(kTwoPi * phase), 1.5)
            << t;
    }
}

TEST(TcHeights, PeriodOneConstituentAddsAConstant) {
    const std::vector<TideConstituent_tag> constantOnly = {Constituent(kRowConstant, 400, 0.0)};
    const TideStation_tag c = Station(constantOnly, 100);
    // Any whole second completes a cycle of period 1, so the cosine stays at its starting value:
    // 100 + 400 = 500 at all times. With half a turn of phase, below, it stays at -1.
    for (int64_t t : {int64_t{0}, int64_t{12345}, kJune2020, kJune2020 + 7777}) {
        EXPECT_EQ(compute_primary_tide(&c, t), 500) << t;
    }
    const std::vector<TideConstituent_tag> half = {Constituent(kRowConstant, 400, 0.5)};
    const TideStation_tag h = Station(half);
    EXPECT_EQ(compute_primary_tide(&h, kJune2020), -400);
}

TEST(TcHeights, UnknownConstituentRowContributesNothing) {
    // Row 500 has to be skipped without affecting its neighbour, leaving the height of S2 alone.
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1000, 0.0),
                                                   Constituent(500, 3000, 0.0)};
    const TideStation_tag s = Station(list);
    EXPECT_NEAR(compute_primary_tide(&s, kJune2020), S2Height(0, 1000, 0.0, kJune2020), 1.0);
}

TEST(TcRatios, ShortestPeriodIsTheReference) {
    const std::vector<TideConstituent_tag> list = {
        Constituent(kRowM2, 1000, 0), Constituent(kRowK1, 300, 0), Constituent(kRowM4, 50, 0),
        Constituent(kRowSa, 80, 0), Constituent(kRowConstant, 10, 0)};
    const TideStation_tag s = Station(list);
    // The constant term has the smallest period of all, 1, yet it must not become the reference:
    // it has no speed for the others to be measured against.
    EXPECT_EQ(search_min_period(&s), kRowM4);
    // The shorter period wins in either argument order; S2 at 12 hours is shorter than M2.
    EXPECT_EQ(min_period_index(kRowM2, kRowS2), kRowS2);
    EXPECT_EQ(min_period_index(kRowS2, kRowM2), kRowS2);
    EXPECT_EQ(min_period_index(kRowM4, kRowM2), kRowM4);

    // The -1 fill marks entries that were not written, which the last check of this test relies
    // on.
    std::vector<tc_fixed> ratios(kTcMaxRatios, -1);
    compute_component_ratios(&s, search_min_period(&s), ratios.data());
    // Speeds 28.984, 15.041, 57.968, 0.041 degrees an hour over M4's.
    EXPECT_EQ(ratios[2], kFixedOne);
    EXPECT_NEAR(ratios[0], 0.5 * 65536, 1);
    EXPECT_NEAR(ratios[1], 15.0410686 / 57.9682085 * 65536, 1);
    // A slow constituent still gets a ratio above zero: 0.0410686 / 57.9682085 * 65536 is about
    // 46.
    EXPECT_NEAR(ratios[3], 0.0410686 / 57.9682085 * 65536, 1);
    // A constant term has no rate of change.
    EXPECT_EQ(ratios[4], 0);
    EXPECT_EQ(ratios[5], -1);  // nothing written past the series
}

// The high waters of a pure S2 station lie at 43200 (kappa + n) seconds and
// the low waters half a period later.
TEST(TcExtremes, PureS2HighAndLowWatersMatchTheClosedForm) {
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1200, 0.2)};
    const TideStation_tag s2 = Station(list, 50);
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    const int64_t dayStart = kJune2020;  // a multiple of 43200
    // The phase of 0.2 turn puts high water 0.2 * 43200 = 8640 s into the cycle.
    const int64_t highWater = dayStart + 8640;
    const int64_t lowWater = highWater + 21600;

    const TcEvent_tag first = next_primary_tide(&s2, dayStart, ratios.data());
    EXPECT_EQ(first.type, kTideHighWater);
    EXPECT_NEAR(static_cast<double>(first.time), static_cast<double>(highWater), 20.0);
    // Starting 600 s after the extreme just found, well beyond the 20 s tolerance, keeps the
    // search from reporting it again.
    const TcEvent_tag second = next_primary_tide(&s2, first.time + 600, ratios.data());
    EXPECT_EQ(second.type, kTideLowWater);
    EXPECT_NEAR(static_cast<double>(second.time), static_cast<double>(lowWater), 20.0);

    const TcEvent_tag before = previous_primary_tide(&s2, lowWater - 600, ratios.data());
    EXPECT_EQ(before.type, kTideHighWater);
    EXPECT_NEAR(static_cast<double>(before.time), static_cast<double>(highWater), 20.0);
    // Going back from just before high water at 8640, the nearest extreme is the low at 30240 -
    // 43200 = -12960 s.
    const TcEvent_tag earlier = previous_primary_tide(&s2, highWater - 600, ratios.data());
    EXPECT_EQ(earlier.type, kTideLowWater);
    EXPECT_NEAR(static_cast<double>(earlier.time), static_cast<double>(lowWater - 43200), 20.0);
}

TEST(TcExtremes, ConstantTermDoesNotMoveTheExtremes) {
    const std::vector<TideConstituent_tag> plain = {Constituent(kRowS2, 1200, 0.2)};
    // The constant comes first in the list, so a reference taken from the first entry would be
    // caught here.
    const std::vector<TideConstituent_tag> withConstant = {Constituent(kRowConstant, 700, 0.0),
                                                           Constituent(kRowS2, 1200, 0.2)};
    const TideStation_tag a = Station(plain);
    const TideStation_tag b = Station(withConstant);
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    const TcEvent_tag ea = next_primary_tide(&a, kJune2020, ratios.data());
    const TcEvent_tag eb = next_primary_tide(&b, kJune2020, ratios.data());
    EXPECT_EQ(ea.type, eb.type);
    // The times must be equal, not merely close: the constant has ratio 0, so it adds nothing to
    // the derivative whose zero is searched. Only the height differs, by exactly 700 mm.
    EXPECT_EQ(ea.time, eb.time);
    EXPECT_EQ(compute_primary_tide(&b, eb.time) - compute_primary_tide(&a, ea.time), 700);
}

TEST(TcExtremes, NoExtremeWithinFortyHoursIsTypeSix) {
    struct Case {
        const char* name;
        std::vector<TideConstituent_tag> list;
    };
    // Each list keeps the derivative from changing sign within the search. Sa moves only about 1.6
    // degrees in 40 hours, the zero amplitudes and the constant have no slope at all, and the
    // empty list has no constituent to serve as reference.
    const Case kCases[] = {
        {"all amplitudes zero", {Constituent(kRowM2, 0, 0.0), Constituent(kRowS2, 0, 0.0)}},
        {"annual only", {Constituent(kRowSa, 300, 0.1)}},
        {"constant only", {Constituent(kRowConstant, 300, 0.0)}},
        {"empty", {}},
    };
    for (const Case& c : kCases) {
        const TideStation_tag s = Station(c.list);
        std::vector<tc_fixed> ratios(kTcMaxRatios);
        EXPECT_EQ(next_primary_tide(&s, kJune2020, ratios.data()).type, kTideNoEvent) << c.name;
        EXPECT_EQ(previous_primary_tide(&s, kJune2020, ratios.data()).type, kTideNoEvent) << c.name;
    }
}

// S2 with a strong S4 in quadrature: the low water splits into two shallow
// lows less than three hours apart, with a small rise between them. Each of
// the three is an extreme of its own.
TEST(TcExtremes, DoubleLowWaterIsBothFound) {
    // In S2's angle the height is 1000 cos a + 300 cos 2a. Its slope vanishes where cos a = -1 /
    // 1.2, about 4027 s either side of the middle. The two lows reach about -717 mm and the rise
    // between them -700 mm, so only 17 mm separates them.
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1000, 0.0),
                                                   Constituent(kRowS4, 300, 0.0)};
    const TideStation_tag s = Station(list);
    std::vector<int32_t> heights(43200 / 60);
    // One full cycle at one sample a minute. It starts at a high water, so neither low sits at an
    // edge where the scan could miss its turn.
    compute_primary_tide_array(&s, kJune2020, 60, static_cast<int32_t>(heights.size()),
                               heights.data());
    // Minima are where the curve turns from falling to rising; flat runs of
    // rounded values do not count as turns.
    int minima = 0;
    int lastDirection = 0;
    for (size_t i = 1; i < heights.size(); ++i) {
        const int direction = heights[i] > heights[i - 1]   ? 1
                              : heights[i] < heights[i - 1] ? -1
                                                            : 0;
        if (direction == 0) {
            continue;
        }
        // The flat steps were skipped above without touching lastDirection, so a fall, a level
        // stretch and a rise still count as one minimum.
        if (lastDirection < 0 && direction > 0) {
            ++minima;
        }
        lastDirection = direction;
    }
    ASSERT_EQ(minima, 2);  // the curve does have a double low water each cycle

    std::vector<tc_fixed> ratios(kTcMaxRatios);
    // Starts 600 s early because the high water lies at kJune2020 itself and would be right on the
    // edge of the search.
    const TcEvent_tag high = next_primary_tide(&s, kJune2020 - 600, ratios.data());
    ASSERT_EQ(high.type, kTideHighWater);
    TcEvent_tag previous = high;
    const int32_t kTypes[] = {kTideLowWater, kTideHighWater, kTideLowWater, kTideHighWater};
    for (int32_t type : kTypes) {
        // The gap steps over the extreme just found. It has to stay shorter than the 4027 s
        // between a low and the small high after it, or that high would be skipped and the types
        // would no longer alternate.
        const TcEvent_tag e = next_primary_tide(&s, previous.time + kTcEventGapS, ratios.data());
        EXPECT_EQ(e.type, type);
        EXPECT_GT(e.time, previous.time);
        previous = e;
    }
    // Four extremes after the first high water the curve has gone through exactly one S2 cycle.
    EXPECT_NEAR(static_cast<double>(previous.time), static_cast<double>(high.time + 43200), 60.0);
}

// Stands in for a tide in the zero search: a straight line through zeroAt, with counters that show
// how often the search called back.
struct LinearContext {
    int64_t zeroAt;
    int evaluations;
    int setups;
};

void LinearSetup(void* context, int64_t) { ++static_cast<LinearContext*>(context)->setups; }
tc_fixed LinearEvaluate(void* context, int64_t t) {
    auto* c = static_cast<LinearContext*>(context);
    ++c->evaluations;
    // Positive before zeroAt and negative after it, falling by 16 raw units a second.
    return (c->zeroAt - t) * 16;
}

TEST(TcZeroSearch, FindsTheZeroAndRefreshesNodeDataAwayFromTheLastTime) {
    LinearContext c{5000, 0, 0};
    // The 0 is the time for which the node data counts as prepared; trials far from it must call
    // the setup again.
    TcZeroSearch_tag search{&c, 0, LinearSetup, LinearEvaluate};
    const int64_t zero =
        search_zero(&search, 0, 10800, LinearEvaluate(&c, 0), LinearEvaluate(&c, 10800));
    EXPECT_NEAR(static_cast<double>(zero), 5000.0, 1.0);
    EXPECT_GE(c.setups, 1);  // the first trial lies more than 1800 s from 0
}

TEST(TcZeroSearch, BracketOfSixtySecondsOrLessTakesTheSecantPoint) {
    // zeroAt lies outside both brackets, so the answers can come only from the end values passed
    // in.
    LinearContext c{1000, 0, 0};
    TcZeroSearch_tag search{&c, 0, LinearSetup, LinearEvaluate};
    // vLow = 30, vHigh = -30 over [0, 60]: the chord crosses at 30 without
    // a single evaluation.
    EXPECT_EQ(search_zero(&search, 0, 60, 30, -30), 30);
    // The chord falls from 10 to -30 over 40 s and crosses zero after 10 / 40 of it, at 110.
    EXPECT_EQ(search_zero(&search, 100, 140, 10, -30), 110);
    EXPECT_EQ(c.evaluations, 0);
    EXPECT_EQ(c.setups, 0);
}

TEST(TcSeries, RefusesBadStepsCountsAndDates) {
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1000, 0.0)};
    const TideStation_tag s = Station(list);
    std::vector<TideSample_tag> out(4);
    std::vector<int32_t> values(kTcChunkSamples);
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    const int32_t june = LocalOf(kJune2020);
    struct Case {
        const char* name;
        int32_t local;
        int32_t step;
        int32_t count;
        uint32_t expected;
    };
    // The limit applies to the last sample: 3600 s before the end, three steps of 1800 s overshoot
    // by 1800 s. The final case ends at exactly kTcTablesEndUtc - 1, the last valid second. A
    // single sample is held to a stricter limit because its trend needs a search for the next
    // extreme.
    const Case kCases[] = {
        {"step zero", june, 0, 4, TC_BAD_STEP},
        {"negative step", june, -1, 4, TC_BAD_STEP},
        {"no samples", june, 180, 0, TC_BAD_STEP},
        {"before 2000", LocalOf(-3600), 180, 4, TC_DATE_RANGE},
        {"runs past the tables", LocalOf(kTcTablesEndUtc - 3600), 1800, 4, TC_DATE_RANGE},
        {"one sample whose search runs past the tables", LocalOf(kTcTablesEndUtc - 86400), 180, 1,
         TC_DATE_RANGE},
        {"after 2051-01-14", LocalOf(kTcTablesEndUtc + 86400), 180, 4, TC_DATE_RANGE},
        {"2045, past the signed 32-bit clock", LocalOf(int64_t{45} * 365 * 86400), 180, 4, TC_OK},
        {"last hour inside the tables", LocalOf(kTcTablesEndUtc - 3 * 1800 - 1), 1800, 4, TC_OK},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(TC_compute_primary_tide_array(&s, c.local, c.step, c.count, out.data(),
                                                values.data(), ratios.data()),
                  c.expected)
            << c.name;
    }
    EXPECT_EQ(TC_next_primary_tides(&s, june, out.data(), 0, ratios.data()), TC_BAD_STEP);
    EXPECT_EQ(TC_next_primary_tides(&s, LocalOf(-1), out.data(), 2, ratios.data()), TC_DATE_RANGE);
    // A list that starts inside the tables stops at their end: the extremes
    // before it, then no events.
    // (S2 alone turns every 6 hours: four extremes in the last day.)
    std::vector<TideSample_tag> last(6);
    // The start that is refused above for a single sample is accepted here, since an event list
    // may run into the end of the tables and fills the rest with no event.
    ASSERT_EQ(
        TC_next_primary_tides(&s, LocalOf(kTcTablesEndUtc - 86400), last.data(), 6, ratios.data()),
        TC_OK);
    EXPECT_NE(last[3].type, kTideNoEvent);
    EXPECT_EQ(last[4].type, kTideNoEvent);
    EXPECT_EQ(last[5].type, kTideNoEvent);
    EXPECT_EQ(TC_next_primary_tides(&s, LocalOf(kTcTablesEndUtc), out.data(), 2, ratios.data()),
              TC_DATE_RANGE);
}

TEST(TcSeries, SamplesCarryLocalTimesMetresAndTrends) {
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1000, 0.0)};
    TideStation_tag s = Station(list, 100);
    s.meridian = 3600;
    s.localMinusMeridian = 3600;  // summer time an hour ahead of the zone
    std::vector<int32_t> values(kTcChunkSamples);
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    // The clock runs 3600 s ahead of station time, so this local time is station second kJune2020,
    // a high water of S2.
    const int32_t local = LocalOf(kJune2020 + 3600);  // station midnight
    const int32_t count = 480;                        // crosses a chunk of 256
    std::vector<TideSample_tag> out(count);
    ASSERT_EQ(TC_compute_primary_tide_array(&s, local, 180, count, out.data(), values.data(),
                                            ratios.data()),
              TC_OK);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(out[i].time, local + 180 * i);
        // The limit is one millimetre of rounding, in metres, with a little room for the float
        // conversion.
        EXPECT_NEAR(out[i].height, S2Height(100, 1000, 0.0, kJune2020 + 180 * i) * 0.001, 0.0011)
            << i;
        if (i > 0) {
            // The trend compares a sample with the one before it, and two equal heights count as
            // falling.
            const bool rising = out[i].height > out[i - 1].height;
            EXPECT_EQ(out[i].type, rising ? kTideRising : kTideFalling) << i;
        }
    }
    // The first sample has no predecessor and takes the trend of the second.
    EXPECT_EQ(out[0].type, out[1].type);
    EXPECT_EQ(out[0].type, kTideFalling);  // just after high water

    // Alone, a sample takes its trend from the next extreme: before low
    // water the tide falls, before high water it rises.
    TideSample_tag one[1];
    ASSERT_EQ(
        TC_compute_primary_tide_array(&s, local + 3600, 180, 1, one, values.data(), ratios.data()),
        TC_OK);
    EXPECT_EQ(one[0].type, kTideFalling);
    ASSERT_EQ(
        TC_compute_primary_tide_array(&s, local + 25200, 180, 1, one, values.data(), ratios.data()),
        TC_OK);
    EXPECT_EQ(one[0].type, kTideRising);
}

TEST(TcSeries, EventListAlternatesAndStartsEachSearchThreeHoursOn) {
    const std::vector<TideConstituent_tag> list = {Constituent(kRowS2, 1000, 0.25)};
    TideStation_tag s = Station(list, 300);
    s.localMinusMeridian = -7200;
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    std::vector<TideSample_tag> out(5);
    const int32_t local = LocalOf(kJune2020 - 7200);
    ASSERT_EQ(TC_next_primary_tides(&s, local, out.data(), 5, ratios.data()), TC_OK);
    for (int i = 0; i < 5; ++i) {
        const bool high = i % 2 == 0;
        EXPECT_EQ(out[i].type, high ? kTideHighWater : kTideLowWater) << i;
        // The phase of 0.25 turn puts the first high water 10800 s after the start, and the others
        // follow every half cycle of 21600 s. Heights are 0.3 m plus or minus 1 m.
        EXPECT_NEAR(out[i].time, local + 10800 + 21600 * i, 20) << i;
        EXPECT_NEAR(out[i].height, high ? 1.3 : -0.7, 0.002) << i;
    }

    const std::vector<TideConstituent_tag> flat = {Constituent(kRowS2, 0, 0.0)};
    const TideStation_tag f = Station(flat, 420);
    ASSERT_EQ(TC_next_primary_tides(&f, local, out.data(), 2, ratios.data()), TC_OK);
    EXPECT_EQ(out[0].type, kTideNoEvent);
    EXPECT_EQ(out[1].type, kTideNoEvent);
    // Without an extreme the entry still carries a height, the mean level of 420 mm.
    EXPECT_FLOAT_EQ(out[0].height, 0.42f);
}

TEST(TcLocalTime, ConvertsThroughTheStationMeridian) {
    TideStation_tag s{};
    // The meridian is set to a value that would show up in the result if the conversion used it;
    // only localMinusMeridian separates local from station time.
    s.meridian = -18000;
    s.localMinusMeridian = 3600;
    const int32_t local = LocalOf(kJune2020) + 3600;
    EXPECT_EQ(tc_local_to_station(&s, local), kJune2020);
    EXPECT_EQ(tc_station_to_local(&s, kJune2020), local);
    // A signed 32-bit count from 1970 cannot hold this time, so the local value wraps and the way
    // back has to undo the wrap.
    const int64_t late = int64_t{48} * 365 * 86400;  // 2048: beyond 2038
    EXPECT_EQ(tc_local_to_station(&s, tc_station_to_local(&s, late)), late);
}

}  // namespace
