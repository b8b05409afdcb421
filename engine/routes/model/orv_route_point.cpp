/*
 * Gives new waypoints a random UUID and converts their kind to and from text through one table, so
 * both directions agree.
 */
#include "engine/routes/model/orv_route_point.h"

#include <cstring>

namespace Orvane {

namespace {

// A new kind needs a row in the table; without one it would be written as "Manual" and come back
// as Manual.
struct TypeText {
    OrvRoutePoint::WPType type;
    const char* text;
};

// mWPTypeMap of the route files.
constexpr TypeText mWPTypeMap[] = {
    {OrvRoutePoint::Auto, "Auto"},
    {OrvRoutePoint::Manual, "Manual"},
    {OrvRoutePoint::Invalid, "Invalid"},
    {OrvRoutePoint::Empty, "Empty"},
};

}  // namespace

OrvRoutePoint::OrvRoutePoint() : uuid(UuidVersionRandom) {}

OrvRoutePoint::OrvRoutePoint(const OrvGeoPoint& position, WPType type)
    : position(position), type(type), uuid(UuidVersionRandom) {}

OrvRoutePoint::OrvRoutePoint(uint32_t id, const OrvGeoPoint& position, WPType type)
    : position(position), type(type), id(id), uuid(UuidVersionRandom) {}

UNI::String OrvRoutePoint::GetUUID() const {
    UNI::String text;
    uuid.ToString(text);
    return text;
}

UNI::String OrvRoutePoint::WPTypeToString(WPType type) {
    for (const TypeText& entry : mWPTypeMap)
        if (entry.type == type) return UNI::String(entry.text);
    return UNI::String("Manual");
}

OrvRoutePoint::WPType OrvRoutePoint::WPTypeFromString(const UNI::String& text) {
    // The comparison covers the whole text, so "auto" or "Auto " matches no row and falls through
    // to Manual.
    for (const TypeText& entry : mWPTypeMap)
        if (std::strcmp(text.cString(), entry.text) == 0) return entry.type;
    return Manual;
}

}  // namespace Orvane
