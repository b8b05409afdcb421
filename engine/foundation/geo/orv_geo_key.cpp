/*
 * Orders search results by comparing one field after another until two differ. The shorter
 * constructors hand fixed defaults to the full one, so keys built alike tie on the fields they
 * lack and are decided by the later ones.
 */
#include "engine/foundation/geo/orv_geo_key.h"

#include <cmath>

namespace Orvane {

namespace {

constexpr int64_t kNearM = 64;

// Truncated toward zero; positions are bounded by the projection, so the
// difference always fits.
int64_t WholeDifference(double a, double b) {
    const double d = a - b;
    // The negated test also catches NaN, which would be undefined to cast; it yields INT64_MAX.
    if (!(std::fabs(d) < 9.0e18)) {
        return d < 0.0 ? INT64_MIN : INT64_MAX;
    }
    return static_cast<int64_t>(d);
}

}  // namespace

OrvGeoKey::OrvGeoKey(const OrvGeoPoint& position, const UNI::String& name, int32_t code,
                     int64_t distance, CompareType compareType)
    : position(position), name(name), code(code), distance(distance), compareType(compareType) {}

OrvGeoKey::OrvGeoKey(const OrvGeoPoint& position, const UNI::String& name, int32_t code,
                     CompareType compareType)
    : OrvGeoKey(position, name, code, 0, compareType) {}

OrvGeoKey::OrvGeoKey(const OrvGeoPoint& position, const UNI::String& name, CompareType compareType)
    : OrvGeoKey(position, name, 0, 0, compareType) {}

OrvGeoKey::OrvGeoKey(const OrvGeoPoint& position, CompareType compareType)
    : OrvGeoKey(position, UNI::String(), 0, 0, compareType) {}

bool OrvGeoKey::operator<(const OrvGeoKey& other) const {
    if (distance != other.distance) {
        return distance < other.distance;
    }
    const int32_t byName = name.caseInsensitiveCompare(other.name.cString());
    if (byName != 0) {
        return byName < 0;
    }
    if (code != other.code) {
        return code < other.code;
    }
    // Only the left key's type is consulted, so keys sorted together should share one type.
    if (compareType != kCompareExact) {
        const int64_t dx = WholeDifference(position.x, other.position.x);
        const int64_t dy = WholeDifference(position.y, other.position.y);
        // Fractions were cut off before, so 64.9 m still counts as near. False in both directions
        // makes the keys equivalent.
        if (dx >= -kNearM && dx <= kNearM && dy >= -kNearM && dy <= kNearM) {
            return false;
        }
    }
    return position.x < other.position.x ||
           (position.x == other.position.x && position.y < other.position.y);
}

}  // namespace Orvane
