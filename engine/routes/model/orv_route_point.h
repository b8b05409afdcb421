#pragma once
// A waypoint of a route: position (Mercator metres), name, kind, the point
// id the route controller gives it and the UUID that links it to the user's
// marker. Copies keep the UUID; every other constructor makes a new one.

#include <cstdint>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/time/orv_uuid.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvRoutePoint {
public:
    enum WPType : int32_t {
        // Inner point placed by automatic routing.
        Auto = 0,
        // Placed by the user.
        Manual = 1,
        // A user point that automatic routing could not use as a leg's end.
        Invalid = 2,
        // No point; only a route's temporary point.
        Empty = 3,
    };

    OrvRoutePoint();
    OrvRoutePoint(const OrvGeoPoint& position, WPType type);
    OrvRoutePoint(uint32_t id, const OrvGeoPoint& position, WPType type);
    OrvRoutePoint(const OrvRoutePoint&) = default;
    OrvRoutePoint& operator=(const OrvRoutePoint&) = default;

    UNI::String GetUUID() const;
    void SetUUID(const UNI::String& text) { uuid.Set(text); }
    UNI::String GetName() const { return name; }
    void SetName(const UNI::String& text) { name = text; }

    // "Manual" for a value without text.
    static UNI::String WPTypeToString(WPType type);
    // Exact, case-sensitive; Manual for any other text.
    static WPType WPTypeFromString(const UNI::String& text);

    OrvGeoPoint position;
    UNI::String name;
    WPType type = Auto;
    // 0: no id given yet.
    uint32_t id = 0;
    OrvUUID uuid;
};

}  // namespace Orvane
