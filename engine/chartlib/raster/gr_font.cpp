/*
 * Prints and measures text in bitmap fonts. Fonts are registered in process-wide slots; selecting
 * one copies its pointer into the context, and printing then reads only the context.
 * gr_PrintString hands characters one by one to gf_PrintChar, which finds the glyph, stores its
 * pixels through the clip test and moves the pen, so the pen carries the layout from one glyph to
 * the next. Slots and contexts hold pointers, not copies, so a font and its glyph block must
 * outlive their use.
 */
#include "engine/chartlib/raster/gr_font.h"

#include <cmath>
#include <cstring>

#include "engine/chartlib/raster/gr_state_internal.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308;

// The font registered in a slot; none for an empty slot or one beyond the rack.
const GR_FONT* FontIn(unsigned index) {
    return index < GR_FONT_SLOTS ? gr_State().fonts[index] : nullptr;
}

// The glyph of a character, or null when the font's table has none.
const uint8_t* GlyphOf(const GR_FONT* font, uint8_t character) {
    if (font == nullptr || font->data == nullptr) return nullptr;
    // The cast wraps the difference to 0..255, so a character below firstChar gets a high index:
    // with firstChar 32, character 10 gives 234 and is refused by a table of 96.
    const int32_t index = static_cast<uint8_t>(character - font->firstChar);
    if (index >= font->glyphCount) return nullptr;
    return font->data + UTL_get_le32(font->data + 4 * index);
}

// round(v) = trunc(v + 0.5); a ray along an edge of an empty box has no
// finite answer and moves nothing.
inline int32_t RoundHalf(double v) {
    // The 2e9 limit keeps the cast within 32 bits. Callers pass values that are not negative and
    // put the sign outside, because trunc(v + 0.5) rounds to nearest only from zero upwards.
    if (!std::isfinite(v) || std::fabs(v) > 2e9) return 0;
    return static_cast<int32_t>(v + 0.5);
}

inline double Tan(double degrees) { return std::tan(degrees / kDegreesPerRadian); }
inline double AtanDeg(double v) { return std::atan(v) * kDegreesPerRadian; }

// Where a ray from the pen at angle theta leaves the l by m box of a glyph.
void RayStep(int32_t theta, double l, double m, int32_t* dx, int32_t* dy) {
    // Each quadrant compares theta with the angle of the box's corner to tell whether the ray
    // leaves through a horizontal or a vertical edge. For an 8 by 8 box and 30 degrees the corner
    // is at 45, so dx is the full 8 and dy is round(8 * tan 30) = 5. A positive dy points upwards.
    const double t = theta;
    if (theta <= 89) {
        if (t >= AtanDeg(m / l)) {
            *dx = RoundHalf(m / Tan(t));
            *dy = static_cast<int32_t>(m);
        } else {
            *dx = static_cast<int32_t>(l);
            *dy = RoundHalf(l * Tan(t));
        }
    } else if (theta == 90) {
        *dx = 0;
        *dy = static_cast<int32_t>(m);
    } else if (theta <= 179) {
        // Here the corner is measured from the vertical, hence l / m: an 8 by 16 box has it near
        // 116.6 degrees, so 135 leaves through the left side with dx -8 and dy 8.
        if (t < 90.0 + AtanDeg(l / m)) {
            *dx = -RoundHalf(m * Tan(t - 90.0));
            *dy = static_cast<int32_t>(m);
        } else {
            *dx = -static_cast<int32_t>(l);
            *dy = RoundHalf(l * Tan(180.0 - t));
        }
    } else if (theta <= 269) {
        if (t >= 180.0 + AtanDeg(m / l)) {
            *dx = -RoundHalf(m / Tan(t));
            *dy = -static_cast<int32_t>(m);
        } else {
            *dx = -static_cast<int32_t>(l);
            *dy = -RoundHalf(l * Tan(t));
        }
    } else if (theta == 270) {
        *dx = 0;
        *dy = -static_cast<int32_t>(m);
    } else {
        if (t < 270.0 + AtanDeg(l / m)) {
            *dx = RoundHalf(m * Tan(t - 90.0));
            *dy = -static_cast<int32_t>(m);
        } else {
            *dx = static_cast<int32_t>(l);
            *dy = -RoundHalf(l * Tan(180.0 - t));
        }
    }
}

}  // namespace

uint32_t gr_AddFont(const GR_FONT* font, unsigned index) {
    if (index >= GR_FONT_SLOTS) return GR_ERR_FONT_INDEX;
    gr_State().fonts[index] = font;
    return GR_OK;
}

uint32_t gr_SetFontType(GR_CONTEXT* ctx, unsigned index) {
    if (index >= GR_FONT_SLOTS) return GR_ERR_FONT_INDEX;
    ctx->fontType = static_cast<int32_t>(index);
    // The pointer is taken now: registering another font in this slot later does not change a
    // context that has already selected it.
    ctx->font = gr_State().fonts[index];
    return GR_OK;
}

uint32_t gr_SetFont(GR_CONTEXT* ctx, const GR_FONT* font) {
    // A font set directly also reports type 0, so fontType alone does not show that slot 0 is in
    // use.
    ctx->fontType = 0;
    ctx->font = font;
    return GR_OK;
}

int32_t gr_GetFontWidth(unsigned index) {
    const GR_FONT* font = FontIn(index);
    return font != nullptr ? font->maxWidth : 0;
}

int32_t gr_GetFontHeight(unsigned index) {
    const GR_FONT* font = FontIn(index);
    return font != nullptr ? font->height : 0;
}

int32_t gr_GetFontDescender(unsigned index) {
    const GR_FONT* font = FontIn(index);
    return font != nullptr ? font->descender : 0;
}

uint32_t gr_SetFontZoom(GR_CONTEXT* ctx, uint8_t zoomX, uint8_t zoomY) {
    // A zoom repeats each glyph pixel that many times. 0 is accepted on either axis and makes the
    // glyph store no pixels.
    ctx->fontZoomX = zoomX;
    ctx->fontZoomY = zoomY;
    return GR_OK;
}

uint32_t gr_SetFontDirection(GR_CONTEXT* ctx, uint8_t direction) {
    // Values above 3 are not refused: gf_PrintChar draws them upright but leaves the pen where it
    // is.
    ctx->fontDirection = direction;
    return GR_OK;
}

uint32_t gr_SetPrintingDirection(GR_CONTEXT* ctx, unsigned degrees) {
    if (degrees >= 360) return GR_ERR_DIRECTION;
    ctx->printingDirection = static_cast<int32_t>(degrees);
    return GR_OK;
}

uint32_t gf_PrintChar(GR_CONTEXT* ctx, uint8_t character) {
    const GR_FONT* font = ctx->font;
    if (font == nullptr) return GR_ERR_FONT_INDEX;
    const uint8_t* glyph = GlyphOf(font, character);
    if (glyph == nullptr) return GR_ERR_NO_GLYPH;
    int32_t w = glyph[0];
    // The limited width also sets the row stride and the advance, so the glyph's rows must be
    // packed for it: a width of 10 takes 2 bytes a row.
    if (w > font->maxWidth) w = font->maxWidth < 0 ? 0 : font->maxWidth;
    ctx->lastGlyphWidth = static_cast<uint8_t>(w);
    const int32_t rowBytes = (w + 7) / 8;
    const uint8_t* rows = glyph + 1;
    const int32_t zx = ctx->fontZoomX;
    const int32_t zy = ctx->fontZoomY;
    const int32_t height = font->height;
    const uint8_t direction = ctx->fontDirection;
    uint32_t status = GR_OK;
    // One pixel outside the clip area turns the result into GR_OUTSIDE while the rest is still
    // stored. Clear pixels count too, even when transparency leaves them unpainted; otherwise they
    // are painted in colour 0.
    auto store = [&](int32_t x, int32_t row, bool set) {
        if (!gf_InClip(ctx, x, row)) {
            status = GR_OUTSIDE;
            return;
        }
        if (set)
            gf_PutPixel(ctx, x, row);
        else if (ctx->transparency == 0)
            gf_PutPixelColor(ctx, x, row, 0);
    };
    auto bitAt = [&](int32_t j, int32_t i) {
        return ((rows[j * rowBytes + (i >> 3)] >> (i & 7)) & 1) != 0;
    };

    if (direction == 2 || direction == 3) {
        // Transparent text in colour 0 skips the turned loops altogether, so it also reports no
        // clipping; the pen still advances.
        const bool drawsNothing = ctx->color == 0 && ctx->transparency != 0;
        // Turning swaps the axes: glyph rows run along x and glyph columns along buffer rows, so
        // zy stretches x here. In direction 2 at zoom 1, the bit in row 2, column 3 lands at penX
        // - 2, penY - 3.
        const int32_t s = direction == 2 ? -1 : 1;
        for (int32_t l = 0; l < height && !drawsNothing; ++l)
            for (int32_t m = 0; m < w; ++m)
                for (int32_t k = 0; k < zx; ++k)
                    for (int32_t t = 0; t < zy; ++t)
                        store(ctx->penX + s * (l * zy + t), ctx->penY + s * (m * zx + k),
                              bitAt(l, m));
    } else {
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < zy; ++k)
                for (int32_t i = 0; i < w; ++i)
                    for (int32_t t = 0; t < zx; ++t)
                        store(ctx->penX + i * zx + t, ctx->penY - j * zy - k, bitAt(j, i));
    }

    const int32_t advance = w * zx;
    // The pen moves to where the ray leaves the zoomed glyph box. dy counts upwards while buffer
    // rows grow downwards, so it is subtracted.
    if (ctx->printingDirection != 0 && direction == 0) {
        int32_t dx = 0;
        int32_t dy = 0;
        RayStep(ctx->printingDirection, static_cast<double>(advance),
                static_cast<double>(height) * zy, &dx, &dy);
        ctx->penX += dx;
        ctx->penY -= dy;
    } else {
        switch (direction) {
            case 0:
                ctx->penX += advance;
                break;
            case 1:
                ctx->penY += height * zy;
                break;
            case 2:
                ctx->penY -= advance;
                break;
            case 3:
                ctx->penY += advance;
                break;
            default:
                break;
        }
    }
    return status;
}

uint32_t gr_PrintString(GR_CONTEXT* ctx, const char* text) {
    if (ctx->font == nullptr) return GR_ERR_FONT_INDEX;
    const size_t n = std::strlen(text);
    // Text heading leftwards is printed last character first, so it still reads from left to
    // right; the last character then sits at the starting pen.
    const bool backwards =
        ctx->fontDirection == 0 && ctx->printingDirection >= 90 && ctx->printingDirection <= 269;
    uint32_t status = GR_OK;
    for (size_t i = 0; i < n; ++i) {
        const char c = backwards ? text[n - 1 - i] : text[i];
        // Clipping does not stop the text, an error does, with the earlier glyphs drawn and the
        // pen after them. The result is the status of the last glyph tried, or GR_OK for an empty
        // text.
        status = gf_PrintChar(ctx, static_cast<uint8_t>(c));
        if (gr_IsError(status)) break;
    }
    return status;
}

uint32_t gr_StringPixelDim(GR_CONTEXT* ctx, const char* text, int32_t out[2]) {
    if (ctx->font == nullptr) return GR_ERR_FONT_INDEX;
    if (ctx->fontDirection != 0 || ctx->printingDirection != 0) return GR_ERR_DIRECTION;
    int64_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const uint8_t* glyph = GlyphOf(ctx->font, static_cast<uint8_t>(*p));
        if (glyph == nullptr) return GR_ERR_NO_GLYPH;
        width += glyph[0];
    }
    // Written only once every character has a glyph, so a failure leaves out untouched. Widths 5
    // and 6 at zoom 2 give 22.
    out[0] = static_cast<int32_t>(width * ctx->fontZoomX);
    out[1] = ctx->font->height * ctx->fontZoomY;
    return GR_OK;
}

// The font is a parameter, so a text can be measured in one that is not selected, but the zoom
// comes from the context. Unlike gr_StringPixelDim, this ignores both directions.
uint32_t gf_GetPStrLen(const GR_CONTEXT* ctx, const GR_FONT* font, const unsigned char* text,
                       int kind) {
    if (font == nullptr || text == nullptr) return 0xFFFFFFFFu;
    auto widthOf = [&](unsigned char c) -> uint32_t {
        const uint8_t* glyph = GlyphOf(font, c);
        return glyph != nullptr ? glyph[0] : 0u;
    };
    uint32_t width = 0;
    if (kind == 'L' || kind == 'l') {
        // The first byte is the count, 0 to 255, and the characters follow from index 1; a zero
        // among them does not end the text.
        const int n = text[0];
        for (int i = 1; i <= n; ++i) width += widthOf(text[i]);
    } else if (kind == 'S' || kind == 's') {
        for (const unsigned char* p = text; *p != 0; ++p) width += widthOf(*p);
    } else {
        return 0xFFFFFFFFu;
    }
    return width * ctx->fontZoomX;
}

uint32_t gr_GetPStrLen(GR_CONTEXT* ctx, const unsigned char* text, int kind) {
    return gf_GetPStrLen(ctx, ctx->font, text, kind);
}
