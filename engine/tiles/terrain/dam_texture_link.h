#pragma once
// Texture link files: a small index that maps (resolution, tile) to the
// rectangle of a named texture image.
//
// Layout (little-endian): i32 resolution count R (at most 5), i32 entries per
// resolution E, five i32 offsets of each resolution's first entry
// (r * E * 32 + 28), then the entries, resolution by resolution in tile
// order: 16 bytes of texture name (zero-padded, not terminated when all 16
// are used) and four i32 x, y, width, height.
//
// Every value read from such a file is outside input: an entry is read only
// when its resolution is within the header's count and the file holds it.

#include <cstdint>
#include <cstdio>

struct DamContext;

inline constexpr int32_t kDamTxlMaxResolutions = 5;
inline constexpr int32_t kDamTxlHeaderBytes = 28;
inline constexpr int32_t kDamTxlEntryBytes = 32;

struct DamTxlMgr {
    int32_t resolutionCount = 0;
    int32_t entriesPerResolution = 0;
    int32_t offsets[kDamTxlMaxResolutions] = {};
    std::FILE* file = nullptr;
};

int32_t DamTxl_CreateIndexFile(const char* path, int32_t resolutions, int32_t entries);
int32_t DamTxl_ResizeResolutionCount(const char* path, int32_t resolutions);
// mode 0: read only; 1: read and write.
int32_t DamTxl_OpenTxlMgr(DamTxlMgr* mgr, const char* path, int32_t mode);
void DamTxl_CloseTxlMgr(DamTxlMgr* mgr);
int32_t DamTxl_GetEntry(DamTxlMgr* mgr, int32_t resolution, int32_t tile, uint8_t entry[32]);
int32_t DamTxl_UpdateEntry(DamTxlMgr* mgr, int32_t resolution, int32_t tile,
                           const uint8_t entry[32]);

int32_t Dam_OpenTextureLinkFile(DamContext* context, const char* path);
void Dam_CloseTextureLinkFile(DamContext* context);
// name receives at most 16 characters and a terminator.
int32_t Dam_GetTextureLink(DamContext* context, int32_t tile, int32_t resolution, char name[17],
                           int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// subRect (x0, y0, x1, y1 in eighths of dataset coordinates) or null; with a
// rectangle the tile must be loaded.
int32_t Dam_GetSubTileTextureLink(DamContext* context, int32_t tile, int32_t resolution,
                                  char name[17], const int32_t* subRect, int32_t* x, int32_t* y,
                                  int32_t* width, int32_t* height);
