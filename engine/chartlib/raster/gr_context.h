#pragma once
// The raster graphic context: a small procedural drawing library that paints
// into a caller-supplied memory bitmap of packed pixels. The `gr_` functions
// take public coordinates (x from the left, y upwards from the last row of the
// buffer); the `gf_` primitives, the pen and the clip area work in buffer rows
// (row 0 is the first row in memory), so buffer row = height - 1 - y.
//
// A pixel x of a row lives in word x / pixelsPerWord at bit position
// (x mod pixelsPerWord) * bitsPerPixel: the leftmost pixel takes the least
// significant bits, so on a little-endian machine an 8-, 16- or 32-bit buffer
// is an ordinary array of pixels. Colours are raw pixel values of the
// buffer's depth; nothing is converted while drawing.
//
// Every gr_ function answers an unsigned 32-bit code; a code whose top four
// bits are not all zero is a success. The library takes no locks: a context
// and its buffer belong to one drawing at a time, and the process-wide slots
// (pixel ratio, bitmaps, patterns, fonts) must not be changed while another
// thread draws with them.

#include <cstdint>

struct GR_FONT;

inline constexpr uint32_t GR_OK = 0x80000000u;
inline constexpr uint32_t GR_OUTSIDE = 0x10000401u;  // (part of) the request was clipped
inline constexpr uint32_t GR_WARN_XOR_BRUSH =
    0x10000404u;  // exclusive-or stored with the brush tool
inline constexpr uint32_t GR_WARN_BRUSH_XOR = 0x10000405u;  // brush stored with exclusive-or mode
inline constexpr uint32_t GR_POLY_NOTHING = 0x10000407u;    // nothing to fill, or box outside
inline constexpr uint32_t GR_ERR_NO_BITMAP = 1025;          // empty bitmap slot, or no palette
inline constexpr uint32_t GR_ERR_FONT_INDEX = 1028;         // font index above 69, or no font
inline constexpr uint32_t GR_ERR_BITMAP_INDEX = 1029;       // bitmap index above 99
inline constexpr uint32_t GR_ERR_PATTERN_INDEX = 1030;      // pattern slot above 49
inline constexpr uint32_t GR_ERR_NO_GLYPH = 1031;  // character beyond the font's glyph table
inline constexpr uint32_t GR_ERR_RATIO_A = 1043;
inline constexpr uint32_t GR_ERR_RATIO_B = 1044;
inline constexpr uint32_t GR_ERR_PIXEL_SIZE = 1049;
inline constexpr uint32_t GR_ERR_ARROW_TYPE = 1050;
inline constexpr uint32_t GR_ERR_ARROW_WIDTH = 1051;
inline constexpr uint32_t GR_ERR_ARROW_LENGTH = 1052;
inline constexpr uint32_t GR_ERR_DIRECTION = 1053;
inline constexpr uint32_t GR_ERR_POLY_EDGES = 1054;
inline constexpr uint32_t GR_ERR_BITMAP_DEPTH = 1058;
inline constexpr uint32_t GR_ERR_PALETTE_SIZE = 1059;

inline constexpr bool gr_IsError(uint32_t code) { return (code & 0xF0000000u) == 0; }

// Drawing modes (gMode); any other value makes the pixel writers do nothing.
inline constexpr uint8_t GR_MODE_COPY = 0;
inline constexpr uint8_t GR_MODE_AND = 8;
inline constexpr uint8_t GR_MODE_OR = 16;
inline constexpr uint8_t GR_MODE_XOR = 24;

inline constexpr int32_t GR_TOOL_PEN = 0;
inline constexpr int32_t GR_TOOL_BRUSH = 1;

struct GR_SIZE {
    int32_t width;
    int32_t height;
};

struct GR_CONTEXT {
    uint32_t* buffer;
    int32_t bufferBytes;
    int32_t penX;  // column
    int32_t penY;  // buffer row
    uint8_t gMode;
    uint32_t color;
    int32_t pixelsPerWord;
    int32_t bppShift;  // log2 of bits per pixel
    uint32_t pixelMask;
    int32_t bitsPerPixel;
    int32_t width;
    int32_t height;
    int32_t wordsPerRow;
    int32_t rows;
    // Inclusive clip area in columns and buffer rows.
    int32_t clipXMin;
    int32_t clipYMin;
    int32_t clipXMax;
    int32_t clipYMax;
    // Text.
    int32_t fontType;
    const GR_FONT* font;
    uint8_t fontDirection;
    uint8_t fontZoomX;
    uint8_t fontZoomY;
    uint8_t lastGlyphWidth;
    // Bitmaps.
    uint8_t bitmapIndex;
    uint8_t bitmapSubImage;
    const uint8_t* bitmapData;
    uint8_t bitmapDirection;
    uint8_t bitmapZoomX;
    uint8_t bitmapZoomY;
    uint32_t transparentColor;
    // Patterns and line styles.
    int32_t patternStatus;
    uint8_t patternType;
    uint8_t patternIndex;
    const uint8_t* patternData;
    uint8_t patternByte;
    uint8_t patternBit;
    uint8_t patternZoom;
    uint8_t patternZoom2;
    uint8_t patternZoomCount;
    int32_t tLineDx;
    int32_t tLineDy;
    int32_t stampCount;
    int32_t stampSide;
    int32_t videoGraphMode;
    int32_t transparency;
    int32_t penSize;  // brush half-size plus one
    int32_t drawingTool;
    int32_t printingDirection;  // degrees 0..359
    const uint32_t* bitmapPalette;
    int32_t bitmapPaletteSize;
};

// Set-up and state.
uint32_t gr_InitGC(GR_CONTEXT* ctx, GR_SIZE size, void* buffer, unsigned bitsPerPixel);
int gr_MemAmount(int width, int height, int pixelsPerWord);
uint32_t gr_SetColor(GR_CONTEXT* ctx, uint32_t color);
uint32_t gr_GetColor(const GR_CONTEXT* ctx);
uint32_t gr_SetGMode(GR_CONTEXT* ctx, uint8_t mode);
uint32_t gr_SetDrawingTool(GR_CONTEXT* ctx, int32_t tool);
uint32_t gr_SetPixelSize(GR_CONTEXT* ctx, int32_t size);
uint32_t gr_SetTranspAttr(GR_CONTEXT* ctx, int32_t flag, uint32_t color);
uint32_t gr_SetVideoGraphMode(GR_CONTEXT* ctx);
uint32_t gr_ResetVideoGraphMode(GR_CONTEXT* ctx);
uint32_t gr_SetBitmapPalette(GR_CONTEXT* ctx, const uint32_t* palette, int32_t count);
uint32_t gr_SetPaletteEntry();
void* gr_GetVideoBufferAddress();
uint32_t gr_SetClipArea(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h);
uint32_t gr_SetAbsPenPos(GR_CONTEXT* ctx, int32_t x, int32_t y);
uint32_t gr_GetLogicPosition(const GR_CONTEXT* ctx, int32_t out[2]);
uint32_t gr_SetPixel(GR_CONTEXT* ctx, int32_t x, int32_t y);
// The width-to-height ratio a:b of a pixel, for which gr_DrawArc compensates:
// wider pixels (b < a) shrink its x offsets, taller ones its row offsets, by
// v - (v >> r), r = round(|log2(1 - short / long)|). Equal sides, or an r of
// 0, draw square. A zero side is refused and changes nothing.
uint32_t gr_SetPixelRatio(unsigned a, unsigned b);

// The buffer row of public y, height - 1 - y, held to 32 bits: only a y
// within height of -2^31 gives a row beyond them, and it becomes the largest
// row instead of wrapping round to the far side.
inline int32_t gf_RowOfY(const GR_CONTEXT* ctx, int32_t y) {
    const int64_t row = static_cast<int64_t>(ctx->height) - 1 - y;
    return row > INT32_MAX ? INT32_MAX : static_cast<int32_t>(row);
}

// Pixel primitives (buffer rows). None checks the clip area: callers test
// every pixel with gf_InClip first.
inline bool gf_InClip(const GR_CONTEXT* ctx, int32_t x, int32_t row) {
    return x >= ctx->clipXMin && x <= ctx->clipXMax && row >= ctx->clipYMin && row <= ctx->clipYMax;
}
void gf_SetBit(uint32_t* word, int32_t bitPosition, uint32_t value, uint8_t mode,
               uint32_t pixelMask);
void gf_PutPixel(GR_CONTEXT* ctx, int32_t x, int32_t row);
// Stores the given colour instead of the context colour (bitmaps, palettes).
void gf_PutPixelColor(GR_CONTEXT* ctx, int32_t x, int32_t row, uint32_t color);
uint32_t gf_GetPixel(const GR_CONTEXT* ctx, int32_t x, int32_t row);

// The rectangle of gr_SetClipArea and the rectangle functions: a positive
// width extends rightwards from x, a negative one leftwards; a positive
// height extends upwards from y, a negative one downwards. Gives the
// unclamped columns and buffer rows.
void gf_AreaToRows(const GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* left,
                   int32_t* top, int32_t* right, int32_t* bottom);
