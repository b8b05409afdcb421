#include "engine/storage/geo/geo_distance.h"

#include <cmath>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/mth/mth_angle.h"
#include "engine/platform/mth/mth_vector.h"
#include "engine/platform/mth/utl_ll_xyz.h"
#include "engine/storage/geo/geo_line.h"
#include "engine/storage/geo/geo_math.h"

namespace Velmarsh::Razurarez::Semicircles {

namespace {

constexpr float kEarthRadiusM = 6378137.0f;
// Beyond 60 nautical miles the flat earth gives way to the great circle.
constexpr float kFlatEarthLimitM = 111120.0f;
// Below this range there is no direction to speak of; north is reported.
constexpr float kNoDirectionM = 0.05f;
// At a pole the local east is undefined.
constexpr float kPoleRadius = 3.9196398e-6f;

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

struct FlatEarth {
    float east;
    float north;
};

FlatEarth flat_earth(const sposn_type& a, const sposn_type& b) {
    const float north = (b.lat - a.lat) * kEarthRadiusM;
    const float dlon = b.lon - a.lon;
    const float wrapped = MTH_mod_s(&dlon);
    const float mean_lat = (a.lat + b.lat) / 2.0f;
    const float scale = static_cast<float>(std::cos(static_cast<double>(mean_lat)) * static_cast<double>(kEarthRadiusM));
    return FlatEarth{wrapped * scale, north};
}

void flat_range_and_direction(const FlatEarth& fe, float& range, float dir[2]) {
    range = std::sqrt(fe.east * fe.east + fe.north * fe.north);
    if (range < kNoDirectionM) {
        dir[0] = 0.0f;
        dir[1] = 1.0f;
    } else {
        dir[0] = fe.east / range;
        dir[1] = fe.north / range;
    }
}

sposn_type to_radians(const scposn_type_& p) {
    sposn_type out{};
    UTL_cnvt(&out, &p, UTL_SPOSN_UNITS, 1);
    return out;
}

}  // namespace

uint32_t Distance::CalculateMagnitude(const Point& a, const Point& b) {
    // The 32-bit sum of the latitudes, halved: the mean latitude whose
    // cosine scales the longitude leg.
    const int32_t mid = wrap(static_cast<int64_t>(a.latitude) + b.latitude) / 2;
    int32_t c = Math::FixedSin(wrap(static_cast<int64_t>(mid) + (1 << 30)));
    if (c == 0) {
        c = 1;
    }
    const int64_t dlon = wrap(static_cast<int64_t>(b.longitude) - a.longitude);
    const int64_t dx = static_cast<int32_t>((dlon * c) >> 31);
    const int64_t dy = wrap(static_cast<int64_t>(b.latitude) - a.latitude);
    return Math::FixedSquareRoot(static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy));
}

double Distance::Calculate(const Point& a, const Point& b) {
    float length = 0.0f;
    float bearing = 0.0f;
    CalculatePreciseLengthAndBearing(scposn_type_{a.latitude, a.longitude}, scposn_type_{b.latitude, b.longitude},
                                     length, bearing);
    return length;
}

void Distance::CalculatePreciseLengthAndBearing(const scposn_type_& a, const scposn_type_& b, float& length,
                                                float& bearing) {
    const sposn_type ra = to_radians(a);
    const sposn_type rb = to_radians(b);
    float range = 0.0f;
    float start_dir[2];
    float end_dir[2];
    CalculateGreatCircleRangeAndBearing(ra, rb, range, start_dir, end_dir);
    length = range;
    if (bearing != kNoBearing) {
        bearing = MTH_atan4_s(&start_dir[0], &start_dir[1]);
    }
}

void Distance::CalculateGreatCircleRangeAndBearing(const sposn_type& a, const sposn_type& b, float& range,
                                                   float startDir[2], float endDir[2]) {
    float dir[2];
    flat_range_and_direction(flat_earth(a, b), range, dir);
    if (range <= kFlatEarthLimitM) {
        startDir[0] = endDir[0] = dir[0];
        startDir[1] = endDir[1] = dir[1];
        return;
    }
    float u[3];
    float v[3];
    UTL_ll_xyz(&a, u);
    UTL_ll_xyz(&b, v);
    const float cos_s = MTH_dot_s(u, v);
    float n[3];
    MTH_crs_s(u, v, n);
    const float sin_s = std::sqrt(MTH_dot_s(n, n));
    const float s = MTH_atan4_s(&sin_s, &cos_s);
    range = (s + Math::Perturb(u[2], v[2], sin_s, cos_s, s)) * kEarthRadiusM;

    float north_u[3];
    float east_u[3];
    float north_v[3];
    float east_v[3];
    CalculateNorthEastVectors(u, north_u, east_u);
    CalculateNorthEastVectors(v, north_v, east_v);
    startDir[0] = MTH_dot_s(v, east_u) / sin_s;
    startDir[1] = MTH_dot_s(v, north_u) / sin_s;
    endDir[0] = -MTH_dot_s(u, east_v) / sin_s;
    endDir[1] = -MTH_dot_s(u, north_v) / sin_s;
}

void Distance::CalculateFlatEarthRangeAndBearing(const sposn_type& a, const sposn_type& b, float& range,
                                                 float dir[2]) {
    flat_range_and_direction(flat_earth(a, b), range, dir);
}

void Distance::CalculateDisplacement(const sposn_type& a, const sposn_type& b, float out[2]) {
    const FlatEarth fe = flat_earth(a, b);
    out[0] = fe.east;
    out[1] = fe.north;
}

void Distance::CalculateNorthEastVectors(const float xyz[3], float north[3], float east[3]) {
    const float r2 = 1.0f - xyz[2] * xyz[2];
    const float r = r2 < 0.0f ? 0.0f : std::sqrt(r2);
    if (r2 < 0.0f || r < kPoleRadius) {
        east[0] = 1.0f;
        east[1] = 0.0f;
        east[2] = 0.0f;
        north[0] = 0.0f;
        north[1] = xyz[2];
        north[2] = 0.0f;
        return;
    }
    east[0] = -xyz[1] / r;
    east[1] = xyz[0] / r;
    east[2] = 0.0f;
    north[0] = -xyz[2] * xyz[0] / r;
    north[1] = -xyz[2] * xyz[1] / r;
    north[2] = r;
}

uint32_t Distance::ShortestPointLineDistance(const Point& p, const Points& points, Point& closest, uint32_t& segment,
                                             int32_t cosLat) {
    segment = 0;
    uint32_t best = UINT32_MAX;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point q = Line(points[i], points[i + 1]).GetClosestPoint(p, cosLat);
        const uint32_t d = CalculateMagnitude(q, p);
        if (d < best) {
            best = d;
            closest = q;
            segment = static_cast<uint32_t>(i);
        }
    }
    return best;
}

}  // namespace Velmarsh::Razurarez::Semicircles
