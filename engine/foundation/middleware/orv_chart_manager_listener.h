#pragma once
// What the chart manager reports to. Calls arrive on the thread of the
// manager operation that caused them, under the listener registry's lock,
// after the manager has released its own lock.

#include <cstdint>

#include "engine/foundation/middleware/uv_cx_periodic_rect.h"

namespace Orvane {
class OrvGeoRect;
}

// The annotation detail level of the chart display; the manager only relays it.
enum AnnotationDetail : int32_t {};

namespace mw {

class COrvaneChartManagerListener {
public:
    // Why the charts changed outside the manager.
    enum ERefreshNeed : uint32_t {
        kRefreshNone = 0,           // notifies nobody
        kRefreshCommunityData = 2,  // community points-of-interest data downloaded
        kRefreshTiles = 3,          // tiles installed or uninstalled
    };

    virtual void OnChartsAdded(const uv::CXPeriodicRect& area) = 0;
    virtual void OnChartsReleased(const uv::CXPeriodicRect& area) = 0;
    virtual void OnChartUpdated(ERefreshNeed need) = 0;
    virtual void OnRefreshRect(const Orvane::OrvGeoRect& rect) = 0;
    virtual void OnAnnotationsDetail(AnnotationDetail detail) = 0;
    virtual void OnNavaidsVisible(bool visible) = 0;
    virtual void OnSpotSoundingsVisible(bool visible) = 0;
    // True while at least one fishing-map chart is loaded; sent only when
    // that changes.
    virtual void OnFishingDataChanged(bool loaded) = 0;

    virtual ~COrvaneChartManagerListener() = default;
};

}  // namespace mw
