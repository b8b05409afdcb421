#pragma once
// The navigation maths the geographic types rely on: projection between
// degrees and engine Mercator metres, rhumb-line sailing and the
// distance-correction table. Results are status words: kNavOk on success,
// small codes for refusals. The constants are used exactly as written
// (rounded pi/2 and 180/pi included) so positions agree with the stores.

#include <cstdint>

namespace Orvane::NavMath {

inline constexpr uint32_t kNavOk = 0x80000000u;
inline constexpr uint32_t kNavBadLatitude = 0x2001;
inline constexpr uint32_t kNavBadLongitude = 0x2002;
inline constexpr uint32_t kNavBadDistance = 0x2004;
inline constexpr uint32_t kNavBadCourse = 0x2005;

inline constexpr double kRadiusM = 6378388.0;
inline constexpr double kLatCorrection = 1.0067642927;
inline constexpr double kHalfPi = 1.570796327;
inline constexpr double kDegPerRad = 57.29577951308;
inline constexpr double kHalfWorldM = 20038300.0;
inline constexpr double kWorldM = 40076600.0;
inline constexpr double kMaxNorthingM = 17779936.0;
inline constexpr double kMaxLatDeg = 83.0;
inline constexpr double kKmPerNm = 1.8522700032;
inline constexpr double kMiPerNm = 1.1511900425;
inline constexpr double kFtPerM = 3.280839895;
inline constexpr double kFaPerM = 0.5468066491666667;

// degrees = (latitude, longitude). |lat| > 83: y = 0 and kNavBadLatitude.
uint32_t DegrToMeter(const double degrees[2], double* x, double* y);
// |y| >= 17779936: latitude 0 and kNavBadLatitude. x is wrapped once.
uint32_t MeterToDegr(double degrees[2], double x, double y);
// Rhumb-line distance (NM) for the given course in degrees; 0 on refusal.
uint32_t CalcDistance(const double from[2], const double to[2], float* nm, double course);
// fmod by 359.999, negative results raised by 359.999.
double RoundTo360(double degrees);
// Mean-latitude dead reckoning from integer metres (x, y).
uint32_t PolarToGeographic(const int32_t start[2], int32_t end[2], float nm, float bearing);
// Mean latitude and longitude (across the 180th meridian when shorter).
uint32_t MiddleMMPosition(const int32_t a[2], const int32_t b[2], int32_t middle[2]);
// Correction table entry for |latitude| rounded to whole degrees (0..83).
uint32_t DistCorrection(float* factor, double latitude);

}  // namespace Orvane::NavMath
