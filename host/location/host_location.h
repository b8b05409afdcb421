#pragma once

#include <chrono>

// One position fix and one compass reading as the positioning service hands
// them out. Negative accuracies, speed and course mean "not valid", the way
// the app's GPS manager tests them (course -1.0 when unknown).

namespace host {

using LocationTime = std::chrono::system_clock::time_point;

struct LocationCoordinate {
    double latitude = 0.0;   // degrees, north positive
    double longitude = 0.0;  // degrees, east positive
    bool operator==(const LocationCoordinate&) const = default;
};

struct Location {
    LocationCoordinate coordinate;
    double altitudeM = 0.0;
    double horizontalAccuracyM = -1.0;
    double verticalAccuracyM = -1.0;
    double speedMps = -1.0;
    double courseDeg = -1.0;
    LocationTime timestamp{};
    bool operator==(const Location&) const = default;
};

struct Heading {
    double magneticHeadingDeg = 0.0;
    double trueHeadingDeg = -1.0;
    double headingAccuracyDeg = -1.0;
    LocationTime timestamp{};
    bool operator==(const Heading&) const = default;
};

// The platform's authorisation values, which callers compare as numbers
// (0 not determined, 1 restricted, 2 denied, anything else granted).
enum class LocationAuthorization : int {
    kNotDetermined = 0,
    kRestricted = 1,
    kDenied = 2,
    kAuthorizedAlways = 3,
    kAuthorizedWhenInUse = 4,
};

enum class LocationAccuracyAuthorization : int {
    kFull = 0,
    kReduced = 1,
};

}  // namespace host
