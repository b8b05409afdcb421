// Multi-range depth shading: distinct bands from overlapping ranges.

#include <algorithm>
#include <cmath>

#include "engine/portrayal/pltk_types.h"

namespace Orvane {

bool PltkDepthShadingRanges::GetDistinctRanges(std::vector<PltkDepthShadingRange>& out) const {
    const std::size_t firstOut = out.size();
    for (const PltkDepthShadingRange& range : *this) {
        std::vector<PltkDepthShadingRange> pieces{range};
        for (std::size_t q = firstOut; q < out.size() && !pieces.empty(); ++q) {
            const PltkDepthShadingRange& taken = out[q];
            std::vector<PltkDepthShadingRange> next;
            for (const PltkDepthShadingRange& p : pieces) {
                if (taken.end <= p.start || taken.start >= p.end) {
                    next.push_back(p);
                    continue;
                }
                if (p.start >= taken.start && taken.end >= p.end) continue;
                if (p.start < taken.start) {
                    PltkDepthShadingRange left = p;
                    left.end = taken.start;
                    next.push_back(left);
                }
                if (taken.end < p.end) {
                    PltkDepthShadingRange right = p;
                    right.start = taken.end;
                    next.push_back(right);
                }
            }
            pieces = std::move(next);
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(firstOut), out.end(),
              [](const PltkDepthShadingRange& a, const PltkDepthShadingRange& b) {
                  // A NaN start sorts last, so the order stays a strict weak one.
                  const bool nanA = std::isnan(a.start);
                  const bool nanB = std::isnan(b.start);
                  if (nanA || nanB) return !nanA && nanB;
                  return a.start < b.start;
              });
    return true;
}

}  // namespace Orvane
