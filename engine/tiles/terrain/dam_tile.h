#pragma once
// A loaded terrain tile: its parsed header, its two triangle trees, the
// bounding-radius table of the refinement, and the mapping from its node
// blocks to slots of the context's block cache. Blocks load lazily, one at a
// time, when the refinement first reaches a node stored in them; stages group
// blocks so that a caller can preload them.
//
// Every header and record value comes from a downloaded file: each is checked
// against the fixed buffers before use (block counts, block and stage
// numbers, lengths and node offsets), and decoding never reads past a block.

#include <cstdint>
#include <cstdio>

#include "engine/tiles/terrain/dam_records.h"

inline constexpr int32_t kDamTileHeaderBytes = 192;
inline constexpr int32_t kDamStageRecordBytes = 28;
inline constexpr int32_t kDamMaxDepth = 23;
inline constexpr int32_t kDamMaxBlocks = 1023;
inline constexpr int32_t kDamMaxStages = 16;
inline constexpr int32_t kDamRadiusLevels = 27;
inline constexpr int32_t kDamNodeStack = 25;
inline constexpr int32_t kDamMaxValidityBytes = 32768;

struct DamTree;

// One node of the current refinement path.
struct DamNode {
    int32_t pathCode = 0;
    DamNode* parent = nullptr;
    DamTree* tree = nullptr;
    int32_t scale = 8;
    int32_t newHeight = 0;
    int32_t error = 0;
    int32_t apex[2] = {}, left[2] = {}, right[2] = {};
    int32_t apexH = 0, leftH = 0, rightH = 0;
    int32_t newWater = 0, apexWater = 0, leftWater = 0, rightWater = 0;
    uint16_t apexAttr = 0, leftAttr = 0, rightAttr = 0, newAttr = 0;
    int32_t newPos[2] = {};
    int32_t radius = 0;
    uint8_t flags = 0;
    // Child records inside the node's own block: offsets, -1 = none.
    int32_t child0 = -1;
    int32_t child1 = -1;
    uint16_t level = 1;
    int32_t child0RefOffset = -1;
    int16_t child0RefBlock = -1;
    int32_t child1RefOffset = -1;
    int16_t child1RefBlock = -1;
    int32_t block = -1;
};

struct DamTree {
    DamTile* tile = nullptr;
    uint16_t depth = 0;
    uint16_t rootAttr[3] = {};  // apex, left, right
    int32_t rootPos[3][2] = {};
    int32_t rootH[3] = {};
    int32_t rootWater[3] = {};
    uint8_t* treeData = nullptr;
    int32_t treeDataOwned = 1;
    uint32_t treeDataSize = 0;
    uint32_t blockCount = 0;
    uint32_t firstBlock = 0;
    uint8_t* stageData[kDamMaxStages] = {};
    uint32_t stageSize[kDamMaxStages] = {};
    DamNode nodes[kDamNodeStack];
    uint32_t stackLevel = 1;
    int32_t treeId = 0;
};

struct DamStageRecord {
    int32_t firstBlock0 = 0;
    uint32_t count0 = 0;
    int32_t firstBlock1 = 0;
    uint32_t count1 = 0;
};

inline constexpr int32_t kDamStageLoaded = 3;
inline constexpr int32_t kDamStageInUse = 2;

// Tile extents in fixed point (eighths), filled lazily by the dataset manager.
struct DamFixExtents {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t zmin = 0, zmax = 0;
    int8_t filled = 0;
};

struct DamImageInfo {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint16_t size = 0;
    uint16_t format = 0;
};

struct DamTile {
    int32_t index = -1;
    uint16_t gridSize = 0;
    uint16_t depth = 25;
    int32_t attributeFlag = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t scale = 8;
    int32_t zmin = 0, zmax = 0;
    int32_t centreX = 0, centreY = 0, middleZ = 0;
    DamTree trees[2];
    DamStageRecord* stages = nullptr;
    int32_t* stageStates = nullptr;
    uint16_t stageCount = 0;
    int16_t lastUsedStage = -1;
    int32_t loadedBlocks = 0;
    uint32_t blockDataStart = 0;
    uint32_t* blockOffsets = nullptr;  // totalBlocks + 1 entries, for variable blocks
    uint8_t blockFlags = 0;
    uint16_t blockSize = 0;
    uint16_t totalBlocks = 0;
    int16_t blockSlots[kDamMaxBlocks + 1];
    uint8_t* validityMap = nullptr;
    int32_t radii[kDamRadiusLevels] = {};
    int32_t levelOffset = 0;
    DamImageInfo colour;
    uint32_t validityOffset = 0;
    uint32_t validityLength = 0;
    DamImageInfo heightMap;
    float heightMapMin = 0.0f;
    float heightMapMax = 0.0f;
    DamImageInfo shading;
    void* textureHandle = nullptr;  // kept for the library's caller
};

inline constexpr uint8_t kDamBlocksFixed = 0x01;
inline constexpr uint8_t kDamBlocksZlib = 0x02;

void DamTile_DamTile(DamTile* tile, int32_t index);
void DamTile_Destructor(DamTile* tile, DamContext* context);
int32_t DamTile_LoadDamData(DamTile* tile, DamContext* context, const char* path, uint32_t offset,
                            int32_t levelOffset, const DamFixExtents* extents);
// 0, or kDamErrBadData when level offset + depth leaves the radius table.
int32_t DamTile_SetRadii(DamTile* tile, int32_t levelOffset);
int32_t DamTile_ReadTileHeader(const char* path, uint32_t offset, uint8_t out[192]);
// Reads the auxiliary directory at directoryOffset of the tile starting at
// tileOffset of the open file and applies what it understands (the corner
// water levels); 0 or kDamErrRead.
int32_t DamTile_LoadAuxiliaryData(DamTile* tile, std::FILE* file, uint32_t tileOffset,
                                  uint32_t directoryOffset);
// Reads the four corner water levels at offset of the tile and gives them to
// the root triangles; 0 or kDamErrRead.
int32_t DamTile_LoadCornerWaterLevel(DamTile* tile, std::FILE* file, uint32_t tileOffset,
                                     uint32_t offset);
int32_t DamTile_LoadBlock(DamTile* tile, DamContext* context, int32_t block);
int32_t DoLoadBlock(int32_t tileIndex, int32_t block);
int32_t DoLoadBlockContext(DamContext* context, int32_t tileIndex, int32_t block);
void DamTile_DiscardBlock(DamContext* context, int32_t slot);
void DamTile_DiscardAllBlocks(DamTile* tile, DamContext* context);
int32_t DamTile_ReleaseUnusedBlocks(DamContext* context, int32_t n);
int32_t DoLoadStageContext(DamContext* context, int32_t tileIndex, int32_t stage);
int32_t DamTile_ReleaseStage(DamTile* tile, int32_t stage);
bool DamTile_InitStageInfo(DamTile* tile, uint16_t count);
void DamTile_ReleaseStageInfo(DamTile* tile);
void DamTile_ReleaseTreeData(DamTile* tile);
int32_t DamTile_LoadValidityMap(DamTile* tile, DamContext* context);
int32_t DamTile_GetValidityMap(DamTile* tile, DamContext* context, DamTexture* image);
void DamTile_ReleaseValidityMap(DamTile* tile);
int32_t DamTile_IsValidPoint(DamTile* tile, DamContext* context, int32_t x, int32_t y);
int32_t DamTile_GetHMapMinMax(const DamTile* tile, float* min, float* max);

// The slot buffer and valid length of a resident block, or null when the
// block is not loaded.
const uint8_t* DamTile_BlockBytes(const DamTile* tile, const DamContext* context, int32_t block,
                                  int32_t* length);

void DamTree_DamTree(DamTree* tree, DamTile* tile, int32_t treeId);
void DamTree_InitDamTree(DamTree* tree);
void DamTree_Destructor(DamTree* tree);
void DamTree_ReleaseDamTree(DamTree* tree);
// Keeps the buffer when it is large enough and either shrinking is not asked,
// the sizes are equal, or it is at most 64 KiB larger; else replaces it (and
// frees the stage buffers). false when no buffer could be allocated.
bool DamTree_ReserveTreeData(DamTree* tree, uint32_t size, int32_t shrink);
bool DamTree_ReserveStageData(DamTree* tree, int32_t stage, uint32_t size);
void DamTree_ReleaseStage(DamTree* tree, int32_t stage);
