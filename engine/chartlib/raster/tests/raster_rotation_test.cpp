/*
 * Checks the rotation context: setting an angle derives the normalised angle, its quadrant and the
 * 1024-scaled factors, which the point functions then use. gr_RotatePoint and gr_PutStraightPoint
 * are opposites, and the centre variants add the centre and the destination origin. A reset
 * context stands for no rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/chartlib/raster/gr_rotation.h"

namespace {

// Radians per degree, very slightly above pi / 180. The excess matters where factors are cut
// towards zero: with sin 30 degrees just below 0.5, 512 would become 511.
constexpr double kDeg = 0.017453292520882225;

TEST(RasterRotation, SetRotationAngle_NormalisesAndFindsTheQuadrant) {
    // The fixed-point factors are 1024 times the sine and cosine of the
    // stored angle and of the angle reduced into its quadrant, cut towards
    // zero (so sin 30 degrees, a hair above 0.5 with the stored factor, is
    // 512, and -cos 170 degrees = 1008.4 is 1008).
    struct Case {
        double degrees;
        double stored;
        int32_t quadrant;
        double reduced;
        int64_t sin1024;
        int64_t cos1024;
        int64_t shearX;  // -1024 * tan(reduced / 2)
        int64_t shearY;  // 1024 * sin(reduced)
    };
    // Quadrants 1 to 4 are centred on 0, 90, 180 and -90 degrees, and the reduced angle is the
    // distance from that centre, with -45 included and 45 passed to the next quadrant. So 200 is
    // stored as -160, which lies 20 past quadrant 3's centre at -180.
    const Case kCases[] = {
        {450, 90, 2, 0, 1024, 0, 0, 0},
        {-190, 170, 3, -10, 177, -1008, 89, -177},
        {30, 30, 1, 30, 512, 886, -274, 512},
        {-100, -100, 4, -10, -1008, -177, 89, -177},
        {200, -160, 3, 20, -350, -962, -180, 350},
        {180, 180, 3, 0, 0, -1024, 0, 0},
        {-45, -45, 1, -45, -724, 724, 424, -724},
        {45, 45, 2, -45, 724, 724, 424, -724},
        {360, 0, 1, 0, 0, 1024, 0, 0},
        {-720, 0, 1, 0, 0, 1024, 0, 0},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.degrees);
        GR_ROT_CONTEXT rot;
        gr_ResetRotationContext(&rot);
        gr_SetRotationAngle(&rot, k.degrees);
        EXPECT_NEAR(rot.angle, k.stored * kDeg, 1e-9);
        EXPECT_EQ(rot.quadrant, k.quadrant);
        EXPECT_NEAR(rot.reducedAngle, k.reduced * kDeg, 1e-9);
        EXPECT_EQ(rot.sin1024, k.sin1024);
        EXPECT_EQ(rot.cos1024, k.cos1024);
        EXPECT_EQ(rot.shearX, k.shearX);
        EXPECT_EQ(rot.shearY, k.shearY);
    }
}

TEST(RasterRotation, GetAndStep_ReadBackDegrees) {
    GR_ROT_CONTEXT rot;
    gr_ResetRotationContext(&rot);
    gr_SetRotationAngle(&rot, 100);
    double d = 0;
    gr_GetRotationAngle(&rot, &d);
    EXPECT_NEAR(d, 100.0, 1e-5);
    gr_StepRotationAngle(&rot, 100);
    gr_GetRotationAngle(&rot, &d);
    EXPECT_NEAR(d, -160.0, 1e-4);
    EXPECT_EQ(rot.quadrant, 3);
}

TEST(RasterRotation, RotatePoint_RoundsHalfAwayFromZero) {
    GR_ROT_CONTEXT rot;
    gr_ResetRotationContext(&rot);
    int32_t x = 0, y = 0;
    gr_RotatePoint(&rot, 7, -3, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -3);

    gr_SetRotationAngle(&rot, 90);
    gr_RotatePoint(&rot, 100, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    gr_PutStraightPoint(&rot, 0, 100, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);

    gr_SetRotationAngle(&rot, 45);  // sin and cos 724 / 1024
    gr_RotatePoint(&rot, 10, 0, &x, &y);
    EXPECT_EQ(x, 7);  // 7240 / 1024 = 7.07
    EXPECT_EQ(y, 7);
    // -7.07 must go to -7, mirroring the positive side; rounding down would give -8.
    gr_RotatePoint(&rot, -10, 0, &x, &y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST(RasterRotation, CentreAndDestinationOrigin_FrameTheRotation) {
    GR_ROT_CONTEXT rot;
    gr_ResetRotationContext(&rot);
    gr_SetCenterOfRotation(&rot, 50, 40);
    gr_SetRotationAreaDestOrg(&rot, 5, 6);
    gr_SetRotationAngle(&rot, 90);
    int32_t x = 0, y = 0;
    // Relative to the centre the point is (10, 0), which turns into (0, 10). Adding the centre
    // gives (50, 50), and the destination origin is added last.
    gr_RotatePointFromCenter(&rot, 60, 40, &x, &y);
    EXPECT_EQ(x, 50 + 5);
    EXPECT_EQ(y, 50 + 6);
    gr_PutStraightPointToCenter(&rot, x, y, &x, &y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 40);

    gr_SetRotationAngle(&rot, 0);  // no rotation: no destination offset either
    EXPECT_EQ(rot.destOrgX, 0);
    EXPECT_EQ(rot.destOrgY, 0);

    // The area is kept as its highest column and row, one less than the size.
    gr_SetRotationAreaDim(&rot, 20, 10);
    EXPECT_EQ(rot.areaMaxX, 19);
    EXPECT_EQ(rot.areaMaxY, 9);
    gr_SetRotationAreaSrcOrg(&rot, 3, 4);
    EXPECT_EQ(rot.srcOrgX, 3);
    int marker = 0;
    gr_SetRotationAreaSource(&rot, &marker);
    EXPECT_EQ(rot.areaSource, &marker);
    gr_ResetRotationContext(&rot);
    EXPECT_EQ(rot.quadrant, 1);
    EXPECT_EQ(rot.cos1024, 1024);
    EXPECT_EQ(rot.areaSource, nullptr);
}

// No number of whole turns brings these values into range, so they count as no rotation, with a
// cosine factor of 1024.
TEST(RasterRotation, SetRotationAngle_TreatsANonFiniteAngleAsZero) {
    GR_ROT_CONTEXT rot;
    gr_ResetRotationContext(&rot);
    gr_SetRotationAngle(&rot, std::nan(""));
    EXPECT_EQ(rot.angle, 0.0);
    gr_SetRotationAngle(&rot, INFINITY);
    EXPECT_EQ(rot.cos1024, 1024);
}

}  // namespace
