#pragma once
// Bitmap-font text of the raster library. A font's glyph block starts with a
// table of 32-bit little-endian byte offsets from the block start, indexed by
// (character - firstChar) mod 256; each glyph is one width byte followed by
// `height` rows of ceil(w / 8) bytes (w the width limited to maxWidth), bits
// least significant first, the bottom row first. Glyph row j is drawn j rows
// above the pen.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

inline constexpr int GR_FONT_SLOTS = 70;

struct GR_FONT {
    const uint8_t* data;  // the glyph block
    int32_t maxWidth;     // pixels
    int32_t height;       // pixels
    uint8_t firstChar;
    int32_t descender;
    // Entries of the offset table: characters whose index reaches it have no
    // glyph and are refused with GR_ERR_NO_GLYPH.
    int32_t glyphCount;
    // Describing the block; the drawing reads none of them.
    char name[24] = {};         // zero-terminated
    int32_t bytesPerGlyph = 0;  // one width byte and the rows
    int32_t bytesPerRow = 0;    // ceil(maxWidth / 8)
    uint8_t lastChar = 255;
};

// Index above 69: GR_ERR_FONT_INDEX and no change.
uint32_t gr_AddFont(const GR_FONT* font, unsigned index);
uint32_t gr_SetFontType(GR_CONTEXT* ctx, unsigned index);
uint32_t gr_SetFont(GR_CONTEXT* ctx, const GR_FONT* font);
// Metrics of the font in slot index; 0 for an index above 69 or an empty slot.
int32_t gr_GetFontWidth(unsigned index);
int32_t gr_GetFontHeight(unsigned index);
int32_t gr_GetFontDescender(unsigned index);
uint32_t gr_SetFontZoom(GR_CONTEXT* ctx, uint8_t zoomX, uint8_t zoomY);
// 0 upright, left to right; 1 upright, stacked downwards; 2 and 3 turned by
// a quarter turn, running up and down the buffer.
uint32_t gr_SetFontDirection(GR_CONTEXT* ctx, uint8_t direction);
// Degrees counter-clockwise in which upright text advances; 360 and more
// answer GR_ERR_DIRECTION.
uint32_t gr_SetPrintingDirection(GR_CONTEXT* ctx, unsigned degrees);

// Prints at the pen and advances it. With no font selected: GR_ERR_FONT_INDEX.
uint32_t gr_PrintString(GR_CONTEXT* ctx, const char* text);
uint32_t gf_PrintChar(GR_CONTEXT* ctx, uint8_t character);
// Width and height in pixels of upright, left-to-right text only.
uint32_t gr_StringPixelDim(GR_CONTEXT* ctx, const char* text, int32_t out[2]);
// Width of a text: kind 'L' (either case) a length-prefixed text, 'S' a
// zero-terminated one; 0xFFFFFFFF for another kind or no font. Characters
// without a glyph count 0.
uint32_t gr_GetPStrLen(GR_CONTEXT* ctx, const unsigned char* text, int kind);
uint32_t gf_GetPStrLen(const GR_CONTEXT* ctx, const GR_FONT* font, const unsigned char* text,
                       int kind);
