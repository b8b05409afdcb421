#include "engine/tiles/terrain/dam_heights.h"

#include <cmath>

#include "engine/tiles/terrain/dam_context.h"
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
    if (next >= static_cast<uint32_t>(kDamNodeStack) || next > tree->depth) return false;
    DamNode& n = tree->nodes[level];
    int32_t block = n.block;
    int32_t offset = side == 0 ? n.child0 : n.child1;
    const int16_t refBlock = side == 0 ? n.child0RefBlock : n.child1RefBlock;
    if (offset < 0 && refBlock >= 0) {
        block = refBlock;
        offset = side == 0 ? n.child0RefOffset : n.child1RefOffset;
    }
    if (offset < 0 || block < 0) return false;
    int32_t length = 0;
    const uint8_t* bytes = Resident(tree->tile, context, block, &length);
    if (bytes == nullptr) return false;
    DamNode& child = tree->nodes[next];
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
        const I128 s =
            ((I128{py} - I128{8} * n.apex[1]) * (I128{2} * n.apex[0] - n.left[0] - n.right[0]) +
             (I128{n.left[1]} + n.right[1] - I128{2} * n.apex[1]) *
                 (I128{px} - I128{8} * n.apex[0])) *
            8;
        const bool odd = (n.level & 1) != 0;
        const int32_t side = (s > 0) != odd ? 0 : 1;
        if (ChildExists(n, side)) {
            if (DecodeChild(tree, context, level, side)) {
                ++level;
                continue;
            }
            // A referenced block that does not load leaves the face unknown.
            const int16_t refBlock = side == 0 ? n.child0RefBlock : n.child1RefBlock;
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

int32_t ILog2(uint32_t n) {
    int32_t bits = 0;
    for (; n != 0; n >>= 1) ++bits;
    return bits;
}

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
        if (face->water[0] != face->water[1] || face->water[1] != face->water[2]) {
            float plane = 0.0f;
            level = PlaneAt(x, y, w, static_cast<float>(px), static_cast<float>(py), &plane)
                        ? DamToEighths(plane)
                        : face->water[0];
        }
        const int64_t d = level - height;
        *depth = d > 0 ? static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d) : 0;
    }
    return height;
}

int32_t DamNode_RefineBlockNodeZValue(DamNode* node, DamContext* context, int32_t px, int32_t py,
                                      int32_t* height, int32_t* depth, DamFace* face) {
    if (node == nullptr || node->tree == nullptr || context == nullptr) return 0;
    DamTree* tree = node->tree;
    const ptrdiff_t level = node - tree->nodes;
    if (level < 1 || level >= kDamNodeStack) return 0;
    const int32_t found =
        Descend(tree, context, static_cast<uint32_t>(level), px, py, height, depth, face);
    tree->stackLevel = 1;
    return found;
}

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
    for (DamTree& tree : tile->trees)
        if (DamTree_GetMeshValue(&tree, context, px, py, height, depth, face)) return 1;
    return 0;
}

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

void DamTile_GetZProfile(DamTile* tile, DamContext* context, const double* xs, const double* ys,
                         int32_t count, int32_t* heights, int32_t* position) {
    if (position == nullptr) return;
    if (tile == nullptr || context == nullptr || xs == nullptr || ys == nullptr ||
        heights == nullptr || tile->scale <= 0)
        return;
    int32_t tree = 0;
    for (int32_t i = *position; i < count; ++i) {
        // Eighths rounded half up, then grid eighths of the tile.
        const double fx = std::floor(xs[i] * 8.0 + 0.5);
        const double fy = std::floor(ys[i] * 8.0 + 0.5);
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
        if (DatasetMgr_GetLoadedTile(mgr, index) == nullptr) {
            if (heldCount == kProfileTiles) {
                release(held[0]);
                for (int32_t k = 1; k < heldCount; ++k) held[k - 1] = held[k];
                --heldCount;
            }
            if (!DatasetMgr_LoadTile(mgr, context, index)) {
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
