/*
 * Checks the geometry on the map's flat world, whose x runs from -20038300 to 20038300 and wraps
 * there, so that distances, rectangles and squares must work across the seam. Other tests convert
 * points to and from degrees, semicircles, polylines and printed texts, and measure nautical
 * distances, bearings, targets and middles. Conversions that are refused answer with a fixed value
 * and not an exception, and that value differs from function to function. The last tests archive
 * and compare the point object and look at generated identifiers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/api/map/orvi_mercator.h"
#include "host/archive/host_archiver.h"

namespace {

TEST(OrviMercatorTest, NormalisesXIntoOneWorld) {
    struct Case {
        std::int32_t x;
        std::int32_t expected;
    };
    // One world is 40076600 wide. 20038301 less that width is -20038299, and 60115000 needs it
    // taken off twice to reach -20038200. Both edges stay as they are, although they name the same
    // meridian.
    const Case cases[] = {
        {20038300, 20038300},
        {-20038300, -20038300},
        {20038301, -20038299},
        {-20038301, 20038299},
        {60115000, -20038200},
        {0, 0},
        {INT32_MAX, OrviMercatorNormalizeX(INT32_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(OrviMercatorNormalizeX(c.x), c.expected);
        EXPECT_GE(OrviMercatorNormalizeX(c.x), -20038300);
        EXPECT_LE(OrviMercatorNormalizeX(c.x), 20038300);
    }
    // The extremes of 32 bits land inside one world without overflow.
    EXPECT_EQ(OrviMercatorNormalizeX(INT32_MIN),
              20038300 - static_cast<std::int32_t>(
                             (20038300u - static_cast<std::uint32_t>(INT32_MIN)) % 40076600u));
    EXPECT_EQ(OrviMercatorPointNormalize({20038301, 77}), (OrviMercatorPoint{-20038299, 77}));
}

TEST(OrviMercatorTest, PlaneDistancesAndDifferences) {
    // The short way round counts: the plain difference is 40000000, and 40076600 less that leaves
    // 76600.
    EXPECT_FLOAT_EQ(OrviMercatorPointDistance({20000000, 5}, {-20000000, 5}), 76600.0f);
    EXPECT_FLOAT_EQ(OrviMercatorPointDistance({0, 0}, {3000, 4000}), 5000.0f);
    // Going east from 10 to 5 is nearly the whole world; from 5 to 10 it is 5.
    EXPECT_FALSE(CheckXMMDifferenceBetweenPoints({10, 0}, {5, 0}, 100));
    EXPECT_TRUE(CheckXMMDifferenceBetweenPoints({5, 0}, {10, 0}, 100));
    // y is clamped into the band before the test.
    EXPECT_TRUE(CheckYMMDifferenceBetweenPoints({0, 16000000}, {0, 15433199}, 0));
    EXPECT_FALSE(CheckYMMDifferenceBetweenPoints({0, 0}, {0, 101}, 100));
}

TEST(OrviMercatorTest, AngleFromBearing) {
    EXPECT_FLOAT_EQ(getAngleWithXAxisFromBearing(0), 90);
    EXPECT_FLOAT_EQ(getAngleWithXAxisFromBearing(90), 0);
    // The angle is 90 minus the bearing, brought into 0 to 360: 90 - 180 = -90 becomes 270.
    EXPECT_FLOAT_EQ(getAngleWithXAxisFromBearing(180), 270);
    EXPECT_FLOAT_EQ(getAngleWithXAxisFromBearing(270), 180);
}

TEST(OrviMercatorTest, ConversionsThroughTheEngine) {
    // A latitude of 83.5 is outside what the conversion accepts, and the answer is the origin.
    const OrviMercatorPoint refused = OrviMercatorPointFromCLLocation(83.5, 10);
    EXPECT_EQ(refused, (OrviMercatorPoint{0, 0}));
    const OrviMercatorPoint p = OrviMercatorPointFromCLLocation(45.5, 12.25);
    // The product is about 1363717.64 and the cast drops the fraction, giving 1363717. Coordinates
    // are whole numbers, so the way back below can only be near the input, not equal to it.
    EXPECT_EQ(p.x, static_cast<std::int32_t>(12.25 * 20038300.0 / 180.0));
    const std::array<double, 2> back = LatLongFromOrviMercatorPoint(p);
    EXPECT_NEAR(back[0], 45.5, 1e-4);
    EXPECT_NEAR(back[1], 12.25, 1e-4);
    EXPECT_EQ(OrviMercatorPointFromStringLatLong("45.5", "12.25"), p);
    EXPECT_EQ(OrviMercatorPointFromStringLatLong("north", "x"), (OrviMercatorPoint{0, 0}));
    // Semicircles: 2^31 is 180 degrees.
    const OrviMercatorPoint s = OrviMercatorPointFromSemicircle(0, 1073741824);
    EXPECT_EQ(s, OrviMercatorPointFromCLLocation(0, 90));
    // y at the latitude limit gets no answer from the engine.
    EXPECT_EQ(LatLongFromOrviMercatorPoint({0, 17779936}), (std::array<double, 2>{0, 0}));
    EXPECT_EQ(PolylineStringFromOrviMercatorPoint({0, 17779936}), "");
}

TEST(OrviMercatorTest, PolylineRoundTrip) {
    const OrviMercatorPoint p = OrviMercatorPointFromCLLocation(38.5, -120.2);
    const std::string text = PolylineStringFromOrviMercatorPoint(p);
    // The published example's pair, within the truncation to whole metres.
    EXPECT_EQ(text.substr(5), "~ps|U");
    // Going through text rounds a second time, after the truncation to whole units, hence the
    // tolerance of 2 on both axes.
    const OrviMercatorPoint q = OrviMercatorPointFromPolylineString(text);
    EXPECT_NEAR(q.x, p.x, 2);
    EXPECT_NEAR(q.y, p.y, 2);
    EXPECT_EQ(OrviMercatorPointFromPolylineString(""), (OrviMercatorPoint{0, 0}));
    // A text that ends before a whole pair has been read gives the origin, as the empty one does,
    // and no half-filled point.
    EXPECT_EQ(OrviMercatorPointFromPolylineString("_p~i"), (OrviMercatorPoint{0, 0}));
}

TEST(OrviMercatorTest, DegreeMinuteTexts) {
    const OrviMercatorPoint p = OrviMercatorPointFromCLLocation(45.5, -12.25);
    const auto plain = latLongStringsFromOrviMercatorPoint(p);
    const auto trimmed = stringLLFromOrviMercatorPoint(p);
    // The two functions differ in the spaces: the first leaves them in and the second takes them
    // out. The sign of the degrees becomes the closing letter, so -12.25 ends in W.
    EXPECT_NE(plain[0].find(' '), std::string::npos);
    EXPECT_EQ(trimmed[0].find(' '), std::string::npos);
    EXPECT_EQ(trimmed[0].back(), 'N');
    EXPECT_EQ(trimmed[1].back(), 'W');
    EXPECT_NE(trimmed[0].find("\xC2\xB0"), std::string::npos);  // the degree sign in UTF-8
    // A refused point gives two empty strings, so a caller has to check before reading the last
    // character as the hemisphere.
    EXPECT_EQ(stringLLFromOrviMercatorPoint({0, 17779936}), (std::array<std::string, 2>{}));
}

TEST(OrviMercatorTest, DistancesBearingsTargetMiddle) {
    const OrviMercatorPoint a = OrviMercatorPointFromCLLocation(45, 10);
    const OrviMercatorPoint b = OrviMercatorPointFromCLLocation(46, 10);
    // One degree along a meridian is about 60 nautical miles.
    EXPECT_NEAR(OrviNMPointsDistance(a, b), 60.0f, 0.5f);
    // Here a refused point gives -1, which no real distance can be.
    EXPECT_FLOAT_EQ(OrviNMPointsDistance(a, {0, 17779940}), -1.0f);
    EXPECT_FLOAT_EQ(OrviNMPointsDistance3D(a, {0, 17779940}, 0, 1000), -1.0f);
    const float d = OrviNMPointsDistance(a, b);
    // The height difference of 1000 metres is one kilometre, turned into nautical miles so that it
    // can be combined with the flat distance by Pythagoras. The factor is 1/1.85227, the same mile
    // of 1852.27 metres that the target below uses.
    const double dz = 1000.0 / 1000.0 * 0.5398780945933315;
    EXPECT_NEAR(OrviNMPointsDistance3D(a, b, 0, 1000), std::sqrt(d * d + dz * dz), 1e-4);
    EXPECT_EQ(OrviMercatorPointsBearing(a, b), 0);
    // Two equal points have no direction; -1 keeps that apart from 0, which means north.
    EXPECT_EQ(OrviMercatorPointsBearing(a, a), -1);
    // 359.6 rounds to 360, answered as 0.
    const OrviMercatorPoint westOfNorth{
        b.x - static_cast<std::int32_t>(std::tan(0.4 * M_PI / 180) * (b.y - a.y)), b.y};
    EXPECT_EQ(OrviMercatorPointsBearing(a, westOfNorth), 0);
    // Sixty miles due north is about one degree, so the latitude goes from 45 to 46.
    const OrviMercatorPoint t = Target(a, 1852.27f * 60, 0);
    EXPECT_NEAR(LatLongFromOrviMercatorPoint(t)[0], 46.0, 0.05);
    // A negative distance leaves the start point unchanged.
    EXPECT_EQ(Target(a, -5, 0), a);
    // The refusal value is a whole world width below zero on both axes, outside the range of
    // normalised x, so it can't be mistaken for a middle point.
    EXPECT_EQ(OrviMercatorPointMiddlePoint(a, {0, 17779940}),
              (OrviMercatorPoint{-40076600, -40076600}));
    const OrviMercatorPoint m = OrviMercatorPointMiddlePoint(a, b);
    // The tolerance matters: averaging the two y values would give a latitude of about 45.502,
    // because Mercator stretches towards the pole, and that would fail here.
    EXPECT_NEAR(LatLongFromOrviMercatorPoint(m)[0], 45.5, 1e-3);
}

struct RectCase {
    const char* name;
    OrviMercatorRect a;
    OrviMercatorRect b;
    std::int32_t joinedWest;
    std::int32_t joinedEast;
};

TEST(OrviMercatorTest, RectanglesAcrossTheMeridian) {
    // The west edge is greater than the east edge, which marks a rectangle that crosses the seam.
    // Its width is -19000000 - 19000000 + 40076600 = 2076600, and half of that added to the west
    // edge puts the centre at 20038300.
    const OrviMercatorRect across{{19000000, 0}, {-19000000, 10}};
    EXPECT_EQ(OrviMercatorRectGetWidth(across), 2076600);
    EXPECT_EQ(OrviMercatorRectGetCenter(across).x, 20038300);
    EXPECT_EQ(OrviMercatorRectGetWidth({{-100, 0}, {300, 0}}), 400);
    EXPECT_EQ(OrviMercatorRectGetCenter({{-100, 0}, {300, 20000000}}),
              (OrviMercatorPoint{100, 10000000}));

    const RectCase cases[] = {
        {"one crosses",
         {{19000000, 0}, {-19500000, 5}},
         {{-19400000, -3}, {-19200000, 2}},
         19000000,
         -19200000},
        {"tie goes east",
         {{19000000, 0}, {19500000, 5}},
         {{-19500000, -3}, {-19000000, 2}},
         -19500000,
         19500000},
        {"plain", {{0, 0}, {10, 5}}, {{20, -3}, {30, 2}}, 0, 30},
    };
    // Only x needs the wrapping logic; y is the plain minimum and maximum. In the first row the
    // joined west edge, 19000000, exceeds the east edge, -19200000, so the result crosses the seam
    // too.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OrviMercatorRect j = OrviMercatorRectJoinRects(c.a, c.b);
        EXPECT_EQ(j.lowerLeft.x, c.joinedWest);
        EXPECT_EQ(j.upperRight.x, c.joinedEast);
        EXPECT_EQ(j.lowerLeft.y, std::min(c.a.lowerLeft.y, c.b.lowerLeft.y));
        EXPECT_EQ(j.upperRight.y, std::max(c.a.upperRight.y, c.b.upperRight.y));
    }
}

TEST(OrviMercatorTest, Squares) {
    // A square is given by its centre and full side, so this one spans -50 to 50. A neighbour
    // centred at 100 starts at 50 and touches it; one at 101 starts at 51 and doesn't.
    const OrviMercatorSquare s{{0, 0}, 100};
    EXPECT_TRUE(OrviMercatorSquareIntersectSquare(s, {{100, 0}, 100}));  // touching
    EXPECT_FALSE(OrviMercatorSquareIntersectSquare(s, {{101, 0}, 100}));
    // Across the meridian opposite: a square at the far east edge meets one at the far west.
    EXPECT_TRUE(OrviMercatorSquareIntersectSquare({{20038250, 0}, 100}, {{-20038250, 0}, 100}));
    // A square reaching above the band is cut there.
    EXPECT_FALSE(OrviMercatorSquareIntersectSquare({{0, 15433199}, 1000000}, {{0, 15933300}, 100}));
    EXPECT_TRUE(OrviMercatorSquareContainsSquare(s, {{10, 10}, 20}));
    // This one spans 35 to 55 and sticks out past the edge at 50; overlapping isn't enough.
    EXPECT_FALSE(OrviMercatorSquareContainsSquare(s, {{45, 0}, 20}));
    // Uncut, the outer square would reach 15433500 and hold the inner one, whose top is 15433250.
    // Cut at the band's limit, 15433199, it no longer does.
    EXPECT_FALSE(OrviMercatorSquareContainsSquare({{0, 15433000}, 1000}, {{0, 15433150}, 200}));
}

TEST(OrviMercatorTest, LinesThroughRectangles) {
    const OrviMercatorRect r{{-100, -100}, {100, 100}};
    OrviMercatorPoint crossings[2];
    // A north-south line through the middle crosses the north and south edges.
    ASSERT_TRUE(OrviLineIntersectingRect(r, {0, 0}, crossings, 0));
    // The order of the crossings is fixed, north before south here and west before east further
    // down, and callers can index by it.
    EXPECT_EQ(crossings[0], (OrviMercatorPoint{-100 + 100, 100}));
    EXPECT_EQ(crossings[1], (OrviMercatorPoint{0, -100}));
    // Exactly on the west edge (dx = -g) it does not cross.
    EXPECT_FALSE(OrviLineIntersectingRect(r, {-100, 0}, crossings, 0));
    // The previous call left a real crossing in the array, so the zeros show that a miss clears
    // it.
    EXPECT_EQ(crossings[0], (OrviMercatorPoint{0, 0}));
    // An east-west line crosses the west and east edges.
    ASSERT_TRUE(OrviLineIntersectingRect(r, {0, 10}, crossings, 90));
    EXPECT_EQ(crossings[0], (OrviMercatorPoint{-100, 10}));
    EXPECT_EQ(crossings[1], (OrviMercatorPoint{100, 10}));
    EXPECT_FALSE(OrviLineIntersectingRect(r, {0, 150}, crossings, 90));
    // The square's edges lie at -100 and 100, so this diagonal runs exactly through two corners
    // and still counts as crossing.
    ASSERT_TRUE(OrviLineIntersectingSquare({{0, 0}, 200}, {0, 0}, crossings, 45));
}

TEST(OrviMercatorTest, LineToSquarePreTest) {
    const OrviMercatorSquare east{{1000, 0}, 100};
    EXPECT_TRUE(checkDistanceBetweenLineAndSquare(east, {0, 0}, 90));
    // True means only that the square can't be ruled out: this line stays at x = 0 while the
    // square starts at x = 950.
    EXPECT_TRUE(checkDistanceBetweenLineAndSquare(east, {0, 0}, 0));
    // Heading west from x = 0 the square is almost a world away.
    EXPECT_FALSE(checkDistanceBetweenLineAndSquare(east, {0, 0}, 270));
}

TEST(NMercatorPointTest, ArchiveRoundTripAndEquality) {
    NMercatorPoint::RegisterArchiveClass();
    // Both values are extreme: x is the western edge of the world, and y is one below the value
    // the engine refuses above.
    const NMercatorPoint p(-20038300, 17779935);
    host::Archiver archiver;
    const std::vector<std::uint8_t> bytes = archiver.ArchiveObject(p);
    ASSERT_FALSE(bytes.empty());
    host::Unarchiver unarchiver;
    ASSERT_EQ(unarchiver.Load(bytes), host::ArchiveError::None);
    const auto back = unarchiver.DecodeRootObject<NMercatorPoint>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPoint(), p.getPoint());
    EXPECT_TRUE(back->isEqual(&p));
    // The copy is another object, so equality has to go by the coordinates and not by the address.
    EXPECT_TRUE(p.copy()->isEqual(&p));
    EXPECT_FALSE(NMercatorPoint(1, 2).isEqual(&p));
    EXPECT_FALSE(p.isEqual(nullptr));
}

// Another archivable class is never equal to a point.
class NotAPoint : public host::Archivable {
public:
    std::string ArchiveClassName() const override { return "NotAPoint"; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override {
        // The values are those of the point this object is compared with, so only the class can
        // tell the two apart.
        encoder.EncodeInteger("x", 1);
        encoder.EncodeInteger("y", 2);
    }
};

TEST(NMercatorPointTest, OtherClassesAreNeitherEqualNorDecodedAsPoints) {
    const NotAPoint other;
    EXPECT_FALSE(NMercatorPoint(1, 2).isEqual(&other));
    NMercatorPoint::RegisterArchiveClass();
    host::Archiver archiver;
    const auto bytes = archiver.ArchiveObject(other);
    host::Unarchiver unarchiver;
    ASSERT_EQ(unarchiver.Load(bytes), host::ArchiveError::None);
    // The archive itself loads without error; the mismatch shows up when the root object is asked
    // for as a point, and gives an empty result.
    EXPECT_FALSE(unarchiver.DecodeRootObject<NMercatorPoint>());
}

TEST(OrviGUIDTest, RandomVersionFourTexts) {
    const std::string a = OrviGUID::generateGUID();
    const std::string b = OrviGUID::generateGUID();
    ASSERT_EQ(a.size(), 36u);
    // In the 8-4-4-4-12 layout, index 14 is the first digit of the third group, which holds the
    // version.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(a, b);
}

}  // namespace
