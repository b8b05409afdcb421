/*
 * Pins the navigation functions to worked values, from angle wrapping and the projection to
 * bearings, distances, dead reckoning and travel time. The larger tests walk a table of inputs,
 * statuses and results, and several start their outputs at a marker such as -1 or 7, so that a
 * zero expected on an error must have been written by the call. ToMeters builds plane points
 * through qz_DegrToMeter, so expected points carry the same truncation to whole metres as the
 * results they are compared with.
 */
#include "engine/chartlib/util/qz_nav_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// NaN makes every ordered comparison false, so a check of the form x < low or x > high lets it
// pass; the cases using it demand an error.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Uses EXPECT because a fatal gtest assertion needs a function returning void. A refused latitude
// fails the test but still hands a point back.
QZ_MeterPoint ToMeters(double lat, double lon) {
    const QZ_GeoPoint g{lat, lon};
    QZ_MeterPoint m{};
    EXPECT_EQ(qz_DegrToMeter(&g, &m), QZ_OK);
    return m;
}

TEST(QzAngles, RoundCoangleAndAllAround_WrapIntoTheirRanges) {
    // 360 - 359.999 leaves 0.001, so a full circle does not come back as 0.
    EXPECT_NEAR(qz_RoundTo360(360.0), 0.001, 1e-9);  // the modulus is 359.999
    EXPECT_NEAR(qz_RoundTo360(-0.5), 359.499, 1e-9);
    EXPECT_DOUBLE_EQ(qz_Coangle(190.0), -170.0);
    EXPECT_DOUBLE_EQ(qz_Coangle(-190.0), 170.0);
    EXPECT_DOUBLE_EQ(qz_Coangle(540.0), 180.0);
    // Both ends of 0..40076600 name the same meridian: a negative multiple leaves remainder 0 and
    // is still raised by one circumference, the positive one stays at 0.
    EXPECT_EQ(qz_AllAround(-40076600), 40076600);
    EXPECT_EQ(qz_AllAround(40076600), 0);
    EXPECT_EQ(qz_AllAround(-1), 40076599);
    // The magnitude of INT32_MIN does not fit in int32_t, hence the 64-bit remainder: 2147483648 %
    // 40076600 = 23423848, which gives 16652752.
    EXPECT_EQ(qz_AllAround(INT32_MIN), 40076600 - static_cast<int32_t>(2147483648LL % 40076600));
    EXPECT_NEAR(qz_MagHead(10.0, 20.0), 349.999f, 1e-3);
    EXPECT_NEAR(qz_TrueHead(350.0, 20.0), 10.001f, 1e-3);
}

TEST(QzConversions, DegreesAndMetres_RoundTripWithinTheValidBand) {
    for (double lat = -83.0; lat <= 83.0; lat += 0.5) {
        const QZ_GeoPoint g{lat, lat * 2.0};
        double x = 0.0;
        double y = 0.0;
        ASSERT_EQ(qz_DegrToMeterDouble(&g, &x, &y), QZ_OK);
        QZ_GeoPoint back{};
        ASSERT_EQ(qz_MeterToDegrDouble(&back, x, y), QZ_OK) << lat;
        EXPECT_NEAR(back.latitude, lat, 1e-8);
        EXPECT_NEAR(back.longitude, lat * 2.0, 1e-9);
    }
    double x = 0.0;
    double y = 0.0;
    // At 83 degrees y lies about 0.03 m below QZ_MAX_Y_M. The unrounded value is therefore
    // accepted on the way back, while 17779936 itself is refused in the next test.
    const QZ_GeoPoint at83{83.0, 180.0};
    qz_DegrToMeterDouble(&at83, &x, &y);
    EXPECT_NEAR(y, 17779935.97, 0.01);
    EXPECT_DOUBLE_EQ(x, 20038300.0);
}

TEST(QzConversions, MeterToDegr_WrapsXOnceAndRefusesPolarY) {
    QZ_GeoPoint g{5.0, 5.0};
    // One metre past the half world wraps to x = -20038299, about -179.999991 degrees; the second
    // check narrows the tolerance of the first.
    const QZ_MeterPoint east{20038301, 0};
    EXPECT_EQ(qz_MeterToDegr(&east, &g), QZ_OK);
    EXPECT_NEAR(g.longitude, -179.99999, 1e-4);
    EXPECT_LT(g.longitude, -179.9999);
    EXPECT_EQ(g.latitude, 0.0);  // y = 0 is exactly the equator
    const QZ_MeterPoint polar{0, 17779936};
    EXPECT_EQ(qz_MeterToDegr(&polar, &g), QZ_ERR_LATITUDE);
    EXPECT_EQ(g.latitude, 0.0);
    EXPECT_EQ(qz_MeterToDegrDouble(&g, 0.0, kNaN), QZ_ERR_LATITUDE);
}

TEST(QzConversions, DegrToMeter_RefusesLatitudeAndSaturatesHugeLongitude) {
    struct Case {
        double lat;
        double lon;
        uint32_t status;
        int32_t x;
        int32_t y;
    };
    // A refused latitude clears x too, even beside a usable longitude. For 1e12 degrees x would be
    // near 1.1e17 m, and converting such a double to int32_t is undefined in C++, so the value has
    // to be clamped first.
    const Case cases[] = {
        {84.0, 10.0, QZ_ERR_LATITUDE, 0, 0},
        {-83.5, 0.0, QZ_ERR_LATITUDE, 0, 0},
        {kNaN, 0.0, QZ_ERR_LATITUDE, 0, 0},
        {0.0, 1e12, QZ_OK, INT32_MAX, 0},  // longitudes are not range-checked
        {0.0, -1e12, QZ_OK, INT32_MIN, 0},
        {0.0, 90.0, QZ_OK, 10019150, 0},
    };
    for (const Case& c : cases) {
        const QZ_GeoPoint g{c.lat, c.lon};
        QZ_MeterPoint m{7, 7};
        EXPECT_EQ(qz_DegrToMeter(&g, &m), c.status) << c.lat << "," << c.lon;
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.y, c.y);
    }
}

TEST(QzConversions, Sexagesimal_ConvertsBothWaysAndChecksParts) {
    // Longitude -20.25 is x = -2254308.75 and loses 0.75 m to truncation, about 0.0004 minutes,
    // which the tolerance on the minutes absorbs.
    const QZ_MeterPoint p = ToMeters(10.5, -20.25);
    QZ_SexaPoint s{};
    ASSERT_EQ(qz_MetersToGeographic(&p, &s), QZ_OK);
    EXPECT_EQ(s.latDegrees, 10.0f);
    EXPECT_NEAR(s.latMinutes, 30.0f, 1e-3);
    EXPECT_EQ(s.lonDegrees, -20.0f);
    EXPECT_NEAR(s.lonMinutes, -15.0f, 1e-3);
    EXPECT_EQ(s.latSeconds, 0.0f);

    // A refused point leaves this output as it was, unlike qz_DegrToMeter, which clears its
    // result.
    QZ_SexaPoint untouched{1, 2, 3, 4, 5, 6};
    const QZ_MeterPoint polar{0, -17779936};
    EXPECT_EQ(qz_MetersToGeographic(&polar, &untouched), QZ_ERR_LATITUDE);
    EXPECT_EQ(untouched.latDegrees, 1.0f);

    struct Case {
        QZ_SexaPoint sexa;
        uint32_t status;
    };
    // Minutes and seconds must stay below 60 in magnitude with either sign, and the status tells
    // which coordinate was at fault.
    const Case cases[] = {
        {{10, 30, 0, -20, -15, 0}, QZ_OK},        {{10, 60, 0, 0, 0, 0}, QZ_ERR_LATITUDE},
        {{10, 0, -60, 0, 0, 0}, QZ_ERR_LATITUDE}, {{10, 0, 0, 0, 0, 60}, QZ_ERR_LONGITUDE},
        {{84, 0, 0, 0, 0, 0}, QZ_ERR_LATITUDE},
    };
    for (const Case& c : cases) {
        QZ_MeterPoint m{};
        EXPECT_EQ(qz_GeographicToMeters(&m, &c.sexa), c.status);
    }
    QZ_MeterPoint m{};
    const QZ_SexaPoint sexa{10, 30, 0, -20, -15, 0};
    qz_GeographicToMeters(&m, &sexa);
    EXPECT_EQ(m.x, p.x);
    EXPECT_EQ(m.y, p.y);
}

TEST(QzConversions, SessToDecmDistCorrectionExpOfTwo) {
    double v = 1.0;
    // The sign of the degrees applies to the whole angle here, whereas the parts of a QZ_SexaPoint
    // each carry their own.
    EXPECT_EQ(qz_SessToDecm(-10, 30, 0, &v), QZ_OK);
    EXPECT_DOUBLE_EQ(v, -10.5);
    EXPECT_EQ(qz_SessToDecm(360, 1, 0, &v), QZ_ERR_ANGLE);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(qz_SessToDecm(360, 0, 0, &v), QZ_OK);
    EXPECT_EQ(qz_SessToDecm(10, 60, 0, &v), QZ_ERR_ANGLE);
    EXPECT_EQ(qz_SessToDecm(INT32_MIN, 0, 0, &v), QZ_ERR_ANGLE);

    float f = 1.0f;
    // The sign is dropped and the latitude rounded to a whole degree: 30.4 reads the entry for 30,
    // -30.5 the one for 31.
    EXPECT_EQ(qz_DistCorrection(&f, 30.4), QZ_OK);
    EXPECT_FLOAT_EQ(f, 0.8653f);
    qz_DistCorrection(&f, -30.5);
    EXPECT_FLOAT_EQ(f, 0.8563f);
    qz_DistCorrection(&f, 83.0);
    EXPECT_FLOAT_EQ(f, 0.1189f);
    EXPECT_EQ(qz_DistCorrection(&f, 83.1), QZ_ERR_LATITUDE);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(qz_DistCorrection(&f, kNaN), QZ_ERR_LATITUDE);

    // 3 and 6 lie midway between two powers of two and take the upper exponent, while 5 is nearer
    // to 4 and gives 2.
    const std::pair<int32_t, int32_t> exps[] = {{0, 0}, {-5, 0}, {1, 0},    {3, 2},
                                                {5, 2}, {6, 3},  {1024, 10}};
    for (const auto& [n, e] : exps) {
        int32_t out = -1;
        EXPECT_EQ(qz_ExpOfTwo(n, &out), QZ_OK);
        EXPECT_EQ(out, e) << n;
    }
}

TEST(QzConversions, Units_MultiplyWithFlagZeroAndDivideOtherwise) {
    EXPECT_DOUBLE_EQ(qz_FeetMeters(0, 1.0), 3.280839895);
    EXPECT_DOUBLE_EQ(qz_FeetMeters(1, 3.280839895), 1.0);
    EXPECT_DOUBLE_EQ(qz_FathomsMeters(0, 2.0), 2.0 * 0.5468066491666667);
    EXPECT_DOUBLE_EQ(qz_FathomsMeters(7, 0.5468066491666667), 1.0);
    EXPECT_DOUBLE_EQ(qz_NMilesKilometers(0, 1.0), 1.8522700032);
    EXPECT_DOUBLE_EQ(qz_NMilesKilometers(1, 1.8522700032), 1.0);
    EXPECT_DOUBLE_EQ(qz_NMilesTMiles(0, 1.0), 1.1511900425);
    EXPECT_DOUBLE_EQ(qz_LitersGallons(0, 1.0), 3.78501);
    EXPECT_DOUBLE_EQ(qz_LitersGallons(1, 3.78501), 1.0);
}

TEST(QzBearings, RouteAngle_CoversQuadrantsDateLineAndErrors) {
    struct Case {
        QZ_MeterPoint from;
        QZ_MeterPoint to;
        uint32_t status;
        float bearing;
    };
    // From -20000000 to 20000000 the direct difference is 40000000 m, more than half the world.
    // Taking off 40076600 leaves -76600, so the route runs west. The last two rows are one metre
    // past the limits of x and y.
    const Case cases[] = {
        {{0, 0}, {0, 0}, QZ_WARN_SAME_POINT, 0.0f},
        {{-20000000, 0}, {20000000, 0}, QZ_OK, 270.0f},  // shorter way, west
        {{20000000, 0}, {-20000000, 0}, QZ_OK, 90.0f},
        {{0, 0}, {0, 10000}, QZ_OK, 0.0f},
        {{0, 0}, {10000, 0}, QZ_OK, 90.0f},
        {{0, 0}, {0, -10}, QZ_OK, 180.0f},
        {{0, 0}, {-10, 10}, QZ_OK, 315.0f},
        {{0, 0}, {10, -10}, QZ_OK, 135.0f},
        {{0, 0}, {20038301, 0}, QZ_ERR_POINT, 0.0f},
        {{0, 17779937}, {0, 0}, QZ_ERR_POINT, 0.0f},
    };
    for (const Case& c : cases) {
        float bearing = -1.0f;
        EXPECT_EQ(qz_RouteAngle(&c.from, &c.to, &bearing), c.status);
        EXPECT_NEAR(bearing, c.bearing, 1e-3) << c.to.x << "," << c.to.y;
    }
    float bearing = -1.0f;
    const QZ_GeoPoint a{0, 0};
    const QZ_GeoPoint b{1, 0};
    EXPECT_EQ(qz_GeoRouteAngle(&a, &b, &bearing), QZ_OK);
    EXPECT_NEAR(bearing, 0.0f, 1e-3);
    const QZ_GeoPoint polar{84, 0};
    EXPECT_EQ(qz_GeoRouteAngle(&a, &polar, &bearing), QZ_ERR_LATITUDE);
}

TEST(QzDistances, CalcDistance_UsesLatitudeOrDepartureAndChecksInputs) {
    struct Case {
        QZ_GeoPoint from;
        QZ_GeoPoint to;
        double bearing;
        uint32_t status;
        float range;
    };
    // One degree of latitude is 60 NM. Due east both the latitude difference and the cosine of the
    // bearing are zero, so the range has to come from the departure: 2 degrees at latitude 60 are
    // 2 * 60 * cos(60) = 60 NM.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 0.0, QZ_OK, 60.0f},
        {{0, 0}, {0, 1}, 90.0, QZ_OK, 60.0f},
        {{60, 0}, {60, 2}, 90.0, QZ_OK, 60.0f},         // departure shrinks with latitude
        {{0, 179.5}, {0, -179.5}, 90.0, QZ_OK, 60.0f},  // across the date line
        {{84, 0}, {0, 0}, 0.0, QZ_ERR_LATITUDE, 0.0f},
        {{0, 181}, {0, 0}, 0.0, QZ_ERR_LONGITUDE, 0.0f},
        {{0, 0}, {1, 0}, 361.0, QZ_ERR_ANGLE, 0.0f},
    };
    for (const Case& c : cases) {
        float range = -1.0f;
        EXPECT_EQ(qz_CalcDistance(&c.from, &c.to, &range, c.bearing), c.status);
        EXPECT_NEAR(range, c.range, 1e-3);
    }
}

TEST(QzDistances, CalcRngBrg_AppliesVariationAndPassesErrors) {
    const QZ_MeterPoint a = ToMeters(0, 0);
    const QZ_MeterPoint b = ToMeters(0, 1);
    QZ_RangeBearing rb{};
    // The variation is subtracted from the true bearing: 90 - 10 = 80.
    EXPECT_EQ(qz_CalcRngBrg(&a, &b, &rb, 10.0), QZ_OK);
    EXPECT_NEAR(rb.rangeNm, 60.0f, 0.01f);
    EXPECT_NEAR(rb.bearingDeg, 80.0f, 0.01f);
    const QZ_MeterPoint west = ToMeters(0, 179.5);
    const QZ_MeterPoint east = ToMeters(0, -179.5);
    EXPECT_EQ(qz_CalcRngBrg(&west, &east, &rb, 0.0), QZ_OK);
    EXPECT_NEAR(rb.rangeNm, 60.0f, 0.1f);
    EXPECT_NEAR(rb.bearingDeg, 90.0f, 0.01f);
    EXPECT_EQ(qz_CalcRngBrg(&a, &b, &rb, 361.0), QZ_ERR_ANGLE);
    const QZ_MeterPoint bad{30000000, 0};
    EXPECT_EQ(qz_CalcRngBrg(&a, &bad, &rb, 0.0), QZ_ERR_POINT);
}

TEST(QzTargets, PolarToGeographic_SailsTheRhumbLine) {
    struct Case {
        float distance;
        float bearing;
        double lat;
        double lon;
    };
    // 84.8528 is 60 * sqrt(2), so each diagonal covers one degree on both axes. The 400 m
    // tolerance is about 0.2 NM, while a wrong quadrant would miss by more than 100 km.
    const Case cases[] = {
        {60, 0, 1, 0},
        {60, 360, 1, 0},
        {60, 90, 0, 1},
        {60, 180, -1, 0},
        {60, 270, 0, -1},
        // Negative bearings name the same directions as bearing + 360.
        {60, -90, 0, -1},
        {60, -180, -1, 0},
        {60, -270, 0, 1},
        {60, -360, 1, 0},
        {84.8528f, -135, -1, -1},
        {84.8528f, 225, -1, -1},
        {84.8528f, -45, 1, -1},
        {84.8528f, -315, 1, 1},
    };
    const QZ_MeterPoint origin{0, 0};
    for (const Case& c : cases) {
        QZ_MeterPoint out{};
        EXPECT_EQ(qz_PolarToGeographic(origin, &out, c.distance, c.bearing), QZ_OK) << c.bearing;
        const QZ_MeterPoint expected = ToMeters(c.lat, c.lon);
        EXPECT_NEAR(out.x, expected.x, 400) << c.bearing;
        EXPECT_NEAR(out.y, expected.y, 400) << c.bearing;
    }
    QZ_MeterPoint out{};
    // Each of these calls breaks one limit, and for the origin y and x are told apart as latitude
    // and longitude.
    EXPECT_EQ(qz_PolarToGeographic(origin, &out, -1.0f, 0.0f), QZ_ERR_DISTANCE);
    EXPECT_EQ(qz_PolarToGeographic(origin, &out, 21601.0f, 0.0f), QZ_ERR_DISTANCE);
    EXPECT_EQ(qz_PolarToGeographic(origin, &out, 1.0f, 361.0f), QZ_ERR_ANGLE);
    EXPECT_EQ(qz_PolarToGeographic({0, 17779937}, &out, 1.0f, 0.0f), QZ_ERR_LATITUDE);
    EXPECT_EQ(qz_PolarToGeographic({20038301, 0}, &out, 1.0f, 0.0f), QZ_ERR_LONGITUDE);
    // Past the date line the longitude comes back on the other side.
    const QZ_MeterPoint nearLine = ToMeters(0, 179.5);
    EXPECT_EQ(qz_PolarToGeographic(nearLine, &out, 60.0f, 90.0f), QZ_OK);
    EXPECT_NEAR(out.x, ToMeters(0, -179.5).x, 2);
}

TEST(QzTargets, CenteredSquareAndMiddles) {
    const QZ_MeterPoint centre{0, 0};
    QZ_MeterPoint sw{};
    QZ_MeterPoint ne{};
    EXPECT_EQ(qz_CenteredSquare(&centre, &sw, &ne, 60.0), QZ_OK);
    // 60 NM is one degree and the centre converts to exactly 0 degrees, so the corners must fall
    // on the same whole metre.
    EXPECT_EQ(sw.x, ToMeters(-1, -1).x);
    EXPECT_EQ(sw.y, ToMeters(-1, -1).y);
    EXPECT_EQ(ne.x, ToMeters(1, 1).x);
    EXPECT_EQ(ne.y, ToMeters(1, 1).y);
    EXPECT_EQ(qz_CenteredSquare(&centre, &sw, &ne, -1.0), QZ_ERR_DISTANCE);
    // This centre is 936 m below the y limit, so a corner ten degrees further north leaves the
    // valid band.
    const QZ_MeterPoint north{0, 17779000};
    EXPECT_EQ(qz_CenteredSquare(&north, &sw, &ne, 600.0), QZ_ERR_LATITUDE);

    QZ_GeoPoint mid{};
    const QZ_GeoPoint a{10, 10};
    const QZ_GeoPoint b{20, 20};
    EXPECT_EQ(qz_MiddlePosition(&a, &b, &mid), QZ_OK);
    EXPECT_DOUBLE_EQ(mid.latitude, 15.0);
    EXPECT_DOUBLE_EQ(mid.longitude, 15.0);
    const QZ_GeoPoint w{0, 170};
    const QZ_GeoPoint e{0, -170};
    EXPECT_EQ(qz_MiddlePosition(&w, &e, &mid), QZ_OK);
    // A plain mean of 170 and -170 would be 0, on the opposite side of the earth. fabs is needed
    // because 180 and -180 are the same meridian.
    EXPECT_NEAR(std::fabs(mid.longitude), 180.0, 0.01);  // across the date line
    const QZ_GeoPoint polar{84, 0};
    const QZ_GeoPoint far{0, 181};
    EXPECT_EQ(qz_MiddlePosition(&polar, &a, &mid), QZ_ERR_LATITUDE);
    EXPECT_EQ(qz_MiddlePosition(&far, &a, &mid), QZ_ERR_LONGITUDE);

    const QZ_MeterPoint pa = ToMeters(10, 10);
    const QZ_MeterPoint pb = ToMeters(20, 20);
    QZ_MeterPoint pm{};
    // The middle is taken in degrees: Mercator y grows faster than latitude, so the mean of both y
    // values would lie several kilometres too far north.
    EXPECT_EQ(qz_MiddleMMPosition(&pa, &pb, &pm), QZ_OK);
    EXPECT_NEAR(pm.x, ToMeters(15, 15).x, 2);  // the inputs were truncated to whole metres
    EXPECT_NEAR(pm.y, ToMeters(15, 15).y, 2);
    const QZ_MeterPoint polarM{0, 17779936};
    EXPECT_EQ(qz_MiddleMMPosition(&pa, &polarM, &pm), QZ_ERR_LATITUDE);
}

TEST(QzTimes, CalcTimeToGo_SplitsHoursMinutesSeconds) {
    struct Case {
        float distance;
        double speed;
        uint32_t status;
        int64_t hours;
        int minutes;
        int seconds;
    };
    // 10 NM at 4 knots take 2.5 hours, and the sign of the speed is ignored. 1 NM at 7 knots takes
    // 514.3 s, or 8 min 34 s. A speed warning leaves zeros, but the distance warning still
    // delivers its hours.
    const Case cases[] = {
        {10.0f, 4.0, QZ_OK, 2, 30, 0},
        {10.0f, -4.0, QZ_OK, 2, 30, 0},
        {1.0f, 7.0, QZ_OK, 0, 8, 34},
        {0.0f, 4.0, QZ_OK, 0, 0, 0},
        {10.0f, 0.05, QZ_WARN_SPEED, 0, 0, 0},
        {-1.0f, 4.0, QZ_ERR_DISTANCE, 0, 0, 0},
        {static_cast<float>(kNaN), 4.0, QZ_ERR_DISTANCE, 0, 0, 0},
        {21610.0f, 10.0, QZ_WARN_FAR, 2161, 0, 0},
    };
    for (const Case& c : cases) {
        QZ_TimeToGo t{9, 9, 9};
        EXPECT_EQ(qz_CalcTimeToGo(c.distance, &t, c.speed), c.status) << c.distance;
        EXPECT_EQ(t.hours, c.hours);
        EXPECT_EQ(t.minutes, c.minutes);
        EXPECT_EQ(t.seconds, c.seconds);
    }
}

TEST(QzTimes, DieselConsumption_ChecksDistanceAndFactor) {
    double out = -1.0;
    EXPECT_EQ(qz_DieselConsumption(&out, 100.0, 10.0, 5.0), QZ_OK);
    EXPECT_DOUBLE_EQ(out, 10.0);
    EXPECT_EQ(qz_DieselConsumption(&out, -1.0, 10.0, 5.0), QZ_ERR_DISTANCE);
    // out still held 10.0 from the successful call, so this shows that the refusal cleared it.
    EXPECT_EQ(out, 0.0);
    EXPECT_EQ(qz_DieselConsumption(&out, 100.0, 10.0, 0.0), QZ_ERR_FACTOR);
    EXPECT_EQ(qz_DieselConsumption(&out, 100.0, 0.0, 5.0), QZ_WARN_SPEED);
    EXPECT_EQ(qz_DieselConsumption(&out, 30000.0, 10.0, 5.0), QZ_WARN_FAR);
}

}  // namespace
