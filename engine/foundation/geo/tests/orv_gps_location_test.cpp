/*
 * Checks how a position fix marks missing values, turns its bearing into semicircles and back, and
 * writes and reads its time stamp as text. The tests use freshly built fixes, and the text test
 * feeds the written string to the parser to show that both agree.
 */
#include "engine/foundation/geo/orv_gps_location.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {
namespace {

TEST(OrvGPSLocation, Default_HoldsNoValues) {
    const OrvGPSLocation fix;
    EXPECT_EQ(fix.latitude, OrvGPSLocation::kInvalidCoord);
    EXPECT_EQ(fix.longitude, -1.0);
    EXPECT_EQ(fix.altitude, 0.0);
    EXPECT_FALSE(fix.hasBearing());
    EXPECT_FALSE(fix.hasSpeed());
    EXPECT_FALSE(fix.hasAccuracy());
    EXPECT_EQ(fix.verticalAccuracy, -1.0);
    OrvGPSLocation set;
    // Zero is a real bearing and a real speed, so it must count as present; a fresh fix reports
    // neither.
    set.bearing = 0;
    set.speed = 0;
    set.accuracy = 3;
    EXPECT_TRUE(set.hasBearing());
    EXPECT_TRUE(set.hasSpeed());
    EXPECT_TRUE(set.hasAccuracy());
}

TEST(OrvGPSLocation, BearingSemicircles_MapIntoPlusMinus180) {
    struct Case {
        double bearing;
        int want;
    };
    // A half turn is 2^31. 270 wraps to -90, and -90 / 180 × 2^31 = -1073741824; 450 wraps to 90.
    const Case kCases[] = {
        {270, -1073741824}, {450, 1073741824},  {90, 1073741824}, {0, 0},
        {-90, -1073741824}, {-270, 1073741824}, {180, INT_MAX},  // +180 saturates instead of
                                                                 // overflowing
    };
    for (const Case& c : kCases) {
        OrvGPSLocation fix;
        fix.bearing = c.bearing;
        EXPECT_EQ(fix.bearingToSemiCircles(), c.want) << c.bearing;
    }
    OrvGPSLocation fix;
    fix.bearingFromSemiCircles(-1073741824);
    // Reading back gives -90 first, and 360 is added so that the bearing is not negative.
    EXPECT_EQ(fix.bearing, 270.0);
    fix.bearingFromSemiCircles(1073741824);
    EXPECT_EQ(fix.bearing, 90.0);
}

TEST(OrvGPSLocation, TimeStampText_WritesIsoWithMilliseconds) {
    OrvGPSLocation fix;
    fix.timeStamp = Velmarsh::UTL::DateTime(2024, 3, 5, 7, 8, 9, 10);
    UNI::String text("old");
    fix.timeStampToString(text);
    EXPECT_EQ(text.toUtf8(), "2024-03-05T07:08:09.010Z");

    OrvGPSLocation back;
    ASSERT_TRUE(back.timeStampFromString(text));
    EXPECT_EQ(back.timeStamp, fix.timeStamp);
    // Text without the T, milliseconds and Z is refused, and the earlier time stamp stays.
    EXPECT_FALSE(back.timeStampFromString(UNI::String("2024-03-05 07:08:09")));
    EXPECT_EQ(back.timeStamp, fix.timeStamp);
}

}  // namespace
}  // namespace Orvane
