// Corridor polygons, the segment crossing test, the small vector operations,
// and choosing and fitting the maps that cover a polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/search/ac_map_polygon.h"
#include "engine/chartlib/search/ac_polygon.h"
#include "engine/chartlib/search/ac_vector_ops.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"

namespace {

// Checks that corridors and fans around a route become polygons with the right corners, that
// segments crossing or touching are recognised, and that maps are picked and fitted to a polygon.
// Each test builds its input in memory and calls the library directly, with no chart file or read
// cache involved. Expected corners come from the geographic helpers, not from the code under test.
// The polygon structures only point at arrays the tests own, and the library fills in the count.
// The map tests hand over a writable directory, because selection stamps the chart id into the
// entries it takes.
constexpr int32_t kHalf = 20038300;

// The bearing is narrowed to float, so callers can write plain double literals; distances are in
// nautical miles.
CH2_Point Polar(CH2_Point from, float distanceNm, double bearing) {
    CH2_Point out{};
    qz_PolarToGeographic(from, &out, distanceNm, static_cast<float>(bearing));
    return out;
}

// The tolerance applies to each axis separately, in map metres, and absorbs the rounding of
// positions to whole numbers.
void ExpectPoint(const CH2_Point& got, const CH2_Point& want, int tolerance = 0) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

TEST(AcRouteRefArea, NorthLegGivesCornersOnTheDiagonals) {
    const ac_route_leg_tag leg{{0, 0}, {0, 10000}, 1852.27f};
    CH2_Point points[4]{};
    // The polygon borrows the array, which must have room for four corners; the count starts at 0
    // and is set by the call.
    ac_polygon_tag corridor{points, 0};
    EXPECT_EQ(ac_GetRouteRefArea(&leg, &corridor), CH2_OK);
    ASSERT_EQ(corridor.count, 4);

    // A corner k to the side and k beyond the end lies k times the root of 2 away along a
    // diagonal: about 1.414 nautical miles for k = 1.
    const float d = std::sqrt(2.0f * 1.0f * 1.0f);  // k = 1 nautical mile
    // Against 315 degrees the bearing is 0.001 degrees short, which moves a corner 1.414 nautical
    // miles away by less than 0.05 m, well inside the tolerance of 1.
    ExpectPoint(points[0], Polar(leg.end, d, 314.999), 1);
    ExpectPoint(points[1], Polar(leg.end, d, 45.0), 1);
    ExpectPoint(points[2], Polar(leg.start, d, 135.0), 1);
    ExpectPoint(points[3], Polar(leg.start, d, 225.0), 1);
    // End-left lies west of the leg and north of its end; start-right east
    // and south of its start.
    EXPECT_LT(points[0].x, 0);
    EXPECT_GT(points[0].y, 10000);
    EXPECT_GT(points[2].x, 0);
    EXPECT_LT(points[2].y, 0);
}

TEST(AcRouteRefArea, LegWithoutLengthIsBuiltAsPointingNorth) {
    // With start equal to end there is no direction to derive a bearing from; the second leg, one
    // metre long to the north, serves as the reference.
    const ac_route_leg_tag still{{5000, 5000}, {5000, 5000}, 926.0f};
    const ac_route_leg_tag north{{5000, 5000}, {5000, 5001}, 926.0f};
    CH2_Point a[4]{};
    CH2_Point b[4]{};
    ac_polygon_tag pa{a, 0};
    ac_polygon_tag pb{b, 0};
    ac_GetRouteRefArea(&still, &pa);
    ac_GetRouteRefArea(&north, &pb);
    ASSERT_EQ(pa.count, 4);
    for (int i = 0; i < 4; ++i)
        ExpectPoint(a[i],
                    i < 2 ? Polar(still.end, std::sqrt(2.0f) * 0.49990f, i == 0 ? 314.999 : 45.0)
                          : Polar(still.start, std::sqrt(2.0f) * 0.49990f, i == 2 ? 135.0 : 225.0),
                    2);
    // Start-right is compared because it is built from the start, which both legs share, whereas
    // their ends differ by one metre.
    ExpectPoint(a[2], b[2], 2);
}

TEST(AcRouteRefArea, PointBeyondThePlaneFailsWithoutCount) {
    const ac_route_leg_tag leg{{0, 0}, {0, QZ_MAX_Y_M + 10}, 1000.0f};
    CH2_Point points[4]{};
    ac_polygon_tag corridor{points, 0};
    EXPECT_TRUE(ch2_IsError(ac_GetRouteRefArea(&leg, &corridor)));
    // A count of 0 on failure keeps a caller that loops over the corners from reading any.
    EXPECT_EQ(corridor.count, 0);
}

// One degree ahead with an aperture of 90 degrees, no width and no back.
ac_generic_area_tag OneDegreeFan(float heading) {
    // 111120 m is 60 nautical miles of 1852 m, one degree. Half the aperture is 45 degrees, whose
    // tangent is 1, so the front edge also reaches one degree to either side.
    return ac_generic_area_tag{{0, 0}, heading, 90.0f, 111120.0f, 0.0f, 0.0f};
}

CH2_Point Degrees(double north, double east) {
    const QZ_GeoPoint g{north, east};
    CH2_Point p{};
    qz_DegrToMeter(&g, &p);
    return p;
}

TEST(AcGenericRefArea, HeadingEastIsNotRotated) {
    const ac_generic_area_tag area = OneDegreeFan(90.0f);
    CH2_Point points[4]{};
    ac_polygon_tag out{points, 0};
    EXPECT_EQ(ac_GetGenericRefArea(&area, &out), CH2_OK);
    ASSERT_EQ(out.count, 4);
    // The front corners come first, left before right as seen along the heading: facing east, left
    // is north.
    ExpectPoint(points[0], Degrees(1.0, 1.0), 1);
    ExpectPoint(points[1], Degrees(-1.0, 1.0), 1);
    // Without width or back length both rear corners fall on the origin, yet the polygon still
    // counts four points.
    ExpectPoint(points[2], Degrees(0.0, 0.0), 1);
    ExpectPoint(points[3], Degrees(0.0, 0.0), 1);
}

TEST(AcGenericRefArea, HeadingNorthPutsTheFrontEdgeNorth) {
    const ac_generic_area_tag area = OneDegreeFan(0.0f);
    CH2_Point points[4]{};
    ac_polygon_tag out{points, 0};
    EXPECT_EQ(ac_GetGenericRefArea(&area, &out), CH2_OK);
    // The order turns with the heading: facing north, front-left is the western corner.
    ExpectPoint(points[0], Degrees(1.0, -1.0), 1);
    ExpectPoint(points[1], Degrees(1.0, 1.0), 1);
}

TEST(AcGenericRefArea, LengthsAreJudgedRoundedToTwoDecimals) {
    constexpr double kNmPerMetre = 0.0005399567889980972;
    struct Case {
        const char* name;
        float backM;
        uint32_t want;
    };
    // The limit itself is allowed. Floats of this size are 4 m apart, about 0.002 nautical miles,
    // so the first two lengths, 40003208 and 40003212 m, are neighbouring values on either side of
    // the rounding edge. NaN needs its own case because every ordered comparison with it is false.
    const Case cases[] = {
        {"rounds to 21600.00", static_cast<float>(21600.004 / kNmPerMetre), CH2_OK},
        {"rounds to 21600.01", static_cast<float>(21600.006 / kNmPerMetre), AC_ERR_AREA_LENGTH},
        {"negative", -10.0f, AC_ERR_AREA_LENGTH},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), AC_ERR_AREA_LENGTH},
        {"infinite", std::numeric_limits<float>::infinity(), AC_ERR_AREA_LENGTH},
    };
    for (const Case& c : cases) {
        ac_generic_area_tag area = OneDegreeFan(90.0f);
        // Only the back length varies; the other fields stay valid, so the status can be put down
        // to it alone.
        area.backLengthM = c.backM;
        CH2_Point points[4]{};
        ac_polygon_tag out{points, 0};
        EXPECT_EQ(ac_GetGenericRefArea(&area, &out), c.want) << c.name;
        if (c.want != CH2_OK) {
            EXPECT_EQ(out.count, 0) << c.name;
        }
    }
}

TEST(AcLineIntersectsLine, CrossingTouchingAndParallel) {
    struct Case {
        ac_segment_tag a;
        ac_segment_tag b;
        int want;
    };
    // A shared end point counts as a crossing. In the fourth case the extended lines meet near
    // (10.5, 10.5), past the end of the first segment. In the last case a difference reaches
    // 40076600, and products of such differences, around 1.6e15, do not fit in 32 bits.
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, 1},
        {{0, 0, 10, 0}, {0, 5, 10, 5}, 0},     // parallel
        {{0, 0, 10, 10}, {10, 10, 20, 0}, 1},  // touching at an end
        {{0, 0, 10, 10}, {11, 10, 20, 0}, 0},  // the lines cross beyond the ends
        {{0, 0, 10, 0}, {5, -5, 5, 5}, 1},
        {{-kHalf, -1000, kHalf, 1000}, {0, -kHalf, 0, kHalf}, 1},  // no overflow at the extremes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ac_LineIntersectsLine(&c.a, &c.b), c.want)
            << c.a.x1 << "," << c.a.y1 << "-" << c.a.x2 << "," << c.a.y2;
}

TEST(AcVectorOps, IdentitiesAndProducts) {
    int32_t mi[4];
    ac_Matrix2D_SINT_MakeIdentity(mi);
    int32_t vi[2] = {3, -4};
    ac_Matrix2D_SINT_MultiplyAndStore(vi, mi);
    EXPECT_EQ(vi[0], 3);
    EXPECT_EQ(vi[1], -4);
    const int32_t swap[4] = {0, 1, 1, 0};
    // The result overwrites the vector, so both old components are needed before either is stored.
    // Writing x first and reusing it would give (-4, -4) here instead of (-4, 3).
    ac_Matrix2D_SINT_MultiplyAndStore(vi, swap);
    EXPECT_EQ(vi[0], -4);
    EXPECT_EQ(vi[1], 3);

    // Row vector times matrix: x' = x m00 + y m10, y' = x m01 + y m11.
    const double m[4] = {1.0, 2.0, 3.0, 4.0};
    // The matrix is not symmetric on purpose: treating the vector as a column would give 3 and 7
    // instead of 4 and 6.
    double v[2] = {1.0, 1.0};
    ac_Matrix2D_DOUBLE_MultiplyAndStore(v, m);
    EXPECT_DOUBLE_EQ(v[0], 4.0);
    EXPECT_DOUBLE_EQ(v[1], 6.0);

    int32_t m3i[9];
    ac_Matrix3D_SINT_MakeIdentity(m3i);
    double m3[9];
    ac_Matrix3D_DOUBLE_MakeIdentity(m3);
    for (int i = 0; i < 9; ++i) {
        // Indices 0, 4 and 8 are the diagonal of a 3 by 3 matrix stored in one run.
        EXPECT_EQ(m3i[i], i % 4 == 0 ? 1 : 0);
        EXPECT_EQ(m3[i], i % 4 == 0 ? 1.0 : 0.0);
    }
    const double p3[9] = {1, 0, 0, 0, 1, 0, 5, 6, 1};  // translation in the last row
    // The third component must be 1 for the last row to act as a shift: 1 + 5 = 6 and 2 + 6 = 8.
    double v3[3] = {1.0, 2.0, 1.0};
    ac_Matrix3D_DOUBLE_MultiplyAndStore(v3, p3);
    EXPECT_DOUBLE_EQ(v3[0], 6.0);
    EXPECT_DOUBLE_EQ(v3[1], 8.0);
    EXPECT_DOUBLE_EQ(v3[2], 1.0);
}

TEST(AcVectorOps, ScaleTranslateRotate) {
    double v[2] = {1.5, -2.5};
    ac_Matrix2D_DOUBLE_Scale(v, 2, 3);
    EXPECT_DOUBLE_EQ(v[0], 3.0);
    EXPECT_DOUBLE_EQ(v[1], -7.5);

    double p[2] = {1.5, -2.5};
    // Truncation goes towards zero: 1.5 becomes 1 and -2.5 becomes -2, giving 2 and -6. Rounding
    // down would give -9 for y.
    ac_Position_Scale(p, 2, 3);  // truncated first
    EXPECT_DOUBLE_EQ(p[0], 2.0);
    EXPECT_DOUBLE_EQ(p[1], -6.0);

    // Both translations keep fractions, unlike the position scaling: y goes from -6 through -5.5
    // to -5.
    ac_Position_Translate(p, 1.0, 0.5);
    ac_Matrix2D_DOUBLE_Translate(p, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(p[0], 4.0);
    EXPECT_DOUBLE_EQ(p[1], -5.0);

    double r[2] = {1.0, 0.0};
    // Angles are in degrees and positive ones turn the x axis towards the y axis. The results are
    // compared with a tolerance because the cosine of 90 degrees does not come out as exactly
    // zero.
    ac_Position_Rotate(r, 90.0);
    EXPECT_NEAR(r[0], 0.0, 1e-9);
    EXPECT_NEAR(r[1], 1.0, 1e-9);
    ac_Matrix2D_DOUBLE_Rotate(r, -180.0);
    EXPECT_NEAR(r[0], 0.0, 1e-9);
    EXPECT_NEAR(r[1], -1.0, 1e-9);
}

// ---- maps covering a polygon

MapHeader2_tag Entry(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t level,
                     uint16_t number = 0) {
    // The chart id stays 0 here, which lets a test tell entries that selection took from those it
    // passed over. An x2 below x1 describes a map across 180 degrees.
    MapHeader2_tag m{};
    m.mapNumber = number;
    m.x1 = x1;
    m.y1 = y1;
    m.x2 = x2;
    m.y2 = y2;
    m.s1 = 100000;
    m.s2 = 100000;
    m.mapLevel = level;
    m.level = 3;
    m.latSpan = 1000.0f;
    m.latSpanPerLevel = 926.135f / 4.0f;
    return m;
}

// Owns the entries while dir points into the vector's storage. A copied object would still point
// at the original's entries, and so would dir dangle if the vector were to reallocate.
struct Directory {
    explicit Directory(std::vector<MapHeader2_tag> e, int chartId = 7) : entries(std::move(e)) {
        dir.chartId = chartId;
        dir.count = static_cast<int32_t>(entries.size());
        dir.entries = entries.data();
    }
    std::vector<MapHeader2_tag> entries;
    MapDirectory2_tag dir{};
};

// A square corridor 1000..2000 on both axes.
struct SquareCorridor {
    CH2_Point points[4] = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
    // Refers to this object's own array, so a copy would keep pointing at the original's corners.
    ac_polygon_tag polygon{points, 4};
};

TEST(AcSelectMapsByPolygon, KeepsAtMostFifteenSortedByLevelAndStable) {
    std::vector<MapHeader2_tag> entries;
    // 20 partly covering maps (none contains the whole square), levels
    // 9, 8, .., 0, 9, 8, .., 0.
    for (int i = 0; i < 20; ++i)
        entries.push_back(Entry(1500, 0, 3000, 3000, static_cast<uint16_t>(9 - i % 10),
                                static_cast<uint16_t>(i)));
    Directory d(entries);
    SquareCorridor sq;
    ac_map_list_tag maps{};
    // A leftover value, to show that the call resets the field.
    maps.pending = 99;
    EXPECT_EQ(ac_GetMapsCoveringPolygon(&d.dir, &sq.polygon, &maps, 0), CH2_OK);
    ASSERT_EQ(maps.count, 15);
    EXPECT_EQ(maps.pending, 0);
    for (int i = 1; i < maps.count; ++i)
        EXPECT_LE(maps.maps[i - 1].map.mapLevel, maps.maps[i].map.mapLevel);
    // The first 15 entries in directory order were taken (levels 9..0, then
    // 9..5); equal levels keep directory order.
    EXPECT_EQ(maps.maps[0].map.mapNumber, 9);
    // Entry 19 also has level 0 but comes after the first fifteen. A level 1 map in second place
    // shows that the list is cut before it is sorted.
    EXPECT_EQ(maps.maps[1].map.mapLevel, 1);
    EXPECT_EQ(maps.maps[13].map.mapNumber, 0);
    EXPECT_EQ(maps.maps[14].map.mapNumber, 10);
    for (int i = 0; i < maps.count; ++i) {
        // The id comes from the directory and is stamped on the map header, on its record position
        // and, as checked below, on the directory's own entry.
        EXPECT_EQ(maps.maps[i].map.chartId, 7);
        EXPECT_EQ(maps.maps[i].record.pos.chartId, 7u);
    }
    EXPECT_EQ(d.entries[0].chartId, 7);
}

TEST(AcSelectMapsByPolygon, ListEndsAtTheFirstMapHoldingEveryPoint) {
    // The levels are out of order so that the cut has to be made on the sorted list: map 2 is
    // second in the directory but third by level.
    Directory d({Entry(1500, 0, 3000, 3000, 2, 1), Entry(0, 0, 3000, 3000, 4, 2),
                 Entry(1000, 1000, 2000, 2000, 6, 3), Entry(1600, 0, 3000, 3000, 1, 4)});
    SquareCorridor sq;
    ac_map_list_tag maps{};
    EXPECT_EQ(ac_GetMapsCoveringPolygon(&d.dir, &sq.polygon, &maps, 0), CH2_OK);
    // Sorted: 4 (level 1), 1 (2), 2 (4), 3 (6); map 2 holds every point.
    ASSERT_EQ(maps.count, 3);
    EXPECT_EQ(maps.maps[0].map.mapNumber, 4);
    EXPECT_EQ(maps.maps[1].map.mapNumber, 1);
    EXPECT_EQ(maps.maps[2].map.mapNumber, 2);
}

TEST(AcSelectMapsByPolygon, SecondMapHoldingEveryPointKeepsTwo) {
    // Maps 2 and 3 both hold the whole square; the list stops at the lower level of the two.
    Directory d({Entry(1500, 0, 3000, 3000, 1, 1), Entry(900, 900, 2100, 2100, 2, 2),
                 Entry(0, 0, 5000, 5000, 3, 3)});
    SquareCorridor sq;
    ac_map_list_tag maps{};
    ac_GetMapsCoveringPolygon(&d.dir, &sq.polygon, &maps, 0);
    ASSERT_EQ(maps.count, 2);
    EXPECT_EQ(maps.maps[1].map.mapNumber, 2);
}

TEST(AcSelectMapsByPolygon, MeridianMapsAlwaysTakenOthersBeyondTheBoxPassedOver) {
    Directory d({Entry(5000, 0, 9000, 3000, 1, 1),           // wholly east of the box
                 Entry(19000000, 0, -19000000, 3000, 2, 2),  // crosses 180 degrees
                 Entry(0, 2500, 3000, 4000, 3, 3),           // wholly north
                 Entry(0, 0, 1500, 1500, 0, 4)},             // below the level asked for
                5);
    SquareCorridor sq;
    ac_map_list_tag maps{};
    EXPECT_EQ(ac_GetMapsCoveringPolygon(&d.dir, &sq.polygon, &maps, 1), CH2_OK);
    // Map 2 begins at x = 19000000, far from the square at 1000 to 2000, and is kept all the same.
    // Code using the list must therefore expect maps that do not touch the polygon.
    ASSERT_EQ(maps.count, 1);
    EXPECT_EQ(maps.maps[0].map.mapNumber, 2);
    EXPECT_EQ(d.entries[1].chartId, 5);
    EXPECT_EQ(d.entries[0].chartId, 0);  // entries passed over are not touched
}

TEST(AcSelectMapsByPolygon, MeridianMapHoldsPointsOnBothSides) {
    CH2_Point points[2] = {{19800000, 100}, {-19800000, 200}};
    ac_polygon_tag polygon{points, 2};
    Directory d(
        {Entry(19500000, 0, -19500000, 3000, 1, 1), Entry(19500000, 0, -19500000, 3000, 2, 2)});
    ac_map_list_tag maps{};
    ac_GetMapsCoveringPolygon(&d.dir, &polygon, &maps, 0);
    // For a map across 180 degrees a point is inside when it is east of x1 or west of x2. A plain
    // test between x1 and x2 would find neither point inside, and both maps would remain.
    EXPECT_EQ(maps.count, 1);
}

TEST(AcSelectMapsByPolygon, NothingCoveredAndEmptyPolygon) {
    Directory d({Entry(5000, 5000, 6000, 6000, 1)});
    SquareCorridor sq;
    ac_map_list_tag maps{};
    maps.count = 3;
    // Finding no map is a success with an empty list, and the old count of 3 must be cleared. The
    // second argument is the number of directories.
    EXPECT_EQ(ac_SelectMapsByPolygon(&d.dir, 1, &sq.polygon, &maps, 0), CH2_OK);
    EXPECT_EQ(maps.count, 0);

    ac_polygon_tag empty{nullptr, 0};
    // An empty polygon has its own error, unlike a polygon that no map covers.
    EXPECT_EQ(ac_SelectMapsByPolygon(&d.dir, 1, &empty, &maps, 0), AC_ERR_EMPTY_POLYGON);
    EXPECT_EQ(maps.count, 0);
}

TEST(AcSelectMapsByPolygon, UnfittableMapStopsWithItsError) {
    MapHeader2_tag bad = Entry(0, 0, 3000, 3000, 1, 1);
    bad.latSpanPerLevel = -14.0f;  // span never computed
    Directory d({bad});
    SquareCorridor sq;
    ac_map_list_tag maps{};
    // The fitting error becomes the result of the whole call; the map is not silently left out. A
    // negative span per level is reported in the same way as a zero divisor.
    EXPECT_EQ(ac_GetMapsCoveringPolygon(&d.dir, &sq.polygon, &maps, 0), CQ_ERR_ZERO_DIVISOR);
}

TEST(AcCalcAndFillMapContext, FitsZoomViewAndChartViewToTheBox) {
    MapContext2_tag ctx{};
    MapHeader2_tag map = Entry(0, 0, 1638400, 1638400, 3);
    map.chartId = 9;
    map.s1 = 1638400;  // one metre per fine unit
    map.s2 = 1638400;
    ch2_SetMapHeader(&ctx, &map);
    // Starting with every layer off makes the check on layer 36 at the end show that the fit
    // switched it on.
    ch2_SetAllLayersOff(&ctx);
    // Lower corner first, then upper. The box measures 200000 by 300000 m, and at one metre per
    // unit these are also the zoomed sizes.
    const CH2_Point box[2] = {{100000, 200000}, {300000, 500000}};
    const CH2_Point middle{200000, 350000};
    ASSERT_EQ(ac_CalcAndFillMapContext(&ctx, nullptr, &middle, box), CH2_OK);

    EXPECT_EQ(ctx.record.pos.chartId, 9u);
    EXPECT_FLOAT_EQ(ctx.zoom.unitWidth, 1.0f);
    EXPECT_FLOAT_EQ(ctx.zoom.unitHeight, 1.0f);
    // Range 2^3 / 8 = 1 at a span of 926.135 / 4 per level: exponent 2.
    EXPECT_EQ(ctx.zoom.zoomExponent, 2);
    EXPECT_FLOAT_EQ(ctx.zoom.zoomFactor, 4.0f);
    EXPECT_EQ(ctx.zoom.zoomedWidth, 200000);
    EXPECT_EQ(ctx.zoom.zoomedHeight, 300000);
    // The shift by 14 divides by 16384 and drops the remainder: 200000 gives 12 and 300000 gives
    // 18.
    EXPECT_EQ(ctx.screenWidth, 200000 >> 14);
    EXPECT_EQ(ctx.screenHeight, 300000 >> 14);
    EXPECT_EQ(ctx.view.centreX, 200000);
    EXPECT_EQ(ctx.view.centreY, 350000);
    EXPECT_EQ(ctx.view.originX, 100000);
    EXPECT_EQ(ctx.view.originY, 200000);
    EXPECT_EQ(ctx.view.innerX2, 300000);
    EXPECT_EQ(ctx.view.innerY2, 500000);
    EXPECT_EQ(ctx.view.corners.x1, 100000);
    EXPECT_EQ(ctx.view.corners.y2, 500000);
    EXPECT_FLOAT_EQ(ctx.view.scale, 1.0f);
    EXPECT_EQ(ctx.chartView.chartLevel, 3);
    // Equals the zoom exponent 2 less the 14 bits of that same shift.
    EXPECT_EQ(ctx.chartView.zoomShift, -12);
    EXPECT_EQ(ctx.chartView.originX, 100000 >> 14);
    EXPECT_EQ(ctx.chartView.zoomedHeight, 300000 >> 14);
    EXPECT_EQ(ch2_IsLayerOn(&ctx, 36), 1);
}

TEST(AcCalcAndFillMapContext, MiddleBeyondTheLatitudeLimitFails) {
    MapContext2_tag ctx{};
    MapHeader2_tag map = Entry(0, 0, 1638400, 1638400, 3);
    ch2_SetMapHeader(&ctx, &map);
    const CH2_Point box[2] = {{0, 0}, {10, QZ_MAX_Y_M + 10}};
    // The middle is passed separately from the box. The box's true midpoint would be near half the
    // limit, so this value is what lies beyond it.
    const CH2_Point middle{5, QZ_MAX_Y_M + 5};
    EXPECT_EQ(ac_CalcAndFillMapContext(&ctx, nullptr, &middle, box), CQ_ERR_LATITUDE);
}

}  // namespace
