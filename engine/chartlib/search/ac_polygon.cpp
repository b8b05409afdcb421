#include "engine/chartlib/search/ac_polygon.h"

#include <cmath>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/search/ac_vector_ops.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/util/ut_number.h"

namespace {

constexpr double kDegPerRad = 57.29577951308;
constexpr double kNmPerMetre = 0.0005399567889980972;
constexpr double kMaxAreaLengthNm = 21600.0;
// The corners lie on the diagonals of the corridor's half-width square:
// atan(k / k) in degrees.
constexpr double kDiagonalDeg = 45.0;

// A length in nautical miles rounded to two decimals the way the area has
// always been built: formatted and read back. False when it cannot be
// formatted (not a number, infinite) or lies outside 0..21600.
bool RoundedLength(double nm, double* out) {
    char text[kUtRealTextCapacity];
    if (ut_sprintf(text, "% 2.2f", nm) == 0) return false;
    *out = ut_atof(text);
    return *out >= 0.0 && *out <= kMaxAreaLengthNm;
}

double Diff(int32_t a, int32_t b) { return static_cast<double>(static_cast<int64_t>(a) - b); }

}  // namespace

uint32_t ac_GetRouteRefArea(const ac_route_leg_tag* leg, ac_polygon_tag* corridor) {
    const double k = qz_NMilesKilometers(1, leg->widthM / 1000.0);
    float bearing = 0.0f;
    uint32_t status = qz_RouteAngle(&leg->start, &leg->end, &bearing);
    if (ch2_IsError(status)) return status;
    const float d = std::sqrt(static_cast<float>(k * k + k * k));

    struct Corner {
        const CH2_Point* from;
        double offsetDeg;
    };
    const Corner corners[4] = {{&leg->end, -kDiagonalDeg},
                               {&leg->end, kDiagonalDeg},
                               {&leg->start, 180.0 - kDiagonalDeg},
                               {&leg->start, 180.0 + kDiagonalDeg}};
    for (int i = 0; i < 4; ++i) {
        const float b = static_cast<float>(qz_RoundTo360(bearing + corners[i].offsetDeg));
        status = qz_PolarToGeographic(*corners[i].from, &corridor->points[i], d, b);
        if (ch2_IsError(status)) return status;
    }
    corridor->count = 4;
    return status;
}

uint32_t ac_GetGenericRefArea(const ac_generic_area_tag* area, ac_polygon_tag* out) {
    double front = 0.0;
    double half = 0.0;
    double back = 0.0;
    if (!RoundedLength(area->frontLengthM * kNmPerMetre, &front) ||
        !RoundedLength(area->widthM * 0.5 * kNmPerMetre, &half) ||
        !RoundedLength(area->backLengthM * kNmPerMetre, &back))
        return AC_ERR_AREA_LENGTH;

    QZ_GeoPoint origin{};
    uint32_t status = qz_MeterToDegr(&area->point, &origin);
    if (ch2_IsError(status)) return status;

    const double f = front / 60.0;
    const double h = half / 60.0;
    const double b = back / 60.0;
    const double t = std::tan(area->apertureDeg / 2.0 / kDegPerRad);
    // (north, east) offsets in degrees; unrotated, the front points east.
    double p[4][2] = {{f * t, f}, {-f * t, f}, {-h, -b}, {h, -b}};

    const double heading = area->headingDeg;
    const double turn = heading <= 90.0 ? -(90.0 - heading) : -(360.0 - (heading - 90.0));
    for (auto& corner : p) ac_Position_Rotate(corner, turn);
    const double pn = p[3][0];
    const double pe = p[3][1];
    for (auto& corner : p)
        ac_Position_Translate(corner, origin.latitude - pn / 4.0,
                              qz_Coangle(origin.longitude - pe / 4.0));

    out->count = 4;
    for (int i = 0; i < 4; ++i) {
        const QZ_GeoPoint g{p[i][0], p[i][1]};
        status = qz_DegrToMeter(&g, &out->points[i]);
        if (ch2_IsError(status)) return status;
    }
    return status;
}

int ac_LineIntersectsLine(const ac_segment_tag* a, const ac_segment_tag* b) {
    // Differences are formed exactly and only then rounded to single
    // precision: map metres need more bits than a float holds.
    const float ax = static_cast<float>(Diff(a->x2, a->x1));
    const float ay = static_cast<float>(Diff(a->y2, a->y1));
    const float bx = static_cast<float>(Diff(b->x2, b->x1));
    const float by = static_cast<float>(Diff(b->y2, b->y1));
    const float ox = static_cast<float>(Diff(a->x1, b->x1));
    const float oy = static_cast<float>(Diff(a->y1, b->y1));
    const float denom = by * ax - bx * ay;
    if (denom == 0.0f) return 0;
    const float ua = (bx * oy - by * ox) / denom;
    const float ub = (ax * oy - ay * ox) / denom;
    return ua >= 0.0f && ua <= 1.0f && ub >= 0.0f && ub <= 1.0f ? 1 : 0;
}
