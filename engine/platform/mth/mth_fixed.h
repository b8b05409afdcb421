#pragma once
// Integer trigonometry and Q31 fixed point for code that runs per coordinate
// (map database, device links): only integer multiplies, shifts and at most
// one 64-bit division per call.
//
// Angles are semicircles: signed 32-bit, 2^31 units = 180 degrees, wrapping.
// Q31 values have 2^31 = 1.0; results that mean 1.0 are 2^31 - 1.

#include <cstdint>

// (a * b) >> 31 on the 64-bit product (rounding towards minus infinity),
// keeping the low 32 bits.
int32_t MTH_fixd_mul_s32(int32_t a, int32_t b);

// a / b in Q31. When |a| >= |b| (|INT_MIN| read as INT_MAX) the quotient
// saturates: 2^31 - 1 for equal signs, INT_MIN otherwise, so b = 0 never
// divides.
int32_t MTH_fixd_div_s32(int32_t a, int32_t b);

// Sine of a semicircle angle in Q31.
int32_t MTH_fixd_sin_s32(int32_t angle);

// atan2(y, x) as a semicircle angle; note that x comes first. (0, 0) is 90
// degrees; the result is never INT_MIN (180 degrees is INT_MIN + 1).
int32_t MTH_atan4_l(int32_t x, int32_t y);

// Arctangent kernel: t is a tangent in units of 2^-32 (0 <= |t| <= 2^30 is
// the accurate range), the result is in units of 2^-32 half-turns (twice
// the semicircle value). The second argument is not used.
int32_t mth_fixd_atan_s32(int32_t t, int32_t unused);

// Square root rounded to nearest, at most 2^32 - 1.
uint32_t MTH_fixd_sqrt_u64(uint64_t n);

// Square root rounded to nearest, at most 65535.
uint16_t MTH_fixd_sqrt_u32(uint32_t n);

// Length of (dx', dy) with dx' = (c * dx) >> 31; c = INT_MIN means no
// scale. With c = cos(latitude) this is a distance in semicircles.
uint32_t MTH_fixd_mag_2dvec(int32_t dx, int32_t dy, int32_t c);

// Shared with the semicircle classes, which run the same algorithms.
namespace mth_fixd {

// The Taylor kernels for theta in Q31 radians, |theta| <= pi/4.
int32_t sin_kernel(int32_t theta_q31);
int32_t cos_kernel(int32_t theta_q31);

// A semicircle angle in [-2^29, 2^29) as Q31 radians.
int32_t to_q31_radians(int32_t reduced_angle);

// atan(r) in semicircles for a Q31 ratio 0 <= r <= 2^31 - 1.
int32_t limited_domain_atan(int32_t r);

// The restoring square root of n rounded to nearest, capped at 2^32 - 1.
uint32_t sqrt_u64_rounded(uint64_t n);

}  // namespace mth_fixd
