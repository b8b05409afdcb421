#include "engine/foundation/geo/orv_nav_math.h"

#include "engine/chartlib/util/qz_nav_math.h"

// The geographic types use the chart library's navigation maths, so that a
// position projected here lands on the same metre as in the chart files.
// The (latitude, longitude) and (x, y) arrays have the layout of the chart
// library's point records.

namespace Orvane::NavMath {

namespace {

const QZ_GeoPoint* Geo(const double degrees[2]) {
    return reinterpret_cast<const QZ_GeoPoint*>(degrees);
}
QZ_GeoPoint* Geo(double degrees[2]) { return reinterpret_cast<QZ_GeoPoint*>(degrees); }
QZ_MeterPoint Metres(const int32_t p[2]) { return QZ_MeterPoint{p[0], p[1]}; }

void Store(const QZ_MeterPoint& p, int32_t out[2]) {
    out[0] = p.x;
    out[1] = p.y;
}

}  // namespace

uint32_t DegrToMeter(const double degrees[2], double* x, double* y) {
    return qz_DegrToMeterDouble(Geo(degrees), x, y);
}

uint32_t MeterToDegr(double degrees[2], double x, double y) {
    return qz_MeterToDegrDouble(Geo(degrees), x, y);
}

uint32_t CalcDistance(const double from[2], const double to[2], float* nm, double course) {
    return qz_CalcDistance(Geo(from), Geo(to), nm, course);
}

double RoundTo360(double degrees) { return qz_RoundTo360(degrees); }

uint32_t PolarToGeographic(const int32_t start[2], int32_t end[2], float nm, float bearing) {
    QZ_MeterPoint out = Metres(end);
    const uint32_t status = qz_PolarToGeographic(Metres(start), &out, nm, bearing);
    if (status == kNavOk) Store(out, end);
    return status;
}

uint32_t MiddleMMPosition(const int32_t a[2], const int32_t b[2], int32_t middle[2]) {
    const QZ_MeterPoint pa = Metres(a), pb = Metres(b);
    QZ_MeterPoint out = Metres(middle);
    const uint32_t status = qz_MiddleMMPosition(&pa, &pb, &out);
    if (status == kNavOk) Store(out, middle);
    return status;
}

uint32_t DistCorrection(float* factor, double latitude) {
    return qz_DistCorrection(factor, latitude);
}

}  // namespace Orvane::NavMath
