#pragma once
// The terrain library's programming interface: every call takes the library
// context first, checks its arguments, converts between the caller's units
// (world, dataset or 3D coordinates as doubles, heights as floats) and the
// library's eighths, and forwards to the dataset manager, tiles, camera,
// heights, contours and textures.
//
// A tile index below 0 or not below the open dataset's tile count gives the
// call's refusal value with no other effect.

#include <cstdint>

#include "engine/tiles/terrain/dam_context.h"

struct DamContext;

// A context with a block cache of blockCount slots of blockSize bytes (over
// slotMemory when given) and a load buffer of loadSize bytes (over
// loadBuffer when given; none for 0). Null on failure or above 32766 blocks.
DamContext* Dam_InitDamLibContext(int32_t loadSize, uint8_t* loadBuffer, int32_t blockCount,
                                  int32_t blockSize, uint8_t* slotMemory);
void Dam_DestroyDamLibContext(DamContext* context);
void Dam_SetOldStyle(DamContext* context, int32_t value);
// Replaces the block loader; the previous one, or null (and no change) for
// the default context, a context with a callback, or one without a loader.
DamBlockLoader Dam_SetLoadBlockCallbackContext(DamContext* context, DamBlockLoader loader);
void Dam_SetAbortDrawingFlag(DamContext* context, int32_t flag);
int32_t Dam_OpenDataset(DamContext* context, const char* path);
void Dam_CloseDataset(DamContext* context);
int32_t Dam_DatasetIsOpen(DamContext* context);
// The folder of the tile files, ending in "/"; 0 when it is 260 bytes or
// longer (the path buffer).
int32_t Dam_SetDataPath(DamContext* context, const char* folder);
void Dam_GetDataPath(DamContext* context, char out[kDamPathBytes]);
int32_t Dam_GetDatasetFormatInfo(DamContext* context, int32_t item);
void Dam_GetDatasetExtents(DamContext* context, double* x0, double* y0, double* x1, double* y1);
int32_t Dam_ReadDatasetExtents(DamContext* context, const char* path, double* x0, double* y0,
                               double* x1, double* y1);
void Dam_GetDatasetOrigin(DamContext* context, double* x, double* y);
void Dam_GetDatasetMinMaxZ(DamContext* context, double* min, double* max);
double Dam_GetDatasetResolution(DamContext* context);
int32_t Dam_GetDatasetTileNum(DamContext* context);
int32_t Dam_GetTileNum(DamContext* context);

// Coordinates in place.
void Dam_WorldToDataset(DamContext* context, double* x, double* y);
void Dam_DatasetToWorld(DamContext* context, double* x, double* y);
void Dam_DatasetToW3D(DamContext* context, double* x, double* y);
void Dam_W3DToDataset(DamContext* context, double* x, double* y);
void Dam_WorldToW3D(DamContext* context, double* x, double* y);
void Dam_W3DToWorld(DamContext* context, double* x, double* y);

// Rectangle modes: 0 world, 1 dataset coordinates.
int32_t Dam_GetTilesInRect(DamContext* context, double x0, double y0, double x1, double y1,
                           int32_t mode, int32_t* out, int32_t capacity);
int32_t Dam_GetSuperTilesInRect(DamContext* context, double x0, double y0, double x1, double y1,
                                int32_t mode, int32_t* out, int32_t capacity);
int32_t Dam_GetTilesInViewFrustum(DamContext* context, int32_t* out, int32_t capacity,
                                  float maxDistance);
int32_t Dam_TileIsInViewFrustum(DamContext* context, int32_t index, float maxDistance);
int32_t Dam_GetTileByPosition(DamContext* context, int32_t mode, int32_t* index, double x,
                              double y);
// Modes 0 world, 1 dataset, 3 3D coordinates. -1 outside every tile or for
// another mode; 0 (height the largest float) on a tile not loaded; else the
// lookup's result with height and water depth as floats.
int32_t Dam_GetZValue(DamContext* context, int32_t mode, float* z, float* depth, int32_t* index,
                      double x, double y);
int32_t Dam_GetTileStatus(DamContext* context, int32_t index);
int32_t Dam_GetLoadedTiles(DamContext* context, int32_t* out, int32_t capacity);
int32_t Dam_GetTileExtents(DamContext* context, int32_t index, double* x0, double* y0, double* x1,
                           double* y1);
int32_t Dam_GetTileExtents_Fix(DamContext* context, int32_t index, int32_t out[4]);
int32_t Dam_GetSuperTileExtents(DamContext* context, int32_t index, double* x0, double* y0,
                                double* x1, double* y1);
int32_t Dam_GetTileMinMaxZ(DamContext* context, int32_t index, double* min, double* max);
int32_t Dam_GetTileMinMaxZ_Fix(DamContext* context, int32_t index, int32_t* min, int32_t* max);
int32_t Dam_GetTileGridSize(DamContext* context, int32_t index);
double Dam_GetTileGridStep(DamContext* context, int32_t index);
uint32_t Dam_GetTileDataSize(DamContext* context, int32_t index);
int32_t Dam_GetTileStageNum(DamContext* context, int32_t index);
int32_t Dam_GetTileLoadedStages(DamContext* context, int32_t index);
int32_t Dam_GetTileName(DamContext* context, int32_t index, char out[24]);
int32_t Dam_GetTileFileName(DamContext* context, int32_t index, char out[kDamPathBytes]);
int32_t Dam_GetSuperTileFileNameByTileIndex(DamContext* context, int32_t index, char out[25]);
int32_t Dam_TileHasInvalidPoints(DamContext* context, int32_t index);
int32_t Dam_GetValidityMap(DamContext* context, int32_t index, DamTexture* image);
int32_t Dam_GetHMapMinMax(DamContext* context, int32_t index, float* min, float* max);

int32_t Dam_LoadTile(DamContext* context, int32_t index);
int32_t Dam_ReleaseTile(DamContext* context, int32_t index);
int32_t Dam_LoadTileStage(DamContext* context, int32_t index, int32_t stage);
int32_t Dam_ReleaseTileStage(DamContext* context, int32_t index, int32_t stage);
int32_t Dam_GetLoadedBlocks(DamContext* context);
int32_t Dam_DiscardUnusedBlocks(DamContext* context, int32_t n);
int32_t Dam_GetTileLoadedBlocks(DamContext* context, int32_t index);
int32_t Dam_GetTileBlocks(DamContext* context, int32_t index);
int32_t Dam_DiscardAllTileBlocks(DamContext* context, int32_t index);

// Resamples a polyline of n points to m points evenly spaced along it; 0,
// or -1 when it cannot.
int32_t InterpPolyLine(const double* xs, const double* ys, int32_t n, double* outX, double* outY,
                       int32_t m);
// Heights of m samples along the polyline (world coordinates). Mode 0:
// floats (height, -99999 where none); mode 2: 16.16 fixed point; other
// modes: eighths (16777216 where none). Samples back through sxs, sys.
int32_t Dam_GetZProfile(DamContext* context, const double* xs, const double* ys, int32_t n,
                        int32_t m, int32_t mode, void* values, double* sxs, double* sys);
int32_t Dam_DrawContourLines(DamContext* context, const double rect[4], DamTexture* out,
                             int32_t pixelMode, int32_t levels, const float* intervals,
                             const void* colours, int32_t* vertices, int32_t capacity,
                             DamTexture* raster, int64_t flags);
int32_t Dam_GetContourLines(DamContext* context, const double rect[4], DamTexture* out,
                            int32_t levels, const float* intervals, const void* colours,
                            int32_t* vertices, int32_t capacity, DamTexture* raster);
int32_t Dam_DrawShadingTexture(DamContext* context, const double rect[4], DamTexture* out,
                               int32_t interpolation, DamTexture* work, int32_t stop);
int32_t Dam_DrawHeightmapTexture(DamContext* context, const double rect[4], DamTexture* out,
                                 int32_t pixelMode, int32_t interpolation, DamTexture* work,
                                 int32_t stop);
int32_t Dam_SetHeightMapBits(DamContext* context, const uint8_t* bits);
int32_t Dam_LoadHeightMap(DamContext* context, const char* path);
int32_t Dam_GetTextureInfo(DamContext* context, int32_t index, int32_t kind, int32_t out[4]);
int32_t Dam_ReadTexture(DamContext* context, int32_t index, int32_t kind, DamTexture* image);

// The same on int32 points: integer lengths (square roots rounded down) and
// interpolation truncated toward zero.
int32_t InterpPolyLine_Fix(const int32_t* xs, const int32_t* ys, int32_t n, int32_t* outX,
                           int32_t* outY, int32_t m);

// A pointer-sized value the library keeps for the caller with a loaded tile
// and never uses; null / 0 when the tile is not loaded.
void* Dam_GetTileTexture(DamContext* context, int32_t index);
int32_t Dam_SetTileTexture(DamContext* context, int32_t index, void* handle);

// The 3D mesh of a loaded tile (or of a sub-tile rectangle when one is
// given), as the refinement writes it; 0 for an index out of range or a tile
// not loaded.
int32_t Dam_RefineTileMesh(DamContext* context, int32_t index, float* vertices, float* water,
                           float* texture, int32_t textureMode, int32_t capacity);
int32_t Dam_RefineSubTileMesh(DamContext* context, int32_t index, const double* rect,
                              float* vertices, float* water, float* texture, int32_t textureMode,
                              int32_t capacity);
int32_t Dam_RefineTileStrip(DamContext* context, int32_t index, float* vertices, float* water,
                            float* texture, int32_t textureMode, int32_t capacity,
                            uint32_t* indices, int32_t indexCapacity, int32_t* indexCount);
int32_t Dam_RefineSubTileStrip(DamContext* context, int32_t index, const double* rect,
                               float* vertices, float* water, float* texture, int32_t textureMode,
                               int32_t capacity, uint32_t* indices, int32_t indexCapacity,
                               int32_t* indexCount);
int32_t Dam_RefineTileMesh_Fix(DamContext* context, int32_t index, int32_t* vertices,
                               int32_t* water, uint16_t* texture, int32_t textureMode,
                               int32_t capacity);
int32_t Dam_RefineSubTileMesh_Fix(DamContext* context, int32_t index, const int32_t* rect,
                                  int32_t* vertices, int32_t* water, uint16_t* texture,
                                  int32_t textureMode, int32_t capacity);
int32_t Dam_RefineTileStrip_Fix(DamContext* context, int32_t index, int32_t* vertices,
                                int32_t* water, uint16_t* texture, int32_t textureMode,
                                int32_t capacity, uint32_t* indices, int32_t indexCapacity,
                                int32_t* indexCount);
int32_t Dam_RefineSubTileStrip_Fix(DamContext* context, int32_t index, const int32_t* rect,
                                   int32_t* vertices, int32_t* water, uint16_t* texture,
                                   int32_t textureMode, int32_t capacity, uint32_t* indices,
                                   int32_t indexCapacity, int32_t* indexCount);

void Dam_SetCameraPos(DamContext* context, float x, float y, float z);
void Dam_GetCameraPos(DamContext* context, float* x, float* y, float* z);
void Dam_SetCameraPos_Fix(DamContext* context, int32_t x, int32_t y, int32_t z);
void Dam_GetCameraPos_Fix(DamContext* context, int32_t* x, int32_t* y, int32_t* z);
void Dam_SetCameraViewDirection(DamContext* context, float x, float y, float z);
void Dam_GetCameraViewDirection(DamContext* context, float* x, float* y, float* z);
void Dam_SetScreenError(DamContext* context, float error);
float Dam_GetScreenError(DamContext* context);
void Dam_SetVerticalExageration(DamContext* context, float exaggeration);
float Dam_GetVerticalExageration(DamContext* context);
// Field of view in degrees (0 < h, v < 170, else nothing changes); the
// projection factor before its final halving.
float Dam_SetFieldOfViewParams(DamContext* context, float size, float h, float v);
void Dam_SetLightDir(DamContext* context, float x, float y, float z);
