#pragma once
// Punctual data: the icons and labels collected from the maps and the
// overlay layers and drawn on top of a chart. Only the fields that the chart
// drawer reads so far; the collection itself is still to come.

#include <cstdint>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// One drawable part of a punctual item. Bits 0..23 of icon give the icon
// number.
struct SPunctualItem {
    uint32_t icon = 0;
};

struct SPunctualData {
    int category = 0;  // 259 tide station, 260 current station, ...
    std::vector<SPunctualItem> items;
    UNI::String text;
};

}  // namespace Orvane
