#pragma once
// Tile textures: the colour texture, height map and shading JPEGs embedded in
// terrain tiles, read at a chosen size, combined into a coloured relief, and
// painted tile by tile into one output image for a rectangle.
//
// Texture types: 0 colour (3 channels), 1 height map (1), 2 shading (1),
// 3 composite (3 channels, the height map's size; needs height map and
// shading). A height-map value v takes the height palette's entry 255 - v.

#include <cstdint>

#include "engine/tiles/terrain/dam_records.h"

struct DamRect;
struct DatasetMgr;

// Size, size, channels and 1 for types 0 to 3 (zero when the tile lacks the
// texture): 1; 0 for other types.
int32_t DamTile_GetTextureInfo(const DamTile* tile, int32_t type, int32_t out[4]);
// Reads a texture into a square image of its channels, decoded at the
// image's width (a reduced size is allowed): 0, or -2 (absent or no file),
// -25 (bytes per pixel), -28 (load buffer too small), -29 (not JPEG or not
// decodable at that size).
int32_t DamTile_ReadTexture(DamTile* tile, DamContext* context, int32_t type, DamTexture* image);
int32_t DamTile_ReadRGBTexture(DamTile* tile, DamContext* context, DamTexture* image);
int32_t DamTile_ReadHeightMap(DamTile* tile, DamContext* context, DamTexture* image);
int32_t DamTile_ReadShading(DamTile* tile, DamContext* context, DamTexture* image);
// Height map coloured by the palette, each channel scaled by (shade + 1) /
// 256 with rounding.
int32_t DamTile_ReadCompositeTexture(DamTile* tile, DamContext* context, DamTexture* image);

// Height map (1 byte a pixel) to palette colours in a 2-byte (RGB 565) or
// 4-byte (255, R, G, B) image, nearest sample or bilinear; rectangles
// clipped in place. 1, also when nothing is left after clipping; 0 when the
// clipping refuses a non-empty destination or on a format mismatch.
int32_t DamTile_DrawHeightmap_Near(const uint8_t* palette, const DamTexture* texture,
                                   DamTexture* out, DamRect* sourceRect, DamRect* destinationRect,
                                   int32_t flip);
int32_t DamTile_DrawHeightmap_Linear(DamContext* context, const uint8_t* palette,
                                     const DamTexture* texture, DamTexture* out,
                                     DamRect* sourceRect, DamRect* destinationRect, int32_t flip);

// Paints the height map (type 1) or the shading (type 2) of every tile in
// the rectangle (dataset coordinates) into the output image: type 2 into 1
// byte a pixel, type 1 into 2 bytes (pixel mode 0) or 4 (mode 1).
// Interpolation 0 nearest, 1 bilinear. The work image must be twice the
// output each way; each tile's texture is decoded into its end at a size
// near the tile's drawn width. With the stop flag the first failure ends the
// drawing. 0 or the last tile's code: -2, -8, -15 (aborted), -24 (shapes,
// work image, or a texture that does not fit it), -25, -27 (more than 512
// tiles), -28, -29, -30, -31.
int32_t DatasetMgr_DrawTexture(DatasetMgr* mgr, DamContext* context, int32_t type,
                               const double rect[4], DamTexture* out, int32_t pixelMode,
                               int32_t interpolation, DamTexture* work, int32_t stop);

// zlib compress2 and uncompress between buffers; zlib's code.
int32_t Zipper_EncodeData(const uint8_t* source, uint32_t length, uint8_t* destination,
                          uint32_t* destinationLength, int32_t level);
int32_t Zipper_DecodeData(const uint8_t* source, uint32_t length, uint8_t* destination,
                          uint32_t* destinationLength);
