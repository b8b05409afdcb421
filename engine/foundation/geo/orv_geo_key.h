#pragma once
// The sortable key of a search result: by distance, then name ignoring
// case, then the caller's code, then position (exactly, or within 64 m).

#include <cstdint>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvGeoKey {
public:
    enum CompareType : int32_t {
        kCompareExact = 0,
        kCompareNear = 1,  // positions within 64 m in x and y count as equal
    };

    OrvGeoKey(const OrvGeoPoint& position, const UNI::String& name, int32_t code, int64_t distance,
              CompareType compareType);
    OrvGeoKey(const OrvGeoPoint& position, const UNI::String& name, int32_t code,
              CompareType compareType);
    OrvGeoKey(const OrvGeoPoint& position, const UNI::String& name, CompareType compareType);
    OrvGeoKey(const OrvGeoPoint& position, CompareType compareType);

    const OrvGeoPoint& GetPosition() const { return position; }
    const UNI::String& GetName() const { return name; }
    const int64_t& GetDistance() const { return distance; }

    bool operator<(const OrvGeoKey& other) const;

    OrvGeoPoint position;
    UNI::String name;
    int32_t code = 0;
    int64_t distance = 0;
    CompareType compareType = kCompareExact;
};

}  // namespace Orvane
