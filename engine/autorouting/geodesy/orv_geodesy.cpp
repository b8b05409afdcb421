/*
 * Solves range, bearing, forward-position and leg-projection problems on a sphere, for points in
 * semicircles or radians. Where radians are needed, semicircles become doubles for the flat-earth
 * formulas and floats for the framework's great-circle routines; computed positions return through
 * ToSemicircles after a finiteness check. Several functions just forward to the framework, while
 * the others work on unit vectors or a local plane. Nothing is kept here between calls.
 */
#include "engine/autorouting/geodesy/orv_geodesy.h"

#include <cmath>

#include "engine/platform/mth/geo_posn_chk.h"
#include "engine/platform/mth/mth_angle.h"
#include "engine/platform/mth/utl_ll_xyz.h"
#include "engine/storage/geo/geo_frmwk_sc.h"

namespace {

constexpr double kEarthRadiusM = 6378137.0;
constexpr double kSemicirclesToRadians = 1.462918079267163e-9;  // pi / 2^31
constexpr double kRadiansToSemicircles = 683565275.5764301;     // 2^31 / pi
constexpr double kPi = 3.14159265358979323846;
// 0.1 m on the sphere: closer to a pole of the leg's circle the foot is the leg start.
constexpr double kPoleOfLegSine = 1.567855942887398e-8;

posn_type ToRadians(const scposn_type_& p) {
    return {p.lat * kSemicirclesToRadians, p.lon * kSemicirclesToRadians};
}

sposn_type ToRadiansSingle(const scposn_type_& p) {
    return {static_cast<float>(p.lat * kSemicirclesToRadians),
            static_cast<float>(p.lon * kSemicirclesToRadians)};
}

// Truncated toward zero; +pi wraps to the same meridian at -2^31.
int32_t ToSemicircles(double radians) {
    // The 64-bit step holds values at or past 2^31, which a direct conversion to int32_t could not
    // represent. NaN and infinity have no integer value either, so callers must test for them
    // first.
    const auto value = static_cast<int64_t>(radians * kRadiansToSemicircles);
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

void SetUnset(scposn_type_* end) {
    end->lat = kORVUnsetSemicircles;
    end->lon = kORVUnsetSemicircles;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The output must not overlap an input, because out[0] is written before a[0] and b[0] are last
// read.
void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Brings an angle into (-pi, pi]. The remainder can land on -pi itself, which is moved to +pi.
// From 179.5 E to 179.5 W the difference of -359 degrees becomes +1, the short way across the
// antimeridian.
double ReduceAngle(double a) {
    a = std::remainder(a, 2.0 * kPi);
    return a <= -kPi ? a + 2.0 * kPi : a;
}

}  // namespace

float ORV_fe_rng_brg_d(const scposn_type_* a, const scposn_type_* b, float* range, float* bearing) {
    if (a == nullptr || b == nullptr) return 0.0f;
    const posn_type p1 = ToRadians(*a);
    const posn_type p2 = ToRadians(*b);
    const double north = (p2.lat - p1.lat) * kEarthRadiusM;
    // Meridians converge toward the poles, so the longitude difference is scaled by the cosine of
    // the mean latitude.
    const double east =
        ReduceAngle(p2.lon - p1.lon) * kEarthRadiusM * std::cos((p1.lat + p2.lat) / 2.0);
    const auto length = static_cast<float>(std::sqrt(north * north + east * east));
    double dirEast = 0.0;
    double dirNorth = 1.0;
    // Under 5 mm the direction stays at its preset (0, 1), giving a bearing of 0 and avoiding a
    // division by zero for equal points. The small length is still reported as the range.
    if (!(length < 0.005f)) {
        dirEast = east / length;
        dirNorth = north / length;
    }
    // East is passed first, so the angle grows clockwise from north: east 1, north 0 gives pi/2.
    const auto result = static_cast<float>(MTH_atan4_d(&dirEast, &dirNorth));
    if (range != nullptr) *range = length;
    if (bearing != nullptr) *bearing = result;
    return result;
}

void ORV_gc_rng_brg(const scposn_type_* a, const scposn_type_* b, float* range,
                    float* initialBearing, float* finalBearing) {
    if (a == nullptr || b == nullptr || range == nullptr) return;
    const sposn_type p1 = ToRadiansSingle(*a);
    const sposn_type p2 = ToRadiansSingle(*b);
    float start[2] = {0.0f, 1.0f};
    float end[2] = {0.0f, 1.0f};
    frmwk_sc_calc_gc_dst_brng(&p1, &p2, range, start, end);
    // Element 0 of a direction is its east part and element 1 its north part.
    if (initialBearing != nullptr) *initialBearing = MTH_atan4_s(&start[0], &start[1]);
    if (finalBearing != nullptr) *finalBearing = MTH_atan4_s(&end[0], &end[1]);
}

void orv_gc_rng_brg(const sposn_type* a, const sposn_type* b, float* range, float* startDirection,
                    float* endDirection) {
    frmwk_sc_calc_gc_dst_brng(a, b, range, startDirection, endDirection);
}

void ORV_geodesic(const scposn_type_* a, const scposn_type_* b, float* range, float* bearing) {
    frmwk_sc_calc_prc_dst_brng(a, b, range, bearing);
}

// Builds a frame at the start: S points to the position, N and E along the surface, and D mixes N
// and E by the bearing. A point at arc theta is then S cos(theta) + D sin(theta). The arc is
// walked twice, because the correction needs a first estimate of the end.
void ORV_lat_lon(const scposn_type_* start, scposn_type_* end, float distance, float bearing) {
    if (start == nullptr || end == nullptr) return;
    if (!std::isfinite(distance) || !std::isfinite(bearing)) {
        SetUnset(end);
        return;
    }
    const sposn_type s = ToRadiansSingle(*start);
    float S[3];
    UTL_ll_xyz(&s, S);
    float N[3];
    float E[3];
    orv_nrth_east(S, N, E);
    const float cb = std::cos(bearing);
    const float sb = std::sin(bearing);
    float D[3];
    for (int i = 0; i < 3; ++i) D[i] = N[i] * cb + E[i] * sb;
    auto along = [&](float theta, float P[3]) {
        const float c = std::cos(theta);
        const float sn = std::sin(theta);
        for (int i = 0; i < 3; ++i) P[i] = S[i] * c + D[i] * sn;
    };
    // Arc length in radians: 111120 m gives about 0.017422.
    const float theta0 = static_cast<float>(distance / kEarthRadiusM);
    float P[3];
    along(theta0, P);
    const float sinTheta = std::sin(theta0);
    const float cosTheta = std::cos(theta0);
    // The correction depends on the z components of the start and of the first end point, so it
    // can be computed only after the first walk. It shortens or lengthens the arc, never the
    // direction D.
    const float theta1 =
        theta0 - frmwk_sc_math_perturb(&S[2], &P[2], &sinTheta, &cosTheta, &theta0);
    along(theta1, P);
    sposn_type e{};
    UTL_xyz_ll(P, &e);
    if (!std::isfinite(e.lat) || !std::isfinite(e.lon)) {
        SetUnset(end);
        return;
    }
    end->lat = ToSemicircles(e.lat);
    end->lon = ToSemicircles(e.lon);
}

void ORV_lat_lon_fe(const scposn_type_* start, scposn_type_* end, float distance, float bearing) {
    if (start == nullptr || end == nullptr) return;
    if (!std::isfinite(distance) || !std::isfinite(bearing)) {
        SetUnset(end);
        return;
    }
    const posn_type s = ToRadians(*start);
    posn_type p{};
    // The latitude may pass 90 degrees here; GEO_posn_chk brings it back over the pole below, so
    // it has to run before the conversion to semicircles.
    p.lat = s.lat + std::cos(static_cast<double>(bearing)) * distance / kEarthRadiusM;
    // The parallel's radius is taken at the new latitude. It reaches zero at a pole and turns
    // negative past it, so the floor of 1 m keeps the divisor positive.
    p.lon = s.lon + std::sin(static_cast<double>(bearing)) * distance /
                        std::fmax(std::cos(p.lat) * kEarthRadiusM, 1.0);
    GEO_posn_chk(&p);
    if (!std::isfinite(p.lat) || !std::isfinite(p.lon)) {
        SetUnset(end);
        return;
    }
    end->lat = ToSemicircles(p.lat);
    end->lon = ToSemicircles(p.lon);
}

void ORV_lat_lon_auto(const scposn_type_* start, scposn_type_* end, float distance, float bearing) {
    // A NaN distance fails this comparison and goes to ORV_lat_lon, which writes the unset
    // position. The limit itself still counts as flat.
    if (distance <= kORVFlatEarthLimitM) {
        ORV_lat_lon_fe(start, end, distance, bearing);
    } else {
        ORV_lat_lon(start, end, distance, bearing);
    }
}

// Splits the point into a part along the leg's normal n and a part in the leg's plane; the latter,
// scaled to unit length, is the foot. The formulas rely on n having unit length. A missing input
// returns a zero foot and leaves the projection untouched.
sposn_type ORV_project(const sposn_type* start, const sposn_type* end, const sposn_type* point,
                       ORV_projection_type* projection) {
    sposn_type foot{};
    if (start == nullptr || end == nullptr || point == nullptr) return foot;
    const posn_type a{start->lat, start->lon};
    const posn_type b{end->lat, end->lon};
    const posn_type c{point->lat, point->lon};
    double A[3];
    double B[3];
    double C[3];
    UTL_ll_xyz_d(&a, A);
    UTL_ll_xyz_d(&b, B);
    UTL_ll_xyz_d(&c, C);
    double n[3];
    UTL_cmpt_nrml_d(A, B, n);
    // s is the sine of the angle between the point and the leg's plane, and the length of C x n is
    // its cosine. Using both keeps the angle accurate near the leg as well as near its pole.
    double s = Dot(C, n);
    double cross[3];
    Cross(C, n, cross);
    double cosine = std::sqrt(Dot(cross, cross));
    const double distance = MTH_atan4_d(&s, &cosine) * kEarthRadiusM;
    double F[3];
    // Near the pole of the circle every foot is equally close and the division would blow up, so
    // the leg start serves as the foot. Status then comes out as 1, while the distance is still
    // the real one.
    if (cosine < kPoleOfLegSine) {
        for (int i = 0; i < 3; ++i) F[i] = A[i];
    } else {
        for (int i = 0; i < 3; ++i) F[i] = (C[i] - s * n[i]) / cosine;
    }
    double fa[3];
    double fb[3];
    Cross(F, A, fa);
    Cross(F, B, fb);
    uint8_t status = 1;
    // A positive product means that the start lies ahead of the foot. On an equator leg from 0 to
    // 1 E, a foot at 0.5 W gives sin(0.5 degrees) and status 0; a foot at 1.5 E gives sin(-0.5
    // degrees) against the end and status 2.
    if (Dot(fa, n) > 0.0) {
        status = 0;
    } else if (Dot(fb, n) < 0.0) {
        status = 2;
    }
    posn_type f{};
    UTL_xyz_ll_d(F, &f);
    foot = {static_cast<float>(f.lat), static_cast<float>(f.lon)};
    if (projection != nullptr) {
        projection->status = status;
        projection->foot = foot;
        projection->distance = static_cast<float>(distance);
    }
    return foot;
}

void ORV_project_2d(const float* start, const float* end, const float* point, double k,
                    ORV_projection_type* projection) {
    if (start == nullptr || end == nullptr || point == nullptr || projection == nullptr) return;
    // The no-projection result is stored first, so the early return below leaves status 3, the
    // point itself as foot and a huge distance.
    projection->status = 3;
    projection->foot = {point[0], point[1]};
    projection->distance = 1.0e25f;
    const double d[2] = {static_cast<double>(end[0]) - start[0],
                         (static_cast<double>(end[1]) - start[1]) * k};
    const double w[2] = {static_cast<double>(point[0]) - start[0],
                         static_cast<double>(point[1]) * k - static_cast<double>(start[1]) * k};
    const double dd = d[0] * d[0] + d[1] * d[1];
    // Coincident ends would divide by dd = 0, and a zero k could not be undone when the foot's
    // longitude is scaled back.
    if (k == 0.0 || dd == 0.0 || !std::isfinite(dd)) return;
    // Fraction of the leg at which the foot falls: 0.5 is the middle, and 1.5 gives status 2 with
    // a foot half a leg past the end.
    const double r = (w[0] * d[0] + w[1] * d[1]) / dd;
    projection->status = r < 0.0 ? 0 : (r > 1.0 ? 2 : 1);
    projection->foot.lat = static_cast<float>(start[0] + r * d[0]);
    projection->foot.lon = static_cast<float>((static_cast<double>(start[1]) * k + r * d[1]) / k);
    // Perpendicular distance in metres, positive to the left of the leg (the
    // great-circle projection's side of its normal).
    projection->distance =
        static_cast<float>((d[1] * w[0] - d[0] * w[1]) / std::sqrt(dd) * kEarthRadiusM);
}

void orv_fe_rng_brg(const sposn_type* a, const sposn_type* b, float* range, float* direction) {
    frmwk_sc_calc_fe_dst_brng(a, b, range, direction);
}

uint64_t ORV_cmpt_dst_sq(const scposn_type_* a, const scposn_type_* b, int32_t cosineQ31,
                         const int32_t* sineQ31) {
    if (a == nullptr || b == nullptr) return 0;
    // Unsigned subtraction wraps modulo 2^32, so longitudes 2^31 - 1 and -2^31 differ by 1 and not
    // by almost a full turn.
    const auto dlat =
        static_cast<int32_t>(static_cast<uint32_t>(b->lat) - static_cast<uint32_t>(a->lat));
    const auto dlon =
        static_cast<int32_t>(static_cast<uint32_t>(b->lon) - static_cast<uint32_t>(a->lon));
    int64_t c = cosineQ31;
    if (sineQ31 != nullptr) {
        // First-order step cos(x + d) = cos x - d sin x over the latitude difference; the factor
        // pi turns semicircles into radians at Q31 scale.
        const auto change =
            static_cast<float>((static_cast<int64_t>(dlat) * *sineQ31) >> 31) * 3.1415927f;
        c -= static_cast<int64_t>(change);
    }
    const auto e =
        static_cast<int32_t>(static_cast<uint32_t>((static_cast<int64_t>(dlon) * c) >> 31));
    // Each square is at most 2^62, so the sum fits in 64 bits.
    return static_cast<uint64_t>(static_cast<int64_t>(e) * e) +
           static_cast<uint64_t>(static_cast<int64_t>(dlat) * dlat);
}

void ORV_cmpt_gc_ilat(const double* normal, scposn_type_* position) {
    if (normal == nullptr || position == nullptr) return;
    const auto lon = static_cast<float>(position->lon * kSemicirclesToRadians);
    // A point on the circle is perpendicular to the normal, which gives tan(lat) = -(n0 cos lon +
    // n1 sin lon) / n2.
    const double f = std::cos(lon) * normal[0] + std::sin(lon) * normal[1];
    float t = 0.0f;
    // With no z component the circle runs through the poles; the huge tangent yields 90 degrees
    // north or south.
    if (normal[2] == 0.0) {
        t = f >= 0.0 ? 1.0e25f : -1.0e25f;
    } else {
        t = static_cast<float>(-f / normal[2]);
    }
    const float lat = std::atan(t);
    // A NaN in the normal ends here and the old latitude stays.
    if (!std::isfinite(lat)) return;
    position->lat = ToSemicircles(lat);
}

// For (east, north) pairs the result is positive when v lies clockwise of u: north (0, 1) with
// east (1, 0) gives 1.
float orv_crs(const float* u, const float* v) { return u[1] * v[0] - u[0] * v[1]; }

float orv_dot(const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1]; }

void orv_displacement(const sposn_type* a, const sposn_type* b, float* eastNorth) {
    frmwk_sc_calc_dsplmnt(a, b, eastNorth);
}

void orv_nrth_east(const float* xyz, float* north, float* east) {
    frmwk_sc_calc_nrth_east_vects(xyz, north, east);
}
