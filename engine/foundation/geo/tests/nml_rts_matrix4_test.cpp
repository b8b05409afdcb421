/*
 * Checks the interpolation between two camera frames, each a 4x4 matrix with its axes in the first
 * three rows and its translation in elements 12 to 14. Rotation and translation are tested apart
 * through their own functions and together through InterpolateMatrix. The expected frames are
 * built from plain angles, so a result can be compared element by element with the frame at the
 * interpolated angle.
 */
#include "engine/foundation/geo/nml_rts_matrix4.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using nml::CRtsMatrix4;

constexpr double kPi = 3.141592653589793;

// A frame rotated by deg degrees about the common third (z) axis, placed at
// the given translation.
CRtsMatrix4 FrameAboutZ(double deg, double tx = 0, double ty = 0, double tz = 0) {
    const double r = deg * kPi / 180.0;
    CRtsMatrix4 m;
    // The elements are written directly, so the identity flag has to be cleared by hand.
    m.mIsIdentity = false;
    m.m[0] = std::cos(r);
    m.m[1] = std::sin(r);
    m.m[2] = 0;
    m.m[4] = -std::sin(r);
    m.m[5] = std::cos(r);
    m.m[6] = 0;
    m.m[8] = 0;
    m.m[9] = 0;
    m.m[10] = 1;
    m.m[12] = tx;
    m.m[13] = ty;
    m.m[14] = tz;
    return m;
}

// A frame whose third axis is tilted by deg degrees towards y (rotation about x).
CRtsMatrix4 FrameAboutX(double deg) {
    const double r = deg * kPi / 180.0;
    CRtsMatrix4 m;
    m.mIsIdentity = false;
    // Just the y and z axes change; the x axis and translation keep the identity values of a new
    // matrix.
    m.m[5] = std::cos(r);
    m.m[6] = std::sin(r);
    m.m[9] = -std::sin(r);
    m.m[10] = std::cos(r);
    return m;
}

void ExpectSameMatrix(const CRtsMatrix4& want, const CRtsMatrix4& got, double tol) {
    // A tolerance of 0 demands equal values. The flags are not compared, so tests that care about
    // them check them separately.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(want.m[i], got.m[i], tol) << "element " << i;
}

TEST(CameraMatrix, EndPointsReproduceStartAndEndExactly) {
    const CRtsMatrix4 a = FrameAboutZ(10, 1, 2, 3);
    const CRtsMatrix4 b = FrameAboutZ(70, -5, 8, 13);
    CRtsMatrix4 out;
    nml::InterpolateMatrix(a, b, 0.0, &out);
    // At the two ends even a rounding error from recomputing sines and cosines would fail.
    ExpectSameMatrix(a, out, 0.0);
    EXPECT_FALSE(out.mIsIdentity);
    nml::InterpolateMatrix(a, b, 1.0, &out);
    ExpectSameMatrix(b, out, 0.0);
}

TEST(CameraMatrix, RotationAboutCommonThirdAxisIsHalvedAtMidpoint) {
    const CRtsMatrix4 a = FrameAboutZ(20);
    const CRtsMatrix4 b = FrameAboutZ(80);
    CRtsMatrix4 out;
    nml::InterpolateRotation(a, b, 0.5, &out);
    // 20 + 0.5 * (80 - 20) = 50 degrees.
    ExpectSameMatrix(FrameAboutZ(50), out, 1e-12);
}

TEST(CameraMatrix, TiltOfThirdAxisIsScaledByT) {
    const CRtsMatrix4 a = FrameAboutX(0);
    const CRtsMatrix4 b = FrameAboutX(60);
    CRtsMatrix4 out;
    nml::InterpolateRotation(a, b, 0.25, &out);
    ExpectSameMatrix(FrameAboutX(15), out, 1e-12);
    // t is not clamped to 0..1: twice the 60 degree tilt gives 120.
    nml::InterpolateRotation(a, b, 2.0, &out);  // extrapolates
    ExpectSameMatrix(FrameAboutX(120), out, 1e-12);
}

TEST(CameraMatrix, IdenticalFramesGiveTheStartForEveryT) {
    const CRtsMatrix4 a = FrameAboutZ(33, 4, 5, 6);
    // Equal frames have no turn between them and so no axis to derive; a NaN from normalising a
    // zero vector would fail the comparison.
    for (double t : {-1.0, 0.1, 0.5, 0.9, 3.0}) {
        CRtsMatrix4 out;
        nml::InterpolateMatrix(a, a, t, &out);
        ExpectSameMatrix(a, out, 1e-12);
    }
}

TEST(CameraMatrix, TranslationIsLinearAndLeavesOrientationAlone) {
    const CRtsMatrix4 a = FrameAboutZ(0, 0, 10, -4);
    const CRtsMatrix4 b = FrameAboutZ(90, 100, 20, 4);
    CRtsMatrix4 out = FrameAboutZ(45);
    nml::InterpolateTranslation(a, b, 0.25, &out);
    // For x, y and z: 0 + 0.25 * 100, 10 + 0.25 * 10 and -4 + 0.25 * 8.
    EXPECT_DOUBLE_EQ(25.0, out.m[12]);
    EXPECT_DOUBLE_EQ(12.5, out.m[13]);
    EXPECT_DOUBLE_EQ(-2.0, out.m[14]);
    EXPECT_FALSE(out.mIsIdentity);
    ExpectSameMatrix(
        FrameAboutZ(45),
        [&] {
            // The translation is zeroed in a copy, so that the remaining elements can be compared
            // with the 45 degree frame that out held before the call.
            CRtsMatrix4 o = out;
            o.m[12] = o.m[13] = o.m[14] = 0;
            return o;
        }(),
        0.0);
}

TEST(CameraMatrix, IdentityOutAndIdentityStartStayUntouchedAtZero) {
    CRtsMatrix4 out;
    nml::InterpolateRotation(CRtsMatrix4::kIdentity, FrameAboutZ(30), 0.0, &out);
    // With an identity start at t = 0 the flag must survive, whereas the end-point test expects it
    // cleared for a rotated start.
    EXPECT_TRUE(out.mIsIdentity);
    ExpectSameMatrix(CRtsMatrix4::kIdentity, out, 0.0);
}

TEST(CameraMatrix, ResultStaysOrthonormal) {
    // These frames differ both in the direction of the third axis and in the turn about it, so
    // both parts of the rotation take part.
    CRtsMatrix4 a = FrameAboutZ(25);
    CRtsMatrix4 b = FrameAboutX(70);
    CRtsMatrix4 out;
    nml::InterpolateRotation(a, b, 0.37, &out);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const nml::CVec3d ri = out.Row(i), rj = out.Row(j);
            const double d = ri.x * rj.x + ri.y * rj.y + ri.z * rj.z;
            // Rows of a pure rotation have length 1 and are perpendicular to one another, which
            // gives dot products of 1 on the diagonal and 0 elsewhere.
            EXPECT_NEAR(i == j ? 1.0 : 0.0, d, 1e-12);
        }
    }
}

TEST(CameraMatrix, ClassConstants) {
    EXPECT_TRUE(CRtsMatrix4::kIdentity.mIsIdentity);
    EXPECT_TRUE(CRtsMatrix4::kIdentity.mIsRigid);
    // The identity exists both as a bare array and as a matrix object, and the two must agree.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CRtsMatrix4::mIdentity[i], CRtsMatrix4::kIdentity.m[i]);
    EXPECT_EQ(1.0, CRtsMatrix4::kYAxis.y);
    EXPECT_EQ(-1.0, CRtsMatrix4::kNegZAxis.z);
}

}  // namespace
