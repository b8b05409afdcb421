#include "engine/chartlib/view/cq_map_select.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/ch2_map_view.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/chartlib/view/cq_view_math.h"

namespace {

constexpr uint16_t kNoMapIndex = 0xFFFF;
constexpr int kCoarseShift = 14;
constexpr int kClassOverZoomed = 1;
constexpr int kClassNative = 2;
// Over-zoom is reported only for maps whose coarsest level reaches this.
constexpr int kMinUpperLevelForOverZoom = 6;

// A list of rectangles in view pixels with a fixed room of 100.
struct RectList {
    ViewCorners_tag* rects;
    int32_t* count;
};

int32_t ClampedCount(int32_t n) { return std::clamp(n, 0, kCqMaxSelectRects); }

// Range level of the view: trunc(log2 range) + 3.
int RangeLevel(const ViewExtents2_tag* view) {
    const double l = std::trunc(cq_view_math::Log2(view->range));
    return cq_view_math::Sat64(static_cast<int64_t>(cq_view_math::Sat(l)) + 3);
}

// Puts p into the list, joining it to a rectangle of the same x span (or y
// span) that it continues, or dropping it when one already covers it; else
// appends it while the list holds fewer than `room`.
void PutRect(ViewCorners_tag* list, int32_t& n, const ViewCorners_tag& p, int room) {
    for (int i = 0; i < n; ++i) {
        ViewCorners_tag& q = list[i];
        if (q.x1 == p.x1 && q.x2 == p.x2) {
            if (q.y1 == p.y2) {
                q.y1 = p.y1;
                return;
            }
            if (q.y2 == p.y1) {
                q.y2 = p.y2;
                return;
            }
            if (q.y1 <= p.y1 && p.y2 <= q.y2) return;
        }
        if (q.y1 == p.y1 && q.y2 == p.y2) {
            if (q.x1 == p.x2) {
                q.x1 = p.x1;
                return;
            }
            if (q.x2 == p.x1) {
                q.x2 = p.x2;
                return;
            }
            if (q.x1 <= p.x1 && p.x2 <= q.x2) return;
        }
    }
    if (n < room) list[n++] = p;
}

// Moves to `taker` the parts of the list's rectangles that the map extent e
// covers; the uncovered pieces go back into the list. Only the rectangles
// present on entry are looked at: each step either passes one or removes one,
// so the loop ends even when pieces join rectangles still to come.
void TakeRects(RectList from, MapSelect_tag& taker, const ViewCorners_tag& e) {
    int32_t& n = *from.count;
    n = ClampedCount(n);
    int pending = n;
    int i = 0;
    while (i < pending && taker.rectCount < kCqMaxSelectRects) {
        const ViewCorners_tag r = from.rects[i];
        ViewCorners_tag pieces[4];
        int pieceCount = 0;
        ViewCorners_tag overlap{};
        if (!cq_view_math::SectAndSubInPlane(&r, &e, pieces, &pieceCount, &overlap)) {
            ++i;
            continue;
        }
        taker.rects[taker.rectCount++] = overlap;
        std::copy(from.rects + i + 1, from.rects + n, from.rects + i);
        --n;
        --pending;
        for (int k = 0; k < pieceCount; ++k) PutRect(from.rects, n, pieces[k], kCqMaxSelectRects);
    }
}

int MapClass(const MapSelect_tag& m, int z) {
    return m.mapLevel <= z ? kClassNative : kClassOverZoomed;
}

bool Wins(const MapSelect_tag& c, const MapSelect_tag& h, int z) {
    const int cc = MapClass(c, z);
    const int hc = MapClass(h, z);
    if (cc != hc) return cc > hc;
    if (cc == kClassOverZoomed) return c.mapLevel < h.mapLevel;
    if (c.mapLevel != h.mapLevel) return c.mapLevel > h.mapLevel;
    return c.key > h.key;
}

// The map's extent (0, 0, S1 >> 14, S2 >> 14) in view pixels.
ViewCorners_tag ExtentInView(const MapToView_tag& t, const MapContext2_tag& ctx) {
    CH2_Point p1{0, 0};
    CH2_Point p2{ctx.map.s1 >> kCoarseShift, ctx.map.s2 >> kCoarseShift};
    ch2_MapToViewTransform(&t, &p1);
    ch2_MapToViewTransform(&t, &p2);
    return ViewCorners_tag{p1.x, p1.y, p2.x, p2.y};
}

// Removes the maps without rectangles, keeping the order of the others.
int Compact(MapSelect_tag* selection, int n) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (selection[i].rectCount > 0) {
            if (kept != i) selection[kept] = selection[i];
            ++kept;
        }
    }
    return kept;
}

bool HasPositiveArea(const ViewCorners_tag& r) { return r.x1 < r.x2 && r.y1 < r.y2; }

}  // namespace

uint32_t cq_SetupMap(MapContext2_tag* ctx, int chartId, MapHeader2_tag* maps,
                     const ViewExtents2_tag* view, int mapIndex) {
    if (mapIndex < 0) return CQ_ERR_BAD_ARGUMENT;
    MapContext2_tag copy = *ctx;
    copy.screenWidth = view->screenWidth;
    copy.screenHeight = view->screenHeight;
    maps[mapIndex].chartId = static_cast<uint16_t>(chartId);
    ch2_SetMapHeader(&copy, &maps[mapIndex]);
    // The layer and feature walks read the chart named by the record
    // context: it must be the chart of the map just made current.
    copy.record.pos.chartId = static_cast<uint32_t>(chartId);

    int exponent = 0;
    uint32_t status = ch2_CalcScale(&copy, &exponent, cq_ContinuousZoomCriteria(view->range));
    if (ch2_IsError(status)) return status;
    status = ch2_CalcMapZoom(&copy, exponent, view->screenWidth, view->screenHeight);
    if (status != CH2_OK) return status;
    ch2_CalcMapView2(&copy, view);
    *ctx = copy;
    ch2_CalcChartView(ctx);
    return status;
}

uint32_t cq_SetupView(MapContext2_tag* ctx, const MapDirectory2_tag* directory,
                      const ViewExtents2_tag* view, int mapIndex) {
    if (directory->entries == nullptr || mapIndex < 0 || mapIndex >= directory->count)
        return CQ_ERR_BAD_ARGUMENT;
    const uint32_t status =
        cq_SetupMap(ctx, directory->chartId, directory->entries, view, mapIndex);
    if (status != CH2_OK) return status;
    return ch2_CountLayers(ctx);
}

uint32_t cq_SelectMaps(MapContext2_tag* ctx, MapDirectory2_tag* directories, int directoryCount,
                       const ViewExtents2_tag* view, MapSelect_tag* selection, int* count) {
    const int capacity = std::max(*count, 0);
    *count = 0;
    if (directories == nullptr || directoryCount <= 0) return CQ_NOTHING_SELECTED;

    // Candidates: maps that share a positive area with the view and whose
    // coarsest level reaches the view's range level.
    const float viewArea = ch2_RectArea(&view->corners);
    const int z = RangeLevel(view);
    const int maxDirectories = std::min(directoryCount, std::numeric_limits<int16_t>::max() + 1);
    int n = 0;
    for (int d = 0; d < maxDirectories && n < capacity; ++d) {
        const MapDirectory2_tag& dir = directories[d];
        if (dir.entries == nullptr) continue;
        const int entries = std::min(dir.count, std::numeric_limits<int16_t>::max() + 1);
        for (int j = 0; j < entries && n < capacity; ++j) {
            const MapHeader2_tag& entry = dir.entries[j];
            if (entry.mapIndex == kNoMapIndex) continue;
            ViewCorners_tag common{entry.x1, entry.y1, entry.x2, entry.y2};
            float fraction = 0.0f;
            if (ch2_SectRects(&view->corners, &common) && viewArea > 0.0f)
                fraction = ch2_RectArea(&common) / viewArea;
            if (!(fraction > 0.0f) || z > entry.upperLevel) continue;
            MapSelect_tag& m = selection[n++];
            m.directoryIndex = static_cast<int16_t>(d);
            m.mapIndex = static_cast<int16_t>(j);
            m.chartId = static_cast<uint16_t>(dir.chartId);
            m.rectCount = 0;
            m.mapLevel = entry.mapLevel;
            m.upperLevel = entry.upperLevel;
            m.overZoom = 0;
            m.key = dir.key;
        }
    }
    if (n == 0) return CQ_NOTHING_SELECTED;

    // Coverage: each candidate takes what is still uncovered under its
    // extent, then what it wins from earlier candidates.
    ViewCorners_tag uncovered[kCqMaxSelectRects];
    int32_t uncoveredCount = 1;
    uncovered[0] = ViewCorners_tag{0, 0, view->screenWidth, view->screenHeight};
    for (int i = 0; i < n; ++i) {
        MapSelect_tag& c = selection[i];
        MapDirectory2_tag& dir = directories[c.directoryIndex];
        if (cq_SetupMap(ctx, dir.chartId, dir.entries, view, c.mapIndex) != CH2_OK) continue;
        MapToView_tag transform;
        if (ch2_MapToViewInit(&transform, ctx, view) != CH2_OK) continue;
        const ViewCorners_tag e = ExtentInView(transform, *ctx);
        TakeRects(RectList{uncovered, &uncoveredCount}, c, e);
        for (int h = 0; h < i; ++h) {
            if (Wins(c, selection[h], z))
                TakeRects(RectList{selection[h].rects, &selection[h].rectCount}, c, e);
        }
    }

    n = Compact(selection, n);
    if (n == 1 && selection[0].rectCount > 1) {
        selection[0].rects[0] = ViewCorners_tag{0, 0, view->screenWidth, view->screenHeight};
        selection[0].rectCount = 1;
    }
    for (int i = 0; i < n; ++i) {
        MapSelect_tag& m = selection[i];
        const bool overZoomed = MapClass(m, z) == kClassOverZoomed;
        m.overZoom = (overZoomed && m.upperLevel >= kMinUpperLevelForOverZoom && m.mapLevel != 0)
                         ? m.mapLevel - z
                         : 0;
    }
    *count = n;
    return CH2_OK;
}

uint32_t cq_SubtractMaps(const MapSelect_tag* cover, int coverCount, MapSelect_tag* selection,
                         int* count) {
    int n = std::max(*count, 0);
    for (int c = 0; c < coverCount; ++c) {
        const int coverRects = ClampedCount(cover[c].rectCount);
        for (int r = 0; r < coverRects; ++r) {
            const ViewCorners_tag& cut = cover[c].rects[r];
            for (int s = 0; s < n; ++s) {
                MapSelect_tag& m = selection[s];
                const int original = ClampedCount(m.rectCount);
                ViewCorners_tag rebuilt[kCqMaxSelectRects];
                int32_t built = 0;
                for (int k = 0; k < original; ++k) {
                    const ViewCorners_tag& p = m.rects[k];
                    ViewCorners_tag pieces[4];
                    int pieceCount = 0;
                    ViewCorners_tag overlap{};
                    const bool hit =
                        cq_view_math::SectAndSubInPlane(&p, &cut, pieces, &pieceCount, &overlap) &&
                        HasPositiveArea(overlap);
                    if (!hit) {
                        rebuilt[built++] = p;
                        continue;
                    }
                    // Keep room for every later rectangle, which may be kept
                    // unchanged: pieces that do not fit are given up.
                    const int room = kCqMaxSelectRects - (original - k - 1);
                    for (int q = 0; q < pieceCount; ++q) PutRect(rebuilt, built, pieces[q], room);
                }
                std::copy(rebuilt, rebuilt + built, m.rects);
                m.rectCount = built;
            }
        }
    }
    *count = Compact(selection, n);
    return CH2_OK;
}
