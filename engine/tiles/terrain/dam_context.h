#pragma once
// The terrain library context and its camera. Every use of the library goes
// through one context: it owns the camera, the dataset manager, the block
// cache, the load buffer and the work buffers the other parts share.
//
// Camera quantities are integers: lengths and heights in eighths, directions
// in 64ths, angles in 512ths of a turn indexing the shared cosine and sine
// tables.

#include <cstdint>

#include "engine/tiles/terrain/dam_records.h"
#include "engine/tiles/terrain/dam_texture_link.h"

struct DatasetMgr;

inline constexpr int32_t kDamCompressedBlockBytes = 16384;
inline constexpr int32_t kDamWorkBufferBytes = 32768;
inline constexpr int32_t kDamTextBytes = 81;
inline constexpr int32_t kDamAngleSteps = 512;

struct DamCamera {
    int32_t pos[3] = {0, 0, 2000};
    int32_t relPos[3] = {0, 0, 0};  // relative to the tile being refined
    int32_t dir[3] = {0, 64, 0};
    int32_t halfFovH = 43;
    int32_t halfFovV = 21;
    int32_t planes[4][3] = {};
    int32_t exaggeration = 64;  // eighths (8.0)
    int32_t screenError = 24;   // eighths (3.0)
    int32_t projection = 4800;  // eighths (600.0)
    float light[4] = {0.57735026f, -0.57735026f, 0.57735026f, 0.25f};
    int32_t scale3d = 256;  // 256ths
    DamContext* context = nullptr;
};

// Block loader: reads block `block` of the loaded tile into its slot, marks
// the slot loaded and counts it in the tile; 0 or a negative status.
using DamBlockLoader = int32_t (*)(DamContext* context, int32_t tileIndex, int32_t block);
using DamBlockCallback = int32_t (*)(int32_t tileIndex, int32_t block, int32_t block2);

struct DamContext {
    int32_t oldStyle = 0;  // stored for callers, read by nothing here
    DamCamera* camera = nullptr;
    // Refinement scratch: sub-tile orientation, strip counters and the
    // three most recent strip vertices.
    int32_t orientation = 0;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    int32_t recent[3] = {};
    uint8_t* compressedBlock = nullptr;  // kDamCompressedBlockBytes
    DamCacheSlot spareSlot;
    uint8_t* workBuffer = nullptr;     // kDamWorkBufferBytes
    uint8_t* heightPalette = nullptr;  // 256 x RGB
    DamBlockLoader blockLoader = nullptr;
    DamBlockCallback blockCallback = nullptr;
    int32_t abortDrawing = 0;
    DatasetMgr* datasetMgr = nullptr;
    char datasetPath[kDamPathBytes] = {};
    DamBlockCache blockCache;
    uint8_t* loadBuffer = nullptr;
    int32_t loadBufferSize = 0;
    bool ownsLoadBuffer = false;
    DamTxlMgr txlMgr;
    char* text1 = nullptr;  // kDamTextBytes
    char* text2 = nullptr;
    uint8_t* interpTable = nullptr;  // N * N entries of four weights
    int32_t interpReady = 0;
    int32_t interpBits = 0;
};

// Process-wide tables: entry k = 64 cos / sin of k 512ths of a turn.
extern int64_t cosTable[kDamAngleSteps];
extern int64_t sinTable[kDamAngleSteps];
void InitCosSinTables();

// 1 when every member was allocated; else everything is released and 0.
int32_t DamContext_DamContext(DamContext* context);
void DamContext_ReleaseAll(DamContext* context);
// Releases and deletes a context made with new (null is allowed).
void DamContext_Destructor(DamContext* context);

void DamCamera_DamCamera(DamCamera* camera, DamContext* context);
void DamCamera_SetViewDirection(DamCamera* camera, float x, float y, float z);
void DamCamera_SetLightDir(DamCamera* camera, float x, float y, float z);
int32_t DamCamera_BoxIsInViewFrustum(const DamCamera* camera, int32_t cx, int32_t cy, int32_t cz,
                                     int32_t hx, int32_t hy, int32_t hz, int32_t maxDistance);
int32_t DamCamera_TileIsInViewFrustum(DamCamera* camera, int32_t tileIndex, int32_t maxDistance);
int32_t DamCamera_SuperTileIsInViewFrustum(DamCamera* camera, int32_t superTileIndex,
                                           int32_t maxDistance);
int32_t DamCamera_GetTilesInViewFrustum(DamCamera* camera, int32_t maxDistance, int32_t* out,
                                        int32_t capacity);

// Eighths of a stored value: round half up of value x 8 through single
// precision (0.0 gives 0); values beyond the int32 range saturate.
int32_t DamToEighths(double value);
