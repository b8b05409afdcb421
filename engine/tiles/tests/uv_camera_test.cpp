/*
 * Checks uv::CCamera, the quad-tile evaluation built on it and the conversion of map rectangles
 * against values that can be worked out by hand. The default camera sits at the origin with a 512
 * by 512 screen and a 90 degree view, so its screen distance is 256 and its side planes are x =
 * +-z and y = +-z. World space has y up, x east and north along -z; a map position (x, y)
 * therefore lies at (x, 0, -y). Setters refresh the derived values and move statusId on a real
 * change, and UpdateTileProp compares that id with the tile's own to decide whether there is work
 * to do.
 */
#include "engine/tiles/uv_camera.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/tiles/orv_geo_rect_conversion.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A camera over the origin looking straight down (pitch 270). The 60 degree vertical field gives a
// screen distance of 256 / tan 30, about 443.4 units.
uv::CCamera DownCamera(double height) {
    uv::CCamera c;
    c.SetVFov(60.0);
    c.SetPos({0.0, height, 0.0});
    c.SetRot(0.0, 270.0);
    return c;
}

TEST(UvCamera, InitialCameraHasNoBestVisibleResolution) {
    uv::CCamera c;
    EXPECT_EQ(c.bestVisResValid, 0);
    EXPECT_EQ(c.statusId, 2);
    EXPECT_DOUBLE_EQ(c.hFov, 90.0);
    EXPECT_DOUBLE_EQ(c.screenDistance, 256.0);
    // Half of the 90 degree view puts the cull vector at 45 degrees, hence sqrt(0.5), about 0.707.
    EXPECT_NEAR(c.cullVectors[0][0], -std::sqrt(0.5), 1e-12);
}

TEST(UvCamera, BestVisibleResolutionIsOnePixelOnTheSeaUnderTheBottomCentre) {
    const uv::CCamera c = DownCamera(1000.0);
    ASSERT_EQ(c.bestVisResValid, 1);
    // One row covers 1000 / 443.4, about 2.255 metres of sea, when seen from straight above.
    const double d = 256.0 / std::tan(30.0 * kPi / 180.0);
    // Rows h - 1 and h lie 255.5 and 256.5 units below the centre.
    const double expected = 1000.0 * (256.5 - 255.5) / d;
    EXPECT_NEAR(c.bestVisRes, expected, 1e-9);
}

TEST(UvCamera, StatusIdSkipsMinusOneAndZero) {
    uv::CCamera c;
    // The next two values, -1 and 0, are both passed over, so one update goes from -2 to 1.
    c.statusId = -2;
    c.UpdateStatusId();
    EXPECT_EQ(c.statusId, 1);
    // The step past the largest value has to wrap to the smallest; a plain signed increment would
    // overflow, which is undefined in C++.
    c.statusId = std::numeric_limits<int32_t>::max();
    c.UpdateStatusId();
    EXPECT_EQ(c.statusId, std::numeric_limits<int32_t>::min());
}

TEST(UvCamera, SettersChangeStatusOnlyOnRealChanges) {
    uv::CCamera c;
    c.SetViewport(512, 300);
    const int32_t id = c.statusId;
    // Setting the same size again must keep the id, as a new one would make tiles evaluated for
    // this camera count as out of date.
    c.SetViewport(512, 300);
    EXPECT_EQ(c.statusId, id);
    c.SetViewport(512, 512);
    EXPECT_NE(c.statusId, id);
    const int32_t id2 = c.statusId;
    // 3 is no accepted mode: the call answers false and leaves the id as it was.
    EXPECT_FALSE(c.SetTileDistEval(3));
    EXPECT_EQ(c.statusId, id2);
    EXPECT_DOUBLE_EQ(c.optResFactor1, uv::CCamera::k3dOptResFact1);
    // Mode 2 is accepted, yet the factor stays the same as before the call.
    EXPECT_TRUE(c.SetTileDistEval(2));
    EXPECT_DOUBLE_EQ(c.optResFactor1, uv::CCamera::k3dOptResFact1);
    EXPECT_TRUE(c.SetRatioForResEval(2));
    EXPECT_DOUBLE_EQ(c.ratioForRes, uv::CCamera::kRatioForRes2);
    EXPECT_FALSE(c.SetRatioForResEval(0));
}

TEST(UvCamera, DepthModelMatchesInitialValuesForDefaultPlanes) {
    uv::CCamera c;
    // Moving the planes away first makes the next call a real change; otherwise it could return
    // early and the checks would only see initial values.
    c.SetNearFarPlane(10.0, 1000.0);
    c.SetNearFarPlane(50.0, 500000.0);
    EXPECT_NEAR(c.depthEpsSlope, 1.6382639239314435e-07, 1e-18);
    EXPECT_NEAR(c.depthEpsOffset, -2.811985183306015e-06, 1e-17);
    // The range is far - near, 500000 - 50, and the product is 2 * near * far = 2 * 50 * 500000.
    EXPECT_DOUBLE_EQ(c.depthRange, 499950.0);
    EXPECT_DOUBLE_EQ(c.depthProduct, 5e7);
}

TEST(UvCamera, HeightAndMetresPerUnitRoundTrip) {
    uv::CCamera& ref = uv::GetReferenceCamera();
    // At a height equal to the screen distance, one screen unit covers exactly one metre.
    const double h = 256.0 / std::tan(30.0 * kPi / 180.0);
    EXPECT_NEAR(uv::MpuByCameraHeight(ref, h), 1.0, 1e-12);
    uv::CCamera c;
    c.SetViewport(800, 600);
    // A pixel ratio other than 1 and a screen that is not square must both cancel out on the round
    // trip.
    c.SetPixelRatio(2.0F);
    EXPECT_NEAR(uv::CameraHeightByMpu(c, uv::MpuByCameraHeight(c, 1234.5)), 1234.5, 1e-9);
}

TEST(UvCamera, Projections) {
    uv::CCamera c;  // at the origin, looking along -z
    uv::ScreenPoint s;
    // The point lies behind the camera, where no projection exists; ProjectPoint marks that with
    // DBL_MAX in the result, WorldToScreenTransform by answering false.
    c.ProjectPoint({0.0, 0.0, 10.0}, &s);
    EXPECT_EQ(s.x, DBL_MAX);
    EXPECT_FALSE(c.WorldToScreenTransform(uv::Point3d{1.0, -1.0, 10.0}, &s));
    double depth = 0.0;
    const uv::ScreenPoint ahead = c.WorldToScreenTransform(uv::Point3d{0.0, 0.0, -100.0}, &depth);
    // Whole numbers are pixel centres here, counted from the top left, so the middle of 512
    // columns is (0 + 511) / 2 = 255.5.
    EXPECT_DOUBLE_EQ(ahead.x, 255.5);
    EXPECT_DOUBLE_EQ(ahead.y, 255.5);
    EXPECT_DOUBLE_EQ(depth, 100.0);
    // 45 degrees up and right: the screen edge.
    c.ProjectPoint({50.0, 50.0, -50.0}, &s);
    // ProjectPoint measures from the screen centre instead, with y upwards: 256 * 50 / 50 = 256.
    EXPECT_NEAR(s.x, 256.0, 1e-9);
    EXPECT_NEAR(s.y, 256.0, 1e-9);
    // Screen to world and back.
    c.SetPos({10.0, 20.0, 30.0});
    c.SetRot(30.0, 300.0);
    // This input counts from the screen's edge, not from the first pixel's centre, so the way back
    // comes out half a pixel lower in both coordinates.
    const uv::Point3d w = c.ScreenToWorldTransform({100.0, 400.0, 0.0, 0.0});
    uv::ScreenPoint back;
    ASSERT_TRUE(c.WorldToScreenTransform(w, &back));
    EXPECT_NEAR(back.x, 99.5, 1e-9);
    EXPECT_NEAR(back.y, 399.5, 1e-9);
}

TEST(UvCamera, ProjectBoxOverlapsScreen) {
    uv::CCamera c;
    nml::TmplRect<double> r;
    // The box values run xMin, xMax, yMin, yMax, zMin, zMax. The result is measured from the
    // screen centre: 10 units at the near depth of 90 reach 256 * 10 / 90, about 28, to each side.
    EXPECT_TRUE(c.ProjectBox({-10.0, 10.0, -10.0, 10.0, -110.0, -90.0}, &r));
    EXPECT_LT(r.left, 0.0);
    EXPECT_GT(r.right, 0.0);
    // Even at the far depth of 110, x = 500 projects to about 1164 units, well past the half width
    // of 256.
    EXPECT_FALSE(c.ProjectBox({500.0, 600.0, -10.0, 10.0, -110.0, -90.0}, &r));
}

TEST(UvCamera, SphereCulling) {
    struct Case {
        uv::Point3d centre;
        double radius;
        bool inView;
    };
    // The centre (-150, 0, -100) lies (150 - 100) / sqrt(2), about 35.4 units, outside the left
    // plane x = z. A radius of 1 does not reach the view, a radius of 40 does. The same distance
    // applies to y = 150 and the top plane.
    const Case cases[] = {
        {{0.0, 0.0, -100.0}, 1.0, true},     {{0.0, 0.0, 100.0}, 1.0, false},
        {{-150.0, 0.0, -100.0}, 1.0, false}, {{-150.0, 0.0, -100.0}, 40.0, true},
        {{0.0, 150.0, -100.0}, 1.0, false},  {{0.0, -99.0, -100.0}, 1.0, true},
    };
    uv::CCamera c;
    for (const Case& k : cases)
        EXPECT_EQ(c.SphereIsInViewFrustum(k.centre, k.radius), k.inView) << k.centre.x;
    // The far plane lies between these two depths, so it alone separates the cases; both centres
    // are on the view axis.
    EXPECT_FALSE(c.SphereIsInViewFrustumFarPlane({0.0, 0.0, -600000.0}, 1.0));
    EXPECT_TRUE(c.SphereIsInViewFrustumFarPlane({0.0, 0.0, -400000.0}, 1.0));
}

TEST(UvCamera, SeaPlaneIntersections) {
    uv::CCamera down = DownCamera(1000.0);
    uv::Point3d p;
    ASSERT_TRUE(down.SeaPlaneIntersection(255, 255, &p));
    // Half a pixel left of and above the centre; screen up is north (-z).
    EXPECT_NEAR(p.x, -0.5 * 1000.0 / down.screenDistance, 1e-9);
    EXPECT_NEAR(p.z, -0.5 * 1000.0 / down.screenDistance, 1e-9);
    uv::CCamera level;
    level.SetPos({0.0, 100.0, 0.0});
    EXPECT_FALSE(level.SeaPlaneIntersection(256, 10, &p));  // above the horizon
    // Row 500 is 244.5 units below the centre, so the ray meets the sea 100 * 256 / 244.5, about
    // 105 metres, ahead.
    ASSERT_TRUE(level.SeaPlaneIntersection(256, 500, &p));
    EXPECT_LT(p.z, 0.0);
    // At height 0 the direction decides: the level camera's ray through row 0 rises and misses,
    // while looking down the ray starts on the sea and meets it at once.
    uv::CCamera onSea;
    EXPECT_FALSE(onSea.SeaPlaneIntersection(0, 0, &p));
    onSea.SetRot(0.0, 270.0);
    EXPECT_TRUE(onSea.SeaPlaneIntersection(0, 0, &p));
}

TEST(UvCamera, HeadingTurnsTheViewDirection) {
    uv::CCamera c;
    // Heading turns anticlockwise seen from above: 90 degrees goes from north (-z) to west (-x).
    c.SetRot(90.0, 0.0);
    const uv::Point3d v = uv::PolarToVect(90.0, 0.0);
    EXPECT_NEAR(v.x, -1.0, 1e-12);
    EXPECT_NEAR(c.horizontalDir[0], -1.0, 1e-12);
    EXPECT_NEAR(c.horizontalDir[2], 0.0, 1e-12);
    double depth = 0.0;
    const uv::ScreenPoint s = c.WorldToScreenTransform(uv::Point3d{-100.0, 0.0, 0.0}, &depth);
    EXPECT_NEAR(s.x, 255.5, 1e-9);
    EXPECT_NEAR(depth, 100.0, 1e-9);
}

TEST(UvCamera, InverseMatrix) {
    nml::CRtsMatrix4 m;
    // The matrix scales and shears, so both flags must be cleared before GetInverse is asked for
    // its inverse.
    m.mIsIdentity = false;
    m.mIsRigid = false;
    const double v[16] = {2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, 6, 7, 1};
    for (int i = 0; i < 16; ++i) m.m[i] = v[i];
    const nml::CRtsMatrix4 inv = m.GetInverse();
    const uv::Point3d p{1.5, -2.0, 3.0};
    // Elements are stored column by column, with the translation (5, 6, 7) in 12 to 14. The point
    // (1.5, -2, 3) maps to (6, 3, 19), and the inverse has to bring it back.
    const auto apply = [](const nml::CRtsMatrix4& a, const uv::Point3d& q) {
        return uv::Point3d{a.m[0] * q.x + a.m[4] * q.y + a.m[8] * q.z + a.m[12],
                           a.m[1] * q.x + a.m[5] * q.y + a.m[9] * q.z + a.m[13],
                           a.m[2] * q.x + a.m[6] * q.y + a.m[10] * q.z + a.m[14]};
    };
    const uv::Point3d r = apply(inv, apply(m, p));
    EXPECT_NEAR(r.x, p.x, 1e-12);
    EXPECT_NEAR(r.y, p.y, 1e-12);
    EXPECT_NEAR(r.z, p.z, 1e-12);
    EXPECT_TRUE(nml::CRtsMatrix4::kIdentity.GetInverse().mIsIdentity);
}

TEST(UvCamera, BoxDistanceAndWorldWrapping) {
    const nml::CBox<double> box{0, 1, 0, 1, 0, 1};
    nml::TmplPoint3d<double> n;
    // The point is 3 past the box in x, level in y and 4 past in z, so the distance is 5. The
    // second argument receives the nearest point and may be null.
    EXPECT_DOUBLE_EQ(box.Distance({4.0, 0.5, 5.0}, &n), 5.0);
    EXPECT_DOUBLE_EQ(n.x, 1.0);
    EXPECT_DOUBLE_EQ(box.Distance({0.5, 0.5, 0.5}, nullptr), 0.0);
    double x = 1.0, y = 0.0;
    // x is exactly one world width, which wraps to 0; the map's y is -z.
    uv::World3DtoMM({40076600.0, 0.0, 5.0}, &x, &y);
    EXPECT_DOUBLE_EQ(x, 0.0);
    EXPECT_DOUBLE_EQ(y, -5.0);
}

// One rectangle and its expected outcome, shared by the two conversion tests. k counts the world
// widths to add to reach the world; the second test also has cases that report k without moving
// the rectangle.
struct RectMove {
    double left, right, top, bottom;
    int k;             // the answer
    double movedLeft;  // left afterwards
};

TEST(UvGeoRectConversion, GeoMapRectMovesTheCentreIntoTheWorld) {
    // The world is W wide and centred on 0, so it ends at +-20038300. The centre 130500000 needs
    // three widths taken off to get inside: 130500000 - 3 * W = 10270200.
    constexpr double W = 40076600.0;
    const RectMove cases[] = {
        {49000000.0, 51000000.0, -10.0, 10.0, -1, 49000000.0 - W},  // centre 50000000
        {-10.0, 10.0, -10.0, 10.0, 0, -10.0},                       // overlaps the world
        {-51000000.0, -49000000.0, -10.0, 10.0, 1, -51000000.0 + W},
        {130000000.0, 131000000.0, 0.0, 5.0, -3, 130000000.0 - 3 * W},
        // Touching the eastern edge is no overlap; its centre lies past it.
        {20038300.0, 20038302.0, 0.0, 5.0, -1, 20038300.0 - W},
        // Beyond the latitude limit: no overlap, but the centre is in place.
        {-10.0, 10.0, 20000000.0, 30000000.0, 0, -10.0},
        // Nothing to count for a rectangle no map can hold.
        {1e300, 1e300, 0.0, 5.0, 0, 1e300},
    };
    for (const RectMove& c : cases) {
        // RectMove lists left, right, top, bottom, while TmplRect takes left, top, right, bottom
        // after its two leading values.
        nml::TmplRect<double> r{0, 0, c.left, c.top, c.right, c.bottom};
        EXPECT_EQ(uv::OrvGeoRectConversion::ExtendedRectToGeoMapRect(&r), c.k) << c.left;
        EXPECT_DOUBLE_EQ(r.left, c.movedLeft) << c.left;
        EXPECT_DOUBLE_EQ(r.right - r.left, c.right - c.left) << c.left;
        EXPECT_EQ(r.top, c.top);
    }
}

TEST(UvGeoRectConversion, OrvaneMapRectKeepsWhatTheMapsHoldAndCentresTheRest) {
    constexpr double W = 40076600.0;
    // The maps rectangle runs from -20038300 to 60114900, two world widths, and a side lying on
    // its edge still counts as within. The rectangle from -21000000 to -19000000 has its centre
    // inside, but its left side sticks out, so it moves by W to a centre of 20076600.
    const RectMove cases[] = {
        // Within the maps rectangle: unchanged, answering the world's k.
        {30000000.0, 31000000.0, -10.0, 10.0, -1, 30000000.0},
        {-1000000.0, 1000000.0, -10.0, 10.0, 0, -1000000.0},
        {59000000.0, 60114900.0, -10.0, 10.0, -1, 59000000.0},
        // Outside it: centred in (0, W].
        {-30000000.0, -29000000.0, -10.0, 10.0, 1, -30000000.0 + W},
        {70000000.0, 71000000.0, -10.0, 10.0, -1, 70000000.0 - W},
        {-21000000.0, -19000000.0, -10.0, 10.0, 1, -21000000.0 + W},
        {1000000.0, 2000000.0, -18000000.0, 10.0, 0, 1000000.0},  // past the latitude limit
        {-40076600.0, -40076598.0, 0.0, 5.0, 1, -40076600.0 + W},
    };
    for (const RectMove& c : cases) {
        nml::TmplRect<double> r{0, 0, c.left, c.top, c.right, c.bottom};
        // The answer and the move have to be checked apart: 30000000 to 31000000 answers -1, the
        // step into the world, yet stays where it is.
        EXPECT_EQ(uv::OrvGeoRectConversion::ExtendedRectToOrvaneMapRect(&r), c.k) << c.left;
        EXPECT_DOUBLE_EQ(r.left, c.movedLeft) << c.left;
        EXPECT_DOUBLE_EQ(r.right - r.left, c.right - c.left) << c.left;
    }
    // The three constant rectangles.
    using C = uv::OrvGeoRectConversion;
    EXPECT_EQ(C::kOrvaneWorldRect,
              (nml::TmplRect<double>{0, 0, -20038300.0, -17779936.0, 20038300.0, 17779936.0}));
    EXPECT_EQ(C::kOrvaneCentralMapsRect,
              (nml::TmplRect<double>{0, 0, 0.0, -17779936.0, W, 17779936.0}));
    EXPECT_EQ(C::kOrvaneMapsRect,
              (nml::TmplRect<double>{0, 0, -20038300.0, -17779936.0, 60114900.0, 17779936.0}));
}

TEST(UvCamera, MapPositionsTo3DTakeTheCameraSideOfTheMeridian) {
    constexpr double W = 40076600.0;
    struct Case {
        double cameraX, cameraHeight, pointX;
        double expectedX;
    };
    // Half a world is 20038300. From 19000000, the point -19900000 is 38900000 away and shifts,
    // while -1000000 is 20000000 away and stays. In the last case the distance is 21000000, but
    // from a height of 50000000 that is about 23 degrees off the axis, inside the 30 degree half
    // view.
    const Case cases[] = {
        // A camera past the meridian pulls points of the other side over.
        {20100000.0, 1000.0, -20000000.0, -20000000.0 + W},
        {-20100000.0, 1000.0, 20000000.0, 20000000.0 - W},
        {20100000.0, 1000.0, 100.0, 100.0},
        // Otherwise only points outside the view more than half a world away.
        {19000000.0, 1000.0, -19900000.0, -19900000.0 + W},
        {-19000000.0, 1000.0, 19900000.0, 19900000.0 - W},
        {19000000.0, 1000.0, -1000000.0, -1000000.0},
        // In view (a camera high enough to see past half a world): kept.
        {5000000.0, 50000000.0, -16000000.0, -16000000.0},
    };
    for (const Case& c : cases) {
        uv::CCamera cam = DownCamera(c.cameraHeight);
        cam.SetPos({c.cameraX, c.cameraHeight, 0.0});
        const uv::Point3d p = uv::OrvGeoPointTo3D(cam, Orvane::OrvGeoPoint(c.pointX, 250.0));
        EXPECT_DOUBLE_EQ(p.x, c.expectedX) << c.cameraX << " " << c.pointX;
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.z, -250.0);
    }
    // x goes through single precision.
    const uv::Point3d p =
        uv::OrvGeoPointTo3D(DownCamera(1000.0), Orvane::OrvGeoPoint(1234567.891, 0));
    // Floats of this size are 0.125 apart, so .891 becomes .875.
    EXPECT_EQ(p.x, 1234567.875);
}

TEST(UvCamera, BaseTwoLogarithm) {
    EXPECT_DOUBLE_EQ(MyLog2(1024.0), 10.0);
    EXPECT_DOUBLE_EQ(MyLog2(0.125), -3.0);
    EXPECT_EQ(MyLog2(1.0), 0.0);
    // Zero has to give an infinity; a NaN would fail here.
    EXPECT_TRUE(std::isinf(MyLog2(0.0)));
}

// Builds a tile whose culling and geometry boxes are the same and whose extent is the box seen
// from above, x by z. The tile stores only the owner's address, so the owner must outlive it.
uv::CQuadTile TileAround(const nml::CBox<double>& box, const uv::CQuadTileOwner* owner) {
    uv::CQuadTile t;
    t.owner = owner;
    t.geometryBox = box;
    t.cullingBox = box;
    t.extent = {0, 0, box.xMin, box.zMin, box.xMax, box.zMax};
    return t;
}

TEST(UvCamera, QuadTileCulling) {
    struct Case {
        nml::CBox<double> box;
        bool inView;
        bool partial;
    };
    // Default camera at the origin looking along -z with a 90 degree view:
    // the left plane is x = z.
    const Case cases[] = {
        {{-10, 10, -10, 10, -110, -90}, true, false},
        {{-200, -50, -10, 10, -110, -90}, true, true},
        {{-400, -200, -10, 10, -110, -90}, false, false},
        {{-10, 10, -10, 10, 90, 110}, false, false},  // behind the camera
    };
    const uv::CQuadTileOwner owner;
    uv::CCamera c;
    for (const Case& k : cases) {
        uv::CQuadTile t = TileAround(k.box, &owner);
        t.ignoreSeaPlane = true;
        c.UpdateTileProp(&t);
        EXPECT_EQ(t.inView, k.inView) << k.box.xMin << " " << k.box.zMin;
        EXPECT_EQ(t.partial, k.partial) << k.box.xMin << " " << k.box.zMin;
        EXPECT_EQ(t.statusId, c.statusId);
        // Tiles out of view get a resolution too, so a positive value says nothing about
        // visibility.
        EXPECT_GT(t.resolution, 0.0);
    }
    // A tile already evaluated at this status is left alone.
    uv::CQuadTile t = TileAround(cases[0].box, &owner);
    // The box is the one found in view above, so false and 0 can only mean that UpdateTileProp
    // returned before writing either field.
    t.statusId = c.statusId;
    c.UpdateTileProp(&t);
    EXPECT_FALSE(t.inView);
    EXPECT_EQ(t.resolution, 0.0);
}

TEST(UvCamera, TileDistancesAndResolution) {
    const uv::CQuadTileOwner owner;
    uv::CCamera c;
    uv::CQuadTile t = TileAround({-10, 10, -10, 10, -110, -90}, &owner);
    t.ignoreSeaPlane = true;
    double nearDistance = 0.0, depth = 0.0;
    c.TileDistances(&t, &nearDistance, &depth);
    // The near distance is negative in front of the camera, while the depth of the same face is
    // positive.
    EXPECT_DOUBLE_EQ(nearDistance, -90.0);
    EXPECT_DOUBLE_EQ(depth, 90.0);
    EXPECT_DOUBLE_EQ(c.TileDistForRes(&t), -std::sqrt(90.0 * 90.0));
    // 20 units wide at depth 90..110 project to about 256 * 20 / 90 pixels.
    const double r = c.TileResByDist(&t, true);
    // The near face, 20 metres wide at depth 90, spans 2 * 256 * 10 / 90, about 56.9 units, which
    // gives about 0.35 metres per unit.
    EXPECT_NEAR(r, 20.0 / (2.0 * 256.0 * 10.0 / 90.0), 1e-9);
    // A box that straddles the camera plane.
    uv::CQuadTile across = TileAround({-10, 10, -10, 10, -10, 10}, &owner);
    across.ignoreSeaPlane = true;
    c.TileDistances(&across, &nearDistance, &depth);
    // With the camera plane running through the box there is no gap left to measure, so the
    // distance is 0.
    EXPECT_EQ(nearDistance, 0.0);
    EXPECT_TRUE(across.partial);
}

TEST(UvCamera, BestVisibleResolutionAdaptation) {
    uv::CCamera c = DownCamera(1000.0);
    EXPECT_DOUBLE_EQ(c.AdaptByBestVisRes(1e9), 1e9);  // tileDistEval 1 switches it off
    ASSERT_TRUE(c.SetTileDistEval(2));
    // The factor 2 enters squared: the threshold is 4 * bestVisRes, about 9.02 here. A call that
    // changes something returns the inverse threshold, a repeat the squared factor, so the
    // result's meaning depends on the state before the call.
    const double inv = c.SetTileResByBestVisRes(true, 2.0);
    EXPECT_DOUBLE_EQ(inv, 1.0 / (4.0 * c.bestVisRes));
    EXPECT_DOUBLE_EQ(c.SetTileResByBestVisRes(true, 2.0), 4.0);  // unchanged
    const double t = c.bestVisResThreshold;
    // Up to the threshold a resolution passes unchanged; above it the value is raised, here from
    // 3t to 9t.
    EXPECT_DOUBLE_EQ(c.AdaptByBestVisRes(t / 2.0), t / 2.0);
    EXPECT_NEAR(c.AdaptByBestVisRes(3.0 * t), 9.0 * t, 1e-9 * t);
    const int32_t id = c.statusId;
    // Switching off returns the squared factor as the repeat did, but it is a real change and
    // moves statusId.
    EXPECT_DOUBLE_EQ(c.SetTileResByBestVisRes(false, 2.0), 4.0);
    EXPECT_NE(c.statusId, id);
    EXPECT_DOUBLE_EQ(c.AdaptByBestVisRes(3.0 * t), 3.0 * t);
    // The threshold group alone, from the stored resolution and factor.
    c.bestVisRes = 0.5;
    c.visResFactor = 8.0;
    c.UpdateBestVisResPlusThreash();
    EXPECT_DOUBLE_EQ(c.bestVisResThreshold, 4.0);
    EXPECT_DOUBLE_EQ(c.invBestVisResThreshold, 0.25);
}

TEST(UvCamera, BillboardOffsetFactorFollowsThePitch) {
    struct Case {
        double pitch, factor;
    };
    const double s30 = std::sin(30.0 * kPi / 180.0), c30 = std::cos(30.0 * kPi / 180.0);
    // The three values fit cos p + 0.9 * cos p * |sin p|. At 330 degrees that is 0.866 + 0.390,
    // about 1.256, so the factor can exceed 1.
    const Case cases[] = {{0.0, 1.0}, {270.0, 0.0}, {330.0, c30 + 0.9 * c30 * s30}};
    for (const Case& k : cases) {
        uv::CCamera c;
        c.SetRot(10.0, k.pitch);
        EXPECT_NEAR(c.billboardYOffsetFactor, k.factor, 1e-12) << k.pitch;
        // Overwrites what SetRot computed, so the second check passes only if the update function
        // works the factor out by itself.
        c.billboardYOffsetFactor = -1.0;
        c.UpdateExtBillb2dYOffsetFactor();
        EXPECT_NEAR(c.billboardYOffsetFactor, k.factor, 1e-12) << k.pitch;
    }
}

TEST(UvCamera, AreaAndCameraRectangles) {
    uv::CCamera c;
    c.SetVFov(60.0);
    // The area is 512 by 256 on a square screen of 512, so its width decides the height: 512
    // metres over 512 pixels is one metre per unit.
    const nml::TmplRect<double> area{0, 0, 1000.0, 2000.0, 1512.0, 2256.0};
    const uv::Point3d p = uv::CameraPositinByArea(c, area);
    EXPECT_DOUBLE_EQ(p.x, 1256.0);
    EXPECT_DOUBLE_EQ(p.z, 2128.0);
    EXPECT_NEAR(uv::MpuByCameraHeight(c, p.y), 1.0, 1e-12);
    c.SetPos(p);
    c.SetRot(40.0, 300.0);  // the rectangle is taken looking straight down
    const nml::TmplRect<double> seen = uv::CalculateCameraRect(c);
    // Pixel centres: column 0 lies 255.5 units left of the centre, column w
    // 256.5 right; one unit is one metre at this height.
    EXPECT_NEAR(seen.left, 1000.0 + 0.5, 1e-6);
    EXPECT_NEAR(seen.right, 1512.0 + 0.5, 1e-6);
    // The camera sees 512 metres in z as well, twice the height of the area it was placed for.
    EXPECT_NEAR(seen.top, 2128.0 - 255.5, 1e-6);
    EXPECT_NEAR(seen.bottom, 2128.0 + 256.5, 1e-6);
    EXPECT_NEAR(uv::CameraHeightToCorrectedHeight(uv::CorrectedHeightToCameraHeight(700.0, c), c),
                700.0, 1e-9);
}

TEST(UvCamera, PolarAndChartRectangles) {
    // Both start at values other than those expected, so the call must write both. The 30 degree
    // heading does not come back: 0 is written for it.
    double heading = 1.0, pitch = 0.0;
    uv::VectToPolar(uv::PolarToVect(30.0, -45.0), &heading, &pitch);
    EXPECT_EQ(heading, 0.0);
    EXPECT_NEAR(pitch, -45.0, 1e-9);
    nml::TmplRect<double> dst;
    // The expected square is the cell of 2 * 50 = 100 units that holds (-250, 130). Rounding goes
    // downwards, not towards zero, so -250 falls in -300 to -200.
    uv::GetSelectChartRect({0, 0, -250.0, 130.0, 0.0, 0.0}, 2, 50.0, &dst);
    EXPECT_DOUBLE_EQ(dst.left, -300.0);
    EXPECT_DOUBLE_EQ(dst.top, 100.0);
    EXPECT_DOUBLE_EQ(dst.right, -200.0);
    EXPECT_DOUBLE_EQ(dst.bottom, 200.0);
}

TEST(UvCamera, SegmentClipping) {
    uv::CCamera c;  // 90 degrees each way: side planes x = +-z, y = +-z
    uv::Point3d a2, b2;
    // Both ends left of the left plane.
    EXPECT_FALSE(c.SegmentWithFrustumIntersection({-500, 0, -100}, {-300, 0, -200}, &a2, &b2));
    // Inside: unchanged.
    ASSERT_TRUE(c.SegmentWithFrustumIntersection({-10, 0, -100}, {10, 0, -100}, &a2, &b2));
    EXPECT_DOUBLE_EQ(a2.x, -10.0);
    EXPECT_DOUBLE_EQ(b2.x, 10.0);
    // Crossing the left plane at x = -100: the crossing replaces the end
    // outside the plane, near to the crossing or not.
    ASSERT_TRUE(c.SegmentWithFrustumIntersection({-150, 0, -100}, {50, 0, -100}, &a2, &b2));
    EXPECT_NEAR(a2.x, -100.0, 1e-9);
    EXPECT_NEAR(a2.z, -100.0, 1e-9);
    EXPECT_DOUBLE_EQ(b2.x, 50.0);
    ASSERT_TRUE(c.SegmentWithFrustumIntersection({-300, 0, -100}, {0, 0, -100}, &a2, &b2));
    EXPECT_NEAR(a2.x, -100.0, 1e-9);
    EXPECT_DOUBLE_EQ(b2.x, 0.0);
    // The same segment reversed: now the second end is replaced, and the ends keep their order.
    ASSERT_TRUE(c.SegmentWithFrustumIntersection({0, 0, -100}, {-300, 0, -100}, &a2, &b2));
    EXPECT_DOUBLE_EQ(a2.x, 0.0);
    EXPECT_NEAR(b2.x, -100.0, 1e-9);
    EXPECT_TRUE(uv::IsPointInsideTriangle({0.2, 0.2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    // The point is inside the triangle's bounding box but past the slanted side, as 0.8 + 0.8
    // exceeds 1.
    EXPECT_FALSE(uv::IsPointInsideTriangle({0.8, 0.8, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
}

}  // namespace

// Sea-plane points of pixels in and beside the screen, for cameras of several
// headings, pitches and heights: each point lies on the sea, projects back to
// its pixel, and is in the frustum exactly when its pixel is on the screen.
TEST(UvCamera, SeaPlanePointsProjectBackToTheirPixelsAndCullByTheScreen) {
    struct Pose {
        double heading, pitch, height;
        bool seesTheSea;  // every pixel's ray meets the sea
    };
    // Pitch 320 looks 40 degrees down. Row -40 is 295.5 units above the centre, about 33.7 degrees
    // at a screen distance of 443.4, so even that ray falls. At pitch 45, row 552 is about 33.8
    // degrees below the axis and its ray still rises.
    const Pose poses[] = {
        {0.0, 270.0, 1000.0, true}, {45.0, 300.0, 500.0, true}, {200.0, 320.0, 2000.0, true},
        {90.0, 285.0, 100.0, true}, {0.0, 45.0, 100.0, false},  {300.0, 60.0, 5000.0, false},
    };
    struct Pixel {
        int column, row;
        bool onScreen;
    };
    const Pixel pixels[] = {{1, 1, true},      {511, 1, true},    {256, 256, true},
                            {1, 511, true},    {511, 511, true},  {100, 400, true},
                            {-40, 256, false}, {552, 256, false}, {256, -40, false},
                            {256, 552, false}, {-40, -40, false}};
    for (const Pose& pose : poses) {
        uv::CCamera c;
        c.SetVFov(60.0);
        c.SetPos({1000.0, pose.height, -3000.0});
        c.SetRot(pose.heading, pose.pitch);
        for (const Pixel& px : pixels) {
            SCOPED_TRACE(testing::Message() << "pose " << pose.heading << "/" << pose.pitch
                                            << " pixel " << px.column << "," << px.row);
            uv::Point3d q;
            const bool hit = c.SeaPlaneIntersection(px.column, px.row, &q);
            // Must stop here on a mismatch, since q holds a usable point only after a hit.
            ASSERT_EQ(hit, pose.seesTheSea);
            if (!hit) continue;
            EXPECT_EQ(q.y, 0.0);
            double depth = 0.0;
            const uv::ScreenPoint s = c.WorldToScreenTransform(q, &depth);
            // The distance from the camera to q, whose y is 0. The pixel tolerances grow with it,
            // as flat rays meet the sea far away.
            const double range = std::hypot(q.x - 1000.0, pose.height, q.z + 3000.0);
            EXPECT_NEAR(s.x, px.column, 1e-6 * range);
            EXPECT_NEAR(s.y, px.row, 1e-6 * range);
            EXPECT_GT(depth, 0.0);
            uv::ScreenPoint inside;
            // The return value of this overload tells whether the point falls on the screen.
            EXPECT_EQ(c.WorldToScreenTransform(q, &inside), px.onScreen);
            // Pixels lie at least half a pixel inside the edges (the first
            // column and row are left out: their points may round to just
            // outside), or 40 outside.
            const double margin = 0.1 * range / c.screenDistance;
            // The margin is about a tenth of a pixel at that distance. A negative radius shrinks
            // the frustum, so a pixel on the screen has to be inside by that much, and one beside
            // the screen must fail.
            EXPECT_TRUE(c.SphereIsInViewFrustum(q, margin) || !px.onScreen);
            EXPECT_EQ(c.SphereIsInViewFrustum(q, -margin), px.onScreen);
        }
    }
}
