// Sun and moon events and moon phases against an independent library,
// libnova (VSOP87 for the Sun, ELP2000-82B for the Moon, Meeus' rise/set
// interpolation); the test links -lnova.

#include <gtest/gtest.h>
#include <libnova/libnova.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "engine/chartlib/tides/tc_astro.h"
#include "engine/chartlib/tides/tc_moon_phase.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/util/ut_date.h"

namespace {

using RstFn = int (*)(double, ln_lnlat_posn*, ln_rst_time*);

struct Place {
    const char* name;
    double lat;
    double lon;  // east
};

const Place kPlaces[] = {
    {"equator", 0.0, -30.0},
    {"45N", 45.0, 7.5},
    {"60S", -60.0, -65.0},
    {"65N", 65.0, 25.0},
};

// The Moon also where it meets the horizon at its shallowest.
const Place kMoonPlaces[] = {
    {"equator", 0.0, -30.0}, {"45N", 45.0, 7.5},  {"60S", -60.0, -65.0}, {"60N", 60.0, 5.0},
    {"65N", 65.0, 25.0},     {"70N", 70.0, 19.0}, {"70S", -70.0, 160.0},
};

// 1st (and 15th) of every month of three years. libnova's rise and set times
// take its own Delta T, which it extrapolates far too steeply after 2009
// (115 s in 2010, 150 s in 2037 against about 70 s) and which moves its events
// by the excess; the comparison therefore stays with years it models well.
// The Moon's reference is dearer, so it samples the 1st of each month only.
template <typename Fn>
void ForEachDay(bool twiceAMonth, Fn fn) {
    for (uint32_t year : {0u, 4u, 8u}) {
        for (uint32_t month = 1; month <= 12; ++month) {
            for (uint32_t day : {1u, 15u}) {
                if (day == 1 || twiceAMonth) {
                    fn(day * 10000 + month * 100 + year);
                }
            }
        }
    }
}

struct Errors {
    double worstS = 0;
    int compared = 0;
    int grazing = 0;  // reference events left out: no crossing near them
    void Add(double seconds) {
        worstS = std::max(worstS, std::fabs(seconds));
        ++compared;
    }
};

// libnova's lunar rise and set come from a three-point interpolation that
// can miss the horizon by most of a degree at high latitudes. Its ELP Moon is
// good, so the reference event is refined on that Moon to the standard
// altitude of the centre, 0.7275 x parallax - 0.5667 deg (geocentric).
// Terrestrial minus universal time, about 64 to 66 s in 2000-2008.
constexpr double kDeltaTDays = 65.0 / 86400.0;

// False when the refinement finds no crossing of the standard altitude near
// the interpolated time: a Moon that only grazes the horizon there, in the
// reference's own theory, without rising or setting.
bool RefineLunarEvent(double* event, const Place& p) {
    double jd = *event;
    const double start = jd;
    // The parallax changes by well under 0.001 deg in the hour or so of
    // the refinement.
    const double parallaxDeg = std::asin(6378.14 / ln_get_lunar_earth_dist(jd)) * 180.0 / M_PI;
    const double standardAltitude = 0.7275 * parallaxDeg - 0.5667;
    const auto excess = [&](double when) {
        ln_equ_posn j2000{};
        ln_equ_posn equ{};
        ln_hrz_posn hrz{};
        ln_lnlat_posn observer{p.lon, p.lat};
        // libnova's Moon is on terrestrial time and the mean equator and
        // equinox of J2000; the horizon is the date's, on universal time.
        ln_get_lunar_equ_coords(when + kDeltaTDays, &j2000);
        ln_get_equ_prec(&j2000, when, &equ);
        ln_get_hrz_from_equ(&equ, &observer, when, &hrz);
        return hrz.alt - standardAltitude;
    };
    // Secant steps: one lunar position per step.
    double previous = jd - 1e-3;
    double previousExcess = excess(previous);
    for (int i = 0; i < 20; ++i) {
        const double current = excess(jd);
        if (current == previousExcess) {
            break;
        }
        const double u =
            std::clamp(-current * (jd - previous) / (current - previousExcess), -0.05, 0.05);
        previous = jd;
        previousExcess = current;
        jd += u;
        if (std::fabs(u) < 1e-6) {
            break;
        }
    }
    *event = jd;
    return std::fabs(excess(jd)) < 1e-3 && std::fabs(jd - start) < 0.1;
}

// Our event of the given kind nearest the reference, among the first three
// found forward from three hours before it.
bool OurEventNear(int body, double refJd, bool rise, const Place& p, double* diffS) {
    int32_t t = tc_julian2time_t(refJd) - 3 * 3600;
    bool found = false;
    for (int i = 0; i < 3; ++i) {
        int rising = -1;
        const uint32_t status = body == kBodySun ? tc_next_sun_event(&t, 1, &rising, p.lat, p.lon)
                                                 : tc_next_moon_event(&t, 1, &rising, p.lat, p.lon);
        if (status != TC_OK) {
            break;
        }
        const double diff = (tc_time_t2julian(t) - refJd) * 86400.0;
        if ((rising == 1) == rise && (!found || std::fabs(diff) < std::fabs(*diffS))) {
            *diffS = diff;
            found = true;
        }
    }
    return found;
}

template <size_t N>
void CompareRiseSet(int body, RstFn rst, double toleranceS, const Place (&places)[N]) {
    for (const Place& p : places) {
        Errors errors;
        ForEachDay(body == kBodySun, [&](uint32_t date) {
            int32_t midnight = 0;
            ASSERT_EQ(ut_date2time(0, date, 0, &midnight), 0);
            ln_lnlat_posn observer{p.lon, p.lat};
            ln_rst_time times{};
            if (rst(tc_time_t2julian(midnight) + 0.5, &observer, &times) != 0) {
                return;  // circumpolar that day
            }
            for (const bool rise : {true, false}) {
                double ref = rise ? times.rise : times.set;
                if (body != kBodySun && !RefineLunarEvent(&ref, p)) {
                    ++errors.grazing;
                    continue;
                }
                double diff = 0;
                ASSERT_TRUE(OurEventNear(body, ref, rise, p, &diff)) << p.name << " " << date;
                EXPECT_LE(std::fabs(diff), toleranceS)
                    << p.name << (rise ? " rise " : " set ") << date;
                errors.Add(diff);
            }
        });
        std::printf("%s %s: %d events, worst difference %.0f s (tolerance %.0f s), %d grazing\n",
                    body == kBodySun ? "sun" : "moon", p.name, errors.compared, errors.worstS,
                    toleranceS, errors.grazing);
        EXPECT_LE(errors.grazing, 6) << p.name;
        EXPECT_GT(errors.compared, body == kBodySun ? 100 : 30) << p.name;
    }
}

// The low-precision solar formulae are good to about a minute in time (worst
// seen: 59 s at 65N). The lunar theory's principal terms hold the Moon to
// about 0.005 deg, within two minutes up to 70 degrees of latitude, where the
// Moon meets the horizon at its shallowest (worst seen: 96 s at 65N; the
// almanac's few-term series was 17 minutes off at 70N).
TEST(AstroAccuracy, SunriseAndSunsetAgreeWithLibnova) {
    CompareRiseSet(kBodySun, ln_get_solar_rst, 150.0, kPlaces);
}

TEST(AstroAccuracy, MoonriseAndMoonsetAgreeWithLibnova) {
    CompareRiseSet(2, ln_get_lunar_rst, 120.0, kMoonPlaces);
}

TEST(AstroAccuracy, DailySunriseMatchesLibnovaEvent) {
    // Through the date-based query: Paris summer time, 2013-07-15.
    uint32_t rise = 0;
    uint32_t set = 0;
    ASSERT_EQ(tc_GetSunriseSunset(7200, 150713, &rise, &set, 48.85f, 2.35f), TC_OK);
    int32_t midnight = 0;
    ASSERT_EQ(ut_date2time(7200, 150713, 0, &midnight), 0);
    ln_lnlat_posn observer{2.35, 48.85};
    ln_rst_time times{};
    ASSERT_EQ(ln_get_solar_rst(tc_time_t2julian(midnight) + 0.5, &observer, &times), 0);
    const auto localSeconds = [](uint32_t hms) {
        return static_cast<double>(hms / 10000 * 3600 + hms / 100 % 100 * 60 + hms % 100);
    };
    // libnova may answer for the neighbouring day; compare times of day.
    const auto timeOfDay = [&](double jd) {
        return std::fmod((jd - tc_time_t2julian(midnight)) * 86400.0 + 10 * 86400.0, 86400.0);
    };
    const double novaRise = timeOfDay(times.rise);
    const double novaSet = timeOfDay(times.set);
    EXPECT_NEAR(localSeconds(rise), novaRise, 150.0);
    EXPECT_NEAR(localSeconds(set), novaSet, 150.0);
}

// Delta T (TT - UT) by the Espenak-Meeus polynomials, the model the phase
// table was made with; libnova's own extrapolation is unusable after 2009.
double DeltaTSeconds(double jdUt) {
    const double y = 2000.0 + (jdUt - 2451544.5) / 365.2425;
    const double t = y - 2000.0;
    if (y < 2005.0) {
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050.0) {
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
}

// Apparent elongation of the Moon from the Sun minus the phase's nominal
// value, as seconds of time at the mean synodic rate. libnova's lunar
// longitude is geometric (no nutation) and its solar longitude carries the
// nutation but not the aberration of light; both are added here so that
// the two are apparent longitudes as the phases are defined.
double PhaseErrorS(double jdUt, int type) {
    constexpr double kSolarAberrationDeg = 20.4898 / 3600.0;
    const double jde = jdUt + DeltaTSeconds(jdUt) / 86400.0;
    ln_lnlat_posn moon{};
    ln_lnlat_posn sun{};
    ln_nutation nutation{};
    ln_get_lunar_ecl_coords(jde, &moon, 0.0);
    ln_get_solar_ecl_coords(jde, &sun);
    ln_get_nutation(jde, &nutation);
    double d = (moon.lng + nutation.longitude) - (sun.lng - kSolarAberrationDeg) - 90.0 * type;
    d = std::fmod(d + 540.0, 360.0) - 180.0;
    constexpr double kSynodicDegPerS = 360.0 / (29.530589 * 86400.0);
    return -d / kSynodicDegPerS;
}

TEST(AstroAccuracy, PhaseTableAgreesWithLibnovaElongation) {
    // Every third quarter of the table (all four phase types, each year):
    // the fixed-point phase with its correction lies within a minute of the
    // instant libnova's Moon and Sun are 0, 90, 180 or 270 degrees apart in
    // apparent longitude. Meeus' series itself is good to about 20 s.
    constexpr double kToleranceS = 60.0;
    double worst = 0;
    int compared = 0;
    for (int32_t j = 0; j < kMoonPhaseCount; j += 3) {
        ++compared;
        int64_t t = 0;
        ASSERT_EQ(moon_phase_time(j, &t), TC_OK);
        const double jd = 2451544.5 + static_cast<double>(t) / 86400.0;
        const double err = PhaseErrorS(jd, j % 4);
        worst = std::max(worst, std::fabs(err));
        EXPECT_LE(std::fabs(err), kToleranceS) << "quarter " << j;
    }
    std::printf("phase table: %d quarters, worst difference %.0f s (tolerance %.0f s)\n", compared,
                worst, kToleranceS);
}

TEST(AstroAccuracy, FloatingPhaseSeriesAgreesWithTheTable) {
    // tc_flmoon is the older, shorter series: a few minutes. Lunation 1237
    // after 1900-01 is quarter index 0.
    constexpr double kToleranceS = 600.0;
    double worst = 0;
    for (int32_t j = 0; j < kMoonPhaseCount; ++j) {
        int64_t t = 0;
        ASSERT_EQ(moon_phase_time(j, &t), TC_OK);
        double jd = 0;
        tc_flmoon(1237 + j / 4, j % 4, &jd);
        const double diff = (jd - 2451544.5) * 86400.0 - static_cast<double>(t);
        worst = std::max(worst, std::fabs(diff));
        EXPECT_LE(std::fabs(diff), kToleranceS) << "quarter " << j;
    }
    std::printf("tc_flmoon vs table: worst difference %.0f s (tolerance %.0f s)\n", worst,
                kToleranceS);
}

}  // namespace
