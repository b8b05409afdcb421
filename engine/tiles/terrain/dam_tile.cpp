/*
 * Loads terrain tiles from a dataset file and manages the memory they hold: header fields, stage
 * records, block offsets, a validity bitmap, and blocks kept in the slots of the context's cache.
 * DamTile_LoadDamData has to succeed first, because the block, stage and validity calls work from
 * the counts, flags and offsets it fills in. A block request enters at DamTile_LoadBlock, which
 * assigns a slot and passes the work to the context's loader or callback; DoLoadBlockContext then
 * reads the file into that same slot. A tile's blockSlots entry and the slot's owner and block
 * fields refer to each other, so they must change together. Slots go back through ReturnSlot,
 * whether one block, a whole tile or the oldest unused ones are dropped.
 */
#include "engine/tiles/terrain/dam_tile.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_le.h"
#include "engine/tiles/terrain/dam_refine.h"

namespace {

using namespace dam_le;

constexpr int32_t kMaxAuxEntries = 256;
// Stage state for "no data in memory", set when the stage arrays are created and again when a
// stage is released.
constexpr int32_t kNotLoadedStage = 0x01010101;

// Seeks to base + offset; false when the sum leaves the file offsets.
bool SeekTo(std::FILE* f, uint64_t base, uint64_t offset) {
    const uint64_t at = base + offset;
    if (at > 0x7FFFFFFFFFFFull) return false;
    return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0;
}

// A zero-byte read succeeds without touching the file; a short read counts as failure.
bool ReadExact(std::FILE* f, void* out, size_t n) {
    return n == 0 || std::fread(out, 1, n, f) == n;
}

DamBlockCache* CacheOf(DamContext* context) {
    return context != nullptr ? &context->blockCache : nullptr;
}

// The slot of block b of the tile, assigned from the free stack when the
// tile has none; the context's spare slot when the cache is full.
DamCacheSlot* FindOrAssignSlot(DamTile* tile, DamContext* context, int32_t b) {
    DamBlockCache& cache = context->blockCache;
    // A negative entry means the block has no slot yet.
    const int16_t have = tile->blockSlots[b];
    if (have >= 0 && have < cache.capacity) return &cache.slots[have];
    if (cache.usedCount < cache.capacity) {
        // usedCount is the stack position: entries from it upwards are free. With usedCount 3 this
        // takes freeStack[3] and usedCount becomes 4; the next slot returned is written back to
        // freeStack[3].
        const int32_t index = cache.freeStack[cache.usedCount];
        DamCacheSlot* slot = &cache.slots[index];
        slot->state = kDamSlotAssigned;
        DamSlot_LinkLast(&cache, slot);
        ++cache.linkedCount;
        ++cache.usedCount;
        slot->owner = tile;
        slot->block = static_cast<int16_t>(b);
        slot->length = 0;
        // This back reference makes a second request for the same block find this slot, which is
        // how a loader ends up writing into the slot that DamTile_LoadBlock marked.
        tile->blockSlots[b] = static_cast<int16_t>(index);
        return slot;
    }
    // Callers must test the state for kDamSlotSpare and give up before writing, since this slot
    // belongs to no block.
    return &context->spareSlot;
}

void ReturnSlot(DamContext* context, DamCacheSlot* slot) {
    DamBlockCache& cache = context->blockCache;
    DamTile* owner = slot->owner;
    if (owner != nullptr && slot->block >= 0 && slot->block <= kDamMaxBlocks)
        owner->blockSlots[slot->block] = -1;
    // Taken before the state is reset below: loadedBlocks counts finished loads, so a slot that
    // was merely assigned or still loading must not lower it.
    const bool wasLoaded = slot->state == kDamSlotLoaded;
    // A slot that is not linked is not pushed, so its index cannot enter the free stack twice and
    // be handed to two blocks.
    if (cache.usedCount > 0 && DamSlot_IsLinked(slot)) {
        DamSlot_Unlink(slot);
        --cache.usedCount;
        cache.freeStack[cache.usedCount] = slot->index;
        --cache.linkedCount;
    }
    slot->owner = nullptr;
    slot->block = 0;
    slot->state = kDamSlotAssigned;
    slot->length = 0;
    if (owner != nullptr && wasLoaded && owner->loadedBlocks > 0) --owner->loadedBlocks;
}

}  // namespace

// Overwrites the stage pointers without freeing them, so it may run only on a tree that owns no
// stage buffers.
void DamTree_InitDamTree(DamTree* tree) {
    tree->stackLevel = 1;
    for (auto& node : tree->nodes) node.tree = tree;
    for (int s = 0; s < kDamMaxStages; ++s) {
        tree->stageData[s] = nullptr;
        tree->stageSize[s] = 0;
    }
}

void DamTree_DamTree(DamTree* tree, DamTile* tile, int32_t treeId) {
    // Nodes are set up before DamTree_InitDamTree, which writes their pointer back to the tree.
    for (auto& node : tree->nodes) DamNode_DamNode(&node);
    tree->tile = tile;
    tree->treeId = treeId;
    tree->depth = 0;
    tree->blockCount = 0;
    tree->firstBlock = 0;
    DamTree_InitDamTree(tree);
}

// Can be called repeatedly. The tree data is deleted only when the tree owns it, and the flag
// returns to 1 so that a buffer allocated later by DamTree_ReserveTreeData is freed by the next
// release.
void DamTree_ReleaseDamTree(DamTree* tree) {
    if (tree->treeDataOwned) delete[] tree->treeData;
    tree->treeData = nullptr;
    tree->treeDataOwned = 1;
    tree->treeDataSize = 0;
    for (int s = 0; s < kDamMaxStages; ++s) DamTree_ReleaseStage(tree, s);
}

void DamTree_Destructor(DamTree* tree) { DamTree_ReleaseDamTree(tree); }

// Makes room for size bytes of tree data. A buffer that is big enough is kept unless shrink is set
// and it exceeds the request by more than 65,536 bytes: with 200,000 held, a request for 150,000
// keeps it and one for 100,000 reallocates. The sum is 64-bit so a large size cannot wrap.
bool DamTree_ReserveTreeData(DamTree* tree, uint32_t size, int32_t shrink) {
    const uint32_t current = tree->treeDataSize;
    const bool keep = tree->treeData != nullptr && current >= size &&
                      (!shrink || current == size || uint64_t{size} + 65536 >= current);
    if (keep) return true;
    // Replacing the buffer drops its contents and the stage buffers of the tree as well, so
    // callers must reserve stages after the tree data, not before.
    DamTree_Destructor(tree);
    tree->treeData = size > 0 ? new (std::nothrow) uint8_t[size] : nullptr;
    tree->treeDataSize = tree->treeData != nullptr ? size : 0;
    return tree->treeData != nullptr;
}

// Stage buffers are sized exactly: any other size, larger or smaller, discards the old contents.
// Size 0 frees the buffer and returns false, as a failed allocation does.
bool DamTree_ReserveStageData(DamTree* tree, int32_t stage, uint32_t size) {
    if (stage < 0 || stage >= kDamMaxStages) return false;
    if (tree->stageSize[stage] != size || tree->stageData[stage] == nullptr) {
        delete[] tree->stageData[stage];
        tree->stageData[stage] = size > 0 ? new (std::nothrow) uint8_t[size] : nullptr;
        tree->stageSize[stage] = tree->stageData[stage] != nullptr ? size : 0;
    }
    return tree->stageData[stage] != nullptr;
}

void DamTree_ReleaseStage(DamTree* tree, int32_t stage) {
    if (stage < 0 || stage >= kDamMaxStages) return;
    delete[] tree->stageData[stage];
    tree->stageData[stage] = nullptr;
    tree->stageSize[stage] = 0;
}

// Writes null over the owned pointers without freeing anything, so it is for fresh storage; a tile
// in use goes through DamTile_Destructor first.
void DamTile_DamTile(DamTile* tile, int32_t index) {
    tile->index = index;
    tile->gridSize = 0;
    tile->depth = 25;
    tile->attributeFlag = 0;
    tile->textureHandle = nullptr;
    tile->scale = 8;
    tile->stages = nullptr;
    tile->stageStates = nullptr;
    tile->stageCount = 0;
    tile->lastUsedStage = -1;
    tile->loadedBlocks = 0;
    tile->blockOffsets = nullptr;
    tile->totalBlocks = 0;
    // Zero is a valid slot index, so "no slot" has to be -1.
    for (auto& s : tile->blockSlots) s = -1;
    tile->validityMap = nullptr;
    DamTree_DamTree(&tile->trees[0], tile, 0);
    DamTree_DamTree(&tile->trees[1], tile, 1);
}

void DamTile_Destructor(DamTile* tile, DamContext* context) {
    // Blocks go first, while totalBlocks and blockSlots still describe them; otherwise cache slots
    // would keep an owner pointer to a dead tile. With the slot array already gone there is
    // nothing to return.
    if (context != nullptr && context->blockCache.slots != nullptr)
        DamTile_DiscardAllBlocks(tile, context);
    DamTree_Destructor(&tile->trees[0]);
    DamTree_Destructor(&tile->trees[1]);
    DamTile_ReleaseStageInfo(tile);
    delete[] tile->blockOffsets;
    tile->blockOffsets = nullptr;
    DamTile_ReleaseValidityMap(tile);
}

// Replaces both stage arrays. stageCount is set last, so a nonzero count implies that both arrays
// exist. A count of 0 succeeds and leaves them null.
bool DamTile_InitStageInfo(DamTile* tile, uint16_t count) {
    DamTile_ReleaseStageInfo(tile);
    if (count == 0) return true;
    tile->stages = new (std::nothrow) DamStageRecord[count];
    tile->stageStates = new (std::nothrow) int32_t[count];
    if (tile->stages == nullptr || tile->stageStates == nullptr) {
        DamTile_ReleaseStageInfo(tile);
        return false;
    }
    for (uint16_t s = 0; s < count; ++s) tile->stageStates[s] = kNotLoadedStage;
    tile->stageCount = count;
    return true;
}

void DamTile_ReleaseStageInfo(DamTile* tile) {
    delete[] tile->stages;
    delete[] tile->stageStates;
    tile->stages = nullptr;
    tile->stageStates = nullptr;
    tile->stageCount = 0;
}

void DamTile_ReleaseTreeData(DamTile* tile) {
    DamTree_Destructor(&tile->trees[0]);
    DamTree_Destructor(&tile->trees[1]);
}

// Fills radii from index levelOffset + depth down to 1, adding the radius of the index above at
// each step. With scale 80, offset 0 and depth 3, a starts at 7.07, so radii[3] = ceil(56.57) =
// 57, radii[2] = ceil(80 + 57) = 137 and radii[1] = ceil(113.14 + 137) = 251. Rounding up keeps a
// radius from coming out too small.
int32_t DamTile_SetRadii(DamTile* tile, int32_t levelOffset) {
    const int32_t last = levelOffset + tile->depth;
    if (levelOffset < 0 || last >= kDamRadiusLevels) return kDamErrBadData;
    const float root2 = 1.4142135381698608f;
    float a = static_cast<float>(tile->scale / 8) * 0.70710677f;
    // Each skipped level shrinks the starting value by the square root of 2, the same factor the
    // loop below multiplies back in per level.
    for (int32_t k = 0; k < levelOffset; ++k) a /= root2;
    auto ceilEighths = [](double v) -> int32_t {
        const double c = std::ceil(v);
        // Converting an out-of-range double to int32_t is undefined, so large radii saturate.
        return c >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(c);
    };
    for (auto& r : tile->radii) r = 0;
    tile->radii[last] = ceilEighths(static_cast<double>(a) * 8.0);
    for (int32_t j = last; j >= 2; --j) {
        a *= root2;
        tile->radii[j - 1] = ceilEighths(static_cast<double>(a) * 8.0 + tile->radii[j]);
    }
    tile->levelOffset = levelOffset;
    return kDamOk;
}

// On a read failure out may be partly written; use it only after kDamOk.
int32_t DamTile_ReadTileHeader(const char* path, uint32_t offset, uint8_t out[192]) {
    std::FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr) return kDamErrNoFile;
    const bool ok = SeekTo(f, offset, 0) && ReadExact(f, out, kDamTileHeaderBytes);
    std::fclose(f);
    return ok ? kDamOk : kDamErrRead;
}

// Reads the tile's header and the tables it points to. Fields are written as they are parsed, so
// after an error the tile holds a mix of old and new values and must not be used for block access.
int32_t DamTile_LoadDamData(DamTile* tile, DamContext* context, const char* path, uint32_t offset,
                            int32_t levelOffset, const DamFixExtents* extents) {
    std::FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr) return kDamErrNoFile;
    auto fail = [&](int32_t code) {
        std::fclose(f);
        return code;
    };
    uint8_t h[kDamTileHeaderBytes];
    if (!SeekTo(f, offset, 0) || !ReadExact(f, h, sizeof h)) return fail(kDamErrRead);

    tile->gridSize = U16(h + 104);
    // The horizontal extents come from the caller, while the height range is taken from the
    // header.
    tile->x0 = extents->x0;
    tile->y0 = extents->y0;
    tile->x1 = extents->x1;
    tile->y1 = extents->y1;
    tile->zmin = DamToEighths(F64(h + 40));
    tile->zmax = DamToEighths(F64(h + 48));
    // Summed in 64 bits because two large 32-bit extents could overflow. The shift rounds down: -3
    // and 0 give -2.
    tile->centreX = static_cast<int32_t>((static_cast<int64_t>(tile->x0) + tile->x1) >> 1);
    tile->centreY = static_cast<int32_t>((static_cast<int64_t>(tile->y0) + tile->y1) >> 1);
    tile->middleZ = static_cast<int32_t>((static_cast<int64_t>(tile->zmin) + tile->zmax) >> 1);
    const int64_t width8 = (static_cast<int64_t>(tile->x1) - tile->x0) >> 3;
    // Eight times the whole units per grid cell. Extents 0 to 8000 are 1000 units; with gridSize
    // 101 that is 10 per cell, so scale is 80. A grid below 2 gets 0 here to avoid dividing by
    // zero and is rejected further down.
    const int64_t scale64 = tile->gridSize > 1 ? 8 * (width8 / (tile->gridSize - 1)) : 0;
    if (scale64 < 0 || scale64 > INT32_MAX) return fail(kDamErrBadData);
    const int32_t scale = static_cast<int32_t>(scale64);
    const uint8_t depth = h[106];
    if (depth != tile->depth || scale != tile->scale) {
        tile->scale = scale;
        if (depth > kDamMaxDepth) return fail(kDamErrBadData);
        tile->depth = depth;
        if (DamTile_SetRadii(tile, levelOffset) != kDamOk) return fail(kDamErrBadData);
    }
    if (tile->gridSize < 2) return fail(kDamErrBadData);

    // Root triangles: tree 0 = (A0, C1, C2), tree 1 = (A1, C2, C1).
    const int corner[4] = {56, 68, 80, 92};  // A0, C1, A1, C2
    const int attr[4] = {108, 110, 112, 114};
    // Rows index corner and attr together: tree 1 takes entries 2, 3, 1, that is positions at
    // bytes 80, 92, 68 and attributes at 112, 114, 110. The two trees share C1 and C2 in opposite
    // order.
    const int order[2][3] = {{0, 1, 3}, {2, 3, 1}};
    for (int t = 0; t < 2; ++t) {
        DamTree& tree = tile->trees[t];
        tree.depth = tile->depth;
        for (int v = 0; v < 3; ++v) {
            const int c = order[t][v];
            tree.rootPos[v][0] = I32(h + corner[c]);
            tree.rootPos[v][1] = I32(h + corner[c] + 4);
            tree.rootH[v] = DamToEighths(F32(h + corner[c] + 8));
            tree.rootAttr[v] = U16(h + attr[c]);
            // Water levels come from the optional auxiliary data, so without this a reloaded tile
            // without them would keep earlier values.
            tree.rootWater[v] = 0;
        }
    }
    tile->attributeFlag = h[107] != 0 ? 1 : 0;
    tile->blockFlags = h[126];
    tile->blockSize = U16(h + 124);
    const uint32_t count0 = U16(h + 116);
    const uint32_t count1 = U16(h + 118);
    // Block numbers index the 1,024-entry slot table and carry 10 bits.
    if (count0 + count1 > static_cast<uint32_t>(kDamMaxBlocks) || count0 == 0 || count1 == 0)
        return fail(kDamErrBadData);
    // Blocks are numbered through both trees: counts 5 and 3 put tree 1 at block 5 and make 8 in
    // total.
    tile->trees[0].blockCount = count0;
    tile->trees[0].firstBlock = 0;
    tile->trees[1].blockCount = count1;
    tile->trees[1].firstBlock = count0;
    tile->totalBlocks = static_cast<uint16_t>(count0 + count1);
    // Every block must fit one cache slot.
    const DamBlockCache* cache = CacheOf(context);
    // A null context yields no cache, so the load fails here even though the header was readable.
    if (tile->blockSize == 0 || cache == nullptr || tile->blockSize > cache->blockSize)
        return fail(kDamErrBadData);

    tile->colour = {U32(h + 136), U32(h + 140), U16(h + 144), U16(h + 146)};
    tile->validityOffset = U32(h + 148);
    tile->validityLength = U32(h + 152);
    tile->heightMap = {U32(h + 156), U32(h + 160), U16(h + 164), U16(h + 166)};
    tile->heightMapMin = F32(h + 168);
    tile->heightMapMax = F32(h + 172);
    tile->shading = {U32(h + 180), U32(h + 184), U16(h + 188), U16(h + 190)};

    const uint8_t stageCount = h[127];
    // Stage data lives in the trees' 16 stage buffers.
    if (stageCount > kDamMaxStages) return fail(kDamErrBadData);
    // With an unchanged count the arrays are reused and the stage states stay as they were.
    if (stageCount != tile->stageCount && !DamTile_InitStageInfo(tile, stageCount))
        return fail(kDamErrBadData);
    const uint32_t stageOffset = U32(h + 128);
    if (stageOffset != 0 && stageCount > 0) {
        if (!SeekTo(f, offset, stageOffset)) return fail(kDamErrRead);
        for (uint8_t s = 0; s < stageCount; ++s) {
            uint8_t rec[kDamStageRecordBytes];
            if (!ReadExact(f, rec, sizeof rec)) return fail(kDamErrRead);
            // Records follow one another, so one seek serves them all. Bytes 4 to 7 and 16 to 19
            // of each are passed over.
            tile->stages[s] = {I32(rec), U32(rec + 8), I32(rec + 12), U32(rec + 20)};
        }
    }

    if (!SeekTo(f, offset, U32(h + 120))) return fail(kDamErrRead);
    // Fixed-size blocks need just one start offset. Variable ones need a table with one entry more
    // than there are blocks, so that the last block also has an end.
    if (tile->blockFlags & kDamBlocksFixed) {
        uint8_t b[4];
        if (!ReadExact(f, b, 4)) return fail(kDamErrRead);
        tile->blockDataStart = U32(b);
    } else {
        // Allocated at the maximum size, so a later load with more blocks can reuse it.
        if (tile->blockOffsets == nullptr)
            tile->blockOffsets = new (std::nothrow) uint32_t[kDamMaxBlocks + 1];
        if (tile->blockOffsets == nullptr) return fail(kDamErrBadData);
        uint8_t b[(kDamMaxBlocks + 1) * 4];
        const size_t n = (static_cast<size_t>(tile->totalBlocks) + 1) * 4;
        if (!ReadExact(f, b, n)) return fail(kDamErrRead);
        for (size_t i = 0; i <= tile->totalBlocks; ++i) tile->blockOffsets[i] = U32(b + 4 * i);
    }

    const uint32_t auxOffset = U32(h + 132);
    if (auxOffset != 0) {
        const int32_t aux = DamTile_LoadAuxiliaryData(tile, f, offset, auxOffset);
        if (aux != kDamOk) return fail(aux);
    }
    std::fclose(f);
    return kDamOk;
}

int32_t DamTile_LoadAuxiliaryData(DamTile* tile, std::FILE* f, uint32_t tileOffset,
                                  uint32_t directoryOffset) {
    uint8_t b[12];
    if (!SeekTo(f, tileOffset, directoryOffset) || !ReadExact(f, b, 4)) return kDamErrRead;
    // The count comes from the file: entries past the first few hundred are
    // types this library does not know anyway.
    const uint32_t entries = U32(b);
    for (uint32_t e = 0; e < entries && e < static_cast<uint32_t>(kMaxAuxEntries); ++e) {
        // Entry e sits after the 4-byte count, so entry 2 is at directory offset + 28. The seek is
        // repeated per entry because loading a water level moves the file position.
        if (!SeekTo(f, tileOffset, static_cast<uint64_t>(directoryOffset) + 4 + 12ull * e) ||
            !ReadExact(f, b, 12))
            return kDamErrRead;
        // The first word is the entry's type and the second its data offset; types other than 1
        // are ignored.
        if (U32(b) != 1) continue;
        const int32_t rc = DamTile_LoadCornerWaterLevel(tile, f, tileOffset, U32(b + 4));
        if (rc != kDamOk) return rc;
    }
    return kDamOk;
}

int32_t DamTile_LoadCornerWaterLevel(DamTile* tile, std::FILE* f, uint32_t tileOffset,
                                     uint32_t offset) {
    uint8_t w[16];
    if (!SeekTo(f, tileOffset, offset) || !ReadExact(f, w, 16)) return kDamErrRead;
    // Sixteenths to eighths.
    const int32_t w0 = I32(w) >> 1, w1 = I32(w + 4) >> 1, w2 = I32(w + 8) >> 1,
                  w3 = I32(w + 12) >> 1;
    // The four values follow the corner order A0, C1, A1, C2, so they are dealt out as 0, 1, 3 and
    // 2, 3, 1 to match rootPos. An odd value loses its half: 25 sixteenths become 12 eighths.
    tile->trees[0].rootWater[0] = w0;
    tile->trees[0].rootWater[1] = w1;
    tile->trees[0].rootWater[2] = w3;
    tile->trees[1].rootWater[0] = w2;
    tile->trees[1].rootWater[1] = w3;
    tile->trees[1].rootWater[2] = w1;
    return kDamOk;
}

// A lookup that never starts a load: null means the block is not ready, and length is then left
// untouched. The pointer leads into the slot's buffer, so it must not be used once the slot has
// been returned.
const uint8_t* DamTile_BlockBytes(const DamTile* tile, const DamContext* context, int32_t block,
                                  int32_t* length) {
    if (block < 0 || block >= tile->totalBlocks) return nullptr;
    const int16_t s = tile->blockSlots[block];
    if (s < 0 || s >= context->blockCache.capacity) return nullptr;
    const DamCacheSlot& slot = context->blockCache.slots[s];
    if (slot.state != kDamSlotLoaded) return nullptr;
    *length = slot.length;
    return slot.buffer;
}

int32_t DamTile_LoadBlock(DamTile* tile, DamContext* context, int32_t block) {
    if (block < 0 || block >= tile->totalBlocks) return kDamErrBadIndex;
    DamCacheSlot* slot = FindOrAssignSlot(tile, context, block);
    ++context->blockCache.lookups;
    if (slot->state == kDamSlotSpare) return kDamErrNoSlot;
    // kDamOk therefore means present or already requested; DamTile_BlockBytes tells which.
    if (slot->state == kDamSlotLoading || slot->state == kDamSlotLoaded) return kDamOk;
    ++context->blockCache.misses;
    // Set before the loader runs, so a repeated request while the load is pending does not start a
    // second one.
    slot->state = kDamSlotLoading;
    if (context->blockLoader != nullptr) return context->blockLoader(context, tile->index, block);
    // The callback receives no context, so it can serve only the global one.
    if (context->blockCallback != nullptr && context == gDamContext)
        return context->blockCallback(tile->index, block, block);
    return kDamErrNoLoader;
}

int32_t DoLoadBlock(int32_t tileIndex, int32_t block) {
    if (gDamContext == nullptr) return kDamErrNoLoader;
    return DoLoadBlockContext(gDamContext, tileIndex, block);
}

// Reads one block from the tile's file before returning. It assigns a slot itself when the block
// has none, so it also works without DamTile_LoadBlock.
int32_t DoLoadBlockContext(DamContext* context, int32_t tileIndex, int32_t block) {
    if (context == nullptr || context->datasetMgr == nullptr) return kDamErrTileNotLoaded;
    DatasetMgr* mgr = context->datasetMgr;
    DamTile* tile = DatasetMgr_GetLoadedTile(mgr, tileIndex);
    if (tile == nullptr) return kDamErrTileNotLoaded;
    if (block < 0 || block >= tile->totalBlocks) return kDamErrBadIndex;
    char path[kDamPathBytes];
    uint32_t tileOffset = 0;
    if (DatasetMgr_GetTileFileInfo(mgr, tileIndex, path, &tileOffset) < 0)
        return kDamErrNoBlockFile;
    DamCacheSlot* slot = FindOrAssignSlot(tile, context, block);
    if (slot->state == kDamSlotSpare) return kDamErrNoSlot;
    const int32_t slotSize = context->blockCache.blockSize;
    // Both the fixed read and the decompression may write up to tile->blockSize bytes into the
    // slot's buffer.
    if (tile->blockSize > slotSize) return kDamErrBadData;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return kDamErrNoBlockFile;
    slot->state = kDamSlotLoading;
    int32_t result = kDamOk;
    int32_t length = 0;
    if (tile->blockFlags & kDamBlocksFixed) {
        // Worked out in 64 bits: start 1000, block size 2048 and block 3 give 7144, relative to
        // the tile.
        const uint64_t at = static_cast<uint64_t>(tile->blockDataStart) +
                            static_cast<uint64_t>(tile->blockSize) * static_cast<uint32_t>(block);
        length = tile->blockSize;
        if (!SeekTo(f, tileOffset, at) || !ReadExact(f, slot->buffer, tile->blockSize))
            result = kDamErrShortBlock;
    } else {
        const uint32_t from = tile->blockOffsets[block];
        const uint32_t to = tile->blockOffsets[block + 1];
        // Signed, so that offsets out of order show up as negative: 500 followed by 300 gives -200
        // and is rejected instead of wrapping to a huge length.
        const int64_t stored = static_cast<int64_t>(to) - from;
        const bool compressed = (tile->blockFlags & kDamBlocksZlib) != 0;
        // A variable block fits the compressed-block buffer (compressed) or the
        // slot (stored as is).
        if (stored < 0 || stored > (compressed ? kDamCompressedBlockBytes : slotSize)) {
            result = kDamErrBadData;
        } else if (!SeekTo(f, tileOffset, from)) {
            result = kDamErrShortBlock;
        } else if (compressed) {
            if (!ReadExact(f, context->compressedBlock, static_cast<size_t>(stored))) {
                result = kDamErrShortBlock;
            } else {
                // Goes in as the room available and comes back as the decompressed size.
                uLongf out = tile->blockSize;
                const int z = uncompress(slot->buffer, &out, context->compressedBlock,
                                         static_cast<uLong>(stored));
                // Negative zlib codes are passed to the caller unchanged; a positive one is mapped
                // to an error code of this library.
                if (z != Z_OK) result = z < 0 ? z : kDamErrBadData;
                length = static_cast<int32_t>(out);
            }
        } else {
            length = static_cast<int32_t>(stored);
            if (!ReadExact(f, slot->buffer, static_cast<size_t>(stored)))
                result = kDamErrShortBlock;
        }
    }
    std::fclose(f);
    if (result != kDamOk) return result;  // the slot stays in state "loading": absent
    // The length is stored before the state changes, because DamTile_BlockBytes trusts it as soon
    // as it sees kDamSlotLoaded.
    slot->length = length;
    ++tile->loadedBlocks;
    slot->state = kDamSlotLoaded;
    return kDamOk;
}

// The argument is a cache slot index, not a block number.
void DamTile_DiscardBlock(DamContext* context, int32_t slot) {
    if (context == nullptr || slot < 0 || slot >= context->blockCache.capacity) return;
    ReturnSlot(context, &context->blockCache.slots[slot]);
}

void DamTile_DiscardAllBlocks(DamTile* tile, DamContext* context) {
    if (context == nullptr) return;
    for (int32_t b = 0; b < tile->totalBlocks; ++b) {
        const int16_t s = tile->blockSlots[b];
        if (s >= 0) DamTile_DiscardBlock(context, s);
        // ReturnSlot clears the entry of a slot it returns; this also clears one whose index lies
        // outside the cache.
        tile->blockSlots[b] = -1;
    }
}

// Gives up to n slots back, starting at the head of the list and stopping at the refinement
// marker, so slots behind the marker are kept. If the marker is not linked nothing is released.
// The result may be below n.
int32_t DamTile_ReleaseUnusedBlocks(DamContext* context, int32_t n) {
    if (context == nullptr) return 0;
    DamBlockCache& cache = context->blockCache;
    if (!DamSlot_IsLinked(&cache.refinement)) return 0;
    int32_t released = 0;
    while (released < n) {
        // Read afresh each time, since returning a slot unlinks it and brings the next one to the
        // front.
        DamCacheSlot* oldest = cache.head.next;
        if (oldest == &cache.refinement || oldest == &cache.end || oldest == nullptr) break;
        ReturnSlot(context, oldest);
        ++released;
    }
    return released;
}

// Brings the blocks of one stage, a range in each tree, into the cache. stageStates is not changed
// here.
int32_t DoLoadStageContext(DamContext* context, int32_t tileIndex, int32_t stage) {
    DamTile* tile = context != nullptr && context->datasetMgr != nullptr
                        ? DatasetMgr_GetLoadedTile(context->datasetMgr, tileIndex)
                        : nullptr;
    if (tile == nullptr) return kDamErrTileNotLoaded;
    if (stage < 0 || stage >= tile->stageCount) return kDamErrBadIndex;
    const DamStageRecord& rec = tile->stages[stage];
    const DamBlockLoader saved = context->blockLoader;
    // Swapped in so that the blocks are read directly, whatever loader is installed. Every path
    // after this must reach the line that restores the saved one.
    context->blockLoader = DoLoadBlockContext;
    int32_t result = kDamOk;
    // 64-bit values keep first + k from wrapping; an oversized count ends at the first block
    // number outside the tile.
    const int64_t ranges[2][2] = {{rec.firstBlock0, rec.count0}, {rec.firstBlock1, rec.count1}};
    for (const auto& range : ranges) {
        for (int64_t k = 0; k < range[1] && result == kDamOk; ++k) {
            const int64_t b = range[0] + k;
            if (b < 0 || b >= tile->totalBlocks) {
                result = kDamErrBadIndex;
                // Leaves the inner loop only; the result test then keeps the second range from
                // starting.
                break;
            }
            // Blocks that already have a slot are skipped, including those still loading.
            if (tile->blockSlots[b] < 0)
                result = DamTile_LoadBlock(tile, context, static_cast<int32_t>(b));
        }
    }
    context->blockLoader = saved;
    return result;
}

// Frees stages from the last one down to the requested one, stopping at a stage in use. With
// stages 0 to 4 loaded except 2 in use, a request for stage 1 frees 4 and 3 and returns 1, though
// stage 1 itself stays.
int32_t DamTile_ReleaseStage(DamTile* tile, int32_t stage) {
    if (stage < 0 || stage >= tile->stageCount || tile->stageStates[stage] != kDamStageLoaded)
        return 0;
    int32_t freed = 0;
    for (int32_t s = tile->stageCount - 1; s >= stage; --s) {
        if (tile->stageStates[s] == kDamStageInUse) break;
        if (tile->stageStates[s] != kDamStageLoaded) continue;
        DamTree_ReleaseStage(&tile->trees[0], s);
        DamTree_ReleaseStage(&tile->trees[1], s);
        tile->stageStates[s] = kNotLoadedStage;
        freed = 1;
    }
    return freed;
}

// Loads the bitmap on first need; having no map, or having it already, is success.
int32_t DamTile_LoadValidityMap(DamTile* tile, DamContext* context) {
    if (tile->validityOffset == 0 || tile->validityMap != nullptr) return kDamOk;
    if (tile->validityLength > static_cast<uint32_t>(kDamMaxValidityBytes)) return kDamErrTooLong;
    // The compressed bytes pass through the context's shared load buffer, overwriting what it
    // held.
    if (context == nullptr || context->loadBuffer == nullptr || context->loadBufferSize <= 0 ||
        tile->validityLength > static_cast<uint32_t>(context->loadBufferSize))
        return kDamErrNoLoadBuffer;
    // One bit per grid cell, not per grid point: gridSize 101 gives 10,000 cells and 1,250 bytes.
    const int64_t cells = static_cast<int64_t>(tile->gridSize - 1) * (tile->gridSize - 1);
    const int64_t bytes = cells / 8;
    if (bytes <= 0) return kDamErrBadData;
    char path[kDamPathBytes];
    uint32_t tileOffset = 0;
    if (context->datasetMgr == nullptr ||
        DatasetMgr_GetTileFileInfo(context->datasetMgr, tile->index, path, &tileOffset) < 0)
        return kDamErrNoFile;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return kDamErrNoFile;
    const bool read = SeekTo(f, tileOffset, tile->validityOffset) &&
                      ReadExact(f, context->loadBuffer, tile->validityLength);
    std::fclose(f);
    if (!read) return kDamErrBadData;
    auto* map = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (map == nullptr) return kDamErrBadData;
    uLongf out = static_cast<uLongf>(bytes);
    const int z = uncompress(map, &out, context->loadBuffer, tile->validityLength);
    // A stream that unpacks to fewer bytes is refused too, as the rest of the map would be
    // uninitialised.
    if (z != Z_OK || static_cast<int64_t>(out) != bytes) {
        delete[] map;
        return kDamErrBadData;
    }
    tile->validityMap = map;
    return kDamOk;
}

void DamTile_ReleaseValidityMap(DamTile* tile) {
    delete[] tile->validityMap;
    tile->validityMap = nullptr;
}

// x and y are cell indices. A tile without a map accepts every point, even outside the grid,
// whereas a map that fails to load makes every point invalid.
int32_t DamTile_IsValidPoint(DamTile* tile, DamContext* context, int32_t x, int32_t y) {
    if (tile->validityOffset == 0) return 1;
    if (DamTile_LoadValidityMap(tile, context) != kDamOk || tile->validityMap == nullptr) return 0;
    const int32_t side = tile->gridSize - 1;
    if (x < 0 || y < 0 || x >= side || y >= side) return 0;
    const int64_t i = x + static_cast<int64_t>(y) * side;
    // The highest bit comes first: with gridSize 101, cell (3, 2) is i = 203, so byte 25, shifted
    // right by 4.
    return (tile->validityMap[i / 8] >> (7 - i % 8)) & 1;
}

// Paints the map into an image of exactly one pixel per cell. Unlike DamTile_IsValidPoint, it
// returns 0 when the tile has no map, leaving the image untouched.
int32_t DamTile_GetValidityMap(DamTile* tile, DamContext* context, DamTexture* image) {
    if (tile->validityOffset == 0 || image == nullptr || image->data == nullptr) return 0;
    if (DamTile_LoadValidityMap(tile, context) != kDamOk || tile->validityMap == nullptr) return 0;
    const int32_t side = tile->gridSize - 1;
    const int32_t bpp = image->bytesPerPixel;
    if (image->width != side || image->height != side || bpp < 1 || bpp > 3) return 0;
    const int64_t cells = static_cast<int64_t>(side) * side;
    for (int64_t i = 0; i < cells; ++i) {
        const uint8_t v = ((tile->validityMap[i / 8] >> (7 - i % 8)) & 1) ? 0xFF : 0x00;
        // Pixels are addressed by cell number alone, so the image rows must be packed without
        // padding.
        std::memset(image->data + i * bpp, v, static_cast<size_t>(bpp));
    }
    return 1;
}

// Equal bounds count as no range, and the outputs are then left unwritten. Either pointer may be
// null.
int32_t DamTile_GetHMapMinMax(const DamTile* tile, float* min, float* max) {
    if (tile->heightMap.format == 0 || tile->heightMapMin == tile->heightMapMax) return 0;
    if (min != nullptr) *min = tile->heightMapMin;
    if (max != nullptr) *max = tile->heightMapMax;
    return 1;
}
