#pragma once
// Stateless conversions of the engine's positions and display values:
// distances, speeds, depths, temperatures and fuel consumption between the
// user's units (with the navigation maths' factors, not the international
// ones), and positions to and from web-map coordinates at zoom 31.

#include "engine/foundation/geo/orv_units.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvGeoPoint;

class OrvGeoUtility {
public:
    OrvGeoUtility() = delete;

    static float ConvertDistance(float value, DistanceUnit from, DistanceUnit to);
    static float ConvertSpeed(float value, SpeedUnit from, SpeedUnit to);
    static float ConvertDepth(float value, DepthUnit from, DepthUnit to);
    static float ConvertTemperature(float value, TemperatureUnit from, TemperatureUnit to);
    static float ConvertConsumption(float value, ConsumptionUnit from, ConsumptionUnit to);

    // The unit's short name; the empty text for an unknown value.
    static UNI::String GetSpeedUnitString(SpeedUnit unit);
    static UNI::String GetDepthUnitString(DepthUnit unit);
    static UNI::String GetDistanceUnitString(DistanceUnit unit);
    static UNI::String GetTemperatureUnitString(TemperatureUnit unit);
    static UNI::String GetConsumptionUnitString(ConsumptionUnit unit);

    // p holds web-map coordinates at zoom 31 (x = column, y = row).
    static bool WebMercator2Geographic(const OrvGeoPoint& p, double& lat, double& lon);
    static bool Geographic2WebMercator(double lat, double lon, OrvGeoPoint& p);
};

}  // namespace Orvane
