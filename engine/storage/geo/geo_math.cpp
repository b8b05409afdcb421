/*
 * Supplies the arithmetic beneath the distance and line code. The integer operations mostly
 * delegate to the platform's fixed-point routines, while the double ones handle angle wrapping,
 * the flattening correction and great circles held as plane normals. A normal computed from two
 * points is what the latitude lookup takes.
 */
#include "engine/storage/geo/geo_math.h"

#include <cmath>

#include "engine/platform/cnv/utl_posn_types.h"
#include "engine/platform/mth/mth_fixed.h"
#include "engine/platform/mth/utl_ll_xyz.h"

namespace Velmarsh::Razurarez::Semicircles {

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kHalfPi = 1.5707963267949;
constexpr double kFlattening = 0.0033528106647474805;
// Below this sine of the arc (about 18.5 km) the correction is left out.
constexpr float kPerturbMinSin = 0.0029043553f;
constexpr double kRadiansPerSemicircle = 1.462918079267163e-9;
constexpr double kSemicirclesPerRadian = 683565275.5764301;

}  // namespace

int32_t Math::FixedDivide(int32_t a, int32_t b) {
    // Negating in unsigned arithmetic turns INT32_MIN into 2^31 without overflow.
    const uint32_t abs_a = a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a);
    const uint32_t abs_b = b < 0 ? 0u - static_cast<uint32_t>(b) : static_cast<uint32_t>(b);
    // This also catches b = 0, so the division below has a nonzero divisor and a quotient that
    // fits: 1 / 4 gives 2^29.
    if (abs_a >= abs_b) {
        return ((a < 0) == (b < 0)) ? INT32_MAX : INT32_MIN;
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) * (int64_t{1} << 31) / b);
}

int32_t Math::FixedSin(const Type& angle) { return MTH_fixd_sin_s32(angle); }

int32_t Math::Sin(int32_t angle) { return mth_fixd::sin_kernel(mth_fixd::to_q31_radians(angle)); }

int32_t Math::Cos(int32_t angle) { return mth_fixd::cos_kernel(mth_fixd::to_q31_radians(angle)); }

int32_t Math::FixedArctangent(const Type& x, const Type& y) { return MTH_atan4_l(x, y); }

int32_t Math::LimitedDomainArctangent(int32_t r) { return mth_fixd::limited_domain_atan(r); }

int32_t Math::LimitedRangeArctangent(int32_t t) { return mth_fixd_atan_s32(t, 0); }

double Math::Arctangent(double y, double x) {
    if (x == 0.0) {
        if (y > 0.0) {
            return kHalfPi;
        }
        return y < 0.0 ? -kHalfPi : 0.0;
    }
    double angle = std::atan(y / x);
    if (x < 0.0) {
        angle += kPi;
    }
    // Adding pi for a negative x can pass the upper limit, so the angle is wrapped: y = x = -1
    // gives 5pi/4, then -3pi/4. For y = 0 and x < 0 the result is -pi.
    return angle - std::floor((angle + kPi) / kTwoPi) * kTwoPi;
}

double Math::PiModulus(double a) { return a - std::floor((a + kPi) / kTwoPi) * kTwoPi; }

uint32_t Math::FixedSquareRoot(uint64_t n) { return mth_fixd::sqrt_u64_rounded(n); }

uint32_t Math::FixedTriangleSideLength(int32_t c, int32_t a) {
    const int64_t c2 = static_cast<int64_t>(c) * c;
    const int64_t a2 = static_cast<int64_t>(a) * a;
    // A leg longer than the hypotenuse has no triangle; its unsigned
    // difference would read as a huge square.
    if (a2 >= c2) {
        return 0;
    }
    return FixedSquareRoot(static_cast<uint64_t>(c2 - a2));
}

float Math::Perturb(float z1, float z2, float sinS, float cosS, float S) {
    // The sine is small near 0 and near pi alike, where 1 - cosS or 1 + cosS below approaches
    // zero.
    if (sinS <= kPerturbMinSin) {
        return 0.0f;
    }
    const float sum = z1 + z2;
    const float diff = z1 - z2;
    const float h = sum * sum / (1.0f + cosS);
    const float k = diff * diff / (1.0f - cosS);
    // From the equator to a pole, z1 = 0, z2 = 1 and S = pi/2 make h = k = 1 and the term -pi/4,
    // so the correction is about -0.00263 radians.
    const float term = (3.0f * (h - k) * sinS - S * (h + k)) * 0.25f;
    return static_cast<float>(static_cast<double>(term) * kFlattening);
}

void Math::CalculateNormalVectorToPlaneThroughPointsAndEarthsCentroid(const Point& a,
                                                                      const Point& b,
                                                                      double normal[3]) {
    const posn_type pa{a.latitude * kRadiansPerSemicircle, a.longitude * kRadiansPerSemicircle};
    const posn_type pb{b.latitude * kRadiansPerSemicircle, b.longitude * kRadiansPerSemicircle};
    double ua[3];
    double ub[3];
    UTL_ll_xyz_d(&pa, ua);
    UTL_ll_xyz_d(&pb, ub);
    // Equal or antipodal points fix no single plane, so a and b must be neither.
    UTL_cmpt_nrml_d(ua, ub, normal);
}

int32_t Math::CalculateLatitudeUsing(const double normal[3], const Type& longitude) {
    const double lon = longitude * kRadiansPerSemicircle;
    const double t = std::cos(lon) * normal[0] + std::sin(lon) * normal[1];
    double x;
    if (normal[2] == 0.0) {
        x = t >= 0.0 ? 1e25 : -1e25;
    } else {
        // The point at this longitude must be perpendicular to the normal, which gives
        // tan(latitude) = -t / normal[2]. A zero normal[2] is a circle through the poles, sent to
        // one of them by the huge tangent above. The normal (-0.7071, 0, 0.7071) at longitude 0
        // gives x = 1, 45 degrees or 2^29.
        x = -t / normal[2];
    }
    // |atan| < pi/2, so the rounded value stays within +-2^30.
    const double v = std::atan(x) * kSemicirclesPerRadian;
    return static_cast<int32_t>(v < 0.0 ? v - 0.5 : v + 0.5);
}

}  // namespace Velmarsh::Razurarez::Semicircles
