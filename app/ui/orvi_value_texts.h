#pragma once

#include <cstdint>
#include <string>

#include "host/device/host_time_zone.h"

// The plain texts of measured values: rounding, standardised values, the
// weather labels' split, durations and the time-zone sentence. Every screen
// that shows a measured value rounds and formats it here, so the same value
// reads the same everywhere.
namespace brisel {

// value x 10^digits rounded to the nearest integer (halves away from zero),
// divided back, in single precision: 2.25 with 1 digit gives 2.3.
float getApproxValue(float value, std::int32_t digits);
inline float getApproxValue(float value) { return getApproxValue(value, 1); }

// One decimal below 1000 (after rounding to one decimal), none from 1000 up.
std::string standardizeFloatingTypeValue(float value);
// One decimal for 0 <= value < 9999, "9999" above, "0.0" when negative.
std::string standardizeValue(float value);

// The weather labels' integer and decimal texts ("12.34" gives "12" and ".3",
// "5.25" gives "5" and ".25", "123.45" gives "123" and "").
struct DataLabelParts {
    std::string integer;
    std::string decimal;
};
DataLabelParts formatDataLabelsWithUnit(float value);

// "1d 01h", "1h 02m", "1m 05s"; "--" for a negative duration.
std::string getStringForTime(std::int32_t seconds);

// How far the first zone's time is ahead of or behind the second's now, as
// the app's localised sentence; empty when both agree.
std::string getStringForTimeZones(const host::TimeZone& first, const host::TimeZone& second,
                                  host::Date at);
// The sentence for a difference in hours (first minus second).
std::string TimeZoneSentenceForHours(double difference);

// Layout flags of the value labels: a flag of 0 asks whether the layout is
// 0, any other whether all its bits are set.
bool orviLabelLayoutContains(std::uint32_t layout, std::uint32_t flag);

}  // namespace brisel
