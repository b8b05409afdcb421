#include "engine/foundation/geo/orv_nav_math.h"

#include <cmath>

namespace Orvane::NavMath {

namespace {

// Distance-correction factors for the whole degrees of latitude 0..83: the
// ratio of true to nominal length of a minute of longitude there.
const double kLatTable[84] = {
    1.0015, 1.0013, 1.0007, 0.9998, 0.9987, 0.9972, 0.9954, 0.9934, 0.9910, 0.9883, 0.9853, 0.9821,
    0.9785, 0.9746, 0.9704, 0.9660, 0.9612, 0.9562, 0.9508, 0.9452, 0.9393, 0.9331, 0.9266, 0.9198,
    0.9128, 0.9055, 0.8979, 0.8900, 0.8819, 0.8735, 0.8648, 0.8559, 0.8467, 0.8373, 0.8276, 0.8176,
    0.8074, 0.7970, 0.7863, 0.7754, 0.7642, 0.7529, 0.7413, 0.7294, 0.7174, 0.7051, 0.6926, 0.6798,
    0.6669, 0.6537, 0.6404, 0.6268, 0.6131, 0.5992, 0.5851, 0.5709, 0.5565, 0.5419, 0.5271, 0.5122,
    0.4972, 0.4817, 0.4661, 0.4503, 0.4345, 0.4185, 0.4025, 0.3863, 0.3701, 0.3537, 0.3373, 0.3208,
    0.3043, 0.2876, 0.2709, 0.2542, 0.2374, 0.2206, 0.2037, 0.1868, 0.1698, 0.1529, 0.1359, 0.1189,
};

double WrapLon180(double lon) {
    lon = std::fmod(lon, 360.0);
    if (lon > 180.0) {
        lon -= 360.0;
    } else if (lon < -180.0) {
        lon += 360.0;
    }
    return lon;
}

// Metres to the nearest whole metre; the inputs are bounded by the
// projection limits, so the result fits.
int32_t RoundM(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

uint32_t DegrToMeter(const double degrees[2], double* x, double* y) {
    const double lat = degrees[0];
    if (!(std::fabs(lat) <= kMaxLatDeg)) {
        *y = 0.0;
        return kNavBadLatitude;
    }
    *y = kRadiusM * std::log(std::tan((std::atan(std::tan(lat / kDegPerRad) / kLatCorrection) + kHalfPi) * 0.5));
    *x = degrees[1] * kHalfWorldM / 180.0;
    return kNavOk;
}

uint32_t MeterToDegr(double degrees[2], double x, double y) {
    if (!(std::fabs(y) < kMaxNorthingM)) {
        degrees[0] = 0.0;
        return kNavBadLatitude;
    }
    if (y == 0.0) {
        degrees[0] = 0.0;
    } else {
        degrees[0] =
            std::atan(std::tan(2.0 * std::atan(std::exp(y / kRadiusM)) - kHalfPi) * kLatCorrection) * kDegPerRad;
    }
    if (x < -kHalfWorldM) {
        x += kWorldM;
    } else if (x > kHalfWorldM) {
        x -= kWorldM;
    }
    degrees[1] = x * 180.0 / kHalfWorldM;
    return kNavOk;
}

uint32_t CalcDistance(const double from[2], const double to[2], float* nm, double course) {
    if (!(std::fabs(from[0]) <= kMaxLatDeg && std::fabs(to[0]) <= kMaxLatDeg)) {
        *nm = 0.0f;
        return kNavBadLatitude;
    }
    if (!(std::fabs(from[1]) <= 180.0 && std::fabs(to[1]) <= 180.0)) {
        *nm = 0.0f;
        return kNavBadLongitude;
    }
    if (!(std::fabs(course) <= 360.0)) {
        *nm = 0.0f;
        return kNavBadCourse;
    }
    const double c = course / kDegPerRad;
    if (std::fabs(std::fabs(course - 180.0) - 90.0) > 5.0) {
        *nm = static_cast<float>(std::fabs((to[0] - from[0]) * 60.0 / std::cos(c)));
    } else {
        const double dLon = WrapLon180(to[1] - from[1]);
        const double meanLat = (from[0] + to[0]) / 2.0 / kDegPerRad;
        *nm = static_cast<float>(std::fabs(std::cos(meanLat) * dLon * 60.0 / std::sin(c)));
    }
    return kNavOk;
}

double RoundTo360(double degrees) {
    double r = std::fmod(degrees, 359.999);
    if (r < 0.0) {
        r += 359.999;
    }
    return r;
}

uint32_t PolarToGeographic(const int32_t start[2], int32_t end[2], float nm, float bearing) {
    if (std::fabs(static_cast<double>(start[1])) > kMaxNorthingM) {
        return kNavBadLatitude;
    }
    if (std::fabs(static_cast<double>(start[0])) > kHalfWorldM) {
        return kNavBadLongitude;
    }
    if (!(std::fabs(bearing) <= 360.0f)) {
        return kNavBadCourse;
    }
    if (!(nm >= 0.0f && nm <= 21600.0f)) {
        return kNavBadDistance;
    }
    double from[2];
    if (MeterToDegr(from, start[0], start[1]) != kNavOk) {
        return kNavBadLatitude;
    }
    const double b = bearing / kDegPerRad;
    const double lat = from[0] + nm * std::cos(b) / 60.0;
    if (std::fabs(lat) > kMaxLatDeg) {
        return kNavBadLatitude;
    }
    // Mean-latitude sailing: the departure is measured at the mean latitude.
    const double meanLat = (from[0] + lat) / 2.0 / kDegPerRad;
    const double lon = WrapLon180(from[1] + nm * std::sin(b) / (60.0 * std::cos(meanLat)));
    const double to[2] = {lat, lon};
    double x = 0.0;
    double y = 0.0;
    if (DegrToMeter(to, &x, &y) != kNavOk) {
        return kNavBadLatitude;
    }
    end[0] = RoundM(x);
    end[1] = RoundM(y);
    return kNavOk;
}

uint32_t MiddleMMPosition(const int32_t a[2], const int32_t b[2], int32_t middle[2]) {
    if (std::fabs(static_cast<double>(a[0])) > kHalfWorldM || std::fabs(static_cast<double>(b[0])) > kHalfWorldM) {
        return kNavBadLongitude;
    }
    double da[2];
    double db[2];
    if (MeterToDegr(da, a[0], a[1]) != kNavOk || MeterToDegr(db, b[0], b[1]) != kNavOk) {
        return kNavBadLatitude;
    }
    const double lat = (da[0] + db[0]) / 2.0;
    double lon = (da[1] + db[1]) / 2.0;
    if (std::fabs(da[1] - db[1]) > 180.0 && (da[1] < 0.0) != (db[1] < 0.0)) {
        lon = WrapLon180(lon + 180.0);
    }
    const double deg[2] = {lat, lon};
    double x = 0.0;
    double y = 0.0;
    if (DegrToMeter(deg, &x, &y) != kNavOk) {
        return kNavBadLatitude;
    }
    middle[0] = RoundM(x);
    middle[1] = RoundM(y);
    return kNavOk;
}

uint32_t DistCorrection(float* factor, double latitude) {
    const double a = std::fabs(latitude);
    if (!(a <= kMaxLatDeg)) {
        *factor = 0.0f;
        return kNavBadLatitude;
    }
    const int index = static_cast<int>(a + 0.5);
    *factor = static_cast<float>(kLatTable[index > 83 ? 83 : index]);
    return kNavOk;
}

}  // namespace Orvane::NavMath
