/*
 * Cuts overlapping depth bands into distinct ones by handing them to the portrayal range set as
 * colours, then turns each resulting colour back into an index of the fishing-range table.
 */
#include "engine/draw/depth_shading_range.h"

#include <algorithm>

#include "engine/draw/orv_draw.h"
#include "engine/portrayal/pltk_types.h"

namespace Orvane {

bool DepthShadingRange::MakeDistinct(const std::vector<DepthShadingRange>& in,
                                     std::vector<DepthShadingRange>& out) {
    const auto [found, colors] = OrvDraw::GetFishingRangesColors();
    if (!found) return false;

    // Walked last first: the caller's later range is stored earlier and wins.
    PltkDepthShadingRanges ranges;
    for (auto it = in.rbegin(); it != in.rend(); ++it) {
        if (it->colorIndex >= colors.size()) continue;
        const Velmarsh::Daz::Image::Color color(colors[it->colorIndex]);
        ranges.AddRange({color, color, it->from, it->to});
    }
    std::vector<PltkDepthShadingRange> distinct;
    ranges.GetDistinctRanges(distinct);

    // Cleared only after the input has been read to its end, so both arguments may be the same
    // vector.
    out.clear();
    if (colors.empty()) return false;
    for (const PltkDepthShadingRange& band : distinct) {
        // In a table {A, B, A}, a band given index 2 comes back as 0.
        const auto pos = std::find(colors.begin(), colors.end(), band.second.argb);
        if (pos == colors.end()) return false;
        out.push_back({static_cast<uint32_t>(pos - colors.begin()), band.start, band.end});
    }
    return true;
}

}  // namespace Orvane
