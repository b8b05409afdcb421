#pragma once
// 8-bit image copies between rectangles (unscaled, nearest-neighbour and
// bilinear, optionally reading the source upside down) and JPEG compression
// and decompression between memory buffers.
//
// JPEG streams come from downloaded files: a stream is decoded only when the
// size it really decodes to fits the destination, and a libjpeg error ends
// the call with 0 instead of ending the process.

#include <cstdint>

#include "engine/tiles/terrain/dam_records.h"

// x, y, width, height in pixels; the clipping functions change them in place.
struct DamRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// One record for all three JPEG operations: the source is the pixels when
// compressing and the stream when decompressing; pixel rows have width x
// components bytes, no padding, top row first.
struct JpegParams {
    int64_t width = 0;
    int64_t height = 0;
    int64_t components = 0;
    int64_t quality = 0;
    const uint8_t* source = nullptr;
    int64_t sourceLength = 0;
    uint8_t* destination = nullptr;
    int64_t capacity = 0;
    int64_t written = 0;
};

int32_t CheckRects(const DamTexture* source, const DamTexture* destination, DamRect* sourceRect,
                   DamRect* destinationRect);
int32_t CopyImage_8to8(const DamTexture* source, DamTexture* destination, DamRect* sourceRect,
                       DamRect* destinationRect, int32_t flip);
int32_t CopyImage_8to8Near(const DamTexture* source, DamTexture* destination, DamRect* sourceRect,
                           DamRect* destinationRect, int32_t flip);
int32_t CopyImage_8to8Linear(DamContext* context, const DamTexture* source, DamTexture* destination,
                             DamRect* sourceRect, DamRect* destinationRect, int32_t flip);
int32_t InitLinearInterpolation(DamContext* context, int32_t steps);

int32_t JpegCompress(JpegParams* params);
int32_t JpegDecompress(JpegParams* params);
int32_t JpegGetInfo(JpegParams* params);
