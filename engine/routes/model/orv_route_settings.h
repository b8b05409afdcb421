#pragma once
// The settings a route was planned with. The first eight fields are, in the
// same order and widths, the routing settings handed to the workers; the
// names are those of the route file's settings attributes.

#include <cstdint>

#include "engine/autorouting/module/auto_routing_settings.h"

namespace Orvane {

struct OrvRouteSettings {
    uint32_t routingType = 0;
    // Metres.
    float draftOfVesselInMeters = 1.0f;
    // The app passes minus the water level, in metres.
    float safetyDraftInMeters = 0.0f;
    float heightOfVesselInMeters = 1.0f;
    // The app passes the water level, in metres.
    float safetyHeightInMeters = 0.0f;
    float beamOfVesselInMeters = 1.0f;
    float safetyBeamInMeters = 0.0f;
    // Preferred distance from shore, metres.
    float shorelineDistance = 152.4f;
    // Planning speed, metres per second.
    float averageSpeed = 0.5f;
    // Per hour, in consumptionUnit.
    float consumption = 1.0f;
    // 0 litres per hour ("L/h"), 1 gallons per hour ("G/h").
    int32_t consumptionUnit = 0;

    AutoRoutingSettings RoutingSettings() const {
        return AutoRoutingSettings{routingType,          draftOfVesselInMeters,
                                   safetyDraftInMeters,  heightOfVesselInMeters,
                                   safetyHeightInMeters, beamOfVesselInMeters,
                                   safetyBeamInMeters,   shorelineDistance};
    }
    bool operator==(const OrvRouteSettings&) const = default;
};

}  // namespace Orvane
