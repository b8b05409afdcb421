/*
 * Checks a chart view that maps a rectangle in metres onto a 256 by 256 pixel screen and derives a
 * zoom range and level from the resulting metres per pixel. Tests of an instance mostly set a
 * rectangle first, because without one the getters answer fixed fallbacks and the conversions
 * return false. Zoom steps and the latitude correction are kept in the view and change the range
 * only when the next rectangle is set. The zoom level and enlarging helpers are static and work
 * from their arguments alone.
 */
#include "engine/draw/orv_chart_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/chartlib/view/ch2_rect.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"

using Orvane::OrvChartView;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;

namespace {

// Metres per pixel of range 4096 (zoom level 15).
constexpr double kLevel15M = 42327.265625;
// A rectangle 2560 m wide therefore gives a round 10 m per pixel, the scale behind many expected
// numbers below.
constexpr int kSide = 256;

// A square view of `metresPerPixel` on the 256-pixel screen, its lower-left
// corner at (x, y).
bool SetSquare(OrvChartView& view, double metresPerPixel, double x = 0.0, double y = 0.0) {
    const double side = metresPerPixel * kSide;
    return view.SetView(OrvGeoPoint(x, y), OrvGeoPoint(x + side, y + side));
}

TEST(OrvChartViewTest, WithoutView_AnswersSentinels) {
    OrvChartView view(kSide, kSide, OrvChartView::kZoomNormal);
    EXPECT_FALSE(view.HasView());
    // Level 20 marks the missing view and does not follow from the range beside it: by the level
    // rule log2(range) + 3, a range of 32768 would give 18.
    EXPECT_EQ(view.GetZoomLevel(), 20);
    EXPECT_EQ(view.GetOrvaneRange(), 32768.0f);
    EXPECT_EQ(view.GetScale(), 32768.0f);
    EXPECT_EQ(view.GetRange(), 32768.0f);
    EXPECT_EQ(view.GetViewSize(), kSide * kSide);

    int x = 7, y = 7;
    // The integer overload zeroes its outputs when there is no view, while the CH2_Point and float
    // overloads below leave the caller's values untouched.
    EXPECT_FALSE(view.ToPixels(OrvGeoPoint(10, 10), x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    CH2_Point pixels{5, 5};
    EXPECT_FALSE(view.ToPixels(CH2_Point{1, 1}, pixels));
    EXPECT_EQ(pixels.x, 5);
    float fx = 3.0f, fy = 3.0f;
    EXPECT_FALSE(view.ToPixels(CH2_Point{1, 1}, fx, fy));
    EXPECT_EQ(fx, 3.0f);
    CH2_Point metres{};
    EXPECT_FALSE(view.ToMeters(CH2_Point{1, 1}, metres));
    CH2_Point a{}, b{};
    EXPECT_FALSE(view.GetExtents(a, b));
    OrvGeoRect rect;
    EXPECT_FALSE(view.GetExtents(rect, true));
    int w = 0, h = 0;
    EXPECT_FALSE(view.GetScreenSize(w, h));
}

TEST(OrvChartViewTest, RangeAndZoomLevel_FollowTheScale) {
    struct Case {
        double metresPerPixel;
        int zoomType;
        float range;
        int level;
    };
    // The raw range is 4096 * metresPerPixel / kLevel15M, rounded up to a power of two: dividing
    // by 1.9 gives about 2156 and so 4096, although 2048 is nearer. Type 0 halves the result and
    // type 2 doubles it, with 4096 as the ceiling. The unknown type 7 acts like type 1. The level
    // is log2(range) + 3, so range 4 is level 5.
    const Case kCases[] = {
        {kLevel15M, 1, 4096.0f, 15},     {kLevel15M / 2, 1, 2048.0f, 14},
        {kLevel15M * 2, 1, 4096.0f, 15}, {kLevel15M / 1024, 1, 4.0f, 5},
        {kLevel15M / 2, 2, 4096.0f, 15}, {kLevel15M, 2, 4096.0f, 15},
        {kLevel15M / 4, 2, 2048.0f, 14}, {kLevel15M / 2, 0, 1024.0f, 13},
        {kLevel15M / 2, 7, 2048.0f, 14}, {kLevel15M / 1.9, 1, 4096.0f, 15},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.metresPerPixel << " type " << c.zoomType);
        OrvChartView view(kSide, kSide, c.zoomType);
        ASSERT_TRUE(SetSquare(view, c.metresPerPixel));
        EXPECT_EQ(view.GetOrvaneRange(), c.range);
        EXPECT_EQ(view.GetZoomLevel(), c.level);
    }

    OrvChartView view(kSide, kSide, 1);
    ASSERT_TRUE(SetSquare(view, kLevel15M));
    EXPECT_FLOAT_EQ(view.GetScale(), static_cast<float>(kLevel15M));
    // The screen spans 42327.27 * 256, about 10835780 m. Divided by 1852 m per nautical mile this
    // is 5850.85, just within the tolerance.
    EXPECT_NEAR(view.GetRange(), 5850.0, 1.0);
}

TEST(OrvChartViewTest, SetView_RefusesBadRectanglesAndLosesThePreviousView) {
    struct Case {
        double width;
        double height;
        bool accepted;
    };
    // The sides may differ slightly: a ratio of 1.05 passes, while 1.2 fails whichever side is
    // longer. The size is bounded at both ends, and 40076600 m is still accepted where one metre
    // more is not.
    const Case kCases[] = {
        {2560, 2560, true},
        {2560, 2560 / 1.2, false},
        {2560, 2560 / 1.05, true},
        {2560, 2560 * 1.2, false},
        {0, 0, false},
        {1, 1, false},
        {40076600, 40076600, true},
        {40076601, 40076601, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        OrvChartView view(kSide, kSide, 1);
        // A good view goes in first, so that a refused rectangle is seen to discard it and not
        // merely to leave an empty view empty.
        ASSERT_TRUE(SetSquare(view, 10.0));
        EXPECT_EQ(view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(c.width, c.height)), c.accepted);
        EXPECT_EQ(view.HasView(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(view.GetZoomLevel(), 20);
        }
    }
}

TEST(OrvChartViewTest, SetView_ShiftsARectangleBeyondTheMeridian) {
    OrvChartView view(kSide, kSide, 1);
    // The left edge lies 100 m past half the 40076600 m span (20038300), so both corners move back
    // by one whole span. Moving them together keeps the width at 2560 m.
    ASSERT_TRUE(view.SetView(CH2_Point{20038400, 0}, CH2_Point{20038400 + 2560, 2560}));
    CH2_Point a{}, b{};
    ASSERT_TRUE(view.GetExtents(a, b));
    EXPECT_EQ(a.x, 20038400 - 40076600);
    EXPECT_EQ(b.x, 20038400 + 2560 - 40076600);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(b.y, 2560);
}

TEST(OrvChartViewTest, SetZoomSteps_StaysWithinFourSteps) {
    OrvChartView view(kSide, kSide, 1);
    EXPECT_FALSE(view.SetZoomSteps(5));
    EXPECT_EQ(view.GetZoomSteps(), 0);
    EXPECT_TRUE(view.SetZoomSteps(-4));
    EXPECT_EQ(view.GetZoomSteps(), -4);
    // Steps add up across calls: -4 and -1 would make -5, so the call is refused and the total
    // stays at -4.
    EXPECT_FALSE(view.SetZoomSteps(-1));
    EXPECT_EQ(view.GetZoomSteps(), -4);
    // The range follows at the next view: four steps more detailed.
    ASSERT_TRUE(SetSquare(view, kLevel15M / 2));
    // Half of kLevel15M is range 2048, and four halvings bring it to 128.
    EXPECT_EQ(view.GetOrvaneRange(), 128.0f);
    // The mode replaces the accumulated steps instead of adding to them, since -4 plus 1 would
    // have left -3.
    EXPECT_TRUE(view.InitZoomMode(OrvChartView::kZoomCoarse));
    EXPECT_EQ(view.GetZoomSteps(), 1);
}

TEST(OrvChartViewTest, AdjustRange_CorrectsForLatitudeFromTheNextView) {
    OrvChartView view(kSide, kSide, 1);
    const double m = kLevel15M / 64;  // range 64
    OrvGeoPoint north;
    ASSERT_TRUE(north.FromLatLon(60.0, 0.0));
    ASSERT_TRUE(SetSquare(view, m, 0.0, north.y));
    EXPECT_EQ(view.GetOrvaneRange(), 64.0f);
    view.AdjustRange(true);
    // Switching the correction on does not recompute the stored range, so a caller must set the
    // view again to see the effect.
    EXPECT_EQ(view.GetOrvaneRange(), 64.0f);
    ASSERT_TRUE(SetSquare(view, m, 0.0, north.y));
    EXPECT_NE(view.GetOrvaneRange(), 64.0f);
    view.AdjustRange(false);
    ASSERT_TRUE(SetSquare(view, m, 0.0, north.y));
    EXPECT_EQ(view.GetOrvaneRange(), 64.0f);
}

TEST(OrvChartViewTest, SetViewWithZoomLevel_NarrowsOnlyACoarserView) {
    OrvChartView view(kSide, kSide, 1);
    const double side = kLevel15M * kSide;
    ASSERT_TRUE(SetSquare(view, 10.0));
    // A level outside the valid range is refused before the view is touched, so the 10 m per pixel
    // scale survives. A bad rectangle, in contrast, loses the view, as the end of this test shows.
    EXPECT_FALSE(view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(side, side), 16));
    EXPECT_FALSE(view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(side, side), -3));
    EXPECT_FLOAT_EQ(view.GetScale(), 10.0f);

    // The full rectangle has range 4096 and level 10 allows 128, so the view shrinks 32 times to
    // about 1323 m per pixel.
    ASSERT_TRUE(view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(side, side), 10));
    EXPECT_EQ(view.GetOrvaneRange(), 128.0f);
    EXPECT_EQ(view.GetZoomLevel(), 10);
    CH2_Point a{}, b{};
    ASSERT_TRUE(view.GetExtents(a, b));
    // Narrowed around the same centre.
    EXPECT_NEAR((static_cast<double>(a.x) + b.x) / 2, side / 2, 1.0);
    EXPECT_NEAR((static_cast<double>(a.y) + b.y) / 2, side / 2, 1.0);

    // Already at or below the level's range: the view stays as set.
    ASSERT_TRUE(view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(2560, 2560), 10));
    // At 10 m per pixel the raw range is 0.97, which rounds up to 1, far below the 128 of level
    // 10.
    EXPECT_FLOAT_EQ(view.GetScale(), 10.0f);
    EXPECT_FALSE(view.SetView(OrvGeoPoint(0, 0), OrvGeoPoint(2560, 100), 10));
    EXPECT_FALSE(view.HasView());
}

TEST(OrvChartViewTest, GetExtents_ClampsTheNorthingBand) {
    OrvChartView view(kSide, kSide, 1);
    const double side = 40000000.0;
    ASSERT_TRUE(view.SetView(OrvGeoPoint(-side / 2, -side / 2), OrvGeoPoint(side / 2, side / 2)));
    OrvGeoRect rect;
    ASSERT_TRUE(view.GetExtents(rect, false));
    EXPECT_EQ(rect.lowerLeft.y, -side / 2);
    // Clamping applies to the returned northings only. The eastings keep their full width, so the
    // returned rectangle is no longer square.
    ASSERT_TRUE(view.GetExtents(rect, true));
    EXPECT_EQ(rect.lowerLeft.y, -17779936.0);
    EXPECT_EQ(rect.upperRight.y, 17779936.0);
    EXPECT_EQ(rect.lowerLeft.x, -side / 2);
    int w = 0, h = 0;
    ASSERT_TRUE(view.GetScreenSize(w, h));
    EXPECT_EQ(w, kSide);
    EXPECT_EQ(h, kSide);
}

TEST(OrvChartViewTest, Conversions_RoundAndTellInsideFromOutside) {
    OrvChartView view(kSide, kSide, 1);
    ASSERT_TRUE(view.SetView(CH2_Point{1000, 2000}, CH2_Point{1000 + 2560, 2000 + 2560}));

    int x = 0, y = 0;
    // The far edge counts as inside, so pixel 256 is a valid answer on a 256-pixel screen. Pixel y
    // grows with northing from the lower edge and is not flipped.
    EXPECT_TRUE(view.ToPixels(OrvGeoPoint(1000 + 2560, 2000 + 2560), x, y));
    EXPECT_EQ(x, 256);
    EXPECT_EQ(y, 256);
    EXPECT_FALSE(view.ToPixels(OrvGeoPoint(1000 + 2561, 2000 + 2560), x, y));
    EXPECT_EQ(x, 256);  // 256.1 rounds to 256, written although outside
    EXPECT_TRUE(view.ToPixels(OrvGeoPoint(1015.9, 2025), x, y));
    EXPECT_EQ(x, 2);  // 1015 m truncated, 1.5 px rounds away from zero
    EXPECT_EQ(y, 3);  // 2.5 px

    CH2_Point p{};
    EXPECT_TRUE(view.ToPixels(CH2_Point{1005, 2000}, p));
    EXPECT_EQ(p.x, 1);
    float fx = 0, fy = 0;
    // The float overload keeps the fraction: 5 m at 10 m per pixel stays 0.5, where the integer
    // point above rounds it to 1.
    EXPECT_TRUE(view.ToPixels(CH2_Point{1005, 2000}, fx, fy));
    EXPECT_FLOAT_EQ(fx, 0.5f);
    EXPECT_FLOAT_EQ(fy, 0.0f);

    CH2_Point m{};
    EXPECT_TRUE(view.ToMeters(CH2_Point{10, 20}, m));
    EXPECT_EQ(m.x, 1100);
    EXPECT_EQ(m.y, 2200);
    // A pixel outside the screen is still converted, 1000 - 1 * 10 = 990. Callers must check the
    // result, as the output alone does not show the failure.
    EXPECT_FALSE(view.ToMeters(CH2_Point{-1, 0}, m));
    EXPECT_EQ(m.x, 990);
}

TEST(OrvChartViewTest, CalculateZoomLevelFromScale_IgnoresThePosition) {
    const OrvGeoPoint places[] = {OrvGeoPoint(0, 0), OrvGeoPoint(1e7, 1.5e7),
                                  OrvGeoPoint(-2e7, -1e7)};
    for (const OrvGeoPoint& p : places) {
        // An eighth of the level 15 scale is range 512, level 9 + 3 = 12. Passing true gives one
        // level coarser, but never beyond 15, as the last pair shows.
        EXPECT_EQ(OrvChartView::CalculateZoomLevelFromScale(kLevel15M / 8, p, false), 12);
        EXPECT_EQ(OrvChartView::CalculateZoomLevelFromScale(kLevel15M / 8, p, true), 13);
        EXPECT_EQ(OrvChartView::CalculateZoomLevelFromScale(kLevel15M, p, false), 15);
        EXPECT_EQ(OrvChartView::CalculateZoomLevelFromScale(kLevel15M, p, true), 15);
    }
    // Unusable scales answer -1 here, whereas the range lookup below answers 0 for zero, negative
    // and NaN input.
    EXPECT_EQ(OrvChartView::CalculateZoomLevelFromScale(0.0f, OrvGeoPoint(), false), -1);
    EXPECT_EQ(OrvChartView::CalculateZoomLevelFromScale(NAN, OrvGeoPoint(), false), -1);

    EXPECT_EQ(OrvChartView::GetZoomLvlFromOrvaneRange(4096), 15);
    EXPECT_EQ(OrvChartView::GetZoomLvlFromOrvaneRange(1), 3);
    EXPECT_EQ(OrvChartView::GetZoomLvlFromOrvaneRange(0.25), 1);
    EXPECT_EQ(OrvChartView::GetZoomLvlFromOrvaneRange(0), 0);
    EXPECT_EQ(OrvChartView::GetZoomLvlFromOrvaneRange(-4), 0);
    EXPECT_EQ(OrvChartView::GetZoomLvlFromOrvaneRange(NAN), 0);
}

TEST(OrvChartViewTest, Enlarge_WidensByTheMarginAtTheRectanglesResolution) {
    CH2_Point a{0, 0}, b{2560, 2560};
    int w = kSide, h = kSide;
    OrvChartView::Enlarge(a, b, w, h, 0);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(b.y, 2560);
    EXPECT_EQ(w, kSide);

    // The rectangle has 2560 / 256 = 10 m per pixel, so a margin of 10 pixels moves each edge out
    // by 100 m. Both sides gain the margin, hence 256 + 20 = 276 pixels, and the resolution stays
    // at 10 m per pixel.
    OrvChartView::Enlarge(a, b, w, h, 10);
    EXPECT_EQ(a.x, -100);
    EXPECT_EQ(a.y, -100);
    EXPECT_EQ(b.x, 2660);
    EXPECT_EQ(b.y, 2660);
    EXPECT_EQ(w, 276);
    EXPECT_EQ(h, 276);
}

}  // namespace
