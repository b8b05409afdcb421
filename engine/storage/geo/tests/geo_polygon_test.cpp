/*
 * Checks point-in-polygon tests, edge distances, equality and box crossings on small rings whose
 * answers can be worked out by hand. Points are written latitude first, then longitude, in
 * semicircle units. The ring is closed implicitly, from the last point back to the first, and
 * several cases depend on that closing edge. The three position tests are checked side by side
 * because they differ only on the boundary.
 */
#include "engine/storage/geo/geo_polygon.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/storage/geo/tests/geo_test_degrees.h"

namespace {

using geo_test::Pt;
using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::Razurarez::Semicircles::Points;
using Velmarsh::Razurarez::Semicircles::Polygon;

// A square 0..1000 in both axes, anticlockwise.
const Polygon kSquare(Points{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}});

TEST(SemicirclePolygon, InsideTestsOfASquare) {
    // The three flags are the expected results of IsInside, IsInsideOrOnBoundary and IsOnBoundary.
    // The name labels a failing case.
    struct Case {
        const char* name;
        Point p;
        bool inside;
        bool inside_or_on;
        bool on;
    };
    const Case kCases[] = {
        {"centre", {500, 500}, true, true, false},
        {"outside east", {500, 1500}, false, false, false},
        {"outside north", {1500, 500}, false, false, false},
        // The crossing rule alone puts the north and east boundaries
        // inside and the south and west ones outside.
        {"vertex", {0, 0}, false, true, true},
        {"far vertex", {1000, 1000}, true, true, true},
        {"south edge", {0, 500}, false, true, true},
        {"north edge", {1000, 500}, true, true, true},
        {"west edge", {500, 0}, false, true, true},
        {"east edge", {500, 1000}, true, true, true},
        {"on the line of an edge, outside", {0, 1500}, false, false, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(kSquare.IsInside(c.p), c.inside) << c.name;
        EXPECT_EQ(kSquare.IsInsideOrOnBoundary(c.p), c.inside_or_on) << c.name;
        EXPECT_EQ(kSquare.IsOnBoundary(c.p), c.on) << c.name;
    }
}

TEST(SemicirclePolygon, SlopingEdgesAndVerticesAtTheRayLatitude) {
    // The sloping edge is the line where latitude plus longitude is 1000: (200, 200) sums to 400
    // and is inside, (600, 600) sums to 1200 and is outside.
    const Polygon triangle(Points{{0, 0}, {0, 1000}, {1000, 0}});
    EXPECT_TRUE(triangle.IsInside(Point{200, 200}));
    EXPECT_FALSE(triangle.IsInside(Point{600, 600}));
    EXPECT_TRUE(triangle.IsOnBoundary(Point{500, 500}));
    EXPECT_TRUE(triangle.IsInsideOrOnBoundary(Point{500, 500}));
    // The boundary test has no tolerance: one unit off the line is off the boundary.
    EXPECT_FALSE(triangle.IsOnBoundary(Point{500, 501}));
    // A diamond whose side vertices sit at the ray's latitude.
    const Polygon diamond(Points{{0, 500}, {500, 1000}, {1000, 500}, {500, 0}});
    // Latitude 500 passes through the vertices at longitudes 0 and 1000, where two edges meet.
    // Counting both edges there would flip the result, so points are tried between the vertices
    // and beyond each of them.
    EXPECT_TRUE(diamond.IsInside(Point{500, 500}));
    EXPECT_FALSE(diamond.IsInside(Point{500, -100}));
    EXPECT_FALSE(diamond.IsInside(Point{500, 1100}));
}

TEST(SemicirclePolygon, PolygonAcrossTheMeridianIsTestedInItsShiftedFrame) {
    const Polygon across(Points{Pt(-10, 170), Pt(-10, -170), Pt(10, -170), Pt(10, 170)});
    // A box with east below west marks a ring across the 180 degree meridian. This one is 20
    // degrees wide, though the plain numbers 170 and -170 are 340 apart.
    EXPECT_LT(across.GetBoundingBox().east, across.GetBoundingBox().west);
    EXPECT_TRUE(across.IsInside(Pt(0, 180)));
    EXPECT_TRUE(across.IsInside(Pt(0, 175)));
    EXPECT_TRUE(across.IsInside(Pt(0, -175)));
    // Longitude 0 lies between -170 and 170 as plain numbers, so a test without the shift would
    // call it inside.
    EXPECT_FALSE(across.IsInside(Pt(0, 0)));
    EXPECT_FALSE(across.IsInside(Pt(0, 160)));
    EXPECT_TRUE(across.IsInsideOrOnBoundary(Pt(10, 180)));
    EXPECT_TRUE(across.IsOnBoundary(Pt(10, 180)));
    EXPECT_FALSE(across.IsInsideOrOnBoundary(Pt(0, -160)));
}

TEST(SemicirclePolygon, TooFewPointsAreOutsideEverything) {
    const Polygon line(Points{{0, 0}, {1000, 1000}});
    // Two points enclose no area, and even the line's own vertex is not reported as on the
    // boundary.
    EXPECT_FALSE(line.IsInside(Point{0, 0}));
    EXPECT_FALSE(line.IsInsideOrOnBoundary(Point{0, 0}));
    EXPECT_FALSE(line.IsOnBoundary(Point{0, 0}));
    EXPECT_FALSE(line.Intersects(BoundingBox(-10, -10, 10, 10)));
    Points out;
    EXPECT_FALSE(line.GetIntersections(BoundingBox(-10, -10, 10, 10), out, true));
    // Without edges there is no distance to measure, and INT32_MAX is the answer.
    EXPECT_EQ(Polygon().GetMinimumDistance(Point{0, 0}, false), static_cast<uint32_t>(INT32_MAX));
}

TEST(SemicirclePolygon, MinimumDistanceToTheEdges) {
    // With false, a point inside is at distance 0. With true, it is measured to the nearest edge:
    // (500, 400) is 400 from the west edge, 500 from the south and north ones and 600 from the
    // east one.
    EXPECT_EQ(kSquare.GetMinimumDistance(Point{500, 500}, false), 0u);
    EXPECT_EQ(kSquare.GetMinimumDistance(Point{500, 400}, true), 400u);
    EXPECT_EQ(kSquare.GetMinimumDistance(Point{500, 1300}, false), 300u);
    // The nearest place is the corner (1000, 1000), with legs of 300 and 400 and so a distance of
    // 500.
    EXPECT_EQ(kSquare.GetMinimumDistance(Point{1300, 1400}, false), 500u);
    // The closing edge counts too.
    EXPECT_NEAR(kSquare.GetMinimumDistance(Point{500, -200}, false), 200, 1);
}

TEST(SemicirclePolygon, EqualityAndTheStoredBox) {
    EXPECT_TRUE(kSquare == Polygon(Points{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}));
    // The same ring started one vertex later is not equal: points are compared in order.
    EXPECT_FALSE(kSquare == Polygon(Points{{0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}));
    const BoundingBox& box = kSquare.GetBoundingBox();
    EXPECT_EQ(box.south, 0);
    EXPECT_EQ(box.north, 1000);
    EXPECT_EQ(box.west, 0);
    EXPECT_EQ(box.east, 1000);
}

TEST(SemicirclePolygon, RingCrossingsWithABox) {
    EXPECT_TRUE(kSquare.Intersects(BoundingBox(500, 500, 1500, 1500)));
    EXPECT_FALSE(kSquare.Intersects(BoundingBox(200, 200, 800, 800)));  // inside, no crossing
    EXPECT_FALSE(kSquare.Intersects(BoundingBox(2000, 2000, 3000, 3000)));
    EXPECT_FALSE(kSquare.Intersects(BoundingBox()));
    // Only the closing edge crosses this box.
    EXPECT_TRUE(kSquare.Intersects(BoundingBox(-100, 400, 100, 600)));
    Points out;
    EXPECT_TRUE(kSquare.GetIntersections(BoundingBox(500, 500, 1500, 1500), out, true));
    // The ring meets the box's outline at (1000, 500) and (500, 1000).
    EXPECT_EQ(out.size(), 2u);
}

}  // namespace
