#include "engine/chartlib/raster/gr_polygon.h"

#include <algorithm>
#include <utility>

#include "engine/chartlib/raster/gr_pattern.h"

namespace {

constexpr int kFractionBits = 20;
constexpr int64_t kOne = int64_t{1} << kFractionBits;
constexpr int64_t kHalf = int64_t{1} << (kFractionBits - 1);
// Rows an edge may start below the window and still be stepped up to it.
constexpr int64_t kSteppedRows = int64_t{1} << 16;

// A rectangle coordinate brought to at most one beyond the side of the
// context: the clip area it gives is the same, and the width and height
// formed from it fit 32 bits.
int32_t NearContext(int32_t v, int32_t size) { return std::clamp(v, -1, size); }

struct EdgeArrays {
    int32_t* yMin;
    int32_t* yMax;
    int64_t* x;
    int64_t* slope;

    void Swap(int32_t a, int32_t b) const {
        std::swap(yMin[a], yMin[b]);
        std::swap(yMax[a], yMax[b]);
        std::swap(x[a], x[b]);
        std::swap(slope[a], slope[b]);
    }
};

// Heap sort of the first n edges by key(i) ascending; no allocation.
template <typename Key>
void HeapSort(const EdgeArrays& e, int32_t n, Key key) {
    auto siftDown = [&](int32_t root, int32_t end) {
        while (2 * root + 1 < end) {
            int32_t child = 2 * root + 1;
            if (child + 1 < end && key(child) < key(child + 1)) ++child;
            if (!(key(root) < key(child))) return;
            e.Swap(root, child);
            root = child;
        }
    };
    for (int32_t start = n / 2 - 1; start >= 0; --start) siftDown(start, n);
    for (int32_t end = n - 1; end > 0; --end) {
        e.Swap(0, end);
        siftDown(0, end);
    }
}

// Insertion sort of the first n edges by x. The active table keeps its
// order from row to row but where edges cross, so this is near linear where
// a heap sort would reorder everything each row; equal keys give the same
// spans in either order.
void SortByX(const EdgeArrays& e, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        const int32_t yMin = e.yMin[i];
        const int32_t yMax = e.yMax[i];
        const int64_t x = e.x[i];
        const int64_t slope = e.slope[i];
        int32_t j = i - 1;
        while (j >= 0 && e.x[j] > x) {
            e.yMin[j + 1] = e.yMin[j];
            e.yMax[j + 1] = e.yMax[j];
            e.x[j + 1] = e.x[j];
            e.slope[j + 1] = e.slope[j];
            --j;
        }
        e.yMin[j + 1] = yMin;
        e.yMax[j + 1] = yMax;
        e.x[j + 1] = x;
        e.slope[j + 1] = slope;
    }
}

void MoveEdge(const EdgeArrays& e, int32_t from, int32_t to) {
    e.yMin[to] = e.yMin[from];
    e.yMax[to] = e.yMax[from];
    e.x[to] = e.x[from];
    e.slope[to] = e.slope[from];
}

}  // namespace

int32_t gr_SortGET(int32_t* edgeYMin, int32_t* edgeYMax, int64_t* edgeX, int64_t* edgeSlope,
                   int32_t count) {
    if (count <= 0) return 0;
    const EdgeArrays e{edgeYMin, edgeYMax, edgeX, edgeSlope};
    HeapSort(e, count, [&](int32_t i) { return edgeYMin[i]; });
    return edgeYMin[0];
}

uint32_t gr_PolyFillInit(GR_POLY_CONTEXT* poly, GR_CONTEXT* ctx) {
    poly->context = ctx;
    poly->defaultWindow[0] = 0;
    poly->defaultWindow[1] = 0;
    poly->defaultWindow[2] = ctx->width - 1;
    poly->defaultWindow[3] = ctx->height - 1;
    std::fill(poly->window, poly->window + 4, -1);
    poly->patternAtBox = 0;
    poly->boxLeft = 0;
    poly->boxTop = 0;
    poly->edgeCount = 0;
    poly->getIndex = 0;
    poly->activeCount = 0;
    poly->state = 3;
    return GR_OK;
}

uint32_t gr_PolyFillStart(GR_POLY_CONTEXT* poly, const int32_t box[4], int32_t /*resetWindow*/) {
    poly->edgeCount = 0;
    poly->getIndex = 0;
    poly->activeCount = 0;
    const int32_t* d = poly->defaultWindow;
    if (box == nullptr) {
        poly->boxLeft = 0;
        poly->boxTop = 0;
        poly->state = 3;
        std::copy(d, d + 4, poly->window);
        return GR_OK;
    }
    const int32_t left = box[0];
    const int32_t bottom = box[1];
    const int32_t right = box[2];
    const int32_t top = box[3];
    poly->boxLeft = left;
    poly->boxTop = top;
    if (left >= d[0] && bottom >= d[1] && right <= d[2] && top <= d[3]) {
        poly->state = 1;
        std::copy(box, box + 4, poly->window);
        return GR_OK;
    }
    if (right < d[0] || left > d[2] || top < d[1] || bottom > d[3]) {
        poly->state = 0;
        std::fill(poly->window, poly->window + 4, -1);
        return GR_POLY_NOTHING;
    }
    poly->state = 2;
    poly->window[0] = std::max(left, d[0]);
    poly->window[1] = std::max(bottom, d[1]);
    poly->window[2] = std::min(right, d[2]);
    poly->window[3] = std::min(top, d[3]);
    return GR_OK;
}

uint32_t gr_PolyFillAddVertices(GR_POLY_CONTEXT* poly, const int32_t* xy, int32_t count) {
    if (static_cast<int64_t>(poly->edgeCount) + count > GR_POLY_MAX_EDGES - 1)
        return GR_ERR_POLY_EDGES;
    if (count < 2 || poly->state == 0 || xy == nullptr) return GR_OK;
    const int32_t windowBottom = poly->window[1];
    const int32_t windowTop = poly->window[3];
    for (int32_t i = 0; i + 1 < count; ++i) {
        int32_t xa = xy[2 * i];
        int32_t ya = xy[2 * i + 1];
        int32_t xb = xy[2 * i + 2];
        int32_t yb = xy[2 * i + 3];
        if (ya == yb) continue;
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        if (yb < windowBottom || ya > windowTop) continue;
        const int64_t dx = static_cast<int64_t>(xb) - xa;
        const int64_t dy = static_cast<int64_t>(yb) - ya;
        const int32_t n = poly->edgeCount++;
        poly->edgeYMin[n] = ya;
        poly->edgeYMax[n] = yb;
        poly->edgeX[n] = static_cast<int64_t>(xa) * kOne;
        poly->edgeSlope[n] = dx * kOne / dy;
        // The fill steps an edge that starts below the window up to it by
        // its slope, truncated to 20 fractional bits: off by under 1/16 pixel
        // for a start up to 2^16 rows below, but by up to 2^11 pixels for
        // one 2^31 rows below. Such an edge starts at the window already, at
        // its exact crossing with the bottom row.
        const int64_t skipped = static_cast<int64_t>(windowBottom) - ya;
        if (skipped > kSteppedRows) {
            poly->edgeYMin[n] = windowBottom;
            poly->edgeX[n] += static_cast<int64_t>(static_cast<__int128>(dx) * kOne * skipped / dy);
        }
    }
    return GR_OK;
}

uint32_t gr_PolyFillDraw(GR_POLY_CONTEXT* poly, const int32_t rects[][4], int32_t rectCount) {
    if (poly->edgeCount == 0) return GR_POLY_NOTHING;
    GR_CONTEXT* ctx = poly->context;
    const EdgeArrays e{poly->edgeYMin, poly->edgeYMax, poly->edgeX, poly->edgeSlope};
    const int32_t count = poly->edgeCount;
    const int32_t bottom = poly->window[1];
    const int32_t top = poly->window[3];

    gr_SortGET(e.yMin, e.yMax, e.x, e.slope, count);
    for (int32_t i = 0; i < count; ++i) {
        if (e.yMin[i] < bottom) {
            e.x[i] += (static_cast<int64_t>(bottom) - e.yMin[i]) * e.slope[i];
            e.yMin[i] = bottom;
        }
    }
    int32_t row = std::max(gr_SortGET(e.yMin, e.yMax, e.x, e.slope, count), bottom);
    poly->getIndex = 0;
    poly->activeCount = 0;
    if (rects == nullptr) rectCount = 0;

    for (;;) {
        // Activate the edges starting at this row, in table order.
        while (poly->getIndex < count && e.yMin[poly->getIndex] <= row)
            MoveEdge(e, poly->getIndex++, poly->activeCount++);
        // Drop the edges that ended below this row.
        int32_t kept = 0;
        for (int32_t i = 0; i < poly->activeCount; ++i) {
            if (e.yMax[i] > row) {
                if (kept != i) MoveEdge(e, i, kept);
                ++kept;
            }
        }
        poly->activeCount = kept;
        SortByX(e, poly->activeCount);

        const int32_t bufferRow = ctx->height - 1 - row;
        for (int32_t r = 0; r < rectCount; ++r) {
            const int32_t x0 = NearContext(rects[r][0], ctx->width);
            const int32_t y0 = NearContext(rects[r][1], ctx->height);
            const int32_t x1 = NearContext(rects[r][2], ctx->width);
            const int32_t y1 = NearContext(rects[r][3], ctx->height);
            gr_SetClipArea(ctx, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
            if (ctx->patternStatus != 0) {
                if (poly->patternAtBox != 0) {
                    gr_SetAbsPenPos(ctx, poly->boxLeft, poly->boxTop);
                } else {
                    ctx->penX = 0;
                    ctx->penY = 0;
                }
            }
            if (bufferRow < ctx->clipYMin || bufferRow > ctx->clipYMax) continue;
            for (int32_t i = 0; i + 1 < poly->activeCount; i += 2) {
                const int64_t xs =
                    std::max<int64_t>(ctx->clipXMin, (e.x[i] + kHalf) >> kFractionBits);
                const int64_t xe =
                    std::min<int64_t>(ctx->clipXMax, (e.x[i + 1] + kHalf) >> kFractionBits);
                if (xe >= xs)
                    gf_FillSpan(ctx, static_cast<int32_t>(xs), bufferRow,
                                static_cast<int32_t>(xe - xs + 1));
            }
        }
        for (int32_t i = 0; i < poly->activeCount; ++i) e.x[i] += e.slope[i];

        if (row >= top) break;
        if (poly->activeCount == 0) {
            // A row without edges is a gap between separate areas of the
            // polygon, not its end: go on with the next edge that starts.
            if (poly->getIndex >= count) break;
            row = std::max(row + 1, e.yMin[poly->getIndex]);
            if (row > top) break;
        } else {
            ++row;
        }
    }
    poly->edgeCount = 0;
    poly->getIndex = 0;
    poly->activeCount = 0;
    return GR_OK;
}
