/*
 * Gives callers a set of plain functions over one DamContext: they check the arguments, convert
 * coordinates and units, and pass the work to the context's dataset manager, its camera or a
 * loaded tile. A context comes from Dam_InitDamLibContext, a dataset is then opened in it, and
 * calls that need a tile's mesh or texture answer as failures until that tile is loaded. Positions
 * travel between three systems: world, dataset (world minus the header's origin) and W3D (dataset
 * times the camera's scale over 256). Heights and camera values are kept as integers in eighths of
 * a unit; float functions convert, while their _Fix counterparts pass integers through. The
 * failure value differs between functions (0, -1, null or another negative code), so test each
 * result by its own rule.
 */
#include "engine/tiles/terrain/dam_api.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_heights.h"
#include "engine/tiles/terrain/dam_refine.h"
#include "engine/tiles/terrain/dam_texture.h"

namespace {

// Upper limit on the block count that Dam_InitDamLibContext accepts; a larger request is refused
// before anything is allocated.
constexpr int32_t kApiMaxBlocks = 32766;
// Vertex capacity used when a contour caller brings no vertex buffer. Each vertex takes three
// int32 values, so the buffer holds 393216 of them, 1.5 MiB for the length of the call.
constexpr int32_t kApiContourVertices = 131072;

// Folds "no context" and "context without a manager" into one null, so callers have a single
// pointer to test before they read the header or the tile table.
DatasetMgr* MgrOf(DamContext* c) { return c != nullptr ? c->datasetMgr : nullptr; }

// The sign is tested before the cast, because tileCount is unsigned and a negative index would
// turn into a huge positive one. With a tileCount of 0 every index is refused, so functions
// guarded by this need no separate test for an open dataset.
bool IndexOk(DamContext* c, int32_t index) {
    const DatasetMgr* m = MgrOf(c);
    return m != nullptr && index >= 0 && static_cast<uint32_t>(index) < m->tileCount;
}

// Turns the stored integer unit back into a float: 20 becomes 2.5 and -4 becomes -0.5.
float FromEighths(int64_t e) { return e == 0 ? 0.0f : static_cast<float>(e) / 8.0f; }

// 256 stands for a scale of one, which is also the answer without a camera. The W3D conversions
// compare against it and then leave the coordinates alone.
double Scale3d(DamContext* c) { return c->camera != nullptr ? c->camera->scale3d : 256; }

// Makes output pointers optional: a caller passes null for the values it does not want.
void Set(double* out, double v) {
    if (out != nullptr) *out = v;
}

}  // namespace

// Builds a context in stages and returns null if one of them fails, so a non-null result has both
// its block cache and, when asked for, its load buffer set up. Zero is an accepted value for each
// size and for the block count; negative values are refused.
DamContext* Dam_InitDamLibContext(int32_t loadSize, uint8_t* loadBuffer, int32_t blockCount,
                                  int32_t blockSize, uint8_t* slotMemory) {
    InitCosSinTables();
    if (blockCount > kApiMaxBlocks || blockCount < 0 || blockSize < 0 || loadSize < 0)
        return nullptr;
    auto* c = new (std::nothrow) DamContext;
    if (c == nullptr) return nullptr;
    // Up to here the object is only raw storage, so a failure is answered with a plain delete.
    // Once this step has succeeded, failures go through DamContext_Destructor, the same teardown
    // that Dam_DestroyDamLibContext uses.
    if (!DamContext_DamContext(c)) {
        delete c;
        return nullptr;
    }
    // The cache counts as ready only if it took the full amount asked for. The product is widened
    // to 64 bits first: 32766 blocks of 100000 bytes make 3276600000, which does not fit in an
    // int32.
    const bool cache =
        InitBlockCache(c, blockCount, blockSize, slotMemory) == int64_t{blockCount} * blockSize;
    // A load size of 0 means that no load buffer is wanted, which counts as success. Both results
    // are gathered before the test so that one teardown serves either failure.
    const bool load = loadSize == 0 || InitLoadBuffer(c, loadSize, loadBuffer);
    if (!cache || !load) {
        DamContext_Destructor(c);
        return nullptr;
    }
    return c;
}

void Dam_DestroyDamLibContext(DamContext* context) { DamContext_Destructor(context); }

void Dam_SetOldStyle(DamContext* context, int32_t value) {
    if (context != nullptr) context->oldStyle = value;
}

// Swaps the block loader and returns the one it replaces, so the caller can put it back later.
// Null means that nothing was changed: the swap is refused for the context gDamContext points to,
// for one that uses a blockCallback, and for one that has no loader yet. A successful swap cannot
// return null, since the old loader has been tested.
DamBlockLoader Dam_SetLoadBlockCallbackContext(DamContext* context, DamBlockLoader loader) {
    if (context == nullptr || context == gDamContext || context->blockCallback != nullptr ||
        context->blockLoader == nullptr)
        return nullptr;
    const DamBlockLoader previous = context->blockLoader;
    context->blockLoader = loader;
    return previous;
}

void Dam_SetAbortDrawingFlag(DamContext* context, int32_t flag) {
    if (context != nullptr) context->abortDrawing = flag;
}

int32_t Dam_OpenDataset(DamContext* context, const char* path) {
    if (context == nullptr || path == nullptr) return 0;
    return DatasetMgr_OpenDataset(context->datasetMgr, context, path);
}

void Dam_CloseDataset(DamContext* context) {
    if (context != nullptr) DatasetMgr_CloseDataset(context->datasetMgr, context);
}

// An open dataset is recognised by its path alone: an empty datasetPath means closed.
int32_t Dam_DatasetIsOpen(DamContext* context) {
    return context != nullptr && context->datasetPath[0] != 0 ? 1 : 0;
}

int32_t Dam_SetDataPath(DamContext* context, const char* folder) {
    return context != nullptr ? DatasetMgr_SetDataPath(context->datasetMgr, folder) : 0;
}

// Copies the whole fixed-size path field and not just the text up to its terminator, so the
// caller's buffer must have room for all kDamPathBytes. Without a context the buffer stays as it
// was.
void Dam_GetDataPath(DamContext* context, char out[kDamPathBytes]) {
    if (context == nullptr || out == nullptr) return;
    std::memcpy(out, context->datasetMgr->dataPath, kDamPathBytes);
}

// Answers one header flag as 0 or 1. Items 1 and 2 are selectors for bits 8 and 1 of flagsA, so
// flagsA = 0x102 answers 1 to both, whereas items 4, 8 and 16 are themselves the masks tested in
// flagsB. An unknown item answers 0, the same as a cleared flag.
int32_t Dam_GetDatasetFormatInfo(DamContext* context, int32_t item) {
    const DatasetMgr* m = MgrOf(context);
    if (m == nullptr) return 0;
    switch (item) {
        case 1:
            return (m->header.flagsA >> 8) & 1;
        case 2:
            return (m->header.flagsA >> 1) & 1;
        case 4:
        case 8:
        case 16:
            return (m->header.flagsB & item) != 0 ? 1 : 0;
        default:
            return 0;
    }
}

void Dam_GetDatasetExtents(DamContext* context, double* x0, double* y0, double* x1, double* y1) {
    const DatasetMgr* m = MgrOf(context);
    if (m == nullptr) return;
    Set(x0, m->header.xmin), Set(y0, m->header.ymin), Set(x1, m->header.xmax),
        Set(y1, m->header.ymax);
}

// Reads the bounds from the file at the given path without using the context's own dataset; the
// context is only tested for null. The outputs are written only on success.
int32_t Dam_ReadDatasetExtents(DamContext* context, const char* path, double* x0, double* y0,
                               double* x1, double* y1) {
    // Room for 8 leading bytes, which are skipped, and four doubles of 8 bytes each: 8 + 32 = 40.
    // The doubles are copied out with memcpy because a byte array guarantees no alignment for
    // them.
    uint8_t head[40];
    if (context == nullptr || DatasetMgr_ReadDatasetBounds(path, head) != 1) return 0;
    double v[4];
    std::memcpy(v, head + 8, sizeof v);
    Set(x0, v[0]), Set(y0, v[1]), Set(x1, v[2]), Set(y1, v[3]);
    return 1;
}

void Dam_GetDatasetOrigin(DamContext* context, double* x, double* y) {
    const DatasetMgr* m = MgrOf(context);
    if (m == nullptr) return;
    Set(x, m->header.originX), Set(y, m->header.originY);
}

void Dam_GetDatasetMinMaxZ(DamContext* context, double* min, double* max) {
    const DatasetMgr* m = MgrOf(context);
    if (m == nullptr) return;
    Set(min, m->header.zmin), Set(max, m->header.zmax);
}

double Dam_GetDatasetResolution(DamContext* context) {
    const DatasetMgr* m = MgrOf(context);
    return m != nullptr ? m->header.resolution : 0.0;
}

int32_t Dam_GetDatasetTileNum(DamContext* context) {
    const DatasetMgr* m = MgrOf(context);
    return m != nullptr ? static_cast<int32_t>(m->tileCount) : 0;
}

int32_t Dam_GetTileNum(DamContext* context) { return Dam_GetDatasetTileNum(context); }

// Works in place and needs both pointers: if either is null, neither coordinate is changed.
// Without a manager the values also stay as they are, and no result tells the caller so.
void Dam_WorldToDataset(DamContext* context, double* x, double* y) {
    const DatasetMgr* m = MgrOf(context);
    if (m == nullptr || x == nullptr || y == nullptr) return;
    *x -= m->header.originX;
    *y -= m->header.originY;
}

void Dam_DatasetToWorld(DamContext* context, double* x, double* y) {
    const DatasetMgr* m = MgrOf(context);
    if (m == nullptr || x == nullptr || y == nullptr) return;
    *x += m->header.originX;
    *y += m->header.originY;
}

// With a scale of 512 a dataset coordinate of 100 becomes 200. At 256 the early return keeps the
// values bit for bit.
void Dam_DatasetToW3D(DamContext* context, double* x, double* y) {
    if (context == nullptr || x == nullptr || y == nullptr || Scale3d(context) == 256) return;
    *x = *x * Scale3d(context) / 256.0;
    *y = *y * Scale3d(context) / 256.0;
}

// The inverse of Dam_DatasetToW3D: at scale 512 a coordinate of 200 goes back to 100. A scale of 0
// has no inverse, so the point is left unchanged instead of being divided by zero.
void Dam_W3DToDataset(DamContext* context, double* x, double* y) {
    if (context == nullptr || x == nullptr || y == nullptr || Scale3d(context) == 256 ||
        Scale3d(context) == 0)
        return;
    *x = *x * 256.0 / Scale3d(context);
    *y = *y * 256.0 / Scale3d(context);
}

// The origin must come off before scaling, or it would be scaled too. With origin 1000 and scale
// 512, world 1100 becomes 100 and then 200; the other order would give 1200. Dam_W3DToWorld
// therefore undoes the steps in reverse, scale first and origin second.
void Dam_WorldToW3D(DamContext* context, double* x, double* y) {
    Dam_WorldToDataset(context, x, y);
    Dam_DatasetToW3D(context, x, y);
}

void Dam_W3DToWorld(DamContext* context, double* x, double* y) {
    Dam_W3DToDataset(context, x, y);
    Dam_DatasetToWorld(context, x, y);
}

// The rectangle is passed on as given; no origin is subtracted here, unlike in the contour and
// texture functions, which convert their rectangle from world coordinates first.
int32_t Dam_GetTilesInRect(DamContext* context, double x0, double y0, double x1, double y1,
                           int32_t mode, int32_t* out, int32_t capacity) {
    if (MgrOf(context) == nullptr || out == nullptr) return 0;
    const double rect[4] = {x0, y0, x1, y1};
    return static_cast<int32_t>(
        DatasetMgr_GetTilesInRect(context->datasetMgr, rect, mode, out, capacity, nullptr));
}

int32_t Dam_GetSuperTilesInRect(DamContext* context, double x0, double y0, double x1, double y1,
                                int32_t mode, int32_t* out, int32_t capacity) {
    if (MgrOf(context) == nullptr || out == nullptr) return 0;
    const double rect[4] = {x0, y0, x1, y1};
    return static_cast<int32_t>(
        DatasetMgr_GetSuperTilesInRect(context->datasetMgr, rect, mode, out, capacity, nullptr));
}

int32_t Dam_GetTilesInViewFrustum(DamContext* context, int32_t* out, int32_t capacity,
                                  float maxDistance) {
    if (context == nullptr || out == nullptr) return 0;
    // A distance of zero, a negative one and NaN all fail the comparison and are passed on as 0;
    // other distances go on in eighths, the camera's integer unit. Dam_TileIsInViewFrustum follows
    // the same rule, so both treat a given distance alike.
    const int32_t d = maxDistance > 0.0f ? DamToEighths(maxDistance) : 0;
    return DamCamera_GetTilesInViewFrustum(context->camera, d, out, capacity);
}

int32_t Dam_TileIsInViewFrustum(DamContext* context, int32_t index, float maxDistance) {
    if (!IndexOk(context, index)) return 0;
    const int32_t d = maxDistance > 0.0f ? DamToEighths(maxDistance) : 0;
    return DamCamera_TileIsInViewFrustum(context->camera, index, d);
}

// Mode 0 takes world coordinates and mode 1 dataset coordinates; another mode fails. The
// conversion changes only the by-value copies of x and y. The index is written only when a tile is
// found, so on a 0 result the caller's variable keeps its old value.
int32_t Dam_GetTileByPosition(DamContext* context, int32_t mode, int32_t* index, double x,
                              double y) {
    if (MgrOf(context) == nullptr || (mode != 0 && mode != 1)) return 0;
    if (mode == 0) Dam_WorldToDataset(context, &x, &y);
    const int32_t found = DatasetMgr_FindTileByPos(context->datasetMgr, x, y);
    if (found < 0) return 0;
    if (index != nullptr) *index = found;
    return 1;
}

// Looks up the height and water depth at a point given in world (mode 0), dataset (1) or W3D (3)
// coordinates. -1 means a bad mode, no manager or no tile there, and leaves z and depth untouched.
// If a tile covers the point but is not loaded, the result is 0 while the index is still filled
// in, so the caller can tell which tile to load.
int32_t Dam_GetZValue(DamContext* context, int32_t mode, float* z, float* depth, int32_t* index,
                      double x, double y) {
    if (MgrOf(context) == nullptr) return -1;
    if (mode == 0) {
        Dam_WorldToDataset(context, &x, &y);
    } else if (mode == 3) {
        Dam_W3DToDataset(context, &x, &y);
    } else if (mode != 1) {
        return -1;
    }
    const int32_t found = DatasetMgr_FindTileByPos(context->datasetMgr, x, y);
    if (found < 0) return -1;
    if (index != nullptr) *index = found;
    // INT32_MAX marks "no height delivered". It is tested together with the result below, so a
    // lookup that reports something but leaves the height unset still gives the caller the largest
    // float and depth 0, not a bogus height.
    int32_t height = INT32_MAX, water = 0;
    int32_t result = 0;
    DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, found);
    if (tile != nullptr)
        result = DamTile_GetMeshValue(tile, context, DamToEighths(x), DamToEighths(y), 1, &height,
                                      &water, nullptr);
    if (result == 0 || height == INT32_MAX) {
        if (z != nullptr) *z = std::numeric_limits<float>::max();
        if (depth != nullptr) *depth = 0.0f;
        return result;
    }
    if (z != nullptr) *z = FromEighths(height);
    if (depth != nullptr) *depth = FromEighths(water);
    return result;
}

int32_t Dam_GetTileStatus(DamContext* context, int32_t index) {
    if (!IndexOk(context, index)) return -1;
    return DatasetMgr_GetLoadedTile(context->datasetMgr, index) != nullptr ? 1 : 0;
}

// Writes the indices of loaded tiles in ascending order, up to the capacity, but returns the
// manager's total and not the number written. With 5 tiles loaded and room for 3, it writes three
// and answers 5. A null buffer skips the loop, which lets a caller ask for the size first.
int32_t Dam_GetLoadedTiles(DamContext* context, int32_t* out, int32_t capacity) {
    DatasetMgr* m = MgrOf(context);
    if (m == nullptr) return 0;
    int32_t written = 0;
    for (uint32_t i = 0; i < m->tileCount && written < capacity && out != nullptr; ++i)
        if (m->loaded[i] != nullptr) out[written++] = static_cast<int32_t>(i);
    return m->loadedCount;
}

int32_t Dam_GetTileExtents(DamContext* context, int32_t index, double* x0, double* y0, double* x1,
                           double* y1) {
    if (!IndexOk(context, index)) return 0;
    const DamTileRecord& t = context->datasetMgr->tiles[index];
    Set(x0, t.x0), Set(y0, t.y0), Set(x1, t.x1), Set(y1, t.y1);
    return 1;
}

// A loaded tile supplies its own integer extents; otherwise they are worked out from the tile
// table's doubles. There the fraction is dropped before the scaling, so 12.7 gives 96 and not 101.
// The order is x0, y0, x1, y1 in both cases.
int32_t Dam_GetTileExtents_Fix(DamContext* context, int32_t index, int32_t out[4]) {
    if (!IndexOk(context, index) || out == nullptr) return 0;
    if (const DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, index)) {
        out[0] = tile->x0, out[1] = tile->y0, out[2] = tile->x1, out[3] = tile->y1;
        return 1;
    }
    const DamTileRecord& t = context->datasetMgr->tiles[index];
    const double v[4] = {t.x0, t.y0, t.x1, t.y1};
    for (int i = 0; i < 4; ++i) {
        // Truncated, then eighths; values from the file saturate.
        const double e = std::trunc(v[i]) * 8.0;
        // The limits are tested before the cast, since converting a double outside the int32 range
        // is undefined in C++. NaN fails both comparisons and reaches the isnan test, which makes
        // it 0.
        out[i] = e >= 2147483647.0    ? INT32_MAX
                 : e <= -2147483648.0 ? INT32_MIN
                 : std::isnan(e)      ? 0
                                      : static_cast<int32_t>(e);
    }
    return 1;
}

int32_t Dam_GetSuperTileExtents(DamContext* context, int32_t index, double* x0, double* y0,
                                double* x1, double* y1) {
    // Super-tiles have a count of their own, so IndexOk, which tests against the tile count, does
    // not apply to them.
    const DatasetMgr* m = MgrOf(context);
    // The index is checked against the super-tiles read, not the table size.
    if (m == nullptr || index < 0 || index >= m->superTileCount) return 0;
    const DamSuperTileRecord& s = m->superTiles[index];
    Set(x0, s.x0), Set(y0, s.y0), Set(x1, s.x1), Set(y1, s.y1);
    return 1;
}

int32_t Dam_GetTileMinMaxZ(DamContext* context, int32_t index, double* min, double* max) {
    if (!IndexOk(context, index)) return 0;
    const DamTileRecord& t = context->datasetMgr->tiles[index];
    Set(min, t.zmin), Set(max, t.zmax);
    return 1;
}

// Needs the tile to be loaded, because the integers are the tile's own; Dam_GetTileMinMaxZ answers
// from the tile table and works for an unloaded tile too.
int32_t Dam_GetTileMinMaxZ_Fix(DamContext* context, int32_t index, int32_t* min, int32_t* max) {
    if (!IndexOk(context, index)) return 0;
    const DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, index);
    if (tile == nullptr) return 0;
    if (min != nullptr) *min = tile->zmin;
    if (max != nullptr) *max = tile->zmax;
    return 1;
}

int32_t Dam_GetTileGridSize(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? context->datasetMgr->tiles[index].gridSize : 0;
}

double Dam_GetTileGridStep(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? context->datasetMgr->tiles[index].step : 0.0;
}

uint32_t Dam_GetTileDataSize(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? context->datasetMgr->tiles[index].dataSize : 0;
}

// A bad index answers -1 here and in the loaded-stage and block counts below, since 0 can be a
// real count. The grid size, step and data size answer 0 instead.
int32_t Dam_GetTileStageNum(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? context->datasetMgr->tiles[index].stageCount : -1;
}

int32_t Dam_GetTileLoadedStages(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? DatasetMgr_GetTileLoadedStages(context->datasetMgr, index)
                                   : -1;
}

int32_t Dam_GetTileName(DamContext* context, int32_t index, char out[24]) {
    if (!IndexOk(context, index) || out == nullptr) return 0;
    // 23 characters and the terminator: the buffer holds 24 bytes.
    const char* name = context->datasetMgr->tiles[index].name;
    const size_t n = strnlen(name, 23);
    std::memcpy(out, name, n);
    out[n] = 0;
    return 1;
}

int32_t Dam_GetTileFileName(DamContext* context, int32_t index, char out[kDamPathBytes]) {
    if (!IndexOk(context, index) || out == nullptr) return 0;
    return DatasetMgr_GetTileFileInfo(context->datasetMgr, index, out, nullptr) >= 0 ? 1 : 0;
}

int32_t Dam_GetSuperTileFileNameByTileIndex(DamContext* context, int32_t index, char out[25]) {
    if (!IndexOk(context, index) || out == nullptr) return 0;
    return DatasetMgr_GetSuperTileFileNameByTileIndex(context->datasetMgr, index, out);
}

// A validityOffset of 0 means that the tile carries no validity map. A tile that is not loaded
// also answers 0, so the answer says something about the terrain only after loading.
int32_t Dam_TileHasInvalidPoints(DamContext* context, int32_t index) {
    if (!IndexOk(context, index)) return 0;
    const DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, index);
    return tile != nullptr && tile->validityOffset != 0 ? 1 : 0;
}

int32_t Dam_GetValidityMap(DamContext* context, int32_t index, DamTexture* image) {
    if (!IndexOk(context, index)) return 0;
    DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, index);
    return tile != nullptr ? DamTile_GetValidityMap(tile, context, image) : 0;
}

int32_t Dam_GetHMapMinMax(DamContext* context, int32_t index, float* min, float* max) {
    DatasetMgr* m = MgrOf(context);
    return m != nullptr ? DatasetMgr_GetHMapMinMax(m, index, min, max) : 0;
}

int32_t Dam_LoadTile(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? DatasetMgr_LoadTile(context->datasetMgr, context, index) : 0;
}

int32_t Dam_ReleaseTile(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? DatasetMgr_ReleaseTile(context->datasetMgr, context, index)
                                   : 0;
}

int32_t Dam_LoadTileStage(DamContext* context, int32_t index, int32_t stage) {
    return IndexOk(context, index)
               ? DatasetMgr_LoadTileStage(context->datasetMgr, context, index, stage)
               : 0;
}

int32_t Dam_ReleaseTileStage(DamContext* context, int32_t index, int32_t stage) {
    return IndexOk(context, index) ? DatasetMgr_ReleaseTileStage(context->datasetMgr, index, stage)
                                   : 0;
}

int32_t Dam_GetLoadedBlocks(DamContext* context) {
    return context != nullptr ? context->blockCache.linkedCount : 0;
}

// Returns how many blocks really left the cache, measured from the linked count before and after:
// 40 before and 28 after gives 12. The request n need not equal that result.
int32_t Dam_DiscardUnusedBlocks(DamContext* context, int32_t n) {
    if (context == nullptr) return 0;
    const int32_t before = context->blockCache.linkedCount;
    DamTile_ReleaseUnusedBlocks(context, n);
    return before - context->blockCache.linkedCount;
}

int32_t Dam_GetTileLoadedBlocks(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? DatasetMgr_GetTileLoadedBlocks(context->datasetMgr, index)
                                   : -1;
}

int32_t Dam_GetTileBlocks(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? DatasetMgr_GetTileBlocks(context->datasetMgr, index) : -1;
}

// Here 0 is success and -1 a bad index, unlike the load and release functions above, where 0 is
// what a bad index answers.
int32_t Dam_DiscardAllTileBlocks(DamContext* context, int32_t index) {
    if (!IndexOk(context, index)) return -1;
    DatasetMgr_DiscardAllTileBlocks(context->datasetMgr, context, index);
    return 0;
}

// Resamples a polyline of n vertices into m points evenly spaced along its length, the ends copied
// exactly. For (0,0), (3,4), (3,14) the running lengths are 0, 5, 15; with m = 4 the point j = 2
// lies at length 10, halfway along the second segment, which gives (3,9). With m = 1 the last
// vertex wins, as it is written second. The outputs must not overlap the inputs, which are still
// being read while points are written.
int32_t InterpPolyLine(const double* xs, const double* ys, int32_t n, double* outX, double* outY,
                       int32_t m) {
    if (xs == nullptr || ys == nullptr || outX == nullptr || outY == nullptr || n <= 0 || m <= 0)
        return -1;
    outX[0] = xs[0], outY[0] = ys[0];
    outX[m - 1] = xs[n - 1], outY[m - 1] = ys[n - 1];
    if (m <= 2) return 0;
    std::vector<double> length;
    if (!(length.max_size() > static_cast<size_t>(n))) return -1;
    length.assign(static_cast<size_t>(n), 0.0);
    for (int32_t i = 1; i < n; ++i)
        length[i] = length[i - 1] + std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    const float step = 1.0f / static_cast<float>(m - 1);
    // The segment index carries over from point to point, because the target length only grows;
    // the whole walk costs n + m steps. It stops at n - 2 so that k + 1 is still a vertex.
    int32_t k = 0;
    for (int32_t j = 1; j < m - 1; ++j) {
        const double t = length[n - 1] * j * static_cast<double>(step);
        while (k + 1 < n - 1 && length[k + 1] < t) ++k;
        // With a single vertex there is no next one, so k1 equals k, the span is 0 and every point
        // falls on that vertex. The test on the span also keeps repeated vertices, whose segment
        // has no length, from dividing by zero.
        const int32_t k1 = k + 1 < n ? k + 1 : k;
        const double span = length[k1] - length[k];
        const double f = span > 0.0 ? (t - length[k]) / span : 0.0;
        outX[j] = xs[k] + (xs[k1] - xs[k]) * f;
        outY[j] = ys[k] + (ys[k1] - ys[k]) * f;
    }
    return 0;
}

int32_t Dam_GetZProfile(DamContext* context, const double* xs, const double* ys, int32_t n,
                        int32_t m, int32_t mode, void* values, double* sxs, double* sys) {
    if (MgrOf(context) == nullptr || xs == nullptr || ys == nullptr || values == nullptr ||
        n <= 0 || m <= 0)
        return -1;
    // Copies are converted to dataset coordinates, so the caller's polyline stays in world
    // coordinates.
    std::vector<double> px(xs, xs + n), py(ys, ys + n), sx(static_cast<size_t>(m)),
        sy(static_cast<size_t>(m));
    for (int32_t i = 0; i < n; ++i) Dam_WorldToDataset(context, &px[i], &py[i]);
    if (InterpPolyLine(px.data(), py.data(), n, sx.data(), sy.data(), m) != 0) return -1;
    if (sxs != nullptr && sys != nullptr) {
        for (int32_t j = 0; j < m; ++j) {
            sxs[j] = sx[j], sys[j] = sy[j];
            Dam_DatasetToWorld(context, &sxs[j], &sys[j]);
        }
    }
    auto* out = static_cast<int32_t*>(values);
    DatasetMgr_GetZProfile(context->datasetMgr, context, sx.data(), sy.data(), m, out);
    for (int32_t j = 0; j < m; ++j) {
        if (mode == 0) {
            // A missing height becomes -99999 in the float mode; the other modes leave
            // kDamNoHeight in the cell, so callers must test for a different marker in each. The
            // float's bits go in through memcpy, since writing it through a float pointer would
            // break the aliasing rules for an int32 cell.
            const float f = out[j] == kDamNoHeight ? -99999.0f : FromEighths(out[j]);
            std::memcpy(&out[j], &f, 4);
        } else if (mode == 2 && out[j] != kDamNoHeight) {
            // Eighths to 16.16 is a factor of 65536 / 8 = 8192, or 13 bits: 20 (2.5 units) becomes
            // 163840. The shift is done unsigned so that negative heights keep their bit pattern,
            // -8 giving -65536. Heights of 32768 units and more do not fit this format.
            out[j] = static_cast<int32_t>(static_cast<uint32_t>(out[j]) << 13);
        }
    }
    return 0;
}

// Draws contours for a world rectangle into `out`, with an optional scratch raster and vertex
// buffer from the caller. Before drawing, -1 reports bad arguments, -25 a raster with fewer than 2
// bytes per pixel and -24 one of the wrong size. Callers that draw repeatedly can pass their own
// buffers to save the allocations.
int32_t Dam_DrawContourLines(DamContext* context, const double rect[4], DamTexture* out,
                             int32_t pixelMode, int32_t levels, const float* intervals,
                             const void* colours, int32_t* vertices, int32_t capacity,
                             DamTexture* raster, int64_t flags) {
    if (MgrOf(context) == nullptr || rect == nullptr || out == nullptr || out->width <= 0 ||
        out->height <= 0)
        return -1;
    if (raster != nullptr) {
        if (raster->bytesPerPixel < 2) return -25;
        // The raster needs one more column and row than the image, as a grid of cells has one more
        // corner than cells in each direction.
        if (raster->width != out->width + 1 || raster->height != out->height + 1) return -24;
    }
    // Declared outside the block below because `raster` may point to `own`, and `own` into this
    // vector, until the drawing call returns. For a 256 x 256 image it holds 257 * 257 * 2 =
    // 132098 bytes.
    std::vector<uint8_t> ownRaster;
    DamTexture own;
    if (raster == nullptr) {
        own.width = out->width + 1;
        own.height = out->height + 1;
        own.bytesPerPixel = 2;
        ownRaster.resize(static_cast<size_t>(own.width) * own.height * 2);
        own.data = ownRaster.data();
        raster = &own;
    }
    std::vector<int32_t> ownVertices;
    // Without a caller's buffer the passed capacity is ignored and replaced by that of the local
    // one. The vertices are then lost when the function returns, so a caller who wants them must
    // supply the buffer.
    if (vertices == nullptr) {
        ownVertices.resize(static_cast<size_t>(kApiContourVertices) * 3);
        vertices = ownVertices.data();
        capacity = kApiContourVertices;
    }
    // The rectangle is const and in world coordinates, so a copy is converted, one corner at a
    // time.
    double r[4] = {rect[0], rect[1], rect[2], rect[3]};
    Dam_WorldToDataset(context, &r[0], &r[1]);
    Dam_WorldToDataset(context, &r[2], &r[3]);
    return DatasetMgr_GetContourLines(context->datasetMgr, context, r, out, pixelMode, levels,
                                      intervals, colours, vertices, capacity, raster, flags);
}

int32_t Dam_GetContourLines(DamContext* context, const double rect[4], DamTexture* out,
                            int32_t levels, const float* intervals, const void* colours,
                            int32_t* vertices, int32_t capacity, DamTexture* raster) {
    return Dam_DrawContourLines(context, rect, out, 0, levels, intervals, colours, vertices,
                                capacity, raster, 1);
}

namespace {

// Common path of the two texture functions: type 2 is shading, type 1 the height map. Without a
// work image it allocates one of twice the width and height, with the output's pixel size for
// shading and one byte otherwise. A 256 x 256 output of 3 bytes per pixel needs 786432 bytes for
// shading, and 262144 for the height map. A caller's work image must already have its data.
int32_t DrawTextureOf(DamContext* context, int32_t type, const double rect[4], DamTexture* out,
                      int32_t pixelMode, int32_t interpolation, DamTexture* work, int32_t stop) {
    if (MgrOf(context) == nullptr || rect == nullptr || out == nullptr || out->width <= 0 ||
        out->height <= 0)
        return -1;
    std::vector<uint8_t> ownWork;
    DamTexture own;
    if (work == nullptr) {
        own.width = 2 * out->width;
        own.height = 2 * out->height;
        own.bytesPerPixel = type == 2 ? out->bytesPerPixel : 1;
        ownWork.resize(static_cast<size_t>(own.width) * own.height * own.bytesPerPixel);
        own.data = ownWork.data();
        work = &own;
    } else if (work->data == nullptr) {
        return -1;
    }
    double r[4] = {rect[0], rect[1], rect[2], rect[3]};
    Dam_WorldToDataset(context, &r[0], &r[1]);
    Dam_WorldToDataset(context, &r[2], &r[3]);
    return DatasetMgr_DrawTexture(context->datasetMgr, context, type, r, out, pixelMode,
                                  interpolation, work, stop);
}

}  // namespace

int32_t Dam_DrawShadingTexture(DamContext* context, const double rect[4], DamTexture* out,
                               int32_t interpolation, DamTexture* work, int32_t stop) {
    return DrawTextureOf(context, 2, rect, out, 0, interpolation, work, stop);
}

int32_t Dam_DrawHeightmapTexture(DamContext* context, const double rect[4], DamTexture* out,
                                 int32_t pixelMode, int32_t interpolation, DamTexture* work,
                                 int32_t stop) {
    return DrawTextureOf(context, 1, rect, out, pixelMode, interpolation, work, stop);
}

// The palette is always replaced as a whole, so `bits` must have 768 readable bytes.
int32_t Dam_SetHeightMapBits(DamContext* context, const uint8_t* bits) {
    if (context == nullptr || bits == nullptr || context->heightPalette == nullptr) return 0;
    std::memcpy(context->heightPalette, bits, 768);
    return 1;
}

// The old palette is cleared only after the file has opened, so a missing file leaves it intact.
// Once the file is open the result is 1, however many bytes were read.
int32_t Dam_LoadHeightMap(DamContext* context, const char* path) {
    if (context == nullptr || context->heightPalette == nullptr || path == nullptr) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    std::memset(context->heightPalette, 0xFF, 768);
    const size_t got = std::fread(context->heightPalette, 1, 768, f);
    (void)got;  // a shorter file leaves the rest white
    std::fclose(f);
    return 1;
}

int32_t Dam_GetTextureInfo(DamContext* context, int32_t index, int32_t kind, int32_t out[4]) {
    if (!IndexOk(context, index)) return 0;
    const DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, index);
    return tile != nullptr ? DamTile_GetTextureInfo(tile, kind, out) : 0;
}

// DamTile_ReadTexture reports success as 0; the result is turned round here so that 1 means
// success, as in the neighbouring functions.
int32_t Dam_ReadTexture(DamContext* context, int32_t index, int32_t kind, DamTexture* image) {
    if (!IndexOk(context, index)) return 0;
    DamTile* tile = DatasetMgr_GetLoadedTile(context->datasetMgr, index);
    return tile != nullptr && DamTile_ReadTexture(tile, context, kind, image) == 0 ? 1 : 0;
}

// Stores the position in eighths, so a finer fraction does not survive being read back.
// Dam_SetCameraPos_Fix writes the same three fields without conversion, and its caller must
// therefore already pass eighths: 20 for 2.5.
void Dam_SetCameraPos(DamContext* context, float x, float y, float z) {
    if (context == nullptr) return;
    DamCamera* c = context->camera;
    c->pos[0] = DamToEighths(x), c->pos[1] = DamToEighths(y), c->pos[2] = DamToEighths(z);
}

void Dam_GetCameraPos(DamContext* context, float* x, float* y, float* z) {
    if (context == nullptr) return;
    const DamCamera* c = context->camera;
    if (x != nullptr) *x = FromEighths(c->pos[0]);
    if (y != nullptr) *y = FromEighths(c->pos[1]);
    if (z != nullptr) *z = FromEighths(c->pos[2]);
}

void Dam_SetCameraPos_Fix(DamContext* context, int32_t x, int32_t y, int32_t z) {
    if (context == nullptr) return;
    context->camera->pos[0] = x, context->camera->pos[1] = y, context->camera->pos[2] = z;
}

void Dam_GetCameraPos_Fix(DamContext* context, int32_t* x, int32_t* y, int32_t* z) {
    if (context == nullptr) return;
    if (x != nullptr) *x = context->camera->pos[0];
    if (y != nullptr) *y = context->camera->pos[1];
    if (z != nullptr) *z = context->camera->pos[2];
}

void Dam_SetCameraViewDirection(DamContext* context, float x, float y, float z) {
    if (context != nullptr) DamCamera_SetViewDirection(context->camera, x, y, z);
}

// The direction is held in 64ths, not eighths: a stored 64 reads back as 1.0.
void Dam_GetCameraViewDirection(DamContext* context, float* x, float* y, float* z) {
    if (context == nullptr) return;
    const DamCamera* c = context->camera;
    if (x != nullptr) *x = static_cast<float>(c->dir[0]) / 64.0f;
    if (y != nullptr) *y = static_cast<float>(c->dir[1]) / 64.0f;
    if (z != nullptr) *z = static_cast<float>(c->dir[2]) / 64.0f;
}

void Dam_SetScreenError(DamContext* context, float error) {
    if (context != nullptr) context->camera->screenError = DamToEighths(error);
}

float Dam_GetScreenError(DamContext* context) {
    return context != nullptr ? FromEighths(context->camera->screenError) : 0.0f;
}

// Zero, negative values and NaN are all stored as 0, so the getter reads 0 back for them.
void Dam_SetVerticalExageration(DamContext* context, float exaggeration) {
    if (context == nullptr) return;
    context->camera->exaggeration = exaggeration > 0.0f ? DamToEighths(exaggeration) : 0;
}

float Dam_GetVerticalExageration(DamContext* context) {
    return context != nullptr ? FromEighths(context->camera->exaggeration) : 0.0f;
}

// Takes full opening angles in degrees and changes nothing, answering 0, unless both lie strictly
// between 0 and 170. The negated comparisons also turn NaN away. With h = 90 and size = 400 the
// tangent of the half angle is 1, so the projection becomes 400 (kept in eighths) and the result
// is about 6400.
float Dam_SetFieldOfViewParams(DamContext* context, float size, float h, float v) {
    if (context == nullptr || !(h > 0.0f && h < 170.0f) || !(v > 0.0f && v < 170.0f)) return 0.0f;
    DamCamera* c = context->camera;
    // Halves the angle and rounds it to table steps, 1.4222223 being 512 / 360: 90 degrees gives
    // 45 * 1.4222223 + 0.5, rounded down to 64. The mask wraps the result into the table and works
    // only while kDamAngleSteps is a power of two.
    auto half = [](float angle) {
        return static_cast<int32_t>(std::floor(angle / 2.0f * 1.4222223f + 0.5f)) &
               (kDamAngleSteps - 1);
    };
    c->halfFovH = half(h);
    c->halfFovV = half(v);
    // 0.008726646 is pi / 360, which halves the angle and turns degrees into radians in one step.
    const float tangent = std::tan(h * 0.008726646f);
    c->projection = DamToEighths(size / tangent);
    // Sets the unchanged direction once more, divided by 64 because the setter takes floats, so
    // that it runs with the new angles. It must stay after the three assignments above.
    DamCamera_SetViewDirection(c, static_cast<float>(c->dir[0]) / 64.0f,
                               static_cast<float>(c->dir[1]) / 64.0f,
                               static_cast<float>(c->dir[2]) / 64.0f);
    return 16.0f * size / tangent;
}

void Dam_SetLightDir(DamContext* context, float x, float y, float z) {
    if (context != nullptr) DamCamera_SetLightDir(context->camera, x, y, z);
}

namespace {

// Square root rounded down of dx^2 + dy^2, exact for any int32 differences
// (their squares need up to 65 bits).
int64_t ISqrtSum(int64_t dx, int64_t dy) {
    using U128 = unsigned __int128;
    // Each difference can reach 2^32 - 1, so a square nearly fills 64 bits and the sum of two can
    // pass them; the products are therefore formed in 128 bits.
    const U128 v = U128(static_cast<uint64_t>(dx < 0 ? -dx : dx)) * (dx < 0 ? -dx : dx) +
                   U128(static_cast<uint64_t>(dy < 0 ? -dy : dy)) * (dy < 0 ? -dy : dy);
    // The floating-point root is only a first guess, since a double cannot hold every such sum
    // exactly. The two loops then move it down or up until r * r <= v < (r + 1) * (r + 1); for
    // differences 1 and 1 that gives 1.
    auto r = static_cast<uint64_t>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
    while (r > 0 && U128(r) * r > v) --r;
    while (U128(r + 1) * (r + 1) <= v) ++r;
    return static_cast<int64_t>(r);
}

// Gives null both for a bad index and for a tile that is not loaded, so the functions below need
// one test and cannot tell the two apart.
DamTile* LoadedTile(DamContext* context, int32_t index) {
    return IndexOk(context, index) ? DatasetMgr_GetLoadedTile(context->datasetMgr, index) : nullptr;
}

}  // namespace

// The integer counterpart of InterpPolyLine, with the same walk, the same exact ends and the same
// ban on overlapping arrays. Segment lengths and target lengths are rounded down, so results can
// differ slightly from the floating-point version.
int32_t InterpPolyLine_Fix(const int32_t* xs, const int32_t* ys, int32_t n, int32_t* outX,
                           int32_t* outY, int32_t m) {
    if (xs == nullptr || ys == nullptr || outX == nullptr || outY == nullptr || n <= 0 || m <= 0)
        return -1;
    outX[0] = xs[0], outY[0] = ys[0];
    outX[m - 1] = xs[n - 1], outY[m - 1] = ys[n - 1];
    if (m <= 2) return 0;
    // Coordinates far apart: their squared distance leaves 64 bits.
    std::vector<int64_t> length(static_cast<size_t>(n), 0);
    for (int32_t i = 1; i < n; ++i) {
        // Widened before subtracting, because two int32 values of opposite sign can differ by more
        // than an int32 holds.
        const int64_t dx = int64_t{xs[i]} - xs[i - 1], dy = int64_t{ys[i]} - ys[i - 1];
        length[i] = length[i - 1] + ISqrtSum(dx, dy);
    }
    int32_t k = 0;
    for (int32_t j = 1; j < m - 1; ++j) {
        // Multiplying before dividing keeps the precision: with a length of 15 and m = 4, the
        // targets are 5 and 10. Dividing 10 by 3 first would lose the remainder and pull the
        // points towards the start.
        const int64_t t = length[n - 1] * j / (m - 1);
        while (k + 1 < n - 1 && length[k + 1] < t) ++k;
        const int32_t k1 = k + 1 < n ? k + 1 : k;
        const int64_t span = length[k1] - length[k];
        const int64_t f = t - length[k];
        outX[j] =
            static_cast<int32_t>(xs[k] + (span > 0 ? (int64_t{xs[k1]} - xs[k]) * f / span : 0));
        outY[j] =
            static_cast<int32_t>(ys[k] + (span > 0 ? (int64_t{ys[k1]} - ys[k]) * f / span : 0));
    }
    return 0;
}

// Null means either that the tile is not loaded or that no handle is set.
void* Dam_GetTileTexture(DamContext* context, int32_t index) {
    const DamTile* tile = LoadedTile(context, index);
    return tile != nullptr ? tile->textureHandle : nullptr;
}

// Keeps the pointer in the loaded tile and does nothing else with it. A handle being replaced is
// not released here, so the caller should fetch it with Dam_GetTileTexture first if it still has
// to be freed.
int32_t Dam_SetTileTexture(DamContext* context, int32_t index, void* handle) {
    DamTile* tile = LoadedTile(context, index);
    if (tile == nullptr) return 0;
    tile->textureHandle = handle;
    return 1;
}

// A null rectangle stands for the whole tile, which makes this the general case of
// Dam_RefineSubTileMesh; the strip and _Fix versions below are paired in the same way.
int32_t Dam_RefineTileMesh(DamContext* context, int32_t index, float* vertices, float* water,
                           float* texture, int32_t textureMode, int32_t capacity) {
    return Dam_RefineSubTileMesh(context, index, nullptr, vertices, water, texture, textureMode,
                                 capacity);
}

// Answers 0 and leaves the buffers untouched if the tile is not loaded; it does not load the tile
// itself.
int32_t Dam_RefineSubTileMesh(DamContext* context, int32_t index, const double* rect,
                              float* vertices, float* water, float* texture, int32_t textureMode,
                              int32_t capacity) {
    DamTile* tile = LoadedTile(context, index);
    return tile != nullptr ? DamTile_RefineTileMesh(tile, context, rect, vertices, water, texture,
                                                    textureMode, capacity)
                           : 0;
}

int32_t Dam_RefineTileStrip(DamContext* context, int32_t index, float* vertices, float* water,
                            float* texture, int32_t textureMode, int32_t capacity,
                            uint32_t* indices, int32_t indexCapacity, int32_t* indexCount) {
    return Dam_RefineSubTileStrip(context, index, nullptr, vertices, water, texture, textureMode,
                                  capacity, indices, indexCapacity, indexCount);
}

// Like the mesh version, but it also fills an index buffer with a capacity of its own. If the tile
// is not loaded, indexCount is not written either, so test the result before reading it.
int32_t Dam_RefineSubTileStrip(DamContext* context, int32_t index, const double* rect,
                               float* vertices, float* water, float* texture, int32_t textureMode,
                               int32_t capacity, uint32_t* indices, int32_t indexCapacity,
                               int32_t* indexCount) {
    DamTile* tile = LoadedTile(context, index);
    return tile != nullptr
               ? DamTile_RefineTileStrip(tile, context, rect, vertices, water, texture, textureMode,
                                         capacity, indices, indexCapacity, indexCount)
               : 0;
}

int32_t Dam_RefineTileMesh_Fix(DamContext* context, int32_t index, int32_t* vertices,
                               int32_t* water, uint16_t* texture, int32_t textureMode,
                               int32_t capacity) {
    return Dam_RefineSubTileMesh_Fix(context, index, nullptr, vertices, water, texture, textureMode,
                                     capacity);
}

// Takes the rectangle and delivers the vertices and water as int32, and the texture coordinates as
// uint16, through a separate tile routine; the float version is not called and converted.
int32_t Dam_RefineSubTileMesh_Fix(DamContext* context, int32_t index, const int32_t* rect,
                                  int32_t* vertices, int32_t* water, uint16_t* texture,
                                  int32_t textureMode, int32_t capacity) {
    DamTile* tile = LoadedTile(context, index);
    return tile != nullptr ? DamTile_RefineTileMesh_Fix(tile, context, rect, vertices, water,
                                                        texture, textureMode, capacity)
                           : 0;
}

int32_t Dam_RefineTileStrip_Fix(DamContext* context, int32_t index, int32_t* vertices,
                                int32_t* water, uint16_t* texture, int32_t textureMode,
                                int32_t capacity, uint32_t* indices, int32_t indexCapacity,
                                int32_t* indexCount) {
    return Dam_RefineSubTileStrip_Fix(context, index, nullptr, vertices, water, texture,
                                      textureMode, capacity, indices, indexCapacity, indexCount);
}

int32_t Dam_RefineSubTileStrip_Fix(DamContext* context, int32_t index, const int32_t* rect,
                                   int32_t* vertices, int32_t* water, uint16_t* texture,
                                   int32_t textureMode, int32_t capacity, uint32_t* indices,
                                   int32_t indexCapacity, int32_t* indexCount) {
    DamTile* tile = LoadedTile(context, index);
    return tile != nullptr ? DamTile_RefineTileStrip_Fix(tile, context, rect, vertices, water,
                                                         texture, textureMode, capacity, indices,
                                                         indexCapacity, indexCount)
                           : 0;
}
