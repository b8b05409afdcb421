/*
 * Chooses the maps that a polygon search has to visit and prepares a context for each.
 * ac_SelectMapsByPolygon filters directory entries by their rectangle, keeps them ordered by level
 * and cuts the list after the first map that contains the whole polygon. ac_CalcAndFillMapContext
 * then derives zoom, size and view for the remaining maps, so that the readers can work on them as
 * if the polygon's box were the visible section.
 */
#include "engine/chartlib/search/ac_map_polygon.h"

#include <cmath>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/ch2_map_view.h"
#include "engine/chartlib/view/cq_view_math.h"

using cq_view_math::Diff;
using cq_view_math::Sat;
using cq_view_math::Sat64;

namespace {

constexpr double kSpanPerScaleM = 926.135;
constexpr int kCoarseShift = 14;

// A rectangle that holds all the vertices also holds the edges between them, so testing the
// vertices is enough. When x1 > x2 the map spans the 180-degree meridian, and both its ends and
// the points go through qz_AllAround to be compared in one range.
bool MapContainsAll(const MapHeader2_tag& map, const ac_polygon_tag* polygon) {
    const bool crossing = map.x1 > map.x2;
    const int32_t x1 = crossing ? qz_AllAround(map.x1) : map.x1;
    const int32_t x2 = crossing ? qz_AllAround(map.x2) : map.x2;
    for (int i = 0; i < polygon->count; ++i) {
        const CH2_Point& p = polygon->points[i];
        const int32_t x = crossing ? qz_AllAround(p.x) : p.x;
        if (x < x1 || x > x2 || p.y < map.y1 || p.y > map.y2) return false;
    }
    return true;
}

// Inserts the header after every held map of equal or lower level.
void InsertByLevel(ac_map_list_tag* maps, const MapHeader2_tag& header) {
    int at = maps->count;
    while (at > 0 && maps->maps[at - 1].map.mapLevel > header.mapLevel) --at;
    // Shifting from the end keeps entries from being overwritten. Inserting level 2 into levels 1,
    // 3, 3 moves both 3s up and writes at index 1. There is no bounds check here, so the caller
    // must ensure that a slot is free.
    for (int i = maps->count; i > at; --i) maps->maps[i] = maps->maps[i - 1];
    maps->maps[at] = MapContext2_tag{};
    ch2_SetMapHeader(&maps->maps[at], &header);
    ++maps->count;
}

}  // namespace

uint32_t ac_SelectMapsByPolygon(MapDirectory2_tag* directories, int directoryCount,
                                const ac_polygon_tag* polygon, ac_map_list_tag* maps,
                                int minMapLevel) {
    maps->count = 0;
    CH2_Point box[2];
    CH2_Point middle;
    const uint32_t status =
        ch2_CalcCorners(polygon->points, polygon->count, &box[0], &box[1], &middle);
    if (ch2_IsError(status)) return status;

    // Both loops stop when the list is full, as InsertByLevel needs a free slot; entries beyond
    // that are not considered.
    for (int d = 0; d < directoryCount && maps->count < kAcMaxPolygonMaps; ++d) {
        MapDirectory2_tag& dir = directories[d];
        if (dir.entries == nullptr) continue;
        for (int e = 0; e < dir.count && maps->count < kAcMaxPolygonMaps; ++e) {
            MapHeader2_tag& entry = dir.entries[e];
            if (entry.mapLevel < minMapLevel) continue;
            // Each outcode tells on which sides of the polygon's box a corner lies. A side common
            // to both corners puts the whole map beyond it, while corners to the left and right of
            // the box share no side and the map is kept.
            const int out1 = ch2_CheckPointAgainstRect({entry.x1, entry.y1}, box[0].x, box[0].y,
                                                       box[1].x, box[1].y);
            const int out2 = ch2_CheckPointAgainstRect({entry.x2, entry.y2}, box[0].x, box[0].y,
                                                       box[1].x, box[1].y);
            // A map across the 180-degree meridian cannot be judged by its
            // corners' outcodes and is always taken.
            if ((out1 & out2) != 0 && entry.x1 <= entry.x2) continue;
            // Searches run at the same time over one directory; its loader
            // already stamped the entries with their chart, so the entry is
            // written only where it differs and is otherwise only read.
            const auto chartId = static_cast<uint16_t>(dir.chartId);
            if (entry.chartId != chartId) entry.chartId = chartId;
            InsertByLevel(maps, entry);
        }
    }

    // The list is sorted by ascending level, so maps after the first complete cover are dropped.
    // With levels 2, 4 and 5, where only the second contains the polygon, maps 2 and 4 remain.
    for (int i = 0; i < maps->count; ++i) {
        if (MapContainsAll(maps->maps[i].map, polygon)) {
            maps->count = i + 1;
            break;
        }
    }

    for (int i = 0; i < maps->count; ++i) {
        const uint32_t fit = ac_CalcAndFillMapContext(&maps->maps[i], polygon, &middle, box);
        if (ch2_IsError(fit)) return fit;
    }
    maps->pending = 0;
    return status;
}

uint32_t ac_GetMapsCoveringPolygon(MapDirectory2_tag* directory, const ac_polygon_tag* polygon,
                                   ac_map_list_tag* maps, int minMapLevel) {
    return ac_SelectMapsByPolygon(directory, 1, polygon, maps, minMapLevel);
}

uint32_t ac_CalcAndFillMapContext(MapContext2_tag* ctx, const ac_polygon_tag* /*polygon*/,
                                  const CH2_Point* middle, const CH2_Point box[2]) {
    const MapHeader2_tag& map = ctx->map;
    ctx->record.pos.chartId = map.chartId;
    // Both values divide the map's span below, so zero or negative ones must be refused first.
    if (map.s1 < 1 || map.s2 < 1) return CQ_ERR_ZERO_DIVISOR;

    MapZoom2_tag& zoom = ctx->zoom;
    int32_t mx1 = map.x1;
    int32_t mx2 = map.x2;
    if (mx1 > mx2) {
        mx1 = qz_AllAround(mx1);
        mx2 = qz_AllAround(mx2);
    }
    // Metres per map unit: a span of 8000 m over an s1 of 4000 gives 2.
    zoom.unitWidth = static_cast<float>(Diff(mx2, mx1) / map.s1);
    zoom.unitHeight = static_cast<float>(Diff(map.y2, map.y1) / map.s2);

    int32_t bx1 = box[0].x;
    int32_t bx2 = box[1].x;
    if (bx1 > bx2) {
        bx1 = qz_AllAround(bx1);
        bx2 = qz_AllAround(bx2);
    }

    int exponent = 0;
    // The requested scale doubles with each level: level 5 asks for 32 / 8 = 4. The exponent
    // returned also sets the zoom factor, so an exponent of 2 gives 4.
    const uint32_t status = ch2_CalcScale(ctx, &exponent, std::ldexp(1.0, map.mapLevel) / 8.0);
    if (ch2_IsError(status)) return status;
    zoom.zoomExponent = exponent;
    zoom.zoomFactor = std::ldexp(1.0f, exponent);

    // The size of the box in map units: 6000 m at 2 m per unit gives 3000. Sat keeps an oversized
    // quotient within the integer range.
    zoom.zoomedWidth = Sat(static_cast<float>(Diff(bx2, bx1)) / zoom.unitWidth);
    zoom.zoomedHeight = Sat(static_cast<float>(Diff(box[1].y, box[0].y)) / zoom.unitHeight);
    ctx->screenWidth = zoom.zoomedWidth >> kCoarseShift;
    ctx->screenHeight = zoom.zoomedHeight >> kCoarseShift;

    MapView2_tag& view = ctx->view;
    view.corners = {bx1, box[0].y, bx2, box[1].y};
    CH2_Point centre{};
    // The conversion takes the context itself, so the zoom fields above are filled before it.
    const uint32_t converted = ch2_MeterToPixel(ctx, middle, &centre);
    if (ch2_IsError(converted)) return converted;
    view.centreX = centre.x;
    view.centreY = centre.y;
    // 64-bit sums: a far-out centre or a huge box must saturate, not wrap.
    view.originX = Sat64(centre.x - (static_cast<int64_t>(zoom.zoomedWidth) + 1) / 2);
    // Half the size is rounded up: centre 200 and height 101 give 200 - 51 = 149, and the far edge
    // below becomes 149 + 101 = 250.
    view.originY = Sat64(centre.y - (static_cast<int64_t>(zoom.zoomedHeight) + 1) / 2);
    view.innerX1 = view.originX;
    view.innerY1 = view.originY;
    view.innerX2 = Sat64(static_cast<int64_t>(view.originX) + zoom.zoomedWidth);
    view.innerY2 = Sat64(static_cast<int64_t>(view.originY) + zoom.zoomedHeight);
    view.scale = static_cast<float>(map.latSpanPerLevel / kSpanPerScaleM * zoom.zoomFactor);
    ch2_CalcChartView(ctx);
    // ac_SearchXF2Objects skips layers for which ch2_IsLayerOn is not 1, so the layer state has to
    // be set before the context is searched.
    ch2_SetAllLayersOn(ctx);
    return CH2_OK;
}
