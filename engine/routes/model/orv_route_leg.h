#pragma once
// One leg of a route: two waypoints, the leg id the route controller gives
// it, how it is calculated and the result, its length and time, where speed
// limits begin along it and the warnings of automatic routing.

#include <cstdint>
#include <vector>

#include "engine/autorouting/messages/ar_ui_message.h"
#include "engine/routes/model/orv_leg_speed_limits.h"
#include "engine/routes/model/orv_route_point.h"

namespace Orvane {

// Length in metres and time in seconds.
struct ETAData {
    float distance = 0.0f;
    float time = 0.0f;
};

class OrvRouteLeg {
public:
    enum OrvLegType : int32_t {
        // Drawn while manual editing is on; left alone by automatic routing
        // unless the whole route is recalculated.
        Manual = 0,
        Calculated = 1,
        // Queued or running.
        Pending = 2,
        // To be calculated, not queued.
        ToBeCalculated = 3,
    };

    // Bits; the route controller sets StartInvalid and EndInvalid together
    // as StartEndInvalid.
    enum OrvLegCalculationStatus : uint32_t {
        NotYetCalculated = 0,
        Valid = 1,
        // Never set by the controller; kept when read from a stored route.
        Invalid = 2,
        TooLong = 4,
        ChartError = 8,
        StartInvalid = 16,
        EndInvalid = 32,
        StartEndInvalid = StartInvalid | EndInvalid,
        CollisionDetected = 64,
        DepthCollisionDetected = 128,
        DangerousDepthCollisionDetected = 256,
        // No route was found; the user has to draw the leg.
        WarningManual = 512,
        DownloadMapsAgain = 1024,
    };

    OrvRouteLeg() = default;
    OrvRouteLeg(uint32_t id, const OrvRoutePoint& start, const OrvRoutePoint& end, OrvLegType type,
                OrvLegCalculationStatus status);
    OrvRouteLeg(const OrvRouteLeg&) = default;
    OrvRouteLeg& operator=(const OrvRouteLeg&) = default;
    OrvRouteLeg(OrvRouteLeg&&) = default;
    OrvRouteLeg& operator=(OrvRouteLeg&&) = default;

    uint32_t GetID() const { return id; }
    void SetID(uint32_t value) { id = value; }
    OrvLegType GetType() const { return type; }
    void SetType(OrvLegType value) { type = value; }
    OrvLegCalculationStatus GetStatus() const { return status; }
    void SetStatus(OrvLegCalculationStatus value) { status = value; }
    OrvRoutePoint GetStart() const { return start; }
    OrvRoutePoint GetEnd() const { return end; }
    void SetStart(const OrvRoutePoint& point) { start = point; }
    void SetEnd(const OrvRoutePoint& point) { end = point; }
    ETAData GetETAData() const { return etaData; }
    void SetETAData(const ETAData& data) { etaData = data; }

    // In the user's distance unit.
    float GetDistance() const;
    void SetDistance(float valueInUserUnit);
    float GetRequiredTime() const { return etaData.time; }
    void SetRequiredTime(float seconds) { etaData.time = seconds; }
    // Used over the leg's time at `perHour`.
    float GetConsumption(float perHour) const { return perHour * etaData.time / 3600.0f; }

    std::vector<PointAndSpeedLimit> GetSpeedLimits() const { return speedLimits; }
    void SetSpeedLimits(const std::vector<PointAndSpeedLimit>& limits) { speedLimits = limits; }
    std::vector<ARUIMessage>& GetMessages() { return messages; }
    const std::vector<ARUIMessage>& GetMessages() const { return messages; }
    void SetMessages(const std::vector<ARUIMessage>& list) { messages = list; }
    void ClearMessages() { messages.clear(); }

    // "Manual" for a value without text.
    static UNI::String LegTypeToString(OrvLegType value);
    // Manual for an unknown text.
    static OrvLegType LegTypeFromString(const UNI::String& text);
    // "Valid" for a value without text.
    static UNI::String LegCalcStatusToString(OrvLegCalculationStatus value);
    // Valid for an unknown text.
    static OrvLegCalculationStatus LegCalcStatusFromString(const UNI::String& text);

    OrvRoutePoint start;
    OrvRoutePoint end;
    // 0: no id given yet.
    uint32_t id = 0;
    OrvLegType type = ToBeCalculated;
    OrvLegCalculationStatus status = NotYetCalculated;
    ETAData etaData;
    std::vector<PointAndSpeedLimit> speedLimits;
    std::vector<ARUIMessage> messages;
};

}  // namespace Orvane
