/*
 * Turns a tile's two binary trees of triangles into vertex, water, texture and index arrays for
 * the current camera. An entry point fills a Refiner, places the camera relative to the tile, and
 * lets RefineBoth walk each tree from its root, decoding one node record per step into the tree's
 * node stack and writing a triangle where the walk stops. During the walk vertices are raw eighths
 * of grid units in the caller's buffer; the transform steps then convert them in place, so their
 * order matters. The walk changes the context's orientation, block cache and counts and the tree's
 * stack, so two refinements must not share a context or tile at the same time.
 */
#include "engine/tiles/terrain/dam_refine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_le.h"
#include "engine/tiles/terrain/dam_tile.h"

namespace {

using namespace dam_le;

// Quadrant code of a sub-tile bit pair (row bit x 2 + column bit), against
// which the context's orientation is measured.
constexpr int32_t DamNode_sAngCoord[4] = {3, 2, 0, 1};

// Reduces modulo 2^32, so 2^31 becomes -2^31. Extreme coordinates from a file thus give misplaced
// vertices and not a signed overflow.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The number of bits up to the highest set one: 0 gives 0, 32 and 63 give 6, 64 gives 7.
int32_t BitLength(uint32_t v) {
    int32_t n = 0;
    for (; v != 0; v >>= 1) ++n;
    return n;
}

// v shifted left by s, or right by -s: never a shift by a negative count.
int64_t ShiftBy(int64_t v, int32_t s) {
    // From 40 places up the result is just a huge number with v's sign. That is enough for the
    // texture coordinates computed with it, which are clamped to 0..65535 afterwards.
    if (s >= 0)
        return s >= 40 ? (v == 0 ? 0 : (v > 0 ? INT64_MAX / 2 : INT64_MIN / 2))
                       : v * (int64_t{1} << s);
    // A shift by 64 or more is undefined in C++, so long right shifts answer with their limit, -1
    // or 0. Shorter ones round down: -5 shifted by one place gives -3.
    return -s >= 63 ? (v < 0 ? -1 : 0) : v >> -s;
}

// x and y stay in whole grid units until StoreVertex multiplies them by 8, which brings them to
// the same eighths as the heights.
struct Vertex {
    int32_t x = 0;  // grid units
    int32_t y = 0;
    int32_t h = 0;  // eighths
    int32_t w = 0;  // water level, eighths
    uint16_t attr = 0;
};

// One refinement's output and settings. The strip operations (the steps the
// library names with Idx) are the mesh steps with `strip` set: each triangle
// then goes through the index list and its three-vertex memory.
struct Refiner {
    DamContext* ctx = nullptr;
    DamTile* tile = nullptr;
    // The camera relative to the tile's origin, filled by SetRelativeCamera before the walk.
    int32_t cam[3] = {};
    int32_t screenError = 0;
    // Turns a node's height error into the distance within which it must be refined; RefineBoth
    // computes it from the camera.
    int64_t factor = 0;
    uint8_t* vertices = nullptr;  // 12 bytes a vertex, written with memcpy
    uint8_t* water = nullptr;     // 4 bytes a vertex
    uint16_t* attributes = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    // Mesh output appends attributes under this separate counter. Strip output stores them at the
    // vertex's own index and leaves this at 0.
    int32_t attributeCount = 0;
    bool strip = false;
    uint32_t* indices = nullptr;
    int32_t indexCapacity = 0;
    int32_t indexCount = 0;
    int32_t gridSize = 0;
    // Column and row of the wanted sub-tile, both 0 when the whole tile is refined.
    int32_t quadC = 0;
    int32_t quadR = 0;

    int32_t Remaining() const { return capacity - count; }

    void StoreVertex(int32_t at, const Vertex& v) {
        // Grid position 5 is stored as 40. The bytes are integers even when the caller's buffer is
        // meant for floats; ToFloats changes that at the very end.
        const int32_t raw[3] = {Wrap32(int64_t{v.x} * 8), Wrap32(int64_t{v.y} * 8), v.h};
        std::memcpy(vertices + static_cast<size_t>(at) * 12, raw, 12);
        if (water != nullptr) std::memcpy(water + static_cast<size_t>(at) * 4, &v.w, 4);
        if (strip && attributes != nullptr) attributes[at] = v.attr;
    }

    void LoadXY(int32_t at, int32_t* x8, int32_t* y8) const {
        int32_t raw[2];
        std::memcpy(raw, vertices + static_cast<size_t>(at) * 12, 8);
        *x8 = raw[0];
        *y8 = raw[1];
    }

    // Writes one triangle; false (nothing written) when it does not fit.
    bool Triangle(const Vertex& a, const Vertex& b, const Vertex& c, bool withAttributes) {
        const Vertex* corners[3] = {&a, &b, &c};
        if (!strip) {
            // The room is checked for the whole triangle before the first write, so a full buffer
            // ends on a triangle boundary.
            if (Remaining() < 3) return false;
            for (int i = 0; i < 3; ++i) StoreVertex(count + i, *corners[i]);
            if (attributes != nullptr && withAttributes) {
                for (int i = 0; i < 3; ++i) attributes[attributeCount + i] = corners[i]->attr;
                attributeCount += 3;
            }
            count += 3;
            return true;
        }
        // Room for three new vertices is required even if some would be reused, because reuse is
        // not known yet and a half-written triangle could not be taken back.
        if (Remaining() < 3 || indexCapacity - indexCount < 3) return false;
        // The vertices named by the last three indices are reused.
        int32_t memory[3] = {-1, -1, -1};
        // The memory is filled before the loop, so corners are compared with the previous triangle
        // and not with each other. After indices 4, 5, 6, a triangle on the edge 5-6 adds one
        // vertex, number 7, and three indices.
        for (int i = 0; i < 3 && i < indexCount; ++i)
            memory[i] = static_cast<int32_t>(indices[indexCount - 1 - i]);
        for (int i = 0; i < 3; ++i) {
            int32_t found = -1;
            for (int32_t m : memory) {
                if (m < 0) continue;
                int32_t x8 = 0, y8 = 0;
                LoadXY(m, &x8, &y8);
                // Only x and y identify a vertex. They are compared in their stored, wrapped form,
                // or a coordinate from 2^28 up would not match its own copy.
                if (x8 == Wrap32(int64_t{corners[i]->x} * 8) &&
                    y8 == Wrap32(int64_t{corners[i]->y} * 8)) {
                    found = m;
                    break;
                }
            }
            if (found < 0) {
                found = count;
                StoreVertex(count++, *corners[i]);
            }
            indices[indexCount++] = static_cast<uint32_t>(found);
        }
        return true;
    }
};

Vertex ApexOf(const DamNode& n) { return {n.apex[0], n.apex[1], n.apexH, n.apexWater, n.apexAttr}; }
Vertex LeftOf(const DamNode& n) { return {n.left[0], n.left[1], n.leftH, n.leftWater, n.leftAttr}; }
Vertex RightOf(const DamNode& n) {
    return {n.right[0], n.right[1], n.rightH, n.rightWater, n.rightAttr};
}
// The vertex that splits the node: halfway between left and right in x and y, but with a decoded
// height of its own, so it can lie above or below that edge.
Vertex NewOf(const DamNode& n) {
    return {n.newPos[0], n.newPos[1], n.newHeight, n.newWater, n.newAttr};
}

// The half of a node on one side, in the order that keeps the winding.
void HalfCorners(const DamNode& n, int32_t side, Vertex out[3]) {
    // Each order is a rotation of the (apex, left, right) that ChildGeometry gives the child on
    // that side. The two must stay in step, since this half stands in for a child that is not
    // followed.
    const bool odd = (n.level & 1) != 0;
    if (odd && side == 0) {
        out[0] = RightOf(n), out[1] = ApexOf(n), out[2] = NewOf(n);
    } else if (odd) {
        out[0] = NewOf(n), out[1] = ApexOf(n), out[2] = LeftOf(n);
    } else if (side == 0) {
        out[0] = LeftOf(n), out[1] = NewOf(n), out[2] = ApexOf(n);
    } else {
        out[0] = NewOf(n), out[1] = RightOf(n), out[2] = ApexOf(n);
    }
}

// 128 bits: coordinates come from the file, and their products of
// differences can leave 64 bits.
using I128 = __int128;

// Twice the signed area of the triangle a, b, (px, py): zero on the line through a and b, with the
// sign telling the side.
I128 Cross(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
    return I128{int64_t{b.x} - a.x} * (py - a.y) - I128{int64_t{b.y} - a.y} * (px - a.x);
}

// Point (px, py), in thirds of grid units, inside triangle t (edges
// included), whatever its winding.
bool InsideThirds(const Vertex t[3], int64_t px, int64_t py) {
    // Corners in thirds too (64-bit: three times a coordinate leaves 32 bits).
    auto edge = [&](const Vertex& a, const Vertex& b) {
        return I128{3 * (int64_t{b.x} - a.x)} * (py - 3 * int64_t{a.y}) -
               I128{3 * (int64_t{b.y} - a.y)} * (px - 3 * int64_t{a.x});
    };
    const I128 d0 = edge(t[0], t[1]);
    const I128 d1 = edge(t[1], t[2]);
    const I128 d2 = edge(t[2], t[0]);
    const bool neg = d0 < 0 || d1 < 0 || d2 < 0;
    const bool pos = d0 > 0 || d1 > 0 || d2 > 0;
    // The point is outside only if it lies strictly left of one edge and strictly right of
    // another. Zeros are neutral, which is what includes the edges.
    return !(neg && pos);
}

// Height, water level and attribute at (x, y) on the plane of triangle t.
Vertex OnPlane(const Vertex t[3], int32_t x, int32_t y) {
    Vertex v{x, y, t[0].h, t[0].w, t[0].attr};
    const I128 area = Cross(t[0], t[1], t[2].x, t[2].y);
    // Corners on one line span no plane, so the first corner's values stand, and the division by
    // the area is avoided.
    if (area == 0) return v;
    const I128 w1 = Cross(t[1], t[2], x, y);
    const I128 w2 = Cross(t[2], t[0], x, y);
    // Each weight is the area opposite a corner: w1 belongs to the first corner, w2 to the second,
    // w0 to the third. Taking w0 as the remainder makes the three add up to the area exactly.
    const I128 w0 = area - w1 - w2;
    auto mix = [&](int64_t a, int64_t b, int64_t c) {
        // Both num and area change sign with the winding, so it cancels. The quotient is cut
        // toward zero: halfway between heights 10 and 13 gives 11.
        const I128 num = a * w1 + b * w2 + c * w0;
        return Wrap32(static_cast<int64_t>(num / area));
    };
    v.h = mix(t[0].h, t[1].h, t[2].h);
    v.w = mix(t[0].w, t[1].w, t[2].w);
    // An attribute is a 7-bit class and, above it, an angle of 512 steps:
    // the class mixes as a number, the angle the short way round the circle
    // (measured from the first corner, and kept positive for the division).
    const int32_t low = mix(t[0].attr & 0x7F, t[1].attr & 0x7F, t[2].attr & 0x7F);
    const int32_t first = t[0].attr >> 7;
    auto unwrap = [&](const Vertex& c) {
        int32_t a = c.attr >> 7;
        if (a - first > 256) a -= 512;
        if (first - a > 256) a += 512;
        return a + 512;
    };
    // Halfway between angles 500 and 10, the second unwraps to 522; with 512 added to both, the
    // mean is 1023, and 1023 % 512 is 511. A plain mean would give 255, about half a circle away.
    const int32_t angle = mix(first + 512, unwrap(t[1]), unwrap(t[2])) % 512;
    v.attr = static_cast<uint16_t>((angle << 7) | (low & 0x7F));
    return v;
}

// Decodes the fields of a node record: false when any of it lies past the
// block.
bool DecodeRecord(DamNode* node, const DamNode* parent, const uint8_t* b, int32_t length,
                  int32_t offset, int32_t attributeFlag) {
    auto has = [&](int64_t at, int32_t n) { return at >= 0 && at + n <= length; };
    // The fields follow each other without gaps and several are optional, so p has to pass them in
    // exactly this order: flags, water level, height difference, error, attribute, children.
    int64_t p = offset;
    if (!has(p, 1)) return false;
    const uint8_t f = b[p++];
    node->flags = f;
    const bool coarse = (f & 0x80) != 0;
    // Brings a stored number to eighths: a raw 10 becomes 40 with the top flag bit set and 5
    // without it.
    auto scaled = [coarse](int32_t v) { return coarse ? v * 4 : v >> 1; };
    uint8_t bits56 = f & 0x60;
    if (bits56 == 0x60) {
        if (!has(p, 2)) return false;
        node->newWater = scaled(I16(b + p));
        p += 2;
        // Both bits set are used up as the mark of a water level, so the error that follows is
        // read in its full two-byte form.
        bits56 = 0;
    } else {
        // Without a level of its own, the new vertex takes the water level of the apex, which must
        // therefore be filled in before decoding.
        node->newWater = node->apexWater;
    }
    int32_t delta = 0;
    if (f & 0x10) {
        if (!has(p, 1)) return false;
        // The cast keeps the sign: byte 0xFE is a difference of -2, not 254.
        delta = static_cast<int8_t>(b[p]);
        p += 1;
    } else {
        if (!has(p, 2)) return false;
        delta = I16(b + p);
        p += 2;
    }
    // The record holds the difference from the mean of the left and right heights. With heights 80
    // and 90 and a fine delta of 6, the new height is 85 + 3 = 88.
    node->newHeight =
        Wrap32(((int64_t{node->leftH} + node->rightH) >> 1) + static_cast<int64_t>(scaled(delta)));
    // A node may share its parent's error and store nothing. The root has no parent, so with the
    // same bits it reads two bytes instead.
    if (bits56 == 0x40 && parent != nullptr) {
        node->error = parent->error;
    } else {
        uint32_t e = 0;
        if (bits56 == 0x20) {
            if (!has(p, 1)) return false;
            e = b[p];
            p += 1;
        } else {
            if (!has(p, 2)) return false;
            e = U16(b + p);
            p += 2;
        }
        node->error = coarse ? static_cast<int32_t>(e * 4) : static_cast<int32_t>(e >> 1);
    }
    node->newAttr = 0;
    if (attributeFlag) {
        if (!has(p, 2)) return false;
        node->newAttr = U16(b + p);
        p += 2;
    }
    // -1 means no such child. FollowChild looks at the inline position first and at the reference
    // second.
    node->child0 = node->child1 = -1;
    node->child0RefOffset = node->child1RefOffset = -1;
    node->child0RefBlock = node->child1RefBlock = -1;
    // Three bytes pack a 14-bit offset and a 10-bit block number. Bytes 0x10, 0x41, 0x02 give
    // offset 16 + 1 x 256 = 272 and block 1 + 2 x 4 = 9.
    auto reference = [&](int32_t* offsetOut, int16_t* blockOut) {
        if (!has(p, 3)) return false;
        *offsetOut = b[p] + (b[p + 1] & 0x3F) * 256;
        *blockOut = static_cast<int16_t>((b[p + 1] >> 6) + b[p + 2] * 4);
        p += 3;
        return true;
    };
    // An inline child that would start past the block counts as absent; the record itself stays
    // valid.
    auto inlineAt = [&](int64_t at) { return has(at, 1) ? static_cast<int32_t>(at) : -1; };
    switch (f & 0x0F) {
        case 1:
            node->child0 = inlineAt(p);
            break;
        case 2:
            node->child1 = inlineAt(p);
            break;
        case 3: {
            if (!has(p, 2)) return false;
            // Child 1 starts after child 0's whole subtree, whose size is stored here. With p at
            // 20 and a size of 30, the children are at 22 and 52.
            const uint16_t size = U16(b + p);
            node->child0 = inlineAt(p + 2);
            node->child1 = inlineAt(p + 2 + size);
            break;
        }
        case 5:
            if (!reference(&node->child0RefOffset, &node->child0RefBlock)) return false;
            break;
        case 7:
            if (!reference(&node->child0RefOffset, &node->child0RefBlock)) return false;
            // The referenced child takes no space here, so the other one starts right after the
            // reference and no size is needed.
            node->child1 = inlineAt(p);
            break;
        case 10:
            if (!reference(&node->child1RefOffset, &node->child1RefBlock)) return false;
            break;
        case 11:
            if (!reference(&node->child1RefOffset, &node->child1RefBlock)) return false;
            node->child0 = inlineAt(p);
            break;
        case 15:
            if (!reference(&node->child0RefOffset, &node->child0RefBlock)) return false;
            if (!reference(&node->child1RefOffset, &node->child1RefBlock)) return false;
            break;
        default:
            break;  // 0 and the unused layouts: a leaf
    }
    return true;
}

// Fills a child's triangle from its parent: a child's apex is the parent's
// new vertex.
void ChildGeometry(DamNode* child, const DamNode& parent, int32_t side) {
    // The parity of the level decides which half is child 0. A level 1 parent with apex (0,0),
    // left (0,8) and right (8,0) has its new vertex at (4,4); its child 0 gets left (8,0) and
    // right (0,0), and will itself be split at (4,0).
    const bool odd = (parent.level & 1) != 0;
    const Vertex nv = NewOf(parent);
    Vertex left;
    Vertex right;
    if (odd == (side == 0)) {
        left = RightOf(parent);  // odd child 0 / even child 1: (new, right, apex)
        right = ApexOf(parent);
    } else {
        left = ApexOf(parent);  // odd child 1 / even child 0: (new, apex, left)
        right = LeftOf(parent);
    }
    child->apex[0] = nv.x, child->apex[1] = nv.y, child->apexH = nv.h;
    child->apexWater = nv.w, child->apexAttr = nv.attr;
    child->left[0] = left.x, child->left[1] = left.y, child->leftH = left.h;
    child->leftWater = left.w, child->leftAttr = left.attr;
    child->right[0] = right.x, child->right[1] = right.y, child->rightH = right.h;
    child->rightWater = right.w, child->rightAttr = right.attr;
}

// Needs left and right in place. The sum is formed in 64 bits because two large coordinates can
// leave 32.
void SetNewPosition(DamNode* node) {
    node->newPos[0] = Wrap32((int64_t{node->left[0]} + node->right[0]) >> 1);
    node->newPos[1] = Wrap32((int64_t{node->left[1]} + node->right[1]) >> 1);
}

int32_t RadiusAt(const DamTile* tile, int32_t level) {
    const int32_t i = tile->levelOffset + level;
    // A level outside the table gets radius 0, so such a node is culled and measured as if it were
    // a point.
    return i >= 0 && i < kDamRadiusLevels ? tile->radii[i] : 0;
}

// The bytes of a resident block, touched as used by this refinement.
const uint8_t* TouchBlock(Refiner& r, int32_t block, int32_t* length) {
    // The slot number is looked up only after the load has succeeded. Both callers decode the
    // bytes at once and keep no pointer to them in the node.
    if (DamTile_LoadBlock(r.tile, r.ctx, block) != kDamOk) return nullptr;
    const uint8_t* bytes = DamTile_BlockBytes(r.tile, r.ctx, block, length);
    if (bytes == nullptr) return nullptr;
    // Moves the block behind the refinement marker, so it is not among the blocks that may be
    // released as unused.
    UpdateBlock(&r.ctx->blockCache, &r.ctx->blockCache.slots[r.tile->blockSlots[block]]);
    return bytes;
}

// Writes the triangle with these corners (grid units) when it lies inside the
// covering half, its heights, water levels and attributes on the half's
// plane: 1 when written, 0 when it lies outside, -1 when it no longer fits.
int32_t DamNode_AddTriangleToBuffers(Refiner& r, const int32_t corners[3][2],
                                     const Vertex half[3]) {
    // The sum of the corners is three times the centroid, so nothing is rounded: (0,0), (8,0),
    // (8,8) give (16,8) in thirds. The centroid alone decides whether the triangle belongs to this
    // half.
    const int64_t cx = int64_t{corners[0][0]} + corners[1][0] + corners[2][0];
    const int64_t cy = int64_t{corners[0][1]} + corners[1][1] + corners[2][1];
    if (!InsideThirds(half, cx, cy)) return 0;
    Vertex v[3];
    for (int i = 0; i < 3; ++i) v[i] = OnPlane(half, corners[i][0], corners[i][1]);
    return r.Triangle(v[0], v[1], v[2], true) ? 1 : -1;
}

// Writes the part of the sub-tile square that the node's half covers.
void DamNode_GetQuadVertices(Refiner& r, const DamNode& n, int32_t side, int32_t a) {
    Vertex half[3];
    HalfCorners(n, side, half);
    const int32_t shift = a + n.level / 2;
    const int32_t g = shift < 31 ? (r.gridSize - 1) >> shift : 0;
    const int64_t sx0 = int64_t{r.quadC} * g;
    const int64_t sy0 = int64_t{r.quadR} * g;
    bool halfInSquare = true;
    for (const Vertex& v : half)
        halfInSquare = halfInSquare && v.x >= sx0 && v.x <= sx0 + g && v.y >= sy0 && v.y <= sy0 + g;
    if (g <= 0 || halfInSquare) {
        // The half lies within the sub-tile: the half itself.
        r.Triangle(half[0], half[1], half[2], true);
        return;
    }
    const int64_t c = r.quadC;
    const int64_t row = r.quadR;
    const int32_t p[4][2] = {{Wrap32(c * g), Wrap32(row * g)},
                             {Wrap32((c + 1) * g), Wrap32(row * g)},
                             {Wrap32((c + 1) * g), Wrap32((row + 1) * g)},
                             {Wrap32(c * g), Wrap32((row + 1) * g)}};
    const int even[2][3] = {{0, 1, 2}, {2, 3, 0}};
    const int odd[2][3] = {{1, 2, 3}, {3, 0, 1}};
    // The diagonal alternates like a chessboard: square (0,0) is cut from its first to its third
    // corner, its neighbour (1,0) from the second to the fourth, so the two diagonals meet at a
    // common corner.
    const auto& cut = ((c + row) & 1) == 0 ? even : odd;
    for (const auto& tri : cut) {
        const int32_t corners[3][2] = {{p[tri[0]][0], p[tri[0]][1]},
                                       {p[tri[1]][0], p[tri[1]][1]},
                                       {p[tri[2]][0], p[tri[2]][1]}};
        if (DamNode_AddTriangleToBuffers(r, corners, half) < 0) return;
    }
}

void DamNode_GetSubVertices(Refiner& r, const DamNode& n, int32_t side, int32_t a) {
    // a counts the sub-tile levels still to be descended. While any are left, the half may reach
    // beyond the sub-tile and goes through the cutting step; at 0 it is written as it is.
    if (a > 0) {
        DamNode_GetQuadVertices(r, n, side, a);
        return;
    }
    // Room for the half is kept back until the other half fits too.
    if (r.strip ? r.Remaining() < 5 || r.indexCapacity - r.indexCount < 7 : r.Remaining() < 7)
        return;
    Vertex half[3];
    HalfCorners(n, side, half);
    r.Triangle(half[0], half[1], half[2], true);
}

// Declared ahead because this function and FollowChild call each other.
int32_t DamNode_RefineBlockNodeScreen(Refiner& r, DamTree& tree, uint32_t level, int32_t a,
                                      int32_t c, int32_t row);

// Follows one child: decodes it into the next stack slot and refines it;
// false when its record is not available.
bool FollowChild(Refiner& r, DamTree& tree, uint32_t level, int32_t side, int32_t a, int32_t c,
                 int32_t row) {
    DamNode& n = tree.nodes[level];
    const uint32_t next = level + 1;
    // Records can refer to each other in a circle; the bound on the depth is what ends such a
    // walk. It also keeps next inside the node stack.
    if (next >= static_cast<uint32_t>(kDamNodeStack) || next > tree.depth) return false;
    // No further half fits: no further walk (references may make a tree of
    // 2^23 nodes out of a few records, and every leaf writes halves).
    if (r.strip ? r.Remaining() < 5 || r.indexCapacity - r.indexCount < 7 : r.Remaining() < 7)
        return false;
    // An inline child lies in the parent's own block; a reference replaces both block and offset.
    int32_t block = n.block;
    int32_t offset = side == 0 ? n.child0 : n.child1;
    const int32_t refOffset = side == 0 ? n.child0RefOffset : n.child1RefOffset;
    const int16_t refBlock = side == 0 ? n.child0RefBlock : n.child1RefBlock;
    if (offset < 0 && refBlock >= 0) {
        block = refBlock;
        offset = refOffset;
    }
    if (offset < 0 || block < 0) return false;
    int32_t length = 0;
    const uint8_t* bytes = TouchBlock(r, block, &length);
    if (bytes == nullptr) return false;
    // Each depth has one stack entry. The second child overwrites the first, which is fine because
    // the first one's subtree has been walked to the end by then.
    DamNode& child = tree.nodes[next];
    child.tree = &tree;
    child.parent = &n;
    child.scale = r.tile->scale;
    child.level = static_cast<uint16_t>(n.level + 1);
    // The path from the root as binary digits: taking sides 1, 0, 1 gives 1, 2, 5. The last digit
    // tells which child of its parent a node is.
    child.pathCode = side + 2 * n.pathCode;
    // The corners come before the record, since decoding builds on them: the height is relative to
    // left and right, and the water level falls back to the apex.
    ChildGeometry(&child, n, side);
    SetNewPosition(&child);
    child.radius = RadiusAt(r.tile, child.level);
    child.block = block;
    if (!DecodeRecord(&child, &n, bytes, length, offset, r.tile->attributeFlag)) return false;
    DamNode_RefineBlockNodeScreen(r, tree, next, a, c, row);
    // True even if the subtree wrote less than wanted for lack of room: the caller must not lay
    // its coarse half over triangles already written.
    return true;
}

int32_t DamNode_RefineBlockNodeScreen(Refiner& r, DamTree& tree, uint32_t level, int32_t a,
                                      int32_t c, int32_t row) {
    DamNode& n = tree.nodes[level];
    tree.stackLevel = level;
    const int32_t start = r.count;
    const bool oddLevel = (n.level & 1) != 0;
    // allow0 and allow1 tell which sides can contain part of the sub-tile; whole tells whether the
    // undivided triangle may be written if no side is taken.
    bool allow0 = true;
    bool allow1 = true;
    bool whole = true;
    int32_t nextA = a;
    const int32_t orientation = r.ctx->orientation;
    bool turn = false;
    if (a > 0) {
        // The highest remaining bit of row and column names the quadrant. With a = 2, column 1 and
        // row 2 the pair is 2, whose code is 0; an orientation of 2 turns that into q = 2. The
        // added 4 is needed because % keeps the sign of a negative number.
        const int32_t bit = ((row >> (a - 1)) & 1) * 2 + ((c >> (a - 1)) & 1);
        const int32_t q = ((DamNode_sAngCoord[bit] - orientation) % 4 + 4) % 4;
        // The children of an even node whose sub-tile lies at its apex
        // see the sub-tile quadrants turned by a quarter, opposite ways.
        turn = q == 3 && !oddLevel;
        const bool b = (n.pathCode & 1) != 0;
        if (oddLevel) {
            // Rows are q, columns are side 0, side 1 and whole. At an odd node, q = 0 leads to
            // side 0, q = 2 to side 1, q = 3 to both and q = 1 to neither.
            const bool t[4][3] = {{true, false, true},
                                  {false, false, false},
                                  {false, true, true},
                                  {true, true, true}};
            allow0 = t[q][0], allow1 = t[q][1], whole = t[q][2];
        } else {
            // At an even node the answer also depends on b, which half of its parent this node is:
            // q = 0 opens side 0 for a child 0 and nothing for a child 1.
            const bool t[4][3] = {
                {!b, false, !b}, {false, false, true}, {false, b, b}, {b, !b, true}};
            allow0 = t[q][0], allow1 = t[q][1], whole = t[q][2];
            // Two bisections halve a square in both directions, so a quadrant bit is used up at
            // every second tree level: here, and not at odd nodes.
            nextA = a - 1;
        }
    }
    const DamCamera& cam = *r.ctx->camera;
    bool refine = true;
    // With a screen error of 0 there is neither culling nor an error test, and the walk goes down
    // to the leaf records.
    if (r.screenError > 0) {
        const int64_t s = n.scale;
        const int64_t d[3] = {int64_t{n.newPos[0]} * s - r.cam[0],
                              int64_t{n.newPos[1]} * s - r.cam[1],
                              ((int64_t{n.newHeight} * cam.exaggeration) >> 3) - r.cam[2]};
        bool outside = false;
        for (const auto& plane : cam.planes) {
            const I128 dot =
                (I128{plane[0]} * d[0] + I128{plane[1]} * d[1] + I128{plane[2]} * d[2]) >> 4;
            // The plane vectors point out of the view: a node is outside when its sphere lies
            // wholly beyond at least one plane.
            if (n.radius < dot) outside = true;
        }
        // A node outside the view is not dropped, just no longer refined. It still gets coarse
        // triangles, so the tile has no hole there.
        refine = !outside && DamNode_MustRefine(&n, r.cam, r.screenError, r.factor) != 0;
    }
    // Once the sub-tile is reached, an unrefined node is written as one triangle. Before that its
    // sides stay selected, because their halves still have to be cut to the sub-tile.
    if (a == 0 && !refine) allow0 = allow1 = false;
    bool handled = false;
    for (int32_t side = 0; side < 2; ++side) {
        if (!(side == 0 ? allow0 : allow1)) continue;
        handled = true;
        // The orientation lives in the context, where the whole subtree reads it. It turns by a
        // quarter for this child, from 0 to 3 or to 1, and is restored before the other side is
        // handled.
        if (turn) r.ctx->orientation = ((orientation + (side == 0 ? -1 : 1)) % 4 + 4) % 4;
        const bool followed = refine && FollowChild(r, tree, level, side, nextA, c, row);
        r.ctx->orientation = orientation;
        tree.stackLevel = level;
        // Whatever stopped the child, be it a missing record, a block that did not load or the
        // error test, the parent's half fills its place.
        if (!followed) DamNode_GetSubVertices(r, n, side, a);
    }
    if (!handled && whole && r.Remaining() > 3 && (!r.strip || r.indexCapacity - r.indexCount > 3))
        r.Triangle(ApexOf(n), LeftOf(n), RightOf(n), true);
    // Counts vertices, not triangles. In strip mode reused vertices are not included.
    return r.count - start;
}

// The root sits in stack entry 1, matching its level of 1, and is decoded afresh for each
// refinement. An empty tree or a first block that cannot be had gives 0, and the other tree is
// still walked.
int32_t DamTree_RefineTreeScreen(Refiner& r, DamTree& tree, int32_t level, int32_t c, int32_t row) {
    if (r.Remaining() <= 0 || tree.blockCount == 0) return 0;
    tree.stackLevel = 1;
    int32_t length = 0;
    const uint8_t* bytes = TouchBlock(r, static_cast<int32_t>(tree.firstBlock), &length);
    if (bytes == nullptr) return 0;
    if (!DamTree_DecodeRoot(&tree, bytes, length)) return 0;
    // Orientation counts quarter turns: a treeId of 1 starts the walk turned by half a circle. It
    // is set per tree because the walk works relative to it.
    r.ctx->orientation = tree.treeId * 2;
    const int32_t written = DamNode_RefineBlockNodeScreen(r, tree, 1, level, c, row);
    tree.stackLevel = 1;
    return written;
}

// Level 0 is the whole tile and the default. At level n, column and row each run from 0 to 2^n -
// 1.
struct SubTile {
    int32_t level = 0;
    int32_t column = 0;
    int32_t row = 0;
};

// Runs both trees; false when the sub-tile selects nothing.
bool RefineBoth(Refiner& r, const int32_t* subRect, SubTile* sub) {
    DamTile* tile = r.tile;
    if (subRect != nullptr) {
        if (DamTile_GetSubTileIndices(tile, subRect, &sub->level, &sub->column, &sub->row) != 0)
            return false;
        // The indices come from a caller's rectangle that may lie outside the tile or be larger
        // than it. The limit of 30 also keeps the shifts within a 32-bit int.
        if (sub->level < 0 || sub->level > 30 || sub->column < 0 || sub->row < 0 ||
            sub->column >= (1 << sub->level) || sub->row >= (1 << sub->level))
            return false;
    }
    const DamCamera& cam = *r.ctx->camera;
    r.screenError = cam.screenError;
    // A smaller permitted screen error gives a larger factor and so refinement from farther away:
    // 256 x 1000 with a screen error of 2 gives 128000, with 4 it gives 64000. At 0 the division
    // is skipped, and the factor is not used.
    const int64_t ep = int64_t{cam.exaggeration} * cam.projection;
    r.factor = cam.screenError != 0 ? ep / cam.screenError : ep;
    r.gridSize = tile->gridSize;
    r.quadC = sub->column;
    r.quadR = sub->row;
    tile->lastUsedStage = -1;
    r.ctx->vertexCount = 0;
    r.ctx->indexCount = 0;
    // The trees share the diagonal on which column + row is n - 1. With n = 4, sub-tile (0,0)
    // needs the first tree, (3,3) the second and (1,2) both; the whole tile, with n = 1, needs
    // both too.
    const int64_t n = int64_t{1} << sub->level;
    if (sub->column + sub->row < n)
        DamTree_RefineTreeScreen(r, tile->trees[0], sub->level, sub->column, sub->row);
    if (sub->column + sub->row >= n - 1)
        DamTree_RefineTreeScreen(r, tile->trees[1], sub->level, sub->column, sub->row);
    r.ctx->vertexCount = r.count;
    r.ctx->indexCount = r.indexCount;
    return true;
}

// Water levels become depths, raw vertices become output coordinates.
void TransformFix(const Refiner& r, const DamTile* tile, const SubTile& sub, int32_t textureMode,
                  uint16_t* texture) {
    const DamCamera& cam = *r.ctx->camera;
    int64_t s = tile->scale;
    int64_t x0 = tile->x0;
    int64_t y0 = tile->y0;
    // A scale3d of 256 means unchanged size. Otherwise the origin is scaled in whole grid steps:
    // with s = 10 and scale3d = 128, s2 is 5 and an origin of 1000 becomes 500. Step and origin
    // thus shrink together, and adjoining tiles still meet. The test of s guards the divisions.
    if (cam.scale3d != 256 && s != 0) {
        const int64_t s2 = (s * cam.scale3d) >> 8;
        x0 = (x0 / s) * s2;
        y0 = (y0 / s) * s2;
        s = s2;
    }
    const int32_t halfDepth = tile->depth / 2;
    const int32_t cell = sub.level < 31 ? (tile->gridSize - 1) >> sub.level : 0;
    for (int32_t i = 0; i < r.count; ++i) {
        int32_t raw[3];
        std::memcpy(raw, r.vertices + static_cast<size_t>(i) * 12, 12);
        if (r.water != nullptr) {
            int32_t w = 0;
            std::memcpy(&w, r.water + static_cast<size_t>(i) * 4, 4);
            // Depth is the water level minus the ground height, both in raw eighths, and 0 on dry
            // ground: height 80 under level 100 gives 20. This has to happen before the height is
            // overwritten below.
            w = raw[2] < w ? Wrap32(int64_t{w} - raw[2]) : 0;
            std::memcpy(r.water + static_cast<size_t>(i) * 4, &w, 4);
        }
        if (texture != nullptr) {
            int64_t u = 0;
            int64_t v = 0;
            if (textureMode == 1 && sub.level > 0) {
                // A sub-tile is 2^level times smaller than the tile, so its coordinates are
                // shifted that much further to fill the same texture range, counted from its own
                // corner.
                const int32_t shift = sub.level - halfDepth + 13;
                u = ShiftBy(raw[0] - int64_t{8} * cell * sub.column, shift);
                v = ShiftBy(raw[1] - int64_t{8} * cell * sub.row, shift);
            } else {
                // With 256 cells and a halfDepth of 8, the far edge is raw 2048, and 2048 shifted
                // by 5 is 65536.
                u = ShiftBy(raw[0], 13 - halfDepth);
                v = ShiftBy(raw[1], 13 - halfDepth);
            }
            // The far edge (65536) is stored as 65535.
            texture[2 * i] = static_cast<uint16_t>(u < 0 ? 0 : (u > 65535 ? 65535 : u));
            texture[2 * i + 1] = static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
        }
        // The output order is x, height, negated y. With x0 = 1000 and s = 10, a raw x of 40,
        // which is grid position 5, becomes 1050. The write replaces the raw values, so this
        // function can run once per refinement.
        const int32_t out[3] = {Wrap32(x0 + ((s * raw[0]) >> 3)),
                                Wrap32((int64_t{cam.exaggeration} * raw[2]) >> 3),
                                Wrap32(-y0 - ((s * raw[1]) >> 3))};
        std::memcpy(r.vertices + static_cast<size_t>(i) * 12, out, 12);
    }
}

void TextureFloat(const Refiner& r, const DamTile* tile, const SubTile& sub, int32_t textureMode,
                  float* texture) {
    // Reads raw vertices and therefore has to run before TransformFix overwrites them.
    if (texture == nullptr) return;
    const bool perSub = textureMode == 1 && sub.level > 0;
    const int32_t cell = sub.level < 31 ? (tile->gridSize - 1) >> sub.level : 0;
    // The side of the textured square in raw eighths, so results run from 0 to 1 across it: with
    // 256 cells, raw 1024 gives 0.5. A square of no size gives 0 everywhere.
    const double m = 8.0 * (perSub ? cell : tile->gridSize - 1);
    for (int32_t i = 0; i < r.count; ++i) {
        int32_t raw[2];
        std::memcpy(raw, r.vertices + static_cast<size_t>(i) * 12, 8);
        const double ox = perSub ? 8.0 * cell * sub.column : 0.0;
        const double oy = perSub ? 8.0 * cell * sub.row : 0.0;
        texture[2 * i] = m > 0 ? static_cast<float>((raw[0] - ox) / m) : 0.0f;
        texture[2 * i + 1] = m > 0 ? static_cast<float>((raw[1] - oy) / m) : 0.0f;
    }
}

// The last step of the float variants: integers and floats both take four bytes, so each value is
// replaced in place. The division by 8 turns eighths into dataset units.
void ToFloats(const Refiner& r) {
    for (int32_t i = 0; i < r.count; ++i) {
        int32_t raw[3];
        std::memcpy(raw, r.vertices + static_cast<size_t>(i) * 12, 12);
        const float out[3] = {raw[0] / 8.0f, raw[1] / 8.0f, raw[2] / 8.0f};
        std::memcpy(r.vertices + static_cast<size_t>(i) * 12, out, 12);
        if (r.water != nullptr) {
            int32_t w = 0;
            std::memcpy(&w, r.water + static_cast<size_t>(i) * 4, 4);
            const float fw = w / 8.0f;
            std::memcpy(r.water + static_cast<size_t>(i) * 4, &fw, 4);
        }
    }
}

// The camera is dereferenced without further checks during the walk, so it is tested here, along
// with a tile that has no blocks to walk.
bool Ready(const DamTile* tile, const DamContext* context, const void* vertices, int32_t capacity) {
    return tile != nullptr && context != nullptr && context->camera != nullptr &&
           vertices != nullptr && capacity > 0 && tile->totalBlocks > 0;
}

// Node positions count from the tile's origin, so the camera is moved there too; its height is
// left as it is. The difference is taken in 64 bits, since two distant 32-bit positions can
// overflow, and is also kept in the camera's relPos.
void SetRelativeCamera(Refiner& r, bool scaled) {
    DamCamera& cam = *r.ctx->camera;
    int64_t dx = int64_t{cam.pos[0]} - r.tile->x0;
    int64_t dy = int64_t{cam.pos[1]} - r.tile->y0;
    if (scaled) {
        dx = dx * cam.scale3d / 256;
        dy = dy * cam.scale3d / 256;
    }
    cam.relPos[0] = Wrap32(dx);
    cam.relPos[1] = Wrap32(dy);
    cam.relPos[2] = cam.pos[2];
    for (int i = 0; i < 3; ++i) r.cam[i] = cam.relPos[i];
}

// Dataset-coordinate rectangle to eighths (truncation, saturated).
void RectToEighths(const double* in, int32_t out[4]) {
    for (int i = 0; i < 4; ++i) {
        const double e = in[i] * 8.0;
        // Converting NaN or an out-of-range double to int32_t is undefined, so these cases are
        // sorted out before the cast. An ordinary 10.3 becomes 82.
        out[i] = std::isnan(e)        ? 0
                 : e >= 2147483647.0  ? INT32_MAX
                 : e <= -2147483648.0 ? INT32_MIN
                                      : static_cast<int32_t>(e);
    }
}

}  // namespace

// The root has no parent to inherit from, so its corners come from the tree's own root fields, and
// its record starts at byte 0 of the first block. The corners are filled in even when the result
// is false.
bool DamTree_DecodeRoot(DamTree* tree, const uint8_t* block, int32_t length) {
    DamTile* tile = tree->tile;
    DamNode& root = tree->nodes[1];
    DamNode_DamNode(&root);
    root.tree = tree;
    root.scale = tile->scale;
    root.level = 1;
    root.pathCode = 0;
    for (int i = 0; i < 2; ++i) {
        root.apex[i] = tree->rootPos[0][i];
        root.left[i] = tree->rootPos[1][i];
        root.right[i] = tree->rootPos[2][i];
    }
    root.apexH = tree->rootH[0], root.leftH = tree->rootH[1], root.rightH = tree->rootH[2];
    root.apexWater = tree->rootWater[0], root.leftWater = tree->rootWater[1];
    root.rightWater = tree->rootWater[2];
    root.apexAttr = tree->rootAttr[0], root.leftAttr = tree->rootAttr[1];
    root.rightAttr = tree->rootAttr[2];
    SetNewPosition(&root);
    root.radius = RadiusAt(tile, 1);
    root.block = static_cast<int32_t>(tree->firstBlock);
    return block != nullptr && DecodeRecord(&root, nullptr, block, length, 0, tile->attributeFlag);
}

// Resets the whole record, so nothing from an earlier walk survives in a reused stack entry.
void DamNode_DamNode(DamNode* node) {
    *node = DamNode{};
    node->scale = 8;
    node->apexAttr = 0;
    node->rightAttr = 0;
    node->block = -1;
}

// Decodes the same record layout as the tree walk, but leaves tree, radius and block for the
// caller to set. Without a parent, the caller must already have filled in the corners, because the
// new position, height and water level are derived from them.
bool DamNode_InitBlockNode(DamNode* node, const DamNode* parent, int32_t side, const uint8_t* block,
                           int32_t length, int32_t offset, int32_t attributeFlag) {
    if (parent != nullptr) {
        node->parent = const_cast<DamNode*>(parent);
        node->level = static_cast<uint16_t>(parent->level + 1);
        node->pathCode = side + 2 * parent->pathCode;
        node->scale = parent->scale;
        ChildGeometry(node, *parent, side);
    }
    SetNewPosition(node);
    return block != nullptr && DecodeRecord(node, parent, block, length, offset, attributeFlag);
}

// Reads a different record layout: a fixed head of flags, 16-bit height and 16-bit error, then an
// optional attribute and two child fields. The height is absolute here, not a difference from the
// corners, and the water level comes from the apex.
bool DamNode_InitNode(DamNode* node, const DamNode* parent, int32_t side, const uint8_t* block,
                      int32_t length, int32_t offset, int32_t attributeFlag) {
    if (parent != nullptr) {
        node->parent = const_cast<DamNode*>(parent);
        node->level = static_cast<uint16_t>(parent->level + 1);
        node->pathCode = side + 2 * parent->pathCode;
        node->scale = parent->scale;
        ChildGeometry(node, *parent, side);
    }
    SetNewPosition(node);
    if (block == nullptr) return false;
    auto has = [&](int64_t at, int32_t n) { return at >= 0 && at + n <= length; };
    int64_t p = offset;
    if (!has(p, 5)) return false;
    const uint8_t f = block[p];
    node->flags = f;
    const bool coarse = (f & 0x80) != 0;
    node->newHeight = coarse ? I16(block + p + 1) * 4 : I16(block + p + 1) >> 1;
    const uint32_t e = U16(block + p + 3);
    node->error = coarse ? static_cast<int32_t>(e * 4) : static_cast<int32_t>(e >> 1);
    node->newWater = node->apexWater;
    p += 5;
    node->newAttr = 0;
    if (attributeFlag) {
        if (!has(p, 2)) return false;
        node->newAttr = U16(block + p);
        p += 2;
    }
    // Two fields of 1 to 3 bytes (0: no such child).
    const int32_t width[2] = {(f >> 2) & 3, (f >> 4) & 3};
    // The flags give each field's width: 0x14 means one byte for each child. The bytes are taken
    // from the last to the first, so 0x34, 0x12 reads as 0x1234.
    uint32_t field[2] = {0, 0};
    for (int c = 0; c < 2; ++c) {
        if (!has(p, width[c])) return false;
        for (int i = width[c] - 1; i >= 0; --i) field[c] = field[c] * 256 + block[p + i];
        p += width[c];
    }
    node->child0 = node->child1 = -1;
    node->child0RefOffset = node->child1RefOffset = -1;
    node->child0RefBlock = node->child1RefBlock = -1;
    const bool away[2] = {(f & 0x01) != 0, (f & 0x02) != 0};
    for (int c = 0; c < 2; ++c) {
        // For a child in another block, a field of 0x1234 splits into offset 0x123, which is 291,
        // and block 4.
        if (width[c] == 0 || !away[c]) continue;
        // offset x 16 + block, the block of 4 bits.
        (c == 0 ? node->child0RefOffset : node->child1RefOffset) =
            static_cast<int32_t>(field[c] >> 4);
        (c == 0 ? node->child0RefBlock : node->child1RefBlock) =
            static_cast<int16_t>(field[c] & 0x0F);
    }
    // Inline children: child 0 right after the fields, child 1 after child
    // 0's subtree (whose size child 0's field holds).
    if (width[0] != 0 && !away[0] && has(p, 1)) node->child0 = static_cast<int32_t>(p);
    if (width[1] != 0 && !away[1]) {
        // With p at 40 and a first field of 25, child 0 starts at 40 and child 1 at 65. If child 0
        // is absent or in another block, child 1 starts at p itself.
        const int64_t at = width[0] != 0 && !away[0] ? p + field[0] : p;
        if (has(at, 1)) node->child1 = static_cast<int32_t>(at);
    }
    return true;
}

// Answers 1 while the camera is nearer to the new vertex than the node's radius plus its weighted
// error. With radius 100, error 16 and factor 50 the reach is 100 + 800 / 8 = 200: offsets of 150
// and 100 give 32500 < 40000 and refine, 150 and 150 give 45000 and do not.
int32_t DamNode_MustRefine(const DamNode* node, const int32_t camera[3], int32_t screenError,
                           int64_t factor) {
    if (screenError <= 0) return 1;
    const int64_t s = node->scale;
    const uint64_t dx = static_cast<uint64_t>(std::llabs(int64_t{node->newPos[0]} * s - camera[0]));
    const uint64_t dy = static_cast<uint64_t>(std::llabs(int64_t{node->newPos[1]} * s - camera[1]));
    const uint64_t dz = static_cast<uint64_t>(std::llabs(int64_t{node->newHeight} - camera[2]));
    // Radius plus the error weighed by the refinement factor, in 128 bits
    // and capped at 2^62: neither product can overflow.
    using I128 = __int128;
    I128 reach = I128{node->radius} + ((I128{factor} * node->error) >> 3);
    if (reach < 0) reach = -reach;
    const uint64_t radius =
        reach > (I128{1} << 62) ? uint64_t{1} << 62 : static_cast<uint64_t>(reach);
    // Besides being a quick way out, this keeps each distance below 2^62, so the three squares add
    // up within 128 bits.
    if (dx >= radius || dy >= radius || dz >= radius) return 0;
    using U128 = unsigned __int128;
    const U128 d2 = U128{dx} * dx + U128{dy} * dy + U128{dz} * dz;
    return d2 < U128{radius} * radius ? 1 : 0;
}

// Finds the sub-tile from the rectangle's left, top and right values; the bottom is not read, as
// sub-tiles are square. A rectangle wider than the tile yields a negative level, which RefineBoth
// rejects.
int32_t DamTile_GetSubTileIndices(const DamTile* tile, const int32_t* rect, int32_t* level,
                                  int32_t* column, int32_t* row) {
    if (tile == nullptr || rect == nullptr || tile->scale <= 0) return -1;
    const int64_t s = tile->scale;
    const int64_t x0 = (int64_t{rect[0]} - tile->x0) / s;
    const int64_t y0 = (int64_t{rect[1]} - tile->y0) / s;
    const int64_t x1 = (int64_t{rect[2]} - tile->x0) / s;
    int64_t w = x1 - x0;
    if (w <= 0 || w > 0x7FFFFFFF) return -1;  // a zero-width rectangle selects nothing
    // The padding absorbs rectangles that are slightly short or shifted. In a grid of 257, a
    // rectangle 64 steps wide at x = 64, y = 0 has w = 72 and t = 7, so level 9 - 7 = 2, column 72
    // >> 6 = 1, row 8 >> 6 = 0. A width of 60 leads to the same sub-tile.
    const int64_t pad = w < 32 ? w / 4 : 8;
    w += pad;
    const int32_t t = BitLength(static_cast<uint32_t>(w));
    if (t <= 0) return -1;
    *level = BitLength(tile->gridSize) - t;
    *column = Wrap32((x0 + pad) >> (t - 1));
    *row = Wrap32((y0 + pad) >> (t - 1));
    return 0;
}

// Writes separate triangles, three vertices each, and returns the vertex count, 0 if nothing was
// selected. Capacity counts vertices: three values each in vertices, one in water, two in texture
// and one in attributes. The last three may be null.
int32_t DamTile_RefineTileMesh_Fix(DamTile* tile, DamContext* context, const int32_t* subRect,
                                   int32_t* vertices, int32_t* water, uint16_t* texture,
                                   int32_t textureMode, int32_t capacity, uint16_t* attributes) {
    if (!Ready(tile, context, vertices, capacity)) return 0;
    Refiner r;
    r.ctx = context;
    r.tile = tile;
    r.vertices = reinterpret_cast<uint8_t*>(vertices);
    r.water = reinterpret_cast<uint8_t*>(water);
    r.attributes = attributes;
    r.capacity = capacity;
    SetRelativeCamera(r, false);
    SubTile sub;
    if (!RefineBoth(r, subRect, &sub)) return 0;
    TransformFix(r, tile, sub, textureMode, texture);
    return r.count;
}

// Despite the name, the indices form a list with three per triangle; the saving comes from
// vertices shared with the preceding triangle. Both capacities limit the output.
int32_t DamTile_RefineTileStrip_Fix(DamTile* tile, DamContext* context, const int32_t* subRect,
                                    int32_t* vertices, int32_t* water, uint16_t* texture,
                                    int32_t textureMode, int32_t capacity, uint32_t* indices,
                                    int32_t indexCapacity, int32_t* indexCount,
                                    uint16_t* attributes) {
    // Cleared before the checks, so an early return also leaves a defined count.
    if (indexCount != nullptr) *indexCount = 0;
    if (!Ready(tile, context, vertices, capacity) || indices == nullptr || indexCapacity <= 0)
        return 0;
    Refiner r;
    r.ctx = context;
    r.tile = tile;
    r.vertices = reinterpret_cast<uint8_t*>(vertices);
    r.water = reinterpret_cast<uint8_t*>(water);
    r.attributes = attributes;
    r.capacity = capacity;
    r.strip = true;
    r.indices = indices;
    r.indexCapacity = indexCapacity;
    SetRelativeCamera(r, false);
    SubTile sub;
    if (!RefineBoth(r, subRect, &sub)) return 0;
    TransformFix(r, tile, sub, textureMode, texture);
    if (indexCount != nullptr) *indexCount = r.indexCount;
    return r.count;
}

// The walk is the same as in the integer variant, with the float buffers used as plain bytes until
// the end. The rectangle is converted to eighths because the tile's origin and scale are in that
// unit.
int32_t DamTile_RefineTileMesh(DamTile* tile, DamContext* context, const double* subRect,
                               float* vertices, float* water, float* texture, int32_t textureMode,
                               int32_t capacity) {
    if (!Ready(tile, context, vertices, capacity)) return 0;
    Refiner r;
    r.ctx = context;
    r.tile = tile;
    r.vertices = reinterpret_cast<uint8_t*>(vertices);
    r.water = reinterpret_cast<uint8_t*>(water);
    r.capacity = capacity;
    SetRelativeCamera(r, true);
    int32_t rect[4];
    if (subRect != nullptr) RectToEighths(subRect, rect);
    SubTile sub;
    if (!RefineBoth(r, subRect != nullptr ? rect : nullptr, &sub)) return 0;
    // The order is fixed: texture coordinates need raw vertices, TransformFix replaces those by
    // dataset positions in eighths, and ToFloats divides these by 8. TransformFix gets no texture
    // array, as its 16-bit coordinates do not belong in a float one.
    TextureFloat(r, tile, sub, textureMode, texture);
    TransformFix(r, tile, sub, textureMode, nullptr);
    ToFloats(r);
    return r.count;
}

// Combines the index output of the integer strip variant with the float conversion of the mesh
// one. Indices are not touched by the conversion, since vertices change in place and keep their
// numbers.
int32_t DamTile_RefineTileStrip(DamTile* tile, DamContext* context, const double* subRect,
                                float* vertices, float* water, float* texture, int32_t textureMode,
                                int32_t capacity, uint32_t* indices, int32_t indexCapacity,
                                int32_t* indexCount) {
    if (indexCount != nullptr) *indexCount = 0;
    if (!Ready(tile, context, vertices, capacity) || indices == nullptr || indexCapacity <= 0)
        return 0;
    Refiner r;
    r.ctx = context;
    r.tile = tile;
    r.vertices = reinterpret_cast<uint8_t*>(vertices);
    r.water = reinterpret_cast<uint8_t*>(water);
    r.capacity = capacity;
    r.strip = true;
    r.indices = indices;
    r.indexCapacity = indexCapacity;
    SetRelativeCamera(r, true);
    int32_t rect[4];
    if (subRect != nullptr) RectToEighths(subRect, rect);
    SubTile sub;
    if (!RefineBoth(r, subRect != nullptr ? rect : nullptr, &sub)) return 0;
    TextureFloat(r, tile, sub, textureMode, texture);
    TransformFix(r, tile, sub, textureMode, nullptr);
    ToFloats(r);
    if (indexCount != nullptr) *indexCount = r.indexCount;
    return r.count;
}
