#include "app/tracks/track_console_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/userdata/orvi_item_app_track.h"

// The recording track's console values from its points, in nautical miles
// and knots (the engine's default length unit).
namespace {

OrviTrackPoint At(std::int32_t x, double seconds, bool afterPause = false) {
    OrviTrackPoint p;
    p.position = {x, 0};
    p.time = seconds;
    p.afterPause = afterPause;
    return p;
}

std::string Text(const brisel::TrackConsoleValues& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? "(none)" : it->second.getStringValueForKey(0).value_or("(no data)");
}

TEST(TrackConsoleValues, NoPointsNoValues) {
    EXPECT_TRUE(brisel::TrackConsoleValuesForPoints({}).empty());
}

TEST(TrackConsoleValues, OnePointHasNoDistanceNoTimeAndNoCourse) {
    const auto values = brisel::TrackConsoleValuesForPoints({At(0, 0)});
    EXPECT_EQ(Text(values, "key_Total_Distance"), "0.0");
    EXPECT_EQ(Text(values, "key_LastPointSpeed"), "0.0");
    EXPECT_EQ(Text(values, "key_TotalDuration"), "0");
    EXPECT_EQ(values.count("key_LastPointHeading"), 0U);
}

// Along the equator a Mercator metre is a metre: 1852 m in ten minutes is
// 6 knots, then 3704 m in ten minutes 12 knots, a pause, and the stretch to
// the first point after it counts neither distance nor time.
TEST(TrackConsoleValues, SpeedsDistanceTimeAndCourseOverTheStretches) {
    const std::vector<OrviTrackPoint> points = {At(0, 0), At(1852, 600), At(5556, 1200),
                                                At(20000, 5000, true)};
    const auto values = brisel::TrackConsoleValuesForPoints(points);
    EXPECT_EQ(Text(values, "key_Total_Distance"), "3.0");
    EXPECT_EQ(Text(values, "key_MaxSpeed"), "12.0");
    EXPECT_EQ(Text(values, "key_AvgSpeed"), "9.0");
    EXPECT_EQ(Text(values, "key_LastPointSpeed"), "0.0");  // stopped by the pause
    EXPECT_EQ(Text(values, "key_TotalDuration"), "1200");
    EXPECT_EQ(Text(values, "key_LastPointHeading"), "90");
    const OrviTrackInfoData& max = values.at("key_MaxSpeed");
    EXPECT_EQ(max.getType(), 1);
    EXPECT_EQ(max.getStringValueForKey(1), "12");
    EXPECT_EQ(max.getStringValueForKey(2), "0");
    EXPECT_EQ(max.getStringValueForKey(3), "kn");
    EXPECT_EQ(values.at("key_Total_Distance").getStringValueForKey(3), "NM");
    // Twenty minutes: no hours, no days.
    const OrviTrackInfoData& time = values.at("key_TotalDuration");
    EXPECT_EQ(time.getType(), 4);
    EXPECT_EQ(time.getStringValueForKey(7), "");
    EXPECT_EQ(time.getStringValueForKey(8), "20");
    EXPECT_EQ(time.getStringValueForKey(9), "0");
}

TEST(TrackConsoleValues, LongDurationsCarryHoursAndDays) {
    const OrviTrackInfoData d = brisel::TrackDurationValue(26 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(d.getStringValueForKey(6), "1");
    EXPECT_EQ(d.getStringValueForKey(7), "2");
    EXPECT_EQ(d.getStringValueForKey(8), "5");
    EXPECT_EQ(d.getStringValueForKey(9), "7");
}

}  // namespace
