/*
 * Tests ranges, bearings and closest points against references computed here in long double:
 * Haversine and SphereBearing for the sphere, Vincenty for the ellipsoid, and a table of geodesics
 * read from disk. Degrees pass through Rad, ScPos or Pt to become the radians and semicircles that
 * the methods take. Directions are pairs with east at index 0 and north at index 1. Great-circle
 * ranges are held to the ellipsoid and flat-earth ranges to the sphere, so the references are not
 * interchangeable. CalculateMagnitude and the polyline distance answer in semicircles, the other
 * ranges in metres.
 */
#include "engine/storage/geo/geo_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/geo/tests/geo_test_degrees.h"
#include "tests/support/fixture_files.h"

namespace {

using geo_test::Pt;
using geo_test::Sc;
using Velmarsh::Razurarez::Semicircles::Distance;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::Razurarez::Semicircles::Points;

using geo_test::kPiL;
constexpr long double kRadiusM = 6378137.0L;

// Narrowing to float is part of what the tolerances must absorb: between 2 and 4 radians
// neighbouring floats are about 2.4e-7 apart, which is 1.5 m on the equator.
sposn_type Rad(double lat_deg, double lon_deg) {
    return sposn_type{static_cast<float>(lat_deg * kPiL / 180),
                      static_cast<float>(lon_deg * kPiL / 180)};
}

scposn_type_ ScPos(double lat_deg, double lon_deg) {
    return scposn_type_{Sc(lat_deg), Sc(lon_deg)};
}

// Great-circle distance on the sphere of the earth's equatorial radius.
long double Haversine(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg) {
    const long double p1 = lat1_deg * kPiL / 180;
    const long double p2 = lat2_deg * kPiL / 180;
    const long double dp = p2 - p1;
    const long double dl = (lon2_deg - lon1_deg) * kPiL / 180;
    // The squared half-angle sines keep their precision for short legs, where an arc cosine would
    // lose it. They also need no wrapping: from 179.9 to -179.9 the half difference is -179.9
    // degrees, whose squared sine equals that of 0.1 degrees.
    const long double h = std::sin(dp / 2) * std::sin(dp / 2) +
                          std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * kRadiusM * std::asin(std::sqrt(h));
}

// Geodesic distance on the WGS-84 ellipsoid (Vincenty's inverse method).
long double Vincenty(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg) {
    const long double a = 6378137.0L;
    const long double f = 1 / 298.257223563L;
    const long double b = a * (1 - f);
    // u1 and u2 are the reduced latitudes, which carry the points from the ellipsoid to an
    // auxiliary sphere.
    const long double u1 = std::atan((1 - f) * std::tan(lat1_deg * kPiL / 180));
    const long double u2 = std::atan((1 - f) * std::tan(lat2_deg * kPiL / 180));
    const long double l = (lon2_deg - lon1_deg) * kPiL / 180;
    // lambda is the longitude difference on the auxiliary sphere. It starts at the true difference
    // l and is refined until it settles.
    long double lambda = l;
    long double sin_sigma = 0;
    long double cos_sigma = 0;
    long double sigma = 0;
    long double cos2_alpha = 0;
    long double cos_2sm = 0;
    // The two points must differ: for equal ones sin_sigma is 0, the division for sin_alpha gives
    // NaN, and the loop runs its 200 rounds without converging.
    for (int i = 0; i < 200; ++i) {
        const long double sl = std::sin(lambda);
        const long double cl = std::cos(lambda);
        sin_sigma =
            std::sqrt(std::pow(std::cos(u2) * sl, 2) +
                      std::pow(std::cos(u1) * std::sin(u2) - std::sin(u1) * std::cos(u2) * cl, 2));
        cos_sigma = std::sin(u1) * std::sin(u2) + std::cos(u1) * std::cos(u2) * cl;
        sigma = std::atan2(sin_sigma, cos_sigma);
        const long double sin_alpha = std::cos(u1) * std::cos(u2) * sl / sin_sigma;
        cos2_alpha = 1 - sin_alpha * sin_alpha;
        // On an equatorial line cos2_alpha is 0 and the division has no meaning. Any finite value
        // would do, because c and later big_b are then 0 as well and cancel each term that uses
        // cos_2sm.
        cos_2sm = cos2_alpha == 0 ? 0 : cos_sigma - 2 * std::sin(u1) * std::sin(u2) / cos2_alpha;
        const long double c = f / 16 * cos2_alpha * (4 + f * (4 - 3 * cos2_alpha));
        const long double next =
            l +
            (1 - c) * f * sin_alpha *
                (sigma + c * sin_sigma * (cos_2sm + c * cos_sigma * (-1 + 2 * cos_2sm * cos_2sm)));
        // 1e-15 radians is about 6 nanometres on the ground, far below any tolerance used here.
        if (std::fabs(next - lambda) < 1e-15L) {
            lambda = next;
            break;
        }
        lambda = next;
    }
    // u_sq measures how strongly the flattening acts on this line, and the two series below turn
    // it into a scale and a correction. It is 0 on the equator, giving big_a = 1 and big_b = 0.
    // There lambda settles at l / (1 - f), so the result is b * l / (1 - f) = a * l, or 111319.5 m
    // for one degree.
    const long double u_sq = cos2_alpha * (a * a - b * b) / (b * b);
    const long double big_a = 1 + u_sq / 16384 * (4096 + u_sq * (-768 + u_sq * (320 - 175 * u_sq)));
    const long double big_b = u_sq / 1024 * (256 + u_sq * (-128 + u_sq * (74 - 47 * u_sq)));
    const long double delta_sigma =
        big_b * sin_sigma *
        (cos_2sm + big_b / 4 *
                       (cos_sigma * (-1 + 2 * cos_2sm * cos_2sm) -
                        big_b / 6 * cos_2sm * (-3 + 4 * sin_sigma * sin_sigma) *
                            (-3 + 4 * cos_2sm * cos_2sm)));
    return b * big_a * (sigma - delta_sigma);
}

// Initial great-circle bearing on the sphere, radians clockwise from north.
long double SphereBearing(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg) {
    const long double p1 = lat1_deg * kPiL / 180;
    const long double p2 = lat2_deg * kPiL / 180;
    const long double dl = (lon2_deg - lon1_deg) * kPiL / 180;
    // The east part comes first, so the angle is 0 at north and pi/2 at east, within -pi to pi.
    // From (0, 0) to (0, 90) the parts are 1 and 0. The sine and cosine make wrapping dl
    // unnecessary.
    return std::atan2(std::sin(dl) * std::cos(p2),
                      std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
}

// The expected value is the hypotenuse of the latitude difference and the longitude difference
// scaled by the cosine of the mean latitude, in semicircles. At 60 degrees one degree of longitude
// therefore counts as half of Sc(1).
TEST(SemicircleDistance, MagnitudeIsFlatEarthAtTheMeanLatitude) {
    struct Case {
        const char* name;
        Point a;
        Point b;
        double expected;
        double tolerance;
    };
    // In the pole row the two latitudes add up to 2^31, which does not fit an int32_t. Their mean
    // is 90 degrees, whose cosine is 0, so 1000 semicircles of longitude shrink to nothing.
    const Case kCases[] = {
        {"a degree east on the equator", Pt(0, 0), Pt(0, 1), static_cast<double>(Sc(1)), 1},
        {"a degree north", Pt(10, 5), Pt(11, 5), static_cast<double>(Sc(1)), 1},
        {"a degree east at 60", Pt(60, 0), Pt(60, 1), Sc(1) * 0.5, 2},
        {"across the meridian", Pt(0, 179.5), Pt(0, -179.5), static_cast<double>(Sc(1)), 3},
        {"3-4-5 at the mean latitude", Pt(0, 0), Pt(0.4, 0.3),
         std::hypot(Sc(0.3) * std::cos(0.2 * 3.14159265358979 / 180), static_cast<double>(Sc(0.4))),
         2},
        {"pole to pole latitudes do not overflow", Point{1 << 30, 0}, Point{1 << 30, 1000}, 0, 1},
        {"same point", Pt(12, 34), Pt(12, 34), 0, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_NEAR(Distance::CalculateMagnitude(c.a, c.b), c.expected, c.tolerance) << c.name;
    }
}

TEST(SemicircleDistance, TinyLegsPointNorth) {
    // 0.04 m north-east: the range, and north for the direction.
    const float step = static_cast<float>(0.04 / 6378137.0 / std::sqrt(2.0));
    const sposn_type a{0.0f, 0.0f};
    const sposn_type b{step, step};
    // Starts at a value no range can have, so an output left unwritten would fail the check.
    float range = -1.0f;
    float dir[2];
    Distance::CalculateFlatEarthRangeAndBearing(a, b, range, dir);
    EXPECT_NEAR(range, 0.04, 0.01);
    EXPECT_EQ(dir[0], 0.0f);
    EXPECT_EQ(dir[1], 1.0f);
    float start_dir[2];
    float end_dir[2];
    // A leg from a point to itself has no bearing, yet the start direction must still be a usable
    // unit vector, again north.
    Distance::CalculateGreatCircleRangeAndBearing(a, a, range, start_dir, end_dir);
    EXPECT_EQ(range, 0.0f);
    EXPECT_EQ(start_dir[1], 1.0f);
}

TEST(SemicircleDistance, HundredKilometresFollowTheEllipsoidAndTheFlatEarthKeepsItsSphere) {
    // About 100 km north-east at 40 degrees.
    const sposn_type a = Rad(40.0, 10.0);
    const sposn_type b = Rad(40.6, 10.8);
    float range = 0.0f;
    float start_dir[2];
    float end_dir[2];
    Distance::CalculateGreatCircleRangeAndBearing(a, b, range, start_dir, end_dir);
    // The leg is about 95 km, so this allows some 19 m.
    EXPECT_NEAR(range, Vincenty(40.0, 10.0, 40.6, 10.8), 2e-4 * range);
    EXPECT_NEAR(std::hypot(start_dir[0], start_dir[1]), 1.0, 1e-6);
    EXPECT_NEAR(std::hypot(end_dir[0], end_dir[1]), 1.0, 1e-6);
    // Going east-north-east, the heading turns east as the meridians close in.
    EXPECT_GT(end_dir[0], start_dir[0]);
    float flat_range = 0.0f;
    float flat_dir[2];
    Distance::CalculateFlatEarthRangeAndBearing(a, b, flat_range, flat_dir);
    EXPECT_NEAR(flat_range, Haversine(40.0, 10.0, 40.6, 10.8), 0.002 * flat_range);
    // Over this distance the flat direction may differ from the great circle's start by up to 0.01
    // in its east part, because the flat earth has one heading for the whole leg.
    EXPECT_NEAR(flat_dir[0], start_dir[0], 0.01);
    float displacement[2];
    Distance::CalculateDisplacement(a, b, displacement);
    // The displacement is the same vector as range times direction, so dividing by the range must
    // give the unit direction back.
    EXPECT_NEAR(displacement[0] / flat_range, flat_dir[0], 1e-6);
    // The north part is the latitude difference times the radius: 0.6 degrees is 0.010472 radians,
    // or about 66.8 km.
    EXPECT_NEAR(displacement[1], (b.lat - a.lat) * 6378137.0f, 1.0);
}

// Positions are in radians and go to the method as they are, without passing through Rad.
struct GeodesicRow {
    sposn_type a;
    sposn_type b;
    double metres;
};

// WGS-84 geodesic distances from GeographicLib, written by
// tools/gen_geodesic_fixture.py (its header says how to run it again).
std::vector<GeodesicRow> ReadGeodesicTable() {
    std::istringstream text(testsupport::ReadFileText(
        testsupport::SourcePath("engine/storage/geo/tests/data/geodesic_distances.tsv")));
    std::vector<GeodesicRow> rows;
    std::string line;
    // Blank lines and lines that start with # are skipped; the others hold latitude and longitude
    // of both points, then the metres, separated by white space.
    while (std::getline(text, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        GeodesicRow row{};
        fields >> row.a.lat >> row.a.lon >> row.b.lat >> row.b.lon >> row.metres;
        // A malformed line is reported with its text, but reading goes on and the row is still
        // added, so one run can name several bad lines.
        EXPECT_FALSE(fields.fail()) << line;
        rows.push_back(row);
    }
    return rows;
}

TEST(SemicircleDistance, PreciseRangeStaysWithinHalfAPercentOfTheGeodesicEverywhere) {
    const std::vector<GeodesicRow> rows = ReadGeodesicTable();
    // Without this an empty or truncated table would let the loop below pass with little or
    // nothing checked.
    ASSERT_GT(rows.size(), 1000u);
    double worst = 0.0;
    for (const GeodesicRow& row : rows) {
        float range = 0.0f;
        float start_dir[2];
        float end_dir[2];
        Distance::CalculateGreatCircleRangeAndBearing(row.a, row.b, range, start_dir, end_dir);
        const double error = std::fabs(range - row.metres);
        // A metre of slack below 200 m, where the single-precision result
        // rounds; relative error everywhere else.
        EXPECT_LE(error, std::max(0.005 * row.metres, 1e-3))
            << row.a.lat << " " << row.a.lon << " -> " << row.b.lat << " " << row.b.lon << ": "
            << range << " m against " << row.metres << " m";
        // Rows of zero length have no relative error and would divide by zero, so they count only
        // in the absolute check above.
        if (row.metres > 0) worst = std::max(worst, error / row.metres);
    }
    // The formula's own bound, well inside the half percent: 0.17% for
    // antipodal points on the equator, whose geodesic runs over a pole.
    EXPECT_LT(worst, 0.002);
}

// The point `metres` from (lat, lon) along the great circle that leaves it on
// `bearing` (degrees), on the sphere; in single precision as positions are.
sposn_type Along(double lat_deg, double lon_deg, double bearing_deg, double metres) {
    const long double p = lat_deg * kPiL / 180;
    const long double l = lon_deg * kPiL / 180;
    const long double t = bearing_deg * kPiL / 180;
    // The distance becomes an angle at the earth's centre, and the spherical formulas below then
    // give the end point from start, bearing and angle.
    const long double d = metres / kRadiusM;
    const long double lat =
        std::asin(std::sin(p) * std::cos(d) + std::cos(p) * std::sin(d) * std::cos(t));
    const long double lon = l + std::atan2(std::sin(t) * std::sin(d) * std::cos(p),
                                           std::cos(d) - std::sin(p) * std::sin(lat));
    // Brings the longitude back to -pi to pi. A leg that ends at 190 degrees yields -170, so the
    // tested method also meets pairs on both sides of the meridian.
    const long double wrapped = std::remainder(lon, 2 * kPiL);
    return sposn_type{static_cast<float>(lat), static_cast<float>(wrapped)};
}

// Walks away from a fixed start and demands that the range never falls, with no tolerance. Equal
// values pass, because floats can round neighbouring ranges together. Each step must stay longer
// than the rounding of the positions: at 60 degrees neighbouring float latitudes are about 0.76 m
// apart, against steps of 5 m. The longest row ends at 19900 km, short of the far point at about
// 20037 km, beyond which the distance would really shrink.
TEST(SemicircleDistance, PreciseRangeNeverShrinksAsThePointsMoveApart) {
    struct Case {
        const char* name;
        double lat;
        double lon;
        double bearing;
        double from_m;
        double to_m;
        double step_m;
    };
    const Case kCases[] = {
        {"north from the equator, through 111 km", 0.0, 0.0, 0.0, 90000, 130000, 2},
        {"north from the equator, through 18.5 km", 0.0, 0.0, 0.0, 1, 30000, 1},
        {"east along the equator", 0.0, 0.0, 90.0, 100000, 120000, 5},
        {"north-east at 45", 45.0, 3.0, 45.0, 1000, 300000, 10},
        {"south at 60 south", -60.0, 20.0, 180.0, 100000, 130000, 5},
        {"across a pole", 89.5, 0.0, 10.0, 1000, 250000, 20},
        {"east near a pole", 89.0, 0.0, 90.0, 50000, 200000, 20},
        {"meridian to the far side of the earth", 0.0, 0.0, 0.0, 100000, 19900000, 10000},
    };
    for (const Case& c : kCases) {
        const sposn_type start = Rad(c.lat, c.lon);
        float previous = 0.0f;
        for (double m = c.from_m; m <= c.to_m; m += c.step_m) {
            float range = 0.0f;
            float start_dir[2];
            float end_dir[2];
            Distance::CalculateGreatCircleRangeAndBearing(start, Along(c.lat, c.lon, c.bearing, m),
                                                          range, start_dir, end_dir);
            // Fatal, so the test stops at the first drop and does not report the remaining
            // thousands of steps.
            ASSERT_GE(range, previous) << c.name << " at " << m << " m";
            previous = range;
        }
    }
}

TEST(SemicircleDistance, PolarLegsAreMeasuredOverThePole) {
    // Near a pole the flat earth's mean-latitude arithmetic goes far wrong:
    // a quarter turn of longitude at 89.5 degrees is 78.6 km, not 87.4 km.
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case kCases[] = {
        {89.5, 0.0, 89.5, 90.0}, {-89.0, 10.0, -89.2, 100.0}, {89.6, 0.0, 89.6, 180.0}};
    for (const Case& c : kCases) {
        float range = 0.0f;
        float start_dir[2];
        float end_dir[2];
        Distance::CalculateGreatCircleRangeAndBearing(Rad(c.lat1, c.lon1), Rad(c.lat2, c.lon2),
                                                      range, start_dir, end_dir);
        // For the 78.6 km leg this allows about 79 m, while the mean-latitude result would be
        // almost 9 km off.
        EXPECT_NEAR(range, Vincenty(c.lat1, c.lon1, c.lat2, c.lon2), 0.001 * range)
            << c.lat1 << " " << c.lon2;
    }
    // Straight over the north pole: due north, then due south beyond it.
    float range = 0.0f;
    float start_dir[2];
    float end_dir[2];
    Distance::CalculateGreatCircleRangeAndBearing(Rad(89.6, 0.0), Rad(89.6, 180.0), range,
                                                  start_dir, end_dir);
    // The end direction is the heading on arrival, not the bearing back to the start. Crossing the
    // pole turns north into south without any turn in the path.
    EXPECT_NEAR(start_dir[1], 1.0f, 1e-3);
    EXPECT_NEAR(end_dir[1], -1.0f, 1e-3);
}

TEST(SemicircleDistance, LongerLegsFollowTheGreatCircleWithTheFlatteningCorrection) {
    struct Case {
        double lat1, lon1, lat2, lon2;
    };
    const Case kCases[] = {
        {40.0, 10.0, 41.2, 11.6},      // about 200 km
        {0.0, 0.0, 0.0, 30.0},         // along the equator
        {10.0, 0.0, 60.0, 0.0},        // along a meridian
        {51.5, -0.1, 40.7, -74.0},     // transatlantic
        {-33.9, 151.2, 37.8, -122.4},  // across the Pacific and the meridian
    };
    for (const Case& c : kCases) {
        float range = 0.0f;
        float start_dir[2];
        float end_dir[2];
        Distance::CalculateGreatCircleRangeAndBearing(Rad(c.lat1, c.lon1), Rad(c.lat2, c.lon2),
                                                      range, start_dir, end_dir);
        const long double reference = Vincenty(c.lat1, c.lon1, c.lat2, c.lon2);
        // The margin is too narrow for a plain sphere: on the meridian from 10 to 60 degrees the
        // sphere is about 0.3 percent too long, against the 0.02 percent allowed here.
        EXPECT_NEAR(range, reference, 2e-4 * reference)
            << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        // Bearings are compared with the sphere, not the ellipsoid; 2e-3 radians is about 0.11
        // degrees.
        EXPECT_NEAR(std::atan2(start_dir[0], start_dir[1]),
                    SphereBearing(c.lat1, c.lon1, c.lat2, c.lon2), 2e-3);
        // Arriving: the reverse of the bearing from b back to a.
        const long double back = SphereBearing(c.lat2, c.lon2, c.lat1, c.lon1);
        EXPECT_NEAR(std::atan2(-end_dir[0], -end_dir[1]), back, 2e-3);
    }
}

// Both ends share a latitude, so the path is symmetric about its middle. The heading starts about
// 1.4 * sin(50) = 1.07 degrees north of east and ends as much south of it, which makes the north
// parts roughly 0.019 and -0.019.
TEST(SemicircleDistance, TwoHundredKilometresEastwardArriveOnAnotherHeading) {
    float range = 0.0f;
    float start_dir[2];
    float end_dir[2];
    Distance::CalculateGreatCircleRangeAndBearing(Rad(50.0, 0.0), Rad(50.0, 2.8), range, start_dir,
                                                  end_dir);
    EXPECT_GT(range, 111120.0f);
    EXPECT_GT(start_dir[1], 0.0f);  // a great circle east bends north first
    EXPECT_LT(end_dir[1], 0.0f);    // and arrives heading south of east
}

TEST(SemicircleDistance, LegsAcrossTheMeridianAreShortInEveryFamily) {
    float range = 0.0f;
    float dir[2];
    // The points are 0.2 degrees apart, about 22.3 km. Without wrapping, the difference would be
    // -359.8 degrees, with a range close to the whole equator and a direction pointing west.
    Distance::CalculateFlatEarthRangeAndBearing(Rad(0, 179.9), Rad(0, -179.9), range, dir);
    EXPECT_NEAR(range, Haversine(0, 179.9, 0, -179.9), 5.0);
    EXPECT_NEAR(dir[0], 1.0f, 1e-5);
    float start_dir[2];
    float end_dir[2];
    Distance::CalculateGreatCircleRangeAndBearing(Rad(10, 178), Rad(12, -178), range, start_dir,
                                                  end_dir);
    EXPECT_NEAR(range, Vincenty(10, 178, 12, -178), 100.0);
    // Calculate takes semicircle points but answers in metres, whereas CalculateMagnitude below
    // answers in semicircles.
    EXPECT_NEAR(Distance::Calculate(Pt(10, 178), Pt(12, -178)), Vincenty(10, 178, 12, -178), 100.0);
    EXPECT_NEAR(Distance::CalculateMagnitude(Pt(0, 179.9), Pt(0, -179.9)), Sc(0.2), 3);
}

TEST(SemicircleDistance, PreciseLengthAndBearingFromSemicircles) {
    float length = 0.0f;
    // The bearing is input as well as output: its value on entry decides whether one is computed,
    // so it must be set before the call.
    float bearing = 0.0f;
    Distance::CalculatePreciseLengthAndBearing(ScPos(0, 0), ScPos(0.5, 0), length, bearing);
    EXPECT_NEAR(length, Vincenty(0, 0, 0.5, 0), 2e-4 * length);
    EXPECT_NEAR(bearing, 0.0f, 1e-6);
    Distance::CalculatePreciseLengthAndBearing(ScPos(0, 0), ScPos(-3, -3), length, bearing);
    // Bearings are signed: south-west is -135 degrees, not 225.
    EXPECT_NEAR(bearing, -3 * kPiL / 4, 2e-3);
    // Passing kNoBearing in asks for the length alone. The value stays as it was, while the length
    // is still written, about 334 km for three degrees.
    float untouched = Distance::kNoBearing;
    Distance::CalculatePreciseLengthAndBearing(ScPos(0, 0), ScPos(0, 3), length, untouched);
    EXPECT_EQ(untouched, 3.4028235e38f);
    EXPECT_GT(length, 300000.0f);
}

// Positions are unit vectors from the earth's centre, with z towards the north pole and x towards
// latitude and longitude 0. At a pole east has no natural direction, so a fixed pair is expected:
// east along x and north along y.
TEST(SemicircleDistance, NorthAndEastVectors) {
    const float on_equator[3] = {1.0f, 0.0f, 0.0f};
    float north[3];
    float east[3];
    Distance::CalculateNorthEastVectors(on_equator, north, east);
    EXPECT_FLOAT_EQ(east[1], 1.0f);
    EXPECT_FLOAT_EQ(north[2], 1.0f);
    const float pole[3] = {0.0f, 0.0f, 1.0f};
    Distance::CalculateNorthEastVectors(pole, north, east);
    EXPECT_EQ(east[0], 1.0f);
    EXPECT_EQ(north[1], 1.0f);
    // Here 1 - z * z is negative, so a square root of it would be NaN; the result must be the
    // pole's.
    const float beyond[3] = {0.0f, 0.0f, 1.0000001f};  // rounding past the pole
    Distance::CalculateNorthEastVectors(beyond, north, east);
    EXPECT_EQ(east[0], 1.0f);
}

TEST(SemicircleDistance, ShortestDistanceToAPolyline) {
    Point closest{7, 7};
    uint32_t segment = 99;
    // A single point makes no segment, so the distance is the largest uint32_t. The segment index
    // is reset to 0, but the closest point keeps its old value.
    EXPECT_EQ(
        Distance::ShortestPointLineDistance(Point{0, 0}, Points{Point{5, 5}}, closest, segment, 0),
        4294967295u);
    EXPECT_EQ(segment, 0u);
    EXPECT_EQ(closest, (Point{7, 7}));

    // Two segments equally far from the point: the first is reported.
    const Points line{{0, -1000}, {0, -100}, {0, 100}, {0, 1000}};
    // The nearest place is the vertex at longitude -100, which ends segment 0 and starts segment
    // 1. A later segment must be strictly nearer to replace an earlier one.
    const uint32_t d =
        Distance::ShortestPointLineDistance(Point{500, -100}, line, closest, segment, 1 << 30);
    EXPECT_EQ(d, 500u);
    EXPECT_EQ(segment, 0u);
    EXPECT_EQ(closest, (Point{0, -100}));
    Distance::ShortestPointLineDistance(Point{500, 600}, line, closest, segment, 1 << 30);
    EXPECT_EQ(segment, 2u);
    EXPECT_EQ(closest, (Point{0, 600}));
}

}  // namespace
