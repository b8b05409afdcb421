/*
 * Converts a location's bearing to and from semicircles, where 2^31 units make 180 degrees, and
 * its time stamp to and from ISO-style text with milliseconds.
 */
#include "engine/foundation/geo/orv_gps_location.h"

#include <cmath>
#include <cstdio>

#include "engine/platform/mth/mth_saturate.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

namespace {

constexpr double kDegPerSemicircle = 180.0 / 2147483648.0;

}  // namespace

int OrvGPSLocation::bearingToSemiCircles() const {
    double b = std::fmod(bearing, 360.0);
    // Folds the upper half-turn to negative values: 270 becomes 90 - 180 = -90, which is
    // -1073741824 semicircles.
    if (b > 180.0) {
        b = std::fmod(b, 180.0) - 180.0;
    }
    if (b < -180.0) {
        b = std::fmod(b, 180.0) + 180.0;
    }
    return mth_saturate_i32(b / kDegPerSemicircle);
}

void OrvGPSLocation::bearingFromSemiCircles(int value) {
    const double d = value * kDegPerSemicircle;
    // Negative angles return to the 0 to 360 range: -1073741824 gives -90, hence 270.
    bearing = d < 0.0 ? 360.0 - std::fabs(d) : d;
}

void OrvGPSLocation::timeStampToString(UNI::String& text) const {
    unsigned int year = 0;
    unsigned int month = 0;
    unsigned int day = 0;
    unsigned int hour = 0;
    unsigned int minute = 0;
    unsigned int second = 0;
    timeStamp.GetDate(day, month, year);
    timeStamp.GetTimeOfDay(hour, minute, second);
    // The time of day is read in whole seconds, so the fraction comes from the milliseconds since
    // midnight: 32587045 leaves 45, printed as 045.
    const unsigned int millisecond =
        static_cast<unsigned int>(timeStamp.GetMilliSecsFromMidnight()) % 1000u;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", year, month, day,
                  hour, minute, second, millisecond);
    text = buffer;
}

bool OrvGPSLocation::timeStampFromString(const UNI::String& text) {
    return timeStamp.FromString(text, Velmarsh::UTL::DateStringIsoMilliseconds);
}

}  // namespace Orvane
