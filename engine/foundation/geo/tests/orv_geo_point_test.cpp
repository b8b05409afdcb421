/*
 * Checks the engine's Mercator point: projection to and from degrees, degree-minute texts,
 * polyline texts, rhumb-line navigation and plane geometry. Most tests project known degrees into
 * a point, run one operation and turn the result back into degrees, so they depend on FromLatLon
 * and ToLatLon being right. The failure cases matter as much: some methods leave their outputs
 * untouched and others overwrite them with 0 or -1. Outputs are therefore preset to a recognisable
 * value before a call that should fail.
 */
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/polyline/polyline_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Orvane {
namespace {

// For longitudes, which are linear in x; the round trip of latitudes is held to 1e-6 instead.
constexpr double kDegreeTolerance = 1e-9;

TEST(OrvGeoPoint, FromLatLon_ProjectsAtTheLimitsAndRefusesBeyond83) {
    OrvGeoPoint p;
    ASSERT_TRUE(p.FromLatLon(83.0, 180.0));
    EXPECT_DOUBLE_EQ(p.x, 20038300.0);
    // 83 degrees itself is accepted and lands within a metre of the northing limit.
    EXPECT_NEAR(p.y, OrvGeoPoint::sMMLATMAX, 1.0);

    OrvGeoPoint q(12.0, 34.0);
    EXPECT_FALSE(q.FromLatLon(83.0001, 0.0));
    EXPECT_FALSE(q.FromLatLon(-83.0001, 0.0));
    EXPECT_FALSE(q.FromLatLon(std::nan(""), 0.0));
    // A refused projection keeps the old coordinates, also for NaN, which fails ordinary range
    // comparisons in either direction.
    EXPECT_EQ(q, OrvGeoPoint(12.0, 34.0));
}

TEST(OrvGeoPoint, LatLon_RoundTrips) {
    struct Case {
        double lat, lon;
    };
    // Both hemispheres and a point close to the latitude limit and the 180th meridian.
    const Case kCases[] = {{0, 0}, {45.5, 9.0875}, {-33.9, 151.2}, {82.99, -179.99}, {-60, 120}};
    for (const Case& c : kCases) {
        OrvGeoPoint p;
        ASSERT_TRUE(p.FromLatLon(c.lat, c.lon));
        double lat = 0;
        double lon = 0;
        ASSERT_TRUE(p.ToLatLon(lat, lon));
        EXPECT_NEAR(lat, c.lat, 1e-6) << c.lat;
        EXPECT_NEAR(lon, c.lon, kDegreeTolerance) << c.lon;
    }
}

TEST(OrvGeoPoint, ToLatLon_EquatorIsExactAndInvalidNorthingFails) {
    double lat = 7;
    double lon = 7;
    ASSERT_TRUE(OrvGeoPoint(1000.0, 0.0).ToLatLon(lat, lon));
    // Exact equality: the equator must not pick up the small residue that the rounded pi/2 would
    // leave.
    EXPECT_EQ(lat, 0.0);

    lat = 7;
    lon = 7;
    // The limit itself is already refused here, whereas AreValidCoords accepts it.
    EXPECT_FALSE(OrvGeoPoint(0.0, 17779936.0).ToLatLon(lat, lon));
    EXPECT_FALSE(OrvGeoPoint(0.0, -17779936.0).ToLatLon(lat, lon));
    EXPECT_EQ(lat, 7.0);
    EXPECT_EQ(lon, 7.0);
}

TEST(OrvGeoPoint, ToLatLon_WrapsXOnlyOnce) {
    double lat = 0;
    double lon = 0;
    // One metre past the half world wraps to 20038301 - 40076600 = -20038299, just east of -180
    // degrees.
    ASSERT_TRUE(OrvGeoPoint(20038301.0, 0.0).ToLatLon(lat, lon));
    EXPECT_GT(lon, -180.0);
    EXPECT_LT(lon, -179.9999);

    // One wrap leaves 60114901 - 40076600 = 20038301, still a metre beyond the half world, so the
    // longitude stays above 180.
    ASSERT_TRUE(OrvGeoPoint(60114901.0, 0.0).ToLatLon(lat, lon));
    EXPECT_GT(lon, 180.0);
}

// The degree sign as its two UTF-8 bytes, independent of the encoding of the source.
const std::string kDeg = "\xC2\xB0";

TEST(OrvGeoPoint, ToLatLonStrings_FormatsDegreesMinutesAndHemisphere) {
    struct Case {
        double lat, lon;
        std::string latText, lonText;
    };
    // 0.50833333 * 60 gives 30.500 minutes. In the last case 59.999994 minutes round to 60.000 and
    // must carry into 46 degrees instead of being printed as 60.
    const Case kCases[] = {
        {45.50833333, 9.0875, "45" + kDeg + " 30.500' N", "9" + kDeg + " 5.250' E"},
        {-45.5, -9.0875, "45" + kDeg + " 30.000' S", "9" + kDeg + " 5.250' W"},
        {45.9999999, 0.0, "46" + kDeg + " 0.000' N", "0" + kDeg + " 0.000' E"},
    };
    for (const Case& c : kCases) {
        OrvGeoPoint p;
        ASSERT_TRUE(p.FromLatLon(c.lat, c.lon));
        UNI::String lat;
        UNI::String lon;
        ASSERT_TRUE(p.ToLatLonStrings(lat, lon));
        EXPECT_EQ(lat.toUtf8(), c.latText);
        EXPECT_EQ(lon.toUtf8(), c.lonText);
    }
}

TEST(OrvGeoPoint, ToLatLonStrings_LeavesTextsOnInvalidNorthing) {
    UNI::String lat("keep");
    UNI::String lon("keep");
    EXPECT_FALSE(OrvGeoPoint(0, 18000000).ToLatLonStrings(lat, lon));
    EXPECT_EQ(lat.toUtf8(), "keep");
    EXPECT_EQ(lon.toUtf8(), "keep");
}

TEST(OrvGeoPoint, FromLatLonStrings_RestoresWhatToLatLonStringsWrote) {
    OrvGeoPoint p;
    ASSERT_TRUE(p.FromLatLon(-33.8568, 151.2153));
    UNI::String lat;
    UNI::String lon;
    ASSERT_TRUE(p.ToLatLonStrings(lat, lon));
    OrvGeoPoint q;
    ASSERT_TRUE(q.FromLatLonStrings(lat, lon));
    double la = 0;
    double lo = 0;
    ASSERT_TRUE(q.ToLatLon(la, lo));
    // The text has three decimals of a minute, so a position can be restored to 0.001 / 60 degrees
    // at best guaranteed by this check.
    EXPECT_NEAR(la, -33.8568, 0.001 / 60 + 1e-6);
    EXPECT_NEAR(lo, 151.2153, 0.001 / 60 + 1e-6);
}

TEST(OrvGeoPoint, FromLatLonStrings_RejectsMalformedTexts) {
    // The longitude text is well formed, so a refusal must come from the latitude text.
    const std::string good = "10" + kDeg + " 30.000' E";
    const std::string kBad[] = {
        "10" + kDeg + " 30.000 N",  // no apostrophe
        "10" + kDeg + " 30.000'",   // no hemisphere letter
        "10 30.000' N",             // no degree sign
        "",
    };
    for (const std::string& bad : kBad) {
        OrvGeoPoint p(5, 5);
        EXPECT_FALSE(p.FromLatLonStrings(UNI::String(bad), UNI::String(good))) << bad;
        EXPECT_EQ(p, OrvGeoPoint(5, 5));
    }
    OrvGeoPoint p(5, 5);
    // This text parses, but 84 degrees is beyond the projection, and the point must again stay as
    // it was.
    EXPECT_FALSE(p.FromLatLonStrings(UNI::String("84" + kDeg + " 0.000' N"), UNI::String(good)));
    EXPECT_EQ(p, OrvGeoPoint(5, 5));
}

// The letter must be present but is not validated: 's', 'w' and 'X' are accepted and give positive
// coordinates.
TEST(OrvGeoPoint, FromLatLonStrings_OnlyExactUpperCaseLetterIsSouthOrWest) {
    struct Case {
        std::string lat, lon;
        double wantLat, wantLon;
    };
    const Case kCases[] = {
        {"10" + kDeg + " 30.000' S", "20" + kDeg + " 15.000' W", -10.5, -20.25},
        {"10" + kDeg + " 30.000' s", "20" + kDeg + " 15.000' w", 10.5, 20.25},
        {"10" + kDeg + " 30.000' X", "20" + kDeg + " 15.000' E", 10.5, 20.25},
    };
    for (const Case& c : kCases) {
        OrvGeoPoint p;
        ASSERT_TRUE(p.FromLatLonStrings(UNI::String(c.lat), UNI::String(c.lon)));
        double lat = 0;
        double lon = 0;
        ASSERT_TRUE(p.ToLatLon(lat, lon));
        EXPECT_NEAR(lat, c.wantLat, 1e-6);
        EXPECT_NEAR(lon, c.wantLon, 1e-6);
    }
}

TEST(OrvGeoPoint, Polyline_RoundTripsOnePoint) {
    OrvGeoPoint p;
    ASSERT_TRUE(p.FromLatLon(38.5, -120.2));
    UNI::String text;
    p.ToPolylineEncoder(text);
    EXPECT_EQ(text.toUtf8(), "_p~iF~ps|U");  // the published format's example first point
    OrvGeoPoint q;
    q.FromPolylineEncoder(text);
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(q.ToLatLon(lat, lon));
    // The polyline format stores steps of 1e-5 degrees, which sets the tolerance.
    EXPECT_NEAR(lat, 38.5, 1e-5);
    EXPECT_NEAR(lon, -120.2, 1e-5);
}

TEST(OrvGeoPoint, Polyline_TinyNegativeValuesRoundTrip) {
    OrvGeoPoint p;
    // Both values are smaller than one step of 1e-5 degrees.
    ASSERT_TRUE(p.FromLatLon(-0.000003, -0.000002));
    UNI::String text;
    p.ToPolylineEncoder(text);
    // Starting a metre off the origin matters: were nothing decoded, the longitude would be about
    // 9e-6 degrees and miss the target by 1.1e-5.
    OrvGeoPoint q(1, 1);
    q.FromPolylineEncoder(text);
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(q.ToLatLon(lat, lon));
    EXPECT_NEAR(lat, -0.000003, 1e-5);
    EXPECT_NEAR(lon, -0.000002, 1e-5);
}

TEST(OrvGeoPoint, Polyline_InvalidInputLeavesPointAndText) {
    // An empty text, a latitude without its longitude, and values that break off before their last
    // character.
    const char* kBad[] = {"", "_p~iF", "_p~i", "~"};
    for (const char* bad : kBad) {
        OrvGeoPoint p(5, 5);
        p.FromPolylineEncoder(UNI::String(bad));
        EXPECT_EQ(p, OrvGeoPoint(5, 5)) << bad;
    }
    // Latitude 85 decodes but lies beyond the projection's limit.
    OrvGeoPoint p(5, 5);
    p.FromPolylineEncoder(
        UNI::String(PolylineEncoder::encode(PolylineEncoder::Points{{85.0, 0.0}})));
    EXPECT_EQ(p, OrvGeoPoint(5, 5));

    UNI::String text("keep");
    // Encoding fails as quietly as decoding: there is no result to test, so the kept text is the
    // sign.
    OrvGeoPoint(0, 18000000).ToPolylineEncoder(text);
    EXPECT_EQ(text.toUtf8(), "keep");
}

TEST(OrvGeoPoint, BearingTo_GivesCoursesAndRefusesCoincidentPoints) {
    struct Case {
        OrvGeoPoint from, to;
        float course;
    };
    // Courses run clockwise from north. From x = 20000000 to -20000000 it is 40000000 m westwards
    // but 40076600 - 40000000 = 76600 m eastwards, so the course is 90.
    const Case kCases[] = {
        {{1000, 500}, {1100, 500}, 90.0f},
        {{1000, 500}, {900, 500}, 270.0f},
        {{0, 0}, {0, 1000}, 0.0f},
        {{0, 0}, {0, -1000}, 180.0f},
        {{0, 0}, {1000, 1000}, 45.0f},
        {{20000000, 0}, {-20000000, 0}, 90.0f},  // east across the 180th meridian
        {{-20000000, 0}, {20000000, 0}, 270.0f},
    };
    for (const Case& c : kCases) {
        float bearing = -5;
        EXPECT_TRUE(c.from.BearingTo(c.to, bearing));
        EXPECT_NEAR(bearing, c.course, 1e-4);
    }
    float bearing = -5;
    EXPECT_FALSE(OrvGeoPoint(3, 4).BearingTo(OrvGeoPoint(3, 4), bearing));
    // Coincident points have no course; the output is set to 0 rather than left at -5.
    EXPECT_EQ(bearing, 0.0f);
}

TEST(OrvGeoPoint, DistanceTo_MeasuresRhumbLines) {
    OrvGeoPoint a;
    OrvGeoPoint b;
    ASSERT_TRUE(a.FromLatLon(0, 10));
    ASSERT_TRUE(b.FromLatLon(1, 10));
    float d = 0;
    ASSERT_TRUE(a.DistanceTo(b, d, DistanceUnit::NauticalMiles));
    // One degree of latitude along a meridian is 60 nautical miles, about 111.136 km in the second
    // unit.
    EXPECT_NEAR(d, 60.0f, 1e-3);
    ASSERT_TRUE(a.DistanceTo(b, d, DistanceUnit::Kilometers));
    EXPECT_NEAR(d, 60.0f * 1.8522700032f, 1e-2);

    ASSERT_TRUE(a.DistanceTo(a, d, DistanceUnit::NauticalMiles));
    // Unlike BearingTo, a distance between coincident points is a valid answer.
    EXPECT_EQ(d, 0.0f);

    // Across the meridian the short way: 76600 m of x at the equator.
    ASSERT_TRUE(OrvGeoPoint(20000000, 0)
                    .DistanceTo(OrvGeoPoint(-20000000, 0), d, DistanceUnit::Kilometers));
    EXPECT_NEAR(d, 76.6f, 0.2f);
}

TEST(OrvGeoPoint, DistanceTo_ReportsUnprojectablePoints) {
    float d = 5;
    EXPECT_FALSE(
        OrvGeoPoint(0, 0).DistanceTo(OrvGeoPoint(0, 18000000), d, DistanceUnit::NauticalMiles));
    // The value tells the failures apart: -1 when a point cannot be turned into degrees, 0 when
    // the navigation maths refuses the degrees.
    EXPECT_EQ(d, -1.0f);
    // Beyond the longitude the navigation maths takes (x wrapped only once).
    EXPECT_FALSE(
        OrvGeoPoint(0, 0).DistanceTo(OrvGeoPoint(70000000, 0), d, DistanceUnit::NauticalMiles));
    EXPECT_EQ(d, 0.0f);
}

TEST(OrvGeoPoint, NonFiniteCoordinates_AreRefusedWithoutUndefinedBehaviour) {
    const OrvGeoPoint nanX(std::nan(""), 0.0);
    float d = 5;
    EXPECT_FALSE(OrvGeoPoint(0, 0).DistanceTo(nanX, d, DistanceUnit::NauticalMiles));
    UNI::String lat;
    UNI::String lon;
    // Neither the result nor the texts are checked. Converting NaN to an integer is undefined in
    // C++, so the call has to avoid it.
    nanX.ToLatLonStrings(lat, lon);  // must not trap under the sanitizers
    OrvGeoPoint out;
    // Target and Middle work on integer metres, so an infinite coordinate must be refused before
    // the conversion.
    EXPECT_FALSE(OrvGeoPoint(HUGE_VAL, 0.0).Target(1000.0f, 0.0f, out));
    EXPECT_FALSE(OrvGeoPoint(0, 0).Middle(OrvGeoPoint(-HUGE_VAL, 0.0), out));
}

TEST(OrvGeoPoint, Target_SailsAlongRhumbLine) {
    OrvGeoPoint start;
    ASSERT_TRUE(start.FromLatLon(10, 20));
    OrvGeoPoint end;
    // Target takes metres: 60 NM are 60 * 1852.27 = 111136 m, and due north they add one degree to
    // latitude 10.
    ASSERT_TRUE(start.Target(OrvGeoPoint::ConvertNMToTrueMeters(60.0f), 0.0f, end));
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(end.ToLatLon(lat, lon));
    EXPECT_NEAR(lat, 11.0, 1e-4);
    EXPECT_NEAR(lon, 20.0, 1e-4);

    // Measured back by the rhumb-line course and distance, within the
    // difference between mean-latitude sailing and the engine's Mercator.
    float d = 0;
    float course = 0;
    ASSERT_TRUE(start.Target(50000.0f, 60.0f, end));
    ASSERT_TRUE(start.DistanceTo(end, d, DistanceUnit::Kilometers));
    ASSERT_TRUE(start.BearingTo(end, course));
    EXPECT_NEAR(d, 50.0f, 0.5f);
    EXPECT_NEAR(course, 60.0f, 0.5f);

    // A course above 360, a negative distance and a start without a valid latitude are refused one
    // by one.
    EXPECT_FALSE(start.Target(1000.0f, 400.0f, end));
    EXPECT_FALSE(start.Target(-1000.0f, 0.0f, end));
    EXPECT_FALSE(OrvGeoPoint(0, 18000000).Target(1000.0f, 0.0f, end));
}

TEST(OrvGeoPoint, Middle_TakesTheShortWayAcrossTheMeridian) {
    OrvGeoPoint a;
    OrvGeoPoint b;
    // The points are 2 degrees apart across the meridian but 358 the other way; a plain mean of
    // the longitudes would give 0.
    ASSERT_TRUE(a.FromLatLon(10, 179));
    ASSERT_TRUE(b.FromLatLon(20, -179));
    OrvGeoPoint m;
    ASSERT_TRUE(a.Middle(b, m));
    double lat = 0;
    double lon = 0;
    ASSERT_TRUE(m.ToLatLon(lat, lon));
    EXPECT_NEAR(lat, 15.0, 1e-4);
    // The navigation maths folds longitudes by 359.999, not 360, so the middle
    // across the meridian lies 0.0005 degrees short of it.
    EXPECT_NEAR(std::fabs(lon), 180.0, 1e-3);

    ASSERT_TRUE(a.FromLatLon(10, 10));
    ASSERT_TRUE(b.FromLatLon(20, 30));
    ASSERT_TRUE(a.Middle(b, m));
    ASSERT_TRUE(m.ToLatLon(lat, lon));
    EXPECT_NEAR(lat, 15.0, 1e-4);
    EXPECT_NEAR(lon, 20.0, 1e-4);

    EXPECT_FALSE(a.Middle(OrvGeoPoint(0, 18000000), m));
}

TEST(OrvGeoPoint, DistanceMultiFactor_ReadsTheCorrectionTable) {
    struct Case {
        double lat;
        float factor;
    };
    // The table is read by the absolute latitude rounded to whole degrees: -60 uses entry 60 and
    // 82.6 uses entry 83.
    const Case kCases[] = {{0, 1.0015f}, {45, 0.7051f}, {-60, 0.4972f}, {82.6, 0.1189f}};
    for (const Case& c : kCases) {
        OrvGeoPoint p;
        ASSERT_TRUE(p.FromLatLon(c.lat, 0));
        float f = 0;
        ASSERT_TRUE(p.DistanceMultiFactor(f));
        EXPECT_FLOAT_EQ(f, c.factor) << c.lat;
    }
    float f = 5;
    EXPECT_FALSE(OrvGeoPoint(0, 18000000).DistanceMultiFactor(f));
    // On failure the factor becomes 0 and does not keep the 5.
    EXPECT_EQ(f, 0.0f);
}

TEST(OrvGeoPoint, AreValidCoords_ChecksTheBands) {
    // Both limits are inclusive. The x limit is the whole world width, not half of it, and the
    // third argument switches that check: 40076601 passes with false.
    EXPECT_TRUE(OrvGeoPoint::AreValidCoords(0, 17779936, true));
    EXPECT_FALSE(OrvGeoPoint::AreValidCoords(0, 17779937, true));
    EXPECT_TRUE(OrvGeoPoint::AreValidCoords(40076600, -17779936, true));
    EXPECT_FALSE(OrvGeoPoint::AreValidCoords(40076601, 0, true));
    EXPECT_TRUE(OrvGeoPoint::AreValidCoords(40076601, 0, false));
    EXPECT_FLOAT_EQ(OrvGeoPoint::ConvertNMToTrueMeters(1.0f), 1852.2700032f);
}

TEST(OrvGeoPoint, IsInsidePolygon_SameForClosedAndOpenRings) {
    const std::vector<OrvGeoPoint> open = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<OrvGeoPoint> closed = open;
    // The closed ring repeats its first point, which adds an edge of zero length that must not
    // change the answer.
    closed.push_back(open.front());
    struct Case {
        OrvGeoPoint p;
        bool inside;
    };
    const Case kCases[] = {{{5, 5}, true}, {{15, 5}, false}, {{-1, 5}, false}, {{5, 11}, false}};
    for (const Case& c : kCases) {
        EXPECT_EQ(c.p.IsInsidePolygon(open), c.inside);
        EXPECT_EQ(c.p.IsInsidePolygon(closed), c.inside);
    }
    // One point encloses nothing, not even itself.
    EXPECT_FALSE(OrvGeoPoint(0, 0).IsInsidePolygon({{0, 0}}));
}

TEST(OrvGeoPoint, ToProjectionOnLineSegment_FindsTheFoot) {
    OrvGeoPoint foot;
    ASSERT_TRUE(OrvGeoPoint(5, 5).ToProjectionOnLineSegment({0, 0}, {10, 0}, foot));
    EXPECT_NEAR(foot.x, 5, 1e-9);
    EXPECT_NEAR(foot.y, 0, 1e-9);
    // The foot lies at (0 * 10 + 10 * 10) / 200 = 0.5 of the diagonal, which is (5, 5).
    ASSERT_TRUE(OrvGeoPoint(0, 10).ToProjectionOnLineSegment({0, 0}, {10, 10}, foot));
    EXPECT_NEAR(foot.x, 5, 1e-9);
    EXPECT_NEAR(foot.y, 5, 1e-9);
    // The foot would be at x = 15, past the end at 10, and is refused rather than clamped to the
    // end point.
    EXPECT_FALSE(OrvGeoPoint(15, 5).ToProjectionOnLineSegment({0, 0}, {10, 0}, foot));

    OrvGeoPoint up;
    OrvGeoPoint down;
    // A vertical segment has no finite slope. The foot must be exact and the same whichever end
    // comes first.
    ASSERT_TRUE(OrvGeoPoint(3, 4).ToProjectionOnLineSegment({0, 0}, {0, 10}, up));
    ASSERT_TRUE(OrvGeoPoint(3, 4).ToProjectionOnLineSegment({0, 10}, {0, 0}, down));
    EXPECT_EQ(up, OrvGeoPoint(0, 4));
    EXPECT_EQ(down, up);
    EXPECT_FALSE(OrvGeoPoint(3, 11).ToProjectionOnLineSegment({0, 10}, {0, 0}, down));
}

TEST(OrvGeoPoint, Comparison_OrdersByYThenX) {
    // The smaller y wins although its x is larger.
    EXPECT_TRUE(OrvGeoPoint(9, 1) < OrvGeoPoint(0, 2));
    EXPECT_TRUE(OrvGeoPoint(1, 2) < OrvGeoPoint(2, 2));
    EXPECT_TRUE(OrvGeoPoint(2, 2) > OrvGeoPoint(1, 2));
    EXPECT_TRUE(OrvGeoPoint(2, 2) <= OrvGeoPoint(2, 2));
    EXPECT_TRUE(OrvGeoPoint(2, 2) >= OrvGeoPoint(2, 2));
    EXPECT_FALSE(OrvGeoPoint(2, 2) != OrvGeoPoint(2, 2));
    OrvGeoPoint p;
    // 1.5 and 2.5 are exact as floats, so the comparison with doubles can be exact.
    EXPECT_TRUE(p.SetCoords(1.5f, 2.5f));
    EXPECT_EQ(p, OrvGeoPoint(1.5, 2.5));
}

}  // namespace
}  // namespace Orvane
