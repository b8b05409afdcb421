#pragma once
// Punctual data: the items that the chart drawer puts on top of a drawn chart
// one by one (annotations, navaids with their topmarks and lights, soundings,
// point symbols, port services, community markers and user content), or
// hands to its caller as billboards. Every source fills the same records;
// arrays of them travel with an int count that is the capacity on entry and
// the number written on return.

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Categories of a record.
inline constexpr int kPunctualAnnotation = 16;
inline constexpr int kPunctualSymbol = 88;
inline constexpr int kPunctualSounding = 140;
inline constexpr int kPunctualPortService = 214;
inline constexpr int kPunctualPanoramic = 215;
inline constexpr int kPunctualPortWithIcon = 258;
inline constexpr int kPunctualTideStation = 259;
inline constexpr int kPunctualCurrentStation = 260;
inline constexpr int kPunctualCommunityCluster = 356;

// One drawable part of a record.
struct SPunctualItem {
    // The class code of the feature that gave the part; 0 marks the diamond
    // info icon of an annotation.
    uint8_t kind = 0;
    // Where a chart feature lies inside its layer; other sources keep their
    // own pair here.
    uint32_t featureOffset = 0;
    uint32_t multiFeatureOffset = 0;
    // Screen pixels: a symbol's pivot (drawn at the position minus it), a
    // text's place relative to the item's screen point.
    int32_t dx = 0;
    int32_t dy = 0;
    // A symbol's bitmap set and image (bits 0-23 the image; current arrows
    // keep a colour choice in the top byte); a text's flag and font.
    int32_t iconTable = 0;
    int32_t icon = 0;
    UNI::String text;  // empty for symbols
};

// One item placed at one map position.
struct SPunctualData {
    int32_t category = 0;
    int32_t x = 0;  // whole map metres
    int32_t y = 0;
    // Chart features: the map's id inside its chart file, the chart's file
    // name and the feature's layer offset; other sources store their own
    // (user content: -1 and an empty name).
    int32_t mapId = 0;
    UNI::String fileName;
    int32_t layerOffset = 0;
    int32_t aux = 0;     // per category
    float value = 0.0f;  // a sounding's displayed depth, a navaid's point value
    std::vector<SPunctualItem> items;
};

}  // namespace Orvane
