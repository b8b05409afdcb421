/*
 * Pins down the conversions between a map's own fine units, metres on the chart, view pixels and
 * degrees, together with the status codes they return. The free tests hand a helper plain numbers;
 * the fixture tests start from one prepared context and view, change the few fields they study,
 * then convert a point and compare the result. MapToView_tag has to be filled by ch2_MapToViewInit
 * before the transforms can use it. Three concerns recur: clamping instead of 32-bit overflow,
 * moving x by one circumference at the 180 degree line, and what happens to the output when a call
 * reports trouble.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/tests/chartlib_view_test_util.h"

namespace {

using view_test::kC;

// A map whose fine units are 0.5 m along x and 0.25 m along y, from
// (1000, 2000) in map metres; S1 = S2 = 1638400 fine units.
class MapCoords : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test and runs this first, so a test may
    // overwrite ctx or view freely. The fields are set after the initialiser so that these values
    // are the ones that stand.
    void SetUp() override {
        ctk2r_InitMapContext(&ctx, 640, 480);
        ctx.map.x1 = 1000;
        ctx.map.y1 = 2000;
        // The extent in metres matches the size in fine units: 1638400 * 0.5 = 819200 along x and
        // 1638400 * 0.25 = 409600 along y. A test that changes only the unit size works on a
        // context where the two no longer agree.
        ctx.map.x2 = 1000 + 819200;
        ctx.map.y2 = 2000 + 409600;
        ctx.map.s1 = 1638400;
        ctx.map.s2 = 1638400;
        ctx.zoom.unitWidth = 0.5f;
        ctx.zoom.unitHeight = 0.25f;
        // 2 to the power 3 is 8, so exponent and factor agree here. The pixel tests change the
        // exponent alone, and their results follow it.
        ctx.zoom.zoomExponent = 3;
        ctx.zoom.zoomFactor = 8.0f;
        ctx.view.originX = 100;
        ctx.view.originY = 200;

        view = ViewExtents2_tag{};
        // The map origin lies 6400 m east and 3200 m north of the view's lower left corner, which
        // is 100 and 50 pixels at 64 m per pixel.
        view.corners = ViewCorners_tag{1000 - 6400, 2000 - 3200, 1000 - 6400 + 64 * 640,
                                       2000 - 3200 + 64 * 480};
        view.resolution = 64.0f;
        view.screenWidth = 640;
        view.screenHeight = 480;
    }

    MapContext2_tag ctx{};
    ViewExtents2_tag view{};
};

TEST(ChartlibViewMeridian, MapToViewAroundConsistency_PlacesTheRectangleWhereTheViewIs) {
    // viewX1 and viewX2 are the edges of the view, x1 and x2 those of the rectangle, which the
    // call rewrites in place. A rectangle whose x1 is greater than its x2 crosses the 180 degree
    // line.
    struct Case {
        const char* name;
        int viewX1, viewX2, x1, x2;
        int shift, outX1, outX2;
    };
    // C is 40076600 here, as -20000000 turns into 20076600 in the first row. In the third row a
    // move west would give -20176600 to -20076600, which reaches into the view, and still the
    // rectangle has to stay where it is.
    const Case kCases[] = {
        {"ordinary west of a view past 180", 19000000, 20100000, -20000000, -19900000, kC, 20076600,
         20176600},
        {"ordinary inside", 19000000, 20100000, 0, 1000, 0, 0, 1000},
        {"ordinary east never moves west", -20100000, -19000000, 19900000, 20000000, 0, 19900000,
         20000000},
        {"crossing, view west of the line", 19000000, 20100000, 19500000, -19500000, kC, 19500000,
         20576600},
        {"crossing, view east of the line", -19000000, -18000000, 19500000, -19500000, -kC,
         -20576600, -19500000},
        {"crossing, view far east", 60000000, 60100000, 19500000, -19500000, 2 * kC, 59576600,
         60653200},
        {"crossing, east edge meets the view", -19600000, -19400000, 19500000, -19500000, -kC,
         -20576600, -19500000},
    };
    for (const Case& c : kCases) {
        int x1 = c.x1;
        int x2 = c.x2;
        // The edges of a crossing rectangle can move by different amounts. With the view at
        // 60000000, x1 moves by one C to 59576600 and x2 by two to 60653200, and the returned
        // shift is the larger one, 2 * C.
        EXPECT_EQ(ch2_MapToViewAroundConsistency(c.viewX1, c.viewX2, &x1, &x2), c.shift) << c.name;
        EXPECT_EQ(x1, c.outX1) << c.name;
        EXPECT_EQ(x2, c.outX2) << c.name;
    }
}

TEST(ChartlibViewMeridian, MapToViewAroundConsistency_SaturatesInsteadOfWrapping) {
    // An ordinary rectangle near INT_MAX: x1 + C overflows 32 bits, so it
    // must not be taken as lying west of the view.
    int x1 = INT_MAX - 1000;
    int x2 = INT_MAX - 900;
    EXPECT_EQ(ch2_MapToViewAroundConsistency(INT_MAX - 10, INT_MAX, &x1, &x2), 0);
    EXPECT_EQ(x1, INT_MAX - 1000);

    // A crossing rectangle near INT_MIN moves west as far as it can.
    x1 = INT_MIN + 100;
    x2 = INT_MIN + 50;
    // x1 is greater than x2, so this counts as crossing. x1 - C would fall below INT_MIN and stops
    // there, while x2 already lies east of the view and keeps its value. The return value is still
    // the nominal -C, so it need not equal the distance an edge really moved.
    EXPECT_EQ(ch2_MapToViewAroundConsistency(INT_MIN, INT_MIN + 10, &x1, &x2), -kC);
    EXPECT_EQ(x1, INT_MIN);
    EXPECT_EQ(x2, INT_MIN + 50);
}

TEST(ChartlibViewMeridian, ILog2_CountsSignificantBits) {
    struct Case {
        unsigned v;
        int bits;
    };
    // The result is the whole part of the base 2 logarithm plus one, and 0 for an input of 0. 255
    // and 256 sit on either side of a power of two, and the last two rows need the top bit treated
    // as unsigned.
    const Case kCases[] = {{0, 0},           {1, 1},   {2, 2},   {3, 2},
                           {4, 3},           {255, 8}, {256, 9}, {0x80000000u, 32},
                           {0xFFFFFFFFu, 32}};
    for (const Case& c : kCases) EXPECT_EQ(ch2_ILog2(c.v), c.bits) << c.v;
}

TEST_F(MapCoords, MapToViewInit_ScalesAndOffsetsCoarseUnitsOntoTheView) {
    MapToView_tag t{};
    ASSERT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CH2_OK);
    // A coarse unit spans 16384 fine units, which gives 16384 * 0.5 / 64 = 128 along x and 16384 *
    // 0.25 / 64 = 64 along y.
    EXPECT_DOUBLE_EQ(t.scaleX, 128.0);  // 8192 m per coarse unit at 64 m per pixel
    EXPECT_DOUBLE_EQ(t.scaleY, 64.0);
    // The distance from the view's edge to the map in pixels plus a half: 6400 / 64 + 0.5 and 3200
    // / 64 + 0.5. The half makes the later truncation round positive results to the nearest pixel.
    EXPECT_DOUBLE_EQ(t.offsetX, 100.5);
    EXPECT_DOUBLE_EQ(t.offsetY, 50.5);
    EXPECT_DOUBLE_EQ(t.invScaleX, 1.0 / 128.0);
    // The same numbers in fixed point. With shiftA at 7 the offset is 100.5 * 128 = 12864 and the
    // scale 128 * 128 = 1 << 14. fixedScale[1] holds what is left of the scale below that step,
    // finer by another shiftB bits, and is zero because 128 is a whole number.
    EXPECT_EQ(t.shiftA, 7);
    EXPECT_EQ(t.shiftB, 15);
    EXPECT_EQ(t.fixedOffsetX, 12864);
    EXPECT_EQ(t.fixedScale[0], 1 << 14);
    EXPECT_EQ(t.fixedScale[1], 0);

    CH2_Point p{0, 0};
    ch2_MapToViewTransform(&t, &p);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 50);
    p = CH2_Point{1, 1};
    // 128 + 100.5 = 228.5 and 64 + 50.5 = 114.5 lose their halves. The truncated point is the
    // input of the inverse below, so going forward and back does not return to {1, 1}.
    ch2_MapToViewTransformDouble(&t, &p);
    EXPECT_EQ(p.x, 228);
    EXPECT_EQ(p.y, 114);
    ch2_MapToViewInvTransform(&t, &p);
    EXPECT_EQ(p.x, 0);  // (228 - 100.5) / 128 = 0.996 truncates; the 0.5 stays
    EXPECT_EQ(p.y, 0);
}

TEST_F(MapCoords, MapToViewInit_FixedPointAgreesWithTheDoubleTransform) {
    // These values give scales with a fraction, about 1638.4 along x and 1284.15 along y, so the
    // finer words of fixedScale come into play.
    ctx.zoom.unitWidth = 0.37f;
    ctx.zoom.unitHeight = 0.29f;
    view.resolution = 3.7f;
    MapToView_tag t{};
    ASSERT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CH2_OK);
    // A negative shiftA would make the right shifts below undefined, so the test stops here in
    // that case.
    ASSERT_GE(t.shiftA, 0);
    for (int u = 0; u <= 100; u += 7) {
        CH2_Point p{u, u};
        ch2_MapToViewTransform(&t, &p);
        // Rebuilds the pixel from the fixed-point parts: the coarse word is raised by shiftB, the
        // fine word is added, and the two shifts are undone before and after the offset. 64-bit
        // arithmetic leaves room for the raised product.
        const int64_t fx = ((static_cast<int64_t>(u) * t.fixedScale[0]) << t.shiftB) +
                           int64_t{u} * t.fixedScale[1];
        const int64_t x = ((fx >> t.shiftB) + t.fixedOffsetX) >> t.shiftA;
        // Both ways cut off fractions, so near a pixel boundary they may land on neighbours.
        EXPECT_NEAR(static_cast<double>(x), p.x, 1.0) << u;
        const int64_t fy = ((static_cast<int64_t>(u) * t.fixedScale[2]) << t.shiftB) +
                           int64_t{u} * t.fixedScale[3];
        const int64_t y = ((fy >> t.shiftB) + t.fixedOffsetY) >> t.shiftA;
        EXPECT_NEAR(static_cast<double>(y), p.y, 1.0) << u;
    }
}

TEST_F(MapCoords, MapToViewInit_MovesAMapAcrossTheDateLine) {
    // View from 179.5 E reaching 0.5 degree past the line; map just east of
    // 180 W with its fine x1 at -20000000.
    ctx.map.x1 = -20000000;
    ctx.map.x2 = -19000000;
    view.corners = ViewCorners_tag{19982636, 0, 20093964, 83520};
    view.resolution = 173.95f;
    MapToView_tag t{};
    ASSERT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CH2_OK);
    // -20000000 + C is 20076600, which puts the map about 540.7 pixels into a view 640 pixels
    // wide. The divisor is the float widened to double, because 173.95 written as a double differs
    // by more than the 1e-9 tolerance allows.
    EXPECT_NEAR(t.offsetX, (20076600.0 - 19982636.0) / static_cast<double>(173.95f) + 0.5, 1e-9);
}

TEST_F(MapCoords, MapToViewInit_RefusesAViewWithoutResolution) {
    view.resolution = 0.0f;
    MapToView_tag t{};
    EXPECT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CQ_ERR_ZERO_DIVISOR);
    // NAN compares unequal to zero, so a plain comparison with 0 would let it through. It has to
    // be refused in the same way.
    view.resolution = NAN;
    EXPECT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CQ_ERR_ZERO_DIVISOR);
}

TEST_F(MapCoords, MapToViewInit_ZeroUnitsGiveNoUndefinedShifts) {
    ctx.zoom.unitWidth = 0.0f;
    ctx.zoom.unitHeight = 0.0f;
    MapToView_tag t{};
    ASSERT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CH2_OK);
    // 5 - 100.5 is negative, and times infinity it becomes minus infinity. Converting that
    // straight to int is undefined in C++, hence the clamp to INT_MIN.
    CH2_Point p{5, 5};
    ch2_MapToViewInvTransform(&t, &p);  // infinite inverse scale saturates
    EXPECT_EQ(p.x, INT_MIN);
}

TEST_F(MapCoords, MapToViewTransform_SaturatesFarCoordinates) {
    MapToView_tag t{};
    ASSERT_EQ(ch2_MapToViewInit(&t, &ctx, &view), CH2_OK);
    // Scaled by 128 and 64 these leave the 32-bit range. The clamp keeps the sign, so a far point
    // stays on its own side of the screen.
    CH2_Point p{INT_MAX, INT_MIN};
    ch2_MapToViewTransform(&t, &p);
    EXPECT_EQ(p.x, INT_MAX);
    EXPECT_EQ(p.y, INT_MIN);
}

TEST_F(MapCoords, PixelToMeter_RoundsBySignAndReportsPointsOutsideTheMap) {
    struct Case {
        int fx, fy;
        int mx, my;
        uint32_t status;
    };
    // Half a metre is added for a fine coordinate of zero or more and subtracted for a negative
    // one, then the sum is truncated. The fine coordinate decides and not the metre result: -1
    // gives 999.5, which is positive, and ends at 999. The far edge 1638400 still counts as
    // inside, one unit more does not, and a point outside is converted all the same.
    const Case kCases[] = {
        {0, 0, 1000, 2000, CH2_OK},
        {3, 2, 1002, 2001, CH2_OK},  // 1001.5 + 0.5, 2000.5 + 0.5
        {1638400, 1638400, 820200, 411600, CH2_OK},
        {-1, 0, 999, 2000, CQ_WARN_OUTSIDE_MAP},  // 999.5 - 0.5
        {-3, -2, 998, 1999, CQ_WARN_OUTSIDE_MAP},
        {1638401, 0, 820201, 2000, CQ_WARN_OUTSIDE_MAP},
        {0, 1638401, 1000, 411600, CQ_WARN_OUTSIDE_MAP},
    };
    for (const Case& c : kCases) {
        const CH2_Point fine{c.fx, c.fy};
        CH2_Point m{};
        EXPECT_EQ(ch2_PixelToMeter(&ctx, &fine, &m), c.status) << c.fx << "," << c.fy;
        EXPECT_EQ(m.x, c.mx) << c.fx;
        EXPECT_EQ(m.y, c.my) << c.fy;
    }
}

TEST_F(MapCoords, PixelToMeter_BringsXBackAcrossTheDateLine) {
    ctx.map.x1 = 20000000;
    ctx.map.x2 = -20000000;           // crossing
    const CH2_Point fine{200000, 0};  // 100 km east of x1
    CH2_Point m{};
    EXPECT_EQ(ch2_PixelToMeter(&ctx, &fine, &m), CH2_OK);
    // 20000000 + 200000 * 0.5 = 20100000 passes half the circumference, 20038300, so one C comes
    // off and leaves -19976600.
    EXPECT_EQ(m.x, 20100000 - kC);
}

TEST_F(MapCoords, MeterToPixel_ConvertsAndReports) {
    struct Case {
        const char* name;
        int mx, my;
        int fx, fy;
        uint32_t status;
    };
    // The expected values are (metre - origin) / unit + 0.5, truncated toward zero. For 0 m along
    // x that is -1000 / 0.5 + 0.5 = -1999.5, stored as -1999. A northing of 17779935 is still
    // converted; 17779936 is refused on both sides of the equator.
    const Case kCases[] = {
        {"origin", 1000, 2000, 0, 0, CH2_OK},
        {"inside", 1010, 2010, 20, 40, CH2_OK},
        {"far outside", 5000000, -3000000, 9998000, -12007999, CQ_WARN_OUTSIDE_MAP},
        {"latitude limit", 0, 17779935, -1999, 71111740, CQ_WARN_OUTSIDE_MAP},
        {"beyond 83 degrees", 0, 17779936, 0, 0, CQ_ERR_LATITUDE},
        {"beyond 83 south", 0, -17779936, 0, 0, CQ_ERR_LATITUDE},
    };
    for (const Case& c : kCases) {
        const CH2_Point m{c.mx, c.my};
        // -7 differs from the expected values in the table, so the zeros in the error rows show
        // that the output is written even when the point is refused.
        CH2_Point fine{-7, -7};
        EXPECT_EQ(ch2_MeterToPixel(&ctx, &m, &fine), c.status) << c.name;
        EXPECT_EQ(fine.x, c.fx) << c.name;
        EXPECT_EQ(fine.y, c.fy) << c.name;
    }
}

TEST_F(MapCoords, MeterToPixel_SaturatesAndSaysSo) {
    ctx.zoom.unitWidth = 0.001f;
    const CH2_Point east{20000000, 2000};
    CH2_Point fine{};
    // 19999000 / 0.001 is about 2e10, far above INT_MAX. The point also lies east of the map, but
    // saturation is the warning that gets reported.
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &east, &fine), CQ_WARN_SATURATED);
    EXPECT_EQ(fine.x, INT_MAX);
    const CH2_Point west{-20000000, 2000};
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &west, &fine), CQ_WARN_SATURATED);
    EXPECT_EQ(fine.x, INT_MIN);

    ctx.zoom.unitWidth = 0.5f;
    ctx.zoom.unitHeight = 0.001f;
    // 17000000 stays below the latitude limit, so the call gets as far as the overflow.
    const CH2_Point north{1000, 17000000};
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &north, &fine), CQ_WARN_SATURATED);
    EXPECT_EQ(fine.y, INT_MAX);
}

TEST_F(MapCoords, MeterToPixel_AMapWithoutUnitsSaturatesInsteadOfDividingByZero) {
    ctx.zoom.unitWidth = 0.0f;
    ctx.zoom.unitHeight = 0.0f;
    const CH2_Point m{1500, 2500};
    CH2_Point fine{};
    // 500 divided by a zero unit is positive infinity in floating point, which clamps to INT_MAX.
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &m, &fine), CQ_WARN_SATURATED);
    EXPECT_EQ(fine.x, INT_MAX);
    EXPECT_EQ(fine.y, INT_MAX);
}

TEST_F(MapCoords, MeterToPixel_WrapsForAMapAcrossTheDateLine) {
    ctx.map.x1 = 19900000;
    ctx.map.x2 = -19900000;
    ctx.zoom.unitWidth = 1.0f;
    // As a number this x lies far below x1. Because the map crosses the line, C is added first,
    // and 20076600 - 19900000 leaves 176600 m from the map's west edge.
    const CH2_Point eastOfLine{-20000000, 2000};
    CH2_Point fine{};
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &eastOfLine, &fine), CH2_OK);
    EXPECT_EQ(fine.x, 20076600 - 20000000 - 19900000 + 20000000);  // 176600
    const CH2_Point westOfLine{20000000, 2000};
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &westOfLine, &fine), CH2_OK);
    EXPECT_EQ(fine.x, 100000);
    // An x beyond the half circumference is first brought back into range.
    const CH2_Point wrapped{20000000 + kC, 2000};
    EXPECT_EQ(ch2_MeterToPixel(&ctx, &wrapped, &fine), CH2_OK);
    EXPECT_EQ(fine.x, 100000);
}

TEST_F(MapCoords, LeftBottomMM2MapPixel_MovesTheMapToTheView) {
    ctx.map.x1 = -20000000;
    ctx.map.x2 = -19000000;
    ctx.zoom.unitWidth = 1.0f;
    const ViewCorners_tag viewAcross{20000000, 0, 20100000, 100000};
    const CH2_Point m{20080000, 2000};  // 3400 m east of the line
    CH2_Point fine{};
    // The map's x1 moves by C to 20076600 to meet the view, and 20080000 - 20076600 = 3400.
    EXPECT_EQ(ch2_LeftBottomMM2MapPixel(&ctx, &m, &viewAcross, &fine), CH2_OK);
    EXPECT_EQ(fine.x, 3400);
    EXPECT_EQ(fine.y, 0);

    const ViewCorners_tag viewHome{-20000000, 0, -19000000, 100000};
    // This view needs no move, so x1 stays at -20000000 and the distance INT_MAX + 20000000 no
    // longer fits in 32 bits.
    const CH2_Point far{INT_MAX, 2000};
    EXPECT_EQ(ch2_LeftBottomMM2MapPixel(&ctx, &far, &viewHome, &fine), CQ_WARN_SATURATED);
    EXPECT_EQ(fine.x, INT_MAX);
    const CH2_Point west{-20000002, 2000};
    EXPECT_EQ(ch2_LeftBottomMM2MapPixel(&ctx, &west, &viewHome, &fine), CQ_WARN_OUTSIDE_MAP);
}

TEST_F(MapCoords, AbsoluteAndRelativePixels_ShiftByTheZoomExponent) {
    CH2_Point fine{};
    const CH2_Point pixel{1, 2};
    // The origin plus the pixel shifted left by the exponent: 100 + (1 << 3) and 200 + (2 << 3).
    // The relative conversion subtracts the origin and shifts right.
    EXPECT_EQ(ch2_AbsolutePixels(&ctx, &pixel, &fine), CH2_OK);
    EXPECT_EQ(fine.x, 100 + 8);
    EXPECT_EQ(fine.y, 200 + 16);

    const CH2_Point origin{100, 200};
    CH2_Point back{-1, -1};
    EXPECT_EQ(ch2_RelativePixels(&ctx, &origin, &back), CH2_OK);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    // -9 >> 3 is -2 where a division would give -1, and 17 >> 3 is 2. Pixels thus keep the same
    // width on both sides of the origin.
    const CH2_Point below{100 - 9, 200 + 17};
    ch2_RelativePixels(&ctx, &below, &back);
    EXPECT_EQ(back.x, -2);  // arithmetic shift rounds toward minus infinity
    EXPECT_EQ(back.y, 2);

    ctx.zoom.zoomExponent = -2;  // reverses both shifts
    // 8 and 9 are now shifted right by two and both give 2. In the other direction the distance
    // 101 - 100 = 1 becomes 1 << 2 = 4.
    const CH2_Point p89{8, 9};
    ch2_AbsolutePixels(&ctx, &p89, &fine);
    EXPECT_EQ(fine.x, 100 + 2);
    EXPECT_EQ(fine.y, 200 + 2);
    const CH2_Point p101{101, 200};
    ch2_RelativePixels(&ctx, &p101, &back);
    EXPECT_EQ(back.x, 4);
}

TEST_F(MapCoords, AbsoluteAndRelativePixels_SaturateForExtremeExponents) {
    CH2_Point fine{};
    ctx.zoom.zoomExponent = 40;
    // Shifting a 32-bit value by 40 is undefined in C++, so the width has to be checked first. 1
    // and -1 then go to the limit on their own side.
    const CH2_Point unit{1, -1};
    ch2_AbsolutePixels(&ctx, &unit, &fine);
    EXPECT_EQ(fine.x, INT_MAX);
    EXPECT_EQ(fine.y, INT_MIN);
    ctx.zoom.zoomExponent = INT_MIN;
    CH2_Point pixel{};
    // The distances from the origin are 5 - 100 = -95 and 300 - 200 = 100. INT_MIN as exponent
    // means a left shift whose width cannot be had by negating an int, and both distances saturate
    // by sign.
    const CH2_Point fine5{5, 300};
    ch2_RelativePixels(&ctx, &fine5, &pixel);
    EXPECT_EQ(pixel.x, INT_MIN);
    EXPECT_EQ(pixel.y, INT_MAX);
    ctx.zoom.zoomExponent = INT_MAX;
    // Shifted right without limit, -95 settles at -1 and 100 at 0.
    ch2_RelativePixels(&ctx, &fine5, &pixel);
    EXPECT_EQ(pixel.x, -1);
    EXPECT_EQ(pixel.y, 0);
}

TEST_F(MapCoords, DegreesAndGeographic_RoundTripThroughFineUnits) {
    // With the origin at zero and units of one metre, fine coordinates equal metres and can be
    // compared directly with qz_DegrToMeter.
    ctx.map.x1 = 0;
    ctx.map.y1 = 0;
    ctx.zoom.unitWidth = 1.0f;
    ctx.zoom.unitHeight = 1.0f;
    const double degrees[2] = {10.0, 20.0};
    CH2_Point fine{};
    const uint32_t status = ch2_DegrToPixel(&ctx, degrees, &fine);
    // The point need not lie within s1 and s2. The warning still comes with a usable result, so
    // both codes pass.
    EXPECT_TRUE(status == CH2_OK || status == CQ_WARN_OUTSIDE_MAP);
    QZ_MeterPoint m{};
    const QZ_GeoPoint g{10.0, 20.0};
    ASSERT_EQ(qz_DegrToMeter(&g, &m), QZ_OK);
    EXPECT_EQ(fine.x, m.x);
    EXPECT_EQ(fine.y, m.y);

    double back[2] = {0, 0};
    EXPECT_EQ(ch2_PixelToDegr(&ctx, &fine, back), QZ_OK);
    // Index 0 is the latitude and index 1 the longitude. Rounding to whole metres costs far less
    // than the 1e-4 degree allowed, which is about 11 m of latitude.
    EXPECT_NEAR(back[0], 10.0, 1e-4);
    EXPECT_NEAR(back[1], 20.0, 1e-4);

    QZ_SexaPoint sexa{};
    EXPECT_EQ(ch2_PixelToGeographic(&ctx, &sexa, &fine), QZ_OK);
    EXPECT_NEAR(sexa.latDegrees + sexa.latMinutes / 60.0, 10.0, 1e-4);
    EXPECT_NEAR(sexa.lonDegrees + sexa.lonMinutes / 60.0, 20.0, 1e-4);
    CH2_Point again{};
    const uint32_t s2 = ch2_GeographicToPixel(&ctx, &sexa, &again);
    EXPECT_TRUE(s2 == CH2_OK || s2 == CQ_WARN_OUTSIDE_MAP);
    EXPECT_NEAR(again.x, fine.x, 2);
    EXPECT_NEAR(again.y, fine.y, 2);
}

TEST_F(MapCoords, DegreesAndGeographic_PassConversionErrorsThrough) {
    const double polar[2] = {84.0, 0.0};
    CH2_Point fine{-5, -5};
    // The degree conversion fails before fine units are computed, so the output keeps its old
    // value. ch2_MeterToPixel differs: its own latitude error writes zeros.
    EXPECT_EQ(ch2_DegrToPixel(&ctx, polar, &fine), QZ_ERR_LATITUDE);
    EXPECT_EQ(fine.x, -5);  // untouched

    // 10 degrees 61 minutes would be only about 11.02 degrees, so the minutes are refused for
    // their own range and not for the latitude they add up to.
    const QZ_SexaPoint badMinutes{10.0f, 61.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(ch2_GeographicToPixel(&ctx, &badMinutes, &fine), QZ_ERR_LATITUDE);

    ctx.zoom.unitHeight = 1000.0f;
    const CH2_Point tooFarNorth{0, 20000};  // 2000 + 20,000,000 m
    double degrees[2];
    EXPECT_EQ(ch2_PixelToDegr(&ctx, &tooFarNorth, degrees), QZ_ERR_LATITUDE);
    QZ_SexaPoint sexa{};
    EXPECT_EQ(ch2_PixelToGeographic(&ctx, &sexa, &tooFarNorth), QZ_ERR_LATITUDE);
}

TEST(ChartlibViewCorners, CalcCorners_BoundsThePointsAndFindsTheMiddle) {
    const CH2_Point one[] = {{5, 6}};
    CH2_Point min{}, max{}, middle{};
    EXPECT_EQ(ch2_CalcCorners(one, 1, &min, &max, &middle), QZ_OK);
    EXPECT_EQ(min.x, 5);
    EXPECT_EQ(max.y, 6);

    const CH2_Point three[] = {{0, 0}, {10, -5}, {-3, 7}};
    EXPECT_EQ(ch2_CalcCorners(three, 3, &min, &max, &middle), QZ_OK);
    EXPECT_EQ(min.x, -3);
    EXPECT_EQ(min.y, -5);
    EXPECT_EQ(max.x, 10);
    EXPECT_EQ(max.y, 7);
    // The centre of the bounds is (3.5, 1) and the mean of the points about (2.33, 0.67). The
    // tolerance of 1 accepts either.
    EXPECT_NEAR(middle.x, 3, 1);
    EXPECT_NEAR(middle.y, 1, 1);

    EXPECT_EQ(ch2_CalcCorners(three, 0, &min, &max, &middle), CQ_ERR_EMPTY_LIST);
}

}  // namespace
