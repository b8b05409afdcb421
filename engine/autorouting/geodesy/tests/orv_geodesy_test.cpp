/*
 * Checks the navigation geometry against GeographicLib and against small cases worked by hand.
 * Flat-earth results are compared with a sphere of the same radius, while the corrected
 * great-circle and precise results are compared with the WGS84 ellipsoid. Test points are written
 * in degrees and pass through Sc on the way in and LatDeg and LonDeg on the way out. The tests
 * share no changing state, so their order does not matter.
 */
#include "engine/autorouting/geodesy/orv_geodesy.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Rounds to the nearest semicircle, about 9 mm on the equator. A coordinate of +180 degrees would
// give 2^31, one more than int32_t holds, so cases stay below it.
scposn_type_ Sc(double latDeg, double lonDeg) {
    return {static_cast<int32_t>(std::llround(latDeg * 2147483648.0 / 180.0)),
            static_cast<int32_t>(std::llround(lonDeg * 2147483648.0 / 180.0))};
}
double LatDeg(const scposn_type_& p) { return p.lat * 180.0 / 2147483648.0; }
double LonDeg(const scposn_type_& p) { return p.lon * 180.0 / 2147483648.0; }

// Zero flattening makes this a true sphere with the radius that the code under test uses, so the
// remaining differences come from the flat-earth approximation and rounding.
const GeographicLib::Geodesic& Sphere() {
    static const GeographicLib::Geodesic sphere(6378137, 0);
    return sphere;
}

TEST(OrvGeodesyFlatEarth, RangesAndBearingsAgainstTheSphere) {
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2;
        double bearing;     // radians
        double toleranceM;  // against the sphere's geodesic
    };
    // Tolerances grow where the plane fits less well: along the equator the cosine is 1 and the
    // flat formula matches the arc, while the diagonal at 33 S is allowed 5 m.
    const Case kCases[] = {
        {"1 degree at the equator", 0, 0, 0, 1, kPi / 2, 0.02},
        {"across the antimeridian", 0, 179.5, 0, -179.5, kPi / 2, 0.02},
        {"north 10 km", 45, 7, 45.09, 7, 0, 0.5},
        {"south-west 5 km", -33, 18, -33.03, 17.97, -2.4, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const scposn_type_ a = Sc(c.lat1, c.lon1);
        const scposn_type_ b = Sc(c.lat2, c.lon2);
        float range = 0;
        float bearing = 0;
        const float returned = ORV_fe_rng_brg_d(&a, &b, &range, &bearing);
        EXPECT_EQ(returned, bearing);
        double s12 = 0;
        double azi1 = 0;
        double azi2 = 0;
        Sphere().Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
        EXPECT_NEAR(range, s12, c.toleranceM);
        EXPECT_NEAR(bearing, azi1 * kDeg, 0.01);
        // The listed bearing is compared only for the two equator cases with a 0.02 m tolerance.
        // The -2.4 of the south-west case is a rough value and is checked through the geodesic's
        // azimuth instead.
        if (c.toleranceM < 0.1) EXPECT_NEAR(bearing, c.bearing, 1e-6);
    }
    const scposn_type_ equator = Sc(0, 0);
    const scposn_type_ degree = Sc(0, 1);
    float range = 0;
    // A null bearing pointer is allowed. One degree of the equator is 6378137 x pi / 180 =
    // 111319.49 m.
    ORV_fe_rng_brg_d(&equator, &degree, &range, nullptr);
    EXPECT_NEAR(range, 111319.49, 0.01);
}

TEST(OrvGeodesyFlatEarth, CoincidentPointsFaceNorth) {
    const scposn_type_ a = Sc(80, 10);
    scposn_type_ b = a;
    b.lon += 1;  // one semicircle east at 80 degrees: 1.6 mm
    float range = -1;
    float bearing = 1;
    // The step is due east, yet the exact answer is 0, because lengths under 5 mm keep the preset
    // north direction.
    EXPECT_EQ(ORV_fe_rng_brg_d(&a, &b, &range, &bearing), 0.0f);
    EXPECT_LT(range, 0.005f);
}

TEST(OrvGeodesyForward, FlatEarthAgainstTheSphereAndOverThePole) {
    const scposn_type_ start = Sc(50, -4);
    scposn_type_ end{};
    ORV_lat_lon_fe(&start, &end, 2000.0f, static_cast<float>(60 * kDeg));
    double lat2 = 0;
    double lon2 = 0;
    Sphere().Direct(50, -4, 60, 2000, lat2, lon2);
    EXPECT_NEAR(LatDeg(end), lat2, 1e-5);
    EXPECT_NEAR(LonDeg(end), lon2, 1e-5);

    // One degree north from 89.5 degrees: over the pole, half way round.
    const scposn_type_ nearPole = Sc(89.5, 10);
    ORV_lat_lon_fe(&nearPole, &end, 111319.49f, 0.0f);
    // 89.5 + 1 gives 90.5, which folds to 89.5, and the longitude turns from 10 to 10 - 180 =
    // -170.
    EXPECT_NEAR(LatDeg(end), 89.5, 1e-4);
    EXPECT_NEAR(LonDeg(end), -170.0, 1e-4);
}

TEST(OrvGeodesyForward, AutoSwitchesToTheGreatCircleAbove111120m) {
    const scposn_type_ start = Sc(60, 20);
    const float bearing = static_cast<float>(45 * kDeg);
    // The limit itself must still be flat and one metre more must not; both values are exact as
    // floats.
    for (float distance : {111120.0f, 111121.0f}) {
        SCOPED_TRACE(distance);
        scposn_type_ automatic{};
        scposn_type_ flat{};
        scposn_type_ round{};
        ORV_lat_lon_auto(&start, &automatic, distance, bearing);
        ORV_lat_lon_fe(&start, &flat, distance, bearing);
        ORV_lat_lon(&start, &round, distance, bearing);
        // If both methods gave the same end point here, the comparison below could not tell which
        // one was chosen.
        ASSERT_TRUE(flat.lat != round.lat || flat.lon != round.lon);
        const scposn_type_& expected = distance <= 111120.0f ? flat : round;
        EXPECT_EQ(automatic.lat, expected.lat);
        EXPECT_EQ(automatic.lon, expected.lon);
    }
}

TEST(OrvGeodesyForward, GreatCircleAgainstTheEllipsoid) {
    struct Case {
        double lat, lon, azimuthDeg, distanceM;
    };
    const Case kCases[] = {{0, 0, 90, 500000}, {45, 10, 30, 200000}, {-60, 120, 200, 1000000}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.distanceM);
        const scposn_type_ start = Sc(c.lat, c.lon);
        scposn_type_ end{};
        ORV_lat_lon(&start, &end, static_cast<float>(c.distanceM),
                    static_cast<float>(c.azimuthDeg * kDeg));
        double lat2 = 0;
        double lon2 = 0;
        GeographicLib::Geodesic::WGS84().Direct(c.lat, c.lon, c.azimuthDeg, c.distanceM, lat2,
                                                lon2);
        double miss = 0;
        // The error is measured as the geodesic distance between expected and computed ends, so it
        // needs no special case for longitude scale or wrap.
        GeographicLib::Geodesic::WGS84().Inverse(lat2, lon2, LatDeg(end), LonDeg(end), miss);
        // Single precision and one flattening correction: within 0.5 % of the distance.
        EXPECT_LT(miss, c.distanceM * 0.005);
    }
}

TEST(OrvGeodesyForward, NotANumberGivesTheUnsetPosition) {
    const scposn_type_ start = Sc(10, 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // All three entry points have to reject the same inputs. The automatic one does so through
    // whichever method it picks: NaN and positive infinity both go to the great-circle one.
    for (auto forward : {&ORV_lat_lon, &ORV_lat_lon_fe, &ORV_lat_lon_auto}) {
        for (auto [distance, bearing] :
             {std::pair{nan, 0.0f}, {1000.0f, nan}, {inf, 0.0f}, {1000.0f, inf}}) {
            // Starting from (1, 1) shows that the unset value was really written to both fields.
            scposn_type_ end{1, 1};
            forward(&start, &end, distance, bearing);
            EXPECT_EQ(end.lat, kORVUnsetSemicircles);
            EXPECT_EQ(end.lon, kORVUnsetSemicircles);
        }
    }
}

TEST(OrvGeodesyPrecise, AgainstTheEllipsoidAndPresetBearingKept) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case kCases[] = {
        {0, 0, 0, 1}, {51, -1, 49, 2}, {-34, 18, -33.9, 18.4}, {10, 179.9, 10.1, -179.9}};
    for (const Case& c : kCases) {
        const scposn_type_ a = Sc(c.lat1, c.lon1);
        const scposn_type_ b = Sc(c.lat2, c.lon2);
        float range = 0;
        float bearing = 0;
        ORV_geodesic(&a, &b, &range, &bearing);
        double s12 = 0;
        double azi1 = 0;
        double azi2 = 0;
        GeographicLib::Geodesic::WGS84().Inverse(c.lat1, c.lon1, c.lat2, c.lon2, s12, azi1, azi2);
        // Half a percent of the range: about 557 m for the one-degree leg.
        EXPECT_NEAR(range, s12, s12 * 0.005) << c.lat1;
        // Compared modulo a full turn, so bearings just either side of south, near pi and -pi,
        // count as close.
        EXPECT_NEAR(std::remainder(bearing - azi1 * kDeg, 2 * kPi), 0.0, 0.01) << c.lat1;
    }
    const scposn_type_ a = Sc(51, -1);
    const scposn_type_ b = Sc(49, 2);
    float range = 0;
    // This exact value tells ORV_geodesic to skip the bearing, so it must come back unchanged
    // while the range is still filled in.
    float bearing = 3.4028235e38f;
    ORV_geodesic(&a, &b, &range, &bearing);
    EXPECT_EQ(bearing, 3.4028235e38f);
    EXPECT_GT(range, 0.0f);
    float untouched = -1;
    // With the second point missing, the range must keep its earlier value.
    ORV_geodesic(&a, nullptr, &untouched, nullptr);
    EXPECT_EQ(untouched, -1);
}

TEST(OrvGeodesyProject, StatusesAlongAGreatCircleLeg) {
    struct Case {
        double lonDeg;
        uint8_t status;
    };
    const sposn_type start{0.0f, 0.0f};
    const sposn_type end{0.0f, static_cast<float>(1 * kDeg)};
    // Points half a degree before the start, in the middle, and half a degree past the end of a
    // one-degree leg.
    const Case kCases[] = {{-0.5, 0}, {0.5, 1}, {1.5, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lonDeg);
        // Each point lies 0.1 degree north of the leg, so its foot should have latitude 0 and the
        // point's own longitude.
        const sposn_type point{static_cast<float>(0.1 * kDeg), static_cast<float>(c.lonDeg * kDeg)};
        ORV_projection_type projection{};
        const sposn_type foot = ORV_project(&start, &end, &point, &projection);
        EXPECT_EQ(projection.status, c.status);
        EXPECT_NEAR(foot.lat, 0.0f, 1e-6);
        EXPECT_NEAR(foot.lon, c.lonDeg * kDeg, 1e-6);  // beyond the end too
        EXPECT_EQ(projection.foot.lon, foot.lon);
        // North of an eastbound leg is its left: 0.1 degree of arc.
        EXPECT_NEAR(projection.distance, 0.1 * kDeg * 6378137.0, 1.0);
    }
}

TEST(OrvGeodesyProject, PlaneLegComputesItsSignedDistance) {
    const float start[2] = {0.0f, 0.0f};
    const float end[2] = {0.0f, static_cast<float>(1 * kDeg)};
    const float north[2] = {static_cast<float>(0.01 * kDeg), static_cast<float>(0.5 * kDeg)};
    const float south[2] = {static_cast<float>(-0.01 * kDeg), static_cast<float>(1.5 * kDeg)};
    ORV_projection_type p{};
    // With a longitude scale of 1 the foot falls at fraction 0.5, and the distance is 0.01 degree
    // of arc, about 1113 m.
    ORV_project_2d(start, end, north, 1.0, &p);
    EXPECT_EQ(p.status, 1);
    EXPECT_NEAR(p.distance, 0.01 * kDeg * 6378137.0, 0.1);
    EXPECT_NEAR(p.foot.lon, 0.5 * kDeg, 1e-7);
    // Fraction 1.5 lies past the end, and a point south of an eastbound leg is on its right, hence
    // the negative distance.
    ORV_project_2d(start, end, south, 1.0, &p);
    EXPECT_EQ(p.status, 2);
    EXPECT_NEAR(p.distance, -0.01 * kDeg * 6378137.0, 0.1);
    EXPECT_NEAR(p.foot.lon, 1.5 * kDeg, 1e-7);
    // A zero scale cannot be divided out again, so the no-projection result with the point as its
    // own foot is expected.
    ORV_project_2d(start, end, north, 0.0, &p);
    EXPECT_EQ(p.status, 3);
    EXPECT_EQ(p.distance, 1.0e25f);
    EXPECT_EQ(p.foot.lat, north[0]);
    // A leg without length has no direction to project onto.
    ORV_project_2d(start, start, north, 1.0, &p);
    EXPECT_EQ(p.status, 3);
}

TEST(OrvGeodesySmall, SquaredDistanceGreatCircleLatitudeAndVectors) {
    const scposn_type_ a{0, 0};
    const scposn_type_ b{3, 4};
    // INT32_MAX is the closest Q31 value to a cosine of 1, so the longitude part loses a fraction
    // and is cut down.
    EXPECT_EQ(ORV_cmpt_dst_sq(&a, &b, INT32_MAX, nullptr),
              3u * 3u + 3u * 3u);  // 4 x (1 - 2^-31) truncates to 3
    // The two longitudes are neighbours across the antimeridian; without wrapping, their
    // difference would be nearly 2^32.
    const scposn_type_ wrap{0, INT32_MAX};
    const scposn_type_ wrapped{0, INT32_MIN};
    EXPECT_EQ(ORV_cmpt_dst_sq(&wrap, &wrapped, 1 << 30, nullptr),
              0u);  // one semicircle, halved away

    // The equator's normal is the z axis: its latitude at every meridian is 0.
    const double tilted[3] = {0.0, -std::sin(kPi / 4),
                              std::cos(kPi / 4)};  // through (0,0), 45 degrees at 90 E
    scposn_type_ at90 = Sc(5, 90);
    // At 90 E the horizontal sum is -sin(45), so the tangent is sin(45) / cos(45) = 1 and the
    // latitude 45 degrees.
    ORV_cmpt_gc_ilat(tilted, &at90);
    EXPECT_NEAR(LatDeg(at90), 45.0, 1e-4);
    // A normal without z belongs to a circle through both poles. Either pole is a valid answer, so
    // the sign is dropped.
    const double meridian[3] = {0.0, 1.0, 0.0};
    scposn_type_ p = Sc(5, 10);
    ORV_cmpt_gc_ilat(meridian, &p);
    EXPECT_NEAR(std::fabs(LatDeg(p)), 90.0, 1e-4);

    const float u[2] = {1.0f, 2.0f};
    const float v[2] = {3.0f, 5.0f};
    // 6 - 5 = 1, positive because v points clockwise of u.
    EXPECT_EQ(orv_crs(u, v), 2.0f * 3.0f - 1.0f * 5.0f);
    EXPECT_EQ(orv_dot(u, v), 13.0f);
}

}  // namespace
