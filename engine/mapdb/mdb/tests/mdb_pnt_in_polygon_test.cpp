/*
 * Checks the point-in-area test against small outlines with known answers, from a plain square to
 * areas crossing the 180th meridian or spanning the world. Degrees become 32-bit semicircle words,
 * a ring of those goes to MDB_pnt_in_polygon with the west and east longitudes of its box, and 1
 * or 0 comes back. The box has to fit the outline, since west and east tell the function how the
 * longitudes run.
 */
#include "engine/mapdb/mdb/mdb_pnt_in_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/mapdb/mdb/tests/mdb_test_limits.h"

namespace {

// 2^31 / 180, so a full turn of 360 degrees covers the 2^32 values of a 32-bit word.
constexpr double kSemicirclesPerDegree = 11930464.711111112;
using mdb_test::kMax;
using mdb_test::kMin;

// Rounds to the nearest word: Deg(10) is 119304647. Deg(180) would round to 2^31, one more than
// int32_t holds, so tests that need 180 itself use kMax.
int32_t Deg(double degrees) {
    return static_cast<int32_t>(std::llround(degrees * kSemicirclesPerDegree));
}

scposn_type_ P(double lat, double lon) { return scposn_type_{Deg(lat), Deg(lon)}; }

int Inside(const std::vector<scposn_type_>& polygon, scposn_type_ point, int32_t west,
           int32_t east) {
    return MDB_pnt_in_polygon(polygon.data(), polygon.size(), west, east, point);
}

struct Case {
    const char* what;
    scposn_type_ point;
    int expected;
};

TEST(MdbPntInPolygon, Square_EvenOddRule) {
    const std::vector<scposn_type_> square = {P(10, 10), P(10, 20), P(20, 20), P(20, 10)};
    const Case cases[] = {
        {"centre", P(15, 15), 1},
        {"near the south-west corner", P(10.001, 10.001), 1},
        {"west of it", P(15, 5), 0},
        {"east of it", P(15, 25), 0},
        {"north of it", P(25, 15), 0},
        {"south of it", P(5, 15), 0},
        {"level with a corner, outside", P(10, 5), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Inside(square, c.point, Deg(10), Deg(20)), c.expected) << c.what;
    }
}

TEST(MdbPntInPolygon, ClosedRing_SameAsOpenRing) {
    const std::vector<scposn_type_> open = {P(10, 10), P(10, 20), P(20, 20), P(20, 10)};
    std::vector<scposn_type_> closed = open;
    closed.push_back(open.front());
    // P(10, 15) lies on the south edge. No particular answer is demanded there, only that the
    // zero-length closing edge doesn't change it.
    for (const scposn_type_ point : {P(15, 15), P(15, 25), P(10, 15), P(19.999, 10.001)}) {
        EXPECT_EQ(Inside(open, point, Deg(10), Deg(20)), Inside(closed, point, Deg(10), Deg(20)));
    }
}

// Latitude 10 crosses four edges, at longitudes 0, 10, 20 and 30. From the notch at 15 two lie on
// either side, an even count, so it is outside; from the west arm at 5 the split is one and three,
// so it is inside.
TEST(MdbPntInPolygon, ConcaveOutline_NotchIsOutside) {
    // A "U": the notch between the arms runs from latitude 5 up.
    const std::vector<scposn_type_> u = {P(0, 0),  P(0, 30), P(20, 30), P(20, 20),
                                         P(5, 20), P(5, 10), P(20, 10), P(20, 0)};
    const Case cases[] = {
        {"in the notch", P(10, 15), 0},
        {"in the west arm", P(10, 5), 1},
        {"in the east arm", P(10, 25), 1},
        {"in the base", P(2, 15), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Inside(u, c.point, Deg(0), Deg(30)), c.expected) << c.what;
    }
}

TEST(MdbPntInPolygon, FewerThanThreePoints_NeverInside) {
    const std::vector<scposn_type_> points = {P(0, 0), P(10, 10), P(0, 10)};
    for (std::size_t count = 0; count < 3; ++count) {
        EXPECT_EQ(MDB_pnt_in_polygon(points.data(), count, Deg(0), Deg(10), P(1, 5)), 0) << count;
    }
    // The same point is inside once the third corner counts, so the zeros above come from the
    // short count and not from the point's place.
    EXPECT_EQ(MDB_pnt_in_polygon(points.data(), 3, Deg(0), Deg(10), P(1, 5)), 1);
    EXPECT_EQ(MDB_pnt_in_polygon(nullptr, 3, Deg(0), Deg(10), P(1, 5)), 0);
}

TEST(MdbPntInPolygon, AcrossThe180thMeridian_LongitudesUnwrapped) {
    // Longitudes 170 E to 170 W: the box's west word (170) lies east of its
    // east word (-170).
    const std::vector<scposn_type_> box = {P(-20, 170), P(-20, -170), P(-10, -170), P(-10, 170)};
    const Case cases[] = {
        {"175 E", P(-15, 175), 1},
        {"175 W", P(-15, -175), 1},
        {"just east of 180", P(-15, -179.999), 1},
        {"just west of 180", P(-15, 179.999), 1},
        {"180 itself (clamped to the largest word)", scposn_type_{Deg(-15), kMax}, 1},
        {"-180 itself", scposn_type_{Deg(-15), kMin}, 1},
        {"0", P(-15, 0), 0},
        {"165 E", P(-15, 165), 0},
        {"165 W", P(-15, -165), 0},
        {"north of it", P(-5, 175), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Inside(box, c.point, Deg(170), Deg(-170)), c.expected) << c.what;
    }
}

// kMin and kMax are neighbours on the globe but opposite ends of the word range. Taken as it
// stands, kMin would put the east side below the west side, although these vertices use kMax.
TEST(MdbPntInPolygon, EastWordOfMinusHalfTurn_ReadAsLargest) {
    // A box from 170 E to 180 written with an east word of -2^31.
    const std::vector<scposn_type_> box = {P(0, 170), scposn_type_{0, kMax},
                                           scposn_type_{Deg(10), kMax}, P(10, 170)};
    EXPECT_EQ(Inside(box, P(5, 175), Deg(170), kMin), 1);
    EXPECT_EQ(Inside(box, P(5, -175), Deg(170), kMin), 0);
}

// The longitude span is 2^32 - 1, too wide for int32_t, and the latitude span is 2^31. Their
// product, 2^63 - 2^31, only just fits a signed 64-bit number, so the arithmetic must widen before
// it subtracts.
TEST(MdbPntInPolygon, ExtremeCoordinates_NoOverflow) {
    // The whole world as one area: widest longitudes and latitudes.
    const std::vector<scposn_type_> world = {
        {-(1 << 30), kMin}, {-(1 << 30), kMax}, {1 << 30, kMax}, {1 << 30, kMin}};
    const Case cases[] = {
        {"origin", P(0, 0), 1},
        {"near the south-east corner", scposn_type_{-(1 << 30) + 1, kMax - 1}, 1},
        {"near the north-west corner", scposn_type_{(1 << 30) - 1, kMin + 1}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Inside(world, c.point, kMin, kMax), c.expected) << c.what;
    }
}

// 70,000 less 65,536 leaves 4,464 points, an arc of about 23 degrees starting in the east.
TEST(MdbPntInPolygon, OutlineBeyondSixteenBitCount_EveryPointCounts) {
    // 70,000 points on a circle of 10 degrees about (0, 0): a count cut to 16
    // bits would leave an arc and a chord, which puts the west of the circle
    // outside.
    constexpr std::size_t kPoints = 70000;
    std::vector<scposn_type_> circle;
    circle.reserve(kPoints);
    for (std::size_t i = 0; i < kPoints; ++i) {
        const double angle = 2.0 * M_PI * static_cast<double>(i) / kPoints;
        circle.push_back(P(10.0 * std::sin(angle), 10.0 * std::cos(angle)));
    }
    EXPECT_EQ(Inside(circle, P(0, 9), Deg(-10), Deg(10)), 1);
    EXPECT_EQ(Inside(circle, P(0, -9), Deg(-10), Deg(10)), 1);
    EXPECT_EQ(Inside(circle, P(0, 0), Deg(-10), Deg(10)), 1);
    // This point is within the box but about 11.3 degrees from the centre, so the outline itself
    // has to reject it; the next point is already outside the box.
    EXPECT_EQ(Inside(circle, P(8, 8), Deg(-10), Deg(10)), 0);
    EXPECT_EQ(Inside(circle, P(0, 10.5), Deg(-10), Deg(10)), 0);
}

}  // namespace
