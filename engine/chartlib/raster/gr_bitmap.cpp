/*
 * Keeps bitmaps in process-wide slots and draws them, or a caller's own bitmap, at the pen of a
 * context. Both print functions settle which image is meant and hand it to gf_PrintBitmap, which
 * decodes each pixel to a colour and writes it through the clip test. Direction and zoom live in
 * the context and are read at print time, so they must be set after gr_InitBitmap, which puts them
 * back to their defaults. Indexed bitmaps also need gr_SetBitmapPalette to have been called.
 */
#include "engine/chartlib/raster/gr_bitmap.h"

#include "engine/chartlib/raster/gr_state_internal.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

// For the indexed depths, pixelShift is the base-2 logarithm of the depth and the mask covers the
// top bitsPerPixel bits of a byte, where the first pixel lies.
void Derive(GR_BITMAP_INFO* b) {
    switch (b->bitsPerPixel) {
        case 1:
            b->pixelsPerByte = 8;
            b->pixelShift = 0;
            b->firstPixelMask = 0x80;
            break;
        case 2:
            b->pixelsPerByte = 4;
            b->pixelShift = 1;
            b->firstPixelMask = 0xC0;
            break;
        case 4:
            b->pixelsPerByte = 2;
            b->pixelShift = 2;
            b->firstPixelMask = 0xF0;
            break;
        case 8:
            b->pixelsPerByte = 1;
            b->pixelShift = 3;
            b->firstPixelMask = 0xFF;
            break;
        default:
            // A mask of 0 also stops gf_PrintBitmap at once on a depth such as 3, which counts as
            // indexed but has no layout here.
            b->pixelsPerByte = 0;
            b->pixelShift = 0;
            b->firstPixelMask = 0;
            break;
    }
}

// drow counts buffer rows, which grow downwards, so -1 moves up on the screen.
struct Step {
    int32_t dx;
    int32_t drow;
};

// Along a row, and to the next row, per direction; 4 and above stay put.
constexpr Step kAlong[5] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}};
// Direction 0 steps to the row above, so the first row of the data ends up at the bottom, on the
// pen.
constexpr Step kAcross[5] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};

}  // namespace

// Only the pointer to the pixels is stored, so they must stay valid as long as the slot is in use.
// The row length and the derived fields are worked out here; whatever desc holds in them is
// ignored.
uint32_t gr_InitBitmap(GR_CONTEXT* ctx, const GR_BITMAP_INFO* desc, unsigned index) {
    if (index >= GR_BITMAP_SLOTS) return GR_ERR_BITMAP_INDEX;
    GR_BITMAP_INFO& slot = gr_State().bitmaps[index];
    slot.data = desc->data;
    slot.width = desc->width;
    slot.height = desc->height;
    slot.imageBytes = desc->imageBytes;
    slot.bitsPerPixel = desc->bitsPerPixel;
    // A 16 by 16 bitmap of 1 bit has 32 bytes, so 2 per row. The test avoids a division by zero.
    slot.rowBytes = desc->height > 0 ? desc->imageBytes / desc->height : 0;
    Derive(&slot);
    ctx->bitmapIndex = static_cast<uint8_t>(index);
    ctx->bitmapSubImage = 0;
    ctx->bitmapDirection = 0;
    ctx->bitmapZoomX = 1;
    ctx->bitmapZoomY = 1;
    return GR_OK;
}

uint32_t gr_GetBitmapInfo(const GR_CONTEXT* /*ctx*/, unsigned index, GR_BITMAP_INFO* out) {
    if (index >= GR_BITMAP_SLOTS) return GR_ERR_BITMAP_INDEX;
    const GR_BITMAP_INFO& slot = gr_State().bitmaps[index];
    if (slot.data == nullptr) return GR_ERR_NO_BITMAP;
    *out = slot;
    return GR_OK;
}

// Direction and zoom stay as last set. The slot does not know how many images it holds, so
// subImage must be one that the data contains.
uint32_t gr_PrintBitmapWithType(GR_CONTEXT* ctx, unsigned index, uint8_t subImage) {
    if (index >= GR_BITMAP_SLOTS) return GR_ERR_BITMAP_INDEX;
    const GR_BITMAP_INFO& slot = gr_State().bitmaps[index];
    if (slot.data == nullptr) return GR_ERR_NO_BITMAP;
    ctx->bitmapIndex = static_cast<uint8_t>(index);
    ctx->bitmapSubImage = subImage;
    // Images follow each other without gaps: image 3 of 32 bytes each starts at byte 96.
    ctx->bitmapData = slot.data + static_cast<int64_t>(slot.imageBytes) * subImage;
    return gf_PrintBitmap(ctx, &slot, ctx->bitmapData);
}

uint32_t gr_PrintBitmapWithData(GR_CONTEXT* ctx, GR_BITMAP_INFO* desc) {
    Derive(desc);
    // 255 lies above the last slot, 99, and so marks a bitmap that came from the caller. The
    // direction is reset here, but the zoom is kept.
    ctx->bitmapIndex = 255;
    ctx->bitmapSubImage = 255;
    ctx->bitmapDirection = 0;
    ctx->bitmapData = desc->data;
    GR_BITMAP_INFO info = *desc;
    info.rowBytes = desc->height > 0 ? desc->imageBytes / desc->height : 0;
    return gf_PrintBitmap(ctx, &info, desc->data);
}

// A zoom of 0 is accepted and makes gf_PrintBitmap draw nothing.
uint32_t gr_SetBitmapZoom(GR_CONTEXT* ctx, uint8_t zoomX, uint8_t zoomY) {
    ctx->bitmapZoomX = zoomX;
    ctx->bitmapZoomY = zoomY;
    return GR_OK;
}

uint32_t gr_SetBitmapDirection(GR_CONTEXT* ctx, uint8_t direction) {
    ctx->bitmapDirection = direction;
    return GR_OK;
}

// The pen itself does not move. The status follows the last pixel handled, so GR_OK does not mean
// that the whole bitmap lay inside the clip area.
uint32_t gf_PrintBitmap(GR_CONTEXT* ctx, const GR_BITMAP_INFO* info, const uint8_t* data) {
    const int32_t bits = info->bitsPerPixel;
    if (bits > (1 << ctx->bppShift)) return GR_ERR_BITMAP_DEPTH;
    const bool indexed = bits <= 8;
    if (indexed && ctx->bitmapPalette == nullptr) return GR_ERR_NO_BITMAP;
    if (data == nullptr) return GR_ERR_NO_BITMAP;
    // Every larger value shares entry 4, which keeps the lookup inside the tables and puts all
    // pixels on the pen position.
    const int32_t direction = ctx->bitmapDirection < 4 ? ctx->bitmapDirection : 4;
    const Step along = kAlong[direction];
    const Step across = kAcross[direction];
    const bool alongColumns = direction == 0 || direction == 2;
    const int32_t zoomX = ctx->bitmapZoomX;
    const int32_t zoomY = ctx->bitmapZoomY;
    const int32_t rowBytes = info->rowBytes;
    const int32_t bytesPerPixel = bits == 16 ? 2 : 4;
    int32_t x = ctx->penX;
    int32_t row = ctx->penY;
    uint32_t status = GR_OK;
    const uint8_t* rowData = data;
    for (int32_t y = 0; y < info->height; ++y, rowData += rowBytes) {
        for (int32_t rep = 0; rep < zoomY; ++rep) {
            // Only the coordinate that runs along the row returns to the pen; the other one
            // carries the progress from row to row.
            if (alongColumns)
                x = ctx->penX;
            else
                row = ctx->penY;
            uint8_t mask = info->firstPixelMask;
            int32_t byte = 0;
            int32_t inByte = 0;
            for (int32_t p = 0; p < info->width; ++p) {
                uint32_t color = 0;
                bool skip = false;
                if (indexed) {
                    // Rows shorter than the width say are read no further.
                    if (byte >= rowBytes || mask == 0) break;
                    // With 2 bits, byte 0x1B holds the indices 0, 1, 2, 3. For the third, mask
                    // 0x0C leaves 0x08, and a shift by 8 - 2 - 4 = 2 gives 2.
                    const uint32_t index =
                        static_cast<uint32_t>(rowData[byte] & mask) >> (8 - bits - inByte * bits);
                    mask = static_cast<uint8_t>(mask >> bits);
                    ++inByte;
                    if (mask == 0) {
                        mask = info->firstPixelMask;
                        ++byte;
                        inByte = 0;
                    }
                    // An index beyond the palette has no colour: nothing is drawn.
                    if (static_cast<int32_t>(index) < ctx->bitmapPaletteSize)
                        color = ctx->bitmapPalette[index];
                    else
                        skip = true;
                } else {
                    const int64_t at = static_cast<int64_t>(p) * bytesPerPixel;
                    // A pixel must fit whole: a row of 7 bytes yields three 16-bit pixels.
                    if (at + bytesPerPixel > rowBytes) break;
                    const uint8_t* px = rowData + at;
                    color = bits == 16 ? UTL_get_le16(px) : UTL_get_le32(px);
                }
                // Transparency compares the final colour, not the palette index. A skipped pixel
                // still advances by the full zoom, so the following ones stay in place.
                if (skip || (ctx->transparency != 0 && color == ctx->transparentColor)) {
                    x += along.dx * zoomX;
                    row += along.drow * zoomX;
                    status = GR_OK;
                    continue;
                }
                for (int32_t t = 0; t < zoomX; ++t) {
                    // Tested for every single pixel because gf_PutPixelColor does no check of its
                    // own.
                    if (gf_InClip(ctx, x, row)) {
                        gf_PutPixelColor(ctx, x, row, color);
                        status = GR_OK;
                    } else {
                        status = GR_OUTSIDE;
                    }
                    x += along.dx;
                    row += along.drow;
                }
            }
            // Applied after each repetition, so the zoomY copies of a row land on neighbouring
            // lines.
            x += across.dx;
            row += across.drow;
        }
    }
    return status;
}
