#include "engine/chartlib/tides/tc_astro.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"

namespace {

constexpr double kDegToRad = 0.01745329251994;
constexpr double kRadToDeg = 57.2957795130823;
constexpr double kHourToRad = 0.2617993878132;  // 15 degrees
constexpr double kRadToHour = 3.819718634;      // 12 / pi
constexpr double kHalfPi = 1.5707963267945;
constexpr double kPi = 3.141592653589;
constexpr double kThreeHalfPi = 4.7123889803834995;
constexpr double kTwoPi = 6.283185307178;

constexpr double kJ2000 = 2451545.0;
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kEarthRadiusKm = 6378.14;

// Secant search for an altitude.
constexpr double kSecantStartStepDays = 0.002;
constexpr int kSecantMaxSteps = 13;
constexpr double kSecantToleranceDays = 1.0 / 5760.0;  // 15 s
constexpr double kSecantReachDays = 0.5;
constexpr double kRisingTestDays = 5.0 / kSecondsPerDay;

// Event search: one minute off the start, then restarts 4 hours apart. Rise
// and set come at most about a day apart wherever the body rises at all, so
// a search that has moved two days without an event stands in polar day or
// night and gives up.
constexpr double kEventStartOffsetDays = 1.0 / 1440.0;
constexpr double kRestartStepDays = 1.0 / 6.0;
constexpr int kMaxRestarts = 12;

constexpr int32_t kSecondsPerDayInt = 86400;
constexpr int64_t kEventStartOffsetS = 60;  // kEventStartOffsetDays in seconds

double Sin(double deg) { return std::sin(deg * kDegToRad); }
double Cos(double deg) { return std::cos(deg * kDegToRad); }

// Fraction with the sign of x, as the sidereal time expression takes it.
double Fraction(double x) { return x - std::trunc(x); }

// The Moon's geocentric ecliptic longitude and latitude (degrees, mean
// equinox of the date) and distance (km): the principal terms of the lunar
// theory ELP-2000/82 as Meeus gives them (Astronomical Algorithms, ch. 47),
// every longitude and distance term above 0.0003 deg and 1 km and the
// latitude terms above 0.001 deg. That holds the Moon to about 0.005 deg,
// where the few-term series of the almanac's low-precision formulae is
// off by up to 0.3 deg: at high latitudes the Moon meets the horizon at a
// shallow angle, and that error became a rise or set up to 20 minutes off.
struct LunarTerm {
    int8_t d, m, mp, f;  // multiples of D, M, M' and F
    int32_t first;       // longitude (1e-6 deg) or latitude (1e-6 deg)
    int32_t distance;    // distance (metres), longitude table only
};

constexpr LunarTerm kLunarLongitudeDistance[] = {
    {0, 0, 1, 0, 6288774, -20905355},
    {2, 0, -1, 0, 1274027, -3699111},
    {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},
    {0, 1, 0, 0, -185116, 48888},
    {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},
    {2, -1, -1, 0, 57066, -152138},
    {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586},
    {0, 1, -1, 0, -40923, -129620},
    {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},
    {2, 0, 0, -2, 15327, 10321},
    {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},
    {4, 0, -1, 0, 10675, -34782},
    {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},
    {2, 1, -1, 0, -7888, 24208},
    {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},
    {1, 1, 0, 0, 4987, -16675},
    {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},
    {4, 0, 0, 0, 3861, -11650},
    {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},
    {2, 0, -1, 2, -2602, 0},
    {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},
    {2, -2, 0, 0, 2236, -9884},
    {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},
    {2, -2, -1, 0, 2048, -4950},
    {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},
    {4, -1, -1, 0, 1215, -3958},
    {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258},
    {2, 1, 1, 0, -810, 2616},
    {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},
    {2, 2, -1, 0, -700, 2354},
    {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},
    {4, 0, 1, 0, 549, -1423},
    {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},
    {1, 0, -2, 0, -487, -1739},
    {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},
    {1, 1, 1, 0, 351, 0},
    {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},
    {2, -1, 2, 0, 327, 0},
    {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},
    {2, 0, 3, 0, 294, 0},
    {2, 0, -1, -2, 0, 8752},
};

constexpr LunarTerm kLunarLatitude[] = {
    {0, 0, 0, 1, 5128122, 0}, {0, 0, 1, 1, 280602, 0},  {0, 0, 1, -1, 277693, 0},
    {2, 0, 0, -1, 173237, 0}, {2, 0, -1, 1, 55413, 0},  {2, 0, -1, -1, 46271, 0},
    {2, 0, 0, 1, 32573, 0},   {0, 0, 2, 1, 17198, 0},   {2, 0, 1, -1, 9266, 0},
    {0, 0, 2, -1, 8822, 0},   {2, -1, 0, -1, 8216, 0},  {2, 0, -2, -1, 4324, 0},
    {2, 0, 1, 1, 4200, 0},    {2, 1, 0, -1, -3359, 0},  {2, -1, -1, 1, 2463, 0},
    {2, -1, 0, 1, 2211, 0},   {2, -1, -1, -1, 2065, 0}, {0, 1, -1, -1, -1870, 0},
    {4, 0, -1, -1, 1828, 0},  {0, 1, 0, 1, -1794, 0},   {0, 0, 0, 3, -1749, 0},
    {0, 1, -1, 1, -1565, 0},  {1, 0, 0, 1, -1491, 0},   {0, 1, 1, 1, -1475, 0},
    {0, 1, 1, -1, -1410, 0},  {0, 1, 0, -1, -1344, 0},  {1, 0, 0, -1, -1335, 0},
    {0, 0, 3, 1, 1107, 0},    {4, 0, 0, -1, 1021, 0},   {4, 0, -1, 1, 833, 0},
};

void LunarEcliptic(double jd, double* lambda, double* beta, double* distanceKm) {
    const double t = (jd - kJ2000) / 36525.0;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    // Mean longitude, elongation, the Sun's and the Moon's mean anomalies
    // and the Moon's argument of latitude.
    const double lp =
        218.3164477 + 481267.88123421 * t - 0.0015786 * t2 + t3 / 538841.0 - t4 / 65194000.0;
    const double d =
        297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t3 / 545868.0 - t4 / 113065000.0;
    const double m = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000.0;
    const double mp =
        134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t3 / 69699.0 - t4 / 14712000.0;
    const double f =
        93.2720950 + 483202.0175233 * t - 0.0036539 * t2 - t3 / 3526000.0 + t4 / 863310000.0;
    const double a1 = 119.75 + 131.849 * t;
    const double a2 = 53.09 + 479264.290 * t;
    const double a3 = 313.45 + 481266.484 * t;
    // The Earth's orbit's eccentricity shrinks: terms in the Sun's anomaly
    // take E once per multiple.
    const double e = 1.0 - 0.002516 * t - 0.0000074 * t2;
    const auto eccentricity = [e](int multiple) {
        return multiple == 0 ? 1.0 : (multiple == 1 || multiple == -1 ? e : e * e);
    };
    double sumL = 0.0;
    double sumR = 0.0;
    for (const LunarTerm& term : kLunarLongitudeDistance) {
        const double argument = term.d * d + term.m * m + term.mp * mp + term.f * f;
        const double scale = eccentricity(term.m);
        sumL += term.first * scale * Sin(argument);
        sumR += term.distance * scale * Cos(argument);
    }
    double sumB = 0.0;
    for (const LunarTerm& term : kLunarLatitude) {
        const double argument = term.d * d + term.m * m + term.mp * mp + term.f * f;
        sumB += term.first * eccentricity(term.m) * Sin(argument);
    }
    // Venus, Jupiter and the Earth's flattening.
    sumL += 3958.0 * Sin(a1) + 1962.0 * Sin(lp - f) + 318.0 * Sin(a2);
    sumB += -2235.0 * Sin(lp) + 382.0 * Sin(a3) + 175.0 * Sin(a1 - f) + 175.0 * Sin(a1 + f) +
            127.0 * Sin(lp - mp) - 115.0 * Sin(lp + mp);
    *lambda = lp + sumL * 1e-6;
    *beta = sumB * 1e-6;
    *distanceKm = 385000.56 + sumR * 1e-3;
}

double Altitude(int body, double jd, double latitude, double longitude) {
    double altitude = 0.0;
    tc_body_altitude(body, &altitude, jd, latitude, longitude);
    return altitude;
}

// From `start`, the time the body passes `target`; false when the slope
// vanishes, the search leaves half a day around `start` or does not settle
// within its step budget.
bool Secant(int body, double target, double start, double latitude, double longitude,
            double* result) {
    double previous = start;
    double previousAltitude = Altitude(body, previous, latitude, longitude);
    double m = start + kSecantStartStepDays;
    double altitude = Altitude(body, m, latitude, longitude);
    double slope = (altitude - previousAltitude) / kSecantStartStepDays;
    if (slope == 0.0) {
        return false;
    }
    double step = -(altitude - target) / slope;
    int steps = 0;
    while (std::fabs(step) >= kSecantToleranceDays) {
        if (steps++ == kSecantMaxSteps) {
            return false;
        }
        previous = m;
        previousAltitude = altitude;
        m += step;
        if (std::fabs(m - start) > kSecantReachDays) {
            return false;
        }
        altitude = Altitude(body, m, latitude, longitude);
        slope = (altitude - previousAltitude) / (m - previous);
        if (slope == 0.0 || !std::isfinite(slope)) {
            return false;
        }
        step = -(altitude - target) / slope;
    }
    *result = m;
    return true;
}

bool IsRising(int body, double jd, double latitude, double longitude) {
    return Altitude(body, jd - kRisingTestDays, latitude, longitude) <
           Altitude(body, jd, latitude, longitude);
}

// The next (previous) rise or set from a time in 64-bit seconds since 1970,
// so that the day's searches run past 2038.
uint32_t NextBodyEvent(int body, int64_t* time, int direction, int* rising, double latitude,
                       double longitude) {
    double jd = static_cast<double>(*time) / kSecondsPerDay + kUnixEpochJd;
    const uint32_t status =
        tc_find_next_body_event(&jd, rising, direction, body, latitude, -longitude / 15.0);
    if (status != TC_OK) {
        return status;
    }
    const double t = (jd - kUnixEpochJd) * kSecondsPerDay;
    if (!(t > -1e15 && t < 1e15)) {
        return TC_DATE_RANGE;
    }
    *time = static_cast<int64_t>(t);  // toward zero, as tc_julian2time_t
    return TC_OK;
}

// The same on a 32-bit clock: an event the clock cannot hold is out of range.
uint32_t NextBodyEvent32(int body, int32_t* time, int direction, int* rising, double latitude,
                         double longitude) {
    int64_t t = *time;
    const uint32_t status = NextBodyEvent(body, &t, direction, rising, latitude, longitude);
    if (status != TC_OK) {
        return status;
    }
    if (t < INT32_MIN || t > INT32_MAX) {
        return TC_DATE_RANGE;
    }
    *time = static_cast<int32_t>(t);
    return TC_OK;
}

// Where a search for the day's events starts: the next-event search looks
// from one minute after its start, so starting a minute before midnight it
// looks from midnight itself and keeps an event of the day's first minute.
int64_t DayFirstSearch(int64_t midnight) { return midnight - kEventStartOffsetS; }

void FormatLocalTime(int64_t t, int32_t offset, uint32_t* hhmmss, uint32_t* date) {
    uint32_t d = 0;
    uint32_t hms = 0;
    if (tc_SecondsDateTime(t, offset, &d, &hms) == TC_OK) {
        *hhmmss = hms;
        *date = d;
    }
}

}  // namespace

double tc_atan_circ(double x, double y) {
    if (x == 0.0) {
        if (y > 0.0) {
            return kHalfPi;
        }
        if (y < 0.0) {
            return kThreeHalfPi;
        }
        return 0.0;
    }
    double angle = std::atan(y / x);
    if (x < 0.0) {
        angle += kPi;
    }
    if (angle < 0.0) {
        angle += kTwoPi;
    }
    return angle;
}

void tc_altit(double* altitude, double declination, double hourAngle, double latitude) {
    const double dec = declination * kDegToRad;
    const double lat = latitude * kDegToRad;
    const double h = hourAngle * kHourToRad;
    double s = std::sin(dec) * std::sin(lat) + std::cos(dec) * std::cos(h) * std::cos(lat);
    // Rounding can push the sine a hair past 1 at the zenith.
    if (s > 1.0) {
        s = 1.0;
    } else if (s < -1.0) {
        s = -1.0;
    }
    *altitude = std::asin(s) * kRadToDeg;
}

void tc_lst(double* lst, double jd, double longitude) {
    const double whole = std::floor(jd);
    const double jd0 = (jd - whole) >= 0.5 ? whole + 0.5 : whole - 0.5;
    const double t = (jd0 - kJ2000) / 36525.0;
    const double s =
        Fraction((24110.54841 + 8640184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t) /
                 kSecondsPerDay);
    double hours = Fraction(s + (jd - jd0) * 1.0027379093 - longitude / 24.0) * 24.0;
    if (hours < 0.0) {
        hours += 24.0;
    }
    *lst = hours;
}

void tc_lpsun(double* ra, double* dec, double jd) {
    const double n = jd - kJ2000;
    const double g = 357.528 + 0.9856003 * n;
    const double lambda = 280.46 + 0.9856474 * n + 1.915 * Sin(g) + 0.02 * Sin(2.0 * g);
    const double epsilon = 23.439 - 4.0e-7 * n;
    *ra = tc_atan_circ(Cos(lambda), Cos(epsilon) * Sin(lambda)) * kRadToHour;
    *dec = std::asin(Sin(epsilon) * Sin(lambda)) * kRadToDeg;
}

void tc_lpmoon(double* ra, double* dec, double jd, double latitude, double lst) {
    double lambda = 0.0;
    double beta = 0.0;
    double distanceKm = 0.0;
    LunarEcliptic(jd, &lambda, &beta, &distanceKm);
    const double r = distanceKm / kEarthRadiusKm;  // Earth radii
    const double t = (jd - kJ2000) / 36525.0;
    const double epsilon = 23.4392911 - 0.0130042 * t;  // mean obliquity of the date

    // Geocentric direction cosines moved to the observer on the Earth's
    // surface (topocentric), in equatorial axes.
    const double lstRad = lst * kHourToRad;
    const double cosLat = Cos(latitude);
    const double l = Cos(beta) * Cos(lambda);
    const double m = Cos(epsilon) * Cos(beta) * Sin(lambda) - Sin(epsilon) * Sin(beta);
    const double n = Sin(epsilon) * Cos(beta) * Sin(lambda) + Cos(epsilon) * Sin(beta);
    const double x = r * l - cosLat * std::cos(lstRad);
    const double y = r * m - cosLat * std::sin(lstRad);
    const double z = r * n - Sin(latitude);
    const double length = std::sqrt(x * x + y * y + z * z);
    *ra = tc_atan_circ(x / length, y / length) * kRadToHour;
    *dec = std::asin(z / length) * kRadToDeg;
}

void tc_body_altitude(int body, double* altitude, double jd, double latitude, double longitude) {
    double ra = 0.0;
    double dec = 0.0;
    double lst = 0.0;
    tc_lst(&lst, jd, longitude);
    if (body == kBodySun) {
        tc_lpsun(&ra, &dec, jd);
    } else {
        tc_lpmoon(&ra, &dec, jd, latitude, lst);
    }
    tc_altit(altitude, dec, lst - ra, latitude);
}

uint32_t tc_jd_sun_alt(int* rising, int body, double* jdOut, double altitude, double jdGuess,
                       double latitude, double longitude) {
    double m = 0.0;
    if (!Secant(body, altitude, jdGuess, latitude, longitude, &m)) {
        *jdOut = -1e10;
        return TC_ALTITUDE_SEARCH;
    }
    *jdOut = m;
    *rising = IsRising(body, m, latitude, longitude) ? 1 : 0;
    return TC_OK;
}

uint32_t tc_find_next_body_event(double* jd, int* rising, int direction, int body, double latitude,
                                 double longitude) {
    if (direction != 1 && direction != -1) {
        return TC_IMPOSSIBLE;
    }
    const double g = *jd + direction * kEventStartOffsetDays;
    const bool belowAtStart = Altitude(body, g, latitude, longitude) < kRiseSetAltitudeDeg;
    // Forward from below the horizon the next event is a rise; backward from
    // below it is the set that brought the body down.
    const bool wantRise = (direction == 1) == belowAtStart;
    double l = g;
    for (int restart = 0; restart <= kMaxRestarts; ++restart, l += direction * kRestartStepDays) {
        double m = 0.0;
        if (!Secant(body, kRiseSetAltitudeDeg, l, latitude, longitude, &m)) {
            continue;
        }
        const bool rises = IsRising(body, m, latitude, longitude);
        const bool beyond = direction == 1 ? m > g : m < g;
        if (m >= 0.0 && beyond && rises == wantRise) {
            *jd = m;
            *rising = rises ? 1 : 0;
            return TC_OK;
        }
    }
    return TC_ALTITUDE_SEARCH;
}

uint32_t tc_next_sun_event(int32_t* time, int direction, int* rising, double latitude,
                           double longitude) {
    return NextBodyEvent32(kBodySun, time, direction, rising, latitude, longitude);
}

uint32_t tc_next_moon_event(int32_t* time, int direction, int* rising, double latitude,
                            double longitude) {
    const uint32_t status = NextBodyEvent32(2, time, direction, rising, latitude, longitude);
    return status == TC_ALTITUDE_SEARCH ? TC_IMPOSSIBLE : status;
}

uint32_t tc_GetSunriseSunset(int32_t offset, uint32_t date, uint32_t* rise, uint32_t* set,
                             float latitude, float longitude) {
    int64_t midnight = 0;
    if (tc_DateTimeSeconds(offset, date, 0, &midnight) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    const double lat = latitude;
    const double lon = longitude;

    // The day's own events: the first rise of the day, and the first set
    // after it, or the day's first set when none follows the rise (at high
    // latitudes a day can set before it rises). Events of the next day are
    // no sunrise or sunset of this one.
    bool haveRise = false;
    bool haveSet = false;
    int64_t riseTime = midnight;
    int64_t setTime = midnight;
    {
        int64_t t = DayFirstSearch(midnight);
        int rising = 0;
        // Rise and set come at most twice each in a day.
        for (int i = 0; i < 4 && !(haveRise && haveSet && setTime > riseTime); ++i) {
            const int64_t before = t;
            if (NextBodyEvent(kBodySun, &t, 1, &rising, lat, lon) != TC_OK || t == before ||
                t >= midnight + kSecondsPerDayInt) {
                break;
            }
            if (rising == 1 && !haveRise) {
                haveRise = true;
                riseTime = t;
            } else if (rising == 0 && (!haveSet || (haveRise && setTime < riseTime))) {
                haveSet = true;
                setTime = t;
            }
        }
    }

    uint32_t unusedDate = 0;
    if (haveRise) {
        FormatLocalTime(riseTime, offset, rise, &unusedDate);
    }
    if (haveSet) {
        FormatLocalTime(setTime, offset, set, &unusedDate);
    }
    if (!haveRise && !haveSet) {
        return TC_NO_SUN_EVENTS;
    }
    if (!haveRise) {
        return TC_NO_SUNRISE;
    }
    if (!haveSet) {
        return TC_NO_SUNSET;
    }
    return TC_OK;
}

uint32_t tc_GetMoonriseMoonset(int32_t offset, uint32_t date, uint32_t* rise, uint32_t* set,
                               float latitude, float longitude) {
    int64_t midnight = 0;
    if (tc_DateTimeSeconds(offset, date, 0, &midnight) != TC_OK) {
        return TC_DATE_CONVERSION;
    }
    const double lat = latitude;
    const double lon = longitude;

    int64_t first = DayFirstSearch(midnight);
    int64_t second = midnight;
    int firstRising = 0;
    int secondRising = 0;
    const bool haveFirst = NextBodyEvent(2, &first, 1, &firstRising, lat, lon) == TC_OK;
    second = first;
    const bool haveSecond =
        haveFirst && NextBodyEvent(2, &second, 1, &secondRising, lat, lon) == TC_OK;

    bool haveRise = false;
    bool haveSet = false;
    int64_t riseTime = 0;
    int64_t setTime = 0;
    if (haveSecond && secondRising == 1) {
        haveRise = true;
        riseTime = second;
        haveSet = true;
        setTime = first;
    } else if (haveFirst) {
        // The first event, and the second as the other one when there is one.
        if (firstRising == 1) {
            haveRise = true;
            riseTime = first;
            haveSet = haveSecond;
            setTime = second;
        } else {
            haveSet = true;
            setTime = first;
        }
    }

    // Events of another local date count as missing.
    uint32_t riseHms = 0;
    uint32_t riseDate = 0;
    uint32_t setHms = 0;
    uint32_t setDate = 0;
    if (haveRise) {
        FormatLocalTime(riseTime, offset, &riseHms, &riseDate);
        haveRise = riseDate == date;
    }
    if (haveSet) {
        FormatLocalTime(setTime, offset, &setHms, &setDate);
        haveSet = setDate == date;
    }
    if (haveRise) {
        *rise = riseHms;
    }
    if (haveSet) {
        *set = setHms;
    }
    if (!haveRise && !haveSet) {
        return TC_NO_MOON_EVENTS;
    }
    if (!haveRise) {
        return TC_NO_MOONRISE;
    }
    if (!haveSet) {
        return TC_NO_MOONSET;
    }
    return TC_OK;
}

void tc_flmoon(int n, int type, double* jd) {
    const double k = n + type / 4.0;
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    double result = 2415020.75933 + 29.53058868 * k + 0.0001178 * t2 - 0.000000155 * t3 +
                    0.00033 * Sin(166.56 + 132.87 * t - 0.009173 * t2);
    const double m = 359.2242 + 29.10535608 * k - 0.0000333 * t2 - 0.00000347 * t3;
    const double mp = 306.0253 + 385.81691806 * k + 0.0107306 * t2 + 0.00001236 * t3;
    const double f = 21.2964 + 390.67050646 * k - 0.0016528 * t2 - 0.00000239 * t3;
    if (type == 0 || type == 2) {
        result += (0.1734 - 0.000393 * t) * Sin(m) + 0.0021 * Sin(2 * m) - 0.4068 * Sin(mp) +
                  0.0161 * Sin(2 * mp) - 0.0004 * Sin(3 * mp) + 0.0104 * Sin(2 * f) -
                  0.0051 * Sin(m + mp) - 0.0074 * Sin(m - mp) + 0.0004 * Sin(2 * f + m) -
                  0.0004 * Sin(2 * f - m) - 0.0006 * Sin(2 * f + mp) + 0.0010 * Sin(2 * f - mp) +
                  0.0005 * Sin(m + 2 * mp);
    } else {
        result += (0.1721 - 0.0004 * t) * Sin(m) + 0.0021 * Sin(2 * m) - 0.6280 * Sin(mp) +
                  0.0089 * Sin(2 * mp) - 0.0004 * Sin(3 * mp) + 0.0079 * Sin(2 * f) -
                  0.0119 * Sin(m + mp) - 0.0047 * Sin(m - mp) + 0.0003 * Sin(2 * f + m) -
                  0.0004 * Sin(2 * f - m) - 0.0006 * Sin(2 * f + mp) + 0.0021 * Sin(2 * f - mp) +
                  0.0003 * Sin(m + 2 * mp) + 0.0004 * Sin(m - 2 * mp) - 0.0003 * Sin(2 * m + mp);
        const double w = 0.0028 - 0.0004 * Cos(m) + 0.0003 * Cos(mp);
        result += type == 1 ? w : -w;
    }
    *jd = result;
}

double tc_time_t2julian(int32_t t) { return t / kSecondsPerDay + kUnixEpochJd; }

int32_t tc_julian2time_t(double jd) {
    const double t = (jd - kUnixEpochJd) * kSecondsPerDay;
    // Saturate instead of converting an out-of-range double (undefined).
    if (!(t > static_cast<double>(INT32_MIN))) {
        return INT32_MIN;
    }
    if (t >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(t);
}
