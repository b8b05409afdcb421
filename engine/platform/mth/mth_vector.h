#pragma once
// Small 3-D vector arithmetic on arrays of three floats or doubles
// {x, y, z}. Outputs may be the same arrays as the inputs.

#include <cstdint>

// out = a + b
void MTH_add_d(const double a[3], const double b[3], double out[3]);
void MTH_add_s(const float a[3], const float b[3], float out[3]);

// out = s * v
void MTH_scl_d(const double v[3], const double* s, double out[3]);
void MTH_scl_s(const float v[3], const float* s, float out[3]);

// out = a x b; the float form computes in double and stores floats.
void MTH_crs_d(const double a[3], const double b[3], double out[3]);
void MTH_crs_s(const float a[3], const float b[3], float out[3]);

// a . b
double MTH_dot_d(const double a[3], const double b[3]);
float MTH_dot_s(const float a[3], const float b[3]);

// a.x * b.x + a.y * b.y
float MTH_dot2_s(const float a[2], const float b[2]);

// Sum of a[i] * b[i] for i = 0 .. n - 1, in order; 0 when n <= 0.
double MTH_long_dot(int32_t n, const double* a, const double* b);
