// Quick info on a drawing context: the drawer's answer for a point of the
// drawn view, on the caller's thread. Callers load the tiles of the area and
// select its maps first, and unload the tiles after.

#include "engine/api/map/orvi_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/features/orv_feature_filter.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"

bool OrviContext::orvDraw_QuickInfoInPoint(const Orvane::OrvGeoPoint* point, std::int32_t radius,
                                           const Orvane::OrvFeatureFilter* filter,
                                           Orvane::OrvList<Orvane::OrvFeatureInfo*>* list,
                                           bool magnify) {
    if (!mDraw || point == nullptr || list == nullptr) return false;
    // Without a filter every feature passes.
    const Orvane::OrvFeatureFilter everything;
    mDraw->QuickInfo(static_cast<int>(point->x), static_cast<int>(point->y), radius, *list,
                     filter != nullptr ? *filter : everything, magnify);
    Report(kQuickInfoInPoint);
    return false;
}

bool OrviContext::orvDraw_QuickInfoInPoint(const Orvane::OrvGeoPoint* point, std::int32_t radius,
                                           const Orvane::OrvFeatureFilter* filter,
                                           Orvane::OrvList<Orvane::OrvFeatureInfo*>* list) {
    return orvDraw_QuickInfoInPoint(point, radius, filter, list, false);
}
