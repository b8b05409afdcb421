#pragma once
// Pattern slots and the pattern state of a graphic context. A slot holds
// either a set of line patterns of `bytes` bytes each (chosen by the pattern
// index) or one fill pattern of `rowCount` rows of bytes / rowCount bytes.
// Line patterns are read bit by bit, least significant bit first; the phase
// (byte and bit) lives in the context so a dash runs on from one segment of
// a polyline to the next until a setter, an arc or gr_ResetPattern resets it.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

inline constexpr int GR_PATTERN_SLOTS = 50;

struct GR_PATTERN_INFO {
    const uint8_t* data;
    int32_t width;         // pixels of one pattern row
    int32_t rowCount;      // rows of a fill pattern
    int32_t bytes;         // bytes of one pattern (a whole fill pattern, or one line pattern)
    uint8_t bitsPerPixel;  // 1 monochrome; 2, 4 or 8 palette indices
    // Derived by gr_InitPattern.
    uint8_t pixelsPerByte;
    uint8_t pixelShift;
    uint8_t pixelBits;
};

// Slot numbers of 50 and above answer GR_ERR_PATTERN_INDEX and change nothing.
uint32_t gr_InitPattern(const GR_PATTERN_INFO* info, unsigned index);
uint32_t gr_SetPatternType(GR_CONTEXT* ctx, unsigned type);
uint32_t gr_SetPatternIndex(GR_CONTEXT* ctx, uint8_t index);
uint32_t gr_SetPatternStatus(GR_CONTEXT* ctx, int32_t status);
uint32_t gr_SetPatternZoom(GR_CONTEXT* ctx, uint8_t zoom, uint8_t zoom2);
uint32_t gr_ResetPattern(GR_CONTEXT* ctx);

// Phase and zoom counter back to 0.
void gf_ResetPattern(GR_CONTEXT* ctx);
// Steps the pattern for one candidate pixel; true when it is to be drawn.
// With the pattern off every pixel is drawn.
bool gf_CheckPattern(GR_CONTEXT* ctx);
// The same with the length in bytes of the context's pattern slot, which a
// line looks up once for all its pixels.
bool gf_CheckPattern(GR_CONTEXT* ctx, int32_t patternBytes);

// Fill-pattern spans of n > 0 pixels from column x in buffer row `row`,
// anchored at the pen. The monochrome span stores the context colour where
// the pattern bit is set; the coloured span stores the bitmap-palette colour
// of each pattern pixel unless it equals the context colour. No clipping.
void gf_PttrnMonoHorLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n);
void gf_PttrnColorHorLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n);
// The span the context's pattern asks for: monochrome or coloured by the
// slot's depth, solid when the pattern is off.
void gf_FillSpan(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n);
