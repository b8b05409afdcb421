#pragma once
// The routing graph's node and the polylines of nodes that a routing tile
// hands to the search. Cell coordinates are 32-bit signed: tile-local
// (0..1023, or -1 and 1024 beside border cells) until the grid converts them,
// absolute (tile number x 1024 + local) afterwards.

#include <cstdint>
#include <vector>

namespace Orvane {

class NodeIdentifier {
public:
    NodeIdentifier() = default;
    NodeIdentifier(int32_t x, int32_t y, uint32_t cornerKind, uint32_t flags)
        : x(x), y(y), cornerKind(cornerKind), flags(flags) {}
    NodeIdentifier(const NodeIdentifier&) = default;
    NodeIdentifier& operator=(const NodeIdentifier&) = default;
    virtual ~NodeIdentifier() = default;

    // Fixed-route nodes answer true.
    virtual bool IsFixedNode() const { return false; }

    int32_t x = 0;
    int32_t y = 0;
    // 0 no corner; 1..4 the diagonal of the blocked cell the node sits on:
    // 1 (x-1, y-1), 2 (x-1, y+1), 3 (x+1, y+1), 4 (x+1, y-1).
    uint32_t cornerKind = 0;
    uint8_t occlusion = 0;  // the occlusion flags of the node's sub-tile
    // Bit 0: listed in fine mode; bit 1: listed in coarse mode.
    uint32_t flags = 0;
};

// Polyline kinds of a routing tile's points of view.
constexpr int32_t kPolylineBorderContour = 0;
constexpr int32_t kPolylineLimited = 16;
constexpr int32_t kPolylineIsland = 512;
constexpr int32_t kPolylineHole = 1024;
constexpr int32_t kPolylineSmallIsland = 2048;
constexpr int32_t kPolylineSubTileCentre = 4096;

struct ARPolyline {
    int32_t kind = kPolylineBorderContour;
    // Contour nodes. Islands and holes keep their four box nodes after them.
    uint64_t count = 0;
    std::vector<NodeIdentifier> nodes;
};

}  // namespace Orvane
