#pragma once
// Navigation maths of the chart library on its metric plane: a Mercator
// projection in integer metres on a sphere of radius 6378388 m with a reduced
// latitude, x = longitude * 20038300 / 180, valid for |latitude| <= 83 degrees.
// Distances are nautical miles, bearings degrees clockwise from north. The
// constants are used exactly as written (the rounded pi/2 and 180/pi among
// them) so that positions agree with the chart files.
// Functions that do not return a value return a status: 0x80000000 success,
// the QZ_ codes below otherwise.

#include <cstdint>

inline constexpr uint32_t QZ_OK = 0x80000000u;
inline constexpr uint32_t QZ_ERR_LATITUDE = 0x00002001u;     // latitude or y out of range
inline constexpr uint32_t QZ_ERR_LONGITUDE = 0x00002002u;    // longitude or x out of range
inline constexpr uint32_t QZ_ERR_POINT = 0x00002003u;        // metric point out of range
inline constexpr uint32_t QZ_ERR_DISTANCE = 0x00002004u;     // negative or above 21600 NM
inline constexpr uint32_t QZ_ERR_ANGLE = 0x00002005u;        // bearing, variation, sexagesimal
inline constexpr uint32_t QZ_ERR_FACTOR = 0x00002006u;       // zero consumption factor
inline constexpr uint32_t QZ_WARN_SPEED = 0x10002001u;       // speed too low
inline constexpr uint32_t QZ_WARN_FAR = 0x10002002u;         // above 21600 NM, result given
inline constexpr uint32_t QZ_WARN_SAME_POINT = 0x10002007u;  // no bearing between equal points

inline constexpr int32_t QZ_HALF_WORLD_M = 20038300;
inline constexpr int32_t QZ_WORLD_M = 40076600;
inline constexpr int32_t QZ_MAX_Y_M = 17779936;  // just beyond 83 degrees

// A point of the metric plane, metres east and north.
struct QZ_MeterPoint {
    int32_t x;
    int32_t y;
};

// Degrees; the layout is that of a (latitude, longitude) pair of doubles.
struct QZ_GeoPoint {
    double latitude;
    double longitude;
};

// Sexagesimal position; every part carries the sign of its coordinate.
struct QZ_SexaPoint {
    float latDegrees;
    float latMinutes;
    float latSeconds;
    float lonDegrees;
    float lonMinutes;
    float lonSeconds;
};

struct QZ_RangeBearing {
    float rangeNm;
    float bearingDeg;
};

struct QZ_TimeToGo {
    int64_t hours;
    uint8_t minutes;
    uint8_t seconds;
};

// Distance correction per whole degree of latitude, 0..87.
extern const double KlatTable[88];

// fmod by 359.999 (not 360), negative results raised by 359.999.
double qz_RoundTo360(double degrees);
// Angle into -180..180.
double qz_Coangle(double degrees);
// x onto one circumference, 0..40076600 (a negative multiple gives 40076600).
int32_t qz_AllAround(int32_t x);

uint32_t qz_MeterToDegr(const QZ_MeterPoint* point, QZ_GeoPoint* out);
uint32_t qz_MeterToDegrDouble(QZ_GeoPoint* out, double x, double y);
// x and y truncated toward zero; |latitude| > 83 gives y = 0 and x = 0.
uint32_t qz_DegrToMeter(const QZ_GeoPoint* degrees, QZ_MeterPoint* out);
uint32_t qz_DegrToMeterDouble(const QZ_GeoPoint* degrees, double* x, double* y);
uint32_t qz_MetersToGeographic(const QZ_MeterPoint* point, QZ_SexaPoint* out);
uint32_t qz_GeographicToMeters(QZ_MeterPoint* out, const QZ_SexaPoint* sexa);

// Bearing on the plane, across the 180-degree meridian when shorter.
uint32_t qz_RouteAngle(const QZ_MeterPoint* from, const QZ_MeterPoint* to, float* bearing);
uint32_t qz_GeoRouteAngle(const QZ_GeoPoint* from, const QZ_GeoPoint* to, float* bearing);
// Rhumb-line distance along the given bearing (degrees).
uint32_t qz_CalcDistance(const QZ_GeoPoint* from, const QZ_GeoPoint* to, float* rangeNm,
                         double bearing);
uint32_t qz_CalcRngBrg(const QZ_MeterPoint* from, const QZ_MeterPoint* to, QZ_RangeBearing* out,
                       double variation);
// Mean-latitude dead reckoning from `origin`.
uint32_t qz_PolarToGeographic(QZ_MeterPoint origin, QZ_MeterPoint* out, float distanceNm,
                              float bearing);
// Corners of a square of half side `halfNm` around the centre (south-west, north-east).
uint32_t qz_CenteredSquare(const QZ_MeterPoint* centre, QZ_MeterPoint* corner1,
                           QZ_MeterPoint* corner2, double halfNm);
uint32_t qz_MiddlePosition(const QZ_GeoPoint* a, const QZ_GeoPoint* b, QZ_GeoPoint* middle);
uint32_t qz_MiddleMMPosition(const QZ_MeterPoint* a, const QZ_MeterPoint* b, QZ_MeterPoint* middle);
uint32_t qz_CalcTimeToGo(float distanceNm, QZ_TimeToGo* out, double speedKn);
uint32_t qz_DieselConsumption(double* out, double distanceNm, double speedKn, double factor);
float qz_MagHead(double heading, double variation);
float qz_TrueHead(double heading, double variation);
uint32_t qz_SessToDecm(int32_t degrees, int32_t minutes, int32_t seconds, double* out);
uint32_t qz_DistCorrection(float* factor, double latitude);
// Nearest power-of-two exponent of n; 0 for n <= 0.
uint32_t qz_ExpOfTwo(int32_t n, int32_t* exponent);

// Unit conversions: flag 0 multiplies by the factor, any other flag divides.
double qz_FeetMeters(int flag, double value);        // 3.280839895 feet per metre
double qz_FathomsMeters(int flag, double value);     // 0.5468066491666667 fathoms per metre
double qz_NMilesKilometers(int flag, double value);  // 1.8522700032 km per NM
double qz_NMilesTMiles(int flag, double value);      // 1.1511900425 statute miles per NM
double qz_LitersGallons(int flag, double value);     // 3.78501 litres per gallon
