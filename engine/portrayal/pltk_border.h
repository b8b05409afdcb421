#pragma once
// An area's border as the area renderer stores it (pieces of screen points),
// and the orientation of borders drawn with the one-sided pattern: the pieces
// are joined into rings, the first ring is turned one way and every other
// ring (a hole) the other way, and each piece learns whether it is stroked in
// stored order or reversed, so the pattern's marks stay on one side.

#include <cstdint>
#include <vector>

namespace Orvane {

// The border buffer of one feature; a member of the renderer, never
// allocated per feature.
struct PL_POLYGONLINEDATA {
    static constexpr int kMaxPieces = 10000;
    static constexpr int kMaxCoordinates = 20000;  // integers, two a point
    int32_t pieceCount = 0;
    uint8_t noOutline[kMaxPieces] = {};
    uint8_t keepDirection[kMaxPieces] = {};
    int32_t starts[kMaxPieces + 1] = {};
    int32_t coordinates[kMaxCoordinates] = {};
};

// A border point and where it comes from.
struct BorderVertex {
    int32_t x;
    int32_t y;
    int32_t piece;
    int32_t index;  // point index within the piece
};

// Joins open chains whose end points meet into rings (compared by x and y).
template <class V>
class OrvPolygonMaker {
public:
    using Ring = std::vector<V>;
    virtual ~OrvPolygonMaker() = default;

    // Adds one chain: it joins the first ring that can take it, which then
    // absorbs at most one later ring; otherwise it becomes a ring of its own.
    void AddVertices(const Ring& chain) {
        const std::size_t count = mRings.size();
        std::size_t merged = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (AddVertices(mRings[i], chain)) {
                merged = i;
                break;
            }
        }
        if (merged == count) {
            mRings.push_back(chain);
            return;
        }
        for (std::size_t r = merged + 1; r < mRings.size(); ++r) {
            if (AddVertices(mRings[merged], mRings[r])) {
                mRings.erase(mRings.begin() + static_cast<std::ptrdiff_t>(r));
                return;
            }
        }
    }

    // The join step: true when chain was joined to an end of target.
    static bool AddVertices(Ring& target, const Ring& chain) {
        if (target.empty() || chain.empty() || Closed(target)) return false;
        const V& a = target.front();
        const V& b = target.back();
        const V& c = chain.front();
        const V& f = chain.back();
        const std::size_t n = chain.size();
        if (Same(a, c)) {
            target.insert(target.begin(), chain.rbegin(), chain.rend() - 1);
        } else if (Same(b, c)) {
            target.insert(target.end(), chain.begin() + 1, chain.end());
        } else if (Same(a, f)) {
            target.insert(target.begin(), chain.begin(), chain.begin() + static_cast<long>(n - 1));
        } else if (Same(b, f)) {
            target.insert(target.end(), chain.rbegin() + 1, chain.rend());
        } else {
            return false;
        }
        return true;
    }

    const std::vector<Ring>& Rings() const { return mRings; }

private:
    static bool Same(const V& p, const V& q) { return p.x == q.x && p.y == q.y; }
    static bool Closed(const Ring& r) { return Same(r.front(), r.back()); }
    std::vector<Ring> mRings;
};

// Twice the signed area's sign test: the sum of (x_j - x_i)(y_j + y_i) over
// the ring's edges, computed wide enough that points far off screen cannot
// overflow it.
// True when the sum is greater than 0; false for an empty ring.
bool IsClockwise(const std::vector<BorderVertex>& ring);

// Sets the keep-direction flags of every stored piece.
void pl_BorderSetOrientation(PL_POLYGONLINEDATA& border);

}  // namespace Orvane
