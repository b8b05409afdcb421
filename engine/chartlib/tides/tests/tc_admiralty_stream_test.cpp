#include "engine/chartlib/tides/tc_admiralty_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_moon_phase.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

// A diamond whose rate follows |cos| of the hour: slacks at -3 and +3,
// maximum flood at high water, maximum ebb at +-6; flood sets 090, ebb 270.
BaStream_tag SymmetricStream() {
    BaStream_tag s{};
    for (int i = 0; i < kBaStreamHours; ++i) {
        const int hour = i - 6;
        const float r = static_cast<float>(std::fabs(std::cos(std::numbers::pi * hour / 6.0)));
        s.entries[i] = {static_cast<float>(hour), (std::abs(hour) <= 3) ? 90.0f : 270.0f, 2.0f * r,
                        0, 1.0f * r};
    }
    return s;
}

// Rates growing with the hour and directions turning 10 degrees an hour, so
// every entry reads differently.
BaStream_tag RampStream() {
    BaStream_tag s{};
    for (int i = 0; i < kBaStreamHours; ++i)
        s.entries[i] = {static_cast<float>(i - 6), 10.0f * i, 1.0f + 0.5f * i, 0, 0.5f + 0.25f * i};
    return s;
}

BaStream_tag StreamWithRates(const float (&spring)[kBaStreamHours],
                             const float (&neap)[kBaStreamHours]) {
    BaStream_tag s{};
    for (int i = 0; i < kBaStreamHours; ++i)
        s.entries[i] = {static_cast<float>(i - 6), 45.0f, spring[i], 0, neap[i]};
    return s;
}

struct Offsets {
    int32_t s1, m1, s2, m2;
    uint32_t status;
};

Offsets FindOffsets(const BaStream_tag& s, int32_t nextPhase = kMoonFull, float x = 1.0f) {
    Offsets o{};
    o.status = tc_FindBACurrentOffsets(&s, nextPhase, &o.s1, &o.m1, &o.s2, &o.m2, x);
    return o;
}

}  // namespace

// ---- Table checks, the rate rule and single entries -------------------------

TEST(TcAdmiraltyStream, Check_RefusesNegativeDirectionAndFlagsEqualSpringRates) {
    BaStream_tag ok = SymmetricStream();
    EXPECT_EQ(tc_CheckBACurrent(&ok), TC_OK);

    BaStream_tag negative = SymmetricStream();
    negative.entries[7].direction = -1.0f;
    EXPECT_EQ(tc_CheckBACurrent(&negative), TC_NO_DATA);

    BaStream_tag flat = SymmetricStream();
    for (BaStreamEntry_tag& e : flat.entries) e.springRate = 0.0f;
    EXPECT_EQ(tc_CheckBACurrent(&flat), TC_STREAM_FLAT);

    // A negative direction makes the table unusable even when it is also flat.
    flat.entries[0].direction = -5.0f;
    EXPECT_EQ(tc_CheckBACurrent(&flat), TC_NO_DATA);
}

TEST(TcAdmiraltyStream, Rate_BlendsSpringAndNeapByTheNextPhase) {
    BaStream_tag s{};
    s.entries[4] = {-2.0f, 0.0f, 2.0f, 0, 1.0f};  // spring 2, neap 1
    struct Case {
        int32_t nextPhase;
        float x;
        float rate;
    };
    const Case kCases[] = {
        // Towards a quarter the previous phase was a spring: x = 1 is springs.
        {kMoonFirstQuarter, 1.0f, 2.0f},
        {kMoonFirstQuarter, 0.0f, 1.0f},
        {kMoonLastQuarter, 0.25f, 1.25f},
        // Towards new or full moon the previous phase was a quarter: x = 1 is neaps.
        {kMoonNew, 1.0f, 1.0f},
        {kMoonFull, 0.0f, 2.0f},
        {kMoonFull, 0.25f, 1.75f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "next phase " << c.nextPhase << " x " << c.x);
        EXPECT_FLOAT_EQ(tc_BACurrentRate(&s, 4, c.nextPhase, c.x), c.rate);
    }
    EXPECT_EQ(tc_BACurrentRate(&s, -1, kMoonNew, 0.5f), 0.0f);
    EXPECT_EQ(tc_BACurrentRate(&s, kBaStreamHours, kMoonNew, 0.5f), 0.0f);
}

TEST(TcAdmiraltyStream, DayCurrent_GivesTheEntryAndRefusesHoursOutsideTheTable) {
    const BaStream_tag s = RampStream();
    CurrentSample_tag out{};
    ASSERT_EQ(tc_BADayCurrent(&s, -6, kMoonFull, &out, 0.0f), TC_OK);
    EXPECT_EQ(static_cast<int8_t>(out.type), -6);
    EXPECT_FLOAT_EQ(out.direction, 0.0f);
    EXPECT_FLOAT_EQ(out.speed, 1.0f);
    ASSERT_EQ(tc_BADayCurrent(&s, 6, kMoonFull, &out, 0.0f), TC_OK);
    EXPECT_EQ(static_cast<int8_t>(out.type), 6);
    EXPECT_FLOAT_EQ(out.direction, 120.0f);
    EXPECT_FLOAT_EQ(out.speed, 7.0f);

    // The table has 13 entries: nothing beyond them is read or written.
    for (int32_t hour : {-7, 7, -128, 1000}) {
        CurrentSample_tag untouched{77, 1234, 1.5f, 2.5f};
        EXPECT_EQ(tc_BADayCurrent(&s, hour, kMoonFull, &untouched, 0.0f), TC_IMPOSSIBLE) << hour;
        EXPECT_EQ(untouched.type, 77);
        EXPECT_FLOAT_EQ(untouched.speed, 2.5f);
    }
}

// ---- Event hours and typing -------------------------------------------------

TEST(TcAdmiraltyStream, Offsets_OfASymmetricTable) {
    const Offsets o = FindOffsets(SymmetricStream());
    EXPECT_EQ(o.status, TC_OK);
    EXPECT_EQ(o.s1, -3);
    EXPECT_EQ(o.m1, 0);
    EXPECT_EQ(o.s2, 3);
    EXPECT_EQ(o.m2, 6);
}

TEST(TcAdmiraltyStream, Offsets_WrapWhenTheSlackLiesAtTheTableEnds) {
    // |sin|: slacks at -6, 0 and +6, maxima at -3 and +3.
    float spring[kBaStreamHours];
    for (int i = 0; i < kBaStreamHours; ++i)
        spring[i] = static_cast<float>(std::fabs(std::sin(std::numbers::pi * (i - 6) / 6.0)));
    const Offsets o = FindOffsets(StreamWithRates(spring, spring));
    EXPECT_EQ(o.status, TC_OK);
    EXPECT_EQ(o.s1, -6);
    EXPECT_EQ(o.m1, -3);
    EXPECT_EQ(o.s2, 0);
    EXPECT_EQ(o.m2, 3);

    // Slack before flood late in the table (+4): the flood peaks early in the
    // next cycle and the ebb maximum is looked for before the slack.
    const float late[kBaStreamHours] = {3.0f, 3.5f, 3.0f, 2.0f, 1.0f, 0.8f, 1.0f,
                                        2.0f, 2.5f, 2.0f, 0.2f, 1.0f, 2.0f};
    const Offsets w = FindOffsets(StreamWithRates(late, late));
    EXPECT_EQ(w.status, TC_OK);
    EXPECT_EQ(w.s1, 4);
    EXPECT_EQ(w.m1, -5);
    EXPECT_EQ(w.s2, -1);
    EXPECT_EQ(w.m2, 2);
}

TEST(TcAdmiraltyStream, Offsets_NotFoundInAFlatTable) {
    float flat[kBaStreamHours];
    for (float& r : flat) r = 1.0f;
    const Offsets o = FindOffsets(StreamWithRates(flat, flat));
    EXPECT_EQ(o.status, TC_STREAM_OFFSETS);
    EXPECT_EQ(o.s1, o.m1);
}

TEST(TcAdmiraltyStream, Type_NamesEventsByHourAndMergesTheTableEnds) {
    const int32_t s1 = -3, m1 = 0, s2 = 3, m2 = 6;
    struct Case {
        int32_t hour;
        uint8_t type;
    };
    const Case kCases[] = {
        {-3, kCurrentSlackBeforeFlood},
        {0, kCurrentMaxFlood},
        {3, kCurrentSlackBeforeEbb},
        {6, kCurrentMaxEbb},
        {-6, kCurrentMaxEbb},
        {1, kCurrentNone},
        {-5, kCurrentNone},
    };
    for (const Case& c : kCases) {
        CurrentSample_tag r{static_cast<uint8_t>(static_cast<int8_t>(c.hour)), 0, 0.0f, 1.0f};
        tc_BACurrentType(&r, nullptr, s1, m1, s2, m2);
        EXPECT_EQ(r.type, c.type) << "hour " << c.hour;
    }

    // Hour +6 of one high water and -6 of the next: of two maxima the weaker
    // (or equal) earlier one stops being an event; a stronger one stays.
    struct Pair {
        uint8_t previousType;
        float previousSpeed, currentSpeed;
        int32_t s1, m1, s2, m2;
        uint8_t previousAfter;
    };
    const Pair kPairs[] = {
        {kCurrentMaxEbb, 1.0f, 2.0f, -3, 0, 3, 6, kCurrentNone},
        {kCurrentMaxEbb, 2.0f, 2.0f, -3, 0, 3, 6, kCurrentNone},
        {kCurrentMaxEbb, 3.0f, 2.0f, -3, 0, 3, 6, kCurrentMaxEbb},
        // Slacks: the stronger (or equal) earlier one goes.
        {kCurrentSlackBeforeFlood, 0.5f, 0.2f, -6, -3, 0, 3, kCurrentNone},
        {kCurrentSlackBeforeFlood, 0.1f, 0.2f, -6, -3, 0, 3, kCurrentSlackBeforeFlood},
        // A previous record of another type is left alone.
        {kCurrentMaxFlood, 0.1f, 0.2f, -3, 0, 3, 6, kCurrentMaxFlood},
    };
    for (const Pair& p : kPairs) {
        CurrentSample_tag previous{p.previousType, 0, 0.0f, p.previousSpeed};
        CurrentSample_tag current{static_cast<uint8_t>(static_cast<int8_t>(-6)), 0, 0.0f,
                                  p.currentSpeed};
        tc_BACurrentType(&current, &previous, p.s1, p.m1, p.s2, p.m2);
        EXPECT_EQ(previous.type, p.previousAfter) << int(p.previousType) << " " << p.previousSpeed;
        EXPECT_NE(current.type, kCurrentNone);
    }
}

// ---- Dates ------------------------------------------------------------------

TEST(TcAdmiraltyStream, SubtractDays_MovesAcrossMonthsAndYears) {
    struct Case {
        uint32_t date;
        int32_t n;
        uint32_t expected;
    };
    const Case kCases[] = {
        {150110, 1, 140110}, {150110, -1, 160110}, {10300, 1, 290200},  // 2000 is a leap year
        {311210, -1, 10111}, {10111, 1, 311210},   {280210, -1, 10310}, {150110, 0, 150110},
    };
    for (const Case& c : kCases) {
        uint32_t date = c.date;
        uint32_t time = 123456;
        ASSERT_EQ(subtract_days(3600, &date, &time, c.n), TC_OK) << c.date;
        EXPECT_EQ(date, c.expected) << c.date << " " << c.n;
        EXPECT_EQ(time, 123456u);
    }
    uint32_t bad = 320110;
    uint32_t time = 0;
    EXPECT_EQ(subtract_days(0, &bad, &time, 1), TC_DATE_CONVERSION);
    uint32_t early = 10170;  // 1970-01-01: a day earlier is before the clock starts
    EXPECT_EQ(subtract_days(0, &early, &time, 1), TC_DATE_CONVERSION);
}

TEST(TcAdmiraltyStream, SpringNeapRatio_FromTheSurroundingPhases) {
    // New moon 2000-02-05 13:03 UTC, first quarter 2000-02-12 23:21 UTC: at
    // 2000-02-06 00:00 one day has begun since the new moon and seven remain
    // to the quarter.
    auto table = std::make_unique<tag_BPTable>();
    BaStream_tag s = SymmetricStream();
    s.table = table.get();
    int32_t next = -1;
    float x = -1.0f;
    ASSERT_EQ(tc_DaySpringNeapRatio(&s, 60200, 0, &next, &x), TC_OK);
    EXPECT_EQ(next, kMoonFirstQuarter);
    EXPECT_FLOAT_EQ(x, 7.0f / 8.0f);

    // The same instant read on a clock two hours ahead of UTC.
    tc_table_area(table.get())->localOffset = 7200;
    ASSERT_EQ(tc_DaySpringNeapRatio(&s, 60200, 20000, &next, &x), TC_OK);
    EXPECT_EQ(next, kMoonFirstQuarter);
    EXPECT_FLOAT_EQ(x, 7.0f / 8.0f);

    // Before the phase queries' first date.
    tc_table_area(table.get())->localOffset = 0;
    EXPECT_EQ(tc_DaySpringNeapRatio(&s, 310100, 0, &next, &x), TC_DATE_TOO_EARLY);
}

// ---- Predictions against a standard port ------------------------------------

namespace {

// A standard port with one main constituent and a table to hold its local
// offset; the stream reads its dates in the same offset.
class TcStreamPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        table_ = std::make_unique<tag_BPTable>();
        SetPort(kBaM2, 2.0f, 0.0f);
        stream_ = SymmetricStream();
        stream_.table = table_.get();
    }

    void SetPort(int constituent, float amplitude, float phase) {
        ba_InitPort(&port_, table_.get());
        port_.flags = 0;
        port_.meanLevel[0] = 3.0f;
        for (int k = 0; k < kBaMainConstituents; ++k) {
            port_.amplitude[k][0] = 0.0f;
            port_.phase[k][0] = 0.0f;
        }
        port_.amplitude[constituent][0] = amplitude;
        port_.phase[constituent][0] = phase;
        port_.quarterCoefficient[0] = 0.0f;
        port_.sixthCoefficient[0] = 0.0f;
        port_.seasonal[0] = 0.0f;
    }

    void SetClock(int32_t localOffset, int64_t meridian) {
        tc_table_area(table_.get())->localOffset = localOffset;
        port_.meridian = meridian;
    }

    std::vector<int64_t> HighWaters(uint32_t date) {
        int32_t n = 0;
        int64_t hw[3] = {0, 0, 0};
        if (tc_GetTideParamByDate(&port_, date, 0) != TC_OK) return {};
        if (tc_GetHWTides(&port_, date, &n, &hw[0], &hw[1], &hw[2]) != TC_OK) return {};
        return std::vector<int64_t>(hw, hw + n);
    }

    // Local date and time of an instant on the high waters' clock.
    void ToLocal(int64_t portSeconds, uint32_t* date, uint32_t* time) {
        const int64_t local =
            portSeconds - port_.meridian + tc_table_area(table_.get())->localOffset;
        ASSERT_EQ(ut_time2date(static_cast<int32_t>(local), date, time, 0), 0);
    }
    int64_t LocalMidnight(uint32_t date) {
        int32_t secs = 0;
        EXPECT_EQ(ut_date2time(0, date, 0, &secs), 0);
        return secs + port_.meridian - tc_table_area(table_.get())->localOffset;
    }

    // Rate of the entry of `hour` with the spring-neap position at an instant.
    float RateAt(int64_t portSeconds, int hour) {
        uint32_t date = 0, time = 0;
        ToLocal(portSeconds, &date, &time);
        int32_t next = 0;
        float x = 0.0f;
        EXPECT_EQ(tc_DaySpringNeapRatio(&stream_, date, time, &next, &x), TC_OK);
        return tc_BACurrentRate(&stream_, hour + 6, next, x);
    }

    // A K1-only standard port whose one high water of `day` lies between
    // `earliest` and `latest` seconds after local midnight (the phase is
    // tried in steps of 30 degrees); 0 when none does. With `januaryOnly`
    // the amplitude exists for January alone.
    int64_t SingleHighWater(uint32_t day, int64_t earliest, int64_t latest,
                            bool januaryOnly = false) {
        for (int step = 0; step < 12; ++step) {
            SetPort(kBaK1, 1.0f, 30.0f * step);
            if (januaryOnly) {
                port_.flags = kBaFlagK1Amplitude;
                for (int m = 0; m < kBaMonths; ++m)
                    port_.amplitude[kBaK1][m] = (m == 0) ? 1.0f : ba_NoValue();
            }
            const std::vector<int64_t> hw = HighWaters(day);
            const int64_t midnight = LocalMidnight(day);
            if (hw.size() == 1 && hw[0] - midnight >= earliest && hw[0] - midnight <= latest)
                return hw[0];
        }
        return 0;
    }

    CurrentSample_tag At(int64_t portSeconds, uint32_t* status = nullptr) {
        uint32_t date = 0, time = 0;
        ToLocal(portSeconds, &date, &time);
        CurrentSample_tag out{};
        const uint32_t st = tc_BACurrent(&port_, &stream_, date, time, &out);
        if (status != nullptr)
            *status = st;
        else
            EXPECT_EQ(st, TC_OK);
        return out;
    }

    std::unique_ptr<tag_BPTable> table_;
    BaPort_tag port_{};
    BaStream_tag stream_{};
};

constexpr uint32_t kDateMarch2010 = 150310;  // 15 March 2010

}  // namespace

TEST_F(TcStreamPortTest, Current_OnAndBetweenTheHourlyEntries) {
    stream_ = RampStream();
    stream_.table = table_.get();
    const std::vector<int64_t> hw = HighWaters(kDateMarch2010);
    ASSERT_GE(hw.size(), 1u);
    uint32_t date = 0, time = 0;
    ToLocal(hw[0], &date, &time);

    // On high water: hour 0. Two hours and a half later: halfway from +2 to +3.
    const CurrentSample_tag atHw = At(hw[0]);
    EXPECT_EQ(atHw.type, kCurrentNone);
    EXPECT_EQ(atHw.time, static_cast<int32_t>(time));
    EXPECT_NEAR(atHw.direction, 60.0f, 1e-3);
    EXPECT_NEAR(atHw.speed, RateAt(hw[0], 0), 1e-5);
    const int64_t later = hw[0] + 9000;
    EXPECT_NEAR(At(later).direction, 85.0f, 1e-3);
    EXPECT_NEAR(At(later).speed, 0.5f * (RateAt(later, 2) + RateAt(later, 3)), 1e-5);
    const int64_t before = hw[0] - 4 * 3600 - 900;
    EXPECT_NEAR(At(before).direction, 17.5f, 1e-3);
    EXPECT_NEAR(At(before).speed, 0.25f * RateAt(before, -5) + 0.75f * RateAt(before, -4), 1e-5);
}

TEST_F(TcStreamPortTest, Current_TurnsTheShortWayRoundThroughNorth) {
    stream_.entries[6].direction = 350.0f;  // hour 0
    stream_.entries[7].direction = 10.0f;   // hour +1
    stream_.entries[8].direction = 350.0f;  // hour +2
    const std::vector<int64_t> hw = HighWaters(kDateMarch2010);
    ASSERT_GE(hw.size(), 1u);
    EXPECT_NEAR(At(hw[0] + 1800).direction, 0.0f, 1e-3);
    EXPECT_NEAR(At(hw[0] + 900).direction, 355.0f, 1e-3);
    EXPECT_NEAR(At(hw[0] + 3600 + 2700).direction, 355.0f, 1e-3);
}

TEST_F(TcStreamPortTest, Current_ReadsTheCallersClockAgainstTheStandardPortsHighWaters) {
    // Summer time one hour ahead of a standard port kept on UTC + 1: the
    // instant of high water must still read hour 0 of the table.
    stream_ = RampStream();
    stream_.table = table_.get();
    SetClock(7200, 3600);
    stream_.timeOffset = 60;  // the record's meridian in minutes: not a shift in seconds
    const std::vector<int64_t> hw = HighWaters(kDateMarch2010);
    ASSERT_GE(hw.size(), 1u);
    EXPECT_NEAR(At(hw[0]).direction, 60.0f, 1e-3);
    EXPECT_NEAR(At(hw[0] + 1800).direction, 65.0f, 1e-3);
}

TEST_F(TcStreamPortTest, Current_FiveHoursAfterTheOnlyHighWaterUsesItAlone) {
    // K1 alone gives one high water a day. The month after January has no K1
    // amplitude, so whatever needs the next day's high water fails there.
    stream_ = RampStream();
    stream_.table = table_.get();
    const uint32_t lastOfJanuary = 310110;
    // Early enough for five hours after it to stay on the same date.
    const int64_t h = SingleHighWater(lastOfJanuary, 6 * 3600, 18 * 3600, true);
    ASSERT_NE(h, 0) << "no phase gave one high water in 06:00 .. 18:00";

    uint32_t status = 0;
    const CurrentSample_tag five = At(h + 18000, &status);
    EXPECT_EQ(status, TC_OK);
    EXPECT_NEAR(five.direction, 110.0f, 1e-3);  // hour +5 exactly
    At(h + 18001, &status);
    EXPECT_EQ(status, TC_NO_DATA);  // the pair needs 1 February

    // Likewise five hours before it alone, and the previous day's last
    // high water (in January) makes the pair one second earlier.
    const CurrentSample_tag minusFive = At(h - 18000, &status);
    EXPECT_EQ(status, TC_OK);
    EXPECT_NEAR(minusFive.direction, 10.0f, 1e-3);
    const CurrentSample_tag pair = At(h - 18001, &status);
    EXPECT_EQ(status, TC_OK);
    EXPECT_NEAR(pair.direction, 10.0f - 10.0f / 3600.0f, 1e-3);
}

TEST_F(TcStreamPortTest, Current_HoldsTheTableEndsBetweenFarApartHighWaters) {
    // K1 alone: high waters a day apart. Eight hours after one is sixteen
    // before the next, outside the table; the nearer end (-6 of the next) is
    // held rather than reading past the 13 entries.
    stream_ = RampStream();
    stream_.table = table_.get();
    const int64_t h = SingleHighWater(kDateMarch2010, 3600, 15 * 3600);
    ASSERT_NE(h, 0);
    const int64_t t = h + 8 * 3600;
    const CurrentSample_tag held = At(t);
    EXPECT_NEAR(held.direction, 0.0f, 1e-3);
    EXPECT_NEAR(held.speed, RateAt(t, -6), 1e-5);
    const CurrentSample_tag later = At(t + 1800);
    EXPECT_NEAR(later.direction, 0.0f, 1e-3);
    EXPECT_NEAR(later.speed, RateAt(t + 1800, -6), 1e-5);
}

TEST_F(TcStreamPortTest, FlatTable_GivesItsStatusFromEveryQuery) {
    for (BaStreamEntry_tag& e : stream_.entries) e.springRate = 0.0f;
    const std::vector<int64_t> hw = HighWaters(kDateMarch2010);
    ASSERT_GE(hw.size(), 1u);
    uint32_t status = 0;
    const CurrentSample_tag v = At(hw[0] + 1800, &status);
    EXPECT_EQ(status, TC_STREAM_FLAT);
    EXPECT_EQ(v.type, kCurrentNone);  // the value is still filled

    std::vector<CurrentSample_tag> series(20);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 1, 1, series.data(), 20),
              TC_STREAM_FLAT);
    EXPECT_TRUE(series[19].type == kCurrentFlood || series[19].type == kCurrentEbb);

    CurrentSample_tag daily[kBaDailyCurrentEvents];
    for (CurrentSample_tag& e : daily) e = {kCurrentNoEvent, 0, 0.0f, 0.0f};
    EXPECT_EQ(tc_BADailyCurrents(&port_, &stream_, kDateMarch2010, daily), TC_STREAM_FLAT);
    for (const CurrentSample_tag& e : daily) EXPECT_EQ(e.type, kCurrentNoEvent);
}

TEST_F(TcStreamPortTest, UnusableTableOrPort_GivesNoData) {
    BaStream_tag bad = stream_;
    bad.entries[3].direction = -90.0f;
    CurrentSample_tag one{};
    EXPECT_EQ(tc_BACurrent(&port_, &bad, kDateMarch2010, 120000, &one), TC_NO_DATA);
    std::vector<CurrentSample_tag> series(20);
    EXPECT_EQ(tc_BACurrents(&port_, &bad, kDateMarch2010, 0, 1, 1, series.data(), 20), TC_NO_DATA);
    CurrentSample_tag daily[kBaDailyCurrentEvents];
    EXPECT_EQ(tc_BADailyCurrents(&port_, &bad, kDateMarch2010, daily), TC_NO_DATA);

    // A standard port without parameters has no high waters at all.
    port_.meanLevel[0] = ba_NoValue();
    EXPECT_EQ(tc_BACurrent(&port_, &stream_, kDateMarch2010, 120000, &one), TC_NO_DATA);
    EXPECT_EQ(tc_BADailyCurrents(&port_, &stream_, kDateMarch2010, daily), TC_NO_DATA);
    for (CurrentSample_tag& s : series) s.type = 99;
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 1, 1, series.data(), 20),
              TC_NO_DATA);
    for (const CurrentSample_tag& s : series) EXPECT_EQ(s.type, kCurrentNoEvent);
}

// ---- Series -----------------------------------------------------------------

TEST_F(TcStreamPortTest, Series_RefusesBadStepsAndSmallBuffers) {
    std::vector<CurrentSample_tag> out(480);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 24, 0, out.data(), 480),
              TC_BAD_STEP);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 24, -1, out.data(), 480),
              TC_BAD_STEP);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, -1, 1, out.data(), 480),
              TC_BAD_STEP);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 24, 1, out.data(), 479),
              TC_BAD_STEP);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 24, 1, nullptr, 0), TC_BAD_STEP);
}

TEST_F(TcStreamPortTest, Series_StepLongerThanTheSpanMakesNoSample) {
    CurrentSample_tag out[2] = {{99, 1, 1.0f, 1.0f}, {99, 1, 1.0f, 1.0f}};
    // 21 x 3 minutes is longer than one hour.
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 1, 21, out, 2), TC_OK);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 0, 1, out, 2), TC_OK);
    EXPECT_EQ(out[0].type, 99);
    // One hour in one step of an hour: one sample.
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 1, 20, out, 1), TC_OK);
    EXPECT_NE(out[0].type, 99);
    EXPECT_EQ(out[1].type, 99);
}

TEST_F(TcStreamPortTest, Series_DayAgreesWithSingleValuesAndSignsTheEbb) {
    // The series takes its spring-neap position at the start, a single value
    // at its own time: equal spring and neap rates make them comparable.
    for (BaStreamEntry_tag& e : stream_.entries) e.neapRate = e.springRate;
    std::vector<CurrentSample_tag> out(481);
    out[480].type = 99;
    ASSERT_EQ(tc_BACurrents(&port_, &stream_, kDateMarch2010, 0, 24, 1, out.data(), 481), TC_OK);
    EXPECT_EQ(out[480].type, 99);  // exactly 480 samples
    const std::vector<int64_t> hw = HighWaters(kDateMarch2010);
    ASSERT_GE(hw.size(), 1u);
    const int64_t midnight = LocalMidnight(kDateMarch2010);
    int compared = 0;
    for (int i = 0; i < 480; ++i) {
        const CurrentSample_tag& s = out[i];
        const int64_t t = midnight + i * 180;
        EXPECT_EQ(s.time, (i * 180 / 3600) * 10000 + (i * 180 % 3600 / 60) * 100) << i;
        ASSERT_TRUE(s.type == kCurrentFlood || s.type == kCurrentEbb) << i;
        // The symmetric diamond floods from -3 to +3 hours around high water.
        for (int64_t h : hw) {
            const int64_t since = t - h;
            if (std::llabs(since) >= 5 * 3600) continue;
            const CurrentSample_tag single = At(t);
            EXPECT_NEAR(std::fabs(s.speed), single.speed, 1e-4) << i;
            EXPECT_NEAR(s.direction, single.direction, 1e-3) << i;
            if (std::llabs(since) < 3 * 3600 - 1) {
                EXPECT_EQ(s.type, kCurrentFlood) << i;
                EXPECT_GE(s.speed, 0.0f) << i;
            } else if (std::llabs(since) > 3 * 3600) {
                EXPECT_EQ(s.type, kCurrentEbb) << i;
                EXPECT_LE(s.speed, 0.0f) << i;
            }
            ++compared;
        }
    }
    EXPECT_GE(compared, 150);  // this day has one high water; the next is just after midnight
}

TEST_F(TcStreamPortTest, Series_WithoutALaterHighWaterEndsInNoValue) {
    // One high water on the last day of January and no parameters for
    // February: past six hours after it nothing is known.
    const uint32_t day = 310110;
    const int64_t h = SingleHighWater(day, 3600, 12 * 3600, true);
    ASSERT_NE(h, 0);
    const std::vector<int64_t> hw = {h};
    std::vector<CurrentSample_tag> out(480);
    EXPECT_EQ(tc_BACurrents(&port_, &stream_, day, 0, 24, 1, out.data(), 480), TC_NO_DATA);
    const int64_t midnight = LocalMidnight(day);
    for (int i = 0; i < 480; ++i) {
        const int64_t t = midnight + i * 180;
        if (t <= hw[0] + 21600) {
            EXPECT_NE(out[i].type, kCurrentNoEvent) << i;
        } else {
            EXPECT_EQ(out[i].type, kCurrentNoEvent) << i;
        }
    }
}

// ---- Daily events -----------------------------------------------------------

TEST_F(TcStreamPortTest, Daily_EventsOfASymmetricTableFollowTheHighWaters) {
    CurrentSample_tag out[kBaDailyCurrentEvents];
    for (CurrentSample_tag& e : out) e = {kCurrentNoEvent, 0, 0.0f, 0.0f};
    ASSERT_EQ(tc_BADailyCurrents(&port_, &stream_, kDateMarch2010, out), TC_OK);

    uint32_t before = kDateMarch2010, after = kDateMarch2010, t = 0;
    ASSERT_EQ(subtract_days(0, &before, &t, 1), TC_OK);
    ASSERT_EQ(subtract_days(0, &after, &t, -1), TC_OK);
    std::vector<int64_t> all = HighWaters(before);
    for (int64_t h : HighWaters(kDateMarch2010)) all.push_back(h);
    for (int64_t h : HighWaters(after)) all.push_back(h);
    const int64_t midnight = LocalMidnight(kDateMarch2010);

    // Slack before flood 3 h before high water, maximum flood on it, slack
    // before ebb 3 h after, maximum ebb 6 h before the next one.
    auto hourOf = [](int type) {
        switch (type) {
            case kCurrentSlackBeforeFlood:
                return -3;
            case kCurrentMaxFlood:
                return 0;
            case kCurrentSlackBeforeEbb:
                return 3;
            default:
                return -6;
        }
    };
    int n = 0;
    int32_t lastTime = -1;
    for (; n < kBaDailyCurrentEvents && out[n].type != kCurrentNoEvent; ++n) {
        const CurrentSample_tag& e = out[n];
        ASSERT_LE(e.type, kCurrentSlackBeforeEbb) << n;
        EXPECT_GT(e.time, lastTime);
        lastTime = e.time;
        const int64_t secs =
            midnight + (e.time / 10000) * 3600 + (e.time / 100 % 100) * 60 + e.time % 100;
        bool matched = false;
        for (int64_t h : all)
            matched = matched || secs == h + hourOf(e.type) * 3600 ||
                      (e.type == kCurrentMaxEbb && secs == h + 6 * 3600);
        EXPECT_TRUE(matched) << "event " << n << " type " << int(e.type) << " at " << e.time;
        if (n > 0) {
            static const int kOrder[4] = {kCurrentSlackBeforeFlood, kCurrentMaxFlood,
                                          kCurrentSlackBeforeEbb, kCurrentMaxEbb};
            int prev = 0;
            while (kOrder[prev] != out[n - 1].type) ++prev;
            EXPECT_EQ(e.type, kOrder[(prev + 1) % 4]) << n;
        }
        if (e.type == kCurrentMaxFlood) {
            EXPECT_GT(e.speed, 0.9f);
        }
        if (e.type == kCurrentSlackBeforeFlood || e.type == kCurrentSlackBeforeEbb) {
            EXPECT_LT(e.speed, 1e-4f);
        }
    }
    // About two tidal cycles: seven to nine events, the rest "no event".
    EXPECT_GE(n, 7);
    EXPECT_LE(n, 9);
    for (int i = n; i < kBaDailyCurrentEvents; ++i) EXPECT_EQ(out[i].type, kCurrentNoEvent);
}

TEST_F(TcStreamPortTest, Daily_WithoutEventHoursOnlySlackBeforeFloodAndMaxFloodPass) {
    float spring[kBaStreamHours];
    for (float& r : spring) r = 1.0f;
    spring[12] = 1.5f;  // not flat, but no hours tell the events apart
    stream_ = StreamWithRates(spring, spring);
    stream_.table = table_.get();
    ASSERT_EQ(FindOffsets(stream_).status, TC_STREAM_OFFSETS);
    CurrentSample_tag out[kBaDailyCurrentEvents];
    for (CurrentSample_tag& e : out) e = {kCurrentNoEvent, 0, 0.0f, 0.0f};
    ASSERT_EQ(tc_BADailyCurrents(&port_, &stream_, kDateMarch2010, out), TC_OK);
    int n = 0;
    while (n < kBaDailyCurrentEvents && out[n].type != kCurrentNoEvent) {
        EXPECT_TRUE(out[n].type == kCurrentMaxFlood || out[n].type == kCurrentSlackBeforeFlood)
            << n;
        if (n > 0) {
            EXPECT_NE(out[n].type, out[n - 1].type);
        }
        ++n;
    }
    EXPECT_GE(n, 1);
}

TEST_F(TcStreamPortTest, Daily_MissingNeighbourDayGivesNoData) {
    SetPort(kBaK1, 1.0f, 0.0f);
    port_.flags = kBaFlagK1Amplitude;
    for (int m = 0; m < kBaMonths; ++m) port_.amplitude[kBaK1][m] = (m == 0) ? 1.0f : ba_NoValue();
    CurrentSample_tag out[kBaDailyCurrentEvents];
    EXPECT_EQ(tc_BADailyCurrents(&port_, &stream_, 300110, out), TC_OK);
    EXPECT_EQ(tc_BADailyCurrents(&port_, &stream_, 310110, out), TC_NO_DATA);
}

TEST_F(TcStreamPortTest, DatesOutsideThePhaseTable_AreRefused) {
    struct Case {
        uint32_t date;
        uint32_t status;
    };
    // The spring-neap phases run from February 2000 to January 2051; the
    // dates between convert in 64 bits, past 2038.
    const Case kCases[] = {{150652, TC_DATE_RANGE},
                           {310100, TC_DATE_TOO_EARLY},
                           {311237, TC_OK},
                           {150640, TC_OK},
                           {301250, TC_OK}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        CurrentSample_tag one{};
        EXPECT_EQ(tc_BACurrent(&port_, &stream_, c.date, 120000, &one), c.status);
        std::vector<CurrentSample_tag> series(480);
        EXPECT_EQ(tc_BACurrents(&port_, &stream_, c.date, 0, 24, 1, series.data(), 480), c.status);
        CurrentSample_tag daily[kBaDailyCurrentEvents];
        EXPECT_EQ(tc_BADailyCurrents(&port_, &stream_, c.date, daily), c.status);
    }
}
