#pragma once
// One band of multi-range depth shading as the renderer takes it: a colour
// index into the fishing-range colours of the current palette and a depth
// interval in feet.

#include <cstdint>
#include <vector>

namespace Orvane {

struct DepthShadingRange {
    uint32_t colorIndex = 0;
    float from = 0.0f;  // feet
    float to = 0.0f;    // feet

    bool operator==(const DepthShadingRange&) const = default;

    // Turns possibly overlapping ranges into non-overlapping ones, in order of
    // increasing depth. Each range covers [min(from, to), max(from, to)); a
    // range of no extent, with a NaN end or whose index has no colour in the
    // current fishing-range colours is dropped. Where ranges overlap, the one
    // later in `in` wins; touching pieces of one colour are merged. Indices
    // come back as the first index of their colour in the list. Returns false,
    // with `out` empty, when there are no fishing-range colours.
    static bool MakeDistinct(const std::vector<DepthShadingRange>& in,
                             std::vector<DepthShadingRange>& out);
};

}  // namespace Orvane
