#pragma once
// The two merging containers of one punctual-data collection: lights that
// stand at exactly the same position become one record (the strongest light
// first), and annotation texts at one position become one record with a line
// per vertical offset and the texts of a line joined left to right. Both live
// for one collection only.

#include <map>

#include "engine/draw/orv_draw_punctual.h"
#include "engine/foundation/geo/orv_geo_key.h"
#include "engine/foundation/geo/orv_geo_point.h"

namespace Orvane {

struct LightGroupT {
    // By point value; equal values keep their order of insertion.
    std::multimap<float, SPunctualItem> lights;
    int32_t mapId = 0;
    UNI::String fileName;
    int32_t layerOffset = 0;
};

class OrvLightsContainer {
public:
    bool Insert(const OrvGeoPoint& position, const SPunctualItem& item, float value, int mapId,
                const UNI::String& fileName, int layerOffset);
    // Writes one record a position, in key order, up to the capacity `*count`
    // and sets `*count` to the number written. True when fewer records than
    // the capacity were written; false at once for no capacity.
    bool AddTo(SPunctualData* out, int* count) const;
    bool Empty() const { return mGroups.empty(); }

private:
    std::map<OrvGeoKey, LightGroupT> mGroups;
};

struct AnnotaDataT {
    std::map<int, SPunctualItem> texts;  // by dx
    int32_t mapId = 0;
    UNI::String fileName;
    int32_t layerOffset = 0;
};

class OrvAnnotaContainer {
public:
    // False, keeping the first text, when a text with the same position, dx
    // and dy is already held.
    bool Insert(const OrvGeoPoint& position, const SPunctualItem& item, int mapId,
                const UNI::String& fileName, int layerOffset);
    // As OrvLightsContainer::AddTo.
    bool AddTo(SPunctualData* out, int* count) const;
    bool Empty() const { return mPositions.empty(); }

private:
    std::map<OrvGeoKey, std::map<int, AnnotaDataT>> mPositions;  // lines by dy
};

}  // namespace Orvane
