#include "engine/platform/mth/mth_fixed.h"

#include <climits>

namespace {

constexpr int64_t kQ31One = INT32_MAX;  // 1.0 as results carry it
constexpr int32_t kDeg90 = 1 << 30;
constexpr int32_t kDeg45 = 1 << 29;

// pi * 2^32: a semicircle count times this, >> 32, is Q31 radians.
constexpr int64_t kPiTimes2Pow32 = 13493037704LL;

// 2^32 / pi as the kernel uses it (radians to half-turns).
constexpr int64_t kInvPiTimes2Pow32 = 1367130550LL;

// atan(1/2) and atan(1) in semicircles, the anchors of the addition formula.
constexpr int32_t kAtanAnchors[2] = {316933405, 536870912};

int64_t q31_mul(int64_t a, int64_t b) { return (a * b) >> 31; }

// |v| with |INT_MIN| read as INT_MAX.
int32_t saturating_abs(int32_t v) {
    if (v == INT32_MIN) {
        return INT32_MAX;
    }
    return v < 0 ? -v : v;
}

int32_t wrap32(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Bit-by-bit restoring root, two result bits a step from the top, then
// rounded to nearest from the remainder.
template <typename U>
U restoring_sqrt(U n) {
    U op = n;
    U res = 0;
    U one = U{1} << (sizeof(U) * 8 - 2);
    while (one > op) {
        one >>= 2;
    }
    while (one != 0) {
        if (op >= res + one) {
            op -= res + one;
            res = (res >> 1) + one;
        } else {
            res >>= 1;
        }
        one >>= 2;
    }
    if (op > res) {
        ++res;
    }
    return res;
}

}  // namespace

namespace mth_fixd {

int32_t sin_kernel(int32_t theta_q31) {
    const int64_t t = theta_q31;
    const int64_t t2 = q31_mul(t, t);
    int64_t f = kQ31One - t2 / 156;
    f = kQ31One - q31_mul(t2 / 110, f);
    f = kQ31One - q31_mul(t2 / 72, f);
    f = kQ31One - q31_mul(t2 / 42, f);
    f = kQ31One - q31_mul(t2 / 20, f);
    f = kQ31One - q31_mul(t2 / 6, f);
    return static_cast<int32_t>(q31_mul(t, f));
}

int32_t cos_kernel(int32_t theta_q31) {
    const int64_t t = theta_q31;
    const int64_t t2 = q31_mul(t, t);
    int64_t f = kQ31One - t2 / 132;
    f = kQ31One - q31_mul(t2 / 90, f);
    f = kQ31One - q31_mul(t2 / 56, f);
    f = kQ31One - q31_mul(t2 / 30, f);
    f = kQ31One - q31_mul(t2 / 12, f);
    f = kQ31One - q31_mul(t2 / 2, f);
    return static_cast<int32_t>(f);
}

int32_t to_q31_radians(int32_t reduced_angle) {
    return static_cast<int32_t>((static_cast<int64_t>(reduced_angle) * kPiTimes2Pow32) >> 32);
}

int32_t limited_domain_atan(int32_t r) {
    // k chooses the anchor tangent 0, 1/2 or 1; formed in 64 bits because
    // r + 2^29 passes INT_MAX for ratios near 1.
    const int64_t k = (static_cast<int64_t>(r) + kDeg45) >> 30;
    if (k <= 0) {
        return mth_fixd_atan_s32(static_cast<int32_t>(2 * static_cast<int64_t>(r)), 0) >> 1;
    }
    // atan r = atan(k/2) + atan((r - k/2) / (1 + r k/2)); the divisor is
    // halved so that it stays below 1.0, which doubles m: read as a tangent
    // in 2^-32 units, m is exactly the tangent of the remainder.
    const int32_t numerator = static_cast<int32_t>(static_cast<int64_t>(r) - k * kDeg90);
    const int32_t denominator = static_cast<int32_t>((r >> (3 - k)) + kDeg90);
    const int32_t m = MTH_fixd_div_s32(numerator, denominator);
    return kAtanAnchors[k - 1] + mth_fixd_atan_s32(m, 0) / 2;
}

uint32_t sqrt_u64_rounded(uint64_t n) {
    const uint64_t root = restoring_sqrt<uint64_t>(n);
    return root > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(root);
}

}  // namespace mth_fixd

int32_t MTH_fixd_mul_s32(int32_t a, int32_t b) {
    return wrap32((static_cast<int64_t>(a) * b) >> 31);
}

int32_t MTH_fixd_div_s32(int32_t a, int32_t b) {
    if (saturating_abs(a) >= saturating_abs(b)) {
        return ((a < 0) == (b < 0)) ? INT32_MAX : INT32_MIN;
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) * (int64_t{1} << 31) / b);
}

int32_t MTH_fixd_sin_s32(int32_t angle) {
    const uint32_t a = static_cast<uint32_t>(angle);
    const uint32_t quadrant = ((a + (1u << 29)) >> 30) & 3u;
    // The low 30 bits as a signed 30-bit value: [-45, 45) degrees.
    const int32_t reduced = static_cast<int32_t>(a << 2) >> 2;
    const int32_t theta = mth_fixd::to_q31_radians(reduced);
    switch (quadrant) {
        case 0:
            return mth_fixd::sin_kernel(theta);
        case 1:
            return mth_fixd::cos_kernel(theta);
        case 2:
            return -mth_fixd::sin_kernel(theta);
        default:
            return -mth_fixd::cos_kernel(theta);
    }
}

int32_t mth_fixd_atan_s32(int32_t t, int32_t /*unused*/) {
    // atan x = x (945 + 735 x^2 + 64 x^4) / (945 + 1050 x^2 + 225 x^4), the
    // [5/4] Pade approximant, odd in x; worked on |t| with the sign put back.
    const bool negative = t < 0;
    // |INT_MIN| is held at INT_MAX so that x^4 below stays within 64 bits.
    const uint64_t a = t == INT32_MIN ? uint64_t{INT32_MAX}
                       : negative     ? static_cast<uint64_t>(-static_cast<int64_t>(t))
                                      : static_cast<uint64_t>(t);
    const uint64_t x2 = (a * a) >> 30;    // x^2 * 2^34, below 2^32
    const uint64_t x4 = (x2 * x2) >> 34;  // x^4 * 2^34
    // Polynomials scaled by 2^21: the constant term is 1890 * 2^20.
    const uint64_t constant = 1890ull << 20;
    const uint64_t num = constant + ((735 * x2) >> 13) + ((64 * x4) >> 13);
    const uint64_t den = constant + ((1050 * x2) >> 13) + ((225 * x4) >> 13);
    const uint64_t atan_rad = a * num / den;  // radians in 2^-32 units
    const uint64_t half_turns = (atan_rad * kInvPiTimes2Pow32 + (1ull << 31)) >> 32;
    const int64_t signed_result =
        negative ? -static_cast<int64_t>(half_turns) : static_cast<int64_t>(half_turns);
    return static_cast<int32_t>(signed_result);
}

int32_t MTH_atan4_l(int32_t x, int32_t y) {
    const int32_t ax = saturating_abs(x);
    const int32_t ay = saturating_abs(y);
    int32_t alpha;
    if (x == 0) {
        alpha = kDeg90;
    } else if (y == 0) {
        alpha = 0;
    } else if (ax == ay) {
        alpha = kDeg45;
    } else {
        const bool y_larger = ay > ax;
        const int32_t r = y_larger ? MTH_fixd_div_s32(ax, ay) : MTH_fixd_div_s32(ay, ax);
        alpha = mth_fixd::limited_domain_atan(r);
        if (y_larger) {
            alpha = kDeg90 - alpha;
        }
    }
    uint32_t result = static_cast<uint32_t>(alpha);
    if (x < 0) {
        result = 0u - result - 0x80000000u;  // 180 degrees - alpha, wrapping
    }
    if (y < 0) {
        result = 0u - result;
    }
    const int32_t angle = static_cast<int32_t>(result);
    return angle == INT32_MIN ? INT32_MIN + 1 : angle;
}

uint32_t MTH_fixd_sqrt_u64(uint64_t n) {
    // Small inputs take the 32-bit path, whose 16-bit cap is kept.
    if (n < 4294901761ull) {
        return MTH_fixd_sqrt_u32(static_cast<uint32_t>(n));
    }
    return mth_fixd::sqrt_u64_rounded(n);
}

uint16_t MTH_fixd_sqrt_u32(uint32_t n) {
    const uint32_t root = restoring_sqrt<uint32_t>(n);
    return root > 65535u ? uint16_t{65535} : static_cast<uint16_t>(root);
}

uint32_t MTH_fixd_mag_2dvec(int32_t dx, int32_t dy, int32_t c) {
    const int64_t scaled = (c == INT32_MIN) ? dx : ((static_cast<int64_t>(c) * dx) >> 31);
    const uint64_t sx = static_cast<uint64_t>(scaled < 0 ? -scaled : scaled);
    const uint64_t sy = static_cast<uint64_t>(dy < 0 ? -static_cast<int64_t>(dy) : dy);
    return MTH_fixd_sqrt_u64(sx * sx + sy * sy);
}
