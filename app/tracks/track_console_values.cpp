/*
 * Turns a track's points into the texts the consoles show. TrackConsoleValuesForPoints walks the
 * points in neighbouring pairs, adds up distance and time and keeps the last speed, the greatest
 * speed and the last valid course. It reckons in nautical miles and knots throughout and converts
 * to the engine's unit only when it fills the result. TrackMeasuredValue and TrackDurationValue
 * then split each number into numbered pieces of text.
 */
#include "app/tracks/track_console_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_track.h"

namespace brisel {
namespace {

// The kinds the consoles tell apart.
constexpr int kSpeedKind = 1;
constexpr int kDistanceKind = 2;
constexpr int kDurationKind = 4;
constexpr int kAngleKind = 7;

// One factor serves both distances and speeds, because a knot is one nautical mile an hour.
struct LengthUnit {
    double perNauticalMile;
    const char* distance;
    const char* speed;
};

LengthUnit EngineLengthUnit() {
    switch (Quenmar::integerParameter("lengthUnit", 2)) {
        case 1:
            return {1.852, "km", "km/h"};
        case 3:
            return {1.1507794, "mi", "mph"};
        default:
            return {1.0, "NM", "kn"};
    }
}

}  // namespace

OrviTrackInfoData TrackMeasuredValue(int kind, double value, const std::string& unit) {
    // Rounding to tenths comes first, so that the text and its pieces agree: 9.96 becomes 100
    // tenths, hence "10.0", "10" and "0". Negative values count as 0.
    const long tenths = std::lround(std::max(0.0, value) * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%ld.%ld", tenths / 10, tenths % 10);
    return OrviTrackInfoData(kind, {{0, text},
                                    {1, std::to_string(tenths / 10)},
                                    {2, std::to_string(tenths % 10)},
                                    {3, unit},
                                    {10, text}});
}

OrviTrackInfoData TrackDurationValue(double seconds) {
    // Part seconds are dropped and negative durations become 0. For example 90061 seconds give 1
    // day, 1 hour, 1 minute and 1 second.
    const auto total = static_cast<std::int64_t>(std::max(0.0, std::floor(seconds)));
    const std::int64_t days = total / 86400;
    const std::int64_t hours = total / 3600 % 24;
    std::map<int, std::string> pieces{{0, std::to_string(total)},
                                      {8, std::to_string(total / 60 % 60)},
                                      {9, std::to_string(total % 60)},
                                      {10, std::to_string(total)}};
    if (days > 0) pieces[6] = std::to_string(days);
    // Once there are days the hours are written even when they are 0: 86400 seconds give "1" and
    // "0".
    if (days > 0 || hours > 0) pieces[7] = std::to_string(hours);
    return OrviTrackInfoData(kDurationKind, std::move(pieces));
}

TrackConsoleValues TrackConsoleValuesForPoints(const std::vector<OrviTrackPoint>& points) {
    if (points.empty()) return {};
    const LengthUnit unit = EngineLengthUnit();
    double distanceNm = 0;
    double underWayS = 0;
    double maxKnots = 0;
    double lastKnots = 0;
    std::int32_t heading = -1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const OrviTrackPoint& a = points[i - 1];
        const OrviTrackPoint& b = points[i];
        if (b.afterPause) {
            // A track that ends on this point shows a speed of 0; the sums, the greatest speed and
            // the course stay as they were.
            lastKnots = 0;
            continue;
        }
        const double nm = std::max(0.0f, OrviNMPointsDistance(a.position, b.position));
        const double seconds = b.time - a.time;
        distanceNm += nm;
        // Two points with the same time still add their distance, but give no speed or course;
        // this also keeps the division below away from zero.
        if (seconds <= 0) continue;
        underWayS += seconds;
        // Seconds become hours first: half a nautical mile in 180 seconds is 0.5 / 0.05, or 10
        // knots.
        lastKnots = nm / (seconds / 3600);
        maxKnots = std::max(maxKnots, lastKnots);
        if (const std::int32_t bearing = OrviMercatorPointsBearing(a.position, b.position);
            bearing >= 0) {
            // A negative bearing means no course for this stretch, so the one from an earlier
            // stretch stays.
            heading = bearing;
        }
    }
    // Total distance over total time, not the mean of the speeds: 1 mile in 600 seconds and 2
    // miles in 300 give 3 / 0.25 = 12 knots, where the mean of 6 and 24 would be 15.
    const double averageKnots = underWayS > 0 ? distanceNm / (underWayS / 3600) : 0;
    TrackConsoleValues values{
        {"key_LastPointSpeed",
         TrackMeasuredValue(kSpeedKind, lastKnots * unit.perNauticalMile, unit.speed)},
        {"key_AvgSpeed",
         TrackMeasuredValue(kSpeedKind, averageKnots * unit.perNauticalMile, unit.speed)},
        {"key_MaxSpeed",
         TrackMeasuredValue(kSpeedKind, maxKnots * unit.perNauticalMile, unit.speed)},
        {"key_Total_Distance",
         TrackMeasuredValue(kDistanceKind, distanceNm * unit.perNauticalMile, unit.distance)},
        {"key_TotalDuration", TrackDurationValue(underWayS)},
    };
    // A course only once the boat has moved.
    if (heading >= 0) {
        const std::string degrees = std::to_string(heading);
        values["key_LastPointHeading"] = OrviTrackInfoData(
            kAngleKind, {{0, degrees}, {1, degrees}, {2, ""}, {3, "°"}, {10, degrees}});
    }
    return values;
}

}  // namespace brisel
