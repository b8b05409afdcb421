/*
 * Checks the arithmetic that turns a map header and a screen or metre window into zoom sizes, a
 * view window, coarse chart units, edge crossings and grid steps. A fixture fills one map context
 * by hand, and its tests read results back from that context or through out-parameters. Where a
 * map view is computed, ch2_CalcMapZoom runs first, because its unit and zoomed sizes feed the
 * view; the window tests write the inner window directly instead. Many cases sit at limits: NaN,
 * zero divisors, the 180 degree line and the ends of the int range.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/ch2_map_view.h"

namespace {

// A map 819200 m by 409600 m from (1000, 2000) with S1 = S2 = 1638400 fine
// units and computed level 10.
class MapView : public ::testing::Test {
protected:
    // The sizes are chosen so that one fine unit is exactly 0.5 m wide (819200 / 1638400) and 0.25
    // m high (409600 / 1638400). The two axes differ, so swapping them changes the expected
    // numbers.
    void SetUp() override {
        ctk2r_InitMapContext(&ctx, 640, 480);
        ctx.map.x1 = 1000;
        ctx.map.y1 = 2000;
        ctx.map.x2 = 1000 + 819200;
        ctx.map.y2 = 2000 + 409600;
        ctx.map.s1 = 1638400;
        ctx.map.s2 = 1638400;
        ctx.map.level = 10;
        ctx.map.latSpanPerLevel = 926.135f;
    }

    // Corners are in metres. The screen size repeats the 640 by 480 given to ctk2r_InitMapContext,
    // and v{} zeroes whatever is not set here.
    ViewExtents2_tag View(int x1, int y1, int x2, int y2, float resolution) {
        ViewExtents2_tag v{};
        v.corners = ViewCorners_tag{x1, y1, x2, y2};
        v.resolution = resolution;
        v.screenWidth = 640;
        v.screenHeight = 480;
        return v;
    }

    MapContext2_tag ctx{};
};

TEST_F(MapView, CalcScale_RoundsLog2OfRangeOverSpan) {
    struct Case {
        double range;
        int exponent;
    };
    // With the fixture's span the exponent is log2 of the range, rounded to nearest: log2(3.0) =
    // 1.58 gives 2, while log2(2.8) = 1.49 gives 1.
    const Case kCases[] = {{1.0, 0},  {4.0, 2},      {3.0, 2},    {2.8, 1},
                           {0.5, -1}, {0.03125, -5}, {4096.0, 12}};
    for (const Case& c : kCases) {
        int e = 99;
        EXPECT_EQ(ch2_CalcScale(&ctx, &e, c.range), CH2_OK);
        EXPECT_EQ(e, c.exponent) << c.range;
    }
}

TEST_F(MapView, CalcScale_RefusesAnUncomputedSpanOrNoRange) {
    int e = 99;
    ctx.map.latSpanPerLevel = -14.0f;  // default until the header is read
    EXPECT_EQ(ch2_CalcScale(&ctx, &e, 1.0), CQ_ERR_ZERO_DIVISOR);
    ctx.map.latSpanPerLevel = 0.0f;
    EXPECT_EQ(ch2_CalcScale(&ctx, &e, 1.0), CQ_ERR_ZERO_DIVISOR);
    ctx.map.latSpanPerLevel = 926.135f;
    EXPECT_EQ(ch2_CalcScale(&ctx, &e, 0.0), CQ_ERR_BAD_ARGUMENT);
    EXPECT_EQ(ch2_CalcScale(&ctx, &e, NAN), CQ_ERR_BAD_ARGUMENT);
    // None of the refused calls wrote to the exponent, so it still holds its starting value.
    EXPECT_EQ(e, 99);
}

TEST_F(MapView, CalcMapZoom_UsesTheMapLevelWhenTheWholeMapFits) {
    // The requested exponent 12 is above the map level 10, so the level replaces it. The zoomed
    // size is then 128 * 1024 = 131072 on both axes, not the screen size times the factor.
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 12, 640, 480), CH2_OK);
    EXPECT_EQ(ctx.zoom.zoomExponent, 10);
    EXPECT_FLOAT_EQ(ctx.zoom.zoomFactor, 1024.0f);
    EXPECT_EQ(ctx.zoom.zoomedWidth, 131072);
    EXPECT_EQ(ctx.zoom.zoomedHeight, 131072);
    EXPECT_FLOAT_EQ(ctx.zoom.unitWidth, 0.5f);
    EXPECT_FLOAT_EQ(ctx.zoom.unitHeight, 0.25f);
}

TEST_F(MapView, CalcMapZoom_ScalesTheScreenOtherwise) {
    struct Case {
        int exponent, width, height;
        int zoomedWidth, zoomedHeight;
    };
    // A zoomed size is the screen size times 2^exponent: 640 * 16 = 10240, and 640 / 4 = 160 for
    // exponent -2. A screen dimension of 0 counts as 128, hence 128 * 16 = 2048. Exponent 9 is
    // just below the map level and still scales the screen.
    const Case kCases[] = {
        {4, 640, 480, 10240, 7680}, {4, 0, 480, 2048, 7680},       {4, 640, 0, 10240, 2048},
        {-2, 640, 480, 160, 120},   {9, 640, 480, 327680, 245760},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(ch2_CalcMapZoom(&ctx, c.exponent, c.width, c.height), CH2_OK);
        EXPECT_EQ(ctx.zoom.zoomExponent, c.exponent);
        EXPECT_FLOAT_EQ(ctx.zoom.zoomFactor, std::ldexp(1.0f, c.exponent));
        EXPECT_EQ(ctx.zoom.zoomedWidth, c.zoomedWidth) << c.exponent << " " << c.width;
        EXPECT_EQ(ctx.zoom.zoomedHeight, c.zoomedHeight) << c.exponent << " " << c.height;
    }
}

TEST_F(MapView, CalcMapZoom_SaturatesHugeZoomedSizes) {
    // Level 40 is below the requested 50, so this takes the whole-map path, where 128 * 2^40 is
    // far beyond an int. Level 60 below takes the screen path, where 480 * 2^50 must be clamped
    // too.
    ctx.map.level = 40;
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 50, 640, 480), CH2_OK);
    EXPECT_EQ(ctx.zoom.zoomedWidth, INT_MAX);
    ctx.map.level = 60;
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 50, 640, 480), CH2_OK);
    EXPECT_EQ(ctx.zoom.zoomedHeight, INT_MAX);
}

TEST_F(MapView, CalcMapZoom_UnwrapsAMapAcrossTheDateLine) {
    ctx.map.x1 = 19000000;
    // x2 is less than x1, so one circumference is added: -19000000 + 40076600 - 19000000 =
    // 2076600. Without that the width, and so the unit width, would be negative.
    ctx.map.x2 = -19000000;  // 2076600 m across 180 degrees
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);
    EXPECT_FLOAT_EQ(ctx.zoom.unitWidth, 2076600.0f / 1638400.0f);
}

TEST_F(MapView, CalcMapZoom_RefusesAMapWithoutSize) {
    // A marker value: a refused call must leave the earlier zoom in place, which the last check
    // confirms.
    ctx.zoom.zoomExponent = 7;
    ctx.map.s1 = 0;
    EXPECT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CQ_ERR_ZERO_DIVISOR);
    ctx.map.s1 = 1638400;
    ctx.map.s2 = -5;
    EXPECT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CQ_ERR_ZERO_DIVISOR);
    EXPECT_EQ(ctx.zoom.zoomExponent, 7);
}

TEST_F(MapView, CalcMapView2_WindowsTheMapOntoTheView) {
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);
    // The window starts 100 m east and 100 m north of the map corner: 100 / 0.5 = 200 units in x
    // and 100 / 0.25 = 400 in y. Its 640 m by 480 m become 1280 by 1920 units, which puts the
    // centre at 200 + 640 and 400 + 960.
    const ViewExtents2_tag v = View(1100, 2100, 1740, 2580, 1.0f);
    ASSERT_EQ(ch2_CalcMapView2(&ctx, &v), CH2_OK);
    EXPECT_EQ(ctx.view.originX, 200);
    EXPECT_EQ(ctx.view.originY, 400);
    EXPECT_EQ(ctx.view.innerX1, 200);
    EXPECT_EQ(ctx.view.innerY1, 400);
    EXPECT_EQ(ctx.view.innerX2, 200 + 1280);
    EXPECT_EQ(ctx.view.innerY2, 400 + 1920);
    EXPECT_EQ(ctx.view.centreX, 840);
    EXPECT_EQ(ctx.view.centreY, 1360);
    EXPECT_FLOAT_EQ(ctx.view.scale, 16.0f);
    // The view keeps the corners in metres, next to the origin and inner window in fine units.
    EXPECT_EQ(ctx.view.corners.x2, 1740);
    EXPECT_EQ(ctx.view.corners.y1, 2100);
}

TEST_F(MapView, CalcMapView2_PlacesAMapEastOfTheDateLineAfterTheView) {
    // View from 179.8 E to 0.2 degree past 180; the map starts 0.08 degree
    // east of 180 W, that is at 20046600 in the view's copy of x.
    ctx.map.x1 = -20030000;
    ctx.map.x2 = -20030000 + 819200;
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);
    const ViewExtents2_tag v = View(20016035, 2000, 20060565, 2000 + 33398, 69.58f);
    ASSERT_EQ(ch2_CalcMapView2(&ctx, &v), CH2_OK);
    // The sum is -61129.5 and is cut towards zero, giving -61129; rounding down would give -61130.
    // The width is 44530 m / 0.5 = 89060 units.
    EXPECT_EQ(ctx.view.originX, -61129);  // (20016035 - 20046600) / 0.5 + 0.5
    EXPECT_EQ(ctx.view.innerX2, -61129 + 89060);
}

TEST_F(MapView, CalcMapView2_SaturatesInsteadOfOverflowing) {
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);
    // Overwritten after the zoom call, which would otherwise set the unit sizes again. Dividing
    // -17001000 m by 1e-6 gives about -1.7e13, far below INT_MIN.
    ctx.zoom.unitWidth = 1e-6f;
    ctx.zoom.unitHeight = 1e-6f;
    const ViewExtents2_tag v = View(-17000000, -17000000, 17000000, 17000000, 1000.0f);
    ASSERT_EQ(ch2_CalcMapView2(&ctx, &v), CH2_OK);
    EXPECT_EQ(ctx.view.originX, INT_MIN);
    EXPECT_EQ(ctx.view.originY, INT_MIN);
    // Origin and width are clamped separately before they are added, so the sum is -1 and stays
    // within int.
    EXPECT_EQ(ctx.view.innerX2, INT_MIN + INT_MAX);  // origin + saturated width

    ctx.zoom.unitWidth = 0.0f;  // a context not zoomed yet
    ASSERT_EQ(ch2_CalcMapView2(&ctx, &v), CH2_OK);
    // Dividing a negative distance by zero gives minus infinity in floating point, which must
    // clamp like a large finite value rather than reach an int conversion.
    EXPECT_EQ(ctx.view.originX, INT_MIN);
}

TEST_F(MapView, CalcMapView_CentresAndClampsTheWindow) {
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);  // 10240 x 7680 fine units
    struct Case {
        const char* name;
        int cx, cy;
        int originX, originY;
        // 1 when the window kept its requested centre, 0 when it had to be moved to stay on the
        // map.
        int fullyInside;
        uint32_t status;
    };
    // The origin is the centre less half the window (5120, 3840), clamped to 0..1638400 minus the
    // window size. Near the west edge 1000 - 5120 = -4120 becomes 0; near the north-east corner
    // 1638000 - 5120 = 1632880 is cut to 1628160. A centre beyond the map gives a warning status,
    // yet the clamped view is still filled in.
    const Case kCases[] = {
        {"middle", 100000, 50000, 100000 - 5120, 50000 - 3840, 1, CH2_OK},
        {"near the west edge", 1000, 50000, 0, 50000 - 3840, 0, CH2_OK},
        {"near the north-east corner", 1638000, 1638000, 1638400 - 10240, 1638400 - 7680, 0,
         CH2_OK},
        {"beyond the map", 2000000, 50000, 1638400 - 10240, 50000 - 3840, 0, CQ_WARN_OUTSIDE_MAP},
    };
    for (const Case& c : kCases) {
        const CH2_Point centre{c.cx, c.cy};
        int inside = -1;
        EXPECT_EQ(ch2_CalcMapView(&ctx, &centre, 0, &inside), c.status) << c.name;
        EXPECT_EQ(inside, c.fullyInside) << c.name;
        EXPECT_EQ(ctx.view.originX, c.originX) << c.name;
        EXPECT_EQ(ctx.view.originY, c.originY) << c.name;
        EXPECT_EQ(ctx.view.innerX2, c.originX + 10240) << c.name;
        // The centre is taken from the clamped window, so it can differ from the centre that was
        // asked for.
        EXPECT_EQ(ctx.view.centreX, c.originX + 5120) << c.name;
    }
}

TEST_F(MapView, CalcMapView_InsetsByTheMarginAndConvertsTheCorners) {
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);
    const CH2_Point centre{100000, 50000};
    int inside = 0;
    ASSERT_EQ(ch2_CalcMapView(&ctx, &centre, 10, &inside), CH2_OK);
    // The margin is in screen pixels and is scaled by the zoom factor: 10 * 16 = 160 fine units
    // taken off each side.
    EXPECT_EQ(ctx.view.innerX1, 100000 - 5120 + 160);
    EXPECT_EQ(ctx.view.innerY2, 50000 + 3840 - 160);
    EXPECT_FLOAT_EQ(ctx.view.scale, 16.0f);
    CH2_Point m{};
    const CH2_Point inner1{ctx.view.innerX1, ctx.view.innerY1};
    ch2_PixelToMeter(&ctx, &inner1, &m);
    // The corners in metres belong to the inset inner window, not to the full window, so a larger
    // margin shrinks them as well.
    EXPECT_EQ(ctx.view.corners.x1, m.x);
    EXPECT_EQ(ctx.view.corners.y1, m.y);
}

TEST_F(MapView, CalcMapView_WholeMapShownCountsAsClamped) {
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 12, 640, 480), CH2_OK);  // zoom exponent = level
    const CH2_Point centre{100000, 50000};
    int inside = -1;
    ASSERT_EQ(ch2_CalcMapView(&ctx, &centre, 0, &inside), CH2_OK);
    EXPECT_EQ(inside, 0);
    // Centring alone would give 100000 - 65536 = 34464, which lies within the map, so the 0 shows
    // that the origin is forced when the whole map is displayed.
    EXPECT_EQ(ctx.view.originX, 0);
    EXPECT_EQ(ctx.view.originY, 0);
}

TEST_F(MapView, CalcChartView_ShiftsTheMapViewToCoarseUnits) {
    ASSERT_EQ(ch2_CalcMapZoom(&ctx, 4, 640, 480), CH2_OK);
    // Scale and origin are written by hand after the zoom call, so the test does not depend on
    // ch2_CalcMapView.
    ctx.view.scale = 16.0f;
    ctx.view.originX = 3 * 16384 + 5;
    ctx.view.originY = -1;
    ASSERT_EQ(ch2_CalcChartView(&ctx), CH2_OK);
    EXPECT_EQ(ctx.chartView.chartLevel, 4 + 3);
    EXPECT_EQ(ctx.chartView.zoomShift, 4 - 14);
    // One coarse unit is 2^14 = 16384 fine units, so the remainder 5 is dropped. For the -1 below,
    // a division would give 0 and place the origin in the wrong coarse unit.
    EXPECT_EQ(ctx.chartView.originX, 3);
    EXPECT_EQ(ctx.chartView.originY, -1);  // arithmetic shift
    EXPECT_EQ(ctx.chartView.zoomedWidth, 10240 >> 14);

    struct Case {
        float scale;
        int level;
    };
    // The level is log2 of the scale rounded to nearest, plus 3: log2(1.4) = 0.49 gives 3,
    // log2(1.5) = 0.58 gives 4, and log2(0.25) = -2 gives 1.
    const Case kCases[] = {{1.0f, 3}, {1.4f, 3}, {1.5f, 4}, {0.5f, 2}, {0.25f, 1}};
    for (const Case& c : kCases) {
        ctx.view.scale = c.scale;
        ch2_CalcChartView(&ctx);
        EXPECT_EQ(ctx.chartView.chartLevel, c.level) << c.scale;
    }
}

TEST_F(MapView, CalcChartView_AClearedMapViewGivesNoUndefinedLevel) {
    ch2_ClearMapView(&ctx);
    ASSERT_EQ(ch2_CalcChartView(&ctx), CH2_OK);
    // The logarithm is clamped to INT_MIN before the 3 is added, so the sum cannot overflow.
    EXPECT_EQ(ctx.chartView.chartLevel, INT_MIN + 3);
}

TEST_F(MapView, ViewTests_UseTheInsetInnerWindow) {
    ctx.view.innerX1 = 0;
    ctx.view.innerY1 = 0;
    ctx.view.innerX2 = 100;
    ctx.view.innerY2 = 50;
    struct Case {
        int x, y, margin, inside;
    };
    // Edges count as inside. A margin of 5 narrows the window to 5..95 by 5..45, so 95 passes and
    // 96 fails; a negative margin widens it, so (-5, -5) passes with -5.
    const Case kCases[] = {
        {0, 0, 0, 1}, {100, 50, 0, 1}, {101, 25, 0, 0}, {5, 5, 5, 1},
        {4, 5, 5, 0}, {95, 45, 5, 1},  {96, 45, 5, 0},  {-5, -5, -5, 1},
    };
    for (const Case& c : kCases) {
        const CH2_Point p{c.x, c.y};
        int inside = -1;
        EXPECT_EQ(ch2_IsPointInsideView(&ctx, &p, c.margin, &inside), CH2_OK);
        EXPECT_EQ(inside, c.inside) << c.x << "," << c.y << " margin " << c.margin;
    }

    struct Seg {
        int x1, y1, x2, y2, margin, outside;
    };
    // A segment is outside only when both ends lie beyond the same edge of the inset window.
    const Seg kSegs[] = {
        {-10, 10, -1, 40, 0, 1},   // both left
        {101, 10, 200, 40, 0, 1},  // both right
        {10, -10, 90, -1, 0, 1},   // both below
        {10, 51, 90, 60, 0, 1},    // both above
        {-10, 10, 10, 10, 0, 0},   // crosses the west edge
        {-10, 60, 110, 70, 0, 1},  // both above, though spanning the whole width
        {-10, 25, 60, 200, 0, 0},  // corner cut, not outside
        {2, 10, 3, 40, 5, 1},      // left of the inset edge
    };
    for (const Seg& s : kSegs) {
        const CH2_Point a{s.x1, s.y1};
        const CH2_Point b{s.x2, s.y2};
        int outside = -1;
        EXPECT_EQ(ch2_IsSegmentOutsideView(&ctx, &a, &b, s.margin, &outside), CH2_OK);
        EXPECT_EQ(outside, s.outside) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
    }
}

TEST_F(MapView, ViewTests_SegmentMissingTheWindowAcrossACornerIsNotOutside) {
    ctx.view.innerX1 = 0;
    ctx.view.innerY1 = 0;
    ctx.view.innerX2 = 100;
    ctx.view.innerY2 = 100;
    // The line reaches x = 0 at y = 105, above the corner, so it misses the window. One end is
    // only to the left and the other only above, so no edge rules it out: a result of 0 means the
    // segment may be visible, not that it is.
    const CH2_Point a{-10, 90};
    const CH2_Point b{10, 120};
    int outside = -1;
    ch2_IsSegmentOutsideView(&ctx, &a, &b, 0, &outside);
    EXPECT_EQ(outside, 0);
}

TEST_F(MapView, ViewTests_HugeMarginsDoNotWrap) {
    ctx.view.innerX1 = INT_MAX - 10;
    ctx.view.innerY1 = 0;
    ctx.view.innerX2 = INT_MAX;
    ctx.view.innerY2 = 10;
    const CH2_Point p{INT_MAX - 5, 5};
    int inside = -1;
    ch2_IsPointInsideView(&ctx, &p, 100, &inside);
    EXPECT_EQ(inside, 0);
    // The widened right edge is INT_MAX + 100. In 32 bits it would wrap to a negative value and
    // wrongly reject the point, so the edges need wider arithmetic.
    ch2_IsPointInsideView(&ctx, &p, -100, &inside);
    EXPECT_EQ(inside, 1);
}

TEST_F(MapView, ViewIntersection_FindsUpToTwoEdgeCrossings) {
    ctx.view.innerX1 = 0;
    ctx.view.innerY1 = 0;
    ctx.view.innerX2 = 100;
    ctx.view.innerY2 = 50;
    const CH2_Point unset{-99, -99};

    CH2_Point first = unset, second = unset;
    // The last two arguments are the slope and the intercept of y = slope * x + intercept. West is
    // tried before east, so the first point is on the west edge.
    ch2_ViewIntersection(&ctx, &first, &second, 0.0, 20.0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 20);
    EXPECT_EQ(second.x, 100);
    EXPECT_EQ(second.y, 20);

    first = second = unset;
    ch2_ViewIntersection(&ctx, &first, &second, 0.0, 70.0);
    // With no crossing the points are left untouched and no status is checked here, so a caller
    // must preset them to tell a miss from a hit.
    EXPECT_EQ(first.x, -99);
    EXPECT_EQ(second.x, -99);

    // Steep line: only the bottom and top edges are tried.
    first = second = unset;
    ch2_ViewIntersection(&ctx, &first, &second, 1e4, -50 * 1e4);
    EXPECT_EQ(first.x, 50);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(second.x, 50);
    EXPECT_EQ(second.y, 50);

    // Diagonal through the south-west corner: west edge, then the top.
    first = second = unset;
    // The line y = x also meets the top edge at (50, 50), but both slots are filled by then. Two
    // filled points are therefore not always two different crossings.
    ch2_ViewIntersection(&ctx, &first, &second, 1.0, 0.0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(second.x, 0);  // the bottom edge gives the same corner again
    EXPECT_EQ(second.y, 0);

    // Entering through the bottom edge, leaving through the east edge.
    first = second = unset;
    // At x = 0 the line is at -180, so west fails; at x = 100 it is at 20, and y = 0 is met at x =
    // 90. East is tried before bottom, so the order follows the edges, not the direction of
    // travel.
    ch2_ViewIntersection(&ctx, &first, &second, 2.0, -180.0);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 20);
    EXPECT_EQ(second.x, 90);
    EXPECT_EQ(second.y, 0);

    first = second = unset;
    ch2_ViewIntersection(&ctx, &first, &second, NAN, 10.0);
    EXPECT_EQ(first.x, -99);
    ch2_ViewIntersection(&ctx, &first, &second, 0.5, NAN);
    EXPECT_EQ(first.x, -99);
}

TEST(ChartlibViewMeasure, CalcField_MeasuresTheLatitudeSpan) {
    QZ_MeterPoint m{};
    const QZ_GeoPoint oneDegree{1.0, 0.0};
    ASSERT_EQ(qz_DegrToMeter(&oneDegree, &m), QZ_OK);
    float span = -1.0f;
    // The span is the distance between the two y values times 2^(fourth argument - third
    // argument): 3 and 1 give a quarter, 0 and 2 give four times. Swapping the y values does not
    // change its sign.
    EXPECT_EQ(ch2_CalcField(0, m.y, 0, 0, &span), CH2_OK);
    EXPECT_NEAR(span, 111136.2f, 2.0f);
    EXPECT_EQ(ch2_CalcField(m.y, 0, 3, 1, &span), CH2_OK);
    EXPECT_NEAR(span, 111136.2f / 4.0f, 1.0f);
    EXPECT_EQ(ch2_CalcField(0, m.y, 0, 2, &span), CH2_OK);
    EXPECT_NEAR(span, 111136.2f * 4.0f, 8.0f);

    // 17779936 is the first y refused, on both sides of the equator; 17779935 is still accepted
    // below. A refusal sets the span to 0, and the 5.0 written in between shows that the second
    // call does so itself.
    EXPECT_EQ(ch2_CalcField(0, 17779936, 0, 0, &span), CQ_ERR_LATITUDE);
    EXPECT_EQ(span, 0.0f);
    span = 5.0f;
    EXPECT_EQ(ch2_CalcField(-17779936, 0, 0, 0, &span), CQ_ERR_LATITUDE);
    EXPECT_EQ(span, 0.0f);
    // INT_MIN - INT_MAX does not fit in an int, so the exponent must be formed without wrapping.
    // The span then shrinks to 0 with a good status.
    EXPECT_EQ(ch2_CalcField(0, 17779935, INT_MAX, INT_MIN, &span), CH2_OK);
    EXPECT_EQ(span, 0.0f);
}

TEST(ChartlibViewMeasure, CalcRatio_DividesByTheMagnitude) {
    float r = -1.0f;
    // The result is the third argument over the magnitude of the first, so only the divisor loses
    // its sign. The magnitude of INT_MIN is 2147483648, which an int cannot hold.
    EXPECT_EQ(ch2_CalcRatio(-4, &r, 2.0), CH2_OK);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_EQ(ch2_CalcRatio(4, &r, -2.0), CH2_OK);
    EXPECT_FLOAT_EQ(r, -0.5f);
    EXPECT_EQ(ch2_CalcRatio(INT_MIN, &r, 2147483648.0), CH2_OK);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_EQ(ch2_CalcRatio(0, &r, 2.0), CQ_ERR_ZERO_DIVISOR);
    EXPECT_EQ(r, 0.0f);
}

TEST(ChartlibViewMeasure, RoundGridStep_PicksTheStepByBinaryMagnitude) {
    struct Case {
        double step;
        float grid;
    };
    // The step is chosen by the power of two at or below the magnitude: 1.0 and 1.9 share 0.5, and
    // 2.0 starts the next step. Sign is ignored, tiny values, zero and NaN fall to 0.1, and huge
    // or infinite ones stop at 2400.
    const Case kCases[] = {
        {0.0, 0.1f},   {0.3, 0.2f},  {0.7, 0.5f}, {1.0, 0.5f},      {1.9, 0.5f},  {2.0, 1.0f},
        {3.0, 1.0f},   {-3.0, 1.0f}, {5.0, 2.0f}, {100000.0, 2400}, {1e30, 2400}, {16384.0, 2400},
        {1e-10, 0.1f}, {0.2, 0.1f},  {NAN, 0.1f}, {INFINITY, 2400},
    };
    for (const Case& c : kCases) EXPECT_FLOAT_EQ(ch2_RoundGridStep(c.step), c.grid) << c.step;
}

}  // namespace
