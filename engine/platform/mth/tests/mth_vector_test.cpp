/*
 * Checks the add, scale, cross and dot routines on three-element vectors in float and double, plus
 * the two-element dot and the dot over a given number of terms. The inputs are small whole numbers
 * and halves, which binary floating point holds without rounding, so the results are compared
 * exactly.
 */
#include "engine/platform/mth/mth_vector.h"

#include <gtest/gtest.h>

namespace {

TEST(MthVector, DoubleOperationsAddScaleCrossAndDot) {
    const double a[3] = {1.0, 2.0, 3.0};
    const double b[3] = {4.0, 5.0, 6.0};
    double out[3];
    MTH_add_d(a, b, out);
    EXPECT_EQ(out[0], 5.0);
    EXPECT_EQ(out[1], 7.0);
    EXPECT_EQ(out[2], 9.0);
    const double s = -2.0;
    MTH_scl_d(a, &s, out);
    EXPECT_EQ(out[2], -6.0);
    MTH_crs_d(a, b, out);
    EXPECT_EQ(out[0], -3.0);
    EXPECT_EQ(out[1], 6.0);
    EXPECT_EQ(out[2], -3.0);
    EXPECT_EQ(MTH_dot_d(a, b), 32.0);
}

TEST(MthVector, CrossProductMayWriteOverItsInput) {
    float a[3] = {1.0f, 0.0f, 0.0f};
    const float b[3] = {0.0f, 1.0f, 0.0f};
    // With a as the output, a[0] must be read before it is overwritten: if its new value 0 were
    // used, z would come out as 0 instead of 1*1 - 0*0 = 1.
    MTH_crs_s(a, b, a);
    EXPECT_EQ(a[0], 0.0f);
    EXPECT_EQ(a[1], 0.0f);
    EXPECT_EQ(a[2], 1.0f);
    double d[3] = {0.0, 1.0, 0.0};
    const double x[3] = {1.0, 0.0, 0.0};
    MTH_crs_d(x, d, d);
    EXPECT_EQ(d[2], 1.0);
}

TEST(MthVector, FloatOperationsAndTheTwoDimensionalDot) {
    const float a[3] = {1.0f, -2.0f, 0.5f};
    const float b[3] = {2.0f, 3.0f, 4.0f};
    float out[3];
    MTH_add_s(a, b, out);
    EXPECT_EQ(out[1], 1.0f);
    const float s = 2.0f;
    MTH_scl_s(a, &s, out);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(MTH_dot_s(a, b), -2.0f);
    // 1*2 - 2*3 = -4; the third product, 0.5*4 = 2, is what lifts the full dot above to -2.
    EXPECT_EQ(MTH_dot2_s(a, b), -4.0f);
}

TEST(MthLongDot, SumsInOrderAndIsZeroForNoTerms) {
    const double a[4] = {1.0, 2.0, 3.0, 4.0};
    const double b[4] = {1.0, 1.0, 1.0, 0.5};
    EXPECT_EQ(MTH_long_dot(4, a, b), 8.0);
    EXPECT_EQ(MTH_long_dot(1, a, b), 1.0);
    EXPECT_EQ(MTH_long_dot(0, a, b), 0.0);
    // A negative count must return before either pointer is read.
    EXPECT_EQ(MTH_long_dot(-3, nullptr, nullptr), 0.0);
}

}  // namespace
