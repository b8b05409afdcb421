#pragma once
// A route: legs in order (the end of leg i is the start of leg i + 1), the
// settings it was planned with, totals, identity, and the bookkeeping of
// automatic routing. Plain data copied freely; the route controller keeps
// its invariants (joint points shared, ids unique), the model does not.
//
// A route with one waypoint has no leg: the point lives in temporaryPoint,
// and isTmpPointStart says whether it is the start (the next point goes
// after it) or the end (the next point goes before it).

#include <cstdint>
#include <vector>

#include "engine/foundation/utl_date_time.h"
#include "engine/platform/time/orv_uuid.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/routes/model/orv_route_leg.h"
#include "engine/routes/model/orv_route_point.h"
#include "engine/routes/model/orv_route_settings.h"

namespace Orvane {

// The algorithm that calculated a route's legs.
enum class AutomaticType : int32_t {
    Manual = 0,
    D2D = 1,
    NGSR = 2,
};

class OrvRouteObject {
public:
    // No legs, default settings, a new UUID, "Unnamed Route", both dates now
    // (UTC), an empty temporary point.
    explicit OrvRouteObject(AutomaticType type = AutomaticType::Manual);
    OrvRouteObject(const OrvRouteObject&) = default;
    OrvRouteObject& operator=(const OrvRouteObject&) = default;

    size_t GetLegsCount() const { return legs.size(); }
    // Null past the last leg.
    OrvRouteLeg* GetRouteLeg(size_t i);
    const OrvRouteLeg* GetRouteLeg(size_t i) const;
    void AppendRouteLeg(const OrvRouteLeg& leg) { legs.push_back(leg); }

    size_t GetWayPointsCount() const;
    // False, `out` untouched, for an index without waypoint.
    bool GetWayPoint(size_t i, OrvRoutePoint& out) const;
    bool IsEmpty() const { return legs.empty() && temporaryPoint.type == OrvRoutePoint::Empty; }

    OrvRouteSettings GetRouteSettings() const { return settings; }
    void SetRouteSettings(const OrvRouteSettings& value) { settings = value; }

    UNI::String GetUUID() const;
    // Both also set the modification date to now.
    void SetUUID(const UNI::String& text);
    void SetName(const UNI::String& text);
    UNI::String GetName() const { return name; }

    // In the user's distance unit.
    float GetDistance() const;
    float GetDistanceInMeters() const { return totalDistance; }
    void SetDistance(float valueInUserUnit);
    float GetRequiredTime() const { return totalTime; }
    void SetRequiredTime(float seconds) { totalTime = seconds; }
    // Used over the route's time, in the settings' consumption unit.
    float GetConsumption() const { return settings.consumption * totalTime / 3600.0f; }

    // Appends the id unless present.
    void AddMapId(uint32_t id);
    const std::vector<uint32_t>& GetMapIDs() const { return mapIDs; }

    // Manual when no leg, or no leg other than a manual one, exists;
    // otherwise the stored type.
    AutomaticType GetAutomaticType() const;
    bool IsManualRoute() const;
    // For routes stored without a type: the stored type when set, else D2D
    // when any leg is not manual.
    static AutomaticType RetrieveOldRouteAutomaticType(const OrvRouteObject& route);

    void ResetTemporaryPoint();
    // One group of consecutive legs per leg the user drew: each ends at a
    // Manual or Invalid point. Trailing legs that end in Auto points form no
    // group. The pointers are into this route.
    std::vector<std::vector<const OrvRouteLeg*>> GetUserLegs() const;

    std::vector<OrvRouteLeg> legs;
    OrvRouteSettings settings;
    // Metres.
    float totalDistance = 0.0f;
    // Seconds.
    float totalTime = 0.0f;
    OrvUUID uuid;
    UNI::String name;
    AutomaticType automaticType = AutomaticType::Manual;
    Velmarsh::UTL::DateTime creationDate;
    Velmarsh::UTL::DateTime modificationDate;
    OrvRoutePoint temporaryPoint;
    // Maps of the routing data NGSR legs were calculated on; no duplicates.
    std::vector<uint32_t> mapIDs;
    bool isTmpPointStart = true;
};

}  // namespace Orvane
