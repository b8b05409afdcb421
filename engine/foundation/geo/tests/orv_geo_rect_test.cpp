/*
 * Checks a box held as a lower-left and an upper-right point in projected metres. The tests go
 * from construction and growth to containment, overlap with other boxes, lines and polygons, and
 * then ordering. Two rules run through them: y has a hard limit while x has none, and a left edge
 * greater than the right edge means the box crosses the 180th meridian. In those cases the
 * expected results follow from shifting x by one world width, 40076600.
 */
#include "engine/foundation/geo/orv_geo_rect.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvane {
namespace {

// Default-constructed box, the value a constructor falls back to when a corner is rejected.
const OrvGeoRect kZero;

TEST(OrvGeoRect, Constructors_GiveZeroBoxForInvalidCorner) {
    // 17779937 is one past the largest y. A single bad corner zeroes the whole box, the valid
    // corner included.
    EXPECT_EQ(OrvGeoRect(0, 0, 10, 17779937), kZero);
    EXPECT_EQ(OrvGeoRect(OrvGeoPoint(0, -18000000), OrvGeoPoint(1, 1)), kZero);
    const OrvGeoRect r(50000000, 1, -3, 2);  // x is not checked
    EXPECT_EQ(r.lowerLeft, OrvGeoPoint(50000000, 1));
    EXPECT_EQ(r.upperRight, OrvGeoPoint(-3, 2));
    EXPECT_TRUE(kZero.IsNull());
}

// Unlike the constructors, Set reports the failure and leaves both corners as they were.
TEST(OrvGeoRect, Set_KeepsOldBoxOnInvalidCorner) {
    OrvGeoRect r(1, 2, 3, 4);
    EXPECT_FALSE(r.Set(0, 0, 10, 17779937));
    EXPECT_EQ(r, OrvGeoRect(1, 2, 3, 4));
    EXPECT_TRUE(r.Set(OrvGeoPoint(5, 6), OrvGeoPoint(7, 8)));
    EXPECT_EQ(r, OrvGeoRect(5, 6, 7, 8));
}

TEST(OrvGeoRect, Make_GrowsEachEdgeIndependently) {
    OrvGeoRect r(0, 0, 10, 10);
    // Here -5 moves only the left edge, since 3 already lies within 0..10. The next call does the
    // reverse: 4 lies within -5..10, and 20 raises the top.
    r.Make(-5.0, 3.0);
    r.Make(4, 20);
    EXPECT_EQ(r, OrvGeoRect(-5, 0, 10, 20));
    r.Make(5.0, 5.0);
    EXPECT_EQ(r, OrvGeoRect(-5, 0, 10, 20));
}

TEST(OrvGeoRect, Contains_IsInclusive) {
    const OrvGeoRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(OrvGeoPoint(0, 10)));
    EXPECT_TRUE(r.Contains(5.0, 5.0));
    EXPECT_FALSE(r.Contains(10.5, 5.0));
    EXPECT_TRUE(r.Contains(OrvGeoRect(1, 1, 10, 10)));
    EXPECT_FALSE(r.Contains(OrvGeoRect(1, 1, 11, 10)));
}

TEST(OrvGeoRect, Intersect_UnwrapsBoxesAcrossTheMeridian) {
    // Left is greater than right, so the box runs from 19000000 to -19000000 + 40076600 =
    // 21076600.
    const OrvGeoRect crossing(19000000, -1000, -19000000, 1000);
    EXPECT_TRUE(crossing.Intersect(OrvGeoRect(19400000, -10, 19600000, 10)));
    // -19600000 + 40076600 = 20476600, which falls inside the unwrapped range although the raw x
    // values are far apart.
    EXPECT_TRUE(crossing.Intersect(OrvGeoRect(-19600000, -10, -19400000, 10)));
    EXPECT_FALSE(crossing.Intersect(OrvGeoRect(-100000, -10, 100000, 10)));
    // The reversed direction finds the same.
    EXPECT_TRUE(OrvGeoRect(19400000, -10, 19600000, 10).Intersect(crossing));
    EXPECT_TRUE(OrvGeoRect(-19600000, -10, -19400000, 10).Intersect(crossing));
    EXPECT_FALSE(OrvGeoRect(-100000, -10, 100000, 10).Intersect(crossing));
    // Apart in y.
    EXPECT_FALSE(crossing.Intersect(OrvGeoRect(19400000, 2000, 19600000, 3000)));
}

TEST(OrvGeoRect, Intersect_TouchingEdgesIntersect) {
    const OrvGeoRect a(0, 0, 10, 10);
    EXPECT_TRUE(a.Intersect(10.0, 0.0, 20.0, 10.0));
    EXPECT_TRUE(a.Intersect(OrvGeoPoint(0, 10), OrvGeoPoint(5, 20)));
    EXPECT_FALSE(a.Intersect(11.0, 0.0, 20.0, 10.0));
    EXPECT_TRUE(a.Intersect_Private(OrvGeoRect(5, 5, 20, 20)));
}

TEST(OrvGeoRect, IntersectInto_StoresOverlapOrKeepsBox) {
    OrvGeoRect r(1, 2, 3, 4);
    // The boxes share just the line x = 10. The form that stores an overlap refuses this, while
    // the yes/no form accepts touching edges.
    EXPECT_FALSE(r.Intersect(OrvGeoRect(0, 0, 10, 10), OrvGeoRect(10, 0, 20, 10)));
    EXPECT_EQ(r, OrvGeoRect(1, 2, 3, 4));
    ASSERT_TRUE(r.Intersect(OrvGeoRect(0, 0, 10, 10), OrvGeoRect(5, -5, 20, 7)));
    // Left and bottom are the larger of the two values, 5 and 0; right and top are the smaller, 10
    // and 7.
    EXPECT_EQ(r, OrvGeoRect(5, 0, 10, 7));
    // A box across the meridian is unwrapped against the other.
    ASSERT_TRUE(
        r.Intersect(OrvGeoRect(19000000, 0, 20038300, 10), OrvGeoRect(19500000, 0, -19000000, 10)));
    // The second box unwraps to 19500000..21076600, so the first box's right edge, 20038300, ends
    // the overlap.
    EXPECT_EQ(r, OrvGeoRect(19500000, 0, 20038300, 10));
}

TEST(OrvGeoRect, LineIntersectsLine_FindsTheCrossing) {
    OrvGeoPoint crossing;
    ASSERT_TRUE(OrvGeoRect::LineIntersectsLine({0, 0}, {10, 10}, {0, 10}, {10, 0}, &crossing));
    EXPECT_EQ(crossing, OrvGeoPoint(5, 5));
    EXPECT_TRUE(OrvGeoRect::LineIntersectsLine({0, 0}, {10, 10}, {0, 10}, {10, 0}, nullptr));
    EXPECT_FALSE(
        OrvGeoRect::LineIntersectsLine({0, 0}, {10, 0}, {0, 1}, {10, 1}, &crossing));  // parallel
    // The infinite lines meet at (5, 5), but the first segment stops at (1, 1), so segment ends
    // matter.
    EXPECT_FALSE(OrvGeoRect::LineIntersectsLine({0, 0}, {1, 1}, {0, 10}, {10, 0}, &crossing));
}

TEST(OrvGeoRect, IntersectLine_FindsSegmentsTouchingTheBox) {
    const OrvGeoRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.IntersectLine({5, 5}, {50, 50}));  // an end inside
    EXPECT_TRUE(r.IntersectLine({-5, 5}, {15, 5}));  // straight through
    EXPECT_FALSE(r.IntersectLine({-5, 20}, {15, 20}));
    const OrvGeoRect meridian(19990000, -1000, -19990000, 1000);
    EXPECT_TRUE(meridian.IntersectLine({20000000, 0}, {-20000000, 0}));
    // x becomes 20046600, inside 19990000..20086600. Both ends lie outside in y, so the hit must
    // come from crossing the edges.
    EXPECT_TRUE(meridian.IntersectLine({-20030000, -5000}, {-20030000, 5000}));
    EXPECT_FALSE(meridian.IntersectLine({0, -5000}, {1000, 5000}));
}

TEST(OrvGeoRect, IntersectPolygon_ClassifiesTheRelation) {
    const OrvGeoRect r(0, 0, 10, 10);
    EXPECT_EQ(r.IntersectPolygon({}), kOrvGeoDisjoint);
    EXPECT_EQ(r.IntersectPolygon({{5, 5}}), kOrvGeoInside);
    EXPECT_EQ(r.IntersectPolygon({{50, 5}}), kOrvGeoDisjoint);
    // No vertex lies in the box; the side along y = 5 cuts through it.
    EXPECT_EQ(r.IntersectPolygon({{-5, 5}, {5, 15}, {15, 5}}), kOrvGeoCrossing);
    // Inside is also the answer when the polygon surrounds the box, not just when a lone point
    // lies in it.
    EXPECT_EQ(r.IntersectPolygon({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}),
              kOrvGeoInside);
    EXPECT_EQ(r.IntersectPolygon({{100, 100}, {200, 100}, {200, 200}}), kOrvGeoDisjoint);
    // A polygon a world away holds the box's corner shifted by one world.
    EXPECT_EQ(r.IntersectPolygon(
                  {{-40076700, -100}, {-40076500, -100}, {-40076500, 100}, {-40076700, 100}}),
              kOrvGeoInside);
}

TEST(OrvGeoRect, Comparison_IsLexicographicOnCorners) {
    // The lower-left corners differ in y, 0 against 1, which settles the order before the larger
    // upper-right corner is looked at.
    EXPECT_TRUE(OrvGeoRect(0, 0, 5, 5) < OrvGeoRect(0, 1, 1, 2));
    EXPECT_TRUE(OrvGeoRect(0, 0, 5, 5) < OrvGeoRect(0, 0, 5, 6));
    EXPECT_TRUE(OrvGeoRect(0, 0, 5, 6) > OrvGeoRect(0, 0, 5, 5));
    EXPECT_TRUE(OrvGeoRect(0, 0, 5, 5) <= OrvGeoRect(0, 0, 5, 5));
    EXPECT_TRUE(OrvGeoRect(0, 0, 5, 5) >= OrvGeoRect(0, 0, 5, 5));
    EXPECT_TRUE(OrvGeoRect(0, 0, 5, 5) != OrvGeoRect(0, 0, 5, 6));
}

}  // namespace
}  // namespace Orvane
