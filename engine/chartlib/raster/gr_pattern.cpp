/*
 * Registers bit patterns in a table shared by all contexts, selects one for a context and applies
 * it to lines and fills. Lines ask gf_CheckPattern once per pixel, which steps counters in the
 * context; fills go through gf_FillSpan and find their place from the distance to the pen. A slot
 * is registered first, then chosen by type and then by index, since choosing a type goes back to
 * index 0. The context keeps its own pointer to the line bits, so a slot registered again must
 * also be selected again.
 */
#include "engine/chartlib/raster/gr_pattern.h"

#include <cstdlib>

#include "engine/chartlib/raster/gr_line.h"
#include "engine/chartlib/raster/gr_state_internal.h"

namespace {

// How far a pixel lies from the pattern origin; a box anchored far off the
// buffer puts the two more than 2^31 apart.
int64_t Distance(int32_t a, int32_t b) { return std::abs(static_cast<int64_t>(a) - b); }

}  // namespace

// Only the pointer to the bits is stored, so the caller's data must stay alive while the slot is
// in use.
uint32_t gr_InitPattern(const GR_PATTERN_INFO* info, unsigned index) {
    if (index >= GR_PATTERN_SLOTS) return GR_ERR_PATTERN_INDEX;
    GR_PATTERN_INFO& slot = gr_State().patterns[index];
    slot.data = info->data;
    slot.width = info->width;
    slot.rowCount = info->rowCount;
    slot.bytes = info->bytes;
    slot.bitsPerPixel = info->bitsPerPixel;
    switch (info->bitsPerPixel) {
        case 1:
            slot.pixelsPerByte = 8;
            slot.pixelShift = 0;
            slot.pixelBits = 0x1;
            break;
        case 2:
            slot.pixelsPerByte = 4;
            slot.pixelShift = 1;
            slot.pixelBits = 0x3;
            break;
        case 4:
            slot.pixelsPerByte = 2;
            slot.pixelShift = 2;
            slot.pixelBits = 0xF;
            break;
        case 8:
            slot.pixelsPerByte = 1;
            slot.pixelShift = 3;
            slot.pixelBits = 0xFF;
            break;
        default:
            // An unsupported depth is still accepted with GR_OK, but 0 pixels per byte makes
            // gf_PttrnColorHorLine draw nothing.
            slot.pixelsPerByte = 0;
            slot.pixelShift = 0;
            slot.pixelBits = 0;
            break;
    }
    return GR_OK;
}

uint32_t gr_SetPatternType(GR_CONTEXT* ctx, unsigned type) {
    if (type >= GR_PATTERN_SLOTS) return GR_ERR_PATTERN_INDEX;
    ctx->patternType = static_cast<uint8_t>(type);
    ctx->patternIndex = 0;
    ctx->patternData = gr_State().patterns[type].data;
    ctx->patternByte = 0;
    ctx->patternBit = 0;
    ctx->patternZoom = 1;
    ctx->patternZoom2 = 1;
    ctx->patternZoomCount = 0;
    return GR_OK;
}

// A slot holds its patterns one after another, each of slot.bytes bytes: with 4 bytes, index 3
// starts at offset 12. Unlike gr_SetPatternType, this also restarts the stamp spacing and side.
uint32_t gr_SetPatternIndex(GR_CONTEXT* ctx, uint8_t index) {
    const GR_PATTERN_INFO& slot = gr_State().patterns[ctx->patternType];
    ctx->patternIndex = index;
    ctx->patternData =
        slot.data != nullptr ? slot.data + static_cast<int64_t>(slot.bytes) * index : nullptr;
    ctx->patternByte = 0;
    ctx->patternBit = 0;
    ctx->patternZoom = 1;
    ctx->patternZoom2 = 1;
    ctx->patternZoomCount = 0;
    ctx->stampCount = 0;
    ctx->stampSide = 1;
    return GR_OK;
}

uint32_t gr_SetPatternStatus(GR_CONTEXT* ctx, int32_t status) {
    ctx->patternStatus = status;
    ctx->patternByte = 0;
    ctx->patternBit = 0;
    ctx->patternZoomCount = 0;
    return GR_OK;
}

// The current bit and byte are kept, so a zoom change in mid-line carries on at the same place in
// the pattern.
uint32_t gr_SetPatternZoom(GR_CONTEXT* ctx, uint8_t zoom, uint8_t zoom2) {
    ctx->patternZoom = zoom;
    ctx->patternZoom2 = zoom2;
    ctx->patternZoomCount = 0;
    return GR_OK;
}

// The direction gathered for T-line ticks is cleared as well, so a new polyline does not inherit
// it; gf_ResetPattern alone leaves it.
uint32_t gr_ResetPattern(GR_CONTEXT* ctx) {
    gf_ResetPattern(ctx);
    ctx->tLineDx = 0;
    ctx->tLineDy = 0;
    return GR_OK;
}

void gf_ResetPattern(GR_CONTEXT* ctx) {
    ctx->patternByte = 0;
    ctx->patternBit = 0;
    ctx->patternZoomCount = 0;
}

bool gf_CheckPattern(GR_CONTEXT* ctx) {
    return gf_CheckPattern(ctx, gr_State().patterns[ctx->patternType].bytes);
}

// Each call advances the pattern, so it must be made exactly once per pixel. The step comes before
// the read: after a reset at zoom 1 the first pixel uses bit 1, and the eighth uses bit 0 of the
// next byte. At zoom 3 the first two pixels use bit 0 and the third uses bit 1.
bool gf_CheckPattern(GR_CONTEXT* ctx, int32_t patternBytes) {
    if (ctx->patternStatus == 0) return true;
    // The counter is compared, not divided, so a zoom of 0 steps every pixel
    // like a zoom of 1 instead of dividing by zero.
    ++ctx->patternZoomCount;
    if (ctx->patternZoomCount >= ctx->patternZoom) {
        ctx->patternZoomCount = 0;
        ctx->patternBit = static_cast<uint8_t>((ctx->patternBit + 1) & 7);
        if (ctx->patternBit == 0) {
            ++ctx->patternByte;
            if (ctx->patternByte >= patternBytes) ctx->patternByte = 0;
        }
    }
    // A pattern switched on before any slot was registered has no bits to
    // read: it draws like a solid line.
    if (ctx->patternData == nullptr) return true;
    return ((ctx->patternData[ctx->patternByte] >> ctx->patternBit) & 1) != 0;
}

// A slot without data draws nothing here, whereas gf_CheckPattern then draws solid. The pen serves
// as the pattern origin, so it must stay put for all rows of one fill.
void gf_PttrnMonoHorLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n) {
    const GR_PATTERN_INFO& slot = gr_State().patterns[ctx->patternType];
    if (slot.data == nullptr || slot.rowCount <= 0 || slot.width <= 0 || n <= 0) return;
    const int32_t rowBytes = slot.bytes / slot.rowCount;
    if (rowBytes <= 0) return;
    const int32_t patternRow = static_cast<int32_t>(Distance(row, ctx->penY) % slot.rowCount);
    const uint8_t* bits = slot.data + static_cast<int64_t>(patternRow) * rowBytes;
    // With the pen at 10 and a width of 8, x = 13 starts at column 3, which is mask 0x08 of byte
    // 0.
    int32_t column = static_cast<int32_t>(Distance(x, ctx->penX) % slot.width);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t byte = column >> 3;
        // Columns beyond the stored bytes of a row leave the pixel as it is.
        if (byte < rowBytes) {
            const uint8_t mask = static_cast<uint8_t>(1u << (column & 7));
            ctx->patternByte = static_cast<uint8_t>(byte);
            // patternBit holds a mask here, but a bit number in gf_CheckPattern and a dash
            // position in gf_DrawTLine, so the counters need a reset between these uses.
            ctx->patternBit = mask;
            if ((bits[byte] & mask) != 0) gf_PutPixel(ctx, x + i, row);
        }
        if (++column == slot.width) column = 0;
    }
}

// Pattern values are indices into the context's bitmap palette; without a palette nothing is
// drawn.
void gf_PttrnColorHorLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n) {
    const GR_PATTERN_INFO& slot = gr_State().patterns[ctx->patternType];
    if (slot.data == nullptr || slot.rowCount <= 0 || slot.width <= 0 || slot.pixelsPerByte == 0 ||
        n <= 0 || ctx->bitmapPalette == nullptr)
        return;
    const int32_t rowBytes = slot.bytes / slot.rowCount;
    if (rowBytes <= 0) return;
    // Coloured patterns keep their rows bottom first.
    const int32_t patternRow =
        slot.rowCount - 1 - static_cast<int32_t>(Distance(row, ctx->penY) % slot.rowCount);
    const uint8_t* bytes = slot.data + static_cast<int64_t>(patternRow) * rowBytes;
    const int32_t inWord = x % ctx->pixelsPerWord;
    const int64_t firstOfWord = std::abs(Distance(x, ctx->penX) - inWord);
    int32_t column = static_cast<int32_t>((firstOfWord + inWord) % slot.width);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t byte = column / slot.pixelsPerByte;
        if (byte < rowBytes) {
            // The first pixel of a byte sits in its lowest bits: at 4 bits per pixel, column 5 is
            // the upper half of byte 2.
            const int32_t shift = (column % slot.pixelsPerByte) * slot.bitsPerPixel;
            const uint32_t index = (bytes[byte] >> shift) & slot.pixelBits;
            ctx->patternByte = static_cast<uint8_t>(byte);
            // Indices past the end of the palette are skipped, leaving the pixel unchanged.
            if (static_cast<int32_t>(index) < ctx->bitmapPaletteSize) {
                const uint32_t color = ctx->bitmapPalette[index];
                // The context's current colour acts as the transparent one: pattern pixels of that
                // colour are not stored.
                if (color != ctx->color) gf_PutPixelColor(ctx, x + i, row, color);
            }
        }
        if (++column == slot.width) column = 0;
    }
}

// A negative n draws leftwards only in the solid case; both pattern fills ignore any n that is not
// positive.
void gf_FillSpan(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n) {
    if (ctx->patternStatus == 0)
        gf_HorLine(ctx, x, row, n);
    else if (gr_State().patterns[ctx->patternType].bitsPerPixel == 1)
        gf_PttrnMonoHorLine(ctx, x, row, n);
    else
        gf_PttrnColorHorLine(ctx, x, row, n);
}
