// The public tide and current queries on real stations: constants of Debian's
// xtide-data (tc_xtide_stations_fixture.h) written into a port-services table
// by the chart writer. Every high and low water of a day, dates up to the end
// of the node tables, subordinate stations that follow the published rule
// whatever day a list starts on, and current peaks named by their side.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/chartlib/tides/tc_harmonic.h"
#include "engine/chartlib/tides/tc_port_queries.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_xtide_table.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

int32_t SecondsOf(int32_t hhmmss) { return ut_timeofstosecs(hhmmss); }

class TcXtideStationsTest : public TcStationTest {
protected:
    void SetUp() override {
        TcTableBuilder b;
        uint32_t seattle = 0;
        uint32_t sanFrancisco = 0;
        uint32_t unused = 0;
        seattle_ = AddXtideTide(b, XtideStation("Seattle"), &seattle);
        honolulu_ = AddXtideTide(b, XtideStation("Honolulu"), &unused);
        sanFrancisco_ = AddXtideTide(b, XtideStation("San Francisco"), &sanFrancisco);
        stanwood_ = AddXtideSubordinate(b, XtideSubordinate("Stanwood"), true, seattle);
        alameda_ = AddXtideSubordinate(b, XtideSubordinate("Alameda"), true, sanFrancisco);
        bolivar_ = AddXtideCurrent(b, XtideStation("Bolivar Roads"));
        LoadTable(b);
        tc_SetLocalTimeOffset(table(), 0);
    }

    std::vector<TideSample_tag> Day(int32_t port, uint32_t date) {
        std::vector<TideSample_tag> out(5);
        EXPECT_EQ(tc_DailyTidesByPortCode(table(), port, date, out.data()), TC_OK) << date;
        std::vector<TideSample_tag> events;
        for (const TideSample_tag& e : out) {
            if (e.type != kTideNoEvent) events.push_back(e);
        }
        return events;
    }

    int32_t seattle_ = 0;
    int32_t honolulu_ = 0;
    int32_t sanFrancisco_ = 0;
    int32_t stanwood_ = 0;
    int32_t alameda_ = 0;
    int32_t bolivar_ = 0;
};

// Days whose list missed an extreme that came within three hours of the one
// before it. Times UTC; heights from the station's datum.
TEST_F(TcXtideStationsTest, DailyTidesListEveryHighAndLowWater) {
    struct Case {
        const char* station;
        uint32_t date;
        int32_t type;
        int32_t hhmm;
        double heightM;  // NaN: not checked
    };
    const Case kCases[] = {
        {"Seattle", 120326, kTideLowWater, 1533, NAN},
        {"Seattle", 120326, kTideHighWater, 1816, 2.66},
        {"Honolulu", 100745, kTideHighWater, 933, NAN},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.station << " " << c.date << " " << c.hhmm);
        const int32_t port = std::string(c.station) == "Seattle" ? seattle_ : honolulu_;
        const std::vector<TideSample_tag> events = Day(port, c.date);
        bool found = false;
        for (size_t i = 0; i < events.size(); ++i) {
            if (i > 0) {
                EXPECT_NE(events[i].type, events[i - 1].type);  // highs and lows alternate
            }
            const int32_t expected = (c.hhmm / 100) * 3600 + (c.hhmm % 100) * 60;
            if (events[i].type == c.type && std::abs(SecondsOf(events[i].time) - expected) <= 180) {
                found = true;
                if (!std::isnan(c.heightM)) {
                    EXPECT_NEAR(events[i].height, c.heightM, 0.03);
                }
            }
        }
        EXPECT_TRUE(found);
    }
}

// The engine's own sum for a station built from the same constants as the
// table's record, at UTC seconds since 1970.
double EngineHeightM(const TcXtideStation& s, int64_t unix) {
    std::vector<TideConstituent_tag> list;
    for (int i = 0; i < s.count; ++i) {
        const TcXtideConstituent& c = s.constituents[i];
        const double mm = static_cast<double>(c.amplitude) * 304.8;
        const double whole = std::floor(mm);
        list.push_back(
            {static_cast<tc_fixed>(std::lround(c.phaseDeg / 360.0 * 65536.0)),
             static_cast<uint16_t>(whole), c.row,
             static_cast<uint16_t>(std::min(std::round((mm - whole) * 65536.0), 65535.0))});
    }
    TideStation_tag station{};
    station.z0 = static_cast<int16_t>(s.datum * 304.8f);
    station.count = static_cast<int32_t>(list.size());
    station.constituents = list.data();
    station.meridian = s.meridianMinutes * 60;
    return compute_primary_tide(&station, unix - kTcEpoch2000 + station.meridian) * 0.001;
}

// Queries reach the end of the node tables (2051-01-14), not 2038-01-19;
// after it they answer out of range.
TEST_F(TcXtideStationsTest, QueriesRunToTheEndOfTheNodeTables) {
    struct Case {
        uint32_t date;
        int64_t unixMidnight;
    };
    const Case kCases[] = {{200138, 2147558400}, {150640, 2223331200}, {311250, 2556057600}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        const ut_datetime_tag when{c.date, 0};
        std::vector<TideSample_tag> hour(20);
        ASSERT_EQ(tc_GetTidesByPortCode(table(), seattle_, &when, 1, 1, hour.data(), 20), TC_OK);
        for (int i = 0; i < 20; i += 5) {
            EXPECT_NEAR(hour[i].height,
                        EngineHeightM(XtideStation("Seattle"), c.unixMidnight + 180 * i), 0.002);
        }
        TideSample_tag single{};
        ASSERT_EQ(tc_GetTideByPortCode(table(), seattle_, &when, &single), TC_OK);
        EXPECT_FLOAT_EQ(single.height, hour[0].height);
        EXPECT_GE(Day(seattle_, c.date).size(), 3u);
        std::vector<CurrentSample_tag> currents(20);
        EXPECT_EQ(
            tc_GetCurrentsWithSignByPortCode(table(), bolivar_, &when, 1, 1, currents.data(), 20),
            TC_OK);
    }
    for (uint32_t date : {150151u, 10252u}) {
        SCOPED_TRACE(date);
        const ut_datetime_tag when{date, 0};
        std::vector<TideSample_tag> hour(20);
        EXPECT_EQ(tc_GetTidesByPortCode(table(), seattle_, &when, 1, 1, hour.data(), 20),
                  TC_DATE_RANGE);
        TideSample_tag day[5];
        EXPECT_EQ(tc_DailyTidesByPortCode(table(), seattle_, date, day), TC_DATE_RANGE);
    }
}

// The last whole days of the tables list their high and low waters: the
// search stops at the tables' end (2051-01-14 07:45 UTC) instead of refusing
// a day whose 40-hour search window would run past it. Each event is a
// turning point of the predicted curve.
TEST_F(TcXtideStationsTest, LastDaysOfTheTablesListTheirTides) {
    struct Case {
        uint32_t date;
        int64_t unixMidnight;
    };
    const Case kCases[] = {{120151, 2557094400}, {130151, 2557180800}};
    const TcXtideStation& seattle = XtideStation("Seattle");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        const std::vector<TideSample_tag> events = Day(seattle_, c.date);
        EXPECT_GE(events.size(), 3u);
        for (const TideSample_tag& e : events) {
            const int64_t at = c.unixMidnight + SecondsOf(e.time);
            const double here = EngineHeightM(seattle, at);
            const double sign = e.type == kTideHighWater ? 1.0 : -1.0;
            EXPECT_GT(sign * (here - EngineHeightM(seattle, at - 1200)), 0.0) << e.time;
            EXPECT_GT(sign * (here - EngineHeightM(seattle, at + 1200)), 0.0) << e.time;
        }
    }
    // A day after the tables' end is still refused.
    TideSample_tag day[5];
    EXPECT_EQ(tc_DailyTidesByPortCode(table(), seattle_, 150151u, day), TC_DATE_RANGE);
}

struct Subordinate {
    const char* name;
    const char* reference;
    uint32_t firstDay;  // DDMMYY of the first of the days compared
};

// Each subordinate high (low) water is its reference's high (low) water
// moved by the high-water (low-water) time difference, its height scaled by
// that kind's ratio, and a day's list gives the same events whatever day it
// is asked for: each event of a day is one of the events of the day before's
// list or the next day's that fall on it, at the same minute.
TEST_F(TcXtideStationsTest, SubordinateEventsFollowThePublishedRule) {
    const Subordinate kCases[] = {{"Stanwood", "Seattle", 10200},
                                  {"Alameda", "San Francisco", 10326}};
    for (const Subordinate& c : kCases) {
        SCOPED_TRACE(c.name);
        const TcXtideSubordinate& sub = XtideSubordinate(c.name);
        const int32_t port = std::string(c.name) == "Stanwood" ? stanwood_ : alameda_;
        const int32_t reference = std::string(c.name) == "Stanwood" ? seattle_ : sanFrancisco_;
        const int64_t first = [&] {
            int64_t s = 0;
            EXPECT_EQ(tc_DateTimeSeconds(0, c.firstDay, 0, &s), TC_OK);
            return s;
        }();
        // Reference events of 16 days, as absolute seconds.
        std::vector<std::pair<int64_t, TideSample_tag>> refs;
        for (int d = 0; d < 16; ++d) {
            uint32_t date = 0;
            uint32_t unusedTime = 0;
            ASSERT_EQ(tc_SecondsDateTime(first + d * 86400, 0, &date, &unusedTime), TC_OK);
            for (const TideSample_tag& e : Day(reference, date)) {
                refs.push_back({first + d * 86400 + SecondsOf(e.time), e});
            }
        }
        int checked = 0;
        for (int d = 1; d < 15; ++d) {
            uint32_t date = 0;
            uint32_t unusedTime = 0;
            ASSERT_EQ(tc_SecondsDateTime(first + d * 86400, 0, &date, &unusedTime), TC_OK);
            for (const TideSample_tag& e : Day(port, date)) {
                const bool high = e.type == kTideHighWater;
                const int64_t at = first + d * 86400 + SecondsOf(e.time);
                const int64_t moved =
                    static_cast<int64_t>(high ? sub.hwMinutes : sub.lwMinutes) * 60;
                const double ratio = high ? sub.hwRatio : sub.lwRatio;
                bool matched = false;
                for (const auto& [t, r] : refs) {
                    // Both lists are rounded to the minute.
                    if (r.type == e.type && std::llabs(t + moved - at) <= 60) {
                        matched = true;
                        EXPECT_NEAR(e.height, ratio * r.height, 0.011) << date << " " << e.time;
                    }
                }
                EXPECT_TRUE(matched) << date << " " << e.time << " type " << int{e.type};
                ++checked;
            }
        }
        EXPECT_GT(checked, 40);
    }
}

// The 30-day series passes through each day's events: at an event's minute
// the series (every 3 minutes) has its extreme within the minutes either side.
TEST_F(TcXtideStationsTest, SubordinateSeriesMeetsTheDaysEvents) {
    const ut_datetime_tag start{10200, 0};
    const int32_t count = 30 * 480;
    std::vector<TideSample_tag> series(count);
    ASSERT_EQ(tc_GetTidesByPortCode(table(), stanwood_, &start, 30 * 24, 1, series.data(), count),
              TC_OK);
    int checked = 0;
    for (int d = 1; d < 29; ++d) {
        const uint32_t date = static_cast<uint32_t>((1 + d) * 10000 + 200);
        for (const TideSample_tag& e : Day(stanwood_, date)) {
            const int32_t minute = d * 1440 + SecondsOf(e.time) / 60;
            const int32_t sample = minute / 3;
            double nearest = 1e9;
            for (int32_t k = sample - 1; k <= sample + 1; ++k) {
                if (k >= 0 && k < count) {
                    nearest = std::min(nearest, std::fabs(double{series[k].height} - e.height));
                }
            }
            EXPECT_LT(nearest, 0.02) << date << " " << e.time;
            ++checked;
        }
    }
    EXPECT_GT(checked, 80);
}

// Bolivar Roads over 30 days: every maximum flood floods and every maximum
// ebb ebbs; a peak that does not turn is a weak flood (4) or ebb (5).
TEST_F(TcXtideStationsTest, CurrentPeaksAreNamedByTheirSide) {
    int maxima = 0;
    int weak = 0;
    for (int day = 1; day <= 30; ++day) {
        const uint32_t date = static_cast<uint32_t>(day * 10000 + 426);
        CurrentSample_tag out[11];
        ASSERT_EQ(tc_DailyCurrentsByPortCode(table(), bolivar_, date, out), TC_OK) << date;
        // The daily query gives speeds without sign; the direction tells the side.
        const TcXtideStation& s = XtideStation("Bolivar Roads");
        for (const CurrentSample_tag& e : out) {
            SCOPED_TRACE(testing::Message() << date << " " << e.time);
            if (e.type == kCurrentMaxFlood || e.type == kCurrentFlood) {
                EXPECT_FLOAT_EQ(e.direction, s.floodDeg);
            }
            if (e.type == kCurrentMaxEbb || e.type == kCurrentEbb) {
                EXPECT_FLOAT_EQ(e.direction, s.ebbDeg);
            }
            if (e.type == kCurrentMaxFlood || e.type == kCurrentMaxEbb) ++maxima;
            if (e.type == kCurrentFlood || e.type == kCurrentEbb) ++weak;
        }
    }
    EXPECT_GT(maxima, 50);
    EXPECT_GT(weak, 0);
}

// A flat high water placed by a constituent under a millimetre: S2 of 20 mm
// with S4 of 0.8 mm a quarter turn on peaks where -A sin x + 2a cos 2x = 0
// (x the S2 angle), about nine minutes after S2's own peak at 00:00 and
// 12:00. Amplitudes kept to the whole millimetre lose the S4 term and put
// the high water at S2's peak.
TEST_F(TcStationTest, SubMillimetreConstituentsPlaceFlatExtremes) {
    TcTableBuilder b;
    chartwriter::TcHarmonicTide tide;
    tide.meridianMinutes = 0;
    tide.z0 = 1.0f;
    tide.pairs.assign(31, {0.0f, 0.0f});
    tide.pairs[1] = {0.020f, 0.0f};     // S2
    tide.pairs[30] = {0.0008f, 90.0f};  // S4
    const uint32_t offset = b.AddTide(chartwriter::TcStation(
        chartwriter::TcTypeWord(0, 0), chartwriter::EncodeHarmonicTide(tide)));
    const int32_t port = b.AddTideSite("Flat", offset);
    LoadTable(b);
    tc_SetLocalTimeOffset(table(), 0);

    const double a = 20.0;
    const double s4 = 0.8;
    double x = 0.0;
    for (int i = 0; i < 20; ++i) {
        x -= (-a * std::sin(x) + 2 * s4 * std::cos(2 * x)) /
             (-a * std::cos(x) - 4 * s4 * std::sin(2 * x));
    }
    const double peakS = x / (2 * M_PI) * 43200.0;  // about 550 s
    std::vector<TideSample_tag> out(5);
    ASSERT_EQ(tc_DailyTidesByPortCode(table(), port, 150626, out.data()), TC_OK);
    int highs = 0;
    for (const TideSample_tag& e : out) {
        if (e.type != kTideHighWater) continue;
        ++highs;
        const double at = SecondsOf(e.time) % 43200;
        EXPECT_NEAR(at, peakS, 45.0) << e.time;
    }
    EXPECT_EQ(highs, 2);
}

// The day's list holds the day's first five extremes: one in the quarter
// hour before midnight, where the search starts, takes no place of them. A
// station of M3 alone turns every 4.14 hours, five or six times a day;
// every day of two months is checked against the engine's own extremes.
TEST_F(TcStationTest, DayListsKeepTheirPlacesForTheDaysOwnExtremes) {
    TcTableBuilder b;
    chartwriter::TcHarmonicTide tide;
    tide.meridianMinutes = 0;
    tide.z0 = 2.0f;
    tide.pairs.assign(25, {0.0f, 0.0f});
    tide.pairs[24] = {1.0f, 37.0f};  // M3
    const uint32_t offset = b.AddTide(chartwriter::TcStation(
        chartwriter::TcTypeWord(0, 0), chartwriter::EncodeHarmonicTide(tide)));
    const int32_t port = b.AddTideSite("Thirds", offset);
    LoadTable(b);
    tc_SetLocalTimeOffset(table(), 0);

    const TideConstituent_tag m3{static_cast<tc_fixed>(std::lround(37.0 / 360.0 * 65536.0)), 1000,
                                 24};
    TideStation_tag station{};
    station.z0 = 2000;
    station.count = 1;
    station.constituents = &m3;
    std::vector<tc_fixed> ratios(kTcMaxRatios);
    constexpr int64_t kFirstDay = 1780272000;  // 2026-06-01 00:00 UTC
    int fullDays = 0;
    for (int d = 0; d < 61; ++d) {
        const int64_t midnight = kFirstDay + int64_t{86400} * d;
        std::vector<TideSample_tag> all(8);
        ASSERT_EQ(TC_next_primary_tides(&station, static_cast<int32_t>(midnight - 60), all.data(),
                                        8, ratios.data()),
                  TC_OK);
        std::vector<int32_t> expected;
        for (const TideSample_tag& e : all) {
            const int64_t at = static_cast<uint32_t>(e.time);
            const int64_t rounded = at - at % 60 + (at % 60 > 30 ? 60 : 0);
            if (rounded >= midnight && rounded < midnight + 86400 && expected.size() < 5) {
                expected.push_back(static_cast<int32_t>(rounded - midnight));
            }
        }
        fullDays += expected.size() == 5 ? 1 : 0;
        uint32_t date = 0;
        uint32_t unusedTime = 0;
        ut_time2date(static_cast<int32_t>(midnight), &date, &unusedTime, 0);
        std::vector<TideSample_tag> out(5);
        ASSERT_EQ(tc_DailyTidesByPortCode(table(), port, date, out.data()), TC_OK);
        std::vector<int32_t> listed;
        for (const TideSample_tag& e : out) {
            if (e.type != kTideNoEvent) listed.push_back(SecondsOf(e.time));
        }
        EXPECT_EQ(listed, expected) << date;
    }
    EXPECT_GT(fullDays, 30);
}

}  // namespace
