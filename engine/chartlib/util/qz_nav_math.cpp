/*
 * Converts chart positions between Mercator metres and degrees, and derives bearings, distances,
 * travel times and unit conversions from them. The two projection helpers, MercatorY and
 * LatitudeOfY, are inverses, and the metre-based functions go through them to do their arithmetic
 * in degrees before projecting back. Results leave through pointers, which must not be null, while
 * the return value carries a status, so callers should test the status before reading a result.
 * Nothing is kept between calls; the functions share only constants.
 */
#include "engine/chartlib/util/qz_nav_math.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

// Indexed by absolute latitude rounded to a whole degree, entry 0 being the equator.
// qz_DistCorrection is the reader here, and its 83-degree limit keeps the index inside the 88
// entries.
const double KlatTable[88] = {
    1.0015, 1.0013, 1.0008, 0.9999, 0.9988, 0.9974, 0.9957, 0.9936, 0.9913, 0.9886, 0.9857,
    0.9824, 0.9789, 0.975,  0.9709, 0.9664, 0.9617, 0.9567, 0.9513, 0.9457, 0.9398, 0.9336,
    0.9271, 0.9204, 0.9133, 0.906,  0.8984, 0.8905, 0.8824, 0.8739, 0.8653, 0.8563, 0.8471,
    0.8376, 0.8279, 0.8179, 0.8077, 0.7973, 0.7866, 0.7756, 0.7644, 0.753,  0.7414, 0.7295,
    0.7174, 0.7051, 0.6926, 0.6799, 0.6669, 0.6538, 0.6405, 0.6269, 0.6132, 0.5993, 0.5852,
    0.571,  0.5565, 0.542,  0.5272, 0.5123, 0.4972, 0.482,  0.4666, 0.4511, 0.4355, 0.4197,
    0.4038, 0.3878, 0.3716, 0.3554, 0.339,  0.3226, 0.306,  0.2894, 0.2726, 0.2558, 0.2389,
    0.222,  0.2049, 0.1878, 0.1707, 0.1535, 0.1362, 0.1189, 0.1016, 0.0842, 0.0668, 0.0493};

namespace {

constexpr double kRadiusM = 6378388.0;
constexpr double kLatReduction = 1.0067642927;
constexpr double kHalfPi = 1.570796327;
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kDegPerRad = 57.29577951308;
constexpr double kHalfWorldM = QZ_HALF_WORLD_M;
constexpr double kWorldM = QZ_WORLD_M;
constexpr double kMaxYM = QZ_MAX_Y_M;
constexpr double kMaxLatDeg = 83.0;
constexpr double kMaxDistanceNm = 21600.0;
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

// Written as !(|v| <= limit) so that a NaN is refused like an out-of-range value.
bool Beyond(double v, double limit) { return !(std::fabs(v) <= limit); }

// Truncation toward zero that saturates instead of leaving the int32 range
// (an unchecked longitude could otherwise overflow the conversion).
int32_t TruncToInt32(double v) {
    // NaN is the one value that differs from itself. It has to be caught first because both range
    // tests below are false for it and the cast would be undefined.
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

// Shrinks the tangent of the latitude by kLatReduction to allow for the ellipsoid, then applies
// the spherical Mercator formula to the reduced angle. Callers must limit the latitude first,
// since the logarithm runs off to infinity towards the poles.
double MercatorY(double latitude) {
    const double reduced = std::atan(std::tan(latitude / kDegPerRad) / kLatReduction);
    return kRadiusM * std::log(std::tan((reduced + kHalfPi) * 0.5));
}

double LatitudeOfY(double y) {
    // kHalfPi is a rounded constant, so the formula would turn y = 0 into a tiny non-zero
    // latitude; the equator is returned exactly instead.
    if (y == 0.0) {
        return 0.0;
    }
    // Undoes MercatorY from the outside in: the exponential and arctangent recover the reduced
    // latitude, then its tangent is multiplied by the factor that MercatorY divided by.
    return std::atan(std::tan(2.0 * std::atan(std::exp(y / kRadiusM)) - kHalfPi) * kLatReduction) *
           kDegPerRad;
}

// One wrap of x onto -20038300..20038300.
double WrapX(double x) {
    // Both edges are left as they are, so 180 and -180 degrees stay distinct. With a single
    // correction, an x more than a whole world beyond an edge remains outside the range.
    if (x < -kHalfWorldM) {
        return x + kWorldM;
    }
    if (x > kHalfWorldM) {
        return x - kWorldM;
    }
    return x;
}

// Whole degrees and minutes of one coordinate; seconds stay 0.
void ToSexagesimal(double value, float* degrees, float* minutes, float* seconds) {
    // Truncating toward zero gives both parts the sign of the value: -12.5 becomes -12 degrees and
    // -30 minutes. For -0.5 the minutes alone show that the value is negative.
    double whole = std::trunc(value);
    double mins = (value - whole) * 60.0;
    if (mins >= 60.0) {
        mins = 0.0;
        whole += 1.0;
    } else if (mins <= -60.0) {
        mins = 0.0;
        whole -= 1.0;
    }
    *degrees = static_cast<float>(whole);
    *minutes = static_cast<float>(mins);
    *seconds = 0.0f;
}

// Longitude difference brought into -180..180.
double DeltaLongitude(double lon1, double lon2) {
    // fmod keeps the sign of its first argument and stays within one turn, so one correction is
    // enough. From 170 to -170 the raw difference is -340, which becomes 20 degrees eastward.
    double d = std::fmod(lon2 - lon1, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return d;
}

// Rhumb-line distance for the given bearing; near east and west the
// latitude difference carries no information, so the departure is used.
float RhumbDistance(double lat1, double lon1, double lat2, double lon2, double bearing) {
    // True for bearings in 0..360 more than 5 degrees away from 90 and 270. Here the cosine is far
    // enough from zero to divide by: one degree of latitude on bearing 60 is 60 / 0.5 = 120 miles.
    if (std::fabs(std::fabs(bearing - 180.0) - 90.0) > 5.0) {
        return static_cast<float>(std::fabs((lat2 - lat1) * 60.0 / std::cos(bearing / kDegPerRad)));
    }
    // A minute of longitude shrinks with the cosine of the latitude, taken at the mean of both
    // ends. One degree due east along latitude 60 gives 0.5 * 60 = 30 miles.
    const double meanLat = (lat1 + lat2) / 2.0 / kDegPerRad;
    return static_cast<float>(std::fabs(std::cos(meanLat) * DeltaLongitude(lon1, lon2) * 60.0 /
                                        std::sin(bearing / kDegPerRad)));
}

// A plain mean works when both longitudes have the same sign or lie at most 180 degrees apart
// across Greenwich. Otherwise the short way crosses the 180-degree meridian, so the mean is taken
// on a 0..360 scale: 170 and -170 become 170 and 189.999, giving 179.9995 instead of 0.
double MiddleLongitude(double lon1, double lon2) {
    if ((lon1 > 0.0 && lon2 > 0.0) || (lon1 <= 0.0 && lon2 <= 0.0) ||
        std::fabs(lon1) + std::fabs(lon2) <= 180.0) {
        return (lon1 + lon2) / 2.0;
    }
    return qz_Coangle((qz_RoundTo360(lon1) + qz_RoundTo360(lon2)) / 2.0);
}

// A status is an error when its top four bits are all clear, so 0 counts as an error too. Codes
// with one of those bits set let qz_CalcRngBrg carry on.
bool IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }

}  // namespace

// The modulus is 359.999, not 360, so values below that pass unchanged but each wrap shifts the
// result by 0.001: 361 gives 1.001 and -10 gives 349.999.
double qz_RoundTo360(double degrees) {
    double r = std::fmod(degrees, 359.999);
    if (r < 0.0) {
        r += 359.999;
    }
    return r;
}

// Uses a true 360-degree turn, unlike qz_RoundTo360, and keeps both ends of -180..180: 190 becomes
// -170, while -180 stays -180.
double qz_Coangle(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r < -180.0) {
        r += 360.0;
    }
    return r;
}

int32_t qz_AllAround(int32_t x) {
    // Widened to 64 bits because the absolute value of INT32_MIN does not fit in 32. A negative x
    // counts back from a full world, so -1 gives QZ_WORLD_M - 1 and a negative exact multiple
    // gives QZ_WORLD_M itself, not 0.
    const int64_t r = std::llabs(static_cast<int64_t>(x)) % QZ_WORLD_M;
    return static_cast<int32_t>(x >= 0 ? r : QZ_WORLD_M - r);
}

uint32_t qz_MeterToDegrDouble(QZ_GeoPoint* out, double x, double y) {
    // The limit itself is refused, and so is NaN. On failure the latitude is zeroed but the
    // longitude keeps its old value.
    if (!(std::fabs(y) < kMaxYM)) {
        out->latitude = 0.0;
        return QZ_ERR_LATITUDE;
    }
    out->latitude = LatitudeOfY(y);
    out->longitude = WrapX(x) * 180.0 / kHalfWorldM;
    return QZ_OK;
}

uint32_t qz_MeterToDegr(const QZ_MeterPoint* point, QZ_GeoPoint* out) {
    return qz_MeterToDegrDouble(out, point->x, point->y);
}

uint32_t qz_DegrToMeterDouble(const QZ_GeoPoint* degrees, double* x, double* y) {
    // Only the latitude is checked; the longitude is scaled without wrapping, so it may yield an x
    // outside the world. On failure *x is not written.
    if (Beyond(degrees->latitude, kMaxLatDeg)) {
        *y = 0.0;
        return QZ_ERR_LATITUDE;
    }
    *y = MercatorY(degrees->latitude);
    *x = degrees->longitude * kHalfWorldM / 180.0;
    return QZ_OK;
}

uint32_t qz_DegrToMeter(const QZ_GeoPoint* degrees, QZ_MeterPoint* out) {
    // Starting from zero matters because a refused latitude leaves x unwritten. The output is
    // therefore (0, 0) on failure, overwriting what the caller had there.
    double x = 0.0;
    double y = 0.0;
    const uint32_t status = qz_DegrToMeterDouble(degrees, &x, &y);
    out->x = TruncToInt32(x);
    out->y = TruncToInt32(y);
    return status;
}

uint32_t qz_MetersToGeographic(const QZ_MeterPoint* point, QZ_SexaPoint* out) {
    QZ_GeoPoint geo{};
    const uint32_t status = qz_MeterToDegr(point, &geo);
    if (status != QZ_OK) {
        return status;
    }
    ToSexagesimal(geo.latitude, &out->latDegrees, &out->latMinutes, &out->latSeconds);
    ToSexagesimal(geo.longitude, &out->lonDegrees, &out->lonMinutes, &out->lonSeconds);
    return QZ_OK;
}

// Degrees, minutes and seconds are added with their own signs, so -12.5 must be passed as -12 and
// -30; -12 and +30 would mean -11.5. This matches what qz_MetersToGeographic produces.
uint32_t qz_GeographicToMeters(QZ_MeterPoint* out, const QZ_SexaPoint* sexa) {
    if (!(std::fabs(sexa->latMinutes) < 60.0f) || !(std::fabs(sexa->latSeconds) < 60.0f)) {
        return QZ_ERR_LATITUDE;
    }
    if (!(std::fabs(sexa->lonMinutes) < 60.0f) || !(std::fabs(sexa->lonSeconds) < 60.0f)) {
        return QZ_ERR_LONGITUDE;
    }
    const QZ_GeoPoint geo{
        static_cast<double>(sexa->latDegrees) + sexa->latMinutes / 60.0 + sexa->latSeconds / 3600.0,
        static_cast<double>(sexa->lonDegrees) + sexa->lonMinutes / 60.0 +
            sexa->lonSeconds / 3600.0};
    return qz_DegrToMeter(&geo, out);
}

uint32_t qz_SessToDecm(int32_t degrees, int32_t minutes, int32_t seconds, double* out) {
    // One negative part makes the whole angle negative, because the parts are summed as absolute
    // values: (-12, 30, 0) gives -12.5 and (0, -30, 0) gives -0.5. This differs from the signed
    // sum in qz_GeographicToMeters.
    const bool negative = degrees < 0 || minutes < 0 || seconds < 0;
    const int64_t d = std::llabs(static_cast<int64_t>(degrees));
    const int64_t m = std::llabs(static_cast<int64_t>(minutes));
    const int64_t s = std::llabs(static_cast<int64_t>(seconds));
    if (d > 360 || m > 59 || s > 59 || (d == 360 && (m != 0 || s != 0))) {
        *out = 0.0;
        return QZ_ERR_ANGLE;
    }
    const double value =
        static_cast<double>(d) + static_cast<double>(m) / 60.0 + static_cast<double>(s) / 3600.0;
    *out = negative ? -value : value;
    return QZ_OK;
}

// Gives the base-2 logarithm rounded to the nearest whole number, not rounded down: 5 gives 2
// (from 2.32) and 6 gives 3 (from 2.58). Zero and negative n give 0, since they have no logarithm.
uint32_t qz_ExpOfTwo(int32_t n, int32_t* exponent) {
    *exponent =
        n <= 0
            ? 0
            : static_cast<int32_t>(std::floor(std::log(static_cast<double>(n)) / 0.69314718 + 0.5));
    return QZ_OK;
}

uint32_t qz_DistCorrection(float* factor, double latitude) {
    if (Beyond(latitude, kMaxLatDeg)) {
        *factor = 0.0f;
        return QZ_ERR_LATITUDE;
    }
    *factor = static_cast<float>(KlatTable[static_cast<int>(std::fabs(latitude) + 0.5)]);
    return QZ_OK;
}

// A line of constant bearing is straight on a Mercator chart, so the bearing follows directly from
// the metre differences. Points exactly on the limits are accepted.
uint32_t qz_RouteAngle(const QZ_MeterPoint* from, const QZ_MeterPoint* to, float* bearing) {
    if (std::abs(static_cast<int64_t>(from->y)) > QZ_MAX_Y_M ||
        std::abs(static_cast<int64_t>(to->y)) > QZ_MAX_Y_M ||
        std::abs(static_cast<int64_t>(from->x)) > QZ_HALF_WORLD_M ||
        std::abs(static_cast<int64_t>(to->x)) > QZ_HALF_WORLD_M) {
        *bearing = 0.0f;
        return QZ_ERR_POINT;
    }
    double dx = static_cast<double>(to->x) - from->x;
    if (std::fabs(dx) > kHalfWorldM) {
        // The shorter way crosses the 180-degree meridian.
        dx = dx < 0.0 ? kWorldM - std::fabs(dx) : -(kWorldM - std::fabs(dx));
    }
    const double dy = static_cast<double>(to->y) - from->y;
    // The coordinates are whole metres, so this is true only when both y are equal. Due east and
    // west are settled here because dx / dy below would divide by zero.
    if (std::fabs(dy) < kTiny) {
        if (std::fabs(dx) < kTiny) {
            *bearing = 0.0f;
            return QZ_WARN_SAME_POINT;
        }
        *bearing = dx > 0.0 ? 90.0f : 270.0f;
        return QZ_OK;
    }
    // atan covers only -90..90 degrees, so southward courses get half a turn and north-westward
    // ones a full turn. With dx = 1, dy = -1 the angle goes from -45 to 135; with dx = -1, dy = 1
    // it goes from -45 to 315.
    double a = std::atan(dx / dy);
    if (dy < 0.0) {
        a += kPi;
    } else if (a <= -kTiny) {
        a += kTwoPi;
    }
    *bearing = static_cast<float>(qz_RoundTo360(a * kDegPerRad));
    return QZ_OK;
}

uint32_t qz_GeoRouteAngle(const QZ_GeoPoint* from, const QZ_GeoPoint* to, float* bearing) {
    // Checking both latitudes here is what allows the two conversions below to ignore their
    // status. A longitude well past 180 is caught later, by the x limit in qz_RouteAngle.
    if (Beyond(from->latitude, kMaxLatDeg) || Beyond(to->latitude, kMaxLatDeg)) {
        *bearing = 0.0f;
        return QZ_ERR_LATITUDE;
    }
    QZ_MeterPoint a{};
    QZ_MeterPoint b{};
    qz_DegrToMeter(from, &a);
    qz_DegrToMeter(to, &b);
    return qz_RouteAngle(&a, &b, bearing);
}

// The bearing comes from the caller and is not compared with the two points, so the distance is
// only as good as that bearing. The first failing check decides the status.
uint32_t qz_CalcDistance(const QZ_GeoPoint* from, const QZ_GeoPoint* to, float* rangeNm,
                         double bearing) {
    uint32_t status = QZ_OK;
    if (Beyond(from->latitude, kMaxLatDeg) || Beyond(to->latitude, kMaxLatDeg)) {
        status = QZ_ERR_LATITUDE;
    } else if (Beyond(from->longitude, 180.0) || Beyond(to->longitude, 180.0)) {
        status = QZ_ERR_LONGITUDE;
    } else if (Beyond(bearing, 360.0)) {
        status = QZ_ERR_ANGLE;
    }
    if (status != QZ_OK) {
        *rangeNm = 0.0f;
        return status;
    }
    *rangeNm = RhumbDistance(from->latitude, from->longitude, to->latitude, to->longitude, bearing);
    return QZ_OK;
}

uint32_t qz_CalcRngBrg(const QZ_MeterPoint* from, const QZ_MeterPoint* to, QZ_RangeBearing* out,
                       double variation) {
    if (Beyond(variation, 360.0)) {
        return QZ_ERR_ANGLE;
    }
    float bearing = 0.0f;
    const uint32_t angleStatus = qz_RouteAngle(from, to, &bearing);
    // Only errors stop here. A warning lets the calculation go on and is handed back at the end in
    // place of QZ_OK.
    if (IsError(angleStatus)) {
        return angleStatus;
    }
    QZ_GeoPoint a{};
    QZ_GeoPoint b{};
    uint32_t status = qz_MeterToDegr(from, &a);
    if (status == QZ_OK) {
        status = qz_MeterToDegr(to, &b);
    }
    if (status != QZ_OK) {
        return status;
    }
    // Must use the same 5-degree window as RhumbDistance, which reads the longitudes only inside
    // it.
    const bool eastWest = std::fabs(std::fabs(bearing - 180.0) - 90.0) <= 5.0;
    if (eastWest) {
        a.longitude = qz_RoundTo360(a.longitude);
        b.longitude = qz_RoundTo360(b.longitude);
    }
    // The range needs the bearing before variation is taken off, as it must agree with the
    // positions. Only the reported bearing is corrected.
    out->rangeNm = RhumbDistance(a.latitude, a.longitude, b.latitude, b.longitude, bearing);
    out->bearingDeg = static_cast<float>(qz_RoundTo360(bearing - variation));
    return angleStatus;
}

uint32_t qz_PolarToGeographic(QZ_MeterPoint origin, QZ_MeterPoint* out, float distanceNm,
                              float bearing) {
    if (std::abs(static_cast<int64_t>(origin.y)) > QZ_MAX_Y_M) {
        return QZ_ERR_LATITUDE;
    }
    if (std::abs(static_cast<int64_t>(origin.x)) > QZ_HALF_WORLD_M) {
        return QZ_ERR_LONGITUDE;
    }
    if (Beyond(bearing, 360.0)) {
        return QZ_ERR_ANGLE;
    }
    if (!(distanceNm >= 0.0f && distanceNm <= kMaxDistanceNm)) {
        return QZ_ERR_DISTANCE;
    }
    QZ_GeoPoint start{};
    // Can still fail after the checks above: a y exactly at the limit passes there but is refused
    // by the conversion.
    const uint32_t status = qz_MeterToDegr(&origin, &start);
    if (status != QZ_OK) {
        return status;
    }
    // The quadrant below sets the signs of the two legs, which only holds for
    // bearings in 0..360: a negative bearing is taken as the same direction
    // plus 360 (-135 is 225, south-west, not north-east).
    const double course = bearing < 0.0f ? bearing + 360.0 : bearing;
    // The angle between the course and the east-west line, so sine gives the northward leg and
    // cosine the eastward one. Course 60 gives 30 degrees, and 120 miles then move the latitude by
    // 120 * 0.5 / 60 = 1 degree.
    const double a = std::fabs(std::fabs(course - 180.0) - 90.0) / kDegPerRad;
    const double dLat = distanceNm * std::sin(a) / 60.0;
    // A bearing of exactly 360 (quadrant 4) is north and takes the
    // quadrant-0 signs.
    int quadrant = static_cast<int>(std::trunc(course / 90.0));
    if (quadrant == 4) {
        quadrant = 0;
    }
    const double lat1 =
        (quadrant == 0 || quadrant == 3) ? start.latitude + dLat : start.latitude - dLat;
    // Dividing by the cosine of the mean latitude turns miles eastward into degrees of longitude,
    // which is why lat1 has to be computed first.
    const double dLon =
        distanceNm * std::cos(a) / 60.0 / std::cos((start.latitude + lat1) / 2.0 / kDegPerRad);
    const double lon1 =
        (quadrant == 0 || quadrant == 1) ? start.longitude + dLon : start.longitude - dLon;
    // The longitude is wrapped across the 180-degree meridian, but a latitude past 83 is refused
    // by the conversion, which then sets out to (0, 0). The earlier returns leave out untouched.
    const QZ_GeoPoint end{lat1, qz_Coangle(lon1)};
    return qz_DegrToMeter(&end, out);
}

uint32_t qz_CenteredSquare(const QZ_MeterPoint* centre, QZ_MeterPoint* corner1,
                           QZ_MeterPoint* corner2, double halfNm) {
    if (std::abs(static_cast<int64_t>(centre->y)) > QZ_MAX_Y_M) {
        return QZ_ERR_LATITUDE;
    }
    if (std::abs(static_cast<int64_t>(centre->x)) > QZ_HALF_WORLD_M) {
        return QZ_ERR_LONGITUDE;
    }
    if (!(halfNm >= 0.0 && halfNm <= kMaxDistanceNm)) {
        return QZ_ERR_DISTANCE;
    }
    QZ_GeoPoint c{};
    uint32_t status = qz_MeterToDegr(centre, &c);
    if (status != QZ_OK) {
        return status;
    }
    // Sixty miles count as one degree, and the same number of degrees is applied to latitude and
    // longitude. Near the 180-degree meridian the north-east corner can wrap to a negative
    // longitude and lie west of the other in x.
    const double d = halfNm / 60.0;
    const QZ_GeoPoint sw{c.latitude - d, qz_Coangle(c.longitude - d)};
    const QZ_GeoPoint ne{c.latitude + d, qz_Coangle(c.longitude + d)};
    status = qz_DegrToMeter(&sw, corner1);
    if (status == QZ_OK) {
        status = qz_DegrToMeter(&ne, corner2);
    }
    return status;
}

uint32_t qz_MiddlePosition(const QZ_GeoPoint* a, const QZ_GeoPoint* b, QZ_GeoPoint* middle) {
    if (Beyond(a->latitude, kMaxLatDeg) || Beyond(b->latitude, kMaxLatDeg)) {
        return QZ_ERR_LATITUDE;
    }
    if (Beyond(a->longitude, 180.0) || Beyond(b->longitude, 180.0)) {
        return QZ_ERR_LONGITUDE;
    }
    middle->latitude = (a->latitude + b->latitude) / 2.0;
    middle->longitude = MiddleLongitude(a->longitude, b->longitude);
    return QZ_OK;
}

// Averages in degrees rather than metres, because Mercator y does not grow evenly with latitude
// and a mean of the y values would give another point.
uint32_t qz_MiddleMMPosition(const QZ_MeterPoint* a, const QZ_MeterPoint* b,
                             QZ_MeterPoint* middle) {
    QZ_GeoPoint ga{};
    QZ_GeoPoint gb{};
    uint32_t status = qz_MeterToDegr(a, &ga);
    if (status == QZ_OK) {
        status = qz_MeterToDegr(b, &gb);
    }
    if (status != QZ_OK) {
        return status;
    }
    QZ_GeoPoint mid{};
    status = qz_MiddlePosition(&ga, &gb, &mid);
    if (status != QZ_OK) {
        return status;
    }
    return qz_DegrToMeter(&mid, middle);
}

uint32_t qz_CalcTimeToGo(float distanceNm, QZ_TimeToGo* out, double speedKn) {
    *out = QZ_TimeToGo{};
    // With an infinite limit Beyond refuses only NaN. The sign of the speed is ignored, but below
    // 0.1 knots the time stays zero and a warning is returned.
    if (Beyond(speedKn, HUGE_VAL) || std::fabs(speedKn) < 0.1) {
        return QZ_WARN_SPEED;
    }
    if (!(distanceNm >= 0.0f)) {
        return QZ_ERR_DISTANCE;  // negative or not a number
    }
    if (distanceNm <= kTiny) {
        return QZ_OK;
    }
    const double hours = distanceNm / std::fabs(speedKn);
    const double whole = std::floor(hours);
    // A float distance over a speed of at least 0.1 knots stays far inside
    // the 64-bit range; saturate anyway rather than convert out of range.
    out->hours = whole >= 9.2e18 ? INT64_MAX : static_cast<int64_t>(whole);
    // The fraction of an hour is split into minutes, then seconds, both rounded down: 25 miles at
    // 10 knots is 2.5 hours, so 2 hours and 30 minutes.
    const double minutes = (hours - whole) * 60.0;
    const double wholeMinutes = std::floor(minutes);
    int mins = static_cast<int>(wholeMinutes);
    int secs = static_cast<int>(std::trunc((minutes - wholeMinutes) * 60.0));
    if (secs >= 60) {
        secs = 0;
        ++mins;
    }
    out->minutes = static_cast<uint8_t>(mins);
    out->seconds = static_cast<uint8_t>(secs);
    return distanceNm > kMaxDistanceNm ? QZ_WARN_FAR : QZ_OK;
}

uint32_t qz_DieselConsumption(double* out, double distanceNm, double speedKn, double factor) {
    if (distanceNm < 0.0) {
        *out = 0.0;
        return QZ_ERR_DISTANCE;
    }
    const double speed = std::fabs(speedKn);
    if (speed >= kTiny && factor < kTiny) {
        *out = 0.0;
        return QZ_ERR_FACTOR;
    }
    *out = std::floor(distanceNm / speed * factor * 0.19 + 0.5);
    // The consumption has already been stored, rounded to a whole number, so this is a warning
    // about a usable result. It takes precedence over the speed warning.
    if (distanceNm > kMaxDistanceNm) {
        return QZ_WARN_FAR;
    }
    return speed < kTiny ? QZ_WARN_SPEED : QZ_OK;
}

// Subtracts the variation and wraps: heading 5 with variation 10 gives 354.999. qz_TrueHead adds
// it back.
float qz_MagHead(double heading, double variation) {
    return static_cast<float>(qz_RoundTo360(heading - variation));
}

float qz_TrueHead(double heading, double variation) {
    return static_cast<float>(qz_RoundTo360(heading + variation));
}

// Flag 0 turns metres into feet, and any other flag turns feet into metres. The converters below
// share this multiply-or-divide pattern, but the direction for flag 0 varies.
double qz_FeetMeters(int flag, double value) {
    return flag == 0 ? value * 3.280839895 : value / 3.280839895;
}

double qz_FathomsMeters(int flag, double value) {
    return flag == 0 ? value * 0.5468066491666667 : value / 0.5468066491666667;
}

// Flag 0 starts from nautical miles here, the first unit in the name, whereas in the feet and
// fathoms converters it ends in the first unit.
double qz_NMilesKilometers(int flag, double value) {
    return flag == 0 ? value * 1.8522700032 : value / 1.8522700032;
}

double qz_NMilesTMiles(int flag, double value) {
    return flag == 0 ? value * 1.1511900425 : value / 1.1511900425;
}

// Flag 0 turns gallons into litres, so 10 gives 37.8501.
double qz_LitersGallons(int flag, double value) {
    return flag == 0 ? value * 3.78501 : value / 3.78501;
}
