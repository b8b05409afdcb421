/*
 * Checks tile numbers and full-resolution row and column values of the Web Mercator map against
 * known results, at its edges and in a round trip. Column 0 starts at longitude -180, and rows
 * count from the north.
 */
#include "engine/foundation/geo/orv_web_mercator.h"

#include <gtest/gtest.h>

#include <climits>

namespace Velmarsh::GeoUtility {
namespace {

TEST(WebMercator, TileNumbers_FollowThePublicScheme) {
    for (int z = 1; z <= 31; ++z) {
        EXPECT_EQ(WebMercator::lon2tilex(-180.0, z), 0) << z;
        // The equator is the middle of 2^z rows, so its row is 2^(z - 1).
        EXPECT_EQ(WebMercator::lat2tiley(0.0, z), 1 << (z - 1)) << z;
    }
    EXPECT_EQ(WebMercator::lon2tilex(0.0, 1), 1);
    // (13.4 + 180) / 360 × 1024 = 550.1, cut to 550.
    EXPECT_EQ(WebMercator::lon2tilex(13.4, 10), 550);
    EXPECT_EQ(WebMercator::lat2tiley(52.5, 10), 335);
    EXPECT_DOUBLE_EQ(WebMercator::tilex2long(550, 10), 550.0 / 1024 * 360 - 180);
    EXPECT_NEAR(WebMercator::tiley2lat(0, 0), 85.0511287798, 1e-9);
    EXPECT_NEAR(WebMercator::tiley2lat(512, 10), 0.0, 1e-12);
}

TEST(WebMercator, Longitude180AndPolesSaturateInsteadOfOverflowing) {
    // At zoom 31 longitude 180 would be column 2^31, which does not fit an int.
    EXPECT_EQ(WebMercator::lon2tilex(180.0, 31), INT_MAX);
    EXPECT_LT(WebMercator::lon2tilex(179.999999, 31), INT_MAX);
    EXPECT_EQ(WebMercator::lat2tiley(-90.0, 31), INT_MAX);
    // The projection grows without bound towards the north pole, so the row stops at the lowest
    // int.
    EXPECT_EQ(WebMercator::lat2tiley(90.0, 31), INT_MIN);
    int row = 0;
    int column = 0;
    ASSERT_TRUE(WebMercator::Geographic2WebMercator(0.0, 180.0, row, column));
    EXPECT_EQ(column, INT_MAX);
}

TEST(WebMercator, Zoom31Forms_RoundTrip) {
    int row = 0;
    int column = 0;
    ASSERT_TRUE(WebMercator::Geographic2WebMercator(-33.9, 151.2, row, column));
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(WebMercator::WebMercator2Geographic(row, column, lat, lon));
    EXPECT_NEAR(lat, -33.9, 1e-6);
    EXPECT_NEAR(lon, 151.2, 1e-6);
}

}  // namespace
}  // namespace Velmarsh::GeoUtility
