/*
 * Converts a leg's length between the stored metres and the user's distance unit, and turns its
 * type and calculation status into the texts of the route files and back. One table for each enum
 * serves both directions, so a value with an entry there survives saving and reloading. Lookups
 * scan the table and fall back to a fixed default when nothing matches, without reporting an
 * error.
 */
#include "engine/routes/model/orv_route_leg.h"

#include <cstring>

#include "engine/foundation/geo/orv_geo_utility.h"
#include "engine/foundation/settings/orv_global_settings.h"

namespace Orvane {

namespace {

struct LegTypeText {
    OrvRouteLeg::OrvLegType value;
    const char* text;
};

struct StatusText {
    OrvRouteLeg::OrvLegCalculationStatus value;
    const char* text;
};

// mLegTypeMap and mLegCalcStatusMap of the route files.
constexpr LegTypeText mLegTypeMap[] = {
    {OrvRouteLeg::Manual, "Manual"},
    {OrvRouteLeg::Calculated, "Calculated"},
    {OrvRouteLeg::Pending, "Pending"},
    {OrvRouteLeg::ToBeCalculated, "ToBeCalculated"},
};

// The controller marks a leg whose both ends were unusable with the two bits
// together; the combination has its own text so that a saved route reloads
// it instead of turning it into "Valid".
constexpr StatusText mLegCalcStatusMap[] = {
    {OrvRouteLeg::NotYetCalculated, "NotYetCalculated"},
    {OrvRouteLeg::Valid, "Valid"},
    {OrvRouteLeg::Invalid, "Invalid"},
    {OrvRouteLeg::TooLong, "TooLong"},
    {OrvRouteLeg::ChartError, "ChartError"},
    {OrvRouteLeg::StartInvalid, "StartInvalid"},
    {OrvRouteLeg::EndInvalid, "EndInvalid"},
    {OrvRouteLeg::StartEndInvalid, "StartEndInvalid"},
    {OrvRouteLeg::CollisionDetected, "CollisionDetected"},
    {OrvRouteLeg::DepthCollisionDetected, "DepthCollisionDetected"},
    {OrvRouteLeg::DangerousDepthCollisionDetected, "DangerousDepthCollisionDetected"},
    {OrvRouteLeg::WarningManual, "WarningManual"},
    {OrvRouteLeg::DownloadMapsAgain, "DownloadMapsAgain"},
};

// Compares the whole text including case, so "manual" does not match "Manual".
bool Same(const UNI::String& a, const char* b) { return std::strcmp(a.cString(), b) == 0; }

}  // namespace

OrvRouteLeg::OrvRouteLeg(uint32_t id, const OrvRoutePoint& start, const OrvRoutePoint& end,
                         OrvLegType type, OrvLegCalculationStatus status)
    : start(start), end(end), id(id), type(type), status(status) {}

// The unit is read from the settings at each call, so the result follows a change of unit while
// the stored metres stay as they are: 1852 m is 1.852 km, or 1 in nautical miles.
float OrvRouteLeg::GetDistance() const {
    return OrvGeoUtility::ConvertDistance(etaData.distance / 1000.0f, DistanceUnit::Kilometers,
                                          OrvGlobalSettings::GetInstance().GetDistanceUnit());
}

// The value must be in the unit set at this moment, as it is turned into kilometres and then
// metres before it is stored.
void OrvRouteLeg::SetDistance(float valueInUserUnit) {
    etaData.distance = OrvGeoUtility::ConvertDistance(
                           valueInUserUnit, OrvGlobalSettings::GetInstance().GetDistanceUnit(),
                           DistanceUnit::Kilometers) *
                       1000.0f;
}

UNI::String OrvRouteLeg::LegTypeToString(OrvLegType value) {
    for (const LegTypeText& entry : mLegTypeMap)
        if (entry.value == value) return UNI::String(entry.text);
    return UNI::String("Manual");
}

OrvRouteLeg::OrvLegType OrvRouteLeg::LegTypeFromString(const UNI::String& text) {
    for (const LegTypeText& entry : mLegTypeMap)
        if (Same(text, entry.text)) return entry.value;
    return Manual;
}

// The value is matched as a whole and not bit by bit: StartEndInvalid, 48, has its own entry, but
// TooLong and ChartError together, 12, have none and give the default.
UNI::String OrvRouteLeg::LegCalcStatusToString(OrvLegCalculationStatus value) {
    for (const StatusText& entry : mLegCalcStatusMap)
        if (entry.value == value) return UNI::String(entry.text);
    return UNI::String("Valid");
}

OrvRouteLeg::OrvLegCalculationStatus OrvRouteLeg::LegCalcStatusFromString(const UNI::String& text) {
    for (const StatusText& entry : mLegCalcStatusMap)
        if (Same(text, entry.text)) return entry.value;
    return Valid;
}

}  // namespace Orvane
