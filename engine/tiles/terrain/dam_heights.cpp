/*
 * Answers height and water-depth questions about terrain tiles, and turns the same triangle trees
 * into meshes and contour images. A point is matched to a tile, converted to grid eighths, tested
 * against a tree's root and followed down one child per level to the face that holds it. Mesh
 * building visits both children instead and stops where a node's error is within the tolerance.
 * Both walks decode nodes into the tree's own stack, with the root in slot 1, so two walks of one
 * tree must not overlap.
 */
#include "engine/tiles/terrain/dam_heights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_contour.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_refine.h"
#include "engine/tiles/terrain/dam_tile.h"

namespace {

// Coordinates come from files: their products need more than 64 bits.
using I128 = __int128;

constexpr int32_t kProfileTiles = 64;

// The bytes of a block made resident and touched as used; null when it does
// not end up loaded.
const uint8_t* Resident(DamTile* tile, DamContext* context, int32_t block, int32_t* length) {
    if (DamTile_LoadBlock(tile, context, block) != kDamOk) return nullptr;
    const uint8_t* bytes = DamTile_BlockBytes(tile, context, block, length);
    if (bytes == nullptr) return nullptr;
    UpdateBlock(&context->blockCache, &context->blockCache.slots[tile->blockSlots[block]]);
    return bytes;
}

// Decodes child `side` of the node at stack slot `level` into the next slot;
// false when it has no such child or its block is not loaded.
bool DecodeChild(DamTree* tree, DamContext* context, uint32_t level, int32_t side) {
    const uint32_t next = level + 1;
    // The next slot must exist in the fixed stack and lie within the tree's depth. This ends the
    // descent even if child links in the data form a loop.
    if (next >= static_cast<uint32_t>(kDamNodeStack) || next > tree->depth) return false;
    DamNode& n = tree->nodes[level];
    int32_t block = n.block;
    int32_t offset = side == 0 ? n.child0 : n.child1;
    const int16_t refBlock = side == 0 ? n.child0RefBlock : n.child1RefBlock;
    // A child in the same block is preferred. Only when its offset is negative does the reference
    // to another block count, and then block and offset are replaced together.
    if (offset < 0 && refBlock >= 0) {
        block = refBlock;
        offset = side == 0 ? n.child0RefOffset : n.child1RefOffset;
    }
    if (offset < 0 || block < 0) return false;
    int32_t length = 0;
    const uint8_t* bytes = Resident(tree->tile, context, block, &length);
    if (bytes == nullptr) return false;
    DamNode& child = tree->nodes[next];
    // The slot may still hold a node of an earlier path, so it is reset before the new node is
    // decoded into it.
    DamNode_DamNode(&child);
    child.tree = tree;
    child.block = block;
    return DamNode_InitBlockNode(&child, &n, side, bytes, length, offset,
                                 tree->tile->attributeFlag);
}

bool ChildExists(const DamNode& n, int32_t side) {
    return side == 0 ? (n.child0 >= 0 || n.child0RefBlock >= 0)
                     : (n.child1 >= 0 || n.child1RefBlock >= 0);
}

// Plane value at (px, py) through three points (x, y, value), in single
// precision; 0 when the points span no area.
bool PlaneAt(const float x[3], const float y[3], const float v[3], float px, float py, float* out) {
    // The cross product of two edges is the plane's normal, which is solved for the value at the
    // point. With values 10, 18 and 10 at (0,0), (8,0) and (0,8), the normal is (-64, 0, 64) and
    // the point (4,0) gets 10 + 256 / 64 = 14.
    const float ux = x[1] - x[0], uy = y[1] - y[0], uv = v[1] - v[0];
    const float wx = x[2] - x[0], wy = y[2] - y[0], wv = v[2] - v[0];
    const float nx = uy * wv - uv * wy;
    const float ny = uv * wx - ux * wv;
    const float nz = ux * wy - uy * wx;
    if (nz == 0.0f) return false;
    *out = v[0] - (nx * (px - x[0]) + ny * (py - y[0])) / nz;
    return true;
}

// Stack slot `level` of the tree after a descent to the point.
int32_t Descend(DamTree* tree, DamContext* context, uint32_t level, int32_t px, int32_t py,
                int32_t* height, int32_t* depth, DamFace* face) {
    for (;;) {
        DamNode& n = tree->nodes[level];
        tree->stackLevel = level;
        // The sign of s tells on which side of the line from the apex to the midpoint of left and
        // right the point lies. Corners are in grid units and the point in eighths, hence the
        // factors of 8; the midpoint is used doubled, which avoids a halving.
        const I128 s =
            ((I128{py} - I128{8} * n.apex[1]) * (I128{2} * n.apex[0] - n.left[0] - n.right[0]) +
             (I128{n.left[1]} + n.right[1] - I128{2} * n.apex[1]) *
                 (I128{px} - I128{8} * n.apex[0])) *
            8;
        // Child sides swap from level to level: s > 0 means side 0 on an even level and side 1 on
        // an odd one. A point on the line has s = 0 and goes with the negative side, both here and
        // in the half chosen below.
        const bool odd = (n.level & 1) != 0;
        const int32_t side = (s > 0) != odd ? 0 : 1;
        if (ChildExists(n, side)) {
            if (DecodeChild(tree, context, level, side)) {
                ++level;
                continue;
            }
            // A referenced block that does not load leaves the face unknown.
            const int16_t refBlock = side == 0 ? n.child0RefBlock : n.child1RefBlock;
            // The same applies when a referenced child lies past the tree's depth or does not
            // decode. A child in the node's own block that fails in these ways falls through to
            // the node's half instead.
            if ((side == 0 ? n.child0 : n.child1) < 0 && refBlock >= 0) return 0;
        }
        // No such child: the face is the node's half on the point's side.
        DamFace f;
        const int32_t* corner[3] = {n.newPos, s <= 0 ? n.right : n.apex, s <= 0 ? n.apex : n.left};
        const int32_t heights[3] = {n.newHeight, s <= 0 ? n.rightH : n.apexH,
                                    s <= 0 ? n.apexH : n.leftH};
        const int32_t water[3] = {n.newWater, s <= 0 ? n.rightWater : n.apexWater,
                                  s <= 0 ? n.apexWater : n.leftWater};
        for (int i = 0; i < 3; ++i) {
            // Corners are scaled to eighths to match px and py. The product is taken unsigned, so
            // a huge corner from the data wraps instead of overflowing a signed integer.
            f.v[i][0] = static_cast<int32_t>(static_cast<uint32_t>(corner[i][0]) * 8u);
            f.v[i][1] = static_cast<int32_t>(static_cast<uint32_t>(corner[i][1]) * 8u);
            f.v[i][2] = heights[i];
            f.water[i] = water[i];
        }
        const int32_t h = DamNode_GetFaceValue(&f, px, py, depth);
        if (height != nullptr) *height = h;
        if (face != nullptr) *face = f;
        return 1;
    }
}

}  // namespace

// Counts the bits that n needs, which is one more than the rounded-down base-2 logarithm: 1 gives
// 1, 3 gives 2, 4 gives 3 and 0 gives 0. For the exponent of a power of two, subtract one.
int32_t ILog2(uint32_t n) {
    int32_t bits = 0;
    for (; n != 0; n >>= 1) ++bits;
    return bits;
}

// Tests the point, in grid eighths, against the three edges; a point on an edge counts as inside.
// The signs suit one winding only, so the corner order apex, left, right matters. For apex (0,0),
// left (1,0), right (0,1) and the point (2,2), the edge values are -2, -4 and -2, so the result is
// 1.
int32_t DamNode_Contains(const DamNode* node, int32_t px, int32_t py) {
    if (node == nullptr) return 0;
    const I128 ax = node->apex[0], ay = node->apex[1];
    const I128 lx = node->left[0], ly = node->left[1];
    const I128 rx = node->right[0], ry = node->right[1];
    const I128 x = px, y = py;
    const I128 e0 = (8 * ay - y) * (lx - ax) + (ly - ay) * (x - 8 * ax);
    const I128 e1 = (8 * ly - y) * (rx - lx) + (ry - ly) * (x - 8 * lx);
    const I128 e2 = (8 * ry - y) * (ax - rx) + (x - 8 * rx) * (ay - ry);
    return e0 <= 0 && e1 <= 0 && e2 <= 0 ? 1 : 0;
}

// Lays a plane through the three corner heights, which are in eighths, and returns its value at
// the point in eighths. A face without area gives height 0 and depth 0.
int32_t DamNode_GetFaceValue(const DamFace* face, int32_t px, int32_t py, int32_t* depth) {
    if (depth != nullptr) *depth = 0;
    if (face == nullptr) return 0;
    float x[3], y[3], h[3], w[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = static_cast<float>(face->v[i][0]);
        y[i] = static_cast<float>(face->v[i][1]);
        h[i] = static_cast<float>(face->v[i][2]) / 8.0f;
        w[i] = static_cast<float>(face->water[i]) / 8.0f;
    }
    float value = 0.0f;
    if (!PlaneAt(x, y, h, static_cast<float>(px), static_cast<float>(py), &value)) return 0;
    const int32_t height = DamToEighths(value);
    if (depth != nullptr) {
        int64_t level = face->water[0];
        // A level water surface is taken as it stands, without a trip through floating point. Only
        // unequal corner levels need a plane of their own.
        if (face->water[0] != face->water[1] || face->water[1] != face->water[2]) {
            float plane = 0.0f;
            level = PlaneAt(x, y, w, static_cast<float>(px), static_cast<float>(py), &plane)
                        ? DamToEighths(plane)
                        : face->water[0];
        }
        // A water level of 100 over a height of 84 gives a depth of 16 eighths; a level below the
        // ground gives 0. The difference is formed in 64 bits, because two 32-bit values can lie
        // further apart than an int32 holds.
        const int64_t d = level - height;
        *depth = d > 0 ? static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d) : 0;
    }
    return height;
}

// The node must be an element of its own tree's stack, because its level is its distance from the
// start of that array; slot 0 is refused. The descent overwrites slots above the node, and
// stackLevel is 1 afterwards whether or not a face was found.
int32_t DamNode_RefineBlockNodeZValue(DamNode* node, DamContext* context, int32_t px, int32_t py,
                                      int32_t* height, int32_t* depth, DamFace* face) {
    if (node == nullptr || node->tree == nullptr || context == nullptr) return 0;
    DamTree* tree = node->tree;
    const std::ptrdiff_t level = node - tree->nodes;
    if (level < 1 || level >= kDamNodeStack) return 0;
    const int32_t found =
        Descend(tree, context, static_cast<uint32_t>(level), px, py, height, depth, face);
    tree->stackLevel = 1;
    return found;
}

// Decodes the root afresh from the first block on each call, so nothing has to survive from an
// earlier walk. On a return of 0 the outputs are left untouched, which lets a caller try another
// tree with the same pointers.
int32_t DamTree_GetMeshValue(DamTree* tree, DamContext* context, int32_t px, int32_t py,
                             int32_t* height, int32_t* depth, DamFace* face) {
    if (tree == nullptr || context == nullptr || tree->tile == nullptr || tree->blockCount == 0)
        return 0;
    int32_t length = 0;
    const uint8_t* bytes =
        Resident(tree->tile, context, static_cast<int32_t>(tree->firstBlock), &length);
    if (bytes == nullptr || !DamTree_DecodeRoot(tree, bytes, length)) return 0;
    if (!DamNode_Contains(&tree->nodes[1], px, py)) return 0;
    return DamNode_RefineBlockNodeZValue(&tree->nodes[1], context, px, py, height, depth, face);
}

// Type 1 takes positions in the units of the tile's corner, type 2 offsets from that corner, and
// type 3 grid eighths. With x0 = 800 and scale 16, a type 1 x of 1000 becomes 200 * 8 / 16 = 100
// grid eighths, or 12.5 grid steps. The division truncates towards zero, so x = 799 becomes 0 and
// still lands on the tile's edge.
int32_t DamTile_GetMeshValue(DamTile* tile, DamContext* context, int32_t x, int32_t y,
                             int32_t coordinateType, int32_t* height, int32_t* depth,
                             DamFace* face) {
    if (tile == nullptr || tile->scale <= 0) return 0;
    int64_t gx = x, gy = y;
    switch (coordinateType) {
        case 1:
            gx = (gx - tile->x0) * 8 / tile->scale;
            gy = (gy - tile->y0) * 8 / tile->scale;
            break;
        case 2:
            gx = gx * 8 / tile->scale;
            gy = gy * 8 / tile->scale;
            break;
        case 3:
            break;
        default:
            return 0;
    }
    if (gx < INT32_MIN || gx > INT32_MAX || gy < INT32_MIN || gy > INT32_MAX) return 0;
    const auto px = static_cast<int32_t>(gx), py = static_cast<int32_t>(gy);
    // Root edges count as inside, so a point on an edge shared by the trees gets the answer of the
    // first one. A tree that fails does not end the search.
    for (DamTree& tree : tile->trees)
        if (DamTree_GetMeshValue(&tree, context, px, py, height, depth, face)) return 1;
    return 0;
}

// Takes a point in grid eighths and fills out in grid units: three corners at 0 to 5, the edge
// vectors to the next corner at 6 to 11, then minimum x, minimum y, maximum x and maximum y.
// Corners (0,0), (4,0), (0,4) give the edges (4,0), (-4,4), (0,-4) and the box 0, 0, 4, 4. Without
// a face, out is not written.
int32_t DamTile_GetFace2D(DamTile* tile, DamContext* context, int32_t px, int32_t py,
                          float out[16]) {
    DamFace f;
    if (out == nullptr || !DamTile_GetMeshValue(tile, context, px, py, 3, nullptr, nullptr, &f))
        return 0;
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = static_cast<float>(f.v[i][0]) / 8.0f;
        y[i] = static_cast<float>(f.v[i][1]) / 8.0f;
        out[2 * i] = x[i];
        out[2 * i + 1] = y[i];
    }
    for (int i = 0; i < 3; ++i) {
        out[6 + 2 * i] = x[(i + 1) % 3] - x[i];
        out[7 + 2 * i] = y[(i + 1) % 3] - y[i];
    }
    out[12] = std::fmin(x[0], std::fmin(x[1], x[2]));
    out[13] = std::fmin(y[0], std::fmin(y[1], y[2]));
    out[14] = std::fmax(x[0], std::fmax(x[1], x[2]));
    out[15] = std::fmax(y[0], std::fmax(y[1], y[2]));
    return 1;
}

// Fills heights from *position on and stops at the first point this tile does not answer, leaving
// that index in *position. A return with *position unchanged therefore means no progress, which
// the caller has to handle.
void DamTile_GetZProfile(DamTile* tile, DamContext* context, const double* xs, const double* ys,
                         int32_t count, int32_t* heights, int32_t* position) {
    if (position == nullptr) return;
    if (tile == nullptr || context == nullptr || xs == nullptr || ys == nullptr ||
        heights == nullptr || tile->scale <= 0)
        return;
    // The tree that answered last is asked first, so a run of points within one tree costs one
    // query each instead of two.
    int32_t tree = 0;
    for (int32_t i = *position; i < count; ++i) {
        // Eighths rounded half up, then grid eighths of the tile.
        const double fx = std::floor(xs[i] * 8.0 + 0.5);
        const double fy = std::floor(ys[i] * 8.0 + 0.5);
        // Written as a negated test so that NaN is caught too. The limit also keeps the conversion
        // to int64 and the later product with 8 in range.
        if (!(std::fabs(fx) < 1e15) || !(std::fabs(fy) < 1e15)) {
            *position = i;
            return;
        }
        const int64_t gx = (static_cast<int64_t>(fx) - tile->x0) * 8 / tile->scale;
        const int64_t gy = (static_cast<int64_t>(fy) - tile->y0) * 8 / tile->scale;
        bool answered = false;
        if (gx >= INT32_MIN && gx <= INT32_MAX && gy >= INT32_MIN && gy <= INT32_MAX) {
            const auto px = static_cast<int32_t>(gx), py = static_cast<int32_t>(gy);
            for (int k = 0; k < 2 && !answered; ++k) {
                const int32_t t = k == 0 ? tree : 1 - tree;
                if (DamTree_GetMeshValue(&tile->trees[t], context, px, py, &heights[i], nullptr,
                                         nullptr)) {
                    tree = t;
                    answered = true;
                }
            }
        }
        if (!answered) {
            *position = i;
            return;
        }
    }
    *position = count;
}

// Walks the points in order, giving each run to the tile that holds its first point. Points
// without a tile get kDamNoHeight. The result is 0, or -1 when a tile does not load.
int32_t DatasetMgr_GetZProfile(DatasetMgr* mgr, DamContext* context, const double* xs,
                               const double* ys, int32_t count, int32_t* heights) {
    if (mgr == nullptr || context == nullptr || xs == nullptr || ys == nullptr ||
        heights == nullptr || count <= 0)
        return 0;
    int32_t held[kProfileTiles];
    int32_t heldCount = 0;
    auto release = [&](int32_t index) {
        // A tile with a stage in use stays loaded.
        DatasetMgr_ReleaseTile(mgr, context, index);
    };
    int32_t result = 0;
    int32_t i = 0;
    while (i < count) {
        const int32_t index = DatasetMgr_FindTileByPos(mgr, xs[i], ys[i]);
        if (index < 0) {
            heights[i++] = kDamNoHeight;
            continue;
        }
        // Only tiles loaded by this call go into held. A tile that was already loaded is not
        // released here, since other code may be using it.
        if (DatasetMgr_GetLoadedTile(mgr, index) == nullptr) {
            if (heldCount == kProfileTiles) {
                // The list is full, so the tile loaded longest ago makes room and the rest move
                // down, which keeps the list in load order.
                release(held[0]);
                for (int32_t k = 1; k < heldCount; ++k) held[k - 1] = held[k];
                --heldCount;
            }
            if (!DatasetMgr_LoadTile(mgr, context, index)) {
                // Heights from point i on stay unwritten, but leaving by break still passes
                // through the release of the held tiles.
                result = -1;
                break;
            }
            held[heldCount++] = index;
        }
        int32_t position = i;
        DamTile_GetZProfile(DatasetMgr_GetLoadedTile(mgr, index), context, xs, ys, count, heights,
                            &position);
        // A point that its tile contains but neither tree answers (a block
        // that does not load, or a damaged tile) gets no height; the walk
        // goes on instead of asking the same tile forever.
        if (position == i) {
            heights[i] = kDamNoHeight;
            position = i + 1;
        }
        i = position;
    }
    for (int32_t k = 0; k < heldCount; ++k) release(held[k]);
    return result;
}

namespace {

constexpr int32_t kNoRoom = -28;
// A contour rectangle that needs more tiles than this is refused with -27.
constexpr int32_t kContourTiles = 256;

// All three vertices (grid units) beyond one side of the rectangle.
bool OutsideRect(const DamNode& n, const int32_t* rect) {
    // A null rectangle means no clipping. The test can keep a triangle that misses the rectangle
    // near a corner: (8,14), (14,8), (14,14) is kept for the rectangle 0, 0, 10, 10, because no
    // single side has all three vertices beyond it.
    if (rect == nullptr) return false;
    const int32_t* v[3] = {n.apex, n.left, n.right};
    auto all = [&](auto test) { return test(v[0]) && test(v[1]) && test(v[2]); };
    return all([&](const int32_t* p) { return p[0] < rect[0]; }) ||
           all([&](const int32_t* p) { return p[0] > rect[2]; }) ||
           all([&](const int32_t* p) { return p[1] < rect[1]; }) ||
           all([&](const int32_t* p) { return p[1] > rect[3]; });
}

void PutVertex(int32_t* out, const int32_t pos[2], int32_t height) {
    out[0] = pos[0];
    out[1] = pos[1];
    out[2] = height;
}

// The child's triangle on one side: (new, right, apex) or (new, apex, left).
void WriteHalf(const DamNode& n, int32_t side, int32_t* out) {
    PutVertex(out, n.newPos, n.newHeight);
    // This is the parity rule of Descend: side 1 on an even level and side 0 on an odd one is the
    // half towards right. The two must change together, or heights and meshes would disagree.
    const bool odd = (n.level & 1) != 0;
    if (odd == (side == 0)) {
        PutVertex(out + 3, n.right, n.rightH);
        PutVertex(out + 6, n.apex, n.apexH);
    } else {
        PutVertex(out + 3, n.apex, n.apexH);
        PutVertex(out + 6, n.left, n.leftH);
    }
}

// Makes a block resident for the mesh: 0 and its bytes, or a code.
int32_t MeshBlock(DamTile* tile, DamContext* context, int32_t block, const uint8_t** bytes,
                  int32_t* length) {
    // Unlike Resident, this keeps the load code, because MeshNode treats kDamErrNoSlot differently
    // from other failures.
    const int32_t rc = DamTile_LoadBlock(tile, context, block);
    if (rc != kDamOk) return rc;
    *bytes = DamTile_BlockBytes(tile, context, block, length);
    if (*bytes == nullptr) return kDamErrBadData;
    UpdateBlock(&context->blockCache, &context->blockCache.slots[tile->blockSlots[block]]);
    return kDamOk;
}

// Writes the part of the mesh below one node. Where the error is within the tolerance the node is
// one triangle; otherwise each side is a decoded child, walked in turn, or the node's own half
// where no child is present. Capacity and count are in vertices of three integers each, hence the
// factor 3 in the pointer steps.
int32_t MeshNode(DamTree* tree, DamContext* context, uint32_t level, const int32_t* rect,
                 int32_t tolerance, int32_t* vertices, int32_t capacity, int32_t* count) {
    DamNode& n = tree->nodes[level];
    tree->stackLevel = level;
    int32_t written = 0;
    if (tolerance < n.error) {
        for (int32_t side = 0; side < 2; ++side) {
            const int32_t left = capacity - written;
            bool present = false;
            const uint32_t next = level + 1;
            const int16_t refBlock = side == 0 ? n.child0RefBlock : n.child1RefBlock;
            const bool inBlock = (side == 0 ? n.child0 : n.child1) >= 0;
            // Limits the recursion to the stack and the tree's depth; a child beyond either is
            // replaced by the node's half.
            if (next < static_cast<uint32_t>(kDamNodeStack) && next <= tree->depth &&
                (inBlock || refBlock >= 0)) {
                int32_t block = n.block;
                int32_t offset = side == 0 ? n.child0 : n.child1;
                if (!inBlock) {
                    block = refBlock;
                    offset = side == 0 ? n.child0RefOffset : n.child1RefOffset;
                }
                const uint8_t* bytes = nullptr;
                int32_t length = 0;
                const int32_t rc = MeshBlock(tree->tile, context, block, &bytes, &length);
                // kDamErrNoSlot ends the walk on either side. Other codes end it on side 0, while
                // on side 1 the node's half is written in place of the child.
                if (rc == kDamErrNoSlot || (rc != kDamOk && side == 0)) return rc;
                DamNode& child = tree->nodes[next];
                if (rc == kDamOk) {
                    DamNode_DamNode(&child);
                    child.tree = tree;
                    child.block = block;
                    present = DamNode_InitBlockNode(&child, &n, side, bytes, length, offset,
                                                    tree->tile->attributeFlag);
                }
                if (present) {
                    // A child outside the rectangle adds nothing, and its whole subtree is
                    // skipped. Falling through instead would write the half it covers.
                    if (OutsideRect(child, rect)) continue;
                    int32_t sub = 0;
                    const int32_t code = MeshNode(tree, context, next, rect, tolerance,
                                                  vertices + 3 * written, left, &sub);
                    // The recursion moved stackLevel deeper. It only wrote slots above this level,
                    // so n is still intact for the second side, which reuses the child's slot.
                    tree->stackLevel = level;
                    written += sub;
                    if (code != kDamOk) {
                        *count = written;
                        return code;
                    }
                    continue;
                }
            }
            // A triangle takes three vertices but needs room for four, so at least one place stays
            // free. With a capacity of 7 two triangles fit: the room goes 7, 4, 1. A triangle
            // without room is left out and the code stays kDamOk.
            if (left >= 4) {
                WriteHalf(n, side, vertices + 3 * written);
                written += 3;
            }
        }
    } else if (capacity >= 4) {
        PutVertex(vertices, n.apex, n.apexH);
        PutVertex(vertices + 3, n.left, n.leftH);
        PutVertex(vertices + 6, n.right, n.rightH);
        written = 3;
    }
    *count = written;
    return kDamOk;
}

// v & (v - 1) clears the lowest set bit, so only a power of two leaves 0: 8 & 7 is 0, but 6 & 5 is
// 4.
bool IsPowerOfTwo64(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// As in the height walk, the node must sit in its tree's stack. Unusable arguments give kDamOk
// with a count of 0, so a caller cannot tell them from an empty mesh by the code alone.
int32_t DamNode_RefineNode(DamNode* node, DamContext* context, const int32_t* rect,
                           int32_t tolerance, int32_t* vertices, int32_t capacity, int32_t* count) {
    if (count != nullptr) *count = 0;
    if (node == nullptr || node->tree == nullptr || context == nullptr || vertices == nullptr ||
        count == nullptr)
        return kDamOk;
    DamTree* tree = node->tree;
    const std::ptrdiff_t level = node - tree->nodes;
    if (level < 1 || level >= kDamNodeStack) return kDamOk;
    const int32_t rc = MeshNode(tree, context, static_cast<uint32_t>(level), rect, tolerance,
                                vertices, capacity, count);
    tree->stackLevel = 1;
    return rc;
}

// The rectangle is in grid units of the tile, or null for the whole tree. A root wholly outside it
// is a success with no vertices, not an error.
int32_t DamTree_GetTreeMesh(DamTree* tree, DamContext* context, const int32_t* rect,
                            int32_t tolerance, int32_t* vertices, int32_t capacity,
                            int32_t* count) {
    if (count != nullptr) *count = 0;
    if (capacity <= 0) return kNoRoom;
    if (tree == nullptr || context == nullptr || tree->tile == nullptr || vertices == nullptr ||
        count == nullptr || tree->blockCount == 0)
        return kDamErrBadData;
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    const int32_t rc =
        MeshBlock(tree->tile, context, static_cast<int32_t>(tree->firstBlock), &bytes, &length);
    if (rc != kDamOk) return rc;
    if (!DamTree_DecodeRoot(tree, bytes, length)) return kDamErrBadData;
    if (OutsideRect(tree->nodes[1], rect)) return kDamOk;
    return DamNode_RefineNode(&tree->nodes[1], context, rect, tolerance, vertices, capacity, count);
}

// Takes the rectangle in the units of the tile's corner, clips it to the tile and converts it to
// grid steps. With x0 = 800 and scale 16, the range 900 to 1000 becomes steps 6 to 12. Rounding
// 12.5 down loses nothing, since a triangle from step 12 to 13 has a vertex at 12 and so is not
// beyond the limit.
int32_t DamTile_GetTileMesh_Fix(DamTile* tile, DamContext* context, const int32_t rect[4],
                                int32_t tolerance, int32_t* vertices, int32_t capacity,
                                int32_t* count) {
    if (count != nullptr) *count = 0;
    if (tile == nullptr || rect == nullptr || count == nullptr || tile->scale <= 0) return kDamOk;
    const int64_t x0 = std::max<int64_t>(rect[0], tile->x0);
    const int64_t y0 = std::max<int64_t>(rect[1], tile->y0);
    const int64_t x1 = std::min<int64_t>(rect[2], tile->x1);
    const int64_t y1 = std::min<int64_t>(rect[3], tile->y1);
    if (x0 >= x1 || y0 >= y1) return kDamOk;
    const int64_t s = tile->scale;
    const int32_t grid[4] = {
        static_cast<int32_t>((x0 - tile->x0) / s), static_cast<int32_t>((y0 - tile->y0) / s),
        static_cast<int32_t>((x1 - tile->x0) / s), static_cast<int32_t>((y1 - tile->y0) / s)};
    int32_t total = 0;
    for (DamTree& tree : tile->trees) {
        int32_t n = 0;
        // Each tree appends after the one before. The place MeshNode keeps free means that the
        // second tree still gets a positive capacity when the first has filled the buffer.
        const int32_t rc = DamTree_GetTreeMesh(&tree, context, grid, tolerance,
                                               vertices + 3 * total, capacity - total, &n);
        total += n;
        *count = total;
        if (rc != kDamOk) return rc;
    }
    return kDamOk;
}

// Draws the meshes of the tiles under the rectangle into a height raster, stretches that over the
// full raster if needed, and draws contour lines from it into out. Until that last step out is
// untouched. The vertices buffer is scratch space, overwritten for each tile.
int32_t DatasetMgr_GetContourLines(DatasetMgr* mgr, DamContext* context, const double rect[4],
                                   DamTexture* out, int32_t pixelMode, int32_t levels,
                                   const float* intervals, const void* colours, int32_t* vertices,
                                   int32_t capacity, DamTexture* raster, int64_t flags) {
    if (mgr == nullptr || context == nullptr || rect == nullptr || out == nullptr ||
        raster == nullptr || raster->data == nullptr || intervals == nullptr ||
        colours == nullptr || vertices == nullptr || out->width <= 0 || out->height <= 0)
        return -1;
    const int32_t w = out->width, h = out->height;
    // The raster holds samples at pixel corners, so it is one larger than the image each way. A
    // sample takes two bytes.
    if (raster->width != w + 1 || raster->height != h + 1 || raster->bytesPerPixel < 2) return -24;
    const size_t rasterBytes = static_cast<size_t>(raster->width) *
                               static_cast<size_t>(raster->height) * raster->bytesPerPixel;
    std::memset(raster->data, 0x80, rasterBytes);
    const double width = rect[2] - rect[0], height = rect[3] - rect[1];
    // Divided by width, this asks that the rectangle's height in pixels differ from h by at most
    // one. For 100 by 50 pixels and a width of 1000, a height of 505 passes (500 <= 1000) and 520
    // does not (2000). NaN and a negative width fail as well.
    if (!(std::fabs(width * h - height * w) <= width)) return -24;
    if ((pixelMode != 0 && pixelMode != 1) || out->bytesPerPixel != (pixelMode == 0 ? 2 : 4))
        return -25;

    int32_t found[kContourTiles];
    int32_t more = 0;
    const uint32_t n = DatasetMgr_GetTilesInRect(mgr, rect, 1, found, kContourTiles, &more);
    if (n == 0 || n == 0xFFFFFFFFu) return 0;
    if (more) return -27;

    // Geometry in eighths: the pixel size in grid steps picks the raster
    // cell, a power-of-two multiple (or fraction) of the grid step.
    const double g = mgr->tiles[found[0]].step;
    const double X0 = std::trunc(rect[0] * 8.0), X1 = std::trunc(rect[2] * 8.0);
    const double Y0 = std::trunc(rect[1] * 8.0), Y1 = std::trunc(rect[3] * 8.0);
    if (!(g > 0.0) || !(X1 > X0) || !(Y1 > Y0) || !(X1 - X0 < 2e9) || !(Y1 - Y0 < 2e9)) return -9;
    // Pixel size in grid steps. A span of 8192 eighths over 250 pixels rounds to 33 eighths, or
    // 4.125 units; with a step of 2 that makes p = 2.0625.
    const double p = std::round((X1 - X0) / w) / 8.0 / g;
    int32_t e = 0;
    const bool fine = p < 1.0;
    if (fine) {
        if (!(p > 0.0)) return -9;
        // Rounds the exponent down: p = 0.3 gives 3, two bits, so e = 1, which is two cells to a
        // grid step.
        e = ILog2(static_cast<uint32_t>(std::min(1.0 / p, 4e9))) - 1;
    } else if (p > 1.0) {
        // Rounds the exponent up: p = 2.0625 gives up = 3 and e = 2, and an exact 4 gives e = 2 as
        // well.
        const auto up = static_cast<uint32_t>(std::min(std::ceil(p), 4e9));
        e = ILog2(up) - (IsPowerOfTwo64(up) ? 1 : 0);
    }
    auto cells = [&](double span, int32_t pixels) -> int64_t {
        // Values from a file: a grid step far below the rectangle makes no
        // raster.
        const double across = span / g / 8.0;
        if (!(across >= 0.0 && across < 1e9)) return -1;
        // With across below 1e9 and e at most 31, the left shift stays within 64 bits.
        auto steps = static_cast<int64_t>(across);
        steps = fine ? steps << e : steps >> e;
        // One halving or doubling brings the count near the pixel count. In the example 8192 / 2 /
        // 8 = 512 steps become 128 cells, which lies between 125 and 250 and stays.
        if (steps > pixels) steps >>= 1;
        if (steps < pixels / 2) steps <<= 1;
        return steps;
    };
    const int64_t columns = cells(X1 - X0, w);
    const int64_t rows = cells(Y1 - Y0, h);
    if (columns <= 0 || rows <= 0 || columns > w || rows > h) return -9;
    const double c = std::round((X1 - X0) / static_cast<double>(columns)) / 8.0;
    const double ratio = c >= g ? c / g : g / c;
    if (!(c > 0.0) || !(ratio >= 1.0 && ratio < 2147483648.0)) return -9;
    const auto whole = static_cast<int64_t>(ratio);
    // Vertices are moved to cells by shifting, so the cell must be an exact power-of-two multiple
    // or fraction of the step. In the example c = 8 and g = 2 give 4 and k = 2; a ratio of 3 is
    // refused.
    if (static_cast<double>(whole) != ratio || !IsPowerOfTwo64(whole)) return -9;
    const int32_t k = ILog2(static_cast<uint32_t>(whole)) - 1;
    const bool coarse = c > g;

    // The part in use lies at the end of the raster buffer.
    const int64_t usedW = columns + 1, usedH = rows + 1;
    const size_t cellBytes = raster->bytesPerPixel;
    const size_t usedBytes = static_cast<size_t>(usedW * usedH) * cellBytes;
    DamTexture used;
    used.width = static_cast<int32_t>(usedW);
    used.height = static_cast<int32_t>(usedH);
    used.bytesPerPixel = raster->bytesPerPixel;
    used.data = raster->data + (rasterBytes - usedBytes);

    // The rectangle widened by one unit on each side, in eighths.
    const int32_t meshRect[4] = {static_cast<int32_t>(X0) - 8, static_cast<int32_t>(Y0) - 8,
                                 static_cast<int32_t>(X1) + 8, static_cast<int32_t>(Y1) + 8};
    for (uint32_t t = 0; t < n; ++t) {
        const int32_t index = found[t];
        const bool wasLoaded = DatasetMgr_GetLoadedTile(mgr, index) != nullptr;
        if (!wasLoaded && !DatasetMgr_LoadTile(mgr, context, index)) {
            // Without flags a tile that does not load leaves a gap in the raster; with any flag
            // bit set it ends the call.
            if (flags != 0) return kDamErrNoFile;
            continue;
        }
        DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
        int32_t count = 0;
        const int32_t rc =
            DamTile_GetTileMesh_Fix(tile, context, meshRect, 0, vertices, capacity, &count);
        if (rc == kDamOk) {
            // Within 2^62 whatever the tile's corner: c is at least 1/8.
            const auto u = static_cast<int64_t>((X0 - tile->x0) / c) >> 3;
            const auto v = static_cast<int64_t>((Y0 - tile->y0) / c) >> 3;
            for (int32_t i = 0; i < count; ++i) {
                int32_t* vx = vertices + 3 * i;
                // Grid steps become cells relative to the rectangle's corner. With c = 8, a tile
                // whose corner lies 1600 eighths right of X0 has u = -25, so its first column is
                // 25.
                const int64_t gx = coarse ? int64_t{vx[0]} >> k : int64_t{vx[0]} << k;
                const int64_t gy = coarse ? int64_t{vx[1]} >> k : int64_t{vx[1]} << k;
                const int64_t col = gx - u;
                // Rows run downwards while y grows upwards, so the lowest y lands in the last row.
                const int64_t row = (usedH - 1) - (gy - v);
                // Half of the int32 range keeps the difference of any two clamped coordinates
                // within an int32.
                vx[0] =
                    static_cast<int32_t>(std::clamp<int64_t>(col, INT32_MIN / 2, INT32_MAX / 2));
                vx[1] =
                    static_cast<int32_t>(std::clamp<int64_t>(row, INT32_MIN / 2, INT32_MAX / 2));
            }
            DamTexture_DrawContourBandsRect(&used, vertices, count, intervals[0]);
        }
        // Released before the code is checked, so that a failed mesh does not leave the tile
        // loaded.
        if (!wasLoaded) DatasetMgr_ReleaseTile(mgr, context, index);
        if (rc != kDamOk) return rc;
    }

    if (usedW != raster->width || usedH != raster->height) {
        // Nearest samples of the part in use over the whole raster.
        std::vector<uint8_t> part(used.data, used.data + usedBytes);
        // Ratios in 18-bit fixed point. For 129 samples over 251, sx is 134727 and x = 250 reads
        // sample 128, the last one. The source is a copy because the part in use lies inside the
        // raster being written.
        const int64_t sx = (usedW << 18) / raster->width;
        const int64_t sy = (usedH << 18) / raster->height;
        for (int64_t y = 0; y < raster->height; ++y) {
            const int64_t from = std::min((y * sy) >> 18, usedH - 1);
            for (int64_t x = 0; x < raster->width; ++x) {
                const int64_t at = from * usedW + std::min((x * sx) >> 18, usedW - 1);
                std::memcpy(raster->data + static_cast<size_t>(y * raster->width + x) * cellBytes,
                            part.data() + static_cast<size_t>(at) * cellBytes, 2);
            }
        }
    }
    // The high half of flags goes to the drawing step, but the test for missing tiles looks at the
    // whole value, so bits set there also make a missing tile an error.
    DamTexture_DrawContourLines(raster, out, levels, intervals, colours,
                                static_cast<int32_t>(flags >> 32));
    return kDamOk;
}
