#include "engine/chartlib/tides/tc_astro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

constexpr double kPi = 3.14159265358979;

int32_t Unix(uint32_t date, uint32_t time) {
    int32_t t = 0;
    EXPECT_EQ(ut_date2time(0, date, time, &t), 0);
    return t;
}

int SecondsOfDay(uint32_t hhmmss) {
    return static_cast<int>(hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100);
}

TEST(AstroAngles, AtanCircCoversTheFullCircle) {
    struct Case {
        double x;
        double y;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {-1, 0, kPi},
        {1, 0, 0},
        {0, 1, kPi / 2},
        {0, -1, 3 * kPi / 2},
        {1, 1, kPi / 4},
        {-1, 1, 3 * kPi / 4},
        {-1, -1, 5 * kPi / 4},
        {1, -1, 7 * kPi / 4},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(tc_atan_circ(c.x, c.y), c.expected, 1e-9) << c.x << "," << c.y;
    }
}

TEST(AstroAngles, AltitudeOfSimpleGeometries) {
    struct Case {
        double dec;
        double hourAngle;
        double lat;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 0, 90},    // on the meridian over the equator
        {0, 6, 0, 0},     // six hours later on the horizon
        {90, 3, 90, 90},  // the pole star over the pole
        {23.44, 12, 66.56, 0}, {-20, 0, 40, 30},
    };
    for (const Case& c : cases) {
        double altitude = -99;
        tc_altit(&altitude, c.dec, c.hourAngle, c.lat);
        EXPECT_NEAR(altitude, c.expected, 1e-6);
    }
}

TEST(AstroTime, JulianDayConversions) {
    EXPECT_DOUBLE_EQ(tc_time_t2julian(0), 2440587.5);
    EXPECT_DOUBLE_EQ(tc_time_t2julian(946684800), 2451544.5);
    EXPECT_EQ(tc_julian2time_t(2451544.5), 946684800);
    // The day fraction is truncated, so a round trip may lose a second.
    EXPECT_NEAR(tc_julian2time_t(tc_time_t2julian(1234567890)), 1234567890, 1);
    EXPECT_EQ(tc_julian2time_t(2440587.5 + 1.5 / 86400.0), 1);  // truncates
    // Outside the 32-bit range the result saturates instead of overflowing.
    EXPECT_EQ(tc_julian2time_t(2440587.5 + 1e6), INT32_MAX);
    EXPECT_EQ(tc_julian2time_t(2440587.5 - 1e6), INT32_MIN);
}

TEST(AstroTime, SiderealTimeAtJ2000) {
    double lst = 0;
    tc_lst(&lst, 2451545.0, 0.0);
    EXPECT_NEAR(lst, 18.697374558, 1e-6);
    tc_lst(&lst, 2451545.0, 1.0);  // one hour west
    EXPECT_NEAR(lst, 17.697374558, 1e-6);
    tc_lst(&lst, 2451545.0, 20.0);
    EXPECT_NEAR(lst, 22.697374558, 1e-6);  // wrapped into 0..24
    tc_lst(&lst, 2451544.75, 0.0);         // before the day's 0h boundary at .5
    EXPECT_GE(lst, 0.0);
    EXPECT_LT(lst, 24.0);
}

TEST(AstroBodies, SunAndMoonPositions) {
    // 2000-01-01 12:00 TT: apparent Sun RA 18h45m, Dec -23.0 deg.
    double ra = 0;
    double dec = 0;
    tc_lpsun(&ra, &dec, 2451545.0);
    EXPECT_NEAR(ra, 18.75, 0.02);
    EXPECT_NEAR(dec, -23.03, 0.05);
    // Summer solstice 2000-06-21: declination at its maximum.
    tc_lpsun(&ra, &dec, 2451716.57);
    EXPECT_NEAR(dec, 23.44, 0.02);
    EXPECT_NEAR(ra, 6.0, 0.02);
    // The Moon on 2000-01-01 12:00: geocentric RA about 14h46m, Dec about
    // -10.9 deg; the topocentric view shifts it by up to a degree (parallax).
    double lst = 0;
    tc_lst(&lst, 2451545.0, 0.0);
    tc_lpmoon(&ra, &dec, 2451545.0, 0.0, lst);
    EXPECT_NEAR(ra, 14.77, 0.15);
    EXPECT_NEAR(dec, -10.9, 1.2);
}

TEST(AstroSearch, InvalidDirectionIsImpossible) {
    double jd = 2451545.0;
    int rising = -1;
    EXPECT_EQ(tc_find_next_body_event(&jd, &rising, 0, kBodySun, 45.0, 0.0), TC_IMPOSSIBLE);
    EXPECT_EQ(tc_find_next_body_event(&jd, &rising, 2, kBodySun, 45.0, 0.0), TC_IMPOSSIBLE);
    EXPECT_DOUBLE_EQ(jd, 2451545.0);
}

TEST(AstroSearch, AltitudeSearchFindsTargetOrFails) {
    // 45N on the Greenwich meridian, 2000-03-20: the Sun reaches 20 degrees
    // in the morning, rising.
    int rising = -1;
    double jd = 0;
    const double guess = 2451623.5 + 8.0 / 24.0;
    ASSERT_EQ(tc_jd_sun_alt(&rising, kBodySun, &jd, 20.0, guess, 45.0, 0.0), TC_OK);
    double altitude = 0;
    tc_body_altitude(kBodySun, &altitude, jd, 45.0, 0.0);
    EXPECT_NEAR(altitude, 20.0, 0.05);
    EXPECT_EQ(rising, 1);
    // An altitude the Sun never reaches there.
    EXPECT_EQ(tc_jd_sun_alt(&rising, kBodySun, &jd, 80.0, guess, 45.0, 0.0), TC_ALTITUDE_SEARCH);
    EXPECT_EQ(jd, -1e10);
}

TEST(AstroSearch, NextAndPreviousEventsAlternate) {
    const int32_t start = Unix(150600, 120000);
    int32_t t = start;
    int rising = -1;
    ASSERT_EQ(tc_next_sun_event(&t, 1, &rising, 45.0, 10.0), TC_OK);
    EXPECT_EQ(rising, 0);  // after noon the Sun sets next
    EXPECT_GT(t, start);
    const int32_t set = t;
    ASSERT_EQ(tc_next_sun_event(&t, 1, &rising, 45.0, 10.0), TC_OK);
    EXPECT_EQ(rising, 1);
    ASSERT_EQ(tc_next_sun_event(&t, -1, &rising, 45.0, 10.0), TC_OK);
    EXPECT_EQ(rising, 0);
    EXPECT_NEAR(t, set, 60);
    t = start;
    ASSERT_EQ(tc_next_sun_event(&t, -1, &rising, 45.0, 10.0), TC_OK);
    EXPECT_EQ(rising, 1);  // the morning's rise
    EXPECT_LT(t, start);
}

TEST(AstroSearch, PolarDayAndNightEndWithoutEvent) {
    struct Case {
        uint32_t date;
        double lat;
    };
    const Case cases[] = {{210600, 78.0}, {211200, 78.0}, {210600, -80.0}, {211200, -80.0}};
    for (const Case& c : cases) {
        int32_t t = Unix(c.date, 0);
        int rising = -1;
        EXPECT_EQ(tc_next_sun_event(&t, 1, &rising, c.lat, 15.0), TC_ALTITUDE_SEARCH);
        EXPECT_EQ(tc_next_sun_event(&t, -1, &rising, c.lat, 15.0), TC_ALTITUDE_SEARCH);
        uint32_t rise = 1;
        uint32_t set = 2;
        EXPECT_EQ(tc_GetSunriseSunset(0, c.date, &rise, &set, static_cast<float>(c.lat), 15.0f),
                  TC_NO_SUN_EVENTS);
        EXPECT_EQ(rise, 1u);
        EXPECT_EQ(set, 2u);
    }
}

TEST(AstroSunriseSunset, MidLatitudeDay) {
    // Greenwich, 2000-06-21: sunrise 03:43, sunset 20:21 UTC; British summer
    // time one hour later.
    uint32_t rise = 0;
    uint32_t set = 0;
    ASSERT_EQ(tc_GetSunriseSunset(3600, 210600, &rise, &set, 51.4779f, 0.0f), TC_OK);
    EXPECT_NEAR(SecondsOfDay(rise), 4 * 3600 + 43 * 60, 120);
    EXPECT_NEAR(SecondsOfDay(set), 21 * 3600 + 21 * 60, 120);
    ASSERT_EQ(tc_GetSunriseSunset(0, 210600, &rise, &set, 51.4779f, 0.0f), TC_OK);
    EXPECT_NEAR(SecondsOfDay(rise), 3 * 3600 + 43 * 60, 120);
}

// Tromso (69.65N) at the end of the midnight sun, July 2000 in UTC: from the
// 25th the Sun dips below the horizon late in the evening and comes up
// within the hour, so those days set before they rise; on the 29th the rise
// has moved past midnight. Each day reports its own events, never the next
// day's sunset.
TEST(AstroSunriseSunset, HighLatitudeDayReportsItsOwnSetBeforeItsRise) {
    struct Case {
        uint32_t date;
        uint32_t status;
    };
    const Case kCases[] = {{240700, TC_NO_SUN_EVENTS},
                           {250700, TC_OK},
                           {260700, TC_OK},
                           {280700, TC_OK},
                           {290700, TC_NO_SUNRISE}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        uint32_t rise = 0;
        uint32_t set = 0;
        ASSERT_EQ(tc_GetSunriseSunset(0, c.date, &rise, &set, 69.65f, 18.96f), c.status);
        if (c.status == TC_NO_SUN_EVENTS) {
            continue;
        }
        // The day's first set, found from its midnight.
        int32_t t = Unix(c.date, 0);
        int rising = 1;
        while (rising == 1) {
            ASSERT_EQ(tc_next_sun_event(&t, 1, &rising, 69.65, 18.96), TC_OK);
        }
        EXPECT_EQ(static_cast<int32_t>(SecondsOfDay(set)), t - Unix(c.date, 0));
        if (c.status == TC_OK) {
            EXPECT_LT(SecondsOfDay(set), SecondsOfDay(rise));
            EXPECT_GT(SecondsOfDay(set), 21 * 3600);
        }
    }
}

// Rise and set are where the Sun's centre stands at -0.83 degrees, that
// value exactly. At 70N 19E the Sun comes back after the polar night on
// 2029-01-17: on the 16th its midday altitude peaks about 0.002 degrees
// short of -0.83 (it would count as risen against -0.8333), so that day has
// neither a sunrise nor a sunset of its own, and the first rise found from
// its midnight is the 17th's.
TEST(AstroSunriseSunset, TheHorizonIsMinusPointEightyThreeDegreesExactly) {
    const int32_t midnight = Unix(160129, 0);
    double peak = -90;
    for (int minute = 10 * 60; minute <= 12 * 60; ++minute) {
        double altitude = 0;
        tc_body_altitude(kBodySun, &altitude, tc_time_t2julian(midnight + minute * 60), 70.0,
                         -19.0 / 15.0);
        peak = std::max(peak, altitude);
    }
    EXPECT_LT(peak, -0.83);
    EXPECT_GT(peak, -0.8333);

    uint32_t rise = 0;
    uint32_t set = 0;
    EXPECT_EQ(tc_GetSunriseSunset(0, 160129, &rise, &set, 70.0f, 19.0f), TC_NO_SUN_EVENTS);
    int32_t t = midnight;
    int rising = 0;
    ASSERT_EQ(tc_next_sun_event(&t, 1, &rising, 70.0, 19.0), TC_OK);
    EXPECT_EQ(rising, 1);
    EXPECT_GE(t, Unix(170129, 0));
    EXPECT_EQ(tc_GetSunriseSunset(0, 170129, &rise, &set, 70.0f, 19.0f), TC_OK);
}

// The day's searches run in 64-bit seconds: the Sun and the Moon rise and
// set after 2038 as before it (Greenwich, 21 June: the sunrise keeps to the
// same minutes year after year).
TEST(AstroSunriseSunset, DaysAfter2038AreAnswered) {
    for (uint32_t date : {210640u, 210650u}) {
        SCOPED_TRACE(date);
        uint32_t rise = 0;
        uint32_t set = 0;
        ASSERT_EQ(tc_GetSunriseSunset(0, date, &rise, &set, 51.4779f, 0.0f), TC_OK);
        EXPECT_NEAR(SecondsOfDay(rise), 3 * 3600 + 43 * 60, 180);
        EXPECT_NEAR(SecondsOfDay(set), 20 * 3600 + 21 * 60, 180);
        const uint32_t moon = tc_GetMoonriseMoonset(0, date, &rise, &set, 51.4779f, 0.0f);
        EXPECT_TRUE(moon == TC_OK || moon == TC_NO_MOONRISE || moon == TC_NO_MOONSET) << moon;
    }
}

TEST(AstroSunriseSunset, InvalidDateIsAConversionError) {
    uint32_t rise = 0;
    uint32_t set = 0;
    EXPECT_EQ(tc_GetSunriseSunset(0, 320100, &rise, &set, 45.0f, 0.0f), TC_DATE_CONVERSION);
    EXPECT_EQ(tc_GetMoonriseMoonset(0, 1300, &rise, &set, 45.0f, 0.0f), TC_DATE_CONVERSION);
}

TEST(AstroMoonriseMoonset, OneMissingRiseAndSetPerMonth) {
    // About once a lunation the Moon rises (and sets) after midnight of the
    // next day, so a month at 45N has a day without moonrise and one without
    // moonset; events reported belong to the requested date.
    int noRise = 0;
    int noSet = 0;
    for (uint32_t day = 1; day <= 31; ++day) {
        const uint32_t date = day * 10000 + 300;
        uint32_t rise = 999999;
        uint32_t set = 999999;
        const uint32_t status = tc_GetMoonriseMoonset(0, date, &rise, &set, 45.0f, 7.0f);
        if (status == TC_NO_MOONRISE) {
            ++noRise;
            EXPECT_EQ(rise, 999999u);
        } else if (status == TC_NO_MOONSET) {
            ++noSet;
            EXPECT_EQ(set, 999999u);
        } else {
            ASSERT_EQ(status, TC_OK) << date;
            EXPECT_LT(rise, 240000u);
            EXPECT_LT(set, 240000u);
        }
    }
    EXPECT_GE(noRise, 1);
    EXPECT_GE(noSet, 1);
}

// At the equator the Moon rises in the first minute of these local days; the
// day's search starts at midnight itself and keeps that rise.
TEST(AstroMoonriseMoonset, RiseInTheDaysFirstMinuteIsKept) {
    struct Case {
        uint32_t date;
        int32_t offsetS;
        float longitude;
    };
    const Case kCases[] = {{100326, 11 * 3600, 143.0f}, {110326, -6 * 3600, -91.5f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.date);
        const int32_t midnight = Unix(c.date, 0) - c.offsetS;
        const double jd = tc_time_t2julian(midnight);
        double before = 0.0;
        double after = 0.0;
        tc_body_altitude(2, &before, jd, 0.0, -c.longitude / 15.0);
        tc_body_altitude(2, &after, jd + 60.0 / 86400.0, 0.0, -c.longitude / 15.0);
        ASSERT_LT(before, -0.83);  // below the horizon at midnight, risen a minute later
        ASSERT_GT(after, -0.83);
        uint32_t rise = 999999;
        uint32_t set = 999999;
        const uint32_t status =
            tc_GetMoonriseMoonset(c.offsetS, c.date, &rise, &set, 0.0f, c.longitude);
        EXPECT_TRUE(status == TC_OK || status == TC_NO_MOONSET) << status;
        EXPECT_LT(rise, 100u);  // 00:00:ss
    }
}

TEST(AstroMoonriseMoonset, PolarMoonEndsWithoutEvents) {
    // At 80N the Moon stays above or below the horizon for days each month.
    int none = 0;
    for (uint32_t day = 1; day <= 28; ++day) {
        uint32_t rise = 0;
        uint32_t set = 0;
        if (tc_GetMoonriseMoonset(0, day * 10000 + 100, &rise, &set, 80.0f, 15.0f) ==
            TC_NO_MOON_EVENTS) {
            ++none;
        }
    }
    EXPECT_GE(none, 5);
    int32_t t = Unix(10100, 0);
    int rising = 0;
    uint32_t status = TC_OK;
    for (int i = 0; i < 40 && status == TC_OK; ++i) {
        status = tc_next_moon_event(&t, 1, &rising, 80.0, 15.0);
    }
    EXPECT_EQ(status, TC_IMPOSSIBLE);  // a failed moon search
}

TEST(AstroFlmoon, PhaseSeriesNearKnownPhases) {
    // Lunation 1237 after 1900-01 is the new moon of 2000-01-06 18:14 UTC.
    struct Case {
        int type;
        double jd;  // UTC
    };
    const Case cases[] = {
        {0, 2451550.25981},  // 2000-01-06 18:14
        {1, 2451558.06534},  // 2000-01-14 13:34
        {2, 2451564.69509},  // 2000-01-21 04:40
        {3, 2451571.83109},  // 2000-01-28 07:56
    };
    for (const Case& c : cases) {
        double jd = 0;
        tc_flmoon(1237, c.type, &jd);
        EXPECT_NEAR(jd, c.jd, 5.0 / 1440.0) << c.type;
    }
}

}  // namespace
