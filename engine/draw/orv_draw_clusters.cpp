/*
 * Turns one map item into the pixel rectangle it is clustered by. Both overloads take the same
 * path: check the pointers, bring the position into the view's pixels, then attach a size. A
 * port-services record already holds map coordinates, while a community marker gives degrees that
 * have to be projected first. Whenever a step fails, the answer is a default ItemInfo.
 */
#include "engine/draw/orv_draw_clusters.h"

#include <cmath>

#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw_punctual.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane {

namespace {

constexpr int kTideIconPx = 62;
constexpr int kCurrentIconPx = 71;

}  // namespace

ItemInfo getProperty(SPunctualData* item, ClusterContest_t* context) {
    if (item == nullptr || context == nullptr || context->view == nullptr) return ItemInfo{};
    int px = 0;
    int py = 0;
    context->view->ToPixels(OrvGeoPoint(item->x, item->y), px, py);
    int width = 0;
    int height = 0;
    if (item->category == kPunctualTideStation) {
        width = height = kTideIconPx;
    } else if (item->category == kPunctualCurrentStation) {
        width = height = kCurrentIconPx;
    } else {
        Orv2DEngine* engine =
            context->renderer != nullptr ? context->renderer->GetContext() : nullptr;
        if (item->items.empty() || engine == nullptr) return ItemInfo{};
        Gr2D_RawImages info{};
        if (engine->GetBitmapInfo(item->items.front().iconTable, info) != 0x80000000u) {
            return ItemInfo{};
        }
        width = info.width;
        height = info.height;
    }
    // Integer halves: a 71-pixel icon at px 100 starts at 65 and covers 65 to 135, so 100 is its
    // middle pixel.
    return ItemInfo(px - width / 2, py - height / 2, width, height, 1.0f);
}

ItemInfo getProperty(IHLCMarker* marker, ClusterContext_t* context) {
    if (marker == nullptr || context == nullptr || context->view == nullptr) return ItemInfo{};
    double lon = 0.0;
    double lat = 0.0;
    OrvGeoPoint metres;
    // Written as !(x < limit) so that a NaN fails too; 2.0e9 lies below the int32_t maximum of
    // 2147483647, which keeps the casts below defined.
    if (!marker->GetPositionInDegrees(lon, lat) || !std::isfinite(lon) || !std::isfinite(lat) ||
        !metres.FromLatLon(lat, lon) || !(std::fabs(metres.x) < 2.0e9) ||
        !(std::fabs(metres.y) < 2.0e9))
        return ItemInfo{};
    int px = 0;
    int py = 0;
    context->view->ToPixels(
        OrvGeoPoint(static_cast<int32_t>(metres.x), static_cast<int32_t>(metres.y)), px, py);
    return ItemInfo(px, py, context->icons.width, context->icons.height, 1.0f);
}

}  // namespace Orvane
