#pragma once
// 16.16 fixed-point arithmetic of the tide and current predictors.
//
// Values are signed 64-bit with 16 fraction bits (65536 = 1.0), so every
// prediction is reproducible bit for bit on any machine. Angles are in turns:
// 0x10000 is one full turn and the trigonometric functions use only the low
// 16 bits of an angle.

#include <cstdint>

using tc_fixed = int64_t;

inline constexpr tc_fixed kFixedOne = 0x10000;

extern const tc_fixed sin_array[513];       // sin(2 pi i / 512)
extern const uint16_t atan_array[130];      // atan(i / 128) in 1/65536 turn
extern const tc_fixed distance_array[130];  // sqrt(1 + (i / 128)^2)
extern const tc_fixed sqrt_array[257];      // sqrt(i / 64)
extern const uint32_t sqrt_scale[9];        // 1, 2, 4 ... 256

tc_fixed int_to_fixed(int64_t i);
// Halves away from zero.
int64_t round_fixed_to_int(tc_fixed a);
tc_fixed fixed_minus(tc_fixed a);
tc_fixed unsigned_change_sign(tc_fixed a);
// Saturate at the 64-bit limits.
tc_fixed fixed_add(tc_fixed a, tc_fixed b);
tc_fixed fixed_subtract(tc_fixed a, tc_fixed b);
tc_fixed fixed_multiply_int(tc_fixed a, int32_t n);
// a / n rounded half away from zero; n = 0 gives 0.
tc_fixed fixed_scale(tc_fixed a, uint32_t n);
bool fixed_same_sign(tc_fixed a, tc_fixed b);
bool int_same_sign(int64_t a, int64_t b);
// a * b / 65536 without a 128-bit product: the low x low term is dropped.
tc_fixed fixed_multiply(tc_fixed a, tc_fixed b);
tc_fixed fixed_square(tc_fixed a);
// For 0 <= a <= b: a * 65536 / b rounded to nearest, halves up.
tc_fixed fixed_long_ratio(tc_fixed a, tc_fixed b);
// b must not be 0.
tc_fixed fixed_divide(tc_fixed a, tc_fixed b);
// a >= 0.
tc_fixed fixed_square_root(tc_fixed a);
// sqrt(1 + r^2) for 0 <= r <= 1.
tc_fixed fixed_distance(tc_fixed r);
tc_fixed fixed_positive_sin(tc_fixed angle);
tc_fixed fixed_positive_cos(tc_fixed angle);
// atan(r) in turns for 0 <= r <= 1 (at most 0x2000).
tc_fixed fixed_reduced_atan(tc_fixed r);
// Angle from the positive x axis towards the positive y axis in
// [0, 0x10000) and the length of (x, y).
void cartesian_to_polar(tc_fixed x, tc_fixed y, tc_fixed* angle, tc_fixed* magnitude);
