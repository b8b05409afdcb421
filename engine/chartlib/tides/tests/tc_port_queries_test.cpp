// Tide and current queries by port code and name, end to end through
// port-services tables written with the port writer: one station of every
// method, the step and capacity checks, the date limits and the lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_port_queries.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_station_fixture.h"
#include "engine/chartlib/util/ut_date.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

using chartwriter::TcNoValue;
using chartwriter::TcPair;
using chartwriter::TcStation;
using chartwriter::TcTypeWord;

namespace {

// Packed DDMMYY with a two-digit year counted from 2000. A day below 10 is written without its
// leading zero, as in 10200 for 1 February 2000, because a leading zero would make the literal
// octal.
constexpr uint32_t kDateJune2024 = 150624;  // 15 June 2024
// A day at step 1: 24 hours x 20 samples, three minutes apart.
constexpr int kSeries = 480;
// Types of a running current in single values and series. The daily outputs use 0 to 3 for events
// and 8 for an unused record.
constexpr uint8_t kCurrentFloodType = 4;
constexpr uint8_t kCurrentEbbType = 5;

// Seconds of a packed time of day (HHMMSS), which may be negative or beyond
// a day for events of the daily outputs.
int32_t Seconds(int32_t hhmmss) { return ut_timeofstosecs(hhmmss); }

// Port codes of the sites, as the builder returns them. They are not the station numbers that
// AddTide and AddCurrent return, which serve just to link sites and references to their stations.
struct Ports {
    int32_t harmonic = 0, subordinate = 0, reversing = 0, subCurrent = 0, rotary = 0, standard = 0,
            extended = 0, secondary = 0, stream = 0, dry = 0, unsupported = 0,
            unsupportedCurrent = 0, kindOne = 0;
};

class TcPortQueriesTest : public TcStationTest {
protected:
    void SetUp() override {
        // Stations are added before the sites that point to them, and a reference before the
        // station that depends on it, because each link is the number returned by an earlier call.
        TcTableBuilder b;
        // Harmonic tide: M2 only, 1 m about a mean of 2 m.
        chartwriter::TcHarmonicTide m2;
        m2.z0 = 2.0f;
        // Amplitude 1 m and phase 0, so the tide swings between about 1 m and 3 m.
        m2.pairs = {{1.0f, 0.0f}};
        const uint32_t harmonic = b.AddTide(TcStation(0, chartwriter::EncodeHarmonicTide(m2)));
        chartwriter::TcSubordinateTide sub;
        // Minutes. Both waters are delayed by an hour and the heights are left at their defaults,
        // which the daily test expects to equal the reference's.
        sub.hwTime = 60.0f;
        sub.lwTime = 60.0f;
        const uint32_t subordinate =
            b.AddTide(TcStation(0, chartwriter::EncodeSubordinateTide(sub), 0, harmonic));

        // Admiralty standard ports: M2 only, mean level 2 m.
        chartwriter::BaConstantPort port;
        // The four levels average (3.0 + 2.8 + 1.2 + 1.0) / 4 = 2.0, the same as z0, so levels and
        // mean agree.
        port.levels[0] = 3.0f;
        port.levels[1] = 2.8f;
        port.levels[2] = 1.2f;
        port.levels[3] = 1.0f;
        port.z0 = 2.0f;
        port.main[0] = {1.0f, 0.0f};
        port.seasonal.assign(12, 0.0f);
        const uint32_t standard =
            b.AddTide(TcStation(TcTypeWord(8), chartwriter::EncodeBaConstantPort(port)));
        chartwriter::BaExtendedPort ext;
        // The extended port gets the same levels and the same 2 m mean, so one set of expectations
        // serves both standard ports.
        std::copy(port.levels, port.levels + 4, ext.levels);
        ext.blocks = {{2.0f}, {0.0f}, {1.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f},
                      {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}};
        const uint32_t extended =
            b.AddTide(TcStation(TcTypeWord(9), chartwriter::EncodeBaExtendedPort(ext)));
        chartwriter::BaSecondaryPort sec;
        // Minutes again: the secondary's events come 1800 s after the standard port's. The
        // seasonal corrections are zero, so the heights should not move.
        sec.times[1] = 30.0f;  // HW difference 1
        sec.times[5] = 30.0f;  // LW difference 1
        sec.seasonal.assign(12, 0.0f);
        const uint32_t secondary = b.AddTide(
            TcStation(TcTypeWord(2), chartwriter::EncodeBaSecondaryPort(sec), 0, standard));
        // The record is a well-formed harmonic tide; the method number 5 in the type word is what
        // gets it refused.
        const uint32_t unsupported =
            b.AddTide(TcStation(TcTypeWord(5), chartwriter::EncodeHarmonicTide(m2)));

        // Harmonic currents: reversing M2 of 2 knots, flood 90 and ebb 270.
        chartwriter::TcHarmonicCurrent rev;
        rev.floodDirection = 90.0f;
        rev.ebbDirection = 270.0f;
        rev.pairs = {{2.0f, 0.0f}};
        const uint32_t reversing =
            b.AddCurrent(TcStation(0, chartwriter::EncodeHarmonicCurrent(rev)));
        chartwriter::TcSubordinateCurrent subc;
        // Half an hour later than the reference and half as strong, so the peak is about 1 knot.
        subc.slackBeforeFlood = subc.maxFlood = subc.slackBeforeEbb = subc.maxEbb = 30.0f;
        subc.floodRatio = subc.ebbRatio = 0.5f;
        subc.floodDirection = 80.0f;
        subc.ebbDirection = 260.0f;
        const uint32_t subCurrent = b.AddCurrent(TcStation(
            0, chartwriter::EncodeSubordinateCurrent(subc), kBPCurrentStations, reversing));
        chartwriter::TcHarmonicCurrent rot;
        rot.rotary = true;
        // Two equal components a quarter of a cycle apart, so the current turns through the
        // compass instead of reversing through slack.
        rot.pairs = {{1.0f, 0.0f}};
        rot.secondPairs = {{1.0f, 90.0f}};
        const uint32_t rotary =
            b.AddCurrent(TcStation(TcTypeWord(0, 0, 2), chartwriter::EncodeHarmonicCurrent(rot)));
        // The next two stations reuse the valid reversing record and differ from it in the type
        // word alone: method 7 here, current kind 1 below.
        const uint32_t methodSeven =
            b.AddCurrent(TcStation(TcTypeWord(7), chartwriter::EncodeHarmonicCurrent(rev)));
        const uint32_t kindOne =
            b.AddCurrent(TcStation(TcTypeWord(0, 0, 1), chartwriter::EncodeHarmonicCurrent(rev)));

        // Tidal stream: flood 90 around high water, ebb 270 around low water.
        chartwriter::BaStreamRecord s;
        // Thirteen hourly entries, from six hours before high water to six hours after it.
        for (int i = 0; i < 13; ++i) {
            const int h = i - 6;
            // Rounded: the record reader takes magnitudes below 2^-32 for "no value".
            const float rate =
                static_cast<float>(std::round(200.0 * std::fabs(std::cos(M_PI * h / 6.0))) / 100.0);
            // Hours -2 to 2 run at 90 degrees and the other eight at 270. The second rate is half
            // the first.
            s.hours[i] = {static_cast<int8_t>(h), static_cast<int16_t>(std::abs(h) < 3 ? 90 : 270),
                          rate, rate / 2.0f};
        }
        // A current station whose reference is a tide station, hence the tide table named beside
        // its number.
        const uint32_t stream = b.AddCurrent(
            TcStation(TcTypeWord(2), chartwriter::EncodeBaStream(s), kBPTideStations, standard));

        // The name tests search for "harmonic" and "Reversing" and take the first match, so an
        // earlier site with a similar name would change what they find.
        p_.harmonic = b.AddTideSite("Harmonic Bay", harmonic);
        p_.subordinate = b.AddTideSite("Sub Harbour", subordinate);
        p_.standard = b.AddTideSite("Admiralty Port", standard);
        p_.extended = b.AddTideSite("Extended Port", extended);
        p_.secondary = b.AddTideSite("Secondary Port", secondary);
        p_.unsupported = b.AddTideSite("Odd Tide", unsupported);
        p_.reversing = b.AddCurrentSite("Reversing Narrows", reversing);
        p_.subCurrent = b.AddCurrentSite("Sub Narrows", subCurrent);
        p_.rotary = b.AddCurrentSite("Rotary Sound", rotary);
        p_.stream = b.AddCurrentSite("Stream Diamond", stream);
        p_.unsupportedCurrent = b.AddCurrentSite("Odd Current", methodSeven);
        p_.kindOne = b.AddCurrentSite("Kind One", kindOne);
        // Flagged as a tide site but given 0 for its stations, which makes it the port without a
        // service.
        p_.dry = b.AddSite("Dry Dock", kTcTideSiteFlags, 0, 0);
        // Comes after the last addition and before the offset, which is set on the loaded table.
        // With an offset of 0 no shift for the caller's local time enters the expected times.
        LoadTable(b);
        tc_SetLocalTimeOffset(table(), 0);
    }

    // The lock is free when another thread can take it.
    static bool LockIsFree() {
        // Tried from another thread, because a lock that its holder may take again would seem free
        // on the test's own thread even after a query forgot to release it.
        auto taken = std::async(std::launch::async, [] {
            lock_all_cache(ch2_ChartCache());
            unlock_all_cache();
            return true;
        });
        // The wait comes first, so the result is read only once the task has finished.
        return taken.wait_for(std::chrono::seconds(10)) == std::future_status::ready && taken.get();
    }

    Ports p_;
};

ut_datetime_tag At(uint32_t date, uint32_t time) { return ut_datetime_tag{date, time}; }

// ---- Checks before any lookup ----

TEST_F(TcPortQueriesTest, SeriesRefuseBadStepsAndSmallBuffers) {
    struct Case {
        int32_t hours;
        int32_t step;
        int32_t capacity;
    };
    // A zero step, a negative step, a buffer one short, no hours, negative hours, and a step so
    // long that 20 / 40 leaves no sample.
    const Case cases[] = {{24, 0, kSeries}, {24, -1, kSeries}, {24, 1, kSeries - 1},
                          {0, 1, 10},       {-1, 1, 10},       {1, 40, 10}};
    const ut_datetime_tag when = At(kDateJune2024, 0);
    for (const Case& c : cases) {
        // The real buffer is larger than any capacity passed, so the refusal must come from the
        // arguments. The 99 shows whether anything was written before it.
        std::vector<TideSample_tag> tides(kSeries + 1, TideSample_tag{99, 7, 7.0f});
        EXPECT_EQ(tc_GetTidesByPortCode(table(), p_.harmonic, &when, c.hours, c.step, tides.data(),
                                        c.capacity),
                  TC_BAD_STEP)
            << c.hours << "/" << c.step;
        EXPECT_EQ(tides[0].type, 99);
        std::vector<CurrentSample_tag> currents(kSeries + 1, CurrentSample_tag{99, 7, 7.0f, 7.0f});
        EXPECT_EQ(tc_GetCurrentsWithSignByPortCode(table(), p_.reversing, &when, c.hours, c.step,
                                                   currents.data(), c.capacity),
                  TC_BAD_STEP);
        EXPECT_EQ(tc_GetCurrentsByPortCode(table(), p_.reversing, &when, c.hours, c.step,
                                           currents.data(), c.capacity),
                  TC_BAD_STEP);
        EXPECT_EQ(currents[0].type, 99);
    }
    // The count is hours x 20 / step. A negative step gives a negative count instead of 0, so a
    // caller has to refuse anything below 1. A zero step, or hours too large to multiply, gives 0.
    EXPECT_EQ(tc_SeriesCount(24, 1), 480);
    EXPECT_EQ(tc_SeriesCount(1, 1), 20);
    EXPECT_EQ(tc_SeriesCount(24, -1), -480);
    EXPECT_EQ(tc_SeriesCount(24, 0), 0);
    EXPECT_EQ(tc_SeriesCount(INT32_MAX, 1), 0);
}

TEST_F(TcPortQueriesTest, DatesBeforeFebruary2000AreRefused) {
    TideSample_tag out{};
    // The last day refused and the first day accepted, both at noon.
    const ut_datetime_tag january = At(310100, 120000);
    const ut_datetime_tag february = At(10200, 120000);
    EXPECT_EQ(tc_GetTideByPortCode(table(), p_.harmonic, &january, &out), TC_DATE_TOO_EARLY);
    EXPECT_EQ(tc_GetTideByPortCode(table(), p_.harmonic, &february, &out), TC_OK);
    TideSample_tag daily[5];
    EXPECT_EQ(tc_DailyTidesByPortCode(table(), p_.harmonic, 310100, daily), TC_DATE_TOO_EARLY);
    // The daily query marks its records empty even when it refuses the date.
    EXPECT_EQ(daily[0].type, kTideNoEvent);
}

// Every method answers past 2038 up to the end of its tables (the node
// tables end on 2051-01-14, the spring-neap phases in January 2051) and
// refuses a date beyond them as out of range.
TEST_F(TcPortQueriesTest, EveryMethodAnswersUpToTheEndOfItsTables) {
    struct Case {
        uint32_t date;
        uint32_t status;
    };
    // 20 January 2038 is the day after signed 32-bit Unix time runs out. June 2050 still lies
    // inside the tables and June 2052 lies beyond them.
    const Case kDates[] = {
        {200138, TC_OK}, {150640, TC_OK}, {150650, TC_OK}, {150652, TC_DATE_RANGE}};
    for (const Case& d : kDates) {
        const ut_datetime_tag when = At(d.date, 120000);
        // The dry and unsupported ports are left out, since they are refused for other reasons
        // than the date.
        for (int32_t port : {p_.harmonic, p_.subordinate, p_.standard, p_.extended, p_.secondary}) {
            SCOPED_TRACE(testing::Message() << d.date << " tide port " << port);
            TideSample_tag one{};
            EXPECT_EQ(tc_GetTideByPortCode(table(), port, &when, &one), d.status);
            std::vector<TideSample_tag> hour(20);
            // One hour at step 1 fills the 20 records exactly, so a failure here cannot be a
            // capacity refusal.
            EXPECT_EQ(tc_GetTidesByPortCode(table(), port, &when, 1, 1, hour.data(), 20), d.status);
            TideSample_tag daily[5];
            EXPECT_EQ(tc_DailyTidesByPortCode(table(), port, d.date, daily), d.status);
        }
        for (int32_t port : {p_.reversing, p_.subCurrent, p_.rotary, p_.stream}) {
            SCOPED_TRACE(testing::Message() << d.date << " current port " << port);
            CurrentSample_tag one{};
            EXPECT_EQ(tc_GetCurrentByPortCode(table(), port, &when, &one), d.status);
            std::vector<CurrentSample_tag> hour(20);
            EXPECT_EQ(tc_GetCurrentsByPortCode(table(), port, &when, 1, 1, hour.data(), 20),
                      d.status);
            CurrentSample_tag daily[11];
            EXPECT_EQ(tc_DailyCurrentsByPortCode(table(), port, d.date, daily), d.status);
        }
    }
}

TEST_F(TcPortQueriesTest, PortWithoutServiceLeavesTheLockFree) {
    const ut_datetime_tag when = At(kDateJune2024, 120000);
    TideSample_tag tide{};
    EXPECT_EQ(tc_GetTideByPortCode(table(), p_.dry, &when, &tide), TC_NO_DATA);
    // A query that returned early with the lock held would stall later users of the cache, so the
    // lock is tried after the refusals as well.
    EXPECT_TRUE(LockIsFree());
    TideSample_tag tides[5];
    EXPECT_EQ(tc_DailyTidesByPortCode(table(), p_.dry, kDateJune2024, tides), TC_NO_DATA);
    for (const TideSample_tag& t : tides) {
        EXPECT_EQ(t.type, kTideNoEvent);
    }
    CurrentSample_tag current{};
    EXPECT_EQ(tc_GetCurrentByPortCode(table(), p_.dry, &when, &current), TC_NO_DATA);
    // Daily currents report a missing service with a status of their own, while the single current
    // above reports no data. The records are still set to the unused type 8.
    CurrentSample_tag daily[11];
    EXPECT_EQ(tc_DailyCurrentsByPortCode(table(), p_.dry, kDateJune2024, daily),
              TC_NO_CURRENT_SERVICE);
    for (const CurrentSample_tag& c : daily) {
        EXPECT_EQ(c.type, 8);
    }
    EXPECT_TRUE(LockIsFree());
    // A port of another kind of service: a tide site asked for currents.
    EXPECT_EQ(tc_DailyCurrentsByPortCode(table(), p_.harmonic, kDateJune2024, daily),
              TC_NO_CURRENT_SERVICE);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(TcPortQueriesTest, UnsupportedMethodsAreRefused) {
    const ut_datetime_tag when = At(kDateJune2024, 120000);
    TideSample_tag tide{};
    EXPECT_EQ(tc_GetTideByPortCode(table(), p_.unsupported, &when, &tide), TC_UNSUPPORTED);
    CurrentSample_tag current{};
    EXPECT_EQ(tc_GetCurrentByPortCode(table(), p_.unsupportedCurrent, &when, &current),
              TC_UNSUPPORTED);
    // Current kind 1: unsupported as a single value, impossible as a series.
    EXPECT_EQ(tc_GetCurrentByPortCode(table(), p_.kindOne, &when, &current), TC_UNSUPPORTED);
    std::vector<CurrentSample_tag> series(20);
    // The same station gets a different status as a series than as a single value, so callers
    // cannot expect one code for both.
    EXPECT_EQ(tc_GetCurrentsWithSignByPortCode(table(), p_.kindOne, &when, 1, 1, series.data(), 20),
              TC_IMPOSSIBLE);
    EXPECT_TRUE(LockIsFree());
}

// ---- Harmonic tides ----

TEST_F(TcPortQueriesTest, HarmonicTideSeriesOfADay) {
    const ut_datetime_tag when = At(kDateJune2024, 0);
    // One record more than a day needs, and the capacity passed below includes it. The count
    // therefore has to follow from hours and step, not from the room available.
    std::vector<TideSample_tag> out(kSeries + 1, TideSample_tag{99, 0, 0.0f});
    ASSERT_EQ(tc_GetTidesByPortCode(table(), p_.harmonic, &when, 24, 1, out.data(), kSeries + 1),
              TC_OK);
    for (int i = 0; i < kSeries; ++i) {
        EXPECT_EQ(Seconds(out[i].time), 180 * i) << i;
        EXPECT_TRUE(out[i].type == kTideAboveDatum || out[i].type == kTideBelowDatum);
        // 2 m plus or minus 1 m, with 0.15 m to spare for the node factor that scales M2 over the
        // years.
        EXPECT_GE(out[i].height, 0.85f);
        EXPECT_LE(out[i].height, 3.15f);
    }
    EXPECT_EQ(out[kSeries].type, 99);  // nothing beyond the count

    std::vector<TideSample_tag> hour(20);
    ASSERT_EQ(tc_GetTidesByPortCode(table(), p_.harmonic, &when, 1, 1, hour.data(), 20), TC_OK);
    for (int i = 0; i < 20; ++i) {
        // The length of a series must not change its values: the first hour asked alone equals the
        // first 20 samples of the day.
        EXPECT_FLOAT_EQ(hour[i].height, out[i].height);
    }
    // The single value agrees with the series at the same time.
    TideSample_tag single{};
    const ut_datetime_tag noon = At(kDateJune2024, 120000);
    ASSERT_EQ(tc_GetTideByPortCode(table(), p_.harmonic, &noon, &single), TC_OK);
    EXPECT_EQ(single.time, 120000);
    // Sample 240 lies 240 x 180 = 43200 s after midnight, which is noon.
    EXPECT_NEAR(single.height, out[240].height, 0.002);
}

TEST_F(TcPortQueriesTest, HarmonicAndSubordinateDailyTides) {
    TideSample_tag primary[5];
    ASSERT_EQ(tc_DailyTidesByPortCode(table(), p_.harmonic, kDateJune2024, primary), TC_OK);
    int events = 0;
    for (int i = 0; i < 5; ++i) {
        if (primary[i].type == kTideNoEvent) {
            continue;
        }
        ++events;
        if (primary[i].type == kTideHighWater) {
            EXPECT_NEAR(primary[i].height, 3.0f, 0.1f);
        } else {
            EXPECT_EQ(primary[i].type, kTideLowWater);
            EXPECT_NEAR(primary[i].height, 1.0f, 0.1f);
        }
        // Compares neighbours only when both records hold an event.
        if (i > 0 && primary[i - 1].type != kTideNoEvent) {
            EXPECT_NE(primary[i].type, primary[i - 1].type);
            // Half an M2 period, 44714 / 2 = 22357 s. The four minutes of tolerance cover rounding
            // to the minute among other small differences.
            EXPECT_NEAR(Seconds(primary[i].time) - Seconds(primary[i - 1].time), 22357.0, 240);
        }
    }
    // 86400 / 22357 is about 3.9, so a day holds three or four extremes.
    EXPECT_GE(events, 3);

    // The subordinate's events are the reference's an hour later, same heights.
    TideSample_tag sub[5];
    ASSERT_EQ(tc_DailyTidesByPortCode(table(), p_.subordinate, kDateJune2024, sub), TC_OK);
    for (int i = 0; i < 5; ++i) {
        // An event at 23:10 would move to 00:10 of the next day, outside the subordinate's output,
        // so it is not looked for.
        if (primary[i].type == kTideNoEvent || Seconds(primary[i].time) + 3600 >= 86400) {
            continue;
        }
        bool found = false;
        // Searched by type and time, not by position: a reference event late on the evening before
        // can become the subordinate's first of this day and shift the rest by one record.
        for (const TideSample_tag& s : sub) {
            if (s.type == primary[i].type &&
                std::abs(Seconds(s.time) - Seconds(primary[i].time) - 3600) <= 120) {
                EXPECT_NEAR(s.height, primary[i].height, 0.02f);
                found = true;
            }
        }
        EXPECT_TRUE(found) << "event " << i << " at " << primary[i].time;
    }
}

// ---- Harmonic currents ----

TEST_F(TcPortQueriesTest, ReversingCurrentSignsAndMagnitudes) {
    const ut_datetime_tag when = At(kDateJune2024, 0);
    std::vector<CurrentSample_tag> signedOut(kSeries);
    ASSERT_EQ(tc_GetCurrentsWithSignByPortCode(table(), p_.reversing, &when, 24, 1,
                                               signedOut.data(), kSeries),
              TC_OK);
    std::vector<CurrentSample_tag> plain(kSeries);
    ASSERT_EQ(tc_GetCurrentsByPortCode(table(), p_.reversing, &when, 24, 1, plain.data(), kSeries),
              TC_OK);
    int flood = 0;
    int ebb = 0;
    for (int i = 0; i < kSeries; ++i) {
        EXPECT_EQ(Seconds(plain[i].time), 180 * i);
        EXPECT_GE(plain[i].speed, 0.0f);
        // The plain query gives the same series without the sign; type and size have to agree.
        EXPECT_FLOAT_EQ(plain[i].speed, std::fabs(signedOut[i].speed));
        EXPECT_EQ(plain[i].type, signedOut[i].type);
        if (signedOut[i].type == kCurrentFloodType) {
            ++flood;
            // Zero is allowed on both sides, because a sample may fall on slack water and still be
            // given as flood or ebb.
            EXPECT_GE(signedOut[i].speed, 0.0f);
        } else {
            ASSERT_EQ(signedOut[i].type, kCurrentEbbType);
            ++ebb;
            EXPECT_LE(signedOut[i].speed, 0.0f);
        }
        // The 2 knot amplitude plus a tenth for the node factor.
        EXPECT_LE(plain[i].speed, 2.2f);
    }
    // M2 runs nearly two full cycles in a day, so each side should take roughly 240 of the 480
    // samples; 100 is a loose floor.
    EXPECT_GT(flood, 100);
    EXPECT_GT(ebb, 100);
}

TEST_F(TcPortQueriesTest, CurrentDirectionsTakeTheVariation) {
    const ut_datetime_tag when = At(kDateJune2024, 0);
    std::vector<CurrentSample_tag> before(40);
    ASSERT_EQ(
        tc_GetCurrentsWithSignByPortCode(table(), p_.reversing, &when, 2, 1, before.data(), 40),
        TC_OK);
    // Kept on the table, so it affects later queries through that table. SetUp loads a new table
    // for the next test.
    tc_SetMagneticVariation(table(), 15.0f);
    std::vector<CurrentSample_tag> after(40);
    ASSERT_EQ(
        tc_GetCurrentsWithSignByPortCode(table(), p_.reversing, &when, 2, 1, after.data(), 40),
        TC_OK);
    for (int i = 0; i < 40; ++i) {
        // A negative direction means that none was given, and there is nothing to correct.
        if (before[i].direction >= 0.0f) {
            // Adding 345 turns the direction back by 15 without going negative, since fmod keeps
            // the sign of its first argument: 90 + 345 = 435 gives 75, and 10 + 345 gives 355,
            // where 10 - 15 would stay at -5.
            EXPECT_NEAR(after[i].direction, std::fmod(before[i].direction + 345.0f, 360.0f), 1e-3)
                << i;
        }
    }
    CurrentSample_tag single{};
    ASSERT_EQ(tc_GetCurrentByPortCode(table(), p_.reversing, &when, &single), TC_OK);
    EXPECT_NEAR(single.direction, std::fmod(before[0].direction + 345.0f, 360.0f), 1e-3);

    CurrentSample_tag daily[11];
    ASSERT_EQ(tc_DailyCurrentsByPortCode(table(), p_.reversing, kDateJune2024, daily), TC_OK);
    int events = 0;
    for (const CurrentSample_tag& e : daily) {
        if (e.type == 8) {
            continue;
        }
        ++events;
        EXPECT_LE(e.type, 3);
        EXPECT_GE(e.speed, 0.0f);
        // The flood's 90 becomes 75 and the ebb's 270 becomes 255. Types 2 and 3 are not maxima,
        // so their direction is left unchecked.
        if (e.type <= 1) {  // maxima carry the flood or ebb direction, corrected
            EXPECT_TRUE(std::fabs(e.direction - 75.0f) < 0.1f ||
                        std::fabs(e.direction - 255.0f) < 0.1f)
                << e.direction;
        }
    }
    // An M2 cycle has two maxima and two slacks, about 11180 s apart, so a day holds seven or
    // eight events.
    EXPECT_GE(events, 6);
}

TEST_F(TcPortQueriesTest, SubordinateAndRotaryCurrents) {
    const ut_datetime_tag when = At(kDateJune2024, 60000);
    CurrentSample_tag sub{};
    ASSERT_EQ(tc_GetCurrentByPortCode(table(), p_.subCurrent, &when, &sub), TC_OK);
    // Half of the reference's 2 knots, with a tenth to spare. The absolute value lets the check
    // hold for flood and ebb alike.
    EXPECT_LE(std::fabs(sub.speed), 1.1f);
    CurrentSample_tag daily[11];
    ASSERT_EQ(tc_DailyCurrentsByPortCode(table(), p_.subCurrent, kDateJune2024, daily), TC_OK);
    EXPECT_NE(daily[0].type, 8);

    CurrentSample_tag rotary{};
    ASSERT_EQ(tc_GetCurrentByPortCode(table(), p_.rotary, &when, &rotary), TC_OK);
    EXPECT_EQ(rotary.time, 60000);
    EXPECT_GE(rotary.direction, 0.0f);
    EXPECT_LT(rotary.direction, 360.0f);
    std::vector<CurrentSample_tag> series(20);
    ASSERT_EQ(tc_GetCurrentsByPortCode(table(), p_.rotary, &when, 1, 1, series.data(), 20), TC_OK);
    for (const CurrentSample_tag& c : series) {
        EXPECT_GE(c.speed, 0.0f);
        // Components of 1 knot at right angles could not exceed about 1.41 knots even if they
        // peaked together; the rest is margin.
        EXPECT_LE(c.speed, 1.6f);
    }
}

// ---- Admiralty ----

TEST_F(TcPortQueriesTest, AdmiraltyStandardPorts) {
    for (int32_t port : {p_.standard, p_.extended}) {
        TideSample_tag daily[5];
        ASSERT_EQ(tc_DailyTidesByPortCode(table(), port, kDateJune2024, daily), TC_OK) << port;
        int events = 0;
        for (const TideSample_tag& e : daily) {
            // M2 and the lunar constituents inferred from it: about 1 m
            // either side of the 2 m mean level.
            if (e.type == kTideHighWater) {
                EXPECT_NEAR(e.height, 3.0f, 0.3f);
                ++events;
            } else if (e.type == kTideLowWater) {
                EXPECT_NEAR(e.height, 1.0f, 0.3f);
                ++events;
            }
        }
        EXPECT_GE(events, 3);
        // Both types are numbered no higher than low water, so both records hold extremes. A high
        // and the next low lie evenly about the mean and add up to 2 x 2.0 = 4.0 m. The inferred
        // constituents move each by up to 0.3 m but hardly change the sum.
        if (daily[0].type <= kTideLowWater && daily[1].type <= kTideLowWater) {
            EXPECT_NEAR(daily[0].height + daily[1].height, 4.0f, 0.05f);
        }
        const ut_datetime_tag when = At(kDateJune2024, 0);
        std::vector<TideSample_tag> series(kSeries);
        ASSERT_EQ(tc_GetTidesByPortCode(table(), port, &when, 24, 1, series.data(), kSeries),
                  TC_OK);
        // The last sample is at 479 x 180 = 86220 s, or 23:57, so midnight of the next day is not
        // included.
        EXPECT_EQ(Seconds(series[kSeries - 1].time), 180 * (kSeries - 1));
        TideSample_tag single{};
        ASSERT_EQ(tc_GetTideByPortCode(table(), port, &when, &single), TC_OK);
        EXPECT_NEAR(single.height, series[0].height, 0.002f);
    }
}

TEST_F(TcPortQueriesTest, AdmiraltySecondaryPortShiftsTheStandardEvents) {
    TideSample_tag standard[5];
    ASSERT_EQ(tc_DailyTidesByPortCode(table(), p_.standard, kDateJune2024, standard), TC_OK);
    TideSample_tag secondary[5];
    ASSERT_EQ(tc_DailyTidesByPortCode(table(), p_.secondary, kDateJune2024, secondary), TC_OK);
    for (const TideSample_tag& s : standard) {
        // Skips records without an extreme, and those from 23:30 on, which the half-hour shift
        // carries into the next day.
        if (s.type > kTideLowWater || Seconds(s.time) + 1800 >= 86400) {
            continue;
        }
        bool found = false;
        for (const TideSample_tag& e : secondary) {
            // A minute of tolerance, because both times may have been rounded. The search ignores
            // record positions, which the shift can change.
            if (e.type == s.type && std::abs(Seconds(e.time) - Seconds(s.time) - 1800) <= 60) {
                EXPECT_NEAR(e.height, s.height, 0.02f);
                found = true;
            }
        }
        EXPECT_TRUE(found) << s.time;
    }
    TideSample_tag single{};
    const ut_datetime_tag when = At(kDateJune2024, 120000);
    EXPECT_EQ(tc_GetTideByPortCode(table(), p_.secondary, &when, &single), TC_OK);
}

TEST_F(TcPortQueriesTest, AdmiraltyTidalStream) {
    const ut_datetime_tag when = At(kDateJune2024, 120000);
    CurrentSample_tag single{};
    ASSERT_EQ(tc_GetCurrentByPortCode(table(), p_.stream, &when, &single), TC_OK);
    EXPECT_GE(single.direction, 0.0f);
    EXPECT_LT(single.direction, 360.0f);
    // The table peaks at 2.00 knots; the hundredth leaves room for float error when values are
    // worked out between the hours.
    EXPECT_LE(single.speed, 2.01f);
    std::vector<CurrentSample_tag> series(kSeries);
    const ut_datetime_tag midnight = At(kDateJune2024, 0);
    ASSERT_EQ(
        tc_GetCurrentsByPortCode(table(), p_.stream, &midnight, 24, 1, series.data(), kSeries),
        TC_OK);
    bool flood = false;
    bool ebb = false;
    for (const CurrentSample_tag& c : series) {
        // The plain query carries no sign, so the turn of the stream shows in the type.
        EXPECT_GE(c.speed, 0.0f);
        flood = flood || c.type == kCurrentFloodType;
        ebb = ebb || c.type == kCurrentEbbType;
    }
    EXPECT_TRUE(flood);
    EXPECT_TRUE(ebb);
    CurrentSample_tag daily[11];
    // Filling a float with 0xFF bytes makes it a NaN, which fails the comparisons below, so a
    // record the query never wrote cannot pass as a valid speed.
    std::memset(daily, 0xFF, sizeof daily);  // unused records must not keep this
    ASSERT_EQ(tc_DailyCurrentsByPortCode(table(), p_.stream, kDateJune2024, daily), TC_OK);
    EXPECT_NE(daily[0].type, 8);
    for (const CurrentSample_tag& e : daily) {
        EXPECT_GE(e.speed, 0.0f);
        if (e.type == 8) {
            EXPECT_EQ(e.speed, 0.0f);
        }
    }
}

// ---- By name ----

TEST_F(TcPortQueriesTest, QueriesByNameUseTheFirstMatchingSite) {
    const ut_datetime_tag when = At(kDateJune2024, 120000);
    TideSample_tag byCode{};
    TideSample_tag byName{};
    ASSERT_EQ(tc_GetTideByPortCode(table(), p_.harmonic, &when, &byCode), TC_OK);
    // Lower case and without "Bay", yet it has to find "Harmonic Bay": a name matches without
    // regard to case and need not be complete.
    ASSERT_EQ(tc_GetTideByPortName(table(), "harmonic", &when, &byName), TC_OK);
    EXPECT_FLOAT_EQ(byName.height, byCode.height);
    // An unknown name gives a status of the port table, not one of the tide codes, so callers by
    // name must handle both groups.
    EXPECT_EQ(tc_GetTideByPortName(table(), "Nowhere", &when, &byName), BP_NAME_NOT_FOUND);

    std::vector<TideSample_tag> tides(20);
    EXPECT_EQ(tc_GetTidesByPortName(table(), "Harmonic Bay", &when, 1, 1, tides.data(), 20), TC_OK);
    // A zero step is refused by name as it is by port code, even though the site exists.
    EXPECT_EQ(tc_GetTidesByPortName(table(), "Harmonic Bay", &when, 1, 0, tides.data(), 20),
              TC_BAD_STEP);
    TideSample_tag daily[5];
    EXPECT_EQ(tc_DailyTidesByPortName(table(), "Harmonic", kDateJune2024, daily), TC_OK);

    CurrentSample_tag current{};
    ASSERT_EQ(tc_GetCurrentByPortName(table(), "Reversing", &when, &current), TC_OK);
    std::vector<CurrentSample_tag> currents(20);
    ASSERT_EQ(tc_GetCurrentsByPortName(table(), "Reversing", &when, 1, 1, currents.data(), 20),
              TC_OK);
    for (const CurrentSample_tag& c : currents) {
        EXPECT_GE(c.speed, 0.0f);
    }
    CurrentSample_tag dailyCurrents[11];
    EXPECT_EQ(tc_DailyCurrentsByPortName(table(), "Reversing", kDateJune2024, dailyCurrents),
              TC_OK);
    // A tide site is not found among the current sites.
    EXPECT_NE(tc_GetCurrentByPortName(table(), "Harmonic", &when, &current), TC_OK);
    EXPECT_TRUE(LockIsFree());
}

}  // namespace
