#include "engine/chartlib/raster/gr_line.h"

#include <algorithm>

#include "engine/chartlib/raster/gr_line_styles.h"
#include "engine/chartlib/raster/gr_pattern.h"
#include "engine/chartlib/raster/gr_state_internal.h"

namespace {

inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// The colour repeated into every pixel of a word; in 1-bit buffers any
// non-zero colour sets every bit.
uint32_t Replicate(const GR_CONTEXT* ctx) {
    if (ctx->bppShift == 0) return ctx->color != 0 ? 0xFFFFFFFFu : 0u;
    uint32_t rep = ctx->color & ctx->pixelMask;
    for (int32_t bits = 1 << ctx->bppShift; bits < 32; bits *= 2) rep |= rep << bits;
    return rep;
}

inline void ApplyMasked(uint32_t* word, uint32_t rep, uint32_t mask, uint8_t mode) {
    switch (mode) {
        case GR_MODE_COPY:
            *word = (*word & ~mask) | (rep & mask);
            break;
        case GR_MODE_AND:
            *word &= rep | ~mask;
            break;
        case GR_MODE_OR:
            *word |= rep & mask;
            break;
        case GR_MODE_XOR:
            *word ^= rep & mask;
            break;
        default:
            break;
    }
}

// Coordinate a of the line through (a0, b0) with direction (da, db) where b
// equals edge, truncated toward zero. While every operand is a whole number
// that single precision holds exactly (below 2^24) this is the single
// precision formula lines have always been clipped with. Beyond that the
// float would miss by up to hundreds of pixels, so the crossing is the exact
// quotient in 128 bits (the products of 33-bit differences need 66).
inline int64_t Crossing(int64_t a0, int64_t b0, int64_t da, int64_t db, int64_t edge) {
    constexpr int64_t kExactInFloat = int64_t{1} << 24;
    const int64_t run = edge - b0;
    const auto small = [](int64_t v) { return v > -kExactInFloat && v < kExactInFloat; };
    if (small(a0) && small(b0) && small(da) && small(db) && small(run))
        return static_cast<int64_t>(static_cast<float>(a0) +
                                    (static_cast<float>(da) / static_cast<float>(db)) *
                                        static_cast<float>(run));
    const __int128 scaled = static_cast<__int128>(a0) * db + static_cast<__int128>(da) * run;
    return static_cast<int64_t>(scaled / db);
}

// True when the ends are at most one pixel apart each way; the differences
// of far-apart 32-bit coordinates need 33 bits.
inline bool WithinOnePixel(int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dr = static_cast<int64_t>(r1) - r0;
    return dx >= -1 && dx <= 1 && dr >= -1 && dr <= 1;
}

constexpr int32_t kMaxCachedRadius = 63;

// The half-width of each row of the round brush's disc (row offset 0..r):
// the union of the spans gf_PutRoundBrushPixel stores there, all centred.
void DiscHalfWidths(int32_t r, int32_t* hw) {
    for (int32_t i = 0; i <= r; ++i) hw[i] = -1;
    hw[r] = std::max(hw[r], 0);
    hw[0] = r;
    int32_t y = r;
    int32_t d = 1 - r;
    for (int32_t xs = 1; xs - 1 < y; ++xs) {
        const bool wasNegative = d < 0;
        if (!wasNegative) --y;
        if (y >= 0 && y <= r) hw[y] = std::max(hw[y], xs);
        if (xs <= r) hw[xs] = std::max(hw[xs], y);
        d += wasNegative ? 2 * xs + 1 : 2 * (xs - y) + 1;
    }
}

// True when a disc of the radius about (x, row) may reach the clip area.
inline bool NearClip(const GR_CONTEXT* ctx, int32_t x, int32_t row, int64_t radius) {
    return x >= ctx->clipXMin - radius && x <= ctx->clipXMax + radius &&
           row >= ctx->clipYMin - radius && row <= ctx->clipYMax + radius;
}

// The steps first .. last - 1 of the walk from (x0, r0) to (x1, r1) whose
// discs of the radius may reach the clip area along the major axis; the
// discs of the others store nothing, however far off the line starts.
void StepsNearClip(const GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                   int64_t radius, int64_t* first, int64_t* last) {
    const int64_t dx = static_cast<int64_t>(x1) - x0;
    const int64_t dy = static_cast<int64_t>(r1) - r0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t start = xMajor ? x0 : r0;
    const int64_t low = (xMajor ? ctx->clipXMin : ctx->clipYMin) - radius;
    const int64_t high = (xMajor ? ctx->clipXMax : ctx->clipYMax) + radius;
    if ((xMajor ? dx : dy) >= 0) {
        *first = low - start;
        *last = high - start + 1;
    } else {
        *first = start - high;
        *last = start - low + 1;
    }
}

// The union of the discs of the radius about the pixels first .. last - 1
// of the walk, one span a row. The walk moves on one row at a time, so the
// pixels whose discs reach a row are consecutive, and their spans (every
// half-width at least 0, centres at most a column apart) overlap: a row's
// union is one span, and it is final once the walk is more than the radius
// past the row. The pending rows wait in a ring of 2 * radius + 1 slots.
void DrawDiscUnion(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1, int32_t radius,
                   int64_t first, int64_t last) {
    int32_t halfWidth[kMaxCachedRadius + 1];
    DiscHalfWidths(radius, halfWidth);
    const int32_t slots = 2 * radius + 1;
    int64_t low[2 * kMaxCachedRadius + 1];
    int64_t high[2 * kMaxCachedRadius + 1];
    std::fill(low, low + slots, INT64_MAX);
    std::fill(high, high + slots, INT64_MIN);
    const int32_t sy = r1 < r0 ? -1 : 1;

    // The current run: the walk's pixels on one row, the run-th row of the
    // walk; `base` is the slot of the row `radius` before it.
    bool started = false;
    int64_t firstRow = 0;
    int64_t run = 0;
    int32_t runRow = 0;
    int64_t runLeft = 0;
    int64_t runRight = 0;
    int32_t base = 0;
    const auto flush = [&](int32_t slot, int64_t rowIndex) {
        const int64_t row = firstRow + sy * rowIndex;
        if (row >= ctx->clipYMin && row <= ctx->clipYMax) {
            const int64_t a = std::max<int64_t>(low[slot], ctx->clipXMin);
            const int64_t b = std::min<int64_t>(high[slot], ctx->clipXMax);
            if (a <= b)
                gf_HorLine(ctx, static_cast<int32_t>(a), static_cast<int32_t>(row),
                           static_cast<int32_t>(b - a + 1));
        }
        low[slot] = INT64_MAX;
        high[slot] = INT64_MIN;
    };
    const auto closeRun = [&] {
        for (int32_t e = -radius; e <= radius; ++e) {
            int32_t slot = base + e + radius;
            if (slot >= slots) slot -= slots;
            const int32_t hw = halfWidth[e < 0 ? -e : e];
            low[slot] = std::min(low[slot], runLeft - hw);
            high[slot] = std::max(high[slot], runRight + hw);
        }
        flush(base, run - radius);
        if (++base == slots) base = 0;
    };
    gf_WalkLineSteps(x0, r0, x1, r1, first, last, [&](int32_t x, int32_t r) {
        if (started && r == runRow) {
            runLeft = std::min<int64_t>(runLeft, x);
            runRight = std::max<int64_t>(runRight, x);
            return;
        }
        if (started) {
            closeRun();
            ++run;
        } else {
            started = true;
            firstRow = r;
        }
        runRow = r;
        runLeft = x;
        runRight = x;
    });
    if (!started) return;
    closeRun();
    for (int32_t j = 0; j < 2 * radius; ++j) {
        const int32_t slot = base + j < slots ? base + j : base + j - slots;
        flush(slot, run - radius + 1 + j);
    }
}

// Clips the line unless the caller vouched for it (clip 0) and both ends
// really lie inside; *clipped and *startMoved as gf_ClipLine reports them.
uint32_t ClipUnlessInside(const GR_CONTEXT* ctx, int32_t clip, int32_t* x0, int32_t* r0,
                          int32_t* x1, int32_t* r1, int32_t* clipped, int32_t* startMoved) {
    if (clip == 0 && !(gf_InClip(ctx, *x0, *r0) && gf_InClip(ctx, *x1, *r1))) clip = 1;
    *clipped = 0;
    *startMoved = 0;
    if (clip == 0) return GR_OK;
    return gf_ClipLine(ctx, x0, r0, x1, r1, clipped, startMoved);
}

// gf_WalkLine leaving out the first pixel when clipping moved the start: the
// walk then begins at the line's own end point, which a line never stores.
template <typename Visit>
void WalkAfterClip(int32_t x0, int32_t r0, int32_t x1, int32_t r1, int32_t startMoved,
                   Visit&& visit) {
    bool first = true;
    gf_WalkLine(x0, r0, x1, r1, [&](int32_t x, int32_t r) {
        if (!(first && startMoved != 0)) visit(x, r);
        first = false;
    });
}

}  // namespace

bool gf_BeyondOneEdge(const GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    return (x0 < ctx->clipXMin && x1 < ctx->clipXMin) ||
           (x0 > ctx->clipXMax && x1 > ctx->clipXMax) ||
           (r0 < ctx->clipYMin && r1 < ctx->clipYMin) || (r0 > ctx->clipYMax && r1 > ctx->clipYMax);
}

uint32_t gf_ClipLine(const GR_CONTEXT* ctx, int32_t* x0, int32_t* r0, int32_t* x1, int32_t* r1,
                     int32_t* clipped, int32_t* startMoved) {
    const bool in0 = gf_InClip(ctx, *x0, *r0);
    const bool in1 = gf_InClip(ctx, *x1, *r1);
    *clipped = 0;
    *startMoved = 0;
    if (in0 && in1) return GR_OK;
    *clipped = 1;
    const int64_t dx = static_cast<int64_t>(*x1) - *x0;
    const int64_t dy = static_cast<int64_t>(*r1) - *r0;
    // The line's crossing with an edge row or column, in (cx, cr); true when
    // it lies on the border of the clip area (and so fits 32 bits).
    int32_t cx = 0;
    int32_t cr = 0;
    const auto crossRow = [&](int32_t edge) {
        const int64_t x = Crossing(*x0, *r0, dx, dy, edge);
        if (x < ctx->clipXMin || x > ctx->clipXMax) return false;
        cx = static_cast<int32_t>(x);
        cr = edge;
        return true;
    };
    const auto crossColumn = [&](int32_t edge) {
        const int64_t r = Crossing(*r0, *x0, dy, dx, edge);
        if (r < ctx->clipYMin || r > ctx->clipYMax) return false;
        cx = edge;
        cr = static_cast<int32_t>(r);
        return true;
    };
    if (!in0 && !in1) {
        if (gf_BeyondOneEdge(ctx, *x0, *r0, *x1, *r1)) return GR_OUTSIDE;
        if (dx == 0) {
            *r0 = ctx->clipYMin;
            *r1 = ctx->clipYMax;
            return GR_OK;
        }
        if (dy == 0) {
            *x0 = ctx->clipXMin;
            *x1 = ctx->clipXMax;
            return GR_OK;
        }
        int32_t px[4];
        int32_t pr[4];
        int kept = 0;
        for (const int32_t edge : {ctx->clipYMin, ctx->clipYMax}) {
            if (crossRow(edge)) {
                px[kept] = cx;
                pr[kept++] = cr;
            }
        }
        for (const int32_t edge : {ctx->clipXMin, ctx->clipXMax}) {
            if (crossColumn(edge)) {
                px[kept] = cx;
                pr[kept++] = cr;
            }
        }
        if (kept < 2) return GR_OUTSIDE;
        *x0 = px[0];
        *r0 = pr[0];
        *x1 = px[1];
        *r1 = pr[1];
        return GR_OK;
    }
    const int32_t outX = in0 ? *x1 : *x0;
    const int32_t outR = in0 ? *r1 : *r0;
    const int32_t inX = in0 ? *x0 : *x1;
    const int32_t inR = in0 ? *r0 : *r1;
    const bool found = (outR < ctx->clipYMin && crossRow(ctx->clipYMin)) ||
                       (outR > ctx->clipYMax && crossRow(ctx->clipYMax)) ||
                       (outX < ctx->clipXMin && crossColumn(ctx->clipXMin)) ||
                       (outX > ctx->clipXMax && crossColumn(ctx->clipXMax));
    if (!found) return GR_OUTSIDE;
    *startMoved = in0 ? 0 : 1;
    *x0 = inX;
    *r0 = inR;
    *x1 = cx;
    *r1 = cr;
    return GR_OK;
}

void gf_HorLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n) {
    if (n == 0) return;
    const int32_t a = n > 0 ? x : x + n + 1;
    const int32_t b = n > 0 ? x + n - 1 : x;
    const uint32_t rep = Replicate(ctx);
    const int32_t ppw = ctx->pixelsPerWord;
    const int32_t shift = ctx->bppShift;
    uint32_t* words = ctx->buffer + static_cast<int64_t>(row) * ctx->wordsPerRow;
    const int32_t wa = a / ppw;
    const int32_t wb = b / ppw;
    const uint32_t firstMask = ~0u << ((a % ppw) << shift);
    const int32_t endBits = ((b % ppw) + 1) << shift;
    const uint32_t lastMask = endBits >= 32 ? ~0u : ((1u << endBits) - 1u);
    if (wa == wb) {
        ApplyMasked(&words[wa], rep, firstMask & lastMask, ctx->gMode);
        return;
    }
    ApplyMasked(&words[wa], rep, firstMask, ctx->gMode);
    // Whole words of a copy take the colour as they are: one fill, not a
    // mode switch a word (canvases are cleared this way).
    if (ctx->gMode == GR_MODE_COPY) {
        std::fill(words + wa + 1, words + wb, rep);
    } else {
        for (int32_t w = wa + 1; w < wb; ++w) ApplyMasked(&words[w], rep, ~0u, ctx->gMode);
    }
    ApplyMasked(&words[wb], rep, lastMask, ctx->gMode);
}

void gf_VertLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t n) {
    if (n == 0) return;
    const int32_t first = n > 0 ? row : row + n + 1;
    const int32_t count = Abs(n);
    for (int32_t i = 0; i < count; ++i) gf_PutPixel(ctx, x, first + i);
}

void gf_ClippedSpan(GR_CONTEXT* ctx, int32_t x0, int32_t x1, int32_t row) {
    if (row < ctx->clipYMin || row > ctx->clipYMax) return;
    const int32_t a = std::max(std::min(x0, x1), ctx->clipXMin);
    const int32_t b = std::min(std::max(x0, x1), ctx->clipXMax);
    if (a <= b) gf_HorLine(ctx, a, row, b - a + 1);
}

void gf_PutBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row) {
    const int32_t r = ctx->penSize - 1;
    for (int32_t dr = -r; dr <= r; ++dr)
        for (int32_t dx = -r; dx <= r; ++dx)
            if (gf_InClip(ctx, x + dx, row + dr)) gf_PutPixel(ctx, x + dx, row + dr);
}

void gf_PutRoundBrushPixel(GR_CONTEXT* ctx, int32_t x, int32_t row) {
    const int32_t r = ctx->penSize - 1;
    if (gf_InClip(ctx, x, row + r)) gf_PutPixel(ctx, x, row + r);
    if (gf_InClip(ctx, x, row - r)) gf_PutPixel(ctx, x, row - r);
    gf_ClippedSpan(ctx, x - r, x + r, row);
    // Midpoint circle: each step gives the spans of two octant pairs.
    int32_t y = r;
    int32_t d = 1 - r;
    for (int32_t xs = 1; xs - 1 < y; ++xs) {
        const bool wasNegative = d < 0;
        if (!wasNegative) --y;
        gf_ClippedSpan(ctx, x - xs, x + xs, row + y);
        gf_ClippedSpan(ctx, x - xs, x + xs, row - y);
        gf_ClippedSpan(ctx, x - y, x + y, row + xs);
        gf_ClippedSpan(ctx, x - y, x + y, row - xs);
        d += wasNegative ? 2 * xs + 1 : 2 * (xs - y) + 1;
    }
}

uint32_t gf_DrawSolidLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                          int32_t clip) {
    if (WithinOnePixel(x0, r0, x1, r1)) {
        if (!gf_InClip(ctx, x0, r0)) return GR_OUTSIDE;
        gf_PutPixel(ctx, x0, r0);
        return GR_OK;
    }
    int32_t clipped = 0;
    int32_t startMoved = 0;
    const uint32_t status = ClipUnlessInside(ctx, clip, &x0, &r0, &x1, &r1, &clipped, &startMoved);
    if (status != GR_OK) return status;
    if (startMoved == 0 && r0 == r1) {
        gf_HorLine(ctx, x0, r0, x1 - x0);
    } else if (startMoved == 0 && x0 == x1) {
        gf_VertLine(ctx, x0, r0, r1 - r0);
    } else {
        WalkAfterClip(x0, r0, x1, r1, startMoved,
                      [&](int32_t x, int32_t r) { gf_PutPixel(ctx, x, r); });
    }
    if (clipped != 0) gf_PutPixel(ctx, x1, r1);
    return GR_OK;
}

uint32_t gf_DrawPttrnLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1,
                          int32_t clip) {
    if (ctx->patternType == 0 && ctx->patternIndex >= 249) {
        const int32_t starSpacing = 2 * ctx->penSize + 2;
        switch (ctx->patternIndex) {
            case 249:
                return gf_DrawTLine(ctx, x0, r0, x1, r1, 1, 1);
            case 250:
                return gf_DrawSpacedBrushLine(ctx, x0, r0, x1, r1, 5, gf_PutCuspBrushPixel);
            case 251:
                return gf_DrawSpacedBrushLine(ctx, x0, r0, x1, r1, starSpacing,
                                              gf_PutStarBrushPixel);
            case 252:
                return gf_DrawSpacedBrushLine(ctx, x0, r0, x1, r1, starSpacing,
                                              gf_PutRoundBrushStamp);
            case 253:
                return gf_DrawCrossLine(ctx, x0, r0, x1, r1, 1);
            case 254:
                return gf_DrawCrossLine(ctx, x0, r0, x1, r1, 0);
            default:
                return gf_DrawUndulatedLine(ctx, x0, r0, x1, r1);
        }
    }
    // Monochrome buffers draw pattern lines in colour 0.
    const uint32_t color = ctx->bppShift == 0 ? 0u : ctx->color;
    if (WithinOnePixel(x0, r0, x1, r1)) {
        if (!gf_InClip(ctx, x0, r0) || !gf_CheckPattern(ctx)) return GR_OUTSIDE;
        gf_PutPixelColor(ctx, x0, r0, color);
        return GR_OK;
    }
    int32_t clipped = 0;
    int32_t startMoved = 0;
    const uint32_t status = ClipUnlessInside(ctx, clip, &x0, &r0, &x1, &r1, &clipped, &startMoved);
    if (status != GR_OK) return status;
    const int32_t patternBytes = gr_State().patterns[ctx->patternType].bytes;
    WalkAfterClip(x0, r0, x1, r1, startMoved, [&](int32_t x, int32_t r) {
        if (gf_CheckPattern(ctx, patternBytes)) gf_PutPixelColor(ctx, x, r, color);
    });
    if (clipped != 0) gf_PutPixelColor(ctx, x1, r1, color);
    return GR_OK;
}

uint32_t gf_DrawBrushLine(GR_CONTEXT* ctx, int32_t x0, int32_t r0, int32_t x1, int32_t r1) {
    if (gf_BeyondOneEdge(ctx, x0, r0, x1, r1)) return GR_OUTSIDE;
    if (WithinOnePixel(x0, r0, x1, r1)) {
        if (!gf_InClip(ctx, x0, r0)) return GR_OUTSIDE;
        gf_PutRoundBrushPixel(ctx, x0, r0);
        return GR_OK;
    }
    const int32_t radius = ctx->penSize - 1;
    int64_t first = 0;
    int64_t last = 0;
    StepsNearClip(ctx, x0, r0, x1, r1, radius, &first, &last);
    // Copy, and, or: storing a pixel twice changes nothing, so the discs are
    // stored as their union, one span a row. Exclusive-or keeps the
    // overlaps, which it would otherwise undo.
    if (ctx->gMode != GR_MODE_XOR && radius >= 0 && radius <= kMaxCachedRadius) {
        DrawDiscUnion(ctx, x0, r0, x1, r1, radius, first, last);
        return GR_OK;
    }
    gf_WalkLineSteps(x0, r0, x1, r1, first, last, [&](int32_t x, int32_t r) {
        if (NearClip(ctx, x, r, radius)) gf_PutRoundBrushPixel(ctx, x, r);
    });
    return GR_OK;
}

uint32_t gf_DrawAbsLine(GR_CONTEXT* ctx, int32_t x, int32_t row, int32_t clip) {
    const int32_t x0 = ctx->penX;
    const int32_t r0 = ctx->penY;
    ctx->penX = x;
    ctx->penY = row;
    if (ctx->patternStatus != 0) return gf_DrawPttrnLine(ctx, x0, r0, x, row, clip);
    if (ctx->drawingTool == GR_TOOL_BRUSH && ctx->penSize > 1)
        return gf_DrawBrushLine(ctx, x0, r0, x, row);
    return gf_DrawSolidLine(ctx, x0, r0, x, row, clip);
}

uint32_t gf_DrawRelLine(GR_CONTEXT* ctx, int32_t dx, int32_t drow, int32_t clip) {
    // An end beyond 32 bits is held at their limit rather than wrapped round.
    const auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
    };
    return gf_DrawAbsLine(ctx, add(ctx->penX, dx), add(ctx->penY, drow), clip);
}

uint32_t gr_DrawAbsLine(GR_CONTEXT* ctx, int32_t x, int32_t y) {
    return gf_DrawAbsLine(ctx, x, gf_RowOfY(ctx, y), 1);
}

uint32_t gr_ClipAndDrawAbsLine(GR_CONTEXT* ctx, int32_t x, int32_t y, int32_t clip) {
    return gf_DrawAbsLine(ctx, x, gf_RowOfY(ctx, y), clip);
}
