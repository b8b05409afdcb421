#pragma once
// The engine's GPS fix record; -1 marks an absent value.

#include "engine/foundation/utl_date_time.h"

namespace UNI {
class String;
}

namespace Orvane {

class OrvGPSLocation {
public:
    static constexpr double kInvalidCoord = -1.0;

    bool hasBearing() const { return bearing != -1.0; }
    bool hasSpeed() const { return speed != -1.0f; }
    bool hasAccuracy() const { return accuracy != -1.0; }

    // The bearing as a semicircle angle in -180..180 degrees; 180 saturates
    // at INT32_MAX.
    int bearingToSemiCircles() const;
    // Negative angles become 360 - |angle|.
    void bearingFromSemiCircles(int value);

    // "2024-03-05T07:08:09.010Z"; the text is cleared first.
    void timeStampToString(UNI::String& text) const;
    // The ISO-8601 UTC form with an optional fraction.
    bool timeStampFromString(const UNI::String& text);

    double latitude = kInvalidCoord;   // degrees
    double longitude = kInvalidCoord;  // degrees
    double altitude = 0.0;
    double bearing = -1.0;   // course over ground, degrees 0..360
    float speed = -1.0f;     // speed over ground
    double accuracy = -1.0;  // horizontal
    double verticalAccuracy = -1.0;
    Velmarsh::UTL::DateTime timeStamp;  // UTC
};

}  // namespace Orvane
