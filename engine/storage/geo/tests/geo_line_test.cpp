/*
 * Covers a line between two semicircle points: side, closest point, intersection, centre, length,
 * bearing and densified path. Most cases use small integers, so the expected points are exact and
 * can be checked by hand. Others cross the 180 degree meridian or use the largest coordinates,
 * where differences must wrap or intermediate products need 64 bits. Points are written latitude
 * first.
 */
#include "engine/storage/geo/geo_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/storage/geo/tests/geo_test_degrees.h"

namespace {

using geo_test::Pt;
using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::Line;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::Razurarez::Semicircles::Points;

// Cosines are fixed-point numbers with 2^31 as one. That does not fit an int32_t, so INT32_MAX
// stands in for cos 0, and 1 << 30 is exactly one half.
constexpr int32_t kCos0 = INT32_MAX;
constexpr int32_t kCos60 = 1 << 30;

TEST(SemicircleLine, SideIsRightOfTheDirection) {
    const Line north(Point{0, 0}, Point{100, 0});
    EXPECT_TRUE(north.GetSide(Point{50, 10}));  // east of a line heading north
    EXPECT_FALSE(north.GetSide(Point{50, -10}));
    EXPECT_TRUE(north.GetSide(Point{200, 0}));  // on the line
    // Across the meridian the differences wrap.
    const Line across(Pt(0, 179), Pt(10, -179));
    EXPECT_TRUE(across.GetSide(Pt(0, -179)));
    EXPECT_FALSE(across.GetSide(Pt(10, 179)));
}

TEST(SemicircleLine, ClosestPointAndWhereTheProjectionFell) {
    // At cos 60 the legs halve exactly.
    const Line line(Point{0, 0}, Point{0, 1000});
    struct Case {
        Point p;
        Point expected;
        Line::Geometry geometry;
    };
    // The ends belong to the segment; only a projection strictly outside is BeforeStart or
    // BeyondEnd, and the result is then the nearer end. For longitude 1050 the scaled projection
    // is 525 against a length of 500, so the end is returned.
    const Case kCases[] = {
        {{100, 500}, {0, 500}, Line::OnSegment},
        {{100, -50}, {0, 0}, Line::BeforeStart},
        {{100, 0}, {0, 0}, Line::OnSegment},        // projection exactly on the start
        {{100, 1000}, {0, 1000}, Line::OnSegment},  // exactly on the end
        {{100, 1050}, {0, 1000}, Line::BeyondEnd},
        {{0, 0}, {0, 0}, Line::OnSegment},  // the start itself
    };
    for (const Case& c : kCases) {
        Line::Geometry g = Line::BeyondEnd;
        EXPECT_EQ(line.GetClosestPoint(c.p, g, kCos60), c.expected)
            << c.p.latitude << "," << c.p.longitude;
        EXPECT_EQ(g, c.geometry) << c.p.latitude << "," << c.p.longitude;
        EXPECT_EQ(line.GetClosestPoint(c.p, kCos60), c.expected);
    }
    Line::Geometry g = Line::BeyondEnd;
    // A zero-length line has no direction to project on, so its single point is the answer and
    // counts as on the segment.
    EXPECT_EQ(Line(Point{5, 5}, Point{5, 5}).GetClosestPoint(Point{9, 9}, g, kCos0), (Point{5, 5}));
    EXPECT_EQ(g, Line::OnSegment);
}

TEST(SemicircleLine, ClosestPointOnASlopeUsesTheCosineOfTheLatitude) {
    // At 60 degrees a degree of longitude is half a degree of latitude.
    const Line line(Pt(60, 0), Pt(61, 2));
    // The query is the midpoint of the line, so it should come back as its own closest point.
    const Point q = line.GetClosestPoint(Pt(60.5, 1), 0);
    EXPECT_NEAR(q.latitude, Sc(60.5), Sc(0.01));
    EXPECT_NEAR(q.longitude, Sc(1), Sc(0.02));
}

// The boolean result says whether the segments meet, and the longer overload also returns where.
// Two of the rejected cases get past a bounding-box test: the one beyond the end has a box that
// touches this line's at (1000, 1000), though the lines meet at (1500, 1500), and the parallel one
// has an overlapping box.
TEST(SemicircleLine, SegmentsThatCross) {
    const Line line(Point{0, 0}, Point{1000, 1000});
    Point first{1, 1};
    Point second{2, 2};
    EXPECT_TRUE(line.PrvGetIntersection(Point{1000, 0}, Point{0, 1000}, true, first, second));
    EXPECT_EQ(first, (Point{500, 500}));
    EXPECT_EQ(second, (Point{2, 2}));  // a crossing has one point
    EXPECT_TRUE(line.PrvGetIntersection(Point{1000, 0}, Point{0, 1000}));
    // Touching at b.
    EXPECT_TRUE(line.PrvGetIntersection(Point{1000, 0}, Point{500, 500}, true, first, second));
    EXPECT_EQ(first, (Point{500, 500}));
    // Would cross beyond the end.
    EXPECT_FALSE(line.PrvGetIntersection(Point{2000, 1000}, Point{1000, 2000}));
    // Boxes apart.
    EXPECT_FALSE(line.PrvGetIntersection(Point{5000, 0}, Point{6000, 10}));
    // Parallel on different lines.
    EXPECT_FALSE(line.PrvGetIntersection(Point{0, 10}, Point{1000, 1010}));
}

TEST(SemicircleLine, CollinearSegments) {
    const Line line(Point{0, 0}, Point{0, 1000});
    Point first{};
    Point second{};
    // Touching in one point: second is unset.
    EXPECT_TRUE(line.PrvGetIntersection(Point{0, 1000}, Point{0, 2000}, true, first, second));
    EXPECT_EQ(first, (Point{0, 1000}));
    // On a collinear touch second is overwritten with this marker, unlike a crossing, which leaves
    // it alone.
    EXPECT_EQ(second, (Point{INT32_MIN, 0}));
    // Overlapping: the common part.
    EXPECT_TRUE(line.PrvGetIntersection(Point{0, 1500}, Point{0, 500}, true, first, second));
    // The common part is given in this line's direction, from 500 to 1000, although the other
    // segment runs from 1500 down to 500.
    EXPECT_EQ(first, (Point{0, 500}));
    EXPECT_EQ(second, (Point{0, 1000}));
    // Covering it.
    EXPECT_TRUE(line.PrvGetIntersection(Point{0, -10}, Point{0, 2000}, true, first, second));
    EXPECT_EQ(first, (Point{0, 0}));
    EXPECT_EQ(second, (Point{0, 1000}));
    // A zero-length segment lying on this one.
    EXPECT_TRUE(Line(Point{0, 300}, Point{0, 300})
                    .PrvGetIntersection(Point{0, 0}, Point{0, 1000}, true, first, second));
    EXPECT_EQ(first, (Point{0, 300}));
    EXPECT_TRUE(
        Line(Point{0, 300}, Point{0, 300}).PrvGetIntersection(Point{0, 300}, Point{0, 300}));
    EXPECT_FALSE(
        Line(Point{0, 300}, Point{0, 300}).PrvGetIntersection(Point{0, 301}, Point{0, 301}));
}

TEST(SemicircleLine, ExtremeSegmentsDoNotOverflow) {
    // Legs of almost 2^31 each way: the cross products reach 2^63.
    constexpr int32_t kL = (1 << 30) - 1;
    // Each leg is 2^31 - 2, the longest even length that an int32_t difference holds. Two products
    // of such legs add up to just under 2^63.
    const Line line(Point{-kL, -kL}, Point{kL, kL});
    Point first{1, 1};
    Point second{};
    EXPECT_TRUE(line.PrvGetIntersection(Point{kL, -kL}, Point{-kL, kL}, true, first, second));
    EXPECT_EQ(first, (Point{0, 0}));
    Line::Geometry g = Line::BeforeStart;
    EXPECT_NEAR(line.GetClosestPoint(Point{-kL, kL}, g, kCos0).latitude, 0, 1);
    EXPECT_EQ(g, Line::OnSegment);
}

TEST(SemicircleLine, CentreIsTheMidpointAlongTheShorterArc) {
    EXPECT_EQ(Line(Point{0, 0}, Point{100, 200}).GetCenter(), (Point{50, 100}));
    const Point c = Line(Pt(0, 170), Pt(10, -170)).GetCenter();
    // The longitudes are 20 degrees apart over the meridian, so the centre lies 10 degrees on, at
    // 180, which is INT32_MIN. A plain average would give 0, on the other side of the earth.
    EXPECT_EQ(c.latitude, Sc(10) / 2);
    EXPECT_NEAR(c.longitude, INT32_MIN, 1);
    // Adding these latitudes would give -2^32 and overflow, so the midpoint must not come from a
    // 32-bit sum.
    EXPECT_EQ(Line(Point{INT32_MIN, 0}, Point{INT32_MIN, 0}).GetCenter().latitude, INT32_MIN);
}

TEST(SemicircleLine, PreciseLengthAndBearing) {
    const Line east(Pt(0, 0), Pt(0, 1));
    EXPECT_NEAR(east.GetPreciseLength(), 111319.5, 2.0);
    EXPECT_NEAR(east.GetPreciseBearing(), 1.5707963, 1e-5);
    // The approximate length is in semicircles, the precise one in metres.
    EXPECT_NEAR(east.GetApproximateLength(), Sc(1), 1);
    const Line south(Pt(1, 0), Pt(0, 0));
    // Due south may come out as pi or -pi, so only the size is checked.
    EXPECT_NEAR(std::fabs(south.GetPreciseBearing()), 3.1415927, 1e-5);
}

TEST(SemicircleLine, PreciseLineFollowsTheGreatCircle) {
    const Line line(Pt(0, 0), Pt(45, 90));
    // The argument is the longitude step in semicircles. A step wider than the line's 90 degrees
    // adds no points, and neither does the step of 0 below.
    EXPECT_EQ(line.GetPreciseLine(static_cast<uint32_t>(Sc(100))), (Points{Pt(0, 0), Pt(45, 90)}));
    EXPECT_EQ(line.GetPreciseLine(0), (Points{Pt(0, 0), Pt(45, 90)}));
    const Points dense = line.GetPreciseLine(static_cast<uint32_t>(Sc(30)));
    // Sc(30) is rounded down from 357913941.33, so three steps end one semicircle short of 2^30.
    // That is why a point near 90 degrees appears beside the end itself.
    ASSERT_EQ(dense.size(), 5u);  // start, 30, 60, 90, end
    EXPECT_EQ(dense.front(), Pt(0, 0));
    EXPECT_EQ(dense.back(), Pt(45, 90));
    // On this great circle tan(lat) = tan(45) sin(lon).
    for (size_t i = 1; i + 1 < dense.size(); ++i) {
        const long double lon = dense[i].longitude * 3.14159265358979323846L / 2147483648.0L;
        const long double lat = std::atan(std::sin(lon));
        EXPECT_NEAR(dense[i].latitude, std::llround(lat * 2147483648.0L / 3.14159265358979323846L),
                    2);
    }
    // Westward lines step west.
    const Points west = Line(Pt(0, 10), Pt(10, -10)).GetPreciseLine(static_cast<uint32_t>(Sc(5)));
    ASSERT_GE(west.size(), 3u);
    // Longitudes advance by exactly the step, so this one is compared without tolerance.
    EXPECT_EQ(west[1].longitude, Sc(10) - static_cast<int32_t>(Sc(5)));
}

}  // namespace
