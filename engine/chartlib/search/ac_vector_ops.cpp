/*
 * Turns, scales, moves and multiplies small vectors in place for code that builds polygon corners.
 * The functions share no state, and each result overwrites its input, so the order of calls
 * matters: turning before moving turns about the origin, while turning afterwards also swings the
 * offset already added.
 */
#include "engine/chartlib/search/ac_vector_ops.h"

#include <cmath>

namespace {

constexpr double kDegPerRad = 57.29577951308;

// 32-bit arithmetic that wraps like the target's integer unit instead of
// being undefined on overflow.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// Turns v about the origin from x toward y. (0, 1) by -90 degrees has c = 0 and s = -1 and becomes
// (1, 0). Both components are read first because the second result still needs the old x.
void Rotate(double v[2], double degrees) {
    const double r = degrees / kDegPerRad;
    const double c = std::cos(r);
    const double s = std::sin(r);
    const double x = v[0];
    const double y = v[1];
    v[0] = x * c - y * s;
    v[1] = x * s + y * c;
}

}  // namespace

void ac_Matrix2D_SINT_MakeIdentity(int32_t m[4]) {
    m[0] = 1;
    m[1] = 0;
    m[2] = 0;
    m[3] = 1;
}

void ac_Matrix2D_SINT_MultiplyAndStore(int32_t v[2], const int32_t m[4]) {
    const uint32_t x = U(v[0]);
    const uint32_t y = U(v[1]);
    v[0] = Wrap(x * U(m[0]) + y * U(m[2]));
    v[1] = Wrap(x * U(m[1]) + y * U(m[3]));
}

void ac_Matrix2D_DOUBLE_MakeIdentity(double m[4]) {
    m[0] = 1.0;
    m[1] = 0.0;
    m[2] = 0.0;
    m[3] = 1.0;
}

void ac_Matrix2D_DOUBLE_MultiplyAndStore(double v[2], const double m[4]) {
    const double x = v[0];
    const double y = v[1];
    v[0] = x * m[0] + y * m[2];
    v[1] = x * m[1] + y * m[3];
}

void ac_Matrix3D_SINT_MakeIdentity(int32_t m[9]) {
    // Stored row by row, the diagonal lies at indexes 0, 4 and 8, the multiples of 4.
    for (int i = 0; i < 9; ++i) m[i] = i % 4 == 0 ? 1 : 0;
}

void ac_Matrix3D_DOUBLE_MakeIdentity(double m[9]) {
    for (int i = 0; i < 9; ++i) m[i] = i % 4 == 0 ? 1.0 : 0.0;
}

void ac_Matrix3D_DOUBLE_MultiplyAndStore(double v[3], const double m[9]) {
    const double x = v[0];
    const double y = v[1];
    const double z = v[2];
    v[0] = x * m[0] + y * m[3] + z * m[6];
    v[1] = x * m[1] + y * m[4] + z * m[7];
    v[2] = x * m[2] + y * m[5] + z * m[8];
}

void ac_Matrix2D_DOUBLE_Scale(double v[2], int32_t sx, int32_t sy) {
    v[0] *= sx;
    v[1] *= sy;
}

void ac_Position_Scale(double p[2], int32_t sx, int32_t sy) {
    // The fraction is dropped before scaling, not after: 2.7 times 3 gives 6, and -2.7 times 3
    // gives -6.
    p[0] = std::trunc(p[0]) * sx;
    p[1] = std::trunc(p[1]) * sy;
}

void ac_Matrix2D_DOUBLE_Translate(double v[2], double tx, double ty) {
    v[0] += tx;
    v[1] += ty;
}

void ac_Position_Translate(double p[2], double tx, double ty) {
    p[0] += tx;
    p[1] += ty;
}

void ac_Matrix2D_DOUBLE_Rotate(double v[2], double degrees) { Rotate(v, degrees); }

void ac_Position_Rotate(double p[2], double degrees) { Rotate(p, degrees); }
