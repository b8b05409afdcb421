/*
 * Answers questions about marker icon kinds from one constant table. The three lookups by type
 * share Find and fall back to an empty string or 0, so an unknown type is not an error.
 */
#include "app/objectinfo/marker_information_object.h"

#include <iterator>

namespace brisel {

namespace {

struct IconKind {
    std::int32_t type;
    const char* name;
    const char* mapImage;
    std::int32_t alignment;
};

// Kind 7 is another user's shared location, shown by the social overlay
// with its own picture; the user picks among the others.
constexpr IconKind kIconKinds[] = {
    {0, "Marker", "map_marker_pin", 4},        {1, "Anchorage", "map_marker_anchor", 0},
    {2, "Fishing spot", "map_marker_fish", 0}, {3, "Danger", "map_marker_danger", 0},
    {4, "Fuel", "map_marker_fuel", 0},         {5, "Diving", "map_marker_diving", 0},
    {6, "Flag", "map_marker_flag", 4},         {7, "Shared location", "map_marker_shared", 4},
};

// Searches by the type field, not by position, so rows may be reordered. The pointer refers to the
// static table and never needs freeing.
const IconKind* Find(std::int32_t type) {
    for (const IconKind& kind : kIconKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

}  // namespace

// Includes kind 7, so a caller offering the user a choice must leave it out itself.
std::vector<std::int32_t> MarkerInformationObject::getAllKeys() {
    std::vector<std::int32_t> keys;
    keys.reserve(std::size(kIconKinds));
    for (const IconKind& kind : kIconKinds) keys.push_back(kind.type);
    return keys;
}

std::string MarkerInformationObject::getMapImgForIconTypeWithType(std::int32_t type) {
    const IconKind* kind = Find(type);
    return kind ? kind->mapImage : "";
}

std::int32_t MarkerInformationObject::getAlignmentForIconTypeWithType(std::int32_t type) {
    const IconKind* kind = Find(type);
    // The fallback equals a real value: 0 comes back for an unknown type 9 as well as for type 1.
    return kind ? kind->alignment : 0;
}

std::string MarkerInformationObject::getNameForIconTypeWithType(std::int32_t type) {
    const IconKind* kind = Find(type);
    return kind ? kind->name : "";
}

}  // namespace brisel
