// The fixed-point engine against an independent double-precision prediction
// (tc_tide_reference.h) for a real station, San Francisco, whose constants
// come from the free harmonics database (tc_accuracy_station_fixture.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_node_tables.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_accuracy_station_fixture.h"
#include "engine/chartlib/tides/tests/tc_tide_reference.h"

namespace {

// 2026-03-01 00:00 UTC, seconds since 2000-01-01, and one month on.
constexpr int64_t kMonthStart = 825638400;
constexpr int64_t kMonthEnd = kMonthStart + 31 * 86400;
// December 2050, the tables' last whole month.
constexpr int64_t kLastMonthStart = 1606780800;

// Tolerances of the comparison: heights within 3 mm, high and low waters
// within 30 s and 3 mm (measured: under 1 mm and 5 s).
constexpr double kHeightToleranceMm = 3.0;
constexpr double kEventTimeToleranceS = 30.0;

using namespace tc_reference;

// Height (mm) and its rate (mm/s) of the fixture station at station seconds t.
void ReferenceAt(int64_t t, double* height, double* rate) {
    HeightAt(kAccuracyConstituents, std::size(kAccuracyConstituents), kAccuracyDatumMm,
             kAccuracyMeridianS, t, height, rate);
}

double ReferenceHeight(int64_t t) {
    double h = 0;
    double r = 0;
    ReferenceAt(t, &h, &r);
    return h;
}

double ReferenceRate(int64_t t) {
    double h = 0;
    double r = 0;
    ReferenceAt(t, &h, &r);
    return r;
}

// Same fields as an engine event in other units: time in seconds since 2000-01-01 with no meridian
// added, height in millimetres, where the engine gives local seconds since 1970 and metres.
struct Extreme {
    int32_t type;
    int64_t time;
    double height;
};

// Extremes of the reference: sign changes of the rate at 5-minute steps,
// bisected to the second.
std::vector<Extreme> ReferenceExtremes(int64_t from, int64_t to) {
    std::vector<Extreme> out;
    int64_t a = from;
    double ra = ReferenceRate(a);
    for (int64_t b = from + 300; b <= to; b += 300) {
        const double rb = ReferenceRate(b);
        // A rate of exactly 0 counts as falling at both ends, so one turn is not reported twice.
        // Two turns within the same 300 seconds would cancel and go unseen.
        if ((ra > 0) != (rb > 0)) {
            int64_t lo = a;
            int64_t hi = b;
            double rlo = ra;
            // The turn stays between lo and hi: lo keeps the sign of the left end and hi the
            // opposite one. About nine halvings bring 300 seconds down to 1.
            while (hi - lo > 1) {
                const int64_t mid = (lo + hi) / 2;
                const double rm = ReferenceRate(mid);
                if ((rm > 0) == (rlo > 0)) {
                    lo = mid;
                    rlo = rm;
                } else {
                    hi = mid;
                }
            }
            // Rising before the turn means a high water. lo is the last whole second that still
            // has the earlier sign.
            out.push_back({ra > 0 ? kTideHighWater : kTideLowWater, lo, ReferenceHeight(lo)});
        }
        a = b;
        ra = rb;
    }
    return out;
}

class TcAccuracy : public ::testing::Test {
protected:
    void SetUp() override {
        for (const TcAccuracyConstituent& c : kAccuracyConstituents) {
            // Phase becomes a 16.16 fraction of a turn: 90 degrees give 16384.
            constituents_.push_back(
                {static_cast<tc_fixed>(std::llround(c.phaseDeg / 360.0 * 65536.0)), c.amplitudeMm,
                 c.row});
        }
        station_.z0 = kAccuracyDatumMm;
        station_.count = static_cast<int32_t>(constituents_.size());
        // The station only points into constituents_, so the vector has to be filled first and
        // must not grow afterwards.
        station_.constituents = constituents_.data();
        station_.meridian = kAccuracyMeridianS;
        station_.localMinusMeridian = 0;
    }

    std::vector<TideConstituent_tag> constituents_;
    TideStation_tag station_{};
};

TEST_F(TcAccuracy, FixtureConstituentsAreKnownToTheReferenceAndMatchTheTable) {
    ASSERT_GT(std::size(kAccuracyConstituents), 20u);
    const Astro a = ArgumentsAt(0);
    const Node n = NodeAt(a);
    for (const TcAccuracyConstituent& c : kAccuracyConstituents) {
        double arg = 0;
        double f = 1;
        EXPECT_TRUE(Terms(c.name, a, n, &arg, &f)) << c.name;
        ASSERT_LT(c.row, kTcConstituentRows);
        const TcConstituentRow_tag& row = constituent_table[c.row];
        // The period holds seconds per turn scaled by 2^shift: 43200 at shift 0 would be 30
        // degrees an hour. An error of 2e-6 degrees an hour adds up to about 0.0015 degrees over
        // 31 days.
        const double speed = 360.0 * 3600.0 * std::ldexp(1.0, static_cast<int>(row.shift)) /
                             static_cast<double>(row.period);
        EXPECT_NEAR(speed, c.speedDegPerHour, 2e-6) << c.name;
        // V0 + u of the table at the epoch against the reference's.
        TcNodeData_tag node;
        compute_global_tide_data(&node, 0);
        // The sum can pass a full turn, so remainder folds the difference to within 180 degrees:
        // 359.9 against 0.1 counts as -0.2, not 359.8.
        const double tableTurns = (row.v0 + node.u[row.uSlot]) / 65536.0;
        const double diffDeg = std::remainder(tableTurns * 360.0 - arg, 360.0);
        EXPECT_NEAR(diffDeg, 0.0, 0.2) << c.name;
        EXPECT_NEAR(node.f[row.fSlot] / 65536.0, f, 0.003) << c.name;
    }
}

TEST_F(TcAccuracy, HeightsOverAMonthMatchTheReference) {
    for (const int64_t monthStart : {kMonthStart, kLastMonthStart}) {
        // Scratch space for the engine, in the sizes TcTableArea_tag gives its own values and
        // ratios.
        std::vector<int32_t> values(kTcChunkSamples);
        std::vector<tc_fixed> ratios(kTcMaxRatios);
        // Six minutes, in seconds here and not in the 3-minute units of the series queries: 31
        // days give 7440 samples, the last one 360 seconds before the month ends.
        const int32_t step = 360;
        const int32_t count = static_cast<int32_t>(31 * 86400 / step);
        std::vector<TideSample_tag> out(count);
        // Start as local seconds since 1970. December 2050 is beyond the signed 32-bit range, so
        // the value goes through uint32_t and the engine gets the bit pattern.
        const int32_t local = static_cast<int32_t>(
            static_cast<uint32_t>(monthStart + kAccuracyMeridianS + kTcEpoch2000));
        ASSERT_EQ(TC_compute_primary_tide_array(&station_, local, step, count, out.data(),
                                                values.data(), ratios.data()),
                  TC_OK);
        double worst = 0;
        int64_t worstAt = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int64_t t = monthStart + static_cast<int64_t>(step) * i;
            const double diff = std::fabs(out[i].height * 1000.0 - ReferenceHeight(t));
            if (diff > worst) {
                worst = diff;
                worstAt = t;
            }
        }
        std::printf("%s: %d heights, worst difference %.2f mm (at station second %lld)\n",
                    kAccuracyStationName, count, worst, static_cast<long long>(worstAt));
        EXPECT_LE(worst, kHeightToleranceMm);
    }
}

TEST_F(TcAccuracy, HighAndLowWatersOverAMonthMatchTheReference) {
    const std::vector<Extreme> expected = ReferenceExtremes(kMonthStart, kMonthEnd);
    // Roughly four events a day are due, so a month with 100 or fewer points to the reference
    // search, not to the engine.
    ASSERT_GT(expected.size(), 100u);

    // The engine's events from just before the first reference event.
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    std::vector<TideSample_tag> out(expected.size());
    // The engine may place the first event a few seconds before the reference does. Starting half
    // an hour early keeps it in the list; without it every index would be one off.
    const int64_t start = expected.front().time - 1800;
    const int32_t local =
        static_cast<int32_t>(static_cast<uint32_t>(start + kAccuracyMeridianS + kTcEpoch2000));
    ASSERT_EQ(TC_next_primary_tides(&station_, local, out.data(), static_cast<int32_t>(out.size()),
                                    ratios.data()),
              TC_OK);

    double worstTime = 0;
    double worstHeight = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Events are paired by index, so one missing or extra event breaks the high and low order;
        // the test stops there because later differences would mean nothing.
        ASSERT_EQ(out[i].type, expected[i].type) << i;
        // Undoes the conversion made for local; widening through uint32_t keeps late times
        // positive.
        const int64_t t = static_cast<int64_t>(static_cast<uint32_t>(out[i].time)) - kTcEpoch2000 -
                          kAccuracyMeridianS;
        worstTime = std::max(worstTime, std::fabs(static_cast<double>(t - expected[i].time)));
        worstHeight = std::max(worstHeight, std::fabs(out[i].height * 1000.0 - expected[i].height));
    }
    std::printf(
        "%s: %zu high and low waters, worst time difference %.0f s, worst height difference %.2f "
        "mm\n",
        kAccuracyStationName, expected.size(), worstTime, worstHeight);
    EXPECT_LE(worstTime, kEventTimeToleranceS);
    EXPECT_LE(worstHeight, kHeightToleranceMm);
}

}  // namespace
