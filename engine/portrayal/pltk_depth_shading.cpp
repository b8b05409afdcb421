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
                  // Bands of one start (a piece with no width beside a band)
                  // are ordered by their end, so the result does not depend
                  // on the sort and the bands never overlap. A NaN sorts
                  // last, so the order stays a strict weak one.
                  const auto before = [](float x, float y) {
                      const bool nanX = std::isnan(x);
                      const bool nanY = std::isnan(y);
                      if (nanX || nanY) return !nanX && nanY;
                      return x < y;
                  };
                  if (before(a.start, b.start)) return true;
                  if (before(b.start, a.start)) return false;
                  return before(a.end, b.end);
              });
    return true;
}

}  // namespace Orvane
