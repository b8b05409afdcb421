#pragma once
// The one open terrain dataset of a library context: the dataset header, the
// tile and super-tile records, a fast grid index from position to tile, and
// the tiles that are loaded. Opens and closes datasets, finds tiles by
// position and rectangle, loads and releases tiles and their stages, and
// forms the file names of the tile data.
//
// Datasets are downloaded: every count, offset, name and index read from them
// is checked before use. Names are read within their fields; a tile or
// super-tile name that would leave the data folder ('/', '\\' or a dot
// name) is refused; paths are formed within kDamPathBytes or refused.

#include <cstdint>

#include "engine/tiles/terrain/dam_tile.h"

struct DamContext;

inline constexpr int32_t kDamDatasetHeaderBytes = 112;
inline constexpr int32_t kDamTileRecordBytes = 80;
inline constexpr int32_t kDamLocatorBytes = 8;
inline constexpr int32_t kDamSuperTileRecordBytes = 64;
inline constexpr int32_t kDamTileSlots = 16384;
inline constexpr int32_t kDamMaxTiles = 16383;
inline constexpr int32_t kDamMaxSuperTiles = 8192;
inline constexpr int32_t kDamMaxFastTableBytes = 512000;

struct DamTileRecord {
    char name[25] = {};  // 24 bytes in the file, always terminated here
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float zmin = 0, zmax = 0;
    double step = 0;
    uint16_t gridSize = 0;
    uint16_t stageCount = 0;
    uint32_t dataSize = 0;
};

struct DamLocator {
    uint16_t superTile = 0;
    uint32_t offset = 0;
};

struct DamSuperTileRecord {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    char stem[9] = {};  // eight significant characters, terminated here
    float zmin = 0, zmax = 0;
    uint16_t firstOffset = 0;
    uint16_t tileCount = 0;
    uint32_t baseIndex = 0;
};

struct DamDatasetHeader {
    uint8_t raw[kDamDatasetHeaderBytes] = {};
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    double originX = 0, originY = 0;
    float zmin = 0, zmax = 0;
    double resolution = 0;
    uint32_t tileCount = 0;
    uint16_t flagsA = 0, flagsB = 0;
    uint16_t superCols = 0, superRows = 0;
    uint32_t tileTableOffset = 0, locatorOffset = 0, superTableOffset = 0;
};

struct DamFastTable {
    uint16_t columns = 0;
    uint16_t rows = 0;
    double cellSize = 0;
    uint8_t wide = 0;
    uint32_t* cells = nullptr;  // tile index + 1, 0 = empty
};

struct DatasetMgr {
    int32_t open = 0;
    char dataPath[kDamPathBytes] = {};
    uint32_t tileCount = 0;
    DamTileRecord tiles[kDamTileSlots];
    DamFixExtents tileFix[kDamTileSlots];
    DamTile* loaded[kDamTileSlots] = {};
    int32_t loadedCount = 0;
    DamDatasetHeader header;
    int32_t originFix[2] = {};
    DamLocator locators[kDamTileSlots];
    DamSuperTileRecord superTiles[kDamMaxSuperTiles];
    DamFixExtents superFix[kDamMaxSuperTiles];
    int32_t superTileCount = 0;
    DamFastTable* fastTable = nullptr;
};

// A dataset manager record is large (about 4 MB): make it with new.
void DatasetMgr_DatasetMgr(DatasetMgr* mgr);
void DatasetMgr_InitDatasetInfo(DatasetMgr* mgr);
int32_t DatasetMgr_OpenDataset(DatasetMgr* mgr, DamContext* context, const char* path);
void DatasetMgr_CloseDataset(DatasetMgr* mgr, DamContext* context);
void DatasetMgr_Destructor(DatasetMgr* mgr, DamContext* context);
// Replaces the data folder (it must end with a separator); 0 when it does not
// fit the path buffer.
int32_t DatasetMgr_SetDataPath(DatasetMgr* mgr, const char* folder);
int32_t DatasetMgr_ReadDatasetBounds(const char* path, uint8_t out[40]);
int32_t DatasetMgr_BuildFastLocateTable(DatasetMgr* mgr);
int32_t DatasetMgr_FindTileByPos(DatasetMgr* mgr, double x, double y);
// Rectangles are x0, y0, x1, y1; mode 1 dataset coordinates, 0 world.
uint32_t DatasetMgr_GetTilesInRect(DatasetMgr* mgr, const double rect[4], int32_t mode,
                                   int32_t* out, int32_t capacity, int32_t* more);
int32_t DatasetMgr_FastGetTilesInRect(DatasetMgr* mgr, const double rect[4], int32_t* out,
                                      int32_t capacity, int32_t* more);
uint32_t DatasetMgr_GetSuperTilesInRect(DatasetMgr* mgr, const double rect[4], int32_t mode,
                                        int32_t* out, int32_t capacity, int32_t* more);
int32_t DatasetMgr_LoadTile(DatasetMgr* mgr, DamContext* context, int32_t index);
int32_t DatasetMgr_ReleaseTile(DatasetMgr* mgr, DamContext* context, int32_t index);
void DatasetMgr_ReleaseAllTileInfo(DatasetMgr* mgr, DamContext* context);
// The path length, or -1 when the index, a name or the path is refused.
int32_t DatasetMgr_GetTileFileInfo(DatasetMgr* mgr, int32_t index, char path[kDamPathBytes],
                                   uint32_t* offset);
int32_t DatasetMgr_GetSuperTileFileNameByTileIndex(DatasetMgr* mgr, int32_t index, char name[25]);
uint32_t DatasetMgr_GetTileSuperTileId(DatasetMgr* mgr, int32_t index);
void DatasetMgr_InitTileInfoFix(DatasetMgr* mgr, int32_t index);
void DatasetMgr_InitSupertileInfoFix(DatasetMgr* mgr, int32_t index);
int32_t DatasetMgr_GetTileLoadedStages(DatasetMgr* mgr, int32_t index);
int32_t DatasetMgr_LoadTileStage(DatasetMgr* mgr, DamContext* context, int32_t index,
                                 int32_t stage);
int32_t DatasetMgr_ReleaseTileStage(DatasetMgr* mgr, int32_t index, int32_t stage);
uint32_t DatasetMgr_GetTileLoadedSize(DatasetMgr* mgr, int32_t index);
int32_t DatasetMgr_GetTileLastUsedStage(DatasetMgr* mgr, int32_t index);
int32_t DatasetMgr_GetTileLoadedBlocks(DatasetMgr* mgr, int32_t index);
int32_t DatasetMgr_GetTileBlocks(DatasetMgr* mgr, int32_t index);
void DatasetMgr_DiscardAllTileBlocks(DatasetMgr* mgr, DamContext* context, int32_t index);
int32_t DatasetMgr_GetHMapMinMax(DatasetMgr* mgr, int32_t index, float* min, float* max);
// The loaded tile of an index, or null.
DamTile* DatasetMgr_GetLoadedTile(DatasetMgr* mgr, int32_t index);
