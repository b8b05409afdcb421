#pragma once
// One band of multi-range depth shading as callers give it: an index into the
// fishing-range colours of the current display mode and the depths where the
// band starts and ends, in the depth unit the caller uses for the renderer's
// depth settings.

#include <cstdint>
#include <vector>

namespace Orvane {

struct DepthShadingRange {
    uint32_t colorIndex = 0;
    float from = 0.0f;
    float to = 0.0f;

    bool operator==(const DepthShadingRange&) const = default;

    // Non-overlapping bands, by increasing start depth, in which a range later
    // in `in` wins over an earlier one (the earlier is cut around it; touching
    // bands do not overlap). Ranges whose index has no fishing-range colour are
    // left out. Each band's index comes back as the first position of its
    // colour in the table, so two indices of one colour become one. False when
    // the display mode has no fishing-range colours (out untouched) or a
    // band's colour is not in the table (out keeps the bands before it).
    static bool MakeDistinct(const std::vector<DepthShadingRange>& in,
                             std::vector<DepthShadingRange>& out);
};

}  // namespace Orvane
