#include "engine/storage/geo/geo_distance.h"

#include <cmath>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/mth/mth_angle.h"
#include "engine/storage/geo/geo_line.h"
#include "engine/storage/geo/geo_math.h"

namespace Velmarsh::Razurarez::Semicircles {

namespace {

constexpr float kEarthRadiusM = 6378137.0f;
constexpr double kEarthRadiusMd = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
// Below this range there is no direction to speak of; north is reported.
constexpr float kNoDirectionM = 0.05f;
// At a pole the local east is undefined.
constexpr float kPoleRadius = 3.9196398e-6f;

int32_t wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

struct FlatEarth {
    float east;
    float north;
};

FlatEarth flat_earth(const sposn_type& a, const sposn_type& b) {
    const float north = (b.lat - a.lat) * kEarthRadiusM;
    const float dlon = b.lon - a.lon;
    const float wrapped = MTH_mod_s(&dlon);
    const float mean_lat = (a.lat + b.lat) / 2.0f;
    const float scale = static_cast<float>(std::cos(static_cast<double>(mean_lat)) *
                                           static_cast<double>(kEarthRadiusM));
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

struct Vector {
    double x;
    double y;
    double z;
};

Vector unit_vector(const sposn_type& p) {
    const double lat = p.lat;
    const double lon = p.lon;
    return Vector{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

double dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The unit {east, north} direction of travel at `from` towards `to`, from
// the component of `to` across `from`'s local east and north.
void travel_direction(const Vector& from, const Vector& to, double sign, float dir[2]) {
    const double r = std::hypot(from.x, from.y);
    double east = 0.0;
    double north = 0.0;
    if (r < kPoleRadius) {
        // At a pole east is taken along the x axis and north along y (times
        // the pole's z), as CalculateNorthEastVectors takes them.
        east = to.x;
        north = to.y * from.z;
    } else {
        east = (-from.y * to.x + from.x * to.y) / r;
        north = (-from.z * from.x * to.x - from.z * from.y * to.y) / r + r * to.z;
    }
    const double length = std::hypot(east, north);
    if (length == 0.0) {
        dir[0] = 0.0f;
        dir[1] = 1.0f;
        return;
    }
    dir[0] = static_cast<float>(sign * east / length);
    dir[1] = static_cast<float>(sign * north / length);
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
    CalculatePreciseLengthAndBearing(scposn_type_{a.latitude, a.longitude},
                                     scposn_type_{b.latitude, b.longitude}, length, bearing);
    return length;
}

void Distance::CalculatePreciseLengthAndBearing(const scposn_type_& a, const scposn_type_& b,
                                                float& length, float& bearing) {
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

void Distance::CalculateGreatCircleRangeAndBearing(const sposn_type& a, const sposn_type& b,
                                                   float& range, float startDir[2],
                                                   float endDir[2]) {
    // One formula at every range, so that a range never shrinks as the points
    // move apart: the great-circle angle on the unit sphere plus its
    // first-order flattening correction (Andoyer-Lambert), in double. Within
    // 0.2% of the WGS-84 geodesic everywhere, nearly antipodal points being
    // the worst; far closer elsewhere. The flat earth on the sphere of the
    // equatorial radius is not used here: it is 0.67% long for a north-south
    // leg at the equator however short the leg, and far off near the poles.
    const Vector u = unit_vector(a);
    const Vector v = unit_vector(b);
    const Vector difference{u.x - v.x, u.y - v.y, u.z - v.z};
    const Vector sum{u.x + v.x, u.y + v.y, u.z + v.z};
    // The chord and its complement give the angle without the cancellation
    // of 1 - cos near zero or 1 + cos near the antipode.
    const double chord2 = dot(difference, difference);
    const double across2 = dot(sum, sum);
    const double s = 2.0 * std::atan2(std::sqrt(chord2), std::sqrt(across2));
    if (s == 0.0) {
        range = 0.0f;
        startDir[0] = endDir[0] = 0.0f;
        startDir[1] = endDir[1] = 1.0f;
        return;
    }
    const double sin_s = std::sin(s);
    const double one_minus_cos = chord2 / 2.0;
    const double one_plus_cos = across2 / 2.0;
    // (z1 + z2)^2 <= 2 (1 + cos s), so h stays bounded as the points near
    // the antipode; it is 0 there.
    const double h = one_plus_cos > 0.0 ? sum.z * sum.z / one_plus_cos : 0.0;
    const double k = difference.z * difference.z / one_minus_cos;
    const double correction = (3.0 * (h - k) * sin_s - s * (h + k)) * 0.25 * kFlattening;
    range = static_cast<float>((s + correction) * kEarthRadiusMd);

    if (range < kNoDirectionM) {
        startDir[0] = endDir[0] = 0.0f;
        startDir[1] = endDir[1] = 1.0f;
        return;
    }
    travel_direction(u, v, 1.0, startDir);
    // On arrival: the reverse of the direction from b towards a.
    travel_direction(v, u, -1.0, endDir);
}

void Distance::CalculateFlatEarthRangeAndBearing(const sposn_type& a, const sposn_type& b,
                                                 float& range, float dir[2]) {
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

uint32_t Distance::ShortestPointLineDistance(const Point& p, const Points& points, Point& closest,
                                             uint32_t& segment, int32_t cosLat) {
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
