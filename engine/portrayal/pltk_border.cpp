/*
 * Decides for each stored border piece whether it is stroked forwards or backwards. Pieces become
 * chains of tagged points, OrvPolygonMaker joins the chains into rings, and the sign of a ring's
 * winding sum settles whether that ring is reversed. The point indices read along the finished
 * rings then give the flags, so the piece and index tags must survive joining and reversal.
 */
#include "engine/portrayal/pltk_border.h"

#include <algorithm>

namespace Orvane {

namespace {

// The winding sum: differences and sums of 32-bit coordinates in 64 bits,
// their products and the total in long double, so points far off screen can
// neither overflow a term nor turn the sign (32-bit products would).
long double WindingSum(const std::vector<BorderVertex>& ring) {
    const std::size_t n = ring.size();
    long double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const BorderVertex& p = ring[i];
        // The modulo adds the closing edge, which has dx 0 and adds nothing when the ring already
        // ends on its first point. (0,0), (10,0), (10,10), (0,10) sums to -10 * 20 = -200.
        const BorderVertex& q = ring[(i + 1) % n];
        const int64_t dx = int64_t{q.x} - p.x;
        const int64_t sy = int64_t{q.y} + p.y;
        sum += static_cast<long double>(dx) * static_cast<long double>(sy);
    }
    return sum;
}

}  // namespace

bool IsClockwise(const std::vector<BorderVertex>& ring) {
    if (ring.empty()) return false;
    return WindingSum(ring) > 0;
}

void pl_BorderSetOrientation(PL_POLYGONLINEDATA& border) {
    const int pieces = std::clamp(border.pieceCount, 0, PL_POLYGONLINEDATA::kMaxPieces);
    OrvPolygonMaker<BorderVertex> maker;
    for (int j = 0; j < pieces; ++j) {
        const int begin = std::clamp(border.starts[j], 0, PL_POLYGONLINEDATA::kMaxCoordinates);
        const int end =
            std::clamp(border.starts[j + 1], begin, PL_POLYGONLINEDATA::kMaxCoordinates);
        std::vector<BorderVertex> chain;
        chain.reserve(static_cast<std::size_t>((end - begin) / 2 + 1));
        for (int k = 0; begin + 2 * k + 1 < end; ++k)
            chain.push_back(
                {border.coordinates[begin + 2 * k], border.coordinates[begin + 2 * k + 1], j, k});
        // A join drops the shared end point, which would leave a two-point piece with one point
        // and no pair to compare. The repeated last point, with index 2, keeps a pair.
        if (chain.size() == 2) {
            BorderVertex extra = chain.back();
            extra.index = (end - begin) / 2;
            chain.push_back(extra);
        }
        if (chain.size() > 1) maker.AddVertices(chain);
    }
    std::vector<std::vector<BorderVertex>> rings = maker.Rings();
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const bool positive = IsClockwise(rings[r]);
        if ((r == 0) != positive) std::reverse(rings[r].begin(), rings[r].end());
    }
    for (const auto& ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const BorderVertex& v = ring[i];
            if (v.piece < 0 || v.piece >= pieces) continue;
            // Indices compare only within one piece; a run such as 3, 2, 1 ends with flag 0.
            if (i == 0 || ring[i - 1].piece != v.piece) {
                border.keepDirection[v.piece] = 1;
            } else {
                border.keepDirection[v.piece] = v.index > ring[i - 1].index ? 1 : 0;
            }
        }
    }
}

}  // namespace Orvane
