#pragma once
// The boat and safety values every leg calculation works with. The field
// names are those of the route file's settings element, which stores the
// same values under the same names; the route settings begin with these
// eight fields in this order. Lengths in metres.

#include <cstdint>

namespace Orvane {

struct AutoRoutingSettings {
    // Carried and compared with the record; no calculation reads it.
    uint32_t routingType = 0;
    float draftOfVesselInMeters = 1.0f;
    // Added to the draught; the app passes minus the current water level, so
    // it may be negative.
    float safetyDraftInMeters = 0.0f;
    // Above the water line.
    float heightOfVesselInMeters = 1.0f;
    // Added to the height; the app passes plus the current water level.
    float safetyHeightInMeters = 0.0f;
    float beamOfVesselInMeters = 1.0f;
    float safetyBeamInMeters = 0.0f;
    // Preferred distance from the shore.
    float shorelineDistance = 152.4f;

    bool operator==(const AutoRoutingSettings&) const = default;
};

}  // namespace Orvane
