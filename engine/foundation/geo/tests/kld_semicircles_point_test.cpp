/*
 * Checks the semicircle point against degrees and Mercator metres, where 2^31 units stand for 180
 * degrees. INT_MIN in either field marks a missing value.
 */
#include "engine/foundation/geo/kld_semicircles_point.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/foundation/geo/orv_geo_point.h"

namespace vmh::KLD {
namespace {

TEST(SemiCirclesPoint, ToDegree_MarksFieldsWithoutValue) {
    double lat = 0;
    double lon = 0;
    SemiCirclesPoint(INT_MIN, 1073741824).ToDegree(lat, lon);
    // The marker passes through unscaled as a double, while the longitude is converted: 2^30 * 180
    // / 2^31 = 90.
    EXPECT_EQ(lat, -2147483648.0);
    EXPECT_EQ(lon, 90.0);
    EXPECT_FALSE(SemiCirclesPoint(INT_MIN, 0).IsValid());
    EXPECT_FALSE(SemiCirclesPoint(0, INT_MIN).IsValid());
    EXPECT_TRUE(SemiCirclesPoint(0, 0).IsValid());
    // The static conversion knows no marker and scales INT_MIN like other values.
    EXPECT_EQ(SemiCirclesPoint::SemiCirclesToDegree(INT_MIN), -180.0);
}

TEST(SemiCirclesPoint, FromDegree_TruncatesAndSaturatesAt180) {
    SemiCirclesPoint p;
    p.FromDegree(-45.0, 45.0);
    EXPECT_EQ(p.latitude, -536870912);
    EXPECT_EQ(p.longitude, 536870912);
    p.FromDegree(1e-7, -1e-7);  // 1.19 units, truncated toward zero
    EXPECT_EQ(p.latitude, 1);
    EXPECT_EQ(p.longitude, -1);
    p.FromDegree(0.0, 180.0);
    // 180 degrees would be 2^31, one more than an int holds.
    EXPECT_EQ(p.longitude, INT_MAX);
    p.FromDegree(0.0, -180.0);
    EXPECT_EQ(p.longitude, INT_MIN);
    EXPECT_EQ(SemiCirclesPoint::SemiCirclesFromDegree(180.0), INT_MAX);
    EXPECT_EQ(SemiCirclesPoint::SemiCirclesFromDegree(90.0), 1073741824);
}

TEST(SemiCirclesPoint, ToMM_ProjectsValidPointsOnly) {
    double x = 5;
    double y = 5;
    ASSERT_TRUE(SemiCirclesPoint(0, 1073741824).ToMM(x, y));
    EXPECT_DOUBLE_EQ(x, 20038300.0 / 2);
    EXPECT_NEAR(y, 0.0, 0.01);  // the projection's rounded pi/2 leaves a millimetre

    const SemiCirclesPoint kInvalid[] = {
        {INT_MIN, 0}, {0, INT_MIN}, {SemiCirclesPoint::SemiCirclesFromDegree(84), 0}};
    for (const SemiCirclesPoint& p : kInvalid) {
        // Starting from 5 shows that a refused conversion writes zeros.
        x = 5;
        y = 5;
        EXPECT_FALSE(p.ToMM(x, y));
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
    }
}

TEST(SemiCirclesPoint, FromMM_RoundTripsAndZeroesInvalidNorthing) {
    Orvane::OrvGeoPoint g;
    ASSERT_TRUE(g.FromLatLon(45.0, -90.0));
    SemiCirclesPoint p;
    ASSERT_TRUE(p.FromMM(g.x, g.y));
    // Two units allow for rounding through the metres and back.
    EXPECT_NEAR(p.latitude, 536870912, 2);
    EXPECT_NEAR(p.longitude, -1073741824, 2);
    // The northing lies beyond the 17779936 limit, and the longitude is zeroed with it although x
    // = 100 is usable.
    EXPECT_FALSE(p.FromMM(100.0, 18000000.0));
    EXPECT_EQ(p.latitude, 0);
    EXPECT_EQ(p.longitude, 0);
}

}  // namespace
}  // namespace vmh::KLD
