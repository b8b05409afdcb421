/*
 * Answers questions about a route from its stored legs and fields. Waypoints are read out of the
 * legs, and the temporary point counts just while no leg exists. Distances stay in metres and pass
 * through kilometres to and from the unit in the global settings, so GetDistance follows a change
 * of that setting while totalDistance does not.
 */
#include "engine/routes/model/orv_route_object.h"

#include <algorithm>

#include "engine/foundation/geo/orv_geo_utility.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/platform/time/orv_get_current.h"

namespace Orvane {

namespace {

// The type must be set here: a default point is Auto, which the waypoint methods would count as a
// real point.
OrvRoutePoint EmptyPoint() {
    OrvRoutePoint point;
    point.type = OrvRoutePoint::Empty;
    return point;
}

// False for no legs, so an empty route counts as manual. Pending and still uncalculated legs count
// as calculated here.
bool AnyCalculatedLeg(const std::vector<OrvRouteLeg>& legs) {
    return std::any_of(legs.begin(), legs.end(),
                       [](const OrvRouteLeg& leg) { return leg.type != OrvRouteLeg::Manual; });
}

}  // namespace

// The clock is read once and modificationDate copies creationDate, so both are equal. This needs
// creationDate declared first, as members are initialised in declaration order.
OrvRouteObject::OrvRouteObject(AutomaticType type)
    : uuid(UuidVersionRandom),
      name("Unnamed Route"),
      automaticType(type),
      creationDate(OrvGetCurrent::GMTDateAndTime()),
      modificationDate(creationDate),
      temporaryPoint(EmptyPoint()) {}

OrvRouteLeg* OrvRouteObject::GetRouteLeg(size_t i) { return i < legs.size() ? &legs[i] : nullptr; }

const OrvRouteLeg* OrvRouteObject::GetRouteLeg(size_t i) const {
    return i < legs.size() ? &legs[i] : nullptr;
}

size_t OrvRouteObject::GetWayPointsCount() const {
    if (!legs.empty()) return legs.size() + 1;
    return temporaryPoint.type == OrvRoutePoint::Empty ? 0 : 1;
}

bool OrvRouteObject::GetWayPoint(size_t i, OrvRoutePoint& out) const {
    if (i < legs.size()) {
        out = legs[i].start;
        return true;
    }
    // No leg starts at the last waypoint, so it is the last leg's end: with two legs, index 2.
    if (!legs.empty() && i == legs.size()) {
        out = legs.back().end;
        return true;
    }
    if (legs.empty() && i == 0 && temporaryPoint.type != OrvRoutePoint::Empty) {
        out = temporaryPoint;
        return true;
    }
    return false;
}

UNI::String OrvRouteObject::GetUUID() const {
    UNI::String text;
    uuid.ToString(text);
    return text;
}

void OrvRouteObject::SetUUID(const UNI::String& text) {
    uuid.Set(text);
    modificationDate = OrvGetCurrent::GMTDateAndTime();
}

void OrvRouteObject::SetName(const UNI::String& text) {
    name = text;
    modificationDate = OrvGetCurrent::GMTDateAndTime();
}

float OrvRouteObject::GetDistance() const {
    return OrvGeoUtility::ConvertDistance(totalDistance / 1000.0f, DistanceUnit::Kilometers,
                                          OrvGlobalSettings::GetInstance().GetDistanceUnit());
}

void OrvRouteObject::SetDistance(float valueInUserUnit) {
    totalDistance = OrvGeoUtility::ConvertDistance(
                        valueInUserUnit, OrvGlobalSettings::GetInstance().GetDistanceUnit(),
                        DistanceUnit::Kilometers) *
                    1000.0f;
}

void OrvRouteObject::AddMapId(uint32_t id) {
    if (std::find(mapIDs.begin(), mapIDs.end(), id) == mapIDs.end()) mapIDs.push_back(id);
}

AutomaticType OrvRouteObject::GetAutomaticType() const {
    return AnyCalculatedLeg(legs) ? automaticType : AutomaticType::Manual;
}

bool OrvRouteObject::IsManualRoute() const { return !AnyCalculatedLeg(legs); }

AutomaticType OrvRouteObject::RetrieveOldRouteAutomaticType(const OrvRouteObject& route) {
    // A stored type wins even when the legs are all manual, unlike in GetAutomaticType.
    if (route.automaticType != AutomaticType::Manual) return route.automaticType;
    return AnyCalculatedLeg(route.legs) ? AutomaticType::D2D : AutomaticType::Manual;
}

void OrvRouteObject::ResetTemporaryPoint() {
    temporaryPoint = EmptyPoint();
    isTmpPointStart = true;
}

std::vector<std::vector<const OrvRouteLeg*>> OrvRouteObject::GetUserLegs() const {
    std::vector<std::vector<const OrvRouteLeg*>> groups;
    std::vector<const OrvRouteLeg*> open;
    for (const OrvRouteLeg& leg : legs) {
        open.push_back(&leg);
        const OrvRoutePoint::WPType end = leg.end.type;
        if (end == OrvRoutePoint::Manual || end == OrvRoutePoint::Invalid) {
            groups.push_back(std::move(open));
            // A moved-from vector has unspecified contents, so it is cleared before collecting the
            // next group.
            open.clear();
        }
    }
    return groups;
}

}  // namespace Orvane
