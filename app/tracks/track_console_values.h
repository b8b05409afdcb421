#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/userdata/orvi_track_info_data.h"

struct OrviTrackPoint;

// The console values of a track being recorded, worked out from its points:
// the speed over the last stretch, the average and greatest speed, the
// distance sailed, the time under way and the course over the last stretch.
// Distances are along the rhumb line between fixes; a stretch that ends at
// the first point after a pause is neither sailed nor timed. Distances and
// speeds are in the engine's length unit ("lengthUnit": 1 kilometres and
// km/h, 3 statute miles and mph, else nautical miles and knots).
namespace brisel {

using TrackConsoleValues = std::map<std::string, OrviTrackInfoData>;

// Empty for no points.
TrackConsoleValues TrackConsoleValuesForPoints(const std::vector<OrviTrackPoint>& points);

// One measured value with one decimal: the kind, the pieces the consoles
// read (whole part, tenths, unit, numeric text).
OrviTrackInfoData TrackMeasuredValue(int kind, double value, const std::string& unit);
// A duration in whole seconds (days and hours only when there are any).
OrviTrackInfoData TrackDurationValue(double seconds);

}  // namespace brisel
