/*
 * Checks the conversions between the engine's Mercator points and boxes and the semicircle points
 * and boxes of the stores. Degrees are rounded to the nearest unit and saturated at the int32
 * ends. Points and boxes are compared with the plain degree scale under a wide tolerance, then
 * converted back and compared in metres under a narrow one.
 */
#include "engine/foundation/geo/orv_conversion.h"

#include <gtest/gtest.h>

#include <climits>

namespace Orvane {
namespace {

namespace SC = Velmarsh::Razurarez::Semicircles;

// The stores scale longitudes by 6378388 / (180 / pi) metres a degree, the
// engine's Mercator by 20038300 / 180: they differ by 1.5e-7 of the value.
constexpr double kTolerance = 400;

TEST(OrvConversion, DegreeToSemicircles_RoundsHalfAwayFromZero) {
    EXPECT_EQ(Conversion::DegreeToSemicircles(-45.0f, 45.0f), (SC::Point{-536870912, 536870912}));
    // 0.6 units each way: rounded away from zero to 1.
    const float tiny = static_cast<float>(0.6 / 11930464.711111112);
    EXPECT_EQ(Conversion::DegreeToSemicircles(-tiny, tiny), (SC::Point{-1, 1}));
    // 0.4 units lie below the half, so both signs round to 0.
    const float small = static_cast<float>(0.4 / 11930464.711111112);
    EXPECT_EQ(Conversion::DegreeToSemicircles(-small, small), (SC::Point{0, 0}));
}

TEST(OrvConversion, DegreeToSemicircles_SaturatesAt180) {
    EXPECT_EQ(Conversion::DegreeToSemicircles(0.0f, 180.0f).longitude, INT_MAX);
    EXPECT_EQ(Conversion::DegreeToSemicircles(0.0f, -180.0f).longitude, INT_MIN);
    // Values far out of range saturate too; they are not wrapped into -180..180.
    EXPECT_EQ(Conversion::DegreeToSemicircles(0.0f, 1000.0f).longitude, INT_MAX);
}

TEST(OrvConversion, Points_RoundTripBetweenMetresAndSemicircles) {
    OrvGeoPoint g;
    ASSERT_TRUE(g.FromLatLon(-33.9, 151.2));
    const SC::Point s = Conversion::ToSemicirclesPoint(g);
    EXPECT_NEAR(s.latitude, -33.9 * 11930464.711111112, kTolerance);
    // 151.2 degrees are about 1.8e9 units, and 1.5e-7 of that is some 270 units, inside the
    // tolerance of 400.
    EXPECT_NEAR(s.longitude, 151.2 * 11930464.711111112, kTolerance);
    const OrvGeoPoint back = Conversion::ToOrvGeoPoint(s);
    // The scale difference cancels on the way back. One unit is less than a centimetre, so a metre
    // is ample.
    EXPECT_NEAR(back.x, g.x, 1.0);
    EXPECT_NEAR(back.y, g.y, 1.0);
}

TEST(OrvConversion, Boxes_KeepEdgesAndUnsetTrailingPair) {
    OrvGeoPoint ll;
    OrvGeoPoint ur;
    ASSERT_TRUE(ll.FromLatLon(10, 20));
    ASSERT_TRUE(ur.FromLatLon(30, 40));
    const SC::BoundingBox box = Conversion::ToSemicirclesBoundingBox(OrvGeoRect(ll, ur));
    EXPECT_NEAR(box.south, 10 * 11930464.711111112, kTolerance);
    EXPECT_NEAR(box.west, 20 * 11930464.711111112, kTolerance);
    EXPECT_NEAR(box.north, 30 * 11930464.711111112, kTolerance);
    EXPECT_NEAR(box.east, 40 * 11930464.711111112, kTolerance);
    // The centre is not computed from the edges; it keeps INT_MIN as its latitude.
    EXPECT_EQ(box.centre, (SC::Point{INT_MIN, 0}));

    const OrvGeoRect back = Conversion::ToOrvGeoRect(box);
    EXPECT_NEAR(back.lowerLeft.x, ll.x, 1.0);
    EXPECT_NEAR(back.lowerLeft.y, ll.y, 1.0);
    EXPECT_NEAR(back.upperRight.x, ur.x, 1.0);
    EXPECT_NEAR(back.upperRight.y, ur.y, 1.0);
}

TEST(OrvConversion, ToOrvGeoRect_GivesZeroBoxBeyondTheNorthingBand) {
    SC::BoundingBox box;
    box.south = 0;
    box.west = 0;
    // 85 degrees still fits an int32 but lies beyond the 83 degree limit of the projection. One
    // unusable corner zeroes the whole box, although the lower-left corner is valid.
    box.north = static_cast<int32_t>(85.0 * 11930464.711111112);
    box.east = 1000;
    EXPECT_EQ(Conversion::ToOrvGeoRect(box), OrvGeoRect());
}

}  // namespace
}  // namespace Orvane
