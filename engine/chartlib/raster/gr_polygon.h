#pragma once
// Polygon fill of the raster library: scan conversion with a global and an
// active edge table in fixed arrays, so filling allocates nothing. Edge x
// positions are 64-bit fixed point with 20 fractional bits and advance by
// their slope row by row; spans are filled between pairs of active edges
// (the even-odd rule) under a list of clip rectangles, solid or with the
// context's pattern.
//
// A polygon is built by gr_PolyFillStart, any number of
// gr_PolyFillAddVertices (each call one or more rings, the caller closing
// them) and one gr_PolyFillDraw, which empties the tables again.

#include <cstdint>

#include "engine/chartlib/raster/gr_context.h"

inline constexpr int GR_POLY_MAX_EDGES = 10000;

struct GR_POLY_CONTEXT {
    int32_t defaultWindow[4];  // left, bottom, right, top of the graphic context (public)
    GR_CONTEXT* context;
    int32_t window[4];     // left, bottom, right, top: the working window
    int32_t patternAtBox;  // anchor fill patterns at (boxLeft, boxTop) instead of the buffer corner
    int32_t boxLeft;
    int32_t boxTop;
    // Public rows; an edge covers rows edgeYMin .. edgeYMax - 1. The active
    // edge table lives at the front of the same arrays.
    int32_t edgeYMin[GR_POLY_MAX_EDGES];
    int32_t edgeYMax[GR_POLY_MAX_EDGES];
    int64_t edgeX[GR_POLY_MAX_EDGES];      // x at the current row, 20 fractional bits
    int64_t edgeSlope[GR_POLY_MAX_EDGES];  // x change per row, 20 fractional bits
    int32_t edgeCount;
    int32_t getIndex;  // next edge of the global table still to be activated
    int32_t activeCount;
    int32_t state;  // 0 box outside the context, 1 box inside, 2 box clipped, 3 no box
};

uint32_t gr_PolyFillInit(GR_POLY_CONTEXT* poly, GR_CONTEXT* ctx);
// box: left, bottom, right, top in public coordinates, or null for the whole
// context. GR_POLY_NOTHING when the box lies wholly beyond one edge.
uint32_t gr_PolyFillStart(GR_POLY_CONTEXT* poly, const int32_t box[4], int32_t resetWindow);
// count vertices as x, y pairs; the edges between consecutive vertices are
// added. GR_ERR_POLY_EDGES, adding nothing, when the table would pass 9999.
uint32_t gr_PolyFillAddVertices(GR_POLY_CONTEXT* poly, const int32_t* xy, int32_t count);
// rects: x0, y0, x1, y1 (public, inclusive). Fills every row that has
// active edges, including the rows of areas lying above a gap of empty rows.
uint32_t gr_PolyFillDraw(GR_POLY_CONTEXT* poly, const int32_t rects[][4], int32_t rectCount);
// Sorts the edge table by edgeYMin (the other arrays move along) and answers
// the smallest edgeYMin (0 for an empty table).
int32_t gr_SortGET(int32_t* edgeYMin, int32_t* edgeYMax, int64_t* edgeX, int64_t* edgeSlope,
                   int32_t count);
