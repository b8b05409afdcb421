#pragma once
// The portrayal of one chart object without drawing it: what the point, line
// or area rule of its layer gives, collected for the object's icon in the
// object details and search results.

#include <cstdint>
#include <vector>

#include "engine/draw/orv_2d_engine_types.h"
#include "engine/platform/uni/uni_string.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_geometry.h"

namespace Orvane {

// The symbol of one point.
struct PltkGroupInfo {
    int32_t objectCode = 0;
    Gr2D_Point pivot{0, 0};
    PltkBitmapInfo icon{255, 255, 1, 1};
    UNI::String text;
    float value = 0.0f;  // the displayed depth of a sounding
};

// Legend kinds: the geometry type of the object's layer plus one.
inline constexpr int kLegendNothing = 0;
inline constexpr int kLegendPoint = 1;
inline constexpr int kLegendLine = 2;
inline constexpr int kLegendArea = 3;

struct PltkLegendInfo {
    int32_t kind = kLegendNothing;
    // Cleared to 0 once the line styles are computed; the other kinds leave it.
    int32_t lineStatus = 0;
    std::vector<PltkGroupInfo> points;
    LineLayerData lines;
    AreaLayerData area;
};

}  // namespace Orvane
