/*
 * Tests the Admiralty tide computation by comparing it with hand-worked values and with a second,
 * double-precision model written out here. The fixtures fill a port record, tc_GetTideParamByDate
 * turns it into scaled integer coefficients for one date, and the harmonic sum, the search for
 * extremes and the port queries then work from those coefficients. A test that edits the record
 * must therefore convert again before it queries. The sum and extremes tests skip the record and
 * build coefficients directly. Dates are packed as DDMMYY and times as HHMMSS, so 90620 is 9 June
 * 2020.
 */
#include "engine/chartlib/tides/tc_admiralty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_moon_phase.h"
#include "engine/chartlib/tides/tc_node_tables.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_test_constants.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

using tc_test::kJune2020;
using tc_test::kTwoPi;

// Converts a wall-clock date and time to seconds since 2000 in the port's standard time. For
// 150320 and 60000 it takes 06:00 on 15 March 2020, then removes the local offset and the epoch. A
// date that cannot be converted fails the expectation but does not stop the test.
int64_t StationOf(uint32_t date, uint32_t time, int64_t localMinusMeridian = 0) {
    int32_t wall = 0;
    EXPECT_EQ(ut_date2time(0, date, time, &wall), 0);
    return wall - localMinusMeridian - kTcEpoch2000;
}

// --- An independent floating-point model of the Admiralty sum --------------
// The same groups written out again: main term, row, phase offset (degrees),
// ratio. Node factors and angles come from the engine's node data, the rest
// is computed here in double precision.
struct RefRow {
    // Index of the port constituent whose amplitude and phase this term is scaled from.
    int source;
    // Index into the engine's constituent_table, which supplies the period, v0 and the node slots.
    int row;
    double offsetDeg;
    double ratio;
};
const RefRow kRefLunar[] = {{kBaM2, 0, 0, 1.0},
                            {kBaM2, 16, 330, 1661 / 65536.0},
                            {kBaM2, 17, 330, 2003 / 65536.0},
                            {kBaM2, 12, 345, 12548 / 65536.0},
                            {kBaM2, 13, 345, 2383 / 65536.0},
                            {kBaM2, 32, 15, 484 / 65536.0},
                            {kBaM2, 15, 15, 1853 / 65536.0}};
const RefRow kRefSolar[] = {
    {kBaS2, 1, 0, 1.0}, {kBaS2, 18, 0, 3841 / 65536.0}, {kBaS2, 14, 0, 17836 / 65536.0}};
// One group holds terms scaled from two sources, so the source column decides whether a row
// follows the K1 or the O1 values of the port.
const RefRow kRefDiurnal[] = {{kBaK1, 2, 0, 1.0},
                              {kBaK1, 40, 0, 1271 / 65536.0},
                              {kBaK1, 11, 0, 21688 / 65536.0},
                              {kBaK1, 42, 0, 933 / 65536.0},
                              {kBaK1, 22, 0, 3664 / 65536.0},
                              {kBaO1, 3, 0, 1.0},
                              {kBaO1, 28, 0, 1661 / 65536.0},
                              {kBaO1, 38, 0, 2003 / 65536.0},
                              {kBaO1, 10, 0, 12548 / 65536.0},
                              {kBaO1, 33, 0, 2384 / 65536.0}};

// Gives the fraction of a cycle, from 0 up to but not including 1, that a row has completed at t.
// The period is stored in units of 2^-shift seconds, so t is scaled the same way first. The
// 128-bit type leaves room for the shift, and taking the remainder as an integer keeps the
// precision that a large time would lose in a double.
double Cycles(int row, int64_t t) {
    const TcConstituentRow_tag& c = constituent_table[row];
    const __int128 scaled = static_cast<__int128>(t) << c.shift;
    __int128 rem = scaled % static_cast<__int128>(c.period);
    // The remainder takes the sign of the dividend, so times before 2000 need one period added to
    // land in the same range as later ones.
    if (rem < 0) {
        rem += c.period;
    }
    return static_cast<double>(rem) / static_cast<double>(c.period);
}

// Adds a group to the running sums without clearing them, so the lunar and solar groups can be
// gathered in one pair. The caller must start both sums at zero.
template <size_t N>
void RefSum(const RefRow (&rows)[N], const BaCoefficients_tag& c, const TcNodeData_tag& node,
            int64_t t, double* sinSum, double* cosSum) {
    for (const RefRow& r : rows) {
        const TcConstituentRow_tag& row = constituent_table[r.row];
        // The inferred amplitude is rounded to whole millimetres before the node factor is
        // applied, because the engine's groups hold integer amplitudes: 0.1915 x 1000 gives 191.
        // The node factor is a fraction of 65536.
        const double amplitude =
            std::round(r.ratio * c.amplitude[r.source]) * node.f[row.fSlot] / 65536.0;
        // Phases here are in cycles. The sum may pass 1, for example 200 + 330 degrees, which does
        // no harm because only its sine and cosine are used.
        const double phase = (c.phase[r.source] / 65536.0) + r.offsetDeg / 360.0;
        const double angle =
            kTwoPi * (Cycles(r.row, t) + 1.0 + (node.u[row.uSlot] + row.v0) / 65536.0 - phase);
        *sinSum += amplitude * std::sin(angle);
        *cosSum += amplitude * std::cos(angle);
    }
}

// Gives the height in millimetres. The angles run on station time t, while the node data are taken
// at t minus the meridian and computed afresh for each call, with nothing held over from an
// earlier time.
double RefHeight(const BaCoefficients_tag& c, int64_t t) {
    TcNodeData_tag node{};
    compute_global_tide_data(&node, t - c.meridian);
    double p = 0, d = 0, pd = 0, cd = 0;
    RefSum(kRefLunar, c, node, t, &p, &d);
    RefSum(kRefSolar, c, node, t, &p, &d);
    RefSum(kRefDiurnal, c, node, t, &pd, &cd);
    // r is the semidiurnal amplitude in metres and theta its angle, so that d equals 1000 r
    // cos(theta). The mean level must stay out of d here, as it would otherwise change both.
    const double r = std::hypot(d, p) / 1000.0;
    const double theta = std::atan2(-p, d);
    // The quarter-diurnal term grows with the square of r and runs at twice theta. With r = 2 and
    // a coefficient of 20 it reaches 80 mm. Its phase is added, whereas the constituent phases in
    // RefSum are subtracted.
    const double quarter = r * r * c.amplitude[kBaQuarter] *
                           std::cos(2 * theta + kTwoPi * c.phase[kBaQuarter] / 65536.0);
    // Same pattern with the cube of r and three times theta.
    const double sixth = r * r * r * c.amplitude[kBaSixth] *
                         std::cos(3 * theta + kTwoPi * c.phase[kBaSixth] / 65536.0);
    return d + c.z0 + c.seasonal + cd + quarter + sixth;
}

// Extremes of the reference curve by dense sampling and a parabola.
std::vector<TcEvent_tag> RefExtremes(const BaCoefficients_tag& c, int64_t from, int64_t to) {
    constexpr int64_t kStep = 60;
    std::vector<TcEvent_tag> events;
    // The loop keeps a window of three heights one step apart. Starting it one step before the
    // range lets an extreme at the first sample be recognised.
    double h0 = RefHeight(c, from - kStep);
    double h1 = RefHeight(c, from);
    for (int64_t t = from; t < to; t += kStep) {
        const double h2 = RefHeight(c, t + kStep);
        // The test is strict on the left and not on the right, so two equal samples at the top
        // give one event instead of two or none. A flat curve gives no events.
        const bool high = h1 > h0 && h1 >= h2;
        const bool low = h1 < h0 && h1 <= h2;
        if (high || low) {
            // The vertex of the parabola through the three heights refines the time within the
            // step. Heights 0, 3 and 2 give a curvature of -4 and a shift of (0 - 2) / -8 x 60 =
            // 15 seconds towards the higher neighbour.
            const double curvature = h0 + h2 - 2 * h1;
            const double shift = curvature != 0 ? (h0 - h2) / (2 * curvature) * kStep : 0;
            events.push_back({high ? kTideHighWater : kTideLowWater, t + std::llround(shift)});
        }
        h0 = h1;
        h1 = h2;
    }
    return events;
}

// Builds coefficients without a port record. The pairs are degrees and millimetres in the index
// order M2, S2, K1, O1, quarter, sixth; terms left out stay zero, as do the seasonal change and
// the meridian. A phase of 90 degrees becomes 16384.
BaCoefficients_tag Coefficients(int16_t z0,
                                std::initializer_list<std::pair<double, int16_t>> terms) {
    BaCoefficients_tag c{};
    c.z0 = z0;
    int k = 0;
    for (const auto& [degrees, amplitude] : terms) {
        c.phase[k] = std::llround(degrees / 360.0 * 65536.0);
        c.amplitude[k] = amplitude;
        ++k;
    }
    return c;
}

// Rounds to the nearest minute with a half going down: 90 becomes 60 and 91 becomes 120. The
// double remainder keeps r within 0 to 59 for negative times too. The daily merge test compares
// times for equality, so this must agree with the rounding in the daily list.
int64_t ba_round_to_minute_for_test(int64_t t) {
    const int64_t r = ((t % 60) + 60) % 60;
    return r <= 30 ? t - r : t + 60 - r;
}

// --- Work record fixture ----------------------------------------------------

class BaPortTest : public ::testing::Test {
protected:
    // The table is created before the port is initialised with its address, and the fixture owns
    // it so that it lives as long as the test.
    void SetUp() override {
        table_ = std::make_unique<tag_BPTable>();
        ba_InitPort(&port_, table_.get());
    }
    void SetLocalOffset(int32_t seconds) { tc_table_area(table_.get())->localOffset = seconds; }

    // One value for every month.
    void SetConstant(float z0, const float (&phases)[4], const float (&amplitudes)[4]) {
        // Only slot 0 is written, which is the one read for each month while no monthly flag is
        // set. The quarter, sixth and seasonal fields are left alone, so tests that reuse the port
        // reset those themselves.
        port_.meanLevel[0] = z0;
        for (int k = 0; k < 4; ++k) {
            port_.phase[k][0] = phases[k];
            port_.amplitude[k][0] = amplitudes[k];
        }
    }

    std::unique_ptr<tag_BPTable> table_;
    BaPort_tag port_{};
};

// --- Days between two times ---------------------------------------------------

TEST(BaDays, RoundsUpToWholeDays) {
    struct Case {
        uint32_t date1, time1, date2, time2;
        int32_t days;
    };
    // The result is the first moment minus the second, rounded up to whole days. One second over
    // gives 1, while one day and one second short gives -1, since rounding up moves a negative
    // difference towards zero.
    const Case kCases[] = {
        {100620, 120000, 100620, 120000, 0}, {100620, 120001, 100620, 120000, 1},
        {110620, 120000, 100620, 120000, 1}, {110620, 120001, 100620, 120000, 2},
        {100620, 115959, 100620, 120000, 0}, {90620, 120000, 100620, 120000, -1},
        {90620, 115959, 100620, 120000, -1}, {80620, 115959, 100620, 120000, -2},
    };
    for (const Case& c : kCases) {
        // A start value that no case expects shows up an output that was never written.
        int32_t days = 99;
        ASSERT_EQ(ddays(0, c.date1, c.time1, c.date2, c.time2, &days), TC_OK);
        EXPECT_EQ(days, c.days) << c.date1 << " " << c.time1;
    }
    int32_t days = 0;
    // Day 32 of January does not exist, so the conversion error must come through.
    EXPECT_EQ(ddays(0, 320120, 0, 100620, 0, &days), TC_DATE_CONVERSION);
}

// --- Parameters for a date ------------------------------------------------------

TEST_F(BaPortTest, Parameters_ConvertsUnitsAndRoundsPhases) {
    SetLocalOffset(3600);
    port_.meridian = 0;
    // Amplitudes go from metres to whole millimetres and lose their fraction: 1.2345 gives 1234,
    // and 0.0999 gives 99 where rounding would give 100. Phases go from degrees to 65536ths of a
    // cycle.
    SetConstant(2.5f, {90.0f, 180.0f, 0.5f, 359.99f}, {1.2345f, 0.4f, 0.1f, 0.0999f});
    port_.quarterCoefficient[0] = 0.02f;
    port_.quarterPhase[0] = 45.0f;
    port_.sixthCoefficient[0] = 0.0f;
    port_.sixthPhase[0] = ba_NoValue();  // not read: its coefficient is 0
    port_.seasonal[0] = -0.05f;
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 150620, 120000), TC_OK);
    const BaCoefficients_tag& c = port_.coefficients;
    EXPECT_EQ(c.z0, 2500);
    EXPECT_EQ(c.amplitude[kBaM2], 1234);  // truncated
    EXPECT_EQ(c.phase[kBaM2], 16384);
    EXPECT_EQ(c.phase[kBaS2], 32768);
    EXPECT_EQ(c.phase[kBaK1], 91);     // 0.5 / 360 x 65536 = 91.02
    EXPECT_EQ(c.phase[kBaO1], 65534);  // 65534.18
    EXPECT_EQ(c.amplitude[kBaO1], 99);
    EXPECT_EQ(c.amplitude[kBaQuarter], 20);
    EXPECT_EQ(c.phase[kBaQuarter], 8192);
    EXPECT_EQ(c.amplitude[kBaSixth], 0);
    EXPECT_EQ(c.phase[kBaSixth], 0);
    EXPECT_EQ(c.seasonal, -50);
    // The local offset of 3600 less a meridian of 0.
    EXPECT_EQ(c.localMinusMeridian, 3600);
}

// A negative amplitude is treated as absent instead of being turned into a positive one with a
// phase shifted by half a cycle. Its phase is dropped as well, and the other constituents keep
// their values.
TEST_F(BaPortTest, Parameters_NegativeAmplitudeBecomesZeroWithPhaseZero) {
    SetConstant(1.0f, {90.0f, 120.0f, 30.0f, 40.0f}, {1.0f, -0.3f, 0.1f, 0.1f});
    port_.quarterCoefficient[0] = -0.01f;
    port_.quarterPhase[0] = 100.0f;
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 150620, 0), TC_OK);
    EXPECT_EQ(port_.coefficients.amplitude[kBaS2], 0);
    EXPECT_EQ(port_.coefficients.phase[kBaS2], 0);
    EXPECT_EQ(port_.coefficients.amplitude[kBaQuarter], 0);
    EXPECT_EQ(port_.coefficients.phase[kBaQuarter], 0);
    EXPECT_EQ(port_.coefficients.amplitude[kBaM2], 1000);
}

TEST_F(BaPortTest, Parameters_MissingValuesAreNoData) {
    struct Case {
        const char* what;
        float* slot;
    };
    // The slots point into the fixture's port, so the loop can spoil one field at a time.
    const Case kCases[] = {
        {"mean level", &port_.meanLevel[0]},
        {"M2 amplitude", &port_.amplitude[kBaM2][0]},
        {"K1 phase", &port_.phase[kBaK1][0]},
        {"quarter coefficient", &port_.quarterCoefficient[0]},
        {"seasonal change", &port_.seasonal[0]},
    };
    // Each pass refills the record, because the previous one left a missing value behind. The
    // quarter coefficient and seasonal change lie outside SetConstant and are reset by hand.
    for (const Case& c : kCases) {
        SetConstant(1.0f, {10.0f, 20.0f, 30.0f, 40.0f}, {1.0f, 0.5f, 0.2f, 0.1f});
        port_.quarterCoefficient[0] = 0.0f;
        port_.seasonal[0] = 0.0f;
        *c.slot = ba_NoValue();
        EXPECT_EQ(tc_GetTideParamByDate(&port_, 150620, 0), TC_NO_DATA) << c.what;
    }
    // A phase that is not read (its amplitude is 0) may be missing.
    SetConstant(1.0f, {10.0f, 20.0f, 30.0f, 40.0f}, {1.0f, 0.0f, 0.2f, 0.1f});
    port_.seasonal[0] = 0.0f;
    port_.phase[kBaS2][0] = ba_NoValue();
    EXPECT_EQ(tc_GetTideParamByDate(&port_, 150620, 0), TC_OK);
    // The month is valid but June has no day 31, so this fails on the date and not on the data.
    EXPECT_EQ(tc_GetTideParamByDate(&port_, 310620, 0), TC_DATE_CONVERSION);
}

TEST_F(BaPortTest, Parameters_MonthlyO1PhasesFollowTheMonthWhileM2StaysSingle) {
    SetConstant(1.0f, {100.0f, 120.0f, 30.0f, 0.0f}, {1.0f, 0.3f, 0.1f, 0.1f});
    port_.flags = kBaFlagO1Phase;
    for (int m = 0; m < 12; ++m) {
        // Months get 10, 20, up to 120 degrees, so a slot chosen one month off gives a different
        // phase. June must give 60 degrees, which is 10923.
        port_.phase[kBaO1][m] = 10.0f * static_cast<float>(m + 1);
    }
    port_.phase[kBaM2][3] = 999.0f;  // ignored: the M2 phase is a single value
    for (int month = 1; month <= 12; ++month) {
        // Packs the 15th of the month in 2020: month 6 gives 150620.
        const uint32_t date = 150000u + static_cast<uint32_t>(month) * 100u + 20u;
        ASSERT_EQ(tc_GetTideParamByDate(&port_, date, 0), TC_OK);
        EXPECT_EQ(port_.coefficients.phase[kBaO1], std::llround(10.0 * month / 360.0 * 65536.0))
            << month;
        EXPECT_EQ(port_.coefficients.phase[kBaM2], std::llround(100.0 / 360.0 * 65536.0)) << month;
    }
}

TEST_F(BaPortTest, Parameters_MonthlySeasonalChangeEntersTheDiurnalConstant) {
    SetConstant(1.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    port_.flags = kBaFlagSeasonal;
    for (int m = 0; m < 12; ++m) {
        port_.seasonal[m] = 0.01f * static_cast<float>(m);
    }
    // March is month index 2, so the seasonal change is 0.02 m or 20 mm, and the height below is
    // 1000 + 20.
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 150320, 0), TC_OK);
    EXPECT_EQ(port_.coefficients.seasonal, 20);
    // Everything else is zero: the height is Z0 + seasonal change.
    EXPECT_EQ(ba_compute_primary_tide(&port_.coefficients, StationOf(150320, 60000)), 1020);
}

// --- Mean level from the spring-neap cycle ---------------------------------------

class BaMeanLevelTest : public ::testing::Test {
protected:
    // Local date and time (offset 0) `seconds` after the new or full moon
    // that precedes 2020-06-10.
    static ut_datetime_tag AfterSpring(int64_t seconds) {
        // Steps back from phase to phase until it meets a new or full moon. Quarters alternate
        // with these, so two passes are enough. Each pass searches from the phase just found,
        // which relies on the search returning a strictly earlier one.
        int64_t t = StationOf(100620, 0);
        int64_t phase = 0;
        int32_t type = 0;
        do {
            EXPECT_EQ(previous_moon_phase(t, &phase, &type), TC_OK);
            t = phase;
        } while (type == kMoonFirstQuarter || type == kMoonLastQuarter);
        ut_datetime_tag dt{};
        EXPECT_EQ(ut_time2date(static_cast<int32_t>(phase + kTcEpoch2000 + seconds), &dt.date,
                               &dt.time, 0),
                  0);
        return dt;
    }
    // list[k] = k / 10 metres, value 0 the age.
    static std::vector<float> List(float age) {
        // Since each level is its index divided by ten, the level that comes back tells which slot
        // was picked.
        std::vector<float> list(kBaMeanLevels);
        list[0] = age;
        for (int k = 1; k < kBaMeanLevels; ++k) {
            list[k] = 0.1f * static_cast<float>(k);
        }
        return list;
    }
};

TEST_F(BaMeanLevelTest, PicksTheListValueByDaysFromSprings) {
    struct Case {
        float age;
        int64_t afterSpringS;
        float level;  // list index / 10
    };
    // d1 counts the days since springs, rounded up, and n is its distance from the age. The value
    // used is at index n + 2, or at index 1 once n reaches 8. Three days and one hour give d1 = 4,
    // so an age of 2 gives n = 2 and index 4.
    const Case kCases[] = {
        {2.0f, 3 * 86400 + 3600, 0.4f},  // d1 = 4: n = 2 -> value 4
        {2.0f, 2 * 86400 - 3600, 0.2f},  // d1 = 2: n = 0 -> value 2
        {1.0f, 3600, 0.2f},              // d1 = 1: n = 0
        {10.0f, 3600, 0.1f},             // d1 = 1: n = 9 >= 8 -> value 1
    };
    for (const Case& c : kCases) {
        const ut_datetime_tag at = AfterSpring(c.afterSpringS);
        const std::vector<float> list = List(c.age);
        float level = -1.0f;
        ASSERT_EQ(tc_BA_Mean_Level(0, at.date, at.time, list.data(), &level), TC_OK)
            << c.afterSpringS;
        EXPECT_FLOAT_EQ(level, c.level) << c.age << " " << c.afterSpringS;
    }
}

TEST_F(BaMeanLevelTest, DaysFromSpringsAreLimitedByTheDaysToTheNextSpring) {
    // 13.5 days after a spring: d1 = 14; with age 4, |d1 - age| = 10 is
    // limited to age + d2, d2 being 1 to 3 days.
    const int64_t after = 13 * 86400 + 43200;
    const ut_datetime_tag at = AfterSpring(after);
    int32_t atS = 0;
    ASSERT_EQ(ut_date2time(0, at.date, at.time, &atS), 0);
    int64_t next = atS - kTcEpoch2000;
    int32_t type = 0;
    do {
        ASSERT_EQ(next_moon_phase(next, &next, &type), TC_OK);
    } while (type == kMoonFirstQuarter || type == kMoonLastQuarter);
    // Adding 86399 before the division rounds up, so 1.3 days count as 2.
    const int64_t d2 = (next - (atS - kTcEpoch2000) + 86399) / 86400;
    ASSERT_GE(d2, 1);
    ASSERT_LE(d2, 3);
    const std::vector<float> list = List(4.0f);
    float level = -1.0f;
    ASSERT_EQ(tc_BA_Mean_Level(0, at.date, at.time, list.data(), &level), TC_OK);
    // The limited n is 4 + d2, at most 7, and so stays below the threshold of 8. With d2 = 1 the
    // index is 7 and the level 0.7; without the limit n would be 10 and the level 0.1.
    EXPECT_FLOAT_EQ(level, 0.1f * static_cast<float>(4 + d2 + 2));
}

TEST_F(BaMeanLevelTest, MissingValueOrEarlyDateIsRefused) {
    const ut_datetime_tag at = AfterSpring(3 * 86400 + 3600);
    std::vector<float> list = List(2.0f);
    // Index 4 is the slot that this age and delay select, so the missing value is really read.
    list[4] = ba_NoValue();
    float level = 0.0f;
    EXPECT_EQ(tc_BA_Mean_Level(0, at.date, at.time, list.data(), &level), TC_NO_DATA);
    list = List(2.0f);
    // 15 January 2000 is refused even though it lies after the 2000 epoch.
    EXPECT_EQ(tc_BA_Mean_Level(0, 150100, 0, list.data(), &level), TC_DATE_TOO_EARLY);
}

TEST_F(BaPortTest, Parameters_MeanLevelFlagUsesTheSpringNeapList) {
    SetConstant(0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    // With this flag meanLevel is no longer one value per month: slot 0 holds the age and the
    // later slots hold the levels.
    port_.flags = kBaFlagMeanLevel;
    port_.meanLevel[0] = 20.0f;  // age beyond any d1: n >= 8 -> value 1
    port_.meanLevel[1] = 3.25f;
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 100620, 0), TC_OK);
    EXPECT_EQ(port_.coefficients.z0, 3250);
}

// --- The harmonic sum ------------------------------------------------------------

TEST(BaSum, GroupsCarryTheInferredConstituents) {
    const BaCoefficients_tag c = Coefficients(1500, {{10, 1000}, {20, 400}, {30, 200}, {40, 100}});
    BaGroup_tag groups[kBaGroups];
    BaComponents_tag components{};
    build_ba_coefficients(&c, groups, &components);
    EXPECT_EQ(groups[kBaLunarGroup].station.count, 7);
    EXPECT_EQ(groups[kBaSolarGroup].station.count, 3);
    EXPECT_EQ(groups[kBaDiurnalGroup].station.count, 10);
    // N2 from M2: 12548 / 65536 x 1000 = 191.46, phase + 345 degrees.
    EXPECT_EQ(groups[kBaLunarGroup].constituents[3].index, 12);
    EXPECT_EQ(groups[kBaLunarGroup].constituents[3].amplitude, 191);
    // 345 degrees is 62805.33 in 65536ths of a cycle, stored as 62805. The sum with the M2 phase
    // is not wrapped.
    EXPECT_EQ(groups[kBaLunarGroup].constituents[3].phase, c.phase[kBaM2] + 62805);
    // Q1 from O1, RHO1 the last row.
    EXPECT_EQ(groups[kBaDiurnalGroup].constituents[8].index, 10);
    EXPECT_EQ(groups[kBaDiurnalGroup].constituents[8].amplitude, 19);
    EXPECT_EQ(groups[kBaDiurnalGroup].constituents[9].index, 33);
    // The mean level sits in the diurnal group as a fixed-point constant. The semidiurnal groups
    // carry none, because their sum also sets the size and angle of the shallow-water terms.
    EXPECT_EQ(groups[kBaDiurnalGroup].constant, int_to_fixed(1500));
    EXPECT_EQ(groups[kBaLunarGroup].constant, 0);
}

TEST(BaSum, MatchesTheFloatingPointModel) {
    struct Case {
        const char* what;
        BaCoefficients_tag c;
    };
    BaCoefficients_tag shallow =
        Coefficients(2000, {{200, 1500}, {240, 500}, {100, 150}, {80, 120}, {30, 40}, {300, 15}});
    shallow.seasonal = 30;
    BaCoefficients_tag east = Coefficients(800, {{45, 900}, {90, 300}});
    // A meridian other than zero makes station time differ from the time used for the node data,
    // so a mix-up of the two shows as an error.
    east.meridian = 3600;
    const Case kCases[] = {
        {"M2 only", Coefficients(1000, {{123.4, 1500}})},
        {"four constituents", Coefficients(2500, {{200, 1500}, {240, 500}, {100, 150}, {80, 120}})},
        {"shallow-water terms", shallow},
        {"meridian one hour east", east},
    };
    for (const Case& k : kCases) {
        // Groups and components are built once for a case and then reused for rising times, so
        // node data kept between calls are part of what is tested.
        BaGroup_tag groups[kBaGroups];
        BaComponents_tag components{};
        build_ba_coefficients(&k.c, groups, &components);
        double worst = 0;
        // The step does not divide an hour or a day, so samples fall at changing times of day.
        // Thirty days take in both spring and neap tides.
        for (int64_t t = kJune2020; t < kJune2020 + 30 * 86400; t += 1234) {
            // The engine's result is in millimetres as 16.16 fixed point, so the bound below is 3
            // mm.
            const double h = compute_ba_tide(&k.c, groups, &components, t) / 65536.0;
            worst = std::max(worst, std::fabs(h - RefHeight(k.c, t)));
        }
        // The node data are held for up to 30 minutes; the sine table and
        // the rounding of amplitudes add a little.
        EXPECT_LT(worst, 3.0) << k.what;
    }
}

TEST(BaSum, EmptyPortIsFlatAndHasNoExtremes) {
    const BaCoefficients_tag c = Coefficients(1234, {});
    EXPECT_EQ(ba_compute_primary_tide(&c, kJune2020), 1234);
    // With no constituents the curve has no slope to change sign, and the search must end by
    // itself with no event.
    const TcEvent_tag event = ba_next_primary_tide(&c, kJune2020);
    EXPECT_EQ(event.type, kTideNoEvent);
}

TEST(BaSum, ArrayMatchesSingleValues) {
    const BaCoefficients_tag c =
        Coefficients(2500, {{200, 1500}, {240, 500}, {100, 150}, {80, 120}});
    int32_t values[100];
    ba_compute_primary_tide_array(&c, kJune2020, 900, 100, values);
    for (int i = 0; i < 100; i += 7) {
        EXPECT_EQ(values[i], ba_compute_primary_tide(&c, kJune2020 + i * 900)) << i;
    }
}

// --- High and low waters -------------------------------------------------------------

TEST(BaExtremes, MatchTheFloatingPointModel) {
    struct Case {
        const char* what;
        BaCoefficients_tag c;
    };
    const Case kCases[] = {
        {"M2 only", Coefficients(1000, {{123.4, 1500}})},
        {"four constituents", Coefficients(2500, {{200, 1500}, {240, 500}, {100, 150}, {80, 120}})},
        {"shallow-water terms",
         Coefficients(2000, {{200, 1500}, {240, 500}, {100, 150}, {80, 120}, {30, 40}})},
    };
    for (const Case& k : kCases) {
        const int64_t from = kJune2020;
        const int64_t to = kJune2020 + 15 * 86400;
        const std::vector<TcEvent_tag> reference = RefExtremes(k.c, from, to);
        // M2 turns about every 6.2 hours, which gives some 58 extremes in 15 days. The check keeps
        // the comparison from passing on a nearly empty list.
        ASSERT_GT(reference.size(), 50u) << k.what;
        int64_t worst = 0;
        int64_t t = from;
        size_t matched = 0;
        for (const TcEvent_tag& r : reference) {
            // The search is driven by its own previous result, not by the reference. High and low
            // waters alternate, so an extreme that it misses shows up as a wrong type on the next
            // comparison.
            const TcEvent_tag e = ba_next_primary_tide(&k.c, t);
            ASSERT_EQ(e.type, r.type) << k.what << " at " << r.time;
            worst = std::max<int64_t>(worst, std::llabs(e.time - r.time));
            // Starting an hour later steps past the event just found and is still well short of
            // the next one.
            t = e.time + 3600;
            ++matched;
            if (t > to - 3 * 86400) {
                break;
            }
        }
        std::printf("%s: %zu extremes, worst time error %lld s\n", k.what, matched,
                    static_cast<long long>(worst));
        EXPECT_LE(worst, 60) << k.what;
    }
}

TEST(BaExtremes, TypedSeriesAndEventList) {
    const BaCoefficients_tag c = Coefficients(1000, {{123.4, 1500}});
    // The coefficients have no local offset, so wall time and station time differ only by the
    // epoch. In this pair of calls the sample time is in seconds, while the tc_BA queries further
    // down give HHMMSS.
    const int32_t local = static_cast<int32_t>(kJune2020 + kTcEpoch2000);
    TideSample_tag events[4];
    ASSERT_EQ(TC_ba_next_primary_tides(&c, local, events, 4), TC_OK);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(events[i].type == kTideHighWater || events[i].type == kTideLowWater);
        if (i > 0) {
            EXPECT_NE(events[i].type, events[i - 1].type);
            EXPECT_GT(events[i].time, events[i - 1].time + 10800);
        }
    }
    // Samples at 10 minutes: rising until the high water, falling after it.
    std::vector<TideSample_tag> samples(200);
    // This is a work buffer sized by the chunk constant, independent of the number of samples
    // asked for.
    int32_t values[kTcChunkSamples];
    ASSERT_EQ(TC_ba_compute_primary_tide_array(&c, local, 600, 200, samples.data(), values), TC_OK);
    for (int i = 1; i < 200; ++i) {
        const TideSample_tag& s = samples[i];
        EXPECT_EQ(s.time, local + i * 600);
        // Between two events the trend is the one that leads to the later.
        for (int k = 0; k + 1 < 4; ++k) {
            // Samples within 15 minutes of an event are left out: the height hardly changes there,
            // so the trend between samples 10 minutes apart need not match the event.
            if (s.time > events[k].time + 900 && s.time < events[k + 1].time - 900) {
                EXPECT_EQ(s.type, events[k + 1].type == kTideHighWater ? kTideRising : kTideFalling)
                    << i;
            }
        }
    }
    // The first sample has no earlier one to compare with and must carry the same trend as the
    // second.
    EXPECT_EQ(samples[0].type, samples[1].type);
    // One sample: the trend comes from the next extreme.
    TideSample_tag one{};
    ASSERT_EQ(TC_ba_compute_primary_tide_array(&c, local, 600, 1, &one, values), TC_OK);
    EXPECT_EQ(one.type, events[0].type == kTideLowWater ? kTideFalling : kTideRising);
}

TEST(BaExtremes, BadStepCountAndDatesAreRefused) {
    const BaCoefficients_tag c = Coefficients(1000, {{123.4, 1500}});
    const int32_t local = static_cast<int32_t>(kJune2020 + kTcEpoch2000);
    TideSample_tag out[4];
    int32_t values[kTcChunkSamples];
    EXPECT_EQ(TC_ba_compute_primary_tide_array(&c, local, 0, 4, out, values), TC_BAD_STEP);
    EXPECT_EQ(TC_ba_compute_primary_tide_array(&c, local, -600, 4, out, values), TC_BAD_STEP);
    EXPECT_EQ(TC_ba_compute_primary_tide_array(&c, local, 600, 0, out, values), TC_BAD_STEP);
    EXPECT_EQ(TC_ba_next_primary_tides(&c, local, out, 0), TC_BAD_STEP);
    // Before 2000 and after the node tables' end (2051-01-14).
    EXPECT_EQ(TC_ba_compute_primary_tide_array(&c, static_cast<int32_t>(kTcEpoch2000 - 3600), 600,
                                               4, out, values),
              TC_DATE_RANGE);
    // The series starts 600 seconds before the end of the tables, so it is refused for its later
    // samples and not only for its start. The cast through uint32_t keeps the 32-bit pattern when
    // the sum is too large for a signed value.
    const int32_t late =
        static_cast<int32_t>(static_cast<uint32_t>(kTcTablesEndUtc + kTcEpoch2000 - 600));
    EXPECT_EQ(TC_ba_compute_primary_tide_array(&c, late, 600, 4, out, values), TC_DATE_RANGE);
    EXPECT_EQ(TC_ba_next_primary_tides(&c, late, out, 2), TC_DATE_RANGE);
}

// --- Queries on a standard port -------------------------------------------------------

class BaStandardPortTest : public BaPortTest {
protected:
    void SetUp() override {
        // The base set-up must run first, since it creates the table and initialises the port that
        // the next lines fill.
        BaPortTest::SetUp();
        SetConstant(2.5f, {200.0f, 240.0f, 100.0f, 80.0f}, {1.5f, 0.5f, 0.15f, 0.12f});
        ASSERT_EQ(tc_GetTideParamByDate(&port_, 100620, 0), TC_OK);
    }
};

TEST_F(BaStandardPortTest, SingleValueUsesLocalOffsetAndMeridian) {
    SetLocalOffset(7200);
    port_.meridian = 3600;
    // The set-up converted with the old offset and meridian, so the coefficients must be made
    // again.
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 100620, 0), TC_OK);
    TideSample_tag out{};
    ASSERT_EQ(tc_BATide(&port_, 1, 100620, 134500, &out), TC_OK);
    // 13:45 local is 12:45 in the port's standard time.
    const int32_t expected =
        ba_compute_primary_tide(&port_.coefficients, StationOf(100620, 124500));
    EXPECT_FLOAT_EQ(out.height, static_cast<float>(expected * 0.001));
    // The reported time is the local time asked for, not the shifted one used for the height.
    EXPECT_EQ(out.time, 134500);
    EXPECT_EQ(out.type, expected >= 0 ? kTideAboveDatum : kTideBelowDatum);
}

TEST_F(BaStandardPortTest, SeriesGivesTwentySamplesAnHourTypedByDatum) {
    port_.meanLevel[0] = 0.2f;  // low mean level: some samples fall below datum
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 100620, 0), TC_OK);
    std::vector<TideSample_tag> out(480);
    // The arguments after the start time are the span in hours and the step in units of 180
    // seconds, so 24 hours at step 1 fill exactly 480 samples.
    ASSERT_EQ(tc_BATides(&port_, 1, 100620, 0, 24, 1, out.data(), 480), TC_OK);
    bool below = false;
    for (int i = 0; i < 480; ++i) {
        EXPECT_EQ(out[i].time, ut_secstotimeofs(i * 180)) << i;
        EXPECT_EQ(out[i].type, out[i].height >= 0 ? kTideAboveDatum : kTideBelowDatum) << i;
        below = below || out[i].type == kTideBelowDatum;
    }
    // Makes sure that the series really dips below datum, so that both types were checked above.
    EXPECT_TRUE(below);
    // Across midnight the time of day runs on past 24 hours.
    ASSERT_EQ(tc_BATides(&port_, 1, 100620, 230000, 2, 10, out.data(), 480), TC_OK);
    // Step 10 is 30 minutes, so sample 3 lies 90 minutes after 23:00 and is written 24:30.
    EXPECT_EQ(out[3].time, 243000);
}

TEST_F(BaStandardPortTest, SeriesRefusesBadStepAndSmallCapacity) {
    TideSample_tag out[20];
    // One hour at step 1 needs 20 samples, exactly the capacity. A zero or negative step, an empty
    // span or a larger need is refused, not cut short.
    EXPECT_EQ(tc_BATides(&port_, 1, 100620, 0, 1, 0, out, 20), TC_BAD_STEP);
    EXPECT_EQ(tc_BATides(&port_, 1, 100620, 0, 1, -1, out, 20), TC_BAD_STEP);
    EXPECT_EQ(tc_BATides(&port_, 1, 100620, 0, 2, 1, out, 20), TC_BAD_STEP);  // 40 samples
    EXPECT_EQ(tc_BATides(&port_, 1, 100620, 0, 0, 1, out, 20), TC_BAD_STEP);
    EXPECT_EQ(tc_BATides(&port_, 1, 100620, 0, 1, 1, out, 20), TC_OK);
    EXPECT_EQ(tc_BATides(&port_, 1, 100620, 0, 1, 40, out, 20),
              TC_BAD_STEP);  // step longer than the span
}

TEST_F(BaStandardPortTest, SeriesKeepsTheStartDateParametersAcrossAMonth) {
    port_.flags = kBaFlagSeasonal;
    for (int m = 0; m < 12; ++m) {
        port_.seasonal[m] = m == 5 ? 0.0f : 0.5f;  // June 0, July +0.5 m
    }
    // Sample 40 falls on midnight, so half of the series lies in July. If the parameters were
    // refreshed there, those heights would be 500 mm higher.
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 300620, 220000), TC_OK);
    std::vector<TideSample_tag> out(80);
    ASSERT_EQ(tc_BATides(&port_, 1, 300620, 220000, 4, 1, out.data(), 80), TC_OK);
    BaCoefficients_tag june = port_.coefficients;
    for (int i = 0; i < 80; ++i) {
        const int32_t h = ba_compute_primary_tide(&june, StationOf(300620, 220000) + i * 180);
        EXPECT_FLOAT_EQ(out[i].height, static_cast<float>(h * 0.001)) << i;
    }
    // Parameters for a July date carry the change.
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 10720, 0), TC_OK);
    EXPECT_EQ(port_.coefficients.seasonal, 500);
}

TEST_F(BaStandardPortTest, DailyEventsMatchTheSearchAndStayInTheDay) {
    TideSample_tag out[kBaDailyEvents];
    ASSERT_EQ(tc_BADailyTides(&port_, 1, 100620, out), TC_OK);
    const int64_t midnight = StationOf(100620, 0);
    int found = 0;
    for (const TideSample_tag& e : out) {
        if (e.type == kTideNoEvent) {
            continue;
        }
        ++found;
        // Event times are HHMMSS and must become seconds before they can be added to midnight.
        const int64_t t = midnight + ut_timeofstosecs(e.time);
        EXPECT_GE(e.time, 0);
        EXPECT_LE(e.time, 235959);
        EXPECT_EQ(t % 60, 0) << "rounded to the minute";
        // The search from shortly before gives the same event within the rounding.
        const TcEvent_tag again = ba_next_primary_tide(&port_.coefficients, t - 1800);
        EXPECT_EQ(again.type, e.type);
        // Rounding to the minute moves an event by at most 30 seconds.
        EXPECT_LE(std::llabs(again.time - t), 30);
        // The listed height belongs to the rounded time, not to the exact moment of the extreme.
        EXPECT_FLOAT_EQ(
            e.height, static_cast<float>(ba_compute_primary_tide(&port_.coefficients, t) * 0.001));
    }
    EXPECT_GE(found, 3);
}

TEST_F(BaStandardPortTest, HighWatersOfTheDay) {
    TideSample_tag daily[kBaDailyEvents];
    ASSERT_EQ(tc_BADailyTides(&port_, 1, 100620, daily), TC_OK);
    int32_t count = 0;
    // Starting from -1 shows that unused outputs are really set to 0.
    int64_t hw[3] = {-1, -1, -1};
    ASSERT_EQ(tc_GetHWTides(&port_, 100620, &count, &hw[0], &hw[1], &hw[2]), TC_OK);
    int32_t midnight = 0;
    ASSERT_EQ(ut_date2time(0, 100620, 0, &midnight), 0);
    int n = 0;
    for (const TideSample_tag& e : daily) {
        if (e.type == kTideHighWater) {
            ASSERT_LT(n, 3);
            // High waters come back in the time base of ut_date2time, so midnight is taken from
            // there and not from StationOf.
            EXPECT_EQ(hw[n], midnight + ut_timeofstosecs(e.time));
            ++n;
        }
    }
    EXPECT_EQ(count, n);
    EXPECT_GE(count, 1);
    for (int i = count; i < 3; ++i) {
        EXPECT_EQ(hw[i], 0);
    }
    // A flat port has none.
    SetConstant(1.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 100620, 0), TC_OK);
    EXPECT_EQ(tc_GetHWTides(&port_, 100620, &count, &hw[0], &hw[1], &hw[2]), TC_NO_DATA);
    EXPECT_EQ(count, 0);
}

// A strong quarter-diurnal term in anti-phase splits high waters into two
// crests a few hours apart (made unequal by the inferred N2 and friends). Whenever the day's search
// (the first event after two hours before midnight, then each an hour after the last) meets both
// crests of a cluster, only the higher one is listed.
TEST_F(BaPortTest, DailyMergesHighWatersLessThanSixHoursApart) {
    SetConstant(3.0f, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    // With this term reversed, a crest splits once the semidiurnal amplitude r passes 1 m, and its
    // two peaks lie where cos(theta) = 1 / r. At r = 1.2 they are 33.6 degrees either side, about
    // 2.3 hours apart. The inferred constituents carry r above and below 1 during the month.
    port_.quarterCoefficient[0] = 0.25f;
    port_.quarterPhase[0] = 180.0f;
    int merges = 0;
    int replaced = 0;
    for (int day = 1; day <= 28; ++day) {
        const uint32_t date = static_cast<uint32_t>(day) * 10000u + 620u;
        ASSERT_EQ(tc_GetTideParamByDate(&port_, date, 0), TC_OK);
        const BaCoefficients_tag& c = port_.coefficients;
        const int64_t midnight = StationOf(date, 0);
        TideSample_tag out[kBaDailyEvents];
        ASSERT_EQ(tc_BADailyTides(&port_, 1, date, out), TC_OK);
        std::vector<int64_t> listedHighs;
        for (const TideSample_tag& e : out) {
            if (e.type == kTideHighWater) {
                listedHighs.push_back(midnight + ut_timeofstosecs(e.time));
            }
        }
        auto listed = [&](int64_t t) {
            return std::any_of(listedHighs.begin(), listedHighs.end(),
                               [&](int64_t h) { return h == t; });
        };
        // The events as the day's search meets them.
        TcEvent_tag previous = ba_next_primary_tide(&c, midnight - 7200);
        previous.time = ba_round_to_minute_for_test(previous.time);
        while (previous.type != kTideNoEvent && previous.time < midnight + 86400) {
            TcEvent_tag e = ba_next_primary_tide(&c, previous.time + 3600);
            e.time = ba_round_to_minute_for_test(e.time);
            // Two high waters follow each other here only when the trough between them lies in the
            // hour that the search skips. The gap must be under six hours, and both crests must
            // lie within the day.
            if (e.type == kTideHighWater && previous.type == kTideHighWater &&
                e.time - previous.time <= 21599 && previous.time >= midnight &&
                e.time < midnight + 86400) {
                ++merges;
                const int64_t h1 = ba_compute_primary_tide(&c, previous.time);
                const int64_t h2 = ba_compute_primary_tide(&c, e.time);
                // On equal heights the earlier crest is the one kept.
                EXPECT_TRUE(listed(h2 > h1 ? e.time : previous.time)) << date << " higher crest";
                EXPECT_FALSE(listed(h2 > h1 ? previous.time : e.time)) << date << " lower crest";
                replaced += h2 > h1 ? 1 : 0;
            }
            previous = e;
        }
    }
    EXPECT_GT(merges, 0) << "the port must give split high waters for this test to mean anything";
    // Without this, a list that simply kept the first crest could pass.
    EXPECT_GT(replaced, 0) << "some later crest must replace an earlier one";
}

TEST_F(BaStandardPortTest, DatesOutsideTheTablesAreRefused) {
    TideSample_tag out[kBaDailyEvents];
    // 1999: before the tables (the parameters still convert).
    ASSERT_EQ(tc_GetTideParamByDate(&port_, 311299, 0), TC_OK);
    // The two-digit year 99 means 1999, so this is the last day before the tables begin.
    EXPECT_EQ(tc_BATide(&port_, 1, 311299, 120000, out), TC_DATE_RANGE);
    EXPECT_EQ(tc_BADailyTides(&port_, 1, 311299, out), TC_DATE_RANGE);
    EXPECT_EQ(tc_BADailyTides(&port_, 1, 10100, out), TC_DATE_RANGE);  // search starts before 2000
    // A refused call must still leave the slots marked as holding no event, so that a caller does
    // not read old results.
    for (const TideSample_tag& e : out) {
        EXPECT_EQ(e.type, kTideNoEvent);
    }
}

}  // namespace
