#pragma once
// Floating-point angle helpers in radians (suffix d: double, s: float).
// Pointer arguments are read only.

#include <cstdint>

// atan2(y, x) in (-pi, pi]: x = 0 gives +-pi/2 by the sign of y, 0 when y
// is 0 too.
double MTH_atan4_d(const double* y, const double* x);
float MTH_atan4_s(const float* y, const float* x);

// The angle brought into (-pi, pi].
double MTH_mod_d(const double* v);
float MTH_mod_s(const float* v);

// The angle brought into (-pi/2, pi/2] (modulo pi).
double MTH_mod_pi2_d(const double* v);
float MTH_mod_pi2_s(const float* v);

// a brought into (low, low + period]; a itself when period <= 0.
double MTH_reduce_ang_d(double a, double period, double low);
float MTH_reduce_ang_s(float a, float period, float low);

// Nearest int32, halves away from zero. Values beyond the int32 range
// saturate and NaN gives 0.
int32_t MTH_round_d(const double* v);
int32_t MTH_round_s(float v);

// The smallest power of two >= a; 0 for a = 0 and for a above 2^31.
uint32_t MTH_round_pow2(uint32_t a);
