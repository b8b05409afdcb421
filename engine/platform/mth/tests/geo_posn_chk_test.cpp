#include "engine/platform/mth/geo_posn_chk.h"

#include <gtest/gtest.h>

namespace {

constexpr double kDeg = 3.1415926535898 / 180.0;

TEST(GeoPosnChk, FoldsLatitudesOverThePolesAndWrapsLongitudes) {
    struct Case {
        double lat_deg;
        double lon_deg;
        double expected_lat_deg;
        double expected_lon_deg;
    };
    const Case kCases[] = {
        {100.0, 170.0, 80.0, -10.0}, {-100.0, 10.0, -80.0, -170.0}, {45.0, 190.0, 45.0, -170.0},
        {45.0, -180.0, 45.0, 180.0}, {90.0, 20.0, 90.0, 20.0},  // the pole itself is not folded
        {0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : kCases) {
        posn_type p{c.lat_deg * kDeg, c.lon_deg * kDeg};
        GEO_posn_chk(&p);
        EXPECT_NEAR(p.lat / kDeg, c.expected_lat_deg, 1e-9) << c.lat_deg << "," << c.lon_deg;
        EXPECT_NEAR(p.lon / kDeg, c.expected_lon_deg, 1e-9) << c.lat_deg << "," << c.lon_deg;
    }
}

}  // namespace
