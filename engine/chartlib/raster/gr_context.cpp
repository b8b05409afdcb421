/*
 * Prepares a drawing context over a caller's pixel buffer and holds the basic operations on it:
 * settings, clip area, pen and single pixels. gr_InitGC must come first, since the other functions
 * rely on the word layout it derives from the depth. The y given to the gr_ functions here grows
 * upwards and is turned into a buffer row that grows downwards; the gf_ pixel functions take such
 * rows directly. A pixel passes the clip test and the pattern in gr_SetPixel, then reaches
 * gf_SetBit, which changes only part of a 32-bit word. The pixel ratio is the exception to
 * per-context state: it goes into the shared gr_State().
 */
#include "engine/chartlib/raster/gr_context.h"

#include <algorithm>
#include <cmath>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_state_internal.h"

namespace {

// Pixels are packed into 32-bit words, so pixelsPerWord times the depth, 1 << bppShift, is 32 for
// each layout.
struct DepthLayout {
    int32_t pixelsPerWord;
    int32_t bppShift;
    uint32_t pixelMask;
};

DepthLayout LayoutOf(unsigned bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return {32, 0, 0x1u};
        case 2:
            return {16, 1, 0x3u};
        case 4:
            return {8, 2, 0xFu};
        case 8:
            return {4, 3, 0xFFu};
        case 32:
            return {1, 5, 0xFFFFFFFFu};
        default:
            return {2, 4, 0xFFFFu};  // 16 and anything unknown
    }
}

// Does no bounds check: x and row must lie inside the buffer. At 16 bits, x = 5 is in word 2 of
// its row, and ShiftOf gives 16, the upper half.
inline uint32_t* WordOf(const GR_CONTEXT* ctx, int32_t x, int32_t row) {
    return ctx->buffer + static_cast<int64_t>(row) * ctx->wordsPerRow + x / ctx->pixelsPerWord;
}

// The first pixel of a word sits in its lowest bits, the reverse of indexed bitmap data, where it
// sits in the highest bits of a byte.
inline int32_t ShiftOf(const GR_CONTEXT* ctx, int32_t x) {
    return (x % ctx->pixelsPerWord) << ctx->bppShift;
}

}  // namespace

// The buffer is neither copied nor cleared. It must be aligned for 32-bit access and hold height *
// wordsPerRow * 4 bytes.
uint32_t gr_InitGC(GR_CONTEXT* ctx, GR_SIZE size, void* buffer, unsigned bitsPerPixel) {
    const DepthLayout layout = LayoutOf(bitsPerPixel);
    *ctx = GR_CONTEXT{};
    ctx->bitsPerPixel = static_cast<int32_t>(bitsPerPixel);
    ctx->pixelsPerWord = layout.pixelsPerWord;
    ctx->bppShift = layout.bppShift;
    ctx->pixelMask = layout.pixelMask;
    ctx->color = layout.pixelMask;
    ctx->transparentColor = layout.pixelMask;
    ctx->buffer = static_cast<uint32_t*>(buffer);
    ctx->gMode = GR_MODE_COPY;
    ctx->width = size.width;
    ctx->height = size.height;
    ctx->clipXMin = 0;
    ctx->clipYMin = 0;
    ctx->clipXMax = size.width - 1;
    ctx->clipYMax = size.height - 1;
    // Each row starts on a new word: 100 pixels at 1 bit need 3 full words and a part of a fourth,
    // so 4.
    ctx->wordsPerRow =
        size.width / layout.pixelsPerWord + (size.width % layout.pixelsPerWord != 0 ? 1 : 0);
    ctx->rows = size.height;
    ctx->bufferBytes = size.height * ctx->wordsPerRow * 4;
    ctx->fontZoomX = 1;
    ctx->fontZoomY = 1;
    ctx->bitmapZoomX = 1;
    ctx->bitmapZoomY = 1;
    ctx->patternZoom = 1;
    ctx->patternZoom2 = 1;
    ctx->stampSide = 1;
    ctx->penSize = 1;
    ctx->drawingTool = GR_TOOL_PEN;
    return GR_OK;
}

// Bytes to allocate for a buffer, with one spare word: 100 by 50 at 32 pixels per word gives 50 *
// 4 * 4 + 4 = 804. Without a valid pixelsPerWord only the spare word remains.
int gr_MemAmount(int width, int height, int pixelsPerWord) {
    if (pixelsPerWord <= 0) return 4;
    const int words = width / pixelsPerWord + (width % pixelsPerWord != 0 ? 1 : 0);
    return height * words * 4 + 4;
}

uint32_t gr_SetColor(GR_CONTEXT* ctx, uint32_t color) {
    ctx->color = color;
    return GR_OK;
}

uint32_t gr_GetColor(const GR_CONTEXT* ctx) { return ctx->color; }

uint32_t gr_SetGMode(GR_CONTEXT* ctx, uint8_t mode) {
    ctx->gMode = mode;
    // Exclusive-or under an overlapping brush would cancel itself out; the
    // caller is warned but gets what it asked for.
    return (mode == GR_MODE_XOR && ctx->drawingTool == GR_TOOL_BRUSH) ? GR_WARN_XOR_BRUSH : GR_OK;
}

// The same clash as in gr_SetGMode, met from the other side; the tool is set in spite of the
// warning.
uint32_t gr_SetDrawingTool(GR_CONTEXT* ctx, int32_t tool) {
    ctx->drawingTool = tool;
    return (tool == GR_TOOL_BRUSH && ctx->gMode == GR_MODE_XOR) ? GR_WARN_BRUSH_XOR : GR_OK;
}

uint32_t gr_SetPixelSize(GR_CONTEXT* ctx, int32_t size) {
    if (size <= 0) return GR_ERR_PIXEL_SIZE;
    // Sizes 1, 2, 3 and 5 become 1, 2, 2 and 3. At 1 the brush draws a plain pixel in gr_SetPixel.
    ctx->penSize = size / 2 + 1;
    return GR_OK;
}

uint32_t gr_SetTranspAttr(GR_CONTEXT* ctx, int32_t flag, uint32_t color) {
    ctx->transparency = flag;
    ctx->transparentColor = color;
    return GR_OK;
}

uint32_t gr_SetVideoGraphMode(GR_CONTEXT* ctx) {
    ctx->videoGraphMode = 1;
    return GR_OK;
}

uint32_t gr_ResetVideoGraphMode(GR_CONTEXT* ctx) {
    ctx->videoGraphMode = 0;
    return GR_OK;
}

// Keeps the pointer, so the palette must outlive its use by the context. A refused count leaves
// the earlier palette in place.
uint32_t gr_SetBitmapPalette(GR_CONTEXT* ctx, const uint32_t* palette, int32_t count) {
    if (count > 256) return GR_ERR_PALETTE_SIZE;
    ctx->bitmapPalette = palette;
    ctx->bitmapPaletteSize = count;
    return GR_OK;
}

uint32_t gr_SetPaletteEntry() { return GR_OK; }

void* gr_GetVideoBufferAddress() { return nullptr; }

// Turns an area given from its lower left corner into inclusive bounds. With height 100, y = 10
// and h = 20 the rows are 70 to 89. Sizes of zero or less extend the other way and still include
// the starting point: w = 0 gives the columns x - 1 and x.
void gf_AreaToRows(const GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* left,
                   int32_t* top, int32_t* right, int32_t* bottom) {
    const int32_t row = ctx->height - 1 - y;
    const int32_t d = 1 - h;
    *left = w <= 0 ? x + w - 1 : x;
    *right = w <= 0 ? x : x + w - 1;
    if (d < 0) {
        *top = row + d;
        *bottom = row;
    } else {
        *top = row;
        *bottom = row + d;
    }
}

// GR_OUTSIDE reports that the area was cut, but the cut area is in force. One wholly outside
// leaves a minimum above its maximum, an empty range. The cut matters because the pixel writers
// rely on the clip area to stay inside the buffer.
uint32_t gr_SetClipArea(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h) {
    int32_t left, top, right, bottom;
    gf_AreaToRows(ctx, x, y, w, h, &left, &top, &right, &bottom);
    ctx->clipXMin = std::max(left, 0);
    ctx->clipYMin = std::max(top, 0);
    ctx->clipXMax = std::min(right, ctx->width - 1);
    ctx->clipYMax = std::min(bottom, ctx->height - 1);
    const bool inside =
        left >= 0 && top >= 0 && right <= ctx->width - 1 && bottom <= ctx->height - 1;
    return inside ? GR_OK : GR_OUTSIDE;
}

// The pen moves even when the result is GR_OUTSIDE, and penY holds a row, not y.
uint32_t gr_SetAbsPenPos(GR_CONTEXT* ctx, int32_t x, int32_t y) {
    ctx->penX = x;
    ctx->penY = gf_RowOfY(ctx, y);
    return gf_InClip(ctx, ctx->penX, ctx->penY) ? GR_OK : GR_OUTSIDE;
}

uint32_t gr_GetLogicPosition(const GR_CONTEXT* ctx, int32_t out[2]) {
    out[0] = ctx->penX;
    // Undoes the flip of gr_SetAbsPenPos. It uses 64 bits because the pen may lie far outside the
    // image, where the 32-bit difference could overflow.
    out[1] = static_cast<int32_t>(static_cast<int64_t>(ctx->height) - 1 - ctx->penY);
    return GR_OK;
}

uint32_t gr_SetPixel(GR_CONTEXT* ctx, int32_t x, int32_t y) {
    if (gr_SetAbsPenPos(ctx, x, y) != GR_OK) return GR_OUTSIDE;
    // A gap in the pattern is no error: nothing is drawn and the result is still GR_OK.
    if (ctx->patternStatus != 0 && !gf_CheckPattern(ctx)) return GR_OK;
    if (ctx->drawingTool == GR_TOOL_BRUSH && ctx->penSize > 1)
        gf_PutBrushPixel(ctx, ctx->penX, ctx->penY);
    else
        gf_PutPixel(ctx, ctx->penX, ctx->penY);
    return GR_OK;
}

uint32_t gr_SetPixelRatio(unsigned a, unsigned b) {
    if (a == 0) return GR_ERR_RATIO_A;
    if (b == 0) return GR_ERR_RATIO_B;
    GR_STATE& state = gr_State();
    // Equal values must leave here, as the formula below would take the logarithm of 0.
    if (a == b) {
        state.pixelRatio = 0;
        state.pixelType = 0;
        return GR_OK;
    }
    // The ratio is the n for which 1 - lo / hi is closest to 1 / 2^n on a logarithmic scale. For a
    // = 4 and b = 3 that is 1/4, so n = 2 with type 2.
    state.pixelType = b < a ? 2 : 1;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    state.pixelRatio =
        static_cast<int32_t>(std::floor(std::fabs(std::log(1.0 - lo / hi) / std::log(2.0)) + 0.5));
    // Very unequal values, such as 4 and 1, round to 0 and are then stored just like equal ones.
    if (state.pixelRatio == 0) state.pixelType = 0;
    return GR_OK;
}

// value must fit pixelMask. It is shifted without being masked, so higher bits would reach the
// neighbouring pixels.
void gf_SetBit(uint32_t* word, int32_t bitPosition, uint32_t value, uint8_t mode,
               uint32_t pixelMask) {
    const uint32_t v = value << bitPosition;
    switch (mode) {
        case GR_MODE_COPY:
            *word = v | (*word & ~(pixelMask << bitPosition));
            break;
        // The ones outside the pixel's own bits keep its neighbours unchanged.
        case GR_MODE_AND:
            *word = (v | ~(pixelMask << bitPosition)) & *word;
            break;
        case GR_MODE_OR:
            *word |= v;
            break;
        case GR_MODE_XOR:
            *word ^= v;
            break;
        default:
            break;
    }
}

// Writes without a clip test, which is left to the caller, as in gr_SetPixel.
void gf_PutPixel(GR_CONTEXT* ctx, int32_t x, int32_t row) {
    gf_SetBit(WordOf(ctx, x, row), ShiftOf(ctx, x), ctx->color, ctx->gMode, ctx->pixelMask);
}

// Takes the colour from the caller and leaves ctx->color alone, but the context's mode still
// applies.
void gf_PutPixelColor(GR_CONTEXT* ctx, int32_t x, int32_t row, uint32_t color) {
    gf_SetBit(WordOf(ctx, x, row), ShiftOf(ctx, x), color, ctx->gMode, ctx->pixelMask);
}

uint32_t gf_GetPixel(const GR_CONTEXT* ctx, int32_t x, int32_t row) {
    return (*WordOf(ctx, x, row) >> ShiftOf(ctx, x)) & ctx->pixelMask;
}
