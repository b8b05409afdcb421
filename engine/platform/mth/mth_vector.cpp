#include "engine/platform/mth/mth_vector.h"

void MTH_add_d(const double a[3], const double b[3], double out[3]) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i];
    }
}

void MTH_add_s(const float a[3], const float b[3], float out[3]) {
    for (int i = 0; i < 3; ++i) {
        out[i] = a[i] + b[i];
    }
}

void MTH_scl_d(const double v[3], const double* s, double out[3]) {
    const double k = *s;
    for (int i = 0; i < 3; ++i) {
        out[i] = k * v[i];
    }
}

void MTH_scl_s(const float v[3], const float* s, float out[3]) {
    const float k = *s;
    for (int i = 0; i < 3; ++i) {
        out[i] = k * v[i];
    }
}

void MTH_crs_d(const double a[3], const double b[3], double out[3]) {
    // Formed whole before storing, so out may alias a or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void MTH_crs_s(const float a[3], const float b[3], float out[3]) {
    const double ad[3] = {a[0], a[1], a[2]};
    const double bd[3] = {b[0], b[1], b[2]};
    double r[3];
    MTH_crs_d(ad, bd, r);
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(r[i]);
    }
}

double MTH_dot_d(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float MTH_dot_s(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float MTH_dot2_s(const float a[2], const float b[2]) { return a[0] * b[0] + a[1] * b[1]; }

double MTH_long_dot(int32_t n, const double* a, const double* b) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}
