#pragma once
// Bitmaps of the raster library (chart symbols): registered once into
// process-wide slots, or given by the caller, and printed at the pen with an
// integer zoom in four directions. Indexed bitmaps of 1, 2, 4 or 8 bits take
// their colours from the context's bitmap palette, the first pixel of a byte
// in its most significant bits; 16- and 32-bit bitmaps hold raw colours of
// the buffer's depth.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

inline constexpr int GR_BITMAP_SLOTS = 100;

struct GR_BITMAP_INFO {
    const uint8_t* data;
    int32_t width;         // pixels
    int32_t height;        // rows
    int32_t imageBytes;    // bytes of one image; a slot may hold several equal images in a row
    int32_t rowBytes;      // imageBytes / height
    uint8_t bitsPerPixel;  // 1, 2, 4, 8 palette indices; 16 or 32 raw colours
    // Derived for indexed bitmaps; 0 for other depths.
    uint8_t pixelsPerByte;
    uint8_t pixelShift;
    uint8_t firstPixelMask;
};

// Index above 99: GR_ERR_BITMAP_INDEX and no change.
uint32_t gr_InitBitmap(GR_CONTEXT* ctx, const GR_BITMAP_INFO* desc, unsigned index);
uint32_t gr_GetBitmapInfo(const GR_CONTEXT* ctx, unsigned index, GR_BITMAP_INFO* out);
// Prints image subImage of slot index at the pen. GR_ERR_BITMAP_INDEX for an
// index above 99, GR_ERR_NO_BITMAP for an empty slot.
uint32_t gr_PrintBitmapWithType(GR_CONTEXT* ctx, unsigned index, uint8_t subImage);
// Prints the caller's bitmap at the pen and writes its derived fields back.
uint32_t gr_PrintBitmapWithData(GR_CONTEXT* ctx, GR_BITMAP_INFO* desc);
uint32_t gr_SetBitmapZoom(GR_CONTEXT* ctx, uint8_t zoomX, uint8_t zoomY);
// 0 rows rightwards, stacked upwards; 1 rows downwards, stacked rightwards;
// 2 rows leftwards, stacked downwards; 3 rows upwards, stacked leftwards.
uint32_t gr_SetBitmapDirection(GR_CONTEXT* ctx, uint8_t direction);

uint32_t gf_PrintBitmap(GR_CONTEXT* ctx, const GR_BITMAP_INFO* info, const uint8_t* data);
