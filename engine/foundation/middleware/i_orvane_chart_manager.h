/*
 * Declares the operations for installing, adding and releasing charts, and for passing refreshes
 * and display switches on to listeners. The registry's mutex is recursive, so a listener calling
 * back on the delivering thread does not block itself.
 */
#pragma once
// The chart manager as its clients see it; listeners register on the
// registry it derives from.

#include <mutex>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/foundation/middleware/base_notifier.h"
#include "engine/foundation/middleware/orv_chart_manager_listener.h"

namespace UNI {
class String;
}

class IOrvaneChartManager
    : public Orvane::_impl::CNotifier<mw::COrvaneChartManagerListener, std::recursive_mutex> {
public:
    virtual ~IOrvaneChartManager() = default;

    virtual bool InstallBasemaps(const UNI::String& name, const UNI::String& source,
                                 const UNI::String& target) = 0;
    // In the chart manager `area` may be null; it stays unwritten when the call fails.
    virtual bool AddChart(const UNI::String& path, Orvane::EDataOrigin origin,
                          uv::CXPeriodicRect* area) = 0;
    // `area` stays unwritten when the path was not in the set.
    virtual bool ReleaseChart(const UNI::String& path, uv::CXPeriodicRect* area) = 0;
    virtual bool AddUgcChart(const UNI::String& folder, const UNI::String& dataPath) = 0;
    virtual void RefreshRect(const Orvane::OrvGeoRect& rect) = 0;
    virtual void SetAnnotationsDetail(AnnotationDetail detail) = 0;
    virtual void SetNavaidsVisible(bool visible) = 0;
    virtual void SetSpotSoundingsVisible(bool visible) = 0;
};
