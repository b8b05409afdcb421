/*
 * Holds the Mercator conversions between semicircles and metres to their formula, their limits and
 * their inverse. In semicircles 2^31 stands for 180 degrees, so an int32_t spans the full circle
 * of longitude. Forward results are compared with the edges of the map and a long double
 * reference; the inverse is then fed forward results and metres far outside the map.
 */
#include "engine/storage/geo/geo_conversion.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/storage/geo/tests/geo_test_degrees.h"

namespace {

using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::Conversion;

// Half the width of the map: pi times the radius 6378388 that ReferenceNorthing uses.
constexpr double kMaxM = 20038296.882546104;

// The engine's northing computed independently in long double.
long double ReferenceNorthing(double lat_deg) {
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double phi = lat_deg * pi / 180;
    // Dividing the tangent pulls the latitude towards the equator before the spherical formula is
    // applied. At 60 degrees this moves the northing by roughly 37 km, which is why it differs so
    // clearly from the web Mercator value.
    const long double transformed = std::atan(std::tan(phi) / 1.0067642927L);
    return std::log(std::tan(pi / 4 + transformed / 2)) * 6378388.0L;
}

TEST(MercatorConversion, EastingsAreLinearInTheLongitude) {
    EXPECT_EQ(Conversion::SemicircleToOrvaneMercatorLon(0), 0.0);
    EXPECT_NEAR(Conversion::SemicircleToOrvaneMercatorLon(INT32_MIN), -kMaxM, 1e-3);
    EXPECT_NEAR(Conversion::SemicircleToOrvaneMercatorLon(Sc(90)), kMaxM / 2, 1e-3);
}

TEST(MercatorConversion, NorthingsUseTheEnginesLatitudeTransform) {
    for (double lat : {-85.0, -60.0, -10.0, 0.0, 0.001, 33.3, 70.0, 85.0}) {
        const int32_t sc = Sc(lat);
        // The reference takes its degrees back from sc, not from lat: one semicircle is about 9 mm
        // on the ground, so rounding in Sc alone could exceed the 1 mm tolerance.
        EXPECT_NEAR(Conversion::SemicircleToOrvaneMercatorLat(sc),
                    ReferenceNorthing(sc * 180.0 / 2147483648.0), 1e-3)
            << lat;
    }
    // Not the spherical web Mercator value.
    EXPECT_GT(
        std::fabs(Conversion::SemicircleToOrvaneMercatorLat(Sc(60)) -
                  std::log(std::tan(3.14159265358979 / 4 + 3.14159265358979 / 6)) * 6378388.0),
        1000.0);
}

TEST(MercatorConversion, LatitudesBeyondTheLimitGiveTheLimitsNorthing) {
    const double north = Conversion::SemicircleToOrvaneMercatorLat(Sc(85.084215995));
    EXPECT_NEAR(north, kMaxM, 1.0);
    // 1 << 30 is 90 degrees, where the tangent has no finite value. Both latitudes lie past the
    // limit, so the results must be exactly equal.
    EXPECT_EQ(Conversion::SemicircleToOrvaneMercatorLat(Sc(89)),
              Conversion::SemicircleToOrvaneMercatorLat(1 << 30));
    EXPECT_NEAR(Conversion::SemicircleToOrvaneMercatorLat(Sc(89)), ReferenceNorthing(85.084215995),
                1e-3);
    EXPECT_NEAR(Conversion::SemicircleToOrvaneMercatorLat(-(1 << 30)), -north, 1.0);
    EXPECT_EQ(Conversion::SemicircleToOrvaneMercatorLat(Sc(-86)),
              Conversion::SemicircleToOrvaneMercatorLat(Sc(-90)));
}

TEST(MercatorConversion, RoundTripsComeBackWithinAUnit) {
    // The latitudes stay inside the limit, since a clamped one could not come back.
    for (double lat = -85.0; lat <= 85.0; lat += 7.3) {
        const int32_t sc = Sc(lat);
        EXPECT_NEAR(Conversion::OrvaneMercatorToSemicircleLat(
                        Conversion::SemicircleToOrvaneMercatorLat(sc)),
                    sc, 2)
            << lat;
    }
    for (double lon = -179.0; lon < 180.0; lon += 13.7) {
        const int32_t sc = Sc(lon);
        EXPECT_NEAR(Conversion::OrvaneMercatorToSemicircleLon(
                        Conversion::SemicircleToOrvaneMercatorLon(sc)),
                    sc, 2)
            << lon;
    }
}

// 180 degrees east would be 2^31, one more than an int32_t holds, so the east edge gives
// INT32_MAX, while the west edge, -2^31, fits exactly.
TEST(MercatorConversion, EastingsClampAtTheEdgesOfTheWorld) {
    // The largest value below 180 degrees.
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLon(kMaxM), INT32_MAX);
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLon(1e12), INT32_MAX);
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLon(-kMaxM), INT32_MIN);
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLon(-1e12), INT32_MIN);
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLon(0.0), 0);
}

TEST(MercatorConversion, NorthingsClampToTheLatitudeLimit) {
    const int32_t north = Conversion::OrvaneMercatorToSemicircleLat(kMaxM);
    EXPECT_NEAR(north, Sc(85.084215995), Sc(1e-6));
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLat(1e12), north);
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLat(-1e12), -north);
    EXPECT_EQ(Conversion::OrvaneMercatorToSemicircleLat(0.0), 0);
}

}  // namespace
