#pragma once
// Sunrise, sunset, moonrise and moonset from the low-precision solar
// formulae and the principal terms of the lunar theory (apparent right
// ascension and declination, the Moon with topocentric parallax), and the
// floating-point phase series of the Moon.
//
// Units inside the astronomy functions: Julian days, degrees, right
// ascension and sidereal time in hours, longitude in hours positive WEST.
// The event functions take degrees positive east. time_t values are 32-bit
// seconds since 1970-01-01 UTC.

#include <cstdint>

inline constexpr int kBodySun = 1;  // any other body code is the Moon
inline constexpr double kRiseSetAltitudeDeg = -0.83;

// Angle of (x, y) in [0, 2 pi); (0, 0) gives 0.
double tc_atan_circ(double x, double y);
void tc_altit(double* altitude, double declination, double hourAngle, double latitude);
void tc_lst(double* lst, double jd, double longitude);
void tc_lpsun(double* ra, double* dec, double jd);
void tc_lpmoon(double* ra, double* dec, double jd, double latitude, double lst);
void tc_body_altitude(int body, double* altitude, double jd, double latitude, double longitude);

// The time near jdGuess when the body reaches `altitude`; rising = 1 when the
// altitude increases there. Failure: jdOut = -1e10 and TC_ALTITUDE_SEARCH.
uint32_t tc_jd_sun_alt(int* rising, int body, double* jdOut, double altitude, double jdGuess,
                       double latitude, double longitude);

// The next (direction 1) or previous (-1) rise or set after *jd, written back
// into *jd. The search is bounded: when no event lies within about two days
// (polar day or night) it fails with TC_ALTITUDE_SEARCH. Other directions give
// TC_IMPOSSIBLE.
uint32_t tc_find_next_body_event(double* jd, int* rising, int direction, int body, double latitude,
                                 double longitude);
// The same on time_t; latitude and longitude in degrees, longitude east. The
// moon variant reports a failed search as TC_IMPOSSIBLE.
uint32_t tc_next_sun_event(int32_t* time, int direction, int* rising, double latitude,
                           double longitude);
uint32_t tc_next_moon_event(int32_t* time, int direction, int* rising, double latitude,
                            double longitude);

// Local rise and set times HHMMSS of a local date DDMMYY; `offset` is the local
// time's offset in seconds east of UTC.
uint32_t tc_GetSunriseSunset(int32_t offset, uint32_t date, uint32_t* rise, uint32_t* set,
                             float latitude, float longitude);
uint32_t tc_GetMoonriseMoonset(int32_t offset, uint32_t date, uint32_t* rise, uint32_t* set,
                               float latitude, float longitude);

// Julian day of phase `type` (0 new, 1 first quarter, 2 full, 3 last quarter)
// of lunation n counted from 1900-01.
void tc_flmoon(int n, int type, double* jd);

double tc_time_t2julian(int32_t t);
int32_t tc_julian2time_t(double jd);
