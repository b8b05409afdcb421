#pragma once
// Small 2-D and 3-D vector operations of the corridor builders. Matrices are
// stored row by row; "vector times M" is the row vector times the matrix
// (x' = x m00 + y m10, y' = x m01 + y m11). Everything works in place.
// Positions are 2-D vectors of doubles (north, east in degrees for the
// reference areas).

#include <cstdint>

void ac_Matrix2D_SINT_MakeIdentity(int32_t m[4]);
// 32-bit integer arithmetic, wrapping on overflow.
void ac_Matrix2D_SINT_MultiplyAndStore(int32_t v[2], const int32_t m[4]);
void ac_Matrix2D_DOUBLE_MakeIdentity(double m[4]);
void ac_Matrix2D_DOUBLE_MultiplyAndStore(double v[2], const double m[4]);
void ac_Matrix3D_SINT_MakeIdentity(int32_t m[9]);
void ac_Matrix3D_DOUBLE_MakeIdentity(double m[9]);
void ac_Matrix3D_DOUBLE_MultiplyAndStore(double v[3], const double m[9]);
void ac_Matrix2D_DOUBLE_Scale(double v[2], int32_t sx, int32_t sy);
// As ac_Matrix2D_DOUBLE_Scale after truncating x and y toward zero.
void ac_Position_Scale(double p[2], int32_t sx, int32_t sy);
void ac_Matrix2D_DOUBLE_Translate(double v[2], double tx, double ty);
void ac_Position_Translate(double p[2], double tx, double ty);
// Counter-clockwise by `degrees` in the (x, y) plane.
void ac_Matrix2D_DOUBLE_Rotate(double v[2], double degrees);
void ac_Position_Rotate(double p[2], double degrees);
