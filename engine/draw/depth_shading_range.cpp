#include "engine/draw/depth_shading_range.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/orv_draw.h"

namespace Orvane {

namespace {

struct ColoredSpan {
    float from;
    float to;
    uint32_t color;
};

}  // namespace

bool DepthShadingRange::MakeDistinct(const std::vector<DepthShadingRange>& in,
                                     std::vector<DepthShadingRange>& out) {
    out.clear();
    const auto [found, colors] = OrvDraw::GetFishingRangesColors();
    if (!found || colors.empty()) return false;

    std::vector<ColoredSpan> spans;
    std::vector<float> edges;
    for (const DepthShadingRange& r : in) {
        if (r.colorIndex >= colors.size() || std::isnan(r.from) || std::isnan(r.to)) continue;
        const float lo = std::min(r.from, r.to);
        const float hi = std::max(r.from, r.to);
        if (!(lo < hi)) continue;
        spans.push_back({lo, hi, colors[r.colorIndex]});
        edges.push_back(lo);
        edges.push_back(hi);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // Between two neighbouring edges every span either covers the whole piece
    // or none of it, so the last covering span decides the piece's colour.
    std::vector<ColoredSpan> pieces;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const float lo = edges[i];
        const float hi = edges[i + 1];
        const ColoredSpan* winner = nullptr;
        for (const ColoredSpan& s : spans) {
            if (s.from <= lo && hi <= s.to) winner = &s;
        }
        if (winner == nullptr) continue;
        if (!pieces.empty() && pieces.back().to == lo && pieces.back().color == winner->color) {
            pieces.back().to = hi;
        } else {
            pieces.push_back({lo, hi, winner->color});
        }
    }

    for (const ColoredSpan& p : pieces) {
        const auto it = std::find(colors.begin(), colors.end(), p.color);
        if (it == colors.end()) {
            out.clear();
            return false;
        }
        out.push_back({static_cast<uint32_t>(it - colors.begin()), p.from, p.to});
    }
    return true;
}

}  // namespace Orvane
