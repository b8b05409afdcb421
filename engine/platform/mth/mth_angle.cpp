#include "engine/platform/mth/mth_angle.h"
#include "engine/platform/mth/mth_saturate.h"

#include <climits>
#include <cmath>

namespace {

// The constants as the engine has always written them.
constexpr double kPiD = 3.1415926535898;
constexpr double kTwoPiD = 6.2831853071796;
constexpr double kHalfPiD = 1.5707963267949;
constexpr float kPiF = 3.1415927f;
constexpr float kTwoPiF = 6.2831855f;
constexpr float kHalfPiF = 1.5707964f;

// Brings c from (-2 turn, 2 turn) into (-half, half] for a period of
// 2 * half.
template <typename T>
T fold(T c, T half, T period) {
    if (c > half) {
        return c - period;
    }
    if (c <= -half) {
        return c + period;
    }
    return c;
}

}  // namespace

double MTH_atan4_d(const double* y, const double* x) {
    if (*x == 0.0) {
        if (*y > 0.0) {
            return kHalfPiD;
        }
        return *y < 0.0 ? -kHalfPiD : 0.0;
    }
    const double a = std::atan(*y / *x);
    if (*x > 0.0) {
        return a;
    }
    return fold(std::fmod(a + kPiD, kTwoPiD), kPiD, kTwoPiD);
}

float MTH_atan4_s(const float* y, const float* x) {
    if (*x == 0.0f) {
        if (*y > 0.0f) {
            return kHalfPiF;
        }
        return *y < 0.0f ? -kHalfPiF : 0.0f;
    }
    const float a = std::atan(*y / *x);
    if (*x > 0.0f) {
        return a;
    }
    const float c = a + kPiF;
    return fold(c - std::trunc(c / kTwoPiF) * kTwoPiF, kPiF, kTwoPiF);
}

double MTH_mod_d(const double* v) { return fold(std::fmod(*v, kTwoPiD), kPiD, kTwoPiD); }

float MTH_mod_s(const float* v) {
    return fold(*v - std::trunc(*v / kTwoPiF) * kTwoPiF, kPiF, kTwoPiF);
}

double MTH_mod_pi2_d(const double* v) { return fold(std::fmod(*v, kPiD), kHalfPiD, kPiD); }

float MTH_mod_pi2_s(const float* v) {
    return fold(*v - std::trunc(*v / kPiF) * kPiF, kHalfPiF, kPiF);
}

double MTH_reduce_ang_d(double a, double period, double low) {
    if (period <= 0.0) {
        return a;
    }
    double r = a - std::trunc((a - low) / period) * period;
    if (r <= low) {
        r += period;
    }
    return r;
}

float MTH_reduce_ang_s(float a, float period, float low) {
    if (period <= 0.0f) {
        return a;
    }
    float r = a - std::trunc((a - low) / period) * period;
    if (r <= low) {
        r += period;
    }
    return r;
}

int32_t MTH_round_d(const double* v) { return mth_saturate_i32(*v < 0.0 ? *v - 0.5 : *v + 0.5); }

int32_t MTH_round_s(float v) { return mth_saturate_i32(v < 0.0f ? v - 0.5f : v + 0.5f); }

uint32_t MTH_round_pow2(uint32_t a) {
    if (a == 0 || a > 0x80000000u) {
        return 0;
    }
    uint32_t v = a - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
