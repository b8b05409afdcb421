/*
 * Checks the view set-up, the range calculation in both directions, the pixel conversions and the
 * overlap area against numbers worked out by hand. Most tests run a table of cases through one
 * function and compare both the status and the fields of the view. Where a call must refuse its
 * input, the view is filled beforehand with values that the call would not produce, so an unwanted
 * write shows up. Each test builds its own view, so the order in which they run does not matter.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_view_extents.h"

namespace {

// Fills the fields directly, without the checks of cq_InitViewExtents, so that tests can also
// build views it would refuse, such as one with resolution 0. Range, over-zoom steps and latitude
// correction start at 0.
ViewExtents2_tag MakeView(int x1, int y1, int x2, int y2, int width, int height, float resolution) {
    ViewExtents2_tag v{};
    v.corners = ViewCorners_tag{x1, y1, x2, y2};
    v.resolution = resolution;
    v.screenWidth = width;
    v.screenHeight = height;
    return v;
}

// The view is passed in rather than created here, so a test can see which of its earlier values
// survive a refusal.
uint32_t Init(ViewExtents2_tag& v, int x1, int y1, int x2, int y2, int width, int height) {
    const CH2_Point c1{x1, y1};
    const CH2_Point c2{x2, y2};
    const CQ_ScreenSize screen{width, height};
    return cq_InitViewExtents(&v, &c1, &c2, &screen);
}

TEST(ChartlibViewExtents, InitViewExtents_MovesAWestCornerAtTheDateLineEast) {
    ViewExtents2_tag v{};
    ASSERT_EQ(Init(v, -20038300, 0, -20038200, 100, 100, 100), CH2_OK);
    EXPECT_EQ(v.corners.x1, 20038300);
    // The east corner may lie beyond the half circumference; only the west corner decides about
    // the move.
    EXPECT_EQ(v.corners.x2, 20038400);
    EXPECT_EQ(v.corners.y1, 0);
    EXPECT_EQ(v.corners.y2, 100);
    EXPECT_FLOAT_EQ(v.resolution, 1.0f);
    // 100 m on 100 pixels is 1 m per pixel: log2 42327 = 15.4, level 15, range 2^-3.
    EXPECT_FLOAT_EQ(v.range, 0.125f);
    EXPECT_EQ(v.screenWidth, 100);
    EXPECT_EQ(v.screenHeight, 100);
}

TEST(ChartlibViewExtents, InitViewExtents_NormalisesOnlyBeyondTheHalfCircumference) {
    struct Case {
        int x1;
        int expectX1;
    };
    // The first two rows are the last values that stay in place, the next two lie one metre beyond
    // them. 20038301 - 40076600 gives -20038299, the lowest west corner allowed.
    const Case kCases[] = {
        {20038300, 20038300},
        {-20038299, -20038299},
        {20038301, 20038301 - 40076600},
        {-20038300, -20038300 + 40076600},
        {0, 0},
    };
    for (const Case& c : kCases) {
        ViewExtents2_tag v{};
        ASSERT_EQ(Init(v, c.x1, 0, c.x1 + 100, 100, 100, 100), CH2_OK) << c.x1;
        EXPECT_EQ(v.corners.x1, c.expectX1) << c.x1;
        EXPECT_EQ(v.corners.x2, c.expectX1 + 100) << c.x1;
    }
}

TEST(ChartlibViewExtents, InitViewExtents_RefusesUnusableViewsButKeepsTheCorners) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2, width, height;
    };
    // Each row is meant to fail for one reason. The world row is square, so only its width can
    // refuse it. With a negative height, -100 / -100 gives a ratio of 1, so only the screen check
    // catches it. In the last row the difference is 4294967295, which needs 64 bits.
    const Case kCases[] = {
        {"zero width", 10, 0, 10, 100, 100, 100},
        {"negative width", 10, 0, 0, 100, 100, 100},
        {"wider than the world", 0, 0, 40076601, 40076601, 100, 100},
        {"pixels 12 % wider than high", 0, 0, 100, 89, 100, 100},
        {"pixels 12 % higher than wide", 0, 0, 89, 100, 100, 100},
        {"below 0.01 m per pixel", 0, 0, 5, 5, 1000, 1000},
        {"flat rectangle", 0, 0, 100, 0, 100, 100},
        {"upside down", 0, 100, 100, 0, 100, 100},
        {"screen without width", 0, 0, 100, 100, 0, 100},
        {"screen without height", 0, 0, 100, 100, 100, 0},
        {"screen without pixels", 0, 0, 100, 100, 0, 0},
        {"negative screen height", 0, 100, 100, 0, 100, -100},
        {"width beyond 32 bits", INT_MIN, 0, INT_MAX, 100, 100, 100},
    };
    for (const Case& c : kCases) {
        // The screen size 7 and resolution 3 are in no row, so they reveal a write made before the
        // checks are finished.
        ViewExtents2_tag v = MakeView(0, 0, 0, 0, 7, 7, 3.0f);
        EXPECT_EQ(Init(v, c.x1, c.y1, c.x2, c.y2, c.width, c.height), CQ_ERR_UNUSABLE_VIEW)
            << c.name;
        // The y corners are stored as given and never shifted, which makes them proof that the
        // corners were written before the refusal.
        EXPECT_EQ(v.corners.y1, c.y1) << c.name;
        EXPECT_EQ(v.corners.y2, c.y2) << c.name;
        EXPECT_EQ(v.screenWidth, 7) << c.name;
        EXPECT_FLOAT_EQ(v.resolution, 3.0f) << c.name;
    }
}

TEST(ChartlibViewExtents, InitViewExtents_AcceptsTheWholeWorldAndTenPercentAspect) {
    ViewExtents2_tag v{};
    // The width is 40076600, exactly the upper limit. The height equals it, so the pixels are
    // square.
    EXPECT_EQ(Init(v, -20038300, -17000000, 20038300, 23076600, 1000, 1000), CH2_OK);
    // The ratios here and in the next line are 1.05 and 0.95, inside the limits of 1.1 and 0.9.
    EXPECT_EQ(Init(v, 0, 0, 105, 100, 100, 100), CH2_OK);
    EXPECT_EQ(Init(v, 0, 0, 100, 105, 100, 100), CH2_OK);
}

TEST(ChartlibViewExtents, CalcRange_FollowsResolutionAndOverZoomSteps) {
    struct Case {
        float resolution;
        int steps;
        float range;
    };
    // At 50000 m per pixel log2 is -0.24, whose floor of -1 is raised to level 0. Steps of -2 are
    // applied before that limit: -1 + 2 = 1, so the range is 2048 and not 1024. For 0.01 m, log2
    // is 22.01, level 22, range 2^-10.
    const Case kCases[] = {
        {1.0f, 0, 0.125f},           {1.0f, 2, 0.5f},
        {1.0f, -4, 0.0078125f},      {1.0f, 4, 2.0f},
        {50000.0f, 0, 4096.0f},      {50000.0f, -2, 2048.0f},
        {42327.265625f, 0, 4096.0f}, {20000.0f, 0, 2048.0f},
        {0.01f, 0, 0.0009765625f},
    };
    for (const Case& c : kCases) {
        ViewExtents2_tag v = MakeView(0, 0, 100, 100, 100, 100, c.resolution);
        v.overZoomSteps = c.steps;
        EXPECT_EQ(cq_CalcRange(&v), CH2_OK);
        EXPECT_FLOAT_EQ(v.range, c.range) << c.resolution << " steps " << c.steps;
    }
}

TEST(ChartlibViewExtents, CalcRange_CorrectsForLatitudeWhenAsked) {
    QZ_MeterPoint m{};
    const QZ_GeoPoint sixty{60.0, 0.0};
    ASSERT_EQ(qz_DegrToMeter(&sixty, &m), QZ_OK);
    // The corners lie evenly around the 60 degree line because the correction uses the latitude of
    // the middle of the view.
    ViewExtents2_tag v = MakeView(0, m.y - 50, 100, m.y + 50, 100, 100, 1.0f);
    ASSERT_EQ(cq_CalcRange(&v), CH2_OK);
    EXPECT_FLOAT_EQ(v.range, 0.125f);

    // 42327 / 0.4972 = 85131 pixels per level-0 metre: one level finer.
    v.latitudeCorrection = 1;
    ASSERT_EQ(cq_CalcRange(&v), CH2_OK);
    // log2 85131 is 16.4, so level 16 and range 2^-4.
    EXPECT_FLOAT_EQ(v.range, 0.0625f);

    // Coarse views (t at most 9) are not corrected.
    v.resolution = 5000.0f;
    ASSERT_EQ(cq_CalcRange(&v), CH2_OK);
    // t is 8.47 here, giving level 3 and range 2^9. A corrected t of 17.03 would give level 4 and
    // 256, so 512 shows that no correction took place.
    EXPECT_FLOAT_EQ(v.range, 512.0f);

    // Beyond the projection's latitude the factor stays 1.
    v = MakeView(0, 17779936, 100, 17779946, 100, 100, 1.0f);
    v.latitudeCorrection = 1;
    // A latitude that cannot be converted is not an error of cq_CalcRange: the status stays CH2_OK
    // and the uncorrected range is used.
    ASSERT_EQ(cq_CalcRange(&v), CH2_OK);
    EXPECT_FLOAT_EQ(v.range, 0.125f);
}

TEST(ChartlibViewExtents, CalcRange_RefusesAViewWithoutResolution) {
    ViewExtents2_tag v = MakeView(0, 0, 100, 100, 100, 100, 0.0f);
    // 7 is not a power of two, so cq_CalcRange could not have calculated it; finding it again
    // proves that the range was left alone.
    v.range = 7.0f;
    EXPECT_EQ(cq_CalcRange(&v), CQ_ERR_UNUSABLE_VIEW);
    EXPECT_FLOAT_EQ(v.range, 7.0f);
    v.resolution = -1.0f;
    EXPECT_EQ(cq_CalcRange(&v), CQ_ERR_UNUSABLE_VIEW);
    v.resolution = NAN;
    EXPECT_EQ(cq_CalcRange(&v), CQ_ERR_UNUSABLE_VIEW);
}

TEST(ChartlibViewExtents, ViewExtentsByRange_RebuildsAroundTheCentre) {
    struct Case {
        float range;
        float resolution;
    };
    // The levels are 0, 0, 12, 15 and 14. 5000 and 0.2 lie between powers of two: their levels of
    // -0.29 and 14.32 are truncated toward zero.
    const Case kCases[] = {
        {4096.0f, 42327.27f},           {5000.0f, 42327.27f},         {1.0f, 42327.27f / 4096.0f},
        {0.125f, 42327.27f / 32768.0f}, {0.2f, 42327.27f / 16384.0f},
    };
    for (const Case& c : kCases) {
        ViewExtents2_tag v = MakeView(0, 0, 1000, 1000, 100, 100, 10.0f);
        // 1.5 differs from every range in the table, otherwise the call would return early without
        // rebuilding anything.
        v.range = 1.5f;
        ASSERT_EQ(cq_ViewExtentsByRange(&v, c.range), CH2_OK) << c.range;
        // The tolerance is relative because the function goes through exp and the table uses a
        // rounded constant.
        EXPECT_NEAR(v.resolution, c.resolution, c.resolution * 1e-5) << c.range;
        EXPECT_FLOAT_EQ(v.range, c.range);
        // Repeats the truncation of the function. The largest half width is about 2116363 m, so no
        // west corner gets near the half circumference and no move disturbs the comparison.
        const int hw = static_cast<int>(100.0f * v.resolution * 0.5f);
        EXPECT_EQ(v.corners.x1, 500 - hw) << c.range;
        EXPECT_EQ(v.corners.x2, 500 + hw) << c.range;
        EXPECT_EQ(v.corners.y1, 500 - hw) << c.range;
    }
}

TEST(ChartlibViewExtents, ViewExtentsByRange_RefusesCoarseOrNonPositiveRanges) {
    // 8192 and above, infinity included, come out at a level of -1 or less. Zero, negative values
    // and NaN already fail the test for a positive range.
    const float kBad[] = {8192.0f, 100000.0f, 0.0f, -1.0f, NAN, INFINITY};
    for (float range : kBad) {
        ViewExtents2_tag v = MakeView(0, 0, 1000, 1000, 100, 100, 10.0f);
        v.range = 2.0f;
        EXPECT_EQ(cq_ViewExtentsByRange(&v, range), CQ_ERR_BAD_ARGUMENT) << range;
        EXPECT_EQ(v.corners.x2, 1000);
        EXPECT_FLOAT_EQ(v.resolution, 10.0f);
    }
}

TEST(ChartlibViewExtents, ViewExtentsByRange_SameRangeChangesNothing) {
    ViewExtents2_tag v = MakeView(0, 0, 1000, 1000, 100, 100, 10.0f);
    // Range 4 means level 10 and 41.3 m per pixel, which does not fit the resolution of 10. A
    // rebuild would therefore move x2 to 2566.
    v.range = 4.0f;
    ASSERT_EQ(cq_ViewExtentsByRange(&v, 4.0f), CH2_OK);
    EXPECT_EQ(v.corners.x2, 1000);
    EXPECT_FLOAT_EQ(v.resolution, 10.0f);
}

TEST(ChartlibViewExtents, ViewExtentsByRange_NormalisesAViewAcrossTheDateLine) {
    // Centre 20100000 (past 180 E): the new west corner still lies beyond the
    // half circumference and the view moves one circumference west.
    ViewExtents2_tag v = MakeView(20090000, 0, 20110000, 20000, 100, 100, 200.0f);
    v.range = 2.0f;
    ASSERT_EQ(cq_ViewExtentsByRange(&v, 0.125f), CH2_OK);
    EXPECT_LT(v.corners.x1, -19900000);
    // The half width is 64 m on both sides of the centre, so the corners add up to twice the moved
    // centre.
    EXPECT_EQ(v.corners.x1 + v.corners.x2, 2 * (20100000 - 40076600));

    // A centre in range whose new west corner crosses -180 moves east.
    v = MakeView(-20038300, 0, -20038200, 1000, 100, 100, 10.0f);
    v.range = 2.0f;
    ASSERT_EQ(cq_ViewExtentsByRange(&v, 0.125f), CH2_OK);
    // The centre is -20038250, so the west corner becomes -20038314 and moves to 20038286.
    EXPECT_GT(v.corners.x1, 20000000);
}

TEST(ChartlibViewExtents, ViewExtentsByRange_HugeScreensSaturate) {
    ViewExtents2_tag v = MakeView(0, 0, 1000, 1000, INT_MAX, INT_MAX, 10.0f);
    v.range = 2.0f;
    ASSERT_EQ(cq_ViewExtentsByRange(&v, 4096.0f), CH2_OK);
    // The half width saturates at INT_MAX: 500 - 2147483647 is -2147483147, and the move by one
    // circumference gives -2107406547. The east corner is already at the limit and stays there.
    EXPECT_LT(v.corners.x1, -2000000000);
    EXPECT_EQ(v.corners.x2, INT_MAX);
}

TEST(ChartlibViewExtents, SetOverZoomSteps_AcceptsMinusFourToFour) {
    struct Case {
        int steps;
        uint32_t status;
        int stored;
    };
    // The refused rows expect 1, the value set before the call, which no accepted row stores.
    const Case kCases[] = {{-4, CH2_OK, -4},
                           {4, CH2_OK, 4},
                           {0, CH2_OK, 0},
                           {5, CQ_ERR_BAD_ARGUMENT, 1},
                           {-5, CQ_ERR_BAD_ARGUMENT, 1},
                           {INT_MIN, CQ_ERR_BAD_ARGUMENT, 1}};
    for (const Case& c : kCases) {
        ViewExtents2_tag v{};
        v.overZoomSteps = 1;
        EXPECT_EQ(cq_SetOverZoomSteps(&v, c.steps), c.status) << c.steps;
        EXPECT_EQ(v.overZoomSteps, c.stored) << c.steps;
    }
}

TEST(ChartlibViewExtents, ContinuousZoomCriteria_RaisesSmallRanges) {
    EXPECT_FLOAT_EQ(cq_ContinuousZoomCriteria(0.01f), 0.03125f);
    EXPECT_FLOAT_EQ(cq_ContinuousZoomCriteria(1.0f), 1.0f);
    // The limit itself passes unchanged; only smaller values are raised.
    EXPECT_FLOAT_EQ(cq_ContinuousZoomCriteria(0.03125f), 0.03125f);
    EXPECT_FLOAT_EQ(cq_ContinuousZoomCriteria(-3.0f), 0.03125f);
    EXPECT_FLOAT_EQ(cq_ContinuousZoomCriteria(NAN), 0.03125f);
}

TEST(ChartlibViewExtents, MeterAndViewPixel_RoundHalfAwayFromZero) {
    const ViewExtents2_tag v = MakeView(1000, 2000, 1200, 2200, 100, 100, 2.0f);
    struct Case {
        int mx, my;
        int px, py;
        float fx, fy;
        uint32_t status;
    };
    // 0.5 and 100.5 become 1 and 101, which rounding to even would turn into 0 and 100. -0.5 and
    // -1.5 become -1 and -2, which rounding half up would turn into 0 and -1. The third row lies
    // on the far corner and still counts as inside.
    const Case kCases[] = {
        {1000, 2000, 0, 0, 0.0f, 0.0f, CH2_OK},
        {1001, 2003, 1, 2, 0.5f, 1.5f, CH2_OK},
        {1200, 2200, 100, 100, 100.0f, 100.0f, CH2_OK},
        {999, 1997, -1, -2, -0.5f, -1.5f, CQ_WARN_OUTSIDE_VIEW},
        {1201, 2100, 101, 50, 100.5f, 50.0f, CQ_WARN_OUTSIDE_VIEW},
    };
    for (const Case& c : kCases) {
        const CH2_Point m{c.mx, c.my};
        CH2_Point p{};
        EXPECT_EQ(cq_Meter2ViewPixel(&v, &m, &p), c.status) << c.mx;
        EXPECT_EQ(p.x, c.px) << c.mx;
        EXPECT_EQ(p.y, c.py) << c.my;
        float fx = 0, fy = 0;
        EXPECT_EQ(cq_Meter2ViewFloatPixel(&v, &m, &fx, &fy), c.status);
        EXPECT_FLOAT_EQ(fx, c.fx);
        EXPECT_FLOAT_EQ(fy, c.fy);
    }
}

TEST(ChartlibViewExtents, ViewPixel2Meter_ChecksTheComputedPoint) {
    const ViewExtents2_tag v = MakeView(1000, 2000, 1200, 2200, 100, 100, 2.0f);
    struct Case {
        int px, py;
        int mx, my;
        uint32_t status;
    };
    // Each of the last two rows leaves the view on one axis only, which is enough for the warning.
    // Pixel 101 gives 2000 + 202 = 2202, past the corner at 2200.
    const Case kCases[] = {
        {0, 0, 1000, 2000, CH2_OK},
        {100, 100, 1200, 2200, CH2_OK},
        {-1, 50, 998, 2100, CQ_WARN_OUTSIDE_VIEW},
        {50, 101, 1100, 2202, CQ_WARN_OUTSIDE_VIEW},
    };
    for (const Case& c : kCases) {
        const CH2_Point p{c.px, c.py};
        CH2_Point m{};
        EXPECT_EQ(cq_ViewPixel2Meter(&v, &p, &m), c.status) << c.px;
        EXPECT_EQ(m.x, c.mx);
        EXPECT_EQ(m.y, c.my);
    }
}

TEST(ChartlibViewExtents, Meter2ViewPixel_WithoutResolutionSaturates) {
    const ViewExtents2_tag v = MakeView(0, 0, 100, 100, 100, 100, 0.0f);
    const CH2_Point m{50, -50};
    CH2_Point p{};
    EXPECT_EQ(cq_Meter2ViewPixel(&v, &m, &p), CQ_WARN_OUTSIDE_VIEW);
    // 50 / 0 is plus infinity and -50 / 0 minus infinity; the conversion turns them into the two
    // ends of the 32-bit range. The warning comes from y = -50, not from the resolution.
    EXPECT_EQ(p.x, INT_MAX);
    EXPECT_EQ(p.y, INT_MIN);
}

TEST(ChartlibViewExtents, IntersectArea_MeasuresTheCommonPart) {
    MapHeader2_tag map{};
    map.x1 = 0;
    map.y1 = 0;
    map.x2 = 100;
    map.y2 = 100;
    EXPECT_FLOAT_EQ(cq_IntersectArea(&map, CH2_Point{50, 50}, CH2_Point{150, 150}), 2500.0f);
    EXPECT_FLOAT_EQ(cq_IntersectArea(&map, CH2_Point{-10, -10}, CH2_Point{200, 200}), 10000.0f);
    // The rectangles share only the edge x = 100, which has no area.
    EXPECT_FLOAT_EQ(cq_IntersectArea(&map, CH2_Point{100, 0}, CH2_Point{200, 100}), 0.0f);
    EXPECT_FLOAT_EQ(cq_IntersectArea(&map, CH2_Point{300, 300}, CH2_Point{400, 400}), 0.0f);

    // A map just east of 180 W seen from a view reaching past 180 E.
    map = MapHeader2_tag{};
    map.x1 = -20030000;
    map.y1 = 0;
    map.x2 = -20020000;
    map.y2 = 10;
    // Moved by 40076600 the map spans 20046600 to 20056600, entirely within the view: 10000 m by
    // 10 m.
    EXPECT_FLOAT_EQ(cq_IntersectArea(&map, CH2_Point{20000000, 0}, CH2_Point{20060000, 10}),
                    100000.0f);
}

}  // namespace
