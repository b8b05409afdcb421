/*
 * Checks BoundingBox as a set of inclusive integer edges on a circle of longitudes. Boxes are
 * mostly written in degrees through Box and Pt, or in raw units where exact arithmetic matters,
 * and SameEdges compares the results. The cases run from growing, joining and overlapping boxes
 * through clipping and intersections to distances, splitting, resizing and the boxes around
 * circles and ellipses. Many of them repeat a plain situation across the 180th meridian, where the
 * east edge is numerically below the west one. The centre is checked apart from the edges, since
 * some operations set it and others leave it unset.
 */
#include "engine/storage/geo/geo_bounding_box.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/storage/geo/tests/geo_test_degrees.h"

namespace {

using geo_test::Pt;
using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::Razurarez::Semicircles::Points;

// A box from degrees, in the order south, west, north, east.
BoundingBox Box(double s, double w, double n, double e) {
    // The constructor takes west, south, east, north, so the arguments change places here; the
    // raw-unit boxes in the tests below use the constructor's order.
    return BoundingBox(Sc(w), Sc(s), Sc(e), Sc(n));
}

::testing::AssertionResult SameEdges(const BoundingBox& box, const BoundingBox& expected) {
    // The centre is left out of the comparison on purpose: tests that care about it check it with
    // a separate expectation.
    if (box.south == expected.south && box.west == expected.west && box.north == expected.north &&
        box.east == expected.east) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got {" << box.south << ", " << box.west << ", " << box.north << ", " << box.east
           << "} expected {" << expected.south << ", " << expected.west << ", " << expected.north
           << ", " << expected.east << "}";
}

// The latitude marks the centre as invalid, but Point compares both fields, so the longitude has
// to be 0 as well for a match.
const Point kUnsetCentre{INT32_MIN, 0};

TEST(BoundingBox, NewBoxIsEmptyWithItsCentreUnset) {
    const BoundingBox box;
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.south, INT32_MIN);
    EXPECT_EQ(box.west, 0);
    EXPECT_EQ(box.north, INT32_MIN);
    EXPECT_EQ(box.east, 0);
    EXPECT_EQ(box.centre, kUnsetCentre);
    // Building a box from four edges does not work out its centre.
    EXPECT_EQ(BoundingBox(1, 2, 3, 4).centre, kUnsetCentre);
    // Four different values show which argument lands in which edge; equal ones would hide a swap.
    const BoundingBox four(10, 20, 30, 40);
    EXPECT_EQ(four.west, 10);
    EXPECT_EQ(four.south, 20);
    EXPECT_EQ(four.east, 30);
    EXPECT_EQ(four.north, 40);
}

TEST(BoundingBox, BoxAcrossTheMeridianHoldsTheLongitudesItRunsThrough) {
    // East is below west here, which means that the box runs from 170 eastwards through 180 to
    // -170. Its width is -170 - 170 = -340, which is 20 degrees modulo a full turn.
    const BoundingBox box = Box(-10, 170, 10, -170);
    EXPECT_TRUE(box.Contains(Pt(0, 180)));
    EXPECT_TRUE(box.Contains(Pt(0, 175)));
    EXPECT_TRUE(box.Contains(Pt(0, -175)));
    EXPECT_TRUE(box.Contains(Pt(10, 170)));  // edges are inclusive
    EXPECT_TRUE(box.Contains(Pt(-10, -170)));
    EXPECT_FALSE(box.Contains(Pt(0, 0)));
    // One degree short of the west edge; the next point has a longitude inside the box but a
    // latitude above it.
    EXPECT_FALSE(box.Contains(Pt(0, 169)));
    EXPECT_FALSE(box.Contains(Pt(11, 175)));
    EXPECT_EQ(box.GetWidth(), static_cast<uint32_t>(Sc(20)));
}

TEST(BoundingBox, OneUnitAndWholeCircleWidths) {
    // The width is east minus west, not a count of units. A single meridian therefore has width 0
    // and the whole circle 2^32 - 1, which keeps the two apart in 32 bits.
    EXPECT_EQ(BoundingBox(5, 0, 5, 0).GetWidth(), 0u);
    const BoundingBox whole(INT32_MIN, -100, INT32_MAX, 100);
    EXPECT_EQ(whole.GetWidth(), UINT32_MAX);
    for (int32_t lon : {INT32_MIN, -1, 0, 1, INT32_MAX}) {
        EXPECT_TRUE(whole.Contains(Point{0, lon})) << lon;
    }
}

TEST(BoundingBox, AddingPointsGrowsOnTheShorterSide) {
    struct Case {
        const char* name;
        BoundingBox start;
        Point added;
        BoundingBox expected;
    };
    // The added longitude moves whichever edge has the shorter way to it. From 160..170, the point
    // at -175 is 15 degrees past the east edge, so east moves over the meridian. In the tie, 180
    // is 170 degrees from both 10 and -10, and the west edge becomes INT_MIN.
    const Case kCases[] = {
        {"east is nearer", Box(0, 0, 10, 10), Pt(5, 20), Box(0, 0, 10, 20)},
        {"west is nearer", Box(0, 0, 10, 10), Pt(5, -5), Box(0, -5, 10, 10)},
        {"across the meridian eastward", Box(0, 160, 10, 170), Pt(5, -175), Box(0, 160, 10, -175)},
        {"across the meridian westward", Box(0, -170, 10, -160), Pt(5, 175), Box(0, 175, 10, -160)},
        {"latitudes only", Box(0, 0, 10, 10), Pt(-20, 5), Box(-20, 0, 10, 10)},
        // 10 degrees east of the east edge and 10 west of the west edge.
        {"a tie moves the west edge", BoundingBox(Sc(-10), 0, Sc(10), Sc(10)),
         Point{Sc(5), INT32_MIN}, BoundingBox(INT32_MIN, 0, Sc(10), Sc(10))},
    };
    for (const Case& c : kCases) {
        BoundingBox box = c.start;
        box.Add(c.added);
        EXPECT_TRUE(SameEdges(box, c.expected)) << c.name;
        EXPECT_EQ(box.centre, kUnsetCentre) << c.name;
    }
}

TEST(BoundingBox, FirstPointSetsEveryEdgeAndTheCentreWhileInvalidPointsAreIgnored) {
    BoundingBox box;
    // The first point into an empty box is also its centre.
    box.Add(Pt(10, 20));
    EXPECT_TRUE(SameEdges(box, Box(10, 20, 10, 20)));
    EXPECT_EQ(box.centre, Pt(10, 20));
    // The latitude alone makes this point invalid. Were its longitude used, the east edge would
    // move from 20 to 90.
    box.Add(Point{INT32_MIN, Sc(90)});
    EXPECT_TRUE(SameEdges(box, Box(10, 20, 10, 20)));
    EXPECT_EQ(box.centre, Pt(10, 20));  // untouched by an ignored point
    // The second point takes the east edge over the meridian to -170; the third, at 175, is
    // already within those longitudes and lowers the south edge alone.
    const BoundingBox from_points(Points{Pt(0, 170), Pt(5, -170), Pt(-5, 175)});
    EXPECT_TRUE(SameEdges(from_points, Box(-5, 170, 5, -170)));
}

TEST(BoundingBox, UnionCoversBothBoxesTheShortWayRound) {
    struct Case {
        const char* name;
        BoundingBox a;
        BoundingBox b;
        BoundingBox expected;
    };
    // The joined box takes the shorter way between the two. From 170..175 to -175..-170 the gap
    // over the meridian is 10 degrees, against 340 the other way. The boxes 0..-160 and -170..10
    // overlap at both ends, so together they must give INT_MIN..INT_MAX rather than a narrow
    // strip. From 0..10 to 90..100 the way east is 80 degrees and the way west 260.
    const Case kCases[] = {
        {"overlapping", Box(0, 0, 10, 10), Box(5, 5, 20, 20), Box(0, 0, 20, 20)},
        {"other inside", Box(0, 0, 10, 10), Box(2, 2, 3, 3), Box(0, 0, 10, 10)},
        {"this inside", Box(2, 2, 3, 3), Box(0, 0, 10, 10), Box(0, 0, 10, 10)},
        {"extends west", Box(0, 0, 10, 10), Box(0, -5, 10, 5), Box(0, -5, 10, 10)},
        {"disjoint across the meridian", Box(0, 170, 10, 175), Box(0, -175, 10, -170),
         Box(0, 170, 10, -170)},
        {"disjoint the other way", Box(0, -175, 10, -170), Box(0, 170, 10, 175),
         Box(0, 170, 10, -170)},
        {"wrapping box joins a plain one", Box(0, 170, 10, -170), Box(0, -175, 10, -160),
         Box(0, 170, 10, -160)},
        {"together the whole circle", Box(0, 0, 10, -160), Box(0, -170, 10, 10),
         BoundingBox(INT32_MIN, Sc(0), INT32_MAX, Sc(10))},
        // Gaps of 80 degrees on either side: the east edge moves.
        {"equal gaps move the east edge", Box(0, 0, 10, 10), Box(0, 90, 10, 100),
         Box(0, 0, 10, 100)},
    };
    for (const Case& c : kCases) {
        BoundingBox box = c.a;
        box.Union(c.b);
        EXPECT_TRUE(SameEdges(box, c.expected)) << c.name;
        EXPECT_EQ(box.centre, kUnsetCentre) << c.name;
        // Add with a box has to give the same edges as Union.
        BoundingBox added = c.a;
        added.Add(c.b);
        EXPECT_TRUE(SameEdges(added, c.expected)) << c.name;
    }
}

TEST(BoundingBox, UnionWithEmptyBoxes) {
    BoundingBox empty;
    BoundingBox other = Box(0, 0, 10, 10);
    other.centre = Pt(5, 5);
    // An empty box takes over the other's centre along with its edges; the reverse union further
    // down must leave both as they were.
    empty.Union(other);
    EXPECT_TRUE(SameEdges(empty, other));
    EXPECT_EQ(empty.centre, Pt(5, 5));
    BoundingBox box = other;
    box.Union(BoundingBox());
    EXPECT_TRUE(SameEdges(box, other));
    EXPECT_EQ(box.centre, Pt(5, 5));
}

TEST(BoundingBox, OverlapsAndGetOverlapAcrossTheMeridian) {
    struct Case {
        const char* name;
        BoundingBox a;
        BoundingBox b;
        bool overlaps;
        BoundingBox overlap;  // empty when none
    };
    // Edges are inclusive, so boxes that merely touch share an overlap of width 0, such as the
    // single point 10, 10. A wrapping box must be matched on either side of the meridian:
    // 170..-170 shares -175..-170 with a box to its east and 170..175 with one to its west.
    const Case kCases[] = {
        {"plain", Box(0, 0, 10, 10), Box(5, 5, 20, 20), true, Box(5, 5, 10, 10)},
        {"touching edges", Box(0, 0, 10, 10), Box(10, 10, 20, 20), true, Box(10, 10, 10, 10)},
        {"disjoint in latitude", Box(0, 0, 10, 10), Box(11, 0, 20, 10), false, BoundingBox()},
        {"disjoint in longitude", Box(0, 0, 10, 10), Box(0, 11, 10, 20), false, BoundingBox()},
        {"wrapping with plain east side", Box(-10, 170, 10, -170), Box(0, -175, 20, -100), true,
         Box(0, -175, 10, -170)},
        {"wrapping with plain west side", Box(-10, 170, 10, -170), Box(-20, 100, 0, 175), true,
         Box(-10, 170, 0, 175)},
        {"wrapping holds the other", Box(-10, 170, 10, -170), Box(-5, 178, 5, -178), true,
         Box(-5, 178, 5, -178)},
        {"wrapping misses", Box(-10, 170, 10, -170), Box(-5, -160, 5, 160), false, BoundingBox()},
        {"both wrap", Box(-10, 170, 10, -170), Box(-10, 175, 10, -160), true,
         Box(-10, 175, 10, -170)},
    };
    for (const Case& c : kCases) {
        // Both orders are tried, because a wrapping box may be handled differently as the caller
        // than as the argument.
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps) << c.name;
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps) << c.name;
        const BoundingBox v = c.a.GetOverlap(c.b);
        if (c.overlaps) {
            EXPECT_TRUE(SameEdges(v, c.overlap)) << c.name;
            EXPECT_TRUE(SameEdges(c.b.GetOverlap(c.a), c.overlap)) << c.name;
            EXPECT_EQ(v.centre, kUnsetCentre);
        } else {
            EXPECT_TRUE(v.IsEmpty()) << c.name;
        }
    }
}

TEST(BoundingBox, EmptyBoxesAnswerNoToEveryTest) {
    const BoundingBox empty;
    const BoundingBox box = Box(-10, -10, 10, 10);
    EXPECT_FALSE(empty.Overlaps(box));
    EXPECT_FALSE(box.Overlaps(empty));
    EXPECT_FALSE(empty.Overlaps(empty));
    EXPECT_TRUE(empty.GetOverlap(box).IsEmpty());
    EXPECT_FALSE(empty.Contains(box));
    EXPECT_FALSE(box.Contains(empty));
    // This point equals the edges of an empty box exactly, so a bare comparison of edges would
    // report it as contained.
    EXPECT_FALSE(empty.Contains(Point{INT32_MIN, 0}));
    // Even the largest radius must not reach an empty box.
    EXPECT_FALSE(empty.Intersects(Pt(0, 0), UINT32_MAX));
    EXPECT_FALSE(empty.Intersects(Points{Pt(-1, -1), Pt(1, 1)}));
    EXPECT_FALSE(empty.ContainsOrIntersects(Points{Pt(0, 0)}));
    Points out{Pt(1, 1)};
    EXPECT_FALSE(empty.GetIntersections(Points{Pt(0, 0), Pt(1, 1)}, out, false));
}

TEST(BoundingBox, ContainsBoxesAcrossTheMeridian) {
    struct Case {
        const char* name;
        BoundingBox outer;
        BoundingBox inner;
        bool contains;
    };
    // Testing the corners alone is not enough. In the inverted case the inner box runs from -175
    // through 0 to 175, 350 degrees wide, yet both its edges lie within the outer 170..-170. The
    // whole circle accepts a wrapping inner box but still has to compare latitudes.
    const Case kCases[] = {
        {"plain inside", Box(0, 0, 10, 10), Box(2, 2, 8, 8), true},
        {"itself", Box(0, 0, 10, 10), Box(0, 0, 10, 10), true},
        {"pokes out north", Box(0, 0, 10, 10), Box(2, 2, 11, 8), false},
        {"pokes out east", Box(0, 0, 10, 10), Box(2, 2, 8, 11), false},
        {"inside a wrapping box", Box(-10, 170, 10, -170), Box(-5, 175, 5, -175), true},
        {"one side of a wrapping box", Box(-10, 170, 10, -170), Box(-5, -179, 5, -171), true},
        {"inverted order", Box(-10, 170, 10, -170), Box(-5, -175, 5, 175), false},
        {"wider than the outer", Box(0, 0, 10, 10), Box(2, -1, 8, 11), false},
        {"whole circle holds any band", BoundingBox(INT32_MIN, Sc(-10), INT32_MAX, Sc(10)),
         Box(-5, 100, 5, 90), true},
        {"whole circle still checks latitudes", BoundingBox(INT32_MIN, Sc(-10), INT32_MAX, Sc(10)),
         Box(-5, 100, 15, 90), false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.outer.Contains(c.inner), c.contains) << c.name;
    }
}

TEST(BoundingBox, ClipOfASegmentThroughTheBoxGivesExitThenEntry) {
    const BoundingBox box = BoundingBox(0, 0, 1000, 1000);
    // Longitude runs from -500 to 1500, so the segment enters at a quarter of its length and
    // leaves at three quarters. The exit, at longitude 1000, is listed first.
    const Point p1{500, -500};
    const Point p2{500, 1500};
    Points fixed;
    BoundingBox::LiangBarskyClip(box, p1, p2, fixed);
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0], (Point{500, 1000}));
    EXPECT_EQ(fixed[1], (Point{500, 0}));
    Points floating;
    BoundingBox::LiangBarskyClipAdj(box, p1, p2, floating, 0);
    EXPECT_EQ(floating, fixed);
    Points shifted;
    // The last argument is added to the longitudes of the results, which lets a caller clip in a
    // shifted frame and get back real positions: 1000 becomes 1007 and 0 becomes 7.
    BoundingBox::LiangBarskyClipAdj(box, p1, p2, shifted, 7);
    ASSERT_EQ(shifted.size(), 2u);
    EXPECT_EQ(shifted[0], (Point{500, 1007}));
    EXPECT_EQ(shifted[1], (Point{500, 7}));
}

TEST(BoundingBox, ClipTable) {
    struct Case {
        const char* name;
        Point p1;
        Point p2;
        Points expected;
    };
    const BoundingBox box(0, 0, 1000, 1000);
    // An empty result stands for a segment wholly inside as well as for one outside, so it cannot
    // tell the two apart. On the line that cuts the corner latitude and longitude add up to 900,
    // hence (0, 900) and (900, 0); on the one that misses it they add up to 2500, beyond the
    // corner's 2000. In the rounded case the entry lies at a third of the segment, and a latitude
    // change of 3 must come out as exactly 1.
    const Case kCases[] = {
        {"wholly inside", {100, 100}, {900, 900}, {}},
        {"wholly outside", {2000, 0}, {2000, 1000}, {}},
        {"leaves", {500, 500}, {500, 2000}, {{500, 1000}}},
        {"enters", {-500, 500}, {500, 500}, {{0, 500}}},
        {"diagonal through", {-500, -500}, {1500, 1500}, {{1000, 1000}, {0, 0}}},
        {"misses the corner", {2600, -100}, {-100, 2600}, {}},
        {"cuts the corner", {1500, -600}, {-600, 1500}, {{0, 900}, {900, 0}}},
        {"vertical outside", {-100, 1100}, {1100, 1100}, {}},
        {"rounded offsets", {0, -1}, {3, 2}, {{1, 0}}},
        {"extends beyond the ends", {-100, 500}, {3000, 500}, {{1000, 500}, {0, 500}}},
    };
    // Both clipping forms must agree on every row, the second with a shift of 0.
    for (const Case& c : kCases) {
        Points fixed;
        BoundingBox::LiangBarskyClip(box, c.p1, c.p2, fixed);
        EXPECT_EQ(fixed, c.expected) << c.name;
        Points floating;
        BoundingBox::LiangBarskyClipAdj(box, c.p1, c.p2, floating, 0);
        EXPECT_EQ(floating, c.expected) << c.name;
    }
}

TEST(BoundingBox, ClipAppendsToTheCallersList) {
    Points out{Point{1, 2}};
    // The segment ends inside the box, so just its entry is appended behind the point already in
    // the list.
    BoundingBox::LiangBarskyClip(BoundingBox(0, 0, 10, 10), Point{5, -5}, Point{5, 5}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Point{1, 2}));
}

TEST(BoundingBox, PolylineInsideIsContainedButDoesNotIntersect) {
    const BoundingBox box = Box(0, 0, 10, 10);
    const Points inside{Pt(2, 2), Pt(3, 3), Pt(8, 2)};
    // Intersects asks for a crossing of the boundary, which a line wholly inside does not have;
    // ContainsOrIntersects accepts it.
    EXPECT_FALSE(box.Intersects(inside));
    EXPECT_TRUE(box.ContainsOrIntersects(inside));
    const Points crossing{Pt(-5, 5), Pt(15, 5)};
    EXPECT_TRUE(box.Intersects(crossing));
    EXPECT_TRUE(box.ContainsOrIntersects(crossing));
    EXPECT_TRUE(box.Intersects(crossing.data(), 2));
    // The count is in points: a single one makes no segment and so no crossing.
    EXPECT_FALSE(box.Intersects(crossing.data(), 1));
    // The latitudes span the whole box, but longitude 20 lies east of its edge at 10, so an
    // overlap in one direction must not be enough.
    const Points passing{Pt(-5, 20), Pt(15, 20)};
    EXPECT_FALSE(box.Intersects(passing));
    EXPECT_FALSE(box.ContainsOrIntersects(passing));
    const Points east_of_it{Pt(-5, 20), Pt(15, 30)};
    EXPECT_FALSE(box.ContainsOrIntersects(east_of_it));
    EXPECT_FALSE(box.ContainsOrIntersects(Points{}));
    // The second segment crosses.
    EXPECT_TRUE(box.Intersects(Points{Pt(20, 20), Pt(20, 5), Pt(5, 5)}));
}

TEST(BoundingBox, GetIntersectionsOfAPolylineAndOfARing) {
    const BoundingBox box(0, 0, 1000, 1000);
    Points out{Point{9, 9}};
    // The first segment enters at longitude 0 and the second leaves at latitude 1000. The point
    // already in the list is gone afterwards: unlike the clip functions, this call replaces the
    // contents.
    EXPECT_TRUE(box.GetIntersections(Points{{500, -500}, {500, 500}, {1500, 500}}, out, false));
    EXPECT_EQ(out, (Points{{500, 0}, {1000, 500}}));
    EXPECT_FALSE(box.GetIntersections(Points{{500, 500}}, out, false));

    // A square ring around the box's south-west corner.
    const Points ring{{-500, -500}, {-500, 500}, {500, 500}, {500, -500}};
    // The closing edge runs along longitude -500, outside the box, and adds nothing here. Going
    // backwards, the edge at latitude 500 meets longitude 0, then the edge at longitude 500 meets
    // latitude 0.
    EXPECT_TRUE(box.GetIntersections(ring, out, true));
    // Closing edge first, then the edges from the last backwards.
    EXPECT_EQ(out, (Points{{500, 0}, {0, 500}}));
}

TEST(BoundingBox, RingIntersectionsAcrossTheMeridianAreFoundInTheShiftedFrame) {
    const BoundingBox box = Box(-10, 170, 10, -170);
    // A ring straddling the meridian, crossing the box's north edge twice.
    const Points ring{Pt(0, 175), Pt(20, 175), Pt(20, -175), Pt(0, -175)};
    Points out;
    // The ring is given without its first point repeated; its edges at -175 and 175 each cross
    // latitude 10. The results must come back as real longitudes, not shifted ones, in the order
    // from the last edge backwards.
    ASSERT_TRUE(box.GetIntersections(ring, out, true));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Pt(10, -175));
    EXPECT_EQ(out[1], Pt(10, 175));
}

TEST(BoundingBox, ShiftsForTheMeridian) {
    const BoundingBox wide = Box(0, 170, 10, -150);  // 40 degrees
    const BoundingBox narrow = Box(0, 0, 10, 10);
    // The shift that takes the west edge at 170 degrees to INT_MIN is 170 - 180 = -10 degrees,
    // formed in unsigned arithmetic so that it wraps.
    const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(Sc(170)) - 0x80000000u);
    // The wider box, 40 degrees against 10, supplies the shift whichever of the two is asked.
    EXPECT_EQ(wide.GetAntiMeridianAdjust(narrow), s);
    EXPECT_EQ(narrow.GetAntiMeridianAdjust(wide), s);
    EXPECT_EQ(narrow.GetAntiMeridianAdjust(narrow), static_cast<int32_t>(0x80000000u));
    const BoundingBox adjusted = wide.GetAdjustedBoundingBox(s);
    EXPECT_EQ(adjusted.west, INT32_MIN);
    EXPECT_LT(adjusted.west, adjusted.east);
    Points out;
    // AdjustPoints adds its argument while GetAdjustedBoundingBox subtracts it, hence the minus
    // sign. With 10 degrees added, 170 becomes -180 and 180 becomes -170, in rising order.
    BoundingBox::AdjustPoints(Points{Pt(0, 170), Pt(0, 180)}, -s, out);
    EXPECT_EQ(out[0].longitude, INT32_MIN);
    EXPECT_GT(out[1].longitude, out[0].longitude);
}

TEST(BoundingBox, MinimumDistanceToPointsAroundTheBox) {
    const BoundingBox box = Box(0, 0, 10, 10);
    Point nearest;
    // A point inside is its own nearest point, at distance 0.
    EXPECT_EQ(box.GetMinimumDistance(Pt(5, 5), nearest), 0u);
    EXPECT_EQ(nearest, Pt(5, 5));
    // Straight north: the latitude difference.
    EXPECT_EQ(box.GetMinimumDistance(Pt(12, 5), nearest), static_cast<uint32_t>(Sc(12) - Sc(10)));
    EXPECT_EQ(nearest, (Point{Sc(10), Sc(5)}));
    // North-east: towards the corner.
    box.GetMinimumDistance(Pt(12, 12), nearest);
    EXPECT_EQ(nearest, Pt(10, 10));
    // Due west at 60 degrees... the cosine of the point's latitude.
    const BoundingBox high = Box(50, 0, 70, 10);
    const uint32_t d = high.GetMinimumDistance(Pt(60, -2), nearest);
    EXPECT_EQ(nearest, Pt(60, 0));
    EXPECT_NEAR(static_cast<double>(d), Sc(2) * 0.5, 2.0);
    // Across the meridian the short way.
    const BoundingBox wrapping = Box(-10, 170, 10, -170);
    // From -165 the east edge at -170 is 5 degrees away, while the west edge at 170 is 25.
    const uint32_t across = wrapping.GetMinimumDistance(Pt(0, -165), nearest);
    EXPECT_EQ(nearest, Pt(0, -170));
    EXPECT_NEAR(static_cast<double>(across), Sc(5), 2.0);
    EXPECT_EQ(box.GetMinimumDistance(Pt(12, 5)), box.GetMinimumDistance(Pt(12, 5), nearest));
}

TEST(BoundingBox, CircleIntersectsWhenTheRadiusReachesTheBox) {
    const BoundingBox box = Box(0, 0, 10, 10);
    const uint32_t gap = static_cast<uint32_t>(Sc(12) - Sc(10));
    // A radius equal to the distance touches the box and counts; one unit less does not.
    EXPECT_TRUE(box.Intersects(Pt(12, 5), gap));
    EXPECT_FALSE(box.Intersects(Pt(12, 5), gap - 1));
}

TEST(BoundingBox, MinimumDistanceBetweenBoxes) {
    const BoundingBox box = Box(0, 0, 10, 10);
    EXPECT_EQ(box.GetMinimumDistance(Box(5, 5, 20, 20)), 0u);
    // The longitudes 2..8 lie within 0..10, so the gap in latitude is the whole distance.
    EXPECT_EQ(box.GetMinimumDistance(Box(12, 2, 14, 8)), static_cast<uint32_t>(Sc(12) - Sc(10)));
}

TEST(BoundingBox, MaximumDistanceIsToTheFarthestCorner) {
    const BoundingBox box = Box(0, 0, 10, 10);
    Point farthest;
    // For a point inside, the answer is 0 and the point itself, not the distance to a far corner.
    EXPECT_EQ(box.GetMaximumDistance(Pt(5, 5), farthest), 0u);
    EXPECT_EQ(farthest, Pt(5, 5));
    EXPECT_EQ(box.GetMaximumDistance(Pt(0, 0)), 0u);  // edges count as inside
    box.GetMaximumDistance(Pt(12, 1), farthest);
    EXPECT_EQ(farthest, Pt(0, 10));
    EXPECT_GT(box.GetMaximumDistance(Pt(12, 1)), box.GetMinimumDistance(Pt(12, 1)));
}

TEST(BoundingBox, IntersectAndSubtractSplitsTheBoxAroundTheOverlap) {
    const BoundingBox box(0, 0, 100, 100);
    const BoundingBox middle(40, 40, 60, 60);
    std::vector<BoundingBox> rest;
    BoundingBox overlap;
    // With the last argument true the pieces keep clear of the overlap by one unit, because edges
    // are inclusive: below ends at 39 and above starts at 61. Those two span the full width, while
    // the west and east pieces keep to the overlap's latitudes 40..60, so no piece covers another.
    EXPECT_TRUE(box.IntersectAndSubtract(middle, rest, &overlap, true));
    EXPECT_TRUE(SameEdges(overlap, middle));
    EXPECT_EQ(overlap.centre, kUnsetCentre);
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_TRUE(SameEdges(rest[0], BoundingBox(0, 0, 100, 39)));    // below
    EXPECT_TRUE(SameEdges(rest[1], BoundingBox(0, 61, 100, 100)));  // above
    EXPECT_TRUE(SameEdges(rest[2], BoundingBox(0, 40, 39, 60)));    // west
    EXPECT_TRUE(SameEdges(rest[3], BoundingBox(61, 40, 100, 60)));  // east

    rest.clear();
    // With the last argument false the pieces share the overlap's edges, so the lower one ends at
    // 40. The overlap may be left out by passing null.
    EXPECT_TRUE(box.IntersectAndSubtract(middle, rest, nullptr, false));
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_TRUE(SameEdges(rest[0], BoundingBox(0, 0, 100, 40)));

    rest.clear();
    // Subtracting the box from itself leaves no piece.
    EXPECT_TRUE(box.IntersectAndSubtract(box, rest, &overlap, true));
    EXPECT_TRUE(rest.empty());

    rest.clear();
    // Without an overlap the box comes back whole as the single piece, and the overlap is emptied
    // although it still held the previous result.
    EXPECT_FALSE(box.IntersectAndSubtract(BoundingBox(200, 200, 300, 300), rest, &overlap, true));
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_TRUE(SameEdges(rest[0], box));
    EXPECT_TRUE(overlap.IsEmpty());
}

TEST(BoundingBox, ResizeByScales) {
    BoundingBox box(0, 0, 2000, 1000);
    const BoundingBox before = box;
    // The float arguments choose scaling; integers would choose the form that adds amounts. A
    // scale of 1 keeps the edges but still sets the centre.
    box.Resize(1.0f, 1.0f);
    EXPECT_TRUE(SameEdges(box, before));
    EXPECT_EQ(box.centre, (Point{500, 1000}));

    BoundingBox doubled = Box(0, 0, 10, 20);
    // Scaling works around the centre, here (5, 10): the half height grows from 5 to 10 and the
    // half width from 10 to 20 degrees.
    doubled.Resize(2.0f, 2.0f);
    EXPECT_NEAR(doubled.south, Sc(-5), 2);
    EXPECT_NEAR(doubled.north, Sc(15), 2);
    EXPECT_NEAR(doubled.west, Sc(-10), 2);
    EXPECT_NEAR(doubled.east, Sc(30), 2);
    EXPECT_NE(doubled.centre, kUnsetCentre);

    BoundingBox polar = Box(60, 0, 80, 20);
    // The half height grows from 10 to 20 around latitude 70, so north arrives at the pole, 1 <<
    // 30, and the centre is expected to stay unset.
    polar.Resize(2.0f, 2.0f);
    EXPECT_EQ(polar.north, 1 << 30);
    EXPECT_NEAR(polar.south, Sc(50), 2);
    EXPECT_EQ(polar.centre, kUnsetCentre);

    BoundingBox wide = Box(0, 0, 10, 100);
    // The first scale is for the width: 4 times 100 degrees is more than a full turn, so the box
    // becomes the whole circle.
    wide.Resize(4.0f, 1.0f);
    EXPECT_EQ(wide.west, INT32_MIN);
    EXPECT_EQ(wide.east, INT32_MAX);

    BoundingBox empty;
    empty.Resize(2.0f, 2.0f);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(BoundingBox, ResizeByAmounts) {
    BoundingBox box(0, 0, 100, 100);
    // The amounts are totals shared by both sides: 20 more in width moves west and east by 10
    // each, and 10 more in height moves south and north by 5 each.
    box.Resize(20, 10);
    EXPECT_TRUE(SameEdges(box, BoundingBox(-10, -5, 110, 105)));
    EXPECT_EQ(box.centre, (Point{50, 50}));

    BoundingBox shrink(0, 0, 100, 100);
    // Taking away more than the width closes the box on its middle instead of swapping the edges.
    shrink.Resize(-200, 0);
    EXPECT_EQ(shrink.west, 50);
    EXPECT_EQ(shrink.east, 50);

    BoundingBox polar = BoundingBox(0, (1 << 30) - 10, 100, (1 << 30) - 5);
    // Half of 100 would carry north 45 units past the pole, so it stops there and the centre
    // remains unset.
    polar.Resize(0, 100);
    EXPECT_EQ(polar.north, 1 << 30);
    EXPECT_EQ(polar.centre, kUnsetCentre);

    // Growing past the whole circle gives the whole circle.
    BoundingBox circle(-(3 << 29), 0, 3 << 29, 10);
    circle.Resize(INT32_MAX, 0);
    EXPECT_EQ(circle.GetWidth(), UINT32_MAX);
    BoundingBox not_yet(-100, 0, 100, 10);
    not_yet.Resize(INT32_MAX, 0);
    EXPECT_EQ(not_yet.GetWidth(), 200u + INT32_MAX);
}

TEST(BoundingBox, AddBorderWidensAndSaturates) {
    BoundingBox box = Box(-10, -10, 10, 10);
    // The border goes on each side in full, unlike the totals given to Resize.
    box.AddBorder(Sc(5));
    EXPECT_TRUE(SameEdges(box, Box(-15, -15, 15, 15)));
    // Both longitudes are 10 units from the ends of the 32-bit range and must stop there instead
    // of wrapping round, and 88 + 5 degrees must stop at the pole.
    BoundingBox edge = BoundingBox(INT32_MIN + 10, Sc(85), INT32_MAX - 10, Sc(88));
    edge.AddBorder(Sc(5));
    EXPECT_EQ(edge.north, 1 << 30);
    EXPECT_EQ(edge.west, INT32_MIN);
    EXPECT_EQ(edge.east, INT32_MAX);
    BoundingBox unchanged = Box(0, 0, 1, 1);
    // A negative border does not shrink the box.
    unchanged.AddBorder(-5);
    EXPECT_TRUE(SameEdges(unchanged, Box(0, 0, 1, 1)));
}

TEST(BoundingBox, CreateSquaresAroundACentre) {
    BoundingBox box;
    // The cosine is scaled so that 2^31 stands for 1. With 0.5 the half width is 1 / 0.5 = 2
    // degrees, while the half height remains 1 degree.
    const int32_t half_cos = 1 << 30;  // cos 60 degrees
    box.Create(Pt(60, 0), static_cast<uint32_t>(Sc(1)), half_cos);
    EXPECT_EQ(box.south, Sc(60) - Sc(1));
    EXPECT_EQ(box.north, Sc(60) + Sc(1));
    EXPECT_NEAR(box.east, Sc(2), 1);
    EXPECT_NEAR(box.west, -Sc(2), 1);
    // Near the pole radius / cos would pass a quarter turn.
    BoundingBox polar;
    // Dividing 1 degree by this cosine gives over 500 degrees, so the plain radius is expected as
    // the half width instead.
    polar.Create(Pt(89.9, 10), static_cast<uint32_t>(Sc(1)), 3748027);  // cos 89.9 degrees
    EXPECT_EQ(polar.north, 1 << 30);
    EXPECT_EQ(polar.east, Sc(10) + Sc(1));
    EXPECT_EQ(polar.west, Sc(10) - Sc(1));
}

TEST(BoundingBox, EllipseBoxHoldsItsFociAndTheirPaths) {
    const Point a = Pt(10, 10);
    const Point b = Pt(11, 12);
    const uint32_t d = static_cast<uint32_t>(Sc(2.2));
    // The third argument is the sum of the distances to the two foci; at 4.4 degrees it leaves
    // room around both points.
    const BoundingBox box(a, b, d * 2);
    EXPECT_TRUE(box.Contains(a));
    EXPECT_TRUE(box.Contains(b));
    EXPECT_GT(box.GetWidth(), static_cast<uint32_t>(Sc(2)));
    EXPECT_EQ(box.centre, kUnsetCentre);

    // A sum below the distance leaves just the box of the two points.
    const BoundingBox tight(a, b, 10);
    EXPECT_TRUE(SameEdges(tight, BoundingBox(Sc(10), Sc(10), Sc(12), Sc(11))));

    // Across the meridian the box runs the short way.
    const BoundingBox across(Pt(0, 179), Pt(0, -179), static_cast<uint32_t>(Sc(3)));
    EXPECT_TRUE(across.Contains(Pt(0, 180)));
    EXPECT_FALSE(across.Contains(Pt(0, 0)));

    // Coincident foci make a circle of diameter sum.
    const BoundingBox circle(a, a, static_cast<uint32_t>(Sc(2)));
    EXPECT_NEAR(circle.north - circle.south, Sc(2) + 1024, 2);
}

TEST(BoundingBox, EllipseWiderThanTheCircleCoversEveryLongitude) {
    // A sum of almost a full turn of arc: the box may not wrap into a
    // narrow strip.
    const BoundingBox box(Pt(0, 0), Pt(0, 1), 0xFFFFFF00u);
    EXPECT_EQ(box.GetWidth(), UINT32_MAX);
    EXPECT_EQ(box.north, 1 << 30);
    EXPECT_EQ(box.south, -(1 << 30));
}

TEST(BoundingBox, WidthInMetresAndTheProceduralForm) {
    const BoundingBox box = Box(-1, 0, 1, 1);
    // The box lies evenly about the equator, where one degree of longitude measures about 111.3
    // km.
    EXPECT_NEAR(box.GetWidthInMeters(), 111319.5, 5.0);
    const bbox_type c = Box(1, 2, 3, 4).ToCType();
    EXPECT_EQ(c.north, Sc(3));
    EXPECT_EQ(c.east, Sc(4));
    EXPECT_EQ(c.south, Sc(1));
    EXPECT_EQ(c.west, Sc(2));
}

}  // namespace
